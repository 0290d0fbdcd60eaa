// The progress page and the yes/no question of the configuration application. The progress page
// opens above the page that started an activation, an upload or an operation of its own, shows
// the configuration or upload manager's state (or the page's own fraction) with a "CANCEL"
// softkey, and closes on ENT once the requesting page has switched it to an ending kind. Any page
// asks a question through the confirmation page, which answers it with 0x801D.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_popup.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_upld_mngr_intf.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

enum : uint16_t { KEY_ENT = 33, KEY_SWALLOW_LO = 28, KEY_SWALLOW_HI = 31, TXT_CANCEL = 732 };
enum : uint8_t { SKEY_POS_CANCEL = 7, SKEY_USABLE = 0, SKEY_SHOWN_ONLY = 1, YES = 1 };
enum : uint8_t { MODE_CNFG = 2, MODE_TEST = 8, STATE_REVERSION = 1 };
enum : uint32_t { PRIMARY_UNITS = 0x23, CNFRM_ATTR = 4096 };
constexpr float COMPLETE_AT = 0.99f;

constexpr const char* CNFG_STATUS[] = {
    "NO UPLOAD IN PROGRESS", "...SENDING...", "REQUESTING", "VERIFYING", "...WAITING...", "LOADING",
    "SETTING", "COMPLETE", "FAILED", "CANCELED", "STORING",
};
constexpr const char* UPLD_STATUS[] = {
    "NO UPLOAD IN PROGRESS", "STARTING UPLOAD", "...SENDING...", "UPLOADING", "UPLOAD COMPLETE",
    "UPLOAD CANCELED", "UPLOAD COMPLETE", "UPLOAD FAILED",
};
constexpr uint8_t CNFG_STATES = sizeof CNFG_STATUS / sizeof CNFG_STATUS[0];
constexpr uint8_t UPLD_STATES = sizeof UPLD_STATUS / sizeof UPLD_STATUS[0];

const char SRC[] = "cfgdisp_prgrs_pg";
char g_text[CFG_POP_TEXT_MAX + 1];

cfg_prgrs_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_prgrs_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Copies at most CFG_POP_TEXT_MAX characters and terminates.
void copy_text(char* dst, const char* src) {
  size_t n = src ? strnlen(src, CFG_POP_TEXT_MAX) : 0;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
}

cdp_page_hndlr prgrs_hndlr() { return cfg_page_tbl[CFG_ROW_PROGRESS].handler; }

// ---- the page's fields: frame, text, status, value ----

void put(uint8_t*& at, const void* v, size_t n) {
  memcpy(at, v, n);
  at += n;
}

void build_fields(cfg_prgrs_data* d) {
  uint8_t* at = d->frame;
  const uint32_t wnd[3] = {0x32, 0x40, pos_word(0, 0)};
  put(at, wnd, sizeof wnd);
  // The text: a multi-line text field across the box.
  const uint32_t txt_hdr[2] = {0x66, 0x20802F | 0x8000};
  const int16_t txt_dims[3] = {CFG_PRGRS_W - 40, 60, 110};
  const uint8_t txt_tail[2] = {3, 2};
  const uint32_t txt_pos = pos_word(CFG_PRGRS_W / 2, 20);
  put(at, txt_hdr, sizeof txt_hdr);
  put(at, txt_dims, sizeof txt_dims);
  put(at, txt_tail, sizeof txt_tail);
  put(at, &txt_pos, 4);
  // The status and the value: centred single-line texts.
  const uint32_t sts[2] = {84, 0x802F};
  const int16_t sts_dims[2] = {CFG_PRGRS_W - 40, 40};
  const uint32_t sts_pos = pos_word(CFG_PRGRS_W / 2, 160), val_pos = pos_word(CFG_PRGRS_W / 2, 200);
  put(at, sts, sizeof sts);
  put(at, sts_dims, sizeof sts_dims);
  put(at, &sts_pos, 4);
  put(at, sts, sizeof sts);
  put(at, sts_dims, sizeof sts_dims);
  put(at, &val_pos, 4);
  const uint32_t end = CDP_FLD_LIST_END;
  put(at, &end, 4);
  static_assert(12 + 24 + 16 + 16 + 4 <= sizeof d->frame);
}

