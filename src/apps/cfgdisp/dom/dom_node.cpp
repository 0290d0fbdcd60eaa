// The document tree's nodes: making elements and attributes, linking them into their parent's
// child or attribute ring, the document's top level and its detached nodes, setting attribute
// values and appending text, deleting (a retained node is detached instead), walking a tree and
// finding a node by name and value.
#include <cstddef>
#include <cstring>

#include "dom_css.h"
#include "dom_list.h"
#include "dom_xml.h"

namespace {

// Attributes are allocated only up to the field child, so child, doc, depth, attr and style must
// never be touched on one. Moving fields across that border in dom_node changes what an attribute
// holds.
constexpr uint32_t ATTR_SIZE = offsetof(dom_node, child);
constexpr uint32_t WALK_DEPTH = 100;

// An attribute has no doc field and reaches its document through its parent; without a parent it
// has none.
dom_doc* doc_of(const dom_node* n) {
  if (!n) return nullptr;
  if (n->type == DOM_ATTR) return n->parent ? n->parent->doc : nullptr;
  return n->doc;
}

char* copy_text(dom_doc* d, const char* text) {
  const uint32_t len = dom_strlen(text);
  auto* c = static_cast<char*>(dom_alloc(d, len + 1));
  if (!c) return nullptr;
  memcpy(c, text, len);
  c[len] = 0;
  return c;
}

// The ring that n lies in, by its parent or, at the top, its document's lists.
dom_node** ring_of(dom_node* n) {
  // A node with a parent is taken to be in that parent's ring; a top node is searched for in both
  // document rings. Null means it is in no list, as with a newly made node.
  if (n->parent) return n->type == DOM_ATTR ? &n->parent->attr : &n->parent->child;
  dom_doc* d = doc_of(n);
  if (!d) return nullptr;
  if (dom_ring_has(d->root, n)) return &d->root;
  if (dom_ring_has(d->detached, n)) return &d->detached;
  return nullptr;
}

bool same_name(const dom_key* key, const dom_node* n) {
  if (n->id != key->id) return false;
  // Known names are settled by the id alone; only id 63 needs the strings compared.
  if (key->id != DOM_ID_UNKNOWN) return true;
  return n->name == key->name || (n->name && key->name && strcmp(n->name, key->name) == 0);
}

// Visits the node, then its attributes, then its children; a non-zero result from visit ends the
// whole walk and is passed up. Nodes deeper than 100 levels are passed over silently. The visitor
// must not free the node it is given, whose fields are read afterwards.
int32_t walk_node(void* user, dom_node* n, uint32_t depth, int32_t (*visit)(void*, dom_node*)) {
  if (depth > WALK_DEPTH) return 0;
  if (int32_t r = visit(user, n)) return r;
  if (n->type == DOM_ATTR) return 0;
  if (dom_node* a = n->attr) do {
      if (int32_t r = visit(user, a)) return r;
      a = a->next;
    } while (a && a != n->attr);
  if (dom_node* c = n->child) do {
      if (int32_t r = walk_node(user, c, depth + 1, visit)) return r;
      c = c->next;
    } while (c && c != n->child);
  return 0;
}

}  // namespace

// Linking comes last, so a failed allocation has only memory to give back. The doc field of an
// element stays null here; dom_doc_add_node fills it, and dom_attr_set refuses elements without
// it.
extern "C" dom_node* dom_node_new(dom_doc* d, dom_node* parent, uint8_t type, const dom_key* key, const char* text) {
  if (!d || !key) return nullptr;
  const bool attr = type == DOM_ATTR;
  const uint32_t size = attr ? ATTR_SIZE : static_cast<uint32_t>(sizeof(dom_node));
  auto* n = static_cast<dom_node*>(dom_alloc(d, size));
  if (!n) return nullptr;
  memset(n, 0, size);
  n->type = attr ? DOM_ATTR : DOM_ELEM;
  n->id = key->id <= DOM_ID_UNKNOWN ? key->id : static_cast<uint8_t>(DOM_ID_UNKNOWN);
  // Points into the static name table unless an own copy replaces it below; DOM_N_OWN_NAME tells
  // the delete functions which of the two they may free.
  n->name = dom_name_of_id(n->id);
  if (n->id == DOM_ID_UNKNOWN && key->name) {
    char* own = copy_text(d, key->name);
    if (!own) {
      dom_free(d, n);
      return nullptr;
    }
    n->name = own;
    n->flags |= DOM_N_OWN_NAME;
  }
  if (text) {
    n->text = copy_text(d, text);
    if (!n->text) {
      if (n->flags & DOM_N_OWN_NAME) dom_free(d, const_cast<char*>(n->name));
      dom_free(d, n);
      return nullptr;
    }
  }
  if (attr) {
    n->parent = parent;
    if (parent) dom_ring_append(&parent->attr, n);
  } else if (parent) {
    dom_node_add_child(parent, n);
  }
  return n;
}

