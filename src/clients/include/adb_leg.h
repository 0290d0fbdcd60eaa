// Procedure legs of the aviation database: the stored leg (common header, one of 23 type parts,
// fix extensions, altitude fields and an optional part) decoded into the 48-byte route leg
// record, the leg length rule that steps over a leg without decoding it, and the hold and
// procedure-turn entries made from a decoded leg.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_LEG_READ = 50,           // bytes of a stored leg read at most
  ADB_LEG_NO_OFST = 0xFFFFFF,
  ADB_LEG_GEOM_SIZE = 80,      // a navigation leg entry (hold and procedure-turn geometry)
  // Size-table entries of the parts of a stored leg.
  ADB_LEG_S_HDR = 27,
  ADB_LEG_S_OPT = 28,
  ADB_LEG_S_TYPE0 = 29,        // type part of type t: S[29 + t]
  ADB_LEG_S_EXT_SHORT = 52,
  ADB_LEG_S_ALT = 53,
  ADB_LEG_S_EXT_LONG = 54,
  // Fix roles.
  ADB_LEG_ROLE_IAF = 1,
  ADB_LEG_ROLE_FAF = 2,
  ADB_LEG_ROLE_MAP = 3,
  ADB_LEG_ROLE_MAHF = 4,
  // Offsets of a navigation leg entry written by the hold and procedure-turn decoders.
  ADB_GEOM_OFS_O0 = 4,
  ADB_GEOM_OFS_FLAG08 = 5,
  ADB_GEOM_OFS_TYPE = 21,
  ADB_GEOM_OFS_TURN = 23,
  ADB_GEOM_OFS_36 = 36,
  ADB_GEOM_OFS_ALT = 40,
  ADB_GEOM_OFS_WPT = 44,
  ADB_GEOM_OFS_FAR = 48,        // f32 latitude, longitude
  ADB_GEOM_OFS_FIX = 56,        // f32 latitude, longitude
  ADB_GEOM_OFS_CRS = 64,
  ADB_GEOM_OFS_LEN = 68,
  ADB_GEOM_OFS_TIME = 72,
  ADB_GEOM_OFS_ALT2 = 76,
};

extern "C" {
// Decodes the leg at *ofst of a procedure of airport apt into leg (48 bytes) and advances *ofst
// past it. Type 24 (no leg) for an offset of 0xFFFFFF or in front of the detail blocks, an id
// that is no airport, an unreadable leg or one longer than the bytes read; an invalid type also
// ends the walk (*ofst 0xFFFFFF).
void adb_appr_get_leg(uint32_t apt, uint32_t* ofst, uint8_t* leg);
// Steps *ofst over one stored leg; the leg's fix role and first altitude (m; 0 for a constraint
// field without an altitude, 1e25 for an invalid leg). Returns whether another leg follows.
bool adb_leg_skip(uint32_t* ofst, uint8_t* role, float* alt);
// The hold (HA, HF, HM) and procedure-turn (PI) entries (80 bytes) of a decoded leg.
void adb_leg_decode_hold(const uint8_t* leg, uint8_t* geom);
void adb_leg_decode_pt(const uint8_t* leg, uint8_t* geom);
// The holding path record (nav_hold_calc_path) of a decoded hold leg at speed (m/s); the hold's
// leg length (m) into *len when len is given. False (nothing written) when the leg's fix has no
// position.
bool adb_leg_hold_geom(float speed, const uint8_t* leg, float* len, uint8_t* path);
// The procedure-turn path record (nav_pt_calc_path) of a decoded PI leg at speed (m/s): id1 the
// leg's fix, id2 the exit fix at pos (radians). False (nothing written) as for holds.
bool adb_leg_pt_geom(float speed, uint32_t id1, uint32_t id2, const float* pos, const uint8_t* leg, uint8_t* path);
}
