// The host services that the kernel calls, as kernel tests need them: the time scale is 0
// (tests step the tick themselves) unless a test sets it.
#include "sim_fake_host.h"

#include "plat_thread.h"

std::atomic<int> g_fake_timescale{0};

extern "C" int SIM_get_timescale(void) { return g_fake_timescale.load(); }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }
