// The simulated aircraft's flight model: a point mass on the WGS-84 ellipsoid (the meridian and
// prime-vertical radii at the latitude, not raised by the altitude) in a standard-atmosphere day
// with 101325 Pa at sea level, so that the pressure altitude is the altitude above sea level.
// The aircraft is a four-seat single of 1043 kg with a 119 kW engine; the controls fly it through
// its bank, load factor, sideslip and throttle.
#include "iosim_fdm.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double G = 9.80665;

// The ellipsoid.
constexpr double A_EARTH = 6378137.0;
constexpr double E2 = 0.00669437999014;

// The standard day.
constexpr double P0 = 101325.0;
constexpr double T0 = 288.15;
constexpr double LAPSE = 0.0065;
constexpr double R_AIR = 287.05287;
constexpr double KAPPA_R = 401.8;   // the ratio of specific heats times the gas constant
constexpr double H_TROPO = 11000.0;
constexpr double T_TROPO = T0 - LAPSE * H_TROPO;
const double P_EXP = G / (R_AIR * LAPSE);
const double RHO0 = P0 / (R_AIR * T0);
constexpr double CAS_FACTOR = 579000.0625;   // 5 times the sea-level speed of sound squared, as the readers take it

// The aircraft.
constexpr double MASS = 1043.0;
constexpr double WING = 16.2;
constexpr double CD0 = 0.027;
constexpr double K_IND = 0.054;
constexpr double CL0 = 0.31;
constexpr double CL_ALPHA = 4.6;
constexpr double CL_MAX = 1.6;
constexpr double POWER = 119000.0;
constexpr double PROP_EFF = 0.8;
constexpr double THRUST_V_MIN = 20.0;
constexpr double N_MIN = -1.0;
constexpr double N_MAX = 3.8;
constexpr double ROLL_RATE = 60.0 * DEG;
constexpr double BANK_MAX = 60.0 * DEG;
constexpr double SLIP_MAX = 10.0 * DEG;
constexpr double ROLL_FRICTION = 0.02;
constexpr double V_MIN_AIR = 1.0;   // below it the turn and climb equations are not flown

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

double wrap_pi(double a) {
  a = std::fmod(a, 2 * PI);
  if (a > PI) a -= 2 * PI;
  if (a < -PI) a += 2 * PI;
  return a;
}

double wrap_2pi(double a) {
  a = std::fmod(a, 2 * PI);
  return a < 0 ? a + 2 * PI : a;
}

double sigma_at(double alt) {
  iosim_air air;
  iosim_air_data(alt, 0, &air);
  return air.dens / RHO0;
}

double dyn_press(double alt, double tas) {
  iosim_air air;
  iosim_air_data(alt, 0, &air);
  return 0.5 * air.dens * tas * tas;
}

double thrust(double thr, double alt, double tas) {
  return PROP_EFF * iosim_fdm_shaft_power(thr, alt) / std::fmax(tas, THRUST_V_MIN);
}

double drag(double q, double cl) { return q * WING * (CD0 + K_IND * cl * cl); }

// The lift coefficient that carries n times the weight.
double lift_coef(double q, double n) { return q > 0 ? n * MASS * G / (q * WING) : 0; }

// Moves the position by the ground velocity over dt.
void move(iosim_fdm* f, const double vel[3], double dt) {
  f->lat += vel[1] * dt / iosim_rad_merid(f->lat);
  const double c = std::cos(f->lat);
  if (c > 1e-9) f->lon += vel[0] * dt / (iosim_rad_prime(f->lat) * c);
  f->lon = wrap_pi(f->lon);
  f->alt += vel[2] * dt;
}

void avg_vel(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = 0.5 * (a[i] + b[i]);
}

// Keeps the aircraft on or above the ground: below it, it has landed (at it too, when placed
// there; a step that ends at it has just lifted off or flies level over it).
void meet_ground(iosim_fdm* f, bool placed = false) {
  if (placed ? f->alt > f->terr : f->alt >= f->terr) return;
  f->alt = f->terr;
  if (f->gamma < 0) f->gamma = 0;
  f->phi = 0;
  f->on_ground = true;
}

void note_rates(iosim_fdm* f, double chi0, double gamma0, double phi0, double vs0, double gs0, double dt) {
  f->hdg_rate = wrap_pi(f->chi - chi0) / dt;
  f->pitch_rate = (f->gamma - gamma0) / dt;
  f->roll_rate = (f->phi - phi0) / dt;
  f->vert_acc = (iosim_fdm_vs(f) - vs0) / dt;
  f->gs_acc = (iosim_fdm_gs(f) - gs0) / dt;
}

