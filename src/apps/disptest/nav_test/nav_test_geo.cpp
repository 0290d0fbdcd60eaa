// The navigation unit tests of the computations with known arguments: air data, winds, the
// geodesy and the vector helpers. The expected positions of the direct problem, the offsets and
// the projections are those of an independent geodesic solver on the same ellipsoid.
#include <cmath>

#include "nav_air_data.h"
#include "nav_geo.h"
#include "nav_test_cases.h"
#include "nav_test_scr.h"

namespace {

// Feeds fixed arguments to the navigation library and compares the answers with stored or
// separately computed values. Each routine opens its screen with its test number, then for each
// case calls the library, judges the result and writes expected value, actual value and verdict as
// lines; the check sits inside the argument list of the line that shows it. No routine reads the
// planted region or a result of another, so they can run in any order. Angles and positions are in
// radians, latitude before longitude. Position errors are measured flat in latitude and longitude,
// mostly as a fraction of the distances involved.
constexpr double REL_TOL = 1.0 / 1048576.0;
// Only FD_TOL is an absolute distance, 0.0003 rad or about 1.9 km on the ground. The other three
// are ratios of the error to a distance of the case, so their allowance grows with the geometry.
constexpr double FD_TOL = 0.0003, OFST_TOL = 0.003, PROJ_TOL = 0.03, INT_TOL = 0.004;
constexpr float HALF_PI = 1.5707964f;

// The error relative to the expected value, or the plain error when 0 is expected, which would
// otherwise divide by zero. The limit is 2^-20, about 9.5e-7 or eight steps of float precision, so
// a float result can meet it. A NaN compares false and fails.
bool rel(double e, double a) { return std::fabs(a - e) / (e == 0.0 ? 1.0 : std::fabs(e)) < REL_TOL; }

// The distance of two positions in the latitude-longitude plane.
double plane(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }
// Widens the float position first, so the difference is taken in double. Longitudes are not
// wrapped here or in plane: pi and -pi count as 2 pi apart, so expected values must use the sign
// the library returns.
double plane_f(const float* p, const double* q) {
  const double pd[2] = {p[0], p[1]};
  return plane(pd, q);
}

}  // namespace

extern "C" {

// Only the returned 0 is checked; the contents of out are not compared.
void nav_tst_arc_intercept(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 1, "nav_arc_intercept");
  const float p[2] = {0.0f, 0.1f}, q[2] = {0.0f, 0.0f};
  float out[2] = {0, 0};
  const uint8_t r = nav_arc_intercept(p, HALF_PI, q, 1000.0f, 0, out);
  nav_scr_line("Expected %d Actual %d  %s", 0, r, nav_vd(nav_chk_e(0, r)));
}

void nav_tst_calc_alt_bias(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 2, "NAV_calc_alt_bias");
  nav_scr_row(2);
  // Pascals in, metres out, with the sign turned round: the standard pressure at 1000 m, 89874.56,
  // gives -1000. A result of the right size but positive fails.
  const float press[3] = {101325.0f, 89874.56f, 26436.242f}, alt[3] = {0.0f, -1000.0f, -10000.0f};
  for (int i = 0; i < 3; ++i) {
    const float a = NAV_calc_alt_bias(press[i]);
    nav_scr_line("Expected %f Actual %f  %s (TOL %f)", alt[i], a, nav_vd(nav_chk_a(alt[i], a, 10.0)), 10.0);
  }
}

void nav_tst_calc_press(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 4, "NAV_calc_press");
  nav_scr_row(2);
  // The pairs of the altitude bias test run backwards, so the two functions must stay inverse to
  // each other, sign included. The tolerance of 10 is in pascals here: less than a metre of height
  // at sea level and about 2.5 m at 10000 m.
  const float alt[3] = {0.0f, -1000.0f, -10000.0f}, press[3] = {101325.0f, 89874.56f, 26436.242f};
  for (int i = 0; i < 3; ++i) {
    const float p = NAV_calc_press(alt[i]);
    nav_scr_line("Expected %f Actual %f  %s (TOL %f)", press[i], p, nav_vd(nav_chk_a(press[i], p, 10.0)), 10.0);
  }
}

