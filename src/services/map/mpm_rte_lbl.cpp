// Route labels: after a route's legs are drawn, its waypoints get their symbols and identifiers,
// each label placed above or below its point where its box crosses none of the route's screen
// segments and no earlier label; equal texts share a placement, and labels that fit nowhere
// alternate above and below. The waypoint drawer is also the user-waypoint layer's.
#include "mpm_rte_lbl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_apt.h"
#include "adb_map.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "mpm_avd.h"
#include "mpm_gc_line.h"
#include "mpm_lbl_draw.h"
#include "mpm_layers.h"
#include "mpm_leg_sty.h"
#include "mpm_mdb_ftr.h"
#include "mpm_rte.h"
#include "mpm_rte_state.h"
#include "mpm_rose.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "nav_intf.h"
#include "res_bank.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "udb_intf_wpt.h"
#include "wpt_ident.h"

// Legs become labels in three passes over one shared table: a build pass writes an entry per leg
// that has a position type, a placement pass narrows each entry's mask of allowed label positions,
// and a drawing pass reads the result. The passes must run in that order, and the view's segment
// list must be complete before placement, since label boxes are tested against it. An entry
// flagged as having a companion is followed directly by that companion, and the drawing loop
// relies on this adjacency. The table is rebuilt for every call, so nothing in it outlives the
// next route drawn.
mpm_rte_lbl mpm_rte_lbls_g[MPM_RTE_LBLS_MAX];
uint32_t mpm_rte_lbl_cnt_g;

namespace {

// Positions are in semicircles, where 2^31 is 180 degrees. INT32_MIN would be a latitude of -180
// degrees, which no real point has, so it can mark a missing position.
constexpr int32_t NO_POSN = INT32_MIN;
constexpr float FT_PER_M = 3.2808f;
constexpr float NM_PER_M = 0.00053996f;
// 500 NM at 1852 m each: the reach along the course at which FD and FM legs get their entry's
// position.
constexpr float MANSEQ_M = 926000.0f;
constexpr double PI_D = 3.14159265358979323846;

enum : uint8_t {
  FLAGS_FIX = 0x17,
  FLAGS_PSEUDO = 0x16,
  SYM_COMPANION = 4,
  ROUTE_SYM_CLS = 9,
  USER_SYM_CLS = 8,
  ROUTE_MAP_CLS = 1,
  USER_MAP_CLS = 2,
  FONT_NONE = 4,
  FONT_SMALL_TRFC = 5,
  PAIR_SEL_TEXT = 22,
  PAIR_SEL_BOX = 21,
  PAIR_RTE_TEXT = 24,
  PAIR_RTE_BOX = 23,
  PAIR_PLAIN = 32,
  RANGE_RNWY_MAX = 15,
  NAV_DTO_RTE = 2,
  NAV_DTO_OFF = 3,
};
constexpr uint16_t SYM_PSEUDO = 162, SYM_NONE = 0xFFFF;
// The symbols that carry the station's compass rose.
constexpr uint16_t SYM_VOR = 166, SYM_VOR_DME = 167, SYM_VORTAC = 170;
// The rose: 10 NM about the station, drawn from range index 10 on, labelled up to index 18.
constexpr int32_t ROSE_RADIUS = 1984835;
constexpr uint8_t ROSE_RANGE_MIN = 10, ROSE_LBL_RANGE_MAX = 18;
// 2^31 / pi rounded to single precision: pi radians become half of a 32-bit turn.
constexpr double RAD_TO_ROSE_WORD = 683565248.0;
constexpr uint16_t ROSE_COLOUR = 15;
constexpr uint32_t ROSE_CIRCLE_STYLE = 'A';
constexpr uint32_t LBL_FLAGS = 0x80000002u;
enum : int32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24, TRFC_DY = 20 };

// Font header fields are little-endian byte pairs read as unsigned, so the header needs no
// alignment: bytes 0x0C, 0x01 give 268.
int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | (f[at + 1] << 8); }

uint32_t get_u32(const uint8_t* p, uint32_t at) {
  // The top byte is widened to unsigned before its shift, because shifting a byte of 0x80 or more
  // by 24 would run into the sign bit of an int.
  return static_cast<uint32_t>(p[at]) | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}

// The font role of a label, 5 in a small traffic window.
uint8_t role_of(const mpm_view* v, uint8_t sym_cls) {
  const uint8_t r = mpm_lbl_text_size(v, mpm_sym_cls_tbl[sym_cls].lbl_cls);
  // Role 4 stands for no text and must pass through unchanged, so that a hidden label class stays
  // hidden in the traffic window too.
  return r < FONT_NONE && v->trfc_page ? uint8_t{FONT_SMALL_TRFC} : r;
}

const uint8_t* font_of(uint8_t role) { return FNT_get_fnt_hdr(mpm_fnt_role(role)); }

// The size serves as the label's distance from its point. It is 0 without a symbol or without
// bitmap information, which puts the text directly at the point.
int32_t sym_size(uint16_t sym) {
  if (sym == SYM_NONE) return 0;
  const uint8_t* info = BMP_get_info(sym);
  return info ? info[2] : 0;
}

// The buffer must hold at least 7 bytes: up to 6 characters and the terminator. Padding is trimmed
// from the end only, so "AB__" becomes "AB" and an identifier of nothing but padding becomes
// empty.
void ident_of(uint32_t id, char* out) {
  char t[8] = {};
  adb_wpt_get_ident(id, t);
  size_t n = strnlen(t, 6);
  while (n && (t[n - 1] == ' ' || t[n - 1] == '_')) --n;
  memcpy(out, t, n);
  out[n] = 0;
}

// A text cut to the entry's field (11 characters and the terminator).
void put_text(mpm_rte_lbl* e, const char* t) {
  const size_t n = strnlen(t, sizeof e->text - 1);
  memcpy(e->text, t, n);
  e->text[n] = 0;
  // Set for an empty text as well. Placement compares only entries with this mark, while the
  // drawing of text at a position checks for emptiness itself.
  e->has_text = 1;
}

void set_posn(mpm_rte_lbl* e, const mpm_posn& p) {
  e->lat = p.lat;
  e->lon = p.lon;
}

