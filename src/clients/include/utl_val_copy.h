// Copies of one value between addresses that need not be aligned, a parser of fixed-length
// hexadecimal texts, and the check-only forms of two float record checks.
#pragma once
#include <cstdint>

enum : uint32_t {
  UTL_FLT5_SIZE = 20,
  UTL_FLT_REC82_SIZE = 82,
};

extern "C" {
// Size 1, 2, 4 or 8 bytes; any other size copies nothing.
void utl_copy_val(void* dst, const void* src, uint32_t size);
// Eight bytes from src to dst (note the argument order).
void utl_copy8(const void* src, void* dst);
// Exactly `length` hexadecimal characters (0-9, A-F, a-f) into out (wrapping at 32 bits); false
// for a null text or output, a length of 0 or less, or any other character (out untouched).
bool utl_hex_to_int(const char* text, int32_t length, uint32_t* out);
// Five floats within -1e25..1e25 and finite, checked from the last to the first: the first
// nonzero check result, else 0.
int32_t utl_chk_flt5(const void* rec);
// The floats at 24, 28, 32, the five floats at 36 and the flag byte at 81 (0 or 1).
int32_t utl_chk_flt_rec82(const void* rec);
}
