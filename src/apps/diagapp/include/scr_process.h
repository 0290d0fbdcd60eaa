// The serial script console of the diagnostics task: the read-evaluate loop over a port, in
// interactive mode (lines edited as they arrive, a "js>" prompt, results written back) or in
// upload mode (one checked frame per run, answered by an exit code), with the console's own
// print, reinit and version functions beside the host functions.
#pragma once
#include <cstdint>

struct JSContext;
class JSObject;

enum : uint32_t {
  SCR_REPL_BUF_SIZE = 0x80000,
  SCR_OUT_MAX = 511,          // formatted output is cut to this
  SCR_FRAME_END = 0xFF,
  SCR_FRAME_CHECK = 4,
  SCR_EXIT_ERROR = 3,
  SCR_CONSOLE_PORTS = 2,      // the console may sit on serial port 0 or 1
  SCR_NO_PORT = 2,
  SCR_FRAME_IDLE_MS = 2000,   // a frame whose check failed is dropped after this long without bytes
};
enum : int32_t { SCR_ERR_NOMEM = -26 };

// The port of a run: read up to n bytes (the count, 0 when none arrived, negative on an error) and
// write n bytes (the count handed over).
struct scr_port {
  void* dev;
  int32_t (*read)(void* dev, uint8_t* buf, uint32_t n);
  uint32_t (*write)(void* dev, const uint8_t* buf, uint32_t n);
};

struct scr_console {
  uint8_t uart;          // the serial port in use: 0 or 1, or 2 for none
  uint8_t interactive;   // 1 interactive mode, 0 upload mode
  uint8_t renew;         // a fresh script global at the next step
  uint8_t report_exit;   // the exit-code line after each run
  int32_t exit_code;     // 0, or 3 after an error report
  int32_t version;       // the language version the scripts asked for
  JSObject* global;
  scr_port port;
  // The port's bytes not yet taken into a unit.
  uint8_t raw[4096];
  uint32_t raw_at, raw_cnt;
  uint8_t after_cr;      // the last byte taken was a carriage return
  uint8_t reinit_asked;  // the unit being run called reinit
};

extern "C" {
// The console at its start: interactive, a fresh global due, no exit-code line.
void scr_console_init(scr_console* c, const scr_port* port);
// True when the frame (script, 4 check bytes) passes its CRC-32 check.
bool scr_frame_ok(const uint8_t* frame, uint32_t n);
// The console's serial port: the first of ports 0 and 1 whose entry in this display's unit
// record has function code 7, its entry into pair_out (when not null); 2 when neither has.
uint32_t scr_console_port(uint8_t pair_out[4]);
// Task 41's console step: the port chosen again (a newly chosen port is set up with its entry's
// baud and format codes), then one console step on it in the task's engine context; nothing
// without a port.
int32_t scr_console_uart_step(scr_console* c);
// One console step on the port: the global set up when due, the loop run, the exit-code line
// written when asked for. The loop's result.
int32_t scr_console_step(JSContext* cx, scr_console* c);
// The console's global let go.
void scr_console_end(scr_console* c);
}