// The ranges are tested in negated form so that a NaN distance or course fails them as well. A
// distance of 0 also gives no position, and the upper limit is about half the way round the earth.
mpm_posn along(const mpm_posn& p, float dist, float crs) {
  mpm_posn out{NO_POSN, 0};
  // The "no value" distance (1e25) and courses that are no angle give no position.
  if (p.lat == NO_POSN || !(dist > 0.0f && dist < 20003931.0f) || !(crs > -100.0f && crs < 100.0f)) return out;
  mpm_avd_offset_posn(&p, dist, crs, &out);
  return out;
}

void navaid_dist_text(const uint8_t* leg, mpm_rte_lbl* e) {
  char id[8];
  ident_of(rte_leg_ref_navaid(leg), id);
  char t[24];
  // With identifier "ABC" and 18520 m this gives "ABC10.0". A 6-character identifier leaves 5
  // characters of the entry's field, enough for "999.9".
  snprintf(t, sizeof t, "%s%.1f", id, rte_get_f32(leg, RTE_LEG_OFS_36) * NM_PER_M);
  put_text(e, t);
}

// The entry of one leg by its type; false for a leg without a position (type 23 on).
bool entry_of_leg(const mpm_view* v, const uint8_t* leg, mpm_rte_lbl* e) {
  const uint8_t t = leg[RTE_LEG_OFS_TYPE];
  const uint32_t fix = get_u32(leg, RTE_LEG_OFS_WPT);
  const mpm_posn fp = mpm_rte_wpt_posn(v, fix);
  const float crs = rte_get_f32(leg, RTE_LEG_OFS_28);
  char txt[24];
  // Rejected before anything is written to the entry, so the caller can use the same slot for the
  // next leg.
  if (t >= MPM_RTE_LEG_TYPES) return false;
  // Defaults for every accepted type: the leg's fix, its position and the pseudo symbol. The cases
  // below override only what differs, so CA, VA, CD, VD, CR and VR legs add just a text.
  e->wpt = fix;
  e->sym = SYM_PSEUDO;
  e->flags = FLAGS_PSEUDO;
  set_posn(e, fp);
  switch (t) {
    case RTE_LEG_AF: case RTE_LEG_CF: case RTE_LEG_DF: case RTE_LEG_HA: case RTE_LEG_HF: case RTE_LEG_HM:
    case RTE_LEG_IF: case RTE_LEG_PI: case RTE_LEG_RF: case RTE_LEG_TF:
      e->flags = FLAGS_FIX;
      e->sym = dbm_smbl_get_wpt_smbl(fix, v->prj.rot_deg);
      ident_of(fix, txt);
      put_text(e, txt);
      break;
    case RTE_LEG_FA:
      e->wpt = MPM_RTE_WPT_NONE;
      snprintf(txt, sizeof txt, "%.0fFT", rte_get_f32(leg, RTE_LEG_OFS_ALT) * FT_PER_M);
      put_text(e, txt);
      // The point where the altitude is reached cannot be computed from the record. The build pass
      // fills it in from the navigation task when it can; otherwise the entry stays without a
      // position and is not drawn.
      set_posn(e, {NO_POSN, 0});
      break;
    case RTE_LEG_FC:
      e->wpt = MPM_RTE_WPT_NONE;
      // A length of 9260 m reads "D5.0", and the same length along the course from the fix gives
      // the entry's position.
      snprintf(txt, sizeof txt, "D%.1f", rte_get_f32(leg, RTE_LEG_OFS_32) * NM_PER_M);
      put_text(e, txt);
      set_posn(e, along(fp, rte_get_f32(leg, RTE_LEG_OFS_32), crs));
      break;
    case RTE_LEG_FD:
      e->wpt = MPM_RTE_WPT_NONE;
      navaid_dist_text(leg, e);
      set_posn(e, along(fp, MANSEQ_M, crs));
      break;
    case RTE_LEG_FM:
      e->wpt = MPM_RTE_WPT_NONE;
      set_posn(e, along(fp, MANSEQ_M, crs));
      break;
    case RTE_LEG_CA: case RTE_LEG_VA:
      snprintf(txt, sizeof txt, "%.0fFT", rte_get_f32(leg, RTE_LEG_OFS_ALT) * FT_PER_M);
      put_text(e, txt);
      break;
    case RTE_LEG_CD: case RTE_LEG_VD:
      navaid_dist_text(leg, e);
      break;
    case RTE_LEG_CR: case RTE_LEG_VR: {
      char id[8];
      const uint32_t nav = rte_leg_ref_navaid(leg);
      ident_of(nav, id);
      // The radial is the leg course less the navaid's variation, both in radians, wrapped into 0
      // to below 360 degrees. A course of 1.0 with a variation of 0.1 is 51.57 degrees and prints
      // as 052; 359.7 rounds up to 360 rather than 000.
      double r = (crs - adb_wpt_get_mag_var(nav)) * 180.0 / PI_D;
      while (r < 0) r += 360.0;
      while (r >= 360.0) r -= 360.0;
      snprintf(txt, sizeof txt, "%s%03.0f", id, r);
      put_text(e, txt);
      break;
    }
    default:   // CI, VI, VM
      break;
  }
  return true;
}

// True for entries that have no ordinary waypoint behind them. These are drawn as text at the
// entry's own position instead of through the waypoint drawer. The class is looked up only for ids
// other than the none value.
bool is_pseudo_or_leg(uint32_t id) { return id == MPM_RTE_WPT_NONE || adb_wpt_get_cls(id) == ADB_CLS_LEG; }

// The label box of an entry at its lowest code with the font's height (pairwise resolution).
mpm_lbl_rect entry_box(const mpm_view* v, const mpm_rte_lbl& e, uint8_t code, const uint8_t* font) {
  mpm_scrn s{};
  const mpm_posn p{e.lat, e.lon};
  // The outcode is ignored on purpose: a point just off the screen still gets a box to compare
  // with its neighbours.
  mpm_utl_posn_to_scrn(v, &p, &s);
  const int32_t w = GFX_text_width(font, e.text, 0);
  int32_t x, y;
  mpm_plc_origin(code, s.x, s.y, w, hdr16(font, HDR_HEIGHT), sym_size(e.sym), &x, &y);
  return mpm_plc_box(x, y, w, hdr16(font, HDR_ASCENT));
}

