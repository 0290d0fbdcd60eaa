// The navigation radio frequency bar: its page (open, keys, new standby values, selection and
// the periodic update with the frequencies, markers, identifiers and frame) and the display
// framework's hooks of the application.
#include "cdp_nav_bar.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_freq_intf.h"
#include "gfx.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "iop_vlc_nav_data.h"
#include "nav_intf_rqst.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Runs the one page of the navigation bar: cdp_nav_bar_page sorts messages by operation and passes
// them to open, key, new_standby or update. open allocates the page data and publishes it through
// g_data, which cdp_app_post_msg uses to send the operations that key queued. Handlers change
// state and then ask for CDP_OP_UPDATE; update reads the frequencies, identifiers and selection
// again and draws the whole bar. d->sel indexes the selected receiver throughout, so it must stay
// 0 or 1.
const char SRC[] = "cdp_nav_bar";
static_assert(uint32_t{NAV_BAR_ID_SIZE} == uint32_t{IOP_VLC_NAV_IDENT_SIZE}, "the identifier copied whole from the station record");

enum : uint32_t {
  TEXT_START = 2,   // text flags: drawn from the point on
  FLD_TXT = 0x54,
  MARK_ON = 0x5185,
  MARK_OFF = 0x518F,
  ID_X = 206,
  ID_X_HIDDEN = 250,
  ID_Y1 = 23,
  ID_Y2 = 49,
  FREQ_W = 262,
  FREQ_H = 27,
  FREQ_CODE = 0x598F,
  TXT_CODE = 0x098F,
  NAV_KIND = 0x2A5,
  ID_FONT_CAP = 10,
  ID_FONT_CAP_MIN = 6,
};

const cdp_bar_rect NORMAL = {266, 59, 6543, -2, -2};
const cdp_bar_sel_tags TAGS = {NAV_BAR_TAG_SEL1, NAV_BAR_TAG_SEL2};
const uint8_t TYPES[] = {0x2F, 0x32, 0x3B, 0x3D, 0x3E, 0x46, 0x4C, 0x54, 0x56, 0x66};
const uint16_t FREQ_KEYS[] = {27, 32, 33, 41, 59, 61, 62, 73, 82, 8192};

#pragma pack(push, 1)
struct marker_desc {
  uint32_t type;
  uint32_t style;
  uint16_t w, h;
};
#pragma pack(pop)
const marker_desc MARKED = {FLD_TXT, MARK_ON, 0, 4};
const marker_desc PLAIN = {FLD_TXT, MARK_OFF, 0, 4};

cdp_nav_bar_data* g_data = nullptr;

bool is_freq_key(uint16_t k) {
  for (uint16_t f : FREQ_KEYS)
    if (f == k) return true;
  return false;
}

uint8_t ftr(uint32_t item, uint8_t dflt) {
  uint8_t rec[4] = {dflt};
  if (sys_usr_ftr_get(item, rec) != 0) return dflt;
  return rec[0];
}

void set_sel(cdp_nav_bar_data* d, uint8_t sel) {
  // Any non-zero value becomes 1, because d->sel indexes rcvr and freqs.f. Exactly one of the two
  // fields has crsr set afterwards.
  d->sel = sel ? 1 : 0;
  d->rcvr[0].freq.crsr = d->sel == 0;
  d->rcvr[1].freq.crsr = d->sel == 1;
}

void read_freqs(cdp_ctx* ctx, cdp_nav_bar_data* d) {
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_fld_radio_state& f = d->rcvr[i].freq;
    const uint32_t radio = CDP_RADIO_NAV1 + i;
    uint32_t khz = 0;
    const bool valid = iop_nav_get_radio_freq(radio, &khz);
    f.valid = 1;
    // When iop_nav_get_radio_freq reports no valid frequency, the value from
    // cdp_freq_get_radio_freq stands in, and the field is still marked valid.
    f.active = valid ? khz : cdp_freq_get_radio_freq(radio, 1);
    const uint32_t sb = cdp_freq_get_radio_freq(radio, 0);
    // The comparison has to come before f.standby is overwritten. A change on the radio that isn't
    // selected asks for no redraw here.
    if (i == d->sel && sb != f.standby) ctx->redraw = 1;
    f.standby = sb;
  }
}

