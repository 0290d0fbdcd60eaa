// Unit conversion: quantity types to display unit codes, and one single-precision
// multiplication by the factor of the quantity and unit (fuel and fuel flow also by the fuel
// type; Fahrenheit with its offset). A unit without a factor for the quantity leaves the value as
// it is.
#include "cdp_cnvt.h"

#include "cdp_unit_txt.h"
#include "nav_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_cnvt";

// The line number given with SRC in the fatal report of cdp_cnvt_from_dspl. As a constant it stays
// the same when code above that call moves.
enum : uint32_t { LINE_FROM_RANGE = 1188 };

// Feature items of the configured default units.
enum : uint32_t {
  FTR_PRES = 29,
  FTR_TEMP = 26,
  FTR_FUEL = 27,
  FTR_FFLOW = 28,
  FTR_ALT = 57,
  FTR_VSPD = 58,
  FTR_SPEED = 62,
  FTR_FUEL_ECON = 80,
  FTR_DIST = 90,
};

// Quantities that share their conversions.
enum qty { Q_NONE, Q_LEN, Q_FRAC, Q_PRES, Q_SPD, Q_TEMP, Q_VSPD, Q_FUEL, Q_FFLOW, Q_WT };

// Both limits are in metres, the stored unit of a range. This one is a tenth of the 1851.989 that
// from_dspl uses for a nautical mile, so a range changes from feet to miles at 0.1 NM on the
// display.
constexpr float RANGE_FT_LIMIT = 185.1989f;   // 0.1 NM
constexpr float RANGE_M_LIMIT = 1000.0f;

// Litres in a kilogram of diesel (0.85076 kg per litre), from which that fuel's kilogram
// factors both ways are made.
constexpr float DIESEL_L_PER_KG = 1.1754085f;

// By fuel type 0, 1, 2 and any other (diesel).
constexpr float KG_PER_L[4] = {0.69502556f, 0.80407244f, 0.7789078f, 1.0f / DIESEL_L_PER_KG};
// The diesel entries of the pound tables are plain numbers, not made from DIESEL_L_PER_KG, so a
// change of that density has to be carried into all four pound tables by hand.
constexpr float LB_PER_L[4] = {1.5322689f, 1.7726756f, 1.7171981f, 1.8756201f};
constexpr float KGH_PER_LS[4] = {2502.092f, 2894.661f, 2804.0679f, 3600.0f / DIESEL_L_PER_KG};
constexpr float LBH_PER_LS[4] = {5516.168f, 6381.6323f, 6181.913f, 6752.2324f};
constexpr float L_PER_KG[4] = {1.438796f, 1.243669f, 1.283849f, DIESEL_L_PER_KG};
constexpr float L_PER_LB[4] = {0.652627f, 0.564119f, 0.582344f, 0.533157f};
// Each entry is the reciprocal of the one in KGH_PER_LS, e.g. 1 / 2502.092 = 0.00039966556. Change
// the two tables together, or an entered flow comes back as a different number.
constexpr float LS_PER_KGH[4] = {0.00039966556f, 0.00034546363f, 0.00035662472f,
                                 DIESEL_L_PER_KG / 3600.0f};
constexpr float LS_PER_LBH[4] = {0.00018128527f, 0.00015669972f, 0.00016176222f, 0.00014809916f};

// Column of the four-entry fuel tables. Every type from 3 up shares the last column, which also
// keeps the index inside the arrays.
uint32_t fuel_col() {
  uint8_t t = SYS_get_fuel_type();
  return t < 3 ? t : 3;
}

// The pilot's setting, or with the default-unit flag the feature item (the setting when the
// item cannot be read).
uint8_t unit_of(bool dflt, uint8_t (*setting)(void), uint32_t item) {
  if (dflt) {
    uint8_t v = 0;
    if (sys_usr_ftr_get(item, &v) >= 0) return v;
  }
  return setting();
}

// For quantities with no setting of the pilot's: the fixed unit is used unless the default is
// asked for and its item can be read. The item's value is returned as a unit code without a range
// check.
uint8_t fixed_or_ftr(bool dflt, uint8_t fixed, uint32_t item) {
  if (dflt) {
    uint8_t v = 0;
    if (sys_usr_ftr_get(item, &v) >= 0) return v;
  }
  return fixed;
}