// Draws a text at an origin with the label box in the given pairs.
void draw_text(const mpm_view* v, GFX_ctx* ctx, uint8_t role, const char* text, int32_t x, int32_t y, bool box,
               uint8_t text_pair, uint8_t box_pair) {
  mpm_lbl_box_rec r{};
  // Only the low two bits of the constant reach the record: 0x80000002 & 3 is 2.
  r.flags = LBL_FLAGS & 3;
  r.font = mpm_fnt_role(role);
  r.ax = static_cast<int16_t>(x);
  r.ay = static_cast<int16_t>(y);
  r.draw_box = box;
  r.text = text;
  r.text_pair = text_pair;
  r.box_pair = box_pair;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
}

// The distance markers of the navigation task's active route: point count, first index and
// per point its signed distance (metres, 0 none) and position (radians).
enum : uint32_t { ACTV_OFS_CNT = 116, ACTV_OFS_FIRST = 125, ACTV_OFS_PTS = 212, ACTV_PT_SIZE = 72,
                  // The number of whole point records that fit behind the header. Any index below
                  // it can be read without leaving the copy.
                  ACTV_PTS_MAX = (NAV_ACTV_RTE_SIZE - ACTV_OFS_PTS) / ACTV_PT_SIZE, DIST_SYM = 7 };

// Each call refills the same buffer, so a returned pointer shows the newest copy and an earlier
// reading does not survive a second call.
const uint8_t* actv_rte() {
  static uint8_t rte[NAV_ACTV_RTE_SIZE];   // drawing task only; too large for its stack
  nav_intf_get_actv_rte(rte);
  return rte;
}

float f32_at(const uint8_t* p, uint32_t at) {
  float f;
  // Copied bytewise because the offset need not be aligned for a float.
  memcpy(&f, p + at, 4);
  return f;
}

// Point j of the active route: its signed distance and screen point; false without a position.
// The outcode of the point goes to *off when asked.
bool dist_pt(const mpm_view* v, const uint8_t* rte, uint32_t j, float* dist, mpm_scrn* s, bool* off = nullptr) {
  if (j >= ACTV_PTS_MAX) return false;
  const uint32_t at = ACTV_OFS_PTS + j * ACTV_PT_SIZE;
  *dist = f32_at(rte, at);
  const float lat = f32_at(rte, at + 4), lon = f32_at(rte, at + 8);
  // Latitude and longitude both exactly 0 mean an empty record. The distance has already been
  // stored by then, so callers must check the result before using it.
  if ((lat == 0 && lon == 0) || !std::isfinite(lat) || !std::isfinite(lon)) return false;
  // Radians to semicircles: pi / 4 becomes 2^29. The longitude is rounded in 64 bits because +pi
  // gives 2^31, one more than an int32_t holds; narrowing wraps it to -2^31, which is the same
  // meridian.
  const mpm_posn p{static_cast<int32_t>(std::lround(lat * (2147483648.0 / PI_D))),
                   static_cast<int32_t>(static_cast<int64_t>(std::llround(lon * (2147483648.0 / PI_D))))};
  // A point off the screen still counts as found. It cannot carry a marker, but it can give a
  // marker its direction.
  const bool out = mpm_utl_posn_to_scrn(v, &p, s) & 0xF;
  if (off) *off = out;
  return true;
}

// The symbol is drawn at once, while the distance text is only added to the view's labels. Callers
// therefore finish with mpm_lbl_draw. Passing the marker's own point as dir means there is no
// direction.
void draw_dist_mark(const mpm_view* v, GFX_ctx* ctx, float dist, const mpm_scrn& at, const mpm_scrn& dir) {
  mpm_blit_sym(ctx, BMP_get_bm_def(DIST_SYM), BMP_get_xfrm(DIST_SYM), at.x, at.y, 1);
  mpm_lbl_add_distance(v, dist, at.x, at.y, dir.x, dir.y);
}

}  // namespace

