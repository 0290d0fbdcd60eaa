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

#include "scr_host.h"
#include "tsk_usr.h"
#include "utl_crc.h"

namespace {

enum : uint8_t { BS = 8, CR = '\r', LF = '\n' };
enum : uint32_t { CRC_START = 0xFFFFFFFFu, BUF_LAST = SCR_REPL_BUF_SIZE - 1 };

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

// More bytes of the port into the raw buffer, waiting for them; false on a read error.
bool fill_raw(scr_console* c, int32_t* err) {
  if (c->raw_at < c->raw_cnt) return true;
  c->raw_at = c->raw_cnt = 0;
  for (uint32_t tries = 0;; ++tries) {
    const int32_t n = c->port.read ? c->port.read(c->port.dev, c->raw, sizeof c->raw) : -1;
    if (n < 0) {
      *err = n;
      return false;
    }
    if (n > 0) {
      c->raw_cnt = uint32_t(n);
      return true;
    }
    tsk_usr_suspend(quiet_sleep_ms(tries));
  }
}

// Upload mode: the bytes up to the frame's end; the script's length when the check passes, 0
// when it fails or nothing came, negative on a read error or a frame too long.
int32_t read_frame(scr_console* c) {
  uint32_t len = 0;
  for (;;) {
    int32_t err = 0;
    if (!fill_raw(c, &err)) return len ? 0 : err;
    while (c->raw_at < c->raw_cnt) {
      const uint8_t b = c->raw[c->raw_at++];
      if (b == SCR_FRAME_END) {
        g_text[len] = 0;
        return scr_frame_ok(g_text, len) ? int32_t(len - SCR_FRAME_CHECK) : 0;
      }
      if (len >= BUF_LAST) return SCR_ERR_NOMEM;
      g_text[len++] = b;
    }
  }
}

// Interactive mode: lines edited as they arrive, until the text is a whole unit; its length, or
// a negative error.
int32_t read_unit(JSContext* cx, scr_console* c, JS::HandleObject g) {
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
      if (JS_Utf8BufferIsCompilableUnit(cx, g, reinterpret_cast<const char*>(g_text), len)) return int32_t(len);
    }
  }
}

// Runs one unit; false when it did not compile or failed.
bool run_unit(JSContext* cx, scr_console* c, bool interactive, uint32_t len, uint32_t line) {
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

// The loop keeps the mode it started in; a reinit takes effect at the next step.
int32_t repl(JSContext* cx, scr_console* c) {
  JS::RootedObject g(cx, c->global);
  JSAutoRealm ar(cx, g);
  const bool interactive = c->interactive != 0;
  for (uint32_t units = 0;; ++units) {
    put(c, PROMPT, sizeof PROMPT - 1);
    const int32_t len = interactive ? read_unit(cx, c, g) : read_frame(c);
    if (len < 0) return len;
    if (!interactive && len == 0) return 0;
    if (!run_unit(cx, c, interactive, uint32_t(len), units)) return SCR_ERR_SETUP;
    if (!interactive) return 0;
  }
}

// The console's global: a fresh one when due, and always for an upload.
bool set_up(JSContext* cx, scr_console* c) {
  if (c->global && !c->renew && c->interactive) return true;
  scr_console_end(c);
  c->renew = 0;
  JSObject* g = scr_global_new(cx);
  if (!g) return false;
  JS::RootedObject rg(cx, g);
  JSAutoRealm ar(cx, rg);
  if (!JS_DefineFunctions(cx, rg, CONSOLE_FNS)) {
    scr_global_free(g);
    return false;
  }
  c->global = g;
  return true;
}

}  // namespace

extern "C" {

void scr_console_init(scr_console* c, const scr_port* port) {
  memset(c, 0, sizeof *c);
  c->interactive = 1;
  c->renew = 1;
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
