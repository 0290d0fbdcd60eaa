// The serial script console's read-evaluate loop: units of script text gathered from the port
// (lines edited as they arrive until the engine finds a whole unit, or one checked upload frame),
// run in the console's global with the results and error reports written back, and the console
// functions print, reinit and version.
#include "scr_process.h"

#include <jsapi.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/Conversions.h>
#include <js/Exception.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "scr_host.h"
#include "hwm_uart_pvg.h"
#include "tsk_usr.h"
#include "utl_crc.h"

namespace {

enum : uint8_t { BS = 8, CR = '\r', LF = '\n' };
enum : uint32_t {
  CRC_START = 0xFFFFFFFFu,
  BUF_LAST = SCR_REPL_BUF_SIZE - 1,
  FRAME_STARTS_MAX = 16,     // places a frame may start after ends whose check failed
  UART_RETRY_MS = 50,
  UART_RETRIES = 1200,
  UART_FLAGS = 7,
  CONSOLE_FUNCTION = 7,      // the serial-port function code of the script console
};

const char PROMPT[] = "js>";

// The loop's text: one unit at a time, gathered at the start.
uint8_t g_text[SCR_REPL_BUF_SIZE];

scr_console* console_of(JSContext* cx) { return static_cast<scr_console*>(JS_GetContextPrivate(cx)); }

void put(scr_console* c, const char* s, uint32_t n) {
  if (c->port.write && n) c->port.write(c->port.dev, reinterpret_cast<const uint8_t*>(s), n);
}

// Formatted output, cut to 511 characters.
void put_fmt(scr_console* c, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void put_fmt(scr_console* c, const char* fmt, ...) {
  char out[SCR_OUT_MAX + 1];
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(out, sizeof out, fmt, ap);
  va_end(ap);
  if (n > 0) put(c, out, uint32_t(n) < SCR_OUT_MAX ? uint32_t(n) : SCR_OUT_MAX);
}

// The pending error as its report on the port; an error sets the exit code.
void report(JSContext* cx, scr_console* c) {
  char text[SCR_RPT_SIZE];
  scr_pending_report(cx, text, sizeof text);
  if (!text[0]) return;   // stopped without a word
  c->exit_code = SCR_EXIT_ERROR;
  put(c, text, uint32_t(strlen(text)));
}

// ---- the console functions ----

bool con_print(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  scr_console* c = console_of(cx);
  for (unsigned i = 0; i < argc; ++i) {
    JS::RootedString s(cx, JS::ToString(cx, a[i]));
    JS::UniqueChars t = s ? JS_EncodeStringToUTF8(cx, s) : nullptr;
    if (!t) return false;
    if (i) put(c, " ", 1);
    put_fmt(c, "%s", t.get());
  }
  put(c, "\n", 1);
  a.rval().setUndefined();
  return true;
}

bool con_reinit(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  int32_t v[3] = {};
  if (argc != 3 || !JS::ToInt32(cx, a[0], &v[0]) || !JS::ToInt32(cx, a[1], &v[1]) || !JS::ToInt32(cx, a[2], &v[2])) {
    JS_ReportErrorASCII(cx, "invalid args %i to _reinit, expected (int new_cx, int file_upld )\n", int(argc));
    return false;
  }
  scr_console* c = console_of(cx);
  c->renew = v[0] ? 1 : 0;
  c->interactive = v[1] == 0 ? 1 : 0;
  c->report_exit = v[2] ? 1 : 0;
  c->reinit_asked = 1;
  return true;
}

// The engine has one language; the number a script sets is kept and given back.
bool con_version(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  scr_console* c = console_of(cx);
  const int32_t was = c->version;
  if (argc >= 1 && a[0].isInt32()) c->version = a[0].toInt32();
  a.rval().setInt32(was);
  return true;
}

const JSFunctionSpec CONSOLE_FNS[] = {
    JS_FN("print", con_print, 0, 0),
    JS_FN("reinit", con_reinit, 2, 0),
    JS_FN("version", con_version, 0, 0),
    JS_FS_END,
};

// ---- reading the port ----

// While nothing arrives the task sleeps, longer the longer the port stays quiet.
uint32_t quiet_sleep_ms(uint32_t tries) { return tries < 9 ? 20 : tries < 999 ? 100 : 1000; }

// More bytes of the port into the raw buffer, waiting for them; false on a read error (*err
// negative) or, with an idle limit, when the port stayed quiet that long (*err 0).
bool fill_raw(scr_console* c, int32_t* err, uint32_t idle_ms = 0) {
  if (c->raw_at < c->raw_cnt) return true;
  c->raw_at = c->raw_cnt = 0;
  uint32_t quiet_ms = 0;
  for (uint32_t tries = 0;; ++tries) {
    const int32_t n = c->port.read ? c->port.read(c->port.dev, c->raw, sizeof c->raw) : -1;
    if (n < 0) {
      *err = n;
      return false;
    }
    if (n > 0) {
      c->raw_cnt = uint32_t(n) < sizeof c->raw ? uint32_t(n) : uint32_t(sizeof c->raw);
      return true;
    }
    if (idle_ms && quiet_ms >= idle_ms) {
      *err = 0;
      return false;
    }
    const uint32_t ms = quiet_sleep_ms(tries);
    quiet_ms += ms;
    tsk_usr_suspend(ms);
  }
}

// The frame that ends at the 0xFF just received: the text from one of the places a frame may
// start (the first byte, or the byte after an end whose check failed) up to it, when its check
// passes; that start, or -1.
int32_t passing_start(const uint32_t* starts, uint32_t n_starts, uint32_t len) {
  for (uint32_t i = 0; i < n_starts; ++i)
    if (scr_frame_ok(g_text + starts[i], len - starts[i])) return int32_t(starts[i]);
  return -1;
}

// Upload mode: one checked frame. A 0xFF whose check fails may be one of the check bytes, or
// the end of a spoilt frame that another follows: the reading goes on, with the byte kept, until
// a 0xFF whose check passes from the first byte or from just after such an end. The script is
// moved to the buffer's start; its length, 0 when nothing came or the frame was dropped (the
// buffer full, the port quiet for a while after a failed check, or a read error after some
// bytes), negative on a read error.
int32_t read_frame(scr_console* c) {
  uint32_t len = 0, starts[FRAME_STARTS_MAX] = {0}, n_starts = 1;
  bool failed = false;
  for (;;) {
    int32_t err = 0;
    if (!fill_raw(c, &err, failed ? uint32_t(SCR_FRAME_IDLE_MS) : 0u)) return len ? 0 : err;
    while (c->raw_at < c->raw_cnt) {
      const uint8_t b = c->raw[c->raw_at++];
      if (b == SCR_FRAME_END) {
        const int32_t at = passing_start(starts, n_starts, len);
        if (at >= 0) {
          const uint32_t n = len - uint32_t(at) - SCR_FRAME_CHECK;
          memmove(g_text, g_text + at, n);
          g_text[n] = 0;
          return int32_t(n);
        }
        failed = true;
        if (n_starts < FRAME_STARTS_MAX) starts[n_starts++] = len + 1;
      }
      if (len >= BUF_LAST) return 0;
      g_text[len++] = b;
    }
  }
}

// Interactive mode: lines edited as they arrive, until the text is a whole unit; its length, or
// a negative error.
// The text so far is a whole unit for the engine. The global is rooted only here and while a unit
// runs, never while the task waits for the port: a task ended during its wait leaves no stack
// roots behind, and its context can be destroyed.
bool whole_unit(JSContext* cx, scr_console* c, uint32_t len) {
  scr_run_mark in_engine;
  JS::RootedObject g(cx, c->global);
  JSAutoRealm ar(cx, g);
  return JS_Utf8BufferIsCompilableUnit(cx, g, reinterpret_cast<const char*>(g_text), len);
}

int32_t read_unit(JSContext* cx, scr_console* c) {
  uint32_t len = 0;
  for (;;) {
    int32_t err = 0;
    if (!fill_raw(c, &err)) return err;
    while (c->raw_at < c->raw_cnt) {
      const uint8_t b = c->raw[c->raw_at++];
      const bool lf_of_crlf = b == LF && c->after_cr;
      c->after_cr = b == CR;
      if (lf_of_crlf) continue;
      if (b == BS && len > 0) {
        --len;
        continue;
      }
      if (len >= BUF_LAST) return SCR_ERR_NOMEM;
      g_text[len++] = b == CR ? uint8_t(LF) : b;
      if (b != CR && b != LF) continue;
      if (whole_unit(cx, c, len)) return int32_t(len);
    }
  }
}

// Runs one unit; false when it did not compile or failed.
bool run_unit(JSContext* cx, scr_console* c, bool interactive, uint32_t len, uint32_t line) {
  scr_run_mark running;
  JS::RootedObject g(cx, c->global);
  JSAutoRealm ar(cx, g);
  JS_ClearPendingException(cx);
  JS::CompileOptions co(cx);
  co.setLine(line);
  JS::SourceText<mozilla::Utf8Unit> text;
  JS::RootedValue rv(cx);
  if (!text.init(cx, reinterpret_cast<const char*>(g_text), len, JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, co, text, &rv)) {
    report(cx, c);
    return false;
  }
  if (!interactive || rv.isUndefined()) return true;
  JS::RootedString s(cx, JS::ToString(cx, rv));
  JS::UniqueChars t = s ? JS_EncodeStringToUTF8(cx, s) : nullptr;
  if (!t) {
    report(cx, c);
    return false;
  }
  put_fmt(c, "%s\n", t.get());
  return true;
}

// The loop keeps the mode it started in; a reinit takes effect at the next step, which follows
// at once: an interactive loop ends after the unit that called it (on a port that keeps working
// it would otherwise never end, and the new mode never come).
int32_t repl(JSContext* cx, scr_console* c) {
  const bool interactive = c->interactive != 0;
  for (uint32_t units = 0;; ++units) {
    put(c, PROMPT, sizeof PROMPT - 1);
    const int32_t len = interactive ? read_unit(cx, c) : read_frame(c);
    if (len < 0) return len;
    if (!interactive && len == 0) return 0;
    c->reinit_asked = 0;
    if (!run_unit(cx, c, interactive, uint32_t(len), units)) return SCR_ERR_SETUP;
    if (!interactive || c->reinit_asked) return 0;
  }
}

// The console's global: a fresh one when due, and always for an upload.
bool set_up(JSContext* cx, scr_console* c) {
  if (c->global && !c->renew && c->interactive) return true;
  scr_console_end(c);
  c->renew = 0;
  JSObject* g = scr_global_new(cx);
  if (!g) return false;
  scr_run_mark in_engine;
  JS::RootedObject rg(cx, g);
  JSAutoRealm ar(cx, rg);
  if (!JS_DefineFunctions(cx, rg, CONSOLE_FNS)) {
    scr_global_free(g);
    return false;
  }
  c->global = g;
  return true;
}

// ---- the unit's serial ports ----

uint32_t uart_of(void* dev) { return uint32_t(reinterpret_cast<uintptr_t>(dev)); }

int32_t uart_read(void* dev, uint8_t* buf, uint32_t n) { return HWM_pvg_get_uart(uart_of(dev), buf, int32_t(n)); }

// The bytes in one call; the rest tried again after 50 ms while the port takes part of them, at
// most 1200 times. A port that takes none of them refused the write (a fault the kernel has
// reported): it is not tried again. The bytes handed over.
uint32_t uart_write(void* dev, const uint8_t* buf, uint32_t n) {
  uint32_t done = 0;
  for (uint32_t tries = 0; done < n && tries <= UART_RETRIES; ++tries) {
    if (tries) tsk_usr_suspend(UART_RETRY_MS);
    const int32_t left = HWM_pvg_put_uart(uart_of(dev), buf + done, int32_t(n - done));
    if (left <= 0) return n;
    if (uint32_t(left) >= n - done) break;
    done = n - uint32_t(left);
  }
  return done;
}

}  // namespace

extern "C" {

uint32_t scr_console_port(uint8_t pair_out[4]) {
  const int32_t own = iohub_cdu_unit_get_own();
  for (uint8_t port = 0; own >= 0 && port < SCR_CONSOLE_PORTS; ++port) {
    uint8_t pair[4] = {};
    if (!iohub_cnfg_file_get_pair(uint8_t(own), port, pair) || pair[0] != CONSOLE_FUNCTION) continue;
    if (pair_out) memcpy(pair_out, pair, sizeof pair);
    return port;
  }
  return SCR_NO_PORT;
}

int32_t scr_console_uart_step(scr_console* c) {
  if (!c) return SCR_ERR_SETUP;
  uint8_t pair[4] = {};
  const uint32_t port = scr_console_port(pair);
  if (port == SCR_NO_PORT) {
    c->uart = uint8_t(SCR_NO_PORT);
    return 0;
  }
  if (port != c->uart) {
    HWM_pvg_set_uart(port, pair[2], pair[3], UART_FLAGS);
    c->uart = uint8_t(port);
    c->port = scr_port{reinterpret_cast<void*>(uintptr_t(port)), uart_read, uart_write};
  }
  return scr_console_step(scr_task_cx(), c);
}

void scr_console_init(scr_console* c, const scr_port* port) {
  memset(c, 0, sizeof *c);
  c->interactive = 1;
  c->renew = 1;
  c->uart = uint8_t(SCR_NO_PORT);
  if (port) c->port = *port;
}

bool scr_frame_ok(const uint8_t* frame, uint32_t n) {
  return frame && n >= SCR_FRAME_CHECK && utl_crc32_calc(frame, n, CRC_START) == 0;
}

int32_t scr_console_step(JSContext* cx, scr_console* c) {
  if (!cx || !c) return SCR_ERR_SETUP;
  JS_SetContextPrivate(cx, c);
  if (!set_up(cx, c)) return SCR_ERR_SETUP;
  const int32_t r = repl(cx, c);
  if (c->report_exit) {
    put_fmt(c, "exit_code=%i%c\n", int(c->exit_code), SCR_FRAME_END);
    c->exit_code = 0;
  }
  return r;
}

void scr_console_end(scr_console* c) {
  if (!c || !c->global) return;
  scr_global_free(c->global);
  c->global = nullptr;
}

}  // extern "C"