extern "C" {

void mpm_draw_dist_mrkrs(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  const uint8_t* rte = actv_rte();
  uint32_t n = rte[ACTV_OFS_CNT];
  // The loop reads record i + 1 for leg i, record 0 being the direct-to's, so the count stops one
  // short of the record limit.
  if (n >= ACTV_PTS_MAX) n = ACTV_PTS_MAX - 1;
  for (uint32_t i = rte[ACTV_OFS_FIRST]; i < n; ++i) {
    float d = 0, unused = 0;
    mpm_scrn at, dir;
    bool off = true;
    if (!dist_pt(v, rte, i + 1, &d, &at, &off) || off || d == 0 || !std::isfinite(d)) continue;
    // The direction point: the point before for a distance back, the point after for one ahead;
    // otherwise the marker's own point.
    dir = at;
    mpm_scrn other;
    // For i = 2 the marker is record 3, the point before it record 2 and the point after it record
    // 4. The test i >= 1 keeps record 0 from being taken as the point before the first leg.
    if (d < 0 && i >= 1 && dist_pt(v, rte, i, &unused, &other)) dir = other;
    if (d > 0 && i + 1 < n && dist_pt(v, rte, i + 2, &unused, &other)) dir = other;
    draw_dist_mark(v, ctx, d, at, dir);
  }
  mpm_lbl_draw(v, ctx);
}

void mpm_draw_dto_dist_mrkr(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  const uint8_t* rte = actv_rte();
  float d = 0;
  mpm_scrn at;
  bool off = true;
  // The direct-to marker is record 0 of the same table. Its direction point is the direct-to
  // origin, or the marker itself when the navigation task has none.
  if (!dist_pt(v, rte, 0, &d, &at, &off) || off || d == 0 || !std::isfinite(d)) return;
  mpm_scrn dir = at;
  double o[2];
  if (nav_intf_get_dto_orig(o)) {
    const mpm_posn p{static_cast<int32_t>(std::lround(o[0] * (2147483648.0 / PI_D))),
                     static_cast<int32_t>(static_cast<int64_t>(std::llround(o[1] * (2147483648.0 / PI_D))))};
    mpm_scrn s;
    mpm_utl_posn_to_scrn(v, &p, &s);
    dir = s;
  }
  draw_dist_mark(v, ctx, d, at, dir);
  mpm_lbl_draw(v, ctx);
}

// Placement codes are single bits, and the lower bit is the preferred position. The last code must
// stay below 0x80: with 0x80 the 8-bit counter would wrap to 0 and the loop would not end.
uint8_t mpm_plc_lowest(uint8_t mask) {
  for (uint8_t c = 1; c <= MPM_PLC_BELOW_RIGHT; c = static_cast<uint8_t>(c << 1))
    if (mask & c) return c;
  return 0;
}

// Gives the left end and the baseline of the text, with y growing downwards. For a point at (100,
// 100), w 40, h 12 and m 8, above gives (80, 92) and below right gives (108, 120). Any code
// without a case of its own is treated as above.
void mpm_plc_origin(uint32_t code, int32_t px, int32_t py, int32_t w, int32_t h, int32_t m, int32_t* x, int32_t* y) {
  switch (code) {
    case MPM_PLC_ABOVE_LEFT: *x = px - m - w; *y = py - m; break;
    case MPM_PLC_ABOVE_RIGHT: *x = px + m; *y = py - m; break;
    case MPM_PLC_BELOW: *x = px - w / 2; *y = py + m + h; break;
    case MPM_PLC_BELOW_LEFT: *x = px - m - w; *y = py + m + h; break;
    case MPM_PLC_BELOW_RIGHT: *x = px + m; *y = py + m + h; break;
    default: *x = px - w / 2; *y = py - m; break;
  }
}

// The box is the text with a few pixels around it: x 80, y 92, w 40 and ascent 12 give left 77,
// top 81, right 124, bottom 96.
mpm_lbl_rect mpm_plc_box(int32_t x, int32_t y, int32_t w, int32_t a) { return {x - 3, y + 1 - a, x + w + 4, y + 4}; }

// Edges that share a pixel count as an overlap: a right edge at 124 meets a left edge at 124, but
// not one at 125.
bool mpm_plc_boxes_overlap(const mpm_lbl_rect* a, const mpm_lbl_rect* b) {
  return !(a->r < b->l || b->r < a->l || a->b < b->t || b->b < a->t);
}

bool mpm_plc_segs_cross(const int32_t* p, const int32_t* q, const int32_t* r, const int32_t* s) {
  const auto orient = [](const int32_t* a, const int32_t* b, const int32_t* c) {
    // The sign tells on which side of line a-b the point c lies, 0 meaning on it. The products are
    // taken in 64 bits so that large off-screen coordinates do not overflow them.
    const int64_t v = static_cast<int64_t>(b[0] - a[0]) * (c[1] - a[1]) - static_cast<int64_t>(b[1] - a[1]) * (c[0] - a[0]);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  const auto on = [](const int32_t* a, const int32_t* b, const int32_t* c) {   // c within a..b's box
    return (c[0] >= (a[0] < b[0] ? a[0] : b[0])) && (c[0] <= (a[0] > b[0] ? a[0] : b[0])) &&
           (c[1] >= (a[1] < b[1] ? a[1] : b[1])) && (c[1] <= (a[1] > b[1] ? a[1] : b[1]));
  };
  const int o1 = orient(p, q, r), o2 = orient(p, q, s), o3 = orient(r, s, p), o4 = orient(r, s, q);
  // Each segment's ends lie on different sides of the other. For (0,0)-(10,10) and (0,10)-(10,0)
  // the signs are 1, -1 and -1, 1, so they cross.
  if (o1 != o2 && o3 != o4) return true;
  // Segments on one line have only zero signs and fail the test above; they meet if an end of one
  // lies within the other's extent.
  return (o1 == 0 && on(p, q, r)) || (o2 == 0 && on(p, q, s)) || (o3 == 0 && on(r, s, p)) || (o4 == 0 && on(r, s, q));
}

bool mpm_plc_box_crosses_rte(const mpm_view* v, const mpm_lbl_rect* b) {
  // The corners go round the box in order, so edge e joins corners e and e + 1, and the remainder
  // below closes the ring from corner 3 to corner 0.
  const int32_t c[4][2] = {{b->l, b->t}, {b->r, b->t}, {b->r, b->b}, {b->l, b->b}};
  for (uint32_t k = 0; k < v->seg_cnt && k < MPM_SEGS_MAX; ++k) {
    const int32_t p[2] = {v->segs[k][0], v->segs[k][1]}, q[2] = {v->segs[k][2], v->segs[k][3]};
    for (int e = 0; e < 4; ++e)
      if (mpm_plc_segs_cross(c[e], c[(e + 1) % 4], p, q)) return true;
  }
  return false;
}

// Returns every position whose box crosses no route segment, as a mask. It is 0 both when all
// positions cross and when the view, font or text is missing, so callers need their own choice for
// 0.
uint8_t mpm_plc_free(const mpm_view* v, uint8_t role, int32_t px, int32_t py, uint16_t sym, const char* text) {
  // The role is checked before the font is looked up, so the no-text role and unknown roles never
  // reach the font table.
  const uint8_t* font = role < FONT_NONE || role == FONT_SMALL_TRFC ? font_of(role) : nullptr;
  if (!v || !font || !text) return 0;
  const int32_t w = GFX_text_width(font, text, 0), a = hdr16(font, HDR_ASCENT), m = sym_size(sym);
  uint8_t mask = 0;
  for (uint8_t c = 1; c <= MPM_PLC_BELOW_RIGHT; c = static_cast<uint8_t>(c << 1)) {
    int32_t x, y;
    mpm_plc_origin(c, px, py, w, a, m, &x, &y);
    const mpm_lbl_rect b = mpm_plc_box(x, y, w, a);
    if (!mpm_plc_box_crosses_rte(v, &b)) mask |= c;
  }
  return mask;
}

// Draws the symbol and then, if wanted, the label. A mask of 0 means symbol only, which is how
// callers suppress the label when the text goes to a companion point instead. On entry *lbl tells
// whether a label is wanted at a code; on the queued path it receives the result of adding it.
void mpm_draw_wpt(mpm_view* v, GFX_ctx* ctx, uint32_t id, uint8_t flags, uint8_t* lbl, uint8_t selected, uint8_t mask) {
  if (!v || !ctx || id == MPM_RTE_WPT_NONE) return;
  const bool route = flags & MPM_WPT_ROUTE;
  const uint8_t sc = route ? ROUTE_SYM_CLS : USER_SYM_CLS;
  const uint8_t role = role_of(v, sc);
  // A forced waypoint and the view's target waypoint are shown whatever the range and declutter
  // settings say.
  if (!(flags & MPM_WPT_FORCED) && id != v->tgt_wpt && !mpm_ftr_class_gate(v, route ? ROUTE_MAP_CLS : USER_MAP_CLS))
    return;
  int32_t p[2] = {NO_POSN, 0};
  adb_wpt_get_posn_int(id, p);
  const mpm_posn pos{p[0], p[1]};
  if (pos.lat == NO_POSN) return;
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF) return;
  if (v->trfc_page) s.y = static_cast<int16_t>(s.y + TRFC_DY);
  const uint16_t sym = dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg);
  if (sym != SYM_NONE && (flags & (MPM_WPT_SYM | MPM_WPT_FORCED))) {
    // The rose comes first so that the station symbol lies on top of it.
    if (sym == SYM_VOR || sym == SYM_VOR_DME || sym == SYM_VORTAC) mpm_draw_vor_rose(v, ctx, pos.lat, pos.lon, id);
    const mpm_sym m{sym, BMP_get_xfrm(sym)};
    mpm_draw_sym(ctx, &m, s.x, s.y);
  }
  const uint8_t have = lbl ? *lbl : 0;
  if (mask == 0 || role == FONT_NONE || role > FONT_SMALL_TRFC) return;
  if (!(flags & (MPM_WPT_LBL | MPM_WPT_FORCED)) && (!(flags & MPM_WPT_AT_CODE) || have == 0)) return;
  char text[8];
  ident_of(id, text);
  // Without a given code the label is handed to the view's common label placement and this
  // function is done. User waypoints take this way; route labels carry a code worked out
  // beforehand.
  if (!(flags & (MPM_WPT_AT_CODE | MPM_WPT_FORCED))) {
    const uint8_t got = mpm_lbl_add_symbol(v, sym, sc, s.x, s.y, text, role);
    if (lbl) *lbl = got;
    return;
  }
  const uint8_t* font = font_of(role);
  if (!font) return;
  uint8_t code = mpm_plc_lowest(mask);
  // Reached only when the mask has no known code among its bits; the origin function then falls
  // back to above.
  if (!code) code = mask;
  int32_t x, y;
  mpm_plc_origin(code, s.x, s.y, GFX_text_width(font, text, 0), hdr16(font, HDR_HEIGHT), sym_size(sym), &x, &y);
  if (selected == 1)
    draw_text(v, ctx, role, text, x, y, true, PAIR_SEL_TEXT, PAIR_SEL_BOX);
  else if (route)
    draw_text(v, ctx, role, text, x, y, true, PAIR_RTE_TEXT, PAIR_RTE_BOX);
  else
    draw_text(v, ctx, role, text, x, y, false, PAIR_PLAIN, PAIR_PLAIN);
}

