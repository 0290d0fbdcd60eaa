// The script host of the diagnostics task: the engine's start and its clock, one engine context
// per task, the script globals with their host functions, the runs of script text and the error
// report text that both the page scripts and the serial console show.
#include "scr_host.h"

#include <jsapi.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Date.h>
#include <js/ErrorReport.h>
#include <js/friend/ErrorMessages.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/Array.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_arnc_diag.h"
#include "iop_zok_intf.h"
#include "mon_log_intf.h"
#include "sys_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char RPT_SRC[] = "SCR_process";

enum : uint32_t {
  RPT_LINE_CUT = 408,
  CX_MAX_BYTES = 32u << 20,
  GLOBALS_MAX = 16,
  TAB_STOP = 8,
  CARD_PATH_MAX = 48,
  FILE_MODE = 78,
  FILE_FLAGS = 1809,
  PXO1_CODE = 256,
  PXO2_CODE = 512,
  HSDB_TYPE_MAX = 4,
  HSDB_PIPES = 3,
  SCRIPT_FILES_MAX = 16,
  WATCH_MAX = 8,
  WATCH_POLL_MS = 50,
};
enum : int32_t { FIL_ERR_LOW = -60 };
// Seconds from 1970-01-01 to 1990-01-01, less the day the system date counts from.
constexpr double SYS_EPOCH_S = 631152000.0 - 86400.0;
constexpr double FLOAT_LIMIT = 1e25;

// ---- the report text ----

struct text_out {
  char* at;
  uint32_t size, len;
  bool cut;
  void put(const char* s, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      if (len + 1 >= size) {
        cut = true;
        return;
      }
      at[len++] = s[i];
    }
  }
  void put(const char* s) { put(s, static_cast<uint32_t>(strlen(s))); }
};

uint32_t make_prefix(const scr_err_rpt* r, char* p, uint32_t size) {
  int n = 0;
  p[0] = 0;
  if (r->file && r->file[0]) n += snprintf(p + n, size - n, "%s:", r->file);
  if (r->line && n < int(size)) n += snprintf(p + n, size - n, "%u:", unsigned(r->line));
  if (r->warning && n < int(size)) n += snprintf(p + n, size - n, "%swarning: ", r->strict ? "strict " : "");
  return n < int(size) ? uint32_t(n) : size - 1;
}

// prefix, one '.' for each column before the error (a tab to the next stop) and the caret, cut.
void caret_line(const char* prefix, const char* src, uint32_t tok, char* out) {
  uint32_t n = 0;
  for (const char* p = prefix; *p && n < SCR_CARET_MAX; ++p) out[n++] = *p;
  uint32_t col = 0;
  for (uint32_t i = 0; i < tok && src[i]; ++i) {
    const uint32_t to = src[i] == '\t' ? (col / TAB_STOP + 1) * TAB_STOP : col + 1;
    for (; col < to; ++col)
      if (n < SCR_CARET_MAX) out[n++] = '.';
  }
  for (const char* p = "^\n"; *p && n < SCR_CARET_MAX; ++p) out[n++] = *p;
  out[n] = 0;
}

// ---- the engine's clock: the system date ----

double sys_clock_us(double, JSContext*) {
  uint32_t dt = 0;
  SYS_get_date_time(&dt);
  return (double(dt) + SYS_EPOCH_S) * 1e6;
}

// ---- the task's context and its globals, kept from collection ----

// Under ThreadSanitizer the engine misjudges the task threads' stacks: it reports its own
// start-up as too deep a recursion a few kilobytes from the thread's start. Its stack check is
// off there; every other build has the quota.
size_t native_stack_quota() {
#if defined(__SANITIZE_THREAD__)
  return 0;
#else
  return SCR_STACK_QUOTA;
#endif
}

