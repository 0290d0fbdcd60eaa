// The vector database's index tables: the layout of the five dBase tables read from their headers
// (the field map), the chart-type lists, the airport search and the walk over an airport's records,
// and the procedure lookups built on them. Every size, offset and count comes from the card and
// is checked against its region before it is used.
#include <cstring>
#include <initializer_list>

#include "cht_jepp_db.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

// Answers procedure and chart-file questions by following record numbers from one dBase table to
// another. cht_dbf_map_fields must succeed first: it fills g_tbl with the record sizes and field
// positions that the other functions read through, and sets g_mapped. A lookup then finds the
// airport's record by binary search, takes from it the number of the first link or chart record,
// and walks forward while the identifier stays the same. Record buffers and the chart-type lists
// come from the pool in cht_st(), and cht_dbf_forget drops the map and the lists.
const char SRC[] = "cht_def_jepp";
enum : uint32_t { HDR_SIZE = 32, DESC_SIZE = 32, NAME_LEN = 11, IDENT_LEN = 4, SEARCH_GUARD = 64 };

// A table's region and the fields to look for in it. A name's place in the list is the field's
// index in cht_dbf_tbl::f, and a null name ends the list.
struct Wanted {
  uint32_t rgn;
  const char* names[CHT_FLD_MAX];
};
// Rows are indexed by the CHT_T_ constants and names by the CHT_F_ constants, so neither order can
// change alone. F5_6 must stay first in the link and chart rows, because walk_block compares f[0]
// with the identifier.
const Wanted WANTED[CHT_T_CNT] = {
    {CHT_RGN_APT, {"F5_6", "CHRT_IDX", "J5_3", "CLNK_IDX", "F5_197"}},
    {CHT_RGN_CHRT, {"F5_6", "CHART_TYPE", "FILENAM_BA", "PROC_ID", "INDEX_NO", "ACTION", "DATE_EFF"}},
    {CHT_RGN_LINK, {"F5_6", "ROUTE_ID", "PROC_TYPE", "FILNAM_FUT", "FILNAM_CUR"}},
    {CHT_RGN_NOTAM, {"F5_6", "J5_3", "CNT_TYPE", "EFF_DATE", "END_DATE", "EFF_FIXED", "END_FIXED", "TEXT"}},
    {CHT_RGN_CTYPE, {"CATEGORY", "CHART_TYPE"}},
};

cht_dbf_tbl g_tbl[CHT_T_CNT];
// True only after all the tables are mapped; table_ok refuses every table until then, so a
// half-filled g_tbl is not walked or searched.
bool g_mapped = false;
// Lists 0, 1 and 2 are approach, arrival and departure, in the order of kind_letter; list 3 takes
// the types of any other category.
char* g_lists[4] = {};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool rgn_size(uint32_t rgn, uint32_t* size) {
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, size, &kind) == 0;
}
// The offset is 64-bit so that a large record number cannot wrap; one beyond 32 bits is refused
// before it is narrowed.
bool rgn_read(uint32_t rgn, uint64_t ofs, uint32_t len, void* buf) {
  return ofs <= 0xFFFFFFFFu && hwm_usr_read_rgn(rgn, uint32_t(ofs), len, buf) == 0;
}

// A record buffer of the chart pool, given back when it goes out of scope.
struct RecBuf {
  uint8_t* p = nullptr;
  // A length of 0, as an unmapped table has, gives a null p just as a failed allocation does, so
  // callers must test p before use.
  explicit RecBuf(uint32_t n, int line) {
    p = n ? static_cast<uint8_t*>(mal_alloc(n, cht_st().pool)) : nullptr;
    if (!p) UTL_rpt_err(SRC, line, 0, "no record buffer");
  }
  ~RecBuf() {
    if (p) mal_free(p, cht_st().pool);
  }
  RecBuf(const RecBuf&) = delete;
  RecBuf& operator=(const RecBuf&) = delete;
};

