// The aviation database's record layer (flash region 6, read in place): the waypoint id space
// and its classes, the main records of airports, intersections, NDBs and VORs, the region
// records and name texts, and the decoders from a waypoint id to its identifier, position,
// region, names, class and the airport, VOR and NDB summaries.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_WPT_USR_END = 1000,      // ids below are user waypoints; the first database id
  ADB_WPT_PRES_POSN = 0x3FFFD,
  ADB_WPT_LOCKED = 0x3FFFE,
  ADB_WPT_NO_ID = 0x3FFFF,
  ADB_NO_OFST = 0xFFFFFF,
  ADB_NO_TEXT = 0x7FFFF,
  ADB_TBL_CNT = 4,             // airport, intersection, NDB, VOR
  ADB_TBL_NONE = 4,
  ADB_LEAD_ENTS = 164,         // entries of a lead index
  ADB_LEAD_ENT_SIZE = 3,
  ADB_LEAD_MIN = 4,            // lead byte of entry 0
  ADB_NAME_LEN = 26,           // limit of a name text
  ADB_CITY_LEN = 30,           // limit of a city text
  ADB_RGN_SEC = 3,
  ADB_TEXT_SEC = 4,
  ADB_NO_FREQ = 0xFFFF,
};

// Waypoint classes.
enum : uint8_t {
  ADB_CLS_APT = 0,
  ADB_CLS_INT = 1,
  ADB_CLS_NDB = 2,
  ADB_CLS_VOR = 3,
  ADB_CLS_USR = 4,
  ADB_CLS_RNWY = 5,
  ADB_CLS_APT_PT = 6,
  ADB_CLS_APT_NDB = 7,
  ADB_CLS_LOC = 8,
  ADB_CLS_NONE = 9,
  ADB_CLS_LEG = 11,
  ADB_CLS_ALL = 9,             // "every class" in the searches
};

// Airport summary.
struct adb_apt_info {
  char ident[7];
  double lat, lon;             // radians
  float elev;                  // metres
  uint8_t type;
  char type_name[9];
  uint8_t flag_c;
  uint8_t val_w;
  uint8_t flags_e;             // E1 gives 1, E2 gives 2
  uint8_t val_b;
  uint8_t val_a;
  int32_t t12;                 // 12 - T
  uint32_t val_v;
  uint32_t assoc_id;
};

// VOR summary.
struct adb_vor_info {
  char ident[7];
  double lat, lon;             // radians
  float decl;                  // radians
  uint32_t freq;               // kHz
  uint8_t vor_cls;
  uint8_t vor_type;
  uint8_t flag_v2;
  uint8_t flag_v1;
  char type_name[9];
  float elev;                  // metres
  uint32_t assoc_id;
};

// NDB summary.
struct adb_ndb_info {
  char ident[7];
  double lat, lon;             // radians
  uint16_t freq;
  uint8_t has_cls;
  uint16_t ndb_cls;
  uint8_t flag_n;
  uint32_t assoc_id;
};

extern "C" {
// ---- ids and classes ----
uint8_t adb_wpt_get_cls(uint32_t id);
// The class of a waypoint as the published packets give it (the same rule as adb_wpt_get_cls).
uint8_t adb_wpt_class(uint32_t id);
uint8_t adb_db_wpt_cls(uint32_t id);
uint8_t adb_wpt_get_tbl(uint32_t id);
uint8_t adb_cls_to_tbl(uint8_t cls);
uint32_t adb_tbl_idx_to_wpt(uint8_t cls, uint32_t idx);
void adb_wpt_get_cls_range(uint8_t cls, uint32_t* count, uint32_t* first);
// The class's default waypoint (its first; 0x3FFFF when the class is empty) and its count.
void adb_wpt_get_dflt(uint8_t cls, uint32_t* count, uint32_t* id);
// The identifier of the first record of database class 0 to 3 and the class's record count;
// 0x3FFFF (and 0) when the class is empty or another class.
enum : uint8_t { ADB_FIRST_WPT_CLS_LAST = 3 };
uint32_t adb_get_first_wpt(uint8_t cls, uint32_t* count);
uint32_t adb_sub_wpt_apt(uint32_t id);
void adb_unpack_wpt_ref(uint32_t id, uint32_t* apt, uint8_t* idx, uint8_t* end);
// Class boundary B(t) for t = 0..4.
uint32_t adb_tbl_bound(uint32_t t);

// ---- record access ----
uint32_t adb_wpt_rec_ofst(uint32_t id);
uint32_t adb_rec_ofst(uint32_t tbl, uint32_t idx, uint8_t from_id);
uint32_t adb_tbl_rec_cnt(uint32_t tbl);
void adb_rec_get_key(uint32_t rec_ofst, uint8_t* key, uint32_t tbl, uint8_t lead);
// The 164 entries of a table's lead index (record indexes, 0x3FFFF none); entries past the
// section, or all of a missing one, are none. False when the index cannot be read.
bool adb_lead_read(uint32_t tbl, uint32_t* ents);
// The lead byte (key byte 4) of record r of a table.
uint8_t adb_key_lead_byte(uint32_t tbl, uint32_t r);

// ---- decoders ----
void adb_wpt_get_db_ident(uint32_t id, char* out);
uint8_t adb_wpt_get_db_posn(uint32_t id, double* out);
void adb_wpt_get_db_posn_int(uint32_t id, int32_t* out);
// The same position in semicircles for the map's layers: 0x80000000 in both for user ids.
void adb_wpt_get_db_posn_scir(uint32_t id, int32_t* out);
void adb_wpt_get_rgn(uint32_t id, char* code, char* name);
bool adb_wpt_get_fac_name(uint32_t id, char* name, uint8_t* len, char* sfx);
bool adb_wpt_get_city(uint32_t id, char* out, uint8_t* len);
uint8_t adb_wpt_get_nav_flag(uint32_t id);
float adb_apt_get_elev(uint32_t id);
uint8_t adb_apt_get_type(uint32_t id);
void adb_apt_get_info(uint32_t id, adb_apt_info* out);
void adb_vor_get_info(uint32_t id, adb_vor_info* out);
void adb_ndb_get_info(uint32_t id, adb_ndb_info* out);
void adb_vor_get_cls(uint32_t id, uint8_t* out4);
bool adb_ndb_has_cls(uint32_t id);
uint32_t adb_int_get_ref(uint32_t id);
float adb_vor_get_decl(uint32_t id);
float adb_wpt_get_mag_var(uint32_t id);
void adb_wpt_get_posn_int(uint32_t id, int32_t* out);
void adb_wpt_get_posn_int_stored(uint32_t id, int32_t* out);
// The same position by the name the map's alternate position source uses: route-leg pseudo
// waypoints of the active flight plan at their stored positions, not the navigation task's.
void adb_wpt_get_posn_int0(uint32_t id, int32_t* out);
// The waypoint's position in radians (latitude first); 2 pi twice when it has none. The flag is
// passed to the present-position reader for the present position.
void adb_wpt_get_posn(uint8_t flag, uint32_t id, double* out);
}