void mpm_draw_vor_rose(mpm_view* v, GFX_ctx* ctx, int32_t lat, int32_t lon, uint32_t id) {
  if (!v || !ctx || v->prj.range_idx < ROSE_RANGE_MIN) return;
  // The context is shared with the other drawing, so each field changed below is saved here and
  // put back at the end. A return added in between must restore them too.
  const uint16_t lm = ctx->line_mode, fg = ctx->fg_color, bg = ctx->bg_color;
  const int16_t pw = ctx->pen_width, ph = ctx->pen_height;
  ctx->line_mode = 2;
  ctx->fg_color = ctx->bg_color = ROSE_COLOUR;
  ctx->pen_width = ctx->pen_height = 2;
  const mpm_rose_prm prm{36, 12, 1820, 5461};
  mpm_rose_set_prm(&prm);
  mpm_rose_bld_num_lbls();
  const mpm_geo_circle circle{ROSE_RADIUS, lat, lon};
  mpm_sty_circle_sc(v, ctx, &circle, ROSE_CIRCLE_STYLE, 0);
  // Magnetic north of the station, as the map is turned; a variation without value counts as 0.
  const double var = adb_wpt_get_mag_var(id);
  // The range test also turns down NaN and huge placeholder values, which would not convert to an
  // int32_t.
  const int32_t var_word = std::fabs(var) < 7.0 ? static_cast<int32_t>(var * RAD_TO_ROSE_WORD) : 0;
  // The unsigned subtraction wraps round the full turn, and the upper 16 bits leave 65536 steps
  // per turn. A variation of 0.1745 rad (10 degrees) on an unrotated map gives 1820.
  const uint16_t start = static_cast<uint16_t>((static_cast<uint32_t>(var_word) - static_cast<uint32_t>(v->prj.rotation)) >> 16);
  const mpm_rose_geo rose{ROSE_RADIUS, lat, lon};
  mpm_rose_draw_ticks_m(v, ctx, &rose, start);
  // The range offset counts towards the limit: with an offset of 2, labels stop after range index
  // 16.
  if (int32_t{v->prj.range_idx} <= ROSE_LBL_RANGE_MAX - int32_t{v->prj.range_ofst}) mpm_rose_draw_lbls_m(v, ctx, &rose, start);
  mpm_rose_draw_pointer(v, ctx, &rose, start);
  ctx->line_mode = lm, ctx->fg_color = fg, ctx->bg_color = bg, ctx->pen_width = pw, ctx->pen_height = ph;
}

void mpm_draw_lbl_at(mpm_view* v, GFX_ctx* ctx, const char* text, int32_t lat, int32_t lon, uint8_t mask,
                     uint8_t selected) {
  if (!v || !ctx || !text || !text[0] || lat == NO_POSN) return;
  const uint8_t role = v->trfc_page ? uint8_t{FONT_SMALL_TRFC} : mpm_lbl_text_size(v, mpm_sym_cls_tbl[ROUTE_SYM_CLS].lbl_cls);
  if (role == FONT_NONE) return;
  const uint8_t* font = font_of(role);
  if (!font) return;
  const mpm_posn p{lat, lon};
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) return;
  // An empty mask places the label above its point.
  const uint8_t code = mpm_plc_lowest(mask) ? mpm_plc_lowest(mask) : uint8_t{MPM_PLC_ABOVE};
  int32_t x, y;
  // No symbol is known here, so a fixed margin replaces the symbol size as the distance from the
  // point.
  mpm_plc_origin(code, s.x, s.y, GFX_text_width(font, text, 0), hdr16(font, HDR_HEIGHT), MPM_RTE_LBL_MARGIN, &x, &y);
  if (selected == 1)
    draw_text(v, ctx, role, text, x, y, true, PAIR_SEL_TEXT, PAIR_SEL_BOX);
  else
    draw_text(v, ctx, role, text, x, y, true, PAIR_RTE_TEXT, PAIR_RTE_BOX);
}

