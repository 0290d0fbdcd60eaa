// The tabbed group box (type 88): a frame whose top edge opens over a notch carrying the
// group's title, filled inside unless its style says not.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "res_bank.h"

namespace {

constexpr uint32_t RECT_FILL = 1, RECT_TWO_COLOUR = 2;
constexpr uint16_t NO_FILL_FROM = 0x4000;
constexpr uint32_t JUST_START = 2;

// The handler works these positions out once per draw: xa and xb are the left and right edges of
// the notch, tw is the title's width, fh the font's cell height, and n the number of outline
// lines, 1 to 4.
struct geom {
  int32_t x, y, w, h, xa, xb, tw, fh, n;
};

void fill(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h) {
  GFX_fill_rect(c, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

void line(GFX_ctx* c, const int16_t* pts, int32_t n) { GFX_polyline(c, n, pts, 0); }

void draw(cdp_ctx* ctx, const cdp_fld_tab_box_desc* d, const geom& g, const char* title) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const uint32_t style = d->title_style;
  const uint16_t title_bg = cdp_fld_pal((style >> 5) & 31), title_fg = cdp_fld_pal(style & 31);
  const int32_t half = g.fh / 2;
  // The notch and the band above the top edge, then the title.
  cdp_fld_set_fill(c, title_bg, title_bg);
  // tw + 5 is the number of columns strictly between xa and xb. The two fills together are fh rows
  // high: a cell height of 15 gives 7 rows below the top edge and 8 above it. The title must come
  // after them or they would paint over it.
  fill(c, g.xa + 1, g.y, g.tw + 5, half);
  fill(c, g.x, g.y - (g.fh - half), g.w + 1, g.fh - half);
  cdp_fld_set_outline(c, title_bg, title_fg);
  c->cur_x = int16_t(g.xa + 4);
  c->cur_y = int16_t(g.y + half - 3);
  GFX_text(c, cdp_fld_get_font(style)->font1, title, 0, JUST_START);
  // The outline, open over the notch, n lines thick.
  const uint16_t ink = cdp_fld_pal_subst(d->frame & 31);
  cdp_fld_set_all(c, ink);
  // Each pass lies one pixel further inside the frame. Its path starts at the notch's left edge,
  // runs round the left, bottom and right sides and ends at the notch's right edge, so no pass
  // crosses the opening.
  for (int32_t k = 0; k < g.n; ++k) {
    const int16_t pts[12] = {int16_t(g.xa - k),       int16_t(g.y + k),       int16_t(g.x + k),
                             int16_t(g.y + k),        int16_t(g.x + k),       int16_t(g.y + g.h - k),
                             int16_t(g.x + g.w - k),  int16_t(g.y + g.h - k), int16_t(g.x + g.w - k),
                             int16_t(g.y + k),        int16_t(g.xb + k),      int16_t(g.y + k)};
    line(c, pts, 6);
  }
  // The notch is drawn outside the loop, so it stays a single line whatever n is.
  const int16_t notch[8] = {int16_t(g.xb), int16_t(g.y), int16_t(g.xb), int16_t(g.y + half),
                            int16_t(g.xa), int16_t(g.y + half), int16_t(g.xa), int16_t(g.y)};
  line(c, notch, 4);
  if (d->frame >= NO_FILL_FROM) return;
  const uint16_t inside = cdp_fld_pal((d->frame >> 5) & 31);
  cdp_fld_set_all(c, inside);
  const int32_t t = d->tab, n = g.n;
  // The inside is filled in three parts, left of the notch, below it and right of it, which keeps
  // the title uncovered. With n = 1 and a tab of 10 the left part spans x + 1 to x + 9, just short
  // of xa.
  GFX_rectangle(c, int16_t(g.x + n), int16_t(g.y + n), int16_t(t - 1), int16_t(g.h - 2 * n + 1), RECT_FILL | RECT_TWO_COLOUR);
  GFX_rectangle(c, int16_t(g.xa), int16_t(g.y + half + n), int16_t(g.tw + 7), int16_t(g.h - 2 * n - half + 1),
                RECT_FILL | RECT_TWO_COLOUR);
  GFX_rectangle(c, int16_t(g.xb + n), int16_t(g.y + n), int16_t(g.x + g.w - 2 * n - g.xb + 1), int16_t(g.h - 2 * n + 1),
                RECT_FILL | RECT_TWO_COLOUR);
}

}  // namespace

extern "C" uint32_t cdp_fld_tab_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  if (!ctx || !desc || !pos) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_tab_box_desc*>(desc);
  const uint8_t* font = cdp_fld_get_font(d->title_style)->font1;
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    ctx->fld_extent[0] = x;
    // y is the frame's top edge and the title rises above it, so the extent starts higher by the
    // font's ascent and one pixel.
    ctx->fld_extent[1] = static_cast<int16_t>(y - cdp_fld_fnt_ascent(font) - 1);
    ctx->fld_extent[2] = static_cast<int16_t>(x + d->w - 1);
    ctx->fld_extent[3] = static_cast<int16_t>(y + d->h - 1);
    return CDP_FLD_TAKEN;
  }
  if (!cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const char* title = state ? TXT_get_string(*static_cast<const uint16_t*>(state)) : "";
  if (!title) title = "";
  geom g{};
  g.x = x;
  g.y = y;
  g.w = d->w;
  g.h = d->h;
  g.tw = GFX_text_width(font, title, 0);
  g.fh = cdp_fld_fnt_cell_h(font);
  g.xa = x + d->tab;
  // With x = 100, a tab of 10 and a title 40 wide, xa is 110 and xb is 156.
  g.xb = g.xa + g.tw + 6;
  g.n = int32_t((d->frame >> 12) & 3) + 1;
  draw(ctx, d, g, title);
  return CDP_FLD_TAKEN;
}
