// The route layer: the view's route (the active flight plan, a stored route) walked leg by leg
// from its segment record, each leg drawn by its type in the style of its segment and of its
// place against the active leg; the active leg last; the direct-to leg from the navigation
// task's origin. A leg that cannot be drawn (no position, a type without one, an arc record that
// is no arc) is left out and the rest of the route is drawn.
#include "mpm_rte.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "mpm_avd.h"
#include "mpm_gc_line.h"
#include "mpm_lbl_draw.h"
#include "mpm_leg_sty.h"
#include "mpm_mdb_ftr.h"
#include "mpm_rte_lbl.h"
#include "mpm_rte_state.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "res_bank.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "utl_rpt.h"

namespace {

// mpm_draw_rte chooses what to draw from the view's route state in rte_sel and the navigation
// state, and hands routes to mpm_draw_legs and direct-to courses to mpm_draw_dto. Both end in
// mpm_draw_leg, which picks the geometry by leg type. The walk carries each leg's end over as the
// next leg's start. While it runs, the view collects line segments and waypoints, and the labels
// are drawn last. A latitude of NO_POSN marks a missing position throughout.
constexpr char SRC_DRAW[] = "mpm_draw";
constexpr double PI_D = 3.14159265358979323846;
constexpr double SEMI_TO_RAD = PI_D / 2147483648.0;
constexpr double RAD_TO_SEMI = 2147483648.0 / PI_D;
// INT32_MIN is far beyond the poles at +-0x40000000, so no real latitude collides with it.
constexpr int32_t NO_POSN = INT32_MIN;
constexpr int32_t TENTH_MILLIDEG = 1193;     // 0.0001 degree in semicircles
constexpr float ARC_SNAP_M = 463.0f;         // an arc starts at the previous leg's end this close
constexpr float MANSEQ_M = 926000.0f;        // 500 NM
constexpr float STUB_TURN = 1.8325957f;      // 105 degrees
constexpr uint32_t NAME_PTS = 100;
constexpr float HALF_EARTH_M = 20003931.0f;  // no leg distance or radius reaches further

enum : uint8_t {
  SETTING_ALL = 28,
  SETTING_AUTO = 29,
  DECLUTTER_ALWAYS = 3,
  NAV_DTO_RTE = 2,
  NAV_DTO_OFF = 3,
  NAV_MODE_OBS = 1,
  VIEW_STATE_NONE = 3,
  NAME_LBL_PAIR_TEXT = 24,
  NAME_LBL_PAIR_BOX = 23,
  ROUTE_SYM_CLS = 9,
  FONT_NONE = 4,
};

bool valid(const mpm_posn& p) { return p.lat != NO_POSN; }
// A distance or radius of a leg that can be drawn (the "no value" 1e25 and NaN cannot).
bool usable_m(float d) { return d > 0.0f && d < HALF_EARTH_M; }
// The bound rejects NaN, infinities and huge "no value" numbers, while courses some turns off
// still pass.
bool usable_rad(float a) { return std::isfinite(a) && std::fabs(a) < 100.0f; }

mpm_posn semis_of(double lat, double lon) {
  return {static_cast<int32_t>(std::lround(lat * RAD_TO_SEMI)),
          static_cast<int32_t>(static_cast<int64_t>(std::llround(lon * RAD_TO_SEMI)))};
}

uint32_t leg_wpt(const uint8_t* leg) { return static_cast<uint32_t>(leg[RTE_LEG_OFS_WPT]) | leg[RTE_LEG_OFS_WPT + 1] << 8 |
                                              leg[RTE_LEG_OFS_WPT + 2] << 16 | static_cast<uint32_t>(leg[RTE_LEG_OFS_WPT + 3]) << 24; }
// Record fields are put together byte by byte, low byte first, so they need no alignment.
uint32_t leg_u32(const uint8_t* leg, uint32_t at) {
  return static_cast<uint32_t>(leg[at]) | leg[at + 1] << 8 | leg[at + 2] << 16 | static_cast<uint32_t>(leg[at + 3]) << 24;
}

bool is_plain(uint8_t t) { return t == RTE_LEG_CA || t == RTE_LEG_FA || t == RTE_LEG_VA; }
bool is_special(uint8_t t) { return t == 18 || (t >= 19 && t <= 22); }
// Legs that end at a computed point and not at a waypoint; the walk cannot take its first start
// from them.
bool ends_computed(uint8_t t) { return (t >= 1 && t <= 5) || (t >= 18 && t <= 22); }
bool is_course_named(uint8_t t) { return t == 6 || t == 14 || t == 17; }

// A great-circle line in a style: its screen points into pts (up to max) when given.
uint32_t line(mpm_view* v, GFX_ctx* ctx, const mpm_posn& a, const mpm_posn& b, uint8_t style, int16_t* pts = nullptr,
              uint32_t max = 0) {
  return mpm_draw_gc_line(v, ctx, &a, &b, style, pts, max);
}

// Nothing is drawn when any of the low four flags of the projection is set, which marks a point
// that is off screen.
void end_dot(mpm_view* v, GFX_ctx* ctx, const mpm_posn& p, uint8_t style) {
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) return;
  mpm_sty_circle(ctx, s.x, s.y, MPM_RTE_DOT_PX, style, 0);
}

