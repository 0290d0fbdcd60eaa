// The M3D TEST and MDB MAIN TEST pages on the kernel test double: the 3D-terrain states and the
// service restarted by every key once started, the test runner's commands of the semaphore and
// low-frame-rate tests; the map-database connection opened by the first test 0 and the
// open/close sequence on a second connection by the next, the client's refusals, the service
// killed under the connection, and the service stopped when the page closes and taken over, not
// started twice, when it is still loaded as the page opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "mdb_intf_mdb.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_M3D = 20, ROW_MDB = 3, M3D_PROC = 19, MDB_PROC = 28, MDB_TASK = 49 };
enum : uint8_t { CMD_DONE = 10 };

class ServicePages : public TestCodeApp {
 protected:
  static std::vector<uint8_t> runner_cmds() {
    std::vector<uint8_t> c;
    for (const auto& s : kf::sends())
      if (s.to == TST_MAIN_TASK && s.data.size() == 1) c.push_back(s.data[0]);
    return c;
  }
  static void press(uint16_t code) {
    turn(code, 1);
    update();
  }
  static void go_to(uint32_t row) {
    start();
    inner(static_cast<int8_t>(static_cast<int32_t>(row) - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(row));
  }
};

TEST_F(ServicePages, TheM3dStatesStopAtTheLowFrameRateTestAndEveryKeyRestartsTheService) {
  kf::image_set("sys_m3d.exe", M3D_PROC, 31);
  go_to(ROW_M3D);
  tst_m3d_page_data* d = cdp_pg_test_m3d_data();
  ASSERT_NE(d, nullptr);
  press(TST_KEY_ENT);
  EXPECT_EQ(d->state, 1u);
  EXPECT_TRUE(kf::creates().empty()) << "the interface test runs without the service";
  press(TST_KEY_ENT);
  EXPECT_EQ(d->state, 2u);
  EXPECT_EQ(kf::creates(), std::vector<std::string>{"sys_m3d.exe"});
  // Each update of the state takes the semaphore and gives it back.
  const std::vector<uint8_t> held = runner_cmds();
  ASSERT_FALSE(held.empty());
  ASSERT_EQ(held.size() % 2, 0u);
  for (size_t i = 0; i < held.size(); i += 2) EXPECT_EQ((std::vector<uint8_t>{held[i], held[i + 1]}), (std::vector<uint8_t>{0, 1}));
  press(TST_KEY_ENT);
  EXPECT_EQ(d->state, 3u);
  for (int i = 0; i < 2; ++i) press(i == 0 ? TST_KEY_ENT : TST_KEY_CLR);
  EXPECT_EQ(d->state, 3u);
  EXPECT_EQ(kf::creates().size(), 4u);
  ASSERT_EQ(kf::kills().size(), 3u);
  for (const auto& k : kf::kills()) {
    EXPECT_EQ(k.idx, uint32_t{M3D_PROC});
    EXPECT_EQ(k.flags, 0u) << "killed for good";
  }
  const std::vector<uint8_t> cmds = runner_cmds();
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), uint8_t{4}), 3);
  // The knob still steps to the next page, restarting nothing.
  inner(1);
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_M3D) + 1);
  EXPECT_EQ(kf::creates().size(), 4u);
}

class MdbPage : public ServicePages {
 protected:
  void SetUp() override {
    ServicePages::SetUp();
    mdb_intf_reset();
    rgn_ = kf::iop_build_region(MDB_INTF_REGION, MDB_INTF_REGION_SIZE);
    // The service: handles 0, 1, ... in turn, each record owned by the display task; every other
    // request done.
    kf::set_replier(MDB_TASK, [this](const kf::bytes& m, tsk_reply_type* r) {
      if (m[1] == MDB_INTF_HNDL) {
        const uint8_t h = next_++;
        utl_put_le32(rgn_ + h * MDB_INTF_REC_SIZE, TST_DSPL_TASK);
        *static_cast<uint8_t*>(r->buf) = h;
        r->result = 4;
      } else {
        asked_.push_back(m[1]);
        r->result = 0;
      }
      return uint32_t{0};
    });
  }
  static tst_mdb_page_data* data() { return static_cast<tst_mdb_page_data*>(ctx()->top->data); }
  static void run(uint32_t n) {
    for (char c : std::to_string(n)) skey(static_cast<uint8_t>(c - '0'));
    skey(CMD_DONE);
  }
  uint8_t* rgn_ = nullptr;
  uint8_t next_ = 0;
  std::vector<uint8_t> asked_;
};

