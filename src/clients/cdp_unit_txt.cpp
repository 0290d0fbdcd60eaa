// Display-unit texts: each unit's symbol (one or two glyphs of the display fonts) and name, by
// unit code; with the signed quantity types and the temperature conversions.
#include "cdp_unit_txt.h"

namespace {

// Both strings may hold display-font glyph bytes above 0x7F, so neither can be treated as plain
// ASCII.
struct unit_txt {
  const char* sym;
  const char* name;
};

// The unit code is the index, so a row inserted in the middle shifts every later code. Literals
// such as "\x91" "C" are split because C, E and F are hex digits and would otherwise be read into
// the escape; "\x91W" needs no split. Fewer rows than CDP_UNIT_CNT would leave null pointers at
// the end.
constexpr unit_txt UNITS[CDP_UNIT_CNT] = {
    {"A", "AMPS"},          {"\x91", "\x91"},        {"\x8C", "\x91T"},       {"\x98", "\x98"},
    {"\x8F", "\x91" "C"},   {"\x91", "\x91"},        {"\x91" "E", "\x91" "E"}, {"\x91\x01", "\x91\x01"},
    {"\x91\x02", "\x91\x02"}, {"\x91W", "\x91W"},     {"\x90", "\x91" "F"},    {"\xA0", "FPM"},
    {"\x80", "FT"},         {"\xA5", "GAL"},         {"\xA5\x8B", "GPH"},     {"\x89", "HPA"},
    {"\xAB", "IG"},         {"\xAB\x8B", "IGPH"},    {"\xAD", "IN"},          {"\xA8", "KG"},
    {"\xA8\x8B", "KGPH"},   {"\x82", "KM"},          {"\x81", "KPH"},         {"\x83", "KT"},
    {"\xA7", "LB"},         {"\xA7\x8B", "LB/HR"},   {"\xA6", "LT"},          {"\xA6\x8B", "LT/HR"},
    {"\xA1", "MPM"},        {"\x87", "MT"},          {"\x88", "NM"},          {"", ""},
    {"%", "%"},             {"\x96", "PSI"},         {"rpm", "RPM"},          {"\x94", "AM"},
    {"\x95", "PM"},         {"\x92", "LCL"},         {"\x93", "UTC"},         {"V", "VOLTS"},
    {"bar", "BAR"},         {"ppm", "PPM"},          {"dB", "dB"},            {"in-lb", "IN-LB"},
    {"MPG", "MPG"},         {"NMPG", "NMPG"},        {"min", "min"},
};

}  // namespace

// A code past the table gives an empty string, not null; code 31 is empty as well.
extern "C" const char* cdp_cnvt_unit_sym_text(uint32_t unit) { return unit < CDP_UNIT_CNT ? UNITS[unit].sym : ""; }
extern "C" const char* cdp_cnvt_unit_name_text(uint32_t unit) { return unit < CDP_UNIT_CNT ? UNITS[unit].name : ""; }

// Only the low six bits select the type: 0x45 is taken as 5 and is signed, 0x47 as 7 and is not.
extern "C" bool cdp_cnvt_is_signed_type(uint32_t type) {
  switch (type & 0x3F) {
    case 0:
    case 5:
    case 6:
    case 8:
    case 15:
    case 17:
    case 18:
      return true;
    default:
      return false;
  }
}

extern "C" void cnvt_cels_to_fahr(float* out, float celsius) { *out = celsius * 1.8f + 32.0f; }
// The factor is 5/9 rounded to a float, so a round trip may differ in the last digits.
extern "C" void cnvt_fahr_to_cels(float* out, float fahrenheit) { *out = (fahrenheit - 32.0f) * 0.5555556f; }


extern "C" bool cdp_cnvt_kind_may_be_neg(uint32_t type_word) { return cdp_cnvt_is_signed_type(type_word); }
