// The WAAS receivers of the integrated units (one each) as I/O process B sees them: the receiver
// this display's side uses, chosen by a figure of merit, and that receiver's position, integrity,
// RAIM and status records handed to the position task.
//
// Records used here: position (60 bytes) u16 fix type at 0, status byte 2, double latitude at 8
// and longitude at 16 (radians), float altitude at 24 (m), floats north, east and up velocity at
// 28, 32, 36 (m/s) and float track angle at 40 (radians); integrity (the first 40 bytes of its
// row) status byte 1, floats horizontal and vertical protection at 4 and 8 (m); receiver status
// (12 bytes) two status bytes at 2, u16 status word at 8.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  IOP_WAAS_RCVRS = 2,
  IOP_WAAS_SWITCH_MS = 1000,   // the least time between two receiver switches
  IOP_WAAS_ITEM_PVT = 21,
  IOP_WAAS_ITEM_INTEG = 22,
};

extern "C" {
// Start: the switch time is now.
void iop_waas_init(void);
// Receive handler of the RAIM results (142, 143), positions (148, 149), integrity records
// (150, 151) and receiver statuses (156, 157).
void iohub_b_waas_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// A receiver's 7-bit figure of merit from its position and integrity records; 0 unless both are
// valid and fresh.
uint32_t iop_waas_fom(hsdb_ctx* ctx, uint32_t rcvr);
}
