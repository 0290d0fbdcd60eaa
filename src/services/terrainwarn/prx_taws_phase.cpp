// The flight-phase, departure and destination logic and the alert computations of terrain
// awareness, in their least forms: the aircraft is taken as airborne in the en-route phase with no
// departure or destination, and no alert is computed; the log channel is not opened.
#include "prx_taws.h"

extern "C" void prx_taws_detect_ground(void) {}
extern "C" void prx_taws_departure(void) {}
extern "C" void prx_taws_select_dest(void) {}
extern "C" void prx_taws_alerts(void) { prx_taws_state_get()->alert = 0; }
extern "C" void prx_taws_log_phase_chng(void) {}
extern "C" void prx_taws_log_init(void) {}