struct task_scr {
  JSContext* cx;
  JS::PersistentRootedObject* globals[GLOBALS_MAX];
  uint32_t run_depth;   // runs of script text under way on this task
  int32_t watch;        // the task's place in the watch list, -1 before it has one
  bool stopped;         // the run under way was stopped as a runaway
  uint32_t gc_step;     // a collection follows a run once the heap has grown by this much
  uint32_t gc_base;     // the heap's size after the last collection
};
thread_local task_scr t_scr{nullptr, {}, 0, -1, false, SCR_GC_STEP_CONSOLE, 0};

// After a run: a collection once the heap has grown by the task's step since the last one.
void collect_when_grown() {
  JSContext* cx = t_scr.cx;
  if (!cx) return;
  if (JS_GetGCParameter(cx, JSGC_BYTES) < t_scr.gc_base + t_scr.gc_step) return;
  JS_GC(cx);
  t_scr.gc_base = JS_GetGCParameter(cx, JSGC_BYTES);
}
// Contexts not yet ended, in every task: the engine ends only when none is left.
std::atomic<uint32_t> g_live_cx{0};

// ---- the runaway-script stop ----

// Each context's run under way, as the watch sees it: a run that has gone on past the limit by
// the kernel's clock is interrupted and ends as a runaway. The watch is one thread of the
// process that looks every 50 ms; the list's lock keeps a context from ending while it is asked.
struct run_watch {
  JSContext* cx;
  bool running, asked;
  uint32_t since;
};
std::mutex g_watch_mtx;
run_watch g_watch[WATCH_MAX];
// Made once and never destroyed unless joined: a process that ends with a context left (its task
// ended in the middle of a run) ends with the watch still running.
std::thread* g_watch_thread = nullptr;
bool g_watch_stop = false;
uint32_t (*g_run_clock)(void) = TSK_pvg_get_timer;

void watch_loop() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(WATCH_POLL_MS));
    std::lock_guard<std::mutex> l(g_watch_mtx);
    if (g_watch_stop) return;
    const uint32_t now = g_run_clock();
    for (run_watch& w : g_watch) {
      if (!w.cx || !w.running || w.asked || now - w.since <= SCR_RUN_LIMIT_MS) continue;
      w.asked = true;
      JS_RequestInterruptCallback(w.cx);
    }
  }
}

bool on_interrupt(JSContext*) {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  if (t_scr.watch < 0 || !g_watch[t_scr.watch].asked) return true;
  t_scr.stopped = true;
  return false;
}

void watch_start_run() {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  t_scr.stopped = false;
  if (t_scr.watch < 0) return;
  run_watch& w = g_watch[t_scr.watch];
  w.running = true;
  w.asked = false;
  w.since = g_run_clock();
}

void watch_end_run() {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  if (t_scr.watch >= 0) g_watch[t_scr.watch].running = false;
}

// The context into the watch list; false when the list is full (the context is then not made).
bool watch_add(JSContext* cx) {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  for (uint32_t i = 0; i < WATCH_MAX; ++i) {
    if (g_watch[i].cx) continue;
    g_watch[i] = run_watch{cx, false, false, 0};
    t_scr.watch = int32_t(i);
    return true;
  }
  return false;
}

void watch_remove() {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  if (t_scr.watch >= 0) g_watch[t_scr.watch] = run_watch{};
  t_scr.watch = -1;
}

void watch_end() {
  {
    std::lock_guard<std::mutex> l(g_watch_mtx);
    g_watch_stop = true;
  }
  if (!g_watch_thread) return;
  g_watch_thread->join();
  delete g_watch_thread;
  g_watch_thread = nullptr;
}

// The task's thread ends: its context goes with it, unless the thread was ended in the middle of
// a run, whose frames the context still holds (it is then left as it is).
void end_of_task() {
  if (t_scr.run_depth == 0) scr_task_cx_end();
}

// The end of the process: the engine ends once every context has ended.
void end_of_process() {
  if (g_live_cx.load() == 0) scr_engine_end();
}

const JSClass GLOBAL_CLASS = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

bool keep_global(JSContext* cx, JSObject* g) {
  for (JS::PersistentRootedObject*& slot : t_scr.globals) {
    if (slot) continue;
    slot = new JS::PersistentRootedObject(cx, g);
    return true;
  }
  return false;
}

