// Identifiers beside symbols, airway names along segments, names of the map's points, and the
// drawing of the held labels: each text in its font role at its anchor, roles 0 to 2 over their
// outline fonts, in the label's colour pair when the view colours its labels, else in white. The
// names of map features are kept as label references of their tile and read again when drawn.
#include "mpm_lbl_draw.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mdb_ftr_lbl.h"
#include "mdb_lbl.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mpm_layers.h"
#include "mpm_utl.h"
#include "mpm_sty.h"
#include "res_bank.h"

namespace {

enum : int32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24, TEXT_START = 2, GAP = 2, AWY_PRIO = 123, AWY_ROLE = 1 };
// Label kinds with their own text sources; every other kind is a label reference of a map tile.
enum : uint8_t { KIND_WPT = 6, KIND_ITEM = 8, KIND_NONE = 10 };
constexpr uint32_t MAP_TEXT_MAX = 64;
constexpr uint16_t PRIO_BASE = 0x8000;
constexpr uint8_t DIST_ROLE = 0;           // font role of the signed distances
constexpr double NM_PER_M = 0.00053996;
constexpr uint16_t WHITE = 16;
constexpr uint8_t ROT_ROLE_FIRST = 13, ROT_ROLE_LAST = 15;

int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | f[at + 1] << 8; }
const uint8_t* font_of(uint8_t role) { return FNT_get_fnt_hdr(mpm_fnt_role(role)); }

void set_box(mpm_lbl* e, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int16_t b = MPM_LBL_BORDER;
  e->corner[0] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y1 + b)};
  e->corner[1] = {static_cast<int16_t>(x1 + b), static_cast<int16_t>(y1 + b)};
  e->corner[2] = {static_cast<int16_t>(x1 + b), static_cast<int16_t>(y0 - b)};
  e->corner[3] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y0 - b)};
}

void put_text(mpm_lbl* e, const char* text) {
  memset(e->text, 0, sizeof e->text);
  strncpy(e->text, text, sizeof e->text - 1);
}

bool is_map_kind(uint8_t kind) {
  return kind != KIND_WPT && kind != KIND_ITEM && kind != KIND_NONE && kind != MPM_LBL_KIND_TEXT;
}

// The text of a map feature's label: read again from its tile's label subfile.
bool map_text(mpm_view* v, const mpm_lbl& e, char* text, uint16_t size) {
  uint32_t ofst = e.item;
  return mdb_ftr_label(&v->tile_ctx, &ofst, MDB_LBL_REQ_OFST, text, size,
                       mpm_lbl_text_opts(e.kind, v->prj.range_idx)) == 0 && text[0];
}

void draw_one(const mpm_view* v, GFX_ctx* ctx, const mpm_lbl& e, const char* text, uint32_t just) {
  if (!text[0]) return;
  if (text[0] >= 1 && text[0] <= 6) {
    mpm_lbl_draw_shield(ctx, text, e.x, e.y, 0, nullptr);
    return;
  }
  if (e.font >= ROT_ROLE_FIRST && e.font <= ROT_ROLE_LAST) {
    mpm_lbl_draw_turned(ctx, &e, text);
    return;
  }
  if (e.font > 11) return;
  const uint8_t* font = font_of(e.font);
  if (!font) return;
  mpm_lbl_draw_text(v, ctx, &e, 0, text);
  if (v->lbl_colour == 1) {
    // The whole pair: a pair with a first colour draws its text on a box of it (airway names
    // black on white), one without only the text.
    mpm_sty_apply_pair(ctx, e.colour);
  } else {
    ctx->fg_color = WHITE;
    ctx->bg_color = GFX_NONE;
  }
  GFX_xypt(ctx, e.x, e.y);
  GFX_text(ctx, font, text, 0, just);
}

// The held labels of one pass: the stored texts on the first, the map labels of the open tile.
void draw_pass(mpm_view* v, GFX_ctx* ctx, bool first, int32_t tile) {
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c] && i < MPM_LBL_CAP; ++i) {
      const mpm_lbl& e = mpm_lbl_lists_g.lbl[c][i];
      if (!e.priority) continue;
      if (e.kind == MPM_LBL_KIND_TEXT) {
        if (first) draw_one(v, ctx, e, e.text, TEXT_START);
      } else if (is_map_kind(e.kind) && e.item && tile >= 0 && e.tile == tile) {
        char t[MAP_TEXT_MAX];
        if (map_text(v, e, t, sizeof t)) draw_one(v, ctx, e, t, TEXT_START);
      }
    }
}

