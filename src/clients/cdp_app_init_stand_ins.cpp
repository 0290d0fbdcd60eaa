// Least forms of the start-up steps that the multi-function display application owns, until
// it is built: the basic modules, the application start, the slashed zero and the configuration
// cache do nothing here.
#include "cdp_diag_intf.h"

extern "C" void cdp_init_basic_mods(void) {}
extern "C" void cdp_empty_hook_fwd(void) {}
extern "C" void cdp_start_app_fwd(void) {}
extern "C" void cdp_slashed_zero_off(void) {}
extern "C" void cdp_set_slashed_zero(uint8_t) {}
extern "C" void cdp_app_load_cnfg_cache(void) {}
