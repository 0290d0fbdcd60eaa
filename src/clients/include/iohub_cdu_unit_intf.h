// The display units of this system (0 MFD1, 1 PFD1, 2 PFD2): this display's unit, the maps of a
// display index to the configuration manager's unit id and to its LRU bit, and the link codes of
// a display unit's configuration.
#pragma once
#include <cstdint>

extern "C" {
// Index of this display's unit in the unit configuration (0 MFD1, 1 PFD1, ...).
int32_t iohub_cdu_unit_get_own(void);
// True when one of the unit's two link entries holds the code.
bool iohub_cnfg_unit_has_lnk(int32_t unit, uint32_t code);
// The display index of unit id 3, 4, 5; another id is logged and gives 3.
uint32_t iohub_cdu_unit_from_iop_id(uint32_t unit);
// The LRU bit of display index 0, 1, 2 (4, 1, 2); another index is logged and gives 0.
uint32_t iohub_cdu_unit_to_lru_ofst(uint32_t idx);
}
