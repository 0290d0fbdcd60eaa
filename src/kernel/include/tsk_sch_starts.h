// The count of the scheduler's starts: what a library keeps for one run of the kernel (filled
// once the scheduler runs) compares it to see that the kernel has booted again.
#pragma once
#include <atomic>
#include <cstdint>

extern "C" {
// How many times the scheduler has started in this program; counted before the scheduler is
// marked running (TSK_sch_running), so a thread that sees the flag set reads this run's count or
// a later one's.
extern std::atomic<uint32_t> TSK_sch_starts;
}
