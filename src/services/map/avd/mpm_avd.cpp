// Aviation symbols and airways of the map: the layer entry of the drawing cycle, the objects of
// the search box's grid cells (intersections, NDBs, VORs, then airports) as symbols with their
// identifiers offered to the label placement, and the airways of the view's cells collected
// into shared points and segments, so that a segment of several airways is drawn and named once.
#include "mpm_avd.h"

#include <cmath>
#include <cstring>

#include "adb_grid.h"
#include "adb_map.h"
#include "adb_awy.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "mpm_gc_line.h"
#include "mpm_layers.h"
#include "mpm_lbl_draw.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_xm_wx.h"
#include "nav_geo.h"
#include "res_bank.h"
#include "tdb_apt_cnfg.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

namespace {

// Grid units are 2^18 to the circle, so a cell is 1457 * 360 / 262144, about 2.001 degrees.
constexpr int32_t CELL = 1457;
constexpr uint8_t TGT_KIND_FTR = 2;   // a view target that is a map feature, not a waypoint
constexpr uint8_t VIEW_NAV = 0;       // the view kind of the navigation and waypoint views
constexpr int8_t DECLUTTER_ALWAYS = 3;
constexpr int32_t GRID_LON_MIN = -131072, GRID_LON_MAX = 131071;
constexpr double SEMI_TO_RAD = M_PI / 2147483648.0;
constexpr float PREF_TRIM_M = 18519.89f;
// Pole to pole is 131072 grid units, about 90 rows of 1457, so ROW_GUARD does not cut a valid box
// short; it bounds the loops when the box or the grid data are damaged.
enum : uint32_t {
  NO_PT = 1001, HASH = 4096, CLS_LOW = 1, CLS_HIGH = 2, TEMP_SYM_CLS = 9, SYM_NONE = 0xFFFF, SYM_HIDDEN = 169,
  ROW_GUARD = 400,
};
// Waypoint classes in the order they are drawn, with the map class of the non-airport ones.
constexpr uint8_t DRAW_ORDER[4] = {ADB_CLS_INT, ADB_CLS_NDB, ADB_CLS_VOR, ADB_CLS_APT};
constexpr uint8_t ORDER_MAP_CLS[4] = {29, 28, 27, 0};

// Tells whether a map class shows at the view's range. The view's own setting replaces the default
// for29 unless it is MPM_RANGE_DFLT. With a limit of 12 and a range offset of 2, range index 10
// still shows and 11 does not. The class must also pass the declutter level and have its bit set
// in the view's mask.
bool gate(const mpm_view* v, uint8_t c, uint8_t for29, int8_t declutter) {
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
  const bool shown = declutter <= v->declutter || declutter == DECLUTTER_ALWAYS;
  return range && shown && ((v->cls_mask[c / 32] >> (c % 32)) & 1u);
}

// Division truncates toward zero, so a negative remainder needs one cell less: -1 gives -1457,
// while -1457 stays as it is.
int32_t floor_cell(int32_t g) { return (g / CELL - (g % CELL < 0)) * CELL; }

// Calls fn with each waypoint id of the class in the grid cells of the box.
template <typename F>
void walk_cls(uint8_t cls, const mpm_avd_box& b, F fn) {
  // The shift takes positions from 2^32 to the circle down to the grid's 2^18.
  const int32_t s = b.south >> 14, n = b.north >> 14, w = b.west >> 14, e = b.east >> 14;
  uint32_t rows = 0;
  for (int32_t row = floor_cell(s); row <= n && rows++ < ROW_GUARD; row += CELL) {
    // A box whose east is less than its west crosses the 180 degree meridian and is walked as two
    // spans, from west to the upper limit and from the lower limit to east.
    const int32_t spans[2][2] = {{w, e >= w ? e : GRID_LON_MAX}, {GRID_LON_MIN, e}};
    for (int k = 0; k < (e >= w ? 1 : 2); ++k) {
      int32_t lon = floor_cell(spans[k][0]);
      for (uint32_t guard = 0; lon <= spans[k][1] && guard < ROW_GUARD; ++guard) {
        int32_t span = 0;
        uint32_t cnt = 0, first = 0;
        adb_wpt_get_grid_rgn(cls, row, lon, spans[k][1], &span, &cnt, &first);
        // The lookup says how much longitude its answer covers, and the loop advances by that. A
        // span of zero would leave it standing still.
        if (span <= 0) break;
        for (uint32_t i = 0; i < cnt && first != ADB_GRID_NO_IDX; ++i) fn(adb_wpt_cls_id(cls, first + i));
        lon += span;
      }
    }
  }
}

// Open-addressed table of point numbers plus one, so that zero can mean an empty slot.
struct pt_hash {
  uint16_t slot[HASH];
};
pt_hash g_pt_hash;
// The same scheme for segments: a slot holds the segment number plus one.
uint16_t g_seg_hash[HASH * 2];

uint32_t mix(uint32_t k) {
  k ^= k >> 16;
  k *= 0x7FEB352Du;
  k ^= k >> 15;
  return k;
}

// The point number of a waypoint, entered when new; NO_PT when the table is full.
uint32_t pt_of(uint32_t wpt, bool* full) {
  // Probes slot by slot until it meets the waypoint or an empty slot. Entries are not removed one
  // by one, so an empty slot proves the waypoint is new. The full flag is set here but not
  // cleared, so the caller must start it at false.
  mpm_avd_awys& t = mpm_avd_awys_g;
  for (uint32_t h = mix(wpt) % HASH, i = 0; i < HASH; ++i, h = (h + 1) % HASH) {
    const uint16_t s = g_pt_hash.slot[h];
    if (s == 0) {
      if (t.pt_cnt >= MPM_AVD_PTS_MAX) {
        *full = true;
        return NO_PT;
      }
      t.pt_wpt[t.pt_cnt] = wpt;
      // The count is raised first, so the slot gets the number plus one: the first point is number
      // 0 and is stored as 1.
      g_pt_hash.slot[h] = static_cast<uint16_t>(++t.pt_cnt);
      return t.pt_cnt - 1;
    }
    if (t.pt_wpt[s - 1] == wpt) return s - 1;
  }
  *full = true;
  return NO_PT;
}

mpm_posn to_semi(const float* r) {
  // Latitude is clamped to the 32-bit range, while longitude is rounded in 64 bits and wraps: 190
  // degrees comes out as -170.
  return {static_cast<int32_t>(std::lround(std::fmax(-2147483647.0, std::fmin(2147483647.0, r[0] / SEMI_TO_RAD)))),
          static_cast<int32_t>(static_cast<int64_t>(std::llround(r[1] / SEMI_TO_RAD)))};
}

// Writes at most six characters and a terminator, without trailing spaces or underscores, so the
// buffer needs seven bytes.
void ident_of(uint32_t id, char* out) {
  char t[8] = {};
  adb_wpt_get_ident(id, t);
  size_t n = strnlen(t, 6);
  while (n && (t[n - 1] == ' ' || t[n - 1] == '_')) --n;
  memcpy(out, t, n);
  out[n] = 0;
}

// An airway that cannot be read gives an empty string. The limit of six characters is what the
// joined label in mpm_avd_draw_awys is sized for.
void awy_name(uint32_t awy, char* out) {
  adb_awy_rec r;
  out[0] = 0;
  if (!adb_awy_get_ident(awy, &r)) return;
  size_t n = strnlen(r.ident, 6);
  while (n && (r.ident[n - 1] == ' ' || r.ident[n - 1] == '_')) --n;
  memcpy(out, r.ident, n);
  out[n] = 0;
}

// Type 1 is high, type 2 is low, and any other type counts as both, so it shows when either class
// is admitted.
uint8_t awy_cls_bits(uint8_t type) { return type == 1 ? CLS_HIGH : type == 2 ? CLS_LOW : CLS_LOW | CLS_HIGH; }

// The admitted airway classes of the view (all airways are shown: mode 1).
uint8_t admitted_cls(const mpm_view* v) {
  uint8_t a = 0;
  // The low class passes 24 as its default range and takes just the declutter level from the
  // settings table; the high class takes both from the table.
  if (gate(v, 38, 24, mpm_class_settings[38].declutter)) a |= CLS_LOW;
  if (gate(v, 39, mpm_class_settings[39].for_dflt, mpm_class_settings[39].declutter)) a |= CLS_HIGH;
  return a;
}

// Compares the box with the rectangle around the two ends, not with the line itself, so a diagonal
// segment may pass without touching the box.
bool box_meets(const mpm_posn& a, const mpm_posn& b, const mpm_avd_box& box) {
  const int32_t s = a.lat < b.lat ? a.lat : b.lat, n = a.lat < b.lat ? b.lat : a.lat;
  if (n < box.south || s > box.north) return false;
  // The shorter way round in longitude.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(b.lon) - static_cast<uint32_t>(a.lon));
  const int32_t w = d >= 0 ? a.lon : b.lon;
  // Negated in 64 bits because the most negative difference has no positive 32-bit counterpart.
  const uint32_t own = static_cast<uint32_t>(d >= 0 ? d : -static_cast<int64_t>(d));
  const uint32_t span = static_cast<uint32_t>(box.east) - static_cast<uint32_t>(box.west);
  // Two arcs of a circle overlap when the west end of one lies within the other. Unsigned
  // subtraction keeps this right across 180 degrees: for a box from 170 to -170 and a segment from
  // 179 to -179, the segment starts 9 degrees into a box 20 wide.
  return static_cast<uint32_t>(w) - static_cast<uint32_t>(box.west) <= span ||
         static_cast<uint32_t>(box.west) - static_cast<uint32_t>(w) <= own;
}

// Moves a position dist metres along the great circle towards another one.
mpm_posn toward(const mpm_posn& from, const mpm_posn& to, float dist) {
  float p[2], q[2], d, a1, a2, out[2];
  mpm_avd_posn_rad(&from, p);
  mpm_avd_posn_rad(&to, q);
  // The inverse solution is called with the destination first, and its a1 then serves as the
  // course from p.
  nav_ell_inverse(q, p, &d, &a1, &a2);
  nav_direct(p, dist, a1, out);
  return to_semi(out);
}

float gc_dist(const mpm_posn& a, const mpm_posn& b) {
  float p[2], q[2], d, a1, a2;
  mpm_avd_posn_rad(&a, p);
  mpm_avd_posn_rad(&b, q);
  nav_ell_inverse(q, p, &d, &a1, &a2);
  return d;
}

}  // namespace

