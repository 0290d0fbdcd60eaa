// Integrity availability at one point of the route.
#include "integrity.h"

#include <cmath>
#include <cstring>

namespace {

// Decides whether the satellites in view give a position, can reveal a faulty satellite and can do
// without any one of them. availability_at_point collects the visible satellites and the alert
// limit, and availability_of runs the three tests in turn, each only when the one before it
// passed. The tests share a geometry_ws that must be filled in order: build_geometry, then
// position_solution_ok, then protection_level. The exclusion test repeats that sequence on a fresh
// workspace for each subset.
constexpr float DEG_TO_RAD_F = 0.017453292f;
// Indexed by the number of satellites in the solution. The zeros below 5 are not used, as
// protection_level returns before the lookup for 4 or fewer.
constexpr float PBIAS_BY_COUNT[MAX_SOLUTION_SATS + 1] = {0, 0, 0, 0, 0, 5.6987f, 5.98642f, 6.19211f,
                                                          6.35906f, 6.50232f, 6.62909f, 6.7436f, 6.8485f,
                                                          6.945f, 7.0564f, 7.19224f};
// Weight of a pseudorange: 1 / sigma, 12.5 m without selective availability, 33 m with it.
constexpr double WEIGHT_SA_OFF = 0.08;
constexpr double WEIGHT_SA_ON = 1.0 / 33.0;

// Gauss-Jordan elimination on a copy, without row exchanges. That suits the matrix passed here, a
// product of G transposed and G, whose pivots are positive when the geometry has full rank. On
// false, inv is only partly worked.
bool invert_4x4(const double a_in[4][4], double inv[4][4]) {
  double a[4][4];
  memcpy(a, a_in, sizeof a);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inv[i][j] = i == j;
  for (int p = 0; p < 4; ++p) {
    double pivot = a[p][p];
    if (pivot == 0.0) return false;
    for (int j = 0; j < 4; ++j) {
      a[p][j] /= pivot;
      inv[p][j] /= pivot;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == p) continue;
      // Saved first because the loop overwrites a[r][p] when j reaches p.
      double f = a[r][p];
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= f * a[p][j];
        inv[r][j] -= f * inv[p][j];
      }
    }
  }
  return true;
}

}  // namespace

float alert_limit_m(int32_t phase, float max_hal_nm) {
  // The limits are about 0.3, 1, 2 and 4 nautical miles in metres. Phase 2 with a maximum of 1.5
  // NM gives min(3704, 2778) = 2778 m.
  float by_phase = phase == 0 ? 556.0f : phase == 1 ? 1852.0f : phase == 2 ? 3704.0f : 7408.0f;
  float max_m = max_hal_nm * 1852.0f;
  return by_phase < max_m ? by_phase : max_m;
}

void build_geometry(geometry_ws* ws, int n, const vis_sat_type* vis, int32_t sel_avail) {
  double w = sel_avail ? WEIGHT_SA_ON : WEIGHT_SA_OFF;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) ws->h[i][k] = vis[i].los[k];
    // The fourth unknown is the receiver clock, which shifts each range alike. The weight is the
    // same for every satellite, so it scales the protection level without changing which satellite
    // is worst: 33 m against 12.5 m makes it 2.64 times as large.
    ws->h[i][3] = 1.0;
    for (int k = 0; k < 4; ++k) ws->g[i][k] = ws->h[i][k] * w;
  }
}

// Solves the weighted least squares: s maps weighted ranges to position and clock, and p = I - G S
// maps them to residuals. On 0 the inverse, s, p and diag are not filled and must not be read.
int position_solution_ok(geometry_ws* ws, int n) {
  if (n < 4) return 0;
  double a[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int r = 0; r < n; ++r) sum += ws->g[r][i] * ws->g[r][j];
      a[i][j] = sum;
    }
  float m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = float(a[i][j]);
  float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) + m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) +
              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // Lines of sight that do not span three dimensions give a determinant near zero and no usable
  // position.
  if (det < 1e-25f) return 0;
  double inv[4][4];
  if (!invert_4x4(a, inv)) return 0;
  memcpy(ws->inverse, inv, sizeof inv);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += inv[i][k] * ws->g[j][k];
      ws->s[i][j] = sum;
    }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += ws->g[i][k] * ws->s[k][j];
      ws->p[i][j] = -sum + (i == j ? 1.0 : 0.0);
    }
    ws->diag[i] = ws->p[i][i];
  }
  return 1;
}

