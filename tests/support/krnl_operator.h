// The operator task of the kernel tests that start processes and read their regions: the task's
// side of KernelTest::run_operator_cmd and the small jobs several of those tests hand it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "fil_pvg.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"

// Waits for the task's next event bits inside the kernel, as task code does.
inline uint32_t wait_task_event() {
  uint32_t bits = 0;
  SYS_enter_krnl();
  TSK_pvg_wait_evnt(&bits);
  SYS_exit_krnl();
  return bits;
}

// Answers every wake-up with bit 0x200 by storing run(command) in result.
template <typename F>
[[noreturn]] void serve_operator_cmds(std::atomic<uint32_t>& cmd_slot, std::atomic<int32_t>& result, F run) {
  for (;;) {
    if (wait_task_event() & 0x200) result = run(cmd_slot.load());
  }
}

// The registry's start as the integrity task makes it: 0 once the registry is ready.
inline int32_t start_registry_as_integrity_task() {
  reg_init_all();
  reg_finish_deferred_fmt();
  return reg_state == REG_STATE_READY ? 0 : -1;
}

// The whole file through the task's file calls; empty when it cannot be opened.
inline std::string read_task_file(const char* path) {
  std::string bytes;
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return bytes;
  bytes.resize(static_cast<size_t>(FIL_vfs_size(h)));
  FIL_vfs_read(h, bytes.data(), static_cast<uint32_t>(bytes.size()));
  FIL_vfs_close(h);
  return bytes;
}