// The ground roll: the aircraft stands or rolls on its wheels until the lift exceeds the weight.
void roll_on_ground(iosim_fdm* f, const iosim_ctrls* c, double dt) {
  const double q = dyn_press(f->alt, f->tas);
  const double cl = CL0 + clampd(c->elev, 0, 1) * (CL_MAX - CL0);
  const double lift = q * WING * cl;
  const double weight = MASS * G;
  f->gamma = 0;
  f->phi = 0;
  if (lift > weight) {
    f->on_ground = false;
    f->n = lift / weight;
    return;
  }
  const double acc = (thrust(f->thr, f->alt, f->tas) - drag(q, cl) - ROLL_FRICTION * (weight - lift)) / MASS;
  f->ax = acc;
  f->tas = std::fmax(0, f->tas + acc * dt);
  f->n = 1;
}

// The flown equations of the point mass in the air.
void fly(iosim_fdm* f, const iosim_ctrls* c, double dt) {
  f->phi = clampd(f->phi + ROLL_RATE * clampd(c->ail, -1, 1) * dt, -BANK_MAX, BANK_MAX);
  const double v = std::fmax(f->tas, V_MIN_AIR);
  const double q = dyn_press(f->alt, v);
  const double n_stall = q * WING * CL_MAX / (MASS * G);
  double n = std::cos(f->gamma) / std::cos(f->phi) + clampd(c->elev, -1, 1);
  n = clampd(n, N_MIN, N_MAX);
  n = clampd(n, -n_stall, n_stall);
  f->n = n;
  const double acc = (thrust(f->thr, f->alt, v) - drag(q, lift_coef(q, n))) / MASS;
  f->ax = acc;
  const double v_dot = acc - G * std::sin(f->gamma);
  const double gamma_dot = G * (n * std::cos(f->phi) - std::cos(f->gamma)) / v;
  const double chi_dot = G * n * std::sin(f->phi) / (v * std::cos(f->gamma));
  f->tas = std::fmax(0, f->tas + v_dot * dt);
  f->gamma = clampd(f->gamma + gamma_dot * dt, -PI / 2 + 0.01, PI / 2 - 0.01);
  f->chi = wrap_2pi(f->chi + chi_dot * dt);
}

}  // namespace

double iosim_fdm_shaft_power(double thr, double alt) {
  double share = (sigma_at(alt) - 0.12) / 0.88;
  if (share < 0) share = 0;
  return thr * POWER * share;
}

extern "C" double iosim_rad_merid(double lat) {
  const double s = std::sin(lat);
  const double w = 1 - E2 * s * s;
  return A_EARTH * (1 - E2) / (w * std::sqrt(w));
}

extern "C" double iosim_rad_prime(double lat) {
  const double s = std::sin(lat);
  return A_EARTH / std::sqrt(1 - E2 * s * s);
}

extern "C" void iosim_air_data(double alt, double tas, iosim_air* out) {
  double t, p;
  if (alt < H_TROPO) {
    t = T0 - LAPSE * alt;
    p = P0 * std::pow(t / T0, P_EXP);
  } else {
    t = T_TROPO;
    p = P0 * std::pow(T_TROPO / T0, P_EXP) * std::exp(-G / (R_AIR * T_TROPO) * (alt - H_TROPO));
  }
  out->press = p;
  out->temp = t;
  out->dens = p / (R_AIR * t);
  out->mach = tas / std::sqrt(KAPPA_R * t);
  const double rise = 1 + 0.2 * out->mach * out->mach;
  out->impact = p * (std::pow(rise, 3.5) - 1);
  out->cas = std::sqrt((std::pow(out->impact / P0 + 1, 2.0 / 7.0) - 1) * CAS_FACTOR);
  out->tat = t * rise;
  out->dens_alt = T0 / LAPSE * (1 - std::pow(out->dens / RHO0, 1 / (P_EXP - 1)));
}

extern "C" double iosim_press_alt(double press) {
  if (!(press > 0) || !std::isfinite(press)) return NAN;
  const double p_tropo = P0 * std::pow(T_TROPO / T0, P_EXP);
  if (press > p_tropo) return T0 / LAPSE * (1 - std::pow(press / P0, 1 / P_EXP));
  return H_TROPO + R_AIR * T_TROPO / G * std::log(p_tropo / press);
}

extern "C" void iosim_fdm_start(iosim_fdm* f, double lat, double lon, double alt, double hdg, double tas) {
  *f = iosim_fdm{};
  f->lat = lat;
  f->lon = lon;
  f->alt = alt;
  f->tas = tas;
  f->chi = wrap_2pi(hdg);
  f->n = 1;
  f->thr = iosim_fdm_trim_thr(f);
}

extern "C" double iosim_fdm_trim_thr(const iosim_fdm* f) {
  const double q = dyn_press(f->alt, f->tas);
  if (q <= 0) return 0;
  const double d = drag(q, lift_coef(q, 1 / std::cos(f->phi)));
  const double per_thr = thrust(1, f->alt, f->tas);
  return per_thr > 0 ? clampd(d / per_thr, 0, 1) : 0;
}

extern "C" void iosim_fdm_place(iosim_fdm* f, double lat, double lon, double alt) {
  f->lat = lat;
  f->lon = wrap_pi(lon);
  f->alt = alt;
  f->on_ground = false;
  meet_ground(f, true);
}

