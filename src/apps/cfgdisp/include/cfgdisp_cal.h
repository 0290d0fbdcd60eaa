// The sensor calibration pages of the configuration application: ENGINE DATA (the live engine
// and electrical inputs), FLAPS & TRIM CALIBRATION, AIRFRAME CALIBRATION with its aileron and
// rudder trim correction, and FUEL TANK CALIBRATION.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"

constexpr float CFG_CAL_INVALID = 9.9e24f;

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
