// The communication sites of the aviation database (flash region 6, read in place): the first
// site table (sections 34, 36 and 37) and the second one (sections 30 and 31) with their
// positions, frequency runs and names, the search of navaids by a typed frequency (section 71),
// the squared flat distance that orders sites, and the approach type names.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_SITE_NAME_SEC = 34,
  ADB_SITE_SEC = 36,
  ADB_SITE_FREQ_SEC = 37,
  ADB_SITE2_SEC = 30,
  ADB_SITE2_FREQ_SEC = 31,
  ADB_NAVAID_FREQ_SEC = 71,
  ADB_APPR_TYPE_SEC = 64,
  ADB_SITE_NAME_LEN = 30,
  ADB_FREQ_MATCH_MAX = 31,
  ADB_SITE_NO_POSN = 0x7FFF,
};

// A frequency of a site of the first table.
struct adb_site_freq {
  uint32_t freq;               // kHz; 0xFFFF none
  uint8_t g2;
  uint8_t g1;
};

// A frequency of a site of the second table.
struct adb_site2_freq {
  uint32_t freq;               // kHz; 0xFFFF none
  uint8_t e1;
  uint8_t e0;
  uint8_t has_ident;
  char ident[7];               // "______" none
};

// A navaid found by its frequency.
struct adb_freq_match {
  uint32_t id;                 // waypoint id; 0x3FFFF none
  uint32_t freq;               // the record's frequency value
  uint8_t kind;                // 255 none
  uint32_t rec;                // record number in section 71; 0x3FFFF none
};

extern "C" {
// ---- first site table ----
bool adb_freq_site_get_posn(uint32_t site, int16_t* lat, int16_t* lon);
uint32_t adb_freq_site_get_freq_cnt(uint32_t site);
bool adb_freq_site_get_freq(uint32_t site, uint32_t j, adb_site_freq* out);
// The name of name record i (char[31]); 30 underscores and length 0 when there is none.
bool adb_freq_site_get_name(uint32_t i, char* out, uint8_t* len);

// ---- second site table ----
bool adb_freq_site2_get_posn(uint32_t site, int16_t* lat, int16_t* lon);
uint32_t adb_freq_site2_get_freq_cnt(uint32_t site);
bool adb_freq_site2_get_freq(uint32_t site, uint32_t k, adb_site2_freq* out);
// The site's name (char[31]); 30 blanks and length 0 when there is none.
bool adb_freq_site2_get_name(uint32_t site, char* out, uint8_t* len);
// ((lon2 - lon1) as 16 bits * f, truncated)^2 + (lat2 - lat1 as 16 bits)^2.
uint32_t geo_flat_dst2(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, float f);

// ---- frequency search ----
// Navaids whose frequency value begins with the typed digits of frequency (digits 1..5, 5
// otherwise); with an id other than 0x3FFFF the match of that waypoint. list holds 31 records.
bool adb_find_navaid_by_freq(uint32_t id, uint32_t freq, uint32_t digits, adb_freq_match* list, uint32_t* count,
                             bool* several);

// ---- approach types ----
// The name of an approach type (char[9]); "UNKNOWN" for -1 and types past section 64.
void ADB_get_appr_type_str(int32_t index, char* out);
}
