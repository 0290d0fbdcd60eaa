// The vector database's answers for the chart pages: an airport's charts of one kind with their
// revision state, its NOTAMs, the database's cycle, dates and identity, and the database status,
// each decided at the chart date against the dates of the database's settings file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adb_hdr.h"
#include "cht_jepp_db.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "utl_rpt.h"

namespace {

// TITLE_MAX and CHART_NAME_MAX follow from the list entry layout: the name starts at byte 6 and
// the title at byte 32, so 25 characters plus a terminator end at byte 31, and 108 plus a
// terminator end at byte 140, just before the area flag at 141.
enum : uint32_t {
  TITLE_MAX = 108,
  CHART_NAME_MAX = 25,
  MEMO_BLOCK = 512,
  MEMO_MAX = 1024,
  MEMO_HDR = 8,
  NOTAM_TEXT = 1024,
  INI_MAX = 65536,
  BEGIN_TEXT = 12,
};
// Callers compare these with CHT_STS_USABLE_BELOW, so the numeric order matters and not just the
// distinct values.
enum : uint8_t {
  ST_CURRENT = 1,
  ST_GRACE = 2,
  ST_JUST_ENDED = 3,
  ST_NO_DATE = 4,
  ST_EXPIRED = 7,
  ST_CHECKING = 8,
  ST_MISSING = 9,
  ST_NO_FONTS = 10,
  ST_NO_CRC = 13,
};
const char* const MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char BEGIN_KEY[] = "Database_Begin_Date=";
const char END_KEY[] = "Database_End_Date=";

bool rgn_size(uint32_t rgn, uint32_t* size) {
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, size, &kind) == 0;
}
uint16_t rgn_code(uint32_t rgn) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, &size, &kind);
}
// The offset arrives as 64 bits so that record and memo arithmetic cannot wrap; one that does not
// fit the 32-bit region call is refused here instead of being truncated to a wrong place.
bool rgn_read(uint32_t rgn, uint64_t ofs, uint32_t len, void* buf) {
  return ofs <= 0xFFFFFFFFu && hwm_usr_read_rgn(rgn, uint32_t(ofs), len, buf) == 0;
}

// A buffer of the chart pool, given back when it goes out of scope.
struct PoolBuf {
  uint8_t* p = nullptr;
  explicit PoolBuf(uint32_t n) { p = n ? static_cast<uint8_t*>(mal_alloc(n, cht_st().pool)) : nullptr; }
  ~PoolBuf() {
    if (p) mal_free(p, cht_st().pool);
  }
  PoolBuf(const PoolBuf&) = delete;
  PoolBuf& operator=(const PoolBuf&) = delete;
};

// The settings file whole, terminated; false when it cannot be read.
bool read_ini(PoolBuf* buf) {
  uint32_t size = 0;
  if (!rgn_size(CHT_RGN_INI, &size) || size > INI_MAX) return false;
  // The buffer must come in empty, since p is overwritten without freeing. The extra byte holds
  // the terminator, so an empty file becomes an empty string. If the read fails, the caller's
  // PoolBuf still frees the block.
  buf->p = static_cast<uint8_t*>(mal_alloc(size + 1, cht_st().pool));
  if (!buf->p || (size && !rgn_read(CHT_RGN_INI, 0, size, buf->p))) return false;
  buf->p[size] = 0;
  return true;
}

// The number after the key, or false when the key is absent or no number follows.
bool ini_number(const char* text, const char* key, double* out, const char** after = nullptr) {
  const char* at = std::strstr(text, key);
  if (!at) return false;
  at += std::strlen(key);
  char* end = nullptr;
  const double v = std::strtod(at, &end);
  // Text such as "nan" or "inf" converts successfully in strtod, so it is refused separately; *out
  // is left untouched on every failure.
  if (end == at || !std::isfinite(v)) return false;
  *out = v;
  if (after) *after = at;
  return true;
}

bool complete_date(date_type d) { return d.month && d.day && d.year; }

