// The page-independent parts of the procedure lists: the VECTORS item and the transition
// suffixes, the fix-leg and path checks that tell identical transitions apart, the
// course-reversal test, and the expansion of a departure's runway part into runway ends.
#include "cdp_pg_proc_list.h"

#include <cstring>
#include <initializer_list>

#include "adb_apt.h"
#include "mth.h"
#include "rte_leg.h"
#include "utl_crc.h"
#include "wpt_ident.h"

namespace {

constexpr int32_t CRC_REFLECTED = 2;
constexpr float RVSL_TOL = 1.7453293f;    // 100 degrees
constexpr float RVSL_MIN_DIST = 1851.989f;
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr uint8_t ALT_NONE = 4;
constexpr uint8_t KIND_IAF = 1;

bool is_rvsl(uint8_t type) { return type == RTE_LEG_HF || type == RTE_LEG_PI; }

// Fix legs whose path alone identifies them are checked as track-to-fix legs without geometry.
bool fix_leg_as_tf(uint8_t type) {
  // First legs of these types are rewritten as RTE_LEG_TF by cdp_pg_appr_leg_checks, so a hold and
  // a plain track to the same fix can give equal checks.
  return type == RTE_LEG_AF || type == RTE_LEG_CF || type == RTE_LEG_DF || type == RTE_LEG_HF ||
         type == RTE_LEG_PI || type == RTE_LEG_RF;
}

void put_word(uint8_t* dst, const uint8_t* leg, uint32_t at) { memcpy(dst, leg + at, 4); }

// A leg of the path with its constraints and flags left out.
void normalise(uint8_t* leg) {
  // An IF leg counts as a TF leg, so a path that starts with IF and one that starts with TF to the
  // same fix hash alike.
  if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_IF) leg[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
  for (uint32_t at : {1u, 3u, 4u, 7u, 8u, 9u}) leg[at] = 0;
  memset(leg + RTE_LEG_OFS_ALT, 0, 12);
  // Written after the memset, so the value stands even if the kind byte lies in the cleared range.
  leg[RTE_LEG_OFS_ALT_KIND] = ALT_NONE;
}

}  // namespace

// The fixed first entry of a transition list. Its checks are constants and its fix is NO_WPT, and
// cdp_pg_appr_trans_merge never compares it with a real transition.
extern "C" const cdp_appr_trans_item cdp_appr_vectors_item = {
    0, 0, 2, CDP_APPR_IDX_VECTORS, CDP_APPR_IDX_VECTORS, RTE_LEG_CF, 0x5555, 0x5555, {0, 0}, 0.0f, NO_WPT, 0};

// Returns a string literal that needs no freeing, or null for a kind without a row, so callers
// must test the result.
extern "C" const char* cdp_pg_appr_trans_sfx(uint8_t kind) {
  struct row {
    uint8_t kind;
    const char* sfx;
  };
  static const row ROWS[] = {{1, "iaf"}, {2, "faf"}, {8, "faf"}};
  for (const row& r : ROWS)
    if (r.kind == kind) return r.sfx;
  return nullptr;
}

// Gives two checks of one transition: *fix_chk covers the altitude data of the first leg, and the
// returned CRC covers the path of all n legs with constraints removed. Without legs both are 0,
// and fix_bytes16 and norm48 stay unwritten. norm48 needs room for CDP_PROC_LEG_SIZE bytes.
extern "C" uint16_t cdp_pg_appr_leg_checks(const uint8_t* legs, uint32_t n, uint16_t* fix_chk, uint8_t* fix_bytes16,
                                           uint8_t* norm48) {
  if (fix_chk) *fix_chk = 0;
  if (!legs || n == 0) return 0;
  uint8_t leg[CDP_PROC_LEG_SIZE];
  memcpy(leg, legs, sizeof leg);
  if (fix_leg_as_tf(leg[RTE_LEG_OFS_TYPE])) {
    leg[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
    memset(leg + RTE_LEG_OFS_28, 0, static_cast<size_t>(CDP_PROC_LEG_SIZE) - static_cast<size_t>(RTE_LEG_OFS_28));
  }
  uint8_t id[CDP_APPR_FIX_CHK_SIZE];
  // The fix bytes are taken before normalise() runs, because it overwrites the altitude fields
  // they come from.
  memcpy(id, leg + RTE_LEG_OFS_ALT_KIND, 4);
  put_word(id + 4, leg, RTE_LEG_OFS_ALT);
  put_word(id + 8, leg, RTE_LEG_OFS_ALT2);
  put_word(id + 12, leg, RTE_LEG_OFS_ALT3);
  if (fix_chk) *fix_chk = utl_crc16(id, sizeof id, 0, CRC_REFLECTED);
  if (fix_bytes16) memcpy(fix_bytes16, id, sizeof id);
  uint16_t crc = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Leg 0 is already in the buffer in its TF form; copying it again would undo that
    // substitution.
    if (i) memcpy(leg, legs + static_cast<size_t>(i) * CDP_PROC_LEG_SIZE, sizeof leg);
    normalise(leg);
    if (i == 0 && norm48) memcpy(norm48, leg, sizeof leg);
    // Each leg's CRC seeds the next, so the order of the legs counts as well as their content.
    crc = utl_crc16(leg, sizeof leg, crc, CRC_REFLECTED);
  }
  return crc;
}

