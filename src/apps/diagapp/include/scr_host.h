// The diagnostics task's script host: the script engine started once per process, one engine
// context per task, script globals with the host functions every script sees (files on the data
// card, unit data, ARINC 429 labels, alerts), the runs of script text and the error report text
// they produce.
#pragma once
#include <cstdint>

struct JSContext;
class JSObject;

enum : uint32_t {
  SCR_RPT_SIZE = 256,          // the callers' report buffers
  SCR_CARET_MAX = 127,         // the caret line of a report is cut to this
  SCR_FILE_NAME_MAX = 29,      // FIL_open's names on data card 0
  // The engine counts its stack from the thread's base: the task threads have 1 MiB stacks,
  // and the display task makes its context deep inside a page's load.
  SCR_STACK_QUOTA = 768 * 1024,
  SCR_RUN_LIMIT_MS = 5000,     // a run of script text longer than this is stopped as a runaway
  SCR_GC_STEP_CONSOLE = 512 * 1024,   // the heap's growth that brings a collection after a run
  SCR_GC_STEP_PAGE = 256 * 1024,
};
enum : int32_t { SCR_ERR_SETUP = -15 };

// One error report as the engine gives it, with its source line narrowed to bytes.
struct scr_err_rpt {
  const char* file;       // null or empty: no file name
  uint32_t line;          // 0: no line number
  bool warning;
  bool strict;
  const char* message;    // its lines separated by '\n'
  const char* src_line;   // null: no source line
  uint32_t tok_ofst;      // the error's position in the source line
};

extern "C" {
// The report's text into out (size bytes, terminated); its length. A text that does not fit ends
// at the buffer's last byte and is reported as a fault. Warnings are written only when wanted.
uint32_t scr_err_fmt(const scr_err_rpt* r, bool want_warnings, char* out, uint32_t size);

// The engine's start, once per process; true when it runs. Its end is due at the end of the
// process, once every task's context has ended.
bool scr_engine_init(void);
// The calling task's engine context, made at its first call; null when the engine cannot run.
// It ends with the task's thread (unless that ends in the middle of a run).
JSContext* scr_task_cx(void);
// A new script global of class "global" in the task's context: the standard classes and the host
// functions on it. Null when any step fails.
JSObject* scr_global_new(JSContext* cx);
// The same in the compartment of the global `beside` (null: a compartment of its own), so that
// the two globals' objects reach each other without wrappers.
JSObject* scr_global_new_beside(JSContext* cx, JSObject* beside);
// Lets the global go (its document or console has ended).
void scr_global_free(JSObject* global);
// Ends the calling task's context with every global it kept.
void scr_task_cx_end(void);
// The engine's end, at the end of the process, after every task's context has ended.
void scr_engine_end(void);
// The pending exception as error report text into out, the exception cleared.
void scr_pending_report(JSContext* cx, char* out, uint32_t size);
// The calling task's collection step (SCR_GC_STEP_CONSOLE unless set): after a run whose heap
// has grown by this much since the last collection, the heap is collected.
void scr_task_set_gc_step(uint32_t bytes);
// The clock that times runs against the runaway limit (null: the kernel's millisecond counter).
void scr_set_run_clock(uint32_t (*now_ms)(void));
// Runs the script text in the global. True when it ran: out holds the result as text. False:
// out holds the error report.
bool scr_run(JSContext* cx, JSObject* global, const char* src, uint32_t len, const char* file, uint32_t line,
             char* out, uint32_t out_size);
}

// Marks a run of script text, or any work that holds stack roots of the engine, on the calling
// task for as long as it lives: a task thread ended inside it leaves its context alone (its stack
// roots are gone with the thread), and the runaway limit times the outermost one.
struct scr_run_mark {
  scr_run_mark();
  ~scr_run_mark();
  scr_run_mark(const scr_run_mark&) = delete;
  scr_run_mark& operator=(const scr_run_mark&) = delete;
};
