// Range checks of the device records the hardware manager keeps in the registry (mode 0 check,
// 1 repair, 2 set defaults). The date and the position records use the kernel's own checks.
#include <cstdint>

#include "hwm_krnl.h"
#include "utl.h"

namespace {

// Runs the field checks of a record in order: in modes 0 and 1 the first field that does not
// answer 0 ends the check with its answer; mode 2 sets every field and answers 1.
struct fields {
  uint8_t* p;
  int32_t mode;
  int32_t r = UTL_VERIFY_OK;
  bool go(int32_t a) {
    if (mode == UTL_VERIFY_DEFAULT) {
      r = a < 0 ? a : UTL_VERIFY_FIXED;
      return a >= 0;
    }
    r = a;
    return a == UTL_VERIFY_OK;
  }
};

}  // namespace

extern "C" int32_t hwm_chk_sel(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 3, 0, mode); }
extern "C" int32_t hwm_chk_tstr_16(void* data, int32_t mode) { return UTL_verify_tstr(data, 16, mode); }
extern "C" int32_t hwm_chk_tstr_8(void* data, int32_t mode) { return UTL_verify_tstr(data, 8, mode); }

extern "C" int32_t hwm_chk_tstr_pair(void* data, int32_t mode) {
  fields f{static_cast<uint8_t*>(data), mode};
  f.go(UTL_verify_tstr(f.p, 16, mode)) && f.go(UTL_verify_tstr(f.p + 16, 8, mode));
  return f.r;
}

extern "C" int32_t hwm_chk_3_float(void* data, int32_t mode) {
  fields f{static_cast<uint8_t*>(data), mode};
  f.go(UTL_verify_float(f.p, -1e25f, 1e25f, 0, mode)) && f.go(UTL_verify_float(f.p + 4, -1e25f, 1e25f, 0, mode)) &&
      f.go(UTL_verify_float(f.p + 8, -1e25f, 1e25f, 0, mode));
  return f.r;
}
