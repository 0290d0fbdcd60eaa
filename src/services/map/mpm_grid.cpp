// The grid lines of a view: the first spacing row whose scale limit is not below the view's
// scale gives the parallels; the meridians take the following rows while they would lie closer
// than 10 pixels. Parallels run from the west to the east bound, meridians from the south to the
// north bound; a view across the 180-degree meridian takes its east bound a full turn on.
#include "mpm_grid.h"

#include <cmath>

#include "mpm_sty.h"
#include "mpm_utl.h"
#include "sys_usr.h"

namespace {

constexpr uint32_t ROWS = 28;
constexpr float SCALE_LIMIT[ROWS] = {0.2f, 0.3f, 0.5f, 0.8f, 1.2f, 2,    3,    5,    8,     12,
                                     20,   30,   50,   80,   120,  200,  300,  500,  800,   1200,
                                     2000, 3000, 5000, 8000, 12000, 20000, 30000, 50000};
// Arc minutes of the decimal-minute table; the seconds table differs in rows 1, 2, 4, 6, 7, 10.
constexpr double MINUTES[ROWS] = {0.0125, 0.02, 0.03, 0.05, 0.075, 0.125, 0.2,  0.3,  0.5,  0.75,
                                  1.25,   2,    3,    5,    7.5,   12.5,  20,   30,   45,   60,
                                  120,    180,  300,  450,  750,   1200,  1800, 2700};
// A zero, including the entries left out after row 10, means that the row uses its MINUTES value.
constexpr double SECONDS_ROWS[ROWS] = {0, 1.25 / 60, 2.0 / 60, 0, 5.0 / 60, 0, 12.5 / 60, 20.0 / 60, 0, 0, 1};
constexpr double MIN_TO_RAD = M_PI / (180 * 60);
constexpr double SEMI_TO_RAD = M_PI / 2147483648.0;
constexpr double HALF_PI = M_PI / 2;
enum : uint32_t { STYLE_GRID = 12, GRID_CLASS = 3, POSN_FMT_SECONDS = 1, PARALLEL_STEPS = 64 };
constexpr int8_t DECLUTTER_MIN = -1;

// A row past the table gives 0, which mpm_grid_lines takes as no grid at this scale.
double row_spacing(uint32_t r, bool seconds) {
  if (r >= ROWS) return 0;
  return (seconds && SECONDS_ROWS[r] > 0 ? SECONDS_ROWS[r] : MINUTES[r]) * MIN_TO_RAD;
}

}  // namespace

