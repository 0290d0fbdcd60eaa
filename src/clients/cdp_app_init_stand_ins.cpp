// Least forms of start-up steps of the multi-function display application's list: the slashed
// zero and the configuration cache do nothing here. The basic modules and the application start
// (cdp_init_basic_mods, cdp_start_app_fwd) are the application's own: it defines them.
#include "cdp_diag_intf.h"

extern "C" void cdp_empty_hook_fwd(void) {}
extern "C" void cdp_slashed_zero_off(void) {}
extern "C" void cdp_set_slashed_zero(uint8_t) {}
extern "C" void cdp_app_load_cnfg_cache(void) {}
