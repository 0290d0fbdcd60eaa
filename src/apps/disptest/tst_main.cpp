// The test runner TST_main (task 43): the partner of the kernel-service tests in the test-code
// process. It takes one-byte commands from its queue and carries each out: takes and gives back
// named semaphores, keeps itself busy, opens and closes an ARINC 429 channel, restarts a task,
// sends short and malformed messages and a request to the display task, and answers requests.
// It reports nothing itself; the sender looks at the effect. Semaphores 28 and 43 guard regions
// that other displays' tasks read: the runner gives them back by itself once it has held them for
// its hold limit, at its next wake-up, should the page's release never come.
#include <cstring>

#include "hwm_arnc_pvg.h"
#include "tsk_types.h"
#include "tsk_usr.h"
#include "tst_main.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "tst_main";
enum : uint32_t { LINE_NO_START = 172, LINE_BAD_CMD = 371 };

enum : uint32_t {
  CMD_LAST = 31,
  SMPHR_WAIT_MS = 100,
  BUSY_SLEEP_MS = 1000,
  BUSY_SPIN_MS = 15000,
  RESTART_TASK = 26,
  REPLY_DATA_SIZE = 4,
  SMPHR_LIMITED_CNT = 2,
};
enum : int32_t { WAIT_FOREVER = -1, NO_WAIT = 0 };
enum : uint16_t { WORD_EDIT_END = 0x8044, WORD_NONE = 0xFFFF };

// An address that no task's memory holds: the kernel's reply service refuses it.
const uintptr_t BAD_DATA_ADDR = 0x10;

struct runner_state {
  int32_t arnc;                 // channel that command 6 opened
  uint32_t rqst_from;           // sender of the message last taken
  uint16_t word;                // the buffer of commands 26 to 29
  uint32_t bad_data;            // the data word that the reply record of command 31 names
  tsk_reply_type reply;         // the reply record of command 31
  tsk_reply_type rqst_reply;    // the reply descriptor of command 29
};
runner_state g_run;

// The semaphores held no longer than the hold limit, and since when each is held.
const uint8_t LIMITED[SMPHR_LIMITED_CNT] = {28, 43};
struct limited_hold {
  bool held;
  uint32_t since_ms;
};
limited_hold g_held[SMPHR_LIMITED_CNT];
uint32_t g_hold_ms = TST_HOLD_MS;

limited_hold* limited(uint8_t smphr) {
  for (uint32_t i = 0; i < SMPHR_LIMITED_CNT; ++i)
    if (LIMITED[i] == smphr) return &g_held[i];
  return nullptr;
}

uint32_t reserve(uint8_t smphr, int32_t wait_ms) {
  const uint32_t r = tsk_usr_reserve_smphr(smphr, wait_ms);
  limited_hold* h = limited(smphr);
  if (h && r == TSK_OK) *h = {true, tsk_usr_get_timer()};
  return r;
}

// A limited semaphore the runner no longer holds (given back at its limit, or never had) is not
// released again.
void release(uint8_t smphr) {
  limited_hold* h = limited(smphr);
  if (h) {
    if (!h->held) return;
    h->held = false;
  }
  tsk_usr_release_smphr(smphr);
}

void expire_holds() {
  const uint32_t now = tsk_usr_get_timer();
  for (uint32_t i = 0; i < SMPHR_LIMITED_CNT; ++i)
    if (g_held[i].held && now - g_held[i].since_ms >= g_hold_ms) release(LIMITED[i]);
}

// The semaphores of the reserve and release pairs of commands 7 to 24: the first command of a
// pair reserves without time-out, the second releases.
struct smphr_pair {
  uint8_t first_cmd;
  uint8_t smphr;
};
const smphr_pair PAIRS[] = {{7, 94}, {9, 95}, {11, 15}, {13, 18}, {15, 19}, {17, 20}, {19, 21}, {21, 25}, {23, 43}};

