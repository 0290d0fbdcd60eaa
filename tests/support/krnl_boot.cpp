// Test processes and host-side driving of the task kernel.
#include "krnl_boot.h"

#include <cstring>

tsk_desc_type test_desc(tsk_entry_type entry, uint8_t prio, const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60300000;
  d.data_size = 8192;
  d.prio = prio;
  d.ovr_prio = prio;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

// The ids and descriptors are kept by pointer and must outlive the header. The first id becomes
// the main task, so at least one is needed. The name is copied and cut to fit, its last byte
// staying zero.
tsk_hdr_type test_hdr(uint32_t proc_idx, uint32_t count, const int32_t* ids, const tsk_desc_type* descs,
                      const char* name) {
  tsk_hdr_type h{};
  h.magic = TSK_HDR_MAGIC;
  h.proc_idx = proc_idx;
  h.tsk_cnt = count;
  h.main_tsk = static_cast<uint32_t>(ids[0]);
  h.tsk_ids = ids;
  h.descs = descs;
  h.sw_vrsn = "8.20au";
  h.part_nmbr = "TEST";
  strncpy(h.name, name, sizeof h.name - 1);
  return h;
}

// Interrupts are enabled again only if they were on at entry, so a caller that already holds them
// off keeps them off.
void krnl_host_send(uint32_t id, uint32_t bits) {
  uint32_t s = TSK_win_dsbl_int();
  tsk_evnt_send(nullptr, id, bits, true);
  tsk_preempt_check();
  if (s) TSK_win_enbl_int();
}

// Before the scheduler runs the answer is false, even with no task ready. The scan starts at 1
// because task 0 is the background task.
bool krnl_only_background_ready() {
  uint32_t s = TSK_win_dsbl_int();
  bool quiet = TSK_sch_running != 0;
  for (int32_t id = 1; id < TSK_TSK_CNT && quiet; ++id)
    if (tsk_tcb[id].in_rdy) quiet = false;
  if (s) TSK_win_enbl_int();
  return quiet;
}

void krnl_hold_start() {
  uint32_t s = tsk_lock();
  tsk_desc_tbl[42].entry = nullptr;
  tsk_unlock(s);
}
