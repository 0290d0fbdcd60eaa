// The 156-byte state record of a GPS receiver (packets 219 and 236) as the position task reads it
// and as the aircraft simulation fills it: fix type, position, altitude, speed, track, velocity
// and the receiver's error and protection figures. Little-endian, packed; angles in radians,
// lengths in metres, speeds in metres per second.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct IOP_gps_state_data_type {
  uint8_t flags_a[2];       // 0, 1
  uint8_t flags_b[4];       // 2..5
  uint8_t rsvd6[14];        // 6..19
  uint8_t chnl[12];         // 20..31 one flag per channel
  uint16_t soln_kind;       // 32 (0..8)
  uint16_t fix;             // 34 PVT_fix_type (0..7); below 2 the receiver has no solution
  float alt;                // 36 altitude above mean sea level
  float hor_err;            // 40 horizontal error estimate
  float f44;                // 44
  double d48;               // 48
  float gs;                 // 56 ground speed (0..2000)
  float trk;                // 60 true track (-2 pi..2 pi; outside +-pi the velocity's direction counts)
  float vel[3];             // 64 east, 68 north, 72 up
  double tow;               // 76 time of week (s, 0..604800)
  float hpl_fd;             // 84 horizontal protection level of fault detection
  float hpl_diff;           // 88 horizontal protection level of a differential fix
  float vpl_diff;           // 92 vertical protection level of a differential fix
  float f96;                // 96
  float f100;               // 100 (-1500..60000)
  float f104;               // 104
  double posn[2];           // 108 latitude, 116 longitude
  double posn2[2];          // 124, 132
  float vel2[3];            // 140
  float f152;               // 152
};
#pragma pack(pop)

static_assert(sizeof(IOP_gps_state_data_type) == 156);
static_assert(offsetof(IOP_gps_state_data_type, fix) == 34);
static_assert(offsetof(IOP_gps_state_data_type, alt) == 36);
static_assert(offsetof(IOP_gps_state_data_type, gs) == 56);
static_assert(offsetof(IOP_gps_state_data_type, trk) == 60);
static_assert(offsetof(IOP_gps_state_data_type, vel) == 64);
static_assert(offsetof(IOP_gps_state_data_type, tow) == 76);
static_assert(offsetof(IOP_gps_state_data_type, hpl_fd) == 84);
static_assert(offsetof(IOP_gps_state_data_type, posn) == 108);
static_assert(offsetof(IOP_gps_state_data_type, posn2) == 124);
static_assert(offsetof(IOP_gps_state_data_type, f152) == 152);

// The WAAS receiver's 60-byte position record (packets 148 and 149).
#pragma pack(push, 1)
struct IOP_waas_pvt_data_type {
  uint16_t fix;             // 0 PVT_fix_type
  uint8_t rsvd2[6];         // 2..7
  double posn[2];           // 8 latitude, 16 longitude
  float alt;                // 24
  float vel[3];             // 28 east, 32 north, 36 up
  float trk;                // 40
  float fom;                // 44 figure of merit
  uint8_t rsvd48[12];       // 48..59
};
// Its 40-byte integrity record (packets 150 and 151).
struct IOP_waas_integ_data_type {
  uint8_t rsvd0[4];
  float hpl;                // 4
  float vpl;                // 8
  uint8_t rsvd12[28];
};
#pragma pack(pop)

static_assert(sizeof(IOP_waas_pvt_data_type) == 60);
static_assert(offsetof(IOP_waas_pvt_data_type, fom) == 44);
static_assert(sizeof(IOP_waas_integ_data_type) == 40);
