// The stall-warning configuration of the airframe (registry tags 6315, 6316 and 6317): the
// layout of its three records and the checks that accept them.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_SWS_TBL_TAG = 6315,
  IOP_SWS_TBL_SIZE = 2488,
  IOP_SWS_CAL_TAG = 6316,
  IOP_SWS_CAL_SIZE = 40,
  IOP_SWS_SNSR_TAG = 6317,
  IOP_SWS_SNSR_SIZE = 160,

  // the table (6315)
  IOP_SWS_N0 = 0,            // flap breakpoints, 3..10
  IOP_SWS_N1 = 1,            // breakpoints of tables 1, 2 and 3, 2..20 each
  IOP_SWS_N2 = 2,
  IOP_SWS_N3 = 3,
  IOP_SWS_GND_DLY = 4,       // u16 seconds
  IOP_SWS_BP0 = 8,
  IOP_SWS_BP1 = 48,
  IOP_SWS_BP2 = 128,
  IOP_SWS_BP3 = 208,
  IOP_SWS_T1 = 288,          // [10][20]
  IOP_SWS_T2 = 1088,         // [10][20]
  IOP_SWS_F_BASE = 1888,
  IOP_SWS_T3A = 1928,        // [20]
  IOP_SWS_ICE1 = 2008,
  IOP_SWS_GEAR1 = 2048,
  IOP_SWS_F_SUB = 2088,
  IOP_SWS_F_C = 2128,
  IOP_SWS_ICE2 = 2168,
  IOP_SWS_GEAR2 = 2208,
  IOP_SWS_F_D = 2248,
  IOP_SWS_T3B = 2288,        // [20]
  IOP_SWS_ICE3 = 2368,
  IOP_SWS_GEAR3 = 2408,
  IOP_SWS_F_E = 2448,
  IOP_SWS_FLAPS_MAX = 10,
  IOP_SWS_BPS_MAX = 20,

  // the angle-sensor record (6316): floats
  IOP_SWS_K0 = 0,
  IOP_SWS_K1 = 1,
  IOP_SWS_VSUM_LO = 2,
  IOP_SWS_VSUM_HI = 3,
  IOP_SWS_GND_LO = 4,
  IOP_SWS_GND_HI = 5,
  IOP_SWS_AIR_LO = 6,
  IOP_SWS_AIR_HI = 7,
  IOP_SWS_CHK_SPD = 8,
  IOP_SWS_MAX_DIFF = 9,

  // the slot table (6317): ten rows
  IOP_SWS_SLOTS = 10,
  IOP_SWS_SLOT_ROW = 16,     // u16 hold ms, 2 unused, float largest difference, lowest, highest
};

extern "C" {
bool iop_sws_tbl_is_valid(const uint8_t* tbl);
bool iop_sws_cal_is_valid(const uint8_t* cal);
bool iop_sws_snsr_is_valid(const uint8_t* snsr);
}
