// Services of the host program that the kernel calls (exported by the host executable).
//
// The time scale and the sleep are needed by every executable that runs the kernel. The rest
// are bound weakly: an executable that runs the kernel without the host program (the kernel's
// own tests and benchmarks) leaves them null, and the kernel then behaves as a unit whose host
// answers no request and shows no keys.
#pragma once
#include <cstdint>

#include "sim_intf.h"

// The flight controls as the host's window reads them (joystick axes and the Ctrl-held keys), for
// the aircraft simulation of demo mode. The window thread writes it; a reader copies it without a
// lock and keeps a copy only when the sequence was even and unchanged around the copy.
struct sim_ctrls_blk {
  uint32_t size;       // 40
  uint32_t seq;        // odd while the window writes
  float axes[4];       // aileron, elevator, rudder, throttle: 0..65535, inverted already where set
  uint8_t bound;       // bit i: axis i is bound to a present device
  uint8_t use_kbd;     // 1: the controls without an axis follow the keys
  uint16_t keys;       // SIM_KEY_* bits of the keys held with Ctrl
  double utc_secs;     // the host's UTC clock, seconds since 1970
};
static_assert(sizeof(sim_ctrls_blk) == 40, "the controls record is 40 bytes");

enum : uint16_t {
  SIM_KEY_AIL_LEFT = 0x01,     // Ctrl-J
  SIM_KEY_AIL_RIGHT = 0x02,    // Ctrl-L
  SIM_KEY_ELEV_UP = 0x04,      // Ctrl-K
  SIM_KEY_ELEV_DOWN = 0x08,    // Ctrl-I
  SIM_KEY_RUD_LEFT = 0x10,     // Ctrl-U
  SIM_KEY_RUD_RIGHT = 0x20,    // Ctrl-O
  SIM_KEY_THR_UP = 0x40,       // Ctrl-Up
  SIM_KEY_THR_DOWN = 0x80,     // Ctrl-Down
};

extern "C" {
int SIM_get_timescale(void);          // percent of real time; 0 stops the kernel clock
void SIM_sleep(uint32_t ms);          // sleeps the calling thread

// The host's answer: a number, a text's simulated address, or 204 when it did nothing.
uint32_t SIM_proc_rqst(uint32_t rqst) __attribute__((weak));
// A consistent copy of the controls record; false when none was had.
bool SIM_get_controls(sim_ctrls_blk* out) __attribute__((weak));
void SIM_boot(void) __attribute__((weak));
// Starts the host's request task: the result of sending it its start event (TSK_OK when sent).
uint32_t SIM_rqst_init(void) __attribute__((weak));
extern sim_intf_blk* SIM_intf __attribute__((weak));
// Entry of the kernel's task 52, the host-request task.
void SIM_rqst_main(void) __attribute__((weak));
// The display mutex, the drawing device and its mutex, handed to the drawing interface.
intptr_t SIM_lock_display(void) __attribute__((weak));
intptr_t SIM_unlock_display(void) __attribute__((weak));
void SIM_load_device(void** out) __attribute__((weak));
void SIM_load_device_mutex(void** out) __attribute__((weak));
// The host's data files by index: bytes read from offset (or an error), and the file's size.
int32_t SIM_file_read(uint32_t idx, void* buf, uint32_t len, uint32_t offset) __attribute__((weak));
int32_t SIM_file_size(uint32_t idx) __attribute__((weak));
extern const int8_t SIM_KNOB_UPDT_VAL[8] __attribute__((weak));
// The host's simulated byte ports (chip selects of the storage devices).
uint8_t SIM_hwm_gp_inp8(uint32_t addr) __attribute__((weak));
void SIM_hwm_gp_outp8(uint32_t addr, uint8_t v) __attribute__((weak));
}

// Host request numbers the kernel issues.
enum : uint32_t {
  SIM_RQST_NONE = 0,
  SIM_RQST_PWRDN = 1,
  SIM_RQST_READ_KEYS = 2,
  SIM_RQST_CARD0_PATH = 8,
  SIM_RQST_CARD1_PATH = 9,
  SIM_RQST_NONVOL_PATH = 11,
  SIM_RQST_SIMDATA_PATH = 12,
  SIM_RQST_UNIT_MODEL = 16,
  SIM_RQST_CARD0_IN = 17,
  SIM_RQST_CARD1_IN = 18,
  SIM_RQST_CFG_PROTECT = 23,
  SIM_RQST_PAUSE = 38,
  SIM_RQST_ADB_CYCLE = 41,
};

// The host's request, or 204 (nothing done) when there is no host.
inline uint32_t sim_host_rqst(uint32_t rqst) { return SIM_proc_rqst ? SIM_proc_rqst(rqst) : 204; }
// Text answers are addresses of the host's static buffers (in simulated memory); empty when
// there is no host.
inline const char* sim_host_text(uint32_t rqst) {
  if (!SIM_proc_rqst) return "";
  uint32_t a = SIM_proc_rqst(rqst);
  return a == 204 || a == 0 ? "" : reinterpret_cast<const char*>(static_cast<uintptr_t>(a));
}
