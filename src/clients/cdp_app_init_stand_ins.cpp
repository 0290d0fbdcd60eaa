// Least form of a start-up step of the multi-function display application's list: the
// configuration cache does nothing here. The basic modules and the application start
// (cdp_init_basic_mods, cdp_start_app_fwd) are the application's own: it defines them.
#include "cdp_diag_intf.h"

extern "C" void cdp_app_load_cnfg_cache(void) {}
