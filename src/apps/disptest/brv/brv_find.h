// BRV find: the first position from first, up to and not including last, whose element equals
// the value; last when none does. No element outside the range is read.
#pragma once

namespace brv {

template <typename It, typename T>
It find(It first, It last, const T& value) {
  while (first != last && !(*first == value)) ++first;
  return first;
}

}  // namespace brv
