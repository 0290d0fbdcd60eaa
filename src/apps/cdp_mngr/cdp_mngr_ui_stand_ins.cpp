// Least stand-ins of the client-library calls the softkey bar's knob actions make.
#include "cdp_mngr_ui_stand_ins.h"

#include "sys_usr.h"

extern "C" uint8_t nav_get_mode(void) { return 0; }
extern "C" bool cdp_skey_cur_hdg(uint8_t, uint32_t*) { return false; }
extern "C" bool cdp_skey_baro_alt_ft(float*) { return false; }
extern "C" uint8_t cdp_skey_side(void) { return SYS_get_this_lru() == 2 ? 1 : 0; }