extern "C" {

// Shared by collection and drawing. Segments refer to their ends by point number, an index into
// pt_wpt, and the contents last until the next clear.
mpm_avd_awys mpm_avd_awys_g;

// Gives the row of mpm_sym_cls_tbl, from which callers take the map class for gating and the label
// class. Airports are split by runway class: 2 gives row 6, 1 gives row 5 and anything else row 4.
uint8_t mpm_avd_sym_class(uint32_t id) {
  switch (adb_wpt_get_cls(id)) {
    case ADB_CLS_INT: return 0;
    case ADB_CLS_NDB:
    case ADB_CLS_APT_NDB: return 1;
    case ADB_CLS_VOR: return 2;
    case ADB_CLS_APT: {
      const uint8_t s = adb_apt_get_rnwy_class(id);
      return s == 2 ? 6 : s == 1 ? 5 : 4;
    }
    case ADB_CLS_USR: return 8;
    default: return adb_wpt_get_cls(id) > ADB_CLS_APT_NDB ? 8 : 0;
  }
}

void mpm_avd_draw_obj(mpm_view* v, GFX_ctx* ctx, uint32_t id, uint8_t flags) {
  if (!v || !ctx || id == MPM_NO_WPT) return;
  const uint8_t sc = flags & MPM_AVD_TEMP ? uint8_t{TEMP_SYM_CLS} : mpm_avd_sym_class(id);
  const mpm_sym_cls& row = mpm_sym_cls_tbl[sc];
  const uint8_t size = mpm_lbl_text_size(v, row.lbl_cls);
  const uint16_t sym = dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg);
  const mpm_posn p = mpm_avd_wpt_posn(id);
  // Both extremes of the latitude mean that the waypoint has no position.
  if (p.lat == static_cast<int32_t>(0x80000000u) || p.lat == 0x7FFFFFFF) return;
  mpm_scrn s;
  // A set bit among the low four of the result leaves out the symbol and the label together.
  if (mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) return;
  // A hidden symbol takes its label with it, whereas SYM_NONE below skips just the bitmap and may
  // still be labelled.
  if (sym == SYM_HIDDEN) return;
  if (sym != SYM_NONE && (flags & (MPM_AVD_SYM | MPM_AVD_SYM_BOX))) {
    const mpm_sym m{sym, BMP_get_xfrm(sym)};
    mpm_draw_sym(ctx, &m, s.x, s.y);
  }
  if (size >= MPM_LBL_NO_TEXT || !(flags & (MPM_AVD_LBL | MPM_AVD_BOX_LBL))) return;
  char text[8];
  ident_of(id, text);
  // Plain labels go to the label placement; boxed ones are drawn at once, at the end of this
  // function.
  if (!(flags & (MPM_AVD_BOX_LBL | MPM_AVD_SYM_BOX))) {
    mpm_lbl_add_symbol(v, sym, sc, s.x, s.y, text, size);
    return;
  }
  const uint8_t* info = sym != SYM_NONE ? BMP_get_info(sym) : nullptr;
  mpm_lbl_box_rec r{};
  r.flags = 1;
  r.font = mpm_fnt_role(size);
  r.ax = s.x;
  // Raises the box's anchor above the waypoint by the amount in the symbol's information; without
  // a symbol it stays on the waypoint.
  r.ay = static_cast<int16_t>(s.y - (info ? info[2] : 0));
  r.draw_box = 1;
  r.text = text;
  r.box_pair = flags & MPM_AVD_TEMP ? 23 : 32;
  r.text_pair = flags & MPM_AVD_TEMP ? 24 : 32;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
}