float protection_level(const geometry_ws& ws, int n) {
  // Four satellites fit four unknowns exactly, leaving no residual to test and a diag of about
  // zero to divide by.
  if (n <= 4) return INVALID_PROTECTION_LEVEL;
  double largest = 0;
  for (int i = 0; i < n; ++i) {
    // Horizontal position error per unit of test residual when satellite i alone is at fault. The
    // steepest satellite hides its error best and so sets the level: with 5 satellites and a
    // largest slope of 50 the result is about 285 m.
    double slope = std::sqrt((ws.s[0][i] * ws.s[0][i] + ws.s[1][i] * ws.s[1][i]) / ws.diag[i]);
    if (i == 0 || slope > largest) largest = slope;
  }
  return float(PBIAS_BY_COUNT[n] * largest);
}

// Needs at least 6 satellites to succeed: with 5, each subset has 4 and gets
// INVALID_PROTECTION_LEVEL, above any limit alert_limit_m gives for its phases.
int fde_available(const vis_sat_type* vis, int n, int32_t sel_avail, float limit_m) {
  vis_sat_type list[MAX_SOLUTION_SATS];
  memcpy(list, vis, sizeof(vis_sat_type) * size_t(n));
  float worst = 0;
  for (int k = 0; k < n; ++k) {
    // The first n - 1 of the list leave out one satellite; the list then turns by one place.
    geometry_ws ws;
    build_geometry(&ws, n - 1, list, sel_avail);
    float level = position_solution_ok(&ws, n - 1) ? protection_level(ws, n - 1) : INVALID_PROTECTION_LEVEL;
    if (level > worst) worst = level;
    // A, B, C leaves out C, then B, C, A leaves out A, then C, A, B leaves out B, so n turns drop
    // each satellite once.
    vis_sat_type first = list[0];
    memmove(list, list + 1, sizeof(vis_sat_type) * size_t(n - 1));
    list[n - 1] = first;
  }
  return worst <= limit_m ? 1 : 0;
}

avail_flags availability_of(const vis_sat_type* vis, int n, int32_t sel_avail, float limit_m) {
  avail_flags f{0, 0, 0};
  geometry_ws ws;
  build_geometry(&ws, n, vis, sel_avail);
  f.gps = position_solution_ok(&ws, n);
  if (f.gps) f.raim = protection_level(ws, n) <= limit_m ? 1 : 0;
  if (f.raim) f.fde = fde_available(vis, n, sel_avail, limit_m);
  return f;
}

// The receiver position and local frame are the same for each satellite, so they are worked out
// once before the loop.
int visible_sats(const orbit_store& st, const point_inputs& in, vis_sat_type out[MAX_SOLUTION_SATS]) {
  double rx[3], frame[3][3];
  geodetic_to_ecef(in.pos[0], in.pos[1], in.height, rx);
  enu_matrix(in.pos[0], in.pos[1], frame);
  float mask = in.mask_deg * DEG_TO_RAD_F;
  int n = 0;
  for (const sat_state_type& s : st.sats) {
    vis_sat_type v;
    if (!sat_visible(s, in.week, in.tow, mask, rx, frame, &v)) continue;
    if (n < MAX_SOLUTION_SATS) {
      out[n++] = v;
      continue;
    }
    // Full: the new one replaces the lowest when it stands higher; the list keeps PRN order.
    int low = 0;
    for (int i = 1; i < n; ++i)
      if (out[i].elevation < out[low].elevation) low = i;
    if (v.elevation <= out[low].elevation) continue;
    // The table is scanned in PRN order, so the new satellite belongs at the end. With 15 listed
    // and the lowest at index 4, 10 entries move down by one.
    memmove(out + low, out + low + 1, sizeof(vis_sat_type) * size_t(n - 1 - low));
    out[n - 1] = v;
  }
  return n;
}

avail_flags availability_at_point(const orbit_store& st, const point_inputs& in) {
  vis_sat_type vis[MAX_SOLUTION_SATS];
  int n = visible_sats(st, in, vis);
  return availability_of(vis, n, in.sel_avail, alert_limit_m(in.phase, in.max_hal_nm));
}