// Adds one transition and returns the new count, which the caller passes back as n next time. An
// empty list first gets the VECTORS item in slot 0, so with cap 1 only that item fits.
extern "C" uint32_t cdp_pg_appr_trans_merge(cdp_appr_trans_item* items, uint32_t n, uint32_t cap,
                                            const cdp_appr_trans_item* add) {
  if (!items || !add || cap == 0) return n;
  if (n == 0) items[n++] = cdp_appr_vectors_item;
  cdp_appr_trans_item t = *add;
  for (uint32_t j = 1; j < n; ++j) {
    cdp_appr_trans_item& it = items[j];
    if (it.fix != t.fix) continue;
    if (it.fix_chk != t.fix_chk) {
      // The same fix with different altitude data: both entries are marked, and the search goes on
      // because a later entry may still be the same path.
      it.same_fix = t.same_fix = 1;
    } else if (it.path_chk == t.path_chk) {
      // The same path: one entry, the one that ends in a hold or procedure turn.
      if (is_rvsl(t.leg_type) && !is_rvsl(it.leg_type)) {
        // The next line overwrites the whole entry, so the mark it already carries is saved into
        // the new one first.
        t.same_fix = it.same_fix;
        it = t;
      }
      return n;
    }
  }
  if (n >= cap) return n;   // the list is full
  items[n++] = t;
  return n;
}

// Sort order: IAF transitions first, then by identifier. Equal identifiers compare as 0, so their
// relative order is left to the sort.
extern "C" int32_t cdp_pg_appr_trans_cmp(const void* a, const void* b) {
  const auto* x = static_cast<const cdp_appr_trans_item*>(a);
  const auto* y = static_cast<const cdp_appr_trans_item*>(b);
  const bool xi = x->kind == KIND_IAF, yi = y->kind == KIND_IAF;
  if (xi != yi) return xi ? -1 : 1;
  char ix[8] = {}, iy[8] = {};
  adb_wpt_get_ident(x->fix, ix);
  adb_wpt_get_ident(y->fix, iy);
  return strcmp(ix, iy);   // unsigned bytes; a prefix first
}

extern "C" bool cdp_pg_appr_crs_rvsl_ok(float dist, float crs, float rvsl_crs) {
  return mth_ang_is_within_s(crs, rvsl_crs, RVSL_TOL) && dist >= RVSL_MIN_DIST;
}

// Appends to recs at *count, so several runway parts can be gathered by repeated calls. The result
// is the number added by this call, and *count never passes CDP_DPRT_RNWY_MAX.
extern "C" uint32_t cdp_pg_dprt_rnwy_expand(const char* name, uint32_t* count, uint32_t apt, uint8_t part,
                                            cdp_dprt_rnwy_rec* recs) {
  if (!name || !count || !recs || *count >= CDP_DPRT_RNWY_MAX) return 0;
  size_t len = strnlen(name, sizeof recs->ident - 1);
  // "RW16B": both ends numbered 16 (any suffix).
  if (len >= 3 && strncmp(name, "RW", 2) == 0 && name[len - 1] == 'B') --len;
  const uint32_t rnwys = adb_apt_get_rnwy_cnt(apt);
  uint32_t added = 0;
  // All runways are tried for end 0 before end 1, so records come grouped by end until
  // cdp_pg_dprt_rnwy_cmp sorts them.
  for (uint8_t end = 0; end < 2; ++end)
    for (uint32_t j = 0; j < rnwys && *count < CDP_DPRT_RNWY_MAX; ++j) {
      const uint32_t id = adb_rnwy_make_id(apt, j, end);
      if (id == NO_WPT) continue;
      char ident[8] = {};
      adb_wpt_get_ident(id, ident);
      // The name is matched as a prefix: "RW16B" was cut to "RW16" and takes RW16L and RW16R. An
      // empty name must be refused here, since a comparison of length 0 would match every runway.
      if (len == 0 || strncmp(ident, name, len) != 0) continue;
      cdp_dprt_rnwy_rec& r = recs[(*count)++];
      memset(&r, 0, sizeof r);
      // One byte less than the field is copied, so the zero from the memset ends the identifier.
      memcpy(r.ident, ident, sizeof r.ident - 1);
      r.part = part;
      r.wpt = id;
      ++added;
    }
  return added;
}

extern "C" int32_t cdp_pg_dprt_rnwy_cmp(const void* a, const void* b) {
  const auto* x = static_cast<const cdp_dprt_rnwy_rec*>(a);
  const auto* y = static_cast<const cdp_dprt_rnwy_rec*>(b);
  return strncmp(x->ident, y->ident, sizeof x->ident);
}
