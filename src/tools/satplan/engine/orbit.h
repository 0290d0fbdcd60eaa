// The calculation's almanac store in the broadcast almanac's scaled form, the working satellite
// table, the almanac orbit positions, the receiver position and local frame on the WGS-84
// ellipsoid, and the visibility of GPS and GEO satellites above an elevation mask.
#pragma once
#include <cstdint>

#include "../data/pred_data.h"

struct alm_slot {
  uint8_t key;  // PRN - 1; 255 = free
  uint8_t toa;  // × 4096 s
  int32_t week;
  int32_t af0;  // × 2^-20 s
  int32_t af1;  // × 2^-38 s/s
  uint32_t e;   // × 2^-21
  float sqrt_a, m0, omega, omega0;
  int32_t omega_dot;  // × 2^-38 π rad/s
  int32_t delta_i;    // × 2^-19 π rad, from 0.3 π
  uint8_t health;
};

struct sat_state_type {
  uint16_t prn;
  int32_t valid;
  uint16_t health;  // 60 when the slot's health is not 0
  uint16_t week;
  double toa, m0, e, incl, omega, omega_dot_rel, af0, af1, n, a, omega0_rel, e2, sqrt_1_e2, sin_omega,
      cos_omega, sin_incl, cos_incl;
};

struct vis_sat_type {
  int32_t prn;
  double los[3];  // east, north, up
  double elevation;
};

// What one calculation works on, on the calculation thread alone.
struct orbit_store {
  alm_slot entries[MAX_PRN];
  sat_state_type sats[MAX_PRN];
  geo_rec_type geo[MAX_GEO];
};

void load_almanac_for_run(orbit_store* st, const CPredictionData& pd);
void store_almanac_entry(orbit_store* st, uint8_t key, const alm_rec_type& row);
bool load_almanac_entry(const orbit_store& st, uint8_t key, alm_rec_type* row);
void build_sat_table(orbit_store* st);

// Earth-fixed position of the satellite at GPS week (modulo 1024) and time of week.
void sat_position(const sat_state_type& s, int32_t week, double tow, double xyz[3]);
void geodetic_to_ecef(double lat, double lon, double height, double xyz[3]);
void enu_matrix(double lat, double lon, double m[3][3]);
bool sat_visible(const sat_state_type& s, int32_t week, double tow, double mask_rad, const double rx[3],
                 const double frame[3][3], vis_sat_type* out);
int any_geo_visible(const orbit_store& st, const double pos[2], double height, float mask_deg);
