// Adding a procedure leg to a route: the merge of a fix leg into the previous leg at the same
// waypoint, the connecting leg in front of a course reversal, hold or procedure turn, the
// procedure bits of the legs the procedure takes over, and the few type changes by position.
#include "udb_rte_proc_leg.h"

#include <cstring>

#include "adb_wpt.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t { T_AF = 0, T_CF = 3, T_DF = 6, T_IF = 14, T_PI = 15, T_TF = 17, KIND_SEG3 = 3, CLS_RNWY = 5 };
const uint32_t GROUP_BYTES[] = {2, 6, 7, 8, 9};
const uint32_t GROUP_VALUES[] = {12, 16, 20};

bool reversal(uint8_t t) { return t >= 7 && t <= 10; }
bool hold(uint8_t t) { return t >= 11 && t <= 13; }
uint32_t wpt_of(const uint8_t* leg) { return utl_get_le32(leg + UDB_LEG_WPT); }

// The procedure leg attributes (bytes 2, 6..9 and the three values) of src into dst.
void copy_group(uint8_t* dst, const uint8_t* src) {
  for (uint32_t b : GROUP_BYTES) dst[b] = src[b];
  for (uint32_t v : GROUP_VALUES) memcpy(dst + v, src + v, 4);
}

// True when no leg of kind 1 or 8 lies between the first approach leg and p.
bool no_kind1_before(const udb_rte_work* w, uint32_t p) {
  uint32_t from = udb_rte_first_flag(w, UDB_PROC_APPR);
  if (from == 255) from = p;
  for (uint32_t j = from; j < p && j < w->cnt(); ++j)
    if (w->kind(j) == 1 || w->kind(j) == 8) return false;
  return true;
}

// Merges L into the previous leg at p - 1.
void merge(udb_rte_work* w, uint32_t p, uint8_t* L, uint8_t v) {
  uint8_t* prev = w->leg(p - 1);
  const uint8_t pt = prev[UDB_LEG_TYPE];
  const uint8_t prev_kind = prev[UDB_LEG_KIND];
  uint8_t& kind = L[UDB_LEG_KIND];
  if (kind == 0)
    kind = prev_kind;
  else if (!hold(pt) && kind == 2 && prev_kind == 1)
    kind = 8;
  if (pt != 11) copy_group(prev, L);
  w->slot(p - 1)[UDB_SLOT_FLAGS] |= v;
  prev[UDB_LEG_KIND] = kind;
  prev[UDB_LEG_B3] |= L[UDB_LEG_B3];
  if ((hold(pt) || pt == T_PI) && p >= 2) {
    uint8_t* before = w->leg(p - 2);
    w->slot(p - 2)[UDB_SLOT_FLAGS] |= v;
    before[UDB_LEG_B3] |= L[UDB_LEG_B3];
    if (pt == T_PI) before[UDB_LEG_KIND] = kind;
    else if (prev_kind != 0) before[UDB_LEG_KIND] = prev_kind;
  }
}

}  // namespace

uint32_t udb_rte_add_proc_leg(udb_rte_work* w, uint32_t r, uint32_t apt, uint32_t p, const uint8_t* leg, uint8_t v,
                              uint32_t* status) {
  if (*status == UDB_RTE_FULL) return p;
  uint8_t L[UDB_RTE_LEG];
  memcpy(L, leg, sizeof L);
  const uint32_t wpt = wpt_of(L);
  if (wpt == apt) return p;
  if (L[UDB_LEG_KIND] == KIND_SEG3) L[UDB_LEG_B3] = 1;
  const bool has_prev = p > 0 && p - 1 < w->cnt();
  const uint8_t t = L[UDB_LEG_TYPE];
  const uint8_t pt = has_prev ? w->type(p - 1) : 255;
  const uint8_t prev_kind = has_prev ? w->kind(p - 1) : 0;
  const bool same_wpt = has_prev && w->wpt(p - 1) == wpt;
  if (has_prev && !reversal(pt) && (t == T_AF || t == T_IF || t == T_TF) && same_wpt) {
    merge(w, p, L, v);
    return p;
  }
  if (has_prev && pt == T_PI && t == T_IF && L[UDB_LEG_KIND] != 2) return p;
  if (reversal(t) || hold(t) || t == T_PI) {
    if (has_prev && !reversal(pt) && same_wpt && prev_kind != KIND_SEG3) {
      w->slot(p - 1)[UDB_SLOT_FLAGS] |= v;
      if (prev_kind == 0) w->leg(p - 1)[UDB_LEG_KIND] = L[UDB_LEG_KIND];
      if (!reversal(t)) w->leg(p - 1)[UDB_LEG_B3] |= L[UDB_LEG_B3];
    } else if (!(t != T_PI && same_wpt && prev_kind == KIND_SEG3)) {
      uint8_t c[UDB_RTE_LEG];
      memcpy(c, L, sizeof c);
      c[UDB_LEG_KIND] = same_wpt && prev_kind != 0 && prev_kind != KIND_SEG3 ? prev_kind : L[UDB_LEG_KIND];
      if (reversal(t)) {
        c[UDB_LEG_TYPE] = T_IF;
        if (has_prev) w->leg(p - 1)[UDB_LEG_FLAGS] |= UDB_LEG_BIT3;
        if (t == 7 && has_prev) copy_group(c, w->leg(p - 1));
      } else {
        c[UDB_LEG_TYPE] = has_prev && prev_kind == KIND_SEG3 ? T_DF : T_TF;
        c[UDB_LEG_FLAGS] = 0;
      }
      if (udb_rte_slot_ins(w, r, p, c, v, UDB_PT_NONE) != UDB_RTE_OK) {
        *status = UDB_RTE_FULL;
        return p;
      }
      ++p;
    }
  }
  if (t == T_AF && (p == 0 || (L[UDB_LEG_KIND] == 1 && no_kind1_before(w, p)))) L[UDB_LEG_TYPE] = T_TF;
  if (t == T_IF && p > 0 && adb_wpt_get_cls(w->wpt(p - 1)) == CLS_RNWY) w->leg(p - 1)[UDB_LEG_FLAGS] |= UDB_LEG_BIT3;
  if (udb_rte_slot_ins(w, r, p, L, v, UDB_PT_NONE) != UDB_RTE_OK) {
    *status = UDB_RTE_FULL;
    return p;
  }
  return p + 1;
}
