// Almanac store, almanac orbits (no harmonic corrections, mean motion from the semi-major axis
// alone, no clock or signal-travel corrections) and visibility.
#include "orbit.h"

#include <cmath>
#include <cstring>

namespace {

// Computes where GPS satellites are from almanac data and whether they stand above the mask at a
// receiver. load_almanac_for_run fills the scaled slots from the healthy almanac rows,
// build_sat_table unpacks them into per-satellite constants, and sat_position evaluates those for
// a given time. Visibility turns the direction to the satellite into the receiver's local frame,
// so geodetic_to_ecef and enu_matrix have to be called first for the same point. GEO satellites
// skip the orbit step, as their stored positions are already Earth-fixed.
constexpr double MU = 3.986005e14;
constexpr double OMEGA_E = 7.2921151467e-5;
constexpr double PI = 3.1415926535898;
constexpr double TWO_PI = 2.0 * PI;
constexpr double WGS84_A = 6378137.0;
constexpr double WGS84_E2 = 0.006694379990141317;
constexpr float INCL_REF = 0.9424778f;        // 0.3 π
constexpr float DELTA_I_LSB = 5.9921122e-6f;  // 2^-19 π
constexpr float OMEGA_DOT_LSB = 1.1429048e-11f;  // 2^-38 π
constexpr float DEG_TO_RAD_F = 0.017453292f;

// The cast truncates toward zero, so the half is added with the sign of x: -2.5 becomes -3.
int32_t round_away(double x) { return int32_t(x < 0 ? x - 0.5 : x + 0.5); }

// Week difference across the 1024-week rollover, within ±512 weeks.
int32_t week_difference(int32_t w, int32_t ref) {
  // The second modulo is needed because % keeps the sign of a negative difference. Week 2 against
  // 1022 gives 4, and 1022 against 2 gives 1020, which becomes -4.
  int32_t d = ((w - ref) % 1024 + 1024) % 1024;
  return d >= 512 ? d - 1024 : d;
}

void line_of_sight(const double sat[3], const double rx[3], const double frame[3][3], double local[3]) {
  double d[3] = {sat[0] - rx[0], sat[1] - rx[1], sat[2] - rx[2]};
  double rho = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The fallback direction avoids a division by zero when both points coincide. The result has
  // unit length, so local[2] is the sine of the elevation.
  double u[3] = {0, 0, 1};
  if (rho != 0)
    for (int i = 0; i < 3; ++i) u[i] = d[i] / rho;
  for (int i = 0; i < 3; ++i) local[i] = frame[i][0] * u[0] + frame[i][1] * u[1] + frame[i][2] * u[2];
}

}  // namespace

// Overwrites the slot that has this key, else takes the first free one; with neither, the row is
// dropped. Times and rates are rounded to the slot's steps, so a toa of 405504 s is kept as 99,
// and an eccentricity of 0.01 as 20972, which reads back as about 0.0100002.
void store_almanac_entry(orbit_store* st, uint8_t key, const alm_rec_type& row) {
  alm_slot* slot = nullptr;
  for (alm_slot& s : st->entries)
    if (s.key == key) slot = &s;
  if (!slot)
    for (alm_slot& s : st->entries)
      if (s.key == 255) {
        slot = &s;
        break;
      }
  if (!slot) return;
  slot->key = key;
  slot->toa = uint8_t(uint32_t(row.toa / 4096.0f + 0.5f));
  slot->week = row.week;
  slot->af0 = round_away(row.af0 / std::ldexp(1.0, -20));
  slot->af1 = round_away(row.af1 / std::ldexp(1.0, -38));
  slot->e = uint32_t(row.e / std::ldexp(1.0, -21) + 0.5);
  slot->sqrt_a = row.sqrt_a;
  slot->m0 = row.m0;
  slot->omega = row.omega;
  slot->omega0 = row.omega0;
  slot->omega_dot = round_away(row.omega_dot / OMEGA_DOT_LSB);
  slot->delta_i = round_away((row.incl - INCL_REF) / DELTA_I_LSB);
  // Health is not taken from the row; load_almanac_for_run passes in only rows whose health is 0.
  slot->health = 0;
}

