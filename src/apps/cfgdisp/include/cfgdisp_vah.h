// VAH / KAZ CALIBRATION: the ground calibration and test procedures that run inside an
// attitude/heading reference unit and its magnetometer, driven from a checklist, the unit's
// guidance and its verdict; with simulated units the page answers for the unit itself.
#pragma once
#include <cstdint>

#include "cdp_fld_txt.h"
#include "cdp_main.h"
#include "cfgdisp_row_list.h"

enum : uint32_t {
  CFG_VAH_UNITS = 2,
  CFG_VAH_PROCS = 5,
  CFG_VAH_CHECK_MAX = 6,
  CFG_VAH_STMTS = 3,
  CFG_VAH_RES_MAX = 10,
  CFG_VAH_RES_TXT = 64,
  CFG_VAH_ROW_TXT = 124,        // a checklist or instruction row: "n  " and at most 120 characters
  // Fields: the two lists, the checklist table, the passcode, CALIBRATE, the statements' table,
  // the two offsets, the results' table and the prompt.
  CFG_VAH_F_UNIT = 0,
  CFG_VAH_F_PROC = 1,
  CFG_VAH_F_CHECK = 2,
  CFG_VAH_F_PASS = 3,
  CFG_VAH_F_CALIB = 4,
  CFG_VAH_F_STMT = 5,
  CFG_VAH_F_PITCH = 6,
  CFG_VAH_F_ROLL = 7,
  CFG_VAH_F_RES = 8,
  CFG_VAH_F_PROMPT = 9,
  CFG_VAH_FLDS = 10,
  // Run states.
  CFG_VAH_IDLE = 0,
  CFG_VAH_STARTED = 1,
  CFG_VAH_RUNNING = 2,
  // Answers of the calibration store.
  CFG_VAH_A_READY = 0,
  CFG_VAH_A_TURN = 1,
  CFG_VAH_A_HOLD = 2,
  CFG_VAH_A_RESULT = 3,
  CFG_VAH_A_RUNUP = 16,
  CFG_VAH_A_INTF = 19,
  CFG_VAH_RUNUP_SIZE = 44,
  CFG_VAH_INTF_SIZE = 28,
  CFG_VAH_ANSWER_MS = 20000,
  CFG_VAH_SIM_STEP_MS = 2000,
  CFG_VAH_SIM_GUIDE_MS = 6000,
  CFG_VAH_VAR_OPEN = 2,
  CFG_VAH_SERVICE_KEYS = 4,
};

struct cfg_vah_data {
  uint16_t unit, proc;
  uint8_t code;                 // the procedure code of the choice
  uint8_t service, svc_cnt;
  uint8_t run;
  uint32_t deadline;            // kernel milliseconds; 0 none
  const char* prompt;
  uint8_t frames;               // bit 0 the "PASSCODE" label, bit 1 the CALIBRATION PROCEDURE frame
  uint8_t check_n, stmt_n, instr_n;
  uint8_t check_tick[CFG_VAH_CHECK_MAX], stmt_tick[CFG_VAH_STMTS];
  uint32_t passcode;
  float pitch, roll;            // degrees
  float turn_angle, turn_tol;   // radians
  char hold_txt[16];
  const char* turn_cap;
  uint8_t show_instr, show_turn, show_hold, show_offsets;
  uint16_t lamp[3];             // GPS, AIR DATA, MAGNETOMETER
  uint8_t runup[CFG_VAH_RUNUP_SIZE], intf[CFG_VAH_INTF_SIZE];
  uint8_t res_n;
  char res_txt[CFG_VAH_RES_MAX][CFG_VAH_RES_TXT];
  char check_txt[CFG_VAH_CHECK_MAX][CFG_VAH_ROW_TXT];
  // Simulated units: the page answers for the unit.
  uint8_t simulated, sim_guide;  // the guidance last posted: 1 turn, 2 hold
  uint32_t switch_at, result_at;
  uint8_t run_cnt;
  uint8_t sim_hold_s, sim_tol;
  uint16_t sim_angle;
  cfg_tick_list check_tbl, stmt_tbl;   // the checklist and the statements
  cfg_text_list res_tbl;               // the result rows
  cdp_fld_lbl_state lbl[CFG_VAH_FLDS];
  alignas(8) uint8_t fields[CFG_VAH_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_vah_hndlr(cdp_ctx* ctx);
// The settings of the page: the four keys of the service sequence that unlocks manual pitch and
// roll entry, and the simulated unit's passcode ("k1,k2,k3,k4" and a number; null or a bad text:
// no sequence, passcode 0).
void cfg_vah_set_service_seq(const char* text);
void cfg_vah_set_sim_passcode(const char* text);
// The texts of a readiness status and a result code.
const char* cfg_vah_ready_text(uint8_t status);
const char* cfg_vah_result_text(uint8_t code);
}