// a before b (year, month, day).
bool before(date_type a, cht_pdate b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}
uint32_t digits(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  // A character that is no digit counts as 0 but keeps its decimal place, so "2 09" reads as 2009.
  for (uint32_t i = 0; i < n; ++i) v = v * 10 + (p[i] >= '0' && p[i] <= '9' ? uint32_t(p[i] - '0') : 0);
  return v;
}

// YYYYMMDD into a packed date; parts that read 0 stay 255.
cht_pdate parse_date(const uint8_t* p, uint32_t len) {
  cht_pdate d{255, 255, 255};
  if (len < 8) return d;
  const uint32_t y = digits(p, 4), m = digits(p + 4, 2), dd = digits(p + 6, 2);
  if (y > 0) d.year = uint16_t(y);
  if (m > 0) d.month = uint8_t(m);
  if (dd > 0) d.day = uint8_t(dd);
  return d;
}

// The year is stored low byte first: 2009 (0x07D9) becomes D9 07.
void put_pdate(uint8_t* at, cht_pdate d) {
  at[0] = d.month;
  at[1] = d.day;
  at[2] = uint8_t(d.year);
  at[3] = uint8_t(d.year >> 8);
}

// Appends text to the title within its 108 characters.
void append(char* title, const char* text) {
  size_t n = std::strlen(title);
  for (; *text && n < TITLE_MAX; ++text) title[n++] = *text;
  title[n] = 0;
}

// The field as text cut at its first double blank (at most max characters).
void cut_double_blank(const uint8_t* rec, const cht_dbf_fld& f, uint32_t max, char* out) {
  uint32_t n = f.len < max ? f.len : max;
  std::memcpy(out, rec + f.ofs, n);
  out[n] = 0;
  if (char* dd = std::strstr(out, "  ")) *dd = 0;
}

bool starts(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

cht_pdate to_pdate(const cht_jdate& d) { return cht_pdate{uint8_t(d.month), uint8_t(d.day), uint16_t(d.year)}; }
// Month is in the lowest byte, then day, then year in the upper half: 5 March 2009 gives
// 0x07D90503. On a little-endian machine this has the same bytes as put_pdate writes.
int32_t packed(cht_pdate d) {
  return int32_t(uint32_t(d.month) | uint32_t(d.day) << 8 | uint32_t(d.year) << 16);
}

}  // namespace

