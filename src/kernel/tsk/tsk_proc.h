// The process table.
#pragma once
#include <cstdint>

#include "tsk_types.h"

enum : uint32_t {
  TSK_PROC_NEVER = 0,
  TSK_PROC_KILLED = 1,
  TSK_PROC_CLEANED = 2,
  TSK_PROC_LOADED = 3,
  TSK_PROC_RESTART = 4,
};

struct tsk_proc_rec_type {
  tsk_hdr_type hdr;             // copy; its task-id pointer aims at ids
  int32_t ids[TSK_TSK_CNT];
  int32_t live;                 // tasks of the process that have a thread
  uint32_t status;
  uint32_t restarts;            // clean-ups done
  uint32_t start_ms;
  uint32_t image;
};

extern tsk_proc_rec_type tsk_proc[TSK_PROC_CNT];
uint32_t tsk_proc_task_count(const tsk_proc_rec_type& p);
void tsk_proc_reset();
