// Fixed-point sine and cosine of 32-bit binary angles (2^32 is one full turn), results in Q31.
#pragma once
#include <cstdint>

extern "C" {
// Angle within +-1/8 turn.
int32_t mth_fx_cos_oct(int32_t x);
int32_t mth_fx_sin_oct(int32_t x);
// Any angle.
void mth_fx_sin_cos(int32_t a, int32_t* sine, int32_t* cosine);
}
