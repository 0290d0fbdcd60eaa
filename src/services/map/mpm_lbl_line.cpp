// Names of the base map's lines and areas for the label placement, and the drawing of the texts
// that are not upright map-font texts: a line's name turned along the middle segment of its
// projected line in the rotation font, over a halo that keeps it readable across the features
// below it, and a road's number in its shield. A name that does not fit its line or area, or
// whose box would leave the view, is not offered: it is never cut or drawn past the view.
#include <cmath>
#include <cstring>

#include "gfx_rmdr.h"
#include "mdb_ftr_lbl.h"
#include "mdb_lbl.h"
#include "mdb_pnt.h"
#include "mpm_lbl_draw.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "res_bank.h"

namespace {

constexpr double PI_D = 3.14159265358979323846;
enum : int32_t { FNT_OFS_HEIGHT = 22, FNT_OFS_ASCENT = 24, FNT_OFS_SPACING = 28, FNT_OFS_KIND = 3 };
enum : uint8_t { ROT_ROLE_FIRST = 13, ROT_ROLE_LAST = 15, ROT_FONT_ROLE = 3, SHIELD_ROLE = 0, SHIELD_TYPES = 6 };
constexpr int32_t ROT_HEIGHT[3] = {8, 10, 12};
constexpr int32_t ANGLE_STEP = 2048;
constexpr double LINE_GAP = 2;   // pixels between a line and the foot of its turned name
constexpr int32_t HALF_TURN = 0x8000, QUARTER = 0x4000;
constexpr uint16_t PRIO_BASE = 0x8000;
constexpr uint32_t TEXT_MAX = 64;
// The colours of a shield's second word, written under the shield, and of the halo of turned names.
constexpr uint16_t SECOND_FG = 13, SECOND_BG = 16;
constexpr uint16_t HALO = 0;
enum : uint32_t { JUST_CENTRE = 1, JUST_START = 2 };

// The shield bitmap and colour pair by the first word's length (1-2, 3, 4, 5 or more) and type.
struct shield_look {
  uint16_t bm;
  uint8_t pair;
};
constexpr shield_look SHIELDS[4][SHIELD_TYPES] = {
    {{14, 26}, {32, 27}, {24, 27}, {8, 27}, {16, 27}, {24, 27}},
    {{15, 26}, {33, 27}, {26, 27}, {8, 27}, {17, 27}, {26, 27}},
    {{10, 27}, {18, 27}, {28, 27}, {10, 27}, {18, 27}, {28, 27}},
    {{12, 27}, {19, 27}, {30, 27}, {12, 27}, {19, 27}, {30, 27}},
};

int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | f[at + 1] << 8; }
const uint8_t* font_of(uint8_t role) { return FNT_get_fnt_hdr(mpm_fnt_role(role)); }

const uint8_t* rotation_font() {
  const uint8_t* f = font_of(ROT_FONT_ROLE);
  return f && (f[FNT_OFS_KIND] & 3) == 1 && hdr16(f, FNT_OFS_HEIGHT) > 0 ? f : nullptr;
}

bool is_shield(const char* text) { return text[0] >= 1 && text[0] <= SHIELD_TYPES; }

// The first word of a shield text (after its type byte) and the second word, if any.
uint32_t first_word(const char* text, char* out, uint32_t size) {
  uint32_t n = 0;
  for (const char* p = text + 1; *p && *p != ' ' && n + 1 < size; ++p) out[n++] = *p;
  out[n] = 0;
  return n;
}
const char* second_word(const char* text) {
  const char* blank = strchr(text + 1, ' ');
  return blank && blank[1] ? blank + 1 : nullptr;
}

const shield_look& look_of(const char* text) {
  char w[TEXT_MAX];
  const uint32_t n = first_word(text, w, sizeof w);
  const uint32_t row = n <= 2 ? 0 : n == 3 ? 1 : n == 4 ? 2 : 3;
  return SHIELDS[row][static_cast<uint8_t>(text[0]) - 1];
}

