// The map projection of a view: an equirectangular projection about the view centre with the
// longitude scale stretched by 1 / cos(centre latitude), then turned about the centre. The set-up
// does the floating-point work once per redraw; points are projected with integers only.
#include "mpm_utl.h"

#include <algorithm>
#include <cmath>

#include "mth_q15.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_utl";
enum : uint32_t {
  LINE_ANCHOR_KIND = 1925,
  LINE_NO_HEIGHT = 2689,
  LINE_NO_WIDTH = 2693,
  LINE_NO_LON_WIDTH = 2766,
  LINE_SPAN = 2801,
  LINE_SCALE_KIND = 2933,
  LINE_LOCK_RECORD = 2941,
  LINE_LOCK_BOUNDS = 3038,
  LINE_NOT_DRAWABLE = 2660,
};
enum : int32_t { LAT_MAX = 0x3FFFFFFF, LOCK_MS = 30, LOCK_RETRIES = 1000 };

constexpr float M_TO_SCIR = 107.173187f;
constexpr float SCIR_TO_DEG = 8.381903e-8f;
constexpr float SCIR_TO_RAD = 1.462918079267163e-9f;
constexpr double RAD_TO_SCIR = 2147483648.0 / 3.14159265358979323846;
constexpr float MOVING_MPS = 0.447f;

// Range tables of the lightning (A), terrain (B) and traffic (C) pages, metres, by display size.
const float TBL_A[2][5] = {{92599.453f, 92599.453f, 185198.91f, 370397.81f, 740795.63f},
                           {115749.31f, 115749.31f, 231498.63f, 462997.25f, 925994.5f}};
const float TBL_B[2][9] = {
    {3703.978f, 3703.978f, 7407.956f, 18519.891f, 37039.781f, 92599.453f, 185198.91f, 370397.81f, 740795.63f},
    {4629.9727f, 4629.9727f, 9259.9453f, 23149.863f, 46299.727f, 115749.31f, 231498.63f, 462997.25f, 925994.5f}};
const float TBL_C[7] = {3703.978f, 3703.978f, 7407.956f, 22223.869f, 44447.738f, 88895.477f, 148159.13f};

// ceil(log2 v) for v >= 1.
int32_t ceil_log2(uint64_t v) {
  int32_t n = 0;
  for (uint64_t x = v - 1; x != 0; x >>= 1) ++n;
  return n;
}

int32_t round_pos(float f) {
  const double d = static_cast<double>(f) + 0.5;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return d < 0.0 ? 0 : static_cast<int32_t>(d);
}

int32_t wrap_add(int32_t a, int64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t rad_to_scir(float rad) {
  const double s = std::fmod(static_cast<double>(rad) * RAD_TO_SCIR, 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(s)));
}

// Semaphore 32 guards the view records for the request task: 1 + 1000 tries of 30 ms.
bool lock_views() {
  for (int32_t i = 0; i <= LOCK_RETRIES; ++i)
    if (tsk_usr_reserve_smphr(MPM_SMPHR_GEOM, LOCK_MS) == 0) return true;
  return false;
}

int16_t negated_degrees(int32_t a) {
  const float deg = static_cast<float>(a) * SCIR_TO_DEG;
  return static_cast<int16_t>(a > 0 ? -static_cast<int32_t>(deg + 0.5f) : static_cast<int32_t>(0.5f - deg));
}

bool rotated(const mpm_view* v) { return v->orient != 0 && !v->north_up_forced; }

// The small traffic windows keep 40 pixels of their count out of the scale.
int32_t small_window_margin(const mpm_view* v) {
  if (!v->trfc_page) return 0;
  const bool small = (v->dsp_w == 217 && v->dsp_h == 217) || (v->dsp_w == 302 && v->dsp_h == 218);
  return small ? 40 : 0;
}