extern "C" {

void cht_date_text(cht_pdate d, char* out12) {
  const char* m = d.month >= 1 && d.month <= 12 ? MONTHS[d.month - 1] : "???";
  std::snprintf(out12, 12, "%02u-%s-%04u", unsigned(d.day % 100), m, unsigned(d.year % 10000));
}

// Decides whether a chart record is listed at the chart date, and hands back its revision date,
// all 255 when the field is blank or too short. Blank, 'R' and 'A' records are kept whatever their
// date, and without a complete chart date so is everything else.
bool cht_rev_keep(const uint8_t* rec, const cht_dbf_fld& date_fld, char action, date_type cd, cht_pdate* rev) {
  *rev = cht_pdate{255, 255, 255};
  if (date_fld.len >= 8 && std::memcmp(rec + date_fld.ofs, "    ", 4) != 0) *rev = parse_date(rec + date_fld.ofs, date_fld.len);
  if (action == ' ' || action == 'R' || action == 'A') return true;
  if (!complete_date(cd)) return true;
  // A deletion stays listed until its date arrives: one dated 5 March 2009 is kept on 4 March and
  // dropped on 5 March. An undated one has month 255 and is dropped, as is any other action code.
  return action == 'D' && rev->month <= 12 && before(cd, *rev);
}

// Sorts entries by the title at byte 32: titles starting "AIRPORT," first, then other titles
// starting "AIRPORT", then the rest in byte order. The comma appears when the procedure name is
// exactly "AIRPORT", because the list builder appends ", (" and the index to it.
int32_t cht_chrt_list_cmp(const void* a, const void* b) {
  const char* ta = static_cast<const char*>(a) + 32;
  const char* tb = static_cast<const char*>(b) + 32;
  const bool aa = starts(ta, "AIRPORT"), ab = starts(tb, "AIRPORT");
  if (aa != ab) return aa ? -1 : 1;
  if (aa) {
    const bool ca = starts(ta, "AIRPORT,"), cb = starts(tb, "AIRPORT,");
    if (ca != cb) return ca ? -1 : 1;
  }
  return std::strcmp(ta, tb) < 0 ? -1 : std::strcmp(ta, tb) > 0 ? 1 : 0;
}

// Returns the number of entries written, 0 when the airport is unknown or has no charts, and -1 on
// failure or an unusable database. The caller's tbl must hold CHT_LIST_ENTS entries of
// CHT_LIST_ENT_SIZE bytes.
int32_t cht_jepp_chrt_list(const char* ident, uint8_t kind, uint8_t* tbl) {
  char id[8];
  size_t n = strnlen(ident, 7);
  std::memcpy(id, ident, n);
  id[n] = 0;
  // A three-character identifier is padded to four, "ABC" to "ABC ", as the record comparisons
  // expect.
  if (n < 4) std::strcat(id, " ");
  if (std::strncmp(id, "____", 4) == 0 || kind > 3) return -1;
  // The open flag is tested first, so this call does not itself trigger the opening attempt inside
  // cht_jepp_db_sts.
  if (cht_st().db_open != 1 || cht_jepp_db_sts() >= CHT_STS_USABLE_BELOW) return -1;
  const cht_dbf_tbl& at = *cht_dbf_table(CHT_T_APT);
  const cht_dbf_tbl& ct = *cht_dbf_table(CHT_T_CHRT);
  PoolBuf apt(at.rec_len);
  if (!apt.p) {
    UTL_rpt_err("cht_def_jepp", 1911, 0, "no record buffer");
    return -1;
  }
  const int32_t found = cht_apt_find(id, apt.p);
  if (found < 0) return -1;
  if (found == 0) return 0;
  // The airport record holds the 1-based number of its first chart record; the airport's other
  // charts follow it directly, so the loop below reads on until the identifier changes.
  const int32_t first = cht_dbf_index(apt.p, at.f[CHT_F_APT_CHRT_IDX]);
  if (first < 1) return 0;
  const cht_dbf_fld& f197 = at.f[CHT_F_APT_F197];
  const uint8_t area = f197.len >= 3 && (std::memcmp(apt.p + f197.ofs, "WGE", 3) == 0 ||
                                         std::memcmp(apt.p + f197.ofs, "NAW", 3) == 0)
                           ? 1
                           : 0;
  uint32_t size = 0;
  if (!rgn_size(CHT_RGN_CHRT, &size) || ct.rec_len == 0) return -1;
  PoolBuf rec(ct.rec_len);
  if (!rec.p) return -1;
  const date_type cd = cht_st().date;
  const bool cd_ok = complete_date(cd);
  const char* types = cht_ctype_list(kind);
  int32_t count = 0;
  // Clearing the entry first supplies the terminators of name and title. The lambda does not check
  // capacity, so count must be below CHT_LIST_ENTS before every call.
  auto entry = [&](char status, cht_pdate rev, const char* name, const char* title) {
    uint8_t* e = tbl + size_t(count) * CHT_LIST_ENT_SIZE;
    std::memset(e, 0, CHT_LIST_ENT_SIZE);
    e[0] = uint8_t(status);
    put_pdate(e + 2, rev);
    std::memcpy(e + 6, name, std::strlen(name));
    std::memcpy(e + 32, title, std::strlen(title));
    e[141] = area;
    ++count;
  };
  for (uint64_t k = uint64_t(first); count < int32_t(CHT_LIST_ENTS); ++k) {
    const uint64_t ofs = ct.hdr_len + uint64_t(ct.rec_len) * (k - 1);
    if (uint64_t(size) - ct.rec_len < ofs || !rgn_read(CHT_RGN_CHRT, ofs, ct.rec_len, rec.p)) break;
    const cht_dbf_fld& idf = ct.f[CHT_F_CH_ID];
    // The identifier matches when it fills the whole field, or when the field is wider and a blank
    // follows it. Without the blank test, a shorter identifier would also match longer ones that
    // begin with it.
    if (std::strncmp(reinterpret_cast<const char*>(rec.p + idf.ofs), id, idf.len) != 0 &&
        !(idf.len > std::strlen(id) && std::memcmp(rec.p + idf.ofs, id, std::strlen(id)) == 0 &&
          rec.p[idf.ofs + std::strlen(id)] == ' '))
      break;
    const cht_dbf_fld& tf = ct.f[CHT_F_CH_TYPE];
    char code[4] = {' ', ' ', ' ', 0};
    if (tf.len >= 2) {
      code[1] = char(rec.p[tf.ofs]);
      code[2] = char(rec.p[tf.ofs + 1]);
    }
    code[3] = 0;
    // The leading blank ties the match to the start of a code in the list; without it, a code "B "
    // would match the tail of "AB ".
    char probe[4] = {' ', code[1], code[2], 0};
    if (!std::strstr(types, probe)) continue;
    const char action = ct.f[CHT_F_CH_ACTION].len ? char(rec.p[ct.f[CHT_F_CH_ACTION].ofs]) : ' ';
    cht_pdate rev;
    if (!cht_rev_keep(rec.p, ct.f[CHT_F_CH_DATE], action, cd, &rev)) continue;
    char name[CHART_NAME_MAX + 1];
    const cht_dbf_fld& ff = ct.f[CHT_F_CH_FILE];
    const uint32_t nl = ff.len < CHART_NAME_MAX ? uint32_t{ff.len} : uint32_t{CHART_NAME_MAX};
    std::memcpy(name, rec.p + ff.ofs, nl);
    name[nl] = 0;
    if (char* b = std::strchr(name, ' ')) *b = 0;
    char title[TITLE_MAX + 1] = {};
    char part[TITLE_MAX + 1];
    cut_double_blank(rec.p, ct.f[CHT_F_CH_PROC], TITLE_MAX, part);
    append(title, part);
    append(title, ", (");
    cut_double_blank(rec.p, ct.f[CHT_F_CH_INDEX], 18, part);
    append(title, part);
    append(title, ")");
    char status = ' ';
    char dtext[12];
    cht_date_text(rev, dtext);
    const bool rev_ok = rev.month <= 12;
    // The change still lies ahead of the chart date. A revision then yields two entries with the
    // same file name and date: 'O' under the plain title and 'N' with the effective date added.
    if (cd_ok && rev_ok && before(cd, rev)) {
      if (action == 'R') {
        entry('O', rev, name, title);
        // The 'O' entry may have taken the last slot; without this test the 'N' entry would be
        // written past the end of the table.
        if (count >= int32_t(CHT_LIST_ENTS)) break;
        append(title, ", (Revision eff. on: ");
        append(title, dtext);
        append(title, ")");
        status = 'N';
      } else if (action == 'D') {
        status = 'D';
      } else if (action == 'A') {
        append(title, ", (Eff. on: ");
        append(title, dtext);
        append(title, ")");
        status = 'A';
      } else {
        append(title, ", (");
        append(title, dtext);
        append(title, ")");
      }
    } else if (cd_ok) {
      // The change is already in force or has no usable date, so the title gets no date text.
      // Deletions do not reach this point, since cht_rev_keep passes them with a complete chart
      // date only while they are still ahead.
      status = action == 'A' ? 'A' : action == 'R' ? 'N' : ' ';
    } else if (rev_ok) {
      // Without a complete chart date nothing can be judged as current or future, so a revision is
      // shown in both forms and the label leaves the decision to the reader. A record with a blank
      // action gets just the date, as in ", (05-MAR-2009)".
      if (action == 'R') {
        entry('O', rev, name, title);
        if (count >= int32_t(CHT_LIST_ENTS)) break;
      }
      const char* label = action == 'A' ? "Eff. on: " : action == 'D' ? "Eff. before: " : action == 'R' ? "Revision eff. on: " : "";
      status = action == 'A' ? 'A' : action == 'D' ? 'D' : action == 'R' ? 'N' : ' ';
      append(title, ", (");
      append(title, label);
      append(title, dtext);
      append(title, ")");
    } else if (action == 'D' && rev.day == 255 && rev.month == 255) {
      // Reached only without a complete chart date, because cht_rev_keep drops undated deletions
      // otherwise.
      append(title, ", (DELETED)");
    }
    entry(status, rev, name, title);
  }
  utl_shell_sort(tbl, uint32_t(count), CHT_LIST_ENT_SIZE, cht_chrt_list_cmp);
  return count;
}

// Returns the number of NOTAMs written to area, which must hold CHT_NOTAM_ENTS entries. Unlike the
// chart list, a closed or unusable database gives 0 here, not -1. The first byte is cleared at
// once so that early exits leave an empty text.
int32_t cht_jepp_notams(const char* ident, uint8_t* area) {
  area[0] = 0;
  char id[8];
  size_t n = strnlen(ident, 7);
  std::memcpy(id, ident, n);
  id[n] = 0;
  if (n < 4) std::strcat(id, " ");
  if (std::strncmp(id, "____", 4) == 0) return -1;
  if (cht_st().db_open != 1 || cht_jepp_db_sts() >= CHT_STS_USABLE_BELOW) return 0;
  char j53[4] = {};
  cht_apt_get_j53(id, j53);
  const cht_dbf_tbl& t = *cht_dbf_table(CHT_T_NOTAM);
  uint32_t size = 0, memo_size = 0;
  if (!rgn_size(CHT_RGN_NOTAM, &size) || t.rec_len == 0) return -1;
  // An unreadable memo region is treated as empty, so the first applicable NOTAM fails the memo
  // check and ends the list.
  if (!rgn_size(CHT_RGN_DBT, &memo_size)) memo_size = 0;
  PoolBuf rec(t.rec_len);
  PoolBuf text(NOTAM_TEXT + 1);
  if (!rec.p || !text.p) return -1;
  const date_type cd = cht_st().date;
  // Compares a field with a value, allowing only blanks after it. A field absent from the table
  // (length 0) matches any value, so absent fixed-date fields count as "F" and leave that end of
  // the period open.
  auto is = [&](uint32_t fld, const char* v) {
    const cht_dbf_fld& f = t.f[fld];
    const size_t vl = std::strlen(v);
    if (f.len < vl) return f.len == 0;
    if (std::memcmp(rec.p + f.ofs, v, vl) != 0) return false;
    for (uint32_t i = uint32_t(vl); i < f.len; ++i)
      if (rec.p[f.ofs + i] != ' ') return false;
    return true;
  };
  int32_t count = 0;
  // The strict comparison requires at least one byte after a record, which the dBase end-of-file
  // mark provides.
  for (uint64_t ofs = t.hdr_len; ofs + t.rec_len < size && count < int32_t(CHT_NOTAM_ENTS); ofs += t.rec_len) {
    if (!rgn_read(CHT_RGN_NOTAM, ofs, t.rec_len, rec.p)) return count ? count : -1;
    const cht_dbf_fld& idf = t.f[CHT_F_NT_ID];
    bool take = idf.len >= 4 && std::memcmp(rec.p + idf.ofs, id, 4) == 0;
    if (!take) {
      const cht_dbf_fld& jf = t.f[CHT_F_NT_J53];
      const cht_dbf_fld& cf = t.f[CHT_F_NT_CNT_TYPE];
      // NOTAMs filed under the airport's J53 value are taken as well, except those whose type
      // starts with "Terminal", which must match the airport's own identifier.
      take = j53[0] && jf.len >= 3 && std::memcmp(rec.p + jf.ofs, j53, 3) == 0 &&
             !(cf.len >= 8 && std::memcmp(rec.p + cf.ofs, "Terminal", 8) == 0);
    }
    if (!take) continue;
    const cht_pdate eff = parse_date(rec.p + t.f[CHT_F_NT_EFF].ofs, t.f[CHT_F_NT_EFF].len);
    const cht_pdate end = parse_date(rec.p + t.f[CHT_F_NT_END].ofs, t.f[CHT_F_NT_END].len);
    const bool eff_f = is(CHT_F_NT_EFF_FIXED, "F"), end_f = is(CHT_F_NT_END_FIXED, "F");
    const bool eff_t = is(CHT_F_NT_EFF_FIXED, "T"), end_t = is(CHT_F_NT_END_FIXED, "T");
    if (complete_date(cd)) {
      // The effective day is included and the end day is not: from 5 to 10 March, a NOTAM shows on
      // 5 through 9 March. "F" lifts the test on its side, and a side without "F" must carry "T".
      // With no complete chart date this filter is skipped.
      const bool after_eff = !before(cd, eff), before_end = before(cd, end);
      bool ok;
      if (eff_f && end_f)
        ok = true;
      else if (eff_f)
        ok = before_end;
      else if (end_f)
        ok = after_eff && eff_t;
      else
        ok = after_eff && eff_t && before_end && end_t;
      if (!ok) continue;
    }
    // The memo: its block, its length (with the 8-byte block header), its text.
    const cht_dbf_fld& xf = t.f[CHT_F_NT_TEXT];
    // The memo field holds a decimal block number padded with blanks, which are skipped: "
    // 12" is block 12, at byte 6144. Ten digits times 512 exceed 32 bits, hence the 64-bit
    // arithmetic.
    const uint32_t xl = xf.len < 10 ? xf.len : 10;
    uint64_t block = 0;
    for (uint32_t i = 0; i < xl; ++i) {
      const uint8_t c = rec.p[xf.ofs + i];
      if (c >= '0' && c <= '9') block = block * 10 + (c - '0');
    }
    const uint64_t at = block * MEMO_BLOCK;
    uint8_t lenb[4];
    // A memo that cannot be read ends the list here instead of being skipped; the NOTAMs gathered
    // so far are still returned.
    if (at + MEMO_HDR > memo_size || !rgn_read(CHT_RGN_DBT, at + 4, 4, lenb)) break;
    uint32_t len = uint32_t(lenb[0]) | uint32_t(lenb[1]) << 8 | uint32_t(lenb[2]) << 16 | uint32_t(lenb[3]) << 24;
    uint8_t cut = 0;
    // The stored length includes the 8-byte header, so the cap leaves at most 1016 characters of
    // text, and the zeroed entry supplies the terminator. The cut flag goes to byte 1024 of the
    // entry.
    if (len > MEMO_MAX) {
      len = MEMO_MAX;
      cut = 1;
    }
    // A memo shorter than its header, or reaching past the file, is no memo.
    if (len < MEMO_HDR || at + len > memo_size) break;
    if (!rgn_read(CHT_RGN_DBT, at + MEMO_HDR, len - MEMO_HDR, text.p)) break;
    text.p[len - MEMO_HDR] = 0;
    uint8_t* e = area + size_t(count) * CHT_NOTAM_ENT_SIZE;
    std::memset(e, 0, CHT_NOTAM_ENT_SIZE);
    std::memcpy(e, text.p, len - MEMO_HDR);
    e[NOTAM_TEXT] = cut;
    // A fixed end of the period is stored as four FF bytes in place of a packed date, at 1026 for
    // the start and 1030 for the end.
    const int32_t none = -1;
    if (eff_f)
      std::memcpy(e + 1026, &none, 4);
    else
      put_pdate(e + 1026, eff);
    if (end_f)
      std::memcpy(e + 1030, &none, 4);
    else
      put_pdate(e + 1030, end);
    ++count;
  }
  return count;
}

// Converts a Gregorian date to a Julian day number, which starts at noon, so midnight ends in .5.
// January and February count as months 13 and 14 of the year before, which puts the leap day last.
// For 1 January 2000: 730134 + 428 + 1 + 1720994.5 + 2 - 19 + 4 = 2451544.5.
double cht_jd(cht_jdate d) {
  int32_t y = d.year, m = d.month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) + d.day + 1720994.5 + 2 - y / 100 + y / 400;
}

