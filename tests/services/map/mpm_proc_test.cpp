// The map task process as the kernel loads it (its header and three task descriptors) and its
// start-up on the kernel test double: status 5, the map region, the start events of the
// proximity, drawing and request tasks, the wait for the aviation database, and the request
// task's first wait.
#include <sys/stat.h>

#include <cstring>

#include "mpm_fixture.h"
#include "tdb_state.h"

// A const object at namespace scope has internal linkage by default, so extern is what binds this
// name to the header the process defines, and C linkage keeps the symbol unmangled.
extern "C" const tsk_hdr_type tsk_mpm_hdr;

namespace {

TEST(MpmHdr, ProcessAndTaskDescriptors) {
  const tsk_hdr_type& h = tsk_mpm_hdr;
  EXPECT_EQ(h.magic, 0x55AA0000u);
  EXPECT_EQ(h.proc_idx, 13u);
  EXPECT_EQ(h.tsk_cnt, 3u);
  EXPECT_EQ(h.main_tsk, 33u);
  EXPECT_STREQ(h.sw_vrsn, "8.20au");
  EXPECT_STREQ(h.name, "MPM APP");
  EXPECT_EQ(tsk_app_hdr_ptr, &tsk_mpm_hdr);
  // The rows follow the order of descs, not the task numbers: MPM_main (34) comes first and the
  // process's main task 33 sits at index 1, which is why the quota checks below take descs[1].
  const struct {
    int32_t id;
    const char* name;
    uint8_t prio, limit;
    uint32_t msg, depth, share, data;
    uint32_t data_size;
  } rows[] = {{34, "MPM_main", 36, 87, 148, 16, 1000, 0x60E00000u, 0x2000},
              {33, "MPM_ctrl", 34, 86, 148, 64, 1500, 0x60D80000u, 0x2000},
              {38, "PRX main", 38, 89, 36, 64, 200, 0x61000000u, 0x1000}};
  for (int i = 0; i < 3; ++i) {
    const tsk_desc_type& d = h.descs[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(h.tsk_ids[i], rows[i].id);
    EXPECT_STREQ(d.name, rows[i].name);
    EXPECT_EQ(d.prio, rows[i].prio);
    EXPECT_EQ(d.ovr_prio, rows[i].limit);
    EXPECT_EQ(d.msg_size, rows[i].msg);
    EXPECT_EQ(d.q_depth, rows[i].depth);
    EXPECT_EQ(d.cpu_share, rows[i].share);
    EXPECT_EQ(d.data_addr, rows[i].data);
    EXPECT_EQ(d.data_size, rows[i].data_size);
    // From here on the expected values are the same for all three tasks, so they are literals and
    // not columns of the table.
    EXPECT_EQ(d.stk_addr, -15);
    EXPECT_EQ(d.stk_size, 4096u);
    EXPECT_EQ(d.period, 1000u);
    EXPECT_EQ(d.phase, 0u);
    EXPECT_EQ(d.window, 1000u);
    EXPECT_EQ(d.longest_run, 5000);
    EXPECT_EQ(d.cls, 8u);
    EXPECT_EQ(d.svc_mask, 0x3FFu);
  }
  // The two arrays run in parallel: sender 6 at index 1 has an allowance of 5. The order of the
  // quota table is checked too, so a new sender must go to the same position in both.
  const int32_t senders[] = {3, 6, 9, 8, 14, 20, 28, 33, 34};
  const uint8_t allowances[] = {2, 5, 5, 3, 3, 3, 2, 7, 7};
  const tsk_desc_type& ctrl = h.descs[1];
  // Fatal on a mismatch, because the loop below reads nine entries by index.
  ASSERT_EQ(ctrl.quota_cnt, 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(ctrl.quotas[i].tsk_id, senders[i]);
    EXPECT_EQ(ctrl.quotas[i].allowance, allowances[i]);
  }
  EXPECT_EQ(h.descs[0].quota_cnt, 2);
  EXPECT_STREQ(mpm_rgn_desc.path, "/shr_mem/mpm_intf.shr");
  EXPECT_EQ(mpm_rgn_desc.flags, 13);
  EXPECT_EQ(mpm_rgn_desc.data_size, 0x100000u);
  EXPECT_EQ(h.descs[2].quota_cnt, 10);
}

class MpmStart : public FakeKernelTest {
 protected:
  void start() {
    kf::start_task(MPM_TSK_CTRL, mpm_ctrl_main_task, MPM_PROC, "MPM_ctrl", MPM_MSG_SIZE);
  }
  // Returns the recorded events in sending order as pairs of receiver and bits. Other messages,
  // and events to other tasks, are left out so that they cannot disturb an exact comparison.
  static std::vector<std::pair<uint32_t, uint32_t>> events() {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::EVNT && (s.to == 33 || s.to == 34 || s.to == 38)) v.push_back({s.to, s.bits});
    return v;
  }
};

TEST_F(MpmStart, StartUpMakesTheRegionReportsRunningAndStartsTheTasks) {
  // Region 6 has contents before the task runs, so the start does not run into the wait that the
  // next test times.
  kf::rgn_set(6, kf::bytes(64, 0));
  start();
  ASSERT_TRUE(kf::post(MPM_TSK_CTRL, MPM_EVNT_START));
  EXPECT_EQ(kf::proc_status(MPM_PROC), 5u);
  EXPECT_EQ(kf::dyn_linker_calls(), 1u);
  using ev = std::pair<uint32_t, uint32_t>;
  // The order counts as well as the bits: the control task starts 38 and 34 before it sends its
  // own event to 33.
  EXPECT_EQ(events(), (std::vector<ev>{{38, 0x10}, {34, 0x10}, {33, 0x10}}));
  struct stat sb;
  ASSERT_EQ(stat(kf::host_path("/shr_mem/mpm_intf.shr").c_str(), &sb), 0);
  EXPECT_GE(sb.st_size, 0x100000);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], 255);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[1], 255);
  EXPECT_EQ(tdb_state()->status, TDB_STATUS_NO_OBST);   // the terrain headers were read: none
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::alive(MPM_TSK_CTRL));
}

TEST_F(MpmStart, WithoutTheAviationDatabaseTheStartWaitsFortySecondsAndGoesOn) {
  kf::rgn_status_set(6, 12);   // never readable
  start();
  const uint32_t t0 = kf::ms();
  ASSERT_TRUE(kf::post(MPM_TSK_CTRL, MPM_EVNT_START));
  // The double's clock must move by exactly 400 x 100 + 20 = 40020 ms, all of it inside the one
  // post call.
  EXPECT_EQ(kf::ms() - t0, 400u * 100u + 20u);
  EXPECT_EQ(kf::proc_status(MPM_PROC), 5u);
  EXPECT_EQ(events().size(), 3u);
}

TEST_F(MpmStart, AFirstWaitWithoutTheStartEventIsFatal) {
  kf::rgn_set(6, kf::bytes(64, 0));
  start();
  // Three sends are dropped, as many as the start makes, so the control task's own start event is
  // lost too and the tick is what its first wait sees.
  kf::inject_send(TSK_INVALID, 3);   // the start events are lost
  kf::post(MPM_TSK_CTRL, MPM_EVNT_TICK);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "mpm_ctrl_main");
  // File and line of the fatal record are compared exactly, so a change to what that call records
  // has to be carried over here.
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 266u);
}

}  // namespace
