// The standard atmosphere and the air-data computations of the trip-planning pages, the flight
// display fields and the engine gauges.
#include "nav_air_data.h"

#include <cmath>

namespace {

constexpr double P0 = 101325.0;              // sea-level pressure, Pa
constexpr double RHO0 = 1.2252;              // sea-level density, kg/m^3
constexpr double R_AIR = 287.0;
constexpr double GAMMA_R = 401.8;
constexpr double A0_SQ = 115778.671875;      // speed of sound at sea level, squared
constexpr double K_OFFSET = 273.15;
// Negative because NAV_calc_alt_bias multiplies it by one minus a power: a setting below P0 then
// gives a negative bias.
constexpr double BIAS_SCALE = -44330.77;
constexpr double BIAS_EXP = 0.19022805639356072;
constexpr double PRESS_LAPSE = 0.00002255769504699856;
constexpr double PRESS_EXP = 5.256848116721074;
constexpr float ALT_MAX = 32767.0f;
constexpr float ALT_MIN = -3047.7322f;
constexpr float SPD_MAX = 32767.0f;
constexpr float WIND_TAS_MIN = 15.433242f;
constexpr float WIND_GS_MIN = 0.447f;

}  // namespace

// Turns an altimeter setting in Pa into an altitude offset in metres. P0 gives 0 and 100000 Pa
// gives about -111. NAV_calc_press is the inverse.
extern "C" float NAV_calc_alt_bias(float p) {
  return static_cast<float>(BIAS_SCALE * (1.0 - std::pow(p / P0, BIAS_EXP)));
}

extern "C" float NAV_calc_press(float bias) {
  return static_cast<float>(P0 * std::pow(1.0 + PRESS_LAPSE * bias, PRESS_EXP));
}

// Pressure in Pa at altitude h in metres: a power law below 11000, an exponential up to 20000, and
// a constant above that.
extern "C" float nav_isa_press(float h) {
  if (h > 20000.0f) return 5467.0f;
  if (h >= 11000.0f) return static_cast<float>(22612.0 * std::exp((h - 11000.0) * -0.0001577175862621516));
  return static_cast<float>(P0 * std::pow(1.0 - PRESS_LAPSE * h, PRESS_EXP));
}

// A second atmosphere with its own constants and joint height, used by the Mach conversions.
// Unlike nav_isa_press it has no upper cap.
extern "C" void utl_isa_press(float h, float* p) {
  if (!p) return;
  if (h >= 11000.3662109375f)
    *p = static_cast<float>(22631.953125 * std::exp((h - 11000.3662109375) * -0.00015768854063935578));
  else
    *p = static_cast<float>(P0 * std::pow(1.0 - 0.0065 * h / 288.15, 5.255880147586614));
}

// Inverts the density profile in the same bands: 0.3637 gives 11000 m, RHO0 gives 0, denser air
// gives a negative altitude, and very thin air stops at 20000.
extern "C" float nav_dens_alt(float rho) {
  if (rho < 0.0879f) return 20000.0f;
  if (rho <= 0.3637f) return static_cast<float>(11000.0 - 6340.4473 * std::log(rho / 0.3637));
  return static_cast<float>(BIAS_SCALE * (std::pow(rho / RHO0, 0.23491559308211135) - 1.0));
}

extern "C" bool NAV_dalt_tas(nav_air_data* d) {
  if (!d) return false;
  // The tests are negated so that a NaN fails them too. The outputs are then left as they were.
  if (!(d->cas >= 0.0f && d->cas <= SPD_MAX) || !(d->ind_alt >= ALT_MIN && d->ind_alt <= ALT_MAX)) return false;
  // Subtracting the bias gives pressure altitude: with a setting of 100000 Pa, 1000 m indicated is
  // taken as about 1111 m.
  const double p = nav_isa_press(d->ind_alt - NAV_calc_alt_bias(d->alt_set));
  const double cas = d->cas;
  const double x = std::pow(1.0 + 0.2 * cas * cas / A0_SQ, 3.5000000000000004);
  // The impact pressure found at sea level is applied to the ambient pressure p, so f is the ratio
  // of total to static temperature. At zero airspeed x and f are 1, and the true airspeed comes
  // out 0.
  const double f = std::pow(((x - 1.0) * P0 + p) / p, 2.0 / 7.0);
  const double t = (d->tat_c + K_OFFSET) / f;
  d->dens_alt = nav_dens_alt(static_cast<float>(p / (t * R_AIR)));
  d->tas = static_cast<float>(std::sqrt(t * (f - 1.0) / 0.2 * GAMMA_R));
  return true;
}

extern "C" void utl_cas_to_mach(float cas, float h, float* mach) {
  if (!mach) return;
  float p;
  utl_isa_press(h, &p);
  const double x = std::pow(1.0 + 0.0000017271155 * cas * cas, 3.5);
  *mach = static_cast<float>(std::sqrt((std::pow((x - 1.0) * P0 / p + 1.0, 2.0 / 7.0) - 1.0) * 5.0000005));
}

extern "C" void utl_mach_to_ias(float mach, float h, float* ias) {
  if (!ias) return;
  float p;
  utl_isa_press(h, &p);
  // The closing factor 579000.0625 is the reciprocal of the 0.0000017271155 in utl_cas_to_mach, so
  // the two conversions undo each other. Change them together.
  const double x = std::pow(1.0 + 0.2 * mach * mach, 3.5);
  *ias = static_cast<float>(std::sqrt((std::pow((x - 1.0) * p / P0 + 1.0, 2.0 / 7.0) - 1.0) * 579000.0625));
}

extern "C" void utl_ias_to_mach(float ias, float h, float* mach) { utl_cas_to_mach(ias, h, mach); }

extern "C" bool NAV_calc_wind(float tas, float heading, float gs, float track, nav_wind* w) {
  if (!w) return false;
  // Negated so that NaN speeds are refused. A refusal clears valid but leaves the other fields at
  // their old values.
  if (!(tas >= WIND_TAS_MIN) || !(gs >= WIND_GS_MIN)) {
    w->valid = 0;
    return false;
  }
  // Air vector minus ground vector points to where the wind comes from. Heading and track 0 with
  // tas 100 and gs 80 give dir 0 and spd 20, a headwind. Both angles are radians from the same
  // north.
  const double de = tas * std::sin(heading) - gs * std::sin(track);
  const double dn = tas * std::cos(heading) - gs * std::cos(track);
  w->dir = static_cast<float>(std::atan2(de, dn));
  w->spd = static_cast<float>(std::sqrt(de * de + dn * dn));
  w->valid = 1;
  w->tas_m_gs = tas - gs;
  return true;
}