// The inverse of cht_jd. Adding 0.5 moves the day boundary from noon to midnight, and the
// remaining fraction f is carried into the day. 2451544.5 gives alpha 15, b 2453082, c 6715 and e
// 14, hence 1 January 2000.
void cht_jd_to_date(double jd, cht_jdate* out) {
  const double z = std::floor(jd + 0.5), f = jd + 0.5 - z;
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double b = z + alpha - std::floor(alpha / 4) + 1525;
  const double c = std::floor((b - 122.1) / 365.25);
  const double e = std::floor((b - std::floor(365.25 * c)) / 30.6001);
  out->day = b - std::floor(365.25 * c) - std::floor(30.6001 * e) + f;
  out->month = int16_t(e < 14 ? e - 1 : e - 13);
  // Uses the month just stored, so the month must be set first.
  out->year = int16_t(c - 4716 + (out->month < 3 ? 1 : 0));
}

// Rounds down to the start of the 14-day period counted from 29 December 1995: 11 January 1996
// still gives 29 December, and 12 January gives itself.
double cht_cycle_start(cht_jdate d) {
  const double ref = cht_jd(cht_jdate{1995, 12, 29});
  return std::floor((cht_jd(d) - ref) / 14) * 14 + ref;
}

// The outputs are set to unknown first, so any early return leaves them defined; a missing end
// date still leaves the cycle valid. grace may be null.
void cht_cycle_info(int16_t* cycle, int32_t* end, int32_t* grace) {
  *cycle = CHT_CYCLE_UNKNOWN;
  *end = CHT_DATE_UNKNOWN;
  if (grace) *grace = CHT_DATE_UNKNOWN;
  PoolBuf ini(0);
  if (!read_ini(&ini)) return;
  const char* text = reinterpret_cast<const char*>(ini.p);
  double v = 0;
  if (!ini_number(text, BEGIN_KEY, &v)) return;
  cht_jdate begin;
  cht_jd_to_date(v, &begin);
  // Counts the 14-day periods between the one holding 1 January and the one holding the begin
  // date. For 5 March 2009 that is 343 - 339 = 4, which gives cycle 904.
  int32_t n = int32_t((cht_cycle_start(begin) - cht_cycle_start(cht_jdate{begin.year, 1, 1})) / 14);
  int32_t year = begin.year;
  // A begin date in the period that already held 1 January belongs to the last cycle of the year
  // before: 1 January 2009 gives 826.
  if (n == 0) {
    year -= 1;
    n = 26;
  }
  *cycle = int16_t((year % 100) * 100 + n);
  if (!ini_number(text, END_KEY, &v)) return;
  cht_jdate e;
  cht_jd_to_date(v, &e);
  e.day = std::floor(e.day);
  *end = packed(to_pdate(e));
  // The 70 days must agree with the limit in cht_jepp_date_sts, or the date shown and the status
  // would disagree.
  cht_jd_to_date(v + 70, &e);
  e.day = std::floor(e.day);
  if (grace) *grace = packed(to_pdate(e));
}

