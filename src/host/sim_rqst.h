// The host side of the host/kernel interface: the exported SIM_* services and data, the boot
// thread and the kernel stop. Everything here runs on the boot thread or on kernel task
// threads; the main window is reached through the window interface below.
#pragma once
#include <cstdint>

#include "sim_intf.h"

// Start-up calls of the client libraries that the host shares with the task libraries (the
// aviation-database header cache, the interface libraries). Bound weakly: a host built without
// them skips them.
extern "C" {
void adb_init_hdr_cache(void) __attribute__((weak));
void intf_libs_init(void) __attribute__((weak));
}

// What the services need of the main window. send() runs on the window's thread and returns
// its answer (it gives up, answering 0, when the window goes away meanwhile).
class sim_wnd_if {
 public:
  virtual ~sim_wnd_if() = default;
  virtual intptr_t send(uint32_t msg, uintptr_t wparam, intptr_t lparam) = 0;
  virtual void post(uint32_t msg, uintptr_t wparam, intptr_t lparam) = 0;
  virtual void get_rqst_item(uint32_t rqst, uint32_t item, void* out) = 0;
};

// Window requests of sim_wnd_get_rqst_item.
enum : uint32_t {
  SIM_WND_KEYS = 1025,       // out: uint32_t[3]
  SIM_WND_KNOBS = 1026,      // out: uint64_t
  SIM_WND_DEVICE = 1027,     // out: void*
  SIM_WND_MUTEX = 1028,      // out: void*
  SIM_WND_TEXT = 1032,       // out: sim_text_out
  SIM_WND_NUM = 1033,        // out: int32_t
  SIM_WM_MSGBOX = 1029,
  SIM_WM_FAIL_SHOW = 1030,
  SIM_WM_FAIL_WRITE = 1031,
  SIM_WM_LOCK = 1034,
  SIM_WM_LOCK2 = 1035,
  SIM_WM_UNLOCK = 1036,
  SIM_WM_UNLOCK2 = 1037,
  SIM_WM_POWER2 = 1038,
};

struct sim_text_out {
  char* buf;
  uint32_t cap;   // bytes including the terminating NUL
};

enum : uint32_t {
  SIM_ARENA_SIZE = 1024,
  SIM_TEXT_MAX = 260,
};

void sim_set_wnd(sim_wnd_if* w);
sim_wnd_if* sim_wnd();
void sim_wnd_get_rqst_item(uint32_t rqst, uint32_t item, void* out);

// The boot thread: runs SIM_boot, then lingers 10 s. Stopping makes its waits give up.
void sim_start_boot_thread();
void sim_stop_boot_thread();
bool sim_stopping();
// True while the host waits for the power key: the unit is off and a power-down before it has
// written back its file systems.
bool sim_awaiting_power_key();
// The kernel stop of the window's close and power cycle.
void sim_kernel_stop();
void sim_set_timescale(int32_t pct);

// Work the window hands to the host-request task, served at its next periodic wake-up: the
// route file for the prediction tool, and the failure record read from or written to the
// registry (rec: the window's 60-byte record, which it keeps for the program's life).
void sim_rqst_want_route_file();
void sim_rqst_read_failures(uint8_t* rec);
void sim_rqst_write_failures(uint8_t* rec);
// One pass over the handed work (the request task's periodic steps); the tests call it too.
void sim_rqst_serve_handed_work();

// Numeric settings the kernel reads, by item; text settings by item (cut to cap - 1).
int32_t sim_num_item(uint32_t item);
void sim_text_item(uint32_t item, char* buf, uint32_t cap);

extern "C" {
extern sim_intf_blk* SIM_intf;
extern const int8_t SIM_KNOB_UPDT_VAL[8];
void SIM_boot(void);
uint32_t SIM_proc_rqst(uint32_t rqst);
uint32_t SIM_rqst_init(void);
void SIM_rqst_main(void);
intptr_t SIM_lock_display(void);
intptr_t SIM_unlock_display(void);
intptr_t SIM_lock_display2(void);
intptr_t SIM_unlock_display2(void);
void SIM_load_device(void** out);
void SIM_load_device_mutex(void** out);
void SIM_load_dbg_gfx_wnd(const void* rec);
int32_t SIM_file_read(uint32_t idx, void* buf, uint32_t len, uint32_t offset);
int32_t SIM_file_size(uint32_t idx);
uint32_t SIM_set_comm_rx_param(uint32_t port, uint32_t baud_code, uint32_t parity_code);
uint32_t SIM_set_comm_tx_param(uint32_t port, uint32_t baud_code, uint32_t parity_code);
void* SIM_malloc(uint32_t size);
void SIM_sleep(uint32_t ms);
uint8_t SIM_hwm_gp_inp8(uint32_t addr);
void SIM_hwm_gp_outp8(uint32_t addr, uint8_t v);
int SIM_get_timescale(void);

// Task-runtime routines of the host's request task.
uint32_t tsk_usr_reserve_smphr(uint32_t n, int32_t timeout);
uint32_t tsk_usr_release_smphr(uint32_t n);
uint32_t tsk_usr_send_evnt(uint32_t id, uint32_t bits);
uint32_t tsk_usr_wait_evnt(uint32_t* bits);
uint32_t tsk_usr_suspend(uint32_t ms);
int32_t utl_tbl_find_row(const void* key, int32_t key_len, const void* tbl, int32_t row_size, int32_t row_cnt);
}
