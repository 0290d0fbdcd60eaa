// Questions about the configured system, answered from the stored unit configuration records:
// the link codes of the display units, and the unit types, port formats and channel formats
// configured on the integrated units and data concentrators. A record that cannot be read
// answers false.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_CNFG_SMPHR = 16,        // guards the shared work records in a process of several tasks
  IOHUB_CNFG_SMPHR_MS = 10,
  IOHUB_PXO_CNFG_SIZE = 2428,   // integrated-unit configuration record
  IOHUB_QUN_CNFG_SIZE = 1024,   // data-concentrator configuration record
};

extern "C" {
// True when either of the display unit's two link entries holds the code.
bool iohub_cnfg_unit_has_lnk(int32_t unit, uint32_t code);
// The link entry (0 or 1) that holds the code; 2 when neither does.
uint32_t iohub_cnfg_get_unit_lnk_idx(int32_t unit, uint32_t code);
// True when one of the display units 0..2 has the code in a link entry.
bool iohub_cnfg_is_lnk_cnfgd(uint32_t code);
// Integrated unit 0 or 1 lists the unit type in one of its 8 connected-unit rows, or in one of
// the 5 rows of its second unit list.
bool iohub_cnfg_is_unit_type_cnctd(uint32_t type);
bool iohub_cnfg_is_unit_type_cnctd_b(uint32_t type);
// True when integrated unit 0 or 1 lists the link code among its connected units.
bool iohub_cnfg_pxo_lists_lnk(uint32_t unit, uint32_t code);
// The integrated unit's record lists the type in one of its five rows at 32.
bool iohub_cnfg_is_unit_in_rec(uint32_t unit, uint32_t type);
// Integrated unit 0 or 1 has the data format on one of its 11 ports.
bool iohub_cnfg_is_port_fmt_used(uint32_t format);
// The same questions for one integrated unit, and its two connection-slot rows (data code 9).
bool iohub_cnfg_unit_port_fmt_used(uint32_t unit, uint32_t format);
bool iohub_cnfg_unit_type_cnctd(uint32_t unit, uint32_t type);
bool iohub_is_unit_type_cnfgd(uint32_t unit, uint32_t type);
// One of the 40 channels of the data concentrator carries the format.
bool iohub_cnfg_qun_fmt_used(uint32_t unit, uint32_t format);
// Unit type 7, 13 or 17 is connected to an integrated unit, or port format 10 is used on one.
bool iohub_cnfg_is_unit_grp_cnctd(void);
bool iohub_cnfg_is_unit_grp_cnctd_fwd(void);
// Clears the word kept in front of the shared work records (a module initialiser).
void iohub_cnfg_rec_clr_mark(void);
}