// Memory comes from d, while owner is the document recorded in the element and the one whose top
// level takes it when there is no parent.
extern "C" dom_node* dom_doc_add_node(dom_doc* d, dom_doc* owner, dom_node* parent, uint8_t type, const dom_key* key,
                                      const char* text) {
  dom_node* n = dom_node_new(d, parent, type, key, text);
  if (!n || n->type == DOM_ATTR) return n;
  n->doc = owner;
  if (!parent && owner) dom_ring_append(&owner->root, n);
  return n;
}

// An empty value is stored as null text. For an existing attribute the new copy is made before the
// old text is freed, so a failure leaves the old value in place.
extern "C" dom_node* dom_attr_set(dom_node* elem, const dom_key* key, const char* value) {
  if (!elem || elem->type == DOM_ATTR || !elem->doc || !key || (key->id == DOM_ID_UNKNOWN && !key->name)) return nullptr;
  dom_doc* d = elem->doc;
  const char* v = value && *value ? value : nullptr;
  dom_node* a = dom_find(key, nullptr, elem->attr);
  if (!a) return dom_node_new(d, elem, DOM_ATTR, key, v);
  char* text = nullptr;
  if (v && !(text = copy_text(d, v))) return nullptr;
  dom_free(d, a->text);
  a->text = text;
  return a;
}

// The old text is released or moved before the new piece is copied, so text must not point into
// the node's own text. Appending 2 characters to 3 asks for 6 bytes, the last for the terminator.
extern "C" char* dom_node_append_text(dom_node* n, const char* text, uint32_t len) {
  if (!n) return nullptr;
  if (!len || !text) return n->text;
  dom_doc* d = doc_of(n);
  if (!d) return nullptr;
  const uint32_t had = dom_strlen(n->text);
  char* t = nullptr;
  if (d->io.realloc && n->text) {
    t = static_cast<char*>(d->io.realloc(d, n->text, had + len + 1));
  } else {
    t = static_cast<char*>(dom_alloc(d, had + len + 1));
    if (t && n->text) memcpy(t, n->text, had);
    if (t) dom_free(d, n->text);
  }
  if (!t) return nullptr;
  memcpy(t + had, text, len);
  t[had + len] = 0;
  n->text = t;
  return t;
}

extern "C" void dom_node_unlink(dom_node* n) {
  if (!n) return;
  // The ring is found through the parent, so the parent may be cleared only afterwards.
  if (dom_node** ring = ring_of(n)) dom_ring_remove(ring, n);
  n->parent = nullptr;
  if (n->type != DOM_ATTR) n->depth = 0;
}

// Moves the child if it is already in a list. The child must not be an ancestor of parent, or the
// tree would contain itself.
extern "C" void dom_node_add_child(dom_node* parent, dom_node* child) {
  if (!parent || !child || child->type == DOM_ATTR || parent->type == DOM_ATTR) return;
  dom_node_unlink(child);
  dom_ring_append(&parent->child, child);
  child->parent = parent;
  child->depth = parent->depth + 1;
}

extern "C" void dom_node_insert_before(dom_node* parent, dom_node* child, dom_node* before) {
  // When child and before are the same node, it also goes to the end.
  if (!before || before->parent != parent || before == child || before->type == DOM_ATTR) {
    dom_node_add_child(parent, child);
    return;
  }
  if (!parent || !child || child->type == DOM_ATTR) return;
  // Must precede the reading of before->prev: in A, B, C, putting B before C finds B itself there
  // until B is out, and A after that.
  dom_node_unlink(child);
  child->prev = before->prev;
  child->next = before;
  before->prev->next = child;
  before->prev = child;
  // The ring is circular, so without moving the head a child put before the first one would count
  // as the last.
  if (parent->child == before) parent->child = child;
  child->parent = parent;
  child->depth = parent->depth + 1;
}

