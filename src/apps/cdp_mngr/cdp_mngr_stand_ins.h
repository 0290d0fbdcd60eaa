// Entries of the key and knob input task (task 7) that the display manager starts and calls.
#pragma once
#include <cstdint>

extern "C" {
// Sets up the input task's state (keys, knobs, remote-input settings and ring) before the
// manager sends the task its start event.
void cdp_io_init(void);
// Entry of task 7 "CDP IO"; never returns.
void cdp_io_main(void);
}
