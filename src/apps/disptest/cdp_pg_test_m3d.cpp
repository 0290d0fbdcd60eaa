// The M3D TEST page: the 3D-terrain client and its service process "sys_m3d.exe". ENT steps
// through the interface-error test (the client used without a running service), the semaphore
// test (the test runner holds the 3D-terrain semaphore while the terrain is drawn) and the
// low-frame-rate test (the runner keeps the processor busy), starting the service for the last
// two; every key in those states restarts the service.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "m3d_intf.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  STATE_LAST = 3,
  TICK_MS = 50,
  TICK_BUSY_MS = 40,
  SEND_MS = 60000,
  SMPHR_WAIT_MS = 1000,
  FONT = 4,
  FONT_FALLBACK = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  PROC_NONE = 0xFFFFFFFF,
};
enum : uint8_t { RUN_HOLD_28 = 0, RUN_RELEASE_28 = 1, RUN_KEEP_BUSY = 4 };
constexpr int16_t TEXT_X = 30, TEXT_Y = 30, LINE_STEP = 30;
const char M3D_IMAGE[] = "sys_m3d.exe";

// The service started by this page, or PROC_NONE. At most one is tracked, so kill_service has to
// come before the next start.
uint32_t g_proc = PROC_NONE;
tst_m3d_page_data* g_page;

void send_runner(uint8_t cmd) { tsk_usr_send_msg(TST_MAIN_TASK, &cmd, SEND_MS, 1); }

void start_service() {
  uint32_t pair[2] = {PROC_NONE, 0};
  // A failed start is recorded as PROC_NONE, which makes the later kill do nothing.
  g_proc = tsk_usr_create_process(M3D_IMAGE, 0, pair) >= 0 ? pair[0] : PROC_NONE;
}

void kill_service() {
  if (g_proc != PROC_NONE) tsk_usr_kill_process(g_proc, 0, 0, nullptr);
  g_proc = PROC_NONE;
}

// States 0 and 1 run without the service, so there is nothing to undo. Only the last state changes
// the tick, so only there is it set back to 50 ms.
void leave_state(cdp_ctx* ctx, uint32_t state) {
  if (state < 2) return;
  kill_service();
  if (state == STATE_LAST) cdp_main_set_page_tick(ctx, ctx->cur, TICK_MS);
}

void enter_state(cdp_ctx* ctx, uint32_t state) {
  if (state < 2) return;
  start_service();
  if (state == STATE_LAST) {
    // The faster tick is set before the runner is told to load the processor.
    cdp_main_set_page_tick(ctx, ctx->cur, TICK_BUSY_MS);
    send_runner(RUN_KEEP_BUSY);
  }
}

struct lines {
  GFX_ctx* c;
  const uint8_t* font;
  int16_t y;
  void add(const char* t) {
    c->fg_color = CLR_TEXT;
    c->bg_color = CLR_GROUND;
    c->cur_x = TEXT_X;
    c->cur_y = y;
    GFX_text(c, font, t, 0, FLAG_LEFT);
    // Each line moves the next one down by 30, so the four lines of the semaphore test stand at
    // 30, 60, 90 and 120.
    y = static_cast<int16_t>(y + LINE_STEP);
  }
};

// The test calls are part of the drawing, so each redraw runs the current state's test again.
void draw(cdp_ctx* ctx, const tst_m3d_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) font = FNT_get_fnt_hdr(FONT_FALLBACK);
  if (!font) return;
  lines l{c, font, TEXT_Y};
  switch (d->state) {
    case 0: l.add("M3D Test Page - Press ENT to go to first test."); break;
    case 1:
      l.add("M3D Test Page - Interface Error Test - Press ENT for next test.");
      // No service has been started in this state, so the three calls meet the client without its
      // partner.
      m3d_init();
      m3d_draw();
      m3d_request(1.0, 1.0, 0.0f, 0.0f, 0.0f, 0.0f);
      break;
    case 2:
      l.add("M3D Test Page - Semaphore Error Test - Press ENT for next test.");
      l.add("   Locking M3D semaphore...");
      send_runner(RUN_HOLD_28);
      // Lets the runner take the semaphore before the terrain is drawn; otherwise the draw could
      // get it first. With the second wait below, each redraw of this state blocks the page for
      // two seconds.
      tsk_usr_suspend(SMPHR_WAIT_MS);
      l.add("   Rendering terrain...");
      m3d_draw();
      l.add("   Unlocking M3D semaphore...");
      send_runner(RUN_RELEASE_28);
      // Time for the runner to give the semaphore back before a further redraw asks it to hold it
      // again.
      tsk_usr_suspend(SMPHR_WAIT_MS);
      break;
    default:
      l.add("M3D Test Page - Low Framerate Test - Restart unit to test again.");
      m3d_draw();
      break;
  }
}

void key(cdp_ctx* ctx, tst_m3d_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // The knobs step the shell's pages.
  if (k == TST_KEY_FMS_INNER || k == TST_KEY_FMS_OUTER) return;
  // Leaving and entering happen even if the state stays the same. ENT in state 3 therefore kills
  // the service, starts it anew and tells the runner to keep busy once more, while ENT in state 1
  // only starts the service.
  leave_state(ctx, d->state);
  if (k == TST_KEY_ENT && d->state < STATE_LAST) ++d->state;
  enter_state(ctx, d->state);
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_m3d_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_m3d_page_data*>(d)); }

}  // namespace

extern "C" {

tst_m3d_page_data* cdp_pg_test_m3d_data(void) { return g_page; }

void cdp_pg_test_m3d_hndlr(cdp_ctx* ctx) {
  // There is no open or close handler of the page's own; the frame gets just the key and draw
  // functions and the address of g_page.
  static const tst_tick_page_def DEF = {sizeof(tst_m3d_page_data), CDP_OP_DRAW, reinterpret_cast<void**>(&g_page), nullptr, nullptr,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
