// The navigation data client without the navigation task's region: every getter answers its
// default.
#include "nav_intf.h"

extern "C" uint8_t NAV_hdg_ref(void) { return 0; }

extern "C" float NAV_corr(uint8_t) { return 0.0f; }
