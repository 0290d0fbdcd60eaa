// Time-of-day conversions of the position and character utilities used by the task runtime.
#pragma once
#include <cstdint>

extern "C" {
// The UTC second of day plus the local-time offset (registry 3012); a negative sum wraps by one day.
uint32_t utl_utc_to_lcl_sec(uint32_t* out, uint32_t utc_sec);
}
