// The test runner TST_main of the test-code process: its task and the display task it serves.
#pragma once
#include <cstdint>

enum : uint32_t { TST_DSPL_TASK = 16, TST_MAIN_TASK = 43 };

extern "C" {
// The task entry (no arguments, never returns).
void tst_main(void);
// Sends the test runner its start event.
uint32_t tst_main_start(void);
}