mpm_posn along(const mpm_posn& p, float dist, float crs) {
  mpm_posn out{};
  mpm_avd_offset_posn(&p, dist, crs, &out);
  return out;
}

// True when either axis differs by more than 0.0001 degree. The longitudes are subtracted
// unsigned, so points on both sides of 180 degrees compare as neighbours.
bool longer_than_tenth_millideg(const mpm_posn& a, const mpm_posn& b) {
  const int32_t dlon = static_cast<int32_t>(static_cast<uint32_t>(b.lon) - static_cast<uint32_t>(a.lon));
  return std::abs(static_cast<int64_t>(b.lat) - a.lat) > TENTH_MILLIDEG || std::abs(static_cast<int64_t>(dlon)) > TENTH_MILLIDEG;
}

// Not the opposite of the test above: one close axis is enough, so a leg running due north also
// counts as near.
bool near_in_lat_or_lon(const mpm_posn& a, const mpm_posn& b) {
  const int32_t dlon = static_cast<int32_t>(static_cast<uint32_t>(b.lon) - static_cast<uint32_t>(a.lon));
  return std::abs(static_cast<int64_t>(b.lat) - a.lat) < TENTH_MILLIDEG || std::abs(static_cast<int64_t>(dlon)) < TENTH_MILLIDEG;
}

// A stub of 18 pixels from a point along a true course (radians).
void stub(mpm_view* v, const mpm_posn& p, double crs) {
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) return;
  // Taking off the view's rotation turns the true course into a screen direction.
  const double a = crs - v->prj.rotation * SEMI_TO_RAD;
  const int32_t sn = static_cast<int32_t>(std::lround(std::sin(a) * 32767)), cs = static_cast<int32_t>(std::lround(std::cos(a) * 32767));
  // Fixed point with 15 fraction bits; adding 16384 rounds to the nearest pixel. At 90 degrees dx
  // = (18 x 32767 + 16384) >> 15 = 18. The stub goes into the view's segment list and is not
  // painted.
  const int32_t dx = (MPM_STUB_PX * sn + 16384) >> 15, dy = (MPM_STUB_PX * cs + 16384) >> 15;
  mpm_seg_add(v, s.x, s.y, static_cast<int16_t>(s.x + dx), static_cast<int16_t>(s.y - dy));
}

// The bearing (radians) of p from the centre c on the flat frame at c's latitude.
double bearing_of(const mpm_posn& c, const mpm_posn& p) {
  const int32_t dlon = static_cast<int32_t>(static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(c.lon));
  // East comes first and north second, so the angle runs clockwise from north like a course.
  return std::atan2(dlon * std::cos(c.lat * SEMI_TO_RAD), static_cast<double>(p.lat) - c.lat);
}

// The signed angle from start to end in the direction of the turn: never positive to the left,
// never negative to the right. From 350 to 10 degrees, fmod gives -340; a right turn makes it +20
// and a left turn keeps -340. Equal angles give 0, not a full turn.
double sweep_of(double start, double end, bool left) {
  double s = std::fmod(end - start, 2 * PI_D);
  if (left) {
    if (s > 0) s -= 2 * PI_D;
  } else if (s < 0) {
    s += 2 * PI_D;
  }
  return s;
}

