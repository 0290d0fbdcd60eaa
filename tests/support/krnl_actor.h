// Test actors: tasks that make kernel calls for a test from inside the scheduler, as the tasks of
// the system make them.
//
// A job actor collects its start event, then sleeps until the host hands it one job, runs it and
// sleeps again; the host waits (bounded) for the job to end.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "krnl_fixture.h"
#include "tsk_types.h"

constexpr int32_t KRNL_ACTOR_IDLE_MS = 100000;   // an actor's idle sleep; no test drives the tick this far

// The job each task runs next, and whether it has one it has not finished.
extern std::function<void()> g_krnl_job[TSK_TSK_CNT];
extern std::atomic<bool> g_krnl_busy[TSK_TSK_CNT];

// The body of a job actor (a task entry).
void krnl_job_actor();
// Forgets every job, before a test boots its actors and after it shut them down.
void krnl_jobs_clear();

// A command actor waits for its command event in kernel mode (taking the signals the kernel
// sends it) and runs the command the host posted for it; waits that end with anything but
// TSK_OK are counted. A command may block inside the kernel; the host waits (bounded) for it to
// finish and reads its result.
constexpr uint32_t KRNL_ACTOR_CMD = 0x200;        // private event bit: run the posted command
constexpr uint32_t KRNL_ACTOR_NOT_RUN = 0xDEADu;  // result of a command that did not run

using krnl_cmd = uint32_t (*)(uint32_t a, uint32_t b);

struct krnl_cmd_actor {
  std::atomic<krnl_cmd> op{nullptr};
  std::atomic<uint32_t> a{0}, b{0};
  std::atomic<uint32_t> result{KRNL_ACTOR_NOT_RUN};
  std::atomic<int> done{0};
  std::atomic<int> odd{0};   // event waits that ended with anything but TSK_OK
  uint32_t out[4];           // what a command hands back besides its result
};
extern krnl_cmd_actor g_krnl_actor[TSK_TSK_CNT];
// Called in the task with the bits of every wake-up before its command runs (null: nothing).
extern void (*g_krnl_actor_wake)(uint32_t bits);

// The body of a command actor (a task entry).
void krnl_cmd_actor_main();
// The actor of the calling task.
krnl_cmd_actor& krnl_actor_me();

// A command that stays on the processor, taking signals at every turn, until the host lets go.
extern std::atomic<bool> g_krnl_go;
extern std::atomic<bool> g_krnl_spinning;   // true while the command spins
uint32_t krnl_cmd_spin(uint32_t, uint32_t);

// A booted kernel whose tasks are command actors, driven by the commands a test posts.
class CmdActorTest : public KernelTest {
 protected:
  // Every actor fresh (its out words 0xEE), no wake-up hook, nobody spinning.
  void SetUp() override;
  // Lets a spinning command go before the kernel shuts down.
  void TearDown() override;
  // Hands a command to a task; it may block inside it.
  void post(uint32_t id, krnl_cmd op, uint32_t a = 0, uint32_t b = 0);
  // True once the task finished n commands (bounded wait).
  bool finished(uint32_t id, int n);
  // Runs a command that must not block and returns its result once the tasks have settled.
  uint32_t run(uint32_t id, krnl_cmd op, uint32_t a = 0, uint32_t b = 0);
};
