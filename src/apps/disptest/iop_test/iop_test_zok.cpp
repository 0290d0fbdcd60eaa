// The engine/airframe unit input screens: the raw analog inputs by input type and the discrete
// input states as the clients deliver them, a row a value. The second screen also forwards each
// discrete state to I/O process B as packet 175, but only while B's store keeps that packet at
// the one byte of a state, and exercises the unit interface with a valid and an out-of-range unit.
// The third screen shows the values the engine data client derives: aircraft power, the tanks'
// fuel quantities, total fuel flow and fuel on board.
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_eis_intf.h"
#include "iop_test.h"
#include "iop_zok_intf.h"
#include "iop_zok_unit_rec.h"

namespace {

enum : int16_t { TITLE_X = 0, TITLE_Y = 20, LEFT_X = 0, RIGHT_X = 512, ANLG_VAL = 395, DSCRT_VAL = 495 };
enum : uint16_t { PKT_DSCRT_FWD = 175 };
enum : uint32_t { STATE_STORED = 1, ZOK_VALID = 0, ZOK_PAST_LAST = 3 };
constexpr float ANLG_NONE = -99999.0f;
constexpr uint8_t DSCRT_NONE = 2;

struct zok_row {
  const char* name;
  uint32_t input;
};

const zok_row PAGE1_LEFT[] = {
    {"ALTERNATOR_AMPS_1", 1},
    {"ALTERNATOR_AMPS_2", 2},
    {"AUX_FUEL_TRANSFER_L", 82},
    {"AUX_FUEL_TRANSFER_R", 83},
    {"BATT_AMPS_1", 3},
    {"BATT_AMPS_2", 86},
    {"BATT_VOLTS_1", 4},
    {"BATT_VOLTS_2", 5},
    {"DEICE_PRESS", 7},
    {"ENG_1_ALT_FAIL_VOLTS", 96},
    {"ENG_1_CHT_1", 8},
    {"ENG_1_CHT_2", 9},
    {"ENG_1_CHT_3", 10},
    {"ENG_1_CHT_4", 11},
    {"ENG_1_CHT_5", 12},
    {"ENG_1_CHT_6", 13},
    {"ENG_1_COOLANT_TEMP", 89},
    {"ENG_1_EGT_1", 14},
    {"ENG_1_EGT_2", 15},
    {"ENG_1_EGT_3", 16},
    {"ENG_1_EGT_4", 17},
    {"ENG_1_EGT_5", 18},
    {"ENG_1_EGT_6", 19},
    {"ENG_1_FFLOW", 20},
    {"ENG_1_FFLOW_RETURN", 21},
    {"ENG_1_FUEL_PRESS", 22},
    {"ENG_1_GEAR_BOX_TEMP", 91},
    {"ENG_1_ITT", 23},
    {"ENG_1_MAP", 24},
    {"ENG_1_N1", 25},
    {"ENG_1_N2", 26},
    {"ENG_1_N3", 27},
    {"ENG_1_OP", 28},
    {"ENG_1_OT", 29},
    {"ENG_1_POWER_LEVEL", 94},
    {"ENG_1_START_IMPL_VOLTS", 74},
};
const zok_row PAGE1_RIGHT[] = {
    {"ENG_1_START_RQST_VOLTS", 75},
    {"ENG_1_TACH", 30},
    {"ENG_1_TIT", 31},
    {"ENG_1_TARGET_N1", 87},
    {"ENG_1_VAC", 32},
    {"ENG_2_ALT_FAIL_VOLTS", 97},
    {"ENG_2_CHT_1", 33},
    {"ENG_2_CHT_2", 34},
    {"ENG_2_CHT_3", 35},
    {"ENG_2_CHT_4", 36},
    {"ENG_2_CHT_5", 37},
    {"ENG_2_CHT_6", 38},
    {"ENG_2_COOLANT_TEMP", 90},
    {"ENG_2_EGT_1", 39},
    {"ENG_2_EGT_2", 40},
    {"ENG_2_EGT_3", 41},
    {"ENG_2_EGT_4", 42},
    {"ENG_2_EGT_5", 43},
    {"ENG_2_EGT_6", 44},
    {"ENG_2_FFLOW", 45},
    {"ENG_2_FFLOW_RETURN", 46},
    {"ENG_2_FUEL_PRESS", 47},
    {"ENG_2_GEAR_BOX_TEMP", 92},
    {"ENG_2_ITT", 48},
    {"ENG_2_MAP", 49},
    {"ENG_2_N1", 50},
    {"ENG_2_N2", 51},
    {"ENG_2_N3", 52},
    {"ENG_2_OP", 53},
    {"ENG_2_OT", 54},
    {"ENG_2_POWER_LEVEL", 95},
    {"ENG_2_START_IMPL_VOLTS", 84},
    {"ENG_2_START_RQST_VOLTS", 85},
    {"ENG_2_TACH", 55},
    {"ENG_2_TIT", 56},
    {"ENG_2_TARGET_N1", 88},
};
const zok_row PAGE2_ANLG[] = {
    {"ENG_2_VAC", 57},
    {"FUEL_QNTY_C_1", 58},
    {"FUEL_QNTY_C_2", 59},
    {"FUEL_QNTY_L_1", 60},
    {"FUEL_QNTY_L_2", 61},
    {"FUEL_QNTY_L_3", 62},
    {"FUEL_QNTY_L_4", 63},
    {"FUEL_QNTY_L_5", 64},
    {"FUEL_QNTY_R_1", 65},
    {"FUEL_QNTY_R_2", 66},
    {"FUEL_QNTY_R_3", 67},
    {"FUEL_QNTY_R_4", 68},
    {"FUEL_QNTY_R_5", 69},
    {"FUEL_TEMP_L", 78},
    {"FUEL_TEMP_R", 79},
    {"HYDRAULIC_PRESS", 70},
    {"PITOT_HEAT_AMPS", 71},
    {"PITOT_LOAD_VOLTS", 77},
    {"PITOT_POWER_VOLTS", 76},
    {"PROP_DEICE_AMPS_1", 72},
    {"PROP_DEICE_AMPS_2", 73},
    {"STALL_HEATER_AMPS", 80},
    {"STALL_HEATER_LOAD_VOLTS", 93},
    {"STALL_HEATER_POWER_VOLTS", 81},
};
const zok_row PAGE2_DSCRT[] = {
    {"AC_DOOR_EXT", 1},
    {"AFT_DOOR_OPEN", 20},
    {"ENG_1_ALT_FAIL", 21},
    {"ENG_2_ALT_FAIL", 83},
    {"ANNUNC_TEST", 22},
    {"AUX_FUEL_TRANSFER_L", 72},
    {"AUX_FUEL_TRANSFER_R", 73},
    {"ENG_1_ECU_A_FAIL", 86},
    {"ENG_1_ECU_B_FAIL", 87},
    {"ENG_1_FIRE", 65},
    {"ENG_1_GLOWPLUG_ON", 81},
    {"ENG_1_LOW_OIL_PRESS", 77},
    {"ENG_1_LOW_WATER", 67},
    {"ENG_1_START_IMPL", 59},
    {"ENG_1_START_RQST", 60},
    {"ENG_2_ECU_A_FAIL", 88},
    {"ENG_2_ECU_B_FAIL", 89},
    {"ENG_2_FIRE", 66},
    {"ENG_2_GLOWPLUG_ON", 82},
    {"ENG_2_LOW_WATER", 68},
    {"ENG_2_START_IMPL", 61},
    {"ENG_2_START_RQST", 62},
    {"FLAP_EXTEND", 23},
    {"FLAP_RETRACT", 24},
    {"FWD_DOOR_OPEN", 25},
    {"GEAR_L", 26},
    {"GEAR_N", 27},
    {"GEAR_R", 28},
    {"LOW_AUX_FUEL_L", 57},
    {"LOW_AUX_FUEL_R", 58},
    {"LOW_MAIN_FUEL_L", 55},
    {"LOW_MAIN_FUEL_R", 56},
    {"LOW_VOLTS_1", 63},
    {"LOW_VOLTS_2", 64},
    {"FUEL_XFER_PUMP_SWITCH_ON_L", 70},
    {"FUEL_XFER_PUMP_SWITCH_ON_R", 71},
    {"PROP_1_HEAT_FAIL", 76},
    {"PROP_1_HEAT_ON", 75},
    {"STALL_HEATER_LOAD", 69},
    {"STALL_WARN", 29},
    {"STARTER_ENGAGE", 30},
    {"TRIM_FAIL", 74},
};

// The derived values under the names the screen gives them, each read into the one shared value.
struct derived_row {
  const char* name;
  bool (*read)(float* out);
};
const derived_row PAGE3_ROWS[] = {
    {"IOP_get_aircraft_pwr_1", iop_eis_get_item4},      {"IOP_get_aircraft_pwr_2", iop_eis_get_item5},
    {"IOP_get_cfuel_qnty", iop_eis_get_cntr_fuel_qty},   {"IOP_get_lfuel_qnty", iop_eis_get_left_fuel_qty},
    {"IOP_get_rfuel_qnty", iop_eis_get_right_fuel_qty},  {"IOP_get_fuel_t_flow", iop_eis_get_ttl_fflow},
    {"IOP_get_fuel_t_fob", iop_eis_get_ttl_fuel_qty},
};

// Reads every derived value in turn into one value, whose start is 0; a read that fails leaves
// the value of the one before (the tank quantities set -1 first). Each row is drawn when given.
void derived_rows(GFX_ctx* c, const uint8_t* font) {
  float v = 0.0f;
  int16_t y = 60;
  for (const derived_row& r : PAGE3_ROWS) {
    (void)r.read(&v);
    if (c) {
      iop_test_line(c, font, LEFT_X, y, "%s %s", r.name, ":");
      iop_test_line(c, font, static_cast<int16_t>(LEFT_X + ANLG_VAL), y, "%f", static_cast<double>(v));
    }
    y = static_cast<int16_t>(y + 20);
  }
}

// One analog row: its type name and the input's value, -99999 when it cannot be read.
void anlg_row(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const char* name, bool prefixed, uint32_t input) {
  float v = ANLG_NONE;
  if (!iop_zok_get_anlg_in(input, &v)) v = ANLG_NONE;
  if (prefixed)
    iop_test_line(c, font, x, y, "IOP_EAU_INPUT_TYPE_%s %s", name, ":");
  else
    iop_test_line(c, font, x, y, "%s %s", name, ":");
  iop_test_line(c, font, static_cast<int16_t>(x + ANLG_VAL), y, "%f", static_cast<double>(v));
}

template <size_t N>
void anlg_column(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const zok_row (&rows)[N]) {
  for (const zok_row& r : rows) {
    anlg_row(c, font, x, y, r.name, true, r.input);
    y = static_cast<int16_t>(y + 20);
  }
}

// A discrete state forwarded to I/O process B as packet 175. The packet goes out at the size the
// store keeps for it; only when that is the one byte of a state is it sent, as a larger packet
// would carry bytes beyond the state.
void forward_state(uint8_t state) {
  iohub_pkt_slot_sts sts;
  if (!iohub_b_pkt_get_status(PKT_DSCRT_FWD, &sts) || sts.cur_size != sizeof state) return;
  iohub_b_pkt_send(PKT_DSCRT_FWD, &state, 0, 0, STATE_STORED);
}

// The unit interface with a valid and an out-of-range unit; the results are not shown. The
// handler of product 3 (not an engine/airframe unit) is reported; the unit's two words, its
// product information, its status, and the four commands to I/O process C (the configuration
// record as read, status present, no configuration, cleared record) follow for unit 0 and unit 3.
void exercise_zok() {
  iop_zok_reset_mapping();
  uint8_t value = 0;
  (void)iop_zok_cnfg_handler(3, 0, 0, nullptr, &value, 0);
  uint8_t cnfg[48] = {};
  uint32_t words[2] = {};
  const uint32_t units[] = {ZOK_VALID, ZOK_PAST_LAST};
  for (uint32_t unit : units) (void)iop_zok_get_unit_rec(unit, words);
  for (uint32_t unit : units) (void)iop_zok_get_input_cnfg(unit, cnfg);
  iop_prod_info info;
  for (uint32_t unit = 0; unit <= ZOK_PAST_LAST; ++unit) (void)iop_zok_get_unit_info(unit, &info);
  for (uint32_t unit : units) (void)iop_zok_get_unit_status(unit, words);
  for (uint32_t unit : units) iop_zok_set_input_cnfg(unit, cnfg);
  for (uint32_t unit : units) iop_zok_set_unit_sts(unit);
  for (uint32_t unit : units) iop_zok_clr_input_cnfg(unit);
  for (uint32_t unit : units) iop_zok_clr_unit_rec(unit);
  derived_rows(nullptr, nullptr);
}

}  // namespace

