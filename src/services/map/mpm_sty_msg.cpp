// The map's centred texts: a view's state in the middle of the picture and the titled value box,
// each line on its own filled background.
#include "mpm_sty.h"
#include "pvt_intf.h"
#include "res_bank.h"

namespace {

enum : uint16_t { TXT_FAILED = 1590, TXT_NO_GPS = 2926 };
enum : uint32_t { ROLE_MSG = 11, ROLE_TITLE = 6, ROLE_VALUE = 7, TEXT_CENTRED = 1, TEXT_BACKGROUND = 4, TEXT_MARGINS = 1u << 30 };
enum : uint16_t { TITLE_FG = 16, TITLE_BG = 5 };
enum : int32_t { TITLE_RULE_INSET = 10, TITLE_RULE_DROP = 6 };
enum : int32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24, HDR_TOP = 26, NO_GPS_DROP = 9 };

// The header's 16-bit fields are read a byte at a time, low byte first, so the pointer needs no
// alignment: bytes 0x2C, 0x01 give 300.
int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | (f[at + 1] << 8); }

void centred_line(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t x, int32_t base) {
  if (!text) return;
  // Margins: one pixel left and right, the font's top spacing above, its descent below.
  const uint32_t top = font[HDR_TOP], bottom = static_cast<uint32_t>(hdr16(font, HDR_HEIGHT) - hdr16(font, HDR_ASCENT));
  // One byte per margin, from the lowest: left, right, top, bottom. The masks keep an oversized
  // value out of its neighbour; a top of 3 and a bottom of 5 pack to 0x05030101.
  const uint32_t margins = 1u | (1u << 8) | ((top & 0xFF) << 16) | ((bottom & 0xFF) << 24);
  GFX_xypt(ctx, static_cast<int16_t>(x), static_cast<int16_t>(base));
  GFX_text(ctx, font, text, 0, TEXT_CENTRED | TEXT_BACKGROUND | TEXT_MARGINS, margins);
}

void line(GFX_ctx* ctx, int32_t x0, int32_t y, int32_t x1) {
  GFX_xypt(ctx, static_cast<int16_t>(x0), static_cast<int16_t>(y));
  GFX_line_to(ctx, static_cast<int16_t>(x1), static_cast<int16_t>(y), 0);
}

}  // namespace

// Without a font it returns before the colour pair is applied, so the canvas is left as it was.
// Otherwise the pair stays applied, as nothing here restores the colours.
extern "C" void mpm_draw_ctr_msg(const mpm_view* v, GFX_ctx* ctx, const char* msg, uint32_t pair) {
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(ROLE_MSG));
  if (!font) return;
  const int32_t h = hdr16(font, HDR_HEIGHT);
  const int32_t cx = v->dsp_x + v->dsp_w / 2, cy = v->dsp_y + v->dsp_h / 2;
  mpm_sty_apply_pair(ctx, pair);
  // The caller's message is drawn only in this branch, above the failure text; in the other case
  // the GPS text stands alone and msg is ignored. With a font height of 20 the two lines sit at cy
  // - 12 and cy + 12.
  if (v->lightning_page || pvt_intf_get_fix() > 1) {
    centred_line(ctx, font, msg, cx, cy - h / 2 - 2);
    centred_line(ctx, font, TXT_get_string(TXT_FAILED), cx, cy + h / 2 + 2);
    return;
  }
  centred_line(ctx, font, TXT_get_string(TXT_NO_GPS), cx, cy + NO_GPS_DROP);
}

extern "C" void mpm_draw_titled_box(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t title,
                                    const char* value, uint32_t pair) {
  const uint8_t* tf = FNT_get_fnt_hdr(mpm_fnt_role(ROLE_TITLE));
  const uint8_t* vf = FNT_get_fnt_hdr(mpm_fnt_role(ROLE_VALUE));
  if (!tf || !vf) return;
  mpm_draw_panel(ctx, w, h, x, y);
  // Saved after the panel is drawn, so the values put back at the end are those the panel leaves.
  const uint16_t fg = ctx->fg_color, bg = ctx->bg_color, lm = ctx->line_mode;
  const int32_t a6 = hdr16(tf, HDR_ASCENT), cx = x + w / 2;
  ctx->fg_color = TITLE_FG;
  ctx->bg_color = TITLE_BG;
  centred_line(ctx, tf, TXT_get_string(title), cx, y + a6 + 1);
  ctx->line_mode = 3;
  line(ctx, x + TITLE_RULE_INSET, y + a6 + TITLE_RULE_DROP, x + w - TITLE_RULE_INSET);
  mpm_sty_apply_pair(ctx, pair);
  // With h 60 and a title ascent of 14, the title is placed at y + 15, the rule at y + 20 and the
  // value at y + 45.
  centred_line(ctx, vf, value, cx, y + h / 2 + a6 + 1);
  ctx->fg_color = fg, ctx->bg_color = bg, ctx->line_mode = lm;
}
