// The in-air configuration lockout: edits of the unit pages are refused while the on-ground
// decision says the aircraft is in the air, outside test mode, until the SYSTEM STATUS page's
// unlock sequence clears the enable for the rest of the task's run. Without air data the
// decision in configuration mode is on the ground, so a unit on the bench is not locked out.
#include "cfgdisp_shell.h"
#include "iop_utl.h"
#include "sys_usr.h"

enum : uint8_t { MODE_TEST = 8 };

static uint8_t g_enabled = 1;

extern "C" void cdp_cnfg_set_lockout_enbl(uint8_t on) { g_enabled = on; }

extern "C" bool cdp_cnfg_is_in_air_lockout(void) {
  if (!g_enabled || SYS_get_mode() == MODE_TEST) return false;
  uint8_t on_ground = 0;
  iop_get_on_grnd(&on_ground);
  return !on_ground;
}
