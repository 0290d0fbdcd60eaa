// The display manager's key and knob input task (task 7 "CDP IO"): every 40 ms it reads the
// bezel's 96 key bits and 18 knob step counts, merges in the remote controllers' and the
// injected keys and knobs, runs a state machine per key (debounce, down, short, long and end
// codes, auto-repeat, stuck keys) and hands each key message 0x803F to the key router.
#pragma once
#include <cstdint>

#include "cdp_key_intf.h"

enum : uint32_t {
  CDP_IO_TASK_ID = 7,
  CDP_IO_MSG_SIZE = 10,       // the task's queue delivers 10 bytes
  CDP_IO_QUEUE_DEPTH = 32,
  CDP_IO_PERIOD_MS = 40,
  CDP_IO_CPU_BUDGET = 100,    // in a window of CDP_IO_PERIOD_MS
  CDP_IO_KEY_CNT = 96,
  CDP_IO_KNOB_CNT = 18,
  CDP_IO_RING_CNT = 16,
  CDP_IO_KEY_ACTV_MAX = 4,    // the key-activity countdown after input
};

// Kinds of the input message (byte 0).
enum : uint8_t {
  CDP_IO_MSG_INJECT = 0,      // any task: [4] key bit or knob index, [5] knob step, [6] pressed
  CDP_IO_MSG_RMT_KEY = 1,     // I/O process B: [2..3] code, [5] pressed, [6..7] second code, [8] source, [9] release all
  CDP_IO_MSG_RMT_KNOB = 2,    // I/O process B: [2..3] knob code, [4] steps, [8] source
  CDP_IO_MSG_ACCEL = 3,       // [2] knob acceleration factor
  CDP_IO_MSG_ACCEL_FLAG = 4,  // and above: [2..3] knob code, [4] acceleration flag
};

// Key states.
enum : uint8_t { CDP_IO_IDLE = 0, CDP_IO_HELD = 1, CDP_IO_LONG = 2, CDP_IO_REPEAT = 3, CDP_IO_STUCK = 4 };

// One key's record.
struct cdp_io_key {
  uint8_t key_state;
  uint8_t key_src;      // 0 bezel, 1..4 remote controllers and mode controllers
  uint8_t long_row;     // row of the long-press table, 255 none
  uint32_t long_due;
  uint16_t repeat_cnt;
  uint32_t repeat_due;
  uint32_t stuck_due;
};

// A look for I/O process C's store that keeps a miss: while the store is missing (its process
// has not made it yet) it is looked for once a second, not by opening its file at every read.
struct cdp_store_c_look {
  uint8_t missed;      // the store was not there at the last look
  uint32_t miss_ms;    // when that look was
};

extern "C" {
// True when the store is mapped; a miss is kept for 1000 ms.
bool cdp_store_c_attached(cdp_store_c_look* look);
// The key-activity countdown (0..4) that the manager passes on with its phase messages: set to
// 4 by this task on input, counted down by the manager (read and written with __atomic).
extern uint8_t cdp_mngr_key_actv;

// Task entry; never returns.
void cdp_io_main(void);
// Called by the manager before it starts the task: settings, ring and all key and knob state.
void cdp_io_init(void);
// The merged key bits (out: three words); true when any is set.
bool cdp_io_read_keys(uint32_t* out);
// The merged knob steps (out: 18); true when any is non-zero.
bool cdp_io_read_knobs(int8_t* out);
// One scan of the keys / knobs; true when a key message went out.
bool cdp_io_scan_keys(void);
bool cdp_io_scan_knobs(void);
// A held or released key through its state machine; true when a key message went out.
bool cdp_io_key_chg(uint32_t bit, bool pressed, bool remote, uint32_t now);
// The ring's input records (10 bytes each) by kind.
void cdp_io_inject(const uint8_t* msg);
void cdp_io_rmt_key(const uint8_t* msg);
void cdp_io_rmt_knob(const uint8_t* msg);
// Returns the remote controller's focus to its default after a period without activity.
void cdp_io_focus_timer(bool activity);
// The accelerated step of a knob for the factor.
int8_t cdp_io_accel(int8_t step, uint8_t factor);
// The key record of a bit (tests and the manager's diagnostics).
const cdp_io_key* cdp_io_key_rec(uint32_t bit);
// Clears this display's autopilot key bits and selector bytes in its control packet when any
// is set, and sends the packet again.
void cdp_mngr_ap_keys_clear(void);
}
