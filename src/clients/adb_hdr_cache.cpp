// The aviation database's name tables and section counts, copied once at start into one cache of
// 17632 bytes: eleven tables of up to 64 names of 25-byte slots, then the running sums of some
// sections' record counts; and the database start-up sequence that fills them.
#include <cstring>

#include "adb_hdr.h"
#include "adb_igrf.h"
#include "cdp_dtm.h"
#include "hwm_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "adb_hdr_cache";

enum : uint32_t { NAME_TEXT_MAX = 24 };

// Database sections of the name tables, in cache order.
const uint8_t NAME_SECS[ADB_NAME_TBLS] = {64, 57, 51, 49, 50, 78, 79, 61, 62, 69, 56};
// The approach service levels' long and short names.
enum : uint32_t { TBL_LVL_LONG = 5, TBL_LVL_SHORT = 6 };
const char UNKNOWN[] = "UNKNOWN";

uint8_t g_store[ADB_CACHE_SIZE];
uint8_t* g_cache = g_store;

uint32_t sec_count(uint32_t n) {
  const adb_sec_ent* s = adb_hdr_get_sec(n);
  return s ? s->count : 0;
}

// The names a table holds: its records, at most its slots.
uint32_t name_cnt(uint32_t t) {
  const uint32_t n = sec_count(NAME_SECS[t]);
  return n < ADB_NAME_SLOTS ? n : ADB_NAME_SLOTS;
}

void copy_name(char* out, uint32_t t, int32_t index) {
  const char* name = index >= 0 && static_cast<uint32_t>(index) < name_cnt(t) ? adb_hdr_name(t, static_cast<uint32_t>(index)) : nullptr;
  const char* text = name ? name : UNKNOWN;
  memcpy(out, text, strnlen(text, ADB_NAME_SLOT_SIZE - 1));
  out[strnlen(text, ADB_NAME_SLOT_SIZE - 1)] = '\0';
}

void put_cnt(uint32_t k, uint32_t v) {
  if (g_cache) utl_put_le32(g_cache + ADB_CACHE_CNT_OFST + 4 * k, v);
}

}  // namespace

adb_proc_mark adb_proc_marks = {0xFFFFFF, 0xFFFFFF, 0, 0};

extern "C" void adb_init_hdr_cache(void) {
  g_cache = g_store;
  memset(g_cache, 0, ADB_CACHE_SIZE);
  uint8_t b;
  for (uint32_t i = 0; i < ADB_RGN_WAIT_TRIES && hwm_usr_read_rgn(ADB_RGN, 0, 1, &b) == ADB_RGN_NOT_READY; ++i)
    tsk_usr_suspend(ADB_RGN_WAIT_MS);
}

// Each record is a text of at most 24 characters in at most 27 bytes; a longer record or more
// records than slots are cut and reported.
extern "C" void adb_hdr_read_names(uint8_t* tbl, uint32_t section) {
  if (!tbl) return;
  memset(tbl, 0, ADB_NAME_TBL_SIZE);
  const adb_sec_ent* s = adb_hdr_get_sec(section);
  if (!s) return;
  uint32_t n = s->count;
  if (n > ADB_NAME_SLOTS) {
    UTL_rpt_err(SRC, __LINE__, 0, "name records");
    n = ADB_NAME_SLOTS;
  }
  uint32_t len = s->rec_size;
  if (len > ADB_NAME_REC_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "name record size");
    len = ADB_NAME_REC_MAX;
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t rec[ADB_NAME_REC_MAX + 1] = {};
    if (hwm_usr_read_rgn(ADB_RGN, s->ofst + i * s->rec_size, len, rec) != 0) break;
    uint32_t k = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(rec), len));
    if (k > NAME_TEXT_MAX) k = NAME_TEXT_MAX;
    memcpy(tbl + i * ADB_NAME_SLOT_SIZE, rec, k);
  }
}

extern "C" void adb_hdr_fill_names(void) {
  if (!g_cache) return;
  for (uint32_t t = 0; t < ADB_NAME_TBLS; ++t) adb_hdr_read_names(g_cache + t * ADB_NAME_TBL_SIZE, NAME_SECS[t]);
}

extern "C" void adb_hdr_set_cnt40(void) {
  put_cnt(0, 0);
  put_cnt(1, sec_count(40));
  put_cnt(2, sec_count(40) + sec_count(41));
}

extern "C" void adb_hdr_set_cnt_sums(void) {
  static const uint8_t SECS[4] = {8, 16, 20, 26};
  uint32_t sum = 1000;
  put_cnt(3, sum);
  for (uint32_t i = 0; i < 4; ++i) {
    sum += sec_count(SECS[i]);
    put_cnt(4 + i, sum);
  }
}

extern "C" void adb_hdr_reset_marks(void) { adb_proc_marks = {0xFFFFFF, 0xFFFFFF, 0, 0}; }

extern "C" void adb_hdr_start(void) {
  adb_hdr_read_dir();
  adb_hdr_check();
  adb_hdr_read_size_tbl();
  adb_hdr_fill_names();
  adb_hdr_reset_marks();
  cdp_dtm_init();
  geo_mag_var_init();
  adb_igrf_init();
  adb_hdr_set_cnt_sums();
  adb_hdr_set_cnt40();
}

extern "C" const uint8_t* adb_hdr_cache(void) { return g_cache; }

extern "C" void adb_appr_srvc_lvl_str_cnts(uint32_t* long_cnt, uint32_t* short_cnt) {
  if (long_cnt) *long_cnt = name_cnt(TBL_LVL_LONG);
  if (short_cnt) *short_cnt = name_cnt(TBL_LVL_SHORT);
}

extern "C" void ADB_get_appr_srvc_lvl_str(int32_t index, char* long_out, char* short_out) {
  if (long_out) copy_name(long_out, TBL_LVL_LONG, index);
  if (short_out) copy_name(short_out, TBL_LVL_SHORT, index);
}

extern "C" void adb_hdr_set_cache(uint8_t* cache) { g_cache = cache; }

extern "C" uint8_t* adb_hdr_cache_ref(void) { return g_cache; }

extern "C" const char* adb_hdr_name(uint32_t t, uint32_t slot) {
  if (!g_cache || t >= ADB_NAME_TBLS || slot >= ADB_NAME_SLOTS) return nullptr;
  return reinterpret_cast<const char*>(g_cache + t * ADB_NAME_TBL_SIZE + slot * ADB_NAME_SLOT_SIZE);
}

extern "C" uint32_t adb_hdr_cnt(uint32_t k) { return g_cache && k < 8 ? utl_get_le32(g_cache + ADB_CACHE_CNT_OFST + 4 * k) : 0; }