// After each delete the scan restarts at the head, since the node is gone and its retained
// children may have joined the ring. It ends when a full round meets only retained nodes; the
// count leaves out deleted children.
extern "C" uint32_t dom_doc_sweep_detached(dom_doc* d) {
  uint32_t swept = 0;
  for (bool more = d != nullptr; more;) {
    more = false;
    dom_node* n = d->detached;
    do {
      if (!n) break;
      if (!n->retain) {
        dom_node_delete(d, n);
        ++swept;
        more = true;
        break;
      }
      n = n->next;
    } while (n != d->detached);
  }
  return swept;
}

extern "C" void dom_node_detach(dom_node* n) {
  if (!n || n->type == DOM_ATTR || !n->doc) return;
  dom_node_unlink(n);
  dom_ring_append(&n->doc->detached, n);
}

extern "C" int32_t dom_node_is_detached(const dom_node* n) {
  const dom_doc* d = n && n->type != DOM_ATTR ? n->doc : nullptr;
  return d && dom_ring_has(d->detached, n) ? 1 : 0;
}

extern "C" int32_t dom_list_has(const dom_node* first, const dom_node* n) { return dom_ring_has(first, n) ? 1 : 0; }

extern "C" void dom_attr_delete(dom_doc* d, dom_node* a) {
  if (!a) return;
  dom_free(d, a->text);
  a->text = nullptr;
  if (a->flags & DOM_N_OWN_NAME) dom_free(d, const_cast<char*>(a->name));
  if (a->parent) dom_ring_remove(&a->parent->attr, a);
  // The fill wipes the links and pointers, so it has to follow the unlinking and frees, and it
  // stops at the attribute's shorter size.
  memset(a, 0xCC, ATTR_SIZE);
  dom_free(d, a);
}

// The first delete of a retained node only detaches it; a delete of a node already detached frees
// it whatever its retain count.
extern "C" void dom_node_delete(dom_doc* d, dom_node* n) {
  if (!n) return;
  if (n->type == DOM_ATTR) {
    dom_attr_delete(d, n);
    return;
  }
  if (n->retain && !dom_node_is_detached(n)) {
    dom_node_detach(n);
    return;
  }
  while (n->child) {
    dom_node* c = n->child;
    dom_node_delete(d, c);
    // Detaching does nothing for a child without a document; left at the head, it would keep this
    // loop running forever.
    if (n->child == c) dom_node_unlink(c);   // a child that could not go leaves the list
  }
  dom_node_unlink(n);
  while (n->attr) dom_attr_delete(d, n->attr);
  dom_css_decls_free(d, &n->style);
  if (n->flags & DOM_N_OWN_NAME) dom_free(d, const_cast<char*>(n->name));
  dom_free(d, n->text);
  memset(n, 0xCC, sizeof *n);
  dom_free(d, n);
}

// Covers the whole ring that root lies in, so an inner element brings its siblings along.
extern "C" int32_t dom_walk(void* user, dom_node* root, int32_t (*visit)(void* user, dom_node* n)) {
  if (!root || !visit) return 0;
  dom_node* n = root;
  do {
    dom_node* next = n->next;
    if (int32_t r = walk_node(user, n, 0, visit)) return r;
    n = next;
  } while (n && n != root);
  return 0;
}

// Goes once round the ring from first and does not descend into children. A null value matches any
// text; otherwise a node without text never matches.
extern "C" dom_node* dom_find(const dom_key* key, const char* value, dom_node* first) {
  if (!key || !first) return nullptr;
  dom_node* n = first;
  do {
    if (same_name(key, n) && (!value || (n->text && strcmp(n->text, value) == 0))) return n;
    n = n->next;
  } while (n && n != first);
  return nullptr;
}

extern "C" dom_node* dom_find_attr(uint8_t id, const char* value, dom_node* first) {
  dom_key k;
  dom_key_of_id(id, &k);
  return dom_find(&k, value, first);
}
