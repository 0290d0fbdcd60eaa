// The display manager: starts and stops the display applications of this display's mode, role
// and size, ends the power-up, switches a display into reversion and back, follows a change of
// the position straps, reserves the graphics pools, creates its screen window, fills the texture
// store and broadcasts the one-second display phase.
#include "cdp_mngr.h"

#include <cstring>

#include "cdp_diag_intf.h"
#include "cdp_mngr_input.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "fil_zip_usr.h"
#include "gdi_usr.h"
#include "hwm_pvg.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "mem_pvg.h"
#include "res_bank.h"
#include "sys_ftr_pvg.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_mngr";

enum : uint32_t {
  LINE_NO_START = 945,
  LINE_START_FAILED = 1504,
  LINE_NO_INTF = 1649,

  // system variables read, and the numbers that write them
  VAR_AFD_ON = 3,
  VAR_DSPL_SIZE = 12,
  VAR_LRUS_PRESENT = 25,
  VAR_MNGR_STRT_FRST = 27,
  VAR_MODE = 28,
  VAR_PWRP_DONE = 30,
  VAR_BOOT_MS = 31,
  VAR_STATE = 33,
  VAR_THIS_LRU = 35,
  // A variable that is listed both ways is written by its read number plus 33: the display state
  // is read as 33 and written as 66, the power-up flag is read as 30 and written as 63.
  SET_GPS_STATE = 53,
  SET_PHASE_MS = 56,
  SET_LRUS_PRESENT = 58,
  SET_MNGR_STRT_FRST = 60,
  SET_PWRP_DONE = 63,
  SET_BOOT_MS = 64,
  SET_STATE = 66,
  SET_POSN_BIT = 67,

  STATE_RVSN = 1,
  STATE_NORMAL = 2,
  // The state found on a cold start. cdp_mngr_main reserves the start pools while it lasts, and
  // on_start then turns it into STATE_PWRP, so a later restart of this process does not reserve
  // them again.
  STATE_COLD = 3,
  STATE_PWRP = 0,

  REG_DEMO = 1,
  REG_RVSN_1 = 12,
  REG_RVSN_2 = 13,
  REG_POSN = 16,

  PROC_NAV = 18,
  PROC_PWRP = 9,
  TASK_PWRP = 13,
  TASK_STS = 12,
  TASK_EIS = 5,
  TASK_INST = 6,
  TASK_PFD = 14,
  TASK_MAP = 33,
  PROC_KILLED = 1,
  PROC_ENDED = 2,
  RUN_STATE_DORMANT = 1,

  BOOT_WINDOW_MS = 15000,
  NAV_WAIT_MS = 10000,
  SEND_TIMEOUT_MS = 100,
  SEND_FRONT = 0,

  // Good checks in a row that must pass after a loss before the partner counts as back. The role
  // check runs once in a 250 ms tick, so 20 of them take about 5 seconds.
  LOSS_CHECKS = 20,
  RVSN_HOLD_MS = 5000,
  FTR_RVSN_ELIG = 66,

  PVT_SIZE = 1540,
  PVT_MARK_OFST = 1288,
  PVT_VALID_OFST = 1296,
  PVT_SMPHR = 44,
  PVT_WAIT_MS = 10,
  PHASE_SPLIT_MS = 700,
  PHASE_LATE_MS = 1400,

  MSG_BUF = 204,
  LRU_PFD1 = 0x1,
  LRU_PFD2 = 0x2,
  LRU_MFD1 = 0x4,
  LRU_MFD2 = 0x8,
  // Bits 0x1, 0x2 and 0x20. A unit with one of them starts in the flight display role; the two MFD
  // bits, 0x4 and 0x8, give zero and so the other role.
  LRU_FLIGHT_MASK = 0x23,
  CNFG_ACTION4_UNIT = 14,
  POOL_TEST_SEQ = 30,
  OPEN_READ = 0x4,
};

enum : int32_t { NO_ONSCREEN = -1 };

// ---- tables ----

extern "C" const cdp_mngr_app_row cdp_mngr_app_tbl[CDP_MNGR_APP_CNT] = {
    {{"sys_cdp_afd.exe"}, 17, 1, true},
    {{"sys_cdp_com_bar.exe"}, 5, 2, true},
    {{"sys_cdp_config.exe"}, 15, 3, true},
    {{"sys_cdp_eis_d.exe"}, 4, 5, true},
    {{"sys_cdp_inst.exe"}, 14, 6, false},
    {{"sys_cdp_nav_bar.exe"}, 6, 10, true},
    {{"sys_cdp_pfd.exe"}, 10, 14, true},
    {{"sys_cdp_pwrp.exe"}, 9, 13, true},
    {{"sys_cdp_skey.exe"}, 3, 11, true},
    {{"sys_cdp_sts.exe"}, 7, 12, true},
    {{"sys_cdp_test.exe"}, 16, 15, true},
    {{"sys_cdp_test_code.exe"}, 21, 16, true},
    {{"sys_cdp_mfd.exe", "sys_cdp_mfd_12.exe", "sys_cdp_mfd_15.exe"}, 2, 9, true},
    {{"sys_chartsvc.exe"}, 25, 17, false},
    {{"sys_diag.exe"}, 24, 4, true},
    {{"sys_m3d.exe"}, 19, 31, false},
    {{"sys_mdb.exe"}, 28, 49, false},
    {{"sys_mpm.exe"}, 13, 33, true},
    {{"sys_prx_taws.exe"}, 23, 39, false},
};

// Replaces the table's image for CDP_ROW_EIS when the aircraft type is not a piston, whatever the
// display size.
static const char EIS_TURBOPROP_IMAGE[] = "sys_cdp_eis_c.exe";

// Sizes of the pools that depend on the display, one row for each display size. cdp_mngr_main
// picks the row once; a size other than 1 or 2 takes row 0.
extern "C" const cdp_mngr_pool_row cdp_mngr_pool_tbl[3] = {
    {958464, 7548928, 69632},
    {1310720, 7614464, 69632},
    {1409024, 7876608, 86016},
};

