// The TSK TEST page: the kernel's task services exercised from the display task; and the
// number-entry page that it and CPU TEST share. The tester
// types a test number with the digit softkeys and runs it with DONE; the page shows the result
// on its first line. The tests ask for semaphores, run-time figures and process states, create
// and kill processes, send the test runner its commands and synchronous requests, run the
// kernel's task self-tests, and provoke faults that end in the restart of the process.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_test_pvg.h"
#include "tst_usr_stubs.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_tsk";
// Fixed numbers handed to UTL_rpt_err as the line of the report; they do not follow the position
// of the calls in the source.
enum : uint32_t { LINE_FATAL = 686, LINE_FATAL_3 = 845 };

enum : uint32_t {
  SMPHR_TEST = 49,
  SMPHR_NONE = 99,
  SEND_MS = 60000,
  FONT_LINE = 14,
  FONT_HEADING = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  FLAG_CENTRE = 1,
};
enum : int32_t { ANY_HOLDER = -2, NO_TASK = -1 };

// Commands of the test runner that the page sends.
enum : uint8_t {
  RUN_RESTART_26 = 25,
  RUN_MSG_1 = 26,
  RUN_MSG_EDIT_END = 27,
  RUN_MSG_NONE = 28,
  RUN_RQST_TO_PAGE = 29,
  RUN_REPLY_EMPTY = 30,
  RUN_REPLY_BAD_ADDR = 31,
};

// The labels: "0" to "9", "DONE" and "CLEAR".
enum : int16_t { TXT_DONE = 1209, TXT_CLEAR = 898 };

// Only the label and the position differ between the softkeys; the other members are the same in
// every row.
constexpr cdp_skey_row row(int16_t label, uint8_t pos) { return {label, 0, 0, 0, pos, 0xFF, CDP_SKEY_LVL_OWN, 0xFF, 0}; }
// Digit d sits at position d + 1, so "0" is at 1 and "9" at 10, followed by DONE at 11 and CLEAR
// at 12.
const cdp_skey_row SKEYS[] = {
    row(tst_num_txt(0), 1), row(tst_num_txt(1), 2), row(tst_num_txt(2), 3), row(tst_num_txt(3), 4),
    row(tst_num_txt(4), 5), row(tst_num_txt(5), 6), row(tst_num_txt(6), 7), row(tst_num_txt(7), 8),
    row(tst_num_txt(8), 9), row(tst_num_txt(9), 10), row(TXT_DONE, 11),     row(TXT_CLEAR, 12),
};
constexpr uint8_t SKEY_ROWS = sizeof SKEYS / sizeof SKEYS[0];

constexpr int16_t LINE_X = 100, LINE1_Y = 100, LINE2_Y = 125, HEAD_X = 512, HEAD_Y = 19, NUM_X = 860, NUM_Y = 728;

// Data of the open TSK TEST page, or null. The page's own handler sets and clears it; a page that
// calls tst_num_page_hndlr directly does not touch it.
tst_tsk_page_data* g_open;

// The format must take exactly one int, as the compiler cannot check it against v here. A longer
// text is cut to fit line1.
void set_line(tst_tsk_page_data* d, const char* fmt, int32_t v) { snprintf(d->line1, sizeof d->line1, fmt, v); }

// Returns the kernel's result, but the tests that call it drop that, so their result line stays
// empty as skey left it.
uint32_t send_cmd(uint8_t cmd) { return tsk_usr_send_msg(TST_MAIN_TASK, &cmd, SEND_MS, 1); }

// A synchronous request of a test-runner command, waiting for the reply.
uint32_t rqst_cmd(uint8_t cmd, uint32_t size, tsk_reply_type* reply) {
  // The braces zero the members that are not set below.
  tsk_rqst_type rq{};
  rq.msg = &cmd;
  // The size is the caller's and need not match the one-byte command: tests 11 and 15 pass 0, the
  // others 1.
  rq.size = size;
  rq.reply = reply;
  rq.timeout = -1;
  rq.mode = TSK_MODE_APPEND | TSK_MODE_RQST;
  return tsk_usr_send_msg_ex(TST_MAIN_TASK, &rq);
}