bool any_map_label() {
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c] && i < MPM_LBL_CAP; ++i)
      if (mpm_lbl_lists_g.lbl[c][i].priority && is_map_kind(mpm_lbl_lists_g.lbl[c][i].kind)) return true;
  return false;
}

// Whether the cell already holds the label of this item of the tile at this priority.
bool held(uint8_t cell, const mpm_lbl& e) {
  for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[cell] && i < MPM_LBL_CAP; ++i) {
    const mpm_lbl& h = mpm_lbl_lists_g.lbl[cell][i];
    if (h.priority == e.priority && h.tile == e.tile && h.item == e.item && h.kind == e.kind) return true;
  }
  return false;
}

}  // namespace

extern "C" {

uint32_t mpm_lbl_point_item(mpm_view* v, const mdb_pnt_rec* p) {
  if (!v || !p) return 0;
  if (p->lbl != MDB_NO_OFST) return p->lbl;
  mdb_poi_prop prop{};
  return p->pprop != MDB_NO_OFST && mdb_poi_city(&v->tile_ctx, &prop, p) == 0 ? prop.lbl : 0;
}

const mpm_sym_cls mpm_sym_cls_tbl[MPM_SYM_CLASSES] = {
    {29, 19, 246, 8, 8}, {28, 18, 247, 8, 8}, {27, 17, 248, 8, 8}, {40, 20, 249, 9, 10},
    {26, 16, 250, 9, 8}, {25, 15, 251, 9, 8}, {24, 14, 252, 9, 8}, {11, 0, 253, 6, 6},
    {2, 0, 254, 8, 6},   {1, 1, 255, 9, 6},   {2, 0, 254, 8, 6},   {0, 0, 0, 0, 0},
};

uint8_t mpm_lbl_text_size(const mpm_view* v, uint8_t lbl_cls) {
  if (lbl_cls >= MPM_LBL_CLASSES) return MPM_LBL_NO_TEXT;
  const uint8_t s = v->lbl_size[lbl_cls];
  return s <= MPM_LBL_NO_TEXT ? s : mpm_lbl_size_dflt[lbl_cls];
}

uint8_t mpm_lbl_add_symbol(const mpm_view* v, uint16_t sym, uint8_t sym_cls, int16_t x, int16_t y, const char* text,
                           uint8_t role) {
  if (!v || !text || !*text || sym_cls >= MPM_SYM_CLASSES || role >= MPM_LBL_NO_TEXT) return 0;
  const mpm_sym_cls& row = mpm_sym_cls_tbl[sym_cls];
  const uint16_t prio = static_cast<uint16_t>(PRIO_BASE + row.prio);
  const uint8_t* info = BMP_get_info(sym);
  const int32_t half = info ? info[2] / 2 : 0;
  mpm_lbl box{};
  box.priority = prio;
  set_box(&box, x - half, y - half, x + half, y + half);
  mpm_lbl_reserve_box(&box);
  const uint8_t* font = font_of(role);
  if (!font) return 0;
  const int32_t w = GFX_text_width(font, text, 0), h = hdr16(font, HDR_HEIGHT), asc = hdr16(font, HDR_ASCENT);
  mpm_lbl e{};
  e.priority = prio;
  e.colour = row.pair;
  e.font = role;
  e.kind = MPM_LBL_KIND_TEXT;
  e.x = static_cast<int16_t>(x + half + GAP);
  e.y = static_cast<int16_t>(y + asc / 2);
  set_box(&e, e.x, e.y - asc + 1, e.x + w, e.y - asc + h);
  put_text(&e, text);
  uint8_t cell;
  if (!mpm_lbl_room(v, e.x, e.y, prio, &cell)) return 0;
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, false, nullptr, nullptr));
}

