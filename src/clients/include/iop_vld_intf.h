// Record validators of the client library: before a client hands a unit's packet on, every field
// of the record is checked against its legal range in a fixed order. Each validator answers 0
// when every field passes, otherwise the first failing check's answer (negative); callers treat
// any nonzero answer as an unusable record.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_HUX_REPLY_SIZE = 38,     // audio panel reply
  IOP_HUX_BLK_SIZE = 32,       // its blocks A and B
  IOP_GPS_SAT_SIZE = 12,       // one satellite entry
  IOP_GPS_SATS = 12,
  IOP_GPS_RCV_STATE_SIZE = 160,
  IOP_GPS_STATE_SIZE = 156,
  IOP_DRU_CNFG_SIZE = 60,      // weather radar configuration
  IOP_UNIT_INFO_SIZE = 24,
};

extern "C" {
int32_t iohub_d_vld_sts4(const void* rec);       // 4 port status bytes of a display unit
int32_t iohub_d_vld_sts23(const void* rec);      // 23 of an integrated unit
int32_t iohub_d_vld_sts56(const void* rec);      // 56 of a data concentrator
int32_t iop_vld_byte03(const void* rec);         // one status byte 0..3
int32_t iohub_com_vld_sts(const void* rec);      // COM data: frequency 118000..136990 kHz at 4
int32_t iop_hux_sts_vld(const void* rec);        // audio panel state
int32_t iop_hux_vld_rply(const void* rec);       // audio panel reply (38 bytes)
int32_t iop_hux_vld_blk_a(const void* blk);      // its 32-byte block A
int32_t iop_hux_vld_blk_b(const void* blk);      // its 32-byte block B
int32_t iohub_dru_vld_cnfg(const void* rec);     // weather radar configuration
int32_t iop_unit17_vld(const void* rec);         // I/O process D packet 284
int32_t iop_gps_vld_fde(const void* value);      // one float of the fault-detection status
int32_t iop_gps_vld_sat(const void* entry);      // one satellite entry
int32_t iop_gps_vld_rcv_state(const void* rec);  // receiver state with 12 satellite entries
int32_t iop_gps_vld_state(const void* rec);      // the 156-byte GPS state record
int32_t iop_vld_posn_dbl(const void* posn);      // two doubles, latitude first
int32_t iop_vld_unit_info(const void* rec);      // unit information texts of 16 and 8 bytes
}