extern "C" void iosim_fdm_step(iosim_fdm* f, const iosim_ctrls* c, double dt) {
  if (!(dt > 0)) return;
  const double chi0 = f->chi, gamma0 = f->gamma, phi0 = f->phi;
  const double vs0 = iosim_fdm_vs(f), gs0 = iosim_fdm_gs(f);
  double vel0[3], vel1[3], vel[3];
  iosim_fdm_gnd_vel(f, vel0);
  f->thr = clampd(c->thr, 0, 1);
  f->beta = SLIP_MAX * clampd(c->rud, -1, 1);
  if (f->on_ground) roll_on_ground(f, c, dt);
  else fly(f, c, dt);
  iosim_fdm_gnd_vel(f, vel1);
  avg_vel(vel0, vel1, vel);
  move(f, vel, dt);
  meet_ground(f);
  note_rates(f, chi0, gamma0, phi0, vs0, gs0, dt);
}

extern "C" void iosim_fdm_step_manual(iosim_fdm* f, double hdg, double tas, double vs, double dt) {
  if (!(dt > 0)) return;
  const double chi0 = f->chi, gamma0 = f->gamma, phi0 = f->phi;
  const double vs0 = iosim_fdm_vs(f), gs0 = iosim_fdm_gs(f);
  f->chi = wrap_2pi(hdg);
  f->tas = std::fmax(0, tas);
  f->gamma = f->tas > V_MIN_AIR ? std::asin(clampd(vs / f->tas, -0.5, 0.5)) : 0;
  f->phi = 0;
  f->beta = 0;
  f->n = std::cos(f->gamma);
  f->ax = G * std::sin(f->gamma);
  f->on_ground = false;
  double vel[3];
  iosim_fdm_gnd_vel(f, vel);
  move(f, vel, dt);
  meet_ground(f);
  if (f->on_ground) f->gamma = 0;
  note_rates(f, chi0, gamma0, phi0, vs0, gs0, dt);
}

extern "C" void iosim_fdm_step_banked(iosim_fdm* f, double bank, double tas, double vs, double dt) {
  if (!(dt > 0)) return;
  const double chi0 = f->chi, gamma0 = f->gamma, phi0 = f->phi;
  const double vs0 = iosim_fdm_vs(f), gs0 = iosim_fdm_gs(f);
  double vel0[3], vel1[3], vel[3];
  iosim_fdm_gnd_vel(f, vel0);
  f->tas = std::fmax(0, tas);
  f->gamma = f->tas > V_MIN_AIR ? std::asin(clampd(vs / f->tas, -0.5, 0.5)) : 0;
  f->phi = clampd(bank, -BANK_MAX, BANK_MAX);
  f->beta = 0;
  f->n = std::cos(f->gamma) / std::cos(f->phi);
  f->ax = G * std::sin(f->gamma);
  f->on_ground = false;
  if (f->tas > V_MIN_AIR) f->chi = wrap_2pi(f->chi + G * std::tan(f->phi) / (f->tas * std::cos(f->gamma)) * dt);
  iosim_fdm_gnd_vel(f, vel1);
  avg_vel(vel0, vel1, vel);
  move(f, vel, dt);
  meet_ground(f);
  if (f->on_ground) f->gamma = 0;
  note_rates(f, chi0, gamma0, phi0, vs0, gs0, dt);
}

extern "C" void iosim_fdm_gnd_vel(const iosim_fdm* f, double vel[3]) {
  // On its wheels the aircraft moves over the ground, not with the air.
  const double wind = f->on_ground ? 0 : f->wind_spd;
  const double horiz = f->tas * std::cos(f->gamma);
  vel[0] = horiz * std::sin(f->chi) - wind * std::sin(f->wind_from);
  vel[1] = horiz * std::cos(f->chi) - wind * std::cos(f->wind_from);
  vel[2] = f->tas * std::sin(f->gamma);
  if (f->on_ground && vel[2] < 0) vel[2] = 0;
}

extern "C" double iosim_fdm_gs(const iosim_fdm* f) {
  double v[3];
  iosim_fdm_gnd_vel(f, v);
  return std::hypot(v[0], v[1]);
}

extern "C" double iosim_fdm_trk(const iosim_fdm* f) {
  double v[3];
  iosim_fdm_gnd_vel(f, v);
  if (std::hypot(v[0], v[1]) < 1e-6) return wrap_pi(iosim_fdm_hdg(f));
  return std::atan2(v[0], v[1]);
}

extern "C" double iosim_fdm_hdg(const iosim_fdm* f) { return wrap_2pi(f->chi + f->beta); }

extern "C" double iosim_fdm_pitch(const iosim_fdm* f) {
  const double q = dyn_press(f->alt, f->tas);
  const double cl = f->on_ground ? CL0 : lift_coef(q, f->n);
  return f->gamma + (cl - CL0) / CL_ALPHA;
}

extern "C" double iosim_fdm_vs(const iosim_fdm* f) {
  double v[3];
  iosim_fdm_gnd_vel(f, v);
  return v[2];
}