void send_to_dspl(uint32_t size, uint32_t mode, tsk_reply_type* reply) {
  tsk_rqst_type rq{};
  rq.msg = &g_run.word;
  rq.size = size;
  rq.reply = reply;
  rq.timeout = NO_WAIT;
  rq.mode = mode;
  tsk_usr_send_msg_ex(TST_DSPL_TASK, &rq);
}

void keep_busy() {
  tsk_usr_suspend(BUSY_SLEEP_MS);
  const uint32_t from = tsk_usr_get_timer();
  while (tsk_usr_get_timer() - from < BUSY_SPIN_MS) tsk_usr_suspend(0);
}

void open_arnc() {
  HWM_arnc_open_type rec;
  memset(&rec, 0, sizeof rec);
  rec.speed = 1;
  rec.rx_enable = 1;
  rec.chnl = 0;
  g_run.arnc = HWM_pvg_arnc_open(&rec);
}

bool run_smphr_cmd(uint8_t cmd) {
  for (const smphr_pair& p : PAIRS) {
    if (cmd == p.first_cmd) {
      reserve(p.smphr, WAIT_FOREVER);
      return true;
    }
    if (cmd == p.first_cmd + 1) {
      release(p.smphr);
      return true;
    }
  }
  return false;
}

void run_cmd(uint8_t cmd) {
  if (run_smphr_cmd(cmd)) return;
  switch (cmd) {
    case 0: reserve(28, SMPHR_WAIT_MS); break;
    case 1: release(28); break;
    case 2: tsk_usr_reserve_smphr(97, SMPHR_WAIT_MS); break;
    case 3: tsk_usr_release_smphr(97); break;
    case 4: keep_busy(); break;
    case 5: HWM_pvg_arnc_close(static_cast<uint32_t>(g_run.arnc)); break;
    case 6: open_arnc(); break;
    case 25: tsk_usr_restart(RESTART_TASK, 0); break;
    case 26: send_to_dspl(1, TSK_MODE_APPEND, nullptr); break;
    case 27:
      g_run.word = WORD_EDIT_END;
      send_to_dspl(2, TSK_MODE_APPEND, nullptr);
      break;
    case 28:
      g_run.word = WORD_NONE;
      send_to_dspl(2, TSK_MODE_APPEND, nullptr);
      break;
    case 29:
      g_run.rqst_reply = {&g_run.bad_data, sizeof g_run.bad_data, 0};
      send_to_dspl(1, TSK_MODE_APPEND | TSK_MODE_RQST, &g_run.rqst_reply);
      break;
    case 30:
      g_run.reply = {nullptr, 0, 0};
      tsk_usr_reply_msg(g_run.rqst_from, &g_run.reply);
      break;
    case 31:
      g_run.reply = {reinterpret_cast<void*>(BAD_DATA_ADDR), REPLY_DATA_SIZE, 0};
      tsk_usr_reply_msg(g_run.rqst_from, &g_run.reply);
      break;
    default:
      UTL_rpt_err(SRC, LINE_BAD_CMD, UTL_RPT_FATAL, nullptr);
      break;
  }
}

// Every command queued: messages and requests alike, until the queue is empty.
void drain_queue() {
  for (;;) {
    uint8_t cmd = 0;
    uint32_t from = 0;
    const uint32_t r = tsk_usr_get_msg(&cmd, &from);
    if (r != TSK_OK && r != TSK_RQST_RCVD) return;
    g_run.rqst_from = from;
    run_cmd(cmd);
  }
}

}  // namespace

extern "C" {

uint32_t tst_main_start(void) { return tsk_usr_send_evnt(TST_MAIN_TASK, TSK_EVNT_START); }

void tst_main_set_hold_ms(uint32_t ms) { g_hold_ms = ms; }

void tst_main(void) {
  memset(&g_run, 0, sizeof g_run);
  memset(g_held, 0, sizeof g_held);
  g_run.arnc = -1;
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & TSK_EVNT_START)) UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, nullptr);
  for (;;) {
    if (bits & TSK_EVNT_MSG) drain_queue();
    expire_holds();
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

}  // extern "C"
