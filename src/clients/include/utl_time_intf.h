// Elapsed time of the client libraries.
#pragma once
#include <cstdint>

extern "C" {
// Seconds since a millisecond time stamp of the kernel's clock.
float utl_get_elapsed_sec(uint32_t ms_time);
}
