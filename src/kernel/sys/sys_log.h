// The system event log: software updates recorded in registry tags 11000-11499.
#pragma once
#include <cstdint>

#include "sys_log_pvg.h"

extern "C" {
// Adds an entry: the result of the registry write; -15 for an unknown type (a fatal fault
// report) or missing data.
int32_t sys_log_add(SYS_log_entry_type type, const void* data, uint32_t size);
}