// Tests 3: the arc intercepts ahead of a start point along its course.
void nav_tst_calc_fd_posn(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 3, "NAV_calc_fd_posn");
  nav_scr_row(2);
  struct fd_case {
    double centre[2];
    float radius;
    double start[2];
    float crs;
    uint8_t valid;
    double want[2];
  };
  // The crossing wanted is the first one met. In case 0 the centre lies 0.01 rad east and 10000 m
  // is 0.001568 rad, so the near edge is at 0.008432; the far edge at 0.011568 is ten times FD_TOL
  // away and would fail. Case 1 heads north past the circle and has no crossing. Case 2 comes from
  // the north and meets the north edge.
  static const fd_case CASES[] = {
      {{0.0, 0.01}, 10000.0f, {0.0, 0.0}, HALF_PI, 1, {0.0, 0.01 - 10000.0 / 6378137.0}},
      {{0.0, 0.01}, 10000.0f, {0.0, 0.0}, 0.0f, 0, {0.0, 0.0}},
      {{0.49, 0.2}, 5000.0f, {0.5, 0.2}, 3.1415927f, 1, {0.49078746356814984, 0.2}},
  };
  int n = 0;
  for (const fd_case& k : CASES) {
    double out[2] = {0, 0};
    const uint8_t v = NAV_calc_fd_posn(k.centre, k.radius, k.start, k.crs, out);
    nav_scr_line("%d VALID Expected %d Actual %d  %s", n, k.valid, v, nav_vd(nav_chk_e(k.valid, v)));
    // Without a crossing there is no position to judge, and the zeros in want only fill the
    // struct.
    if (k.valid) {
      nav_scr_line("%d LAT Expected %17.13f Actual %17.13f", n, k.want[0], out[0]);
      nav_scr_line("%d LON Expected %17.13f Actual %17.13f", n, k.want[1], out[1]);
      const bool ok = (rel(k.want[0], out[0]) && rel(k.want[1], out[1])) || plane(k.want, out) < FD_TOL;
      nav_scr_line("%s (TOL %f)", nav_vd(nav_chk(ok)), FD_TOL);
    }
    ++n;
  }
}

void nav_tst_calc_wind(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 5, "NAV_calc_wind");
  nav_wind w = {};
  // The arguments are airspeed and heading, then ground speed and track. The wind is the ground
  // vector less the air vector: 100 at 45 degrees less 90 at 30 degrees is -7.23 north and 25.71
  // east, a speed of 26.71. It blows from 285.7 degrees, given as -1.2966 rad, so dir is the
  // direction the wind comes from, in -pi to pi. tas_m_gs is 90 - 100.
  bool v = NAV_calc_wind(90.0f, 0.5235988f, 100.0f, 0.7853982f, &w);
  nav_scr_line("%d Expected %d Actual %d  %s", 0, 1, v, nav_vd(nav_chk_e(1, v)));
  if (v) {
    const float want[3] = {-1.2966115f, 26.708334f, -10.0f}, got[3] = {w.dir, w.spd, w.tas_m_gs};
    for (int i = 0; i < 3; ++i)
      nav_scr_line("%d Expected %f Actual %f  %s", 0, want[i], got[i], nav_vd(nav_chk_t(want[i], got[i])));
  }
  // Cleared so that nothing of the first result remains. With both speeds zero the call must
  // report false.
  w = {};
  v = NAV_calc_wind(0.0f, 0.0f, 0.0f, 0.0f, &w);
  nav_scr_line("%d Expected %d Actual %d  %s", 1, 0, v, nav_vd(nav_chk_e(0, v)));
}