// The view's scale after a set-up, by view kind; false for a kind without a rule.
bool derive_scale(mpm_view* v, uint8_t ri, int32_t margin) {
  const int sz = SYS_get_dspl_size() == 0 ? 0 : 1;
  const float px = static_cast<float>(v->alt_size == 1 ? v->main_w : v->main_h);
  switch (v->view_kind) {
    case 0:
      v->scale = v->range_tbl[ri < MPM_RANGES ? ri : MPM_RANGES - 1];
      return true;
    case 1:
      if (px > 0.0f) v->scale = TBL_A[sz][ri < 5 ? ri : 4] / px * (v->layout_kind1 == 2 ? 0.7f : 1.0f);
      return true;
    case 2:
      if (px > 0.0f) v->scale = TBL_B[sz][ri < 9 ? ri : 8] / px * (v->terr.layout_kind2 ? 1.0f : 0.7f);
      return true;
    case 3:
      if (px - static_cast<float>(margin) > 0.0f) v->scale = TBL_C[ri < 7 ? ri : 6] / (px - static_cast<float>(margin));
      return true;
    default:
      return false;
  }
}

// The bounds of a turned view from its four outer corners, beginning at the northernmost.
void rotated_bounds(const mpm_view* v, mpm_prj* r) {
  const int16_t w = v->prj_w, h = v->prj_h;
  const mpm_scrn c[4] = {{-1, -1}, {w, -1}, {w, h}, {-1, h}};
  mpm_posn p[4];
  for (int i = 0; i < 4; ++i) mpm_utl_pix_to_posn(v, &c[i], &p[i]);
  int n = 0;
  for (int i = 1; i < 4; ++i)
    if (p[i].lat > p[n].lat) n = i;
  r->north = p[n].lat;
  r->east = p[(n + 1) & 3].lon;
  r->south = p[(n + 2) & 3].lat;
  r->west = p[(n + 3) & 3].lon;
}

int32_t shifted(int64_t v, int32_t n) { return static_cast<int32_t>(n >= 0 ? v << n : v >> -n); }

// The fixed-point coefficients and bounds of step 5 of the set-up.
void set_coefficients(mpm_prj* r, int32_t h, int32_t w, int32_t half_lat, int32_t half_lon) {
  const int64_t slat = 2 * static_cast<int64_t>(half_lat), slon = 2 * static_cast<int64_t>(half_lon);
  const int32_t hh = 30 - ceil_log2(static_cast<uint64_t>(h)), hw = 30 - ceil_log2(static_cast<uint64_t>(w));
  const int32_t nlat = 16 - ceil_log2(static_cast<uint64_t>(slat)), nlon = 16 - ceil_log2(static_cast<uint64_t>(slon));
  const int32_t slat2 = shifted(slat, nlat), slon2 = shifted(slon, nlon);
  const int16_t q1 = static_cast<int16_t>(static_cast<int32_t>(-(static_cast<int64_t>(h) << hh)) / slat2);
  const int16_t q2 = static_cast<int16_t>(static_cast<int32_t>(static_cast<int64_t>(w) << hw) / slon2);
  const int16_t q3 = static_cast<int16_t>(static_cast<int32_t>(-(static_cast<int64_t>(w) << hw)) / slon2);
  r->lat_to_x = static_cast<int16_t>((q1 * r->rot_sin) >> 15);
  r->lat_to_y = static_cast<int16_t>((q1 * r->rot_cos) >> 15);
  r->lon_to_x = static_cast<int16_t>((q2 * r->rot_cos) >> 15);
  r->lon_to_y = static_cast<int16_t>((q3 * r->rot_sin) >> 15);
  r->lat_shift = static_cast<uint8_t>(hh - nlat - 2);
  r->lon_shift = static_cast<uint8_t>(hw - nlon - 2);
  r->north = wrap_add(r->ctr_lat, half_lat);
  r->south = wrap_add(r->ctr_lat, -static_cast<int64_t>(half_lat));
  r->east = wrap_add(r->ctr_lon, half_lon);
  r->west = wrap_add(r->ctr_lon, -static_cast<int64_t>(half_lon));
  r->wraps = r->west > r->east;
}

