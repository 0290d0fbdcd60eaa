// The aviation database's searches: binary searches by identifier key over the sorted main
// sections and over the name and city indexes, exact and prefix matches, the gathering of every
// waypoint that shares an identifier or a name, and the completion of a typed prefix across the
// classes. User waypoints take part in the identifier searches.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_WPT_LIST_LEN = 31,       // ids of a result list
  ADB_IDX_ENT_SIZE = 3,        // entry of a name or city index
};

// Duplicate byte of the single-answer searches.
enum : uint8_t {
  ADB_DUP_ONE = 0,
  ADB_DUP_MANY = 1,
  ADB_DUP_NONE = 11,
};

typedef uint32_t adb_wpt_list[ADB_WPT_LIST_LEN];

extern "C" {
// Sets entries count..30 to 0x3FFFF; a count above 30 leaves the list as it is.
void adb_wpt_list_pad(uint32_t* list, uint32_t count);

// ---- identifier searches ----
void adb_wpt_find_by_ident(const char* ident, uint32_t* first, uint8_t* dup, uint32_t* list, uint8_t* count);
void adb_wpt_find_by_ident_cls(uint8_t cls, const char* ident, uint32_t* first, uint8_t* dup, uint32_t* list,
                               uint8_t* count);
uint32_t adb_wpt_find_by_ident_rgn(const char* ident, const char* rgn, uint8_t cls);
void adb_wpt_find_by_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup, uint32_t* list,
                            uint8_t* count);
void adb_find_prefix_in_tbl(uint8_t cls, const char* text, uint32_t* id);
uint32_t adb_tbl_find_key(uint32_t tbl, const uint8_t* key);
uint32_t adb_tbl_find_exact(const uint8_t* key, uint32_t tbl);
uint32_t adb_tbl_next_exact(uint32_t tbl, const uint8_t* key, uint32_t idx);
uint32_t adb_tbl_find_prefix(uint32_t tbl, const uint8_t* key, uint32_t n);
// Appends the ids of table tbl whose key equals key to list (at most 31 in all); the new count.
uint32_t adb_find_ident_in_tbl(uint32_t tbl, const uint8_t* key, uint32_t* list, uint32_t count);
// The same over tables 0..3 in order.
uint32_t adb_find_ident_all_tbls(const uint8_t* key, uint32_t* list, uint32_t count);

// ---- name and city indexes (tables 0, 2 and 3) ----
uint32_t adb_name_idx_find(const char* text, uint32_t tbl);
uint32_t adb_city_idx_find(const char* text, uint32_t tbl);
uint32_t adb_name_find_exact(const char* text, uint32_t tbl);
uint32_t adb_city_find_exact(const char* text, uint32_t tbl);
uint32_t adb_name_find_prefix(const char* text, uint32_t tbl, uint32_t n);
uint32_t adb_city_find_prefix(const char* text, uint32_t tbl, uint32_t n);
uint32_t adb_name_next_exact(uint32_t tbl, const char* text, uint32_t entry);
uint32_t adb_city_next_exact(uint32_t tbl, const char* text, uint32_t entry);
// The waypoint id of entry of a table's name (city) index; 0x3FFFF when none.
uint32_t adb_name_idx_wpt(uint32_t tbl, uint32_t entry);
uint32_t adb_city_idx_wpt(uint32_t tbl, uint32_t entry);

// ---- name and city searches ----
void adb_wpt_find_by_name(uint8_t cls, const char* text, uint32_t* first, uint8_t* dup, uint32_t* list,
                          uint8_t* count);
void adb_wpt_find_by_city(uint8_t cls, const char* text, uint32_t* first, uint8_t* dup, uint32_t* list,
                          uint8_t* count);
void adb_wpt_find_by_name_rgn(uint8_t cls, const char* text, const char* sfx, uint32_t* first, uint8_t* dup,
                              uint32_t* list, uint8_t* count);
// id is the waypoint currently shown on the way in, the chosen one on the way out.
void adb_wpt_find_by_name_sfx(uint8_t cls, const char* text, const char* sfx, uint32_t* id, uint8_t* dup,
                              uint32_t* list, uint8_t* count);
void adb_wpt_find_by_name_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup, uint32_t* list,
                                 uint8_t* count);
void adb_wpt_find_by_city_prefix(uint8_t cls, const char* text, uint32_t* id, uint8_t* dup, uint32_t* list,
                                 uint8_t* count);
// The matches of a city whose state code (the waypoint's region code) is st (2 characters), or
// begins with the letter st.
void adb_wpt_find_by_city_st(uint8_t cls, const char* city, const char* st, uint32_t* first, uint8_t* dup,
                             uint32_t* list, uint8_t* count);
void adb_wpt_find_by_city_st_pfx(uint8_t cls, const char* city, char st, uint32_t* first, uint8_t* dup,
                                 uint32_t* list, uint8_t* count);
}
