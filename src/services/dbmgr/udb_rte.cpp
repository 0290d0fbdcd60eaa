// The route record of the user database and its leg operations: the working copy of a slot and
// its store, the empty route, leg slots inserted and removed with their airway membership and
// altitude values, the plain waypoint leg, and the two flag passes that the edits run.
#include "udb_rte.h"

#include <cstring>
#include <initializer_list>

#include "adb_txt.h"
#include "adb_wpt_chk.h"
#include "reg_usr.h"
#include "udb_awy.h"
#include "udb_rgn.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  PSEUDO_FIRST = 0x2C000000,
  PSEUDO_LAST = 0x2FFFFFFF,
  FIRST_NO_WPT_TYPE = 23,
  NONE_ID = 0x3FFFF,
  NO_IDX = 255,
};
const float NO_VALUE = 1e25f;

// There is no null test here, so udb_init must have mapped the region before a slot is read or
// stored.
uint8_t* region_slot(uint32_t r) { return udb_rgn() + UDB_RGN_RTES + r * UDB_RTE_BYTES; }

// Two legs without an airway both hold zeros and so compare equal.
bool same_awy(const uint8_t* a, const uint8_t* b) { return memcmp(a + UDB_SLOT_AWY, b + UDB_SLOT_AWY, UDB_AWY_REF) == 0; }

void clear_alt(uint8_t* s) {
  s[UDB_SLOT_ALT_SET] = 0;
  utl_put_le16(s + UDB_SLOT_ALT, UDB_ALT_NONE);
}

// Leg types after which a leg gets flag bit 3 when a fix leg (14 or 17) follows.
bool ends_open(uint8_t t) { return t == 1 || t == 2 || t == 4 || t == 5 || (t >= 7 && t <= 10) || (t >= 18 && t <= 22); }

}  // namespace

uint32_t udb_rte_work::wpt(uint32_t j) const { return utl_get_le32(leg(j) + UDB_LEG_WPT); }
uint32_t udb_rte_work::awy_pt(uint32_t j) const { return utl_get_le32(slot(j) + UDB_SLOT_AWY_PT); }

bool udb_rte_get(uint32_t r, udb_rte_work* w) {
  memcpy(w->b, region_slot(r), sizeof w->b);
  return w->b[UDB_RTE_NMBR] == r;
}

void udb_rte_make_empty(udb_rte_work* w, uint32_t r) {
  memset(w->b, 0, sizeof w->b);
  w->b[UDB_RTE_NMBR] = static_cast<uint8_t>(r);
  // The fields set from here on are those whose empty value is not the zero left by the memset.
  w->b[UDB_RTE_DPRT_KIND1] = w->b[UDB_RTE_DPRT_KIND2] = 3;
  w->b[UDB_RTE_ARVL_KIND1] = w->b[UDB_RTE_ARVL_KIND2] = 3;
  w->b[UDB_RTE_APPR_IDX] = w->b[UDB_RTE_APPR_KIND] = NO_IDX;
  utl_put_le32(w->b + UDB_RTE_DPRT_APT, NONE_ID);
  utl_put_le32(w->b + UDB_RTE_DPRT_RNWY, NONE_ID);
  utl_put_le32(w->b + UDB_RTE_ARVL_APT, NONE_ID);
  utl_put_le32(w->b + UDB_RTE_APPR_APT, NONE_ID);
}

void udb_rte_store(udb_rte_work* w, uint32_t r, bool write) {
  for (uint32_t j = 0; j < w->cnt(); ++j) {
    const uint32_t id = w->wpt(j);
    if (w->type(j) >= FIRST_NO_WPT_TYPE || id < PSEUDO_FIRST || id > PSEUDO_LAST) continue;
    // Such an id holds its own leg index and route number in the low 16 bits, which go stale when
    // legs shift or a route is stored under another number. Leg 5 of route 3 turns 0x2C000000 into
    // 0x2C000503.
    utl_put_le32(w->leg(j) + UDB_LEG_WPT, (id & 0xFFFF0000u) | j << 8 | r);
  }
  ++w->b[UDB_RTE_STORES];
  w->b[UDB_RTE_NMBR] = static_cast<uint8_t>(r);
  memcpy(region_slot(r), w->b, sizeof w->b);
  // Routes 100 and 101 live in the region only: they have no tag, and the stamp list ends at route
  // 99.
  if (!write || r >= UDB_RTE_KEPT) return;
  REG_write_or_assert(udb_rte_tag(r), w->b, sizeof w->b);
  // The stamp is read back after the write, so that the region holds the one belonging to the new
  // tag contents.
  utl_put_le32(udb_rgn() + UDB_RGN_RTE_STAMPS + 4 * r, udb_tag_stamp(udb_rte_tag(r)));
}