namespace {

// The waypoint of the view's target record, which the view draws over its layers with its
// identifier boxed above it (the airport of an airport information page's map): its symbol
// here takes no label of its own beside it.
bool is_drawn_target(const mpm_view* v, uint32_t id) {
  // The feature kind is excluded because its id is not a waypoint's and could equal one by chance.
  return v->view_kind == VIEW_NAV && v->tgt_kind != MPM_NO_TARGET && v->tgt_kind != TGT_KIND_FTR &&
         id == v->tgt_wpt;
}

}  // namespace

// Needs mpm_avd_bbox_g to be set for this view, which mpm_avd_draw_layer does first.
void mpm_avd_draw_syms(mpm_view* v, GFX_ctx* ctx) {
  for (uint32_t k = 0; k < 4; ++k) {
    const uint8_t cls = DRAW_ORDER[k];
    // A closed class is skipped before its cells are read, the target waypoint included. Airports
    // are gated one by one instead, since their map class depends on the runway class.
    if (cls != ADB_CLS_APT && !gate(v, ORDER_MAP_CLS[k], mpm_class_settings[ORDER_MAP_CLS[k]].for_dflt,
                                     mpm_class_settings[ORDER_MAP_CLS[k]].declutter))
      continue;
    walk_cls(cls, mpm_avd_bbox_g, [&](uint32_t id) {
      if (id == ADB_MAP_NO_ID) return;
      const mpm_sym_cls& row = mpm_sym_cls_tbl[mpm_avd_sym_class(id)];
      const mpm_class_row& cr = mpm_class_settings[row.ftr_cls];
      if (!gate(v, row.ftr_cls, cr.for_dflt, cr.declutter) && id != v->tgt_wpt) return;
      // Runways go first so that the airport's symbol lies over them.
      if (cls == ADB_CLS_APT) mpm_avd_draw_rnwys(v, ctx, id, false);
      mpm_avd_draw_obj(v, ctx, id, is_drawn_target(v, id) ? uint8_t{MPM_AVD_SYM} : uint8_t{MPM_AVD_SYM | MPM_AVD_LBL});
    });
  }
}

