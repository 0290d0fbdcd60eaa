// The 3D annunciation box: a black and a white frame, the background quad and the centred text.
// Its work record keeps the current colours, the blink period's start and, for boxes that flash
// after a text change, the last text and the flashing time left.
#include "cdp_fld_3d_annun.h"

#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "tsk_usr.h"

namespace {

constexpr int32_t LINE_LOOP = 46, QUADS = 51;
constexpr uint32_t BLACK = 0xff000000u, WHITE = 0xffffffffu;

void set_colours(cdp_fld_3d_annun_work* w, const cdp_fld_3d_annun_state* s, bool inverse) {
  w->txt.bg = inverse ? s->fg : s->bg;
  w->txt.fg = inverse ? s->bg : s->fg;
}

// The state's text, bounded to its 44 characters.
void copy_text(char* out, const cdp_fld_3d_annun_state* s) {
  const size_t n = strnlen(s->text, CDP_ANNUN_TEXT);
  memcpy(out, s->text, n);
  out[n] = 0;
}

void open(cdp_ctx* ctx, const cdp_fld_3d_annun_desc& d, float x, float y, cdp_fld_3d_annun_state* s) {
  auto* w = static_cast<cdp_fld_3d_annun_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_annun_work)));
  s->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  w->blink_start = tsk_usr_get_timer();
  w->txt = {x + d.w / 2.0f, y + d.h / 2.0f, d.font, s->text_h, s->bg, s->fg, 0.5f, 0.5f, 0.0f};
  copy_text(w->last_text, s);
}

void frame(float x, float y, float w, float h, float inset, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(LINE_LOOP);
  gdi_usr_vertex3f(x + inset, y + inset, 0.0f);
  gdi_usr_vertex3f(x + w - inset, y + inset, 0.0f);
  gdi_usr_vertex3f(x + w - inset, y + h - inset, 0.0f);
  gdi_usr_vertex3f(x + inset, y + h - inset, 0.0f);
  gdi_usr_end();
}

// Flashing by the mode: always, for the flash time after a text change, or never.
void follow_mode(cdp_fld_3d_annun_work* w, const cdp_fld_3d_annun_state* s, const char* text, uint32_t now) {
  if (s->mode == CDP_ANNUN_FLASH_ALWAYS) {
    w->flashing = 1;
  } else if (s->mode == CDP_ANNUN_FLASH_CHANGE) {
    if (strcmp(text, w->last_text) != 0) {
      w->flashing = 1;
      w->remaining = s->flash_ms;
    } else if (w->flashing) {
      // Counted down only while flashing, so that a long steady time cannot wrap it.
      w->remaining -= static_cast<int32_t>(now - w->last_draw);
      if (w->remaining < 0) {
        w->flashing = 0;
        set_colours(w, s, false);
      }
    }
  } else {
    w->flashing = 0;
    set_colours(w, s, false);
  }
}

void draw(const cdp_fld_3d_annun_desc& d, float x, float y, cdp_fld_3d_annun_state* s) {
  cdp_fld_3d_annun_work* w = s->work;
  const uint32_t now = tsk_usr_get_timer();
  const uint32_t period = s->blink_ms;
  if (period != 0 && w->flashing) {
    const uint32_t gone = now - w->blink_start;
    if (gone > period) {
      set_colours(w, s, false);
      w->blink_start = now;
    } else if (static_cast<float>(gone) > 0.7f * static_cast<float>(period)) {
      set_colours(w, s, true);
    }
  }
  gdi_usr_line_width(1.0f);
  frame(x, y, d.w, d.h, 0.5f, BLACK);
  frame(x, y, d.w, d.h, 1.5f, gdi_clr_apply_ftr_gray(WHITE));
  char text[CDP_ANNUN_TEXT + 1];
  copy_text(text, s);
  follow_mode(w, s, text, now);
  gdi_usr_color_u32(w->txt.bg);
  gdi_usr_begin(QUADS);
  gdi_usr_vertex3f(x + 2.5f, y + 2.5f, 0.0f);
  gdi_usr_vertex3f(x + d.w - 1.5f, y + 2.5f, 0.0f);
  gdi_usr_vertex3f(x + d.w - 1.5f, y + d.h - 1.5f, 0.0f);
  gdi_usr_vertex3f(x + 2.5f, y + d.h - 1.5f, 0.0f);
  gdi_usr_end();
  gdi_text_plc plc = w->txt;
  plc.height = s->text_h;
  gdi_draw_text(&plc, text);
  w->last_draw = now;
  memcpy(w->last_text, text, sizeof text);
}

}  // namespace

extern "C" uint32_t cdp_fld_3d_annun_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_annun_desc d;
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_annun_state*>(state);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, d, x, y, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // Nothing is drawn before the create message has made the work record.
      if (s->work) draw(d, x, y, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_BLINK_ON:
      if (s->work && s->blink_ms == 0 && s->work->flashing) set_colours(s->work, s, true);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_BLINK_OFF:
      if (s->work) set_colours(s->work, s, false);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return CDP_FLD_NOT_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