// The segment name along a course leg: centred on the middle of its screen path, boxed, when
// the path is long enough to carry it.
void draw_seg_name(mpm_view* v, GFX_ctx* ctx, const char* name, const int16_t* pts, uint32_t n) {
  if (!name || !name[0] || n < 2) return;
  const uint8_t role = mpm_lbl_text_size(v, mpm_sym_cls_tbl[ROUTE_SYM_CLS].lbl_cls);
  if (role >= FONT_NONE) return;
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(role));
  if (!font) return;
  int32_t mx, my, dx, dy;
  // An odd count has a middle point, whose direction comes from its two neighbours: with 5 points
  // the text sits on point 2 along 1 to 3. An even count uses the midpoint of the two central
  // points.
  if (n % 2) {
    const uint32_t m = n / 2;
    mx = pts[2 * m];
    my = pts[2 * m + 1];
    const uint32_t a = m ? m - 1 : 0, b = m + 1 < n ? m + 1 : m;
    dx = pts[2 * b] - pts[2 * a];
    dy = pts[2 * b + 1] - pts[2 * a + 1];
  } else {
    const uint32_t a = n / 2 - 1, b = n / 2;
    mx = (pts[2 * a] + pts[2 * b]) / 2;
    my = (pts[2 * a + 1] + pts[2 * b + 1]) / 2;
    dx = pts[2 * b] - pts[2 * a];
    dy = pts[2 * b + 1] - pts[2 * a + 1];
  }
  int32_t x0 = pts[0], x1 = pts[0], y0 = pts[1], y1 = pts[1];
  for (uint32_t i = 1; i < n; ++i) {
    x0 = pts[2 * i] < x0 ? pts[2 * i] : x0;
    x1 = pts[2 * i] > x1 ? pts[2 * i] : x1;
    y0 = pts[2 * i + 1] < y0 ? pts[2 * i + 1] : y0;
    y1 = pts[2 * i + 1] > y1 ? pts[2 * i + 1] : y1;
  }
  // The stretch of the path that the text box covers along the path's direction there.
  const int32_t w = GFX_text_width(font, name, 0), h = font[22] | font[23] << 8;
  const double len = std::hypot(dx, dy);
  const double ux = len > 0 ? std::fabs(dx / len) : 1.0, uy = len > 0 ? std::fabs(dy / len) : 0.0;
  // A slanted path leaves the text box through its nearer side. For a 40 by 12 box a level path is
  // covered for 40 pixels, one at 45 degrees for about 17.
  const double cover = ux > 0 && uy > 0 ? std::fmin(w / ux, h / uy) : (ux > 0 ? w : h);
  // The path's extent must exceed four times the covered stretch, so that level text of 40 pixels
  // needs more than 160. Otherwise the name would hide the leg.
  if (std::hypot(x1 - x0, y1 - y0) <= 4.0 * cover) return;
  char text[8] = {};
  // The buffer is zeroed and at most 6 characters are copied, so the text is terminated even when
  // the name is longer.
  strncpy(text, name, 6);
  mpm_lbl_box_rec r{};
  r.flags = 1;
  r.font = mpm_fnt_role(role);
  r.ax = static_cast<int16_t>(mx);
  r.ay = static_cast<int16_t>(my);
  r.draw_box = 1;
  r.vcentre = 1;
  r.text = text;
  r.box_pair = NAME_LBL_PAIR_BOX;
  r.text_pair = NAME_LBL_PAIR_TEXT;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
}

// For route 0 the navigation task's pattern is preferred; otherwise the hold is computed from the
// leg record. If neither gives one, nothing is drawn. The entry path is drawn without collecting
// segments, unlike the hold itself.
void draw_hold(mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, uint8_t idx, uint8_t style, uint8_t rte) {
  nav_map_hold_pattern p{};
  float outbound = 0;
  const bool from_nav = rte == 0 && nav_intf_get_hold_pattern(v->nav_spd, &outbound, idx, &p);
  if (!from_nav && !nav_calc_hold(v->nav_spd, leg, &p)) return;
  const bool second = p.entry_count > 0;
  uint8_t s1 = 0, s2 = 0;
  mpm_hold_styles(style, second, &s1, &s2);
  if (s1) mpm_sty_path(v, ctx, p.hold, p.hold_count, s1, true);
  if (second && s2) mpm_sty_path(v, ctx, p.entry, p.entry_count, s2, false);
}

void draw_pt(mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, uint8_t idx, uint8_t style, uint8_t rte) {
  nav_map_pt_pattern p{};
  const uint32_t fix = leg_wpt(leg);
  // As with the hold, the navigation task's pattern comes first. The computed one also needs the
  // position of the exit fix, and without it the leg is left out.
  bool have = rte == 0 && nav_intf_get_pt_pattern(v->nav_spd, fix, idx, &p);
  if (!have) {
    const uint32_t exit_fix = udb_intf_rte_pt_fix(rte, fix);
    const mpm_posn x = mpm_rte_wpt_posn(v, exit_fix);
    if (!valid(x)) return;
    const double pos[2] = {x.lat * SEMI_TO_RAD, x.lon * SEMI_TO_RAD};
    have = nav_calc_pt(v->nav_spd, fix, exit_fix, pos, leg, &p);
  }
  if (!have || p.count == 0) return;
  uint8_t s1 = 0, s2 = 0, sc = 0;
  mpm_pt_styles(style, false, &s1, &s2, &sc);
  if (sc && v->scale > 0) {
    const float dist = rte_get_f32(leg, RTE_LEG_OFS_32);
    const mpm_posn c{p.elem[0].start[0], p.elem[0].start[1]};
    mpm_scrn s;
    if (usable_m(dist) && !(mpm_utl_posn_to_scrn(v, &c, &s) & 0xF)) {
      const float r = dist / v->scale;
      // The radius goes to the circle as int16_t, so one of 16000 pixels or more is not drawn.
      if (r < 16000.0f) mpm_sty_circle(ctx, s.x, s.y, static_cast<int16_t>(r), sc, 0);
    }
  }
  if (s1) mpm_sty_path(v, ctx, p.elem, p.count, s1, true);
}

}  // namespace

