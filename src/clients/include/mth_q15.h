// Sine and cosine of 16-bit binary angles (0x10000 is one turn) as signed Q15 fractions.
#pragma once
#include <cstdint>

extern "C" {
int16_t mth_sin_q15(uint16_t a);
int16_t mth_cos_q15(uint16_t a);
}