// The shield bitmap's hot spot: its information's point, else (a bitmap without information
// reads as all zeros) its middle.
void hot_spot(uint16_t id, const GFX_bm* bm, int32_t* hx, int32_t* hy) {
  const uint8_t* info = BMP_get_info(id);
  const bool given = info && (info[0] || info[1] || info[2]);
  *hx = given ? info[0] : bm->width / 2;
  *hy = given ? info[1] : bm->height / 2;
}

// The advance of a text in the stroke font, in font units.
int32_t stroke_width(const uint8_t* font, const char* text) {
  const int32_t spacing = hdr16(font, FNT_OFS_SPACING);
  int32_t sum = 0, adv = 0;
  const uint8_t* words;
  const char* p = text;
  while (!GFX_font_glyph(font, &p, &words, &adv, 1)) sum += adv + spacing;
  return sum;
}

int32_t rot_height(uint8_t role) { return ROT_HEIGHT[role - ROT_ROLE_FIRST]; }

// The rotated font role of a text size: the highest rotated text that is not higher than the
// upright font of that size, so that a turned name reads as large as an upright one.
uint8_t rotated_role(uint8_t size) {
  const uint8_t* upright = font_of(size);
  const int32_t h = upright ? hdr16(upright, FNT_OFS_HEIGHT) : 0;
  uint8_t role = ROT_ROLE_FIRST;
  for (uint8_t r = ROT_ROLE_FIRST; r <= ROT_ROLE_LAST; ++r)
    if (rot_height(r) <= h) role = r;
  return role;
}
int32_t rot_scale(const uint8_t* font, uint8_t role) { return rot_height(role) * 256 / hdr16(font, FNT_OFS_HEIGHT); }

bool in_view(const mpm_view* v, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < v->prj_w && y < v->prj_h; }

bool box_in_view(const mpm_view* v, const mpm_lbl& e) {
  for (const mpm_lbl_pt& c : e.corner)
    if (!in_view(v, c.x, c.y)) return false;
  return true;
}

void set_upright_box(mpm_lbl* e, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int16_t b = MPM_LBL_BORDER;
  e->corner[0] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y1 + b)};
  e->corner[1] = {static_cast<int16_t>(x1 + b), static_cast<int16_t>(y1 + b)};
  e->corner[2] = {static_cast<int16_t>(x1 + b), static_cast<int16_t>(y0 - b)};
  e->corner[3] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y0 - b)};
}

// Puts the four corners of a turned box in the order of the overlap test: the lowest on the
// screen first (the left one of two), then the one on its right and on round.
void order_corners(mpm_lbl_pt* c) {
  uint32_t low = 0;
  for (uint32_t i = 1; i < 4; ++i)
    if (c[i].y > c[low].y || (c[i].y == c[low].y && c[i].x < c[low].x)) low = i;
  const bool forward = c[(low + 1) % 4].x >= c[(low + 3) % 4].x;
  mpm_lbl_pt o[4];
  for (uint32_t i = 0; i < 4; ++i) o[i] = c[(low + (forward ? i : 4 - i)) % 4];
  memcpy(c, o, sizeof o);
}