// A table is usable when its region is and its record fits the region after its header.
bool table_ok(uint32_t t, uint32_t* size) {
  const cht_dbf_tbl& d = g_tbl[t];
  return g_mapped && rgn_size(WANTED[t].rgn, size) && d.rec_len > 0 && uint64_t(d.hdr_len) + d.rec_len <= *size;
}

// The text has to cover the field's full width: it fails at the text's terminator even if the
// record holds a zero there too. This is why identifiers go through complete first.
bool field_eq(const uint8_t* rec, const cht_dbf_fld& f, const char* text) {
  for (uint32_t i = 0; i < f.len; ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (rec[f.ofs + i] != c) return false;
    if (!c) return false;
  }
  return true;
}

// The field as text (its length at most), trailing blanks cut.
void field_text(const uint8_t* rec, const cht_dbf_fld& f, char* out, uint32_t size) {
  // One byte of out is kept for the terminator, so a 40-byte field read into a 32-byte buffer is
  // cut to 31 characters.
  uint32_t n = f.len < size - 1 ? f.len : size - 1;
  std::memcpy(out, rec + f.ofs, n);
  out[n] = 0;
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == 0)) out[--n] = 0;
}

// The identifier completed to four characters (one blank added when shorter).
void complete(const char* ident, char* out8) {
  // At most 7 characters are taken, which with the terminator fill the 8 bytes of out8. "ABC"
  // becomes "ABC " and matches a four-byte field.
  size_t n = strnlen(ident, 7);
  std::memcpy(out8, ident, n);
  out8[n] = 0;
  if (n < IDENT_LEN) {
    out8[n] = ' ';
    out8[n + 1] = 0;
  }
}

// Gives the letter that the link table's PROC_TYPE field starts with; 0 marks a kind with no
// letter, which find_link refuses.
char kind_letter(uint8_t kind) { return kind == 0 ? 'P' : kind == 1 ? 'A' : kind == 2 ? 'D' : 0; }

// Walks the airport's block of table t from record n (1-based) while its F5_6 is the identifier;
// fn(record) returns false to stop. Reads one record at a time into rec.
template <class Fn>
void walk_block(uint32_t t, const char* ident, int32_t first, uint8_t* rec, Fn fn) {
  uint32_t size = 0;
  // A first of 0 is what cht_dbf_index gives for a blank or too large number, so an airport
  // without records ends here.
  if (first < 1 || !table_ok(t, &size)) return;
  const cht_dbf_tbl& d = g_tbl[t];
  for (uint64_t n = uint64_t(first);; ++n) {
    // Record numbers start at 1: with a 193-byte header and 50-byte records, record 3 lies at 193
    // + 50 * 2 = 293.
    const uint64_t ofs = d.hdr_len + uint64_t(d.rec_len) * (n - 1);
    // Written as a subtraction because table_ok has shown that size is at least one record; this
    // test also ends the walk when no other record does.
    if (uint64_t(size) - d.rec_len < ofs) return;
    if (!rgn_read(WANTED[t].rgn, ofs, d.rec_len, rec)) return;
    if (!field_eq(rec, d.f[0], ident)) return;
    if (!fn(rec)) return;
  }
}

bool db_usable(void) { return cht_st().db_open == 1 && cht_jepp_db_sts() < CHT_STS_USABLE_BELOW; }

// Walks the link records of the kind in the airport's block until fn(record) answers true;
// whether it did.
template <class Fn>
bool find_link(const char* ident, uint8_t kind, Fn fn) {
  // The answer of fn is the opposite of walk_block's: true here means found and stops, false goes
  // on to the next record.
  if (!kind_letter(kind) || !db_usable()) return false;
  char id[8];
  complete(ident, id);
  // An identifier of four underscores is turned away before any table is read.
  if (std::strncmp(id, "____", 4) == 0) return false;
  RecBuf apt(g_tbl[CHT_T_APT].rec_len, 3484);
  if (!apt.p || cht_apt_find(id, apt.p) != 1) return false;
  // The airport's record holds the number of its first link record; the others are expected to
  // follow it directly, as the walk stops at the first different identifier.
  const int32_t first = cht_dbf_index(apt.p, g_tbl[CHT_T_APT].f[CHT_F_APT_CLNK_IDX]);
  RecBuf rec(g_tbl[CHT_T_LINK].rec_len, 3566);
  if (!rec.p) return false;
  bool found = false;
  walk_block(CHT_T_LINK, id, first, rec.p, [&](const uint8_t* r) {
    const cht_dbf_tbl& d = g_tbl[CHT_T_LINK];
    // For walk_block true means go on, so records of another kind are passed over without ending
    // the block.
    if (d.f[CHT_F_LK_TYPE].len == 0 || char(r[d.f[CHT_F_LK_TYPE].ofs]) != kind_letter(kind)) return true;
    found = fn(r);
    return !found;
  });
  return found;
}

}  // namespace

