// The task services that the zlib self-test calls, for the zip benchmark that runs it outside a
// task: the kernel's clock and a yield that returns at once.
#include <cstdint>

#include "tsk_pvg.h"

extern "C" uint32_t tsk_usr_get_timer(void) { return TSK_pvg_get_timer(); }
extern "C" uint32_t tsk_usr_suspend(uint32_t) { return 0; }