// The box of a text of width w and height h along the angle, centred on (lx, ly) of its line
// and lifted off the line, so that the name reads beside its line, which stays whole; its anchor
// is the start of the text's baseline.
void set_turned_box(mpm_lbl* e, double lx, double ly, int32_t angle, double w, double h) {
  const double a = angle * PI_D / HALF_TURN, ux = std::cos(a), uy = std::sin(a);
  const double dx = -uy, dy = ux;   // towards the foot of the glyphs
  const double lift = h / 2 + LINE_GAP;
  const double cx = lx - dx * lift, cy = ly - dy * lift;
  e->x = static_cast<int16_t>(std::lround(cx - ux * w / 2 + dx * h / 2));
  e->y = static_cast<int16_t>(std::lround(cy - uy * w / 2 + dy * h / 2));
  const double hw = w / 2 + MPM_LBL_BORDER, hh = h / 2 + MPM_LBL_BORDER;
  const double along[4] = {-hw, hw, hw, -hw}, across[4] = {hh, hh, -hh, -hh};
  for (int i = 0; i < 4; ++i)
    e->corner[i] = {static_cast<int16_t>(std::lround(cx + ux * along[i] + dx * across[i])),
                    static_cast<int16_t>(std::lround(cy + uy * along[i] + dy * across[i]))};
  order_corners(e->corner);
}

// The box of the shield of a text with its hot spot on (x, y); false without its bitmap or when
// its number is wider than the shield's face.
bool set_shield_box(mpm_lbl* e, const char* text, int32_t x, int32_t y) {
  const shield_look& s = look_of(text);
  const GFX_bm* bm = BMP_get_bm_def(s.bm);
  const uint8_t* font = font_of(SHIELD_ROLE);
  if (!bm || !bm->pixels || !font) return false;
  char word[TEXT_MAX];
  first_word(text, word, sizeof word);
  if (GFX_text_width(font, word, 0) > bm->width - 2) return false;
  int32_t hx, hy;
  hot_spot(s.bm, bm, &hx, &hy);
  set_upright_box(e, x - hx, y - hy, x - hx + bm->width - 1, y - hy + bm->height - 1);
  return true;
}

// The visible length of a polyline of screen points.
double line_length(const int16_t* pts, uint32_t n) {
  double len = 0;
  for (uint32_t i = 1; i < n; ++i) len += std::hypot(pts[2 * i] - pts[2 * i - 2], pts[2 * i + 1] - pts[2 * i - 1]);
  return len;
}

// Half the size of a label's symbol: a bitmap's radius, or half the width of a glyph of the map's
// symbol font, rounded up.
int32_t symbol_half(uint16_t sym) {
  if (sym & MPM_GLYPH_SMBL_FONT) {
    const char g[2] = {static_cast<char>(sym & 0xFF), 0};
    const uint8_t* font = FNT_get_fnt_hdr(FNT_MAP_SYMBOLS);
    return font ? (GFX_text_width(font, g, 0) + 1) / 2 : 0;
  }
  const uint8_t* info = BMP_get_info(sym);
  return info ? info[2] : 0;
}

// The name of a map feature of the open tile, read with the placement's options.
bool feature_text(mpm_view* v, uint8_t kind, uint32_t item, char* text, uint16_t size) {
  uint32_t ofst = item;
  return mdb_ftr_label(&v->tile_ctx, &ofst, MDB_LBL_REQ_OFST, text, size, mpm_lbl_text_opts(kind, v->prj.range_idx)) ==
             0 &&
         text[0];
}

// A map feature's label entry of the style, or false when the style names nothing.
bool feature_entry(const mpm_view* v, const mpm_ftr_lbl_sty* sty, uint16_t tile, uint32_t item, mpm_lbl* e,
                   uint8_t* size) {
  *size = mpm_lbl_text_size(v, sty->lbl_cls);
  if (*size >= MPM_LBL_NO_TEXT || item == 0 || item == MDB_NO_OFST) return false;
  *e = mpm_lbl{};
  e->priority = static_cast<uint16_t>(PRIO_BASE + sty->prio);
  e->kind = static_cast<uint8_t>(sty->info & 0x1E);
  e->colour = sty->pair;
  e->tile = static_cast<int16_t>(tile);
  e->item = item;
  return true;
}

// Draws a text in the stroke font from (x, y) along the angle in the canvas's colour.
void stroke_at(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t x, int32_t y, uint16_t angle,
               int32_t scale) {
  GFX_xypt(ctx, static_cast<int16_t>(x), static_cast<int16_t>(y));
  GFX_stroke_text(ctx, font, text, angle, scale);
}

