// Stand-ins for the kernel calls that the resource library and the task runtime's libraries make,
// so that their tests run without a kernel: a palette that hands out indexes in order of first
// request, and the scheduler's running flag.
#pragma once
#include <cstdint>

// Palette requests made so far, and the index handed out for an RGB triple (0 when never asked).
uint32_t rt_stand_in_color_calls();
uint8_t rt_stand_in_color_of(uint8_t r, uint8_t g, uint8_t b);
// Forgets the palette.
void rt_stand_in_reset_colors();
