// The procedure-chart index reader (see tpc_rgn.h).
#include "tpc_rgn.h"

#include <cstring>

#include "hwm_usr.h"
#include "utl_bytes.h"

namespace {

// Reads the procedure-chart database from its region behind one gate: tpc_db_read refuses to read
// unless g.validity is TPC_VALID. tpc_init runs the check that loads the section directory and
// decides the gate, so it comes before the other reads. Header getters use fixed offsets, while
// airport and chart reads find their tables through the directory in g. tpc_get_apt fills a record
// that also carries a read position, and tpc_get_chrt walks the chart list from there. Gate and
// directory are shared by all callers, with no lock taken here.
const char* const PN_PREFIXES[] = {"417-P6142-", "123-45678-"};
enum : uint32_t { PN_PREFIX_LEN = 10, OFS_REV = 21, OFS_HDR22 = 22, OFS_PN = 24, OFS_HDR141 = 141,
                  OFS_HDR145 = 145, OFS_HDR189 = 189, EXT_TEXT = 12 };

// The gate starts closed and the directory starts as zeros, so reads fail with -1 until a check or
// tpc_set_validity opens it.
struct {
  uint8_t validity = TPC_PN_UNREADABLE;
  tpc_dir_ent dir[TPC_DIR_SLOTS];
} g;

// A failed read gives 0 in out, so only the return value tells it from a stored 0.
int32_t read_u32(uint32_t at, uint32_t* out) {
  uint8_t b[4];
  int32_t r = tpc_db_read(at, sizeof b, b);
  *out = r == 0 ? utl_get_le32(b) : 0;
  return r;
}

// Compares just the first 10 characters, so "417-P6142-01" matches whatever follows the prefix; pn
// needs no terminator.
bool known_pn(const char* pn) {
  for (const char* p : PN_PREFIXES)
    if (memcmp(pn, p, PN_PREFIX_LEN) == 0) return true;
  return false;
}

}  // namespace

