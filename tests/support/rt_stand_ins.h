// Stand-ins for the kernel calls that the resource library and the task runtime's libraries make,
// so that their tests run without a kernel: a palette that hands out indexes in order of first
// request, the scheduler's running flag, and a fault report that only records its calls.
#pragma once
#include <cstdint>

// Palette requests made so far, and the index handed out for an RGB triple (0 when never asked).
uint32_t rt_stand_in_color_calls();
uint8_t rt_stand_in_color_of(uint8_t r, uint8_t g, uint8_t b);
// The RGB triple the palette handed out an index for (false when none was).
bool rt_stand_in_rgb_of(uint8_t index, uint8_t* r, uint8_t* g, uint8_t* b);
// Forgets the palette.
void rt_stand_in_reset_colors();

// Fault reports (UTL_rpt_err) made so far, and the last one.
struct RtReport {
  const char* file;
  uint32_t line;
  uint32_t flags;
};
uint32_t rt_stand_in_report_count();
RtReport rt_stand_in_last_report();