// Passes on the airports of the box's cells with the result of the gate instead of dropping the
// gated ones, so the callback decides. Cells are taken whole, so some airports may lie outside the
// box.
void mpm_avd_walk_apts(mpm_view* v, const mpm_avd_box* b, void (*fn)(uint32_t id, bool gated, void* ctx), void* ctx) {
  if (!v || !b || !fn) return;
  walk_cls(ADB_CLS_APT, *b, [&](uint32_t id) {
    if (id == ADB_MAP_NO_ID) return;
    const mpm_sym_cls& row = mpm_sym_cls_tbl[mpm_avd_sym_class(id)];
    const mpm_class_row& cr = mpm_class_settings[row.ftr_cls];
    fn(id, gate(v, row.ftr_cls, cr.for_dflt, cr.declutter), ctx);
  });
}

void mpm_avd_terrain_objs(mpm_view* v) {
  if (!v || !TDB_apt_terrain_config()) return;
  mpm_avd_bbox(v);
  bool tgt_done = false;
  walk_cls(ADB_CLS_APT, mpm_avd_bbox_g, [&](uint32_t id) {
    if (id == ADB_MAP_NO_ID) return;
    const mpm_sym_cls& row = mpm_sym_cls_tbl[mpm_avd_sym_class(id)];
    const mpm_class_row& cr = mpm_class_settings[row.ftr_cls];
    if (!gate(v, row.ftr_cls, cr.for_dflt, cr.declutter) && id != v->tgt_wpt) return;
    // The grid cells reach past the box; their airports beyond it are not shown.
    const mpm_posn p = mpm_avd_wpt_posn(id);
    // With both ends the same the segment has no width, and this becomes a test of whether the
    // point lies in the box.
    if (!box_meets(p, p, mpm_avd_bbox_g)) return;
    // Set after the gate and the box test, so it means the target really was drawn and the step
    // after the walk need not draw it again.
    tgt_done = tgt_done || id == v->tgt_wpt;
    mpm_taws_draw_apt_terrain(v, id);
  });
  // The target outside the box (a map feature's id is no airport's).
  if (!tgt_done && v->tgt_kind != TGT_KIND_FTR && v->tgt_wpt != ADB_MAP_NO_ID &&
      adb_wpt_get_cls(v->tgt_wpt) == ADB_CLS_APT)
    mpm_taws_draw_apt_terrain(v, v->tgt_wpt);
}

