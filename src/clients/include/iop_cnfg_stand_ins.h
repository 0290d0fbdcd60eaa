// Least forms of the display-unit helpers, the serial-remote channel map and the packet-record
// validators that the unit configuration handlers call; their whole forms come with the modules
// that own them, which replace this header and its source.
#pragma once
#include <cstdint>

extern "C" {
// True when integrated unit 0 or 1 lists the unit type among its connected units.
bool iohub_cnfg_is_unit_type_cnctd(uint32_t type);
// The serial channel of a remote unit's format code: 20 -> 0, 21 -> 1, else 4 (least form: no
// link codes looked at).
uint32_t iop_232_rmt_get_chnl(uint32_t fmt);
// Record validators: 0 when every field passes (least form: every record passes).
int32_t iop_hux_vld_rply(const void* rec);
int32_t iohub_dru_vld_cnfg(const void* rec);
int32_t iop_unit17_vld(const void* rec);
}
