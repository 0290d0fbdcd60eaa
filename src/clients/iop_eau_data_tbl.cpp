// The engine/airframe data items and the packet of I/O process C or D that carries each. Items
// that this installation's units do not measure have no packet (id 1151).
#include "iop_eau_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_eau_data_tbl";

enum : uint32_t { LINE_ITEM = 768, STEP = 4 };

// Runs of items carried by consecutive packets of I/O process C (its packet catalogue); the
// items between the runs are carried by no packet of this installation's stores.
struct eau_run {
  uint16_t first, last;   // items
  uint16_t id;            // packet of the first item
};
constexpr eau_run RUNS[] = {
    {1, 2, 60},       // EAU_ALT_AMPS_1, _2
    {3, 5, 64},       // EAU_BATT_AMPS_1, EAU_BATT_VOLTS_1, _2
    {7, 19, 67},      // EAU_DEICE_PRESS, EAU_ENG_1_CHT_1..6, EAU_ENG_1_EGT_1..6
    {20, 57, 80},     // EAU_ENG_1_FFLOW .. EAU_ENG_1_VAC, EAU_ENG_2_CHT_1 .. EAU_ENG_2_VAC
    {58, 69, 120},    // EAU_FUEL_QNTY_C_1..2, _L_1..5, _R_1..5
    {70, 70, 143},    // EAU_HYDRAULIC_PRESS
    {76, 77, 160},    // EAU_PITOT_POWER_VOLTS, EAU_PITOT_LOAD_VOLTS
    {78, 79, 162},    // EAU_FUEL_TEMP_L, _R
    {80, 85, 164},    // EAU_STALL_HEATER_AMPS .. EAU_ENG_2_START_RQST_VOL
    {86, 86, 173},    // EAU_BATT_AMPS_2
    {87, 88, 171},    // EAU_ENG_1_TN1, EAU_ENG_2_TN1
    {89, 93, 177},    // EAU_ENG_1_COOLANT_TEMP .. EAU_STALL_HEATER_LD_VLTS
    {94, 95, 184},    // EAU_ENG_1_PWR_LVL, _2
    {96, 97, 191},    // EAU_ENG_1_ALT_FAIL_VOLTS, _2
    {99, 99, 28},     // EAU_FLAP_VOLTS
    {100, 101, 34},   // EAU_AC_DOOR_VOLTS, EAU_AC_VOLTS
    {102, 102, 273},  // EAU_CABIN_TEMP
    {103, 105, 281},  // EAU_RUDDER_TRIM, EAU_ELEVATOR_TRIM, EAU_FLAPS_POSITION
    {106, 106, 277},  // EAU_CHECK_GEAR_WARNING
    {107, 107, 139},  // EAU_STALL_WARN
    {108, 108, 240},  // EAU_GEAR_VOLTS
    {109, 111, 286},  // EAU_DEICE_QNTY_1..3
    {112, 117, 450},  // EAU_AILERON_TRIM_A, _B, EAU_ALTERNATOR_VOLTS_1, _2, EAU_BATT_TEMP, EAU_CABIN_PRESSURE
    {118, 119, 353},  // ENG_1_N1_HI_WARN, ENG_2_..
    {120, 121, 359},  // ENG_1_OIL_PRES_HI_WARN, ENG_2_..
    {122, 123, 357},  // ENG_1_OIL_PRES_HI_CAUT, ENG_2_..
    {124, 127, 361},  // ENG_1_OIL_PRES_LO_CAUT, ENG_2_.., ENG_1_OIL_PRES_LO_WARN, ENG_2_..
    {128, 129, 367},  // ENG_1_OIL_TEMP_HI_WARN, ENG_2_..
    {130, 131, 365},  // ENG_1_OIL_TEMP_HI_CAUT, ENG_2_..
    {132, 133, 371},  // ENG_1_OIL_TEMP_LO_WARN, ENG_2_..
    {134, 135, 369},  // ENG_1_OIL_TEMP_LO_CAUT, ENG_2_..
    {136, 137, 351},  // ENG_1_ITT_HI_WARN, ENG_2_..
    {138, 139, 349},  // ENG_1_ITT_HI_CAUT, ENG_2_..
    {140, 141, 355},  // ENG_1_N2_HI_WARN, ENG_2_..
    {142, 143, 377},  // ENG_1_TLA, ENG_2_TLA
    {144, 147, 456},  // EAU_LH_CABIN_DUCT_TEMP, EAU_RH_.., EAU_RUDDER_TRIM_A, _B
    {148, 151, 461},  // ENG_1_RAT_1, ENG_1_RAT_2, ENG_2_RAT_1, ENG_2_RAT_2 (control channels A and B)
    {152, 153, 465},  // EAU_FUEL_ALT_L_1, _R_1
    {154, 154, 468},  // EAU_ANGLE_OF_ATTACK_NORM
    {167, 168, 518},  // EAU_OXY_TANK_PRESS, EAU_OXY_VALVE_PRESS
    {169, 174, 527},  // EAU_ENG_1_NP, EAU_ENG_1_NG, EAU_ENG_1_TORQUE, EAU_ENG_2_NP, _NG, _TORQUE
    {175, 175, 578},  // EAU_FLAPS_FAIL_5V
    {177, 182, 582},  // ENG_1_N1_TAKEOFF, ENG_2_.., _CLIMB, _CRUISE
    {183, 184, 655},  // EAU_FUEL_SELECT_L, _R
    {185, 191, 659},  // PARK_BRAKE_PRESS, AOA_SENSE_BOTTOM_1 .. AOA_SENSE_TOP_2, EAU_LH_FLAPS_POSITION, EAU_RH_..
    {192, 193, 666},  // EAU_RH_ELEVATOR_TRIM, _2
    {194, 196, 740},  // CABIN_ALT, CABIN_ALT_RATE, CABIN_DIFF_PRESS
    {197, 197, 750},  // TARGET_CABIN_ALT
    {200, 200, 769},  // EAU_RH_DEICE_PRESS
    {201, 202, 774},  // EAU_OXYGEN_PRESS, EAU_OXYGEN_TEMP
    {203, 208, 799},  // EAU_DC_BUS_1_VOLTS .. EAU_SHED_BUS_2_VOLTS
    {209, 209, 820},  // EAU_GPU_VOLTS
    {210, 212, 822},  // EAU_RH_ALT_AMPS_1, _2, EAU_RH_BATT_TEMP
    {217, 217, 861},  // ENG_1_TLA_BIAS
    {219, 235, 863},  // EAU_ENG_1_N1_RPM .. ENG_1_BLEED_POS_FEEDBACK
    {236, 247, 880},  // ENG_1_N1_PEAK_EXCEED .. ENG_1_FUEL_PEAK_DURATION
    {248, 249, 892},  // ENG_1_RUN_TIME, ENG_1_CUM_FLIGHT_TIME
    {250, 250, 904},  // ENG_2_TLA_BIAS
    {252, 268, 906},  // EAU_ENG_2_N1_RPM .. ENG_2_BLEED_POS_FEEDBACK
    {269, 280, 923},  // ENG_2_N1_PEAK_EXCEED .. ENG_2_FUEL_PEAK_DURATION
    {281, 284, 935},  // ENG_2_RUN_TIME, ENG_2_CUM_FLIGHT_TIME, ENG_1_FADEC_OAT, ENG_2_..
    {285, 285, 945},  // ENG_1_TT0
    {286, 286, 947},  // ENG_2_TT0
    {287, 287, 946},  // ENG_1_STATIC_PRESS
    {288, 288, 948},  // ENG_2_STATIC_PRESS
    {289, 290, 949},  // EAU_ENG_1_CHIP_DETECTOR, _2
    {291, 292, 951},  // EAU_ENG_1_TT0_HEATER, _2
    {293, 293, 955},  // EAU_FUEL_TANK_TEMP
    {294, 296, 958},  // ECS_CREW_TEMP_SET, ECS_CREW_TEMP, ECS_CREW_BLEED_PRES
    {297, 299, 963},  // ECS_PAX_TEMP_SET, ECS_PAX_TEMP, ECS_PAX_BLEED_PRES
    {301, 301, 1052}, // EAU_WINDSHIELD_HEAT
    {305, 305, 1102}, // EAU_FREQUENCY
    {306, 307, 1109}, // EAU_FUEL_QNTY_L_FAIL, _R_FAIL
};

