// The task manager's self-test that the TSK TEST page of the test-code application calls. It runs
// synchronously on the calling task and only while the system is in the test mode.
#pragma once
#include <cstdint>

extern "C" {
// Case n of the task manager's self-test, 0 to 9; any other number does nothing and answers 0.
// Cases 0, 3 and 4 change or end the calling task or stop the kernel, so besides the test mode
// they need the kernel setting self_test_volumes=1; without it the kernel logs
// "self-test <n> refused" and answers 0.
int32_t TSK_test(uint32_t n);
}
