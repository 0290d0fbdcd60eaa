// The aviation database's header as every display application reads it from flash region 6:
// the start check of part number and type, the cycle and dates, the names, the section
// directory, the SBAS service providers, the SBAS final approach segment data block, and the
// name tables and section counts copied at start.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  ADB_RGN = 6,                 // flash region of the aviation database
  ADB_SEC_SLOTS = 150,         // directory slots: sections 1..149, slot 0 empty
  ADB_SEC_MAX = 149,
  ADB_DIR_OFST = 512,
  ADB_DIR_ENTRY_MIN = 8,
  ADB_HDR_CYCLE_OFST = 129,
  ADB_HDR_TYPE_OFST = 146,
  ADB_HDR_PN_OFST = 147,
  ADB_HDR_PN_SIZE = 12,        // 16 six-bit characters
  ADB_HDR_NAME_OFST = 159,
  ADB_HDR_NAME_SIZE = 30,
  ADB_HDR_TEXT1_OFST = 189,
  ADB_HDR_TEXT2_OFST = 214,
  ADB_HDR_TEXT_SIZE = 25,
  ADB_HDR_TAG = 2000,          // copy of the header compared at every start
  ADB_HDR_COPY_SIZE = 29,
  ADB_INFO_SEC = 67,
  ADB_INFO_SIZE = 17,
  ADB_SBAS_SEC = 80,
  ADB_NOTICE_SEC = 120,        // the database's notice: a head record (line count, colour), its lines
  ADB_NOTICE_LINE = 37,        // a notice line's bytes (36 characters and room for the end)
  ADB_SBAS_REC_MIN = 17,
  ADB_SBAS_DSBL_TAG = 3174,    // disabled providers, 2 bytes
  ADB_SIZE_SEC = 2,
  ADB_SIZE_TBL_MAX = 150,      // section-2 list, entries 1..149
  ADB_FAS_BLK_SIZE = 40,
  ADB_SHELL_SORT_REC_MAX = 360,
  ADB_LEG_TYPE_MAX = 22,
  ADB_WPT_NONE = 0x3FFFF,
  // Header states.
  ADB_HDR_PRESENT = 0,
  ADB_HDR_NOT_READ = 1,
  ADB_HDR_WRONG = 2,
  // Change states.
  ADB_CHG_SAME = 1,
  ADB_CHG_CHANGED = 2,
  ADB_CHG_NONE = 3,
  // Name cache.
  ADB_NAME_TBLS = 11,
  ADB_NAME_SLOTS = 64,
  ADB_NAME_SLOT_SIZE = 25,
  ADB_NAME_REC_MAX = 27,       // longest name record of those sections
  ADB_NAME_TBL_SIZE = ADB_NAME_SLOTS * ADB_NAME_SLOT_SIZE,
  ADB_CACHE_SIZE = 17632,
  ADB_CACHE_CNT_OFST = 17600,
  ADB_RGN_NOT_READY = 12,      // region read answer while the flash region is not yet readable
  ADB_RGN_WAIT_MS = 100,
  ADB_RGN_WAIT_TRIES = 400,
};

// One slot of the section directory (12 bytes in memory).
struct adb_sec_ent {
  uint32_t ofst;
  uint16_t rec_size;
  uint32_t count;
};
static_assert(sizeof(adb_sec_ent) == 12);

#pragma pack(push, 1)
// A date of the cycle record.
struct adb_date {
  uint8_t b0;
  uint8_t b1;
  uint16_t w;
};
// Cycle record at 129 (17 bytes).
struct adb_cycle_rec {
  int16_t cycle;
  adb_date dates[3];
  uint8_t b14, b15, b16;
};
#pragma pack(pop)
static_assert(sizeof(adb_date) == 4);
static_assert(sizeof(adb_cycle_rec) == 17);
static_assert(offsetof(adb_cycle_rec, dates) == 2 && offsetof(adb_cycle_rec, b14) == 14);

// An SBAS service provider.
struct adb_sbas_prvdr {
  uint8_t approved;
  uint8_t id;
  uint16_t mask;
  char name[13];
  uint32_t min_ver;
};

