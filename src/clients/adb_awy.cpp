// Airways of the aviation database: airway records, waypoint references and the entry
// sequence, decoded by kind, and the walks along one airway.
#include "adb_awy.h"

#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "rte_intf.h"
#include "utl_bytes.h"

namespace {

constexpr float HFT_TO_M = 100.0f * 0.3048037f;

enum : uint32_t {
  ALT_RAW_MAX = 10,            // altitude values below are kept as they are
  IDENT_LEN = 6,
  REC_ID_BYTES = 5,
};

// Record r of section n, at least need bytes of it, zero-filled into buf; false when the section
// has no such record, its records are shorter than need or the read fails.
bool read_rec(uint32_t n, uint32_t r, uint32_t need, uint8_t* buf) {
  memset(buf, 0, need);
  const adb_sec_ent* s = adb_hdr_get_sec(n);
  if (!s || s->ofst == 0xFFFFFF || r >= s->count || s->rec_size < need) return false;
  if (hwm_usr_read_rgn(ADB_RGN, s->ofst + r * s->rec_size, need, buf) != 0) {
    memset(buf, 0, need);
    return false;
  }
  return true;
}

void ent_defaults(adb_awy_ent* e) {
  memset(e, 0, sizeof *e);
  e->kind = ADB_AWY_NO_ENT;
  e->w1 = 1;
  e->w2 = 4;
}

float awy_alt(uint32_t v) { return v >= ALT_RAW_MAX ? v * HFT_TO_M : static_cast<float>(v); }
int8_t awy_flag(uint32_t bit) { return bit ? -1 : 0; }

// Entry i decoded; false (defaults) when there is none.
bool read_ent(uint32_t i, adb_awy_ent* e) {
  ent_defaults(e);
  uint8_t b[ADB_AWY_ENT_READ];
  if (!read_rec(ADB_AWY_ENT_SEC, i, sizeof b, b)) return false;
  uint8_t kind = b[0] & 7;
  e->more = (b[0] >> 3) & 1;
  uint32_t w = utl_get_le32(b + 1);
  switch (kind) {
    case ADB_AWY_WPT:
      e->rstr = (b[0] >> 4) & 3;
      e->u.wpt = adb_tbl_idx_to_wpt(b[0] >> 6, w & 0x3FFFF);
      e->w1 = (w >> 18) & 1;
      e->w2 = (w >> 19) & 3;
      e->w3 = (w >> 21) & 1;
      break;
    case ADB_AWY_ALT: {
      uint16_t w4 = utl_get_le16(b + 4);
      e->u.alt1 = awy_alt((b[0] >> 4) | (b[1] & 0x3F) << 4);
      e->rstr = awy_flag(b[1] & 0x40);
      e->alt2 = awy_alt(b[2] | (b[3] & 3) << 8);
      e->alt2_flag = awy_flag(b[3] & 4);
      e->alt3 = awy_alt(w4 & 0x3FF);
      e->alt3_flag = awy_flag(w4 & 0x400);
      break;
    }
    case ADB_AWY_VAL2:
    case ADB_AWY_VAL3:
      e->u.val = static_cast<int16_t>(utl_get_le16(b + 1));
      break;
    case ADB_AWY_START:
      e->u.awy = w & 0x3FFFF;
      break;
    default:
      e->more = 0;
      return true;             // kind 5: not an entry
  }
  e->kind = kind;
  return true;
}

// True when an airway's start entry lies strictly between entries a and b: b belongs to another
// airway (a damaged database whose airway does not end before the next one begins).
bool start_between(uint32_t a, uint32_t b) {
  adb_awy_ent e;
  for (uint32_t i = a + 1; i < b; ++i)
    if (read_ent(i, &e) && e.kind == ADB_AWY_START) return true;
  return false;
}

uint32_t ent_cnt() {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_AWY_ENT_SEC);
  return s && s->ofst != 0xFFFFFF ? s->count : 0;
}

}  // namespace

extern "C" uint32_t adb_awy_cnt(void) {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_AWY_SEC);
  return s && s->ofst != 0xFFFFFF ? s->count : 0;
}

extern "C" bool adb_awy_get_ident(uint32_t i, adb_awy_rec* out) {
  if (!out) return false;
  memcpy(out->ident, "______", IDENT_LEN + 1);
  out->type = 255;
  out->first = ADB_AWY_NONE;
  uint8_t b[ADB_AWY_REC_READ];
  if (!read_rec(ADB_AWY_SEC, i, sizeof b, b)) return false;
  adb_sixbit_decode(out->ident, b, REC_ID_BYTES, IDENT_LEN);
  for (int32_t n = IDENT_LEN - 1; n >= 0 && (out->ident[n] == ' ' || out->ident[n] == '_'); --n) out->ident[n] = 0;
  out->type = b[5] & 3;
  out->first = uint32_t(b[5] >> 6) << 16 | utl_get_le16(b + 6);
  return true;
}

