// BRV vector: the template library's contiguous sequence, its storage one block of the
// verification pool. A default vector owns nothing; growth doubles the element count, from room
// for 1024 bytes of elements when empty; reserve and the copying constructors allocate exactly
// what they hold. When the pool cannot give a block the vector stays as it was and the failure
// is reported at severity 0, so no element is lost.
#pragma once
#include <cstdint>
#include <new>

#include "brv_pool.h"
#include "utl_rpt.h"

namespace brv {

enum : uint32_t { VEC_FIRST_BYTES = 1024 };

inline void vec_no_room() {
  UTL_rpt_err("brv_vector", __LINE__, 0, "BRV vector: pool exhausted, vector unchanged.\n");
}

template <typename T>
class vector {
 public:
  typedef T* iterator;
  typedef const T* const_iterator;

  vector() {}
  vector(uint32_t n, const T& v) {
    if (!take_block(n)) return;
    for (uint32_t i = 0; i < n; ++i) new (finish_ + i) T(v);
    finish_ += n;
  }
  vector(const vector& x) { copy_from(x.start_, x.finish_); }
  vector(const T* first, const T* last) { copy_from(first, last); }
  ~vector() { brv_free(start_); }

  vector& operator=(const vector& x) {
    if (&x == this) return *this;
    uint32_t n = x.size();
    if (n > capacity()) {
      T* block = static_cast<T*>(brv_alloc(n * sizeof(T)));
      if (!block) {
        vec_no_room();
        return *this;
      }
      brv_free(start_);
      start_ = block;
      limit_ = block + n;
      for (uint32_t i = 0; i < n; ++i) new (start_ + i) T(x.start_[i]);
    } else {
      uint32_t held = size();
      for (uint32_t i = 0; i < n; ++i) {
        if (i < held) start_[i] = x.start_[i];
        else new (start_ + i) T(x.start_[i]);
      }
    }
    finish_ = start_ + n;
    return *this;
  }

  void push_back(const T& v) {
    if (finish_ != limit_) {
      new (finish_) T(v);
      ++finish_;
      return;
    }
    T held = v;   // v may be one of the elements that growth moves
    uint32_t n = size();
    uint32_t grown = n ? 2 * n : first_capacity();
    T* block = static_cast<T*>(brv_alloc(grown * sizeof(T)));
    if (!block) {
      vec_no_room();
      return;
    }
    for (uint32_t i = 0; i < n; ++i) new (block + i) T(start_[i]);
    new (block + n) T(held);
    brv_free(start_);
    start_ = block;
    finish_ = block + n + 1;
    limit_ = block + grown;
  }
  void pop_back() {
    if (finish_ != start_) --finish_;
  }

  void reserve(uint32_t n) {
    if (capacity() >= n) return;
    T* block = static_cast<T*>(brv_alloc(n * sizeof(T)));
    if (!block) {
      vec_no_room();
      return;
    }
    uint32_t held = size();
    for (uint32_t i = 0; i < held; ++i) new (block + i) T(start_[i]);
    brv_free(start_);
    start_ = block;
    finish_ = block + held;
    limit_ = block + n;
  }

  iterator erase(iterator pos) { return erase(pos, pos + 1); }
  iterator erase(iterator first, iterator last) {
    if (first < start_) first = start_;
    if (last > finish_) last = finish_;
    if (first >= last) return first;
    T* to = first;
    for (T* from = last; from != finish_; ++from, ++to) *to = *from;
    finish_ = to;
    return first;
  }
  void clear() { finish_ = start_; }

  T& operator[](uint32_t i) { return start_[i]; }
  const T& operator[](uint32_t i) const { return start_[i]; }
  T& front() { return *start_; }
  const T& front() const { return *start_; }
  T& back() { return finish_[-1]; }
  const T& back() const { return finish_[-1]; }
  iterator begin() { return start_; }
  const_iterator begin() const { return start_; }
  iterator end() { return finish_; }
  const_iterator end() const { return finish_; }

  uint32_t size() const { return static_cast<uint32_t>(finish_ - start_); }
  uint32_t capacity() const { return static_cast<uint32_t>(limit_ - start_); }
  bool empty() const { return start_ == finish_; }

 private:
  static uint32_t first_capacity() { return VEC_FIRST_BYTES / sizeof(T) ? VEC_FIRST_BYTES / sizeof(T) : 1; }

  // An empty vector's block of exactly n elements (none for n 0).
  bool take_block(uint32_t n) {
    if (!n) return true;
    T* block = static_cast<T*>(brv_alloc(n * sizeof(T)));
    if (!block) {
      vec_no_room();
      return false;
    }
    start_ = finish_ = block;
    limit_ = block + n;
    return true;
  }
  void copy_from(const T* first, const T* last) {
    uint32_t n = static_cast<uint32_t>(last - first);
    if (!take_block(n)) return;
    for (uint32_t i = 0; i < n; ++i) new (finish_ + i) T(first[i]);
    finish_ += n;
  }

  T* start_ = nullptr;
  T* finish_ = nullptr;
  T* limit_ = nullptr;
};

}  // namespace brv