// Joins the millisecond and microsecond counters: 12 ms and 345 us give 12345. A failed read gives
// 0, which the page shows like any other figure. The 32-bit result wraps after about 71.6 minutes
// of run time.
uint32_t run_time_us() {
  tsk_mon_type m;
  memset(&m, 0, sizeof m);
  if (tsk_usr_get_mon_data(-2, &m, 0) != TSK_OK) return 0;
  return m.w[TSK_MON_CPU_MS] * 1000u + m.w[TSK_MON_CPU_US];
}

// Goes through set_line, so it must keep its single %i. It appears only when the call under test
// has come back.
const char FAULT_RETURNED[] = "Test has failed because partition should have restarted ret %i.";

// The numbered tests 0 to 53.
void run_low(tst_tsk_page_data* d, uint32_t n) {
  switch (n) {
    case 0: set_line(d, "Current task owns semaphore? %i", tsk_usr_smphr_owner(SMPHR_TEST, ANY_HOLDER)); return;
    case 1:
      // Takes the semaphore first, so the same question as in test 0 is asked while this task has
      // reserved it. The release afterwards keeps a later run of test 0 from finding it still
      // held.
      tsk_usr_reserve_smphr(SMPHR_TEST, -1);
      set_line(d, "Current task owns semaphore? %i", tsk_usr_smphr_owner(SMPHR_TEST, ANY_HOLDER));
      tsk_usr_release_smphr(SMPHR_TEST);
      return;
    case 2: snprintf(d->line1, sizeof d->line1, "Microseconds used by this task: %lu", static_cast<unsigned long>(run_time_us())); return;
    case 3:
      snprintf(d->line1, sizeof d->line1, "Status for this task: %lu", static_cast<unsigned long>(tsk_usr_proc_status(TST_PROC)));
      return;
    case 4:
      TSK_test(static_cast<uint32_t>(TSK_TEST_SHUTDOWN_PREP));
      snprintf(d->line1, sizeof d->line1, "Task has been prepared for shutdown.");
      return;
    case 5: UTL_rpt_err(SRC, LINE_FATAL, UTL_RPT_FATAL, nullptr); return;
    case 6:
      // Sets the status and reads it back through the same query as test 3, so the line shows what
      // the kernel now holds, not the value passed in.
      tsk_usr_set_proc_status(1);
      snprintf(d->line1, sizeof d->line1, "Status for this task: %lu", static_cast<unsigned long>(tsk_usr_proc_status(TST_PROC)));
      return;
    case 7: send_cmd(RUN_RESTART_26); return;
    case 8: send_cmd(RUN_MSG_1); return;
    case 9: send_cmd(RUN_MSG_EDIT_END); return;
    case 10: send_cmd(RUN_MSG_NONE); return;
    case 11: rqst_cmd(RUN_REPLY_EMPTY, 0, nullptr); return;
    case 12: {
      // The descriptor claims one byte of room but has a null buffer, unlike tests 13 and 14,
      // which offer a real one of four bytes.
      tsk_reply_type r = {nullptr, 1, 0};
      rqst_cmd(RUN_REPLY_EMPTY, 1, &r);
      return;
    }
    case 13:
    case 14: {
      uint32_t buf = 0;
      tsk_reply_type r = {&buf, sizeof buf, 0};
      // The two tests differ only in the command, and so in how the runner answers; the request
      // and its reply buffer are the same.
      rqst_cmd(n == 13 ? RUN_REPLY_EMPTY : RUN_REPLY_BAD_ADDR, 1, &r);
      return;
    }
    case 15: {
      // A descriptor the page leaves as it finds it: the kernel checks what it holds.
      tsk_reply_type r;
      memset(&r, 0, sizeof r);
      rqst_cmd(RUN_REPLY_EMPTY, 0, &r);
      return;
    }
    case 16: send_cmd(RUN_RQST_TO_PAGE); return;
    case 50:
    case 52:
    // The kernel's test number is the page's less 44: 50, 52 and 53 run 6, 8 and 9. Test 51 has
    // its own case because its line has a different wording.
    case 53: snprintf(d->line1, sizeof d->line1, "Test %i result %i", static_cast<int>(n), TSK_test(n - 44)); return;
    case 51: set_line(d, FAULT_RETURNED, TSK_test(static_cast<uint32_t>(TSK_TEST_RESTART_SELF))); return;
    default:
      // Page numbers 17 to 24 select faults 10 to 17. The remaining numbers without a case, such
      // as 25 or 776, leave the line empty.
      if (n >= 17 && n <= 24) set_line(d, FAULT_RETURNED, tsk_test_fault(static_cast<int32_t>(n) - 7));
      return;
  }
}

