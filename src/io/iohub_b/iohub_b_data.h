// The packets a display computes itself in I/O process B: the barometric setting and altitude
// correction, the airspeed each display reads from each air data computer, and the vertical
// navigation record of the active route.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t { IOHUB_B_VNAV_SIZE = 32 };

extern "C" {
// Start: the extrapolation state is cleared and the software checks start.
void iohub_b_data_init(void);
// Transmit preparation: the barometric setting (22, 23) or the altitude correction (26, 27).
void iohub_b_baro_tx(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 197..202: the airspeed (sensor item 0) of source 0 for the odd ids,
// of source 1 for the even ones, with its validity.
void iohub_b_fltr_ias_tx(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_fltr_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 166, 167: the 32-byte vertical navigation record.
void iohub_b_fms_vnav_tx(uint16_t pkt_id, hsdb_ctx* ctx);
}