extern "C" {

// A class shows only if the range, the declutter level and its visibility bit all allow it. With
// the offset, setting 12 and range_ofst 2 allow indices up to 10. SETTING_ALL needs its own test
// there, since the subtraction would otherwise lower it. Class 37 is bit 5 of mask word 1.
bool mpm_rte_class_gate(const mpm_view* v, uint8_t c, bool ofst) {
  if (!v || c >= MPM_CLASSES) return false;
  const mpm_class_row& row = mpm_class_settings[c];
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == SETTING_AUTO ? row.for_dflt : s;
  const bool range = ofst ? (e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == SETTING_ALL)
                          : static_cast<uint8_t>(e) >= v->prj.range_idx;
  const bool declutter = row.declutter <= v->declutter || row.declutter == DECLUTTER_ALWAYS;
  const bool visible = (v->cls_mask[c / 32] >> (c % 32)) & 1u;
  return range && declutter && visible;
}

mpm_posn mpm_rte_wpt_posn(const mpm_view* v, uint32_t wpt) {
  if (wpt == MPM_RTE_WPT_NONE || wpt == MPM_RTE_WPT_SKIP) return {NO_POSN, 0};
  // Preset to "no position", so a lookup that writes nothing leaves the result invalid.
  int32_t p[2] = {NO_POSN, 0};
  if (v && v->rte_alt_posn)
    adb_wpt_get_posn_int0(wpt, p);
  else
    adb_wpt_get_posn_int(wpt, p);
  return {p[0], p[1]};
}

void mpm_draw_arc_leg(mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, const mpm_posn* from, uint8_t style) {
  if (!v || !ctx || !leg) return;
  const uint8_t type = leg[RTE_LEG_OFS_TYPE];
  if (type != RTE_LEG_AF && type != RTE_LEG_RF) {
    UTL_rpt_err(SRC_DRAW, MPM_RTE_ARC_LINE, 0, "arc leg");
    return;
  }
  // In arc legs offset 28 holds the waypoint of the centre; mpm_draw_leg reads the same bytes as a
  // course for the other types. The two angles that follow are bearings from the centre to the
  // ends.
  const mpm_posn c = mpm_rte_wpt_posn(v, leg_u32(leg, RTE_LEG_OFS_28));
  const float radius = rte_get_f32(leg, RTE_LEG_OFS_32);
  const float c0 = rte_get_f32(leg, RTE_LEG_OFS_36), c1 = rte_get_f32(leg, RTE_LEG_OFS_40);
  if (!valid(c) || !usable_m(radius) || !usable_rad(c0) || !usable_rad(c1)) return;
  mpm_posn s = along(c, radius, c0);
  const mpm_posn e = along(c, radius, c1);
  // The arc's computed start rarely meets the previous leg exactly, so within 463 m it is moved
  // onto that leg's end and the drawn lines join.
  if (from && valid(*from)) {
    float a[2] = {static_cast<float>(s.lat * SEMI_TO_RAD), static_cast<float>(s.lon * SEMI_TO_RAD)};
    float b[2] = {static_cast<float>(from->lat * SEMI_TO_RAD), static_cast<float>(from->lon * SEMI_TO_RAD)};
    float d = 0, x = 0, y = 0;
    nav_gc_dst_crs(a, b, &d, &x, &y);
    if (d <= ARC_SNAP_M) s = *from;
  }
  // The radius in semicircles to the farther of the two ends.
  auto semis_to = [&](const mpm_posn& p) {
    const double dlat = static_cast<double>(p.lat) - c.lat;
    const double dlon = static_cast<int32_t>(static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(c.lon)) * std::cos(c.lat * SEMI_TO_RAD);
    return std::sqrt(dlat * dlat + dlon * dlon);
  };
  // After the snap the two ends can lie at slightly different distances, so the larger one is
  // used.
  const double r = std::fmax(semis_to(s), semis_to(e));
  const uint8_t turn = leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK;
  const bool right = turn == 2;
  // The sweep uses the record's bearings and not the snapped start, so the choice between the
  // short and the long way round does not depend on the snap.
  const double sweep = sweep_of(c0, c1, !right);
  mpm_arc geo{};
  geo.dir = right ? 2 : 1;
  geo.major = std::fabs(sweep) >= PI_D;
  geo.radius = static_cast<int32_t>(r + 0.5);
  // In the arc record x carries the latitude and y the longitude.
  geo.cx = c.lat;
  geo.cy = c.lon;
  geo.sx = s.lat;
  geo.sy = s.lon;
  geo.ex = e.lat;
  geo.ey = e.lon;
  mpm_sty_geo_arc(v, ctx, &geo, style, 0);
  const double sign = right ? 1.0 : -1.0;
  // Each stub points into the arc, 15 degrees inward of the tangent. For a right turn from bearing
  // 0 to 90, the start stub heads 105 degrees and the end stub heads -15, back along the arc.
  stub(v, s, c0 + sign * STUB_TURN);
  stub(v, e, c1 - sign * STUB_TURN);
}

void mpm_sty_path(mpm_view* v, GFX_ctx* ctx, const nav_map_pat_elem* e, uint32_t n, uint32_t code, bool segs) {
  if (!v || !ctx || !e) return;
  // The flag is saved and put back because the caller may be in the middle of collecting for the
  // whole route.
  const uint8_t collect = v->seg_collect;
  if (!segs) v->seg_collect = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const mpm_posn s{e[i].start[0], e[i].start[1]}, t{e[i].end[0], e[i].end[1]};
    // Any kind other than 0 is a straight line; 0 is an arc, whose long or short way follows from
    // the bearings of its ends about the centre.
    if (e[i].kind != 0) {
      line(v, ctx, s, t, static_cast<uint8_t>(code));
      continue;
    }
    const mpm_posn c{e[i].centre[0], e[i].centre[1]};
    const bool right = e[i].dir == 2;
    mpm_arc geo{};
    geo.dir = right ? 2 : 1;
    geo.major = std::fabs(sweep_of(bearing_of(c, s), bearing_of(c, t), !right)) >= PI_D;
    geo.radius = e[i].radius;
    geo.cx = c.lat;
    geo.cy = c.lon;
    geo.sx = s.lat;
    geo.sy = s.lon;
    geo.ex = t.lat;
    geo.ey = t.lon;
    mpm_sty_geo_arc(v, ctx, &geo, code, 0);
  }
  v->seg_collect = collect;
}

