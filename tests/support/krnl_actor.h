// Test actors: tasks that make kernel calls for a test from inside the scheduler, as the tasks of
// the system make them.
//
// A job actor collects its start event, then sleeps until the host hands it one job, runs it and
// sleeps again; the host waits (bounded) for the job to end.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "tsk_types.h"

constexpr int32_t KRNL_ACTOR_IDLE_MS = 100000;   // an actor's idle sleep; no test drives the tick this far

// The job each task runs next, and whether it has one it has not finished.
extern std::function<void()> g_krnl_job[TSK_TSK_CNT];
extern std::atomic<bool> g_krnl_busy[TSK_TSK_CNT];

// The body of a job actor (a task entry).
void krnl_job_actor();
// Forgets every job, before a test boots its actors and after it shut them down.
void krnl_jobs_clear();