// coef_a x da / 2^sa + coef_b x db / 2^sb, exactly, with a zero first coefficient leaving the
// second term alone.
int64_t two_terms(int16_t ca, int32_t da, uint8_t sa, int16_t cb, int32_t db, uint8_t sb) {
  if (ca == 0) return (static_cast<int64_t>(cb) * db) >> sb;
  if (cb == 0) return (static_cast<int64_t>(ca) * da) >> sa;
  const uint8_t m = sa > sb ? sa : sb;
  // Products are below 2^46: a difference of shifts up to 16 bits stays within 64 bits.
  if (m - sa <= 16 && m - sb <= 16)
    return ((static_cast<int64_t>(ca) * da) * (int64_t{1} << (m - sa)) + (static_cast<int64_t>(cb) * db) * (int64_t{1} << (m - sb))) >> m;
  const __int128 a = static_cast<__int128>(static_cast<int64_t>(ca) * da) << (m - sa);
  const __int128 b = static_cast<__int128>(static_cast<int64_t>(cb) * db) << (m - sb);
  return static_cast<int64_t>((a + b) >> m);
}

// Both coordinates for shifts further apart than 16 bits, term by term; out of line, so that the
// common path keeps its registers.
struct pix64 {
  int64_t x, y;
};
__attribute__((noinline)) pix64 both_terms_apart(const mpm_prj* r, int32_t dlat, int32_t dlon) {
  return {two_terms(r->lat_to_x, dlat, r->lat_shift, r->lon_to_x, dlon, r->lon_shift),
          two_terms(r->lon_to_y, dlon, r->lon_shift, r->lat_to_y, dlat, r->lat_shift)};
}

// Saturated to 32 bits by selection, without a branch.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX)); }

// A quarter, rounded half away from zero, on the magnitude: projected points fall on either side
// of the centre at random, and a branch on the sign would be mispredicted for half of them.
int32_t quarter_rounded(int64_t v) {
  const int64_t sign = v >> 63;                 // 0 or -1
  const int64_t mag = (v ^ sign) - sign;
  return clamp32((((mag + 2) >> 2) ^ sign) - sign);
}

int32_t sat_add(int32_t a, int32_t b) { return clamp32(static_cast<int64_t>(a) + b); }

// What the projection of a point needs of the record and the margin, read once for a run of
// points. Both coordinates share the two shifts: up to 16 bits apart (near), each sum of the two
// terms over the larger shift fits 64 bits, and a zero coefficient leaves the other term exactly
// alone. The coefficients are taken already scaled to the larger shift; an int16 moved up by 16
// bits still fits 32 bits, so each term is one 32 x 32-bit product.
struct pix_setup {
  bool near;
  uint8_t sm;
  int32_t lat_x, lon_x, lon_y, lat_y;
  int32_t ctr_lat, ctr_lon, ctr_x, ctr_y;
  int64_t m, w, h;
};

pix_setup pix_setup_of(const mpm_prj* r, uint16_t margin) {
  const uint8_t sa = r->lat_shift, sb = r->lon_shift, sm = sa > sb ? sa : sb;
  const uint32_t ka = static_cast<uint32_t>(sm - sa), kb = static_cast<uint32_t>(sm - sb);
  pix_setup s{};
  s.near = ka <= 16 && kb <= 16;
  s.sm = sm;
  if (s.near) {
    s.lat_x = static_cast<int32_t>(r->lat_to_x * (int32_t{1} << ka));
    s.lat_y = static_cast<int32_t>(r->lat_to_y * (int32_t{1} << ka));
    s.lon_x = static_cast<int32_t>(r->lon_to_x * (int32_t{1} << kb));
    s.lon_y = static_cast<int32_t>(r->lon_to_y * (int32_t{1} << kb));
  }
  s.ctr_lat = r->ctr_lat;
  s.ctr_lon = r->ctr_lon;
  s.ctr_x = r->ctr_x;
  s.ctr_y = r->ctr_y;
  s.m = margin;
  s.w = 2 * int64_t{r->ctr_x};
  s.h = 2 * int64_t{r->ctr_y};
  return s;
}