extern "C" void iop_test_scrn_zok_1(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(21));
  anlg_column(c, font, LEFT_X, 60, PAGE1_LEFT);
  anlg_column(c, font, RIGHT_X, 60, PAGE1_RIGHT);
}

extern "C" void iop_test_scrn_zok_2(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(22));
  anlg_column(c, font, LEFT_X, 60, PAGE2_ANLG);
  // Twelve discrete rows at the foot of the left column, the other thirty on the right.
  uint8_t prev = DSCRT_NONE;
  for (size_t i = 0; i < sizeof PAGE2_DSCRT / sizeof PAGE2_DSCRT[0]; ++i) {
    if (i > 0) forward_state(prev);
    const bool left = i < 12;
    const int16_t x = left ? LEFT_X : RIGHT_X;
    const int16_t y = static_cast<int16_t>(left ? 540 + 20 * i : 60 + 20 * (i - 12));
    uint8_t state = DSCRT_NONE;
    if (!iohub_dscrt_data_get_in(PAGE2_DSCRT[i].input, &state)) state = DSCRT_NONE;
    iop_test_line(c, font, x, y, "IOP_DSCRT_IN_DATA_TYPE_%s %s", PAGE2_DSCRT[i].name, ".");
    iop_test_line(c, font, static_cast<int16_t>(x + DSCRT_VAL), y, "%d", state);
    prev = state;
  }
  forward_state(prev);
  anlg_row(c, font, RIGHT_X, 660, "MAPPING TO IOHUB_C_MAX_PKT_ID", false, 157);
  anlg_row(c, font, RIGHT_X, 680, "OFF", true, 0);
  exercise_zok();
}

extern "C" void iop_test_scrn_zok_3(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(23));
  derived_rows(c, font);
}