void mpm_draw_leg(const uint8_t* leg, mpm_view* v, GFX_ctx* ctx, const mpm_posn* to, const mpm_posn* from,
                  uint8_t idx, uint8_t style, uint8_t rte, const char* seg_name) {
  if (!leg || !v || !ctx || !to) return;
  // Legs are map class 0: the "all ranges" setting stands for auto, every declutter level shows.
  {
    const uint8_t s = v->cls_range[0] == SETTING_AUTO ? uint8_t{SETTING_ALL} : v->cls_range[0];
    const bool range = s == SETTING_ALL || int32_t{s} - v->prj.range_ofst >= int32_t{v->prj.range_idx};
    if (!range || !(v->cls_mask[0] & 1u)) return;
  }
  const uint8_t type = leg[RTE_LEG_OFS_TYPE];
  if (type >= MPM_RTE_LEG_TYPES) return;
  mpm_posn a = from ? *from : mpm_posn{NO_POSN, 0}, b = *to;
  // The navigation task's own geometry of the active flight plan's legs that end at computed points.
  const bool fpl = rte == 0 && v->rte_rec[0] == MPM_RTE_MODE_FPL;
  // The computed geometry replaces the walk's points for the active or in-use leg, and also for a
  // plain leg whose two ends nearly agree in one axis. If the task has none, the walk's points
  // stay.
  if (fpl && (ends_computed(type) || is_plain(type)) &&
      (style == MPM_LEG_ACTIVE || style == MPM_LEG_IN_USE || (is_plain(type) && valid(a) && near_in_lat_or_lon(a, b)))) {
    int32_t s[2], e[2];
    if (nav_intf_get_leg_posns(idx, s, e)) {
      a = {s[0], s[1]};
      b = {e[0], e[1]};
    }
  }
  // These bytes mean course and distance only for some types, so each case checks them before use.
  const float crs = rte_get_f32(leg, RTE_LEG_OFS_28), dist = rte_get_f32(leg, RTE_LEG_OFS_32);
  switch (type) {
    case RTE_LEG_AF:
    case RTE_LEG_RF:
      mpm_draw_arc_leg(v, ctx, leg, from, style);
      break;
    case RTE_LEG_HA:
    case RTE_LEG_HF:
    case RTE_LEG_HM:
      draw_hold(v, ctx, leg, idx, style, rte);
      break;
    case RTE_LEG_PI:
      draw_pt(v, ctx, leg, idx, style, rte);
      break;
    case RTE_LEG_CF: {
      if (!usable_rad(crs) || !usable_m(dist)) break;
      // The line is laid back from the fix against the course, so it does not depend on where the
      // previous leg ended.
      const mpm_posn s = along(b, dist, static_cast<float>(crs + PI_D));
      line(v, ctx, s, b, style);
      end_dot(v, ctx, b, style);
      break;
    }
    case RTE_LEG_DF:
    case RTE_LEG_IF:
    case RTE_LEG_TF: {
      if (!valid(a)) break;
      int16_t pts[2 * NAME_PTS];
      const uint32_t n = line(v, ctx, a, b, style, pts, NAME_PTS);
      draw_seg_name(v, ctx, seg_name, pts, n);
      break;
    }
    case RTE_LEG_FC:
    case RTE_LEG_FD:
    case RTE_LEG_FM: {
      if (!usable_rad(crs)) break;
      // These legs leave from their own fix: FM runs a fixed 926 km, FC its recorded distance, and
      // FD, or FC without a usable distance, gets no length and therefore no dot.
      const float d = type == RTE_LEG_FM ? MANSEQ_M : type == RTE_LEG_FC && usable_m(dist) ? dist : 0.0f;
      const mpm_posn e = d > 0 ? along(b, d, crs) : b;
      line(v, ctx, b, e, style);
      if (longer_than_tenth_millideg(b, e)) end_dot(v, ctx, e, style);
      break;
    }
    default: {
      if (!valid(a)) break;
      uint8_t ls = style;
      // A special leg's line shows only while the leg is active, and for types other than VM only
      // if the suspend mode is not 4. The end dot below keeps the style passed in.
      if (is_special(type))
        ls = style == MPM_LEG_ACTIVE && (type == RTE_LEG_VM || NAV_susp_mode() != 4) ? uint8_t{MPM_LEG_SPECIAL}
                                                                                     : uint8_t{MPM_LEG_HIDDEN};
      line(v, ctx, a, b, ls);
      end_dot(v, ctx, b, style);
      break;
    }
  }
  // The navigation task's current turn over the active flight plan.
  if (fpl && (v->rte_sel[0] == 0 || v->rte_sel[0] != VIEW_STATE_NONE)) {
    mpm_arc turn{};
    if (nav_intf_get_turn(&turn)) mpm_sty_geo_arc(v, ctx, &turn, MPM_LEG_SPECIAL, 0);
  }
}