int32_t cht_jepp_db_info(uint8_t* info) {
  const int32_t none = -1;
  std::memcpy(info + CHT_DBI_END, &none, 4);
  info[CHT_DBI_SRC] = CHT_SRC_VECTOR;
  int16_t cycle;
  int32_t end, grace;
  cht_cycle_info(&cycle, &end, &grace);
  std::memcpy(info + CHT_DBI_CYCLE, &cycle, 2);
  std::memcpy(info + CHT_DBI_END, &end, 4);
  std::memcpy(info + CHT_DBI_GRACE, &grace, 4);
  // The year is in the upper half of the packed date: 0x07D90503 shifted by 16 gives 2009. An end
  // of -1 prints as year 0.
  const unsigned year = end == -1 ? 0u : unsigned(uint32_t(end) >> 16);
  std::snprintf(reinterpret_cast<char*>(info + 63), 25, "Copyright %u.", year);
  std::snprintf(reinterpret_cast<char*>(info + 88), 50, "%s", "Jeppesen");
  std::snprintf(reinterpret_cast<char*>(info + 1), 31, "%s", "Jeppesen RirarAriv");
  info[62] = 0;
  return 0;
}

void cht_jepp_cycle(int16_t* cycle, int32_t* end) { cht_cycle_info(cycle, end, nullptr); }

