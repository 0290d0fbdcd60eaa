// The OEM DIAGNOSTICS page: a window onto the diagnostics task, which renders the operator's
// diagnostic pages from the card into the display diagnostics region. The page asks for a frame
// of its own size, copies each new frame onto the screen, forwards the keys, tells in words when
// there is no source or no frame, and saves screen captures to the card.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_diag_intf.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_pg_popup.h"
#include "cdp_prnt.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "fil_pvg.h"
#include "fil_usr_stubs.h"
#include "gfx.h"
#include "gfx_bm.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_oem_diag";
const char NO_SOURCE[] = "/html/index.htm not found on card\n";
const char INITIALIZING[] = "Initializing interface.\n";
const char TIMEOUT[] = "Diagnostics interface timeout error!\n";
const char TITLE[] = "OEM DIAGNOSTICS";

enum : uint32_t {
  STATUS_STYLE = 0x918F,
  TITLE_STYLE = 0x918F,
  TITLE_X = 512,
  TITLE_Y = 19,
  PAGE_CLR = 1,
  MODE_CONFIG = 2,
  MFD_TASK = 9,
  TOP_OFFSET = 22,
  TICK_MS = 333,
  REQUEST_MS = 4000,
  WAIT_MS = 100,
  KEY_WAIT_MS = 2000,
  KEY_POLLS = 20,
  KEY_POLL_MS = 10,
  PITCH_ALIGN = 256,
  OP_CLOSE_WND = 0x801F,
  OP_WND_RQST = 0x8020,
  OP_NEW_FRAME = 0x8021,
  RQST_SIZE = 16,
  KEY_MSG_SIZE = 20,
  SK_SAVE = 50,
  ANS_YES = 1,
};
enum : uint8_t { TAG_MSG = 0, TAG_SYNC = 1, TAG_SYNCED = 2 };
enum : uint16_t { KEY_FMS_PRESS = 40, KEY_INNER = 56, KEY_OUTER = 57, OP_MENU = 0x804D };
enum : int16_t { TXT_SAVE_IMG = 1427 };

oem_diag_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<oem_diag_page*>(ctx->cur->data) : nullptr; }

uint32_t now() { return tsk_usr_get_timer(); }

bool ready(const oem_diag_page* d) {
  const uint8_t* r = cdp_diag_region();
  if (!r || utl_get_le32(r + CDP_DIAG_TASK_OFST) != tsk_usr_get_id()) return false;
  const cdp_diag_wnd w = {d->h, d->w, d->bpp, d->pitch};
  return cdp_diag_wnd_differs(&w) == 0 && cdp_diag_is_stale() == 0;
}

// Not ready: the window is asked for again at most every 4000 ms.
bool window_check(oem_diag_page* d) {
  if (ready(d)) return true;
  if (!d->asked || now() - d->rqst_ms > REQUEST_MS) {
    uint8_t m[RQST_SIZE] = {};
    utl_put_le16(m, OP_WND_RQST);
    utl_put_le32(m + 8, tsk_usr_get_id());
    utl_put_le16(m + 12, d->w);
    utl_put_le16(m + 14, d->h);
    cdp_diag_send(m, sizeof m, 1);
    d->rqst_ms = now();
    d->asked = 1;
  }
  tsk_usr_suspend(WAIT_MS);
  cdp_diag_unlock(cdp_diag_lock());
  return false;
}

// The frame, copied within the region and the screen.
void copy_frame(cdp_ctx* ctx, oem_diag_page* d) {
  const uint8_t* r = cdp_diag_region();
  if (!r) return;
  uint32_t w = d->w, h = d->h, pitch = d->pitch;
  if (w > CFG_PAGE_W) w = CFG_PAGE_W;
  if (h > CFG_PAGE_H) h = CFG_PAGE_H;
  if (pitch < w || uint64_t(pitch) * h > CDP_DIAG_FRAME_MAX) return;
  const uint32_t lock = cdp_diag_lock();
  GFX_bm bm{};
  bm.pixels = const_cast<uint8_t*>(r + CDP_DIAG_FRAME_OFST);
  bm.height = int16_t(h);
  bm.width = int16_t(w);
  bm.bpp = 8;
  bm.stride = uint16_t(pitch);
  GFX_blt_bm(&ctx->cnvs, &bm, 0, 0, 0, int16_t(d->top), int16_t(w), int16_t(h));   // the page window stands at x
  d->frame_ms = utl_get_le32(r + CDP_DIAG_TIME_OFST);
  d->copied = 1;
  d->copied_at = now();
  cdp_diag_unlock(lock);
  ctx->cnvs.dirty = 1;
}

