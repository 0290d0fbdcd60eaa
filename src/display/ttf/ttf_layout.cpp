// Layout of TrueType text lines: glyphs placed one after another by their advances (16.16 fixed
// point, turned with the text), aligned on the current point, with a diamond standing in for a
// character the face has no glyph for, an optional underline and opaque background box, and
// measured as the bounding box of the glyph outlines. Each line's glyphs come from the layer's
// cache in one run, turned and rendered there once.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <cstring>

#include "gfx_rmdr.h"
#include "mth.h"
#include "sys_usr.h"
#include "ttf_glyph_run.h"
#include "ttf_text.h"

namespace {

constexpr int32_t LOAD_BASE = 0x20800, LOAD_AUTOHINT = 0x20, LOAD_PEDANTIC = 0x80;

int32_t load_flags_of(uint32_t flags) {
  return LOAD_BASE | ((flags & TTF_AUTOHINT) ? LOAD_AUTOHINT : 0) | ((flags & TTF_PEDANTIC) ? LOAD_PEDANTIC : 0);
}

// The text's turn: Q15 cosine and sine, and FreeType's matrix for glyphs.
struct Turn {
  bool on;
  int16_t angle;
  int32_t c, s;
  FT_Matrix m;
  explicit Turn(int16_t a) : on(a != 0), angle(a) {
    c = mth_fx16_cos(uint16_t(a));
    s = mth_fx16_sin(uint16_t(a));
    m = FT_Matrix{2 * c, -2 * s, 2 * s, 2 * c};
  }
  // (u, v) with y up, turned.
  void apply(int32_t& u, int32_t& v) const {
    if (!on) return;
    const int32_t x = (u * c - v * s + 0x4000) >> 15, y = (u * s + v * c + 0x4000) >> 15;
    u = x;
    v = y;
  }
};

using FaceInfo = ttf_face_info;

bool face_info(const ttf_font* f, FaceInfo* fi) { return ttf_face_metrics(f, fi) == TTF_OK; }

cdp_ppi ppi() { return cdp_get_dspl_ppi(); }

double v_scale(const ttf_font* f, const FaceInfo& fi) { return double(ppi().y) * f->size / 72.0 / fi.upem; }

// The missing-glyph diamond's corners (y up, from the pen) and its advance.
struct Diamond {
  int32_t x[4], y[4];
  int32_t adv_x, adv_y;
};

Diamond diamond(const ttf_font* f, const FaceInfo& fi, const Turn& t) {
  const double scale = v_scale(f, fi);
  const int32_t w = int32_t(scale * fi.x_max) / 2, h = int32_t(scale * fi.y_max) - 1;
  Diamond d{{0, w / 2, w, w / 2}, {h / 2, h, h / 2, 0}, 0, 0};
  for (int i = 0; i < 4; ++i) t.apply(d.x[i], d.y[i]);
  d.adv_x = d.x[2] - d.x[0];
  d.adv_y = d.y[2] - d.y[0];
  return d;
}

// The pen in 16.16 fixed point, y up.
struct Pen {
  int64_t x = 0, y = 0;
  int32_t ix() const { return int32_t(x >> 16); }
  int32_t iy() const { return int32_t(y >> 16); }
};

// Calls fn(img) for each character's glyph turned by t; false when the face cannot be found.
template <typename F>
bool each_glyph(const ttf_font* f, const char* text, uint32_t flags, const Turn& t, bool want_bitmap, F fn) {
  return ttf_glyph_run(f, text, load_flags_of(flags), t.on ? t.angle : 0, t.on ? &t.m : nullptr, want_bitmap,
                       ttf_glyph_thunk<F>, &fn) == TTF_OK;
}

// The sum of the advances (turned, 16.16, y up) and the unturned x advance in pixels; false when
// a face cannot be found.
bool total_advance(const ttf_font* f, const char* text, uint32_t flags, const Turn& t, const FaceInfo& fi,
                   FT_Vector* adv, int32_t* plain_x) {
  int64_t ax = 0, ay = 0, px = 0;
  const Diamond d = diamond(f, fi, t);
  const Turn none(0);
  const Diamond d0 = diamond(f, fi, none);
  const bool ok = each_glyph(f, text, flags, t, false, [&](const ttf_glyph_img& g) {
    if (g.found) {
      ax += g.adv.x;
      ay += g.adv.y;
      px += g.raw_adv_x;
    } else {
      ax += int64_t(d.adv_x) << 16;
      ay += int64_t(d.adv_y) << 16;
      px += int64_t(d0.adv_x) << 16;
    }
    return true;
  });
  if (!ok) return false;
  *adv = FT_Vector{FT_Pos(ax), FT_Pos(ay)};
  *plain_x = int32_t(px >> 16);
  return true;
}

void fill_quad(GFX_ctx* c, const int16_t* pts) {
  alignas(4) uint8_t work[256];
  GFX_fill_polygon(c, 4, pts, sizeof work, work);
}

void draw_diamond(GFX_ctx* c, const Diamond& d, int32_t pen_x, int32_t pen_y) {
  int16_t pts[8];
  for (int i = 0; i < 4; ++i) {
    pts[2 * i] = int16_t(pen_x + d.x[i] - c->org_x);
    pts[2 * i + 1] = int16_t(pen_y - d.y[i] - c->org_y);
  }
  const uint16_t fb = c->fill_bg, ff = c->fill_fg, fm = c->fill_mode;
  c->fill_bg = c->bg_color;
  c->fill_fg = c->fg_color;
  c->fill_mode = 3;  // the text colour, solid
  fill_quad(c, pts);
  c->fill_bg = fb;
  c->fill_fg = ff;
  c->fill_mode = fm;
}

void draw_background(GFX_ctx* c, const ttf_font* f, const FaceInfo& fi, int32_t x0, int32_t y0, int32_t adv,
                     const Turn& t) {
  const double scale = v_scale(f, fi);
  const int32_t bx0 = x0 + int32_t(scale * fi.x_min) - 1, bx1 = x0 + adv + 1;
  const int32_t by0 = y0 - int32_t(scale * fi.y_max) - 1, by1 = y0 - int32_t(scale * fi.y_min) + 1;
  const int32_t cx[4] = {bx0, bx1, bx1, bx0}, cy[4] = {by0, by0, by1, by1};
  int16_t pts[8];
  for (int i = 0; i < 4; ++i) {
    int32_t u = cx[i] - x0, v = y0 - cy[i];  // about the start point, y up
    t.apply(u, v);
    pts[2 * i] = int16_t(x0 + u);
    pts[2 * i + 1] = int16_t(y0 - v);
  }
  fill_quad(c, pts);
}

void blit_glyph(GFX_ctx* c, const FT_BitmapGlyphRec* bg, int32_t pen_x, int32_t pen_y) {
  const FT_Bitmap& b = bg->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO || b.pitch <= 0 || b.rows == 0 || b.width == 0 || b.width > 32767 ||
      b.rows > 32767)
    return;
  GFX_bm bm{b.buffer, int16_t(b.rows), int16_t(b.width), 1, 0, uint16_t(b.pitch)};
  GFX_blt_mono(c, &bm, 0, 0, int16_t(pen_x + bg->left), int16_t(pen_y - bg->top), int16_t(b.width),
               int16_t(b.rows));
}

