// The special-use airspaces of the aviation database (flash region 6, read in place): names,
// second texts, types, floors and ceilings with their altitude units, group names and the
// associated waypoint, for an airspace index over the two airspace tables (sections 40 and 41).
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_SUA_SEC1 = 40,
  ADB_SUA_SEC2 = 41,
  ADB_SUA_TYPE_NAMES = 61,     // the first table's type names: the second table's types follow them
  ADB_SUA_GROUP_SEC = 69,
  ADB_SUA_NAME_LEN = 25,
  ADB_SUA_CTRL_LEN = 30,
  ADB_SUA_UNAME_LEN = 10,
  ADB_SUA_NO_TYPE = 32,
  // Altitude unit codes.
  ADB_SUA_MSL = 0,
  ADB_SUA_AGL = 1,
  ADB_SUA_SFC = 2,
  ADB_SUA_MSL2 = 3,
  ADB_SUA_NOTAM = 4,
  ADB_SUA_UNKNOWN = 5,
  ADB_SUA_UNLTD = 6,
  ADB_SUA_SEE_CHART = 7,
  ADB_SUA_UNIT_CODES = 8,
};

// Floor and ceiling of an airspace (16 bytes).
struct adb_sua_alts {
  uint8_t flr_unit;
  uint8_t flr_flag;
  float flr;                   // metres; 1e25 without a value
  uint8_t ceil_unit;
  uint8_t ceil_flag;
  float ceil;
};
static_assert(sizeof(adb_sua_alts) == 16);

extern "C" {
bool adb_sua_get_name_txt(uint32_t a, char* out, uint8_t* len);
bool adb_sua_get_ctrl_txt(uint32_t a, char* out, uint8_t* len);
uint32_t adb_sua_get_type(uint32_t a);
bool adb_sua_get_alts(uint32_t a, adb_sua_alts* out);
uint32_t adb_sua_get_ref_wpt(uint32_t a);
// The airport the airspace record names; 0x3FFFF when none or out of range.
uint32_t adb_sua_get_apt(uint32_t a);
// Label name j of the airspace's table (char[25]); false and "" otherwise.
bool adb_sua_get_name(uint32_t a, uint32_t j, char* out);
const char* ADB_get_sua_group_name(uint32_t j);
uint32_t adb_sua_group_cnt(void);
// The name of an altitude unit code (char[11]); "" for a code of 8 or more.
bool ADB_get_sua_alt_uname(uint32_t code, char* out);
}