// Walks the route once to draw its legs. Index d is the active leg: for MPM_LEGS_FPL it is set
// aside and drawn after the others so that it lies on top, and for MPM_LEGS_ACTV_ELSEWHERE it is
// left to the caller.
void mpm_draw_legs(mpm_view* v, GFX_ctx* ctx, uint8_t limit, uint8_t rte, uint8_t type, uint8_t d) {
  if (!v || !ctx || rte == MPM_RTE_NONE) return;
  uint8_t seg[MPM_SEG_SIZE];
  udb_intf_get_rte_segs(rte, type, d, limit, seg);
  uint32_t cnt = seg[MPM_SEG_LEG_CNT];
  if (cnt > RTE_LEG_CNT_MAX) cnt = RTE_LEG_CNT_MAX;
  // For routes from 100 up, the last leg is dropped when the arrival segment ends on it.
  if (rte >= 100 && cnt && seg[MPM_SEG_ARR_LAST] != MPM_SEG_NONE && seg[MPM_SEG_ARR_LAST] + 1u == cnt) --cnt;
  uint8_t leg[RTE_LEG_SIZE];
  mpm_posn from{NO_POSN, 0};
  uint32_t i = seg[MPM_SEG_ACTV_FIRST];
  // The walk starts after the first leg with a real waypoint (the route's first "from").
  for (uint32_t j = i; j < cnt; ++j) {
    udb_intf_get_rte_leg(rte, static_cast<uint8_t>(j), leg);
    // A computed end offers no waypoint to start from, so the walk then begins at this leg with no
    // start position.
    if (ends_computed(leg[RTE_LEG_OFS_TYPE])) break;
    const uint32_t w = leg_wpt(leg);
    if (w == MPM_RTE_WPT_NONE || w == MPM_RTE_WPT_SKIP) continue;
    mpm_wpt_list_add(v, w);
    from = mpm_rte_wpt_posn(v, w);
    i = j + 1;
    break;
  }
  bool have_actv = false;
  uint8_t actv_leg[RTE_LEG_SIZE];
  mpm_posn actv_from{NO_POSN, 0}, actv_to{NO_POSN, 0};
  uint8_t prev_flags = 0;
  for (; i < cnt; ++i) {
    const uint8_t li = static_cast<uint8_t>(i);
    udb_intf_get_rte_leg(rte, li, leg);
    const uint8_t lt = leg[RTE_LEG_OFS_TYPE];
    char name[RTE_SEG_NAME_LEN + 1] = {};
    uint8_t ref[RTE_SLOT_SEG_REF_SIZE];
    if (udb_intf_get_rte_leg_seg_ref(rte, li, ref)) udb_intf_seg_name(ref, RTE_SEG_NAME_LEN, name);
    const uint32_t w = leg_wpt(leg);
    // A leg skipped here or two lines below leaves "from" alone, so the next leg is joined to the
    // last usable point.
    if (w == MPM_RTE_WPT_SKIP) continue;
    const mpm_posn to = mpm_rte_wpt_posn(v, w);
    if (!valid(to) || lt >= MPM_RTE_LEG_TYPES) continue;
    mpm_wpt_list_add(v, w);
    // The flags tested below are those of the leg before, so they are taken before prev_flags
    // moves on to this one.
    const uint8_t flags = prev_flags;
    prev_flags = leg[RTE_LEG_OFS_FLAGS];
    uint8_t style = mpm_leg_style(seg, li, d, lt);
    if (type == MPM_LEGS_ACTV_ELSEWHERE) {
      if (li == d) {
        // The active leg is not drawn here, but its end still starts the next leg.
        from = to;
        continue;
      }
      if (style == MPM_LEG_IN_USE && d != MPM_SEG_NONE && li < d) style = MPM_LEG_OTHER;
    }
    if (type == MPM_LEGS_FPL && li == d) {
      have_actv = true;
      // The record is copied because the walk overwrites its buffer with the next leg.
      memcpy(actv_leg, leg, sizeof leg);
      actv_from = from;
      actv_to = to;
      from = to;
      continue;
    }
    // Even an undrawn leg hands on its end, otherwise the next line would start too far back.
    if (style == MPM_LEG_HIDDEN || (is_course_named(lt) && (flags & RTE_LEG_FLAG_08))) {
      from = to;
      continue;
    }
    if (rte >= 100) {
      if (type == MPM_LEGS_PREVIEW)
        style = MPM_LEG_PREVIEW;
      else if (type == MPM_LEGS_FPL && seg[MPM_SEG_MISS_FIRST] != MPM_SEG_NONE && li >= seg[MPM_SEG_MISS_FIRST])
        style = MPM_LEG_OTHER;
    }
    // Such a leg is drawn twice: the navigation task's own positions take the leg's style and the
    // leg as stored drops to MPM_LEG_OTHER.
    if (rte == 0 && NAV_is_leg_ptk(li)) {
      int32_t s[2], e[2];
      if (nav_intf_get_leg_posns(li, s, e)) line(v, ctx, {s[0], s[1]}, {e[0], e[1]}, style);
      style = MPM_LEG_OTHER;
    }
    mpm_draw_leg(leg, v, ctx, &to, valid(from) ? &from : nullptr, li, style, rte, name);
    from = to;
  }
  // With no leg set aside, because the type was another, d lay outside the walk or its waypoint
  // had no position, the work ends here.
  if (!have_actv) return;
  const uint8_t style = rte >= 100 ? uint8_t{MPM_LEG_IN_USE} : uint8_t{MPM_LEG_ACTIVE};
  if (rte == 0 && NAV_is_leg_ptk(d)) {
    int32_t s[2], e[2];
    if (nav_intf_get_leg_posns(d, s, e)) line(v, ctx, {s[0], s[1]}, {e[0], e[1]}, style);
    mpm_draw_leg(actv_leg, v, ctx, &actv_to, valid(actv_from) ? &actv_from : nullptr, d, MPM_LEG_OTHER, rte, "");
    return;
  }
  char name[RTE_SEG_NAME_LEN + 1] = {};
  uint8_t ref[RTE_SLOT_SEG_REF_SIZE];
  if (udb_intf_get_rte_leg_seg_ref(rte, d, ref)) udb_intf_seg_name(ref, RTE_SEG_NAME_LEN, name);
  mpm_draw_leg(actv_leg, v, ctx, &actv_to, valid(actv_from) ? &actv_from : nullptr, d, style, rte, name);
}