// ---- host functions: argument checks apart from the work ----

bool bad_args(JSContext* cx, const char* fn, unsigned argc) {
  JS_ReportErrorASCII(cx, "invalid args %i to %s\n", int(argc), fn);
  return false;
}

// A string argument as bytes (Latin-1); false when the engine cannot give it.
bool arg_bytes(JSContext* cx, JS::HandleValue v, JS::UniqueChars* out) {
  JS::RootedString s(cx, JS::ToString(cx, v));
  if (!s) return false;
  *out = JS_EncodeStringToLatin1(cx, s);
  return *out != nullptr;
}

bool int_args(JSContext* cx, const JS::CallArgs& a, int32_t* out, unsigned n) {
  for (unsigned i = 0; i < n; ++i)
    if (!JS::ToInt32(cx, a[i], &out[i])) return false;
  return true;
}

// ---- files on data card 0 ----

// The handles FIL_open gave this task's scripts: FIL_write and FIL_close take only these, never
// the task's other files (the archive the pages are read from, for one).
struct script_files {
  int32_t h[SCRIPT_FILES_MAX];
  uint32_t n;
  bool has(int32_t v) const {
    for (uint32_t i = 0; i < n; ++i)
      if (h[i] == v) return true;
    return false;
  }
  void forget(int32_t v) {
    for (uint32_t i = 0; i < n; ++i)
      if (h[i] == v) h[i] = h[--n];
  }
};
thread_local script_files t_files;

// A name that stays in the card's folder: not empty, no leading '/', no '\\' and no ".."
// component.
bool name_stays_on_card(const char* name) {
  if (!name[0] || name[0] == '/' || strchr(name, '\\')) return false;
  for (const char* p = name; *p;) {
    const char* end = strchr(p, '/');
    const size_t len = end ? size_t(end - p) : strlen(p);
    if (len == 2 && p[0] == '.' && p[1] == '.') return false;
    if (!end) break;
    p = end + 1;
  }
  return true;
}

// A handle argument in either number form: whole numbers come as integers, as FIL_open's double
// may come back from arithmetic; false when it is not a number.
bool handle_arg(JSContext* cx, JS::HandleValue v, int32_t* h) { return v.isNumber() && JS::ToInt32(cx, v, h); }

bool fil_open(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1 || !a[0].isString()) return bad_args(cx, "FIL_open", argc);
  JS::UniqueChars name;
  if (!arg_bytes(cx, a[0], &name)) return false;
  if (strlen(name.get()) > SCR_FILE_NAME_MAX) {
    JS_ReportErrorASCII(cx, "filename too long to FIL_open\n");
    return false;
  }
  if (!name_stays_on_card(name.get())) {
    JS_ReportErrorASCII(cx, "invalid filename to FIL_open\n");
    return false;
  }
  if (t_files.n >= SCRIPT_FILES_MAX) {
    JS_ReportErrorASCII(cx, "too many files open to FIL_open\n");
    return false;
  }
  char path[CARD_PATH_MAX];
  snprintf(path, sizeof path, "/mnt/card0/%s", name.get());
  const int32_t h = fil_usr_open(path, FILE_MODE, FILE_FLAGS);
  if (h > 0 || h < FIL_ERR_LOW) t_files.h[t_files.n++] = h;
  // A handle stays in floating-point form, as the scripts have always been given it.
  a.rval().setDouble(double(h));
  return true;
}

bool fil_close(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  int32_t h = 0;
  if (argc != 1 || !handle_arg(cx, a[0], &h)) return bad_args(cx, "FIL_close", argc);
  if (!t_files.has(h)) {
    JS_ReportErrorASCII(cx, "invalid file handle %i to FIL_close\n", int(h));
    return false;
  }
  t_files.forget(h);
  a.rval().setInt32(fil_usr_close(h));
  return true;
}