void draw(cdp_ctx* ctx, cfg_prgrs_data* d) {
  snprintf(d->value_txt, sizeof d->value_txt, "%d%%", static_cast<int>(d->value * 100.0f + 0.5f));
  d->frame_states[0] = nullptr;
  d->frame_states[1] = d->shown;
  d->frame_states[2] = const_cast<char*>(d->status ? d->status : "");
  d->frame_states[3] = d->value_txt;
  const uint8_t mask[4] = {3, 3, 3, static_cast<uint8_t>(d->value_shown ? 3 : 0)};
  cdp_fld_draw_all(ctx, ctx->msg, d->frame, d->frame_states, mask, CDP_FLD_NONE);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_prgrs_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_prgrs_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->kind = CFG_PRGRS_FRESH;
  d->status = "";
  build_fields(d);
  const cdp_page_inst* b = p->below;
  const int16_t x = b ? static_cast<int16_t>(b->x + b->w / 2 - CFG_PRGRS_W / 2) : 0;
  const int16_t y = b ? static_cast<int16_t>(b->y + b->h / 2 - CFG_PRGRS_H / 2) : 0;
  // Drawn in its rectangle of the screen bitmap: a bitmap of its own would take most of the pool.
  cdp_cnvs_utl_set_page_wnd(ctx, x, y, CFG_PRGRS_W, CFG_PRGRS_H, CDP_WND_SCREEN_BM);
  const cdp_skey_row cancel = {TXT_CANCEL, 0, CDP_SKEY_KIND_PLAIN, SKEY_SHOWN_ONLY, SKEY_POS_CANCEL,
                               CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &cancel, 1, 0, 0);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void request(cdp_ctx* ctx, cfg_prgrs_data* d) {
  const auto* m = reinterpret_cast<const cfg_prgrs_rqst*>(ctx->msg);
  if (m->kind > CFG_PRGRS_FRESH) {
    // A kind the page does not know is refused; the page keeps what it shows.
    UTL_rpt_err(SRC, __LINE__, 0, "progress request of an unknown kind");
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    return;
  }
  d->kind = m->kind;
  d->flags = m->flags;
  d->value = m->value;
  d->cb = m->cb;
  if (m->flags & CFG_PRGRS_F_TEXT) copy_text(d->text, g_text);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The shown text: the request's text and a line break, then the manager's text for its item.
void cnfg_text(cfg_prgrs_data* d) {
  d->shown[0] = 0;
  if (d->flags & CFG_PRGRS_F_TEXT) {
    copy_text(d->shown, d->text);
    utl_strncat(d->shown, "\n", sizeof d->shown);
  }
  char sts[IOHUB_CNFG_MNGR_STS_LEN + 1] = "";
  if (iohub_cnfg_mngr_get_status_text(sts)) {
    sts[IOHUB_CNFG_MNGR_STS_LEN] = 0;
    utl_strncat(d->shown, sts, sizeof d->shown);
  }
}

// The status of this update and whether the operation has ended.
bool status_of(cfg_prgrs_data* d) {
  uint8_t n = 0;
  switch (d->kind) {
    case CFG_PRGRS_CNFG:
    case CFG_PRGRS_CNFG_END:
      d->value_shown = 0;
      if (!iohub_cnfg_mngr_get_state(&n) || n >= CNFG_STATES) return false;   // keeps its last status
      d->status = CNFG_STATUS[n];
      cnfg_text(d);
      return n == 0 || (n >= 7 && n <= 9);
    case CFG_PRGRS_UPLD:
    case CFG_PRGRS_UPLD_END: {
      d->value_shown = 1;
      copy_text(d->shown, (d->flags & CFG_PRGRS_F_TEXT) ? d->text : "");
      if (!iop_upld_mngr_get_state(&n) || n >= UPLD_STATES) return false;
      d->status = UPLD_STATUS[n];
      iop_upld_sts s;
      if (iop_upld_mngr_get_status(&s) && s.len != 0) d->value = static_cast<float>(s.sent) / static_cast<float>(s.len);
      return n == 0 || n >= 5;
    }
    default: {
      copy_text(d->shown, (d->flags & CFG_PRGRS_F_TEXT) ? d->text : "");
      d->value_shown = (d->flags & CFG_PRGRS_F_NO_VALUE) ? 0 : 1;
      if (d->kind == CFG_PRGRS_OWN_END) {
        d->status = d->value >= COMPLETE_AT ? "COMPLETE"
                                             : (d->flags & CFG_PRGRS_F_INCOMPLETE) ? "INCOMPLETE" : "FAILED";
        return true;
      }
      d->status = (d->flags & CFG_PRGRS_F_IN_PROGRESS) ? "IN PROGRESS" : "...WAITING...";
      return false;
    }
  }
}

bool cancel_usable(const cfg_prgrs_data* d) {
  return d->kind == CFG_PRGRS_CNFG || d->kind == CFG_PRGRS_UPLD ||
         (d->kind == CFG_PRGRS_OWN && (d->flags & CFG_PRGRS_F_CANCEL));
}

// Only the ending kinds 1, 3 and 5 end the page; in the others an end seen here is dropped.
bool ends_page(uint8_t kind) {
  return kind == CFG_PRGRS_CNFG_END || kind == CFG_PRGRS_UPLD_END || kind == CFG_PRGRS_OWN_END;
}

void update(cdp_ctx* ctx, cfg_prgrs_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->done) {
    d->finished = 1;
  } else {
    const uint8_t was_shown = d->value_shown;
    const bool ended = status_of(d);
    if (d->value_shown != was_shown) p->full_fill = 1;
    d->cancel_ok = cancel_usable(d) ? 1 : 0;
    cdp_skey_set_state(ctx, 0, d->cancel_ok ? SKEY_USABLE : SKEY_SHOWN_ONLY);
    d->done = ended && ends_page(d->kind) ? 1 : 0;
  }
  draw(ctx, d);
}

void softkey(cdp_ctx* ctx, cfg_prgrs_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!d->cancel_ok || d->done) return;
  cdp_cnfg_ask_cnfrm(ctx, 0, d->kind == CFG_PRGRS_OWN ? "Cancel operation?" : "Cancel upload?", 0);
}