inline pix64 near_terms(const pix_setup& s, int32_t dlat, int32_t dlon) {
  return {(int64_t{s.lat_x} * dlat + int64_t{s.lon_x} * dlon) >> s.sm, (int64_t{s.lon_y} * dlon + int64_t{s.lat_y} * dlat) >> s.sm};
}

// The pixel of the sums over the shifts, and its outcode. Left excludes right, above excludes
// below. The codes come from the signs of the differences, without a branch: a point's side of an
// edge is as random as the points.
inline uint16_t placed(const pix_setup& s, pix64 q, mpm_pix* out) {
  const int32_t x = sat_add(quarter_rounded(q.x), s.ctr_x), y = sat_add(quarter_rounded(q.y), s.ctr_y);
  out->x = x;
  out->y = y;
  const int64_t px = x, py = y;
  const uint32_t left = static_cast<uint32_t>(static_cast<uint64_t>(px + s.m) >> 63);
  const uint32_t right = static_cast<uint32_t>(static_cast<uint64_t>(s.w + s.m - px) >> 63) & ~left;
  const uint32_t above = static_cast<uint32_t>(static_cast<uint64_t>(py + s.m) >> 63);
  const uint32_t below = static_cast<uint32_t>(static_cast<uint64_t>(s.h + s.m - py) >> 63) & ~above;
  return static_cast<uint16_t>(left * MPM_OUT_LEFT | right * MPM_OUT_RIGHT | above * MPM_OUT_ABOVE | below * MPM_OUT_BELOW);
}

inline int32_t offset_from(int32_t v, int32_t c) { return static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(c)); }

// A run of points under one set-up; the near case is one loop without calls or branches.
void project_run(const mpm_posn* __restrict p, mpm_pix* __restrict out, uint16_t* __restrict codes, uint32_t n,
                 const pix_setup& s, const mpm_prj* r) {
  if (s.near) {
    for (uint32_t i = 0; i < n; ++i)
      codes[i] = placed(s, near_terms(s, offset_from(p[i].lat, s.ctr_lat), offset_from(p[i].lon, s.ctr_lon)), &out[i]);
  } else {
    for (uint32_t i = 0; i < n; ++i)
      codes[i] = placed(s, both_terms_apart(r, offset_from(p[i].lat, s.ctr_lat), offset_from(p[i].lon, s.ctr_lon)), &out[i]);
  }
}

int32_t q15_to_pixels(int32_t v) { return v > 0 ? (v + 0x3FFF) / 0x8000 : (v - 0x3FFF) / 0x8000; }

// The ground track in semicircles while it is valid; moving says whether the aircraft moves.
bool track(int32_t* angle, bool* moving) {
  float trk = 0.0f, gs = 0.0f;
  *moving = false;
  if (!pvt_intf_get_trk(&trk) || !(std::fabs(trk) < 1e24f)) return false;
  *moving = pvt_intf_get_gs(&gs) && gs > MOVING_MPS;
  *angle = rad_to_scir(trk);
  return true;
}

bool moving_track(int32_t* angle) {
  bool moving = false;
  return track(angle, &moving) && moving;
}

bool heading(int32_t* angle) { return iop_ahrs_get_hdg_scir(1, angle); }

bool desired_track(int32_t* angle) {
  float dtk = 0.0f;
  if (!NAV_get_angle(1, 1, &dtk) || !(std::fabs(dtk) < 1e24f)) return false;
  *angle = rad_to_scir(dtk);
  return true;
}

