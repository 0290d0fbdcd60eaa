// The sensor calibration pages of the configuration application: ENGINE DATA (the live engine
// and electrical inputs), FLAPS & TRIM CALIBRATION, AIRFRAME CALIBRATION with its aileron and
// rudder trim correction, and FUEL TANK CALIBRATION.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "iop_eis_intf.h"

constexpr float CFG_CAL_INVALID = 9.9e24f;

extern "C" {
// An engine/airframe unit input's raw or calibrated value as the client reads it; false, without
// asking, for an input that no packet of this installation carries (the client would make a
// fault report at every update of a page that shows it).
bool cfg_cal_input(uint32_t input, float* out);
bool cfg_cal_input_cal(uint32_t input, float* out);
}

// ---- ENGINE DATA ----
enum : uint32_t { CFG_ENGN_VALUES = 62 };

// Where a value of the panel comes from.
enum : uint8_t {
  CFG_ENGN_SRC_INPUT,
  CFG_ENGN_SRC_ITEM4,
  CFG_ENGN_SRC_ITEM5,
  CFG_ENGN_SRC_FUEL_L,
  CFG_ENGN_SRC_FUEL_R,
  CFG_ENGN_SRC_HOURS,
};
struct cfg_engn_row {
  const char* label;
  uint8_t src;
  uint8_t input;                // the engine/airframe unit's analog input of CFG_ENGN_SRC_INPUT
  uint8_t kind;                 // quantity type
  int16_t x, y;                 // the value
};