void mpm_avd_ident(uint32_t id, char* out) { ident_of(id, out); }

// Counts and hash slots must be cleared together: a slot left behind would point at an entry that
// the reset count no longer covers. The entries themselves are simply overwritten.
void mpm_avd_awys_clear(void) {
  mpm_avd_awys_g.pt_cnt = mpm_avd_awys_g.seg_cnt = 0;
  memset(&g_pt_hash, 0, sizeof g_pt_hash);
  memset(g_seg_hash, 0, sizeof g_seg_hash);
}

// Enters one airway on the segment between two waypoints, in either direction. False means that a
// table is full. The flag known tells that this airway was already stored on the segment, which
// lets mpm_avd_collect_awys stop early.
bool mpm_avd_awy_add_seg(uint32_t wpt_a, uint32_t wpt_b, uint8_t cls, uint32_t awy, bool* known) {
  if (known) *known = false;
  bool full = false;
  const uint32_t a = pt_of(wpt_a, &full), b = full ? NO_PT : pt_of(wpt_b, &full);
  if (full) return false;
  mpm_avd_awys& t = mpm_avd_awys_g;
  // Ordering the ends makes both directions one segment: points 7 and 3, or 3 and 7, give the key
  // 3 << 16 | 7.
  const uint16_t lo = static_cast<uint16_t>(a < b ? a : b), hi = static_cast<uint16_t>(a < b ? b : a);
  const uint32_t key = uint32_t{lo} << 16 | hi, n = HASH * 2;
  for (uint32_t h = mix(key) % n, i = 0; i < n; ++i, h = (h + 1) % n) {
    const uint16_t s = g_seg_hash[h];
    if (s == 0) {
      // Tested for new pairs alone, so a segment already in the table can still gain airways when
      // no more segments fit.
      if (t.seg_cnt + 1 >= MPM_AVD_SEGS_MAX) return false;   // the table counts as full at 2000
      mpm_avd_seg& g = t.seg[t.seg_cnt];
      g = mpm_avd_seg{lo, hi, cls, 1, {awy, 0, 0, 0}};
      g_seg_hash[h] = static_cast<uint16_t>(++t.seg_cnt);
      return true;
    }
    mpm_avd_seg& g = t.seg[s - 1];
    // Another pair that landed on the same slot: go on probing.
    if (g.a != lo || g.b != hi) continue;
    // A segment shared by a low and a high airway carries both bits and is drawn once, as high.
    g.cls |= cls;
    for (uint32_t j = 0; j < g.names && j < MPM_AVD_NAMES; ++j)
      if (g.awy[j] == awy) {
        if (known) *known = true;
        return true;
      }
    if (g.names < MPM_AVD_NAMES) g.awy[g.names] = awy;
    // Counts on past the names that are stored, so that drawing can tell an incomplete list and
    // leave the label out. It stops at 255 because wrapping to 0 would look like a short list.
    if (g.names < 255) ++g.names;
    return true;
  }
  return false;
}

uint8_t mpm_avd_awy_admitted(const mpm_view* v) {
  if (!v || v->prj.range_idx > MPM_AVD_RANGE_LAST) return 0;
  return admitted_cls(v);
}

