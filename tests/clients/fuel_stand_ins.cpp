// Stand-ins for the services of the fuel planning and the sun times (see fuel_stand_ins.h).
#include "fuel_stand_ins.h"

#include <cstdint>

#include "sys_usr_ftr.h"

struct cdp_cnvt_val {
  float value;
  uint32_t type;
};

namespace fs {
state& st() {
  static state s;
  return s;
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
// Ground speed; true with a fix.
bool pvt_intf_get_gs(float* out) {
  *out = fs::st().gs_valid ? fs::st().gs : 0.0f;
  return fs::st().gs_valid;
}
// The present position, or the last stored one without a fix.
bool pvt_intf_get_posn(uint8_t, double* out) {
  out[0] = fs::st().posn[0];
  out[1] = fs::st().posn[1];
  return fs::st().posn_valid;
}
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