// A line of the underline's thickness between two pen positions plus the offset.
void underline(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thick) {
  const int16_t lw = c->line_width, pw = c->pen_width, ph = c->pen_height;
  c->line_width = c->pen_width = c->pen_height = int16_t(thick);
  c->cur_x = int16_t(x0);
  c->cur_y = int16_t(y0);
  GFX_line_to(c, int16_t(x1), int16_t(y1), 2);
  c->line_width = lw;
  c->pen_width = pw;
  c->pen_height = ph;
}

bool valid_font(const ttf_font* f) { return ttf_valid_font(f); }

}  // namespace

extern "C" uint32_t ttf_measure(ttf_font* font, const char* text, int16_t* wh, uint32_t flags, int16_t angle) {
  if (!valid_font(font) || !text) return TTF_EHANDLE;
  if (!wh) return TTF_ENOOUT;
  FaceInfo fi;
  if (!face_info(font, &fi)) return TTF_ELOAD;
  const Turn t(angle);
  const Diamond d = diamond(font, fi, t);
  int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  auto add = [&](int32_t x, int32_t y) {
    if (x < x_min) x_min = x;
    if (x > x_max) x_max = x;
    if (y < y_min) y_min = y;
    if (y > y_max) y_max = y;
  };
  Pen pen;
  const bool ok = each_glyph(font, text, flags, t, false, [&](const ttf_glyph_img& g) {
    if (g.found) {
      if (g.has_cbox) {
        add(pen.ix() + int32_t(g.cbox.xMin >> 6), pen.iy() + int32_t(g.cbox.yMin >> 6));
        add(pen.ix() + int32_t(g.cbox.xMax >> 6), pen.iy() + int32_t(g.cbox.yMax >> 6));
      }
      pen.x += g.adv.x;
      pen.y += g.adv.y;
    } else {
      for (int i = 0; i < 4; ++i) add(pen.ix() + d.x[i], pen.iy() + d.y[i]);
      pen.x += int64_t(d.adv_x) << 16;
      pen.y += int64_t(d.adv_y) << 16;
    }
    return true;
  });
  if (!ok) return TTF_ELOAD;
  wh[0] = int16_t(x_max - x_min + 2);
  wh[1] = int16_t(y_max - y_min + 2);
  return TTF_OK;
}