// Altitudes in metres and airspeeds in metres per second, as the library takes them.
void nav_tst_dalt_tas(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 9, "NAV_dalt_tas");
  nav_air_data d = {5000.0f, 50.0f, 100000.0f, 30.0f, 0.0f, 0.0f};
  const bool v = NAV_dalt_tas(&d);
  nav_scr_line("%d Expected %d Actual %d  %s", 0, 1, v, nav_vd(nav_chk_e(1, v)));
  // Both results exceed their inputs, as thin air demands: 5000 m becomes a density altitude of
  // 6596 m, and 50 m/s becomes a true airspeed of 70.28 m/s.
  nav_scr_line("Expected %f Actual %f  %s (TOL %f)", 6596.346, d.dens_alt, nav_vd(nav_chk_a(6596.346, d.dens_alt, 10.0)), 10.0);
  nav_scr_line("Expected %f Actual %f  %s (TOL %f)", 70.28287, d.tas, nav_vd(nav_chk_a(70.28287, d.tas, 0.1)), 0.1);
  struct range_case {
    const char* name;
    float alt, cas;
    uint8_t valid;
  };
  // Only the returned validity is judged. The cases place the lower altitude limit no lower than
  // -10000, which is itself refused, and the upper one at 24000 or above; a negative airspeed is
  // refused too.
  static const range_case CASES[] = {
      {"alt -12000", -12000.0f, 50.0f, 0}, {"alt 24000", 24000.0f, 50.0f, 1},  {"alt 1e25", 1e25f, 50.0f, 0},
      {"cas 1e25", 5000.0f, 1e25f, 0},   {"alt, cas 1e25", 1e25f, 1e25f, 0}, {"alt -10000", -10000.0f, 50.0f, 0},
      {"cas -1", 5000.0f, -1.0f, 0},
  };
  int n = 1;
  for (const range_case& k : CASES) {
    nav_air_data r = {k.alt, k.cas, 100000.0f, 30.0f, 0.0f, 0.0f};
    const bool ok = NAV_dalt_tas(&r);
    nav_scr_line("%d %s: Expected %d Actual %d  %s", n++, k.name, k.valid, ok, nav_vd(nav_chk_e(k.valid, ok)));
  }
}

void nav_tst_direct(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 10, "nav_direct");
  nav_scr_row(2);
  struct direct_case {
    float start[2];
    float crs, dst;
    double want[2];
  };
  // Expected longitudes are wrapped to -pi to pi. The ninth case runs over the pole and comes down
  // on the opposite meridian, written -pi; the last crosses the date line eastward, from 3.13985
  // to -3.13550. Twelve cases of three lines take 36 of the 40 lines a screen record holds, so
  // there is room for one more at most.
  static const direct_case CASES[] = {
      {{0.6777259111404419f, -1.6561487913131714f}, 0.5f, 0.0f, {0.6777259111404419, -1.6561487913131714}},
      {{0.6777259111404419f, -1.6561487913131714f}, 0.0f, 100000.0f, {0.6934466441011576, -1.6561487913131716}},
      {{0.6777259111404419f, -1.6561487913131714f}, HALF_PI, 100000.0f, {0.6776268431968376, -1.636049854853298}},
      {{0.6777259111404419f, -1.6561487913131714f}, 3.1415927f, 500000.0f, {0.5990861666267908, -1.6561487995943176}},
      {{0.6777259111404419f, -1.6561487913131714f}, -HALF_PI, 1000000.0f, {0.6678771344460631, -1.8560997094500453}},
      {{0.0f, 0.0f}, 0.7853982f, 5000.0f, {0.0005580565861412415, 0.0005543208538430339}},
      {{-0.7853981852531433f, 2.96705961227417f}, 1.2f, 2000000.0f, {-0.6352053668645663, -2.9513401134885253}},
      {{1.0471975803375244f, -0.5235987901687622f}, 3.0f, 3000000.0f, {0.5788881285336066, -0.44719523479815526}},
      {{1.5533430576324463f, 0.0f}, 0.0f, 300000.0f, {1.5413715156457637, -3.141592653589793}},
      {{-0.1745329201221466f, 1.7453292608261108f}, -2.5f, 800000.0f, {-0.27503717309287945, 1.667478006972802}},
      {{0.3490658402442932f, -2.6179938316345215f}, 2.0f, 10000000.0f, {-0.403917197875554, -1.2044309136280742}},
      {{0.0f, 3.1398472785949707f}, HALF_PI, 50000.0f, {-3.449716570395376e-10, -3.1354987488701784}},
  };
  for (const direct_case& k : CASES) {
    float out[2] = {0, 0};
    // The call takes distance before course, while the struct holds course first. Both are floats,
    // so a swap would compile without a word.
    nav_direct(k.start, k.dst, k.crs, out);
    nav_scr_line("LAT Expected %13.9f Actual %13.9f", k.want[0], out[0]);
    nav_scr_line("LON Expected %13.9f Actual %13.9f", k.want[1], out[1]);
    bool ok;
    // A zero distance leaves start and expected position equal, and the ratio below would divide
    // by zero, so the coordinates are compared directly. Otherwise the error is a share of the
    // distance travelled: the 100 km northward leg spans 0.01572 rad and may be off by 0.000047
    // rad, about 300 m.
    if (k.dst == 0.0f)
      ok = rel(k.want[0], out[0]) && rel(k.want[1], out[1]);
    else
      ok = plane_f(out, k.want) / plane_f(k.start, k.want) < OFST_TOL;
    nav_scr_line("%s (TOL .003)", nav_vd(nav_chk(ok)));
  }
}

