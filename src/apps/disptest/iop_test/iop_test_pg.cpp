// The IOP TEST page's frame: the page state, its opening, the choice of the screen on show (ENT
// and the joystick step through the 31 screens, wrapping at both ends), the routing of every key
// to the screen on show and the periodic redraw of that screen.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_main.h"
#include "iop_test.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

enum : int16_t { PAGE_W = 1024, PAGE_H = 768, TITLE_X = 100, TITLE_Y = 100 };
// Both values index ctx->msg->data in iop_test_pg_key, so the shared offsets are lowered by 8
// before use there.
enum : uint32_t { MSG_STEP = CDP_MSG_KEY_KIND - 8, MSG_KEY = CDP_MSG_KEY_CODE - 8 };

// The position in this table is the screen index, and it must agree with the case numbers in
// screen_key and draw_screen: entry 8, the TCAS title, belongs to iop_test_key_tcas and
// iop_test_scrn_tcas. The shown screens also fetch their titles by that number, so moving an entry
// means changing all of these together.
const char* const SCRN_NAMES[IOP_TEST_SCRN_CNT] = {
    "IOP Test Page - Press <ENT> or turn joystick to cycle through tests",
    "IOP Port Monitor Interface Test",
    "IOP Configuration Conversion Test iop_cnvt_ini_data_str_to_val()",
    "Assert Test",
    "IOP Packet Timeout Test - SKEY1 to SKEY3",
    "IOP Main Interface Test - SKEY1 to SKEY11",
    "IOP Configuration Test - SKEY1 and SKEY2",
    "IOP Transponder Configuration Test",
    "TCAS Traffic Test",
    "IOP Audio Panel Interface Test",
    "IOP AFCS Interface Test",
    "IOP COM Interface Test - SKEY1 and SKEY2",
    "IOP VAH Send Calibration Test",
    "Discrete Test Page",
    "IOP NAV Interface Test - SKEY1 and SKEY2",
    "IOP Air Data Computer Interface Test",
    "IOP Stormscope & GPS Tests",
    "IOP Crossfill Interface Test",
    "IOP Transponder Interface Test - SKEY1, SKEY2, and SKEY3",
    "PYB Configuration Test",
    "IOP Glideslope Interface Test",
    "ZOK Test Page 1",
    "ZOK Test Page 2",
    "ZOK Test Page 3",
    "IOP Diagnostics Interface Test - SKEY1 and SKEY2",
    "IOP Code Upload Test",
    "IOP COM Configuration Test",
    "IOP DRU Test",
    "IOP Audio Message Interface Test",
    "IOP HSDB Configuration Test - SKEY1",
    "IOP Altitude Encode Test",
};

// Null both when there is no current page and when the page has no data, so callers cover the two
// cases with one test.
iop_test_pg_state* page_state(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<iop_test_pg_state*>(ctx->cur->data) : nullptr;
}

// The screen index after a step from idx: 31 and above wrap to 0, below 0 to 30.
int32_t stepped_scrn(int32_t idx, int8_t step) {
  // The sum is taken in 32 bits, so a negative step can go below 0 and be caught. A wrap lands on
  // the end itself and drops any excess: 30 + 1 gives 0, 0 - 1 gives 30, and 29 + 5 gives 0, not
  // 3.
  const int32_t next = idx + step;
  if (next > IOP_TEST_SCRN_LAST) return 0;
  if (next < 0) return IOP_TEST_SCRN_LAST;
  return next;
}