uint16_t pen_of(uint8_t pair) {
  const mpm_clr_pair p = mpm_sty_pair(pair);
  return p.second;
}

}  // namespace

extern "C" {

int16_t mpm_lbl_line_angle(int32_t dx, int32_t dy) {
  int32_t a = static_cast<int32_t>(std::lround(std::atan2(dy, dx) * HALF_TURN / PI_D / ANGLE_STEP)) * ANGLE_STEP;
  if (a >= HALF_TURN) a -= 2 * HALF_TURN;
  if ((a > 0x3800 && a != QUARTER) || a < -18431 || a == -QUARTER) a += a < 0 ? HALF_TURN : -HALF_TURN;
  return static_cast<int16_t>(a);
}

uint8_t mpm_lbl_add_line(mpm_view* v, const int16_t* pts, uint32_t n, uint16_t tile, uint32_t item,
                         const mpm_ftr_lbl_sty* sty) {
  if (!v || !pts || n < 2 || !sty) return 0;
  mpm_lbl e;
  uint8_t size;
  if (!feature_entry(v, sty, tile, item, &e, &size)) return 0;
  // The middle of the line's middle segment.
  const uint32_t seg = (n - 2) / 2;
  const double x0 = pts[2 * seg], y0 = pts[2 * seg + 1], x1 = pts[2 * seg + 2], y1 = pts[2 * seg + 3];
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  uint8_t cell;
  if (!mpm_lbl_room(v, static_cast<int32_t>(cx), static_cast<int32_t>(cy), e.priority, &cell)) return 0;
  char text[TEXT_MAX];
  if (!feature_text(v, e.kind, item, text, sizeof text) || !mpm_lbl_line_text_wanted(text)) return 0;
  if (is_shield(text)) {
    e.x = static_cast<int16_t>(std::lround(cx));
    e.y = static_cast<int16_t>(std::lround(cy));
    if (!set_shield_box(&e, text, e.x, e.y)) return 0;
  } else {
    const uint8_t* font = rotation_font();
    if (!font || (x0 == x1 && y0 == y1)) return 0;
    e.font = rotated_role(size);
    const int32_t angle = mpm_lbl_line_angle(static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0));
    if (angle == 0 || angle == QUARTER || angle == -QUARTER) ++e.priority;
    const double w = static_cast<double>(stroke_width(font, text)) * rot_scale(font, e.font) / 256.0;
    // A name longer than the visible line would run past its line.
    if (w > line_length(pts, n)) return 0;
    e.angle = static_cast<uint16_t>(angle & 0xFFFF);
    set_turned_box(&e, cx, cy, angle, w, rot_height(e.font));
  }
  if (!box_in_view(v, e)) return 0;
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, true, nullptr, nullptr));
}

uint8_t mpm_lbl_add_area(mpm_view* v, const int16_t* pts, uint32_t n, uint16_t tile, uint32_t item,
                         const mpm_ftr_lbl_sty* sty) {
  if (!v || !pts || n < 3 || !sty) return 0;
  mpm_lbl e;
  uint8_t size;
  if (!feature_entry(v, sty, tile, item, &e, &size)) return 0;
  int32_t x0 = pts[0], x1 = pts[0], y0 = pts[1], y1 = pts[1];
  for (uint32_t i = 1; i < n; ++i) {
    x0 = pts[2 * i] < x0 ? pts[2 * i] : x0, x1 = pts[2 * i] > x1 ? pts[2 * i] : x1;
    y0 = pts[2 * i + 1] < y0 ? pts[2 * i + 1] : y0, y1 = pts[2 * i + 1] > y1 ? pts[2 * i + 1] : y1;
  }
  const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  uint8_t cell;
  if (!mpm_lbl_room(v, cx, cy, e.priority, &cell)) return 0;
  const uint8_t* font = font_of(size);
  char text[TEXT_MAX];
  if (!font || !feature_text(v, e.kind, item, text, sizeof text)) return 0;
  const int32_t w = GFX_text_width(font, text, 0), h = hdr16(font, FNT_OFS_HEIGHT), asc = hdr16(font, FNT_OFS_ASCENT);
  // The name lies inside the area's extent on the screen, or it is not given.
  if (w > x1 - x0 || h > y1 - y0) return 0;
  e.font = size;
  e.x = static_cast<int16_t>(cx - w / 2);
  e.y = static_cast<int16_t>(cy + asc / 2);
  set_upright_box(&e, e.x, e.y - asc + 1, e.x + w, e.y - asc + h);
  if (!box_in_view(v, e)) return 0;
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, true, nullptr, nullptr));
}

