// The aviation database's searches: binary searches by identifier key over the sorted main
// sections (narrowed by each table's lead index), binary searches over the name and city
// indexes, exact and prefix matches, the gathering of every waypoint that shares an identifier
// or a name into a list of at most 31 ids, and the completion of a typed identifier, name or city.
#include "adb_srch.h"

#include <cstring>

#include "adb_rgn_rd.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"

namespace {

// The same value marks a missing waypoint id, a missing record number, a missing index entry and
// an empty lead group, so one comparison with NONE serves each kind of result.
constexpr uint32_t NONE = ADB_WPT_NO_ID;

// Key masks of a prefix of n characters (n = 1..5), key bytes 0..4.
const uint8_t PREFIX_MASK[6][ADB_KEY_SIZE] = {
    {0, 0, 0, 0, 0},          {0, 0, 0, 0, 0xFC},          {0, 0, 0, 0xF0, 0xFF},
    {0, 0, 0xC0, 0xFF, 0xFF}, {0, 0, 0xFF, 0xFF, 0xFF}, {0, 0xFC, 0xFF, 0xFF, 0xFF},
};

// The key of record r with its own lead byte.
void rec_key(uint32_t tbl, uint32_t r, uint8_t* key) {
  // The lead byte is looked up for this record and not taken from a search key, because r may lie
  // in a different lead group than the key being compared.
  adb_rec_get_key(adb_rec_ofst(tbl, r, 0), key, tbl, adb_key_lead_byte(tbl, r));
}

bool key_eq(uint32_t tbl, uint32_t r, const uint8_t* key) {
  uint8_t k[ADB_KEY_SIZE];
  rec_key(tbl, r, k);
  // Byte 4 is the most significant byte of a key, so the comparison is handed the address of the
  // last byte and not the first.
  return adb_key_cmp(k + 4, key + 4, ADB_KEY_SIZE) == 0;
}

// Number of leading characters of the text padded to six that are not blanks.
uint32_t prefix_len(const char* text) {
  // A null text counts as empty and gives 0. The count stops at the first blank, so "AB C" gives
  // 2. adb_tbl_find_prefix takes lengths 1 to 5, so 0 and 6 both end in no match there.
  size_t len = text ? strlen(text) : 0;
  if (len > ADB_IDENT_LEN) return ADB_IDENT_LEN;   // keyed as "______"
  uint32_t n = 0;
  while (n < len && text[n] != ' ') ++n;
  return n;
}

// Callers that filter a gathered list leave old ids behind the kept ones: when 5 matches shrink to
// 2, slots 2 to 4 are stale until the padding here sets them to NONE. The duplicate code follows
// from n alone: 0, 1 or more.
void finish(uint32_t* first, uint8_t* dup, uint32_t* list, uint8_t* count, uint32_t n) {
  adb_wpt_list_pad(list, n);
  if (first) *first = n ? list[0] : NONE;
  if (dup) *dup = n == 0 ? ADB_DUP_NONE : n > 1 ? ADB_DUP_MANY : ADB_DUP_ONE;
  if (count) *count = static_cast<uint8_t>(n);
}

// The identifier of a database or user waypoint.
void ident_of(uint32_t id, char* out) {
  if (id < ADB_WPT_USR_END)
    udb_intf_wpt_get_ident(id, out);
  else
    adb_wpt_get_db_ident(id, out);
}

// ---- name and city indexes ----

uint32_t idx_sec(uint32_t tbl, bool city) {
  // Section numbers of the indexes by table. Table 1 has neither index, and 0 stands for "no
  // index", which idx_cnt turns into a count of 0.
  static const uint8_t NAME[ADB_TBL_CNT] = {9, 0, 21, 27}, CITY[ADB_TBL_CNT] = {10, 0, 22, 28};
  return tbl < ADB_TBL_CNT ? (city ? CITY[tbl] : NAME[tbl]) : 0;
}

uint32_t idx_cnt(uint32_t tbl, bool city) {
  uint32_t s = idx_sec(tbl, city);
  return s ? adb_sec_cnt(s) : 0;
}

// Turns position e of an index into a waypoint id. NONE covers a missing index, a position past
// its end, a failed read and a record number the table does not have.
uint32_t idx_wpt(uint32_t tbl, uint32_t e, bool city) {
  const adb_sec_ent* s = idx_sec(tbl, city) ? adb_sec(idx_sec(tbl, city)) : nullptr;
  uint8_t b[ADB_IDX_ENT_SIZE];
  if (!s || e >= s->count || !adb_rd(s->ofst + e * s->rec_size, sizeof b, b)) return NONE;
  // The record number has 18 bits: 16 from the first two bytes and two from the low bits of the
  // third. Bytes 34 12 01 (hex) give 0x11234; the upper six bits of the third byte are masked off.
  uint32_t r = utl_get_le16(b) | (b[2] & 3u) << 16;
  return r < adb_tbl_rec_cnt(tbl) ? adb_tbl_idx_to_wpt(static_cast<uint8_t>(tbl), r) : NONE;
}

// The name (suffix taken off) or the city of a waypoint; empty when it has none.
void wpt_text(uint32_t id, bool city, char* out) {
  uint8_t len = 0;
  char t[ADB_CITY_LEN + 1];
  bool ok = city ? adb_wpt_get_city(id, t, &len) : adb_wpt_get_fac_name(id, t, &len, nullptr);
  // A failed lookup forces the length to 0, so nothing is copied from the unset buffer and the
  // caller gets an empty string.
  if (!ok) len = 0;
  memcpy(out, t, len);
  out[len] = '\0';
}

// An unusable entry reads as an empty text. That sorts below any non-empty search text, so the
// binary search steps to the right of it.
void entry_text(uint32_t tbl, uint32_t e, bool city, char* out) {
  uint32_t id = idx_wpt(tbl, e, city);
  if (id == NONE)
    out[0] = '\0';
  else
    wpt_text(id, city, out);
}

// Finds the first entry whose text is not less than the given one; the index must be sorted in
// strcmp order. With A, B, B, D a search for B returns 1, the start of the run. A search for E
// returns 3, the last entry, although D is smaller, so callers must compare the text themselves.
uint32_t idx_find(const char* text, uint32_t tbl, bool city) {
  uint32_t n = idx_cnt(tbl, city);
  if (!text || n == 0) return NONE;
  uint32_t lo = 0, hi = n - 1;
  char t[ADB_CITY_LEN + 1];
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    entry_text(tbl, mid, city, t);
    if (strcmp(t, text) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return hi;
}

uint32_t find_exact(const char* text, uint32_t tbl, bool city) {
  uint32_t e = idx_find(text, tbl, city);
  if (e == NONE) return NONE;
  char t[ADB_CITY_LEN + 1];
  entry_text(tbl, e, city, t);
  // The search also returns an entry when nothing matches, so equality is tested here.
  return strcmp(t, text) == 0 ? e : NONE;
}

// A text of exactly n characters sorts at or before the entries that begin with it, so the entry
// found is the first candidate and one comparison settles it. Length 0 is refused because it would
// match any entry.
uint32_t find_prefix(const char* text, uint32_t tbl, uint32_t n, bool city) {
  if (n < 1) return NONE;
  uint32_t e = idx_find(text, tbl, city);
  if (e == NONE) return NONE;
  char t[ADB_CITY_LEN + 1];
  entry_text(tbl, e, city, t);
  return strncmp(t, text, n) == 0 ? e : NONE;
}

// Equal texts are neighbours in the sorted index, so a run is walked one step at a time and ends
// at the first different text. Entry e should itself be a match from find_exact.
uint32_t next_exact(uint32_t tbl, const char* text, uint32_t e, bool city) {
  if (!text || e == NONE || e + 1 >= idx_cnt(tbl, city)) return NONE;
  char t[ADB_CITY_LEN + 1];
  entry_text(tbl, e + 1, city, t);
  return strcmp(t, text) == 0 ? e + 1 : NONE;
}

// Tables of a class in the name searches: class 9 all three that have names.
uint32_t name_tbls(uint8_t cls, uint32_t* out) {
  if (cls == ADB_CLS_ALL) {
    out[0] = 0, out[1] = 2, out[2] = 3;
    return 3;
  }
  // For these classes the class value is also the table number. Other classes yield no table, so
  // their name and city searches find nothing.
  if (cls == ADB_CLS_APT || cls == ADB_CLS_NDB || cls == ADB_CLS_VOR) {
    out[0] = cls;
    return 1;
  }
  return 0;
}

uint32_t gather_by_text(uint8_t cls, const char* text, bool city, uint32_t* list) {
  // Matches come out in table order, and in index order within a table. The limit is shared by the
  // tables, so a long run in an early one can leave no room for later ones.
  uint32_t tbls[3], nt = name_tbls(cls, tbls), n = 0;
  for (uint32_t i = 0; text && i < nt; ++i)
    for (uint32_t e = find_exact(text, tbls[i], city); e != NONE && n < ADB_WPT_LIST_LEN;
         e = next_exact(tbls[i], text, e, city)) {
      uint32_t id = idx_wpt(tbls[i], e, city);
      // An empty search text equals the empty text of an unusable entry; this test keeps such an
      // entry's NONE out of the list.
      if (id != NONE) list[n++] = id;
    }
  return n;
}

void find_by_text(uint8_t cls, const char* text, bool city, uint32_t* first, uint8_t* dup, uint32_t* list,
                  uint8_t* count) {
  adb_wpt_list l = {};
  uint32_t n = gather_by_text(cls, text, city, l);
  if (list) memcpy(list, l, sizeof l);
  finish(first, dup, list, count, n);
}

// Works in two passes: each table offers its first text with the prefix and the smallest wins,
// then the exact matches of that completed text are gathered from the class's tables. For "SAN"
// with SANTA in one table and SANDY in another, SANDY wins and the list holds the waypoints called
// SANDY.
void find_by_text_prefix(uint8_t cls, const char* text, bool city, uint32_t* id, uint8_t* dup, uint32_t* list,
                         uint8_t* count) {
  uint32_t tbls[3], nt = name_tbls(cls, tbls), best = NONE;
  char best_t[ADB_CITY_LEN + 1] = "", t[ADB_CITY_LEN + 1];
  uint32_t n = text ? static_cast<uint32_t>(strlen(text)) : 0;
  for (uint32_t i = 0; n && i < nt; ++i) {
    uint32_t e = find_prefix(text, tbls[i], n, city);
    uint32_t w = e == NONE ? NONE : idx_wpt(tbls[i], e, city);
    if (w == NONE) continue;
    wpt_text(w, city, t);
    // The strict comparison lets the earlier table keep its waypoint when two tables offer the
    // same text.
    if (best == NONE || strcmp(t, best_t) < 0) {
      best = w;
      strcpy(best_t, t);
    }
  }
  adb_wpt_list l = {};
  uint32_t got = best == NONE ? 0 : gather_by_text(cls, best_t, city, l);
  if (list) memcpy(list, l, sizeof l);
  finish(nullptr, dup, list, count, got);
  if (id) *id = best;
}

// The two-character name suffix of a waypoint ("  " without one, "__" without a name).
void sfx_of(uint32_t id, char* out) {
  char name[ADB_NAME_LEN + 1];
  uint8_t len = 0;
  adb_wpt_get_fac_name(id, name, &len, out);
}

}  // namespace

extern "C" void adb_wpt_list_pad(uint32_t* list, uint32_t count) {
  if (!list) return;
  for (uint32_t i = count; i < ADB_WPT_LIST_LEN; ++i) list[i] = NONE;
}

// ---- identifier searches ----

extern "C" uint32_t adb_tbl_find_key(uint32_t tbl, const uint8_t* key) {
  uint32_t n = adb_tbl_rec_cnt(tbl);
  if (!key || n == 0) return NONE;
  uint32_t lead = key[4];
  // The lower bound is tested first because the subtraction is unsigned and would wrap for a
  // smaller lead byte.
  if (lead < ADB_LEAD_MIN || lead - ADB_LEAD_MIN >= ADB_LEAD_ENTS) return NONE;
  uint32_t ents[ADB_LEAD_ENTS];
  adb_lead_read(tbl, ents);
  uint32_t g = lead - ADB_LEAD_MIN;
  // The lead index gives the first record of each lead byte's group, so the search starts there
  // and not at record 0.
  uint32_t lo = ents[g];
  if (lo >= n) return NONE;
  uint32_t hi = n - 1;
  for (uint32_t i = g + 1; i < ADB_LEAD_ENTS; ++i)
    if (ents[i] != NONE) {
      // The upper bound is the first record of the next non-empty group, not the last one of this
      // group. With groups starting at 10 and 14, a key above the records 10 to 13 yields 14,
      // which the caller's comparison then rejects.
      hi = ents[i] < n ? ents[i] : n - 1;
      break;
    }
  if (hi < lo) return NONE;
  while (lo < hi) {
    // mid stays below hi, so the record at hi, possibly of the next group, is not read here. That
    // is why the searched lead byte can be given to each probed record.
    uint32_t mid = (lo + hi) / 2;
    uint8_t k[ADB_KEY_SIZE];
    adb_rec_get_key(adb_rec_ofst(tbl, mid, 0), k, tbl, static_cast<uint8_t>(lead));
    // Moving hi down on equality makes the search end on the first of several records with the
    // same key, which adb_tbl_next_exact relies on.
    if (adb_key_cmp(key + 4, k + 4, ADB_KEY_SIZE) <= 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return hi;
}

extern "C" uint32_t adb_tbl_find_exact(const uint8_t* key, uint32_t tbl) {
  uint32_t r = adb_tbl_find_key(tbl, key);
  return r != NONE && key_eq(tbl, r, key) ? r : NONE;
}

// Records with equal keys are adjacent, so the run continues only while the following record
// matches. Pass the index of a match, as adb_tbl_find_exact returns it.
extern "C" uint32_t adb_tbl_next_exact(uint32_t tbl, const uint8_t* key, uint32_t idx) {
  if (!key || idx == NONE || idx + 1 >= adb_tbl_rec_cnt(tbl)) return NONE;
  return key_eq(tbl, idx + 1, key) ? idx + 1 : NONE;
}

extern "C" uint32_t adb_tbl_find_prefix(uint32_t tbl, const uint8_t* key, uint32_t n) {
  if (!key || n < 1 || n > 5) return NONE;
  uint32_t cnt = adb_tbl_rec_cnt(tbl);
  uint32_t r = NONE;
  // One character fills only the upper six bits of the lead byte, so up to four lead groups share
  // it: 0x84 to 0x87 all mask to 0x84. The key's own group may be empty while a later one matches,
  // so the scan takes the next non-empty group. From two characters on the lead byte is complete
  // and the normal search serves.
  if (n == 1) {
    if (key[4] < ADB_LEAD_MIN || cnt == 0) return NONE;
    uint32_t ents[ADB_LEAD_ENTS];
    adb_lead_read(tbl, ents);
    for (uint32_t i = key[4] - ADB_LEAD_MIN; i < ADB_LEAD_ENTS; ++i)
      if (ents[i] != NONE) {
        r = ents[i];
        break;
      }
    if (r >= cnt) return NONE;
  } else {
    r = adb_tbl_find_key(tbl, key);
    if (r == NONE) return NONE;
  }
  uint8_t k[ADB_KEY_SIZE];
  // The record may belong to a later group than the key, so its own lead byte is needed for the
  // comparison to reject it.
  rec_key(tbl, r, k);
  // Characters take six bits each from the top of byte 4 downwards. For n = 2 this compares byte 4
  // and the upper half of byte 3, 12 bits in all.
  for (uint32_t i = 0; i < ADB_KEY_SIZE; ++i)
    if ((k[i] & PREFIX_MASK[n][i]) != (key[i] & PREFIX_MASK[n][i])) return NONE;
  return r;
}

// Appends behind the count entries already in the list and returns the new count, so calls can be
// chained. A missing list or an unknown table returns count unchanged.
extern "C" uint32_t adb_find_ident_in_tbl(uint32_t tbl, const uint8_t* key, uint32_t* list, uint32_t count) {
  if (!list || tbl >= ADB_TBL_CNT) return count;
  for (uint32_t r = adb_tbl_find_exact(key, tbl); r != NONE && count < ADB_WPT_LIST_LEN;
       r = adb_tbl_next_exact(tbl, key, r))
    list[count++] = adb_tbl_idx_to_wpt(static_cast<uint8_t>(tbl), r);
  return count;
}

// The tables' order decides the order of the list, and so which match a caller gets as the first.
extern "C" uint32_t adb_find_ident_all_tbls(const uint8_t* key, uint32_t* list, uint32_t count) {
  for (uint32_t t = 0; t < ADB_TBL_CNT; ++t) count = adb_find_ident_in_tbl(t, key, list, count);
  return count;
}

extern "C" void adb_wpt_find_by_ident_cls(uint8_t cls, const char* ident, uint32_t* first, uint8_t* dup,
                                          uint32_t* list, uint8_t* count) {
  adb_wpt_list l = {};
  uint32_t n = 0;
  uint8_t key[ADB_KEY_SIZE];
  adb_key_encode(ident ? ident : "", key);
  if (cls == ADB_CLS_ALL)
    n = adb_find_ident_all_tbls(key, l, 0);
  else if (cls < ADB_TBL_CNT)
    n = adb_find_ident_in_tbl(cls, key, l, 0);
  if ((cls == ADB_CLS_ALL || cls == ADB_CLS_USR) && ident && *ident) {
    uint32_t u = udb_intf_wpt_find(ident);
    if (u != NONE) {
      // The user waypoint goes in front and becomes the first match. With 3 database matches the
      // count rises to 4; with a full list of 31 the last one drops out and the count stays 31.
      memmove(l + 1, l, (ADB_WPT_LIST_LEN - 1) * sizeof l[0]);
      l[0] = u;
      if (n < ADB_WPT_LIST_LEN) ++n;
    }
  }
  if (list) memcpy(list, l, sizeof l);
  finish(first, dup, list, count, n);
}

extern "C" void adb_wpt_find_by_ident(const char* ident, uint32_t* first, uint8_t* dup, uint32_t* list,
                                      uint8_t* count) {
  adb_wpt_find_by_ident_cls(ADB_CLS_ALL, ident, first, dup, list, count);
}

// Searches all classes and then returns the first match that has both the region code and the
// class. It looks only at the matches that fit in the list. rgn needs two characters, or may be
// null, which finds nothing.
extern "C" uint32_t adb_wpt_find_by_ident_rgn(const char* ident, const char* rgn, uint8_t cls) {
  adb_wpt_list l = {};
  uint8_t n = 0;
  adb_wpt_find_by_ident(ident, nullptr, nullptr, l, &n);
  for (uint32_t i = 0; rgn && i < n; ++i) {
    char code[3], name[11];
    adb_wpt_get_rgn(l[i], code, name);
    if (code[0] == rgn[0] && code[1] == rgn[1] && adb_wpt_get_cls(l[i]) == cls) return l[i];
  }
  return NONE;
}

extern "C" void adb_find_prefix_in_tbl(uint8_t cls, const char* text, uint32_t* id) {
  if (!id) return;
  *id = NONE;
  if (cls >= ADB_TBL_CNT || !text) return;
  uint8_t key[ADB_KEY_SIZE];
  adb_key_encode(text, key);
  // The key is made from the whole text, while the length limits how much of it has to match.
  uint32_t r = adb_tbl_find_prefix(cls, key, prefix_len(text));
  if (r != NONE) *id = adb_tbl_idx_to_wpt(cls, r);
}

extern "C" void adb_wpt_find_by_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup, uint32_t* list,
                                       uint8_t* count) {
  uint32_t best = NONE;
  char best_id[ADB_IDENT_LEN + 1] = "", t[ADB_IDENT_LEN + 1];
  // Keeps the candidate with the smallest identifier. On a tie the earlier one stays, so a
  // database waypoint is kept over a user waypoint offered last.
  auto consider = [&](uint32_t w) {
    if (w == NONE) return;
    ident_of(w, t);
    if (best == NONE || strcmp(t, best_id) < 0) {
      best = w;
      strcpy(best_id, t);
    }
  };
  for (uint8_t tb = 0; text && tb < ADB_TBL_CNT; ++tb) {
    if (cls != ADB_CLS_ALL && cls != tb) continue;
    uint32_t w = NONE;
    adb_find_prefix_in_tbl(tb, text, &w);
    consider(w);
  }
  if (text && *text && (cls == ADB_CLS_ALL || cls == ADB_CLS_USR)) consider(udb_intf_wpt_find_prefix(text));
  if (best == NONE) {
    if (list) adb_wpt_list_pad(list, 0);
    finish(id, dup, list, count, 0);
    return;
  }
  // The winner only supplies the completed identifier; the exact search then fills the outputs. If
  // "KA" finds KABC and KAA, the list holds the waypoints named KAA, and *id is the first of
  // these, which can be a user waypoint.
  adb_wpt_find_by_ident_cls(cls, best_id, id, dup, list, count);
}

// ---- name and city indexes ----

extern "C" uint32_t adb_name_idx_find(const char* text, uint32_t tbl) { return idx_find(text, tbl, false); }
extern "C" uint32_t adb_city_idx_find(const char* text, uint32_t tbl) { return idx_find(text, tbl, true); }
extern "C" uint32_t adb_name_find_exact(const char* text, uint32_t tbl) { return find_exact(text, tbl, false); }
extern "C" uint32_t adb_city_find_exact(const char* text, uint32_t tbl) { return find_exact(text, tbl, true); }
extern "C" uint32_t adb_name_find_prefix(const char* text, uint32_t tbl, uint32_t n) {
  return find_prefix(text, tbl, n, false);
}
extern "C" uint32_t adb_city_find_prefix(const char* text, uint32_t tbl, uint32_t n) {
  return find_prefix(text, tbl, n, true);
}
extern "C" uint32_t adb_name_next_exact(uint32_t tbl, const char* text, uint32_t entry) {
  return next_exact(tbl, text, entry, false);
}
extern "C" uint32_t adb_city_next_exact(uint32_t tbl, const char* text, uint32_t entry) {
  return next_exact(tbl, text, entry, true);
}
// The entry is a position in the sorted index, not a record number of the table.
extern "C" uint32_t adb_name_idx_wpt(uint32_t tbl, uint32_t entry) { return idx_wpt(tbl, entry, false); }
extern "C" uint32_t adb_city_idx_wpt(uint32_t tbl, uint32_t entry) { return idx_wpt(tbl, entry, true); }

// ---- name and city searches ----

extern "C" void adb_wpt_find_by_name(uint8_t cls, const char* text, uint32_t* first, uint8_t* dup, uint32_t* list,
                                     uint8_t* count) {
  find_by_text(cls, text, false, first, dup, list, count);
}

extern "C" void adb_wpt_find_by_city(uint8_t cls, const char* text, uint32_t* first, uint8_t* dup, uint32_t* list,
                                     uint8_t* count) {
  find_by_text(cls, text, true, first, dup, list, count);
}

extern "C" void adb_wpt_find_by_name_rgn(uint8_t cls, const char* text, const char* sfx, uint32_t* first,
                                         uint8_t* dup, uint32_t* list, uint8_t* count) {
  adb_wpt_list l = {};
  // The filter below works in place: kept never exceeds i, so a write cannot overtake the reading.
  // A null suffix keeps nothing.
  uint32_t n = gather_by_text(cls, text, false, l), kept = 0;
  for (uint32_t i = 0; sfx && i < n; ++i) {
    char s[3];
    sfx_of(l[i], s);
    if (s[0] == sfx[0] && s[1] == sfx[1]) l[kept++] = l[i];
  }
  if (list) memcpy(list, l, sizeof l);
  finish(first, dup, list, count, kept);
}

// Among the matches of the name, those whose suffix fits the typed one: the first kept match and
// the later kept ones of the same suffix.
extern "C" void adb_wpt_find_by_name_sfx(uint8_t cls, const char* text, const char* sfx, uint32_t* id, uint8_t* dup,
                                         uint32_t* list, uint8_t* count) {
  adb_wpt_list l = {};
  uint32_t n = gather_by_text(cls, text, false, l);
  // On this way out only the count is written; *id, dup and list keep what the caller had in them.
  if (n == 0 || !sfx || !id) {
    if (count) *count = 0;
    return;
  }
  // *id is input as well as output: it must name a waypoint on entry, and that waypoint's suffix
  // chooses between the two branches below.
  char cur[3];
  sfx_of(*id, cur);
  bool cur_blank = cur[0] == ' ' && cur[1] == ' ';
  if (cur_blank) {
    if (list) memcpy(list, l, sizeof l);
    finish(id, dup, list, count, n);
    // When the current waypoint has a blank suffix the list and count cover all matches of the
    // name, but a typed suffix that is not blank still clears *id and sets the duplicate code to
    // none.
    if (!(sfx[0] == ' ' && sfx[1] == ' ')) {
      *id = NONE;
      if (dup) *dup = ADB_DUP_NONE;
    }
    return;
  }
  adb_wpt_list kept = {};
  uint32_t k = 0;
  char first_sfx[3] = "";
  for (uint32_t i = 0; i < n; ++i) {
    char s[3];
    sfx_of(l[i], s);
    // A blank second character fits any second letter, so "T " accepts both TX and TN.
    if (s[0] != sfx[0] || (s[1] != sfx[1] && sfx[1] != ' ')) continue;
    // The first accepted suffix then binds the rest: with "T " and matches TX, TN, TX, the two TX
    // entries are kept.
    if (k == 0)
      memcpy(first_sfx, s, 3);
    else if (s[0] != first_sfx[0] || s[1] != first_sfx[1])
      continue;
    kept[k++] = l[i];
  }
  if (list) memcpy(list, kept, sizeof kept);
  finish(id, dup, list, count, k);
}

extern "C" void adb_wpt_find_by_name_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup,
                                            uint32_t* list, uint8_t* count) {
  find_by_text_prefix(cls, text, false, id, dup, list, count);
}

extern "C" void adb_wpt_find_by_city_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup,
                                            uint32_t* list, uint8_t* count) {
  find_by_text_prefix(cls, text, true, id, dup, list, count);
}