// A decoded SBAS final approach segment data block.
struct adb_fas_blk {
  uint32_t crc_calc, crc_stored;
  uint8_t valid;
  uint8_t op_type, prvdr_id;
  char arpt[5];
  uint8_t rwy_nmbr;
  char rwy_ltr;
  uint8_t apd;
  char rte_ind;
  uint8_t rpds;
  char rpi[5];
  double ltp_lat, ltp_lon;      // radians
  float ltp_hgt;                // metres
  double fpap_lat, fpap_lon;    // radians
  float tch;                    // metres
  float gpa;                    // radians
  float crs_wdth;               // metres
  float dlo;                    // metres
  float hal, val;               // metres
  uint32_t nmbr17;
};

extern "C" {
// ---- header (adb_hdr) ----
void adb_sixbit_decode(char* out, const uint8_t* field, uint32_t field_size, uint32_t nchars);
void adb_hdr_check(void);
uint8_t adb_hdr_get_state(void);
uint8_t adb_hdr_get_chg_state(void);
bool adb_hdr_get_cycle_dates(int16_t* cycle, adb_date* dates, uint8_t* info);
uint8_t adb_hdr_get_info_byte(uint32_t type);
void adb_hdr_get_byte0_nibbles(uint8_t* low, uint8_t* high);
void adb_hdr_get_byte1_nibbles(uint8_t* low, uint8_t* high);
uint8_t adb_hdr_get_type_byte(void);
void adb_hdr_get_name(char* out);
void adb_hdr_get_texts(char* first, char* second);
void adb_hdr_get_pn(char* out);
bool adb_hdr_get_crc(uint8_t* out);
void adb_hdr_read_dir(void);
void adb_hdr_read_size_tbl(void);
// Slot n of the directory (null above 149), and entry i of the section-2 list (0 outside).
const adb_sec_ent* adb_hdr_get_sec(uint32_t n);
// The notice of a valid database: the offset in region 6 of its head (two bytes: the line count
// and the colour code), of its line area, and the stride of its lines; false when the database
// is not valid or carries no notice.
bool adb_hdr_get_notice(uint32_t* ofst, uint32_t* line_ofst, uint32_t* stride);
uint16_t adb_hdr_get_size(uint32_t i);
uint32_t adb_rec_get_wpt_id(const uint8_t* rec);

// ---- SBAS providers and the FAS block ----
uint32_t adb_get_sbas_prvdr_cnt(void);
bool adb_get_sbas_prvdr(uint32_t n, adb_sbas_prvdr* out);
uint16_t adb_sbas_prvdr_mask(uint32_t id);
bool adb_sbas_prvdr_is_on(uint32_t id);
uint32_t adb_crc32q(const uint8_t* data, uint32_t len);
char adb_fas_letter(uint32_t value);
bool adb_appr_decode_fas_blk(const uint8_t* blk, adb_fas_blk* out);

// ---- name tables and section counts (adb_hdr_cache) ----
void adb_init_hdr_cache(void);
void adb_hdr_read_names(uint8_t* tbl, uint32_t section);
void adb_hdr_fill_names(void);
void adb_hdr_set_cnt40(void);
void adb_hdr_set_cnt_sums(void);
void adb_hdr_reset_marks(void);
void adb_hdr_start(void);
// The cache, its name table t (null above 10) and count field k (0..7).
const uint8_t* adb_hdr_cache(void);
const char* adb_hdr_name(uint32_t t, uint32_t slot);
uint32_t adb_hdr_cnt(uint32_t k);
// The names of approach service level index (char[25] each, long and short); "UNKNOWN" for an
// index outside its table. Either output may be null.
void ADB_get_appr_srvc_lvl_str(int32_t index, char* long_out, char* short_out);
// The number of long and of short service level names.
void adb_appr_srvc_lvl_str_cnts(uint32_t* long_cnt, uint32_t* short_cnt);
// The cache the accessors read: a test takes it away (null: no header read, counts 0, no names)
// and gives it back.
uint8_t* adb_hdr_cache_ref(void);
void adb_hdr_set_cache(uint8_t* cache);

// ---- in-place shell sort ----
void utl_shell_sort(void* recs, uint32_t count, uint32_t rec_size, int32_t (*cmp)(const void*, const void*));
}

// The one-entry lookup cache of the procedure lists.
struct adb_proc_mark {
  uint32_t list_start;
  uint32_t entry_ofst;
  uint32_t entry_idx;
  uint8_t flag;
};
extern "C" adb_proc_mark adb_proc_marks;
