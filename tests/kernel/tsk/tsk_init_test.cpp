// Process headers into kernel tables: the kernel's own header, stack placement and checks,
// queue storage on reload, name copies.
#include <cstring>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

namespace {

// Plain TEST rather than a fixture test: it only reads the linked tsk_krnl_hdr, so no kernel has
// to be set up or booted first.
TEST(KernelHeader, FieldsAsTabled) {
  const tsk_hdr_type& h = tsk_krnl_hdr;
  EXPECT_EQ(h.magic, 0x55AA0000u);
  EXPECT_EQ(h.proc_idx, 0u);
  EXPECT_EQ(h.tsk_cnt, 10u);
  EXPECT_EQ(h.main_tsk, 0u);
  EXPECT_STREQ(h.name, "KVR KERNEL");
  EXPECT_STREQ(h.sw_vrsn, "8.20au");
  EXPECT_STREQ(h.part_nmbr, "417-K4853-6A");
  struct Row {
    int32_t id;
    const char* name;
    uint8_t prio, ovr;
    uint32_t share;
    int32_t run;
    uint32_t phase, period, window, stack, msg;
  };
  // Row order is part of the check, since row i is compared with both tsk_ids[i] and descs[i].
  // Adding or removing a kernel task means changing this table, the count of 10 above, the loop
  // bound below, and the id list and live count in KernelTasksBecomeCreatedKernelTasks.
  const Row rows[] = {
      {21, "fil jffs mngr", 46, 99, 500, 10000, 0, 5000, 5000, 0x60780000, 0},
      {22, "fil_manager", 45, 67, 500, 10000, 0, 1000, 1000, 0x60800000, 0},
      {23, "hwm_bkgd", 49, 102, 50, 20000, 0, 500, 1000, 0x61380000, 0},
      {24, "hwm_hsdb_man", 1, 54, 1950, 5000, 0, 10, 20, 0x60900000, 4},
      {25, "hwm_main", 11, 53, 195, 2000, 20, 25, 25, 0x60980000, 4},
      {48, "IOP_sk_main", 2, 55, 290, 2000, 20, 5, 5, 0x61900000, 4},
      {52, "SIM_RQST main", 48, 56, 3000, 5000, 505, 10, 10, 0x61100000, 0},
      {42, "SYS Integrity", 35, 98, 100, 180000, 0, 1000, 1000, 0x61180000, 0},
      {36, "TSK proc loader", 13, 66, 390, 10000, 0, 0, 100, 0x60F00000, 0},
      {37, "TSK proc mngr", 12, 65, 390, 10000, 0, 0, 100, 0x60F80000, 0},
  };
  for (int i = 0; i < 10; ++i) {
    const tsk_desc_type& d = h.descs[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(h.tsk_ids[i], rows[i].id);
    EXPECT_STREQ(d.name, rows[i].name);
    EXPECT_EQ(d.prio, rows[i].prio);
    EXPECT_EQ(d.ovr_prio, rows[i].ovr);
    EXPECT_EQ(d.cpu_share, rows[i].share);
    EXPECT_EQ(d.longest_run, rows[i].run);
    EXPECT_EQ(d.phase, rows[i].phase);
    EXPECT_EQ(d.period, rows[i].period);
    EXPECT_EQ(d.window, rows[i].window);
    EXPECT_EQ(static_cast<uint32_t>(d.stk_addr), rows[i].stack);
    EXPECT_EQ(d.stk_size, 4096u);
    EXPECT_EQ(d.msg_size, rows[i].msg);
    EXPECT_EQ(d.q_depth, 0u);
    EXPECT_EQ(d.flags & TSK_DESC_KRNL, TSK_DESC_KRNL);
    EXPECT_EQ(d.cls, 2u);
    EXPECT_EQ(d.svc_mask, 0x3FFu);
  }
}

class LoadTest : public KernelTest {};

// Waits in a loop because returning from the entry would end the task.
void idle_body() {
  uint32_t bits;
  for (;;) TSK_pvg_wait_evnt(&bits);
}

// Nothing is loaded here: the fixture's set-up has already brought the kernel's header into the
// tables. Without boot() the tasks must still be in the created state.
TEST_F(LoadTest, KernelTasksBecomeCreatedKernelTasks) {
  for (int32_t id : {21, 22, 23, 24, 25, 36, 37, 42, 48, 52}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(TSK_pvg_get_run_state(id), TSK_ST_CREATED);
    EXPECT_FALSE(tsk_flag_test(&tsk_tcb[id], TSK_FLG_USER));
    // The stack is the data region of a kernel task.
    EXPECT_EQ(tsk_desc_tbl[id].data_addr, static_cast<uint32_t>(tsk_desc_tbl[id].stk_addr));
  }
  EXPECT_EQ(tsk_proc[0].status, TSK_PROC_LOADED);
  EXPECT_EQ(tsk_proc[0].live, 11);   // the ten of the header and the background task
}

// Follows one user task through placement. Process 2 is looked up by the address 2 * 0x2000000 and
// must get address space 2. The stack page of task 9 is found from its id: 9 + 12501 = 12510,
// times 0x20000 gives 0x61BC0000.
TEST_F(LoadTest, AllocatedStackOfTask9) {
  static const int32_t ids[] = {9};
  static const tsk_desc_type descs[] = {test_desc(idle_body, 60, "CDP_mfd")};
  tsk_hdr_type h = test_hdr(2, 1, ids, descs);
  load(2, &h);
  uint32_t aspace = mem_addr_space_of(2 * 0x2000000);
  EXPECT_EQ(aspace, 2u);
  EXPECT_NE(mem_page_of(&mem_aspace_tbl[aspace], 0x61BC0000u), nullptr);
  EXPECT_EQ((9 + 12501) * 0x20000, 0x61BC0000);
  // Both the stack and the data words of the copy point at the mapped data region.
  EXPECT_EQ(static_cast<uint32_t>(tsk_desc_tbl[9].stk_addr), mem_virt_to_host(0x60300000u, mem_aspace_tbl[aspace].l1));
  EXPECT_EQ(tsk_desc_tbl[9].data_addr, mem_virt_to_host(0x60300000u, mem_aspace_tbl[aspace].l1));
  EXPECT_TRUE(tsk_flag_test(&tsk_tcb[9], TSK_FLG_USER));
  EXPECT_EQ(tsk_proc[2].live, 1);
}

TEST_F(LoadTest, StackOutsideTheStackAreaIsFatal) {
  static const int32_t ids[] = {9};
  static tsk_desc_type descs[] = {test_desc(idle_body, 60, "CDP_mfd")};
  // An explicit address, 4 bytes past 12500 * 0x20000 = 0x61A80000, and so below the 12501 *
  // 0x20000 = 0x61AA0000 that the id formula gives for id 0.
  descs[0].stk_addr = 0x61A80004;
  tsk_hdr_type h = test_hdr(2, 1, ids, descs);
  uint32_t before = hwm_err_rpt_count();
  load(2, &h);
  // load() comes back to the test even though the error is fatal, so the outcome is read from the
  // error log: the count must rise and the newest record, index 0, must be the assertion from
  // tsk_init.
  ASSERT_GT(hwm_err_rpt_count(), before);
  HWM_err_rprt_type rec;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &rec));
  EXPECT_STREQ(rec.file_name, "tsk_init");
  EXPECT_EQ(rec.err, ERR_ASSERT);
  // The refused stack must not leave a page mapped in the address space of process 2.
  EXPECT_EQ(mem_page_of(&mem_aspace_tbl[2], 0x61A80004u), nullptr);
}