extern "C" {

int32_t tpc_db_read(uint32_t ofst, uint32_t len, void* buf) {
  if (g.validity != TPC_VALID) return -1;
  return hwm_usr_read_rgn(TPC_RGN, ofst, len, buf) == 0 ? 0 : -1;
}

int32_t tpc_init(void) { return tpc_db_check(); }

// Opens the database for the checks' own reads, then leaves it open only for a known part
// number with the format 'e'. A part number that cannot be read ends the check there.
int32_t tpc_db_check(void) {
  // The gate has to be open here, or the directory load and the part number read below would be
  // refused by tpc_db_read.
  g.validity = TPC_VALID;
  tpc_db_load_sect_tbl();
  char pn[TPC_PN_SIZE];
  int32_t r = tpc_db_read(OFS_PN, sizeof pn, pn);
  g.validity = TPC_PN_UNREADABLE;
  if (r != 0) return -1;
  if (known_pn(pn)) g.validity = TPC_VALID;
  uint8_t rev = 0;
  // An unknown part number also ends here: the gate is still closed, so this read fails and the
  // state moves from unreadable to unknown. A known number with another format byte gets the same
  // state.
  if (tpc_db_read(OFS_REV, 1, &rev) != 0 || rev != 'e') g.validity = TPC_PN_UNKNOWN;
  return g.validity == TPC_VALID ? 0 : -1;
}

uint8_t tpc_db_state(void) { return g.validity; }
// Moves the gate without running the check or loading the directory.
void tpc_set_validity(uint8_t validity) { g.validity = validity; }

int32_t tpc_rgn_read(uint32_t ofst, uint32_t len, void* buf) { return tpc_db_read(ofst, len, buf); }
int32_t tpc_check_rgn(void) { return tpc_db_check(); }
uint8_t tpc_validity(void) { return tpc_db_state(); }
int32_t tpc_load_dir(void) { return tpc_db_load_sect_tbl(); }

// The first entry describes the directory itself and supplies the count and stride for the rest.
// If a later entry cannot be read, those already loaded stay and the others remain zero.
int32_t tpc_db_load_sect_tbl(void) {
  memset(g.dir, 0, sizeof g.dir);
  uint32_t dir_ofst = 0;
  read_u32(0, &dir_ofst);
  uint8_t e[TPC_DIR_ENT_SIZE];
  int32_t r = tpc_db_read(dir_ofst, sizeof e, e);
  if (r != 0) return r;
  g.dir[TPC_TBL_DIR] = {utl_get_le32(e), utl_get_le32(e + 8), utl_get_le32(e + 4)};
  const uint32_t count = g.dir[TPC_TBL_DIR].count;
  const uint32_t stride = g.dir[TPC_TBL_DIR].rec_size;
  // Slot i lies i - 1 strides after the first entry, so slot 2 is one stride in. The second bound
  // keeps a large stored count inside g.dir.
  for (uint32_t i = 2; i <= count && i < TPC_DIR_SLOTS; ++i) {
    r = tpc_db_read(dir_ofst + (i - 1) * stride, sizeof e, e);
    if (r != 0) return r;
    g.dir[i] = {utl_get_le32(e), utl_get_le32(e + 8), utl_get_le32(e + 4)};
  }
  return 0;
}

const tpc_dir_ent* tpc_dir(uint32_t slot) { return slot < TPC_DIR_SLOTS ? &g.dir[slot] : nullptr; }

int32_t tpc_hdr_get_sect_tbl(uint32_t* out) { return read_u32(0, out); }

int32_t tpc_hdr_get_fmt(char* out) {
  int32_t r = tpc_db_read(OFS_REV, 1, out);
  if (r != 0) *out = 0;
  return r;
}

int32_t tpc_hdr_get_u16_22(uint16_t* out) {
  uint8_t b[2];
  int32_t r = tpc_db_read(OFS_HDR22, sizeof b, b);
  *out = r == 0 ? utl_get_le16(b) : 0;
  return r;
}

// Out13 needs TPC_PN_SIZE + 1 bytes; a failed read yields blanks, still terminated.
int32_t tpc_hdr_get_part_num(char* out13) {
  int32_t r = tpc_db_read(OFS_PN, TPC_PN_SIZE, out13);
  if (r != 0) memset(out13, ' ', TPC_PN_SIZE);
  out13[TPC_PN_SIZE] = 0;
  return r;
}

int32_t tpc_hdr_get_u32_141(uint32_t* out) { return read_u32(OFS_HDR141, out); }
int32_t tpc_hdr_get_u32_145(uint32_t* out) { return read_u32(OFS_HDR145, out); }

// A 24-bit value is at most 0xFFFFFF, so the failure value cannot be mistaken for a stored one.
int32_t tpc_get_hdr189(uint32_t* out) {
  uint8_t b[3];
  int32_t r = tpc_db_read(OFS_HDR189, sizeof b, b);
  *out = r == 0 ? uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 : 0xFFFFFFFFu;
  return r;
}

int32_t tpc_hdr_get_grace(uint32_t* out) {
  uint8_t b[4];
  int32_t r = tpc_db_read(OFS_HDR189, sizeof b, b);
  *out = r == 0 ? utl_get_le32(b) : 0xFFFFFFFFu;
  return r;
}

// The same four bytes as a record: all of them 0xFF on failure.
int32_t tpc_hdr_get_date(tpc_hdr_date_type* out) {
  uint32_t w;
  int32_t r = tpc_hdr_get_grace(&w);
  // Bytes 07 0F E8 07 make w 0x07E80F07, which splits into month 7, day 15 and year 2024.
  out->month = static_cast<uint8_t>(w);
  out->day = static_cast<uint8_t>(w >> 8);
  out->year = static_cast<uint16_t>(w >> 16);
  return r;
}

int32_t tpc_get_dir_ofst(uint32_t* out) { return tpc_hdr_get_sect_tbl(out); }
int32_t tpc_get_rev(uint8_t* out) { return tpc_hdr_get_fmt(reinterpret_cast<char*>(out)); }
int32_t tpc_get_hdr22(uint16_t* out) { return tpc_hdr_get_u16_22(out); }
int32_t tpc_get_part_nmbr(char* out13) { return tpc_hdr_get_part_num(out13); }
int32_t tpc_get_hdr141(uint32_t* out) { return tpc_hdr_get_u32_141(out); }
int32_t tpc_get_hdr145(uint32_t* out) { return tpc_hdr_get_u32_145(out); }

int32_t tpc_get_apt_cnt(uint32_t* out) {
  // The directory can still hold entries after a check that closed the gate, so the count is
  // withheld here explicitly.
  if (g.validity != TPC_VALID) {
    *out = 0;
    return -1;
  }
  *out = g.dir[TPC_TBL_APT].count;
  return 0;
}

int32_t tpc_read_apt_rec(uint32_t i, tpc_apt_rec* rec) {
  uint8_t b[TPC_APT_REC_SIZE];
  const tpc_dir_ent& t = g.dir[TPC_TBL_APT];
  int32_t r = tpc_db_read(t.ofst + i * t.rec_size, sizeof b, b);
  memset(rec, 0, sizeof *rec);
  if (r != 0) return r;
  // The sizes include the terminator: up to 4 characters of ident and 2 of code are taken,
  // matching the record's bytes 0 to 3 and 4 to 5.
  tpc_copy_txt(rec->ident, reinterpret_cast<const char*>(b), 5);
  tpc_copy_txt(rec->code, reinterpret_cast<const char*>(b + 4), 3);
  rec->list_ofst = utl_get_le32(b + 6);
  return 0;
}

int32_t tpc_read_list_head(tpc_apt_rec* rec) {
  uint8_t b[TPC_LIST_HEAD_SIZE];
  int32_t r = tpc_db_read(rec->list_ofst, sizeof b, b);
  if (r != 0) {
    rec->chrt_cnt = 0;
    memset(rec->name, 0, sizeof rec->name);
    return r;
  }
  rec->chrt_cnt = utl_get_le16(b);
  tpc_copy_txt(rec->name, reinterpret_cast<const char*>(b + 2), sizeof rec->name);
  return 0;
}

void tpc_reset_chrt_iter(tpc_apt_rec* rec) {
  rec->next_idx = 0;
  rec->next_ofst = rec->first_chrt;
}

void tpc_start_chrt_list(tpc_apt_rec* rec) {
  // The result can be ignored because a failed read sets chrt_cnt to 0, which makes tpc_get_chrt
  // refuse every index.
  tpc_read_list_head(rec);
  rec->first_chrt = rec->list_ofst + g.dir[TPC_TBL_LIST].rec_size;
  tpc_reset_chrt_iter(rec);
}

int32_t tpc_get_apt(uint32_t i, tpc_apt_rec* rec) {
  uint32_t count = 0;
  if (tpc_get_apt_cnt(&count) != 0 || i >= count) return -1;
  int32_t r = tpc_read_apt_rec(i, rec);
  if (r != 0) return r;
  tpc_start_chrt_list(rec);
  return 0;
}

// Chart records vary in length, so next is the only way to find the following one; it stays -1 on
// failure. Out may be partly filled when a later read fails.
int32_t tpc_read_chrt(int64_t ofst, tpc_chrt_rec* out, int64_t* next) {
  memset(out, 0, sizeof *out);
  *next = -1;
  uint8_t b[TPC_CHRT_FIXED];
  // The offset is 64 bits wide so that -1 can mean no position; it is range-checked before being
  // narrowed.
  if (ofst < 0 || ofst > 0xFFFFFFFF || tpc_db_read(static_cast<uint32_t>(ofst), sizeof b, b) != 0) return -1;
  out->nmbr = b[0];
  out->kind = b[1];
  out->sub = b[2];
  tpc_copy_txt(out->index, reinterpret_cast<const char*>(b + 3), sizeof out->index);
  out->file_ref = utl_get_le32(b + 15);
  tpc_copy_txt(out->short_txt, reinterpret_cast<const char*>(b + 19), sizeof out->short_txt);
  out->name_len = b[25];
  out->flags = b[26];
  out->flags2 = b[27];
  const uint32_t at = static_cast<uint32_t>(ofst);
  // A one-byte length is at most 255, which leaves room for the terminator.
  char name[256];
  if (out->name_len && tpc_db_read(at + TPC_CHRT_FIXED, out->name_len, name) != 0) return -1;
  name[out->name_len] = 0;
  tpc_copy_txt(out->name, name, sizeof out->name);
  int64_t after = int64_t{at} + TPC_CHRT_FIXED + out->name_len;
  if (out->flags & 1) {
    char ext[EXT_TEXT];
    if (tpc_db_read(static_cast<uint32_t>(after), sizeof ext, ext) != 0) return -1;
    tpc_copy_txt(out->ext, ext, sizeof out->ext);
    // The step is the directory's record size for the extension, not the 12 bytes read for its
    // text.
    after += g.dir[TPC_TBL_EXT].rec_size;
  }
  *next = after;
  return 0;
}

// Charts can only be reached by reading forward. With next_idx 5, asking for 7 reads 5, 6 and 7,
// while asking for 2, or for 4 again, restarts and reads from 0. After a failed read the position
// stays on that chart, so the next call tries it again.
int32_t tpc_get_chrt(tpc_apt_rec* rec, tpc_chrt_rec* out, int64_t* next, uint32_t j) {
  if (j >= rec->chrt_cnt) return -1;
  if (j < rec->next_idx) tpc_reset_chrt_iter(rec);
  int32_t r = -1;
  while (rec->next_idx <= j) {
    r = tpc_read_chrt(rec->next_ofst, out, next);
    if (r != 0) break;
    rec->next_ofst = *next;
    ++rec->next_idx;
  }
  return r;
}

// Copies at most size - 1 characters, stopping at a NUL, so src may be an unterminated fixed
// field; bytes after the terminator are left as they were.
void tpc_copy_txt(char* dst, const char* src, uint32_t size) {
  if (!dst || size == 0) return;
  uint32_t n = 0;
  while (n + 1 < size && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
}

}  // extern "C"
