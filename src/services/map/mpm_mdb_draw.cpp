// The base map's features drawn into a view (see mpm_mdb_draw.h). Each tile of the view's area
// list is opened in the view's tile context; its areas, lines and points inside the view's bounds
// are read at the level of the view's detail, one draw pass at a time through the type filter
// that the view's class settings give for the pass, clipped to the view and drawn with the colour
// of their type in the style tables below; the points with the marks of their type (a glyph of
// the map's symbol font or a bitmap). The names of the points are offered to the label placement
// beside their marks, which draws them over the map.
#include "mpm_mdb_draw.h"

#include <cstring>

#include "mdb_area.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mdb_tile_get.h"
#include "mdb_tile_rec.h"
#include "mpm_lbl_draw.h"
#include "mpm_mdb_ftr.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "res_bank.h"

namespace {

// Palette indexes: 0 black, 5 to 9 greys, 10 red, 12 yellow, 13 blue, 16 white.
struct type_style {
  uint16_t first, last;
  uint8_t colour;
  uint8_t width;
};

// Areas: the products' land is black, as the map shows the ground without terrain shading (it is
// also the fill of each product's coverage over the water background); lakes and every other
// water type in the water blue of the background below the products.
const type_style AREA_STYLES[] = {
    {0x4B, 0x4B, 0, 1},   // land: the map's black ground
    {0x28, 0x28, 13, 1},  // ocean
    {0x32, 0x32, 13, 1},  // sea
    {0x3C, 0x49, 13, 1},  // lakes and rivers
    {0x4C, 0x4C, 13, 1},  // intermittent water
    {0x8E, 0x8E, 7, 1},   // airport diagram surfaces: mid grey, visible on black and on blue
};
// Lines: borders in greys (states dimmer than countries, so that the country border stands out);
// interstate highways wide and white, other highways grey, as a pilot reads the main roads first.
const type_style LINE_STYLES[] = {
    {0x01, 0x01, 16, 2},  // interstate highways
    {0x02, 0x03, 8, 1},   // principal highways
    {0x04, 0x07, 6, 1},   // arterial and local roads
    {0x1C, 0x1C, 7, 1},   // state borders
    {0x1E, 0x1E, 9, 1},   // country borders
    {0x18, 0x18, 13, 1},  // streams
    {0x1F, 0x1F, 13, 1},  // rivers
};
constexpr uint8_t WHITE = 16;
constexpr uint32_t TEXT_CENTRED = 1;
constexpr int FNT_OFS_CELL = 22;
int32_t symbol_font_cell(const uint8_t* font) { return font[FNT_OFS_CELL] | font[FNT_OFS_CELL + 1] << 8; }
constexpr uint16_t LAND = 0x4B, APT_SURFACE = 0x8E, RIVER = 0x1F;
constexpr uint8_t CLS_RIVERS = 4, CLS_PNT_LABELS = 8;
// The classes whose names need a second class's gate as well: local roads (class 19), water
// (class 5) and the areas of class 6 (class 7).
constexpr uint8_t CLS_LOCAL_ROADS = 18, CLS_LOCAL_ROAD_NAMES = 19, CLS_WATER_NAMES = 5, CLS_AREA_6 = 6,
                  CLS_AREA_6_NAMES = 7;

// Whether the names of a feature class are drawn in the view, the base class gate (class 8 for
// areas and points, none for lines) given.
bool names_shown(const mpm_view* v, uint8_t cls, bool base) {
  if (!v->sttng_3067 || !base) return false;
  if (cls == CLS_LOCAL_ROADS) return mpm_ftr_class_gate(v, CLS_LOCAL_ROAD_NAMES);
  if (cls == CLS_RIVERS) return mpm_ftr_class_gate(v, CLS_WATER_NAMES);
  if (cls == CLS_AREA_6) return mpm_ftr_class_gate(v, CLS_AREA_6_NAMES);
  return true;
}
constexpr uint16_t MAX_PTS = 1024;
// A record's header and its points, then room for the clipped screen shape written from the end.
constexpr size_t BUF_SIZE = 36 + 8u * MAX_PTS + 4u * (2u * MAX_PTS + 8u);
alignas(8) uint8_t g_buf[BUF_SIZE];
alignas(4) uint8_t g_work[4 * MAX_PTS + 64];

const type_style* style_of(const type_style* tbl, size_t n, uint16_t type) {
  for (size_t i = 0; i < n; ++i)
    if (type >= tbl[i].first && type <= tbl[i].last) return &tbl[i];
  return nullptr;
}

// Clips the points that start at buf (u16 count, 2 spare bytes, {lat, lon}...) to the view:
// the screen points and their count.
const int16_t* clipped(const mpm_view* v, uint8_t* buf, bool closed, uint16_t* n) {
  static_assert(BUF_SIZE <= 0x7FFF, "the clip buffer's size is a 16-bit count");
  const auto room = static_cast<int16_t>(BUF_SIZE - static_cast<size_t>(buf - g_buf));
  const uint8_t* out = mpm_utl_clip_shape(v, buf, room, closed ? 1 : 0, 1);
  *n = 0;
  if (!out) return nullptr;
  memcpy(n, out, 2);
  return reinterpret_cast<const int16_t*>(out + 2);
}

// The areas of the open tile (index tile) that the view's filter of the pass lets through: the
// airport surfaces only (apt), or every type but them, with their names offered to the label
// placement where the view shows them.
void draw_areas(mpm_view* v, GFX_ctx* ctx, mdb_tile_ctx* tc, uint16_t tile, bool apt) {
  const bool base_names = mpm_ftr_class_gate(v, CLS_PNT_LABELS);
  auto* rec = reinterpret_cast<mdb_area_rec*>(g_buf);
  for (int32_t r = mdb_area_first(tc, rec, MAX_PTS); r == 0 || r == 2; r = mdb_area_next(tc, rec, MAX_PTS)) {
    if ((rec->type == APT_SURFACE) != apt) continue;
    const type_style* s = style_of(AREA_STYLES, sizeof AREA_STYLES / sizeof AREA_STYLES[0], rec->type);
    if (r != 0 || !s || rec->cnt < 3) continue;
    uint16_t n = 0;
    const int16_t* pts = clipped(v, reinterpret_cast<uint8_t*>(&rec->cnt), true, &n);
    if (n < 3) continue;
    ctx->fill_mode = 3;
    ctx->fill_fg = ctx->fill_bg = s->colour;
    GFX_fill_polygon(ctx, n, pts, sizeof g_work, g_work);
    if (rec->lbl && names_shown(v, mpm_ftr_area_class(rec->type, rec->subtype), base_names)) {
      const mpm_ftr_lbl_sty ls = mpm_ftr_area_label_style(rec->type, rec->subtype);
      mpm_lbl_add_area(v, pts, n, tile, rec->lbl, &ls);
    }
  }
}

// Every area pass of the open tile.
void draw_area_passes(mpm_view* v, GFX_ctx* ctx, uint16_t tile, bool apt) {
  uint8_t state = 0;
  for (uint8_t code = 6; mpm_ftr_next_query(code, v, &state); code = 7) draw_areas(v, ctx, &v->tile_ctx, tile, apt);
}

// The lines of the open tile (index tile) that the view's filter lets through: the rivers only,
// or all others, with their names offered to the label placement where the view shows them.
void draw_lines(mpm_view* v, GFX_ctx* ctx, mdb_tile_ctx* tc, uint16_t tile, bool rivers) {
  auto* rec = reinterpret_cast<mdb_line_rec*>(g_buf);
  for (int32_t r = mdb_line_first(tc, rec, MAX_PTS); r == 0 || r == 2; r = mdb_line_next(tc, rec, MAX_PTS)) {
    if ((rec->type == RIVER) != rivers) continue;
    const type_style* s = style_of(LINE_STYLES, sizeof LINE_STYLES / sizeof LINE_STYLES[0], rec->type);
    if (r != 0 || !s || rec->cnt < 2) continue;
    uint16_t n = 0;
    const int16_t* pts = clipped(v, reinterpret_cast<uint8_t*>(&rec->cnt), false, &n);
    if (n < 2) continue;
    ctx->fg_color = s->colour;
    ctx->line_width = s->width;
    GFX_polyline(ctx, n, pts, 0);
    if (rec->lbl && names_shown(v, mpm_ftr_line_class(rec->type, rec->subtype), true)) {
      const mpm_ftr_lbl_sty ls = mpm_ftr_line_label_style(rec->type, rec->subtype);
      mpm_lbl_add_line(v, pts, n, tile, rec->lbl, &ls);
    }
  }
}

// A point's mark centred on its screen position: the glyph of the map's symbol font in white,
// or the bitmap on its hot spot. The symbol of its label, or 0 when it has no mark.
uint16_t draw_icon(GFX_ctx* ctx, const mpm_ftr_icon& icon, const mpm_scrn& s) {
  if (icon.glyph) {
    const uint8_t* font = FNT_get_fnt_hdr(FNT_MAP_SYMBOLS);
    if (!font) return 0;
    const char g[2] = {icon.glyph, 0};
    // The marks are centred on the cell's middle row, which lies half the cell above the baseline.
    ctx->fg_color = WHITE;
    ctx->bg_color = GFX_NONE;
    GFX_xypt(ctx, s.x, static_cast<int16_t>(s.y + symbol_font_cell(font) / 2));
    GFX_text(ctx, font, g, 0, TEXT_CENTRED);
    return static_cast<uint16_t>(MPM_GLYPH_SMBL_FONT | static_cast<uint8_t>(icon.glyph));
  }
  if (icon.bm == MPM_FTR_NO_BM) return 0;
  const mpm_sym sym{icon.bm, icon.xfrm};
  mpm_draw_sym(ctx, &sym, s.x, s.y);
  return icon.bm;
}

// The points of the open tile that the view's filter lets through, each with its mark, and with
// its name beside the mark when the view shows point names.
void draw_points(mpm_view* v, GFX_ctx* ctx, mdb_tile_ctx* tc, uint16_t tile, bool labels) {
  mdb_pnt_rec p{};
  for (int32_t r = mdb_point_first(tc, &p); r == 0; r = mdb_point_next(tc, &p)) {
    const mpm_ftr_icon icon = mpm_ftr_point_icon(p.type, p.subtype);
    if (!icon.glyph && icon.bm == MPM_FTR_NO_BM) continue;
    const mpm_posn pos{p.lat, p.lon};
    mpm_scrn s{};
    if (mpm_utl_posn_to_scrn(v, &pos, &s) != 0) continue;
    const uint16_t sym = draw_icon(ctx, icon, s);
    const uint32_t item = labels && sym ? mpm_lbl_point_item(v, &p) : 0;
    if (item == 0 || item == MDB_NO_OFST) continue;
    const mpm_ftr_lbl_sty ls = mpm_ftr_point_label_style(p.type, p.subtype);
    mpm_lbl_add_glyph(v, s.x, s.y, sym, tile, item, nullptr, &ls);
  }
}

// Keeps the canvas's drawing state across a walk of the base map.
struct saved_pen {
  explicit saved_pen(GFX_ctx* c)
      : ctx(c), fill_mode(c->fill_mode), fill_fg(c->fill_fg), fill_bg(c->fill_bg), fg(c->fg_color),
        width(c->line_width) {}
  ~saved_pen() {
    ctx->fill_mode = fill_mode;
    ctx->fill_fg = fill_fg;
    ctx->fill_bg = fill_bg;
    ctx->fg_color = fg;
    ctx->line_width = width;
  }
  GFX_ctx* ctx;
  uint16_t fill_mode, fill_fg, fill_bg, fg;
  int16_t width;
};

// Opens tile i of the view's list for a walk over the view's bounds at the view's detail.
bool open_tile(mpm_view* v, uint32_t i) {
  mdb_tile_ctx* tc = &v->tile_ctx;
  if (mdb_tile_select(tc, v->areas[i].tile) != 0) return false;
  mdb_level_for_res(tc, v->prj.detail_bits);
  tc->iter.query = mdb_box{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
  return true;
}

uint32_t listed(const mpm_view* v) {
  const uint32_t most = sizeof v->areas / sizeof v->areas[0];
  return v->area_cnt < most ? v->area_cnt : most;
}

// ---- outlines of the map tiles that the view does not draw ----

// Tiles of this kind are the detailed maps whose place the base map shows by their outline.
constexpr uint8_t OUTLINED_KIND = 3;
constexpr uint8_t CLS_TILE_OUTLINES = 22;
constexpr uint32_t INFO_FINEST = 1, INFO_KIND = 10, INFO_BOUNDS = 28;
constexpr double M_PER_SCIR = 0.009330691929342825;
// The outline's pen: a dim grey that stands out from the black land and the blue water alike
// without being taken for a border or a road.
constexpr uint8_t OUTLINE_COLOUR = 6;

bool in_area_list(const mpm_view* v, uint16_t tile) {
  for (uint32_t i = 0; i < listed(v); ++i)
    if (v->areas[i].tile == tile) return true;
  return false;
}

int32_t info_i32(const uint8_t* info, uint32_t at) {
  int32_t x;
  memcpy(&x, info + at, 4);
  return x;
}

// Whether the class range setting asks for the outline of a tile this many metres high.
bool outline_wanted(const mpm_view* v, int64_t tile_h, int64_t view_h) {
  const uint8_t s = v->cls_range[CLS_TILE_OUTLINES];
  const int32_t e = s == MPM_RANGE_DFLT ? mpm_class_settings[CLS_TILE_OUTLINES].for_dflt : s;
  return v->prj.range_idx > e || (s == MPM_RANGE_DFLT && tile_h < view_h / 2);
}

// The tile's coverage rectangle as a polyline.
void draw_tile_rect(mpm_view* v, GFX_ctx* ctx, uint16_t tile) {
  const uint8_t* out = mpm_utl_prod_rect(v, tile, g_buf, static_cast<int16_t>(BUF_SIZE));
  if (!out) return;
  uint16_t n;
  memcpy(&n, out, 2);
  if (n < 2) return;
  auto* pts = reinterpret_cast<int16_t*>(const_cast<uint8_t*>(out) + 2);
  if (n == 5)
    for (int k = 0; k < 2; ++k) {
      const int16_t t = pts[2 + k];
      pts[2 + k] = pts[6 + k];
      pts[6 + k] = t;
    }
  ctx->fg_color = OUTLINE_COLOUR;
  ctx->line_width = 1;
  GFX_polyline(ctx, n, pts, 0);
}

}  // namespace

extern "C" {

void mpm_mdb_draw_areas(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || v->area_cnt == 0) return;
  const saved_pen keep(ctx);
  for (uint32_t i = 0; i < listed(v); ++i) {
    if (mdb_tile_on_rgn25(v->areas[i].tile) || !open_tile(v, i)) continue;
    draw_area_passes(v, ctx, v->areas[i].tile, false);
  }
}

void mpm_mdb_draw_apt_areas(mpm_view* v, GFX_ctx* ctx, uint8_t level) {
  if (!v || !ctx || v->area_cnt == 0) return;
  const saved_pen keep(ctx);
  for (uint32_t i = 0; i < listed(v); ++i) {
    if (v->areas[i].level != level || !mdb_tile_on_rgn25(v->areas[i].tile) || !open_tile(v, i)) continue;
    draw_area_passes(v, ctx, v->areas[i].tile, true);
  }
}

void mpm_mdb_draw_lines_pts(mpm_view* v, GFX_ctx* ctx, uint8_t level) {
  if (!v || !ctx || v->area_cnt == 0) return;
  const saved_pen keep(ctx);
  const bool rivers = mpm_ftr_class_gate(v, CLS_RIVERS);
  const bool labels = names_shown(v, CLS_PNT_LABELS, mpm_ftr_class_gate(v, CLS_PNT_LABELS));
  for (uint32_t i = 0; i < listed(v); ++i) {
    if (v->areas[i].level != level || !open_tile(v, i)) continue;
    uint8_t state = 0;
    for (uint8_t code = 8; mpm_ftr_next_query(code, v, &state); code = 9) {
      if (rivers) draw_lines(v, ctx, &v->tile_ctx, v->areas[i].tile, true);
      draw_lines(v, ctx, &v->tile_ctx, v->areas[i].tile, false);
    }
    for (uint8_t code = 10; mpm_ftr_next_query(code, v, &state); code = 11)
      draw_points(v, ctx, &v->tile_ctx, v->areas[i].tile, labels);
  }
}

void mpm_mdb_draw_land(mpm_view* v, GFX_ctx* ctx, uint16_t first_area) {
  if (!v || !ctx) return;
  const saved_pen keep(ctx);
  static const uint16_t only_land[] = {LAND};
  for (uint32_t i = first_area; i < listed(v); ++i) {
    if (mdb_tile_on_rgn25(v->areas[i].tile) || !open_tile(v, i)) continue;
    v->tile_ctx.iter.filt[MDB_FILT_AREAS] = mdb_type_filter{only_land, 1, 1, nullptr};
    draw_areas(v, ctx, &v->tile_ctx, v->areas[i].tile, false);
  }
}

void mpm_mdb_draw_tile_outlines(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !v->sttng_3067) return;
  const saved_pen keep(ctx);
  const auto view_h = static_cast<int64_t>(v->scale * v->dsp_h);
  const mdb_box view{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
  uint32_t guard = 0;
  for (uint16_t t = mdb_tile_next(0xFFFF, 3); t != 0xFFFF && guard < 0x10000; t = mdb_tile_next(t, 3), ++guard) {
    uint8_t info[MDB_TILE_INFO_SIZE];
    if (!mdb_tile_usable(t) || mdb_tile_info_copy(t, info) != 0 || info[INFO_KIND] != OUTLINED_KIND) continue;
    if (in_area_list(v, t)) continue;
    const mdb_box box{info_i32(info, INFO_BOUNDS), info_i32(info, INFO_BOUNDS + 4), info_i32(info, INFO_BOUNDS + 8),
                      info_i32(info, INFO_BOUNDS + 12)};
    if (!mdb_box_meets(box, view)) continue;
    const auto tile_h = static_cast<int64_t>((int64_t{box.north} - box.south) * M_PER_SCIR);
    if (!outline_wanted(v, tile_h, view_h)) continue;
    // A tile coarser than the view's detail has nothing more to show than the view.
    if (info[INFO_FINEST] < v->prj.detail_bits) continue;
    draw_tile_rect(v, ctx, t);
  }
}

}  // extern "C"

