// The ADF/DME TUNING window: standby frequency, mode and volume of up to two ADF receivers and
// the source of up to two DME receivers; absent units are left out, a unit whose status is
// invalid is covered by a failure cross, and every change is sent to the receivers at the next
// update or when the window closes.
#include <cstdio>
#include <cstring>

#include "afd_intf.h"
#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "gfx.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

// The red failure cross of the gauge library over a rectangle.
extern "C" void cdp_fld_draw_fail_x_2d(cdp_ctx* ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

namespace {

enum : uint32_t {
  FLDS = 8,
  CHK_MS = 3000,
  TAG_FIRST = 10012,
  TAG_LAST = 10015,
  ROW_Y0 = 36,
  ROW_H = 25,
  ADF_ROWS_H = 50,
  X_LBL = 8,
  X_FREQ = 70,
  X_MODE = 150,
  X_VOL = 240,
  MODES = 4,
  SRCS = 3,
  VOL_MAX = 100,
  EDIT_BAR_DY = 18,
};

const char* const MODE_TXT[MODES] = {"ANT", "ADF", "ADF/BFO", "ANT/BFO"};
const char* const SRC_TXT[SRCS] = {"NAV1", "NAV2", "HOLD"};

afd_adf_dme_data* g_data = nullptr;

// The unit of a field: 0, 1 the ADFs, 2, 3 the DMEs.
uint32_t unit_of(uint32_t f) { return f < 3 ? 0 : f < 6 ? 1 : f == 6 ? 2 : 3; }
uint32_t first_fld(uint32_t unit) { return unit < 2 ? unit * 3 : 4 + unit; }

void field_states(afd_adf_dme_data* d) {
  for (uint32_t f = 0; f < FLDS; ++f) {
    const uint32_t u = unit_of(f);
    d->fld[f] = !d->present[u] ? AFD_FLD_HIDDEN : d->valid[u] ? AFD_FLD_ON : AFD_FLD_HIDDEN;
  }
  if (d->crsr < FLDS && d->fld[d->crsr] == AFD_FLD_ON) return;
  d->crsr = AFD_CRSR_NONE;
  for (uint32_t u = 0; u < 4; ++u)
    if (d->present[u] && d->valid[u]) {
      d->crsr = static_cast<uint8_t>(first_fld(u));
      break;
    }
}

void names(afd_adf_dme_data* d) {
  const bool adf = d->present[0] || d->present[1], dme = d->present[2] || d->present[3];
  snprintf(d->title, sizeof d->title, "%s", adf && dme ? "ADF/DME TUNING" : adf ? "ADF TUNING" : "DME TUNING");
  const bool one_adf = d->present[0] != d->present[1], one_dme = d->present[2] != d->present[3];
  snprintf(d->label[0], sizeof d->label[0], "%s", one_adf ? "ADF" : "ADF1");
  snprintf(d->label[1], sizeof d->label[1], "%s", one_adf ? "ADF" : "ADF2");
  snprintf(d->label[2], sizeof d->label[2], "%s", one_dme ? "DME" : "DME1");
  snprintf(d->label[3], sizeof d->label[3], "%s", one_dme ? "DME" : "DME2");
}

void reload(afd_adf_dme_data* d, uint32_t unit) {
  if (unit < 2)
    afd_adf_get_tuning(unit, &d->adf[unit]);
  else if (unit < 4)
    afd_dme_get_tuning(unit - 2, &d->dme[unit - 2]);
}

void check_status(afd_adf_dme_data* d) {
  for (uint32_t u = 0; u < 4; ++u) d->valid[u] = u < 2 ? afd_adf_status(u, nullptr) : afd_dme_status(u - 2, nullptr);
  d->last_chk = tsk_usr_get_timer();
  field_states(d);
}

void send_pending(afd_adf_dme_data* d) {
  if (!d->pending) return;
  d->pending = 0;
  for (uint32_t u = 0; u < 2; ++u)
    if (d->present[u]) {
      const afd_adf_rec& r = d->adf[u];
      afd_adf_send(u, r.active, r.stby, static_cast<uint16_t>(r.mode | r.vol << 8), true);
    }
  for (uint32_t u = 0; u < 2; ++u)
    if (d->present[2 + u]) afd_dme_send(u, d->dme[u].freq, d->dme[u].src, true);
}

// The frequency text "DDDD.D" of a frequency in Hz (the form the digit entry works on), and back.
void freq_text(uint32_t hz, char (&t)[8]) {
  snprintf(t, sizeof t, "%04u.%u", (hz / 1000) % 10000, (hz % 1000) / 100);
}
uint32_t freq_of_text(const char* t) {
  uint32_t khz = 0;
  for (int i = 0; i < 4; ++i) khz = khz * 10 + static_cast<uint32_t>(t[i] - '0');
  return khz * 1000 + static_cast<uint32_t>(t[5] - '0') * 100;
}

// A bar under the character at the edit position of the frequency text as drawn at X_FREQ.
void mark_edit_digit(cdp_ctx* ctx, const char* shown, uint8_t pos, int16_t y) {
  if (pos >= strlen(shown)) return;
  char pre[8] = {}, dig[2] = {shown[pos], 0};
  memcpy(pre, shown, pos);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = 3;
  c->fill_fg = afd_clr(AFD_CLR_TITLE);
  const int32_t x = X_FREQ + afd_text_w(pre, AFD_CAP_TEXT);
  GFX_fill_rect(c, static_cast<int16_t>(x), static_cast<int16_t>(y + EDIT_BAR_DY),
                static_cast<int16_t>(afd_text_w(dig, AFD_CAP_TEXT)), 2);
}

void draw(cdp_ctx* ctx, afd_adf_dme_data* d) {
  afd_draw_frame(ctx, d->title);
  int16_t y = ROW_Y0;
  for (uint32_t u = 0; u < 4; ++u) {
    if (!d->present[u]) continue;
    const int16_t h = u < 2 ? ADF_ROWS_H : ROW_H;
    if (!d->valid[u]) {
      cdp_fld_draw_fail_x_2d(ctx, 0, y, AFD_WND_W, static_cast<int16_t>(y + h));
      y = static_cast<int16_t>(y + h);
      continue;
    }
    const uint16_t clr = afd_clr(AFD_CLR_TEXT);
    afd_text(ctx, d->label[u], X_LBL, y, clr, AFD_CAP_TEXT);
    char s[24];
    if (u < 2) {
      const afd_adf_rec& r = d->adf[u];
      snprintf(s, sizeof s, "%.1f", r.active / 1000.0);
      afd_text(ctx, s, X_FREQ, y, clr, AFD_CAP_TEXT);
      // The standby frequency in the entry's own form, every digit the knob can reach drawn; the
      // digit the inner knob changes is marked while the field is selected.
      char t[8];
      freq_text(r.stby, t);
      const bool sel = d->crsr == 3 * u;
      afd_text(ctx, t, X_FREQ, static_cast<int16_t>(y + ROW_H), sel ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
      if (sel) mark_edit_digit(ctx, t, d->edit_pos[u], static_cast<int16_t>(y + ROW_H));
      afd_text(ctx, r.mode < MODES ? MODE_TXT[r.mode] : "", X_MODE, y,
               d->crsr == 3 * u + 1 ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
      snprintf(s, sizeof s, "%u%%", r.vol);
      afd_text(ctx, s, X_VOL, y, d->crsr == 3 * u + 2 ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    } else {
      const afd_dme_rec& r = d->dme[u - 2];
      snprintf(s, sizeof s, "%.2f", r.freq / 1000.0);
      afd_text(ctx, s, X_FREQ, y, clr, AFD_CAP_TEXT);
      afd_text(ctx, r.src < SRCS ? SRC_TXT[r.src] : "", X_MODE, y,
               d->crsr == first_fld(u) ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    }
    y = static_cast<int16_t>(y + h);
  }
  afd_text(ctx, "ENT TO TRANSFER", X_LBL, AFD_WND_H - 22, afd_clr(AFD_CLR_FRAME), AFD_CAP_TEXT);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  g_data = static_cast<afd_adf_dme_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_adf_dme_data), FLDS));
  afd_adf_dme_data* d = g_data;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  for (uint32_t u = 0; u < 4; ++u) {
    d->present[u] = u < 2 ? afd_adf_present(u) : afd_dme_present(u - 2);
    d->valid[u] = 1;
    reload(d, u);
  }
  names(d);
  d->crsr = AFD_CRSR_NONE;
  field_states(d);
  d->last_chk = tsk_usr_get_timer();
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void move_crsr(afd_adf_dme_data* d, int8_t steps) {
  int32_t c = d->crsr < FLDS ? d->crsr : -1;
  const int32_t dir = steps < 0 ? -1 : 1;
  for (int32_t n = steps < 0 ? -steps : steps; n > 0; --n) {
    int32_t k = c;
    for (uint32_t tries = 0; tries < FLDS; ++tries) {
      k = (k + dir + FLDS) % FLDS;
      if (d->fld[k] == AFD_FLD_ON) break;
    }
    if (k >= 0 && d->fld[k] == AFD_FLD_ON) c = k;
  }
  d->crsr = c >= 0 ? static_cast<uint8_t>(c) : uint8_t{AFD_CRSR_NONE};
}

int32_t wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

// The digit under the edit position moved by knob steps; the result kept an entry of the range.
uint32_t step_digit(uint32_t hz, uint8_t pos, int8_t steps) {
  char t[8];
  freq_text(hz, t);
  if (!afd_adf_freq_digit(t, pos, steps, afd_adf_limited())) return hz;
  return afd_adf_freq_entry(freq_of_text(t));
}

// The edit position moved over the digits of the text (the point is skipped), at the ends kept.
uint8_t move_edit_pos(uint8_t pos, int8_t steps) {
  static const uint8_t DIGITS[] = {0, 1, 2, 3, 5};
  int32_t i = pos == 5 ? 4 : pos > 3 ? 0 : pos;
  i += steps;
  if (i < 0) i = 0;
  if (i > 4) i = 4;
  return DIGITS[i];
}

bool on_freq(const afd_adf_dme_data* d) { return d->crsr < 6 && d->crsr % 3 == 0; }

// The inner knob on the selected field.
void knob(afd_adf_dme_data* d, int8_t steps) {
  const uint32_t f = d->crsr;
  if (f >= FLDS) return;
  const uint32_t u = unit_of(f);
  if (u < 2) {
    afd_adf_rec& r = d->adf[u];
    if (f % 3 == 0) {
      r.stby = step_digit(r.stby, d->edit_pos[u], steps);
    } else if (f % 3 == 1) {
      r.mode = static_cast<uint8_t>(wrap(r.mode + steps, MODES));
    } else {
      const int32_t v = r.vol + steps;
      r.vol = static_cast<uint8_t>(v < 0 ? 0 : v > static_cast<int32_t>(VOL_MAX) ? static_cast<int32_t>(VOL_MAX) : v);
    }
  } else {
    afd_dme_rec& r = d->dme[u - 2];
    r.src = static_cast<uint8_t>(wrap(r.src + steps, SRCS));
    afd_dme_follow_nav(&r);
  }
  d->pending = 1;
}

void key(cdp_ctx* ctx, afd_adf_dme_data* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  if (d->editing && !on_freq(d)) d->editing = 0;
  switch (code) {
    case AFD_KEY_FMS_INNER: knob(d, steps); break;
    case AFD_KEY_FMS_OUTER:
      if (d->editing) {
        uint8_t& pos = d->edit_pos[unit_of(d->crsr)];
        pos = move_edit_pos(pos, steps);
      } else {
        move_crsr(d, steps);
      }
      break;
    case AFD_KEY_FMS_PRESS:
      // The cursor on a standby frequency: the outer knob then moves the edit position.
      if (!on_freq(d) && !d->editing) return;
      d->editing = d->editing ? 0 : 1;
      break;
    case AFD_KEY_ENT:
      if (d->editing) {
        // The entry completed: the cursor leaves the text.
        d->editing = 0;
        afd_adf_rec& r = d->adf[unit_of(d->crsr)];
        r.stby = afd_adf_freq_entry(r.stby);
        d->pending = 1;
      } else if (on_freq(d)) {
        afd_adf_rec& r = d->adf[unit_of(d->crsr)];
        const uint32_t a = r.active;
        r.active = r.stby;
        r.stby = a;
        d->pending = 1;
      }
      break;
    case AFD_KEY_CLR:
      if (d->editing) {
        d->editing = 0;
        break;
      }
      if (d->crsr == AFD_CRSR_NONE || d->crsr < FLDS) afd_pop_wnd(ctx);
      return;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

afd_adf_dme_data* afd_pg_adf_dme_data(void) { return g_data; }

void afd_adf_dme_enter_freq(cdp_ctx* ctx, uint32_t unit, uint32_t hz) {
  afd_adf_dme_data* d = g_data;
  if (!d || unit > 1 || !d->present[unit]) return;
  d->adf[unit].stby = afd_adf_freq_entry(hz);
  d->pending = 1;
  if (ctx->top) cdp_main_send_op_first(ctx, ctx->top, CDP_OP_UPDATE);
}

void afd_pg_adf_dme_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  afd_adf_dme_data* d = g_data;
  switch (m->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      send_pending(d);
      if (SYS_get_mode() != 4 && tsk_usr_get_timer() - d->last_chk >= CHK_MS) check_status(d);
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_FOREIGN: {
      const uint32_t tag = utl_get_le32(m->data + (CDP_MSG_FOREIGN_WORD - 8));
      if (d && tag >= TAG_FIRST && tag <= TAG_LAST) reload(d, tag - TAG_FIRST);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_OP_KEY:
      if (p && d) key(ctx, d);
      break;
    case CDP_OP_CLOSE:
      if (d) send_pending(d);
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