// Undoes the scaling of store_almanac_entry, giving the rounded values and not the original ones.
// When the key is not found, row is left untouched.
bool load_almanac_entry(const orbit_store& st, uint8_t key, alm_rec_type* row) {
  for (const alm_slot& s : st.entries) {
    if (s.key != key) continue;
    *row = {};
    row->week = s.week;
    row->toa = float(s.toa) * 4096.0f;
    row->af0 = float(std::ldexp(double(s.af0), -20));
    row->af1 = float(std::ldexp(double(s.af1), -38));
    row->e = float(std::ldexp(double(s.e), -21));
    row->sqrt_a = s.sqrt_a;
    row->m0 = s.m0;
    row->omega = s.omega;
    row->omega0 = s.omega0;
    row->omega_dot = float(s.omega_dot) * OMEGA_DOT_LSB;
    row->incl = float(s.delta_i) * DELTA_I_LSB + INCL_REF;
    row->health = s.health;
    return true;
  }
  return false;
}

void build_sat_table(orbit_store* st) {
  for (int p = 1; p <= MAX_PRN; ++p) {
    sat_state_type& s = st->sats[p - 1];
    s = {};
    s.prn = uint16_t(p);
    // A PRN without a slot keeps valid 0 and health 60, and sat_visible refuses it on either.
    s.health = 60;
    alm_rec_type row;
    if (!load_almanac_entry(*st, uint8_t(p - 1), &row)) continue;
    const alm_slot* slot = nullptr;
    for (const alm_slot& a : st->entries)
      if (a.key == p - 1) slot = &a;
    // slot cannot be null here, because load_almanac_entry has just found the same key.
    s.valid = 1;
    s.health = slot->health ? 60 : 0;
    s.week = uint16_t(row.week);
    s.toa = row.toa;
    s.m0 = row.m0;
    s.e = row.e;
    s.incl = row.incl;
    s.omega = row.omega;
    s.omega_dot_rel = double(row.omega_dot) - OMEGA_E;
    s.af0 = row.af0;
    s.af1 = row.af1;
    s.a = double(row.sqrt_a) * double(row.sqrt_a);
    // Kepler's third law: a sqrt_a of 5153.6 gives about 1.4586e-4 rad/s, or two turns a day.
    s.n = std::sqrt(MU / (s.a * s.a * s.a));
    // omega0 refers to the start of the week, so the Earth's turn up to toa is taken off here;
    // omega_dot_rel covers the turn after toa.
    s.omega0_rel = double(row.omega0) - OMEGA_E * s.toa;
    s.e2 = s.e * s.e;
    s.sqrt_1_e2 = std::sqrt(1.0 - s.e2);
    s.sin_omega = std::sin(s.omega);
    s.cos_omega = std::cos(s.omega);
    s.sin_incl = std::sin(s.incl);
    s.cos_incl = std::cos(s.incl);
  }
}

void load_almanac_for_run(orbit_store* st, const CPredictionData& pd) {
  memset(st->entries, 0, sizeof st->entries);
  // Must follow the memset, since a zero key would pass for PRN 1; 255 marks a free slot.
  for (alm_slot& s : st->entries) s.key = 255;
  for (int p = 1; p <= MAX_PRN; ++p)
    if (pd.almanac[p].health == 0) store_almanac_entry(st, uint8_t(p - 1), pd.almanac[p]);
  // Comes after the slots are filled, because the table is derived from them and holds no link to
  // later changes.
  build_sat_table(st);
  memcpy(st->geo, pd.geo, sizeof st->geo);
}

