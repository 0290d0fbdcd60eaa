// The walk over an airport's procedure lists (list starts, entries with the lookup cache,
// segments and legs, name texts) and the approaches: counts, the summary with its service-level
// filter, transitions, entry points, the search by names and the frequency of the navaid.
#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_appr.h"
#include "adb_leg.h"
#include "adb_proc_list.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "rte_leg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Finds entries, segments and legs in the database region's procedure lists and builds the
// approach queries on top. An entry is a header followed by segments, each a header followed by
// legs, and the low bit of an entry's or segment's first byte says that another follows. The walk
// learns where an entry ends by stepping over its legs, so reaching entry j means passing those
// before it; adb_proc_marks remembers the last entry found, for all lists together. The queries
// hand callbacks to adb_proc_walk and collect results through its context pointer. ADB_APPR_NONE
// stands for a missing offset and passes through the helpers down to the caller.
const char SRC[] = "adb_appr_utl";

// Larger than the upper limits below, so an altitude or elevation that was never found fails the
// comparisons in level_stays without a flag of its own.
constexpr float NO_VALUE = 1e25f;
constexpr float ALT_MIN = -304.8037f;
constexpr float ALT_MAX = 7620.0927f;
constexpr float VPA_MAX = 0.17453292519943334f;
constexpr float HGT_LIMIT = 150.0f;
constexpr float VPA_TO_RAD = 0.00017453292f;

enum : uint32_t {
  LINE_APPR_IDX = 714,         // an approach index beyond the list
  WALK_MAX = 255,              // entries, segments and legs walked at most
  APPR_HDR_MIN = 7,            // bytes of an approach header that the fields need
  PROC_HDR_MIN = 5,
  SEG_HDR_MIN = 3,
  NAME_LEN = 5,
  FREQ_MIN = 108000,
  FREQ_MAX = 117950,
  LVL_FAF = 3,
};

uint16_t sz(uint32_t k) { return adb_hdr_get_size(k); }

// Header sizes come from the database's own header, so they can differ between databases; hdr_min
// gives the least that the fields read here need.
uint32_t hdr_size_of(proc_list list) {
  return sz(list == PROC_APPR ? ADB_S_APPR_HDR : list == PROC_ARVL ? ADB_S_ARVL_HDR : ADB_S_DPRT_HDR);
}
uint32_t hdr_min(proc_list list) { return list == PROC_APPR ? APPR_HDR_MIN : PROC_HDR_MIN; }

// Steps over the legs of a segment from ofst; false on an invalid leg or too many legs.
bool skip_legs(uint32_t* ofst, uint32_t* cnt) {
  uint8_t role;
  float alt;
  for (uint32_t n = 1; n <= WALK_MAX; ++n) {
    bool more = adb_leg_skip(ofst, &role, &alt);
    // An invalid leg shows in the offset, not in the return value, so this test must come before
    // more is used.
    if (*ofst == ADB_APPR_NONE) return false;
    if (!more) {
      if (cnt) *cnt = n;
      return true;
    }
  }
  return false;
}

// Offset behind the entry at ofst; 0xFFFFFF when it cannot be walked.
uint32_t skip_entry(uint32_t ofst, proc_list list) {
  // Walks without a callback, purely to learn where the last leg of the last segment ends.
  uint32_t seg = adb_proc_first_seg(ofst, list), end = ADB_APPR_NONE, nseg = 0;
  if (seg == ADB_APPR_NONE || !adb_proc_walk(seg, list, nullptr, nullptr, &end, &nseg)) return ADB_APPR_NONE;
  return end;
}

// A failed read gives 0, whose clear low bit means that nothing follows, so the loops over a list
// stop there.
uint8_t first_byte(uint32_t ofst) {
  uint8_t b = 0;
  adb_proc_read(ofst, 1, &b);
  return b;
}

}  // namespace

// ---- the shared walk ----

bool adb_proc_read(uint32_t ofst, uint32_t len, uint8_t* buf) {
  // The buffer is zeroed again after a failed read, as it may have been partly filled. Callers
  // that ignore the result therefore work on zeros, not on leftovers.
  memset(buf, 0, len);
  if (ofst == ADB_APPR_NONE || hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) != 0) {
    memset(buf, 0, len);
    return false;
  }
  return true;
}

