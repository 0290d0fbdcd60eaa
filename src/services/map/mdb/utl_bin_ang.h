// Fixed-point angle functions of the map layers: binary angles (2^32 per turn) and 31-bit
// fixed-point ratios.
#pragma once
#include <cstdint>

extern "C" {
int32_t utl_sin_bin(int32_t a);   // Q31
int32_t utl_cos_bin(int32_t a);
int32_t utl_atan_bin(int32_t ratio);   // ratio 0..2^31 (1.0) -> binary angle
int32_t utl_atan2_bin(int32_t y, int32_t x);
int32_t utl_mul_shr31(int32_t a, int32_t b);
int32_t utl_div_shl31(int32_t a, int32_t b);
}