void nav_tst_fe_posn_ofst(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 11, "nav_fe_posn_ofst");
  nav_scr_row(2);
  // A zero offset must give the point back even at the pole, where the cosine of the latitude is
  // all but zero and east has no fixed direction.
  const float p[2] = {HALF_PI, 0.0f};
  float out[2] = {0, 0};
  nav_fe_posn_ofst(p, 0.0f, 0.0f, out);
  for (int i = 0; i < 2; ++i)
    nav_scr_line("%d Expected %f Actual %f  %s", i, p[i], out[i], nav_vd(nav_chk_r(p[i], out[i])));
}

void nav_tst_gc_crs_int(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 12, "nav_gc_crs_int");
  nav_scr_row(2);
  struct int_case {
    float p[2];
    float a;
    float q[2];
    float b;
    uint8_t type;
    double want[2];
  };
  // The type counts the courses that have the intersection ahead of them. In case 0 the first
  // point is already east of 0, 0 and heading east, while the second comes up from the south: 1.
  // Moving the first point to the west gives 2. Two courses along the equator share one great
  // circle and have no single intersection: 0.
  static const int_case CASES[] = {
      {{0.0f, 0.1f}, HALF_PI, {-0.1f, 0.0f}, 0.0f, 1, {0.0, 0.0}},
      {{0.0f, -0.1f}, HALF_PI, {-0.1f, 0.0f}, 0.0f, 2, {0.0, 0.0}},
      {{0.0f, -0.1f}, HALF_PI, {0.1f, 0.0f}, 0.0f, 1, {0.0, 0.0}},
      {{0.0f, 0.0f}, HALF_PI, {0.0f, 0.1f}, HALF_PI, 0, {0.0, 0.0}},
      // A meridian and the great circle heading east from 0.05, 0.1: tan lat = tan 0.05 cos 0.1.
      {{-0.1f, 0.2f}, 0.0f, {0.05f, 0.1f}, HALF_PI, 2, {0.049750621268478123, 0.2}},
  };
  int n = 0;
  for (const int_case& k : CASES) {
    float out[2] = {0, 0};
    const uint8_t t = nav_gc_crs_int(k.p, k.a, k.q, k.b, out);
    nav_scr_line("%d INTERCEPT TYPE Expected %d Actual %d  %s", n, k.type, t, nav_vd(nav_chk_e(k.type, t)));
    if (k.type != 0) {
      bool ok;
      // Two courses from one point meet at that point, so the mean distance would be zero and
      // could not serve as a divisor.
      if (k.p[0] != k.q[0] || k.p[1] != k.q[1]) {
        // The error is scaled by the mean distance of both points from the intersection. In case 0
        // both are 0.1 rad away, which allows 0.0004 rad.
        const double mean = (plane_f(k.p, k.want) + plane_f(k.q, k.want)) / 2;
        ok = plane_f(out, k.want) / mean < INT_TOL;
      } else {
        ok = rel(k.want[0], out[0]) && rel(k.want[1], out[1]);
      }
      nav_scr_line("%d LAT Expected %f Actual %f", n, k.want[0], out[0]);
      nav_scr_line("%d LON Expected %f Actual %f  %s (TOL .004)", n, k.want[1], out[1], nav_vd(nav_chk(ok)));
    }
    ++n;
  }
}