void mpm_rte_lbls_build(mpm_view* v, uint8_t rte, bool fpl, uint8_t actv, uint8_t nav_state, uint32_t* hl) {
  mpm_rte_lbl_cnt_g = 0;
  // All slots are reset, not just those used last time, because a skipped leg leaves its slot
  // untouched and each field needs a known start value.
  for (mpm_rte_lbl& e : mpm_rte_lbls_g) {
    e = mpm_rte_lbl{};
    e.mask = 1;
    e.wpt = MPM_RTE_WPT_NONE;
    e.sym = SYM_NONE;
  }
  uint8_t seg[MPM_SEG_SIZE];
  udb_intf_get_rte_segs(rte, 1, actv, fpl ? actv : uint8_t{MPM_SEG_NONE}, seg);
  uint32_t cnt = seg[MPM_SEG_LEG_CNT];
  if (cnt > RTE_LEG_CNT_MAX) cnt = RTE_LEG_CNT_MAX;
  const bool mark_actv = fpl && v->rte_sel[0] != 1 && nav_state != NAV_DTO_OFF;
  for (uint32_t i = seg[MPM_SEG_ACTV_FIRST]; i < cnt && mpm_rte_lbl_cnt_g < MPM_RTE_LBLS_MAX; ++i) {
    uint8_t leg[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(rte, static_cast<uint8_t>(i), leg);
    mpm_rte_lbl& e = mpm_rte_lbls_g[mpm_rte_lbl_cnt_g];
    // The count has not moved yet, so the next leg reuses this slot. Table indexes can therefore
    // fall behind leg indexes, which is why the entry keeps its own leg number.
    if (!entry_of_leg(v, leg, &e)) continue;
    e.leg = static_cast<uint8_t>(i);
    const uint8_t t = leg[RTE_LEG_OFS_TYPE];
    if (mark_actv) {
      if (i == actv) {
        e.actv = 1;
        // The caller's highlighted waypoint becomes that of the active leg. It can be the none
        // value, for example on an FA leg, and then nothing is highlighted.
        if (hl) *hl = e.wpt;
      }
      // These legs end at a point known only in flight, so its place comes from the navigation
      // task; if the task has none, the position set from the record stays. The V types are tested
      // as a range and must keep consecutive numbers.
      if (t == RTE_LEG_CA || t == RTE_LEG_CD || t == RTE_LEG_CI || t == RTE_LEG_CR || t == RTE_LEG_FA || (t >= RTE_LEG_VA && t <= RTE_LEG_VR)) {
        int32_t s[2], en[2];
        if (nav_intf_get_leg_posns(static_cast<uint8_t>(i), s, en)) set_posn(&e, {en[0], en[1]});
      }
    }
    ++mpm_rte_lbl_cnt_g;
    // Companions exist only for route 0. The second test guarantees a free slot for one before it
    // is taken below.
    if (rte != 0 || mpm_rte_lbl_cnt_g >= MPM_RTE_LBLS_MAX) continue;
    // The parallel-track companion: the waypoint on the offset track.
    int32_t s[2], en[2];
    // An offset leg puts its companion at its own end. A leg just before an offset leg takes the
    // start of that next leg: if leg 3 is the first on the offset track, leg 2's companion stands
    // at leg 3's start.
    const bool ptk = NAV_is_leg_ptk(static_cast<uint8_t>(i));
    const bool next_ptk = !ptk && i + 1 < cnt && NAV_is_leg_ptk(static_cast<uint8_t>(i + 1)) && !is_pseudo_or_leg(e.wpt) &&
                          nav_state != NAV_DTO_RTE && nav_state != NAV_DTO_OFF;
    if (!ptk && !next_ptk) continue;
    const uint8_t ci = static_cast<uint8_t>(ptk ? i : i + 1);
    if (!nav_intf_get_leg_posns(ci, s, en)) continue;
    // Set before the copy, so the companion carries the mark as well. Loops must step over it
    // together with its owner, or it would be taken for the owner of the entry after it.
    e.companion = 1;
    mpm_rte_lbl& c = mpm_rte_lbls_g[mpm_rte_lbl_cnt_g++];
    c = e;
    c.leg = ci;
    set_posn(&c, ptk ? mpm_posn{en[0], en[1]} : mpm_posn{s[0], s[1]});
    const size_t n = strnlen(c.text, MPM_RTE_LBL_TEXT - 1);
    // "ABCDEF" becomes "ABCDEF-p"; a text that already fills the field is cut off by the size
    // limit.
    snprintf(c.text + n, MPM_RTE_LBL_TEXT - n, "-p");
    c.flags |= MPM_WPT_SYM;
    c.sym = SYM_COMPANION;
  }
}

void mpm_rte_lbls_place(mpm_view* v, uint8_t role) {
  const uint32_t n = mpm_rte_lbl_cnt_g;
  const uint8_t* font = font_of(role);
  if (!font || n == 0) return;
  for (uint32_t i = 0; i < n; ++i) {
    mpm_rte_lbl& e = mpm_rte_lbls_g[i];
    mpm_scrn s{};
    const mpm_posn p{e.lat, e.lon};
    mpm_utl_posn_to_scrn(v, &p, &s);
    e.mask = e.lat == NO_POSN ? 0 : mpm_plc_free(v, role, s.x, s.y, e.sym, e.text);
  }
  uint8_t d = MPM_PLC_ABOVE;
  // Hands out above and below in turn, so neighbouring labels that fit nowhere do not all land on
  // the same side.
  const auto take_d = [&](mpm_rte_lbl& e) {
    e.mask = d;
    d = d == MPM_PLC_ABOVE ? uint8_t{MPM_PLC_BELOW} : uint8_t{MPM_PLC_ABOVE};
  };
  uint32_t s = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (mpm_rte_lbls_g[i].actv) {
      // Placement starts at the active entry so that it gets first choice, but only while its
      // index is below the view's waypoint count; otherwise it starts at entry 0.
      s = i < v->wpt_cnt ? i : 0;
      break;
    }
  if (mpm_rte_lbls_g[s].mask == 0) take_d(mpm_rte_lbls_g[s]);
  for (uint32_t i = 0; i < s; ++i)
    if (mpm_rte_lbls_g[i].mask == 0) take_d(mpm_rte_lbls_g[i]);
  // Entries from the start on are compared in pairs, and the earlier one wins: it is held at its
  // lowest allowed code, the one that will be drawn, while the later one gives up each code that
  // collides. Entries before the start take no part.
  for (uint32_t i = s; i < n; ++i) {
    const mpm_rte_lbl& a = mpm_rte_lbls_g[i];
    const uint8_t ca = mpm_plc_lowest(a.mask) ? mpm_plc_lowest(a.mask) : uint8_t{MPM_PLC_ABOVE};
    const mpm_lbl_rect ba = entry_box(v, a, ca, font);
    for (uint32_t j = i + 1; j < n; ++j) {
      mpm_rte_lbl& b = mpm_rte_lbls_g[j];
      if (a.has_text && b.has_text && strcmp(a.text, b.text) == 0) {
        // The same text later in the route takes over the placement untested, so a waypoint that
        // appears twice has its label on the same side.
        b.mask = a.mask;
        continue;
      }
      if (!a.has_text || !b.has_text) continue;
      const uint8_t prev = b.mask;
      for (uint8_t c = 1; c <= MPM_PLC_BELOW_RIGHT; c = static_cast<uint8_t>(c << 1)) {
        if (!(b.mask & c)) continue;
        const mpm_lbl_rect bb = entry_box(v, b, c, font);
        if (mpm_plc_boxes_overlap(&ba, &bb)) b.mask = static_cast<uint8_t>(b.mask & ~c);
      }
      if (b.mask == 0) {
        // If this comparison used up the last codes, the state before it is restored and an
        // overlap is accepted, so the label does not vanish. A mask that was already 0 gets its
        // side from the alternation.
        if (prev)
          b.mask = prev;
        else
          take_d(b);
      }
    }
  }
}

void mpm_draw_actv_wpt(mpm_view* v, GFX_ctx* ctx, uint32_t hl) {
  if (!v || !ctx || v->wpt_cnt == 0) return;
  const uint32_t id = v->wpts[0];
  int32_t p[2] = {NO_POSN, 0};
  adb_wpt_get_posn_int(id, p);
  char text[MPM_RTE_LBL_TEXT + 4] = {};
  // An id of the leg class has its text read through the name lookup, any other through the
  // identifier lookup.
  const bool leg_id = hl != MPM_RTE_WPT_NONE && adb_wpt_get_cls(hl) == ADB_CLS_LEG;
  if (leg_id)
    adb_wpt_get_name(id, text);
  else
    ident_of(id, text);
  text[MPM_RTE_LBL_TEXT - 1] = 0;
  NAV_state_type st{};
  NAV_get_state(&st);
  const uint8_t l = st.rte_state == NAV_DTO_OFF ? 0 : st.actv_leg;
  const bool ptk = NAV_is_leg_ptk(l);
  int32_t s[2], e[2];
  // On a parallel track the label moves to the end of the offset leg and gains "-p". If the
  // navigation task gives no positions, the waypoint's own position and plain text remain.
  if (ptk && nav_intf_get_leg_posns(l, s, e)) {
    p[0] = e[0];
    p[1] = e[1];
    const size_t n = strnlen(text, MPM_RTE_LBL_TEXT - 1);
    snprintf(text + n, MPM_RTE_LBL_TEXT - n, "-p");
  }
  if (p[0] == NO_POSN) return;
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn sc{};
  mpm_utl_posn_to_scrn(v, &pos, &sc);
  const uint8_t role = role_of(v, ROUTE_SYM_CLS);
  const uint8_t mask = mpm_plc_free(v, role, sc.x, sc.y, dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg), text);
  const uint8_t sel = hl == st.dto_wpt;
  uint8_t lbl = 1;
  if (ptk) {
    mpm_draw_lbl_at(v, ctx, text, p[0], p[1], mask, sel);
    // Mask 0 draws the real waypoint as a bare symbol, since its text already stands at the offset
    // point.
    mpm_draw_wpt(v, ctx, id, FLAGS_FIX, &lbl, 0, 0);
    if (!(mpm_utl_posn_to_scrn(v, &pos, &sc) & 0xF)) {
      const mpm_sym m{SYM_COMPANION, BMP_get_xfrm(SYM_COMPANION)};
      mpm_draw_sym(ctx, &m, sc.x, sc.y);
    }
  } else if (leg_id) {
    mpm_draw_lbl_at(v, ctx, text, p[0], p[1], mask, sel);
  } else {
    mpm_draw_wpt(v, ctx, id, FLAGS_FIX, &lbl, sel, mask);
  }
}

