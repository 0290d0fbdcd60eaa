// Geographic grids of the aviation database (flash region 6): the position grids of the four
// waypoint classes and the airway grid with its airway-number list, the lookups of the records
// inside a latitude row and longitude span, the upload block's head and records (section 76),
// and the small counts the map task and the database services ask.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
  ADB_GRID_CELL = 1457,          // grid units per cell (2^18 per full circle)
  ADB_GRID_ROW_CELLS = 5,        // cells per grid record
  ADB_GRID_ROW = 7285,           // units per grid record (5 cells)
  ADB_GRID_ROW_LAST = 5828,      // first cell to last cell of a record
  ADB_GRID_LON_MAX = 131130,     // 90 cells
  ADB_GRID_LAT_MAX = 65565,      // 45 cells
  ADB_GRID_SPAN_MAX = 262260,    // 180 cells
  ADB_GRID_WRAP = 0x40000,
};

enum : uint32_t {
  ADB_GRID_REC_SIZE = 26,
  ADB_GRID_NONE = 0xFFFF,        // no grid record
  ADB_GRID_NO_IDX = 0x3FFFF,     // no first index
  ADB_AWY_GRID_SEC = 74,
  ADB_AWY_LIST_SEC = 75,
  ADB_UPLD_SEC = 76,
  ADB_S76_HEAD = 52,
  ADB_S76_REC = 16,
};

// A grid record decoded: its row keys and the five cells.
struct adb_grid_rec {
  int32_t lat, lon;              // keys of the row and of its first cell
  uint16_t cnt[ADB_GRID_ROW_CELLS];
  uint32_t first[ADB_GRID_ROW_CELLS];
};

// The upload block's head.
struct adb_s76_head {
  uint32_t word0, word4;
  char txt8[14];                 // 13 bytes at 8, NUL-terminated
  char txt21[24];                // 23 bytes at 21, NUL-terminated
  uint32_t word44, word48;
};

extern "C" {
// ---- waypoint grids (class rows 0..3) ----
// Offset of grid record i of the class; a row above 3 is a fatal report (0xFFFFFF).
uint32_t adb_grid_rec_ofst(uint32_t row, uint32_t i);
uint32_t adb_grid_cnt(uint32_t row);
// Keys of the grid record at ofst; false when it cannot be read.
bool adb_grid_rd_keys(uint32_t ofst, int32_t* lat, int32_t* lon);
// The whole record at ofst; false when it cannot be read.
bool adb_grid_rd_rec(uint32_t ofst, adb_grid_rec* out);
// First record whose latitude key is not below lat (count - 1 when all are); 0xFFFF when empty.
uint32_t adb_grid_find_lat(uint32_t row, int32_t lat);
// The first record of latitude lat whose cells cover lon, moving lon on over gaps and taking
// their width off span; 0xFFFF when none.
uint32_t adb_grid_find_first(uint32_t row, int32_t lat, int32_t* lon, int32_t* span);
// Adds the record's cells from lon's cell on to count and first (see the module).
void adb_grid_add_cells(const adb_grid_rec* rec, uint32_t* first, uint32_t* count, uint32_t rec_ofst,
                        int32_t row_lon, int32_t* lon, int32_t* span);
// Records of the class inside the row lat from lon_w to lon_e: their count and the first id-table
// index (0x3FFFF none). Class 4: the user waypoints, first 0.
void adb_wpt_get_grid_rgn(uint32_t cls, int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span,
                          uint32_t* count, uint32_t* first);

// ---- airway grid ----
uint32_t ADB_get_awy_idx(uint32_t i);
uint32_t adb_awy_grid_cnt(void);
void ADB_get_awy_rgn(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
                     uint32_t* first);

// ---- counts ----
uint32_t adb_sect46_cnt(void);
void adb_usr_wpt_cnt(uint32_t* count, uint32_t* first);

// ---- upload block (section 76); false when the section is absent ----
bool adb_s76_byte(uint8_t* out, uint32_t n);
bool adb_s76_rec(uint8_t* out16, uint32_t i);
bool adb_s76_word0(uint32_t* out);
bool adb_s76_word48(uint32_t* out);
bool adb_s76_txt8(char* out14);
bool adb_s76_txt21(char* out24);
bool adb_s76_info(adb_s76_head* out);
}

extern "C" {
// ---- grid positions (high 16 bits of latitude and longitude in semicircles; 0x7FFF twice none) ----
void adb_wpt_grid_posn(uint32_t id, int16_t* out);
// The waypoint's map position code: its grid position, latitude in the high half; 0 for a user
// waypoint (ids below 1000).
int32_t adb_wpt_get_mposn(uint32_t id);
void adb_pt_grid_posn(uint32_t id, int16_t* out);
// Low four bits of the longitude and, above them, of the latitude; 0 for user waypoints.
void adb_wpt_grid_nibbles(uint32_t id, uint8_t* out);
uint8_t adb_wpt_get_cls2(uint32_t id);
}
