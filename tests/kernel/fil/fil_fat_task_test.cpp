// The data card used from a kernel task while the scheduler runs: the FAT, buffer and page-cache
// semaphores are taken for real, and what the task wrote is clean for fsck.fat and mtools.
#include <functional>

#include "fat_card_fixture.h"
#include "krnl_fixture.h"

using namespace fatcard;

namespace {

constexpr uint32_t kTask = 40;
std::function<void()> g_job;
// Hand-over flag for g_job: in_task() sets it after storing the job, and actor() clears it once
// the job has returned.
std::atomic<bool> g_busy{false};

// Body of the card task. A return from the suspend with g_busy clear runs nothing, so the flag,
// not the wake, decides whether a job starts.
void actor() {
  uint32_t bits;
  TSK_pvg_wait_evnt(&bits);
  for (;;) {
    TSK_pvg_suspend(100000);
    if (g_busy.load()) {
      if (g_job) g_job();
      g_busy = false;
    }
  }
}

class CardTaskTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // A writable array, because mkdtemp() replaces the X's in place.
    char tmpl[] = "/tmp/fattask.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    img_ = dir_ + "/card.img";
    set_texts(img_, dir_ + "/");
    // The card is marked present and its image made before fil_vfs_init(), after which the mount
    // is checked.
    g_host.card_in[0] = 1;
    ASSERT_EQ(sh("mkfs.fat -C -F 16 -n TASKCARD " + img_ + " 20480"), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_card_det_init();
    hwm_simdev_register();
    ASSERT_EQ(fil_vfs_init(), 0);
    ASSERT_TRUE(hwm_card_mounted(0));
    ids_[0] = kTask;
    descs_[0] = test_desc(actor, 20, "card task");
    hdr_ = test_hdr(17, 1, ids_, descs_);
    load(17, &hdr_);
    boot();
    start(kTask);
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    g_job = nullptr;
    // Handles are closed before the simulated devices, and both before the directory holding the
    // image goes.
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
    sh("rm -rf " + dir_);
  }
  ::testing::AssertionResult in_task(std::function<void()> job) {
    // The job is stored before g_busy is set, since actor() may call it as soon as it sees the
    // flag.
    g_job = std::move(job);
    g_busy = true;
    send(kTask, TSK_EVNT_WAKE);
    // At most 10000 steps, so a job that never finishes fails the test instead of hanging it.
    for (int t = 0; t < 10000 && idle() && g_busy; ++t) step();
    if (!idle() || g_busy) return ::testing::AssertionFailure() << "the card task did not finish";
    return ::testing::AssertionSuccess();
  }
  std::string dir_, img_;
  int32_t ids_[1];
  tsk_desc_type descs_[1];
  tsk_hdr_type hdr_{};
};

}  // namespace

TEST_F(CardTaskTest, TaskWritesReadsAndSyncsTheCard) {
  const std::string data = pattern(300000, 9);
  // The checks below want 0, so 99 left in place shows a call that never ran.
  int32_t put_r = 99, mk = 99, ren = 99, sync = 99;
  std::string back;
  ASSERT_TRUE(in_task([&] {
    mk = FIL_vfs_mkdir("/mnt/card0/Task Output", 0x755);
    put_r = CardTest::put("/mnt/card0/Task Output/recorded flight.dat", data);
    ren = FIL_vfs_rename("/mnt/card0/Task Output/recorded flight.dat", "/mnt/card0/flight.dat");
    // Read back in upper case, so the lookup must also ignore case.
    back = CardTest::get("/mnt/card0/FLIGHT.DAT");
    // The host tools below read the image file directly, so cached data must reach it first.
    sync = FIL_vfs_sync_all();
  }));
  EXPECT_EQ(mk, 0);
  EXPECT_EQ(put_r, 0);
  EXPECT_EQ(ren, 0);
  EXPECT_EQ(sync, 0);
  EXPECT_TRUE(back == data) << back.size();
  int st = 0;
  std::string report = out("fsck.fat -n " + img_, &st);
  EXPECT_EQ(st, 0) << report;
  EXPECT_TRUE(out("mtype -i " + img_ + " ::/flight.dat") == data);
}
