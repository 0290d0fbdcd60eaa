// This display's unit and the link codes of its configuration, as the task runtime asks them.
#pragma once
#include <cstdint>

extern "C" {
// Index of this display's unit in the unit configuration (0 MFD1, 1 PFD1, ...).
int32_t iohub_cdu_unit_get_own(void);
// True when one of the unit's two link entries holds the code.
bool iohub_cnfg_unit_has_lnk(int32_t unit, uint32_t code);
}