extern "C" {

const cht_dbf_tbl* cht_dbf_table(uint32_t table) { return table < CHT_T_CNT ? &g_tbl[table] : nullptr; }

// The lists go back to the pool in cht_st(), so this has to run while that is still the pool they
// were allocated from.
void cht_dbf_forget(void) {
  g_mapped = false;
  std::memset(g_tbl, 0, sizeof g_tbl);
  for (char*& l : g_lists) {
    if (l) mal_free(l, cht_st().pool);
    l = nullptr;
  }
}

// Never null: a missing list or an unknown kind gives a single blank, which is also how an empty
// list reads.
const char* cht_ctype_list(uint8_t kind) { return kind < 4 && g_lists[kind] ? g_lists[kind] : " "; }

// Any failure returns with g_mapped still false, so one bad table leaves all five unusable.
bool cht_dbf_map_fields(void) {
  g_mapped = false;
  std::memset(g_tbl, 0, sizeof g_tbl);
  for (uint32_t t = 0; t < CHT_T_CNT; ++t) {
    uint32_t size = 0;
    uint8_t hdr[HDR_SIZE];
    if (!rgn_size(WANTED[t].rgn, &size) || !rgn_read(WANTED[t].rgn, 0, HDR_SIZE, hdr)) return false;
    cht_dbf_tbl& d = g_tbl[t];
    // In a dBase header, bytes 8 and 10 hold the header length and the record length, low byte
    // first.
    d.hdr_len = le16(hdr + 8);
    d.rec_len = le16(hdr + 10);
    // A table whose header or first record would lie past its region, or whose records are empty,
    // is not a table.
    if (d.rec_len == 0 || d.hdr_len < HDR_SIZE || d.hdr_len > size) return false;
    RecBuf buf(d.rec_len, 5832);
    if (!buf.p) return false;
    // Starts at 1 because each dBase record opens with its deletion flag. If the first field is 4
    // bytes long, it gets offset 1 and the next one offset 5.
    uint32_t running = 1;
    // The strict comparison leaves out the terminator byte after the last descriptor: a 65-byte
    // header has one descriptor, at 32 to 63.
    for (uint32_t at = HDR_SIZE; d.hdr_len > 64 && at + DESC_SIZE < d.hdr_len; at += DESC_SIZE) {
      uint8_t desc[DESC_SIZE];
      if (!rgn_read(WANTED[t].rgn, at, DESC_SIZE, desc)) return false;
      char name[NAME_LEN + 1];
      std::memcpy(name, desc, NAME_LEN);
      // A dBase field name can fill its 11 bytes, so the terminator is added here for strcmp.
      name[NAME_LEN] = 0;
      for (uint32_t k = 0; k < CHT_FLD_MAX && WANTED[t].names[k]; ++k)
        if (std::strcmp(name, WANTED[t].names[k]) == 0) {
          d.f[k].ofs = uint16_t(running);
          d.f[k].len = desc[16];
        }
      // Added for unwanted fields as well, since the descriptors are used for their lengths only
      // and each offset is the sum of those before it.
      running += desc[16];
    }
    // Fields past the record are not there.
    for (cht_dbf_fld& f : d.f)
      if (uint32_t(f.ofs) + f.len > d.rec_len) f = cht_dbf_fld{0, 0};
  }
  g_mapped = true;
  return true;
}

// Needs the map, and replaces any lists from an earlier call. Each list is a blank followed by
// two-character types with a blank after each, such as " AB CD ".
bool cht_dbf_load_ctypes(void) {
  uint32_t size = 0;
  uint8_t hdr[HDR_SIZE];
  if (!g_mapped || !rgn_size(CHT_RGN_CTYPE, &size) || !rgn_read(CHT_RGN_CTYPE, 0, HDR_SIZE, hdr)) return false;
  const cht_dbf_tbl& d = g_tbl[CHT_T_CTYPE];
  // The count the table states, bounded by what its region can hold.
  uint64_t count = le32(hdr + 4);
  const uint64_t fits = d.rec_len ? (size - d.hdr_len) / d.rec_len : 0;
  if (count > fits) count = fits;
  RecBuf rec(d.rec_len, 925);
  if (!rec.p) return false;
  for (char*& l : g_lists) {
    if (l) mal_free(l, cht_st().pool);
    l = nullptr;
  }
  // Room for every type landing in one list: 3 bytes each, the leading blank and the terminator.
  // Ten records need 32 bytes.
  const uint32_t list_size = uint32_t(3 * count + 2);
  for (char*& l : g_lists) {
    l = static_cast<char*>(mal_alloc(list_size, cht_st().pool));
    if (!l) {
      // Running out of memory drops the field map too, so the tables must be mapped again; a
      // failed read further down frees the lists but keeps the map.
      cht_dbf_forget();
      return false;
    }
    std::memcpy(l, " ", 2);
  }
  // Padded with blanks because a dBase text field is filled up with blanks and the comparison
  // covers the field's length.
  static const char* const CATS[3] = {"APPROACH            ", "ARRIVAL             ", "DEPARTURE           "};
  uint32_t used[4] = {1, 1, 1, 1};
  // Runs to the end of the region and not to the stated count, so the room test below is what
  // holds the lists to their size.
  for (uint64_t ofs = d.hdr_len; ofs + d.rec_len < size; ofs += d.rec_len) {
    if (!rgn_read(CHT_RGN_CTYPE, ofs, d.rec_len, rec.p)) {
      for (char*& l : g_lists) {
        mal_free(l, cht_st().pool);
        l = nullptr;
      }
      return false;
    }
    uint32_t k = 3;
    for (uint32_t c = 0; c < 3 && k == 3; ++c)
      if (std::memcmp(rec.p + d.f[CHT_F_CT_CATEGORY].ofs, CATS[c], d.f[CHT_F_CT_CATEGORY].len) == 0) k = c;
    // Three characters and the terminator must fit: in a 32-byte list a type can go in at 28,
    // ending with the zero at 31, but not at 31.
    if (used[k] + 3 >= list_size || d.f[CHT_F_CT_TYPE].len < 2) continue;
    char* l = g_lists[k];
    l[used[k]++] = char(rec.p[d.f[CHT_F_CT_TYPE].ofs]);
    l[used[k]++] = char(rec.p[d.f[CHT_F_CT_TYPE].ofs + 1]);
    l[used[k]++] = ' ';
    l[used[k]] = 0;
  }
  return true;
}

// Reads a decimal number after leading blanks and stops at the first other character: "   42"
// gives 42. A blank field or a value above 0x7FFFFFFF gives 0, which walk_block takes as no
// record.
int32_t cht_dbf_index(const uint8_t* rec, const cht_dbf_fld& f) {
  uint32_t i = 0;
  while (i < f.len && rec[f.ofs + i] == ' ') ++i;
  int64_t v = 0;
  for (; i < f.len && rec[f.ofs + i] >= '0' && rec[f.ofs + i] <= '9'; ++i) {
    v = v * 10 + (rec[f.ofs + i] - '0');
    if (v > 0x7FFFFFFF) return 0;
  }
  return int32_t(v);
}

// Returns 1 with the record left in rec, 0 when absent, and -1 when the table is unusable or a
// read fails. rec must hold a whole record, and the table must be sorted by identifier in byte
// order.
int32_t cht_apt_find(const char* ident, uint8_t* rec) {
  uint32_t size = 0;
  if (!table_ok(CHT_T_APT, &size)) return -1;
  const cht_dbf_tbl& d = g_tbl[CHT_T_APT];
  const cht_dbf_fld& f = d.f[CHT_F_APT_ID];
  // high starts one past the last record that fits; if the search reaches that index, the region
  // test below ends it with 0.
  int64_t low = 0, high = (size - d.hdr_len) / d.rec_len;
  // A binary search over at most 2^32 records ends within 33 steps.
  for (uint32_t guard = 0; guard < SEARCH_GUARD; ++guard) {
    if (high < low || high < 0) return 0;
    const int64_t mid = (low + high) / 2;
    const uint64_t ofs = d.hdr_len + uint64_t(d.rec_len) * uint64_t(mid);
    if (uint64_t(size) - d.rec_len < ofs) return 0;
    if (!rgn_read(CHT_RGN_APT, ofs, d.rec_len, rec)) return -1;
    int cmp = 0;
    bool ended = false;
    for (uint32_t i = 0; i < f.len && cmp == 0; ++i) {
      // Once ident has ended, zeros are compared in its place and it is not read further. "ABC"
      // thus sorts before a stored "ABC " and does not match it.
      const uint8_t c = ended ? 0 : uint8_t(ident[i]);
      if (!c) ended = true;
      cmp = int(rec[f.ofs + i]) - int(c);
    }
    if (cmp == 0) return 1;
    if (cmp > 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return 0;
}

// Searches for ident as given, without completing it. out4 is left untouched when nothing is
// found, so the caller should set it beforehand.
void cht_apt_get_j53(const char* ident, char* out4) {
  RecBuf rec(g_tbl[CHT_T_APT].rec_len, 5392);
  if (!rec.p || cht_apt_find(ident, rec.p) != 1) return;
  const cht_dbf_fld& f = g_tbl[CHT_T_APT].f[CHT_F_APT_J53];
  const uint32_t n = f.len < 3 ? f.len : 3;
  std::memcpy(out4, rec.p + f.ofs, n);
  // Clears the rest, at least one byte, so the text is terminated: a 2-byte field leaves two zeros
  // after it.
  std::memset(out4 + n, 0, 4 - n);
}

// Collects the routes whose current file is name, one per fixed-size slot, and returns how many.
// The callback answers false throughout, so the walk covers the airport's whole block.
int32_t cht_jepp_procs(const char* ident, uint8_t kind, uint8_t* out704, const char* name) {
  int32_t count = 0;
  const cht_dbf_tbl& d = g_tbl[CHT_T_LINK];
  find_link(ident, kind, [&](const uint8_t* r) {
    char cur[32];
    field_text(r, d.f[CHT_F_LK_CUR], cur, sizeof cur);
    if (std::strcmp(cur, name) != 0 || count >= int32_t(CHT_PROC_ENTS)) return false;
    char* slot = reinterpret_cast<char*>(out704) + count * CHT_PROC_ENT_SIZE;
    std::memset(slot, 0, CHT_PROC_ENT_SIZE);
    const cht_dbf_fld& f = d.f[CHT_F_LK_ROUTE];
    std::memcpy(slot, r + f.ofs, f.len < CHT_PROC_ENT_SIZE - 1 ? f.len : CHT_PROC_ENT_SIZE - 1);
    // Cuts blanks and underscores from the end, so "ABC1__" is stored as "ABC1"; the slot's last
    // byte is already zero.
    for (int32_t i = CHT_PROC_ENT_SIZE - 2; i >= 0 && (slot[i] == ' ' || slot[i] == '_' || slot[i] == 0); --i) slot[i] = 0;
    ++count;
    return false;
  });
  return count;
}

// Matches the current or the future file name, while cht_jepp_procs looks at the current one
// alone.
uint8_t cht_jepp_proc_exists(const char* ident, uint8_t kind, const char* name) {
  const cht_dbf_tbl& d = g_tbl[CHT_T_LINK];
  return find_link(ident, kind, [&](const uint8_t* r) {
           char cur[32], fut[32];
           field_text(r, d.f[CHT_F_LK_CUR], cur, sizeof cur);
           field_text(r, d.f[CHT_F_LK_FUT], fut, sizeof fut);
           return std::strcmp(cur, name) == 0 || std::strcmp(fut, name) == 0;
         })
             ? 1
             : 0;
}

int32_t cht_jepp_chrt_file(const char* ident, uint8_t kind, const char* proc, char* out26) {
  out26[0] = 0;
  const cht_dbf_tbl& d = g_tbl[CHT_T_LINK];
  uint8_t link[256];
  if (d.rec_len > sizeof link) return 0;
  bool have = false;
  find_link(ident, kind, [&](const uint8_t* r) {
    if (have) return false;
    char route[32];
    field_text(r, d.f[CHT_F_LK_ROUTE], route, sizeof route);
    if (std::strcmp(route, proc) != 0) return false;
    // Copied because the record buffer belongs to find_link and is freed when that returns, while
    // the file fields are still needed below.
    std::memcpy(link, r, d.rec_len);
    have = true;
    return true;
  });
  if (!have) return 0;
  const cht_dbf_fld& fut = d.f[CHT_F_LK_FUT];
  const cht_dbf_fld& cur = d.f[CHT_F_LK_CUR];
  const uint8_t* pick = nullptr;
  uint8_t pick_len = 0;
  // Two leading blanks count as no future file, and the current file is then taken without looking
  // at dates.
  if (fut.len >= 2 && !(link[fut.ofs] == ' ' && link[fut.ofs + 1] == ' ')) {
    // A future file exists: the one the chart date keeps.
    const date_type cd = cht_st().date;
    const cht_dbf_tbl& c = g_tbl[CHT_T_CHRT];
    uint32_t size = 0;
    // With a future file present the choice depends on the date, so an incomplete date or an
    // unusable chart table leaves pick null and the result is 0.
    if (cd.month && cd.day && cd.year && table_ok(CHT_T_CHRT, &size)) {
      char id[8];
      complete(ident, id);
      RecBuf apt(g_tbl[CHT_T_APT].rec_len, 2246);
      RecBuf rec(c.rec_len, 2347);
      if (apt.p && rec.p && cht_apt_find(id, apt.p) == 1) {
        const int32_t first = cht_dbf_index(apt.p, g_tbl[CHT_T_APT].f[CHT_F_APT_CHRT_IDX]);
        // The current file is tried first; the future one is looked at only if no chart record of
        // the current file is kept for the date.
        for (const cht_dbf_fld* want : {&cur, &fut}) {
          walk_block(CHT_T_CHRT, id, first, rec.p, [&](const uint8_t* r) {
            const cht_dbf_fld& fn = c.f[CHT_F_CH_FILE];
            const uint32_t n = want->len < fn.len ? want->len : fn.len;
            // Answering true moves on to the next chart record; only a record with the same file
            // name that cht_rev_keep accepts ends the walk with a pick.
            if (std::memcmp(r + fn.ofs, link + want->ofs, n) != 0) return true;
            const char action = c.f[CHT_F_CH_ACTION].len ? char(r[c.f[CHT_F_CH_ACTION].ofs]) : ' ';
            cht_pdate rev;
            if (!cht_rev_keep(r, c.f[CHT_F_CH_DATE], action, cd, &rev)) return true;
            pick = link + want->ofs;
            pick_len = want->len;
            return false;
          });
          if (pick) break;
        }
      }
    }
  } else {
    pick = link + cur.ofs;
    pick_len = cur.len;
  }
  if (!pick) return 0;
  // At most 25 characters, leaving the last byte of out26 for the terminator; the name is then cut
  // at its first blank, and an empty one counts as not found.
  uint32_t n = pick_len < 25 ? pick_len : 25;
  std::memcpy(out26, pick, n);
  out26[n] = 0;
  if (char* b = std::strchr(out26, ' ')) *b = 0;
  return out26[0] ? 1 : 0;
}

}  // extern "C"
