// The side of this display (copilot for PFD 2, else pilot), the registry item of its
// sensor-selection record and its barometric setting (registry 2015 or 2101, 101320.6875 Pa when
// unreadable).
#include "iop_side_intf.h"

#include "reg_usr.h"
#include "sys_usr.h"

namespace {
enum : uint32_t {
  UNIT_PFD_2 = 0x2,
  REG_SNSR_PIL = 9102,
  REG_SNSR_COPIL = 9103,
  REG_BARO_PIL = 2015,
  REG_BARO_COPIL = 2101,
};
const float BARO_DFLT_PA = 101320.6875f;
}  // namespace

extern "C" {
uint8_t iop_utl_get_side(void) { return SYS_get_this_lru() == UNIT_PFD_2 ? 1 : 0; }
uint32_t iop_sensor_select_get_reg_id(uint8_t side) { return side ? REG_SNSR_COPIL : REG_SNSR_PIL; }
float iop_air_get_baro_set(uint8_t side) {
  float p = BARO_DFLT_PA;
  REG_read_or_dflt(side ? REG_BARO_COPIL : REG_BARO_PIL, &p, sizeof p, &BARO_DFLT_PA);
  return p;
}

}