TEST_F(LoadTest, ReloadKeepsQueueStorage) {
  static const int32_t ids[] = {26};
  // The first field picks the entry of allowance and the second is its value: allowance[9] becomes
  // 2, while ids without a quota, such as 10, stay at 0.
  static const tsk_quota_type quotas[] = {{9, 2, {}}};
  static tsk_desc_type descs[] = {test_desc(idle_body, 30, "iohub_b_main")};
  descs[0].msg_size = 1316;
  descs[0].q_depth = 8;
  descs[0].quotas = quotas;
  descs[0].quota_cnt = 1;
  tsk_hdr_type h = test_hdr(8, 1, ids, descs);
  load(8, &h);
  uint8_t* queue = tsk_desc_tbl[26].queue;
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(tsk_desc_tbl[26].allowance[9], 2);
  EXPECT_EQ(tsk_desc_tbl[26].allowance[10], 0);
  boot();
  // The task is ended and the restart count set by hand with interrupts disabled, so the kernel
  // sees both changes together. s tells whether interrupts were enabled before, and they are
  // turned on again only then.
  uint32_t s = TSK_win_dsbl_int();
  tsk_end(&tsk_tcb[26]);
  tsk_proc[8].restarts = 1;
  if (s) TSK_win_enbl_int();
  load(8, &h);
  // The same pointer must come back: the second load reuses the ring of the first instead of
  // taking new storage, and the task returns to the created state.
  EXPECT_EQ(tsk_desc_tbl[26].queue, queue);
  EXPECT_EQ(TSK_pvg_get_run_state(26), TSK_ST_CREATED);
}