bool fil_write(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  int32_t h = 0;
  if (argc != 2 || !a[1].isString() || !handle_arg(cx, a[0], &h)) return bad_args(cx, "FIL_write", argc);
  if (!t_files.has(h)) {
    JS_ReportErrorASCII(cx, "invalid file handle %i to FIL_write\n", int(h));
    return false;
  }
  JS::UniqueChars text;
  if (!arg_bytes(cx, a[1], &text)) return false;
  a.rval().setInt32(fil_usr_write(h, text.get(), uint32_t(strlen(text.get()))));
  return true;
}

bool alrt_is_set(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1) return bad_args(cx, "SYS_alrt_is_set", argc);
  uint16_t id = 0;
  if (!JS::ToUint16(cx, a[0], &id)) return false;
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  memcpy(rec, &id, sizeof id);
  a.rval().setInt32(sys_usr_alrt_is_set(rec) ? 1 : 0);
  return true;
}

// The bytes of a packet of one of the three stores at the offset; false when the packet is not
// valid (or stale) or does not reach that far.
bool hsdb_read(int32_t pipe, uint16_t id, int32_t ofst, uint32_t size, uint8_t* out) {
  if (ofst < 0 || ofst > UINT16_MAX) return false;
  const uint16_t at = uint16_t(ofst), n = uint16_t(size);
  switch (pipe) {
    case 0: return iohub_b_pkt_read_part(id, at, n, out) == 1;
    case 1: return iohub_c_pkt_get_part(id, at, n, out) == 1;
    default: return iohub_d_pkt_get_part(id, at, n, out) == 1;
  }
}

uint32_t hsdb_size(int32_t type) { return type == 1 || type == 2 ? 4 : type == 3 ? 2 : 1; }

// The value read, by its type, when it passes its check.
void hsdb_value(int32_t type, const uint8_t* b, JS::MutableHandleValue rv) {
  switch (type) {
    case 2: {
      float f;
      memcpy(&f, b, 4);
      if (std::isfinite(f) && f >= -FLOAT_LIMIT && f <= FLOAT_LIMIT) rv.setDouble(double(f));
      return;
    }
    case 3: {
      int16_t v;
      memcpy(&v, b, 2);
      rv.setInt32(v);
      return;
    }
    case 1: {
      uint32_t v;
      memcpy(&v, b, 4);
      rv.setNumber(v);
      return;
    }
    default: rv.setInt32(b[0]); return;
  }
}

bool hsdb_data(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 4) return bad_args(cx, "IOP_get_hsdb_data", argc);
  int32_t v[4];
  if (!int_args(cx, a, v, 4)) return false;
  const int32_t pipe = v[0], type = v[2], ofst = v[3];
  if (type < 0 || type > int32_t(HSDB_TYPE_MAX)) {
    JS_ReportErrorASCII(cx, "invalid type to IOP_get_hsdb_data\n");
    return false;
  }
  if (pipe < 0 || pipe >= int32_t(HSDB_PIPES)) {
    JS_ReportErrorASCII(cx, "invalid pipe IOP_get_hsdb_data\n");
    return false;
  }
  a.rval().setNaN();
  uint8_t b[4] = {};
  if (hsdb_read(pipe, uint16_t(v[1]), ofst, hsdb_size(type), b)) hsdb_value(type, b, a.rval());
  return true;
}

bool arnc_label(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 4) return bad_args(cx, "IOP_get_arnc_diag_label", argc);
  int32_t code = 0;
  if (a[0].isString()) {
    JS::UniqueChars unit;
    if (!arg_bytes(cx, a[0], &unit)) return false;
    if (strcmp(unit.get(), "PXO1") == 0) code = PXO1_CODE;
    else if (strcmp(unit.get(), "PXO2") == 0) code = PXO2_CODE;
    else {
      JS_ReportErrorLatin1(cx, "unknown lru %s\n", unit.get());
      return false;
    }
  } else if (!JS::ToInt32(cx, a[0], &code)) {
    return false;
  }
  uint32_t rcvr = 0, label = 0;
  if (!JS::ToUint32(cx, a[1], &rcvr) || !JS::ToUint32(cx, a[3], &label)) return false;
  const bool flag = JS::ToBoolean(a[2]);
  a.rval().setNumber(iop_arnc_diag_query(uint32_t(code), rcvr, flag ? 1 : 0, label));
  return true;
}