// ---- city with its state code ----

namespace {

// The matches of a city whose state code (the region code) begins with st's first n letters.
void find_by_city_st(uint8_t cls, const char* city, const char* st, uint32_t n, uint32_t* first, uint8_t* dup,
                     uint32_t* list, uint8_t* count) {
  adb_wpt_list l = {};
  // A null state code gathers nothing, so st is not read in the loop.
  uint32_t got = st ? gather_by_text(cls, city, true, l) : 0, kept = 0;
  for (uint32_t i = 0; i < got; ++i) {
    char code[3] = "  ", name[11];
    adb_wpt_get_rgn(l[i], code, name);
    // With n = 1 the second letter is not compared, so 'C' keeps both CA and CO.
    if (code[0] == st[0] && (n < 2 || code[1] == st[1])) l[kept++] = l[i];
  }
  if (list) memcpy(list, l, sizeof l);
  finish(first, dup, list, count, kept);
}

}  // namespace

extern "C" void adb_wpt_find_by_city_st(uint8_t cls, const char* city, const char* st, uint32_t* first, uint8_t* dup,
                                        uint32_t* list, uint8_t* count) {
  find_by_city_st(cls, city, st, 2, first, dup, list, count);
}

extern "C" void adb_wpt_find_by_city_st_pfx(uint8_t cls, const char* city, char st, uint32_t* first, uint8_t* dup,
                                            uint32_t* list, uint8_t* count) {
  // This pair has no terminating NUL. That is enough because the length of 1 passed below lets
  // only the first character be read.
  const char s[2] = {st, ' '};
  find_by_city_st(cls, city, s, 1, first, dup, list, count);
}
