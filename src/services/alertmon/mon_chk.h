// The monitor's side checks beside the alert engine: the miscompares of the two sides, the
// reversion of the air-data and attitude sources, the cross-side selection codes, the takeoff
// field altitude, the annunciator test and outputs, the aural service and the stall warning.
// Their results are bytes 0..20 of the monitor region and the stall-warning block behind the
// engine block.
#pragma once
#include <cstdint>

#include "iop_sws_cnfg.h"

enum : uint32_t {
  // bytes 0..20 of the region; a miscompare of type t is byte t, its persistence counter 6 + t
  MON_B_BARO = 0,
  MON_B_ATT10 = 1,
  MON_B_ATT12 = 2,
  MON_B_ATT11 = 3,
  MON_B_ASPD = 4,
  MON_B_ALT = 5,
  MON_B_MISCMP_CNT = 6,
  MON_B_POS_SEL = 12,
  MON_B_ATT_SEL = 13,
  MON_B_AIR_SEL = 14,
  MON_B_REV_AIR = 15,   // 15, 16: air-data sources 0 and 1; 17, 18: attitude sources 0 and 1
  MON_B_REV_ATT = 17,
  MON_B_POS_CNT = 19,
  MON_B_ON_GND = 20,
  MON_SIDE_BYTES = 21,

  MON_MISCMP_OK = 0,
  MON_MISCMP_BAD = 1,
  MON_MISCMP_NO_DATA = 2,
  MON_SEL_PERSIST = 75,
  MON_REV_OK = 0,
  MON_REV_FAILED_ONCE = 1,
  MON_REV_FAILED = 255,

  // the stall-warning block
  MON_R_SWS = 144024,
  MON_SWS_SIZE = 204,
  MON_SWS_FLAP = 0,
  MON_SWS_HTG = 1,
  MON_SWS_DISAGREE = 2,
  MON_SWS_RANGE = 3,
  MON_SWS_AOA1_OK = 4,
  MON_SWS_AOA2_OK = 5,
  MON_SWS_GEAR = 6,
  MON_SWS_ICE = 7,
  MON_SWS_ON_GND = 8,
  MON_SWS_HEALTHY = 9,
  MON_SWS_MISSING = 10,
  MON_SWS_RUNNING = 11,
  MON_SWS_OUT_OK = 12,
  MON_SWS_WARN = 13,
  MON_SWS_INHIBIT = 14,
  MON_SWS_INPUTS_OK = 15,
  MON_SWS_DISAGREE_MS = 16,
  MON_SWS_GND_SAMPLE_MS = 20,
  MON_SWS_AIR_DEADLINE = 24,
  MON_SWS_GND_DEADLINE = 28,
  MON_SWS_IN_DEADLINE = 32,
  MON_SWS_AOA1 = 36,
  MON_SWS_AOA2 = 40,
  MON_SWS_CORR = 44,
  MON_SWS_VALUE = 48,
  MON_SWS_RATIO2 = 52,
  MON_SWS_AOA = 56,
  MON_SWS_LIMIT2 = 60,
  MON_SWS_RATIO = 64,
  MON_SWS_CLR_LIM = 68,
  MON_SWS_SET_LIM = 72,
  MON_SWS_F_E = 76,
  MON_SWS_F_C = 80,
  MON_SWS_SLOT = 84,   // + 12 k: float value, byte valid, u32 hold-until at + 8
  MON_SWS_SLOT_SIZE = 12,
  MON_SWS_AURAL = 7,
  MON_SWS_AURAL_MS = 3000,
};

// What the stall warning reads in one step: each slot's two sides, the two angle sensors'
// analog pairs, the on-ground decision and the alerts that change the limits.
struct mon_sws_in {
  float side[IOP_SWS_SLOTS][2];
  bool side_ok[IOP_SWS_SLOTS][2];
  float anlg[4];   // analog inputs 186, 187 (sensor 1) and 188, 189 (sensor 2)
  bool anlg_ok[4];
  bool on_gnd;     // an undecided on-ground state counts as airborne
  bool htg_fault, gear_ext, ice_cond, anticipate, ext_inhibit;
};

// The accepted stall-warning tables and the step's own state.
struct mon_sws_state {
  uint8_t tbl[IOP_SWS_TBL_SIZE];
  uint8_t cal[IOP_SWS_CAL_SIZE];
  uint8_t snsr[IOP_SWS_SNSR_SIZE];
  bool accepted;
  bool aural_played;
  uint32_t aural_ms;
};

extern "C" {
// True when both sides of the system are configured and present (units 0 and 1, or 1 and 2).
bool mon_dual_cnfgd(void);
// The miscompare of two values of type t (0 altimeter settings in pascals, 1..3 attitude angles
// in radians, 4 airspeeds in m/s, 5 altitudes in metres): 0, 1, or 2 when not both valid.
uint8_t mon_miscmp_chk(uint8_t type, float a, float b, bool valid);
// The limit of type t (metres, radians or m/s) from the airframe configuration; false when the
// configuration is not loaded. Type 4 picks limit A, B or C by the two speeds.
bool mon_miscmp_limit(uint8_t type, float a, float b, float* out);
// Takes miscompare e of type t into the region bytes with the type's persistence.
void mon_miscmp_store(uint8_t* rgn, uint8_t type, uint8_t e);
// The selection code of two source numbers.
uint8_t mon_sel_code(uint8_t x, uint8_t y);
// Takes a new position selection code into bytes 12 and 19.
void mon_sel_pos_store(uint8_t* rgn, uint8_t code);
// The next reversion state of a source that does (ok) or does not deliver.
uint8_t mon_revert_next(uint8_t state, bool ok, bool refused);

void mon_side_init(uint8_t* rgn);
void mon_miscmp_updt(void);
void mon_snsr_revert(void);
void mon_snsr_sel_updt(void);
void mon_fld_alt_trk(void);
void mon_ann_test_updt(void);
void mon_annunc_updt(void);
void mon_aud_srvc(void);
void mon_c_pkt_send_mode(uint8_t on);
// Whether the annunciator test is running.
bool mon_ann_test_active(void);

void mon_sws_tbl_load(void);
void mon_sws_step(void);
// The computed mode on a block with given inputs at time now; true when the warning's aural
// message is due (at most once per 3000 ms).
bool mon_sws_compute(mon_sws_state* s, uint8_t* blk, const mon_sws_in* in, uint32_t now);
// The direct mode on a block: analog input 154 (valid or not) with discrete input 143 at 0.
void mon_sws_direct(uint8_t* blk, bool ok, float anlg154);
mon_sws_state* mon_sws_get(void);
}
