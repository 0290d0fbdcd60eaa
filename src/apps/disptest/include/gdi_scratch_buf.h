// The application's scratch buffer: 1 MiB that the texture-font text, the texture loader and the
// drawing tests borrow in turn; whatever one of them leaves there the next one overwrites.
#pragma once
#include <cstdint>

enum : uint32_t { GDI_SCRATCH_BUF_SIZE = 1048576 };

extern "C" {
extern uint8_t gdi_scratch_buf[GDI_SCRATCH_BUF_SIZE];
}
