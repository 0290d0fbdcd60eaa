// The communication radio frequency bar: its page (open, microphone selection, keys, new
// standby values, the emergency frequency and the periodic update) and the display framework's
// hooks of the application with the key pre-filter and router.
#include "cdp_com_bar.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_freq_intf.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_com_intf.h"
#include "iop_hux_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_com_bar";

enum : uint32_t {
  FREQ_W = 262,
  FREQ_H = 27,
  FREQ_CODE = 0x598F,
  TXT_CODE = 0x498F,
  COM_KIND = 0x2A4,
  // A code of exactly 0x3FFF still counts as a normal key, and so does 8192 from the key tables
  // below. Only larger codes are closed by the filter.
  KEY_CODE_MAX = 0x3FFF,
};

const cdp_bar_rect NORMAL = {268, 59, 6543, -1, -2};
const cdp_bar_sel_tags TAGS = {COM_BAR_TAG_SEL1, COM_BAR_TAG_SEL2};
const uint8_t TYPES[] = {0x2F, 0x32, 0x3D, 0x3E, 0x46, 0x4C, 0x56};
// Keys the page hands to the selected radio's field. The list differs from ROUTED_KEYS: 73 is only
// here and 37 only there, so the router leaves a 73 that names another page where it is.
const uint16_t FREQ_KEYS[] = {2, 32, 33, 42, 58, 66, 67, 73, 82, 8192};
const uint16_t ROUTED_KEYS[] = {2, 32, 33, 37, 42, 58, 66, 67, 82, 8192};

// The open page's data, set by open and cleared by the library init and the reset. Null until the
// page has opened, so users outside the page test it first.
cdp_com_bar_data* g_data = nullptr;

bool one_of(uint16_t k, const uint16_t* keys, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (keys[i] == k) return true;
  return false;
}

// Any nonzero value selects COM2, and exactly one of the two cursor flags is left on. The shared
// selection tags are not written here: a caller that changes the selection must also call
// cdp_bar_set_sel, or the next read_freqs takes the old one back.
void set_sel(cdp_com_bar_data* d, uint8_t sel) {
  d->sel = sel ? 1 : 0;
  d->freq[0].crsr = d->sel == 0;
  d->freq[1].crsr = d->sel == 1;
}

// Refreshes both radios and then the selection, which the tags decide rather than the page's own
// copy. Runs at open and at each update.
void read_freqs(cdp_ctx* ctx, cdp_com_bar_data* d, uint32_t now) {
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_fld_radio_state& f = d->freq[i];
    // The unsigned difference stays right when the timer wraps. Tuned at 5000, the hold still
    // stands at 5750 and is dropped at 6000, where the radio is read again in the same pass.
    if (d->hold_ms[i] && now - d->hold_ms[i] >= COM_BAR_HOLD_MS) d->hold_ms[i] = 0;
    uint32_t khz = 0;
    const bool valid = !d->hold_ms[i] && iohub_com_get_radio_freq(i, &khz);
    f.valid = 1;
    // During the hold, or when the radio gives no frequency, the stored active value is shown.
    // Without the hold, a radio still reporting its old frequency would overwrite the emergency
    // one on the display.
    f.active = valid ? khz : cdp_freq_get_radio_freq(CDP_RADIO_COM1 + i, 1);
    const uint32_t sb = cdp_freq_get_radio_freq(CDP_RADIO_COM1 + i, 0);
    if (i == d->sel && sb != f.standby) ctx->redraw = 1;
    f.standby = sb;
  }
  iohub_com_send_pkt(0);
  iohub_com_send_pkt(1);
  const uint8_t sel = cdp_bar_get_sel(&TAGS) ? 1 : 0;
  if (sel != d->sel) ctx->redraw = 1;
  set_sel(d, sel);
}