// The source of the navigation map's orientation setting: its effective orientation, 0 for none.
uint8_t nav_map_rotation(uint8_t orient, int32_t* a) {
  bool moving = false;
  switch (orient) {
    case 1:
      if (track(a, &moving)) {
        if (moving) return 1;
        return heading(a) ? 1 : 0;
      }
      return heading(a) ? 3 : 0;
    case 2:
      if (desired_track(a)) return 2;
      if (moving_track(a)) return 1;
      return heading(a) ? 3 : 0;
    case 3:
      if (heading(a)) return 3;
      return moving_track(a) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

int32_t mpm_utl_small_margin(const mpm_view* v) { return small_window_margin(v); }
bool mpm_utl_derive_scale(mpm_view* v, uint8_t ri) { return derive_scale(v, ri, small_window_margin(v)); }
float mpm_utl_tbl_b(uint8_t i) { return TBL_B[SYS_get_dspl_size() == 0 ? 0 : 1][i < 9 ? i : 8]; }

bool mpm_utl_fix_posn(mpm_posn* p) {
  double r[2];
  if (pvt_intf_get_fix() < 2 || !pvt_intf_get_posn(0, r) || !std::isfinite(r[0]) || !std::isfinite(r[1])) return false;
  constexpr double TO_SCIR = 2147483648.0 / M_PI;
  p->lat = static_cast<int32_t>(std::lround(r[0] * TO_SCIR));
  p->lon = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(r[1] * TO_SCIR))));
  return true;
}

extern "C" bool mpm_utl_heading(int32_t* angle) { return heading(angle); }
extern "C" bool mpm_utl_moving_track(int32_t* angle) { return moving_track(angle); }
extern "C" bool mpm_utl_desired_track(int32_t* angle) { return desired_track(angle); }

extern "C" bool mpm_utl_get_rot(mpm_view* v, int32_t* angle) {
  const uint8_t before = v->orient_eff;
  int32_t a = 0;
  uint8_t eff = before;
  switch (v->view_kind) {
    case 0:
      eff = nav_map_rotation(v->orient, &a);
      if (eff == 0) a = 0;
      break;
    case 1:
      if (heading(&a) || moving_track(&a)) {
        eff = 3;
      } else {
        eff = 4;
        a = v->rot_last;
      }
      break;
    case 2:
    case 3:
      if (heading(&a)) {
        eff = 3;
      } else if (moving_track(&a)) {
        eff = 1;
      } else {
        eff = 1;
        a = v->rot_last;
      }
      break;
    default:
      a = 0;
      break;
  }
  v->orient_eff = eff;
  *angle = a;
  return eff != before;
}

extern "C" void mpm_utl_set_spd(mpm_view* v) { v->nav_spd = nav_intf_get_spd(); }

extern "C" void mpm_utl_get_anchor(mpm_view* v, uint32_t packed, mpm_scrn* out) {
  const int32_t px = static_cast<int16_t>(packed & 0xFFFF), py = static_cast<int16_t>(packed >> 16);
  const int32_t w = v->dsp_w, h = v->dsp_h, x0 = v->dsp_x, y0 = v->dsp_y;
  int32_t x = w / 2 + x0, y = h / 2 + y0;
  if (v->ptr_active || v->view_kind == 0) {
    x = px + x0 - v->pan_x;
    y = py + y0 - v->pan_y;
  } else if (v->view_kind == 1) {
    if (v->layout_kind1 != 3) y = 7 * (h / 8) + y0;
  } else if (v->view_kind == 2) {
    if (v->terr.layout_kind2 != 1) y = 7 * (h / 8) + y0;
  } else if (v->view_kind != 3) {
    UTL_rpt_err(SRC, LINE_ANCHOR_KIND, UTL_RPT_FATAL, "view kind");
    return;
  }
  out->x = static_cast<int16_t>(x);
  out->y = static_cast<int16_t>(y);
  v->anchor_x = out->x;
  v->anchor_y = out->y;
}

extern "C" uint16_t mpm_utl_posn_to_pix(const mpm_posn* p, mpm_pix* out, uint16_t margin, const mpm_prj* r) {
  const int32_t dlat = static_cast<int32_t>(static_cast<uint32_t>(p->lat) - static_cast<uint32_t>(r->ctr_lat));
  const int32_t dlon = static_cast<int32_t>(static_cast<uint32_t>(p->lon) - static_cast<uint32_t>(r->ctr_lon));
  const pix_setup s = pix_setup_of(r, margin);
  if (!s.near) return placed(s, both_terms_apart(r, dlat, dlon), out);
  return placed(s, near_terms(s, dlat, dlon), out);
}

