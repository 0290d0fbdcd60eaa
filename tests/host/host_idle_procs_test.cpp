// The host's idle processes on the kernel: the process manager creates every process that has no
// task library by its image name, the kernel binds its reference to the idle header, and the
// idle task notes itself once in the log and reports running; a real library linked before the
// idle one (the fixture exporting the primary flight display's header) is the one the kernel binds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "krnl_fixture.h"
#include "tsk_proc_hdrs.h"

// The fixture and the idle library both define the map processor's header, as a real library
// and the idle one will in simhost: under AddressSanitizer only globals of one name and
// different sizes count as a violation.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t CREATOR_TASK = 30;
constexpr uint32_t CREATE_BIT = 0x400;
std::atomic<const char*> g_image{nullptr};
std::atomic<int32_t> g_result{1};
uint32_t g_pair[2];

// Stands in for the process manager and the display manager: creates g_image on CREATE_BIT.
void creator_main() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & CREATE_BIT) {
      uint32_t pair[2] = {};
      int32_t r = TSK_pvg_create_process(g_image.load(), 0, pair);
      memcpy(g_pair, pair, sizeof pair);
      g_result = r;
    }
  }
}

const tsk_desc_type CREATOR_DESC[] = {test_desc(creator_main, 5, "creator")};
const int32_t CREATOR_IDS[] = {CREATOR_TASK};

struct idle_row {
  const char* image;
  uint32_t proc;
  uint32_t task;
  const char* name;
};

// Every process that the start and the display manager create without a task library here (the
// primary flight display's is the fixture's real one).
const idle_row IDLE_ROWS[] = {
    {"sys_iohub_d.exe", 12, 28, "IOHUB D"},
    {"sys_cdp_test.exe", 16, 15, "CDP TEST"},
};

class IdleProcs : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    creator_hdr_ = test_hdr(1, 1, CREATOR_IDS, CREATOR_DESC, "CREATOR");
    load(1, &creator_hdr_);
    boot();
    start(CREATOR_TASK);
    step(2);
  }
  // Creates a process by its image name and lets its task run; the creation's result.
  int32_t create(const char* image) {
    g_image = image;
    g_result = 1;
    send(CREATOR_TASK, CREATE_BIT);
    for (int i = 0; i < 500 && g_result.load() == 1; ++i) step(1);
    step(20);
    return g_result.load();
  }
  tsk_hdr_type creator_hdr_{};
};

TEST_F(IdleProcs, EveryProcessWithoutALibraryIsCreatedIdleAndSaysSoOnceInTheLog) {
  testing::internal::CaptureStderr();
  for (const idle_row& r : IDLE_ROWS) {
    SCOPED_TRACE(r.image);
    ASSERT_EQ(create(r.image), 0);
    EXPECT_EQ(g_pair[0], r.proc);
    EXPECT_EQ(g_pair[1], r.task);
    EXPECT_EQ(TSK_pvg_proc_status(r.proc), 5u);
    const tsk_proc_rec_type& p = tsk_proc[r.proc];
    EXPECT_STREQ(p.hdr.name, r.name);
    ASSERT_EQ(tsk_proc_task_count(p), 1u);
    EXPECT_EQ(p.ids[0], static_cast<int32_t>(r.task));
  }
  std::string log = testing::internal::GetCapturedStderr();
  for (const idle_row& r : IDLE_ROWS) {
    std::string line = std::string(r.name) + ": not part of this trainer, idle\n";
    size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "twice: " << line;
  }
}

TEST_F(IdleProcs, ARealLibrarysHeaderIsBoundBeforeTheIdleOne) {
  testing::internal::CaptureStderr();
  ASSERT_EQ(create("sys_cdp_pfd.exe"), 0);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_pair[0], 10u);
  EXPECT_EQ(g_pair[1], 14u);
  EXPECT_STREQ(tsk_proc[10].hdr.part_nmbr, "REAL LIBRARY");
  EXPECT_EQ(TSK_pvg_proc_status(10), 9u) << "the real library's task did not run";
  EXPECT_EQ(log.find("PFD: not part of this trainer"), std::string::npos);
}

}  // namespace
