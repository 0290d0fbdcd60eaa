// The RADAR TRIM window: the weather radar's pitch and roll trims in degrees (stored as binary
// angles), sent as they are turned and saved with SAVE?; the configuration manager's state shown,
// a busy state kept in view for 5 s.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "afd_intf.h"
#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "iohub_cnfg_mngr_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// Lets two trim angles be turned with the inner knob, while the outer knob moves the cursor
// between them and SAVE?. Turning an angle sends both trims without the save flag; ENT on SAVE?
// and the page menu send them with it. Draw requests and handled keys queue an update, and the
// update is where the manager's state is read and the window drawn. The page data lives in g_data
// from open to close.
enum : uint32_t { FLDS = 3, FLD_PITCH = 0, FLD_ROLL = 1, FLD_SAVE = 2, HOLD_MS = 5000 };
constexpr double TRIM_STEP = 0.05;

afd_radar_data* g_data = nullptr;

void send(afd_radar_data* d, uint8_t save) {
  if (!std::isfinite(d->pitch) || !std::isfinite(d->roll)) return;
  // last_sent is 1 after a successful send and 2 after a failed one; 0, set at opening, means none
  // was tried.
  d->last_sent = afd_radar_trim_send(afd_radar_trim_units(d->pitch), afd_radar_trim_units(d->roll), save) ? 1 : 2;
}

void state(afd_radar_data* d) {
  uint8_t s = 0;
  iohub_cnfg_mngr_get_state(&s);
  const uint32_t now = tsk_usr_get_timer();
  if (s == 7 || s == 8 || s == 9) {
    // Each busy reading restarts the hold: a state last read busy at 12000 stays in view until
    // 17000.
    d->busy_at = now;
    d->busy_seen = 1;
    d->shown_state = s;
  } else if (!d->busy_seen || now - d->busy_at >= HOLD_MS) {
    // Reached with no hold running or with one that has lasted HOLD_MS. In between, shown_state
    // keeps the busy value although the manager already reports another.
    d->shown_state = s;
    d->busy_seen = 0;
  }
}

void draw(cdp_ctx* ctx, afd_radar_data* d) {
  afd_draw_frame(ctx, "RADAR TRIM");
  const uint16_t clr = afd_clr(AFD_CLR_TEXT), sel = afd_clr(AFD_CLR_TITLE);
  char s[24];
  afd_text(ctx, "PITCH TRIM", 10, 50, clr, AFD_CAP_TEXT);
  snprintf(s, sizeof s, "%.2f\xB0", d->pitch);
  afd_text(ctx, s, 180, 50, d->crsr == FLD_PITCH ? sel : clr, AFD_CAP_TEXT);
  afd_text(ctx, "ROLL TRIM", 10, 80, clr, AFD_CAP_TEXT);
  snprintf(s, sizeof s, "%.2f\xB0", d->roll);
  afd_text(ctx, s, 180, 80, d->crsr == FLD_ROLL ? sel : clr, AFD_CAP_TEXT);
  afd_text(ctx, "SAVE?", 120, 120, d->crsr == FLD_SAVE ? sel : clr, AFD_CAP_TEXT);
}

void key(cdp_ctx* ctx, afd_radar_data* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  switch (code) {
    case AFD_KEY_FMS_INNER:
      // Rounding to a whole number of steps keeps floating-point residue from building up over
      // many turns: 0.10 plus one step is 3 steps, 0.15.
      if (d->crsr == FLD_PITCH) d->pitch = std::round((d->pitch + steps * TRIM_STEP) / TRIM_STEP) * TRIM_STEP;
      if (d->crsr == FLD_ROLL) d->roll = std::round((d->roll + steps * TRIM_STEP) / TRIM_STEP) * TRIM_STEP;
      if (d->crsr == FLD_PITCH || d->crsr == FLD_ROLL) send(d, 0);
      break;
    case AFD_KEY_FMS_OUTER:
      // The added 24 keeps the sum from going negative for turns of up to 24 steps back: from
      // field 0, one step back gives 23 % 3 = 2, the SAVE? field.
      d->crsr = static_cast<uint8_t>((d->crsr + steps + FLDS * 8) % FLDS);
      break;
    case AFD_KEY_ENT:
      if (d->crsr == FLD_SAVE) send(d, 1);
      break;
    case AFD_KEY_CLR:
      afd_pop_wnd(ctx);
      // Leaves before the shared ending, which would queue an update for the window just popped.
      return;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

afd_radar_data* afd_pg_radar_data(void) { return g_data; }

void afd_pg_radar_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  afd_radar_data* d = g_data;
  switch (m->op) {
    case CDP_OP_OPEN:
      g_data = d = static_cast<afd_radar_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_radar_data), FLDS));
      memset(d, 0, sizeof *d);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
      p->fld_sel = CDP_FLD_NONE;
      d->pitch = afd_radar_trim_degrees(afd_radar_trim_get_pitch());
      d->roll = afd_radar_trim_degrees(afd_radar_trim_get_roll());
      d->crsr = FLD_PITCH;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      state(d);
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case AFD_OP_PAGE_MENU:
      if (!d) break;
      // Menu item 1 zeroes both trims before the send; another item saves them as they stand.
      if (utl_get_le16(m->data) == 1) d->pitch = d->roll = 0.0;
      send(d, 1);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && d) key(ctx, d);
      break;
    case CDP_OP_CLOSE:
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
