// Airspaces of the aviation-data layer and the view's search box: the box (the view's bounds
// widened by about 10 NM), the airspace groups shown at the view's range and class settings, and
// every airspace of the grid cells of the view drawn once from its outline (point runs, arcs,
// circles) in the line style of its class.
#include <algorithm>
#include <cstring>

#include "adb_map.h"
#include "mpm_avd.h"
#include "mpm_layers.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"

namespace {

constexpr int32_t WIDEN = 2000160;              // about 10.06 NM in semicircles
// Just under 90 degrees, as 2^30 semicircles make a quarter turn; SOUTH_MIN is its exact negative.
constexpr int32_t NORTH_MAX = 0x3FFFFFFF;
constexpr int32_t SOUTH_MIN = static_cast<int32_t>(0xC0000001u);
constexpr int32_t GRID_CELL = ADB_SUA_CELL;
constexpr int8_t DECLUTTER_ALWAYS = 3;
// Longitude limits in grid units of 16384 semicircles: 2^31 >> 14 is 131072, so these two values
// are the two sides of the 180-degree meridian.
constexpr int32_t GRID_LON_MIN = -131072, GRID_LON_MAX = 131071;
constexpr char STYLE_LETTERS[] = ")*+-./01236789,";
enum : uint32_t { PTS_BATCH = 15, CLIP_BUF = 3088, CLS_GROUND = 25, VIEW_TERRAIN = 2, GROUPS = 8 };

// The class gate with the value that stands for a setting of 29 and the class's declutter level.
bool gate(const mpm_view* v, uint8_t c, uint8_t for29, int8_t declutter) {
  // The range offset is taken from the setting before the comparison. A setting of 24 with offset
  // 2 shows the class up to range index 22, while MPM_RANGE_ALL passes at every index. The mask is
  // read in 32-bit words, so class 33 is bit 1 of word 1.
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
  const bool shown = declutter <= v->declutter || declutter == DECLUTTER_ALWAYS;
  return range && shown && ((v->cls_mask[c / 32] >> (c % 32)) & 1u);
}

// Whether [a, b] meets [w, e] on the circle of 32-bit longitudes.
bool lon_meets(int32_t a, int32_t b, int32_t w, int32_t e) {
  // Unsigned differences measure eastward from each start, so a span across 180 degrees needs no
  // special case. The arcs meet when a lies in [w, e] or w lies in [a, b]. With w at 170, e at
  // -170 and a at -175 degrees, a is 15 east of w, within the span of 20.
  const uint32_t span = static_cast<uint32_t>(e) - static_cast<uint32_t>(w);
  const uint32_t own = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
  return static_cast<uint32_t>(a) - static_cast<uint32_t>(w) <= span ||
         static_cast<uint32_t>(w) - static_cast<uint32_t>(a) <= own;
}

// The sorted list of airspaces drawn in this drawing; true when the id is new (and entered).
struct drawn_list {
  uint32_t n = 0;
  uint32_t ids[MPM_AVD_DRAWN_MAX];
  bool enter(uint32_t id) {
    uint32_t* at = std::lower_bound(ids, ids + n, id);
    if (at != ids + n && *at == id) return false;
    if (n == MPM_AVD_DRAWN_MAX) return true;   // full: drawn again rather than left out
    // Shifts the larger ids up one place to keep the list sorted, which the binary search above
    // depends on. The full check must come first, or the last id would be moved past the array.
    std::memmove(at + 1, at, (ids + n - at) * sizeof *at);
    *at = id;
    ++n;
    return true;
  }
};

// A polyline of positions, clipped to the view and drawn in the style.
struct poly {
  uint32_t n = 0;
  alignas(4) uint8_t buf[CLIP_BUF];
  // Points are stored as latitude and longitude from byte 4, behind the count that flush writes.
  // There is no bounds check here: the caller has to keep n within what the buffer holds, (3088 -
  // 4) / 8 = 385 points.
  void add(const mpm_posn& p) {
    std::memcpy(buf + 4 + 8 * n, &p.lat, 4);
    std::memcpy(buf + 8 + 8 * n, &p.lon, 4);
    ++n;
  }
  // A lone point draws nothing, but the list is emptied in every case, so the next run starts
  // afresh. The clipped shape has a different layout from the input: its 4-byte screen points
  // follow the 2-byte count directly.
  void flush(mpm_view* v, GFX_ctx* ctx, uint32_t code) {
    if (n >= 2) {
      const uint16_t cnt = static_cast<uint16_t>(n);
      std::memcpy(buf, &cnt, 2);
      const uint8_t* out = mpm_utl_clip_shape(v, buf, CLIP_BUF, 0, 1);
      uint16_t m = 0;
      if (out) std::memcpy(&m, out, 2);
      if (m >= 2) {
        int16_t pts[2 * MPM_AVD_POLY_MAX * 2];
        // The array has room for 512 points; a longer clipped shape is cut there.
        const uint32_t k = std::min<uint32_t>(m, sizeof pts / sizeof pts[0] / 2);
        std::memcpy(pts, out + 2, 4 * k);
        mpm_sty_polyline(ctx, static_cast<int32_t>(k), pts, code, 0);
      }
    }
    n = 0;
  }
};

// Outline units are 1024 semicircles. Shifting as unsigned lets a longitude that has run past 180
// degrees wrap: 2097152 becomes -2^31, the same meridian.
mpm_posn semis(int32_t lat, int32_t lon) {
  return {static_cast<int32_t>(static_cast<uint32_t>(lat) << 10), static_cast<int32_t>(static_cast<uint32_t>(lon) << 10)};
}

}  // namespace