uint8_t mpm_lbl_add_glyph(mpm_view* v, int32_t x, int32_t y, uint16_t sym, uint16_t tile, uint32_t item,
                          const char* text, const mpm_ftr_lbl_sty* sty) {
  if (!v || !sty) return 0;
  const uint8_t size = mpm_lbl_text_size(v, sty->lbl_cls);
  if (size >= MPM_LBL_NO_TEXT) return 0;
  mpm_lbl e{};
  e.priority = static_cast<uint16_t>(PRIO_BASE + sty->prio);
  uint8_t cell;
  if (!mpm_lbl_room(v, x, y, e.priority, &cell)) return 0;
  const uint8_t* font = font_of(size);
  if (!font) return 0;
  char t[TEXT_MAX] = {};
  const bool stored = item == 0 || item == MDB_NO_OFST;
  e.colour = sty->pair;
  e.font = size;
  e.tile = static_cast<int16_t>(tile);
  if (stored) {
    if (!text || !text[0]) return 0;
    e.kind = MPM_LBL_KIND_TEXT;
    strncpy(e.text, text, sizeof e.text - 1);
    strncpy(t, e.text, sizeof t - 1);
  } else {
    e.kind = static_cast<uint8_t>(sty->info & 0x1E);
    e.item = item;
    if (!feature_text(v, e.kind, item, t, sizeof t)) return 0;
  }
  const int32_t w = GFX_text_width(font, t, 0), h = hdr16(font, FNT_OFS_HEIGHT), asc = hdr16(font, FNT_OFS_ASCENT);
  if (sym == MPM_GLYPH_CENTRED_A || sym == MPM_GLYPH_CENTRED_B) {
    // Centred on the point, raised by half the difference of the font's height and baseline.
    e.x = static_cast<int16_t>(x - w / 2);
    e.y = static_cast<int16_t>(y - (h - asc) / 2 + asc / 2);
  } else {
    const int32_t half = symbol_half(sym);
    e.x = static_cast<int16_t>(x + half);
    e.y = static_cast<int16_t>(y - half);
  }
  set_upright_box(&e, e.x, e.y - asc + 1, e.x + w, e.y - asc + h);
  return static_cast<uint8_t>(mpm_lbl_insert(&e, cell, !stored, nullptr, nullptr));
}