// A message size that is not a multiple of 4 still gives every slot its rounded room: the next
// queue starts behind the whole ring.
TEST_F(LoadTest, QueueOfOddMessageSizeHoldsItsRoundedSlots) {
  static const int32_t ids[] = {26, 27};
  static const tsk_quota_type quotas[] = {{9, 2, {}}};
  static tsk_desc_type descs[] = {test_desc(idle_body, 30, "odd_q"), test_desc(idle_body, 30, "next_q")};
  descs[0].msg_size = 5;
  descs[0].q_depth = 4;
  descs[1].msg_size = 8;
  descs[1].q_depth = 2;
  // Both tasks get the same quota, so their queues differ only in message size and depth.
  for (tsk_desc_type& d : descs) {
    d.quotas = quotas;
    d.quota_cnt = 1;
  }
  tsk_hdr_type h = test_hdr(8, 2, ids, descs);
  load(8, &h);
  const uint8_t* a = tsk_desc_tbl[26].queue;
  const uint8_t* b = tsk_desc_tbl[27].queue;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A message of 5 bytes is rounded up to 8, and each slot takes 4 bytes more, which makes 12.
  // Four slots need 48 bytes; unrounded slots of 9 would give only 36, and the rings would
  // overlap.
  EXPECT_GE(b > a ? b - a : a - b, 4 * 12);
}

TEST_F(LoadTest, LongNameKeptWholeButCutInMonitor) {
  static const char* name = "a_task_name_of_exactly_forty_characters_";
  // The length matters: 40 characters is one more than the 39 the monitor copy keeps, so an edited
  // name that no longer forces the cut stops the test here.
  ASSERT_EQ(strlen(name), 40u);
  static const int32_t ids[] = {12};
  static const tsk_desc_type descs[] = {test_desc(idle_body, 60, name)};
  tsk_hdr_type h = test_hdr(7, 1, ids, descs);
  uint32_t before = hwm_err_rpt_count();
  load(7, &h);
  EXPECT_STREQ(tsk_desc_tbl[12].name, name);
  tsk_mon_type m;
  ASSERT_EQ(TSK_pvg_get_mon_data(12, &m, 0), 0u);
  EXPECT_EQ(strlen(m.name), 39u);
  EXPECT_EQ(strncmp(m.name, name, 39), 0);
  // The cut is not silent: loading the long name must also add an error report.
  EXPECT_GT(hwm_err_rpt_count(), before);
}

}  // namespace
