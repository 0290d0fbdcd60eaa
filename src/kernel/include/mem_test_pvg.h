// The memory manager's coverage run that the MEM TEST page of the test-code application calls. It
// runs synchronously on the calling task and only while the system is in the test mode.
#pragma once
#include <cstdint>

extern "C" {
// The memory-manager cases of a selector; the result is always 0. The cases alter kernel records
// of the calling process for a call, exhaust pools or refuse kernel records, so besides the test
// mode they need the kernel setting self_test_volumes=1; without it the kernel logs
// "self-test <selector> refused". A selector without a run does nothing.
uint8_t MEM_test_ws_cov(uint8_t selector);
}
