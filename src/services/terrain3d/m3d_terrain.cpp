// The 3D terrain mesh: the grid spacing from the terrain tile under the aircraft and the horizon
// of its height above terrain, the 50 x 50 samples of the box around it, the vertices relative to
// the aircraft's position vector with their texture coordinates, and their lighting.
#include <cmath>
#include <cstring>

#include "m3d.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "m3d_terrain";
enum : uint32_t { LINE_COS = 531, LINE_LAT_STEP = 550, LINE_LON_STEP = 551, LINE_BASE_STEP = 540 };

constexpr double EARTH_R = 6378137.0;
// 2^31 / pi: a semicircle of 180 degrees is 2^31 units.
constexpr double RAD_TO_SCIR = 683565275.5764301;
constexpr int32_t POLE_LIMIT = 1049880894;   // 88 degrees
constexpr double MOVE_M = 3000.0;
constexpr float HGT_STEP = 100.0f;
constexpr int16_t NO_DATA = -32766;
constexpr double TEX_SPAN = 99420.0;
constexpr float COLOUR[4] = {0.47f, 0.3f, 0.057f, 1.0f};

// The terrain database as the mesh reads it: the one installed, else the data card's.
const m3d_terr_src* g_src = nullptr;
const m3d_terr_src* src() { return g_src ? g_src : m3d_tdb_src(); }
m3d_terr_rgn g_work;
float g_last_hgt = 0;

struct grid {
  int32_t lat_step, lon_step;
  int32_t centre[2];
  int32_t box[4];   // north, east, south, west
};

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The spacing and box of the grid; false (reported when the data are impossible) to stop.
bool calc_grid(const m3d_view& v, grid* g) {
  int32_t ls = 0, cs = 0;
  if (!src()->find_tile || !src()->find_tile(v.scir, &ls, &cs)) return false;
  // Twice the tile's spacing, because samples lie half a step from the centre: half of an even
  // multiple is still a whole multiple, so samples fall on the tile's own grid spacing.
  const int64_t b0 = 2 * int64_t{ls}, c0 = 2 * int64_t{cs};
  if (b0 <= 0 || c0 <= 0) {
    if (b0 < 0 || c0 < 0) UTL_rpt_err(SRC, LINE_BASE_STEP, 0, "negative terrain grid spacing");
    return false;
  }
  float hgt = v.alt - m3d_math_get_terr_hgt(v.scir[0], v.scir[1]);
  if (hgt < 0) hgt = 0;
  // The height used for the spacing follows the real one only after a change of more than 100 m,
  // so small climbs do not alter the grid. From 0, a height of 60 m still counts as 0.
  if (std::fabs(hgt - g_last_hgt) > HGT_STEP) g_last_hgt = hgt;
  // The angle at the earth's centre to the horizon. For 1000 m it is about 0.0177 rad, or 12.1
  // million semicircle units, and a third of that, about 4.03 million, sets the extent of the box.
  const double horizon = std::acos(EARTH_R / (g_last_hgt + EARTH_R)) * RAD_TO_SCIR;
  int64_t h = static_cast<int64_t>(horizon) / 3;
  if (h < b0) h = b0;
  const double c = std::cos(v.lat);
  // Written as a negation so that a NaN cosine is refused too.
  if (!(c > 0)) {
    UTL_rpt_err(SRC, LINE_COS, 0, "latitude without a cosine");
    return false;
  }
  // Meridians close up towards the poles, so the longitude extent is widened by the nearest whole
  // 1/cos: 2 at 60 degrees.
  const int64_t m = std::llround(1.0 / c);
  // Rounds up to a whole multiple of the base step, never less than one. With h = 4.03 million and
  // b0 = 20000, h / 50 is about 80600, which holds 4 base steps, so b is 100000.
  const int64_t b = b0 * ((h / M3D_N) / b0 + 1);
  const int64_t cc = c0 * ((h * m / M3D_N) / c0 + 1);
  // The limit of 42949672 keeps 50 steps within 32 bits. With the 88-degree limit on the view, the
  // centre plus 25 steps reaches at most 2123622694, so the latitude edges cannot overflow.
  if (b <= 0 || b > INT32_MAX / M3D_N) {
    UTL_rpt_err(SRC, LINE_LAT_STEP, 0, "latitude step out of range");
    return false;
  }
  if (cc <= 0 || cc > INT32_MAX / M3D_N) {
    UTL_rpt_err(SRC, LINE_LON_STEP, 0, "longitude step out of range");
    return false;
  }
  g->lat_step = static_cast<int32_t>(b);
  g->lon_step = static_cast<int32_t>(cc);
  // Division truncates towards zero, putting the centre on a multiple of the step: 1234567 with
  // step 100000 gives 1200000, and -1234567 gives -1200000. The centre can therefore lie almost a
  // step from the aircraft.
  g->centre[0] = static_cast<int32_t>(v.scir[0] / b * b);
  g->centre[1] = static_cast<int32_t>(v.scir[1] / cc * cc);
  const int64_t half = M3D_N / 2;
  // Longitudes wrap as 32-bit semicircles do.
  g->box[0] = static_cast<int32_t>(g->centre[0] + half * b);
  g->box[1] = static_cast<int32_t>(static_cast<uint32_t>(g->centre[1]) + static_cast<uint32_t>(half * cc));
  g->box[2] = static_cast<int32_t>(g->centre[0] - half * b);
  g->box[3] = static_cast<int32_t>(static_cast<uint32_t>(g->centre[1]) - static_cast<uint32_t>(half * cc));
  return true;
}