uint8_t cht_jepp_date_sts(void) {
  PoolBuf ini(0);
  if (!read_ini(&ini)) return ST_MISSING;
  char begin[BEGIN_TEXT + 1] = {};
  if (!rgn_read(CHT_RGN_BIN, 16, BEGIN_TEXT, begin)) return ST_MISSING;
  const char* text = reinterpret_cast<const char*>(ini.p);
  const char* at = std::strstr(text, BEGIN_KEY);
  // The begin date in the BIN region must agree with the settings file, so data and settings of
  // different issues are reported as missing.
  if (!at || std::strncmp(at + std::strlen(BEGIN_KEY), begin, std::strlen(begin)) != 0) return ST_MISSING;
  double end = 0;
  if (!ini_number(text, END_KEY, &end)) return ST_MISSING;
  const date_type cd = cht_st().date;
  if (cd.month == 0 && cd.day == 0 && cd.year == 0) return ST_NO_DATE;
  const double j = cht_jd(cht_jdate{int16_t(cd.year), int16_t(cd.month), double(cd.day)});
  // The limits are tested in rising order, so each return covers just its own span. With an end of
  // 1 January 2000, 31 December is current, 1 to 7 January just ended, 8 January to 10 March
  // grace, and 11 March onwards expired.
  if (j < end) return ST_CURRENT;
  if (j < end + 7) return ST_JUST_ENDED;
  if (j < end + 70) return ST_GRACE;
  return ST_EXPIRED;
}