// In configuration mode the band above the frame is the page's title bar: cleared of the
// previous page's title and titled anew.
void draw_title(cdp_ctx* ctx, const oem_diag_page* d) {
  if (!d->cnfg || !ctx->cur) return;
  GFX_ctx* c = &ctx->cnvs;
  {
    cdp_fld_cnvs_keep keep(c);
    cdp_fld_set_all(c, cdp_fld_pal(PAGE_CLR));
    GFX_fill_rect(c, 0, 0, ctx->cur->w, int16_t(d->top));
  }
  cfg_pg_draw_text(ctx, TITLE_X, TITLE_Y, TITLE_STYLE, TITLE, 0);
  ctx->cnvs.dirty = 1;
}

void draw_status(cdp_ctx* ctx, const oem_diag_page* d) {
  cfg_pg_clear(ctx);
  draw_title(ctx, d);
  if (!d->status_shown) return;
  char line[CFG_OEM_STATUS + 1];
  snprintf(line, sizeof line, "%s", d->status);
  char* nl = strchr(line, '\n');
  if (nl) *nl = 0;
  cfg_pg_draw_text(ctx, int16_t(d->w / 2), int16_t(d->top + d->h / 2), STATUS_STYLE, line, 0);
  ctx->cnvs.dirty = 1;
}

void message(cdp_ctx* ctx, oem_diag_page* d, uint8_t value, const char* text, uint8_t tag) {
  d->busy = 1;
  cdp_cnfg_ask_cnfrm(ctx, value, text, tag);
}

// One step of a screen capture; true when there is something to draw.
bool capture_step(cdp_ctx* ctx, oem_diag_page* d) {
  if (d->busy) return false;
  char text[CDP_CONFIRM_TEXT_SIZE];
  switch (d->capture) {
    case 1: {
      char path[64];
      const int32_t h = cdp_prnt_open_scrn_file(path, sizeof path);
      const char* slash = strrchr(path, '/');
      const char* name = slash ? slash + 1 : path;
      if (h < 0 || h == 0) {
        if (h == ERR_NOSPC) snprintf(text, sizeof text, "%s", "Unable to create file!\nOut of memory on card!");
        else if (h == ERR_EXIST) snprintf(text, sizeof text, "%s", "Too many captures on card!\n");
        else snprintf(text, sizeof text, "Err %i opening output file %s!\n", int(h), name);
        d->capture = 0;
        message(ctx, d, 2, text, TAG_MSG);
        return false;
      }
      const int32_t r = cdp_prnt_save_scrn(h, 0);
      fil_usr_close(h);
      if (r < 0) {
        if (r == ERR_NOSPC) snprintf(text, sizeof text, "%s", "Unable to copy screen to file!\nOut of memory on card!");
        else snprintf(text, sizeof text, "Unable to copy screen to file. Err %i!\n", int(r));
        d->capture = 0;
      } else {
        snprintf(text, sizeof text, "Copying screen to file %s.", name);
        d->capture = 2;
      }
      message(ctx, d, 2, text, TAG_MSG);
      return false;
    }
    case 2:
      d->capture = 3;
      message(ctx, d, 0, "Synchronize File I/O? System will be unresponsive during sync.", TAG_SYNC);
      return false;
    case 3:
      d->capture = 0;
      return false;
    default:
      return true;
  }
}

void update(cdp_ctx* ctx, oem_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->capture) {
    if (!capture_step(ctx, d)) return;
    cdp_skey_set_state(ctx, SK_SAVE, 0);
  }
  if (!window_check(d)) {
    if (!d->status_shown) {
      const uint32_t since = d->copied ? d->copied_at : d->open_ms;
      const char* t = !cdp_diag_src_exists() ? NO_SOURCE : now() - since <= CDP_DIAG_STALE_MS ? INITIALIZING : TIMEOUT;
      snprintf(d->status, sizeof d->status, "%s", t);
      d->status_shown = 1;
      p->full_fill = 1;
    } else if (strcmp(d->status, INITIALIZING) == 0 && now() - (d->copied ? d->copied_at : d->open_ms) > CDP_DIAG_STALE_MS) {
      snprintf(d->status, sizeof d->status, "%s", TIMEOUT);
      p->full_fill = 1;
    }
    if (p->full_fill) {
      draw_status(ctx, d);
      p->full_fill = 0;
    }
    return;
  }
  const uint8_t* r = cdp_diag_region();
  if (r && (utl_get_le32(r + CDP_DIAG_TIME_OFST) != d->frame_ms || p->full_fill || !d->copied)) {
    if (p->full_fill || !d->copied) draw_title(ctx, d);
    d->status_shown = 0;
    copy_frame(ctx, d);
  }
  p->full_fill = 0;
}

