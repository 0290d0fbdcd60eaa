// Console messages and operator prompts: the console print mirrored to the debugger output and
// serial port 0, the console enabled flag, the console steps of boot and power-down, and the
// YES/NO question and "continuing" pause answered with bezel keys.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gdi_krnl.h"
#include "hwm_krnl.h"

namespace {
enum : int32_t {
  NO_TIMEOUT = -1,
  RELEASE_WAITS = 9,
  RELEASE_MS = 150,
  POLL_MS = 30,
  REWRITE_MS = 1000,        // the count-down is rewritten about once a second
  ANSWER_COL = 74,          // "NO    YES" above the answer keys, on the bottom row
};
// Answer keys, by key word.
constexpr uint32_t KEY_NO_0 = 0x40000u;       // key bit 18
constexpr uint32_t KEY_NO_1 = 0x10u;          // key bit 36
constexpr uint32_t KEY_YES_0 = 0x4000000u;    // key bit 26
constexpr uint32_t KEY_YES_1 = 0x200000u;     // key bit 53
}  // namespace

static uint8_t g_enabled;
static hwm_cnsl_uart_fn g_uart;

extern "C" void hwm_cnsl_set_uart(hwm_cnsl_uart_fn put) { g_uart = put; }

extern "C" void hwm_console_set_mode(uint32_t flag) {
  g_enabled = flag ? 1 : 0;
  hwm_console_set_active(g_enabled);
}

extern "C" uint32_t hwm_console_mode(void) { return g_enabled; }

extern "C" void hwm_console_show(void) {
  if (g_enabled) hwm_console_push();
}

// ---- console print ----

// Sends a formatted text (at most 300 characters) to every output: the host's error output, the
// console and serial port 0; returns what went to the serial port.
static int32_t cnsl_vprint(const char* fmt, va_list ap) {
  char buf[HWM_CNSL_MSG_MAX + 2];   // one more for the carriage return
  int n = vsnprintf(buf, HWM_CNSL_MSG_MAX + 1, fmt ? fmt : "", ap);
  if (n < 0) buf[0] = 0;
  buf[HWM_CNSL_MSG_MAX] = 0;
  int32_t len = static_cast<int32_t>(strlen(buf));
  fputs(buf, stderr);
  if (g_enabled) hwm_console_write(buf);
  if (len > 0 && len < HWM_CNSL_MSG_MAX && buf[len - 1] == '\n') {
    buf[len - 1] = '\r';
    buf[len] = '\n';
    buf[++len] = 0;
  }
  if (g_uart) g_uart(0, buf, len);
  return len;
}

extern "C" int32_t hwm_console_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int32_t n = cnsl_vprint(fmt, ap);
  va_end(ap);
  return n;
}

// ---- boot and power-down steps ----

extern "C" void hwm_cnsl_on(void) {
  hwm_console_set_mode(0);
  hwm_console_set_mode(1);
  hwm_console_set_colors(HWM_CNSL_WHITE, HWM_CNSL_BLACK);
  hwm_console_clear();
  // At boot the drawing interface starts now, so that the console reaches the screen.
  if (!gdi_dev.ready.load()) gdi_dev_startup();
}

extern "C" void hwm_cnsl_clear(void) { hwm_console_clear(); }

extern "C" void hwm_cnsl_print(const char* text) { hwm_console_printf("%s", text ? text : ""); }

// ---- prompts ----

namespace {
struct prompt {
  const char* countdown;    // count-down line with one %u, or null without a time-out
  int32_t left;             // ms of the time-out left
  int32_t since_rewrite;    // ms since the count-down was last written
  int32_t col, row;         // where the count-down starts
};
}  // namespace

static bool key_held(const uint32_t k[3]) { return (k[0] | k[1] | k[2]) != 0; }
static bool key_no(const uint32_t k[3]) { return (k[0] & KEY_NO_0) || (k[1] & KEY_NO_1); }
static bool key_yes(const uint32_t k[3]) { return (k[0] & KEY_YES_0) || (k[1] & KEY_YES_1); }

