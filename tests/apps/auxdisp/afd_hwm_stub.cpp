// The display's backlight records as the auxiliary windows' tests see them on the kernel test
// double: a record goes to its unit's registry tag (9009 PFD1, 9010 MFD1, 9011 PFD2). (The double
// itself keeps the analog outputs.)
#include <cstdint>

#include "krnl_fake.h"

extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void*, const void* man, uint32_t unit) {
  const uint32_t tag = unit == 1 ? 9009 : unit == 4 ? 9010 : unit == 2 ? 9011 : 0;
  if (!tag || !man) return -1;
  const uint8_t* b = static_cast<const uint8_t*>(man);
  kf::reg_set(tag, kf::bytes(b, b + 8));
  return 0;
}
