// Stand-ins for the services of the fuel planning and the sun times (see fuel_stand_ins.h).
#include "fuel_stand_ins.h"

#include <cstdint>

#include "cdp_cnvt.h"
#include "krnl_fake.h"
#include "iop_eis_intf.h"
#include "pvt_intf.h"
#include "sys_usr_ftr.h"

namespace fs {
state& st() {
  static state s;
  return s;
}

static uint8_t* g_pvt;

void reset() {
  st() = state{};
  pvt_intf_init();
  g_pvt = kf::pvt_build_region();
  publish();
}

void publish() {
  const state& s = st();
  kf::put_u16(g_pvt, PVT_OFS_FIX, s.gs_valid && s.posn_valid ? PVT_THREE_D : PVT_NO_SOLN);
  kf::put_u8(g_pvt, PVT_OFS_GS_VALID, 1);
  kf::put_u8(g_pvt, PVT_OFS_MOTION_VALID, s.gs_valid);
  kf::put_f32(g_pvt, PVT_OFS_GS, s.gs);
  kf::put_f64(g_pvt, PVT_OFS_LAT, s.posn[0]);
  kf::put_f64(g_pvt, PVT_OFS_LON, s.posn[1]);
  kf::put_u32(g_pvt, PVT_OFS_TIME, kf::ms());
}
}  // namespace fs

extern "C" {
// Total fuel flow of the valid engines; false when none is.
bool iop_eis_get_ttl_fflow(float* out) {
  *out = fs::st().flow;
  return fs::st().flow_valid;
}
// Fuel on board at start minus fuel used.
float iop_eis_get_fuel_rmng(void) { return fs::st().fuel_rmng; }
// Fuel quantities (0x12) in the configured unit (feature item 27: 24 pounds at the fuel's
// density, 13 US gallons, else litres) to litres.
float cdp_cnvt_from_dspl(cdp_cnvt_val v) {
  if ((v.type & 0x3F) != 0x12) return v.value;
  uint8_t unit = 0;
  sys_usr_ftr_get(27, &unit);
  if (unit == 24) return v.value * 0.56411896f;
  if (unit == 13) return v.value * 3.7854118f;
  return v.value;
}
}
