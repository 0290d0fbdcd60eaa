// The discrete test screen: a fixed list of discrete input types with their table code and
// present state, and a fixed list of discrete outputs driven at every refresh with the value
// that SKEY1 toggles, each with its code and read-back state.
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "iop_test.h"

// Drawing and output share one path: each refresh reads the input tables into two columns, then
// writes each listed output and reads it back, so the outputs are written only while the screen is
// being drawn. The softkey handler does nothing but flip this variable, and the next refresh
// carries the new value out. It starts at 0 and keeps its value between refreshes and key presses.
uint8_t dscrt_out_val = 0;

namespace {

// Each right-hand position is its left-hand partner plus 512, for example 420 + 512 = 932, so both
// halves have the same layout.
enum : int16_t { LEFT_NAME = 0, LEFT_CODE = 420, LEFT_STATE = 495, RIGHT_NAME = 512, RIGHT_CODE = 932, RIGHT_STATE = 1007 };
// OUTS_RELOADED counts rows from the top of OUTS, so it depends on the order of that table.
enum : uint32_t { OUTS_RELOADED = 5, TYPE_PAST_LAST = 457 };
// Differs from both toggle values, 0 and 1, so a failed read stands out on the screen.
constexpr uint8_t STATE_NONE = 2;

// The type number has meaning only within its own table: 21 is an input in INS_LEFT and a
// different output in OUTS.
struct dscrt_row {
  const char* name;
  uint32_t type;
};

const dscrt_row INS_LEFT[] = {
    {"IOP_DSCRT_IN_DATA_TYPE_AC_DOOR_EXT", 1},
    {"IOP_DSCRT_IN_DATA_TYPE_AFT_DOOR_OPEN", 20},
    {"IOP_DSCRT_IN_DATA_TYPE_ANNUNC_TEST", 22},
    {"IOP_DSCRT_IN_DATA_TYPE_AUX_FUEL_TRANSFER_L", 72},
    {"IOP_DSCRT_IN_DATA_TYPE_AUX_FUEL_TRANSFER_R", 73},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_ALT_FAIL", 21},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_ECU_A_FAIL", 86},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_ECU_B_FAIL", 87},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_FIRE", 65},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_GLOWPLUG_ON", 81},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_LOW_OIL_PRESS", 77},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_LOW_WATER", 67},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_START_IMPL", 59},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_1_START_RQST", 60},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_ALT_FAIL", 83},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_ECU_A_FAIL", 88},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_ECU_B_FAIL", 89},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_FIRE", 66},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_GLOWPLUG_ON", 82},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_LOW_WATER", 68},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_START_IMPL", 61},
    {"IOP_DSCRT_IN_DATA_TYPE_ENG_2_START_RQST", 62},
    {"IOP_DSCRT_IN_DATA_TYPE_FADEC_LH_MAJ_FAIL", 43},
    {"IOP_DSCRT_IN_DATA_TYPE_FADEC_LH_MIN_FAIL", 44},
    {"IOP_DSCRT_IN_DATA_TYPE_FADEC_RH_MAJ_FAIL", 45},
    {"IOP_DSCRT_IN_DATA_TYPE_FADEC_RH_MIN_FAIL", 46},
    {"IOP_DSCRT_IN_DATA_TYPE_FLAP_EXTEND", 23},
    {"IOP_DSCRT_IN_DATA_TYPE_FLAP_RETRACT", 24},
    {"IOP_DSCRT_IN_DATA_TYPE_FWD_DOOR_OPEN", 25},
    {"IOP_DSCRT_IN_DATA_TYPE_GEAR_L", 26},
    {"IOP_DSCRT_IN_DATA_TYPE_GEAR_N", 27},
};
// These 21 rows run from y 60 to y 460, just above the first output at 480; one more row would be
// drawn over it.
const dscrt_row INS_RIGHT[] = {
    {"IOP_DSCRT_IN_DATA_TYPE_GEAR_R", 28},
    {"IOP_DSCRT_IN_DATA_TYPE_PXO1_FAN", 84},
    {"IOP_DSCRT_IN_DATA_TYPE_PXO2_FAN", 85},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_AUX_FUEL_L", 57},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_AUX_FUEL_R", 58},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_MAIN_FUEL_L", 55},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_MAIN_FUEL_R", 56},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_VOLTS_1", 63},
    {"IOP_DSCRT_IN_DATA_TYPE_LOW_VOLTS_2", 64},
    {"IOP_DSCRT_IN_DATA_TYPE_FUEL_XFER_PUMP_SWITCH_ON_L", 70},
    {"IOP_DSCRT_IN_DATA_TYPE_FUEL_XFER_PUMP_SWITCH_ON_R", 71},
    {"IOP_DSCRT_IN_DATA_TYPE_MFD1_FAN", 80},
    {"IOP_DSCRT_IN_DATA_TYPE_PFD1_FAN", 78},
    {"IOP_DSCRT_IN_DATA_TYPE_PFD2_FAN", 79},
    {"IOP_DSCRT_IN_DATA_TYPE_PROP_1_HEAT_FAIL", 76},
    {"IOP_DSCRT_IN_DATA_TYPE_PROP_1_HEAT_ON", 75},
    {"IOP_DSCRT_IN_DATA_TYPE_STALL_HEATER_LOAD", 69},
    {"IOP_DSCRT_IN_DATA_TYPE_STALL_WARN", 29},
    {"IOP_DSCRT_IN_DATA_TYPE_STARTER_ENGAGE", 30},
    {"IOP_DSCRT_IN_DATA_TYPE_TRIM_FAIL", 74},
    {"IOP_NMBR_NON_CFG_DSCRT_IN_DATA_TYPES", 4},
};
// Order matters: rows 0 to 4 take the toggled value, and later rows depend on the row before. The
// seven rows end at y 600, and an eighth would land on the value line at 620.
const dscrt_row OUTS[] = {
    {"IOP_DSCRT_OUT_DATA_TYPE_GPS", 21},
    {"IOP_DSCRT_OUT_DATA_TYPE_HDNG_VAL", 23},
    {"IOP_DSCRT_OUT_DATA_TYPE_ILS_GPS_APP", 24},
    {"IOP_DSCRT_OUT_DATA_TYPE_OVERSPEED", 37},
    {"IOP_DSCRT_OUT_DATA_TYPE_UNDERSPEED", 38},
    {"IOP_DSCRT_OUT_DATA_TYPE_ALT_OUT_A1", 5},
    {"IOP_NMBR_NON_CFG_DSCRT_OUT_DATA_TYPES", 3},
};

