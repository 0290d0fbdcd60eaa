// The display units of this system (index 0 MFD1, 1 PFD1, 2 PFD2): which one this task runs on,
// their identifiers in the unit configuration, and the configuration questions asked about them
// and about the integrated units and data concentrators.
#pragma once
#include <cstdint>

#include "iohub_cnfg_unit_intf.h"

enum : int32_t {
  IOHUB_CDU_MFD1 = 0,
  IOHUB_CDU_PFD1 = 1,
  IOHUB_CDU_PFD2 = 2,
  IOHUB_CDU_CNT = 3,   // also the answer for a unit that is none of them
};

extern "C" {
// This display's unit index from its LRU (PFD1 1, PFD2 2, MFD1 0); any other LRU is a fatal
// report and answers 3.
int32_t iohub_cdu_unit_get_own(void);
// The unit's configuration-manager id (3, 4, 5), second id (74, 73, 75), LRU offset (4, 1, 2)
// and port id (13, 12, 14); another index is logged and answers 30, 0, 0, 0.
uint32_t iohub_cdu_unit_to_iop_id(int32_t unit);
uint32_t iohub_cdu_unit_to_alt_id(int32_t unit);
uint32_t iohub_cdu_unit_to_lru_ofst(int32_t unit);
uint32_t iohub_cdu_unit_to_port_id(int32_t unit);
// The unit index of a configuration-manager id 3..5; another id is logged and answers 3.
int32_t iohub_cdu_unit_from_iop_id(uint32_t id);
}