// Takes the packed form's type numbers only. The older form numbers differently: 14 is speed here
// but a temperature in cdp_cnvt_get_unit_v1. A type not listed becomes Q_NONE, and its value
// passes through unscaled.
qty qty_of_pkd(uint32_t t) {
  switch (t) {
    case 0: case 1: case 2: case 3: case 4: case 23: return Q_LEN;
    case 9: return Q_FRAC;
    case 10: case 11: case 12: case 13: return Q_PRES;
    case 14: return Q_SPD;
    case 15: return Q_TEMP;
    case 17: return Q_VSPD;
    case 18: return Q_FUEL;
    case 19: return Q_FFLOW;
    case 28: return Q_WT;
    default: return Q_NONE;
  }
}

// Stored values are metres, pascals, metres per second, degrees Celsius, litres, litres per second
// and grams. In most cases a unit code without a branch returns x as stored, which is right for a
// display in the stored unit.
float to_dspl(qty q, uint8_t u, float x) {
  switch (q) {
    case Q_LEN:
      if (u == CDP_UNIT_FT) return x * 3.2808f;
      if (u == CDP_UNIT_KM) return x * 0.001f;
      if (u == CDP_UNIT_NM) return x * 0.00053996f;
      return x;
    case Q_FRAC: return u == CDP_UNIT_PCT ? x * 100.0f : x;
    case Q_PRES:
      if (u == CDP_UNIT_HPA) return x * 0.01f;
      if (u == CDP_UNIT_INHG) return x * 0.0002953f;
      if (u == CDP_UNIT_PSI) return x * 0.0001450377f;
      if (u == CDP_UNIT_BAR) return x * 0.00001f;
      return x;
    case Q_SPD:
      if (u == CDP_UNIT_KT) return x * 1.9438f;
      if (u == CDP_UNIT_KMH) return x * 3.6f;
      return x;
    case Q_TEMP: return u == CDP_UNIT_DEG_F ? x * 1.8f + 32.0f : x;
    case Q_VSPD:
      if (u == CDP_UNIT_FPM) return x * 196.85f;
      if (u == CDP_UNIT_MPM) return x * 60.0f;
      return x;
    case Q_FUEL:
      if (u == CDP_UNIT_GAL) return x * 0.26417205f;
      if (u == CDP_UNIT_IMP_GAL) return x * 0.21997361f;
      if (u == CDP_UNIT_KG) return x * KG_PER_L[fuel_col()];
      if (u == CDP_UNIT_LB) return x * LB_PER_L[fuel_col()];
      return x;
    case Q_FFLOW:
      if (u == CDP_UNIT_GPH) return x * 951.01935f;
      if (u == CDP_UNIT_IMP_GPH) return x * 791.90497f;
      if (u == CDP_UNIT_KG_HR) return x * KGH_PER_LS[fuel_col()];
      if (u == CDP_UNIT_LB_HR) return x * LBH_PER_LS[fuel_col()];
      // Flow is stored per second, so this last branch has to scale too: 0.01 litres per second
      // shows as 36. Any code not tested above also ends here.
      return x * 3600.0f;   // litres per hour
    // Any unit but kilograms is taken as pounds: 1000 g gives 1 kg or 2.2046 lb.
    case Q_WT: return u == CDP_UNIT_KG ? x * 0.001f : x * 0.0022046f;
    default: return x;
  }
}

// Inverse of to_dspl. The factors are reciprocals of the rounded ones there, not the exact
// definitions: 1 / 3.2808 gives 0.3048037, not 0.3048. Replacing one side alone would make an
// entered value drift when it is shown again.
float from_dspl(qty q, uint8_t u, float x) {
  switch (q) {
    case Q_LEN:
      if (u == CDP_UNIT_FT) return x * 0.3048037f;
      if (u == CDP_UNIT_KM) return x * 1000.0f;
      if (u == CDP_UNIT_NM) return x * 1851.989f;
      return x;
    case Q_FRAC: return u == CDP_UNIT_PCT ? x * 0.01f : x;
    case Q_PRES:
      if (u == CDP_UNIT_HPA) return x * 100.0f;
      if (u == CDP_UNIT_INHG) return x * 3386.3867f;
      if (u == CDP_UNIT_PSI) return x * 6894.7593f;
      if (u == CDP_UNIT_BAR) return x * 100000.0f;
      return x;
    case Q_SPD:
      if (u == CDP_UNIT_KT) return x * 0.5144562f;
      if (u == CDP_UNIT_KMH) return x * 0.2777778f;
      return x;
    // The offset comes off before scaling, the reverse of to_dspl: 212 F gives 180 * 0.5555556 =
    // 100 C.
    case Q_TEMP: return u == CDP_UNIT_DEG_F ? (x - 32.0f) * 0.5555556f : x;
    case Q_VSPD:
      if (u == CDP_UNIT_FPM) return x * 0.0050800103f;
      if (u == CDP_UNIT_MPM) return x * 0.016666668f;
      return x;
    case Q_FUEL:
      if (u == CDP_UNIT_GAL) return x * 3.7854118f;
      if (u == CDP_UNIT_IMP_GAL) return x * 4.546f;
      if (u == CDP_UNIT_KG) return x * L_PER_KG[fuel_col()];
      if (u == CDP_UNIT_LB) return x * L_PER_LB[fuel_col()];
      return x;
    case Q_FFLOW:
      if (u == CDP_UNIT_GPH) return x * 0.0010515032f;
      if (u == CDP_UNIT_IMP_GPH) return x * 0.0012627778f;
      if (u == CDP_UNIT_KG_HR) return x * LS_PER_KGH[fuel_col()];
      if (u == CDP_UNIT_LB_HR) return x * LS_PER_LBH[fuel_col()];
      return x * 0.00027777778f;
    case Q_WT: return u == CDP_UNIT_KG ? x * 1000.0f : x * 453.5924f;
    default: return x;
  }
}