void sat_position(const sat_state_type& s, int32_t week, double tow, double xyz[3]) {
  // Time from the almanac's reference, also across a week change: tow 0 of the week after a toa of
  // 405504 gives 604800 - 405504 = 199296 s.
  double tk = double(week_difference(week, s.week)) * 604800.0 + (tow - s.toa);
  double m = std::fmod(s.m0 + s.n * tk, TWO_PI);
  // Series start for Kepler's equation up to the square of the eccentricity, close enough for
  // three iterations at the small eccentricities of GPS orbits.
  double e0 = m + std::sin(m) * (s.e + s.e2 * std::cos(m));
  double ek = e0, sin_e = std::sin(e0), cos_e = std::cos(e0);
  for (int i = 0; i < 3; ++i) {
    double next = m + s.e * sin_e;
    double d = next - ek;
    // sin_e and cos_e are moved by the small step d with a second-order expansion instead of new
    // sin and cos calls. Both new values need both old ones, hence the temporaries.
    double c = 1.0 - d * d / 2.0;
    double s_new = sin_e * c + d * cos_e;
    double c_new = cos_e * c - d * sin_e;
    sin_e = s_new;
    cos_e = c_new;
    ek = next;
  }
  double den = 1.0 - s.e * cos_e;
  double cos_nu = (cos_e - s.e) / den;
  double sin_nu = s.sqrt_1_e2 * sin_e / den;
  double r = s.a * den;
  // Sine and cosine of true anomaly plus argument of perigee by the addition formulas, without
  // finding the angle itself.
  double cos_u = cos_nu * s.cos_omega - sin_nu * s.sin_omega;
  double sin_u = sin_nu * s.cos_omega + cos_nu * s.sin_omega;
  double xp = r * cos_u, yp = r * sin_u;
  double om = std::fmod(s.omega_dot_rel * tk + s.omega0_rel, TWO_PI);
  double so = std::sin(om), co = std::cos(om);
  xyz[0] = xp * co - yp * s.cos_incl * so;
  xyz[1] = xp * so + yp * s.cos_incl * co;
  xyz[2] = yp * s.sin_incl;
}

void geodetic_to_ecef(double lat, double lon, double height, double xyz[3]) {
  double sp = std::sin(lat), cp = std::cos(lat);
  // n is the ellipsoid's radius of curvature in the prime vertical; next to the equator the first
  // terms of its series replace the square root.
  double n = std::fabs(sp) < 0.0001 ? WGS84_A * (1.0 + WGS84_E2 / 2.0 * sp * sp)
                                    : WGS84_A / std::sqrt(1.0 - WGS84_E2 * sp * sp);
  xyz[0] = (n + height) * cp * std::cos(lon);
  xyz[1] = (n + height) * cp * std::sin(lon);
  xyz[2] = (n * (1.0 - WGS84_E2) + height) * sp;
}

// The rows are the east, north and up unit vectors in Earth-fixed axes, so multiplying by the
// matrix turns an Earth-fixed vector into local components.
void enu_matrix(double lat, double lon, double m[3][3]) {
  double sp = std::sin(lat), cp = std::cos(lat), sl = std::sin(lon), cl = std::cos(lon);
  double rows[3][3] = {{-sl, cl, 0}, {-sp * cl, -sp * sl, cp}, {cp * cl, cp * sl, sp}};
  memcpy(m, rows, sizeof rows);
}

bool sat_visible(const sat_state_type& s, int32_t week, double tow, double mask_rad, const double rx[3],
                 const double frame[3][3], vis_sat_type* out) {
  if (!s.valid || s.health != 0) return false;
  double sat[3], local[3];
  sat_position(s, week, tow, sat);
  line_of_sight(sat, rx, frame, local);
  // Sines are compared because they rise with the angle between -90 and 90 degrees, so asin is
  // needed only for satellites that pass. Exactly at the mask counts as not visible, and out is
  // then left unwritten.
  if (!(std::sin(mask_rad) < local[2])) return false;
  out->prn = s.prn;
  memcpy(out->los, local, sizeof local);
  out->elevation = std::asin(local[2]);
  return true;
}

// Takes no time, since the GEO positions are fixed to the Earth. They must be in metres like the
// receiver position, and rows with id 0 are empty.
int any_geo_visible(const orbit_store& st, const double pos[2], double height, float mask_deg) {
  float mask = mask_deg * DEG_TO_RAD_F;
  double rx[3], frame[3][3];
  geodetic_to_ecef(pos[0], pos[1], height, rx);
  enu_matrix(pos[0], pos[1], frame);
  for (const geo_rec_type& g : st.geo) {
    if (g.id == 0) continue;
    double sat[3] = {g.x, g.y, g.z}, local[3];
    line_of_sight(sat, rx, frame, local);
    if (local[2] > std::sin(double(mask))) return 1;
  }
  return 0;
}
