// Task-side registry entries beyond the kernel library's wrappers (reg_pvg.h): reads that take
// the tag's own default, and the forms that this build does not assert on.
#pragma once
#include <cstdint>

#include "reg_pvg.h"

extern "C" {
// REG_read in this build: a failure is answered, not reported.
int32_t REG_read_or_assert(uint32_t tag, void* buf, uint32_t size);
// reg_read with REG_OPT_ACCEPT_DFLT: a delivered default (ERR_USING_DEFAULTS) answers ERR_OK.
int32_t REG_read_w_tag_dflt(uint32_t tag, void* buf, uint32_t size);
// REG_write in this build.
int32_t REG_write_or_assert(uint32_t tag, const void* data, uint32_t size);
int32_t REG_write_and_bkup_fwd(uint32_t tag, const void* data, uint32_t size);
}