void udb_rte_plain_leg(uint32_t wpt, uint8_t* out) {
  memset(out, 0, UDB_RTE_LEG);
  out[UDB_LEG_TYPE] = UDB_LEG_PLAIN;
  out[6] = 4;
  for (uint32_t at : {12u, 16u, 20u}) memcpy(out + at, &NO_VALUE, 4);
  utl_put_le32(out + UDB_LEG_WPT, wpt);
}

void udb_rte_make_plain(udb_rte_work* w, uint32_t j) {
  const uint8_t kind = w->kind(j);
  // The waypoint is read as an argument before the call wipes the record, but the kind has to be
  // saved beforehand and put back.
  udb_rte_plain_leg(w->wpt(j), w->leg(j));
  w->leg(j)[UDB_LEG_KIND] = kind;
}

void udb_rte_clear_awy(udb_rte_work* w, uint32_t j) {
  uint8_t* s = w->slot(j);
  memset(s + UDB_SLOT_AWY, 0, UDB_AWY_REF);
  s[UDB_SLOT_FLAGS] &= static_cast<uint8_t>(~UDB_SLOT_SEG);
  utl_put_le32(s + UDB_SLOT_AWY_PT, UDB_PT_NONE);
}

void udb_rte_set_awy(udb_rte_work* w, uint32_t j, uint32_t a) {
  uint8_t ref[UDB_AWY_REF] = {};
  if (!udb_awy_ref_of_pt(a, ref)) {
    // An airway point without a reference clears the leg instead, so the reference and the point
    // number are set or empty together.
    udb_rte_clear_awy(w, j);
    return;
  }
  memcpy(w->slot(j) + UDB_SLOT_AWY, ref, UDB_AWY_REF);
  utl_put_le32(w->slot(j) + UDB_SLOT_AWY_PT, a);
}

uint32_t udb_rte_slot_ins(udb_rte_work* w, uint32_t r, uint32_t p, const uint8_t* L, uint8_t v, uint32_t a) {
  const uint32_t n = w->cnt();
  if (n >= UDB_RTE_LEGS_MAX) return UDB_RTE_FULL;
  // A position past the end appends.
  if (p > n) p = n;
  // With n = 5 and p = 2, slots 2 to 4 move to 3 to 5. The full test above guarantees that slot n
  // exists.
  memmove(w->slot(p + 1), w->slot(p), (n - p) * UDB_RTE_SLOT);
  uint8_t* s = w->slot(p);
  if (r == 0) s[UDB_SLOT_SERIAL] = w->b[UDB_RTE_SERIAL]++;
  memcpy(s + UDB_SLOT_LEG, L, UDB_RTE_LEG);
  // Slot p still holds the bytes of the leg just moved up, so its airway fields must go before the
  // new leg gets its own.
  udb_rte_clear_awy(w, p);
  const uint32_t wpt = w->wpt(p);
  if (a != UDB_PT_NONE) {
    udb_rte_set_awy(w, p, a);
  } else if (p < n && w->awy_pt(p + 1) != UDB_PT_NONE) {
    const uint32_t nxt = w->awy_pt(p + 1);
    const uint32_t mine = adb_awy_find_pt(wpt, w->slot(p + 1) + UDB_SLOT_AWY);
    const bool after_prev = p > 0 && w->wpt(p - 1) == wpt;
    const uint32_t prv = p > 0 ? w->awy_pt(p - 1) : UDB_PT_NONE;   // none compares as the highest
    // The new leg joins the next leg's airway only if its point lies between the neighbours'
    // points, in either direction. With 100 before and 110 after, 105 joins; 120 does not, and the
    // next leg loses its reference. A repeat of the previous waypoint never joins.
    if (!after_prev && mine != UDB_PT_NONE && (mine > prv) != (mine > nxt)) {
      memcpy(s + UDB_SLOT_AWY, w->slot(p + 1) + UDB_SLOT_AWY, UDB_AWY_REF);
      utl_put_le32(s + UDB_SLOT_AWY_PT, mine);
    } else {
      udb_rte_clear_awy(w, p + 1);
    }
  }
  adb_wpt_make_ref(wpt, s + UDB_SLOT_REF);
  s[UDB_SLOT_CHK] = adb_wpt_check_byte(wpt);
  s[UDB_SLOT_FLAGS] = v != 0 ? v : uint8_t{UDB_SLOT_OWN};
  clear_alt(s);   // also for a leg appended as the 100th
  // An insertion between legs also clears the altitude of the leg before it. An append leaves that
  // altitude alone, except when the new leg takes index 99.
  if (p < n && p > 0) clear_alt(w->slot(p - 1));
  if (p == n && p > 0 && p == UDB_RTE_LEGS_MAX - 1) clear_alt(w->slot(p - 1));
  w->b[UDB_RTE_LEG_CNT] = static_cast<uint8_t>(n + 1);
  return UDB_RTE_OK;
}

