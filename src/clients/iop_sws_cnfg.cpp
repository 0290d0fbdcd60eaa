// The checks that accept the airframe's stall-warning records: counts in range, no value left
// unset (9.9e24) where it is used, and breakpoints that rise.
#include "iop_sws_cnfg.h"

#include <cstring>

#include "utl_bytes.h"

namespace {

// Each validator takes a raw byte record and stops at the first failed check. The float helpers
// copy values out with memcpy, so a record needs no alignment. Counts are tested before anything
// else in the table check, because they bound how far the later loops read.
const float UNSET = 9.9e24f;

float f32_at(const uint8_t* b, uint32_t at) {
  float v;
  memcpy(&v, b + at, 4);
  return v;
}

// The negated less-than also rejects NaN, which a plain >= test would let through.
bool all_set(const uint8_t* b, uint32_t at, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!(f32_at(b, at + 4 * i) < UNSET)) return false;
  return true;
}

// Equal neighbours fail: 0, 5, 5 is refused, so no two breakpoints span a zero width.
bool rises(const uint8_t* b, uint32_t at, uint32_t n) {
  for (uint32_t i = 1; i < n; ++i)
    if (!(f32_at(b, at + 4 * (i - 1)) < f32_at(b, at + 4 * i))) return false;
  return true;
}

bool count_ok(uint8_t n, uint8_t lo, uint8_t hi) { return n >= lo && n <= hi; }

}  // namespace

extern "C" bool iop_sws_tbl_is_valid(const uint8_t* t) {
  if (!t) return false;
  const uint8_t n0 = t[IOP_SWS_N0], n1 = t[IOP_SWS_N1], n2 = t[IOP_SWS_N2], n3 = t[IOP_SWS_N3];
  if (!count_ok(n0, 3, IOP_SWS_FLAPS_MAX) || !count_ok(n1, 2, IOP_SWS_BPS_MAX) || !count_ok(n2, 2, IOP_SWS_BPS_MAX) ||
      !count_ok(n3, 2, IOP_SWS_BPS_MAX))
    return false;
  if (utl_get_le16(t + IOP_SWS_GND_DLY) == 0xFFFF) return false;
  const struct {
    uint32_t at, n;
  } bps[] = {{IOP_SWS_BP0, n0}, {IOP_SWS_BP1, n1}, {IOP_SWS_BP2, n2}, {IOP_SWS_BP3, n3}};
  for (const auto& bp : bps)
    if (!all_set(t, bp.at, bp.n) || !rises(t, bp.at, bp.n)) return false;
  // Rows are IOP_SWS_BPS_MAX floats apart whatever n1 and n2 say; the unused tail of a row is not
  // checked.
  for (uint32_t h = 0; h < n0; ++h)
    if (!all_set(t, IOP_SWS_T1 + 4 * IOP_SWS_BPS_MAX * h, n1) || !all_set(t, IOP_SWS_T2 + 4 * IOP_SWS_BPS_MAX * h, n2))
      return false;
  const uint32_t per_flap[] = {IOP_SWS_F_BASE, IOP_SWS_ICE1, IOP_SWS_GEAR1, IOP_SWS_F_SUB, IOP_SWS_F_C, IOP_SWS_ICE2,
                               IOP_SWS_GEAR2,  IOP_SWS_F_D,  IOP_SWS_ICE3,  IOP_SWS_GEAR3, IOP_SWS_F_E};
  for (uint32_t at : per_flap)
    if (!all_set(t, at, n0)) return false;
  return all_set(t, IOP_SWS_T3A, n3) && all_set(t, IOP_SWS_T3B, n3);
}

extern "C" bool iop_sws_cal_is_valid(const uint8_t* c) {
  if (!c || !all_set(c, 0, IOP_SWS_CAL_SIZE / 4)) return false;
  // The constant is a word index, hence the factor 4.
  return f32_at(c, 4 * IOP_SWS_VSUM_LO) >= 0;
}

extern "C" bool iop_sws_snsr_is_valid(const uint8_t* s) {
  if (!s) return false;
  for (uint32_t k = 0; k < IOP_SWS_SLOTS; ++k) {
    // A row holds a 16-bit field at 0 and floats at 4, 8 and 12; bytes 2 and 3 are not checked.
    const uint8_t* row = s + IOP_SWS_SLOT_ROW * k;
    if (utl_get_le16(row) == 0xFFFF || !all_set(row, 4, 3)) return false;
  }
  return true;
}