uint8_t mpm_avd_awy_cls_bits(uint8_t type) { return awy_cls_bits(type); }

void mpm_avd_awy_name(uint32_t awy, char* out) { awy_name(awy, out); }

// Calls fn for each admitted segment that meets the box. Nothing is remembered between cells, so
// an airway listed in several of them is reported again, and the callback must cope with repeats.
void mpm_avd_walk_awy_segs(const mpm_avd_box* b, uint8_t adm, mpm_avd_seg_fn fn, void* ctx) {
  if (!b || !fn || !adm) return;
  const int32_t s = b->south >> 14, n = b->north >> 14, w = b->west >> 14, e = b->east >> 14;
  uint32_t rows = 0;
  for (int32_t row = floor_cell(s); row <= n && rows++ < ROW_GUARD; row += CELL) {
    const int32_t spans[2][2] = {{w, e >= w ? e : GRID_LON_MAX}, {GRID_LON_MIN, e}};
    for (int k = 0; k < (e >= w ? 1 : 2); ++k) {
      int32_t lon = floor_cell(spans[k][0]);
      for (uint32_t guard = 0; lon <= spans[k][1] && guard < ROW_GUARD; ++guard) {
        int32_t span = 0;
        uint32_t cnt = 0, first = 0;
        ADB_get_awy_rgn(row, lon, spans[k][1], &span, &cnt, &first);
        if (span <= 0) break;
        for (uint32_t i = 0; i < cnt && first != ADB_GRID_NO_IDX; ++i) {
          const uint32_t awy = ADB_get_awy_idx(first + i);
          adb_awy_rec r;
          if (!adb_awy_get_ident(awy, &r)) continue;
          const uint8_t bits = awy_cls_bits(r.type);
          if (!(bits & adm)) continue;
          adb_awy_ent prev{}, cur{};
          uint32_t at = adb_awy_first_wpt(r.first, &prev);
          for (uint32_t steps = 0; at != ADB_AWY_NONE && steps < MPM_AVD_SEGS_MAX; ++steps) {
            // Looks at the entry right after the current waypoint. If it is not of kind
            // ADB_AWY_ALT, the kind is set to ADB_AWY_NO_ENT, so the callback gets a valid pointer
            // either way and tells by the kind.
            adb_awy_ent alt{};
            if (!ADB_get_awy_wpt(at + 1, &alt) || alt.kind != ADB_AWY_ALT) alt.kind = ADB_AWY_NO_ENT;
            const uint32_t next = adb_awy_next_wpt(at, false, &cur);
            if (next == ADB_AWY_NONE) break;
            const mpm_posn pa = mpm_avd_wpt_posn(prev.u.wpt), pb = mpm_avd_wpt_posn(cur.u.wpt);
            if (box_meets(pa, pb, *b)) fn(awy, bits, prev.u.wpt, cur.u.wpt, &alt, ctx);
            // Advances for segments outside the box too; otherwise the next one would start from
            // the wrong waypoint.
            prev = cur;
            at = next;
          }
        }
        lon += span;
      }
    }
  }
}