static void countdown_write(const prompt& p, uint32_t secs) {
  hwm_console_move(p.col, p.row, 0);
  hwm_console_printf(p.countdown, secs);
}

// Takes ms off the time left and rewrites the count-down once a second has gone by.
static void countdown_step(prompt& p, int32_t ms, int32_t round) {
  p.left -= ms;
  p.since_rewrite += ms;
  if (p.since_rewrite >= REWRITE_MS) {
    p.since_rewrite = 0;
    countdown_write(p, static_cast<uint32_t>(p.left > 0 ? (p.left + round) / 1000 : 0));
  }
}

// Writes the text from the start of a row and the first count-down line.
static void prompt_begin(prompt& p, const char* text, int32_t timeout, const char* countdown) {
  hwm_console_printf("%s", text ? text : "");
  p.countdown = timeout == NO_TIMEOUT ? nullptr : countdown;
  p.left = timeout;
  p.since_rewrite = 0;
  if (!p.countdown) return;
  hwm_console_get_pos(&p.col, &p.row);
  countdown_write(p, static_cast<uint32_t>((static_cast<int64_t>(timeout) + 500) / 1000));
}

// Moves to the start of the next row unless the cursor is at a row start.
static int32_t prompt_row_start() {
  int32_t col = 0, row = 0;
  hwm_console_get_pos(&col, &row);
  if (col != 0) {
    ++row;
    hwm_console_move(0, row, 0);
    hwm_console_get_pos(&col, &row);
  }
  return row;
}

// Waits while a key from before the prompt is still held.
static void prompt_release(prompt& p) {
  uint32_t keys[3] = {0, 0, 0};
  HWM_pvg_read_keys(keys);
  for (int32_t i = 0; i < RELEASE_WAITS && key_held(keys); ++i) {
    hwm_console_pause(RELEASE_MS);
    if (p.countdown) countdown_step(p, RELEASE_MS, 500);
    HWM_pvg_read_keys(keys);
  }
}

// Polls every 30 ms. Keys count only after one poll has found none pressed. Returns 0 for a NO
// key, 1 for a YES key, 2 for another key (when any key answers), -1 at the time-out.
static int32_t prompt_answer(prompt& p, bool any_key_answers) {
  bool released = false;
  for (;;) {
    uint32_t keys[3] = {0, 0, 0};
    HWM_pvg_read_keys(keys);
    if (!key_held(keys)) {
      released = true;
    } else if (released) {
      if (key_no(keys)) return 0;
      if (key_yes(keys)) return 1;
      if (any_key_answers) return 2;
    }
    if (p.countdown) {
      countdown_step(p, POLL_MS, 470);
      if (p.left <= 0) return -1;
    }
    hwm_console_pause(POLL_MS);
  }
}

extern "C" int32_t hwm_console_ask(const char* text, int32_t timeout, int32_t dflt) {
  int32_t row = prompt_row_start();
  hwm_console_set_colors(HWM_CNSL_WHITE, HWM_CNSL_BLACK);
  hwm_console_move(ANSWER_COL, HWM_CNSL_ROWS - 1, 0);
  hwm_console_printf("NO    YES");
  hwm_console_move(0, row, 0);
  prompt p{};
  prompt_begin(p, text, timeout,
               dflt == 1 ? "\nYES Will Be Assumed In %u Seconds.      \n" : "\nNO Will Be Assumed In %u Seconds.      \n");
  prompt_release(p);
  int32_t r = prompt_answer(p, false);
  return r < 0 ? (dflt == 1 ? 1 : 0) : r;
}

extern "C" void hwm_console_wait(const char* text, int32_t timeout) {
  int32_t row = prompt_row_start();
  hwm_console_set_colors(HWM_CNSL_WHITE, HWM_CNSL_BLACK);
  hwm_console_move(0, row, 0);
  prompt p{};
  prompt_begin(p, text, timeout, "\nContinuing In %u Seconds.      \n");
  prompt_release(p);
  prompt_answer(p, true);
  hwm_console_clear();
}
