// The flap indicator (type 0x38): a box titled "FLAPS" showing the flap position's range.
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"

namespace {
constexpr uint32_t WHITE = 15, GREY12 = 12, CYAN = 6;
constexpr uint32_t CENTRED = 0x8000;

// Packs a text code: foreground in the low five bits, background from bit 5, font from bit 10,
// centring in bit 15. White on grey 12 in font 2 gives 15 | 0x180 | 0x800 | 0x8000 = 0x898F.
uint32_t code_of(uint32_t fg, uint32_t bg, uint32_t font) { return fg | bg << 5 | font << 10 | CENTRED; }

void text(cdp_ctx* ctx, uint32_t code, const char* t, int16_t box_w, int32_t x, int32_t y) {
  const cdp_fld_txt_desc td = {0x54, code, box_w, static_cast<int16_t>(strlen(t)), 0, 0, 0};
  // The casts through uint16_t stop a negative x from spreading its sign bits into y's upper half.
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  // Holds at most seven characters, while td's length comes from the uncut text, so a longer
  // caption needs a larger buffer.
  char buf[8];
  strncpy(buf, t, sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  cdp_fld_txt_evnt(ctx, &td, &pos, buf, &m);
}
}  // namespace

// The ranges include both ends and are tried in order, so a position shared by UP and T/O reads
// UP; a position in no range, or NaN, reads "///".
extern "C" const char* cdp_utl_gauge_flaps_text(const cdp_utl_gauge_flaps_rec* r) {
  const float p = r->pos;
  if (p >= r->up_lo && p <= r->up_hi) return "UP";
  if (p >= r->to_lo && p <= r->to_hi) return "T/O";
  if (p >= r->dn_lo && p <= r->dn_hi) return "DN";
  return "///";
}

extern "C" uint32_t cdp_utl_gauge_flaps_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                              const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_utl_gauge_flaps_desc d;
  memcpy(&d, desc, sizeof d);
  const auto* r = static_cast<const cdp_utl_gauge_flaps_rec*>(state);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    const int16_t pw = c->pen_width, ph = c->pen_height;
    c->pen_width = c->pen_height = 2;
    c->line_mode = 2;
    cdp_fld_set_outline(c, cdp_fld_pal(WHITE), cdp_fld_pal(GREY12));
    GFX_rectangle(c, int16_t(x + 1), int16_t(y + 19), 48, 26, 0);
    c->pen_width = pw;
    c->pen_height = ph;
  }
  text(ctx, code_of(WHITE, GREY12, ctx->dspl_size ? 1 : 2), "FLAPS", d.w, x + d.w / 2, y + 12);
  // The cross spans the same 48 by 26 pixels as the box and replaces the position text.
  if (r->valid) text(ctx, code_of(GREY12, CYAN, 4), cdp_utl_gauge_flaps_text(r), 0, x + d.w / 2, y + 38);
  else cdp_fld_draw_fail_x_2d(ctx, int16_t(x + 1), int16_t(y + 19), int16_t(x + 49), int16_t(y + 45));
  return CDP_FLD_NOT_TAKEN;
}
