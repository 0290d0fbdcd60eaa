// The kernel's copy of the hardware-call stubs: hardware services called for a task in kernel
// mode.
#pragma once
#include <cstdint>

extern "C" {
// HWM_pvg_log_err in kernel mode: one 640-byte fault record into the error log's queue.
void hwm_krnl_log_err(const void* rec);
}
