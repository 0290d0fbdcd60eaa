// The International Standard Atmosphere and the air-data computations of the navigation
// library: altimeter setting offsets, static pressure, density altitude, true airspeed, Mach
// number and wind. Pure functions in SI units.
#pragma once
#include <cstddef>
#include <cstdint>

// Inputs and outputs of NAV_dalt_tas.
struct nav_air_data {
  float ind_alt;     // indicated altitude, m
  float cas;         // calibrated airspeed, m/s
  float alt_set;     // altimeter setting, Pa
  float tat_c;       // total (indicated) air temperature, degrees C
  float dens_alt;    // out: density altitude, m
  float tas;         // out: true airspeed, m/s
};
static_assert(sizeof(nav_air_data) == 24);

// Output of NAV_calc_wind.
struct nav_wind {
  uint8_t valid;
  float dir;         // direction the wind comes from, radians
  float spd;         // m/s
  float tas_m_gs;    // true airspeed minus ground speed
};
static_assert(offsetof(nav_wind, dir) == 4 && sizeof(nav_wind) == 16);

extern "C" {
float NAV_calc_alt_bias(float p);
float NAV_calc_press(float bias);
float nav_isa_press(float h);
void utl_isa_press(float h, float* p);
float nav_dens_alt(float rho);
bool NAV_dalt_tas(nav_air_data* d);
void utl_cas_to_mach(float cas, float h, float* mach);
void utl_mach_to_ias(float mach, float h, float* ias);
// The Mach number of an indicated airspeed (m/s, taken as calibrated) at pressure altitude h (m).
void utl_ias_to_mach(float ias, float h, float* mach);
bool NAV_calc_wind(float tas, float heading, float gs, float track, nav_wind* w);
}