void udb_rte_slot_del(udb_rte_work* w, uint32_t p, bool clear_alts, bool awy_rule) {
  const uint32_t n = w->cnt();
  if (p >= n) return;
  if (awy_rule && p + 1 < n) {
    // The next leg keeps its airway only when the removed leg was on the same one at a point that
    // routes pass over. This is decided before the move, while both slots are still in place.
    const bool keeps = same_awy(w->slot(p), w->slot(p + 1)) && udb_awy_pt_skip(w->awy_pt(p));
    if (!keeps) udb_rte_clear_awy(w, p + 1);
  }
  memmove(w->slot(p), w->slot(p + 1), (n - 1 - p) * UDB_RTE_SLOT);
  memset(w->slot(n - 1), 0, UDB_RTE_SLOT);
  w->b[UDB_RTE_LEG_CNT] = static_cast<uint8_t>(n - 1);
  if (!clear_alts) return;
  // Indexes here are those after the move. Removing leg 2 of 5 clears the altitudes of legs 1, 2
  // (the old 3) and 3, the new last one.
  if (p > 0) clear_alt(w->slot(p - 1));
  if (p < n - 1) clear_alt(w->slot(p));
  if (n - 1 > 0) clear_alt(w->slot(n - 2));
}

// Works the flag out afresh for each leg, so it belongs after insertions and removals, which do
// not set it for changed neighbours. The first leg and legs without an airway point never carry
// it.
void udb_rte_seg_pass(udb_rte_work* w) {
  const uint32_t n = w->cnt();
  for (uint32_t j = 0; j < n; ++j) {
    uint8_t& f = w->slot(j)[UDB_SLOT_FLAGS];
    const bool differs = j > 0 && w->awy_pt(j) != UDB_PT_NONE && !same_awy(w->slot(j), w->slot(j - 1));
    f = differs ? (f | UDB_SLOT_SEG) : (f & ~UDB_SLOT_SEG);
  }
}

// Only sets the bit and never takes it away; a leg rebuilt as plain starts with it clear. The last
// leg has no successor and is not touched.
void udb_rte_leg_pass(udb_rte_work* w) {
  const uint32_t n = w->cnt();
  for (uint32_t j = 0; j + 1 < n; ++j) {
    const uint8_t next = w->type(j + 1);
    if ((next == 14 || next == 17) && ends_open(w->type(j))) w->leg(j)[UDB_LEG_FLAGS] |= UDB_LEG_BIT3;
  }
}

uint32_t udb_rte_first_kind(const udb_rte_work* w, uint8_t k1, uint8_t k2) {
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if (w->kind(j) == k1 || w->kind(j) == k2) return j;
  return NO_IDX;
}

// The flag may be a mask of several bits, and a leg with any one of them matches. Leg indexes end
// at 99, so 255 cannot be mistaken for one.
uint32_t udb_rte_first_flag(const udb_rte_work* w, uint8_t flag) {
  for (uint32_t j = 0; j < w->cnt(); ++j)
    if (w->flags(j) & flag) return j;
  return NO_IDX;
}

uint32_t udb_rte_last_flag(const udb_rte_work* w, uint8_t flag) {
  // The test comes before the decrement takes effect, so the unsigned index reaches leg 0 and an
  // empty route skips the loop.
  for (uint32_t j = w->cnt(); j-- > 0;)
    if (w->flags(j) & flag) return j;
  return NO_IDX;
}