// Compares the stored metres, not a displayed number. With nautical miles set, 150 m is shown in
// feet and 200 m in miles; with kilometres, 999 m stays in metres and exactly 1000 m becomes
// kilometres.
uint8_t range_unit(uint8_t dist_unit, const float* value) {
  if (dist_unit == CDP_UNIT_KM) {
    if (!value) return CDP_UNIT_KM;
    return *value < RANGE_M_LIMIT ? uint8_t(CDP_UNIT_M) : uint8_t(CDP_UNIT_KM);
  }
  if (!value) return dist_unit;
  return *value < RANGE_FT_LIMIT ? uint8_t(CDP_UNIT_FT) : dist_unit;
}

}  // namespace

extern "C" {

// Only the low six bits and the default flag of the word are looked at. Some types, such as 10,
// 12, 13 and 28, follow the setting even when the default flag is set.
uint8_t cdp_cnvt_get_unit(uint32_t word, const float* value) {
  bool dflt = (word & CDP_CNVT_DFLT_UNIT) != 0;
  switch (word & CDP_CNVT_TYPE_MASK) {
    case 0: case 1: return unit_of(dflt, SYS_get_alt_units, FTR_ALT);
    case 2: case 23: return unit_of(dflt, SYS_get_dist_units, FTR_DIST);
    // A short distance takes the small unit that goes with the distance unit: feet for nautical
    // miles, metres for anything else.
    case 3: return unit_of(dflt, SYS_get_dist_units, FTR_DIST) == CDP_UNIT_NM ? CDP_UNIT_FT : CDP_UNIT_M;
    case 4: return range_unit(unit_of(dflt, SYS_get_dist_units, FTR_DIST), value);
    case 9: return CDP_UNIT_PCT;
    case 10: return SYS_get_pres_units();
    case 11: return fixed_or_ftr(dflt, CDP_UNIT_PSI, FTR_PRES);
    case 12: case 13: return SYS_get_man_pres_units();
    case 14: return unit_of(dflt, SYS_get_speed_units, FTR_SPEED);
    case 15: return unit_of(dflt, SYS_get_temp_units, FTR_TEMP);
    case 16: return CDP_UNIT_VOLT;
    case 17: return unit_of(dflt, SYS_get_vspd_units, FTR_VSPD);
    case 18: return unit_of(dflt, SYS_get_fuel_units, FTR_FUEL);
    case 19: return unit_of(dflt, SYS_get_fflow_units, FTR_FFLOW);
    case 20: return CDP_UNIT_AMP;
    case 21: return CDP_UNIT_RPM;
    case 22: return CDP_UNIT_DEG;
    case 25: return CDP_UNIT_PPM;
    case 26: return CDP_UNIT_DB;
    case 27: return CDP_UNIT_IN_LB;
    case 29: return CDP_UNIT_MIN;
    case 28: return SYS_get_wt_units();
    case 30: case 31: case 34: case 35: return CDP_UNIT_DEG_ANG;
    case 32: case 33: return (dflt || NAV_hdg_ref() == 1) ? CDP_UNIT_DEG_TRUE : CDP_UNIT_DEG;
    default: return CDP_UNIT_NONE;
  }
}

// For type 4, pass the same stored value that is converted. With null the symbol is that of the
// larger unit, while cdp_cnvt_to_dspl_pkd may have turned the value into feet or metres.
const char* cdp_cnvt_get_unit_sym(uint32_t word, const float* value) {
  return cdp_cnvt_unit_sym_text(cdp_cnvt_get_unit(word, value));
}

const char* cdp_cnvt_get_unit_text(uint32_t word, const float* value) {
  return cdp_cnvt_unit_name_text(cdp_cnvt_get_unit(word, value));
}

float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v) {
  uint32_t t = v.type & CDP_CNVT_TYPE_MASK;
  return to_dspl(qty_of_pkd(t), cdp_cnvt_get_unit(v.type, &v.value), v.value);
}