extern "C" uint32_t ttf_draw(ttf_font* font, const char* text, GFX_ctx* ctx, uint32_t flags, int16_t angle) {
  if (!valid_font(font) || !text || !ctx || !ctx->bm) return TTF_EHANDLE;
  FaceInfo fi;
  if (!face_info(font, &fi)) return TTF_ELOAD;
  const Turn t(angle);
  const Diamond d = diamond(font, fi, t);
  const cdp_ppi res = ppi();

  // Underline offset (perpendicular to the text, less the origin: pens are absolute) and thickness.
  int32_t ul_dx = 0, ul_dy = 0, ul_thick = 1;
  if (flags & TTF_UNDERLINE) {
    const double scale = double(res.x) * font->size / 72.0 / fi.upem;
    const int32_t p = int32_t(-scale * fi.ul_pos);
    // Rounded, so that an unturned underline (cosine 0x7FFF) lies at the face's position.
    ul_dx = ((t.s * p + 0x4000) >> 15) - ctx->org_x;
    ul_dy = ((t.c * p + 0x4000) >> 15) - ctx->org_y;
    ul_thick = int32_t(scale * fi.ul_thick);
    if (ul_thick < 1) ul_thick = 1;
  }

  // Start point: the current point, less the whole or half the text's advance; then absolute.
  FT_Vector adv{0, 0};
  int32_t plain_x = 0;
  const uint32_t align = flags & TTF_ALIGN_MASK;
  const bool need_total = align != TTF_ALIGN_LEFT || (flags & TTF_OPAQUE);
  if (need_total && !total_advance(font, text, flags, t, fi, &adv, &plain_x)) return TTF_ELOAD;
  int64_t sx = int64_t(ctx->cur_x) << 16, sy = int64_t(ctx->cur_y) << 16;  // y down here
  if (align == 0) {
    sx -= adv.x;
    sy += adv.y;
  } else if (align != TTF_ALIGN_LEFT) {
    sx -= adv.x / 2;
    sy += adv.y / 2;
  }
  // The baseline below the top or above the bottom of the face's box.
  int32_t v_off = 0;
  const uint32_t valign = flags & TTF_VALIGN_MASK;
  if (valign == 0) v_off = int32_t(double(fi.y_max) / fi.upem * font->size * res.y / 72.0);
  if (valign == TTF_VALIGN_BOTTOM) v_off = int32_t(double(fi.y_min) / fi.upem * font->size * res.y / 72.0);
  sy += int64_t(v_off) << 16;

  if (flags & TTF_OPAQUE) draw_background(ctx, font, fi, int32_t(sx >> 16), int32_t(sy >> 16), plain_x, t);

  // The pen, absolute, y down; advances are y up.
  int64_t pen_x = sx + (int64_t(ctx->org_x) << 16), pen_y = sy + (int64_t(ctx->org_y) << 16);
  const bool ok = each_glyph(font, text, flags, t, true, [&](const ttf_glyph_img& g) {
    const int32_t px = int32_t(pen_x >> 16), py = int32_t(pen_y >> 16);
    int64_t ax, ay;
    if (g.found && g.bitmap) {
      ax = g.adv.x;
      ay = g.adv.y;
      blit_glyph(ctx, g.bitmap, px, py);
    } else {
      draw_diamond(ctx, d, px, py);
      ax = int64_t(d.adv_x) << 16;
      ay = int64_t(d.adv_y) << 16;
    }
    const int64_t nx = pen_x + ax, ny = pen_y - ay;
    if (flags & TTF_UNDERLINE)
      underline(ctx, px + ul_dx, py + ul_dy, int32_t(nx >> 16) + ul_dx, int32_t(ny >> 16) + ul_dy, ul_thick);
    pen_x = nx;
    pen_y = ny;
    return true;
  });
  if (!ok) return TTF_ELOAD;
  if (flags & TTF_MOVE_CUR) {
    ctx->cur_x = int16_t((pen_x >> 16) - ctx->org_x);
    ctx->cur_y = int16_t((pen_y >> 16) - ctx->org_y - v_off);
  }
  return TTF_OK;
}
