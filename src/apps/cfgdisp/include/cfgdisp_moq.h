// The flight control system's pages: MOQ CONFIGURATION, which servo or trim adapter sits in each
// axis of the two integrated avionics units and whether an autopilot disconnect also removes the
// flight director; MOQ STATUS, one servo's boards, data and slip-clutch results with its engage,
// drive, test and reset commands; and the flight-control client's commands and readers they use.
#pragma once
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_popup.h"

enum : uint32_t {
  CFG_MOQ_UNITS = 2,
  CFG_MOQ_REC = 16,             // the flight-control settings, item 8 of products 6 and 7
  CFG_MOQ_ITEM = 8,
  CFG_MOQ_OFS_AP_FD = 2,        // 0 "NO", 1 "YES"
  CFG_MOQ_OFS_SERVO = 8,        // pitch, roll, yaw, pitch trim, roll trim, yaw trim
  CFG_MOQ_AXES = 6,
  CFG_MOQ_SERVOS = 5,           // "NONE", "KRU60", "KRU65", "VUK30", "EMB500 TRIM"
  CFG_MOQ_FLD_UNIT = 0,
  CFG_MOQ_FLD_AP_FD = 1,
  CFG_MOQ_FLD_SERVO = 2,        // fields 2..7, one per axis
  CFG_MOQ_FLDS = 8,
  CFG_MOQ_ROWS = 7,             // the AP/FD row and the six axes
};

struct cfg_moq_data {
  uint8_t set[CFG_MOQ_UNITS][CFG_MOQ_REC];   // unit #1 first
  uint8_t set_ok[CFG_MOQ_UNITS];             // its SET record has been read at least once
  uint8_t active[CFG_MOQ_REC];               // the chosen unit's
  uint8_t active_ok;
  uint16_t unit;                             // 0 unit #1, 1 unit #2
  uint16_t set_idx[CFG_MOQ_ROWS];            // display indexes: the AP/FD row, then the axes
  uint16_t actv_idx[CFG_MOQ_ROWS];
  uint8_t skey_state[2];
  alignas(8) uint8_t fields[CFG_MOQ_FLDS * 40 + 8];
  // The ACTIVE list: the same seven lists read-only, their states (the ACTIVE display indexes)
  // and flags (3 while the ACTIVE record is available, else 0).
  alignas(8) uint8_t actv_fields[CFG_MOQ_ROWS * 40 + 8];
  void* actv_state[CFG_MOQ_ROWS];
  uint8_t actv_flags[CFG_MOQ_ROWS];
};

// ---- MOQ STATUS ----
enum : uint32_t {
  CFG_MOQ_TRIM_ADAPTER = 3,     // "VUK30"
  CFG_MOQ_MON_REC = 24,         // the monitor board's status record
  CFG_MOQ_CTL_REC = 28,         // the control board's
  CFG_MOQ_RESULTS = 168,        // six 28-byte axis entries
  CFG_MOQ_PROG_TEXT = 148,
  CFG_MOQ_STS_FLDS = 3,
  CFG_MOQ_STS_FLD_UNIT = 0,
  CFG_MOQ_STS_FLD_AXIS = 1,
  CFG_MOQ_STS_FLD_DRIVE = 2,
  CFG_MOQ_SK_TEST = 0,
  CFG_MOQ_SK_TEST_ALL = 1,
  CFG_MOQ_SK_ENGAGE = 2,
  CFG_MOQ_SK_DRIVE = 3,
  CFG_MOQ_SK_RESET = 4,
  CFG_MOQ_SKEYS = 5,
  CFG_MOQ_Q_TEST = 0,
  CFG_MOQ_Q_TEST_ALL = 1,
  CFG_MOQ_Q_RESET = 2,
  CFG_MOQ_TEST_MS = 5000,       // a running test ends incomplete after this long without progress
  CFG_MOQ_CMD_WAIT_MS = 250,
  // The lamps of the status lists, in drawing order.
  CFG_MOQ_L_UNIT = 0,
  CFG_MOQ_L_MON_SP1 = 1,        // SERVO PROGRAM 1..3
  CFG_MOQ_L_MON_AP = 4,
  CFG_MOQ_L_MON_HRES = 5,
  CFG_MOQ_L_MON_HRNG = 6,
  CFG_MOQ_L_CTL_SP1 = 7,
  CFG_MOQ_L_CTL_AP = 10,
  CFG_MOQ_L_CLUTCH = 11,
  CFG_MOQ_L_TRIM = 12,          // SERVO ENABLE, MANUAL TRIM ARM, CW, CCW
  CFG_MOQ_LAMPS = 16,
  // The servo data values.
  CFG_MOQ_V_VOLTAGE = 0,
  CFG_MOQ_V_CURRENT = 1,
  CFG_MOQ_V_SPEED = 2,          // rev/min
  CFG_MOQ_V_TORQUE = 3,         // in-lbf
  CFG_MOQ_VALUES = 4,
};
constexpr float CFG_MOQ_RAD_S_TO_RPM = 9.5492966f;
constexpr float CFG_MOQ_NM_TO_IN_LBF = 8.85075f;
constexpr float CFG_MOQ_RPM_TO_RAD_S = 0.10471975511966f;