void mpm_draw_rte_lbls(mpm_view* v, GFX_ctx* ctx, uint32_t hl, uint8_t nav_state) {
  if (!v || !ctx) return;
  const uint8_t mode = v->rte_rec[0];
  const bool fpl = v->rte_sel[0] != 1 && mode == MPM_RTE_MODE_FPL;
  const uint8_t rte = v->rte_sel[0] == 1 ? v->rte_sel[1] : mode <= 2 ? uint8_t{101} : uint8_t{0};
  if (rte == MPM_RTE_NONE) return;
  NAV_state_type st{};
  NAV_get_state(&st);
  mpm_rte_lbls_build(v, rte, fpl, fpl ? st.actv_leg : uint8_t{MPM_SEG_NONE}, nav_state, &hl);
  // With the route sequence off, only the first waypoint in the view's list and the direct-to
  // distance are drawn; the placement pass is not needed.
  if (v->rte_sel[1] != MPM_RTE_NONE && nav_state == NAV_DTO_OFF && v->rte_sel[0] != 1 && fpl) {
    mpm_draw_actv_wpt(v, ctx, hl);
    mpm_draw_dto_dist_mrkr(v, ctx);
    return;
  }
  const uint8_t role = role_of(v, ROUTE_SYM_CLS);
  mpm_rte_lbls_place(v, role);
  const uint32_t n = mpm_rte_lbl_cnt_g;
  const auto draw_companion = [&](const mpm_rte_lbl& c, uint8_t sel) {
    mpm_draw_lbl_at(v, ctx, c.text, c.lat, c.lon, c.mask, sel);
    const mpm_posn p{c.lat, c.lon};
    mpm_scrn s;
    if (c.lat == NO_POSN || (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF)) return;
    const mpm_sym m{c.sym, BMP_get_xfrm(c.sym)};
    mpm_draw_sym(ctx, &m, s.x, s.y);
  };
  for (uint32_t i = 0; i < n; ++i) {
    const mpm_rte_lbl& e = mpm_rte_lbls_g[i];
    const bool pseudo = is_pseudo_or_leg(e.wpt);
    // The highlighted waypoint is left out here and drawn after the loop, in the selected colours
    // and on top of the others. Its companion must be stepped over with it.
    if (!pseudo && (v->rte_sel[0] == 0 || v->rte_sel[0] == 2) && e.wpt == hl) {
      if (e.companion) ++i;
      continue;
    }
    uint8_t lbl = 1;
    if (!pseudo && e.wpt != v->tgt_wpt) {
      if (e.companion && i + 1 < n) {
        mpm_draw_wpt(v, ctx, e.wpt, e.flags, &lbl, 0, 0);
        draw_companion(mpm_rte_lbls_g[++i], 1);
      } else {
        mpm_draw_wpt(v, ctx, e.wpt, e.flags, &lbl, 0, e.mask);
      }
    } else if (pseudo && e.has_text) {
      if (e.companion && i + 1 < n)
        draw_companion(mpm_rte_lbls_g[++i], e.actv);
      else
        mpm_draw_lbl_at(v, ctx, e.text, e.lat, e.lon, e.mask, e.actv);
    } else if (e.companion) {
      // The owner is not drawn, as with the target waypoint, so its companion is consumed here and
      // not treated as an entry of its own.
      ++i;
    }
  }
  if (rte == 0) mpm_draw_dist_mrkrs(v, ctx);
  if (hl == MPM_RTE_WPT_NONE || hl == v->tgt_wpt) return;
  for (uint32_t i = 0; i < n; ++i) {
    mpm_rte_lbl& a = mpm_rte_lbls_g[i];
    // The owner comes before its companion in the table, so the first active entry found is the
    // leg itself, and the loop ends with it.
    if (!a.actv) continue;
    // A stored route's leg that ends at a computed point has no waypoint of its own to show.
    if (adb_wpt_get_cls(hl) == ADB_CLS_LEG && !adb_rte_leg_wpt_ok(hl)) a.flags = 0;
    if (a.flags == 0) return;
    uint8_t lbl = 1;
    if (a.companion && i + 1 < n) {
      mpm_draw_wpt(v, ctx, hl, a.flags, &lbl, 1, 0);
      draw_companion(mpm_rte_lbls_g[i + 1], 1);
    } else {
      mpm_draw_wpt(v, ctx, hl, a.flags, &lbl, 1, a.mask);
    }
    return;
  }
}