// The samples of the box into the working copy; false when one has no data.
bool sample(const grid& g, m3d_terr_rgn* w) {
  const int64_t dlat = int64_t{g.box[0]} - g.box[2];
  const int64_t dlon = int64_t{static_cast<uint32_t>(g.box[1] - g.box[3])};
  for (uint32_t i = 0; i < M3D_N; ++i) {
    // The box is 50 steps high and a hundredth of it is half a step. With step 100000 the rows run
    // from 50000 to 4950000 above the south edge. The height interpolation relies on this
    // placement.
    const int32_t lat = static_cast<int32_t>(g.box[2] + dlat / 100 + i * dlat / M3D_N);
    for (uint32_t j = 0; j < M3D_N; ++j) {
      const int32_t lon = static_cast<int32_t>(static_cast<uint32_t>(g.box[3]) + static_cast<uint32_t>(dlon / 100 + j * dlon / M3D_N));
      const int16_t e = src()->elev ? src()->elev(lat, lon) : int16_t{-32767};
      // One sample without data abandons the whole update; -32766 itself is still accepted. A
      // source with no elevation function yields -32767 and ends here too.
      if (e < NO_DATA) return false;
      const uint32_t k = M3D_N * i + j;
      w->elev[k] = e;
      w->posn[k][0] = lat;
      w->posn[k][1] = lon;
    }
  }
  memcpy(w->box, g.box, sizeof w->box);
  return true;
}

// Needs w->ref and the samples filled in first. Differences are taken in double and only then
// narrowed, since a float near 6378137 resolves just 0.5 m. Texture coordinates are 0.5 at the
// grid's centre, not at the aircraft, and grow by 1 per 99420 units.
void make_vertices(const grid& g, m3d_terr_rgn* w) {
  for (uint32_t k = 0; k < M3D_SAMPLES; ++k) {
    double rad[2];
    geo_posn_scir_to_rad(rad, w->posn[k][0], w->posn[k][1]);
    double p[3];
    m3d_posn_vec(rad[0], rad[1], EARTH_R + w->elev[k], p);
    m3d_vtx& v = w->vtx[k];
    v.x = static_cast<float>(p[0] - w->ref[0]);
    v.y = static_cast<float>(p[1] - w->ref[1]);
    v.z = static_cast<float>(p[2] - w->ref[2]);
    v.r = COLOUR[0];
    v.g = COLOUR[1];
    v.b = COLOUR[2];
    v.a = COLOUR[3];
    v.u = static_cast<float>((w->posn[k][0] - static_cast<double>(g.centre[0])) / TEX_SPAN + 0.5);
    v.v = static_cast<float>((w->posn[k][1] - static_cast<double>(g.centre[1])) / TEX_SPAN + 0.5);
  }
}