extern "C" {

mpm_avd_box mpm_avd_bbox_g;
uint8_t mpm_avd_grp_on[9];

void mpm_avd_bbox(mpm_view* v) {
  const mpm_prj& p = v->prj;
  mpm_avd_box b{};
  // The sums are 64-bit so that they cannot overflow before the clamp. Latitude stops near the
  // poles, whereas longitude below wraps.
  const int64_t n = int64_t{p.north} + WIDEN, s = int64_t{p.south} - WIDEN;
  b.north = n > NORTH_MAX ? NORTH_MAX : static_cast<int32_t>(n);
  b.south = s < SOUTH_MIN ? SOUTH_MIN : static_cast<int32_t>(s);
  // Scales the longitude margin to cover as many pixels as the latitude one. Where a pixel spans
  // twice as many semicircles of longitude, d is 4000320. A scale that is not positive gives a
  // ratio of 1.
  const double ratio = p.lat_per_px_f > 0 ? static_cast<double>(p.lon_per_px_f) / p.lat_per_px_f : 1.0;
  const double d = WIDEN * (ratio > 0 ? ratio : 1.0);
  const uint32_t span = static_cast<uint32_t>(p.east) - static_cast<uint32_t>(p.west);
  const double wide = static_cast<double>(span) + 2 * d;
  // Once the margins would meet round the globe, the box becomes the full circle: east one below
  // west gives an unsigned span of 0xFFFFFFFF, which lon_meets accepts for any longitude. Plain
  // addition would wrap to a narrow box instead.
  if (wide >= 4294967295.0) {
    b.west = p.west;
    b.east = static_cast<int32_t>(static_cast<uint32_t>(p.west) - 1u);
  } else {
    b.east = static_cast<int32_t>(static_cast<uint32_t>(p.east) + static_cast<uint32_t>(d));
    b.west = static_cast<int32_t>(static_cast<uint32_t>(p.west) - static_cast<uint32_t>(d));
  }
  mpm_avd_bbox_g = b;
}

void mpm_avd_airspace_flags(mpm_view* v) {
  const bool range = v->prj.range_idx <= MPM_AVD_RANGE_LAST;
  for (uint8_t g = 0; g < GROUPS; ++g) {
    const uint8_t c = static_cast<uint8_t>(30 + g);
    // Group g is governed by class 30 + g. Classes 33 and 34 have the lower declutter level, so
    // they stay on at a view level of -2, where the others go. With the default setting and no
    // offset, class 32 ends at range index 23 and the rest at 24.
    const int8_t dc = c == 33 || c == 34 ? -2 : -1;
    mpm_avd_grp_on[g] = range && gate(v, c, c == 32 ? 23 : 24, dc);
  }
  mpm_avd_grp_on[GROUPS] = v->prj.range_idx < MPM_AVD_RANGE_LAST + 1;
}

uint8_t mpm_avd_asp_style(uint8_t cls, uint8_t* under) {
  // CLS_GROUND bypasses the table. For other classes the style number is the index, so it must
  // stay within 0 to 14, and the order of the letters must match those numbers.
  const uint8_t letter = cls == CLS_GROUND ? 'Z' : static_cast<uint8_t>(STYLE_LETTERS[adb_sua_get_style(cls)]);
  if (under) *under = letter == '+' || letter == '.' ? 'F' : letter == '/' ? 'G' : 0;
  return letter;
}

void mpm_avd_draw_airspace(mpm_view* v, GFX_ctx* ctx, const mpm_scrn* offset, uint32_t a, uint32_t code) {
  // The origin is saved here and put back after the walk. An offset replaces the origin rather
  // than adding to it.
  const int16_t org_x = ctx->org_x, org_y = ctx->org_y;
  if (offset) ctx->org_x = offset->x, ctx->org_y = offset->y;
  int32_t lat, lon;
  uint32_t at;
  uint8_t kind;
  adb_sua_get_first(a, &lat, &lon, &at, &kind);
  poly pl;
  // Every element takes bytes of the outline table, which bounds the walk; the count guards it
  // against a reader that would stand still.
  for (uint32_t guard = 0; kind != ADB_SUA_END && guard < 100000; ++guard) {
    if (kind == ADB_SUA_POINTS) {
      int32_t la[PTS_BATCH], lo[PTS_BATCH];
      uint32_t n = 0;
      uint8_t more = 0;
      const uint32_t before = at;
      adb_sua_read_pts(&at, PTS_BATCH, la, lo, &n, &more);
      // Each batch starts from the current position, the last vertex of the batch or element
      // before, so separately drawn polylines join up. The points that follow are offsets, each
      // from the one before.
      pl.add(semis(lat, lon));
      for (uint32_t i = 0; i < n; ++i) {
        lat += la[i], lon += lo[i];
        if (pl.n == MPM_AVD_POLY_MAX) {
          pl.flush(v, ctx, code);
          pl.add(semis(lat - la[i], lon - lo[i]));
        }
        pl.add(semis(lat, lon));
      }
      pl.flush(v, ctx, code);
      // A value of 1 continues the run with another batch; any other value is the kind of the next
      // element. If the reader has not advanced, the walk ends rather than repeat the batch.
      kind = more == 1 ? (at == before ? uint8_t{ADB_SUA_END} : uint8_t{ADB_SUA_POINTS}) : more;
    } else if (kind == ADB_SUA_CIRCLE) {
      adb_sua_circle c;
      adb_sua_read_circle(&at, &c, &kind);
      // The centre is relative to the current position, which a circle leaves where it is.
      const mpm_posn ctr = semis(lat + c.dlat, lon + c.dlon);
      const mpm_geo_circle gc{static_cast<int32_t>(uint32_t{c.radius} << 10), ctr.lat, ctr.lon};
      mpm_sty_circle_sc(v, ctx, &gc, code, 0);
    } else {
      // The reader overwrites kind with that of the next element, so this arc's own kind is kept
      // for the major flag.
      const uint8_t k = kind;
      adb_sua_arc arc;
      adb_sua_read_arc(a, &at, &arc, &kind);
      // Centre and end are both offsets from the arc's start, so the centre must be worked out
      // before lat and lon move on. From latitude 100 with offsets 5 and 10, the centre is at 105
      // and the end at 110, where the next element begins.
      const mpm_posn ctr = semis(lat + arc.dlat, lon + arc.dlon), s = semis(lat, lon);
      lat += arc.end_dlat, lon += arc.end_dlon;
      const mpm_posn e = semis(lat, lon);
      mpm_arc g{};
      g.dir = arc.dir;
      g.major = k == ADB_SUA_ARC3;
      g.radius = static_cast<int32_t>(uint32_t{arc.radius} << 10);
      g.cx = ctr.lat, g.cy = ctr.lon, g.sx = s.lat, g.sy = s.lon, g.ex = e.lat, g.ey = e.lon;
      mpm_sty_geo_arc(v, ctx, &g, code, 0);
    }
  }
  ctx->org_x = org_x, ctx->org_y = org_y;
}

// Reads mpm_avd_bbox_g and mpm_avd_grp_on, so mpm_avd_bbox and mpm_avd_airspace_flags must have
// run for this view beforehand.
void mpm_avd_draw_airspaces(mpm_view* v, GFX_ctx* ctx) {
  if (v->view_kind == VIEW_TERRAIN) return;
  drawn_list drawn;
  const mpm_avd_box& b = mpm_avd_bbox_g;
  const mpm_prj& p = v->prj;
  const int32_t s = p.south >> 14, n = p.north >> 14, w = p.west >> 14, e = p.east >> 14;
  // Rounds the south edge down to a row start, also below zero, where division alone rounds up.
  // With a cell of 10, -25 gives -30 and not -20, which would miss the lowest strip.
  for (int32_t row = (s / GRID_CELL - (s % GRID_CELL < 0)) * GRID_CELL; row <= n; row += GRID_CELL) {
    // When east is less than west the view crosses 180 degrees, and each row is searched in two
    // parts, one on each side of it.
    const int32_t spans[2][2] = {{w, e >= w ? e : GRID_LON_MAX}, {GRID_LON_MIN, e}};
    for (int k = 0; k < (e >= w ? 1 : 2); ++k) {
      int32_t span;
      uint32_t cnt, first;
      adb_sua_grid_find(row, spans[k][0], spans[k][1], &span, &cnt, &first);
      for (uint32_t i = 0; i < cnt; ++i) {
        const uint32_t a = adb_sua_get_id(first + i);
        adb_sua_rec r;
        adb_sua_get_rec(a, &r);
        if (r.lat1 == ADB_MAP_NO_GRID || r.field2 == 1) continue;
        const mpm_posn lo = semis(r.lat1, r.lon1), hi = semis(r.lat2, r.lon2);
        if (hi.lat < b.south || lo.lat > b.north || !lon_meets(lo.lon, hi.lon, b.west, b.east)) continue;
        const uint8_t grp = adb_sua_get_grp(r.cls);
        // The order matters: the bound protects the array, whose ninth entry is not a group, and
        // entering the id last keeps hidden airspaces from using up the 99 places. An airspace
        // found in several cells is drawn at its first.
        if (grp >= GROUPS || !mpm_avd_grp_on[grp] || !drawn.enter(a)) continue;
        uint8_t under = 0;
        const uint8_t code = mpm_avd_asp_style(r.cls, &under);
        if (under) mpm_avd_draw_airspace(v, ctx, nullptr, a, under);
        mpm_avd_draw_airspace(v, ctx, nullptr, a, code);
      }
    }
  }
}

}  // extern "C"
