// Geographic referencing of charts through their property records 101 (information), 150
// (reference scale), 102 (projection), 103 (main area and its corners), 104 (plan view) and
// 105 onwards (insets).
#include "cht_geo.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cht_bytes.h"
#include "cht_guard.h"
#include "cht_proj.h"
#include "cht_vec.h"

namespace {

// Equatorial and polar radius in metres, handed to whichever projection set_up builds.
constexpr double EARTH_A = 6378137.0, EARTH_B = 6356752.0;

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; a mirrored coordinate
// therefore rounds to the mirrored result.
int32_t round_half_away(double v) { return int32_t(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)); }

// Reference units to chart units; both 0 for a scale of 0.001 or less.
int32_t to_chart_x(int32_t gx, const cht_ref_scale& r) {
  // The test keeps zero and negative scales out of the division. With x0 = 100 and s = 0.5, gx =
  // 110 gives 20.
  return r.s <= 0.001f ? 0 : round_half_away((double(gx) - r.x0) / r.s);
}
int32_t to_chart_y(int32_t gy, const cht_ref_scale& r) {
  // The sign flips because chart y runs against reference y: the larger reference y becomes the
  // smaller chart y. Code that builds or tests a box has to swap its y corners for this reason.
  return r.s <= 0.001f ? 0 : -round_half_away((double(gy) - r.y0) / r.s);
}

// Shifts by one turn at most, which is enough for the -360 to 360 that geo_in_range admits: 200
// becomes -160. Both -180 and 180 stay as they are.
double normalise_lon(double lon) {
  if (lon < -180) lon += 360;
  if (lon > 180) lon -= 360;
  return lon;
}

// A property of the chart by code: its bytes when it holds at least need bytes.
const uint8_t* prop(const cht_chart* c, int32_t code, int16_t need) {
  int16_t len = 0;
  const uint8_t* b = nullptr;
  // A missing record, a short one and one without bytes all come back as null, so callers need a
  // single test. The need they pass has to cover the furthest byte they go on to read.
  if (c->get_prop(code, &len, &b) != 1 || len < need || !b) return nullptr;
  return b;
}

cht_ref_scale ref_scale(const uint8_t* p) { return {cht::rdf32(p), cht::rdf32(p + 4), cht::rdf32(p + 8)}; }
// Reads 16 bytes as two corners: entries 0 and 2 are x values, 1 and 3 are y values.
void ref_box(const uint8_t* p, int32_t* box) {
  for (int i = 0; i < 4; ++i) box[i] = cht::rds32(p + 4 * i);
}

// A result of 1 is what lets later code use these records without testing prop for null again,
// provided it asks for the same codes and no greater lengths. The plan record is not required
// here.
int32_t check_geo(const cht_chart* c) {
  const uint8_t* info = prop(c, CHT_PROP_INFO, 16);
  if (!info) return CHT_GEO_NO_INFO;
  if (!prop(c, CHT_PROP_SCALE, 12) || !prop(c, CHT_PROP_PROJ, 32) || !prop(c, CHT_PROP_MAIN, 40))
    return CHT_GEO_INCOMPLETE;
  // Byte 15 of the information record is the number of insets; a value of 2 requires the records
  // CHT_PROP_INSET and CHT_PROP_INSET + 1.
  for (int32_t i = 0; i < info[15]; ++i)
    if (!prop(c, CHT_PROP_INSET + i, 16)) return CHT_GEO_INCOMPLETE;
  return 1;
}

// What the conversions share: the projection, the origin, the projected main area and the main
// area in chart units.
struct GeoRef {
  std::unique_ptr<cht_projection> proj;
  // Plane position of the projection's reference point. It is subtracted from every projected
  // coordinate, so the limits below are relative to it.
  double ox = 0, oy = 0;
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  // Chart edges in the order of the record's corners, not sorted: by1 exceeds by2 when reference y
  // rises from the first corner to the second.
  int32_t bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
  cht_ref_scale scale{};
  int32_t main_ref[4] = {};
};