struct cfg_engn_data {
  float value[CFG_ENGN_VALUES];
  alignas(8) uint8_t fields[CFG_ENGN_VALUES * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_engn_data_hndlr(cdp_ctx* ctx);
// The panel's rows in value order.
const cfg_engn_row* cfg_engn_rows(uint32_t* count);
// Fills the values from their sources (9.9e24 for one that is not available).
void cfg_engn_read(float value[CFG_ENGN_VALUES]);
}

// ---- FLAPS & TRIM CALIBRATION ----
enum : uint32_t { CFG_FT_SENSORS = 4, CFG_FT_ROWS = 8 };

#pragma pack(push, 1)
// A position sensor's calibration: calibrated = gain x raw + offset, then held to floor..ceiling;
// min and max are the values of the two calibration points.
struct cfg_ft_cal {
  float gain, offset, floor, ceiling, min, max;
};
#pragma pack(pop)
static_assert(sizeof(cfg_ft_cal) == 24);

struct cfg_ft_data {
  cfg_ft_cal rec[CFG_FT_SENSORS];
  uint8_t read_ok[CFG_FT_SENSORS];    // the record was read from the registry
  float raw[CFG_FT_SENSORS], cal[CFG_FT_SENSORS];
  alignas(8) uint8_t fields[CFG_FT_SENSORS * CFG_FT_ROWS * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_flaps_trim_hndlr(cdp_ctx* ctx);
// The sensor's registry tag and analog input (0..3: flaps, elevator, rudder, aileron).
uint32_t cfg_ft_tag(uint32_t sensor);
uint32_t cfg_ft_input(uint32_t sensor);
// One calibration point taken at the live raw value: the first point (its value min) or the
// second (max). The new gain and offset map raw to that point's value and keep the raw value of
// the other point where it was. False, with the record unchanged, when raw is not a valid
// number or equals the other point's raw value.
bool flaps_trim_cal_two_pt(cfg_ft_cal* rec, float raw, bool second);
}

// ---- AIRFRAME CALIBRATION ----
enum : uint32_t { CFG_TRIM_TAG_AILERON = 6203, CFG_TRIM_TAG_RUDDER = 6204 };
constexpr float CFG_TRIM_SCALE = 32.468f;

struct cfg_trim_data {
  float corr[2];                // aileron, rudder
  float raw[2];
  alignas(8) uint8_t fields[2 * 36 + 8];
  alignas(8) uint8_t ro_desc[2 * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_arfrm_cal_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_cal_trim_hndlr(cdp_ctx* ctx);
// The airframe's calibration sub-page; null for an airframe without one.
cdp_page_hndlr cfg_arfrm_cal_page(uint8_t airframe);
// A trim position from its two sensors: (a - b) / (a + b) x 32.468; 9.9e24 when either is not
// available or their sum is 0.
float cfg_trim_raw(uint32_t input_a, uint32_t input_b);
}

// ---- FUEL TANK CALIBRATION ----
enum : uint32_t {
  CFG_FUEL_TANKS = 3,
  CFG_FUEL_SENSORS = 5,          // the most sensors of a tank
  CFG_FUEL_UNITS = 5,
  CFG_FUEL_FIELDS = 33,
  CFG_FUEL_PTS = IOP_EIS_CAL_PTS,
  CFG_FUEL_RO = 11,              // read-only values: five sensors, calibration value and total, four temperatures
};
enum : uint8_t { CFG_FUEL_LEFT, CFG_FUEL_CNTR, CFG_FUEL_RIGHT };
// The page's fields.
enum : uint8_t {
  CFG_FUEL_FLD_SCALE1,
  CFG_FUEL_FLD_SCALE2,
  CFG_FUEL_FLD_TEMP_L,
  CFG_FUEL_FLD_TEMP_R,
  CFG_FUEL_FLD_TANK,
  CFG_FUEL_FLD_UNIT,
  CFG_FUEL_FLD_LIM_L = 6,        // floor and ceiling of each sensor, in sensor order
  CFG_FUEL_FLD_LIM_C = 16,
  CFG_FUEL_FLD_LIM_R = 20,
  CFG_FUEL_FLD_ACTUAL = 30,
  CFG_FUEL_FLD_CALIBRATE = 31,
  CFG_FUEL_FLD_TABLE = 32,
};
// The questions and notices of the page, by their context byte.
enum : uint8_t { CFG_FUEL_Q_OVERWRITE, CFG_FUEL_Q_DELETE, CFG_FUEL_Q_INVALID, CFG_FUEL_Q_FULL };

// A display unit of fuel: its unit code, the feature item that allows it and its texts.
struct cfg_fuel_unit {
  uint8_t code, ftr;
  uint16_t option_txt, symbol_txt;
};

// A calibration table row's item state: its cells' group state and states, the quantity, unit
// symbol and calibrated value as texts.
struct cfg_fuel_row {
  cdp_fld_grp_state grp;
  void* states[3];
  char qty[16], unit[8], value[24];
};

struct cfg_fuel_data {
  uint8_t tank, fuel_type, scale;
  uint16_t tank_item, unit_item;          // the selectors' items
  uint8_t n_units;
  uint8_t unit_of[CFG_FUEL_UNITS];        // unit index (0..4) of each option
  uint16_t unit_txt[CFG_FUEL_UNITS];      // the options' texts
  uint16_t symbol_txt;                    // the current unit's symbol
  float actual;                           // display units; 9.9e24 until set
  float cal_value, cal_total;
  float snsr[CFG_FUEL_TANKS][CFG_FUEL_SENSORS];
  float temp_raw[2], temp_cal[2];
  float fflow[2], temp_ofst[2];
  float lim[CFG_FUEL_TANKS][CFG_FUEL_SENSORS][2];   // as stored: max (ceiling), min (floor)
  iop_eis_fuel_cal_tbl tbl;               // the current tank's table
  cdp_fld_list_state list;
  cfg_fuel_row row_text;   // the item state the list's cursor pointer starts at
  alignas(8) uint8_t fields[CFG_FUEL_FIELDS * 36 + 8];
  alignas(8) uint8_t ro_desc[CFG_FUEL_RO * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_fuel_tank_cal_hndlr(cdp_ctx* ctx);
// A row of the calibration table list: the point's quantity in display units and its
// calibration value. False, with both 9.9e24, for a row outside the table.
bool cdp_pg_cnfg_fuel_tank_cal_row(const cfg_fuel_data* d, int32_t row, float* qty, float* value);
// The units' table, and the litres in one unit (and units in one litre) of unit index u for a
// fuel type.
const cfg_fuel_unit* cfg_fuel_units(void);
double cfg_fuel_litres_per_unit(uint32_t u, uint8_t fuel_type);
double cfg_fuel_units_per_litre(uint32_t u, uint8_t fuel_type);
// A tank's capacity, litres: the measurable capacity, or the usable one where that is 0.
float cfg_fuel_capacity(uint8_t tank);
// The points used (a stored count above 40 is taken as 40).
uint32_t cfg_fuel_pt_cnt(const iop_eis_fuel_cal_tbl* t);
// The first point within 0.01 litre of q, or -1.
int32_t cfg_fuel_find_pt(const iop_eis_fuel_cal_tbl* t, float q);
// Inserts {q, value} in ascending order of quantity, after any point of the same quantity.
// False, with the table unchanged, when it is full or a value is not a number.
bool cfg_fuel_insert_pt(iop_eis_fuel_cal_tbl* t, float q, float value);
// Overwrites point f's calibration value; with scale on an end point of a table that runs from
// an empty to a full tank of the capacity, the interior points are moved in proportion first.
bool cfg_fuel_overwrite_pt(iop_eis_fuel_cal_tbl* t, int32_t f, float value, bool scale, float capacity);
// Removes a point, the later ones moving down; false for a row outside the table.
bool cfg_fuel_delete_pt(iop_eis_fuel_cal_tbl* t, int32_t row);
// A sensor re-zeroed at its live raw value f: its coefficients then map f to the empty value and
// keep the full value where it was. False, unchanged, where that cannot be solved.
bool cfg_fuel_rezero(float* slope, float* offset, float f, float full, float empty);
}
