// The kernel calls that resbank's objects make, for the programs that run without a kernel:
// resdump, a build tool that must run wherever the project builds, and raster_bench, which
// measures the raster library alone. Neither may carry the kernel or its test double (a kernel
// that would start, or the test framework). The scheduler never runs, so the colour maps are
// never filled and no colour is asked for.
#include <atomic>
#include <cstdint>

#include "hwm_pvg.h"
#include "tsk_pvg.h"
#include "tsk_sch_starts.h"

std::atomic<uint8_t> TSK_sch_running{0};
std::atomic<uint32_t> TSK_sch_starts{0};
extern "C" uint8_t HWM_pvg_get_color(uint8_t, uint8_t, uint8_t) { return 0; }