// txt needs n + 1 bytes. Only the tail is cut: with n = 6, "AB_C__" becomes "AB_C", and a text of
// blanks alone becomes empty.
void adb_proc_trim(char* txt, uint32_t n) {
  txt[n] = 0;
  for (uint32_t i = n; i-- > 0 && (txt[i] == ' ' || txt[i] == '_' || txt[i] == 0);) txt[i] = 0;
}

// An id of another class, or an unreadable airport record, gives ADB_APPR_NONE, which the list
// functions treat as an empty list.
uint32_t adb_proc_list_start(uint32_t apt, uint32_t bit) {
  adb_apt_dtl h;
  if (adb_db_wpt_cls(apt) != ADB_CLS_APT || !adb_apt_read_rec(apt, &h)) return ADB_APPR_NONE;
  return adb_apt_list_start(&h, bit);
}

uint32_t adb_proc_seg_size(proc_list list) { return sz(list == PROC_APPR ? ADB_S_APPR_SEG : ADB_S_PROC_SEG); }

// An entry of ADB_APPR_NONE fails in the read and comes back as ADB_APPR_NONE, so callers need not
// test it first.
uint32_t adb_proc_first_seg(uint32_t entry, proc_list list) {
  uint32_t size = hdr_size_of(list);
  uint8_t b[ADB_APPR_HDR_READ];
  if (size < hdr_min(list) || !adb_proc_read(entry, sizeof b, b)) return ADB_APPR_NONE;
  // An approach whose reference class is at most ADB_CLS_VOR has an extension between its header
  // and its first segment, the one appr_ref reads. Without this step the extension would be taken
  // for a segment.
  if (list == PROC_APPR && (b[3] & 0xF) <= ADB_CLS_VOR) size += sz(ADB_S_APPR_EXT);
  return entry + size;
}

// Calls fn for each leg in stored order; a null fn only measures. True means that the whole entry
// was walked, and only then is *end set. False covers both a stop by fn and bad data, so callbacks
// leave their findings in ctx. *nseg counts the segments whose header was read, including one in
// which the walk stopped.
bool adb_proc_walk(uint32_t seg, proc_list list, proc_leg_fn fn, void* ctx, uint32_t* end, uint32_t* nseg) {
  const uint32_t seg_size = adb_proc_seg_size(list);
  *nseg = 0;
  *end = ADB_APPR_NONE;
  if (seg_size < SEG_HDR_MIN) return false;
  for (uint32_t s = 0; s < WALK_MAX; ++s) {
    uint8_t h[SEG_HDR_MIN];
    if (!adb_proc_read(seg, sizeof h, h)) return false;
    // Bit 0 of the first byte says that another segment follows, bits 1 and 2 are its kind, and
    // the next two bytes index its name. A first byte of 0x05 means more to come and kind 2.
    proc_leg l = {s, 0, (h[0] & 1) != 0, static_cast<uint8_t>((h[0] >> 1) & 3), utl_get_le16(h + 1), seg + seg_size,
                  0, NO_VALUE};
    *nseg = s + 1;
    for (bool more = true; more; ++l.leg) {
      if (l.leg >= WALK_MAX) return false;
      uint32_t at = l.ofst;
      more = adb_leg_skip(&l.ofst, &l.role, &l.alt);
      if (l.ofst == ADB_APPR_NONE) return false;
      if (fn) {
        // Role and altitude are known only once adb_leg_skip has moved the offset past the leg, so
        // the callback gets a copy with the leg's own start put back.
        proc_leg cur = l;
        cur.ofst = at;
        if (!fn(&cur, ctx)) return false;
      }
    }
    // Behind a segment's last leg lies the next segment's header or, after the last segment, the
    // end of the entry.
    seg = l.ofst;
    if (!l.seg_more) {
      *end = seg;
      return true;
    }
  }
  return false;
}