extern "C" {

void mpm_grid_spacing(const mpm_view* v, double* parallels, double* meridians) {
  const bool seconds = SYS_get_posn_frmt() == POSN_FMT_SECONDS;
  // A scale of 1.0 stops at row 4 (limit 1.2): 0.075 minutes, or 5 seconds of arc in the seconds
  // format.
  uint32_t r = 0;
  while (r < ROWS && SCALE_LIMIT[r] < v->scale) ++r;
  const double d = row_spacing(r, seconds);
  double m = d;
  const double ten_px = 10.0 * v->prj.lon_per_px_f * SEMI_TO_RAD;
  // Starts from the parallels' row, so meridians are never denser in angle than the table row of
  // the parallels allows. If ten pixels span 0.1 minutes of longitude, row 4 (0.075) is too close
  // and row 5 (0.125) is taken. The last row is kept even when it is still too close.
  for (uint32_t k = r; m > 0 && m < ten_px && k + 1 < ROWS;) m = row_spacing(++k, seconds);
  if (parallels) *parallels = d;
  if (meridians) *meridians = m;
}

// Both arrays must hold MPM_GRID_LINES_MAX entries. Lines beyond that are dropped from the north
// and east ends, and the counts are 0 when it returns false.
bool mpm_grid_lines(const mpm_view* v, double* lats, uint32_t* nlat, double* lons, uint32_t* nlon) {
  *nlat = *nlon = 0;
  double d, m;
  mpm_grid_spacing(v, &d, &m);
  if (!(d > 0) || !(m > 0)) return false;
  const double south = v->prj.south * SEMI_TO_RAD, north = v->prj.north * SEMI_TO_RAD;
  const double west = v->prj.west * SEMI_TO_RAD;
  double east = v->prj.east * SEMI_TO_RAD;
  // Bounds of 170 and -170 degrees become 170 and 190, so the longitudes rise steadily and may
  // exceed half a turn; the drawing folds them back.
  if (east < west) east += 2 * M_PI;
  // Starts one spacing below the multiple at or under the south bound, so that the lines reach
  // past the view's edge: 10.3 degrees at a 1-degree spacing starts at 9. A start at or beyond the
  // south pole moves up one spacing.
  double lat = std::floor(south / d) * d - d;
  if (lat <= -HALF_PI) lat += d;
  const double top = std::fmin(north + d, HALF_PI);
  for (; lat <= top && *nlat < MPM_GRID_LINES_MAX; lat += d) lats[(*nlat)++] = lat;
  for (double lon = std::floor(west / m) * m - m; lon <= east + m && *nlon < MPM_GRID_LINES_MAX; lon += m)
    lons[(*nlon)++] = lon;
  return true;
}

void mpm_draw_grid(mpm_view* v, GFX_ctx* ctx) {
  // Static, so the lists are shared by all calls: two drawings must not run this at the same time.
  static double lats[MPM_GRID_LINES_MAX], lons[MPM_GRID_LINES_MAX];
  uint32_t nlat, nlon;
  if (!mpm_grid_lines(v, lats, &nlat, lons, &nlon)) return;
  // Folds an angle into half a turn either side of zero, 190 degrees becoming -170, and clamps it
  // because +180 degrees does not fit in int32_t.
  auto semis = [](double rad) {
    double s = std::fmod(rad, 2 * M_PI);
    if (s >= M_PI) s -= 2 * M_PI;
    if (s < -M_PI) s += 2 * M_PI;
    return static_cast<int32_t>(std::lround(std::fmax(-2147483647.0, std::fmin(2147483647.0, s / SEMI_TO_RAD))));
  };
  const double west = lons[0], east = lons[nlon - 1];
  for (uint32_t i = 0; i < nlat; ++i) {
    int16_t pts[2 * (PARALLEL_STEPS + 1)];
    const int32_t la = semis(std::fmax(-HALF_PI + 1e-9, std::fmin(HALF_PI - 1e-9, lats[i])));
    for (uint32_t k = 0; k <= PARALLEL_STEPS; ++k) {
      // Interpolates on the unfolded longitudes and folds each point afterwards; folding the ends
      // first would send a parallel across the 180-degree meridian the long way round.
      const mpm_posn p{la, semis(west + (east - west) * k / double{PARALLEL_STEPS})};
      mpm_scrn s;
      mpm_utl_posn_to_scrn(v, &p, &s);
      pts[2 * k] = s.x, pts[2 * k + 1] = s.y;
    }
    mpm_sty_polyline(ctx, PARALLEL_STEPS + 1, pts, STYLE_GRID, 0);
  }
  // Each meridian is a single straight segment between the outermost parallels, with its north end
  // held just short of the pole.
  const int32_t s = semis(lats[0]), n = semis(std::fmin(lats[nlat - 1], HALF_PI - 1e-9));
  for (uint32_t j = 0; j < nlon; ++j) {
    const mpm_posn a{s, semis(lons[j])}, b{n, semis(lons[j])};
    mpm_scrn sa, sb;
    mpm_utl_posn_to_scrn(v, &a, &sa);
    mpm_utl_posn_to_scrn(v, &b, &sb);
    const int16_t pts[4] = {sa.x, sa.y, sb.x, sb.y};
    mpm_sty_polyline(ctx, 2, pts, STYLE_GRID, 0);
  }
}

void mpm_draw_grid_pass(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  const uint8_t s = v->cls_range[GRID_CLASS];
  const int32_t e = s == MPM_RANGE_DFLT ? int32_t{MPM_RANGE_ALL} : int32_t{s};
  // With a setting of 12 and an offset of 2, the grid shows up to range index 10 and is hidden
  // from 11. MPM_RANGE_ALL passes whatever the offset.
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
  const bool shown = range && v->declutter >= DECLUTTER_MIN && (v->cls_mask[0] & (1u << GRID_CLASS));
  // With the default setting, a coverage of 2 draws the grid even when the declutter level or the
  // class mask would hide it.
  if (shown || (s == MPM_RANGE_DFLT && v->coverage == 2)) mpm_draw_grid(v, ctx);
}

}  // extern "C"