// The true course between the point pairs (heading reference 1).
void nav_tst_geodesic(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 13, "NAV_geodesic");
  nav_scr_row(2);
  constexpr double RAD = 3.14159265358979323846 / 180.0;
  struct geo_case {
    double p[2], q[2];
    float rng, brg;
  };
  // Coincident points must give distance 0 and course 0. The last pair runs almost due west and
  // expects -1.57, not the equal angle 4.71, because the check compares plain numbers.
  const geo_case cases[] = {
      {{38.830833 * RAD, -94.890333 * RAD}, {44.63622628399950 * RAD, -91.23798160952921 * RAD}, 712607.0f, 0.4194268f},
      {{38.830833 * RAD, -94.890333 * RAD}, {38.830833 * RAD, -94.890333 * RAD}, 0.0f, 0.0f},
      {{38.830833 * RAD, -94.890333 * RAD}, {38.83083358541175 * RAD, -95.03997731948492 * RAD}, 12993.959f, -1.5699725f},
  };
  int n = 0;
  for (const geo_case& k : cases) {
    float dist = 0, crs = 0;
    NAV_geodesic(k.p, k.q, 1, &dist, &crs);
    nav_scr_line("%d RNG Expected %f Actual %f  %s (TOL 10)", n, k.rng, dist, nav_vd(nav_chk_a(k.rng, dist, 10.0)));
    nav_scr_line("%d BRG Expected %f Actual %f  %s (TOL .005)", n, k.brg, crs, nav_vd(nav_chk_a(k.brg, crs, 0.005)));
    ++n;
  }
}

void nav_tst_lat_lon_ofst(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 50, "NAV_lat_lon_ofst");
  const double start[2] = {0.6777259111404419, -1.6561487913131714};
  struct ofst_case {
    float dst, crs;
    double want[2];
  };
  static const ofst_case CASES[] = {
      {10000.0f, 0.7853982f, {0.678837118832766, -1.654726238659163}},
      {948573.0f, 2.4f, {0.5641197551087281, -1.537547002680042}},
  };
  int n = 0;
  for (const ofst_case& k : CASES) {
    double out[2] = {0, 0};
    NAV_lat_lon_ofst(start, k.dst, k.crs, 1, out);
    nav_scr_line("%d LAT Expected %17.14f Actual %17.14f", n, k.want[0], out[0]);
    nav_scr_line("%d LON Expected %17.14f Actual %17.14f", n, k.want[1], out[1]);
    // Here the divisor is the distance from the start to the actual result, not to the expected
    // one. A result that never left the start divides by zero and fails. The 10 km case spans
    // 0.0018 rad and so allows about 34 m.
    nav_scr_line("%s (TOL .003)", nav_vd(nav_chk(plane(out, k.want) / plane(start, out) < OFST_TOL)));
    ++n;
  }
}

void nav_tst_nrth_east(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 52, "nav_nrth_east");
  const float pts[2][2] = {{0.0f, 0.0f}, {0.5f, 1.0f}};
  int n = 0;
  for (const auto& p : pts) {
    float north[3] = {0, 0, 0}, east[3] = {0, 0, 0};
    nav_nrth_east(p, north, east);
    const double sl = std::sin(double{p[0]}), cl = std::cos(double{p[0]});
    const double so = std::sin(double{p[1]}), co = std::cos(double{p[1]});
    // East comes first, then north, although the call takes north first; want and got must keep
    // the same order. The axes are earth-centred: at 0, 0 east is 0, 1, 0 and north is 0, 0, 1.
    const double want[6] = {-so, co, 0.0, -co * sl, -so * sl, cl};
    const float got[6] = {east[0], east[1], east[2], north[0], north[1], north[2]};
    for (int i = 0; i < 6; ++i)
      nav_scr_line("%d Expected %f Actual %f  %s", n, want[i], got[i], nav_vd(nav_chk_r(want[i], got[i])));
    ++n;
  }
}

