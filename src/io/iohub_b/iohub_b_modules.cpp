// Least forms of the modules that I/O process B calls and that are not built yet: each entry
// point does nothing or answers "none".
#include <cstring>

#include "iohub_b_modules.h"
#include "iohub_b_data_tx.h"
#include "iohub_b_sw_chk.h"

extern "C" {
// The landing elevation, stall warning and WAAS vertical deviation services that the computed
// packets read: none yet.
bool iohub_b_landing_elev_get(uint8_t*) { return false; }
uint8_t iohub_b_sws_get(uint8_t*) { return 0; }
bool iohub_b_waas_vdev_get(uint8_t*) { return false; }
}
