// The hardware manager's coverage run that the HWM TEST page of the test-code application calls.
// It runs synchronously on the calling task and only while the system is in the test mode.
#pragma once
#include <cstdint>

extern "C" {
// The device runs of a selector; the result is 0 for every selector but 34, whose result is the
// count of the data-bus buffer pool's outcomes (13 when each is as expected; 0 when the bus lock
// is held elsewhere). Every other run halts, powers down, exhausts pools or overwrites the error
// log, the flash or kernel records, so besides the test mode it needs the kernel setting
// self_test_volumes=1; without it the kernel logs "self-test <selector> refused" and answers 0.
// A selector without a run answers 0 and does nothing.
uint8_t HWM_test_ws_cov(uint8_t selector);
}