void read_ident(cdp_nav_bar_rcvr& r, uint32_t radio, uint32_t now) {
  // tune_ms is the time of the last swap key, with 0 meaning no wait. The identifier stays blank
  // until NAV_BAR_ID_MS has passed, which keeps the previous station's name off the new frequency.
  if (r.tune_ms && now - r.tune_ms >= NAV_BAR_ID_MS) r.tune_ms = 0;
  r.ident[0] = 0;
  if (r.tune_ms) return;
  // The tuned station's record names it at 60; without a station the record's text is empty.
  uint8_t rec[IOP_VLC_NAV_DATA_SIZE];
  iop_vlc_get_nav_data(radio, rec);
  memcpy(r.ident, rec + IOP_VLC_NAV_IDENT, NAV_BAR_ID_SIZE);
  r.ident[NAV_BAR_ID_SIZE - 1] = 0;
}

// ---- drawing ----

// The identifier's font: the largest, not above the bar's own size, in which the text fits the
// room the radio field left it (the smallest when none does).
const uint8_t* ident_font(const char* ident, int32_t room) {
  const uint8_t* font = nullptr;
  for (int32_t cap = ID_FONT_CAP; cap >= int32_t{ID_FONT_CAP_MIN}; --cap) {
    const uint8_t* f = FNT_get_fnt_hdr(FNT_pick_font(1252, cap, 0));
    if (!f) continue;
    // This keeps the last size that has a header, so when the text fits at none of the sizes from
    // 10 down to 6, the smallest one found is returned. Null comes back only if none of them has a
    // header. A room of 0 or less accepts the first size found.
    font = f;
    if (room <= 0 || GFX_text_width(f, ident, 0) <= room) break;
  }
  return font;
}

void draw_idents(cdp_ctx* ctx, const cdp_nav_bar_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  for (const cdp_nav_bar_rcvr& r : d->rcvr) {
    if (!r.id.visible || !r.ident[0]) continue;
    // The radio field keeps the identifier's room beside its frequencies once it has laid them out.
    const cdp_fld_radio_work* w = r.freq.work;
    const bool laid_out = w && w->id_x;
    // Both ends count, hence the + 1: id_x = 206 and id_end = 249 leave a room of 44. Before the
    // layout, the 0 means no width limit.
    const uint8_t* font = ident_font(r.ident, laid_out ? w->id_end - w->id_x + 1 : 0);
    if (!font) return;
    c->fg_color = cdp_bar_color(15);
    c->cur_x = static_cast<int16_t>(laid_out ? w->id_x : r.id.x);
    c->cur_y = static_cast<int16_t>(r.id.y);
    GFX_text(c, font, r.ident, 0, TEXT_START);
  }
}

void draw(cdp_ctx* ctx, cdp_nav_bar_data* d) {
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_draw_all(ctx, &m, &d->frame, nullptr, nullptr, CDP_FLD_NONE);
  void* states[2] = {&d->rcvr[0].freq, &d->rcvr[1].freq};
  cdp_fld_draw_all(ctx, &m, &d->freqs, states, nullptr, CDP_FLD_NONE);
  draw_idents(ctx, d);
  ctx->cnvs.dirty = 1;
}

