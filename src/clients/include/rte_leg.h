// The 48-byte route leg record (`udb_intf_rte_leg`) that the route store, the procedure-leg
// decoder, the navigation task and the pages share: its fields by offset, the leg type codes (the
// path terminators in alphabetical order, 24 = no leg), and the computations on one leg
// (rte_leg.cpp).
#pragma once
#include <cstdint>
#include <cstring>

enum : uint32_t {
  RTE_LEG_SIZE = 48,
  // Fields (little-endian).
  RTE_LEG_OFS_TYPE = 0,      // byte: leg type, RTE_LEG_EMPTY for none
  RTE_LEG_OFS_FLAGS = 1,     // byte: bits 0..2 turn direction (1 left, 2 right), bit 3 (0x08)
  RTE_LEG_OFS_H5 = 2,        // byte
  RTE_LEG_OFS_O0 = 3,        // byte
  RTE_LEG_OFS_MORE = 4,      // byte: another procedure leg follows
  RTE_LEG_OFS_KIND = 5,      // byte: segment kind (2 and 8 approach part, 3 a further kind) / fix role
  RTE_LEG_OFS_ALT_KIND = 6,  // byte: altitude constraint kind, RTE_LEG_ALT_NONE for none
  RTE_LEG_OFS_ALT1_H = 7,
  RTE_LEG_OFS_ALT2_H = 8,
  RTE_LEG_OFS_ALT3_H = 9,
  RTE_LEG_OFS_ALT = 12,      // f32: first altitude (m)
  RTE_LEG_OFS_ALT2 = 16,     // f32: second altitude (m)
  RTE_LEG_OFS_ALT3 = 20,     // f32: optional altitude (m)
  RTE_LEG_OFS_WPT = 24,      // u32: fix waypoint id
  RTE_LEG_OFS_28 = 28,       // f32 course (rad); u32 arc navaid / centre fix for AF and RF
  RTE_LEG_OFS_32 = 32,       // u32 navaid (CD, CR, FD, VD, VR); f32 distance, radius or pseudo latitude
  RTE_LEG_OFS_36 = 36,       // f32 DME distance, radial, arc start bearing or pseudo longitude
  RTE_LEG_OFS_40 = 40,       // f32 arc end bearing or pseudo latitude
  RTE_LEG_OFS_44 = 44,       // f32 pseudo longitude
  RTE_LEG_ALT_NONE = 4,      // byte 6: the altitude is not usable
  RTE_LEG_TURN_MASK = 7,
  RTE_LEG_TURN_LEFT = 1,
  RTE_LEG_FLAG_08 = 0x08,
  RTE_LEG_TYPE_MAX = 22,     // types above have no fix
  RTE_ALT_NONE_HFT = 0x3FFF, // no altitude constraint (hundreds of feet)
};

// Leg types.
enum : uint8_t {
  RTE_LEG_AF = 0, RTE_LEG_CA, RTE_LEG_CD, RTE_LEG_CF, RTE_LEG_CI, RTE_LEG_CR, RTE_LEG_DF, RTE_LEG_FA,
  RTE_LEG_FC, RTE_LEG_FD, RTE_LEG_FM, RTE_LEG_HA, RTE_LEG_HF, RTE_LEG_HM, RTE_LEG_IF, RTE_LEG_PI,
  RTE_LEG_RF, RTE_LEG_TF, RTE_LEG_VA, RTE_LEG_VD, RTE_LEG_VI, RTE_LEG_VM, RTE_LEG_VR,
  RTE_LEG_EMPTY = 24,
};

#define RTE_NO_VALUE 1e25f
#define RTE_NO_ANGLE 6.2831855f
#define RTE_FT_PER_M 3.2808f
#define RTE_HFT_TO_M 30.480371f

// Little-endian float fields of a leg (or any record).
inline float rte_get_f32(const uint8_t* p, uint32_t at) {
  uint32_t w = uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
  float f;
  memcpy(&f, &w, 4);
  return f;
}
inline void rte_put_f32(uint8_t* p, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(w >> (8 * i));
}

extern "C" {
// The reference navaid (or arc centre) of a leg: +28 for AF and RF, +32 for CD, CR, FD, VD and
// VR, else 0x3FFFF.
uint32_t rte_leg_ref_navaid(const uint8_t* leg);
// The pseudo position (radians, latitude first) of a leg without a fix: +32/+36 for CA, CI, VA,
// VI and VM, +40/+44 for CD, CR, VD and VR, else 2 pi twice. True when the leg has one.
bool rte_leg_get_ref_posn(const uint8_t* leg, float* out);
// Length and tangent course of an arc from bearing start to end around its centre; turn 1 is left.
void rte_leg_arc_len(float* crs, float start, float end, float radius, uint8_t turn, float* len);
// Climb distance (m) of an FA leg at 500 ft per NM from the previous leg's altitude or the field
// elevation, at most 5 NM; prev may be null (no previous leg).
float rte_leg_fa_dst(const uint8_t* prev, const uint8_t* leg, uint32_t apt);
// An altitude constraint in hundreds of feet as metres; 1e25 for 0x3FFF (none).
float rte_alt_from_hft(int32_t v);
}
