// The request protocol of the database manager: each code's own fields checked first (route
// number and leg index of the route requests, schedule index, waypoint id and record), then its
// operation and its reply. Nothing is changed by a request that fails its checks.
#include "dbm_rqst.h"

#include <cmath>
#include <cstring>

#include "udb_rte_appr.h"
#include "udb_rte_ops.h"
#include "udb_rte_proc_load.h"
#include "udb_schd.h"
#include "udb_wpt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "dbm_rqst";
enum : uint32_t {
  ROUTE_MAX = 101,
  LEG_MAX = 99,
  SCHD_MAX = 8,
  RTE_BAD = 4,
  SCHD_BAD = 7,
  DATA = 8,
  WPT_ID_NONE = 0x3FFFF,
  IDENT_SIZE = 7,
  LINE_UNKNOWN = 120,
};
// Both limits lie slightly above the double values (1.57079637 against 1.57079633 for pi/2), so a
// pole or a longitude of pi that was rounded to single precision still passes.
const double LAT_MAX = 1.5707963705062866;   // pi/2 and pi in single precision, widened
const double LON_MAX = 3.1415927410125732;

uint32_t u32(const uint8_t* m, uint32_t at) { return utl_get_le32(m + at); }

// These codes carry a route number in byte 4. The rest of the range uses the word there as an id
// or an index, or starts a record in it, so the route limit must not be applied to them.
bool is_route_rqst(uint16_t c) { return c == 0x8001 || (c >= 0x8004 && c <= 0x800A) || (c >= 0x800D && c <= 0x8014) || c == 0x8019 || c == 0x801A; }
// run() reads byte 5 for every code but hands it on only for these eight. A code added there with
// a leg index has to be added here too, or its index goes unchecked.
bool has_leg(uint16_t c) {
  return c == 0x8004 || c == 0x8007 || c == 0x800A || c == 0x800D || c == 0x800F || c == 0x8012 || c == 0x8013 || c == 0x801A;
}
bool is_schd_rqst(uint16_t c) { return c == 0x800B || c == 0x800C || c == 0x8015; }

// A waypoint request record (at rec) that can name a waypoint: finite angles inside their
// ranges and a real identifier, read inside its field.
bool wpt_rec_ok(const uint8_t* rec) {
  double lat, lon;
  memcpy(&lat, rec + 4, 8);   // not aligned in the message
  memcpy(&lon, rec + 12, 8);
  // The finite tests are needed beside the ranges: a NaN compares false with any limit and would
  // pass the range tests alone.
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > LAT_MAX || std::fabs(lon) > LON_MAX) return false;
  char ident[IDENT_SIZE + 1] = {};
  // The copy stops at the seventh character even when the field has no terminator, and the zeroed
  // eighth byte ends the string for the comparisons below.
  memcpy(ident, rec + 20, strnlen(reinterpret_cast<const char*>(rec + 20), IDENT_SIZE));
  return ident[0] != 0 && strcmp(ident, "______") != 0 && strcmp(ident, "      ") != 0;
}

void reply_u32(dbm_reply* out, uint32_t v) {
  utl_put_le32(out->data, v);
  out->size = 4;
}

// The checks of the code's own fields; 0 when it may run.
int32_t check(uint16_t c, const uint8_t* m) {
  if (is_route_rqst(c)) {
    // Route numbers 0 to 101 match the 102 slots of the region. The leg index is held to 0 to 99
    // only; the route's own leg count is not looked at here.
    if (m[4] > ROUTE_MAX || (has_leg(c) && m[5] > LEG_MAX)) return RTE_BAD;
    // A copy names a second route in byte 8, so bytes 4 and 8 holding 3 and 102 give 4.
    if (c == 0x8001 && m[DATA] > ROUTE_MAX) return RTE_BAD;
  }
  if (is_schd_rqst(c) && u32(m, 4) > SCHD_MAX) return SCHD_BAD;
  if (c == 0x8003 && u32(m, 4) >= 1000) return DBM_BAD_INPUT;
  // Create has its record straight after the header word, at byte 4. Modify and rename have the
  // waypoint id there and the record at byte 8.
  if (c == 0x8002 && !wpt_rec_ok(m + 4)) return DBM_BAD_INPUT;
  if ((c == 0x8016 || c == 0x8017) && (u32(m, 4) == WPT_ID_NONE || !wpt_rec_ok(m + DATA))) return DBM_BAD_INPUT;
  return 0;
}

// The word at byte 20 is read for a departure only; an arrival always gets 0x3FFFF in that member.
udb_proc_sel proc_sel(const uint8_t* m, bool dprt) {
  return {u32(m, 8), m[12], m[13], m[14], m[15], m[16], dprt ? u32(m, 20) : uint32_t{WPT_ID_NONE}};
}

