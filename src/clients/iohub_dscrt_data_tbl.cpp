// The discrete inputs (457) and outputs (107) and the packet that carries each on either side.
// A discrete that this installation does not route has no packet on either side (the store's
// end id).
#include "iohub_dscrt_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_dscrt_data_tbl";

enum : uint32_t { LINE_IN = 1013, LINE_OUT = 1173 };
enum : uint16_t { END_C = 1151 };

// Runs of inputs carried by consecutive packets of I/O process C (its packet catalogue), the same
// packet on both sides; or, for the controls that reach the display through an integrated unit,
// a pair per input: side 0 reads the packet of integrated unit 1, side 1 the next one, of unit 2.
struct dscrt_in_run {
  uint16_t first, last;   // discrete inputs
  uint16_t id;            // side-0 packet of the first
  uint8_t by_unit;        // 1: a packet pair per input
};
constexpr dscrt_in_run IN_C[] = {
    {1, 1, 58, 0},        // EAU_AC_DOOR_EXT
    {2, 19, 297, 1},      // COPIL_CWS_PXO_1 .. YAW_RIGHT_PXO_1 (side 1: the _PXO_2 packet)
    {20, 20, 59, 0},      // EAU_AFT_DOOR_OPEN
    {21, 22, 62, 0},      // EAU_ALT_FAIL_1 .. EAU_ANNUNC_TEST
    {23, 24, 333, 1},     // FLAP_EXTEND_PXO_1 .. FLAP_RETRACT_PXO_1 (side 1: the _PXO_2 packet)
    {25, 28, 132, 0},     // EAU_FWD_DOOR_OPEN .. EAU_GEAR_R
    {29, 29, 139, 0},     // EAU_STALL_WARN
    {30, 30, 142, 0},     // EAU_STARTER_ENGAGE
    {43, 46, 193, 0},     // FADEC_LH_MAJ_FAIL .. FADEC_RH_MIN_FAIL
    {55, 56, 56, 0},      // EAU_LOW_MAIN_FUEL_L_IN .. EAU_LOW_MAIN_FUEL_R_IN
    {57, 68, 144, 0},     // EAU_LOW_AUX_FUEL_L .. EAU_ENG_2_LOW_WATER
    {69, 69, 55, 0},      // EAU_STALL_HEATER_LOAD
    {70, 73, 156, 0},     // EAU_FUEL_XFER_PUMP_SWITC .. EAU_AUX_FUEL_XFER_R
    {74, 74, 170, 0},     // EAU_TRIM_FAIL
    {75, 77, 174, 0},     // EAU_PROP_1_HEAT_ON .. EAU_ENG_1_LOW_OIL_PRESS
    {81, 82, 182, 0},     // EAU_ENG_1_GLOWPLUG_ON .. EAU_ENG_2_GLOWPLUG_ON
    {83, 83, 186, 0},     // EAU_ALT_FAIL_2
    {86, 89, 187, 0},     // EAU_ENG_1_ECU_A_FAIL .. EAU_ENG_2_ECU_B_FAIL
    {90, 90, 245, 0},     // EAU_DEICE_PRES_LO
    {91, 93, 270, 0},     // EAU_DEICE_PRES_HI .. EAU_STICK_LIMIT_FAIL
    {94, 94, 29, 0},      // EAU_BAGGAGE_DOOR_OPEN
    {95, 95, 210, 0},     // EAU_PITOT_HEAT_SWITCH
    {96, 96, 212, 0},     // EAU_PITOT_HEAT_CURRENT
    {97, 99, 278, 0},     // EAU_BATTERY_1_SELECTED .. EAU_BATT_NON_ESSENTIAL_B
    {100, 101, 284, 0},   // PXO_BUS_TIE_NOT_OPEN_PXO .. PXO_BUS_TIE_NOT_OPEN_PXO
    {102, 102, 343, 0},   // EAU_ALT_SWITCH_1
    {103, 112, 379, 0},   // ANTISKID_FAIL .. FDR_FAIL
    {113, 144, 390, 0},   // HYDRAULIC_PRESS_LOW .. STALL_WARN_VANE_HTR_FAIL
    {145, 145, 426, 0},   // EAU_CHK_DOORS
    {146, 146, 389, 0},   // FLAP_POS_VALID
    {147, 151, 431, 0},   // EAU_LNDG_GEAR_HNDL_EXTEN .. EAU_RH_AFT_LIMITER_BLOWN
    {152, 155, 427, 0},   // EAU_ENG_1_AI_COLD_CAUT .. EAU_ENG_2_AI_COLD_ADV
    {156, 169, 436, 0},   // EAU_LH_FUEL_BOOST_ON .. EAU_WING_DEICE_FAIL
    {170, 170, 460, 0},   // EAU_RH_SPEED_BRAKE_EXTEN
    {171, 171, 467, 0},   // EAU_STALL_WARN_HI
    {172, 173, 345, 0},   // EAU_FUEL_BOOST_CAUT_L .. EAU_FUEL_BOOST_CAUT_R
    {174, 187, 469, 0},   // EAU_FUEL_LOW_INOP_L .. ENG_2_ITT_HI_WARN_ON
    {189, 190, 483, 0},   // EAU_AIR_PUMP_1 .. EAU_AIR_PUMP_2
    {191, 193, 510, 0},   // DSCRT_IN_AUDIO_INHIBIT_1 .. DSCRT_IN_AUDIO_INHIBIT_3
    {194, 203, 485, 0},   // DSCRT_IN_BETA .. DSCRT_IN_RESERVE_10
    {204, 205, 516, 0},   // EAU_FUEL_SLCT_L .. EAU_FUEL_SLCT_R
    {206, 209, 522, 0},   // EAU_FUEL_SELECT_OFF .. EAU_RUDDER_HOLD
    {210, 210, 533, 0},   // DSCRT_IN_IMPENDING_STALL
    {211, 220, 560, 0},   // FLAPS_FAIL_A .. DSCRT_IN_RESERVE_9
    {221, 225, 573, 0},   // TC_BLEED_LEAK .. DSCRT_IN_RESERVE_4
    {226, 226, 580, 0},   // FLAPS_FAIL_B
    {227, 269, 612, 0},   // DSCRT_IN_AIR_COND_ON .. DSCRT_IN_VAC_LO
    {270, 270, 658, 0},   // DSCRT_IN_LNDG_LIGHT_ON
    {271, 271, 657, 0},   // DSCRT_IN_TAXI_LIGHT_ON
    {272, 273, 748, 0},   // EAU_CABIN_ALT_HI_WARN .. EAU_MCP_FAULT_LMP
    {274, 277, 668, 0},   // EAU_EMER_DOOR_OPEN .. HYDRAULIC_SHUTOFF_1
    {278, 278, 673, 0},   // HYDRAULIC_SHUTOFF_2
    {279, 279, 672, 0},   // RH_HYDRAULIC_PRESS_LOW
    {280, 292, 674, 0},   // BRAKE_FAIL .. EMER_LIGHT_ARMED
    {293, 294, 687, 1},   // PIL_AP_DISCONNECT_PXO_1 .. COPIL_AP_DISCONNECT_PXO_ (side 1: the _PXO_2 packet)
    {295, 312, 691, 0},   // STALL_WARN_INHIBITED_1 .. RH_ELEVATOR_TRIM_PWR_ACT
    {313, 314, 709, 1},   // PIL_PTCH_CMND_VALID_1 .. COPIL_PTCH_CMND_VALID_1 (side 1: the _PXO_2 packet)
    {315, 322, 713, 0},   // YAW_CMND_VALID .. RH_RUDDER_LIMIT
    {323, 327, 751, 0},   // BLEED_1_RING_1_LEAK .. BLEED_1_VLV_CLOSED
    {328, 329, 757, 0},   // BLEED_1_OVERTEMP .. BLEED_2_VLV_CLOSED
    {330, 338, 760, 0},   // BLEED_2_OVERTEMP .. BAG_HEAT_FAIL_2
    {339, 341, 771, 0},   // EAU_DEICE_FAIL .. EAU_DEICE_CMD_ON
    {342, 345, 776, 0},   // OXYGEN_PAX_PRESS_LOW .. EAU_OXYGEN_MASK_AUTO
    {346, 352, 792, 0},   // EAU_ENG_1_EXTINGUISH .. EAU_EXTINGUISH_LOW_PRESS
    {353, 367, 805, 0},   // EAU_BC_1_CLOSED .. EAU_BTC_2_CLOSED
    {368, 368, 821, 0},   // EAU_GPU_SW_ON
    {369, 371, 825, 0},   // EAU_GPC_CLOSED .. EAU_BTC_SW_2_OPEN
    {372, 383, 832, 0},   // EAU_FUEL_XFER_PUMP_ON_L .. RH_FUEL_FW_SHUTOFF_OPEN
    {384, 384, 944, 0},   // RH_BLOWER_ON
    {385, 386, 953, 0},   // EAU_ENG_1_STOP_POS .. EAU_ENG_2_STOP_POS
    {387, 388, 966, 0},   // ECS_CREW_CTRL_FAIL .. ECS_PAX_CTRL_FAIL
    {389, 389, 40, 1},    // GO_AROUND_BCKUP_PXO_1 (side 1: the _PXO_2 packet)
    {390, 395, 1014, 0},  // EAU_EMERGENCY_BLEED .. DSCRT_IN_RESERVE_11
    {396, 414, 1024, 0},  // DSCRT_IN_FUEL_SLCT_OFF_L .. DSCRT_IN_GEN_OVRHT
    {415, 419, 1047, 0},  // DSCRT_IN_BLEED_OFF .. DSCRT_IN_P3_STATUS
    {420, 429, 1090, 0},  // DSCRT_IN_ALT_AIR_DOOR_OP .. DSCRT_IN_OXYGEN_RQD
    {430, 430, 44, 0},    // FADEC_LH_DATA_LOSS
    {431, 431, 252, 0},   // FADEC_LH_MNFLD_PRES_SENS
    {432, 432, 251, 0},   // FADEC_LH_FL_PRES_SENS_FL
    {433, 433, 255, 0},   // FADEC_LH_MNFLD_TMP_SENS_
    {434, 434, 253, 0},   // FADEC_LH_CHT_SENS_FLT
    {435, 438, 257, 0},   // FADEC_LH_EGT_SENS_FLT .. FADEC_LH_EGT_OVRTMP
    {439, 439, 262, 0},   // FADEC_LH_ENG_TIMING_FLT
    {440, 440, 296, 0},   // FADEC_LH_MECH_FL_PMP_FAI
    {441, 442, 721, 0},   // FADEC_LH_DEAD_CYL_DETECT .. FADEC_LH_LEAN_MSFR_DETEC
    {443, 443, 254, 0},   // FADEC_LH_CYL_IN_BKUP_CTR
    {444, 451, 1073, 0},  // FADEC_LH_FADEC_CHAN_DSBL .. FADEC_LH_HIGH_OIL_PRES
    {452, 454, 1083, 0},  // FADEC_LH_HOT_HD_OPERATIO .. FADEC_LH_LW_TKFF_CHT
    {455, 456, 1106, 0},  // DSCRT_IN_CVR_ERASE .. DSCRT_IN_CVR_FAIL
};