// Fills g from the records. Only a result of 1 makes g usable; on any other result it may be empty
// or partly filled.
int32_t set_up(const cht_chart* c, GeoRef* g) {
  const int32_t res = check_geo(c);
  if (res != 1) return res;
  const uint8_t* pj = prop(c, CHT_PROP_PROJ, 32);
  const uint8_t* sc = prop(c, CHT_PROP_SCALE, 12);
  const uint8_t* mn = prop(c, CHT_PROP_MAIN, 40);
  const double lat0 = cht_dms_degrees(pj + 8), lon0 = cht_dms_degrees(pj + 14);
  // The low four bits choose the projection: 1 takes the Mercator one, which needs only the
  // longitude, and every other value takes the conic one with its two further angles.
  if ((pj[0] & 0x0F) == 1)
    g->proj = std::make_unique<cht_merc_proj>(lon0, EARTH_A, EARTH_B);
  else
    g->proj = std::make_unique<cht_lcc_proj>(lat0, lon0, cht_dms_degrees(pj + 20), cht_dms_degrees(pj + 26), EARTH_A,
                                             EARTH_B);
  g->proj->to_plane(lat0, lon0, &g->ox, &g->oy);
  double x1, y1, x2, y2;
  // After the 16 bytes of the box come four angles of 6 bytes each, latitude and longitude of two
  // opposite corners, which end at byte 40.
  g->proj->to_plane(cht_dms_degrees(mn + 16), cht_dms_degrees(mn + 22), &x1, &y1);
  g->proj->to_plane(cht_dms_degrees(mn + 28), cht_dms_degrees(mn + 34), &x2, &y2);
  x1 -= g->ox, x2 -= g->ox, y1 -= g->oy, y2 -= g->oy;
  // The corners may be stored in either order, so the limits are sorted here.
  g->min_x = std::fmin(x1, x2), g->max_x = std::fmax(x1, x2);
  g->min_y = std::fmin(y1, y2), g->max_y = std::fmax(y1, y2);
  g->scale = ref_scale(sc);
  ref_box(mn, g->main_ref);
  g->bx1 = to_chart_x(g->main_ref[0], g->scale), g->bx2 = to_chart_x(g->main_ref[2], g->scale);
  g->by1 = to_chart_y(g->main_ref[1], g->scale), g->by2 = to_chart_y(g->main_ref[3], g->scale);
  // A reference that maps no area (equal corners, or a main area of no width or height in chart
  // units) cannot convert anything.
  const bool finite = std::isfinite(g->min_x) && std::isfinite(g->max_x) && std::isfinite(g->min_y) &&
                      std::isfinite(g->max_y);
  // These differences are the divisors in chart_point and vec_xy_to_geo. A scale of 0.001 or less
  // also ends here, since it turns all four chart edges into 0.
  if (!finite || g->max_x == g->min_x || g->max_y == g->min_y || g->bx1 == g->bx2 || g->by1 == g->by2)
    return CHT_GEO_INCOMPLETE;
  return 1;
}

// The chart of an id for a geographic question, or the error.
int32_t chart_of(int32_t id, cht_chart** c) {
  // -15 means the module is not open, and c is then left untouched; -7 means that the id has no
  // chart.
  if (!cht_vec_is_open()) return -15;
  *c = cht_vec_chart(id);
  return *c ? 1 : -7;
}

bool geo_in_range(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -360 && lon <= 360;
}

// The projected position relative to the origin, and whether it lies in the main area.
bool project(const GeoRef& g, double lat, double lon, double* px, double* py) {
  // px and py are written even for a position outside the area. A NaN fails the comparisons and so
  // counts as outside, which is why vec_geo_to_xy tests for finite values itself.
  g.proj->to_plane(lat, normalise_lon(lon), px, py);
  *px -= g.ox, *py -= g.oy;
  return g.min_x <= *px && *px <= g.max_x && g.min_y <= *py && *py <= g.max_y;
}

// Linear map from the projected area to the chart edges, with y measured down from max_y. With
// min_y = 0, max_y = 200, by1 = 1000 and by2 = 0, py = 150 gives 0 + 1000 * 50 / 200 = 250.
// Positions outside the area are extrapolated.
void chart_point(const GeoRef& g, double px, double py, int32_t* x, int32_t* y) {
  *x = round_half_away(g.bx1 + (g.bx2 - g.bx1) * (px - g.min_x) / std::fabs(g.max_x - g.min_x));
  *y = round_half_away(g.by2 + (g.by1 - g.by2) * (g.max_y - py) / std::fabs(g.max_y - g.min_y));
}

}  // namespace

// Six bytes: degrees in 16 bits, a byte each of minutes and seconds, then ten-thousandths of a
// second in 16 bits. The magnitude is built first and the sign of the degrees applied last, so 12,
// 30, 36, 0 gives 12.51 and -12, 30, 36, 0 gives -12.51.
double cht_dms_degrees(const uint8_t* p) {
  const int16_t deg = int16_t(cht::rd16(p));
  const int8_t min = int8_t(p[2]), sec = int8_t(p[3]);
  const int16_t frac = int16_t(cht::rd16(p + 4));
  const double v = std::abs(deg) + (min + (sec + frac * 0.0001) / 60.0) / 60.0;
  return deg < 0 ? -v : v;
}

