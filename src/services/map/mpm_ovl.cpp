// Small drawing helpers of the map overlays: texts in the map's font roles, filled rectangles and
// lines in one colour, each leaving the canvas's colours and modes as it found them.
#include "mpm_ovl.h"

#include "gfx.h"
#include "mpm_sty.h"
#include "mpm_tcas.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {
// Byte offsets into a font header, each of a little-endian 16-bit value that is read as signed.
enum : uint32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24 };

// The flag bit decides how the low bits are read: 0x105 is font number 5, while plain 5 is a role
// that mpm_fnt_role first turns into a font number.
const uint8_t* font_of(uint32_t role) {
  if (role & MPM_OVL_FONT_NO) return FNT_get_fnt_hdr(static_cast<uint8_t>(role & 0xFF));
  return FNT_get_fnt_hdr(mpm_fnt_role(role));
}

// Copies the drawing state when built and puts it back when the scope ends, so it must be declared
// before the first change to the canvas; the canvas must not be null.
struct saved_ctx {
  GFX_ctx* c;
  uint16_t fg, bg, lm, fm, ffg, fbg;
  int16_t cx, cy;
  explicit saved_ctx(GFX_ctx* ctx)
      : c(ctx), fg(ctx->fg_color), bg(ctx->bg_color), lm(ctx->line_mode), fm(ctx->fill_mode), ffg(ctx->fill_fg),
        fbg(ctx->fill_bg), cx(ctx->cur_x), cy(ctx->cur_y) {}
  ~saved_ctx() {
    c->fg_color = fg, c->bg_color = bg, c->line_mode = lm, c->fill_mode = fm, c->fill_fg = ffg, c->fill_bg = fbg;
    c->cur_x = cx, c->cur_y = cy;
  }
};
}  // namespace

extern "C" {

void mpm_ovl_start(void) {
  mpm_taws_init_colors();
  mpm_taws_lgnd_init();
  mpm_taws_bld_legend_colors();
  mpm_tcas_init(nullptr);
}

// A missing font or null text measures 0, so callers can centre with it unchecked:
// mpm_nrst_add_wpt turns a width of 30 into a label offset of -15.
int32_t mpm_ovl_text_width(uint32_t role, const char* text) {
  const uint8_t* f = font_of(role);
  return f && text ? GFX_text_width(f, text, 0) : 0;
}

int32_t mpm_ovl_font_height(uint32_t role) {
  const uint8_t* f = font_of(role);
  return f ? static_cast<int16_t>(utl_get_le16(f + HDR_HEIGHT)) : 0;
}

int32_t mpm_ovl_font_ascent(uint32_t role) {
  const uint8_t* f = font_of(role);
  return f ? static_cast<int16_t>(utl_get_le16(f + HDR_ASCENT)) : 0;
}

void mpm_ovl_text(GFX_ctx* c, uint32_t role, const char* text, int32_t x, int32_t y, uint16_t colour, uint8_t align) {
  const uint8_t* f = font_of(role);
  if (!c || !f || !text) return;
  saved_ctx s(c);
  c->fg_color = colour;
  c->bg_color = GFX_NONE;
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = static_cast<int16_t>(y);
  // GFX_text numbers the alignments the other way round: 0 becomes 2, 1 stays 1 and anything else
  // becomes 0.
  const uint32_t flags = align == 0 ? 2u : align == 1 ? 1u : 0u;
  GFX_text(c, f, text, 0, flags);
}

void mpm_ovl_fill_rect(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  if (!c || w <= 0 || h <= 0) return;
  saved_ctx s(c);
  c->fill_mode = 3;
  // Fill and pen colours are all set alike, leaving no earlier colour to show in the rectangle.
  c->fill_fg = c->fill_bg = c->fg_color = c->bg_color = colour;
  GFX_fill_rect(c, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h));
}

void mpm_ovl_line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour) {
  if (!c) return;
  saved_ctx s(c);
  c->line_mode = 3;
  c->fg_color = colour;
  const int16_t pts[4] = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                          static_cast<int16_t>(y1)};
  // The 2 counts points, not array elements: pts holds two x, y pairs.
  GFX_polyline(c, 2, pts, 0);
}

}  // extern "C"