// Hands a key to the action of the screen on show; screens without an action ignore it.
void screen_key(cdp_ctx* ctx, iop_test_pg_state* st, uint16_t key) {
  // Screens 0, 1, 9, 21 to 23, 28 and 30 have no case here and end in the default.
  switch (st->scrn_idx) {
    case 2:
      iop_test_key_cnvt(&ctx->cnvs, key);
      break;
    case 3:
      iop_test_key_guard(key, st);
      break;
    case 4:
      iop_test_key_pkt_tmo(key, st);
      break;
    case 5:
      iop_test_key_main(key, st);
      break;
    case 6:
      iop_test_key_cnfg(key);
      break;
    case 7:
      iop_test_key_xpdr_cnfg(key, &st->xpdr_cnfg);
      break;
    case 8:
      // The handler takes a zero-based action: SKEY1 becomes 0 and SKEY8 becomes 7. A key below
      // SKEY1 gives a negative number, which iop_test_key_tcas rejects along with numbers past its
      // last test.
      iop_test_key_tcas(&st->tcas, key - IOP_KEY_SKEY1);
      break;
    case 17:
      iop_test_key_xfil(key, st);
      break;
    case 18:
      iop_test_key_xpdr(key);
      break;
    case 19:
      // SKEY1 to SKEY10 become actions 0 to 9; iop_test_pyb_cnfg_key does the range check.
      iop_test_pyb_cnfg_key(&st->pyb, key - IOP_KEY_SKEY1);
      break;
    case 27:
      iop_test_key_dru(&st->dru, key - IOP_KEY_SKEY1);
      break;
    case 10:
      iop_test_key_afcs(key);
      break;
    case 11:
      iop_test_key_com(key);
      break;
    case 12:
      // The state goes along because the handler sets vah_cal_done in it, which the next draw of
      // screen 12 reads to show its report line.
      iop_test_key_vah(key, st);
      break;
    case 13:
      iop_test_key_dscrt(key);
      break;
    case 14:
      iop_test_key_nav(key);
      break;
    case 15:
      iop_test_key_air(key);
      break;
    case 16:
      iop_test_key_strm(key);
      break;
    case 20:
      iop_test_key_gs(key, st);
      break;
    case 24:
      iop_test_key_diag(key);
      break;
    case 25:
      iop_test_key_upld(key);
      break;
    case 29:
      iop_test_key_hsdb_cnfg(key);
      break;
    case 26:
      iop_test_key_com_cnfg(key, st);
      break;
    default:
      break;
  }
}

// Runs at every update, so whatever a screen function calls is repeated with each refresh; screen
// 16, for example, sets its fault codes again each time. Keep one-time actions in the key
// handlers.
void draw_screen(GFX_ctx* c, const uint8_t* font, iop_test_pg_state* st) {
  switch (st->scrn_idx) {
    case 1:
      iop_test_scrn_port_mon(c, font);
      break;
    case 2:
      iop_test_scrn_cnvt(c, font);
      break;
    case 3:
      iop_test_scrn_guard(c, font, st);
      break;
    case 4:
      iop_test_scrn_pkt_tmo(c, font, st);
      break;
    case 5:
      iop_test_scrn_main(c, font, st);
      break;
    case 6:
      iop_test_scrn_cnfg(c, font);
      break;
    case 7:
      iop_test_scrn_xpdr_cnfg(c, font, &st->xpdr_cnfg);
      break;
    case 8:
      iop_test_scrn_tcas(c, font, &st->tcas);
      break;
    case 9:
      iop_test_scrn_aud_pnl(c, font);
      break;
    case 10:
      iop_test_scrn_afcs(c, font);
      break;
    case 11:
      iop_test_scrn_com(c, font);
      break;
    case 12:
      iop_test_scrn_vah(c, font, st);
      break;
    case 13:
      iop_test_scrn_dscrt(c, font);
      break;
    case 14:
      iop_test_scrn_nav(c, font);
      break;
    case 15:
      iop_test_scrn_air(c, font);
      break;
    case 16:
      iop_test_scrn_strm(c, font);
      break;
    case 17:
      iop_test_scrn_xfil(c, font, st);
      break;
    case 18:
      iop_test_scrn_xpdr(c, font);
      break;
    case 19:
      iop_test_scrn_pyb_cnfg(c, font, &st->pyb);
      break;
    case 27:
      iop_test_scrn_dru(c, font, &st->dru);
      break;
    case 30:
      iop_test_scrn_alt_enc(c, font);
      break;
    case 20:
      iop_test_scrn_gs(c, font, st);
      break;
    case 21:
      iop_test_scrn_zok_1(c, font);
      break;
    case 22:
      iop_test_scrn_zok_2(c, font);
      break;
    case 23:
      iop_test_scrn_zok_3(c, font);
      break;
    case 24:
      iop_test_scrn_diag(c, font);
      break;
    case 25:
      iop_test_scrn_upld(c, font);
      break;
    case 26:
      iop_test_scrn_com_cnfg(c, font, st);
      break;
    case 28:
      iop_test_scrn_aud_msg(c, font);
      break;
    case 29:
      iop_test_scrn_hsdb_cnfg(c, font);
      break;
    default:
      // Indexes 1 to 30 have their own cases, which leaves the opening screen 0. A screen added to
      // the table without a case would show its bare title.
      iop_test_scrn_title(c, font, st->scrn_idx);
      break;
  }
}

}  // namespace