extern "C" bool adb_awy_get_wpt_ref(uint32_t i, adb_awy_ref* out) {
  if (!out) return false;
  out->ent = ADB_AWY_NONE;
  out->flag = 0;
  uint8_t b[ADB_AWY_REF_READ];
  if (!read_rec(ADB_AWY_REF_SEC, i, sizeof b, b)) return false;
  out->ent = utl_get_le16(b) | uint32_t(b[2] & 3) << 16;
  out->flag = (b[2] >> 2) & 1;
  return true;
}

extern "C" bool ADB_get_awy_wpt(uint32_t i, adb_awy_ent* out) {
  if (!out) return false;
  return read_ent(i, out) && out->kind != ADB_AWY_NO_ENT;
}

extern "C" uint32_t adb_awy_first_wpt(uint32_t i, adb_awy_ent* out) {
  adb_awy_ent e;
  for (uint32_t n = ent_cnt(); i < n; ++i) {
    if (!read_ent(i, &e) || e.kind == ADB_AWY_NO_ENT) break;
    if (e.kind == ADB_AWY_WPT) {
      if (out) *out = e;
      return i;
    }
    if (!e.more) break;
  }
  return ADB_AWY_NONE;
}

extern "C" uint32_t adb_awy_next_wpt(uint32_t i, bool obey, adb_awy_ent* out) {
  adb_awy_ent e;
  if (!read_ent(i, &e) || !e.more) return ADB_AWY_NONE;
  if (obey && e.kind == ADB_AWY_WPT && e.rstr == ADB_AWY_NO_FWD) return ADB_AWY_NONE;
  return adb_awy_first_wpt(i + 1, out);
}

extern "C" uint32_t adb_awy_prev_wpt(uint32_t i, bool obey, adb_awy_ent* out) {
  adb_awy_ent e;
  if (i >= ent_cnt()) return ADB_AWY_NONE;
  // An entry before i belongs to the same airway while its another-entry flag is set.
  while (i-- > 0) {
    if (!read_ent(i, &e) || !e.more || e.kind == ADB_AWY_START) break;
    if (e.kind == ADB_AWY_WPT) {
      if (obey && e.rstr == ADB_AWY_NO_BACK) break;
      if (out) *out = e;
      return i;
    }
  }
  return ADB_AWY_NONE;
}

extern "C" bool adb_awy_can_reach(uint32_t a, uint32_t b) {
  uint32_t n = ent_cnt();
  if (a >= n || b >= n) return false;
  if (a == b) return true;
  for (uint32_t at = a, steps = 0; at != ADB_AWY_NONE && steps < n; ++steps) {
    at = a < b ? adb_awy_next_wpt(at, true, nullptr) : adb_awy_prev_wpt(at, true, nullptr);
    if (at == b) return true;
    if (at != ADB_AWY_NONE && (a < b ? at > b : at < b)) break;
  }
  return false;
}

extern "C" uint32_t adb_awy_get_start(uint32_t i, adb_awy_ent* out) {
  adb_awy_ent e;
  if (i >= ent_cnt()) return ADB_AWY_NONE;
  for (uint32_t j = i + 1; j-- > 0;) {
    if (!read_ent(j, &e)) break;
    if (j < i && !e.more) break;   // the end of the airway before
    if (e.kind == ADB_AWY_START) {
      if (out) *out = e;
      return j;
    }
  }
  return ADB_AWY_NONE;
}

extern "C" uint32_t adb_awy_find_pt(uint32_t wpt, const uint8_t* ref5) {
  if (!ref5) return ADB_AWY_NONE;
  char name[IDENT_LEN + 1] = {};
  adb_txt_unpack_id6(ref5 + REC_ID_BYTES - 1, IDENT_LEN, name);
  return adb_awy_find_at_wpt(wpt, name);
}

extern "C" uint32_t adb_awy_nxt_pt(uint32_t a, bool rstr, adb_awy_ent* out) {
  if (a == ADB_AWY_NONE) return ADB_AWY_NONE;
  adb_awy_ent e;
  const uint32_t n = adb_awy_next_wpt(a, rstr, &e);
  if (n == ADB_AWY_NONE || n <= a || start_between(a, n)) return ADB_AWY_NONE;
  if (out) *out = e;
  return n;
}

extern "C" uint32_t adb_awy_prv_pt(uint32_t a, bool rstr, adb_awy_ent* out) {
  if (a == ADB_AWY_NONE) return ADB_AWY_NONE;
  const uint32_t p = adb_awy_prev_wpt(a, rstr, out);
  return p < a ? p : ADB_AWY_NONE;
}

extern "C" bool adb_awy_pt_reachable(uint32_t a, uint32_t b) {
  if (a == ADB_AWY_NONE || b == ADB_AWY_NONE) return false;
  uint32_t p = a;
  while (p != ADB_AWY_NONE && p != b) p = a < b ? adb_awy_nxt_pt(p, true, nullptr) : adb_awy_prv_pt(p, true, nullptr);
  return p == b;
}
