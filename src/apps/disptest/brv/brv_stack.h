// BRV stack: the template library's last-in first-out adaptor over its vector.
#pragma once
#include <cstdint>

#include "brv_vector.h"

namespace brv {

template <typename T>
class stack {
 public:
  void push(const T& v) { c_.push_back(v); }
  void pop() { c_.pop_back(); }
  T& top() { return c_.back(); }
  const T& top() const { return c_.back(); }
  bool empty() const { return c_.empty(); }
  uint32_t size() const { return c_.size(); }

 private:
  vector<T> c_;
};

}  // namespace brv