// ---- the maintenance log's entries as script objects ----

// The 64-byte log record: id, points, flags, time, position (tag, address), values, their types.
enum : uint32_t {
  LOG_PTS = 2, LOG_FLAGS = 3, LOG_TIME = 4, LOG_TAG = 8, LOG_ADDR = 10, LOG_VALUES = 12, LOG_TYPES = 52,
  LOG_POINTS_MAX = 10,
};
enum : uint8_t { LOG_SET = 0x1, LOG_INHIBIT = 0x2, VAL_BYTE = 0, VAL_FLOAT = 2, VAL_SHORT = 3 };

bool set_int(JSContext* cx, JS::HandleObject o, const char* name, int32_t v) {
  JS::RootedValue val(cx, JS::Int32Value(v));
  return JS_SetProperty(cx, o, name, val);
}

void point_value(const uint8_t* e, uint32_t i, JS::MutableHandleValue v) {
  const uint8_t* at = e + LOG_VALUES + 4 * i;
  switch (e[LOG_TYPES + i]) {
    case VAL_BYTE: v.setInt32(at[0]); return;
    case VAL_FLOAT: {
      float f;
      memcpy(&f, at, 4);
      v.setDouble(double(f));
      return;
    }
    case VAL_SHORT: v.setInt32(int16_t(utl_get_le16(at))); return;
    default: v.setInt32(int32_t(utl_get_le32(at))); return;
  }
}

// The entry object of a record; false when the engine could not make it.
bool log_entry(JSContext* cx, const uint8_t* e, bool with_pos, JS::MutableHandleValue rv) {
  JS::RootedObject o(cx, JS_NewPlainObject(cx));
  if (!o) return false;
  const uint32_t t = utl_get_le32(e + LOG_TIME);
  const date_type d = utl_secs_to_date(t);
  const utl_tod_type tod = utl_secs_to_time(t);
  const uint32_t pts = e[LOG_PTS] < LOG_POINTS_MAX ? uint32_t(e[LOG_PTS]) : uint32_t(LOG_POINTS_MAX);
  bool ok = set_int(cx, o, "id", utl_get_le16(e)) && set_int(cx, o, "year", d.year) && set_int(cx, o, "month", d.month) &&
            set_int(cx, o, "day", d.day) && set_int(cx, o, "hour", tod.hour) && set_int(cx, o, "minute", tod.minute) &&
            set_int(cx, o, "second", tod.second) && set_int(cx, o, "inhibit", (e[LOG_FLAGS] & LOG_INHIBIT) ? 1 : 0) &&
            set_int(cx, o, "set", (e[LOG_FLAGS] & LOG_SET) ? 1 : 0) && set_int(cx, o, "pts", int32_t(pts));
  if (ok && with_pos) ok = set_int(cx, o, "tag", utl_get_le16(e + LOG_TAG)) && set_int(cx, o, "addr", utl_get_le16(e + LOG_ADDR));
  JS::RootedObject data(cx, ok ? JS::NewArrayObject(cx, LOG_POINTS_MAX) : nullptr);
  if (!data) return false;
  JS::RootedValue v(cx);
  for (uint32_t i = 0; i < LOG_POINTS_MAX; ++i) {
    if (i < pts) point_value(e, i, &v);
    else v.setNull();
    if (!JS_SetElement(cx, data, i, v)) return false;
  }
  JS::RootedValue dv(cx, JS::ObjectValue(*data));
  if (!JS_SetProperty(cx, o, "data", dv)) return false;
  rv.setObject(*o);
  return true;
}