void draw(cdp_ctx* ctx, cdp_com_bar_data* d) {
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_draw_all(ctx, &m, &d->frame, nullptr, nullptr, CDP_FLD_NONE);
  void* states[2] = {&d->freq[0], &d->freq[1]};
  cdp_fld_draw_all(ctx, &m, &d->freqs, states, nullptr, CDP_FLD_NONE);
  ctx->cnvs.dirty = 1;
}

// The audio panel's microphone selects the radio; an unavailable mode keeps the selection.
void mic(cdp_com_bar_data* d) {
  // A mode outside 1, 2, 4 and 6 also keeps the selection. Mode 4 depends on the own unit: nonzero
  // selects COM1, zero COM2.
  uint8_t mode = 0;
  if (!IOP_get_aud_pnl_mic_mode(&mode)) return;
  uint8_t sel;
  if (mode == 1 || mode == 6)
    sel = 0;
  else if (mode == 2)
    sel = 1;
  else if (mode == 4)
    sel = iohub_cdu_unit_get_own() != 0 ? 0 : 1;
  else
    return;
  set_sel(d, sel);
  cdp_bar_set_sel(&TAGS, sel);
}

// ---- messages ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_com_bar_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_com_bar_data), 2));
  if (!d) return;
  // The handlers rely on the zeroed start: no hold runs and the first standby read is compared
  // with 0.
  memset(d, 0, sizeof *d);
  g_data = d;
  cdp_bar_frame_init(&d->frame, &NORMAL);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_BAR_W, CDP_BAR_H, CDP_WND_SCREEN_BM);
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_bar_freq_desc& f = d->freqs.f[i];
    f.d = {CDP_FLD_RADIO, FREQ_W, FREQ_H, FREQ_CODE, TXT_CODE, COM_KIND};
    f.x = -1;
    f.y = static_cast<int16_t>(i == 0 ? 2 : 26);
    d->freq[i].radio_no = i == 0 ? 1 : 0;
  }
  d->freqs.end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &d->freqs);
  set_sel(d, 0);
  // The tags replace the COM1 default set just before, and the microphone, read last, overrides
  // the tags when its mode names a radio.
  read_freqs(ctx, d, tsk_usr_get_timer());
  mic(d);
  cdp_msg m = {};
  m.op = CDP_FLD_EV_OPEN;
  void* states[2] = {&d->freq[0], &d->freq[1]};
  cdp_fld_draw_all(ctx, &m, &d->freqs, states, nullptr, CDP_FLD_NONE);
  draw(ctx, d);
  cdp_main_set_page_tick(ctx, p, COM_BAR_TICK_MS);
  // The draw message paints the frame and queues the first update in turn.
  cdp_bar_queue_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cdp_com_bar_data* d) {
  if (ctx->dspch_state != CDP_DSPCH_DELIVER) return;
  const cdp_msg* m = ctx->msg;
  const uint16_t k = cdp_bar_key_code(m);
  if (one_of(k, FREQ_KEYS, sizeof FREQ_KEYS / sizeof FREQ_KEYS[0])) {
    cdp_fld_utl_call_fld(ctx, m, &d->freqs.f[d->sel], &d->freq[d->sel]);
  } else if (k == CDP_BAR_KEY_COM_XFER) {
    // The field gets the key before the selection flips, so the transfer acts on the radio that
    // was selected when the key was pressed. A key from REMOTE2 flips the selection only while the
    // LRU keys are enabled.
    cdp_fld_utl_call_fld(ctx, m, &d->freqs.f[d->sel], &d->freq[d->sel]);
    if (cdp_bar_key_src(m) != CDP_BAR_KEY_SRC_REMOTE2 || sys_usr_is_lru_key_enbl()) {
      const uint8_t other = d->sel ? 0 : 1;
      cdp_bar_set_sel(&TAGS, other);
      set_sel(d, other);
    }
  } else if (k == CDP_BAR_KEY_EMRG) {
    // Only a redraw is asked for here. The tuning comes with the CDP_BAR_OP_EMRG message that the
    // key filter posts after this handler.
    ctx->redraw = 1;
  } else {
    return;
  }
  // The update waits in the page's own list until cdp_app_post_msg sends it.
  cdp_bar_queue_op(&d->ops, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void new_standby(cdp_ctx* ctx, cdp_com_bar_data* d) {
  uint32_t khz = 0;
  memcpy(&khz, ctx->msg->data, sizeof khz);
  cdp_fld_radio_state& f = d->freq[d->sel];
  // The marker 0xFFFF and the frequency already active both leave the standby as it was; the
  // update is queued in either case.
  if (khz != 0xFFFF && khz != f.active) {
    // A value outside the radios' range is refused like the "no value" marker.
    if (khz >= CDP_COM_FREQ_MIN && khz <= CDP_COM_FREQ_MAX) {
      f.standby = khz;
      cdp_freq_set_radio_freq(CDP_RADIO_COM1 + d->sel, 0, khz);
    } else {
      UTL_rpt_err(SRC, __LINE__, 0, "standby frequency out of range");
    }
  }
  cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void emergency(cdp_ctx* ctx, cdp_com_bar_data* d) {
  cdp_fld_radio_state& f = d->freq[d->sel];
  // The old active frequency becomes the standby. With 118000 active the result is 121500 active
  // and 118000 standby; a second press finds 121500 active and keeps 118000 instead of losing it.
  if (f.active != COM_BAR_EMRG_KHZ) f.standby = f.active;
  f.active = COM_BAR_EMRG_KHZ;
  cdp_freq_set_radio_freq(CDP_RADIO_COM1 + d->sel, 1, COM_BAR_EMRG_KHZ);
  cdp_freq_set_radio_freq(CDP_RADIO_COM1 + d->sel, 0, f.standby);
  d->hold_ms[d->sel] = tsk_usr_get_timer();
  // Zero means no hold, so a timer reading of 0 is stored as 1.
  if (!d->hold_ms[d->sel]) d->hold_ms[d->sel] = 1;
  cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_com_bar_data* d) {
  const uint32_t now = tsk_usr_get_timer();
  read_freqs(ctx, d, now);
  if (cdp_bar_frame_rule(&d->frame, &d->frame_st, COM_BAR_FRAME_BIT, d->page_active, &NORMAL, now)) ctx->redraw = 1;
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Sends the bar page a message of its own, with four bytes of value when one is given. Nothing is
// sent while the page does not exist.
void post_to_bar(cdp_ctx* ctx, uint16_t op, const uint8_t* value) {
  cdp_page_inst* bar = cdp_main_find_page(ctx, cdp_com_bar_page);
  if (!bar) return;
  cdp_msg m = {};
  m.op = op;
  m.page = cdp_main_page_ref(bar);
  // The length covers the value only when there is one.
  uint32_t len = CDP_EVNT_SIZE;
  if (value) {
    memcpy(m.data, value, 4);
    len += 4;
  }
  cdp_main_send_msg(ctx, &m, len);
}

}  // namespace

extern "C" {

cdp_com_bar_data* cdp_com_bar_data_of(void) { return g_data; }

// Until open has stored the page data, other messages are dropped. Most handlers change state and
// queue CDP_OP_UPDATE, so reading the radios and drawing the fields stay together in update.
void cdp_com_bar_page(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  auto* d = static_cast<cdp_com_bar_data*>(ctx->cur ? ctx->cur->data : nullptr);
  if (!d) return;
  switch (op) {
    case CDP_BAR_OP_MIC:
      mic(d);
      cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      d->page_active = op == CDP_OP_BLINK_ON;
      // The active flag is kept either way, and the message is not marked handled.
      if (cdp_bar_lnk_cond(COM_BAR_FRAME_BIT)) cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case CDP_OP_DRAW: {
      cdp_msg m = {};
      m.op = CDP_FLD_EV_DRAW;
      cdp_fld_draw_all(ctx, &m, &d->frame, nullptr, nullptr, CDP_FLD_NONE);
      cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    case CDP_BAR_OP_COM_FREQ:
      new_standby(ctx, d);
      break;
    case CDP_BAR_OP_EMRG:
      emergency(ctx, d);
      break;
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    default:
      break;
  }
}

// Key 43 tunes the emergency frequency; codes above 0x3FFF (downs and ends) are done here.
void cdp_com_bar_key_filter(cdp_ctx* ctx) {
  const cdp_msg* m = ctx->msg;
  if (m->op != CDP_OP_KEY) return;
  const uint16_t k = cdp_bar_key_code(m);
  if (k == CDP_BAR_KEY_EMRG) post_to_bar(ctx, CDP_BAR_OP_EMRG, nullptr);
  if (k > KEY_CODE_MAX) ctx->dspch_state = CDP_DSPCH_HANDLED;
  // A key that the page left alone, and that is not closed above, ends as CDP_DSPCH_DFLT_DONE.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = CDP_DSPCH_DFLT_DONE;
}

// The frequency keys go to the bar page whatever page they name; a standby value for another
// page is posted to the bar.
bool cdp_com_bar_key_route(cdp_ctx* ctx, cdp_page_inst* target) {
  cdp_msg* m = ctx->msg;
  cdp_page_inst* bar = cdp_main_find_page(ctx, cdp_com_bar_page);
  if (!bar) return false;
  // True drops the original, since a copy addressed to the bar replaces it. The copy arrives with
  // the bar as target, so it is not posted again.
  if (m->op == CDP_BAR_OP_COM_FREQ && target != bar) {
    post_to_bar(ctx, CDP_BAR_OP_COM_FREQ, m->data);
    return true;
  }
  if (m->op == CDP_OP_KEY && target != bar &&
      one_of(cdp_bar_key_code(m), ROUTED_KEYS, sizeof ROUTED_KEYS / sizeof ROUTED_KEYS[0])) {
    // The key itself is readdressed in place, and false lets its dispatch go on.
    m->page = cdp_main_page_ref(bar);
  }
  return false;
}

void cdp_com_bar_lib_init(void) {
  g_data = nullptr;
  cdp_bar_hook_empty();
  cdp_bar_lib_init(TYPES, sizeof TYPES);
}

// ---- the display framework's hooks ----

static const cdp_page_hndlr COM_BAR_PAGES[] = {cdp_com_bar_page};
const cdp_page_hndlr* const cdp_app_page_refs = COM_BAR_PAGES;
// Must match the number of entries in COM_BAR_PAGES.
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{CDP_FLD_RADIO, cdp_fld_radio_hdlr, CDP_FLD_RADIO_SIZE}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void cdp_app_init_list(void) { cdp_com_bar_lib_init(); }
void cdp_app_reset(cdp_ctx* ctx) {
  // Cleared so that nothing reaches the earlier page's data before the page opens again.
  g_data = nullptr;
  cdp_bar_create_window(ctx);
}
void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, cdp_com_bar_page, 0); }
bool cdp_app_filter_msg(cdp_ctx* ctx, cdp_page_inst* target) {
  if (cdp_bar_hook_false()) return true;
  return cdp_com_bar_key_route(ctx, target);
}
void cdp_app_pre_msg(cdp_ctx*) {}
// The key pre-filter runs after the page has had the message.
void cdp_app_post_msg(cdp_ctx* ctx) {
  cdp_com_bar_key_filter(ctx);
  if (g_data) cdp_bar_send_ops(ctx, &g_data->ops);
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) { cdp_bar_draw_window(ctx, phase); }
void cdp_usr_tmr_updt_fwd(cdp_ctx*) { cdp_bar_hook_empty(); }
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_com_bar_main(void) { cdp_main_task(); }

}  // extern "C"
