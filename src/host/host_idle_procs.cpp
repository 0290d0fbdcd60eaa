// The idle processes of the trainer: every process that the start or the display manager
// creates and that this trainer carries no task library for is one task that says so once in
// the kernel's log, reports itself running (status 5) and waits for ever. It has no queue, so
// what is sent to it is refused. simhost links this library after every real task library: where
// one of those exports the same process header, the kernel's reference binds to the real one.
#include <cstdio>

#include "tsk_pvg.h"
#include "tsk_types.h"

#define IDLE_PROC_EXPORT __attribute__((visibility("default")))

namespace {

enum : uint32_t {
  IDLE_STATUS_RUNNING = 5,
  IDLE_STK_SIZE = 4096,
  IDLE_DATA_ADDR = 0x60300000u,
  IDLE_DATA_SIZE = 4096,
  IDLE_PRIO = 60,
  IDLE_CLASS = 4,
};

// The one line a maintainer finds in the log for each idle process; the process's own text,
// so that it is written whole beside the kernel's lines.
void idle_note(const char* name) { fprintf(stderr, "%s: not part of this trainer, idle\n", name); }

void idle_run(const char* name) {
  idle_note(name);
  TSK_pvg_set_proc_status(IDLE_STATUS_RUNNING);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

constexpr tsk_desc_type idle_desc(tsk_entry_type entry, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = IDLE_STK_SIZE;
  d.data_addr = IDLE_DATA_ADDR;
  d.data_size = IDLE_DATA_SIZE;
  d.prio = IDLE_PRIO;
  d.ovr_prio = IDLE_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = IDLE_CLASS;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

}  // namespace

// One process of one task: its entry, its task id list, its descriptor and its exported header.
#define IDLE_PROC(hdr, proc, task, name)                                                                      \
  namespace {                                                                                                \
  void hdr##_main() { idle_run(name); }                                                                      \
  const int32_t hdr##_ids[] = {task};                                                                        \
  const tsk_desc_type hdr##_descs[] = {idle_desc(hdr##_main, name)};                                         \
  }                                                                                                          \
  extern "C" IDLE_PROC_EXPORT const tsk_hdr_type hdr;                                                        \
  extern "C" const tsk_hdr_type hdr = {TSK_HDR_MAGIC, proc, 1, task, hdr##_ids, hdr##_descs, "8.20au", "IDLE", \
                                       name};

// The start's processes: I/O process D.
IDLE_PROC(tsk_iohub_d_hdr, 12, 28, "IOHUB D")
// The display manager's application that stays idle: the primary flight display.
IDLE_PROC(tsk_cdp_pfd_hdr, 10, 14, "PFD")
// The display test application that test mode starts when the test-code application is not
// asked for.
IDLE_PROC(tsk_cdp_test_hdr, 16, 15, "CDP TEST")