// Runs of outputs of one store, carried by consecutive packets; a pair per output as above.
struct dscrt_out_run {
  uint16_t first, last;   // discrete outputs
  uint8_t store;
  uint16_t id;            // side-0 packet of the first
  uint8_t by_unit;
};
constexpr uint8_t B = IOHUB_DSCRT_STORE_B, C = IOHUB_DSCRT_STORE_C;
constexpr dscrt_out_run OUT[] = {
    {1, 3, C, 337, 1},       // PTCH_TRIM_ENABLE_PXO_1, ROLL_.., YAW_.. (side 1: the _PXO_2 packet)
    {37, 38, B, 125, 0},     // OVERSPEED_WARNING, UNDERSPEED_WARNING
    {39, 40, C, 275, 0},     // EAU_LOW_MAIN_FUEL_L_OUT, _R_OUT
    {43, 43, C, 274, 0},     // AIRBORNE_STATUS
    {44, 44, C, 242, 0},     // EAU_BUS_TIE_RELAY_OUT
    {45, 48, C, 422, 0},     // FLIGHT_HOUR_METER, IAS_GT_130_KTS, MC_ON, MW_ON
    {49, 49, C, 119, 0},     // STICK_LIMIT_ACTV
    {50, 52, C, 513, 0},     // DSCRT_OUT_AUDIO_INHIBIT_1..3
    {53, 56, C, 495, 0},     // GA_ANNUNC, FUEL_SELECT_OFF, DSCRT_OUT_RESERVE_3, _4
    {57, 57, C, 526, 0},     // DSCRT_OUT_RA_TEST
    {58, 59, C, 520, 0},     // EAU_OXY_ON, EAU_OXY_OFF
    {60, 60, C, 499, 0},     // EAU_RUDDER_LIMIT_INHIBIT
    {61, 61, C, 572, 0},     // DSCRT_OUT_RESERVE_1
    {63, 63, C, 581, 0},     // DSCRT_OUT_RESERVE_2
    {64, 65, C, 1149, 0},    // DSCRT_OUT_RESERVE_7, _8
    {66, 75, C, 723, 0},     // MACH_TRIM_OUT_CMD_UP .. YAW_OUT_LEFT
    {76, 79, C, 1020, 0},    // EAU_FUEL_RETURN .. EAU_OVER_PERCENT_NG
    {80, 82, C, 1044, 0},    // FUEL_SELECT_OFF_A, _B, ETM_TREND
    {83, 102, C, 1053, 0},   // ALRT_DSCRT_OUT_0 .. ALRT_DSCRT_OUT_19
    {103, 104, C, 1100, 0},  // LOW_OIL_PRESS, LANDING_GEAR
    {105, 105, C, 1148, 0},  // DSCRT_OUT_RESERVE_6
    {106, 106, C, 1134, 0},  // DSCRT_OUT_RESERVE_5
};

