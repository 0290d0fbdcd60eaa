// BRV list: the template library's doubly linked list. Its nodes come from chunks of about 1024
// bytes that the list takes from the verification pool itself, one chunk at a time; erased nodes
// go onto a free chain and are reused, the last erased first, and the chunks go back to the pool
// only when the list is cleared or destroyed. The nodes form a ring through a sentinel node that
// holds no element. When the pool cannot give a chunk the list stays as it was and the failure
// is reported at severity 0.
#pragma once
#include <cstdint>
#include <new>
#include <type_traits>

#include "brv_pool.h"
#include "utl_rpt.h"

namespace brv {

enum : uint32_t { LIST_CHUNK_BYTES = 1024 };

inline void list_no_room() {
  UTL_rpt_err("brv_list", __LINE__, 0, "BRV list: pool exhausted, list unchanged.\n");
}

template <typename T>
class list {
  struct node {
    node* next;
    node* prev;
    alignas(T) unsigned char value[sizeof(T)];
    T& val() { return *reinterpret_cast<T*>(value); }
  };
  struct chunk_desc {
    chunk_desc* next;
    node* chunk;
  };

 public:
  // Nodes per chunk: as many as fit in 1024 bytes.
  static constexpr uint32_t CHUNK_NODES = LIST_CHUNK_BYTES / sizeof(node);

  class iterator {
   public:
    iterator(node* n = nullptr) : n_(n) {}
    T& operator*() const { return n_->val(); }
    T* operator->() const { return &n_->val(); }
    // A list that could not take its sentinel has null for both ends; stepping stays there.
    iterator& operator++() { if (n_) n_ = n_->next; return *this; }
    iterator& operator--() { if (n_) n_ = n_->prev; return *this; }
    bool operator==(const iterator& o) const { return n_ == o.n_; }
    bool operator!=(const iterator& o) const { return n_ != o.n_; }
   private:
    friend class list;
    node* n_;
  };
  class const_iterator {
   public:
    const_iterator(const node* n = nullptr) : n_(n) {}
    const_iterator(const iterator& i) : n_(i.n_) {}
    const T& operator*() const { return const_cast<node*>(n_)->val(); }
    const T* operator->() const { return &const_cast<node*>(n_)->val(); }
    const_iterator& operator++() { if (n_) n_ = n_->next; return *this; }
    const_iterator& operator--() { if (n_) n_ = n_->prev; return *this; }
    bool operator==(const const_iterator& o) const { return n_ == o.n_; }
    bool operator!=(const const_iterator& o) const { return n_ != o.n_; }
   private:
    const node* n_;
  };

  list() { take_sentinel(); }
  list(uint32_t n, const T& v) : list() { insert(end(), n, v); }
  list(const list& x) : list() { insert(end(), x.begin(), x.end()); }
  template <typename It>
    requires(!std::is_integral_v<It>)
  list(It first, It last) : list() { insert(end(), first, last); }
  ~list() { clear(); }

  list& operator=(const list& x) {
    if (&x == this) return *this;
    iterator a = begin();
    const_iterator b = x.begin();
    for (; a != end() && b != x.end(); ++a, ++b) *a = *b;
    if (b == x.end()) erase(a, end());
    else insert(end(), b, x.end());
    return *this;
  }

  iterator insert(iterator pos, const T& v) {
    if (!sentinel_ && !take_sentinel()) return pos;
    if (!pos.n_) pos = end();
    node* n = take_node();
    if (!n) {
      list_no_room();
      return pos;
    }
    new (n->value) T(v);
    n->next = pos.n_;
    n->prev = pos.n_->prev;
    pos.n_->prev->next = n;
    pos.n_->prev = n;
    ++size_;
    return iterator(n);
  }
  void insert(iterator pos, uint32_t n, const T& v) {
    for (uint32_t i = 0; i < n; ++i) insert(pos, v);
  }
  template <typename It>
    requires(!std::is_integral_v<It>)
  void insert(iterator pos, It first, It last) {
    for (; first != last; ++first) insert(pos, *first);
  }
  void push_back(const T& v) { insert(end(), v); }
  void push_front(const T& v) { insert(begin(), v); }

  iterator erase(iterator pos) {
    if (!sentinel_ || pos.n_ == sentinel_ || !pos.n_) return end();
    node* n = pos.n_;
    node* after = n->next;
    n->prev->next = after;
    after->prev = n->prev;
    n->val().~T();
    give_back(n);
    --size_;
    return iterator(after);
  }
  iterator erase(iterator first, iterator last) {
    while (first != last && first != end()) first = erase(first);
    return first;
  }
  void pop_back() { if (size_) erase(iterator(sentinel_->prev)); }
  void pop_front() { if (size_) erase(begin()); }

  // Every element erased, then every chunk and its descriptor returned to the pool; the list
  // takes a new sentinel (and so a chunk) when an element is next inserted.
  void clear() {
    erase(begin(), end());
    if (sentinel_) give_back(sentinel_);
    sentinel_ = nullptr;
    while (chunks_) {
      chunk_desc* d = chunks_;
      chunks_ = d->next;
      brv_free(d->chunk);
      brv_free(d);
    }
    free_ = nullptr;
    next_slot_ = nullptr;
    chunk_end_ = nullptr;
  }

  iterator begin() { return iterator(sentinel_ ? sentinel_->next : nullptr); }
  const_iterator begin() const { return const_iterator(sentinel_ ? sentinel_->next : nullptr); }
  iterator end() { return iterator(sentinel_); }
  const_iterator end() const { return const_iterator(sentinel_); }
  T& front() { return sentinel_->next->val(); }
  const T& front() const { return sentinel_->next->val(); }
  T& back() { return sentinel_->prev->val(); }
  const T& back() const { return sentinel_->prev->val(); }
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  // The last node given back, else the newest chunk's next slot, else the first node of a new
  // chunk; null when the pool has no room for one.
  node* take_node() {
    if (free_) {
      node* n = free_;
      free_ = n->next;
      return n;
    }
    if (next_slot_ == chunk_end_ && !add_chunk()) return nullptr;
    return next_slot_++;
  }
  bool add_chunk() {
    chunk_desc* d = static_cast<chunk_desc*>(brv_alloc(sizeof(chunk_desc)));
    node* c = static_cast<node*>(brv_alloc(CHUNK_NODES * sizeof(node)));
    if (!d || !c) {
      brv_free(d);
      brv_free(c);
      return false;
    }
    d->next = chunks_;
    d->chunk = c;
    chunks_ = d;
    next_slot_ = c;
    chunk_end_ = c + CHUNK_NODES;
    return true;
  }
  void give_back(node* n) {
    n->next = free_;
    n->prev = nullptr;
    free_ = n;
  }
  bool take_sentinel() {
    node* s = take_node();
    if (!s) {
      list_no_room();
      return false;
    }
    s->next = s->prev = s;
    sentinel_ = s;
    return true;
  }

  chunk_desc* chunks_ = nullptr;
  node* free_ = nullptr;
  node* next_slot_ = nullptr;
  node* chunk_end_ = nullptr;
  node* sentinel_ = nullptr;
  uint32_t size_ = 0;
};

}  // namespace brv