// Runs in ascending order, apart from each other, within the table.
constexpr bool runs_ordered() {
  uint32_t next = 0;
  for (const eau_run& r : RUNS) {
    if (r.first < next || r.last < r.first || r.last >= IOP_EAU_ITEMS) return false;
    next = uint32_t{r.last} + 1;
  }
  return true;
}
static_assert(runs_ordered());

struct eau_tbl {
  iop_eau_data_row rows[IOP_EAU_ITEMS];
  constexpr eau_tbl() : rows() {
    for (iop_eau_data_row& r : rows) r = {IOP_EAU_STORE_C, 0, IOP_EAU_NO_PKT};
    for (const eau_run& run : RUNS)
      for (uint16_t i = run.first; i <= run.last; ++i)
        rows[i].id = static_cast<uint16_t>(run.id + (i - run.first));
  }
};

constexpr eau_tbl TBL;
static_assert(uint32_t{IOP_EAU_ITEMS} % uint32_t{STEP} == 0);

bool matches(const iop_eau_data_row& r, uint8_t store, uint16_t id) { return r.store == store && r.id == id; }

}  // namespace

extern "C" bool iop_eau_data_get(uint32_t item, uint8_t* store, uint16_t* id) {
  if (item >= IOP_EAU_ITEMS) {
    UTL_rpt_err(SRC, LINE_ITEM, 0, nullptr);
    return false;
  }
  if (store) *store = TBL.rows[item].store;
  if (id) *id = TBL.rows[item].id;
  return true;
}

extern "C" bool iop_eau_data_find_idx(uint8_t store, uint16_t id, uint32_t* item) {
  // Four rows a step; the first match wins.
  for (uint32_t i = 0; i < IOP_EAU_ITEMS; i += STEP) {
    for (uint32_t k = 0; k < STEP; ++k) {
      if (!matches(TBL.rows[i + k], store, id)) continue;
      if (item) *item = i + k;
      return true;
    }
  }
  return false;
}