bool log_data(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 2 || !a[0].isNumber()) return bad_args(cx, "MON_get_log_data", argc);
  int32_t log = 0;
  uint32_t index = 0;
  if (!JS::ToInt32(cx, a[0], &log) || !JS::ToUint32(cx, a[1], &index)) return false;
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  if (!mon_log_intf_get_entry(index, uint8_t(log), e)) return true;
  return log_entry(cx, e, false, a.rval());
}

// The first or last entry of a log.
bool log_end(JSContext* cx, unsigned argc, JS::Value* vp, const char* fn, bool (*get)(uint8_t, uint8_t*)) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1) return bad_args(cx, fn, argc);
  int32_t log = 0;
  if (!JS::ToInt32(cx, a[0], &log)) return false;
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  if (!get(uint8_t(log), e)) return true;
  return log_entry(cx, e, true, a.rval());
}
bool log_first(JSContext* cx, unsigned argc, JS::Value* vp) {
  return log_end(cx, argc, vp, "MON_get_log_first", mon_log_intf_get_first);
}
bool log_last(JSContext* cx, unsigned argc, JS::Value* vp) {
  return log_end(cx, argc, vp, "MON_get_log_last", mon_log_intf_get_last);
}

// The entry after or before the one at (tag, address) of a log.
bool log_step(JSContext* cx, unsigned argc, JS::Value* vp, bool (*get)(uint8_t, uint8_t*)) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 3 || !a[0].isNumber()) return bad_args(cx, "MON_get_log_data", argc);
  int32_t v[3];
  if (!int_args(cx, a, v, 3)) return false;
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  utl_put_le16(e + LOG_TAG, uint16_t(v[0]));
  utl_put_le16(e + LOG_ADDR, uint16_t(v[1]));
  if (!get(uint8_t(v[2]), e)) return true;
  return log_entry(cx, e, true, a.rval());
}
bool log_next(JSContext* cx, unsigned argc, JS::Value* vp) { return log_step(cx, argc, vp, mon_log_intf_get_next); }
bool log_prev(JSContext* cx, unsigned argc, JS::Value* vp) { return log_step(cx, argc, vp, mon_log_intf_get_prev); }

bool log_save(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  mon_log_intf_save();
  return true;
}

bool dscrt_in(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1) return bad_args(cx, "IOP_get_dscrt_in_data", argc);
  int32_t n = 0;
  if (!JS::ToInt32(cx, a[0], &n)) return false;
  uint8_t v = 0;
  if (n >= 0 && iohub_dscrt_data_get_in(uint32_t(n), &v)) a.rval().setInt32(v);
  else a.rval().setNaN();
  return true;
}

// An input number the unit does not have reads as NaN without asking for it.
bool zok_input(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1) return bad_args(cx, "IOP_get_zok_input_data", argc);
  int32_t n = 0;
  if (!JS::ToInt32(cx, a[0], &n)) return false;
  float v = 0;
  if (n >= 0 && uint32_t(n) < IOP_ZOK_INPUTS && iop_zok_get_anlg_in(uint32_t(n), &v)) a.rval().setDouble(double(v));
  else a.rval().setNaN();
  return true;
}

const JSFunctionSpec HOST_FNS[] = {
    JS_FN("FIL_close", fil_close, 1, 0),
    JS_FN("FIL_open", fil_open, 1, 0),
    JS_FN("FIL_write", fil_write, 2, 0),
    JS_FN("IOP_get_arnc_diag_label", arnc_label, 4, 0),
    JS_FN("IOP_get_dscrt_in_data", dscrt_in, 1, 0),
    JS_FN("IOP_get_zok_input_data", zok_input, 1, 0),
    JS_FN("IOP_get_hsdb_data", hsdb_data, 2, 0),
    JS_FN("MON_get_log_data", log_data, 2, 0),
    JS_FN("MON_get_log_first", log_first, 1, 0),
    JS_FN("MON_get_log_last", log_last, 1, 0),
    JS_FN("MON_get_log_next", log_next, 3, 0),
    JS_FN("MON_get_log_prev", log_prev, 3, 0),
    JS_FN("MON_save_log_to_card", log_save, 0, 0),
    JS_FN("SYS_alrt_is_set", alrt_is_set, 1, 0),
    JS_FS_END,
};