void mpm_draw_dto(uint8_t active, mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, uint8_t idx) {
  if (!v || !ctx || !leg) return;
  double o[2];
  // Without an origin nothing is drawn and the waypoint is not added to the list either.
  if (!nav_intf_get_dto_orig(o)) return;
  const uint32_t w = leg_wpt(leg);
  mpm_wpt_list_add(v, w);
  const mpm_posn to = mpm_rte_wpt_posn(v, w);
  if (!valid(to)) return;
  const mpm_posn from = semis_of(o[0], o[1]);
  // A nonzero "active" stands for the route taking precedence, so the direct-to gets the lesser
  // style.
  uint8_t style = active ? MPM_LEG_OTHER : MPM_LEG_ACTIVE;
  if (NAV_is_leg_ptk(idx)) {
    int32_t s[2], e[2];
    if (nav_intf_get_leg_posns(idx, s, e)) line(v, ctx, {s[0], s[1]}, {e[0], e[1]}, style);
    style = MPM_LEG_OTHER;
  }
  mpm_draw_leg(leg, v, ctx, &to, &from, idx, style, 0, "");
}

void mpm_draw_rte(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  if (!mpm_rte_class_gate(v, 1, false) && !mpm_rte_class_gate(v, 0, false)) return;
  if (v->rte_sel[0] == VIEW_STATE_NONE || v->rte_rec[0] != MPM_RTE_MODE_FPL) return;
  const uint8_t ridx = v->rte_sel[1];
  NAV_state_type st{};
  NAV_get_state(&st);
  const uint8_t legs = ridx == MPM_RTE_NONE ? 0 : udb_intf_get_rte_leg_cnt(ridx);
  if (v->rte_sel[0] == 0 && st.rte_state == 0 && legs == 0) return;
  // Runways of the route's airports and of the active waypoint (or the approach's airport).
  if (ridx != MPM_RTE_NONE) {
    for (const uint32_t apt : {udb_intf_get_rte_orig(ridx), udb_intf_get_rte_dest(ridx)})
      if (apt != MPM_RTE_WPT_NONE && adb_wpt_get_cls(apt) == ADB_CLS_APT) mpm_avd_draw_rnwys(v, ctx, apt, false);
  }
  if (st.to_wpt != MPM_RTE_WPT_NONE && adb_wpt_get_cls(st.to_wpt) == ADB_CLS_APT) {
    mpm_avd_draw_rnwys(v, ctx, st.to_wpt, true);
  } else {
    const uint32_t apt = udb_intf_get_rte_appr_apt(0);
    if (apt != MPM_RTE_WPT_NONE) mpm_avd_draw_rnwys(v, ctx, apt, true);
  }
  // Collecting starts after the runways above and the lists are emptied first, so they hold only
  // this drawing's legs.
  v->seg_collect = 1;
  v->seg_cnt = 0;
  v->wpt_cnt = 0;

  uint32_t hl = st.to_wpt;
  // The direct-to has no stored leg, so a record is made up with just the type and the waypoint;
  // the other fields stay 0.
  uint8_t dto[RTE_LEG_SIZE] = {};
  dto[RTE_LEG_OFS_TYPE] = RTE_LEG_DF;
  memcpy(dto + RTE_LEG_OFS_WPT, &st.dto_wpt, 4);
  // The label highlight moves to the direct-to waypoint only when the validity is 0; otherwise it
  // stays on the current one.
  const auto highlight = [&] {
    if (st.validity == 0) hl = st.dto_wpt;
  };
  const uint8_t limit = st.b803, actv = st.actv_leg;
  // View route state 2: the route of an earlier drawing, with the navigation task's direct-to.
  const auto state2 = [&] {
    if (st.rte_state == NAV_DTO_RTE) {
      mpm_draw_legs(v, ctx, limit, ridx, MPM_LEGS_ACTV_ELSEWHERE, actv);
      highlight();
      mpm_draw_dto(0, v, ctx, dto, actv);
    } else if (st.rte_state == NAV_DTO_OFF) {
      highlight();
      mpm_draw_dto(0, v, ctx, dto, 0);
    } else if (st.to_wpt != MPM_RTE_WPT_NONE) {
      hl = st.to_wpt;
      mpm_draw_legs(v, ctx, limit, ridx, st.rte_state, actv);
    } else {
      // Without a waypoint to fly to, the route is drawn as a preview with no active leg.
      mpm_draw_legs(v, ctx, MPM_SEG_NONE, ridx, MPM_LEGS_PREVIEW, MPM_SEG_NONE);
    }
  };
  switch (v->rte_sel[0]) {
    case 0:
      if (st.mode == NAV_MODE_OBS) {
        highlight();
        mpm_draw_dto(0, v, ctx, dto, 0);
        double o[2];
        if (nav_intf_get_obs_posn(o)) {
          float obs = 0;
          if (NAV_get_obs(&obs)) v->obs_crs = obs;
          const mpm_posn a = mpm_rte_wpt_posn(v, st.dto_wpt);
          const mpm_posn b = semis_of(o[0], o[1]);
          // A bare TF leg is enough, because that type is drawn from the two positions alone and
          // reads nothing else from the record.
          uint8_t obs_leg[RTE_LEG_SIZE] = {};
          obs_leg[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
          if (valid(a)) mpm_draw_leg(obs_leg, v, ctx, &b, &a, 1, MPM_LEG_IN_USE, 0, "");
        }
      } else if (st.rte_state == NAV_DTO_OFF) {
        highlight();
        mpm_draw_dto(0, v, ctx, dto, 0);
      } else if (st.rte_state == NAV_DTO_RTE) {
        mpm_draw_legs(v, ctx, limit, ridx, MPM_LEGS_ACTV_ELSEWHERE, actv);
        highlight();
        mpm_draw_dto(0, v, ctx, dto, actv);
      } else {
        uint8_t l[RTE_LEG_SIZE];
        udb_intf_get_rte_leg(ridx, actv, l);
        if (st.validity == 0 && !(l[RTE_LEG_OFS_TYPE] >= RTE_LEG_FA && l[RTE_LEG_OFS_TYPE] <= RTE_LEG_FM)) hl = st.to_wpt;
        mpm_draw_legs(v, ctx, limit, ridx, st.rte_state, actv);
      }
      break;
    case 1:
      if (ridx == 0) {
        // State 1 lasts for one drawing of route 0; the next one takes the state 2 path.
        v->rte_sel[0] = 2;
        if (st.rte_state == NAV_DTO_RTE || st.rte_state == NAV_DTO_OFF) {
          // While set, mpm_rte_wpt_posn takes positions from the other waypoint lookup. It has to
          // be cleared again after these two calls, or later drawings would use that lookup too.
          v->rte_alt_posn = 1;
          if (st.rte_state == NAV_DTO_RTE) highlight();
          mpm_draw_legs(v, ctx, MPM_SEG_NONE, 0, MPM_LEGS_PREVIEW, MPM_SEG_NONE);
          mpm_draw_dto(st.validity, v, ctx, dto, st.rte_state == NAV_DTO_RTE ? actv : 0);
          v->rte_alt_posn = 0;
        } else {
          state2();
        }
      } else if (v->rte_sel[2]) {
        // Leg 0 is passed as the active leg, so it is the one drawn last and on top.
        mpm_draw_legs(v, ctx, 0, ridx, MPM_LEGS_FPL, 0);
      } else {
        mpm_draw_legs(v, ctx, MPM_SEG_NONE, ridx, MPM_LEGS_PREVIEW, MPM_SEG_NONE);
      }
      break;
    case 2:
      state2();
      break;
    default:
      break;
  }
  // The labels follow the legs because only then are the segment and waypoint lists filled; the
  // runways' segments are added just before.
  if (mpm_ftr_class_gate(v, 1) || v->rte_sel[0] != 0) {
    if (ridx != MPM_RTE_NONE) {
      mpm_add_rnwy_segs(v, udb_intf_get_rte_orig(ridx));
      mpm_add_rnwy_segs(v, udb_intf_get_rte_dest(ridx));
    }
    mpm_draw_rte_lbls(v, ctx, hl, st.rte_state);
  }
  // Ends the collecting, so that lines drawn for other layers do not go into the route's list.
  v->seg_collect = 0;
}

}  // extern "C"
