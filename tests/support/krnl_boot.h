// What tests and benchmarks need to run the task kernel from a host thread: descriptors and
// headers of test processes, events sent as an interrupt would send them, and the check that
// every task but the background task waits.
#pragma once
#include <cstdint>

#include "tsk_krnl.h"
#include "tsk_pvg.h"

extern "C" const tsk_hdr_type tsk_krnl_hdr;

// A user-task descriptor with everything permitted and no budget limit.
tsk_desc_type test_desc(tsk_entry_type entry, uint8_t prio, const char* name);

// A process header over the given ids and descriptors.
tsk_hdr_type test_hdr(uint32_t proc_idx, uint32_t count, const int32_t* ids, const tsk_desc_type* descs,
                      const char* name = "TEST PROC");

// Sends event bits to a task from a host thread.
void krnl_host_send(uint32_t id, uint32_t bits);

// True when only the background task is ready (the scheduler running).
bool krnl_only_background_ready();

// Keeps the kernel's integrity task (42) from running the system's start sequence: a start of
// it ends it at once, as for a task without a body. Called after the kernel's header was loaded.
void krnl_hold_start();
