// The procedure lists of an airport in the aviation database: approaches, arrivals, departures
// and SBAS final approach segment records, their entries, segments (transitions) and legs, the
// procedure name texts, the approach summary with its service levels, the searches by name and
// by index, the frequency of an approach's navaid, the one-entry lookup cache, and the texts of a
// route's departure and arrival.
#pragma once
#include <cstddef>
#include <cstdint>

#include "adb_hdr.h"

enum : uint32_t {
  ADB_APPR_NONE = 0xFFFFFF,    // no list, entry, segment or record
  ADB_PROC_NAME_SEC = 12,
  ADB_PROC_NAME_READ = 5,
  ADB_APPR_HDR_READ = 13,
  ADB_FAS_REC_READ = 43,
  ADB_FAS_MORE_BYTE = 42,
  // List flag bits of the detail block.
  ADB_LIST_APPR = 6,
  ADB_LIST_ARVL = 7,
  ADB_LIST_DPRT = 8,
  ADB_LIST_FAS = 9,
  // Size-table entries of the procedure records.
  ADB_S_APPR_HDR = 20,
  ADB_S_APPR_EXT = 21,
  ADB_S_APPR_SEG = 22,
  ADB_S_ARVL_HDR = 23,
  ADB_S_DPRT_HDR = 25,
  ADB_S_PROC_SEG = 26,
  ADB_S_FAS_REC = 72,
  // Answers of the index searches.
  ADB_APPR_IDX_NONE = 254,     // no approach (list) to search
  ADB_APPR_IDX_NOT_FOUND = 255,
  // Segment kinds of arrivals and departures.
  ADB_SEG_ENRT_TRANS = 0,
  ADB_SEG_COMMON = 1,
  ADB_SEG_RNWY_TRANS = 2,
  ADB_SEG_KINDS = 4,
  // Results of adb_appr_get_nav_freq.
  ADB_NAV_FREQ_LOC = 0,
  ADB_NAV_FREQ_VOR = 1,
  ADB_NAV_FREQ_NDB = 2,
  ADB_NAV_FREQ_NONE = 3,
  ADB_LVL_NONE = 15,
  ADB_LVL_VAL_NONE = 63,
  ADB_RTE_TXT_LEN = 24,
};

// Approach summary.
struct adb_appr_info {
  char name[6];                // "_____" none
  uint8_t kind;                // 255 none
  uint8_t f7;
  uint8_t f3;
  uint8_t f6;                  // also 1 when a level read is 3
  uint8_t f12;                 // 1 by default
  uint8_t trans_cnt;           // segments before the last one; 255 none
  uint8_t entry_cnt;           // entry points
  uint8_t lvl[4];              // service levels, 15 none
  uint8_t lvl_val[4];          // their values, 63 none
  uint8_t fas_idx;             // 255 none
  uint8_t pad[2];
  uint32_t ref;                // reference fix; 0x3FFFF none
  float vpa;                   // vertical path angle, radians
};
static_assert(sizeof(adb_appr_info) == 32);
static_assert(offsetof(adb_appr_info, lvl) == 13 && offsetof(adb_appr_info, fas_idx) == 21);
static_assert(offsetof(adb_appr_info, ref) == 24 && offsetof(adb_appr_info, vpa) == 28);

// Name of an arrival or departure and its number of segments of each kind.
struct adb_proc_name {
  char name[7];                // "______" none
  uint8_t seg_cnt[ADB_SEG_KINDS];
  uint8_t pad;
};
static_assert(sizeof(adb_proc_name) == 12);

// A segment (transition): name, legs and the offset of its first leg.
struct adb_trans_rec {
  char name[6];                // "_____" none
  uint8_t leg_cnt;
  uint8_t pad;
  uint32_t leg_ofst;           // 0xFFFFFF none
};
static_assert(sizeof(adb_trans_rec) == 12);

extern "C" {
// ---- counts (0 when the airport has no such list or the id is not an airport) ----
uint32_t adb_apt_get_appr_cnt(uint32_t apt);
uint32_t adb_apt_get_arvl_cnt(uint32_t apt);
uint32_t adb_apt_get_proc_cnt(uint32_t apt);   // departures
// The first procedure list's count, as adb_apt_get_proc_cnt gives the second's: the arrivals.
uint32_t adb_apt_get_proc_cnt_1st(uint32_t apt);
uint32_t adb_apt_get_fas_cnt(uint32_t apt);
// Non-zero when the airport has SBAS final approach segment records.
uint8_t adb_apt_has_sbas(uint32_t apt);

// ---- approaches ----
// 0, or 0xFFFFFF when there is no approach j (out keeps its defaults).
uint32_t adb_appr_get_info(uint32_t apt, uint32_t j, adb_appr_info* out);
bool adb_appr_get_trans_name(uint32_t apt, uint32_t j, uint32_t k, adb_trans_rec* out);
// The segment and leg index of entry point n: 254 both without approach j, 255 both without
// entry point n.
void adb_appr_get_trans_info(uint32_t apt, uint32_t j, uint32_t n, uint8_t* leg, uint8_t* seg);
void adb_appr_get_idx_pair(uint32_t apt, const char* appr, const char* trans, const char* fix, uint8_t* appr_idx,
                           uint8_t* seg_idx, uint8_t* entry);
// The frequency (kHz, 0xFFFF none) of the approach's navaid and how it was found.
uint32_t adb_appr_get_nav_freq(uint32_t apt, uint32_t j, uint32_t* freq);

// ---- arrivals and departures ----
bool adb_apt_get_proc_name(uint32_t apt, uint32_t j, adb_proc_name* out);
bool adb_apt_get_dprt_name(uint32_t apt, uint32_t j, adb_proc_name* out);
bool adb_apt_get_proc_trans_name(uint32_t apt, uint32_t j, uint32_t kind, uint32_t k, adb_trans_rec* out);
bool adb_apt_get_dprt_trans_name(uint32_t apt, uint32_t j, uint32_t kind, uint32_t k, adb_trans_rec* out);
void adb_proc_find_arvl(uint32_t apt, const char* name, uint32_t kind, const char* trans, uint8_t* proc, uint8_t* tr);
void adb_proc_find_dprt(uint32_t apt, const char* name, uint32_t kind, const char* trans, uint8_t* proc, uint8_t* tr);

// ---- SBAS final approach segment records ----
bool adb_appr_get_sbas_rec(uint32_t apt, uint32_t k, uint8_t* out43);
bool adb_apt_get_fas_data(uint32_t apt, uint32_t k, adb_fas_blk* out);
bool adb_appr_sbas_on(uint32_t prvdr);

// ---- texts of a route's procedures (char[25]; empty when the route has no such procedure) ----
void udb_rte_dprt_txt(uint8_t n, char* out);
void udb_rte_arvl_txt(uint8_t n, char* out);
}
