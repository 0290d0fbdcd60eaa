// The navigation status field's handler and drawing: the page's messages open it, flash it,
// draw and measure it; the text, the countdown and the flash colours are nav_sts_fld's.
#include "nav_sts_fld_draw.h"

#include <cstring>

#include "cdp_fld.h"
#include "nav_sts_fld.h"

namespace {

// Routes the page's messages to the field's state, its drawing or its measuring. The style comes
// from the descriptor, but its colour bits come from the shared state, which the open message
// initialises and the blink messages change.
enum : uint32_t { COLOUR_BITS = 0x3FF };

nav_sts_fld_desc desc_of(const void* desc) {
  // The copy lets the descriptor lie at any alignment.
  nav_sts_fld_desc d;
  memcpy(&d, desc, sizeof d);
  return d;
}

// The descriptor's style with the colours the field's state holds now (the flash phase's).
uint32_t style_now(const nav_sts_fld_desc& d) {
  // A style of 0x12345 with a code word of 0x021 gives 0x12021.
  return (d.style & ~uint32_t{COLOUR_BITS}) | (nav_sts_fld_get_state()->code_word & COLOUR_BITS);
}

void measure(cdp_ctx* ctx, const nav_sts_fld_desc& d, const uint32_t* pos) {
  // x goes in the low half and y in the high half. The 16-bit casts stop a negative x from
  // spreading its sign into y: (-1, 2) packs to 0x0002FFFF.
  const uint32_t packed = static_cast<uint16_t>(cdp_fld_pos_x(pos)) | uint32_t{static_cast<uint16_t>(cdp_fld_pos_y(pos))} << 16;
  const int16_t w = d.box_w > 0 ? d.box_w : int16_t{0};
  cdp_fld_txt_box_rect(ctx->fld_extent, packed, d.style, w);
}

}  // namespace

extern "C" uint8_t nav_sts_txt(const void* desc, uint8_t vert_state, char* out) {
  if (!desc || !out) return NAV_STS_NONE;
  return nav_sts_fld_text(desc_of(desc).vert, vert_state, out);
}

extern "C" void nav_sts_fld_draw(cdp_ctx* ctx, const void* desc, const uint32_t* pos, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return;
  const nav_sts_fld_desc d = desc_of(desc);
  char text[NAV_STS_TXT_SIZE];
  // The first data byte matters only when the descriptor's vertical flag is set.
  if (nav_sts_txt(desc, msg->data[0], text) == NAV_STS_NONE) return;
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, style_now(d), 0, 0);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  cdp_fld_draw_txt_lines(ctx, text, &rec, 0);
}

extern "C" uint32_t cdp_fld_nav_sts_txt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void*, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  const nav_sts_fld_desc d = desc_of(desc);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      nav_sts_fld_init(static_cast<uint16_t>(d.style));
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_BLINK_ON:
    case CDP_FLD_EV_BLINK_OFF:
      // The phase is set before drawing because style_now reads the colours it leaves in the
      // state.
      nav_sts_fld_phase(cdp_fld_msg_op(msg));
      nav_sts_fld_draw(ctx, desc, pos, msg);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      nav_sts_fld_draw(ctx, desc, pos, msg);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      measure(ctx, d, pos);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