// Edges count as hits. The y test starts from b[3] because to_chart_y reverses the order; with
// origin 0 and scale 1, reference y from 0 to 50 covers chart y from -50 to 0. The corners must be
// in ascending order, or nothing is hit.
bool cht_box_hit(int32_t x, int32_t y, const cht_ref_scale& s, const int32_t* b) {
  return to_chart_x(b[0], s) <= x && x <= to_chart_x(b[2], s) && to_chart_y(b[3], s) <= y && y <= to_chart_y(b[1], s);
}

static int32_t vec_get_prop(int32_t id, const char* path, int32_t occurrence, int32_t nested, int32_t code,
                         uint8_t* buf, int32_t* size) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!size) return -9;
  const cht_group* g = c;
  // Without a path the property is read from the chart itself.
  if (path) {
    int32_t counter = occurrence;
    g = c->find(path, &counter, nested != 0);
    if (!g) return CHT_GEO_NO_GROUP;
  }
  int16_t len = 0;
  const uint8_t* bytes = nullptr;
  res = g->get_prop(code, &len, &bytes);
  if (res != 1) return res;
  const int32_t length = len > 0 ? len : 0;
  // A null buffer asks for the length only, so a caller can size its buffer and call again.
  if (!buf) {
    *size = length;
    return 1;
  }
  // A short buffer gets as much as fits, and size becomes minus the number of bytes left out: room
  // for 10 of 14 bytes gives -4 with -18. The copy must come before size is changed, and its test
  // keeps a negative size from becoming a huge count.
  if (*size < length) {
    if (*size > 0 && bytes) std::memcpy(buf, bytes, size_t(*size));
    *size -= length;
    return -18;
  }
  if (length > 0 && bytes) std::memcpy(buf, bytes, size_t(length));
  *size = length;
  return 1;
}

static int32_t vec_check_geo(int32_t id) {
  cht_chart* c = nullptr;
  const int32_t res = chart_of(id, &c);
  return res != 1 ? res : check_geo(c);
}

static int32_t vec_get_proj(int32_t id, int32_t* type, double* angles) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!type || !angles) return -9;
  res = check_geo(c);
  if (res != 1) return res;
  const uint8_t* pj = prop(c, CHT_PROP_PROJ, 32);
  *type = pj[0] & 0x0F;
  // Five angles from byte 2 on, ending at byte 32, so angles needs room for five doubles. Entries
  // 1 and 2 are the latitude and longitude that set_up takes as the origin.
  for (int i = 0; i < 5; ++i) angles[i] = cht_dms_degrees(pj + 2 + 6 * i);
  return 1;
}

static int32_t vec_get_box(int32_t id, int32_t which, cht_box* box) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!box || which < CHT_PROP_MAIN || which > 149) return -9;
  // Only the records this box needs are tested, so a chart that check_geo calls incomplete can
  // still answer here.
  const uint8_t* info = prop(c, CHT_PROP_INFO, 16);
  if (!info) return CHT_GEO_NO_INFO;
  const uint8_t* sc = prop(c, CHT_PROP_SCALE, 12);
  if (!sc) return CHT_GEO_NO_PROP;
  // With two insets, 106 passes because 106 - 104 is 2, while 107 is refused.
  if (which >= CHT_PROP_INSET && which - 104 > info[15]) return CHT_GEO_NO_INSET;
  const uint8_t* p = prop(c, which, 16);
  if (!p) return CHT_GEO_NO_PROP;
  int32_t b[4];
  ref_box(p, b);
  const cht_ref_scale s = ref_scale(sc);
  *box = {to_chart_x(b[0], s), to_chart_y(b[3], s), to_chart_x(b[2], s), to_chart_y(b[1], s)};
  return 1;
}

static int32_t vec_geo_to_xy(int32_t id, double lat, double lon, int32_t* x, int32_t* y) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!x || !y || !geo_in_range(lat, lon)) return -9;
  *x = *y = 0;
  GeoRef g;
  res = set_up(c, &g);
  if (res != 1) return res;
  double px, py;
  const bool inside = project(g, lat, lon, &px, &py);
  // Must precede chart_point, whose rounding converts to an integer and has no result for an
  // infinity or NaN.
  if (!std::isfinite(px) || !std::isfinite(py)) return -9;
  chart_point(g, px, py, x, y);
  // An outside position still delivers its extrapolated x and y along with the code.
  return inside ? 1 : CHT_GEO_OUTSIDE;
}

