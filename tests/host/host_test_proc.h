// The descriptor of a trainer test program's own process: one task in the idle processes' data
// area, at their priority unless given another, which the program puts where the trainer has
// only an idle process (or where its test actor stands in for another), to act inside the
// running unit.
#pragma once
#include <cstdint>

#include "tsk_types.h"

namespace host_test {

constexpr uint8_t IDLE_PROC_PRIO = 60;

constexpr tsk_desc_type test_proc_desc(tsk_entry_type entry, const char* name, uint32_t stk_size, uint32_t cls,
                                       uint8_t prio = IDLE_PROC_PRIO) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = stk_size;
  d.data_addr = 0x60300000u;
  d.data_size = 4096;
  d.prio = prio;
  d.ovr_prio = prio;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = cls;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

}  // namespace host_test
