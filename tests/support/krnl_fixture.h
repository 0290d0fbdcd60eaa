// Boots the task kernel for a test: the kernel's own process, the test's process headers, task
// 0 dispatched. Tests drive the tick with step() and wait until every task but the background
// task waits again (idle()).
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "krnl_boot.h"

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads a process and dispatches task 0 (once).
  void load(uint32_t idx, const tsk_hdr_type* hdr);
  void boot();
  // Loads process 17 with one task, 1 ("operator", priority 40), running body, boots and starts
  // it and waits until it waits: the task through which a test makes calls that may wait.
  void boot_with_operator(tsk_entry_type body);
  // Sends event bits to a task from the host side, as an interrupt would.
  static void send(uint32_t id, uint32_t bits);
  // Sends the start event.
  static void start(uint32_t id) { send(id, TSK_EVNT_START); }
  // Runs n ticks, then waits for the tasks to settle.
  void step(uint32_t n = 1);
  // True once only the background task is ready (bounded wait).
  bool idle();
  // Hands cmd to the operator through cmd_slot, wakes it with bit 0x200 and steps time, at most
  // 500 ticks, until it stores its answer (anything but 1) in result; the answer.
  int32_t run_operator_cmd(std::atomic<uint32_t>& cmd_slot, std::atomic<int32_t>& result, uint32_t cmd) {
    result = 1;
    cmd_slot = cmd;
    send(1, 0x200);
    for (int i = 0; i < 500 && result.load() == 1; ++i) step(1);
    EXPECT_NE(result.load(), 1) << "command " << cmd << " did not finish";
    return result.load();
  }
  bool booted_ = false;
  // The integrity task runs the system's start sequence when task 0 starts it; a fixture that
  // sets this before SetUp lets it.
  bool run_start_ = false;

 private:
  int32_t op_ids_[1] = {1};
  tsk_desc_type op_descs_[1];
  tsk_hdr_type op_hdr_;
};

// Reads the kernel's tables as its threads change them: under the interrupt lock.
template <typename F>
auto under_lock(F f) {
  uint32_t s = tsk_lock();
  auto v = f();
  tsk_unlock(s);
  return v;
}

// A small log that task bodies append to while running one at a time.
struct TaskLog {
  std::atomic<int> n{0};
  int v[256];
  void add(int x) {
    int i = n.fetch_add(1);
    if (i < 256) v[i] = x;
  }
  void clear() { n = 0; }
};

// Waits (bounded) until pred() holds, yielding to the task threads.
bool eventually(bool (*pred)(void*), void* arg);
// Waits (bounded) until a task's counter reaches n.
bool reaches(const std::atomic<int>& counter, int n);
