// The display-unit texts (symbol and name of each display unit), the quantity types whose entry
// fields take a sign and the temperature conversions.
#pragma once
#include <cstdint>

enum : uint32_t { CDP_UNIT_CNT = 47 };

extern "C" {
// Symbol text of display unit 0..46 (glyph codes of the display fonts); "" for other codes.
const char* cdp_cnvt_unit_sym_text(uint32_t unit);
// Name text of display unit 0..46; "" for other codes.
const char* cdp_cnvt_unit_name_text(uint32_t unit);
// True when the quantity type's low 6 bits are 0, 5, 6, 8, 15, 17 or 18.
bool cdp_cnvt_is_signed_type(uint32_t type);
// The same question asked of a field's type word: may values of its quantity kind be negative.
bool cdp_cnvt_kind_may_be_neg(uint32_t type_word);

void cnvt_cels_to_fahr(float* out, float celsius);
void cnvt_fahr_to_cels(float* out, float fahrenheit);
}
