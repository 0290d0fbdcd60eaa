// Unit conversion of the display framework: the display unit of each quantity type (the pilot's
// setting, or the configured default unit), and the conversion of a stored value into that unit
// and back, in the packed form (a value with its 6-bit quantity type) and the older form with
// its own type numbering.
#pragma once
#include <cstdint>

// A value with its quantity type, handed to the unit conversion as one 8-byte value.
struct cdp_cnvt_val {
  float value;
  uint32_t type;  // bits 0-5 quantity type; 0x1000 the configured default unit
};
static_assert(sizeof(cdp_cnvt_val) == 8);

enum : uint32_t {
  CDP_CNVT_TYPE_MASK = 0x3F,
  CDP_CNVT_DFLT_UNIT = 0x1000,
};

// Unit codes: the rows of the display-unit text table.
enum : uint8_t {
  CDP_UNIT_AMP = 0,
  CDP_UNIT_DEG = 1,
  CDP_UNIT_DEG_TRUE = 2,
  CDP_UNIT_DEG_C = 4,
  CDP_UNIT_DEG_ANG = 5,
  CDP_UNIT_DEG_F = 10,
  CDP_UNIT_FPM = 11,
  CDP_UNIT_FT = 12,
  CDP_UNIT_GAL = 13,
  CDP_UNIT_GPH = 14,
  CDP_UNIT_HPA = 15,
  CDP_UNIT_IMP_GAL = 16,
  CDP_UNIT_IMP_GPH = 17,
  CDP_UNIT_INHG = 18,
  CDP_UNIT_KG = 19,
  CDP_UNIT_KG_HR = 20,
  CDP_UNIT_KM = 21,
  CDP_UNIT_KMH = 22,
  CDP_UNIT_KT = 23,
  CDP_UNIT_LB = 24,
  CDP_UNIT_LB_HR = 25,
  CDP_UNIT_LTR = 26,
  CDP_UNIT_LTR_HR = 27,
  CDP_UNIT_MPM = 28,
  CDP_UNIT_M = 29,
  CDP_UNIT_NM = 30,
  CDP_UNIT_NONE = 31,
  CDP_UNIT_PCT = 32,
  CDP_UNIT_PSI = 33,
  CDP_UNIT_RPM = 34,
  CDP_UNIT_VOLT = 39,
  CDP_UNIT_BAR = 40,
  CDP_UNIT_PPM = 41,
  CDP_UNIT_DB = 42,
  CDP_UNIT_IN_LB = 43,
  CDP_UNIT_MPG = 44,
  CDP_UNIT_NMPG = 45,
  CDP_UNIT_MIN = 46,
};

#define CDP_CNVT_INVALID 9.9e24f

// A conversion option of the older form that names its display unit: the unit code in the low
// bits, for a readout whose label names that unit whatever the settings.
enum : uint8_t { CDP_CNVT_OPT_UNIT = 0x80 };
inline uint8_t cdp_cnvt_opt_unit(uint8_t unit) { return static_cast<uint8_t>(CDP_CNVT_OPT_UNIT | unit); }

extern "C" {
// The display unit of the packed type word; type 4 reads the value (null: the larger unit).
uint8_t cdp_cnvt_get_unit(uint32_t type_word, const float* value);
// The display unit code of a quantity type from the unit settings (type 23: 24 is pounds).
uint8_t cdp_cnvt_get_unit_code(uint32_t type);
// Symbol and name text of the display unit that cdp_cnvt_get_unit chooses ("" for no unit).
const char* cdp_cnvt_get_unit_sym(uint32_t type_word, const float* value);
const char* cdp_cnvt_get_unit_text(uint32_t type_word, const float* value);
float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v);
// Back to the stored unit; type 4 is a fatal report and gives the value unchanged.
float cdp_cnvt_from_dspl(cdp_cnvt_val v);
// The display unit of the older form: the pilot's setting (flag 0), the configured default
// (flag 1), or the unit a CDP_CNVT_OPT_UNIT flag names.
uint8_t cdp_cnvt_get_unit_v1(uint8_t type, uint8_t flag);
// The older form: writes the unit code and returns the converted value (9.9e24 unchanged).
float cdp_cnvt_to_dspl(float value, uint8_t type, uint8_t flag, uint8_t* unit);
}
