// Drawing through the chart layer's context: lines and outlines once per clip box that meets the
// shape, fills through regions cut by the clip region, arcs, chords, pies and ellipses with their
// ends moved onto the ellipse, polygons, and TrueType text.
#include <cmath>
#include <cstring>

#include "cht_mf.h"
#include "cht_mf_int.h"
#include "gfx_rmdr.h"
#include "gfx_pool.h"

using namespace cht;

namespace {

// The pen and brush are read back from the canvas colours: GFX_NONE in fg_color means no outline,
// and GFX_NONE in fill_fg, tested below, means no fill.
bool null_pen(const cht_mf_dc* dc) { return dc->canvas.fg_color == GFX_NONE; }
bool null_brush(const cht_mf_dc* dc) { return dc->canvas.fill_fg == GFX_NONE; }

struct Box {
  int32_t x1, y1, x2, y2;  // inclusive of x2, y2 for tests against clip boxes
};

// Clip boxes leave out their x2 and y2 while the shape's box includes them, hence the mix of <=
// and <. A clip box from 10 to 20 meets a shape that starts at 19 but not one that starts at 20; a
// shape that ends at 10 still meets it.
bool meets(const GFX_box& c, const Box& b) { return c.x1 <= b.x2 && b.x1 < c.x2 && c.y1 <= b.y2 && b.y1 < c.y2; }

// Runs draw once without a clip region, else once per clip box that meets the shape's box, with
// the canvas's clip rectangle set to that box.
template <typename F>
void per_clip_box(cht_mf_dc* dc, const Box& shape, F draw) {
  GFX_ctx& c = dc->canvas;
  GFX_rgn clip = state().clip;
  // No clip region and an empty one differ: without one the canvas's own clip rectangle stays in
  // force, while a region with no boxes draws nothing. As draw can run many times or not at all,
  // it must set up its own start state.
  if (!clip) {
    draw();
    return;
  }
  const int16_t top = c.clip_top, left = c.clip_left, height = c.clip_height, width = c.clip_width;
  for (int32_t i = 0; i < clip->count && clip->boxes; ++i) {
    const GFX_box& b = clip->boxes[i];
    if (!meets(b, shape)) continue;
    // The region's boxes lack the canvas origin, so it is added here. With org_x 100, a box from
    // 10 to 30 gives a clip rectangle at 110, 20 wide.
    GFX_set_clip(&c, int16_t(b.x1 + c.org_x), int16_t(b.y1 + c.org_y), int16_t(b.x2 - b.x1), int16_t(b.y2 - b.y1));
    draw();
  }
  c.clip_top = top;
  c.clip_left = left;
  c.clip_height = height;
  c.clip_width = width;
}

// Fills a region made for the call with the brush, cut by the clip region; the region is destroyed.
bool fill_owned(cht_mf_dc* dc, GFX_rgn r) {
  // Region constructors can be passed straight in: a failed one ends here as false with nothing to
  // destroy. A valid region is gone after the call whatever the result, so callers must not touch
  // it again.
  if (!GFX_rgn_valid(r)) return false;
  bool ok = true;
  // The cut is made in place on the call's own region, which leaves the clip region as it was for
  // later drawing.
  if (state().clip) ok = GFX_rgn_intersect(r, state().clip, r, pool()) == 0;
  if (ok) GFX_rgn_fill(&dc->canvas, r);
  GFX_rgn_destroy(r, pool());
  return ok;
}

// A line from the current position, per clip box; the target becomes the current position.
void line(cht_mf_dc* dc, int16_t x, int16_t y) {
  GFX_ctx& c = dc->canvas;
  const int16_t x0 = c.cur_x, y0 = c.cur_y;
  if (null_pen(dc)) {
    c.cur_x = x;
    c.cur_y = y;
    return;
  }
  // A line of no length plots one point. It does not go through per_clip_box, so the clip region
  // is tested directly.
  if (x == x0 && y == y0) {
    if (!state().clip || GFX_rgn_pt_in(state().clip, x, y)) GFX_plot_cur(&c);
    return;
  }
  const Box b{x0 < x ? x0 : x, y0 < y ? y0 : y, x0 < x ? x : x0, y0 < y ? y : y0};
  per_clip_box(dc, b, [&]() {
    // The start is set again for each run, since every clip box needs the whole line from the same
    // point.
    c.cur_x = x0;
    c.cur_y = y0;
    GFX_line_to(&c, x, y, 1);
  });
  // Needed even after drawing: if no clip box met the line, nothing has set the position yet.
  c.cur_x = x;
  c.cur_y = y;
}

void move(cht_mf_dc* dc, int16_t x, int16_t y) {
  dc->canvas.cur_x = x;
  dc->canvas.cur_y = y;
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int16_t round_away(double v) { return cht::coord(int32_t(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5))); }

// The point where the ray from the box's centre through (x, y) meets the ellipse.
void ellipse_point(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int16_t* ox, int16_t* oy) {
  const double cx = x1 + (x2 - x1) / 2.0, cy = y1 + (y2 - y1) / 2.0;
  // u and v are the offsets from the centre in units of the half axes, so s scales the point onto
  // the unit circle. In the box 0,0 to 100,50 the point (200, 25) has u = 3, v = 0, s = 1/3 and
  // lands on (100, 25). The box must have width and height, and the point must not be the centre,
  // or this divides by zero.
  const double u = 2 * (x - cx) / (x2 - x1), v = 2 * (y - cy) / (y2 - y1), s = std::sqrt(1 / (u * u + v * v));
  *ox = round_away(cx + (x - cx) * s);
  *oy = round_away(cy + (y - cy) * s);
}

// The step through uint16_t keeps a negative x from spreading its sign into the half that holds y:
// (-1, 2) packs to 0x0002FFFF.
uint32_t pack(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

enum Shape { ARC, CHORD, PIE, ELLIPSE };

// All four shapes take this path: the fill first, then the curve over it, then the straight sides
// of a chord or pie.
int32_t shape(Op op, Shape kind, cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy,
              int32_t ex, int32_t ey) {
  if (!dc || x2 < x1 || y2 < y1) return fail(op, CHT_MF_INVAL);
  // A flat box succeeds without drawing, which also keeps zero divisors out of ellipse_point.
  if (x2 == x1 || y2 == y1) return 1;
  const double cx = x1 + (x2 - x1) / 2.0, cy = y1 + (y2 - y1) / 2.0;
  int16_t psx = coord(x1), psy = coord(y1), pex = psx, pey = psy;
  if (kind != ELLIPSE) {
    // The centre gives no direction for a ray. The compare is exact: between 0 and 5 the centre is
    // 2.5, which no integer point can equal.
    if ((sx == cx && sy == cy) || (ex == cx && ey == cy)) return fail(op, CHT_MF_INVAL);
    ellipse_point(x1, y1, x2, y2, sx, sy, &psx, &psy);
    ellipse_point(x1, y1, x2, y2, ex, ey, &pex, &pey);
  }
  const int16_t bx1 = coord(x1), by1 = coord(y1), bx2 = coord(x2), by2 = coord(y2);
  if (kind != ARC && !null_brush(dc)) {
    GFX_rgn r = kind == ELLIPSE ? GFX_rgn_ellipse(bx1, by1, bx2, by2, pool())
                                : GFX_rgn_ellipse_part(pack(psx, psy), pack(pex, pey), bx1, by1, bx2, by2,
                                                       kind == CHORD ? 1 : 0, pool());
    if (!fill_owned(dc, r)) return fail(op, CHT_MF_FAILED);
  }
  if (null_pen(dc)) return 1;
  GFX_ctx& c = dc->canvas;
  const bool same = psx == pex && psy == pey;
  // A whole ellipse passes one point for both ends. A chord or pie whose ends fall on the same
  // point skips the curve and keeps only its straight sides.
  if (kind == ELLIPSE || kind == ARC || !same) {
    // An arc or ellipse leaves the current position unchanged. With a pen, a chord or pie then
    // moves it to the end point through its sides.
    const int16_t keep_x = c.cur_x, keep_y = c.cur_y;
    per_clip_box(dc, Box{bx1, by1, bx2, by2}, [&]() { GFX_draw_ellipse_arc(&c, bx1, by1, bx2, by2, psx, psy, pex, pey); });
    c.cur_x = keep_x;
    c.cur_y = keep_y;
  }
  const int16_t ccx = round_away(cx), ccy = round_away(cy);
  if (kind == CHORD) {
    move(dc, psx, psy);
    line(dc, pex, pey);
  } else if (kind == PIE) {
    move(dc, ccx, ccy);
    line(dc, psx, psy);
    move(dc, ccx, ccy);
    line(dc, pex, pey);
  }
  return 1;
}

// The drawing flags of a text from the context and the font's style.
uint32_t text_flags(const cht_mf_dc* dc) {
  uint32_t f = uint32_t(dc->font->style);
  // Each alignment field is compared as a two-bit value, not as separate flags; right and top add
  // no bits. Align 30 (6 + 24) adds 1 and 0xC0 to the font's style.
  const int32_t a = dc->text_align;
  if (a & 1) f |= TTF_MOVE_CUR;
  switch (a & 6) {
    case 0: f |= 2; break;   // left
    case 6: f |= 1; break;   // centre
    default: break;          // right
  }
  switch (a & 24) {
    case 8: f |= 0x40; break;
    case 24: f |= 0xC0; break;
    default: break;          // top
  }
  if (dc->bk_mode == 2) f |= TTF_OPAQUE;
  return f;
}

// The scan stops after max + 1 characters, so an overlong text is refused without reading it to
// its end. Null is refused too.
bool text_fits(const char* text, size_t max) { return text && strnlen(text, max + 1) <= max; }

// A temporary or lasting font slot of the chart's face at its size and angle.
int32_t open_font(Op op, int32_t height, int32_t width, int32_t escapement, uint8_t o1, uint8_t o2, uint8_t o3,
                  const char* face, ttf_font** out) {
  const cht_mf_hooks& h = state().hooks;
  if (!state().have_hooks || !h.font_dir || !h.ppi) return fail(op, CHT_MF_FAILED);
  const char* use = h.font_face ? h.font_face(face) : face;
  // Face names come from chart data: nothing is opened outside the font directory.
  if (!safe_face_name(face) || !safe_face_name(use)) return fail(op, CHT_MF_FAILED);
  char path[TTF_PATH_LEN];
  const char* dir = h.font_dir();
  // The 1 counts the slash, and >= leaves room for the terminator: a directory of 10 and a face of
  // 5 need 17 bytes.
  if (!dir || std::strlen(dir) + 1 + std::strlen(use) >= sizeof path) return fail(op, CHT_MF_FAILED);
  std::strcpy(path, dir);
  std::strcat(path, "/");
  std::strcat(path, use);
  const int32_t ppi = h.ppi() > 0 ? h.ppi() : 96;
  // A width other than 0 takes precedence over the height, and signs are dropped. At 96 pixels per
  // inch a height of -16 gives 12 points; 15 gives 11, as the division cuts off the fraction.
  const int32_t points = (width != 0 ? std::abs(width) : std::abs(height)) * 72 / ppi;
  ttf_font* f = nullptr;
  if (ttf_open_font(path, points, &f) != 0) return fail(op, CHT_MF_FAILED);
  while (escapement < 0) escapement += 3600;
  // 3600 units make a full turn, mapped to 65536, so 900 becomes 16384. Angles from half a turn up
  // wrap to negative values: 2700 becomes -16384.
  f->angle = int16_t(int64_t(escapement) * 65536 / 3600);
  // The options stay in the font as flag bits, which measuring and text_flags later pass on.
  f->style = (o1 ? 4 : 0) | (o2 ? 8 : 0) | (o3 ? 0x10 : 0);
  *out = f;
  return 1;
}

}  // namespace

extern "C" int32_t cht_mf_move_to(cht_mf_dc* dc, int32_t x, int32_t y) {
  if (!dc) return fail(OP_MOVE, CHT_MF_INVAL);
  move(dc, coord(x), coord(y));
  return 1;
}

extern "C" int32_t cht_mf_line_to(cht_mf_dc* dc, int32_t x, int32_t y) {
  if (!dc) return fail(OP_LINE, CHT_MF_INVAL);
  line(dc, coord(x), coord(y));
  return 1;
}

extern "C" int32_t cht_mf_arc(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy,
                              int32_t ex, int32_t ey) {
  return shape(OP_ARC, ARC, dc, x1, y1, x2, y2, sx, sy, ex, ey);
}
extern "C" int32_t cht_mf_chord(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy,
                                int32_t ex, int32_t ey) {
  return shape(OP_CHORD, CHORD, dc, x1, y1, x2, y2, sx, sy, ex, ey);
}
extern "C" int32_t cht_mf_pie(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy,
                              int32_t ex, int32_t ey) {
  return shape(OP_PIE, PIE, dc, x1, y1, x2, y2, sx, sy, ex, ey);
}
extern "C" int32_t cht_mf_ellipse(cht_mf_dc* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The corner given as both ends is only a filler; shape ignores the ends of an ellipse.
  return shape(OP_ELLIPSE, ELLIPSE, dc, x1, y1, x2, y2, x1, y1, x1, y1);
}

extern "C" int32_t cht_mf_polygon(cht_mf_dc* dc, const int32_t* points, int32_t count) {
  if (!dc || count < 0 || (count > 0 && !points)) return fail(OP_POLYGON, CHT_MF_INVAL);
  if (count == 0) return 1;
  // Fewer than three points enclose no area and get only the outline. The polygon mode is checked
  // only when there is something to fill.
  if (!null_brush(dc) && count > 2) {
    if (dc->poly_mode != 1 && dc->poly_mode != 2) return fail(OP_POLYGON, CHT_MF_INVAL);
    auto* p = static_cast<int16_t*>(gfx_pool_alloc(uint32_t(count) * 4, pool()));
    if (!p) return fail(OP_POLYGON, CHT_MF_NOMEM);
    for (int32_t i = 0; i < 2 * count; ++i) p[i] = coord(points[i]);
    GFX_rgn r = GFX_rgn_polygon(p, count, dc->poly_mode, pool());
    // The point buffer is freed before the region is checked, so the failure return has nothing
    // left to release.
    mal_free(p, pool());
    if (!fill_owned(dc, r)) return fail(OP_POLYGON, CHT_MF_FAILED);
  }
  if (!null_pen(dc)) {
    move(dc, coord(points[0]), coord(points[1]));
    // Running to count inclusive closes the outline: three points give lines to 1, 2 and back to
    // 0. A single point becomes a line of no length, which plots a dot.
    for (int32_t i = 1; i <= count; ++i) {
      const int32_t k = i % count;
      line(dc, coord(points[2 * k]), coord(points[2 * k + 1]));
    }
  }
  return 1;
}

extern "C" int32_t cht_mf_fill_rgn(cht_mf_dc* dc, GFX_rgn rgn) {
  if (!dc) return fail(OP_FILL_RGN, CHT_MF_INVAL);
  if (null_brush(dc)) return 1;
  // The working region comes first: the caller's region is read only once it is there.
  GFX_rgn r = GFX_rgn_create(pool());
  if (!GFX_rgn_valid(r)) return fail(OP_FILL_RGN, CHT_MF_FAILED);
  if (!GFX_rgn_valid(rgn) || stale_rgn(rgn)) {
    GFX_rgn_destroy(r, pool());
    return fail(OP_FILL_RGN, CHT_MF_INVAL);
  }
  // fill_owned cuts and destroys what it is given, so it gets a copy and the caller's region stays
  // whole.
  if (GFX_rgn_copy(r, rgn, pool()) != 0) {
    GFX_rgn_destroy(r, pool());
    return fail(OP_FILL_RGN, CHT_MF_FAILED);
  }
  return fill_owned(dc, r) ? 1 : fail(OP_FILL_RGN, CHT_MF_FAILED);
}

extern "C" int32_t cht_mf_create_font(int32_t height, int32_t width, int32_t escapement, uint8_t opt1, uint8_t opt2,
                                      uint8_t opt3, const char* face, ttf_font** font, uint8_t* del) {
  if (!face || !font || !del) return fail(OP_FONT, CHT_MF_INVAL);
  const int32_t rc = open_font(OP_FONT, height, width, escapement, opt1, opt2, opt3, face, font);
  // The delete flag is set only on success; after a failure both it and the font handle keep their
  // old values.
  if (rc == 1) *del = 1;
  return rc;
}

extern "C" int32_t cht_mf_measure_text(int32_t height, int32_t width, int32_t escapement, uint8_t opt1, uint8_t opt2,
                                       uint8_t opt3, const char* face, const char* text, int32_t* w, int32_t* h) {
  if (!face || !w || !h || !text_fits(text, 255)) return fail(OP_MEASURE, CHT_MF_INVAL);
  *w = *h = 0;
  if (height == 0 && width == 0) return 1;
  ttf_font* f = nullptr;
  // open_font has already recorded its failure under this operation, so its code is returned as it
  // is.
  const int32_t rc = open_font(OP_MEASURE, height, width, escapement, opt1, opt2, opt3, face, &f);
  if (rc != 1) return rc;
  int16_t wh[2] = {0, 0};
  const uint32_t m = ttf_measure(f, text, wh, uint32_t(f->style), f->angle);
  ttf_close_font(f);
  if (m != 0) return fail(OP_MEASURE, CHT_MF_FAILED);
  *w = wh[0];
  *h = wh[1];
  return 1;
}

extern "C" int32_t cht_mf_get_text_extent(cht_mf_dc* dc, ttf_font* font, const char* text, int32_t* w, int32_t* h) {
  if (!dc || !font || !w || !h || !text_fits(text, 511)) return fail(OP_EXTENT, CHT_MF_INVAL);
  int16_t wh[2] = {0, 0};
  // The font passed in is measured, not the one selected in the context. On failure w and h stay
  // untouched, whereas cht_mf_measure_text has zeroed them by then.
  if (ttf_measure(font, text, wh, uint32_t(font->style), font->angle) != 0) return fail(OP_EXTENT, CHT_MF_FAILED);
  *w = wh[0];
  *h = wh[1];
  return 1;
}

extern "C" int32_t cht_mf_text_out(cht_mf_dc* dc, int32_t x, int32_t y, const char* text) {
  if (!dc || !text_fits(text, 511)) return fail(OP_TEXT_OUT, CHT_MF_INVAL);
  if (dc->text_color == -1) return 1;
  if (!dc->font) return fail(OP_TEXT_OUT, CHT_MF_FAILED);
  GFX_ctx& c = dc->canvas;
  // Text borrows the canvas's pen colours, so they are saved here and put back whether or not the
  // drawing succeeds.
  const uint16_t pen_bg = c.bg_color, pen_fg = c.fg_color;
  c.bg_color = uint16_t(dc->bk_color);
  c.fg_color = uint16_t(dc->text_color);
  // ttf_draw takes no coordinates; the text starts from the current position, which therefore
  // changes even when align bit 0 is clear.
  move(dc, coord(x), coord(y));
  const uint32_t rc = ttf_draw(dc->font, text, &c, text_flags(dc), dc->font->angle);
  c.bg_color = pen_bg;
  c.fg_color = pen_fg;
  return rc == 0 ? 1 : fail(OP_TEXT_OUT, CHT_MF_FAILED);
}
