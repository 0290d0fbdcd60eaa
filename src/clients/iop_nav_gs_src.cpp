// The navigation source of a display side, read from that side's selection setting.
#include "iop_nav_gs_src.h"

#include "iop_sensor_select.h"
#include "reg_usr.h"

extern "C" uint8_t iop_nav_gs_src(uint8_t side) {
  if (side > 1) return IOP_NAV_SRC_GPS;
  uint8_t v = IOP_NAV_SRC_GPS;
  if (REG_read(side == 0 ? uint32_t{USR_TAG_SIDE_SEL_PIL} : uint32_t{USR_TAG_SIDE_SEL_COPIL}, &v, sizeof v) != 0) return IOP_NAV_SRC_GPS;
  return v > IOP_NAV_SRC_NAV2 ? uint8_t{IOP_NAV_SRC_GPS} : v;
}