// One direction of a slip-clutch result cell pair: the state (0 none, 1 in progress, 2 incomplete,
// 3 and 4 measured) and its minimum and maximum in in-lbf.
struct cfg_moq_dir {
  uint8_t state;
  float min, max;
};

struct cfg_moq_sts_data {
  uint8_t types[CFG_MOQ_UNITS][8];   // the servo type of each axis, by unit
  uint8_t type;                      // the chosen axis's
  uint16_t unit;
  uint16_t axis;
  uint8_t axis_enabled[CFG_MOQ_AXES];
  uint32_t axis_ids[CFG_MOQ_AXES];
  uint8_t axis_tmplt[52];
  cfg_list_a_state axis_list;
  float drive;                       // rev/min, or volts for a trim adapter
  cdp_fld_indir_state drive_proxy;
  uint16_t lamp[CFG_MOQ_LAMPS];
  char mon_pft[13], ctl_pft[13];
  float value[CFG_MOQ_VALUES];       // 9.9e24 until known
  uint8_t mon_flags;                 // the trim adapter's row flags
  uint8_t results_ok;                // results read and the axis's entry present
  cfg_moq_dir dir[2];                // first direction, second direction
  uint8_t cell_text;                 // which cells show a text, to see a change
  uint8_t skey_state[CFG_MOQ_SKEYS];
  uint8_t test_running, test_unit;
  uint32_t test_limit;               // kernel milliseconds
  char prog_text[CFG_MOQ_PROG_TEXT + 1];
  alignas(8) uint8_t fields[3 * 40 + 8];
  alignas(8) uint8_t drive_desc[2][40];   // servo (rev/min) and trim adapter (volts) entries
};

extern "C" {
void cdp_pg_cnfg_moq_hndlr(cdp_ctx* ctx);
void cdp_pg_moq_sts_hndlr(cdp_ctx* ctx);
// Whether axis a of the chosen unit is engaged (its softkey shows "DIS CLCH") and driven
// ("STP SRVO"); kept for the application's life.
bool cfg_moq_is_engaged(uint32_t axis);
bool cfg_moq_is_driven(uint32_t axis);

// The flight-control client: the unit's commands to an axis, sent with both of the axis's bits
// unless one_board is set (the first bit alone).
bool moq_intf_cmd_clutch(uint32_t unit, uint32_t axis, bool on);
bool moq_intf_cmd_servo(uint32_t unit, uint32_t axis, bool on);
bool moq_intf_cmd_drive(uint32_t unit, uint32_t axis, bool on, bool one_board);
bool moq_intf_cmd_rate(uint32_t unit, uint32_t axis, float value, bool one_board);
bool moq_intf_cmd_reset_gains(uint32_t unit, uint32_t axis);
// The monitor board's record of the axis (24 bytes; with its clutch flag unless skip_clutch) and
// the control board's (28 bytes): true when the unit's packet is there and names the axis's
// first, or second, bit.
bool moq_intf_get_mon_sts(uint32_t unit, uint32_t axis, uint8_t out[CFG_MOQ_MON_REC], uint8_t* clutch, bool skip_clutch);
bool moq_intf_get_ctl_sts(uint32_t unit, uint32_t axis, uint8_t out[CFG_MOQ_CTL_REC]);
// The test progress: its state byte and the unit's text, at most 148 characters, terminated.
bool moq_intf_get_test_prog(uint32_t unit, uint8_t* state, char text[CFG_MOQ_PROG_TEXT + 1]);
// The display index of a stored code of row r (0 the AP/FD row, 1..6 the axes): its place in the
// row's code list, 0 for a code not in it.
uint16_t cfg_moq_index_of(uint32_t r, uint8_t code);
}
