// The document library's circular lists: every list (children, attributes, the top level, the
// detached nodes, style rules and declarations) is a ring of prev and next links whose head is
// its first member; the head's prev is the last.
#pragma once

template <class T>
void dom_ring_append(T** head, T* n) {
  if (!*head) {
    *head = n;
    n->prev = n->next = n;
    return;
  }
  T* last = (*head)->prev;
  n->prev = last;
  n->next = *head;
  last->next = n;
  (*head)->prev = n;
}

template <class T>
bool dom_ring_has(const T* head, const T* n) {
  if (!head || !n) return false;
  const T* at = head;
  do {
    if (at == n) return true;
    at = at->next;
  } while (at && at != head);
  return false;
}

// Takes n out of the ring that head starts; the head moves past it.
template <class T>
void dom_ring_remove(T** head, T* n) {
  if (n->next == n || !n->next) {
    if (*head == n) *head = nullptr;
  } else {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    if (*head == n) *head = n->next;
  }
  n->prev = n->next = nullptr;
}
