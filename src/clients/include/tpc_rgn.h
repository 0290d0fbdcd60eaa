// The procedure-chart index in flash region 38: a header, a directory of tables, the airports
// and, per airport, a chain of chart records. The reader validates the region once, caches the
// directory and serves the header fields, the airports and their charts one after the other;
// every read is refused while the region is not valid.
#pragma once
#include <cstdint>

enum : uint32_t {
  TPC_RGN = 38,
  TPC_DIR_SLOTS = 10,
  TPC_DIR_ENT_SIZE = 12,
  TPC_APT_REC_SIZE = 10,
  TPC_LIST_HEAD_SIZE = 14,
  TPC_CHRT_FIXED = 28,
  TPC_CHRT_NAME_MAX = 45,
  TPC_PN_SIZE = 12,
  TPC_TBL_DIR = 1,
  TPC_TBL_APT = 2,
  TPC_TBL_LIST = 3,
  TPC_TBL_EXT = 4,
};
enum : uint8_t { TPC_VALID = 0, TPC_PN_UNREADABLE = 1, TPC_PN_UNKNOWN = 2 };

struct tpc_dir_ent {
  uint32_t ofst, rec_size, count;
};

struct tpc_apt_rec {
  char ident[5];
  char code[3];
  uint32_t list_ofst;
  uint16_t chrt_cnt;
  char name[13];
  uint32_t first_chrt;   // list offset + the list-head record size
  uint32_t next_idx;
  int64_t next_ofst;
};

struct tpc_chrt_rec {
  uint16_t nmbr;
  uint8_t kind;
  uint16_t sub;
  char index[13];
  uint32_t file_ref;
  char short_txt[7];
  uint16_t name_len;
  uint8_t flags;        // bit 0: an extension follows the name
  uint8_t flags2;
  char name[TPC_CHRT_NAME_MAX + 1];
  char ext[13];
};

// The date at 189 as stored: month (1 to 12), day, year.
struct tpc_hdr_date_type {
  uint8_t month;
  uint8_t day;
  uint16_t year;
};

extern "C" {
// The database by its own names: the gated read, the check (state 0 open, 1 part number
// unreadable, 2 unknown part number or format), the section table and the state.
int32_t tpc_db_read(uint32_t ofst, uint32_t len, void* buf);
int32_t tpc_db_check(void);
int32_t tpc_db_load_sect_tbl(void);
uint8_t tpc_db_state(void);
// The header's fields: 0 with the field, or -1 with its failure value (0, twelve spaces and a
// NUL, or a date of four 0xFF bytes).
int32_t tpc_hdr_get_sect_tbl(uint32_t* out);
int32_t tpc_hdr_get_fmt(char* out);
int32_t tpc_hdr_get_u16_22(uint16_t* out);
int32_t tpc_hdr_get_part_num(char* out13);
int32_t tpc_hdr_get_u32_141(uint32_t* out);
int32_t tpc_hdr_get_u32_145(uint32_t* out);
int32_t tpc_hdr_get_date(tpc_hdr_date_type* out);
// The same under the names the chart code and its tests know.
// 0 with the bytes read; -1 without reading while the region is not valid, or on a failed read.
int32_t tpc_rgn_read(uint32_t ofst, uint32_t len, void* buf);
int32_t tpc_init(void);
// Validates the part number ("417-P6142-" or "123-45678-") and the revision "e"; 0 when valid.
int32_t tpc_check_rgn(void);
uint8_t tpc_validity(void);
// Sets the availability state (a test forcing the reader unavailable, and restoring it).
void tpc_set_validity(uint8_t validity);
int32_t tpc_load_dir(void);
const tpc_dir_ent* tpc_dir(uint32_t slot);
// Header getters: the field, or the cleared default, and the read's result.
int32_t tpc_get_dir_ofst(uint32_t* out);
int32_t tpc_get_rev(uint8_t* out);
int32_t tpc_get_hdr22(uint16_t* out);
int32_t tpc_get_part_nmbr(char* out13);
int32_t tpc_get_hdr141(uint32_t* out);
int32_t tpc_get_hdr145(uint32_t* out);
int32_t tpc_get_hdr189(uint32_t* out);   // the three bytes in the word's low bytes; -1 on failure
// The grace end date at 189 (four bytes, a packed date); all bits set and -1 on failure.
int32_t tpc_hdr_get_grace(uint32_t* out);
int32_t tpc_get_apt_cnt(uint32_t* out);
int32_t tpc_get_apt(uint32_t i, tpc_apt_rec* rec);
int32_t tpc_read_apt_rec(uint32_t i, tpc_apt_rec* rec);
int32_t tpc_read_list_head(tpc_apt_rec* rec);
void tpc_start_chrt_list(tpc_apt_rec* rec);
void tpc_reset_chrt_iter(tpc_apt_rec* rec);
int32_t tpc_get_chrt(tpc_apt_rec* rec, tpc_chrt_rec* out, int64_t* next, uint32_t j);
int32_t tpc_read_chrt(int64_t ofst, tpc_chrt_rec* out, int64_t* next);
void tpc_copy_txt(char* dst, const char* src, uint32_t size);
}