extern "C" void mpm_utl_posns_to_pix(const mpm_posn* p, mpm_pix* out, uint16_t* codes, uint32_t n, uint16_t margin,
                                     const mpm_prj* r) {
  if (!p || !out || !codes || !r) return;
  project_run(p, out, codes, n, pix_setup_of(r, margin), r);
}

extern "C" uint16_t mpm_utl_posn_to_scrn(const mpm_view* v, const mpm_posn* p, mpm_scrn* out) {
  constexpr int32_t LIM = 16383;
  mpm_pix px;
  uint16_t flags = mpm_utl_posn_to_pix(p, &px, 0, &v->prj);
  if (px.x < -LIM || px.x > LIM) {
    px.x = px.x < 0 ? -LIM : LIM;
    flags |= MPM_SCRN_X_CLAMPED;
  }
  if (px.y < -LIM || px.y > LIM) {
    px.y = px.y < 0 ? -LIM : LIM;
    flags |= MPM_SCRN_Y_CLAMPED;
  }
  out->x = static_cast<int16_t>(px.x);
  out->y = static_cast<int16_t>(px.y);
  return flags;
}

extern "C" void mpm_utl_pix_to_posn(const mpm_view* v, const mpm_scrn* s, mpm_posn* out) {
  const mpm_prj& r = v->prj;
  const int32_t dx = s->x - v->prj_w / 2, dy = s->y - v->prj_h / 2;
  const int32_t f = r.rot_cos * dy + r.rot_sin * dx, g = r.rot_cos * dx - r.rot_sin * dy;
  out->lat = wrap_add(r.ctr_lat, -static_cast<int64_t>(r.lat_per_px) * q15_to_pixels(f));
  out->lon = wrap_add(r.ctr_lon, static_cast<int64_t>(r.lon_per_px) * q15_to_pixels(g));
}