// ---- the engine's report as a report record ----

void report_of(JSContext* cx, char* out, uint32_t size) {
  out[0] = 0;
  if (!JS_IsExceptionPending(cx)) {
    // Without an exception a script was stopped: as a runaway, or on purpose without a word
    // (a host function that ends the script silently).
    if (t_scr.stopped) snprintf(out, size, "script stopped: it ran longer than %u ms\n", unsigned(SCR_RUN_LIMIT_MS));
    return;
  }
  JS::ExceptionStack es(cx);
  if (!JS::StealPendingExceptionStack(cx, &es)) {
    snprintf(out, size, "%s", "out of memory\n");
    return;
  }
  JS::ErrorReportBuilder rb(cx);
  if (!rb.init(cx, es, JS::ErrorReportBuilder::WithSideEffects) || !rb.report()) {
    snprintf(out, size, "%s", "uncaught exception\n");
    return;
  }
  const JSErrorReport* e = rb.report();
  char src[SCR_RPT_SIZE];
  const char16_t* lb = e->linebuf();
  if (lb) {
    uint32_t n = 0;
    for (; n < e->linebufLength() && n + 1 < sizeof src && lb[n] != '\n'; ++n) src[n] = lb[n] < 0x100 ? char(lb[n]) : '?';
    src[n] = 0;
  }
  // An error object is reported as its text names it ("ReferenceError: abc is not defined"), a
  // host function's error as its bare message; other thrown values as the engine words it.
  const char* msg = e->message() ? e->message().c_str() : "";
  bool from_host = e->errorNumber == JSMSG_USER_DEFINED_ERROR;
  if (!from_host && JS_GetErrorType(es.exception()).isSome() && rb.toStringResult()) msg = rb.toStringResult().c_str();
  const scr_err_rpt r{e->filename, e->lineno, e->isWarning(), false, msg, lb ? src : nullptr,
                      uint32_t(e->tokenOffset())};
  scr_err_fmt(&r, true, out, size);
}

}  // namespace

extern "C" {

uint32_t scr_err_fmt(const scr_err_rpt* r, bool want_warnings, char* out, uint32_t size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (!r || (r->warning && !want_warnings)) return 0;
  char prefix[SCR_RPT_SIZE];
  make_prefix(r, prefix, sizeof prefix);
  text_out t{out, size, 0, false};
  const char* msg = r->message ? r->message : "";
  for (const char* nl = strchr(msg, '\n'); nl; nl = strchr(msg, '\n')) {
    t.put(prefix);
    t.put(msg, uint32_t(nl - msg));
    t.put("\n");
    msg = nl + 1;
  }
  if (prefix[0]) {
    t.put(prefix);
    t.put("\n");
  }
  t.put(msg);
  t.put("\n");
  if (r->src_line) {
    t.put(":\n");
    t.put(prefix);
    t.put(r->src_line);
    t.put("\n");
    char caret[SCR_CARET_MAX + 1];
    caret_line(prefix, r->src_line, r->tok_ofst, caret);
    t.put(caret);
  }
  out[t.len] = 0;
  if (t.cut) UTL_rpt_err(RPT_SRC, RPT_LINE_CUT, UTL_RPT_DEBUG, nullptr);
  return t.len;
}

bool scr_engine_init(void) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = JS_Init();
    if (!ok) return;
    JS::SetReduceMicrosecondTimePrecisionCallback(sys_clock_us);
    g_watch_thread = new std::thread(watch_loop);
    tsk_usr_at_proc_exit(end_of_process);
  });
  return ok;
}

