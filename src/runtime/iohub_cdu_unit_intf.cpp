// This display's unit and its link codes. Without the stored unit configuration records the unit
// is unit 0 and has no link configured.
#include "iohub_cdu_unit_intf.h"

extern "C" int32_t iohub_cdu_unit_get_own(void) { return 0; }

extern "C" bool iohub_cnfg_unit_has_lnk(int32_t, uint32_t) { return false; }