TEST_F(MdbPage, TestZeroOpensTheKeptConnectionThenRunsTheSecondConnectionSequence) {
  kf::image_set("sys_mdb.exe", MDB_PROC, MDB_TASK);
  go_to(ROW_MDB);
  EXPECT_STREQ(data()->lines[0], "TSK_create process for MDB returned 0");
  EXPECT_STREQ(data()->title, "MDB_main TEST PAGE");
  run(0);
  EXPECT_STREQ(data()->lines[1], "Handle 0 is open \n");
  EXPECT_STREQ(data()->lines[0], "");
  run(0);
  EXPECT_STREQ(data()->lines[0], "Handle 1 is open \n");
  EXPECT_STREQ(data()->lines[1], "MDB_intf_MDB_open returned with code 0 \n");
  EXPECT_STREQ(data()->lines[2], "MDB_intf_MDB_close returned with code 0 \n");
  EXPECT_EQ(asked_, (std::vector<uint8_t>{MDB_INTF_OPEN, MDB_INTF_CLOSE, MDB_INTF_FREE}));
  // The client refuses what it cannot send: code 1.
  run(502);
  EXPECT_STREQ(data()->lines[2], "MDB_intf_MDB_set_area_fltr with invalid array size returned with code 1 \n");
  run(503);
  EXPECT_STREQ(data()->lines[0], "MDB_intf_MDB_set_bbox with NULL bbox returned with code 1 \n");
  run(504);
  EXPECT_STREQ(data()->lines[1], "NULL DB name in open returned 1");
  run(77);
  EXPECT_STREQ(data()->lines[1], "Default(77): Does Nothing \n");
}

TEST_F(MdbPage, KillingTheServiceLeavesTheConnectionRefused) {
  kf::image_set("sys_mdb.exe", MDB_PROC, MDB_TASK);
  go_to(ROW_MDB);
  run(0);
  run(506);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, uint32_t{MDB_PROC});
  EXPECT_EQ(kf::kills()[0].flags, 1u);
  EXPECT_STREQ(data()->lines[0], "Invalid hndl passed to open, returned 1");
  EXPECT_STREQ(data()->lines[1], "MDB task killed, trying to close MDB connection returned 1");
  // What comes back of the service after that kill is stopped for good when the page closes.
  inner(1);
  ASSERT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(kf::kills()[1].idx, uint32_t{MDB_PROC});
  EXPECT_EQ(kf::kills()[1].flags, 0u);
}

// The page's service ends with the page: the kept connection released, the process killed for
// good, so that the next open starts it anew instead of asking the kernel for a loaded one.
TEST_F(MdbPage, LeavingThePageStopsTheServiceAndTheNextOpenStartsItAgain) {
  kf::image_set("sys_mdb.exe", MDB_PROC, MDB_TASK);
  go_to(ROW_MDB);
  run(0);
  EXPECT_TRUE(kf::kills().empty());
  inner(1);
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_MDB) + 1);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, uint32_t{MDB_PROC});
  EXPECT_EQ(kf::kills()[0].flags, 0u) << "killed for good";
  EXPECT_EQ(asked_, std::vector<uint8_t>{MDB_INTF_FREE});
  inner(-1);
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_MDB));
  EXPECT_EQ(kf::creates(), (std::vector<std::string>{"sys_mdb.exe", "sys_mdb.exe"}));
  EXPECT_STREQ(data()->lines[0], "TSK_create process for MDB returned 0");
}

// A test-code process that ended on the page left its service loaded: the page of the next
// process takes it over instead of starting it twice, and stops it when it closes.
TEST_F(MdbPage, AServiceStillLoadedIsTakenOverNotStartedTwice) {
  kf::image_set("sys_mdb.exe", MDB_PROC, MDB_TASK);
  kf::set_proc_status(MDB_PROC, 5);
  go_to(ROW_MDB);
  EXPECT_TRUE(kf::creates().empty());
  EXPECT_STREQ(data()->lines[0], "TSK_create process for MDB returned 0");
  inner(1);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, uint32_t{MDB_PROC});
  EXPECT_EQ(kf::kills()[0].flags, 0u);
}

}  // namespace