extern "C" bool mpm_utl_set_prj(mpm_view* v, const mpm_posn* ctr) {
  mpm_prj r{};
  const int32_t margin = small_window_margin(v);
  int32_t rot = v->ptr_active ? v->prj.rotation : 0;
  if (!v->ptr_active && !v->north_up_forced) mpm_utl_get_rot(v, &rot);
  r.rotation = rot;
  r.rot_deg = negated_degrees(rot);
  r.rot_sin = mth_sin_q15(static_cast<uint16_t>(static_cast<uint32_t>(rot) >> 16));
  r.rot_cos = mth_cos_q15(static_cast<uint16_t>(static_cast<uint32_t>(rot) >> 16));
  r.range_idx = v->prj.range_idx;
  r.range_ofst = v->prj.range_ofst;

  int32_t h = 0, w = 0, half_lat = 0, half_lon = 0;
  for (;;) {
    const float scale = v->view_kind == 0 ? v->range_tbl[r.range_idx < MPM_RANGES ? r.range_idx : MPM_RANGES - 1] : v->scale;
    r.lat_per_px_f = scale * M_TO_SCIR;
    r.lat_per_px = round_pos(r.lat_per_px_f);
    // A view without a positive scale or two pixels each way has nothing to draw.
    if (!(r.lat_per_px_f > 0.0f) || r.lat_per_px < 1 || v->prj_h < 2 || v->prj_w < 2) {
      UTL_rpt_err(SRC, LINE_NOT_DRAWABLE, 0, "view not drawable");
      return false;
    }
    if (LAT_MAX / r.lat_per_px < 1) {
      UTL_rpt_err(SRC, LINE_NO_HEIGHT, UTL_RPT_FATAL, "scale");
      return false;
    }
    if (INT32_MAX / r.lat_per_px < 1) {
      UTL_rpt_err(SRC, LINE_NO_WIDTH, UTL_RPT_FATAL, "scale");
      return false;
    }
    h = std::min<int32_t>(v->prj_h, LAT_MAX / r.lat_per_px) & ~1;
    w = std::min<int32_t>(v->prj_w, INT32_MAX / r.lat_per_px) & ~1;
    if (h < 2 || w < 2) {
      UTL_rpt_err(SRC, LINE_NOT_DRAWABLE, 0, "view not drawable");
      return false;
    }
    v->prj_h = static_cast<int16_t>(h);
    v->prj_w = static_cast<int16_t>(w);
    r.ctr_y = static_cast<int16_t>(h / 2);
    half_lat = round_pos(static_cast<float>(h / 2) * r.lat_per_px_f);
    const double detail = std::ceil(32.0 - std::log2(static_cast<double>(r.lat_per_px) * 3.2 * 4.8607593));
    r.detail_bits = static_cast<uint8_t>(detail > 0.0 ? static_cast<int32_t>(detail) : 0);
    r.finest_bits = 24;

    const int64_t s = static_cast<int64_t>(half_lat) + r.lat_per_px;
    int64_t lat = ctr->lat;
    if (lat + s > LAT_MAX) lat = LAT_MAX - s;
    if (lat - s < -LAT_MAX) lat = s - LAT_MAX;
    r.ctr_lat = static_cast<int32_t>(lat);
    r.ctr_lon = ctr->lon;

    r.lon_per_px_f = r.lat_per_px_f / std::cos(static_cast<float>(r.ctr_lat) * SCIR_TO_RAD);
    r.lon_per_px = round_pos(r.lon_per_px_f);
    if (r.lon_per_px < 1 || INT32_MAX / r.lon_per_px < 1) {
      UTL_rpt_err(SRC, LINE_NO_LON_WIDTH, UTL_RPT_FATAL, "scale");
      return false;
    }
    w = std::min<int32_t>(w, INT32_MAX / r.lon_per_px) & ~1;
    if (w < 2) {
      UTL_rpt_err(SRC, LINE_NOT_DRAWABLE, 0, "view not drawable");
      return false;
    }
    v->prj_w = static_cast<int16_t>(w);
    r.ctr_x = static_cast<int16_t>(w / 2);
    half_lon = round_pos(static_cast<float>(w / 2) * r.lon_per_px_f);

    const double hl = half_lon, ha = half_lat;
    const double reach = (rotated(v) ? std::sqrt(hl * hl + ha * ha) : hl) + r.lat_per_px;
    if (reach < 2147483647.0 || r.range_idx <= 1) break;
    --r.range_idx;
    if (v->view_kind != 0) {
      UTL_rpt_err(SRC, LINE_SPAN, UTL_RPT_FATAL, "span");
      return false;
    }
  }
  set_coefficients(&r, h, w, half_lat, half_lon);

  if (!lock_views()) {
    UTL_rpt_err(SRC, LINE_LOCK_RECORD, UTL_RPT_FATAL, "view lock");
    return false;
  }
  v->prj = r;
  const bool kind_ok = derive_scale(v, r.range_idx, margin);
  tsk_usr_release_smphr(MPM_SMPHR_GEOM);
  if (!kind_ok) {
    UTL_rpt_err(SRC, LINE_SCALE_KIND, UTL_RPT_FATAL, "view kind");
    return false;
  }

  if (rotated(v)) rotated_bounds(v, &r);
  if (r.north > LAT_MAX) r.north = LAT_MAX;
  if (r.south < -LAT_MAX) r.south = -LAT_MAX;
  r.wraps = r.west > r.east;
  if (!lock_views()) {
    UTL_rpt_err(SRC, LINE_LOCK_BOUNDS, UTL_RPT_FATAL, "view lock");
    return false;
  }
  v->prj.north = r.north;
  v->prj.east = r.east;
  v->prj.south = r.south;
  v->prj.west = r.west;
  v->prj.wraps = r.wraps;
  tsk_usr_release_smphr(MPM_SMPHR_GEOM);
  return true;
}