void mpm_draw_usr_wpts(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_ftr_class_gate(v, USER_MAP_CLS)) return;
  NAV_state_type st{};
  NAV_get_state(&st);
  const uint8_t vs = v->rte_sel[0];
  const uint8_t rte = vs == 1 || vs == 3 ? v->rte_sel[1] : uint8_t{0};
  const uint8_t legs = rte == MPM_RTE_NONE ? 0 : udb_intf_get_rte_leg_cnt(rte);
  uint16_t cnt = 0;
  uint32_t first = 0;
  udb_intf_wpt_get_cnt(&cnt, &first);
  for (uint32_t i = 0; i < cnt; ++i) {
    const uint32_t id = udb_intf_wpt_get_by_idx(i);
    if (id == MPM_RTE_WPT_NONE) break;
    uint8_t flags = MPM_WPT_SYM | MPM_WPT_LBL;
    if (rte != MPM_RTE_NONE) {
      // Waypoints that the route layer labels itself keep only their symbol here, which avoids a
      // second label. The same holds below for the waypoint flown to and for any that is a leg of
      // the shown route.
      if (id == st.dto_wpt && (st.rte_state == NAV_DTO_RTE || st.rte_state == NAV_DTO_OFF) && vs != 1) flags = MPM_WPT_SYM;
      if (legs && st.rte_state != NAV_DTO_OFF && (id == st.to_wpt || udb_intf_find_wpt_leg(rte, id) != MPM_RTE_NONE))
        flags = MPM_WPT_SYM;
    }
    uint8_t lbl = 0;
    // The mask only has to be non-zero to let the label through; its position is chosen by the
    // common label placement.
    mpm_draw_wpt(v, ctx, id, flags, &lbl, 0, 1);
  }
}

// Runways join the same segment list as the route legs, so labels keep clear of them too. This has
// effect only if it runs before the labels are placed.
void mpm_add_rnwy_segs(mpm_view* v, uint32_t apt) {
  if (!v || apt == MPM_RTE_WPT_NONE || v->prj.range_idx > RANGE_RNWY_MAX || adb_wpt_get_cls(apt) != ADB_CLS_APT) return;
  const uint32_t n = adb_apt_get_rnwy_cnt(apt);
  for (uint32_t j = 0; j < n && j < 64; ++j) {
    adb_rnwy_ends r{};
    // 0x7FFFFFFF marks a runway end without a latitude; one such end drops the whole runway.
    if (!adb_apt_get_rnwy_ends(apt, j, &r) || !r.valid || r.near_lat == 0x7FFFFFFF || r.far_lat == 0x7FFFFFFF) continue;
    const mpm_posn a{r.near_lat, r.near_lon}, b{r.far_lat, r.far_lon};
    mpm_scrn sa, sb;
    mpm_utl_posn_to_scrn(v, &a, &sa);
    mpm_utl_posn_to_scrn(v, &b, &sb);
    mpm_seg_add(v, sa.x, sa.y, sb.x, sb.y);
  }
}

}  // extern "C"