// More than a query: while the database is not open, each call repeats the files check and, if
// that passes, tries to open it and stores the result in the shared state.
uint8_t cht_jepp_db_sts(void) {
  if (cht_st().db_open != 1 && cht_jepp_files_ok(cht_st().date)) cht_st().db_open = cht_jepp_db_open();
  if (rgn_code(CHT_RGN_CRC) == 9) return ST_NO_CRC;
  bool checking = false, missing = false, present = false;
  static const uint32_t RGNS[] = {CHT_RGN_CRC, CHT_RGN_APT, CHT_RGN_BIN, CHT_RGN_CHRT, CHT_RGN_LINK, CHT_RGN_INI,
                                  CHT_RGN_CTYPE, CHT_RGN_TLS, CHT_RGN_LSS, CHT_RGN_NOTAM, CHT_RGN_DBT};
  for (uint32_t r : RGNS) {
    const uint16_t s = rgn_code(r);
    if (s == 12)
      checking = true;
    else if (s == 1 || s == 6)
      missing = true;
    else
      present = true;
  }
  const uint16_t fs = rgn_code(CHT_RGN_TFL);
  if (fs == 12 || fs == 1 || fs == 6) {
    if (fs == 12)
      checking = true;
    else
      missing = true;
    if (!present) return ST_NO_FONTS;
  } else if (fs == 0) {
    // A ready font region is not enough: every listed font must also open as a file, and the first
    // one that does not ends the loop. An empty font list counts as missing too.
    const uint32_t n = cht_jepp_font_count();
    if (n == 0) missing = true;
    for (uint32_t i = 0; i < n && !missing; ++i) {
      char path[96];
      std::snprintf(path, sizeof path, "%s/%s", cht_jepp_font_dir(), cht_jepp_font_name(i));
      if (!cht_file_readable(path)) missing = true;
    }
  }
  // Checking takes precedence over missing, so a missing region is not reported while another
  // still returns code 12. The dates are judged once neither applies.
  if (checking) return ST_CHECKING;
  if (missing) return ST_MISSING;
  return cht_jepp_date_sts();
}

}  // extern "C"
