// A line of values of mixed kinds for the configuration pages.
#pragma once
#include <cstdint>

enum : uint8_t {
  UTL_FMT_U8 = 0,    // "%i"
  UTL_FMT_I32 = 1,   // "%ld" of a 32-bit value
  UTL_FMT_F32 = 2,   // "%0.5f"
  UTL_FMT_I16 = 3,   // "%d"
};

extern "C" {
// Appends count values to the text out (the caller starts it empty), each printed by its kind
// and separated by sep; values[i] points at value i. The text never grows past out_size - 1
// characters (a value that does not fit is left off whole). Another kind prints nothing.
void utl_fmt_vals(uint32_t count, const char* sep, const void* const* values, const uint8_t* kinds, char* out,
                  uint32_t out_size);
}