void mpm_lbl_draw_shield(GFX_ctx* ctx, const char* text, int32_t x, int32_t y, uint8_t keep_inside,
                         const mpm_lbl_rect_i* r) {
  if (!ctx || !text || !is_shield(text)) return;
  const shield_look& s = look_of(text);
  const GFX_bm* bm = BMP_get_bm_def(s.bm);
  const uint8_t* font = font_of(SHIELD_ROLE);
  if (!bm || !bm->pixels || !font) return;
  int32_t hx, hy;
  hot_spot(s.bm, bm, &hx, &hy);
  const char* second = second_word(text);
  const int32_t fh = hdr16(font, FNT_OFS_HEIGHT), asc = hdr16(font, FNT_OFS_ASCENT);
  if (keep_inside && r) {
    // Raised by a line for the second word, then moved into the rectangle with that word.
    const int32_t h = bm->height + (second ? fh + 2 : 0);
    if (second) y -= fh + 2;
    if (x - hx + bm->width > r->x + r->w) x = r->x + r->w - bm->width + hx;
    if (y - hy + h > r->y + r->h) y = r->y + r->h - h + hy;
    if (x - hx < r->x) x = r->x + hx;
    if (y - hy < r->y) y = r->y + hy;
  }
  const int32_t left = x - hx, top = y - hy;
  mpm_blit_sym(ctx, bm, BMP_get_xfrm(s.bm), static_cast<int16_t>(left), static_cast<int16_t>(top), 0);
  char word[TEXT_MAX];
  first_word(text, word, sizeof word);
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  mpm_sty_apply_pair(ctx, s.pair);
  GFX_xypt(ctx, static_cast<int16_t>(left + bm->width / 2), static_cast<int16_t>(top + (bm->height + asc) / 2 - 1));
  GFX_text(ctx, font, word, 0, JUST_CENTRE);
  if (second) {
    ctx->fg_color = SECOND_FG;
    ctx->bg_color = SECOND_BG;
    GFX_xypt(ctx, static_cast<int16_t>(left + bm->width / 2), static_cast<int16_t>(top + bm->height + asc));
    GFX_text(ctx, font, second, 0, JUST_CENTRE);
  }
  ctx->fg_color = fg, ctx->bg_color = bg;
}

int32_t mpm_lbl_rot_scale(uint8_t role) {
  const uint8_t* font = rotation_font();
  return font && role >= ROT_ROLE_FIRST && role <= ROT_ROLE_LAST ? rot_scale(font, role) : 0;
}

void mpm_lbl_draw_text(const mpm_view*, GFX_ctx* ctx, const mpm_lbl* e, int32_t scale, const char* text) {
  if (!ctx || !e || !text || !text[0]) return;
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color;
  if (e->font <= 2) {
    static const uint8_t OUTLINE_ROLE[3] = {8, 9, 10};
    const uint8_t* outline = font_of(OUTLINE_ROLE[e->font]);
    if (outline) {
      ctx->fg_color = HALO;
      ctx->bg_color = GFX_NONE;
      GFX_xypt(ctx, e->x, e->y);
      GFX_text(ctx, outline, text, 0, JUST_START);
    }
  } else if (e->font >= ROT_ROLE_FIRST && e->font <= ROT_ROLE_LAST) {
    const uint8_t* font = rotation_font();
    if (font && scale > 0) {
      const int16_t lw = ctx->line_width;
      const uint16_t lm = ctx->line_mode;
      ctx->line_width = 1;
      ctx->line_mode = 3;
      ctx->fg_color = HALO;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (dx || dy) stroke_at(ctx, font, text, e->x + dx, e->y + dy, e->angle, scale);
      ctx->line_width = lw, ctx->line_mode = lm;
    }
  }
  ctx->fg_color = fg, ctx->bg_color = bg;
}

void mpm_lbl_draw_turned(GFX_ctx* ctx, const mpm_lbl* e, const char* text) {
  const uint8_t* font = rotation_font();
  const int32_t scale = mpm_lbl_rot_scale(e->font);
  if (!ctx || !font || scale <= 0) return;
  mpm_lbl_draw_text(nullptr, ctx, e, scale, text);
  const uint16_t fg = ctx->fg_color, lm = ctx->line_mode;
  const int16_t lw = ctx->line_width;
  const uint16_t pen = pen_of(e->colour);
  ctx->fg_color = pen == GFX_NONE ? SECOND_BG : pen;
  ctx->line_width = 1;
  ctx->line_mode = 3;
  stroke_at(ctx, font, text, e->x, e->y, e->angle, scale);
  ctx->fg_color = fg, ctx->line_width = lw, ctx->line_mode = lm;
}

}  // extern "C"
