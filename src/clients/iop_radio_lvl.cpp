// The radio level setter of the frequency bars.
#include "iop_radio_lvl.h"

#include "iohub_com_intf.h"
#include "iop_nav_intf.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"

extern "C" void iop_radio_set_lvl(uint32_t radio, uint8_t level) {
  if (radio > 3) return;
  const bool demo = SYS_get_mode() == SYS_SIMULATOR;
  uint32_t khz = 0;
  if (radio >= 2) {
    if (!iop_nav_get_radio_freq(radio, &khz) && !demo) return;
    // The stored level is the one every later resend uses; a level the receiver refuses is not kept.
    if (level > IOP_NAV_LVL_MAX) return;
    REG_write(radio == 2 ? REG_NAV1_LVL : REG_NAV2_LVL, &level, 1);
    iop_nav_send_rcvr_byte(radio, level);
    return;
  }
  if (!IOP_get_com_freq(radio, &khz) && !demo) return;
  IOP_set_com_vol(radio, level);
}