// The numbered tests 777 to 795.
void run_high(tst_tsk_page_data* d, uint32_t n) {
  // A case that breaks leaves its result in r for the common line at the end; a case that returns
  // skips that line.
  int32_t r = 0;
  switch (n) {
    case 777: UTL_rpt_err(SRC, LINE_FATAL_3, UTL_RPT_FATAL | 2, nullptr); return;
    case 778: r = static_cast<int32_t>(tsk_usr_reply_msg(0, nullptr)); break;
    case 779: {
      // One byte of room with a null buffer, whereas test 778 passes no descriptor at all.
      const tsk_reply_type rec = {nullptr, 1, 0};
      r = static_cast<int32_t>(tsk_usr_reply_msg(0, &rec));
      break;
    }
    // The cast keeps the low byte of the result, so the line shows a value from 0 to 255.
    case 780: r = static_cast<uint8_t>(tsk_usr_wait_tsk_run(100, 0)); break;
    case 781: r = tsk_usr_create_process("ACME TEST PROCESS", 0, nullptr); break;
    case 782: r = tsk_usr_kill_process(static_cast<uint32_t>(-1), 0, 0, nullptr); break;
    case 783:
      tsk_usr_smphr_owner(SMPHR_TEST, ANY_HOLDER);
      tsk_usr_smphr_owner(SMPHR_TEST, NO_TASK);
      // Three ownership queries run, and the page reports only this last one, for the other
      // semaphore.
      r = tsk_usr_smphr_owner(SMPHR_NONE, NO_TASK);
      break;
    case 784: r = static_cast<uint8_t>(tsk_usr_wait_tsk_run(10, 0)); break;
    case 785: {
      tsk_mon_type m;
      tsk_usr_get_mon_data(-2, &m, 0);
      tsk_usr_get_us_timer();
      r = static_cast<int32_t>(run_time_us());
      break;
    }
    case 786: r = TSK_test(1); break;
    case 787: r = TSK_test(2); break;
    case 788: {
      uint32_t pair[2] = {};
      r = tsk_usr_create_process("sys_mpm.exe", 0, pair);
      break;
    }
    case 789: {
      uint32_t pair[2] = {};
      tsk_usr_create_process("sys_mpm.exe", 0, pair);
      // The first entry that the create call fills in names the process to kill. The second
      // create, with 1 as its middle argument, supplies the result shown.
      tsk_usr_kill_process(pair[0], 0, 0, nullptr);
      r = tsk_usr_create_process("sys_mpm.exe", 1, pair);
      break;
    }
    case 790: {
      HWM_err_rprt_type rec;
      memset(&rec, 0, sizeof rec);
      tsk_usr_set_proc_status(0);
      tsk_usr_kill_process(TST_PROC, 1, -1, &rec);
      tsk_usr_set_proc_status(2);
      // The same kill request is made under status 0 and then under status 2; the line reports the
      // second.
      r = tsk_usr_kill_process(TST_PROC, 1, -1, &rec);
      break;
    }
    case 791: r = TSK_test(3); break;
    case 792: r = tsk_usr_kill_process(3, 0, -1, reinterpret_cast<const void*>(uintptr_t{0x10})); break;
    case 793: r = TSK_test(4); break;
    case 794: r = TSK_test(5); break;
    case 795:
      tsk_usr_proc_status(static_cast<uint32_t>(-1));
      // The query for process -1 is made for the call alone; the line shows the status of process
      // 0.
      r = static_cast<int32_t>(tsk_usr_proc_status(0));
      break;
    // An unknown number returns before the common line, so the result stays blank.
    default: return;
  }
  snprintf(d->line1, sizeof d->line1, "Test %u returned %i", static_cast<unsigned>(n), static_cast<int>(r));
}

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint32_t flags) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