static int32_t vec_xy_to_geo(int32_t id, int32_t x, int32_t y, double* lat, double* lon) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!lat || !lon) return -9;
  GeoRef g;
  res = set_up(c, &g);
  if (res != 1) return res;
  // Inverse of chart_point: x = bx1 gives min_x and y = by2 gives max_y. The origin is added back
  // afterwards, because to_geo expects plane coordinates that are not relative to it.
  const double px = g.min_x + (x - g.bx1) * std::fabs(g.max_x - g.min_x) / (g.bx2 - g.bx1);
  const double py = g.max_y + std::fabs(g.max_y - g.min_y) * (g.by2 - y) / (g.by1 - g.by2);
  g.proj->to_geo(px + g.ox, py + g.oy, lat, lon);
  const bool inside = g.min_x <= px && px <= g.max_x && g.min_y <= py && py <= g.max_y;
  return inside ? 1 : CHT_GEO_OUTSIDE;
}

// Mode 1 takes a and b as latitude and longitude, mode 0 as chart x and y. A position in no area
// is not an error: the result is 1 with code 0.
static int32_t vec_locate(int32_t id, double a, double b, int32_t mode, int32_t* code) {
  cht_chart* c = nullptr;
  int32_t res = chart_of(id, &c);
  if (res != 1) return res;
  if (!code || (mode != 0 && mode != 1)) return -9;
  if (!std::isfinite(a) || !std::isfinite(b)) return -9;
  GeoRef g;
  res = set_up(c, &g);
  if (res != 1) return res;
  // The pointer cannot be null here, since set_up has already passed this record through
  // check_geo.
  const int32_t insets = prop(c, CHT_PROP_INFO, 16)[15];
  *code = 0;
  int32_t box[4];
  if (mode == 1) {
    if (!geo_in_range(a, b)) return -9;
    double px, py;
    if (!project(g, a, b, &px, &py)) return 1;
    int32_t x, y;
    chart_point(g, px, py, &x, &y);
    for (int32_t i = 0; i < insets; ++i) {
      ref_box(prop(c, CHT_PROP_INSET + i, 16), box);
      // A geographic position whose chart point falls under an inset's box is not reported as main
      // area; code stays 0.
      if (cht_box_hit(x, y, g.scale, box)) return 1;
    }
    *code = CHT_PROP_MAIN;
    return 1;
  }
  const int32_t x = round_half_away(a), y = round_half_away(b);
  // The plan view is optional and is tested first, so it wins over an inset or the main area at
  // the same point.
  if (const uint8_t* plan = prop(c, CHT_PROP_PLAN, 16)) {
    ref_box(plan, box);
    if (cht_box_hit(x, y, g.scale, box)) {
      *code = CHT_PROP_PLAN;
      return 1;
    }
  }
  // Provisional: an inset that contains the point replaces this code below, and the first such
  // inset wins.
  if (cht_box_hit(x, y, g.scale, g.main_ref)) *code = CHT_PROP_MAIN;
  for (int32_t i = 0; i < insets; ++i) {
    ref_box(prop(c, CHT_PROP_INSET + i, 16), box);
    if (cht_box_hit(x, y, g.scale, box)) {
      *code = CHT_PROP_INSET + i;
      return 1;
    }
  }
  return 1;
}

// The entries, each under the memory guard.
int32_t cht_vec_get_prop(int32_t id, const char* path, int32_t occurrence, int32_t nested, int32_t code,
                         uint8_t* buf, int32_t* size) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_get_prop(id, path, occurrence, nested, code, buf, size); });
}
int32_t cht_vec_check_geo(int32_t id) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_check_geo(id); });
}
int32_t cht_vec_get_proj(int32_t id, int32_t* type, double* angles) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_get_proj(id, type, angles); });
}
int32_t cht_vec_get_box(int32_t id, int32_t which, cht_box* box) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_get_box(id, which, box); });
}
int32_t cht_vec_geo_to_xy(int32_t id, double lat, double lon, int32_t* x, int32_t* y) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_geo_to_xy(id, lat, lon, x, y); });
}
int32_t cht_vec_xy_to_geo(int32_t id, int32_t x, int32_t y, double* lat, double* lon) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_xy_to_geo(id, x, y, lat, lon); });
}
int32_t cht_vec_locate(int32_t id, double a, double b, int32_t mode, int32_t* code) {
  return cht_guarded(cht_ctx().setup_err, [&] { return vec_locate(id, a, b, mode, code); });
}