JSContext* scr_task_cx(void) {
  if (t_scr.cx) return t_scr.cx;
  if (!scr_engine_init()) return nullptr;
  JSContext* cx = JS_NewContext(CX_MAX_BYTES);
  if (!cx) return nullptr;
  JS_SetNativeStackQuota(cx, native_stack_quota());
  if (!JS::InitSelfHostedCode(cx) || !JS_AddInterruptCallback(cx, on_interrupt) || !watch_add(cx)) {
    JS_DestroyContext(cx);
    return nullptr;
  }
  t_scr.cx = cx;
  t_scr.gc_base = JS_GetGCParameter(cx, JSGC_BYTES);
  ++g_live_cx;
  tsk_usr_at_task_end(end_of_task);
  return cx;
}

JSObject* scr_global_new(JSContext* cx) { return scr_global_new_beside(cx, nullptr); }

JSObject* scr_global_new_beside(JSContext* cx, JSObject* beside) {
  if (!cx) return nullptr;
  scr_run_mark in_engine;
  JS::RealmOptions opts;
  if (beside) opts.creationOptions().setExistingCompartment(beside);
  JS::RootedObject g(cx, JS_NewGlobalObject(cx, &GLOBAL_CLASS, nullptr, JS::FireOnNewGlobalHook, opts));
  if (!g) return nullptr;
  JSAutoRealm ar(cx, g);
  if (!JS::InitRealmStandardClasses(cx) || !JS_DefineFunctions(cx, g, HOST_FNS) || !keep_global(cx, g)) return nullptr;
  return g;
}

void scr_pending_report(JSContext* cx, char* out, uint32_t size) {
  scr_run_mark in_engine;
  if (cx && out && size) report_of(cx, out, size);
}

void scr_global_free(JSObject* global) {
  for (JS::PersistentRootedObject*& slot : t_scr.globals) {
    if (!slot || slot->get() != global) continue;
    delete slot;
    slot = nullptr;
  }
}

void scr_task_cx_end(void) {
  if (!t_scr.cx) return;
  for (JS::PersistentRootedObject*& slot : t_scr.globals) {
    delete slot;
    slot = nullptr;
  }
  watch_remove();
  JS_DestroyContext(t_scr.cx);
  t_scr.cx = nullptr;
  --g_live_cx;
}

void scr_engine_end(void) {
  static std::once_flag once;
  if (scr_engine_init()) std::call_once(once, [] {
    watch_end();
    JS_ShutDown();
  });
}

void scr_set_run_clock(uint32_t (*now_ms)(void)) {
  std::lock_guard<std::mutex> l(g_watch_mtx);
  g_run_clock = now_ms ? now_ms : TSK_pvg_get_timer;
}

scr_run_mark::scr_run_mark() {
  if (t_scr.run_depth++ == 0) watch_start_run();
}
scr_run_mark::~scr_run_mark() {
  if (--t_scr.run_depth != 0) return;
  watch_end_run();
  collect_when_grown();
}

void scr_task_set_gc_step(uint32_t bytes) { t_scr.gc_step = bytes; }

bool scr_run(JSContext* cx, JSObject* global, const char* src, uint32_t len, const char* file, uint32_t line,
             char* out, uint32_t out_size) {
  if (!out || out_size == 0) return false;
  out[0] = 0;
  if (!cx || !global || !src) return false;
  scr_run_mark running;
  JS::RootedObject g(cx, global);
  JSAutoRealm ar(cx, g);
  JS::CompileOptions co(cx);
  co.setFileAndLine(file ? file : "", line);
  JS::SourceText<mozilla::Utf8Unit> text;
  JS::RootedValue rv(cx);
  if (!text.init(cx, src, len, JS::SourceOwnership::Borrowed) || !JS::Evaluate(cx, co, text, &rv)) {
    report_of(cx, out, out_size);
    return false;
  }
  JS::RootedString s(cx, JS::ToString(cx, rv));
  JS::UniqueChars c = s ? JS_EncodeStringToUTF8(cx, s) : nullptr;
  if (!c) {
    report_of(cx, out, out_size);
    return false;
  }
  snprintf(out, out_size, "%s", c.get());
  return true;
}

}  // extern "C"
