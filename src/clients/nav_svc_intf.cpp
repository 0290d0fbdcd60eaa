// Small services of the navigation process for the I/O processes: wind suppression, source
// selection, feature item 91, a vector length and the raw position altitude.
#include "nav_svc_intf.h"

#include <cmath>

#include "nav_intf.h"
#include "pvt_intf.h"
#include "reg_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {
enum : uint32_t { PVT_WAIT_MS = 10000 };
}

extern "C" bool nav_intf_wind_sup(void) { return nav_intf_get_aux_flag() != 0; }

extern "C" uint8_t nav_src_sel_get(void) {
  uint8_t v = 0;
  if (REG_read(NAV_SRC_SEL_TAG, &v, sizeof v) != 0) return 0;
  return v;
}

extern "C" uint8_t sys_ftr91_get(void) {
  uint8_t v = 0;
  if (sys_usr_ftr_get(SYS_FTR_91, &v) != 0) return 0;
  return v;
}

extern "C" float mth_vec3_len(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

extern "C" bool pvt_intf_get_alt_raw(float* out) {
  *out = PVT_INVALID_F;
  if (!pvt_intf_is_avail()) return false;
  if (tsk_usr_reserve_smphr(PVT_SMPHR, PVT_WAIT_MS) != 0) return false;
  bool ok = pvt_intf_get_alt_xtrp(out);
  tsk_usr_release_smphr(PVT_SMPHR);
  return ok;
}