extern "C" {

// Gives null outside 0 to 30. The text is a constant of the table, so the caller must not free it.
const char* iop_test_scrn_name(int32_t idx) {
  return idx >= 0 && idx < IOP_TEST_SCRN_CNT ? SCRN_NAMES[idx] : nullptr;
}

// A screen that shows only its title at x 100, y 100.
void iop_test_scrn_title(GFX_ctx* c, const uint8_t* font, int32_t idx) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(idx));
}

void iop_test_pg_open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  // The latch and the step live outside the page state, so clearing that state would not reset
  // them for a new opening.
  cnvt_test_latch = 0;
  cnfg_test_step = 0;
  iop_test_rgn_fresh_all();
  iop_test_files_put_back();
  auto* st = static_cast<iop_test_pg_state*>(cdp_main_alloc_page_data(ctx, p, sizeof(iop_test_pg_state), 0));
  // Without memory only the filling is skipped: the window, the tick and the first update are
  // still set up.
  if (st) {
    // Zero selects screen 0 and clears the flags of tests already run. This must come before the
    // next line, whose ones it would otherwise wipe out.
    memset(st, 0, sizeof *st);
    memset(st->guard_rslt, 1, sizeof st->guard_rslt);
  }
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, PAGE_W, PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, IOP_TEST_TICK_MS);
  // The first picture takes the same path as later ones, through CDP_OP_UPDATE to
  // iop_test_pg_draw.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void iop_test_pg_key(cdp_ctx* ctx) {
  iop_test_pg_state* st = page_state(ctx);
  if (!st) return;
  // The step is a signed byte: 0xFF means -1, one screen back. Read as unsigned it would be 255
  // and wrap to screen 0.
  const auto step = static_cast<int8_t>(ctx->msg->data[MSG_STEP]);
  const uint16_t key = utl_get_le16(ctx->msg->data + MSG_KEY);
  // The index changes before the key is handed on, so the newly chosen screen receives this ENT or
  // joystick key, not the one just left. The change stays even if the canvas cannot be selected
  // below, and the new screen appears at the next update.
  if (key == IOP_KEY_ENT || key == IOP_KEY_JOY) st->scrn_idx = stepped_scrn(st->scrn_idx, step);
  // Key actions that draw (the conversion runs) draw on the page's canvas.
  if (!cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  screen_key(ctx, st, key);
}

void iop_test_pg_draw(cdp_ctx* ctx) {
  iop_test_pg_state* st = page_state(ctx);
  if (!st || !cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  const uint8_t* font = FNT_get_fnt_hdr(IOP_TEST_FONT);
  // An index outside the table draws nothing, yet the update still counts as handled.
  if (st->scrn_idx >= 0 && st->scrn_idx <= IOP_TEST_SCRN_LAST) draw_screen(&ctx->cnvs, font, st);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void iop_test_pg_hndlr(cdp_ctx* ctx) {
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      iop_test_pg_open(ctx);
      break;
    case CDP_OP_DRAW:
      // A draw request is turned into an update, so that painting happens in one place only.
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      iop_test_pg_draw(ctx);
      break;
    case CDP_OP_KEY:
      iop_test_pg_key(ctx);
      break;
    case CDP_OP_CLOSE:
      // The marks are kept outside the page state, so this works even if the page never got its
      // data.
      iop_test_rgn_fresh_all();
      break;
    default:
      break;
  }
}

}  // extern "C"
