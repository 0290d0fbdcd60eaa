// The vector chart database on the data card: its dBase index tables (airports, charts,
// procedure links, NOTAMs, chart types) read from their regions, the chart lists, NOTAMs,
// revisions, dates and status built on them, and the chart archive with its check values, from
// which one chart at a time is inflated into the drawing layer's in-memory chart file and handed
// to the renderer.
#pragma once
#include <cstdint>

#include "cht_task.h"

// The database regions of the vector source.
enum : uint32_t {
  CHT_RGN_APT = 26,
  CHT_RGN_BIN = 27,
  CHT_RGN_CHRT = 28,
  CHT_RGN_INI = 29,
  CHT_RGN_LINK = 30,
  CHT_RGN_CTYPE = 31,
  CHT_RGN_TFL = 32,
  CHT_RGN_TLS = 33,
  CHT_RGN_LSS = 34,
  CHT_RGN_NOTAM = 35,
  CHT_RGN_DBT = 36,
  CHT_RGN_CRC = 37,
};

// The five tables and their wanted fields, in the order of the field map.
enum : uint32_t { CHT_T_APT, CHT_T_CHRT, CHT_T_LINK, CHT_T_NOTAM, CHT_T_CTYPE, CHT_T_CNT };
enum : uint32_t { CHT_F_APT_ID, CHT_F_APT_CHRT_IDX, CHT_F_APT_J53, CHT_F_APT_CLNK_IDX, CHT_F_APT_F197 };
enum : uint32_t {
  CHT_F_CH_ID, CHT_F_CH_TYPE, CHT_F_CH_FILE, CHT_F_CH_PROC, CHT_F_CH_INDEX, CHT_F_CH_ACTION, CHT_F_CH_DATE,
};
enum : uint32_t { CHT_F_LK_ID, CHT_F_LK_ROUTE, CHT_F_LK_TYPE, CHT_F_LK_FUT, CHT_F_LK_CUR };
enum : uint32_t {
  CHT_F_NT_ID, CHT_F_NT_J53, CHT_F_NT_CNT_TYPE, CHT_F_NT_EFF, CHT_F_NT_END, CHT_F_NT_EFF_FIXED, CHT_F_NT_END_FIXED,
  CHT_F_NT_TEXT,
};
enum : uint32_t { CHT_F_CT_CATEGORY, CHT_F_CT_TYPE };
enum : uint32_t { CHT_FLD_MAX = 8 };

struct cht_dbf_fld {
  uint16_t ofs;
  uint8_t len;
};
struct cht_dbf_tbl {
  uint16_t hdr_len, rec_len;
  cht_dbf_fld f[CHT_FLD_MAX];
};

// A packed date: month, day, year.
struct cht_pdate {
  uint8_t month, day;
  uint16_t year;
};

extern "C" {
// ---- index tables ----
bool cht_dbf_map_fields(void);
bool cht_dbf_load_ctypes(void);
const cht_dbf_tbl* cht_dbf_table(uint32_t table);
// The chart-type list of a kind (0-3): " " and two-character codes each followed by a blank.
const char* cht_ctype_list(uint8_t kind);
void cht_dbf_forget(void);
// The airport record of the identifier (completed to four characters) into rec (the table's
// record length); 1 found, 0 not found, -1 failure.
int32_t cht_apt_find(const char* ident, uint8_t* rec);
// A decimal index field (leading blanks skipped); 0 for none.
int32_t cht_dbf_index(const uint8_t* rec, const cht_dbf_fld& f);
void cht_apt_get_j53(const char* ident, char* out4);
int32_t cht_jepp_procs(const char* ident, uint8_t kind, uint8_t* out704, const char* name);
uint8_t cht_jepp_proc_exists(const char* ident, uint8_t kind, const char* name);
int32_t cht_jepp_chrt_file(const char* ident, uint8_t kind, const char* proc, char* out26);

// ---- lists, NOTAMs, dates, status ----
bool cht_rev_keep(const uint8_t* rec, const cht_dbf_fld& date_fld, char action, date_type chart_date,
                  cht_pdate* rev);
int32_t cht_jepp_chrt_list(const char* ident, uint8_t kind, uint8_t* tbl);
int32_t cht_chrt_list_cmp(const void* a, const void* b);
int32_t cht_jepp_notams(const char* ident, uint8_t* area);
struct cht_jdate {
  int16_t year, month;
  double day;
};
double cht_jd(cht_jdate d);
void cht_jd_to_date(double jd, cht_jdate* out);
double cht_cycle_start(cht_jdate d);
void cht_cycle_info(int16_t* cycle, int32_t* end, int32_t* grace);
int32_t cht_jepp_db_info(uint8_t* info);
void cht_jepp_cycle(int16_t* cycle, int32_t* end);
uint8_t cht_jepp_date_sts(void);
uint8_t cht_jepp_db_sts(void);
// The date text "05-MAR-2009" of a packed date (12 bytes with the terminator).
void cht_date_text(cht_pdate d, char* out12);

// ---- archive, check values, open ----
int32_t cht_jepp_select(void);
uint8_t cht_jepp_db_open(void);
uint8_t cht_jepp_files_ok(date_type chart_date);
bool cht_crc_load(void);
bool cht_crc_lookup(uint32_t value, const char* key);
uint32_t cht_crc32q_file(const char* name);
int32_t cht_jepp_open_chrt(const char* name, const uint8_t* date4, uint8_t sts);
void cht_jepp_close(void);
// The font folder the files check chose ("" before one).
const char* cht_jepp_font_dir(void);
// The number of fonts of the last files check, and one of their names (with ".jtf").
uint32_t cht_jepp_font_count(void);
const char* cht_jepp_font_name(uint32_t i);
// The failure of the last chart open (0 none): a chart-data fault recorded instead of ending the
// process.
int32_t cht_jepp_open_err(void);
// Whether the file opens for reading (it is closed again).
bool cht_file_readable(const char* path);
}
