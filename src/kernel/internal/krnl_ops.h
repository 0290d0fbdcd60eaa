// Stand-in operations for the kernel's operations tables: one routine that fits a slot of any
// signature, for records the kernel's self-tests set up to meet a refusing operation.
#pragma once
#include <cstdint>

#include "utl_err.h"

// Refuses whatever it is asked: -15.
template <typename... Args>
int32_t krnl_op_refuse(Args...) {
  return ERR_INVAL;
}
