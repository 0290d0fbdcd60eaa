// The display manager (process 1, task 8 "CDP MNGR"): which display applications run on this
// display for its mode, role and size, the power-up end, reversion and position changes, the
// graphics pools, its screen window, the texture store "/shr_mem/cdp_mngr_intf.shr" and the
// one-second display phase.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_mngr_input.h"
#include "gdi_usr_util.h"

enum : uint32_t {
  CDP_MNGR_PROC = 1,
  CDP_MNGR_TASK = 8,
  CDP_IO_TASK = 7,
  CDP_MNGR_APP_CNT = 19,
  CDP_MNGR_TEX_CNT = 72,
  CDP_MNGR_FNT_CNT = 7,
  CDP_MNGR_INTF_FNT_OFST = 1728,
  CDP_MNGR_INTF_FREE_OFST = 37680,
  CDP_MNGR_INTF_BYTES = 54064,
  CDP_MNGR_PERIOD_MS = 250,
  CDP_MNGR_WND_ID = 43,
  CDP_MNGR_WND_W = 1024,
  CDP_MNGR_WND_H = 768,
  CDP_MNGR_PHASE_ON = 0x8014,
  CDP_MNGR_PHASE_OFF = 0x8015,
  CDP_MNGR_MAP_PHASE = 0x8001,
  CDP_MNGR_DRAW = 0x8022,
  CDP_MNGR_REINIT = 0x20000,
  CDP_MNGR_KEY_ACTV_MAX = 4,
};

// Rows of the image table: the handles by which applications start and stop.
enum cdp_mngr_row : uint32_t {
  CDP_ROW_AFD = 0,
  CDP_ROW_COM_BAR = 1,
  CDP_ROW_CONFIG = 2,
  CDP_ROW_EIS = 3,
  CDP_ROW_INST = 4,
  CDP_ROW_NAV_BAR = 5,
  CDP_ROW_PFD = 6,
  CDP_ROW_PWRP = 7,
  CDP_ROW_SKEY = 8,
  CDP_ROW_STS = 9,
  CDP_ROW_TEST = 10,
  CDP_ROW_TEST_CODE = 11,
  CDP_ROW_MFD = 12,
  CDP_ROW_CHART = 13,
  CDP_ROW_DIAG = 14,
  CDP_ROW_M3D = 15,
  CDP_ROW_MDB = 16,
  CDP_ROW_MPM = 17,
  CDP_ROW_TAWS = 18,
};

struct cdp_mngr_app_row {
  const char* image[3];   // by display size; sizes 1 and 2 null: the size-0 name
  uint32_t proc;
  uint32_t main_task;
  bool phase;
};

// A started application: both zero when this manager has not started the row.
struct cdp_mngr_app_rec {
  uint32_t proc;
  uint32_t task;
};

// Texture entry of the store (24 bytes).
struct cdp_mngr_tex {
  uint32_t name;
  float u0, v0, u1, v1;
  uint8_t loaded;
  uint8_t spare[3];
};
static_assert(sizeof(cdp_mngr_tex) == 24);
static_assert(offsetof(cdp_mngr_tex, u0) == 4);
static_assert(offsetof(cdp_mngr_tex, loaded) == 20);
static_assert(CDP_MNGR_TEX_CNT * sizeof(cdp_mngr_tex) == CDP_MNGR_INTF_FNT_OFST);
static_assert(CDP_MNGR_INTF_FNT_OFST + CDP_MNGR_FNT_CNT * sizeof(gdi_usr_fnt_rec) == CDP_MNGR_INTF_FREE_OFST);
static_assert(CDP_MNGR_INTF_FREE_OFST + 16384 == CDP_MNGR_INTF_BYTES);

// Row of the texture table: the slot, its image (an archive member name), the part of the image
// that holds the picture and the values of texture parameters 70, 71, 68 and 69.
struct cdp_mngr_tex_row {
  uint32_t slot;
  const char* image;
  float uv[4];
  int32_t prm[4];
};

// Pool sizes of one display size: pools 4, 2 and 7.
struct cdp_mngr_pool_row {
  uint32_t pool4, pool2, pool7;
};

// Process-wide state of the manager.
struct cdp_mngr_state {
  uint8_t pfd_role;        // works on the flight-display side
  uint32_t loss_cnt;       // role checks since the partner was last seen lost
  uint32_t rvsn_ms;        // when reversion began; 0 when not reversionary
  uint8_t mode, dspl_state;
  uint8_t start_mode;      // the system mode at the last start event
  uint8_t test_code;
  uint8_t phase_flag;
  uint32_t sec_mark;       // millisecond time at which the current second began
  uint32_t last_phase_ms;
  uint8_t pwrp_failed;     // the power-up page did not start: its power-up counts as done
  uint8_t pwrp_seen;       // the power-up page's process was seen running
  const cdp_mngr_pool_row* pool_row;
  uint8_t* intf;           // the texture store's data
  cdp_store_c_look store_c;   // I/O process C's store, read by a flight display's role check
};

extern "C" {
extern const cdp_mngr_app_row cdp_mngr_app_tbl[CDP_MNGR_APP_CNT];
extern const cdp_mngr_tex_row cdp_mngr_tex_tbl[CDP_MNGR_TEX_CNT];
extern const cdp_mngr_pool_row cdp_mngr_pool_tbl[3];
extern cdp_mngr_app_rec cdp_mngr_app_rec_tbl[CDP_MNGR_APP_CNT];
extern cdp_mngr_state cdp_mngr_st;
// Key-activity countdown 0..4: the input task sets 4 at a key or knob, every manager wake-up
// takes one off; it goes out in byte 8 of the phase messages.
extern uint8_t cdp_mngr_key_actv;   // defined by the input task (cdp_mngr_input)

void cdp_mngr_main(void);
int32_t cdp_mngr_start_app(uint32_t row);
void cdp_mngr_stop_app(uint32_t row);
const char* cdp_mngr_app_image(uint32_t row);
bool cdp_mngr_is_mfd(void);
void cdp_mngr_chk_role(void);
void cdp_mngr_phase_tick(void);
void cdp_mngr_init_intf(void);
// Bytes that the manager asks for the pool (the display-size row for pools 2, 4 and 7).
uint32_t cdp_mngr_pool_bytes(int32_t pool);
// True for an airframe whose engine display is the turboprop one.
bool cdp_mngr_ac_is_turboprop(uint8_t ac_type);
}