void mpm_lbl_dist_text(float metres, char* out12) {
  const int32_t nm = static_cast<int32_t>(std::lround(metres * NM_PER_M));
  snprintf(out12, 12, metres > 0 ? "+%d" : "%d", static_cast<int>(nm));
}

void mpm_lbl_dist_anchor(int32_t w, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t* ax, int32_t* ay) {
  // The slope towards the other point picks the side: falling gently, rising gently, else steep.
  const int32_t dx = ox - x, dy = oy - y;
  const double s = dx != 0 ? static_cast<double>(dy) / dx : 2.0;
  if (s >= -1 && s < 0) {
    *ax = x - w / 4, *ay = y + 5 * (w / 4);
  } else if (s >= 0 && s < 1) {
    *ax = x - w / 2, *ay = y - 2 * (w / 3);
  } else {
    *ax = x + w / 2, *ay = y + w / 3;
  }
}

uint8_t mpm_lbl_add_distance(const mpm_view* v, float metres, int32_t x, int32_t y, int32_t ox, int32_t oy) {
  if (!v || !(std::fabs(metres) < 9.9e24f)) return 0;
  const uint8_t* font = font_of(DIST_ROLE);
  if (!font) return 0;
  char text[12];
  mpm_lbl_dist_text(metres, text);
  const int32_t w = GFX_text_width(font, text, 0), h = hdr16(font, HDR_HEIGHT);
  int32_t ax = x, ay = y;
  mpm_lbl_dist_anchor(w, x, y, ox, oy, &ax, &ay);
  uint8_t cell;
  if (!mpm_lbl_room(v, ax, ay, PRIO_BASE, &cell)) return 0;
  mpm_lbl e{};
  e.priority = PRIO_BASE;
  e.font = DIST_ROLE;
  e.kind = MPM_LBL_KIND_TEXT;
  e.x = static_cast<int16_t>(ax);
  e.y = static_cast<int16_t>(ay);
  set_box(&e, ax - w / 2, ay - h, ax + w - w / 2, ay);
  put_text(&e, text);
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, false, nullptr, nullptr));
}

uint32_t mpm_lbl_text_opts(uint8_t kind, uint8_t range_idx) {
  if (kind == 20) return MDB_LBL_SHORT;
  uint32_t opts = range_idx >= 2 ? MDB_LBL_SHORT : 0;
  if (kind == 2) opts |= MDB_LBL_ELEV;
  if (kind == 4) opts |= MDB_LBL_ELEV_FIELDS;
  if (kind == 16) opts |= MDB_LBL_SECOND;
  return opts;
}

uint8_t mpm_lbl_add_point(mpm_view* v, const mdb_pnt_rec* p, uint16_t tile, const mpm_ftr_lbl_sty* sty,
                          int16_t half) {
  if (!v || !p || !sty) return 0;
  const uint8_t role = mpm_lbl_text_size(v, sty->lbl_cls);
  if (role >= MPM_LBL_NO_TEXT) return 0;
  const mpm_posn pos{p->lat, p->lon};
  mpm_scrn s{};
  if (mpm_utl_posn_to_scrn(v, &pos, &s) != 0) return 0;
  mpm_lbl e{};
  e.priority = static_cast<uint16_t>(PRIO_BASE + sty->prio);
  uint8_t cell;
  if (!mpm_lbl_room(v, s.x, s.y, e.priority, &cell)) return 0;
  e.kind = static_cast<uint8_t>(sty->info & 0x1E);
  e.colour = sty->pair;
  e.font = role;
  e.tile = static_cast<int16_t>(tile);
  e.item = mpm_lbl_point_item(v, p);
  // The name starts right of and above the point's mark, which stays visible.
  e.x = static_cast<int16_t>(s.x + half);
  e.y = static_cast<int16_t>(s.y - half);
  if (e.item == 0 || e.item == MDB_NO_OFST || held(cell, e)) return 0;
  char t[MAP_TEXT_MAX];
  const uint8_t* font = font_of(role);
  if (!font || !map_text(v, e, t, sizeof t)) return 0;
  const int32_t w = GFX_text_width(font, t, 0), h = hdr16(font, HDR_HEIGHT), asc = hdr16(font, HDR_ASCENT);
  set_box(&e, e.x, e.y - asc + 1, e.x + w, e.y - asc + h);
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, true, nullptr, nullptr));
}

