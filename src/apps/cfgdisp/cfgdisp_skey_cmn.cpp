// The common softkeys of the configuration application: the system commands of a page's
// standard rows (the CAS scroll messages, the mutually exclusive selections), the engine
// commands by the engine display type (without the engine data page, which this application
// has not) and the engine commands that go on to the engine display. A command outside the table is reported and
// changes nothing.
#include <cstring>

#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "cfgdisp_shell.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

static const char SRC[] = "..\\cdp_skey_cmn";

enum : uint32_t {
  LINE_BAD_CMD = 559,
  ENGN_TASK = 5,
  CAS_MS = 10000,
  FWD_MS = 60000,
  ENG_FIRST = 20,
  ENG_LAST = 49,
};
enum : uint16_t { OP_CAS_SCROLL = 0x8018 };

void cas_scroll(cdp_ctx* ctx, uint8_t up) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = OP_CAS_SCROLL;
  m.data[0] = up;
  tsk_usr_send_msg(ENGN_TASK, &m, CAS_MS, 1);
  cdp_main_send_msg(ctx, &m, sizeof m);
}

// The selections that a softkey switched on clears.
void clear_others(cdp_ctx* ctx, uint8_t cmd) {
  switch (cmd) {
    case 12: cdp_skey_set_sel(ctx, 15, 0); break;
    case 14: cdp_skey_set_sel(ctx, 15, 0); cdp_skey_set_sel(ctx, 16, 0); break;
    case 15: cdp_skey_set_sel(ctx, 12, 0); cdp_skey_set_sel(ctx, 14, 0); break;
    case 16: cdp_skey_set_sel(ctx, 14, 0); break;
    default: break;
  }
}

}  // namespace

extern "C" void cdp_skey_cmn_proc_sys_key(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint8_t cmd = ctx->msg->data[0];
  const bool on = ctx->msg->data[2] == 1;
  switch (cmd) {
    case 3: case 7:
      cas_scroll(ctx, 1);
      return;
    case 4: case 8:
      cas_scroll(ctx, 0);
      return;
    case 10: case 11: case 12: case 14: case 15: case 16:
      if (on) clear_others(ctx, cmd);
      return;
    case 0: case 1: case 2: case 5: case 6: case 9: case 13: case 18:
      return;
    default:
      // 17 and anything above 18: a report, and nothing changes (the task keeps running).
      UTL_rpt_err(SRC, LINE_BAD_CMD, 0, "unknown system softkey command");
      return;
  }
}

extern "C" void cdp_skey_cmn_proc_eng_key(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint8_t cmd = ctx->msg->data[0];
  if (cmd < ENG_FIRST || cmd > ENG_LAST) return;
  cdp_skey_eng_run(ctx, nullptr);   // no engine data page here
}

extern "C" void cdp_skey_cmn_fwd_eng_key(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  const uint8_t cmd = ctx->msg->data[0];
  if (cmd == 21 || cmd == 22 || (cmd >= 30 && cmd <= 44)) tsk_usr_send_msg(ENGN_TASK, ctx->msg, FWD_MS, 1);
}