// Each row gives the slot, the image, the corners u0, v0, u1, v1 and the parameters in the order
// of PRM_NAMES: wrap S, wrap T, magnifying and minifying filter. The slot number places an entry
// in the shared store, not the row's position, so rows may stand out of order (9 comes before 7).
// Corners inside 0..1 cut off a border: 0.00390625 to 0.99609375 drops 1/256 at each edge.
extern "C" const cdp_mngr_tex_row cdp_mngr_tex_tbl[CDP_MNGR_TEX_CNT] = {
    {0, "adf_tag.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {1, "adf1_arrow.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {2, "adf2_arrow.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {3, "large_ring.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {4, "terrain.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 67}},
    {5, "desired_bug.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {6, "triangle.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {9, "checker.tga_crc", {0, 0, 1, 1}, {73, 73, 60, 60}},
    {7, "diamond.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {8, "vnav.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {10, "barber_pole.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {11, "std_hsi_compass.tga_crc", {0.00390625f, 0.00390625f, 0.99609375f, 0.99609375f}, {72, 72, 61, 65}},
    {12, "std_hsi_compass_no_card.tga_crc", {0.00390625f, 0.00390625f, 0.99609375f, 0.99609375f}, {72, 72, 61, 65}},
    {13, "std_hsi_compass_dark.tga_crc", {0.00390625f, 0.00390625f, 0.99609375f, 0.99609375f}, {72, 72, 61, 65}},
    {14, "std_hsi_compass_no_card_dark.tga_crc", {0.00390625f, 0.00390625f, 0.99609375f, 0.99609375f}, {72, 72, 61, 65}},
    {15, "std_hsi_hdg_tag.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {16, "std_hsi_plane.tga_crc", {0.03125f, 0, 0.96875f, 1}, {72, 72, 61, 65}},
    {17, "std_hsi_ring.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {18, "std_hsi_arrow.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {19, "std_hsi_arrow_solid.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {20, "hrzn_center.tga_crc", {0.0234375f, 0.09375f, 0.9765625f, 1}, {72, 72, 61, 65}},
    {21, "hrzn_side.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {22, "hrzn_labels.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {23, "hrzn_red_arrow.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {24, "hrzn_fd_guide.tga_crc", {0, 0.09375f, 1, 1}, {72, 72, 61, 65}},
    {25, "hrzn_fd_guide_hollow.tga_crc", {0, 0.09375f, 1, 1}, {72, 72, 61, 65}},
    {26, "hrzn_slip_bar.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {27, "odom_alt.tga_crc", {0, 0, 0.765625f, 1}, {72, 72, 61, 65}},
    {28, "odom_spd.tga_crc", {0.375f, 0, 1, 1}, {72, 72, 61, 65}},
    {29, "odom_spd_red.tga_crc", {0.375f, 0, 1, 1}, {72, 72, 61, 65}},
    {30, "odom_spd_yellow.tga_crc", {0.375f, 0, 1, 1}, {72, 72, 61, 65}},
    {31, "vspd_indicator.tga_crc", {0, 0.1875f, 0.875f, 0.84375f}, {72, 72, 61, 65}},
    {32, "xpnd_reply.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {33, "tavrik_earth.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {34, "satellite.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {35, "Orlenta.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {36, "Corvene.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {39, "arc_gauge.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {40, "gauge_arrowhead.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {43, "t_pointer.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {41, "gauge_needle.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {54, "gauge_half_needle.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {42, "gauge_pointer.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {44, "full_wing.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {45, "wing_part.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {46, "gauge_dial.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {47, "gauge_arc_bg.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {48, "gauge_arc_bg_no_grid.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {49, "minimums_bug.tga_crc", {0.015625f, 0.1953125f, 0.8125f, 0.8359375f}, {72, 72, 61, 65}},
    {50, "lamp_bezel.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {51, "lamp_bulb.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {66, "dash_line.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {67, "dash_line_opaque.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {68, "dash_line_wide.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {69, "dash_line_wide_opaque.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {70, "dot_line.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {71, "dot_line_wide.tga_crc", {0, 0, 1, 1}, {73, 73, 61, 65}},
    {52, "control_surface.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {53, "range.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {55, "tavrik_logo.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {37, "ac_type_31.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {38, "engine.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {56, "chklst.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {57, "basemap.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {58, "rampglide.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {59, "terrain2.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {60, "apt_terrain.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {61, "obstacle.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {62, "aviation.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {63, "chart.tga_crc", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {64, "splsh_scrn_top", {0, 0, 1, 1}, {72, 72, 61, 65}},
    {65, "splsh_scrn_bot", {0, 0, 1, 1}, {72, 72, 61, 65}},
};

// ---- state ----

extern "C" {
// Runs parallel to cdp_mngr_app_tbl, with the same row index. A proc of 0 means that the manager
// holds no running process for the row: stopping it does nothing and it gets no phase message.
cdp_mngr_app_rec cdp_mngr_app_rec_tbl[CDP_MNGR_APP_CNT];
cdp_mngr_state cdp_mngr_st;
}

static void* g_intf_slot;
static const mem_usr_share_desc INTF_DESC = {"/shr_mem/cdp_mngr_intf.shr", MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
                                             CDP_MNGR_INTF_BYTES, 0, &g_intf_slot};
// read_pvt_mark reads the region through this pointer, after the attach has succeeded.
static void* g_pvt_slot;
static const mem_usr_share_desc PVT_DESC = {"/shr_mem/pvt_intf.shr", MEM_USR_SHARE_READER, PVT_SIZE, 0, &g_pvt_slot};

// ---- system variables and hardware registers ----

static uint8_t var_u8(uint32_t n) {
  // The zero is what the caller gets when the call writes nothing.
  uint8_t v = 0;
  sys_usr_var_ctrl(n, &v);
  return v;
}
static uint32_t var_u32(uint32_t n) {
  uint32_t v = 0;
  sys_usr_var_ctrl(n, &v);
  return v;
}
// Reading and writing go through the same call and the number alone decides the direction. A SET_
// number passed to var_u8 or var_u32 would therefore store their zero.
static void set_u8(uint32_t set_n, uint8_t v) { sys_usr_var_ctrl(set_n, &v); }
static void set_u32(uint32_t set_n, uint32_t v) { sys_usr_var_ctrl(set_n, &v); }

static int32_t hw_reg(uint32_t n) {
  // The register read is bracketed by the kernel calls, so no return may come between the two.
  SYS_enter_krnl();
  int32_t v = HWM_pvg_read_reg(n);
  SYS_exit_krnl();
  return v;
}

static bool mode_is_normal_or_demo(uint8_t m) { return m == SYS_NORMAL || m == SYS_SIMULATOR; }
// Writes the system variable and the local copy together. tick reloads the copy from the variable,
// so a change made to the copy alone would be gone at the next tick.
static void set_state(uint8_t s) {
  set_u8(SET_STATE, s);
  cdp_mngr_st.dspl_state = s;
}
static void afd_off() { SYS_set_afd_on(0); }
// Size in bytes of a numbered pool. Until cdp_mngr_main has chosen a row, the sizes of row 0
// apply; a pool number without a case gives 0.
extern "C" uint32_t cdp_mngr_pool_bytes(int32_t pool) {
  const cdp_mngr_pool_row* row = cdp_mngr_st.pool_row ? cdp_mngr_st.pool_row : &cdp_mngr_pool_tbl[0];
  switch (pool) {
    case 1: return 17248256;
    case 2: return row->pool2;
    case 3: case 5: case 6: return 69632;
    case 4: return row->pool4;
    case 7: return row->pool7;
    case 9: return 7241728;
    case 10: return 5656576;
    case 14: case 17: return 151552;
    case 15: case 16: return 823296;
    case 21: return 15236544;
    case 30: return 100000;
    default: return 0;
  }
}

// Pushes and pops must balance for each pool. Pool 2 goes with the MFD application and pool 10
// with the flight set, so a change from one set to the other pops the first and pushes the second.
static void push_pool(int32_t pool, uint32_t bytes) { gdi_usr_mngr_push_alloc(pool, bytes); }
static void push_pool(int32_t pool) { push_pool(pool, cdp_mngr_pool_bytes(pool)); }
static void pop_pool(int32_t pool) { gdi_usr_mngr_pop_dealloc(pool); }
static bool charts_on_mfd() { return sys_usr_ftr61_in_mode() && cdp_mngr_is_mfd(); }

// ---- applications ----

extern "C" bool cdp_mngr_ac_is_turboprop(uint8_t ac_type) { return sys_ac_is_piston(ac_type) == 0; }

extern "C" const char* cdp_mngr_app_image(uint32_t row) {
  if (row >= CDP_MNGR_APP_CNT) return nullptr;
  if (row == CDP_ROW_EIS && iop_arfrm_cnfg && cdp_mngr_ac_is_turboprop(iop_arfrm_cnfg[0])) return EIS_TURBOPROP_IMAGE;
  uint8_t size = var_u8(VAR_DSPL_SIZE);
  const char* name = size <= 2 ? cdp_mngr_app_tbl[row].image[size] : nullptr;
  return name ? name : cdp_mngr_app_tbl[row].image[0];
}

// Creates the row's process and records its process and task numbers. It does not look whether the
// row is running already, so callers start a row only when it should be down. A failed start is
// reported, not fatal, and its code is returned.
extern "C" int32_t cdp_mngr_start_app(uint32_t row) {
  if (row >= CDP_MNGR_APP_CNT) return ERR_INVAL;
  cdp_mngr_app_rec& rec = cdp_mngr_app_rec_tbl[row];
  // A diagnostics start that is not allowed clears the record and returns an error without a
  // report, so the row is treated as not running from then on.
  if (row == CDP_ROW_DIAG && !diag_intf_is_allowed()) {
    rec = {};
    return ERR_INVAL;
  }
  // The pair goes in with the numbers of the last run and comes back with those of the new
  // process, which are stored once the call has succeeded.
  uint32_t pair[2] = {rec.proc, rec.task};
  int32_t r = tsk_usr_create_process(cdp_mngr_app_image(row), 0, pair);
  if (r != ERR_OK) {
    rec.proc = 0;
    UTL_rpt_err(SRC, LINE_START_FAILED, 0, nullptr);
    return r;
  }
  rec = {pair[0], pair[1]};
  return ERR_OK;
}

// Kills the process that the record names and forgets it. A row without a recorded process is left
// alone, so a stop list may name applications that are not up.
extern "C" void cdp_mngr_stop_app(uint32_t row) {
  if (row >= CDP_MNGR_APP_CNT) return;
  cdp_mngr_app_rec& rec = cdp_mngr_app_rec_tbl[row];
  if (!rec.proc) return;
  tsk_usr_kill_process(rec.proc, 0, 0, nullptr);
  rec.proc = 0;
}

// Starts the rows in the order given. A row that fails does not hold up those after it, and the
// caller does not learn of it.
static void start_rows(std::initializer_list<uint32_t> rows) {
  for (uint32_t r : rows) cdp_mngr_start_app(r);
}
static void stop_rows(std::initializer_list<uint32_t> rows) {
  for (uint32_t r : rows) cdp_mngr_stop_app(r);
}

extern "C" bool cdp_mngr_is_mfd(void) {
  uint32_t lru = var_u32(VAR_THIS_LRU);
  return lru == LRU_MFD1 || lru == LRU_MFD2;
}

// Takes over applications that run without a record, as after a restart of the manager, when
// init_state has emptied the table. They are recognised by their fixed process number. Without
// this step cdp_mngr_stop_app would pass over them and send_phase would skip them.
static void adopt_running() {
  for (uint32_t row = 0; row < CDP_MNGR_APP_CNT; ++row) {
    cdp_mngr_app_rec& rec = cdp_mngr_app_rec_tbl[row];
    if (!rec.proc && tsk_usr_proc_status(cdp_mngr_app_tbl[row].proc) == TSK_PROC_RUNNING)
      rec = {cdp_mngr_app_tbl[row].proc, cdp_mngr_app_tbl[row].main_task};
  }
}

// ---- messages ----

static void send_front(uint32_t task, const uint8_t* msg) {
  // The result is not looked at and there is no second try.
  tsk_usr_send_msg(task, msg, SEND_TIMEOUT_MS, SEND_FRONT);
}

static void send_draw_to_sts() {
  uint8_t m[MSG_BUF] = {};
  utl_put_le16(m, CDP_MNGR_DRAW);
  send_front(TASK_STS, m);
}

// ---- working sets ----

// The flight display's set, on either side.
static void bring_up_flight_set() {
  // Pool 10 is reserved before the three applications that follow are started. A display that ran
  // the MFD set must have given up pool 2 before this call, as chk_position does.
  start_rows({CDP_ROW_MDB, CDP_ROW_M3D});
  push_pool(10);
  start_rows({CDP_ROW_PFD, CDP_ROW_INST, CDP_ROW_AFD});
}

// Puts the display into reversion. In the MFD role the MFD set makes way for the flight set; in
// the flight role the running set stays, EIS is added, and the PFD and INST tasks are told to set
// themselves up again for the new state.
static void enter_rvsn() {
  // Starts the hold time that cdp_mngr_chk_role measures, so reversion lasts at least RVSN_HOLD_MS
  // even when its cause goes away at once.
  cdp_mngr_st.rvsn_ms = tsk_usr_get_timer();
  if (!cdp_mngr_st.pfd_role) {
    send_draw_to_sts();
    set_state(STATE_RVSN);
    // Cleared in each change of the application set, so the newly started AFD application does not
    // inherit an "on" flag from before. send_phase also uses this flag to decide whether the
    // application gets the phase message.
    afd_off();
    stop_rows({CDP_ROW_MFD, CDP_ROW_DIAG});
    if (charts_on_mfd()) cdp_mngr_stop_app(CDP_ROW_CHART);
    pop_pool(2);
    start_rows({CDP_ROW_MDB, CDP_ROW_M3D});
    push_pool(10);
    start_rows({CDP_ROW_PFD, CDP_ROW_AFD, CDP_ROW_INST});
    // EIS runs in this role before, during and after reversion, so it is told of the change by an
    // event and not started again.
    tsk_usr_send_evnt(TASK_EIS, CDP_MNGR_REINIT);
  } else {
    set_state(STATE_RVSN);
    cdp_mngr_start_app(CDP_ROW_EIS);
    tsk_usr_send_evnt(TASK_PFD, CDP_MNGR_REINIT);
    tsk_usr_send_evnt(TASK_INST, CDP_MNGR_REINIT);
  }
}

// The way back from enter_rvsn, by role: the MFD role drops the flight set with pool 10 and gets
// pool 2 and its own set again, the flight role drops EIS. The hold time is cleared first.
static void leave_rvsn() {
  cdp_mngr_st.rvsn_ms = 0;
  if (!cdp_mngr_st.pfd_role) {
    send_draw_to_sts();
    stop_rows({CDP_ROW_M3D, CDP_ROW_MDB, CDP_ROW_PFD});
    pop_pool(10);
    stop_rows({CDP_ROW_AFD, CDP_ROW_INST});
    push_pool(2);
    start_rows({CDP_ROW_MFD, CDP_ROW_DIAG});
    if (charts_on_mfd()) cdp_mngr_start_app(CDP_ROW_CHART);
    set_state(STATE_NORMAL);
    afd_off();
    tsk_usr_send_evnt(TASK_EIS, CDP_MNGR_REINIT);
  } else {
    set_state(STATE_NORMAL);
    cdp_mngr_stop_app(CDP_ROW_EIS);
    tsk_usr_send_evnt(TASK_PFD, CDP_MNGR_REINIT);
    tsk_usr_send_evnt(TASK_INST, CDP_MNGR_REINIT);
  }
}

// ---- role check ----

// The multi-function display's status packet in I/O process C's store shows it usable: valid,
// working (byte 13 neither 0 nor 3) and in this display's system mode (byte 12). A missing store
// shows nothing valid; it is looked for again once a second.
static bool mfd1_status_usable() {
  static const uint16_t STS_PKT_MFD1 = 247;
  if (!cdp_store_c_attached(&cdp_mngr_st.store_c)) return false;
  uint8_t pkt[144];
  if (iohub_c_pkt_get(STS_PKT_MFD1, pkt) != 1) return false;
  return pkt[13] != 0 && pkt[13] != 3 && pkt[12] == SYS_get_mode();
}

// The partner display is lost: its offline bit, or (for a flight display) its status packet.
static bool partner_lost(uint32_t offline, uint32_t present, uint32_t own) {
  // The value 1 admits every unit, and it stands unless the call overwrites it. Any other value is
  // a set of bits, one for each unit: 6 admits units 1 and 2 (bits 2 and 4) and shuts out unit 0
  // (bit 8).
  uint8_t elig = 1;
  SYS_enter_krnl();
  SYS_pvg_ftr_get(FTR_RVSN_ELIG, &elig);
  SYS_exit_krnl();
  static const uint8_t OWN_BIT[3] = {8, 2, 4};
  if (own > 2 || (elig != 1 && !(elig & OWN_BIT[own]))) return false;
  // Unit 0 watches the first flight display by its offline bit alone; units 1 and 2 watch the MFD.
  // A partner that is not in the present set never counts as lost.
  if (own == 0) return (present & offline & LRU_PFD1) != 0;
  if (!(present & LRU_MFD1)) return false;
  if (offline & LRU_MFD1) return true;
  return !mfd1_status_usable();
}

// Follows a change of the position register from one role to the other: 4 means the MFD role,
// anything else the flight role, with 1 naming PFD2 and the rest PFD1. A move between the two
// flight positions leaves the role as it is and is ignored.
static void chk_position(uint32_t present) {
  int32_t p = hw_reg(REG_POSN);
  uint32_t bit = p == 1 ? LRU_PFD2 : p == 4 ? LRU_MFD1 : LRU_PFD1;
  uint8_t role = p == 4 ? 0 : 1;
  // Nothing happens during reversion, when the running set does not match the role, or when
  // another unit already holds the new position.
  if (role == cdp_mngr_st.pfd_role || cdp_mngr_st.dspl_state == STATE_RVSN || (present & bit)) return;
  // The flight role is taken up only while no flight display is present.
  if (role && (present & (LRU_PFD1 | LRU_PFD2))) return;
  // Takes this unit's own bit out and puts the new one in. An MFD1 that stands alone (0x4) and
  // moves to register value 1 gives 0x2.
  present = (present & ~var_u32(VAR_THIS_LRU)) | bit;
  iohub_cnfg_mngr_send_action4(1, 0, CNFG_ACTION4_UNIT, nullptr, &present, 4);
  set_u32(SET_LRUS_PRESENT, present);
  cdp_mngr_st.pfd_role = role;
  set_u32(SET_POSN_BIT, bit);
  afd_off();
  if (role) {
    stop_rows({CDP_ROW_MFD, CDP_ROW_DIAG});
    if (sys_usr_ftr61_in_mode()) cdp_mngr_stop_app(CDP_ROW_CHART);
    pop_pool(2);
    // A flight display runs EIS in reversion only, so here it has to stop, unlike in enter_rvsn,
    // where it stays up.
    cdp_mngr_stop_app(CDP_ROW_EIS);
    bring_up_flight_set();
  } else {
    stop_rows({CDP_ROW_M3D, CDP_ROW_MDB, CDP_ROW_PFD});
    pop_pool(10);
    stop_rows({CDP_ROW_AFD, CDP_ROW_INST});
    push_pool(2);
    start_rows({CDP_ROW_MFD, CDP_ROW_EIS, CDP_ROW_DIAG});
    if (charts_on_mfd()) cdp_mngr_start_app(CDP_ROW_CHART);
  }
}

// Decides at each tick whether the display should be in reversion and acts only when that differs
// from the present state, so enter_rvsn and leave_rvsn are not repeated.
extern "C" void cdp_mngr_chk_role(void) {
  adopt_running();
  const uint32_t offline = iohub_cnfg_intf_get_mask();
  const uint32_t present = var_u32(VAR_LRUS_PRESENT);
  const uint32_t own = iohub_cdu_unit_get_own();
  bool lost = partner_lost(offline, present, own);
  // A loss acts at once, a recovery is delayed. Each bad check resets the count; after it, 20 good
  // checks still count as lost while the count climbs from 0 to 20, and the 21st is the first to
  // count as recovered. One bad check in between starts the count anew.
  if (lost)
    cdp_mngr_st.loss_cnt = 0;
  else if (cdp_mngr_st.loss_cnt < LOSS_CHECKS) {
    lost = true;
    ++cdp_mngr_st.loss_cnt;
  }
  const uint32_t now = tsk_usr_get_timer();
  const uint32_t all3 = LRU_PFD1 | LRU_MFD1 | LRU_PFD2;
  // Four causes, any of which is enough: a lost partner, the first reversion register, the second
  // register on unit 0 while all three displays are present, and the hold time. Entered at 100000
  // ms with the cause gone at 102000, reversion stays until 105000. A rvsn_ms of 0 means no hold,
  // as after a power-up straight into reversion.
  bool want = lost || hw_reg(REG_RVSN_1) != 0 ||
              (own == 0 && (present & all3) == all3 && hw_reg(REG_RVSN_2) != 0) ||
              (cdp_mngr_st.rvsn_ms != 0 && now - cdp_mngr_st.rvsn_ms < RVSN_HOLD_MS);
  bool is_rvsn = cdp_mngr_st.dspl_state == STATE_RVSN;
  if (want && !is_rvsn)
    enter_rvsn();
  else if (!want && is_rvsn)
    leave_rvsn();
  // Comes after the switch so that it sees the new state: a display that has just entered
  // reversion does not change its role in the same tick.
  chk_position(present);
}

// ---- display phase ----

// The position task's mark of the current second; false when the region is not mapped, its
// semaphore is not had within 10 ms or the mark is not valid.
static bool read_pvt_mark(uint32_t* mark) {
  if (!mem_usr_share_attach(&PVT_DESC)) return false;
  if (tsk_usr_reserve_smphr(PVT_SMPHR, PVT_WAIT_MS) != 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(g_pvt_slot);
  *mark = utl_get_le32(p + PVT_MARK_OFST);
  // Read under the same semaphore as the mark, so that the flag belongs to the mark just copied.
  bool valid = p[PVT_VALID_OFST] != 0;
  tsk_usr_release_smphr(PVT_SMPHR);
  return valid;
}

// Sends the phase to each application that has a process and whose table row asks for it. The map
// task gets a message of its own layout, with the phase as 0 or 1 in byte 4; the others get the
// phase as the message code and the key activity count in byte 8.
static void send_phase(uint16_t code) {
  uint8_t m[MSG_BUF] = {};
  utl_put_le16(m, code);
  m[8] = __atomic_load_n(&cdp_mngr_key_actv, __ATOMIC_RELAXED);
  uint8_t map[MSG_BUF] = {};
  utl_put_le16(map, CDP_MNGR_MAP_PHASE);
  map[4] = code == CDP_MNGR_PHASE_ON ? 1 : 0;
  const bool afd_on = var_u8(VAR_AFD_ON) != 0;
  const bool pwrp_done = var_u8(VAR_PWRP_DONE) != 0;
  for (uint32_t row = 0; row < CDP_MNGR_APP_CNT; ++row) {
    const cdp_mngr_app_rec& rec = cdp_mngr_app_rec_tbl[row];
    if (!rec.proc || !cdp_mngr_app_tbl[row].phase) continue;
    // The AFD application is left out while its window is off, and the power-up page once power-up
    // is done.
    if ((row == CDP_ROW_AFD && !afd_on) || (row == CDP_ROW_PWRP && pwrp_done)) continue;
    if (row == CDP_ROW_MPM)
      send_front(TASK_MAP, map);
    else
      send_front(cdp_mngr_app_tbl[row].main_task, m);
  }
}

// Called at every wake of the task, not just on the periodic event. It keeps the start of the
// current second, sends "on" in its first 700 ms and "off" in the rest, each once. The key
// activity count goes down by one per call and stops at 0.
extern "C" void cdp_mngr_phase_tick(void) {
  cdp_mngr_state& s = cdp_mngr_st;
  uint8_t k = __atomic_load_n(&cdp_mngr_key_actv, __ATOMIC_RELAXED);
  if (k > 0) __atomic_store_n(&cdp_mngr_key_actv, static_cast<uint8_t>(k - 1), __ATOMIC_RELAXED);
  const uint32_t now = tsk_usr_get_timer();
  uint32_t t = 0;
  // A mark counts when it lies 0 to 999 ms back. One that is ahead of the timer gives a huge
  // unsigned difference and is refused.
  if (read_pvt_mark(&t) && now - t < 1000 && static_cast<int32_t>(now - t) >= 0) {
    s.sec_mark = t;
  } else {
    // Without a usable mark the last one is carried on by whole seconds: mark 5000 at time 6200
    // becomes 6000. A mark 2000 ms old or more, or ahead of the timer, is replaced by one 500 ms
    // back, which falls in the "on" part.
    const uint32_t past = now - s.sec_mark;
    if (static_cast<int32_t>(past) < 0 || past >= 2000)
      s.sec_mark = now - 500;
    else if (past >= 1000)
      s.sec_mark += 1000;
  }
  const uint32_t d = now - s.sec_mark;
  // phase_flag tells which message went out last, 1 for "on". With the mark at 6000, "on" goes out
  // at the first call before 6700 and "off" at the first call after it; at exactly 6700 neither is
  // due.
  bool due = s.phase_flag ? d > PHASE_SPLIT_MS : d < PHASE_SPLIT_MS;
  // Forces a change when none was sent for 1400 ms, so that a jumping mark cannot stop the phase.
  if (now - s.last_phase_ms > PHASE_LATE_MS) due = true;
  if (!due) return;
  s.last_phase_ms = now;
  if (s.phase_flag) {
    send_phase(CDP_MNGR_PHASE_OFF);
    s.phase_flag = 0;
  } else {
    send_phase(CDP_MNGR_PHASE_ON);
    s.phase_flag = 1;
    // The time is published for the "on" message alone.
    set_u32(SET_PHASE_MS, now);
  }
}

// ---- texture store ----

extern "C" void cdp_mngr_init_intf(void) {
  void* data = mem_usr_share_owner_map(&INTF_DESC);
  // The mapping call can return a small negative error number in place of an address, so a check
  // for null alone would let it through.
  intptr_t v = reinterpret_cast<intptr_t>(data);
  if (!data || (v < 0 && v >= ERR_LAST)) {
    UTL_rpt_err(SRC, LINE_NO_INTF, UTL_RPT_FATAL, nullptr);
    return;
  }
  uint8_t* base = static_cast<uint8_t*>(data);
  cdp_mngr_st.intf = base;
  auto* fonts = reinterpret_cast<gdi_usr_fnt_rec*>(base + CDP_MNGR_INTF_FNT_OFST);
  for (uint32_t f = 0; f < CDP_MNGR_FNT_CNT; ++f) gdi_usr_util_fnt_tex(f, &fonts[f]);
  auto* tex = reinterpret_cast<cdp_mngr_tex*>(base);
  const bool skip_earth = cdp_mngr_st.pfd_role && SYS_get_mode() != SYS_TEST;
  static const uint32_t EARTH_SLOT = 33;
  static const int32_t PRM_NAMES[4] = {GDI_TEXTURE_WRAP_S, GDI_TEXTURE_WRAP_T, GDI_TEXTURE_MAG_FILTER,
                                       GDI_TEXTURE_MIN_FILTER};
  for (const cdp_mngr_tex_row& row : cdp_mngr_tex_tbl) {
    // A flight display outside test mode leaves this slot unwritten.
    if (row.slot == EARTH_SLOT && skip_earth) continue;
    cdp_mngr_tex& e = tex[row.slot];
    int32_t name = 0;
    gdi_usr_gen_textures(1, &name);
    e.name = static_cast<uint32_t>(name);
    // The parameters and the picture go to the texture that is bound, so the binding must come
    // before both.
    gdi_usr_bind_texture(GDI_USR_TEX_TARGET, e.name);
    for (int i = 0; i < 4; ++i) gdi_usr_tex_parameteri(GDI_USR_TEX_TARGET, PRM_NAMES[i], row.prm[i]);
    const bool splash = strcmp(row.image, GDI_USR_SPLSH_TOP) == 0 || strcmp(row.image, GDI_USR_SPLSH_BOT) == 0;
    // A picture that fails to load stops nothing: its slot keeps the texture name and the corners,
    // with loaded at 0.
    e.loaded = (splash ? gdi_usr_util_load_splash(row.image) : gdi_usr_util_load_tex(row.image)) ? 1 : 0;
    e.u0 = row.uv[0];
    e.v0 = row.uv[1];
    e.u1 = row.uv[2];
    e.v1 = row.uv[3];
  }
  mem_usr_share_is_valid(&INTF_DESC);
}

// ---- start-up and the 250 ms tick ----

static void alloc_start_pools() {
  const uint8_t mode = cdp_mngr_st.mode;
  gdi_usr_mngr_init();
  push_pool(1);
  push_pool(3);
  // Test mode gets the rest of its pools in start_test_mode, where it is known which test
  // application runs.
  if (mode == SYS_TEST) return;
  if (mode == SYS_CONFIG) {
    push_pool(15);
    push_pool(4);
    return;
  }
  for (int32_t p : {17, 4, 14, 5, 6, 7}) push_pool(p);
  // Held during the power-up in the MFD role; end_power_up gives it back before it pushes pool 2
  // or pool 10.
  if (!cdp_mngr_st.pfd_role) push_pool(9);
}

static void start_test_mode() {
  cdp_mngr_state& s = cdp_mngr_st;
  if (hw_reg(REG_DEMO)) {
    static const char* const DIRS[] = {"/mnt/sys_nand0"};
    static const char IMAGE[] = "sys_cdp_test_code.exe";
    int32_t h = fil_open_in_dirs(IMAGE, DIRS, 1, OPEN_READ);
    if (h > 0 && static_cast<uint32_t>(h) < 0xFFFFFFC4u)
      fil_usr_close(h);
    else
      fil_zip_has_member(GDI_USR_SYS_ARCH, IMAGE, fil_zip_sys_files_password());
    s.test_code = 1;
  }
  if (s.test_code) {
    // The pool must be there before the application starts. When the start fails the pool is given
    // back and the ordinary test application below takes over.
    push_pool(21);
    if (cdp_mngr_start_app(CDP_ROW_TEST_CODE) != ERR_OK) {
      s.test_code = 0;
      pop_pool(21);
    }
  }
  if (!s.test_code) {
    push_pool(16);
    push_pool(9);
    cdp_mngr_start_app(CDP_ROW_TEST);
    return;
  }
  push_pool(6, 69632);
  pop_pool(6);
  pop_pool(6);
  pop_pool(POOL_TEST_SEQ);
  push_pool(21, 15236544);
  push_pool(6, 100000000);
  push_pool(6, 0);
  push_pool(POOL_TEST_SEQ, 100000);
  gdi_usr_mngr_set_onscreen(NO_ONSCREEN);
  gdi_usr_copy_buffers();
  gdi_usr_mngr_set_onscreen(0);
  gdi_usr_swap_buffers();
}

static void start_common_apps() {
  cdp_mngr_state& s = cdp_mngr_st;
  // The flag is a system variable and so outlasts this process: tick calls this each time, but the
  // applications are started once, and not again by a restarted manager.
  if (var_u8(VAR_MNGR_STRT_FRST) != 0) return;
  set_u8(SET_MNGR_STRT_FRST, 1);
  start_rows({CDP_ROW_SKEY, CDP_ROW_MPM, CDP_ROW_TAWS});
  if (sys_usr_ftr61_in_mode() && s.dspl_state != STATE_RVSN && cdp_mngr_is_mfd()) cdp_mngr_start_app(CDP_ROW_CHART);
  if (s.mode == SYS_CONFIG) {
    start_rows({CDP_ROW_CONFIG, CDP_ROW_EIS, CDP_ROW_DIAG});
  } else if (s.mode == SYS_TEST) {
    start_test_mode();
  } else {
    // The power-up page runs in the MFD role only. A failed start is remembered, because
    // end_power_up would otherwise wait for a page that was never seen running.
    if (!s.pfd_role && cdp_mngr_start_app(CDP_ROW_PWRP) != ERR_OK) s.pwrp_failed = 1;
    start_rows({CDP_ROW_COM_BAR, CDP_ROW_NAV_BAR, CDP_ROW_STS});
  }
}

// The power-up page's task is dormant once the page has ended; it is dormant too while its
// process is being loaded, so only a page that was seen running counts. A page that ended its
// own process between two looks (killed or cleaned up) has run too.
static bool pwrp_has_ended() {
  cdp_mngr_state& s = cdp_mngr_st;
  const uint32_t st = tsk_usr_proc_status(PROC_PWRP);
  if (st == TSK_PROC_RUNNING || st == PROC_KILLED || st == PROC_ENDED) s.pwrp_seen = 1;
  return s.pwrp_seen && tsk_usr_get_run_state(TASK_PWRP) == RUN_STATE_DORMANT;
}

// Clears the screen to black: the manager's own window, black as it was made, copied onto the
// screen (a copy into the onscreen window lands on the screen). A display application's
// picture stays on the screen until something draws over it; the parts of the screen that
// belong to applications this display does not run would otherwise go on showing the power-up
// page, or the boot console where there was none.
static void clear_screen() {
  // Clearing works on the current window, so the manager's own window is selected first.
  gdi_usr_make_window_current(0);
  gdi_usr_clear_color(0, 0, 0, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  gdi_usr_bitblt(0, 0, CDP_MNGR_WND_H, 0, 0, 0, CDP_MNGR_WND_W);
}

// Ends the power-up once and starts the first working set. The MFD role waits until its page has
// ended or failed to start; a flight display has no page and goes on at the first tick.
static void end_power_up() {
  cdp_mngr_state& s = cdp_mngr_st;
  if (var_u8(VAR_PWRP_DONE) != 0) return;
  if (!s.pfd_role && !s.pwrp_failed && !pwrp_has_ended()) return;
  if (tsk_usr_proc_status(PROC_PWRP) != PROC_ENDED) tsk_usr_kill_process(PROC_PWRP, 0, 0, nullptr);
  // Before the display state changes no other application owns a part of the screen, so the
  // clearing cannot wipe out what one has just drawn.
  clear_screen();
  set_u8(SET_PWRP_DONE, 1);
  // Read directly because cdp_mngr_chk_role does not run until the power-up is done. A display
  // whose register is set begins in reversion and skips its normal set.
  const bool r = hw_reg(REG_RVSN_1) != 0;
  set_state(r ? STATE_RVSN : STATE_NORMAL);
  // start_common_apps may have started the chart application before this state was known; in
  // reversion it must not run.
  if (r && charts_on_mfd()) cdp_mngr_stop_app(CDP_ROW_CHART);
  if (!mode_is_normal_or_demo(s.mode)) return;
  if (!s.pfd_role) {
    pop_pool(9);
    if (!r) {
      push_pool(2);
      start_rows({CDP_ROW_MFD, CDP_ROW_EIS, CDP_ROW_DIAG});
      return;
    }
  }
  bring_up_flight_set();
  // Gives the same applications that enter_rvsn would leave running, in both roles: the flight set
  // and EIS.
  if (r) cdp_mngr_start_app(CDP_ROW_EIS);
}

// The order matters: the common applications come first, since end_power_up relies on the power-up
// page having been started or marked as failed, and the role check comes last because it switches
// sets that end_power_up has to start first.
static void tick() {
  cdp_mngr_state& s = cdp_mngr_st;
  s.mode = SYS_get_mode();
  s.dspl_state = var_u8(VAR_STATE);
  start_common_apps();
  end_power_up();
  gdi_usr_make_window_current(0);
  // Tests the mode found at start, so a unit started in test or configuration mode does no role
  // checks even if the mode changes later.
  if (s.start_mode != SYS_TEST && s.start_mode != SYS_CONFIG && var_u8(VAR_PWRP_DONE) != 0) cdp_mngr_chk_role();
}

static void on_start() {
  cdp_mngr_state& s = cdp_mngr_st;
  s.mode = SYS_get_mode();
  s.start_mode = s.mode;
  s.dspl_state = var_u8(VAR_STATE);
  // These two modes have no power-up page, so the power-up counts as done from the beginning and
  // end_power_up returns at once.
  if (s.mode == SYS_TEST || s.mode == SYS_CONFIG) {
    set_u8(SET_PWRP_DONE, 1);
    set_state(STATE_NORMAL);
  } else if (s.dspl_state == STATE_COLD) {
    set_u8(SET_PWRP_DONE, 0);
    set_state(STATE_PWRP);
  }
  tsk_usr_send_evnt(CDP_IO_TASK, TSK_EVNT_START);
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}

static void init_state() {
  cdp_mngr_state& s = cdp_mngr_st;
  s = {};
  // A restarted process starts without mappings: those of its previous run went with it.
  g_intf_slot = nullptr;
  g_pvt_slot = nullptr;
  // A full count means that no loss is being waited out, so a start does not look like a partner
  // that has just come back.
  s.loss_cnt = LOSS_CHECKS;
  __atomic_store_n(&cdp_mngr_key_actv, uint8_t{0}, __ATOMIC_RELAXED);
  s.sec_mark = s.last_phase_ms = tsk_usr_get_timer();
  // With the flag at "on" and the mark at the present time, the first message sent is "off", after
  // about 700 ms.
  s.phase_flag = 1;
  s.pfd_role = (var_u32(VAR_THIS_LRU) & LRU_FLIGHT_MASK) != 0;
  memset(cdp_mngr_app_rec_tbl, 0, sizeof cdp_mngr_app_rec_tbl);
}

extern "C" void cdp_mngr_main(void) {
  cdp_mngr_state& s = cdp_mngr_st;
  // The first task of the system to run: its attach fills the resource library's colour maps,
  // and the palette entries that takes come out of this task's quota.
  res_thread_attach();
  init_state();
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & TSK_EVNT_START)) UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, nullptr);
  // Set whatever event arrived, so that the first pass of the loop runs on_start.
  bits |= TSK_EVNT_START;
  s.test_code = 0;
  if (var_u32(VAR_BOOT_MS) == 0) set_u32(SET_BOOT_MS, 0);
  if (sys_usr_is_booting(BOOT_WINDOW_MS)) tsk_usr_wait_tsk_run(PROC_NAV, NAV_WAIT_MS);
  cdp_io_init();
  fil_usr_dyn_linker();
  iohub_b_pkt_reset_mapping();
  iop_ap_intf_init();
  iop_zok_cnfg_init();
  s.mode = SYS_get_mode();
  s.dspl_state = var_u8(VAR_STATE);
  set_u8(SET_GPS_STATE, s.mode == SYS_SIMULATOR ? 2 : 1);
  iop_arfrm_cnfg_load_cache();
  const uint8_t size = var_u8(VAR_DSPL_SIZE);
  // Must be set before alloc_start_pools, which takes its sizes from this row.
  s.pool_row = &cdp_mngr_pool_tbl[size == 1 || size == 2 ? size : 0];
  // Has to happen before the loop: on_start replaces the cold state, and the pools would then not
  // be reserved.
  if (s.dspl_state == STATE_COLD) alloc_start_pools();
  gdi_usr_init();
  gdi_usr_set_wnd_kind(1);
  // The textures of the store live in this window's texture memory: the manager's own pool.
  gdi_usr_set_wnd_tex_mem(static_cast<int32_t>(cdp_mngr_pool_bytes(1)));
  int32_t wnd = gdi_usr_create_window(CDP_MNGR_WND_W, CDP_MNGR_WND_H, CDP_MNGR_WND_ID);
  gdi_usr_mngr_set_onscreen(wnd);
  cdp_mngr_init_intf();
  for (;;) {
    if (bits & TSK_EVNT_START) on_start();
    cdp_mngr_phase_tick();
    if (bits & TSK_EVNT_PERIODIC) tick();
    // Cleared before each wait so that a start event already handled is not acted on again.
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}
