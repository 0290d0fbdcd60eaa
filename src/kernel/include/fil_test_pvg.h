// The file layer's self-test entry points that the test pages of the test-code application call.
// They run synchronously on the calling task and only while the system is in the test mode.
#pragma once
#include <cstdint>

extern "C" {
// The file-system runs of a selector (only its low byte counts). They write the volumes and alter
// kernel records, so besides the test mode they need the kernel setting self_test_volumes=1;
// without it the kernel logs "self-test <selector> refused" and returns.
void FIL_test_ws(uint32_t selector);
// The file-memmove test: leaves the 11 bytes "Hello World" (not terminated) in buf, which holds at
// least 11 bytes. Outside the test mode it does nothing.
void FIL_test_memmove(char* buf);
// The file-memset test: leaves the 12 bytes "TestTestTest" (not terminated) in buf, which holds at
// least 12 bytes. Outside the test mode it does nothing.
void FIL_test_memset(char* buf);
}