void nav_tst_project(GFX_ctx* c, const uint8_t* font) {
  // The tolerances stand in the title because the result lines do not repeat them.
  nav_scr_begin_text(c, font, 54, "NAV Test - NAV_project (POSN TOL: .03, XTK TOL: 10)");
  struct proj_case {
    float a[2], b[2], x[2];
    double foot[2];
    float xtk;
    uint8_t status;
  };
  // Lines along the meridian 0 and the equator, or 0.5 rad either side of north; the points on the
  // equator or, abeam a line up the meridian, just north of it so as to lie ahead of its start.
  static const proj_case CASES[] = {
      {{0, 0}, {0.5f, 0}, {1e-5f, 0.09933388072410486f}, {0, 0}, -633565.1f, 1},
      {{0, 0}, {0.013851820412801696f, 0.007517179371449669f}, {0, -0.00020426185126911768f},
       {-8.65194060459222e-05, -4.694934231774949e-05}, 1143.3234f, 0},
      {{0, 0}, {0, 0.1f}, {0, 0.2f}, {0, 0.2}, 0.0f, 2},
      {{0, 0}, {0.5f, 0}, {1e-5f, HALF_PI}, {0, 0}, -10018754.0f, 1},
      {{0, 0}, {0.5f, 0}, {1e-6f, -0.005223800147284387f}, {0, 0}, 33318.113f, 1},
      {{0, 0}, {0.013851820412801696f, -0.007517179371449669f}, {0, 0.413580794664012f},
       {-0.18290204182892872, 0.10054690265849651}, -2298979.0f, 0},
  };
  int n = 0;
  for (const proj_case& k : CASES) {
    nav_proj_type out = {};
    NAV_project(k.a, k.b, k.x, &out);
    // The mean distance of the line's two points and the projected point from the foot. In case 2
    // these are 0.2, 0.1 and 0, a mean of 0.1 that allows 0.003 rad. The test for mean > 0 below
    // keeps a case with all points together from dividing by zero.
    const double mean = (plane_f(k.a, k.foot) + plane_f(k.b, k.foot) + plane_f(k.x, k.foot)) / 3;
    const double d = plane_f(out.posn, k.foot);
    nav_scr_line("%d LAT Expected %17.14f Actual %17.14f", n, k.foot[0], out.posn[0]);
    nav_scr_line("%d LON Expected %17.14f Actual %17.14f  %s", n, k.foot[1], out.posn[1], nav_vd(nav_chk(mean > 0 && d / mean < PROJ_TOL)));
    // Cross-track is in metres, negative to the right of the line: a point 0.0993 rad east of a
    // northward line gives -633565, and one to the west gives a positive value.
    nav_scr_line("%d XTK Expected %17.14f Actual %17.14f  %s", n, k.xtk, out.xtk, nav_vd(nav_chk_a(k.xtk, out.xtk, 10.0)));
    // The cases show 0 for a foot before the start of the line, 1 for one from the start up to the
    // end, and 2 for one past the end.
    nav_scr_line("%d STATUS Expected %d Actual %d  %s", n, k.status, out.flag, nav_vd(nav_chk_e(k.status, out.flag)));
    ++n;
  }
}

void nav_tst_unit_v(GFX_ctx* c, const uint8_t* font) {
  nav_scr_begin(c, font, 60, "nav_unit_v");
  // A vector this short, about 1.4e-7 long, counts as having no direction: the answer is the fixed
  // 1, 0 and not the normalised 0.707, 0.707.
  const float v[2] = {1e-7f, 1e-7f}, want[2] = {1.0f, 0.0f};
  float out[2] = {0, 0};
  nav_unit_v(v, out);
  for (int i = 0; i < 2; ++i) nav_scr_line("Expected %f Actual %f  %s", want[i], out[i], nav_vd(nav_chk_r(want[i], out[i])));
}

}  // extern "C"