// Fills the shared table with the view's airways. The cells come from the view's own limits but
// segments are tested against mpm_avd_bbox_g, so mpm_avd_bbox must have run before, as in
// mpm_avd_draw_awys.
void mpm_avd_collect_awys(mpm_view* v) {
  mpm_avd_awys_clear();
  v->awy_overflow = 0;
  const uint8_t adm = admitted_cls(v);
  if (!adm || v->prj.range_idx > MPM_AVD_RANGE_LAST) return;
  const mpm_prj& p = v->prj;
  const int32_t s = p.south >> 14, n = p.north >> 14, w = p.west >> 14, e = p.east >> 14;
  uint32_t rows = 0;
  for (int32_t row = floor_cell(s); row <= n && rows++ < ROW_GUARD; row += CELL) {
    const int32_t spans[2][2] = {{w, e >= w ? e : GRID_LON_MAX}, {GRID_LON_MIN, e}};
    for (int k = 0; k < (e >= w ? 1 : 2); ++k) {
      int32_t lon = floor_cell(spans[k][0]);
      for (uint32_t guard = 0; lon <= spans[k][1] && guard < ROW_GUARD; ++guard) {
        int32_t span = 0;
        uint32_t cnt = 0, first = 0;
        ADB_get_awy_rgn(row, lon, spans[k][1], &span, &cnt, &first);
        if (span <= 0) break;
        for (uint32_t i = 0; i < cnt && first != ADB_GRID_NO_IDX; ++i) {
          const uint32_t awy = ADB_get_awy_idx(first + i);
          adb_awy_rec r;
          if (!adb_awy_get_ident(awy, &r)) continue;
          const uint8_t bits = awy_cls_bits(r.type);
          if (!(bits & adm)) continue;
          adb_awy_ent prev{}, cur{};
          uint32_t at = adb_awy_first_wpt(r.first, &prev);
          // The step limit ends the walk even if damaged links lead back to an earlier waypoint.
          for (uint32_t steps = 0; at != ADB_AWY_NONE && steps < MPM_AVD_SEGS_MAX; ++steps) {
            const uint32_t next = adb_awy_next_wpt(at, false, &cur);
            if (next == ADB_AWY_NONE) break;
            const mpm_posn pa = mpm_avd_wpt_posn(prev.u.wpt), pb = mpm_avd_wpt_posn(cur.u.wpt);
            if (box_meets(pa, pb, mpm_avd_bbox_g)) {
              bool known = false;
              if (!mpm_avd_awy_add_seg(prev.u.wpt, cur.u.wpt, bits, awy, &known)) {
                // All or nothing: when a table fills up, no airways are kept instead of an
                // arbitrary part of them, and the view is told through awy_overflow.
                mpm_avd_awys_clear();
                v->awy_overflow = 1;
                return;
              }
              // Each visit walks the airway in the same order against the same box, so finding one
              // segment already stored means the earlier visit has dealt with the rest.
              if (known) break;   // entered from an earlier cell
            }
            prev = cur;
            at = next;
          }
        }
        lon += span;
      }
    }
  }
}

// Gives the distance to keep clear of a waypoint's symbol, which grows with the view's scale. The
// preferred distance is fixed and is offered for VORs at range indices above 9 whose class is 0,
// 1, 4, 5 or 7; zero means there is none.
float mpm_avd_trim_radius(const mpm_view* v, uint32_t wpt, float* preferred) {
  const uint8_t cls = adb_wpt_get_cls(wpt);
  if (preferred) *preferred = 0;
  if (cls == ADB_CLS_VOR && v->prj.range_idx > 9 && preferred) {
    adb_vor_info info;
    adb_vor_get_info(wpt, &info);
    const uint8_t c = info.vor_cls;
    if (!(c == 2 || c == 3 || c == 6 || c >= 8)) *preferred = PREF_TRIM_M;
  }
  return (cls == ADB_CLS_INT || cls == ADB_CLS_VOR ? 10.0f : 15.0f) * v->scale;
}

uint32_t mpm_draw_gc_line(mpm_view* v, GFX_ctx* ctx, const mpm_posn* from, const mpm_posn* to, uint32_t code,
                          int16_t* pts, uint32_t max) {
  mpm_posn line[MPM_GC_PTS_MAX];
  const uint32_t n = mpm_gc_split(from, to, line, MPM_GC_PTS_MAX);
  int16_t xy[2 * MPM_GC_PTS_MAX];
  uint32_t m = 0;
  if (n == 2) {
    // A short line is clipped to the view; its clipped piece is what the labels keep clear of.
    alignas(4) uint8_t buf[64];
    // The clip input is a 16-bit count, then from byte 4 a latitude and a longitude of 32 bits for
    // each point: 20 bytes for two points.
    const uint16_t cnt = 2;
    memcpy(buf, &cnt, 2);
    memcpy(buf + 4, &line[0].lat, 4);
    memcpy(buf + 8, &line[0].lon, 4);
    memcpy(buf + 12, &line[1].lat, 4);
    memcpy(buf + 16, &line[1].lon, 4);
    const uint8_t* out = mpm_utl_clip_shape(v, buf, sizeof buf, 0, 1);
    uint16_t k = 0;
    // No result leaves the count at zero, so nothing is drawn and no points are returned.
    if (out) memcpy(&k, out, 2);
    m = k > 8 ? 8 : k;
    // In the output the points follow the count directly, as pairs of 16-bit coordinates, four
    // bytes to a point.
    if (m) memcpy(xy, out + 2, 4 * m);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      mpm_scrn s;
      // The visibility result is ignored on purpose of shape: dropping a point outside the view
      // would bend the line between its neighbours.
      mpm_utl_posn_to_scrn(v, &line[i], &s);
      xy[2 * i] = s.x;
      xy[2 * i + 1] = s.y;
    }
    m = n;
  }
  if (m >= 2) mpm_sty_polyline(ctx, static_cast<int32_t>(m), xy, code, 0);
  mpm_gc_line_segs(v, from, to, n, xy, m);
  // Both the buffer and its limit are the caller's; a null buffer returns 0 even when a line was
  // drawn.
  const uint32_t k = pts ? (m < max ? m : max) : 0;
  if (k) memcpy(pts, xy, 4 * k);
  return k;
}