void mpm_lbl_add_airways(const mpm_view* v, const char* const* names, uint32_t count, const int16_t* pts, uint32_t n) {
  if (!v || !names || !count || !pts || n < 2) return;
  const uint8_t* font = font_of(AWY_ROLE);
  if (!font) return;
  // The reference point and direction: the middle segment of the polyline.
  double rx, ry, dx, dy;
  const uint32_t m = n / 2;
  if (n % 2) {
    rx = pts[2 * m], ry = pts[2 * m + 1];
    dx = pts[2 * m + 2 < 2 * n ? 2 * m + 2 : 2 * m] - pts[2 * m - 2];
    dy = pts[2 * m + 3 < 2 * n ? 2 * m + 3 : 2 * m + 1] - pts[2 * m - 1];
  } else {
    rx = (pts[2 * m - 2] + pts[2 * m]) / 2.0, ry = (pts[2 * m - 1] + pts[2 * m + 1]) / 2.0;
    dx = pts[2 * m] - pts[2 * m - 2], dy = pts[2 * m + 1] - pts[2 * m - 1];
  }
  const double len = std::hypot(dx, dy);
  if (len < 1e-6) return;
  dx /= len, dy /= len;
  int32_t w = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t tw = GFX_text_width(font, names[i], 0);
    if (tw > w) w = tw;
  }
  const int32_t h = hdr16(font, HDR_HEIGHT), asc = hdr16(font, HDR_ASCENT);
  const double tx = std::fabs(dx) > 1e-9 ? (w + 2) / std::fabs(dx) : 1e30;
  const double ty = std::fabs(dy) > 1e-9 ? (h + 2) / std::fabs(dy) : 1e30;
  const double t = tx < ty ? tx : ty;
  const double sx = std::ceil(std::fabs(dx * t)) * (dx < 0 ? -1 : 1), sy = std::ceil(std::fabs(dy * t)) * (dy < 0 ? -1 : 1);
  int32_t x0 = pts[0], x1 = pts[0], y0 = pts[1], y1 = pts[1];
  for (uint32_t i = 1; i < n; ++i) {
    x0 = pts[2 * i] < x0 ? pts[2 * i] : x0, x1 = pts[2 * i] > x1 ? pts[2 * i] : x1;
    y0 = pts[2 * i + 1] < y0 ? pts[2 * i + 1] : y0, y1 = pts[2 * i + 1] > y1 ? pts[2 * i + 1] : y1;
  }
  if (count * std::hypot(sx, sy) >= std::hypot(x1 - x0, y1 - y0)) return;
  const double back = (count - 1) / 2;
  for (uint32_t i = 0; i < count; ++i) {
    const double cx = rx + (i - back) * sx, cy = ry + (i - back) * sy;
    mpm_lbl e{};
    e.priority = AWY_PRIO;
    e.colour = 1;
    e.font = AWY_ROLE;
    e.kind = MPM_LBL_KIND_TEXT;
    e.x = static_cast<int16_t>(std::lround(cx - w / 2.0));
    e.y = static_cast<int16_t>(std::lround(cy + asc / 2.0));
    set_box(&e, e.x, e.y - asc + 1, e.x + w, e.y - asc + h);
    put_text(&e, names[i]);
    uint8_t cell;
    if (mpm_lbl_room(v, e.x, e.y, e.priority, &cell)) mpm_lbl_insert(&e, cell, false, nullptr, nullptr);
  }
}

void mpm_lbl_draw(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  mpm_canvas_reset(ctx);
  // One pass per map area of the view (at least one), with its tile open for its labels' texts
  // (no tile is opened while no label of a map feature is held).
  const uint32_t areas = !any_map_label() ? 0 : v->area_cnt < 4 ? v->area_cnt : 4;
  for (uint32_t a = 0; a == 0 || a < areas; ++a) {
    int32_t tile = -1;
    if (a < areas && mdb_tile_select(&v->tile_ctx, v->areas[a].tile) == 0) tile = v->areas[a].tile;
    draw_pass(v, ctx, a == 0, tile);
  }
  mpm_lbl_clear(v);
}

}  // extern "C"
