// The simulated aircraft's flight model: a point mass of a four-seat single over the WGS-84
// ellipsoid in a standard-atmosphere day, flown by its four controls or set directly (heading,
// true airspeed and vertical speed), with a wind, and the air data that its computers would
// measure.
#pragma once
#include <cstdint>

// The controls: aileron, elevator and rudder -1..1 (right, up, right), throttle 0..1.
struct iosim_ctrls {
  double ail, elev, rud, thr;
};

struct iosim_fdm {
  double lat, lon;    // rad
  double alt;         // m above mean sea level (the pressure altitude of the standard day)
  double tas;         // m/s
  double gamma;       // flight-path angle through the air, rad
  double chi;         // air track, true, rad
  double phi;         // bank, rad, right wing down positive
  double beta;        // sideslip, rad (heading = air track + sideslip)
  double n;           // load factor
  double thr;         // throttle acting, 0..1
  double wind_from;   // rad true, the direction the wind comes from
  double wind_spd;    // m/s
  double terr;        // m, the ground elevation under the aircraft
  bool on_ground;
  // Rates and accelerations of the last step (for the attitude units).
  double hdg_rate, pitch_rate, roll_rate;  // rad/s
  double ax;          // m/s^2 along the flight path (specific force)
  double vert_acc;    // m/s^2, earth vertical
  double gs_acc;      // m/s^2, ground-speed change
};

// The air data of the standard day at the aircraft.
struct iosim_air {
  double press;       // static pressure, Pa
  double temp;        // static air temperature, K
  double dens;        // kg/m^3
  double mach;
  double impact;      // impact pressure, Pa
  double cas;         // m/s
  double tat;         // total air temperature, K
  double dens_alt;    // m
};

extern "C" {
// A start at the position, altitude, true heading and airspeed, trimmed level.
void iosim_fdm_start(iosim_fdm* f, double lat, double lon, double alt, double hdg, double tas);
// The throttle that holds the airspeed in level flight at the present bank (0..1).
double iosim_fdm_trim_thr(const iosim_fdm* f);
// One step of dt seconds flown by the controls.
void iosim_fdm_step(iosim_fdm* f, const iosim_ctrls* c, double dt);
// One step of dt seconds at the heading, airspeed and vertical speed given (set at once).
void iosim_fdm_step_manual(iosim_fdm* f, double hdg, double tas, double vs, double dt);
// One step of dt seconds in a coordinated turn at the bank given, at the airspeed and vertical
// speed given (set at once): the turn an autopilot flies.
void iosim_fdm_step_banked(iosim_fdm* f, double bank, double tas, double vs, double dt);
// Moves the aircraft (the kept speeds and attitude stay).
void iosim_fdm_place(iosim_fdm* f, double lat, double lon, double alt);

// Ground velocity east, north and up (m/s), ground speed and true track (-pi..pi).
void iosim_fdm_gnd_vel(const iosim_fdm* f, double vel[3]);
double iosim_fdm_gs(const iosim_fdm* f);
double iosim_fdm_trk(const iosim_fdm* f);
double iosim_fdm_hdg(const iosim_fdm* f);    // true, 0..2pi
double iosim_fdm_pitch(const iosim_fdm* f);
double iosim_fdm_vs(const iosim_fdm* f);

// The engine's shaft power (W) at a throttle and altitude: the rated power falls with the air's
// density.
double iosim_fdm_shaft_power(double thr, double alt);

// The standard day's air data at an altitude for a true airspeed.
void iosim_air_data(double alt, double tas, iosim_air* out);
// The standard day's altitude (m) of a static pressure (Pa): the inverse of the air data's pressure;
// NaN for a pressure that is not above 0.
double iosim_press_alt(double press);
// The ellipsoid's meridian and prime-vertical radii at a latitude.
double iosim_rad_merid(double lat);
double iosim_rad_prime(double lat);
}