// ---- messages ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_nav_bar_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_nav_bar_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  g_data = d;
  cdp_bar_frame_init(&d->frame, &NORMAL);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_BAR_W, CDP_BAR_H, CDP_WND_SCREEN_BM);
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_bar_freq_desc& f = d->freqs.f[i];
    f.d = {CDP_FLD_RADIO, FREQ_W, FREQ_H, FREQ_CODE, TXT_CODE, NAV_KIND};
    f.x = 1;
    f.y = static_cast<int16_t>(i == 0 ? 2 : 26);
    d->rcvr[i].freq.radio_no = i == 0 ? 1 : 0;
    d->rcvr[i].id_src = d->rcvr[i].ident;
    d->rcvr[i].marker = &PLAIN;
  }
  d->freqs.end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &d->freqs);
  // read_freqs looks at d->sel, so the selection is set first. The first update then replaces this
  // 0 with the value of the side's tag.
  set_sel(d, 0);
  read_freqs(ctx, d);
  // The identifier shows only if the first feature reads 0 and the second reads 1. As the defaults
  // are 1 and 0, a failed lookup of either one hides it.
  const bool no_id = ftr(NAV_BAR_FTR_NO_ID, 1) != 0;
  const bool at_206 = !no_id && ftr(NAV_BAR_FTR_ID_X, 0) == 1;
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_nav_bar_id_state& id = d->rcvr[i].id;
    id.visible = at_206;
    id.x = at_206 ? ID_X : ID_X_HIDDEN;
    id.y = i == 0 ? ID_Y1 : ID_Y2;
  }
  // The radio fields take their create message once.
  cdp_msg m = {};
  m.op = CDP_FLD_EV_OPEN;
  void* states[2] = {&d->rcvr[0].freq, &d->rcvr[1].freq};
  cdp_fld_draw_all(ctx, &m, &d->freqs, states, nullptr, CDP_FLD_NONE);
  draw(ctx, d);
  cdp_main_set_page_tick(ctx, p, NAV_BAR_TICK_MS);
  // This message doesn't draw by itself: cdp_nav_bar_page answers it with a CDP_OP_UPDATE at the
  // front of the queue, so a full update follows the opening draw.
  cdp_bar_queue_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cdp_nav_bar_data* d) {
  if (ctx->dspch_state != CDP_DSPCH_DELIVER) return;
  const cdp_msg* m = ctx->msg;
  const uint16_t k = cdp_bar_key_code(m);
  cdp_nav_bar_rcvr& r = d->rcvr[d->sel];
  if (is_freq_key(k)) {
    cdp_fld_utl_call_fld(ctx, m, &d->freqs.f[d->sel], &r.freq);
    if (k == CDP_BAR_KEY_NAV_SWAP || k == CDP_BAR_KEY_SWAP) {
      r.tune_ms = tsk_usr_get_timer();
      // A timer reading of 0 would mean "no wait" to read_ident, so it is moved to 1.
      if (!r.tune_ms) r.tune_ms = 1;
      r.marker = nullptr;
      r.ident[0] = 0;
      // The side selection is compared counting from 1 while d->sel counts from 0, so a result of
      // 2 matches the second receiver.
      if (usr_get_side_sel() == d->sel + 1) nav_intf_send_rqst(NAV_RQST_FIRST, nullptr);
    }
  } else if (k == CDP_BAR_KEY_NAV_XFER) {
    cdp_fld_utl_call_fld(ctx, m, &d->freqs.f[d->sel], &r.freq);
    if (cdp_bar_key_src(m) != CDP_BAR_KEY_SRC_REMOTE2 || sys_usr_is_lru_key_enbl()) {
      // The tag is written before set_sel flips d->sel. With sel 0 the tag gets 1 and d->sel
      // follows; in the reverse order the same expression would write 0 to the tag. Both have to
      // change, because the next update copies the tag into d->sel.
      cdp_bar_set_sel(&TAGS, d->sel ? 0 : 1);
      set_sel(d, d->sel ? 0 : 1);
    }
  } else {
    return;
  }
  cdp_bar_queue_op(&d->ops, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void new_standby(cdp_ctx* ctx, cdp_nav_bar_data* d) {
  uint32_t khz = 0;
  memcpy(&khz, ctx->msg->data, sizeof khz);
  cdp_fld_radio_state& f = d->rcvr[d->sel].freq;
  // A value outside the receivers' range is refused like the "no value" marker.
  if (khz != 0xFFFF && khz != f.active && khz >= CDP_NAV_FREQ_MIN && khz <= CDP_NAV_FREQ_MAX) {
    f.standby = khz;
    cdp_freq_set_radio_freq(CDP_RADIO_NAV1 + d->sel, 0, khz);
  } else if (khz != 0xFFFF && khz != f.active) {
    // Only a value that is neither 0xFFFF nor the active frequency gets here; those two are
    // dropped without a report.
    UTL_rpt_err(SRC, __LINE__, 0, "standby frequency out of range");
  }
  cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_nav_bar_data* d) {
  const uint32_t now = tsk_usr_get_timer();
  read_freqs(ctx, d);
  if (cdp_bar_frame_rule(&d->frame, &d->frame_st, NAV_BAR_FRAME_BIT, d->page_active, &NORMAL, now)) ctx->redraw = 1;
  const bool m1 = d->rcvr[0].freq.marker, m2 = d->rcvr[1].freq.marker;
  d->rcvr[0].marker = m1 ? &MARKED : &PLAIN;
  d->rcvr[1].marker = !m1 && m2 ? &MARKED : &PLAIN;
  for (uint32_t i = 0; i < 2; ++i) read_ident(d->rcvr[i], CDP_RADIO_NAV1 + i, now);
  const uint8_t sel = cdp_bar_get_sel(&TAGS) ? 1 : 0;
  if (sel != d->sel) ctx->redraw = 1;
  // Taking over the tag's value lets a selection written from the other side appear here, at the
  // latest with the next update.
  set_sel(d, sel);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

cdp_nav_bar_data* cdp_nav_bar_data_of(void) { return g_data; }

void cdp_nav_bar_page(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    // This comes before the data check because the page has no data until open has run.
    open(ctx);
    return;
  }
  auto* d = static_cast<cdp_nav_bar_data*>(ctx->cur ? ctx->cur->data : nullptr);
  if (!d) return;
  switch (op) {
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      d->page_active = op == CDP_OP_BLINK_ON;
      // The frame rule looks at page_active only while the link condition holds, so otherwise the
      // change needs no early update.
      if (cdp_bar_lnk_cond(NAV_BAR_FRAME_BIT)) cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case CDP_OP_DRAW:
      cdp_bar_queue_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    case CDP_BAR_OP_SEL: {
      // 2 picks the first radio and 3 the second; other values change nothing but still end as
      // handled.
      const uint8_t v = ctx->msg->data[0];
      if (v == 2 || v == 3) {
        cdp_bar_set_sel(&TAGS, v == 3);
        set_sel(d, v == 3);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_BAR_OP_NAV_FREQ:
      new_standby(ctx, d);
      break;
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    default:
      break;
  }
}

void cdp_nav_bar_lib_init(void) {
  g_data = nullptr;
  cdp_bar_hook_empty();
  cdp_bar_lib_init(TYPES, sizeof TYPES);
}

// ---- the display framework's hooks ----

static const cdp_page_hndlr NAV_BAR_PAGES[] = {cdp_nav_bar_page};
const cdp_page_hndlr* const cdp_app_page_refs = NAV_BAR_PAGES;
const uint32_t cdp_app_page_ref_cnt = 1;
const cdp_fld_type_row cdp_app_fld_type_rows[] = {{CDP_FLD_RADIO, cdp_fld_radio_hdlr, CDP_FLD_RADIO_SIZE}};
const uint32_t cdp_app_fld_type_row_cnt = 0;

void cdp_app_init_list(void) { cdp_nav_bar_lib_init(); }
void cdp_app_reset(cdp_ctx* ctx) {
  // cdp_app_post_msg follows this pointer whenever it is set, so it is cleared until open
  // publishes new page data.
  g_data = nullptr;
  cdp_bar_create_window(ctx);
}
void cdp_app_start(cdp_ctx* ctx) { cdp_main_goto_page(ctx, 0, cdp_nav_bar_page, 0); }
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return cdp_bar_hook_false(); }
void cdp_app_pre_msg(cdp_ctx*) {}
void cdp_app_post_msg(cdp_ctx* ctx) {
  if (g_data) cdp_bar_send_ops(ctx, &g_data->ops);
}
void cdp_app_dflt_msg(cdp_ctx*) {}
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) {}
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) { cdp_bar_draw_window(ctx, phase); }
void cdp_usr_tmr_updt_fwd(cdp_ctx*) { cdp_bar_hook_empty(); }
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}

void cdp_nav_bar_main(void) { cdp_main_task(); }

}  // extern "C"