void mpm_avd_draw_awys(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  mpm_avd_bbox(v);
  mpm_avd_collect_awys(v);
  const mpm_avd_awys& t = mpm_avd_awys_g;
  // Spaces out repeated names. If neighbouring segments carry the same airways, the first takes
  // the count to 1, the second to 0, and the third is named and resets it; the fifth is the next.
  // A change of airways is named at once.
  uint8_t countdown = 2;
  for (uint8_t pass = CLS_LOW; pass <= CLS_HIGH; ++pass) {
    for (uint32_t i = 0; i < t.seg_cnt; ++i) {
      const mpm_avd_seg& g = t.seg[i];
      // Low segments go in the first pass and those with a high bit in the second, so high airways
      // lie over low ones.
      const uint8_t dc = g.cls == CLS_LOW ? CLS_LOW : CLS_HIGH;
      if (dc != pass) continue;
      const uint32_t wa = t.pt_wpt[g.a], wb = t.pt_wpt[g.b];
      mpm_posn a = mpm_avd_wpt_posn(wa), b = mpm_avd_wpt_posn(wb);
      const float len = gc_dist(a, b);
      float pa = 0, pb = 0;
      const float ta = mpm_avd_trim_radius(v, wa, &pa), tb = mpm_avd_trim_radius(v, wb, &pb);
      // The preferred distance is used when both ends have one and something would remain between
      // them: 2 * 18519.89 is 37039.78, so a shorter segment falls back to the symbol distances.
      const bool pref = pa > 0 && pb > 0 && len > pa + pb;
      const float da = pref ? pa : ta, db = pref ? pb : tb;
      // Drops a segment that lies wholly under its two symbols. It does not count toward the name
      // spacing either.
      if (!(len > da + db)) continue;
      // Both cuts are measured from the untrimmed ends, so neither affects the other's course.
      const mpm_posn a2 = toward(a, b, da), b2 = toward(b, a, db);
      int16_t pts[2 * MPM_GC_PTS_MAX];
      const uint32_t n = mpm_draw_gc_line(v, ctx, &a2, &b2, pass == CLS_LOW ? 'S' : 'R', pts, MPM_GC_PTS_MAX);
      // The table's first entry differs from none: only the countdown offers it a name.
      const bool differs = i > 0 && memcmp(g.awy, t.seg[i - 1].awy, sizeof g.awy) != 0;
      if ((differs || countdown == 0) && g.names <= MPM_AVD_NAMES && g.names) {
        // Each name needs up to six characters and a hyphen, hence seven bytes apiece and one for
        // the terminator.
        char joined[MPM_AVD_NAMES * 7 + 1] = {};
        for (uint32_t j = 0; j < g.names; ++j) {
          char nm[8];
          awy_name(g.awy[j], nm);
          if (j) strcat(joined, "-");
          strcat(joined, nm);
        }
        const char* names[1] = {joined};
        mpm_lbl_add_airways(v, names, 1, pts, n);
        countdown = 2;
      }
      --countdown;
    }
  }
}

void mpm_avd_draw_layer(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  // The box must be set first, because the symbol walk reads it from mpm_avd_bbox_g.
  mpm_avd_bbox(v);
  if (v->view_kind != 2) {
    mpm_avd_airspace_flags(v);
    mpm_avd_draw_airspaces(v, ctx);
    mpm_xm_wx_draw_apt_tfr(v, ctx);
  }
  // Symbols come after the airspaces so that they lie over them, and are left out beyond the last
  // range of this layer.
  if (v->prj.range_idx <= MPM_AVD_RANGE_LAST) mpm_avd_draw_syms(v, ctx);
  if (v->view_kind != 2) mpm_xm_wx_draw_apt_items(v, ctx);
}

}  // extern "C"
