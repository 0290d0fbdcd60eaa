// Drawing helpers of the raster fields coloured by display palette indexes: palette colours
// (with the feature's grey in place of white), the canvas's two outline and two fill colours, the
// light stipple of tracks and patterned fills, and the canvas state kept across one field's draw.
#pragma once
#include <cstdint>

#include "cdp_fld.h"
#include "gdi_clr.h"
#include "gfx.h"

// The canvas colour of a palette index, and of an index through the feature substitution.
inline uint16_t cdp_fld_pal(uint32_t idx) { return cdp_clr_pal[idx & 31]; }
inline uint16_t cdp_fld_pal_subst(uint32_t idx) { return cdp_clr_pal[cdp_clr_ftr_subst(idx & 31) & 31]; }

// The outline pair: the first colour draws the top and left edges of a two-colour rectangle,
// the second the bottom and right edges (and every one-colour line).
inline void cdp_fld_set_outline(GFX_ctx* c, uint16_t first, uint16_t second) {
  c->bg_color = first;
  c->fg_color = second;
}
// Solid fills in one colour; patterned fills in fg where the stipple is set, bg elsewhere.
inline void cdp_fld_set_fill(GFX_ctx* c, uint16_t fg, uint16_t bg) {
  c->fill_fg = fg;
  c->fill_bg = bg;
}
inline void cdp_fld_set_all(GFX_ctx* c, uint16_t colour) {
  cdp_fld_set_outline(c, colour, colour);
  cdp_fld_set_fill(c, colour, colour);
}

// A light stipple: one pixel in four.
extern const uint32_t cdp_fld_stipple[32];

// Keeps the canvas's colours, modes, pattern, colour map and current point, and puts them back.
struct cdp_fld_cnvs_keep {
  GFX_ctx* c;
  uint16_t bg, fg, fill_bg, fill_fg, fill_mode, line_mode;
  int16_t line_width, cur_x, cur_y;
  const uint32_t* pattern;
  const uint16_t* cmap;
  explicit cdp_fld_cnvs_keep(GFX_ctx* cnvs)
      : c(cnvs), bg(cnvs->bg_color), fg(cnvs->fg_color), fill_bg(cnvs->fill_bg), fill_fg(cnvs->fill_fg),
        fill_mode(cnvs->fill_mode), line_mode(cnvs->line_mode), line_width(cnvs->line_width), cur_x(cnvs->cur_x),
        cur_y(cnvs->cur_y), pattern(cnvs->pattern), cmap(cnvs->cmap) {
    cnvs->fill_mode = 3;
    cnvs->line_mode = 3;
    cnvs->line_width = 1;
  }
  ~cdp_fld_cnvs_keep() {
    c->bg_color = bg;
    c->fg_color = fg;
    c->fill_bg = fill_bg;
    c->fill_fg = fill_fg;
    c->fill_mode = fill_mode;
    c->line_mode = line_mode;
    c->line_width = line_width;
    c->cur_x = cur_x;
    c->cur_y = cur_y;
    c->pattern = pattern;
    c->cmap = cmap;
  }
  cdp_fld_cnvs_keep(const cdp_fld_cnvs_keep&) = delete;
  cdp_fld_cnvs_keep& operator=(const cdp_fld_cnvs_keep&) = delete;
};

// Draw and update are the events that draw.
inline bool cdp_fld_is_draw(const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  return op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE;
}

// A filled triangle with its outline in one colour (the scroll bars' arrows).
void cdp_fld_draw_tri(GFX_ctx* c, const int16_t* pts, uint16_t colour);