void answer(cdp_ctx* ctx, cfg_prgrs_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[0] != YES) return;
  switch (d->kind) {
    case CFG_PRGRS_CNFG:
    case CFG_PRGRS_CNFG_END:
      iohub_cnfg_mngr_send_action0(iohub_cnfg_mngr_get_byte2());
      break;
    case CFG_PRGRS_UPLD:
    case CFG_PRGRS_UPLD_END:
      iop_upld_mngr_send_8007();
      break;
    default:
      if (d->cb) d->cb(d);
      d->kind = CFG_PRGRS_OWN_END;
      break;
  }
}

void key(cdp_ctx* ctx, cfg_prgrs_data* d) {
  const uint16_t code = key_code(ctx->msg);
  if (d->done && code == KEY_ENT) {
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Until the operation has ended the cursor keys stay with the page and ENT does nothing.
  if (!d->done && code >= KEY_SWALLOW_LO && code <= KEY_SWALLOW_HI) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

char* cdp_cnfg_text_buf(void) { return g_text; }

void cdp_cnfg_prgrs_pg(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur || ctx->cur->handler != cdp_cnfg_prgrs_pg) return;
  if (op == CDP_OP_OPEN) {
    if (!ctx->cur->data) open(ctx);
    return;
  }
  cfg_prgrs_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CFG_OP_PRGRS: request(ctx, d); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_DRAW: draw(ctx, d); break;
    case CDP_OP_SKEY_PRESS: softkey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    default: break;
  }
}

void cdp_cnfg_updt_prgrs(cdp_ctx* ctx, uint8_t kind, uint16_t flags, const char* text, float value, cfg_prgrs_cb cb) {
  if (flags & CFG_PRGRS_F_TEXT) copy_text(g_text, text);
  cfg_prgrs_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_PRGRS;
  // An open progress page takes the request even while a question stands above it.
  m.page = cdp_main_page_ref(cdp_main_find_page(ctx, prgrs_hndlr()));
  m.kind = kind;
  m.flags = flags;
  m.value = value;
  m.cb = cb;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

void cdp_cnfg_open_prgrs(cdp_ctx* ctx, uint8_t kind, uint16_t flags, const char* text, float value, cfg_prgrs_cb cb) {
  cdp_cnfg_updt_prgrs(ctx, kind, flags, text, value, cb);
  cdp_main_goto_page(ctx, 0, prgrs_hndlr(), 0);
}

// In configuration and test mode the box stands right of centre; elsewhere on a primary display
// or in reversion at the top left.
cfg_cnfrm_pos cdp_cnfg_cnfrm_pos(void) {
  const uint8_t mode = SYS_get_mode();
  if (mode != MODE_CNFG && mode != MODE_TEST && ((SYS_get_this_lru() & PRIMARY_UNITS) || SYS_get_state() == STATE_REVERSION))
    return {5, 111};
  return {728, 343};
}

void cdp_cnfg_ask_cnfrm(cdp_ctx* ctx, uint8_t value, const char* text, uint8_t tag) {
  // The confirmation page keeps its text with a terminator in CDP_CONFIRM_TEXT_SIZE bytes.
  char* buf = cdp_pg_confirm_text_buf();
  const size_t n = text ? strnlen(text, CDP_CONFIRM_TEXT_SIZE - 1) : 0;
  if (n) memcpy(buf, text, n);
  buf[n] = 0;
  cdp_confirm_create_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_CONFIRM_CREATE;
  m.page = cdp_main_page_ref(cdp_main_find_page(ctx, cdp_pg_cnfrm));
  m.kind = value;
  const cfg_cnfrm_pos at = cdp_cnfg_cnfrm_pos();
  m.x = static_cast<uint16_t>(at.x);
  m.centre_y = static_cast<uint16_t>(at.y);
  m.attr = CNFRM_ATTR;
  m.w = CFG_PRGRS_W;
  m.tag = tag;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cdp_pg_cnfrm, 0);
}

void cdp_pg_cnfrm(cdp_ctx* ctx) { cdp_pg_confirm_hndlr(ctx); }

}  // extern "C"
