// Task-side registry entries beyond the kernel library's wrappers.
#include "reg_usr.h"

#include "utl_err.h"

// Adds registry calls on top of the library's own: one read counts a default value as success by
// turning ERR_USING_DEFAULTS into ERR_OK, the others forward their arguments and return the result
// unchanged.
extern "C" int32_t REG_read_w_tag_dflt(uint32_t tag, void* buf, uint32_t size) {
  int32_t r = reg_read(tag | REG_OPT_ACCEPT_DFLT, buf, size, nullptr);
  return r == ERR_USING_DEFAULTS ? ERR_OK : r;
}

extern "C" int32_t REG_read_or_assert(uint32_t tag, void* buf, uint32_t size) { return REG_read(tag, buf, size); }

extern "C" int32_t REG_write_or_assert(uint32_t tag, const void* data, uint32_t size) {
  return REG_write(tag, data, size);
}

extern "C" int32_t REG_write_and_bkup_fwd(uint32_t tag, const void* data, uint32_t size) {
  return REG_write_and_bkup(tag, data, size);
}
