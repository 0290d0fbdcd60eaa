// The test runner TST_main of the test-code process: its task and the display task it serves.
#pragma once
#include <cstdint>

enum : uint32_t {
  TST_DSPL_TASK = 16,
  TST_MAIN_TASK = 43,
  // The longest the runner holds semaphore 28 or 43 for a page (it wakes every 5000 ms).
  TST_HOLD_MS = 5000,
};

extern "C" {
// The task entry (no arguments, never returns).
void tst_main(void);
// Sends the test runner its start event.
uint32_t tst_main_start(void);
// The hold limit of semaphores 28 and 43 (TST_HOLD_MS unless set).
void tst_main_set_hold_ms(uint32_t ms);
}
