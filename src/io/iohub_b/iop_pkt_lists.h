// Packet lists that make the packets of the I/O processes' stores active: the list format, its
// application to a store's enabled bytes, and the list sources of the display units, the
// integrated units (the aircraft simulation's lists) and the data concentrators.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "iop_pkt_list_ent.h"

extern "C" {
// Applies a packet list with enable value v to the enabled bytes and the claimed marks of the ids.
void iop_pkt_list_apply(hsdb_ctx* ctx, uint8_t* claimed, const iop_pkt_list_ent* list, uint8_t v);

// Packet lists of the enabling passes: the display units' (display 0..2, kind 0 base, 1 demo,
// 2 common, 3 ARINC 429 input of format frmt, 4 RS-232 format frmt), the integrated units'
// base, feature (0, 1, 1 on hardware class 3 and above, 3) and RS-485 lists; null for none.
const iop_pkt_list_ent* iohub_cdu_pkt_list(uint32_t dspl, uint32_t kind, uint32_t frmt, uint32_t col);
const iop_pkt_list_ent* iop_pxo_frmt_base_list(uint32_t unit, uint32_t col);
const iop_pkt_list_ent* iop_pxo_frmt_feat_list(uint32_t unit, uint32_t feat, uint32_t col);
const iop_pkt_list_ent* iop_pxo_frmt_rs485_list(uint32_t unit, uint32_t frmt, uint32_t col);
}
