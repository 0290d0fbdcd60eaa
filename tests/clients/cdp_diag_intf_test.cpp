// The display-diagnostics client and the application's start-up list on the kernel test double
// with a stand-in of the diagnostics task.
#include "cdp_diag_intf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "diag_task_stand_in.h"
#include "fake_fixture.h"
#include "tsk_usr.h"

// The application's own steps of the list, which the list calls: here they count their calls.
static int g_basic_mods = 0, g_start_app = 0;
// extern "C" keeps the names unmangled, so that the list's calls link to these counters.
extern "C" void cdp_init_basic_mods(void) { ++g_basic_mods; }
extern "C" void cdp_start_app_fwd(void) { ++g_start_app; }

namespace {

class Diag : public FakeKernelTest {
 protected:
  // Detaching before and after keeps one test's attachment from reaching the next.
  void SetUp() override {
    FakeKernelTest::SetUp();
    cdp_diag_intf_detach();
  }
  void TearDown() override {
    cdp_diag_intf_detach();
    FakeKernelTest::TearDown();
  }
  static void card_file(const std::string& path) {
    std::filesystem::path p = kf::root() + path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  static void set_mode(uint8_t m) { kf::var_set(28, &m, 1); }
  uint8_t msg[204] = {};
};

TEST_F(Diag, SendGoesToTheServingTaskOnlyWhenItIsKnown) {
  // A send needs a published region, a ready flag and a task number in 1..52; 0 and 53 are tried
  // as the values just outside.
  const struct {
    const char* what;
    bool publish;
    uint8_t ready;
    uint32_t task;
    uint32_t want_to;   // 0: not sent
  } cases[] = {
      {"no region", false, 0, 0, 0},   {"not ready", true, 0, 30, 0}, {"task 0", true, 1, 0, 0},
      {"task 53", true, 1, 53, 0},     {"task 1", true, 1, 1, 1},     {"task 52", true, 1, 52, 52},
  };
  for (const auto& c : cases) {
    kf::reset();
    kf::set_caller(9);
    cdp_diag_intf_detach();
    if (c.publish) {
      ASSERT_NE(diag_task_publish(c.ready, c.task), nullptr);
    }
    // Attaching needs only the region: it succeeds even when the task is not ready or its number
    // is out of range, and the send does that check.
    EXPECT_EQ(cdp_diag_intf_attach(), c.publish) << c.what;
    // Filled with 0xAA so that the zeros in bytes 4..7 must come from the send, which clears them
    // even when it sends nothing.
    memset(msg, 0xAA, sizeof msg);
    uint32_t r = cdp_diag_send(msg, 64, 0);
    EXPECT_EQ(msg[4] | msg[5] | msg[6] | msg[7], 0) << c.what;
    if (c.want_to == 0) {
      EXPECT_EQ(r, CDP_DIAG_NO_TASK) << c.what;
      EXPECT_TRUE(kf::sends().empty()) << c.what;
    } else {
      EXPECT_EQ(r, 0u) << c.what;
      ASSERT_EQ(kf::sends().size(), 1u) << c.what;
      EXPECT_EQ(kf::sends()[0].to, c.want_to);
      EXPECT_EQ(kf::sends()[0].timeout, 1000);
      EXPECT_EQ(kf::sends()[0].data.size(), 64u);
    }
  }
}

TEST_F(Diag, SendToMainNeedsNoRegionAndPassesTheKernelResult) {
  EXPECT_EQ(cdp_diag_send(msg, 16, 1), 0u);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 4u);
  // The kernel's own error, 13 here, must come back unchanged.
  kf::inject_send(13);
  EXPECT_EQ(cdp_diag_send(msg, 16, 1), 13u);
}

TEST_F(Diag, CardDecidesEntryInEveryMode) {
  for (uint8_t m : {0, 1, 2, 4, 8}) {
    set_mode(m);
    EXPECT_FALSE(cdp_diag_can_enter()) << int(m);
  }
  EXPECT_EQ(cdp_diag_find_card(), nullptr);
  card_file("/mnt/card1/html/index.htm");
  EXPECT_STREQ(cdp_diag_find_card(), "/mnt/card1/html/index.htm");
  // Both files now exist, and the zip wins over index.htm.
  card_file("/mnt/card1/oem_diag.zip");
  EXPECT_STREQ(cdp_diag_find_card(), "/mnt/card1/oem_diag.zip");
  // The loop above left mode 8 set. Mode 2 was refused there without a card, so the card alone
  // makes the difference.
  set_mode(2);
  EXPECT_TRUE(cdp_diag_can_enter());
}

TEST_F(Diag, ReserveAndReleaseSemaphoreEight) {
  uint32_t r = cdp_diag_reserve();
  // 0 is the result of a successful reservation and also what release expects: 5 must leave task 9
  // holding the semaphore.
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(kf::smphr_holder(8), 9);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 20000);
  cdp_diag_release(5);   // not a reservation: nothing released
  EXPECT_EQ(kf::smphr_holder(8), 9);
  cdp_diag_release(r);
  EXPECT_EQ(kf::smphr_holder(8), -1);
}

class InitList : public Diag {};

TEST_F(InitList, CreatesItemsWritesTheScreenPairAndReportsRunning) {
  kf::reg_set(2043, {1, 2, 3, 4});
  set_mode(4);
  // The counters are shared by the whole program, so they start from 0 here.
  g_basic_mods = g_start_app = 0;
  cdp_app_init_list();
  EXPECT_EQ(g_basic_mods, 1);
  EXPECT_EQ(g_start_app, 1);
  // An item that exists keeps its value; the missing 2042 and 2044 are created as four zero bytes.
  EXPECT_EQ(kf::reg_get(2043), (kf::bytes{1, 2, 3, 4}));
  EXPECT_EQ(kf::reg_get(2042), (kf::bytes{0, 0, 0, 0}));
  EXPECT_EQ(kf::reg_get(2044), (kf::bytes{0, 0, 0, 0}));
  // Two 16-bit values, low byte first: 319 is 0x013F and 820 is 0x0334, so the bytes are 3F 01 34
  // 03.
  EXPECT_EQ(kf::reg_get(2019), (kf::bytes{319 & 0xFF, 319 >> 8, 820 & 0xFF, 820 >> 8}));
  EXPECT_EQ(kf::var_get(54).at(0), 1);   // init done
  EXPECT_EQ(kf::proc_status(0), TSK_PROC_RUNNING);   // the test thread is no task: process 0
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].id(), 2040);
  EXPECT_EQ(kf::alerts()[0].main_txt(), "SIMULATOR");
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "Sim mode is active. Do not use for navigation.");

  // Any other mode clears it.
  set_mode(1);
  cdp_app_init_list();
  EXPECT_TRUE(kf::alerts().empty());
}

}  // namespace