void start_capture(cdp_ctx* ctx, oem_diag_page* d) {
  cdp_skey_set_state(ctx, SK_SAVE, 1);
  d->capture = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void key(cdp_ctx* ctx, oem_diag_page* d) {
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  ctx->dspch_state = CDP_DSPCH_DELIVER;   // unless taken below: the application's handling
  const uint8_t* r = cdp_diag_region();
  if (r) {
    uint8_t m[KEY_MSG_SIZE];
    memcpy(m, ctx->msg, sizeof m);
    cdp_diag_send(m, sizeof m, 1);
  }
  if (k == KEY_FMS_PRESS) {
    d->key40_ms = now();
    d->key40 = 1;
    return;
  }
  if (!r || cdp_diag_is_stale()) return;
  if (k != KEY_INNER && k != KEY_OUTER) return;
  const uint8_t before = r[CDP_DIAG_KEY_RES_OFST];
  if (before != 0xFF) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!d->key40 || now() - d->key40_ms > KEY_WAIT_MS) return;
  bool changed = false;
  for (uint32_t i = 0; i < KEY_POLLS && !changed; ++i) {
    tsk_usr_suspend(KEY_POLL_MS);
    changed = r[CDP_DIAG_KEY_RES_OFST] != before;
  }
  cdp_diag_unlock(cdp_diag_lock());
  if (changed) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void answer(cdp_ctx* ctx, oem_diag_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  d->busy = 0;
  if (ctx->msg->data[1] != TAG_SYNC || ctx->msg->data[0] != ANS_YES) {
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  const int32_t before = fil_usr_get_nr_errs();
  FIL_vfs_sync_all();
  const bool ok = fil_usr_get_nr_errs() == before;
  message(ctx, d, 2, ok ? "Sync complete.\nCard can now be removed." : "Error occurred during sync!", TAG_SYNCED);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<oem_diag_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(oem_diag_page), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->cnfg = SYS_get_mode() == MODE_CONFIG ? 1 : 0;
  d->top = d->cnfg ? uint16_t(TOP_OFFSET) : uint16_t(0);
  d->open_ms = now();
  const bool mfd = tsk_usr_get_id() == MFD_TASK;
  d->w = uint16_t(mfd ? 873u : uint32_t(CFG_PAGE_W));
  d->x = uint16_t(mfd ? 151u : 0u);
  d->h = uint16_t(uint32_t(CFG_PAGE_H) - d->top);
  d->pitch = (uint32_t(d->w) + PITCH_ALIGN - 1) / PITCH_ALIGN * PITCH_ALIGN;
  d->bpp = 8;
  cdp_cnvs_utl_set_page_wnd(ctx, int16_t(d->x), 0, int16_t(d->w), CFG_PAGE_H, CDP_WND_SCREEN_BM);
  const cdp_skey_row save = {TXT_SAVE_IMG, 0, CDP_SKEY_KIND_PLAIN, 0, 5, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &save, 1, 0, 1);
  cdp_skey_set_state(ctx, 0, 2);
  if (d->cnfg) {
    SYS_set_skey_blt(1);
    for (uint8_t k : {20, 0, 5}) cdp_skey_set_state(ctx, k, 2);
  }
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  window_check(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_oem_diag_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  oem_diag_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_UPDATE:
    case OP_NEW_FRAME:
      update(ctx, d);
      break;
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == SK_SAVE) start_capture(ctx, d);
      break;
    case OP_MENU:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == 0) start_capture(ctx, d);
      break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: {
      uint8_t m[8] = {};
      utl_put_le16(m, OP_CLOSE_WND);
      cdp_diag_send(m, sizeof m, 1);
      cdp_pg_close_hndlr(ctx);
      break;
    }
    default: break;
  }
}