void row(GFX_ctx* c, const uint8_t* font, bool left, int16_t y, const char* name, uint16_t code, uint8_t state) {
  iop_test_line(c, font, left ? LEFT_NAME : RIGHT_NAME, y, "%s %s", name, ":");
  iop_test_line(c, font, left ? LEFT_CODE : RIGHT_CODE, y, "%d", code);
  iop_test_line(c, font, left ? LEFT_STATE : RIGHT_STATE, y, "%d", state);
}

// Taking the table by reference lets N follow its length, so added rows are drawn without a count
// to update.
template <size_t N>
void input_column(GFX_ctx* c, const uint8_t* font, bool left, const dscrt_row (&rows)[N]) {
  int16_t y = 60;
  for (const dscrt_row& r : rows) {
    uint8_t state = STATE_NONE;
    // A failed read sets the mark again, whatever the call may have left in state.
    if (!iohub_dscrt_data_get_in(r.type, &state)) state = STATE_NONE;
    row(c, font, left, y, r.name, iohub_dscrt_in_get_code(r.type), state);
    y = static_cast<int16_t>(y + 20);
  }
}

}  // namespace

extern "C" void iop_test_scrn_dscrt(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, 0, 20, iop_test_scrn_name(13));
  input_column(c, font, true, INS_LEFT);
  input_column(c, font, false, INS_RIGHT);
  // The first outputs take the toggled value; the last two the state read back from the row above.
  uint8_t state = dscrt_out_val;
  int16_t y = 480;
  for (uint32_t i = 0; i < sizeof OUTS / sizeof OUTS[0]; ++i) {
    // With the toggle at 1, types 21, 23, 24, 37 and 38 are each sent 1; if 38 then reads back 0,
    // type 5 is sent 0.
    if (i < OUTS_RELOADED) state = dscrt_out_val;
    iohub_dscrt_data_set_out(OUTS[i].type, state);
    if (!iohub_dscrt_out_get_state(OUTS[i].type, &state)) state = STATE_NONE;
    row(c, font, false, y, OUTS[i].name, iohub_dscrt_out_get_code(OUTS[i].type), state);
    y = static_cast<int16_t>(y + 20);
  }
  // Type 457 is only asked for its code; the state column shows the toggle itself, not a
  // read-back.
  row(c, font, false, 620, "Value to Output", iohub_dscrt_out_get_code(TYPE_PAST_LAST), dscrt_out_val);
}

extern "C" void iop_test_key_dscrt(uint16_t key) {
  if (key == IOP_KEY_SKEY1) dscrt_out_val = dscrt_out_val == 1 ? 0 : 1;
}