void draw(cdp_ctx* ctx, const tst_tsk_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* line = FNT_get_fnt_hdr(FONT_LINE);
  const uint8_t* head = FNT_get_fnt_hdr(FONT_HEADING);
  // Both fonts are needed; if either is absent the page stays a cleared rectangle.
  if (!line || !head) return;
  text(c, line, d->line1, LINE_X, LINE1_Y, FLAG_LEFT);
  text(c, line, d->line2, LINE_X, LINE2_Y, FLAG_LEFT);
  text(c, head, d->heading, HEAD_X, HEAD_Y, FLAG_CENTRE);
  // Twelve bytes hold the ten digits of the largest 32-bit number and the terminator; the width of
  // six pads 42 with four leading spaces.
  char num[12];
  snprintf(num, sizeof num, "%6u", static_cast<unsigned>(d->num));
  text(c, line, num, NUM_X, NUM_Y, FLAG_LEFT);
}

// What a number-entry page of the two result lines brings to the frame.
struct num_page_arg {
  const char* heading;
  // Called by skey with the entered number once both result lines are empty.
  tst_num_run_fn run;
};

// Copies the heading into the page's data, from where draw reads it, so drawing does not need arg.
void init(cdp_ctx*, void* d, const void* arg) {
  auto* t = static_cast<tst_tsk_page_data*>(d);
  snprintf(t->heading, sizeof t->heading, "%s", static_cast<const num_page_arg*>(arg)->heading);
}

void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_tsk_page_data*>(d)); }

// DONE clears the lines, posts a draw and runs the number; a digit and CLEAR show the number.
void skey(cdp_ctx* ctx, void* d, uint8_t cmd, const void* arg) {
  auto* t = static_cast<tst_tsk_page_data*>(d);
  uint32_t n = 0;
  // False means that no number is ready to run. The number then changes at most on the screen, and
  // commands above CLEAR do not even cause an update.
  if (!tst_num_step(&t->num, cmd, &n)) {
    if (cmd <= TST_NUM_CMD_CLEAR) cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  // Many tests write no line, so without this the result of the previous test would stay and look
  // like theirs.
  t->line1[0] = 0;
  t->line2[0] = 0;
  // Posted ahead of the run because a test may not come back. When it does, the draw shows the
  // lines it has written.
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
  static_cast<const num_page_arg*>(arg)->run(ctx, t, n);
}

}  // namespace

extern "C" {

// The table is static and shared, so the caller must not change or free it. A null count is
// allowed.
const cdp_skey_row* tst_num_skey_rows(uint8_t* count) {
  if (count) *count = SKEY_ROWS;
  return SKEYS;
}

// Null while no TSK TEST page is open, so callers have to test it.
tst_tsk_page_data* cdp_pg_test_tsk_data(void) { return g_open; }

void cdp_pg_test_tsk_run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  // No test lies between 54 and 776, so any boundary in that gap would do; 777 itself must go to
  // run_high. The unnamed context is there to match tst_num_run_fn.
  if (n < 777)
    run_low(d, n);
  else
    run_high(d, n);
}

void tst_num_page_hndlr(cdp_ctx* ctx, const char* heading, tst_num_run_fn run) {
  // Both this and the definition live on the stack and are rebuilt for each message, so the frame
  // may use their addresses only during the call.
  const num_page_arg arg = {heading, run};
  const tst_num_page_def def = {sizeof(tst_tsk_page_data), nullptr, init, draw_page, skey, nullptr, &arg};
  tst_num_page_frame(ctx, def);
}

void cdp_pg_test_tsk_hndlr(cdp_ctx* ctx) {
  // The frame has to handle the message first: on OPEN the page's data is read just below, after
  // the frame has had its turn.
  tst_num_page_hndlr(ctx, "TSK TEST PAGE", cdp_pg_test_tsk_run);
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN && p) g_open = static_cast<tst_tsk_page_data*>(p->data);
  // The comparison keeps the pointer when a different instance closes. It needs p->data to be
  // still in place after the frame has handled the close.
  if (op == CDP_OP_CLOSE && p && p->data == g_open) g_open = nullptr;
}

}  // extern "C"