// Runs once after make_vertices, as it reads the positions and multiplies the colours in place.
// The light direction is the unit vector of a point 45 degrees north of the centre.
void light(const grid& g, m3d_terr_rgn* w) {
  double c[2];
  geo_posn_scir_to_rad(c, g.centre[0], g.centre[1]);
  double l[3];
  m3d_posn_vec(c[0] + M_PI / 4, c[1], 1.0, l);
  // Border samples lack a neighbour on some side, so they take the shade of level ground at the
  // centre, cos 45 degrees or about 0.707.
  const float border = static_cast<float>(std::cos(M_PI / 4));
  auto at = [&](uint32_t i, uint32_t j, double* out) {
    const m3d_vtx& v = w->vtx[M3D_N * i + j];
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  };
  float shade[M3D_SAMPLES];
  for (uint32_t i = 0; i < M3D_N; ++i)
    for (uint32_t j = 0; j < M3D_N; ++j) {
      if (i == 0 || j == 0 || i == M3D_N - 1 || j == M3D_N - 1) {
        shade[M3D_N * i + j] = border;
        continue;
      }
      double p[3], nb[4][3];
      at(i, j, p);
      at(i + 1, j, nb[0]);   // north
      at(i, j + 1, nb[1]);   // east
      at(i - 1, j, nb[2]);   // south
      at(i, j - 1, nb[3]);   // west
      for (auto& d : nb)
        for (uint32_t k = 0; k < 3; ++k) d[k] -= p[k];
      double n[3] = {0, 0, 0}, x[3];
      // Sums the cross products of neighbouring edges around the point, west with north closing
      // the ring, so larger triangles weigh more. This order gives a normal pointing into the
      // ground, which the absolute value below makes irrelevant.
      for (uint32_t q = 0; q < 4; ++q) {
        cross(nb[q], nb[(q + 1) % 4], x);
        for (uint32_t k = 0; k < 3; ++k) n[k] += x[k];
      }
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // Coinciding or collinear neighbours leave almost no normal; a fixed axis avoids dividing by
      // zero.
      if (len < 0.0001) {
        n[0] = 0;
        n[1] = 1;
        n[2] = 0;
      } else {
        for (double& e : n) e /= len;
      }
      shade[M3D_N * i + j] = static_cast<float>(std::fabs(l[0] * n[0] + l[1] * n[1] + l[2] * n[2]));
    }
  for (uint32_t k = 0; k < M3D_SAMPLES; ++k) {
    m3d_vtx& v = w->vtx[k];
    v.r *= shade[k];
    v.g *= shade[k];
    v.b *= shade[k];
    v.a *= shade[k];
  }
}

}  // namespace

// Only the pointer is kept, so the source must outlive its use. The present mesh stays until the
// next update.
extern "C" void m3d_set_terr_src(const m3d_terr_src* src) { g_src = src; }
extern "C" const m3d_terr_rgn* m3d_work_get(void) { return &g_work; }
extern "C" float m3d_last_hgt(void) { return g_last_hgt; }

// The y axis points to the north pole, z to latitude and longitude zero, and x to 90 degrees east.
extern "C" void m3d_posn_vec(double lat, double lon, double r, double* out) {
  out[0] = r * std::cos(lat) * std::sin(lon);
  out[1] = r * std::sin(lat);
  out[2] = r * std::cos(lat) * std::cos(lon);
}

void m3d_terr_reset(void) {
  memset(&g_work, 0, sizeof g_work);
  g_last_hgt = 0;
}

bool m3d_terr_update_from(const m3d_view& v, const double* published_ref) {
  if (v.scir[0] > POLE_LIMIT || v.scir[0] < -POLE_LIMIT) return false;
  // A straight-line distance, so altitude counts as well. Measured from the published reference,
  // small moves add up until they reach 3000 m.
  if (dist3(published_ref, v.posn) < MOVE_M) return false;
  grid g{};
  if (!calc_grid(v, &g)) return false;
  // Static because its 115040 bytes exceed the task's 16384-byte stack. Working on it leaves
  // g_work whole when sampling fails.
  static m3d_terr_rgn scratch;
  scratch = g_work;
  if (!sample(g, &scratch)) return false;
  // Must precede make_vertices, which subtracts this reference.
  memcpy(scratch.ref, v.posn, sizeof scratch.ref);
  make_vertices(g, &scratch);
  light(g, &scratch);
  g_work = scratch;
  return true;
}