uint32_t adb_proc_list_ent(uint32_t start, uint32_t j, proc_list list, bool* short_list) {
  *short_list = false;
  if (start == ADB_APPR_NONE) return ADB_APPR_NONE;
  uint32_t ofst = start, count = 0;
  adb_proc_mark& m = adb_proc_marks;
  // The walk only goes forward, so the mark helps only in the same list and at or before j. With
  // the mark on entry 4, entry 6 takes two steps, while entry 3 is walked to from the start.
  if (m.list_start == start && m.entry_idx <= j && j != 255 && m.entry_ofst != ADB_APPR_NONE) {
    ofst = m.entry_ofst;
    count = m.entry_idx;
  }
  while (count < j) {
    // The current entry must announce a successor before it is stepped over. *short_list separates
    // an index beyond the list from an entry that cannot be walked.
    if (!(first_byte(ofst) & 1) || count >= WALK_MAX) {
      *short_list = true;
      return ADB_APPR_NONE;
    }
    ofst = skip_entry(ofst, list);
    if (ofst == ADB_APPR_NONE) return ADB_APPR_NONE;
    ++count;
  }
  // Only a successful lookup moves the mark; a failed one leaves the former mark in place.
  m.list_start = start;
  m.entry_idx = j;
  m.entry_ofst = ofst;
  return ofst;
}

uint32_t adb_proc_list_cnt(uint32_t start, proc_list list) {
  if (start == ADB_APPR_NONE) return 0;
  // A list that has a start has at least one entry. Low bits of 1, 1, 0 take n from 1 to 3. The
  // count stops at 255, so the highest index is 254 and 255 stays free to mean none.
  uint32_t n = 1;
  for (uint32_t ofst = start; n < WALK_MAX && (first_byte(ofst) & 1); ++n) {
    ofst = skip_entry(ofst, list);
    // An entry that cannot be walked is still counted, but nothing behind it.
    if (ofst == ADB_APPR_NONE) break;
  }
  return n;
}

// out needs six bytes and becomes empty when the index is 0xFFFF, out of range or unreadable.
void adb_proc_name_txt(uint32_t i, char* out) {
  out[0] = 0;
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_PROC_NAME_SEC);
  if (i == 0xFFFF || !s || s->ofst == ADB_APPR_NONE || i >= s->count || s->rec_size < ADB_PROC_NAME_READ - 1) return;
  uint8_t b[ADB_PROC_NAME_READ];
  if (!adb_proc_read(s->ofst + i * s->rec_size, sizeof b, b)) return;
  adb_txt_unpack_id6(b + 3, NAME_LEN, out);
  adb_proc_trim(out, NAME_LEN);
}

// rec must point to an adb_trans_rec. It is written only after the legs have been walked, so on
// failure the caller's defaults remain.
bool adb_proc_trans_rec(uint32_t seg, proc_list list, void* rec) {
  adb_trans_rec* t = static_cast<adb_trans_rec*>(rec);
  uint8_t h[SEG_HDR_MIN];
  uint32_t size = adb_proc_seg_size(list);
  if (seg == ADB_APPR_NONE || size < SEG_HDR_MIN || !adb_proc_read(seg, sizeof h, h)) return false;
  uint32_t ofst = seg + size, cnt = 0;
  if (!skip_legs(&ofst, &cnt)) return false;
  adb_proc_name_txt(utl_get_le16(h + 1), t->name);
  t->leg_cnt = static_cast<uint8_t>(cnt);
  // The first leg, directly behind the segment header, where adb_appr_get_leg can start reading.
  t->leg_ofst = seg + size;
  return true;
}

// ---- approaches ----