// Runs a request that check() has accepted. The message must have its full 72 bytes, since fields
// are read at fixed offsets with no further length test. The return value becomes the result,
// while reply bytes go straight into out.
int32_t run(uint16_t c, const uint8_t* m, dbm_reply* out) {
  const uint32_t r = m[4], l = m[5];
  switch (c) {
    case 0x8001: return static_cast<int32_t>(udb_rte_copy(r, m[DATA], m[DATA + 1] != 0));
    case 0x8002: {
      // The id starts as none and is sent whatever the status, so the reply always has its four
      // bytes.
      uint32_t id = WPT_ID_NONE;
      const uint32_t s = udb_wpt_create(m + 4, &id);
      reply_u32(out, id);
      return static_cast<int32_t>(s);
    }
    case 0x8003: return static_cast<int32_t>(udb_wpt_delete(u32(m, 4)));
    case 0x8004: return static_cast<int32_t>(udb_rte_delete_leg(r, l, false));
    case 0x8005: return static_cast<int32_t>(udb_rte_clear(r));
    case 0x8006: return static_cast<int32_t>(udb_rte_remove_appr(r));
    case 0x8007: return static_cast<int32_t>(udb_rte_remove_awy(r, l));
    case 0x8008: return static_cast<int32_t>(udb_rte_remove_dprt(r));
    case 0x8009: return static_cast<int32_t>(udb_rte_remove_arvl(r));
    case 0x800A: return static_cast<int32_t>(udb_rte_delete_leg(r, l, true));
    case 0x800B: return static_cast<int32_t>(udb_schd_del(u32(m, 4)));
    // The size is set before the read and stays set if the read fails, so this code is answered
    // with a full-size record in every case.
    case 0x800C: out->size = UDB_SCHD_REC_BYTES; return static_cast<int32_t>(udb_schd_read(u32(m, 4), out->data));
    case 0x800D: return static_cast<int32_t>(udb_rte_insert_wpt(r, l, u32(m, 8), m[12], false));
    case 0x800E:
      // This test of the load's own fields stands outside check() but still comes before the
      // operation, and answers 4 like a bad route number.
      if (u32(m, 8) == WPT_ID_NONE || m[12] == 255) return RTE_BAD;
      return static_cast<int32_t>(udb_rte_load_appr(r, u32(m, 8), m[12], m[13]));
    case 0x800F: return static_cast<int32_t>(udb_rte_insert_awy(r, l, u32(m, 8), u32(m, 12)));
    case 0x8010: return static_cast<int32_t>(udb_rte_load_dprt(r, proc_sel(m, true)));
    case 0x8011: return static_cast<int32_t>(udb_rte_load_arvl(r, proc_sel(m, false)));
    case 0x8012: return static_cast<int32_t>(udb_rte_insert_wpt(r, l, u32(m, 8), m[12], true));
    case 0x8013: return static_cast<int32_t>(udb_rte_set_leg_alt(r, l, utl_get_le16(m + 8), m[12]));
    case 0x8014: return static_cast<int32_t>(udb_rte_rename(r, m + DATA));
    case 0x8015: return static_cast<int32_t>(udb_schd_write(u32(m, 4), m + DATA));
    case 0x8016: return static_cast<int32_t>(udb_wpt_modify(u32(m, 4), m + DATA));
    case 0x8017:
      // The outcome of the rename travels in the single reply byte, and the result stays 0 even
      // when that byte reports a failure.
      out->data[0] = static_cast<uint8_t>(udb_wpt_rename(u32(m, 4), m + DATA));
      out->size = 1;
      return 0;
    case 0x8018: reply_u32(out, udb_schd_cnt()); return 0;
    case 0x8019: return static_cast<int32_t>(udb_rte_reload(r));
    case 0x801A: return static_cast<int32_t>(udb_rte_replace_leg(r, l, m + DATA));
    default: return DBM_BAD_INPUT;
  }
}

}  // namespace

void dbm_rqst_dispatch(const uint8_t* msg, uint32_t len, dbm_reply* out) {
  *out = dbm_reply{};
  // A null message or one of fewer than two bytes gets code 0, which lies outside the range and is
  // therefore logged and refused as an unknown request.
  const uint16_t c = msg && len >= 2 ? utl_get_le16(msg) : 0;
  if (c < DBM_RQST_FIRST || c > DBM_RQST_LAST) {
    UTL_rpt_err(SRC, LINE_UNKNOWN, 0, "unknown request");
    out->result = DBM_BAD_INPUT;
    return;
  }
  // The length is tested after the code, so that a short 0x800C can still be given its full-size
  // answer.
  if (len < DBM_RQST_SIZE) {
    out->result = DBM_BAD_INPUT;
    if (c == 0x800C) out->size = UDB_SCHD_REC_BYTES;   // all zero
    return;
  }
  out->result = check(c, msg);
  if (out->result != 0) {
    // A refused create or schedule read keeps the reply size of an accepted one; other refused
    // codes have no reply bytes.
    if (c == 0x8002) reply_u32(out, WPT_ID_NONE);
    if (c == 0x800C) out->size = UDB_SCHD_REC_BYTES;
    return;
  }
  out->result = run(c, msg, out);
}