template <typename R, size_t N>
constexpr bool runs_ordered(const R (&runs)[N], uint32_t rows) {
  uint32_t next = 0;
  for (const R& r : runs) {
    if (r.first < next || r.last < r.first || r.last >= rows) return false;
    next = uint32_t{r.last} + 1;
  }
  return true;
}
static_assert(runs_ordered(IN_C, IOHUB_DSCRT_INS));
static_assert(runs_ordered(OUT, IOHUB_DSCRT_OUTS));

// The packets of row i of a run on sides 0 and 1.
template <typename R>
constexpr void run_ids(const R& r, uint32_t i, uint16_t (&id)[2]) {
  const uint32_t k = i - r.first;
  id[0] = static_cast<uint16_t>(r.id + (r.by_unit ? 2 * k : k));
  id[1] = static_cast<uint16_t>(id[0] + (r.by_unit ? 1 : 0));
}

struct dscrt_tbl {
  iohub_dscrt_in_row in[IOHUB_DSCRT_INS];
  iohub_dscrt_out_row out[IOHUB_DSCRT_OUTS];
  constexpr dscrt_tbl() : in(), out() {
    for (iohub_dscrt_in_row& r : in) r = {C, 0, {END_C, END_C}};
    for (const dscrt_in_run& run : IN_C)
      for (uint32_t i = run.first; i <= run.last; ++i) run_ids(run, i, in[i].id);
    for (iohub_dscrt_out_row& r : out) r = {C, {}, {END_C, END_C}};
    for (const dscrt_out_run& run : OUT)
      for (uint32_t i = run.first; i <= run.last; ++i) {
        out[i].store = run.store;
        run_ids(run, i, out[i].id);
      }
  }
};

constexpr dscrt_tbl TBL;

}  // namespace

extern "C" bool iohub_dscrt_data_get_in_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id) {
  if (dscrt >= IOHUB_DSCRT_INS) {
    UTL_rpt_err(SRC, LINE_IN, 0, nullptr);
    return false;
  }
  if (side > 1) return false;
  if (store) *store = TBL.in[dscrt].store;
  if (id) *id = TBL.in[dscrt].id[side];
  return true;
}

extern "C" bool iohub_dscrt_data_get_out_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id) {
  if (dscrt >= IOHUB_DSCRT_OUTS) {
    UTL_rpt_err(SRC, LINE_OUT, 0, nullptr);
    return false;
  }
  if (side > 1) return false;
  if (store) *store = TBL.out[dscrt].store;
  if (id) *id = TBL.out[dscrt].id[side];
  return true;
}