float cdp_cnvt_from_dspl(cdp_cnvt_val v) {
  uint32_t t = v.type & CDP_CNVT_TYPE_MASK;
  // A range's unit depends on the stored value, which an entry in display units does not give.
  if (t == 4) {
    // For example, an entry of 500 feet is about 152 m and belongs to the feet range, but 500 read
    // as metres would select miles.
    UTL_rpt_err(SRC, LINE_FROM_RANGE, UTL_RPT_FATAL, nullptr);
    return v.value;
  }
  // The value passed here is in display units, which does no harm: cdp_cnvt_get_unit reads it for
  // type 4 alone.
  return from_dspl(qty_of_pkd(t), cdp_cnvt_get_unit(v.type, &v.value), v.value);
}

// The range test comes before the narrowing cast; otherwise 0x115 would be cut to 0x15 and
// answered as type 21, altitude.
uint8_t cdp_cnvt_get_unit_code(uint32_t type) { return type <= 0xFF ? cdp_cnvt_get_unit_v1(uint8_t(type), 0) : uint8_t(CDP_UNIT_NONE); }

uint8_t cdp_cnvt_get_unit_v1(uint8_t type, uint8_t flag) {
  // Tested first, so a named unit wins for every type, even an unknown one: 0x98 gives 0x18,
  // pounds. Any other nonzero flag asks for the default.
  if (flag & CDP_CNVT_OPT_UNIT) return static_cast<uint8_t>(flag & ~CDP_CNVT_OPT_UNIT);
  bool dflt = flag != 0;
  switch (type) {
    case 0: case 31: return unit_of(dflt, SYS_get_dist_units, FTR_DIST);
    case 1: case 2: case 3: return CDP_UNIT_DEG_ANG;
    case 4: return CDP_UNIT_INHG;
    case 5: case 6: return CDP_UNIT_RPM;
    case 7: case 8: return CDP_UNIT_PCT;
    case 11: case 12: case 13: return fixed_or_ftr(dflt, CDP_UNIT_PSI, FTR_PRES);
    case 14: case 15: return unit_of(dflt, SYS_get_temp_units, FTR_TEMP);
    case 16: case 17: return CDP_UNIT_VOLT;
    case 18: case 19: case 20: return CDP_UNIT_AMP;
    case 21: return unit_of(dflt, SYS_get_alt_units, FTR_ALT);
    case 22: return unit_of(dflt, SYS_get_vspd_units, FTR_VSPD);
    case 23: case 24: return unit_of(dflt, SYS_get_fuel_units, FTR_FUEL);
    case 25: case 26: return unit_of(dflt, SYS_get_fflow_units, FTR_FFLOW);
    // There is no pilot's setting for fuel economy, so the feature item is read whatever the flag
    // says, with MPG if that fails.
    case 27: case 28: return fixed_or_ftr(true, CDP_UNIT_MPG, FTR_FUEL_ECON);
    case 29: case 30: return CDP_UNIT_PPM;
    case 34: return CDP_UNIT_KT;
    default: return CDP_UNIT_NONE;
  }
}

float cdp_cnvt_to_dspl(float x, uint8_t type, uint8_t flag, uint8_t* unit) {
  uint8_t u = cdp_cnvt_get_unit_v1(type, flag);
  *unit = u;
  // The unit is already written, so a readout without a valid value still gets its label. The test
  // is for exact equality: the marker must arrive unaltered, or it is scaled like a reading.
  if (x == CDP_CNVT_INVALID) return x;
  switch (type) {
    case 0: case 21: case 31: return to_dspl(Q_LEN, u, x);
    case 4: return x * 0.0002953f;
    case 7: case 8: return x * 100.0f;
    case 11: case 12: case 13: return u == CDP_UNIT_BAR ? x * 0.00001f : x * 0.0001450377f;
    case 14: case 15: return to_dspl(Q_TEMP, u, x);
    case 22: return to_dspl(Q_VSPD, u, x);
    case 23: case 24: return to_dspl(Q_FUEL, u, x);
    case 25: case 26: return to_dspl(Q_FFLOW, u, x);
    // Stored as metres per litre; the factor joins two others, 0.00053996 NM per metre times
    // 3.7854118 litres per gallon.
    case 27: case 28: return u == CDP_UNIT_NMPG ? x * 0.0020439709f : x * 0.0023521413f;
    case 33: return x * 0.7375625f;
    case 34: return x * 1.9438f;
    default: return x;
  }
}

}  // extern "C"
