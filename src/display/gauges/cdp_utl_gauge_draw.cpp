// The drawing steps every gauge type shares on the page's raster canvas: the background, the
// title and the readouts in their zone's colours (drawn through the text and value fields), the
// failure cross, and the messages each type's handler takes.
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "utl_rpt.h"

namespace {

// Routes a gauge's messages to its type's functions and supplies the drawing steps they share.
// cdp_utl_gauge_run checks the arguments, copies the descriptor and then calls through the ops
// table: open for setup, draw for both draw and update, draw_flash for either blink phase. The
// drawing helpers build a small descriptor, position and message on the stack and call the text or
// value field directly.
constexpr const char* SRC = "cdp_utl_gauge";
constexpr uint32_t BKGD_CLR = 12, RED = 8;
constexpr uint32_t FLD_TXT = 0x54;
constexpr float INVALID = 9.9e24f;
constexpr int16_t CROSS_INSET = 3, CROSS_PEN = 3;
constexpr uint16_t LINE_PEN_SOLID = 2;
constexpr uint32_t LINE_WITH_END = 2;

// What the text and value fields draw on.
cdp_msg draw_msg() {
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  return m;
}

// Going through uint16_t keeps a negative x out of the upper half, where sign extension would
// overwrite y. For x = -7 and y = 20 the word is 0x0014FFF9.
uint32_t pos_word(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

void open_gauge(cdp_utl_gauge_rec* r, const cdp_utl_gauge_ops* ops) {
  // Readouts start out equal to the pointer values. This runs before the type's own open, which
  // can therefore replace them.
  for (uint32_t i = 0; i < CDP_GAUGE_VALS; ++i) r->rdout_val[i] = r->ptr_val[i];
  if (ops->open) ops->open(r);
}

}  // namespace

extern "C" void cdp_utl_gauge_fill_bkgd(cdp_ctx* ctx, int16_t w, int16_t h, const int16_t* pos) {
  if (!ctx || !pos || w <= 0 || h <= 0) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_fill(c, cdp_fld_pal(BKGD_CLR), cdp_fld_pal(BKGD_CLR));
  GFX_fill_rect(c, pos[0], pos[1], w, h);
}

extern "C" void cdp_utl_gauge_draw_text(cdp_ctx* ctx, uint32_t code, const char* text, int16_t x, int16_t y) {
  if (!ctx || !text) return;
  char shown[CDP_GAUGE_TXT];
  // Text is cut to CDP_GAUGE_TXT - 1 characters, leaving room for the terminator. The descriptor
  // gets the length after cutting, so it agrees with the copy that is drawn.
  const size_t n = strnlen(text, CDP_GAUGE_TXT - 1);
  memcpy(shown, text, n);
  shown[n] = '\0';
  const cdp_fld_txt_desc td = {FLD_TXT, code, 0, static_cast<int16_t>(n), 0, 0, 0};
  const uint32_t pos = pos_word(x, y);
  const cdp_msg m = draw_msg();
  cdp_fld_txt_evnt(ctx, &td, &pos, shown, &m);
}

extern "C" void cdp_utl_gauge_draw_value(cdp_ctx* ctx, const cdp_fld_num_desc* nd, float value, int16_t x, int16_t y) {
  if (!ctx || !nd) return;
  const uint32_t pos = pos_word(x, y);
  const cdp_msg m = draw_msg();
  cdp_fld_num_evnt(ctx, nd, &pos, &value, &m);
}

extern "C" void cdp_utl_gauge_draw_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r,
                                         int16_t x, int16_t y) {
  char text[CDP_GAUGE_TXT];
  if (!ctx || !cdp_utl_gauge_title_text(d, r, text)) return;
  // The title has one colour for the whole gauge, taken from the zone of all its values together,
  // whereas each readout uses its own.
  const uint8_t zone = cdp_utl_gauge_max_zone(d, r);
  cdp_utl_gauge_draw_text(ctx, cdp_utl_gauge_title_code(zone, cdp_dspl_flash_on()), text, x, y);
}

extern "C" void cdp_utl_gauge_draw_rdout(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r,
                                         uint32_t i, int16_t x, int16_t y) {
  cdp_fld_num_desc nd;
  if (!ctx || !d || !r || !cdp_utl_gauge_rdout_desc(d->qty, &nd)) return;
  const bool ok = cdp_utl_gauge_val_ok(r, i);
  // The zone is asked for only when the value is usable; otherwise the normal colour goes with
  // INVALID, so the readout does not blink.
  const uint8_t zone = ok ? cdp_utl_gauge_get_zone(d, r, i) : uint8_t(CDP_GAUGE_ZONE_NORM);
  nd.style = cdp_utl_gauge_rdout_code(zone, cdp_dspl_flash_on());
  cdp_utl_gauge_draw_value(ctx, &nd, ok ? r->rdout_val[i] : INVALID, x, y);
}

extern "C" void cdp_fld_draw_fail_x_2d(cdp_ctx* ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!ctx) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  // The pen size is saved by hand and put back at the end, because callers go on drawing on the
  // same canvas.
  const int16_t pen_w = c->pen_width, pen_h = c->pen_height;
  cdp_fld_set_outline(c, cdp_fld_pal(RED), cdp_fld_pal(RED));
  c->line_mode = LINE_PEN_SOLID;
  c->pen_width = c->pen_height = CROSS_PEN;
  // The inset keeps the thick strokes off the box's edges. A box from (0, 0) to (48, 18) gets
  // strokes from (3, 3) to (45, 15) and from (45, 3) to (3, 15).
  const int16_t l = int16_t(x1 + CROSS_INSET), r = int16_t(x2 - CROSS_INSET);
  const int16_t t = int16_t(y1 + CROSS_INSET), b = int16_t(y2 - CROSS_INSET);
  c->cur_x = l;
  c->cur_y = t;
  GFX_line_to(c, r, b, LINE_WITH_END);
  c->cur_x = r;
  c->cur_y = t;
  GFX_line_to(c, l, b, LINE_WITH_END);
  c->pen_width = pen_w;
  c->pen_height = pen_h;
}

extern "C" uint32_t cdp_utl_gauge_run(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg, const cdp_utl_gauge_ops* ops) {
  if (!ctx || !desc || !pos || !state || !msg || !ops) return CDP_FLD_NOT_TAKEN;
  cdp_utl_gauge_desc d;
  // Working on a copy means desc needs no particular alignment.
  memcpy(&d, desc, sizeof d);
  // The id is checked before any dispatch, so functions reached through ops see only ids below
  // CDP_GAUGE_QTYS.
  if (d.qty >= CDP_GAUGE_QTYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "gauge quantity id out of range");
    return CDP_FLD_NOT_TAKEN;
  }
  // Nothing here verifies the type of state: it must point to a cdp_utl_gauge_rec that the caller
  // keeps alive.
  auto* r = static_cast<cdp_utl_gauge_rec*>(state);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open_gauge(r, ops);
      break;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // Entries in the ops table may be null, and the message is then passed over.
      if (ops->draw) ops->draw(ctx, &d, x, y, r);
      break;
    case CDP_FLD_EV_BLINK_ON:
    case CDP_FLD_EV_BLINK_OFF:
      if (ops->draw_flash) ops->draw_flash(ctx, &d, x, y, r);
      break;
    default:
      break;
  }
  // Handled messages return the same result as ignored ones, so the return value does not tell
  // whether anything was drawn.
  return CDP_FLD_NOT_TAKEN;
}