namespace {

void trans_defaults(adb_trans_rec* t) {
  memset(t, 0, sizeof *t);
  memcpy(t->name, "_____", NAME_LEN + 1);
  // Zero would be a possible offset, so the missing one is marked explicitly.
  t->leg_ofst = ADB_APPR_NONE;
}

// Approach j of an airport; 0xFFFFFF (reported when the list is too short) when there is none.
uint32_t appr_ent(uint32_t apt, uint32_t j) {
  bool short_list = false;
  uint32_t ofst = adb_proc_list_ent(adb_proc_list_start(apt, ADB_LIST_APPR), j, PROC_APPR, &short_list);
  if (short_list) UTL_rpt_err(SRC, LINE_APPR_IDX, 0, "approach index beyond the list");
  return ofst;
}

// Segment k of the approach at entry; 0xFFFFFF when there is none.
uint32_t appr_seg(uint32_t entry, uint32_t k) {
  uint32_t seg = adb_proc_first_seg(entry, PROC_APPR);
  for (uint32_t s = 0; s < k && seg != ADB_APPR_NONE; ++s) {
    uint8_t h = first_byte(seg);
    if (!(h & 1)) return ADB_APPR_NONE;
    // First the segment's header, then its legs; this leaves seg on the next segment's header.
    seg += adb_proc_seg_size(PROC_APPR);
    if (!skip_legs(&seg, nullptr)) return ADB_APPR_NONE;
  }
  return seg;
}

// The entry points: legs with fix role 1, and the first leg of each segment that another follows
// (of every segment, when all_firsts).
bool is_entry_point(const proc_leg* l, bool all_firsts) {
  return l->role == ADB_LEG_ROLE_IAF || (l->leg == 0 && (l->seg_more || all_firsts));
}

struct entry_find {
  uint32_t n, seen;
  uint8_t leg, seg;
};

// Entry points are numbered from 0 in walking order, and seen is raised after the comparison, so n
// = 0 hits the first. leg is the index within its segment.
bool find_entry_point(const proc_leg* l, void* ctx) {
  entry_find* f = static_cast<entry_find*>(ctx);
  if (!is_entry_point(l, false)) return true;
  if (f->seen++ == f->n) {
    f->leg = static_cast<uint8_t>(l->leg);
    f->seg = static_cast<uint8_t>(l->seg);
    return false;
  }
  return true;
}

// What the summary gathers from the legs.
struct appr_legs {
  uint32_t entries;
  float faf, map;
};

// If several legs carry the same role, the last one's altitude stays.
bool gather_legs(const proc_leg* l, void* ctx) {
  appr_legs* a = static_cast<appr_legs*>(ctx);
  if (is_entry_point(l, false)) ++a->entries;
  if (l->role == ADB_LEG_ROLE_FAF) a->faf = l->alt;
  if (l->role == ADB_LEG_ROLE_MAP) a->map = l->alt;
  return true;
}

// Threshold elevation and second height of the runway end the approach's name names; false when
// the name names none or the airport has no such end.
bool appr_rnwy_end(uint32_t apt, const char* name, float* elev, float* hgt) {
  char want[8] = "RW";
  size_t n = strlen(name);
  // The length is tested first so that indexes 2 and 3 lie within the name.
  if (n < 4 || name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9') return false;
  // Takes the two digits and one more character if present: a name ending in "27L" from index 2
  // gives "RW27L", and one of four characters ending in "09" gives "RW09".
  memcpy(want + 2, name + 2, n - 2 > 3 ? 3 : n - 2);
  adb_proc_trim(want, 5);
  uint32_t cnt = adb_apt_get_rnwy_cnt(apt);
  for (uint32_t j = 0; j < cnt && j < WALK_MAX; ++j)
    for (uint8_t far_end = 0; far_end < 2; ++far_end) {
      uint32_t id = adb_rnwy_make_id(apt, j, far_end);
      if (id == ADB_WPT_NO_ID) continue;
      char txt[8] = {};
      adb_apt_pt_ident(id, txt);
      if (strcmp(txt, want) == 0) {
        *elev = ADB_apt_rnwy_elev(id);
        *hgt = adb_rnwy_end_val(id);
        return true;
      }
    }
  return false;
}

// Whether service level lvl stays with the approach's altitudes and runway end.
bool level_stays(uint8_t lvl, const appr_legs& a, bool has_end, float elev, float hgt, float vpa) {
  // Level 3 needs only a plausible altitude at the final approach fix. Levels 1 and 2 also need
  // the runway end and the order elevation, missed approach point, final approach fix from low to
  // high. Other values pass.
  if (lvl == LVL_FAF) return a.faf >= ALT_MIN && a.faf <= ALT_MAX;
  if (lvl == 1 || lvl == 2)
    return has_end && a.faf <= ALT_MAX && a.map <= a.faf && elev <= a.map && elev >= ALT_MIN && vpa > 0 &&
           vpa < VPA_MAX && hgt >= -HGT_LIMIT && hgt <= HGT_LIMIT;
  return true;
}

void filter_levels(adb_appr_info* o, const appr_legs& a, uint32_t apt) {
  float elev = NO_VALUE, hgt = NO_VALUE;
  bool has_end = appr_rnwy_end(apt, o->name, &elev, &hgt);
  // Goes from the last slot down, so that closing a gap moves only slots already tested. With 3, 1
  // in the first slots and 3 failing, 1 moves to the front. The slots must stay without gaps,
  // because adb_appr_max_srvc_lvl_rec stops at the first empty one.
  for (int32_t s = 3; s >= 0; --s) {
    if (level_stays(o->lvl[s], a, has_end, elev, hgt, o->vpa)) continue;
    for (int32_t t = s; t < 3; ++t) {
      o->lvl[t] = o->lvl[t + 1];
      o->lvl_val[t] = o->lvl_val[t + 1];
    }
    o->lvl[3] = ADB_LVL_NONE;
    o->lvl_val[3] = ADB_LVL_VAL_NONE;
  }
}

// These values are also what a caller of adb_appr_get_info sees when the approach does not exist.
void info_defaults(adb_appr_info* o) {
  memset(o, 0, sizeof *o);
  memcpy(o->name, "_____", NAME_LEN + 1);
  o->kind = 255;
  o->f12 = 1;
  o->trans_cnt = 255;
  memset(o->lvl, ADB_LVL_NONE, sizeof o->lvl);
  memset(o->lvl_val, ADB_LVL_VAL_NONE, sizeof o->lvl_val);
  o->fas_idx = 255;
  o->ref = ADB_WPT_NO_ID;
}

// The reference fix of an approach header.
uint32_t appr_ref(uint32_t apt, uint32_t entry, const uint8_t* h) {
  uint8_t cls = h[3] & 0xF;
  if (cls == ADB_CLS_NONE) return ADB_WPT_NO_ID;
  if (cls <= ADB_CLS_VOR) {
    uint8_t ext = 0;
    adb_proc_read(entry + sz(ADB_S_APPR_HDR), 1, &ext);
    // An 18-bit table index is put together from three places: h[4] is the low byte, the extension
    // the next, and bits 10 and 11 of the word at h + 5 the top. 0x34, 0x12 and 1 give 0x11234.
    uint32_t idx = h[4] | uint32_t(ext) << 8 | ((utl_get_le32(h + 5) >> 10) & 3) << 16;
    return adb_tbl_idx_to_wpt(cls, idx);
  }
  // Other classes belong to the airport itself: the id is built from the class, the index in h[4]
  // and the airport's low 18 bits.
  return uint32_t(cls) << 26 | uint32_t(h[4]) << 18 | (apt & 0x3FFFF);
}

// Name of the approach at entry.
void appr_name(uint32_t entry, char* out) {
  uint8_t h[3];
  adb_proc_read(entry, sizeof h, h);
  adb_proc_name_txt(utl_get_le16(h + 1), out);
}

}  // namespace

extern "C" uint32_t adb_apt_get_appr_cnt(uint32_t apt) {
  return adb_proc_list_cnt(adb_proc_list_start(apt, ADB_LIST_APPR), PROC_APPR);
}

// Returns 0 on success and ADB_APPR_NONE on failure, so the result must not be tested as a truth
// value.
extern "C" uint32_t adb_appr_get_info(uint32_t apt, uint32_t j, adb_appr_info* out) {
  if (!out) return ADB_APPR_NONE;
  info_defaults(out);
  uint32_t entry = appr_ent(apt, j);
  if (entry == ADB_APPR_NONE) return ADB_APPR_NONE;
  uint8_t h[ADB_APPR_HDR_READ];
  adb_proc_read(entry, sizeof h, h);
  const uint32_t hs = sz(ADB_S_APPR_HDR);
  const uint32_t w5 = utl_get_le32(h + 5);
  out->ref = appr_ref(apt, entry, h);
  out->kind = (h[0] >> 1) & 0x1F;
  out->f6 = (h[0] >> 6) & 1;
  out->f7 = h[0] >> 7;
  out->f3 = h[3] >> 7;
  out->f12 = (w5 >> 12) & 1;
  // A raw 300 gives 300 * 0.00017453292 = 0.05236 radians, or 3 degrees.
  out->vpa = static_cast<float>(w5 & 0x3FF) * VPA_TO_RAD;
  // Fields towards the header's end are taken only if the database's header size covers them;
  // otherwise the bytes belong to what follows and the default stays.
  if (hs >= 8) out->fas_idx = h[7];
  adb_proc_name_txt(utl_get_le16(h + 1), out->name);
  if (hs >= ADB_APPR_HDR_READ) {
    const uint32_t w9 = utl_get_le32(h + 9);
    const uint8_t lv[4] = {static_cast<uint8_t>(h[8] & 0xF), static_cast<uint8_t>(h[8] >> 4),
                           static_cast<uint8_t>(w9 & 0xF), static_cast<uint8_t>((w9 >> 4) & 0xF)};
    for (uint32_t s = 0; s < 4; ++s) {
      out->lvl[s] = lv[s];
      // Four values of six bits each, at bits 8, 14, 20 and 26 of the word.
      out->lvl_val[s] = (w9 >> (8 + 6 * s)) & 0x3F;
      // Set before the filter runs, so f6 stays 1 even if level 3 is dropped afterwards.
      if (lv[s] == LVL_FAF) out->f6 = 1;
    }
  }
  appr_legs a = {0, NO_VALUE, NO_VALUE};
  uint32_t end = 0, nseg = 0;
  adb_proc_walk(adb_proc_first_seg(entry, PROC_APPR), PROC_APPR, gather_legs, &a, &end, &nseg);
  // The last segment is not counted as a transition: three segments give 2.
  out->trans_cnt = static_cast<uint8_t>(nseg ? nseg - 1 : 0);
  out->entry_cnt = static_cast<uint8_t>(a.entries);
  // Must come last, as it uses the name, the path angle and the altitudes gathered above.
  filter_levels(out, a, apt);
  return 0;
}

// k counts all segments in stored order, so k equal to trans_cnt gives the last segment, which
// that count leaves out.
extern "C" bool adb_appr_get_trans_name(uint32_t apt, uint32_t j, uint32_t k, adb_trans_rec* out) {
  if (!out) return false;
  trans_defaults(out);
  uint32_t entry = appr_ent(apt, j);
  if (entry == ADB_APPR_NONE) return false;
  return adb_proc_trans_rec(appr_seg(entry, k), PROC_APPR, out);
}

// ADB_APPR_IDX_NONE means that there is no such approach, ADB_APPR_IDX_NOT_FOUND that the approach
// has no entry point n. Only the low seven bits of n are used.
extern "C" void adb_appr_get_trans_info(uint32_t apt, uint32_t j, uint32_t n, uint8_t* leg, uint8_t* seg) {
  uint8_t l = ADB_APPR_IDX_NONE, s = ADB_APPR_IDX_NONE;
  uint32_t entry = appr_ent(apt, j);
  if (entry != ADB_APPR_NONE) {
    entry_find f = {n & 0x7F, 0, ADB_APPR_IDX_NOT_FOUND, ADB_APPR_IDX_NOT_FOUND};
    uint32_t end = 0, nseg = 0;
    adb_proc_walk(adb_proc_first_seg(entry, PROC_APPR), PROC_APPR, find_entry_point, &f, &end, &nseg);
    l = f.leg;
    s = f.seg;
  }
  if (leg) *leg = l;
  if (seg) *seg = s;
}

namespace {

struct pair_find {
  uint32_t apt;
  const char* trans;
  const char* fix;
  uint32_t seen;
  uint8_t seg, entry;
};

// Numbers the entry points with the first leg of the last segment included, and stops at the first
// whose fix and segment name both fit.
bool find_pair(const proc_leg* l, void* ctx) {
  pair_find* f = static_cast<pair_find*>(ctx);
  if (!is_entry_point(l, true)) return true;
  uint32_t at = l->ofst;
  uint8_t leg[RTE_LEG_SIZE] = {};
  adb_appr_get_leg(f->apt, &at, leg);
  uint32_t id = adb_rec_get_wpt_id(leg);
  // A leg without a database fix keeps the underscores, which is what adb_appr_get_idx_pair asks
  // for when the caller gives no fix.
  char ident[8] = "______";
  if (id != ADB_WPT_NO_ID && adb_wpt_get_cls(id) != ADB_CLS_LEG) adb_wpt_get_db_ident(id, ident);
  char seg_name[8];
  adb_proc_name_txt(l->seg_name, seg_name);
  if (strcmp(ident, f->fix) == 0 && strcmp(seg_name, f->trans) == 0) {
    f->seg = static_cast<uint8_t>(l->seg);
    f->entry = static_cast<uint8_t>(f->seen);
    return false;
  }
  ++f->seen;
  return true;
}

// A name given by a caller, cut to n characters and of its trailing blanks and underscores.
void given_name(const char* in, uint32_t n, char* out) {
  // A null name becomes an empty one. out needs n + 1 bytes for the terminator that the trim
  // writes.
  strncpy(out, in ? in : "", n);
  adb_proc_trim(out, n);
}

}  // namespace

// Without any approaches the approach index is 0 and the others ADB_APPR_IDX_NONE. An unknown name
// gives ADB_APPR_IDX_NOT_FOUND with the others still ADB_APPR_IDX_NONE. A known name without the
// pair gives its index and ADB_APPR_IDX_NOT_FOUND twice. Only the first approach of that name is
// searched.
extern "C" void adb_appr_get_idx_pair(uint32_t apt, const char* appr, const char* trans, const char* fix,
                                      uint8_t* appr_idx, uint8_t* seg_idx, uint8_t* entry) {
  uint8_t a = 0, s = ADB_APPR_IDX_NONE, e = ADB_APPR_IDX_NONE;
  uint32_t start = adb_proc_list_start(apt, ADB_LIST_APPR);
  uint32_t cnt = adb_proc_list_cnt(start, PROC_APPR);
  if (cnt) {
    char want[8], want_trans[8], want_fix[8];
    given_name(appr, NAME_LEN, want);
    given_name(trans, NAME_LEN, want_trans);
    given_name(fix, ADB_IDENT_LEN, want_fix);
    if (!want_fix[0]) strcpy(want_fix, "______");
    a = ADB_APPR_IDX_NOT_FOUND;
    for (uint32_t j = 0; j < cnt; ++j) {
      bool short_list = false;
      uint32_t ent = adb_proc_list_ent(start, j, PROC_APPR, &short_list);
      if (ent == ADB_APPR_NONE) break;
      char name[8];
      appr_name(ent, name);
      if (strcmp(name, want) != 0) continue;
      a = static_cast<uint8_t>(j);
      pair_find f = {apt, want_trans, want_fix, 0, ADB_APPR_IDX_NOT_FOUND, ADB_APPR_IDX_NOT_FOUND};
      uint32_t end = 0, nseg = 0;
      adb_proc_walk(adb_proc_first_seg(ent, PROC_APPR), PROC_APPR, find_pair, &f, &end, &nseg);
      s = f.seg;
      e = f.entry;
      break;
    }
  }
  if (appr_idx) *appr_idx = a;
  if (seg_idx) *seg_idx = s;
  if (entry) *entry = e;
}

extern "C" uint32_t adb_appr_get_nav_freq(uint32_t apt, uint32_t j, uint32_t* freq) {
  uint32_t f = ADB_NO_FREQ, result = ADB_NAV_FREQ_NONE;
  adb_appr_info info;
  // The result needs no test: a missing approach leaves kind at 255, which falls to the default
  // case.
  adb_appr_get_info(apt, j, &info);
  auto in_band = [](uint32_t khz) { return khz >= FREQ_MIN && khz <= FREQ_MAX; };
  switch (info.kind) {
    case 0: case 2: case 3: case 4: case 5: case 6: {
      uint32_t cnt = adb_apt_get_navaid_cnt(apt);
      for (uint32_t k = 0; k < cnt && k < WALK_MAX; ++k) {
        // The navaid is recognised by building the id of each one of the airport and comparing it
        // with the reference from the header.
        if (adb_loc_make_id(apt, k) != info.ref) continue;
        adb_loc_info loc;
        adb_apt_get_navaid(apt, k, &loc);
        if (in_band(loc.freq)) {
          f = loc.freq;
          result = ADB_NAV_FREQ_LOC;
        }
        break;
      }
      break;
    }
    case 8: case 9: case 10: {
      adb_vor_info vor;
      adb_vor_get_info(info.ref, &vor);
      if (in_band(vor.freq)) {
        f = vor.freq;
        // Kinds 8 and 9 report the localizer result although the frequency comes from the VOR
        // record.
        result = info.kind == 10 ? ADB_NAV_FREQ_VOR : ADB_NAV_FREQ_LOC;
      }
      break;
    }
    case 13: {
      adb_ndb_info ndb;
      adb_ndb_get_info(info.ref, &ndb);
      // Taken without the band test, since NDBs transmit far below that VHF band.
      f = ndb.freq;
      result = ADB_NAV_FREQ_NDB;
      break;
    }
    default:
      break;
  }
  if (freq) *freq = f;
  return result;
}
