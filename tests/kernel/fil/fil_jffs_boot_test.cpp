// The system flash with the scheduler running: the file tree set up by a task mounts the flash
// volume at "/mnt/sys_nand0" and starts the manager task "fil jffs mngr", which loads the
// bad-block tables and writes them at its next period; a block cycled by a task while the clock
// runs in bursts, as on a busy machine, stays good.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "fil_jffs.h"
#include "fil_jffs_cycle.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "hwm_nand_chip.h"
#include "krnl_fixture.h"

namespace {

std::atomic<int> g_init_done{0};
std::atomic<int> g_init_result{1};
const uint32_t CYCLE_EVNT = 0x200;
const uint32_t CYCLE_BLOCK = 700;
const int CYCLES = 300;
std::atomic<int> g_cycles{0};
std::atomic<int> g_cycle_result{0};

// Erase and program cycles of one block under the volume lock, as the file system's own
// callers make them; each erase waits for the chip on the kernel's clock.
void cycle_block() {
  fil_jffs_vol* v = fil_jffs_volume();
  for (int c = 0; c < CYCLES; ++c) {
    fil_jffs_lock(v);
    int32_t r = jffs_cycle_block(v, CYCLE_BLOCK, static_cast<uint32_t>(c));
    fil_jffs_unlock(v);
    if (r != ERR_OK) {
      g_cycle_result = r;
      break;
    }
    g_cycles = c + 1;
  }
  g_cycles = CYCLES + 1;
}

void init_task() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & TSK_EVNT_START) {
      g_init_result = fil_vfs_init();
      g_init_done = 1;
    }
    if (bits & CYCLE_EVNT) cycle_block();
  }
}

class JffsBootTest : public KernelTest {
 protected:
  std::string dir_ = nand_temp_dir();
  std::string path_ = dir_ + "/sys_nand0";
  int32_t ids_[1] = {9};
  tsk_desc_type descs_[1];
  tsk_hdr_type hdr_{};

  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(nand_make_chip(path_, 0xE600, {static_cast<uint16_t>(1000 | 0x8000)}));
    hwm_dev_reset();
    hwm_nand_sim_set_path(path_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    descs_[0] = test_desc(init_task, 40, "jffs init");
    hdr_ = test_hdr(17, 1, ids_, descs_);
    load(17, &hdr_);
    boot();
  }
  void TearDown() override {
    KernelTest::TearDown();
    hwm_nand_sim_close();
    hwm_nand_sim_set_path(nullptr);
    remove(path_.c_str());
    rmdir(dir_.c_str());
  }
};

TEST_F(JffsBootTest, TheVolumeMountsAndItsManagerRuns) {
  g_init_done = 0;
  start(9);
  for (int i = 0; i < 200 && !g_init_done; ++i) step(1);
  ASSERT_TRUE(g_init_done) << "the file tree was not set up";
  EXPECT_EQ(g_init_result, 0);
  fil_jffs_vol* v = fil_jffs_volume();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->flags & JFFS_V_MNGR);
  EXPECT_EQ(v->blk[1000].state, JFFS_B_BAD);
  // The tables were missing: the manager writes both at its next period.
  EXPECT_TRUE(v->flags & JFFS_V_BBT_CHANGED);
  for (int i = 0; i < 6000 && (v->flags & JFFS_V_BBT_CHANGED); ++i) step(1);
  EXPECT_FALSE(v->flags & JFFS_V_BBT_CHANGED);
  for (const char* p : {"/mnt/sys_nand0/bad_blks0.dat", "/mnt/sys_nand0/bad_blks1.dat"}) {
    int32_t h = FIL_vfs_open(p, 4, 0);
    ASSERT_GT(h, 0) << p;
    EXPECT_EQ(FIL_vfs_size(h), 512) << p;
    FIL_vfs_close(h);
  }
}

TEST_F(JffsBootTest, ABlockCycledWhileTheClockRunsInBurstsStaysGood) {
  g_init_done = 0;
  start(9);
  for (int i = 0; i < 200 && !g_init_done; ++i) step(1);
  ASSERT_TRUE(g_init_done);
  fil_jffs_vol* v = fil_jffs_volume();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->blk[CYCLE_BLOCK].state, JFFS_B_FREE);
  const uint16_t bad = v->n_bad;
  g_cycles = 0;
  g_cycle_result = 0;
  send(9, CYCLE_EVNT);
  // Ticks come one at a time and in bursts of up to 40 without the tasks running between them,
  // as a timer thread catching up after the machine was busy runs them.
  for (uint32_t i = 0; i < 100000 && g_cycles <= CYCLES; ++i) {
    tsk_win_step_ticks(1 + (i * 7919u) % 40);
    ASSERT_TRUE(idle());
  }
  EXPECT_EQ(g_cycle_result, ERR_OK) << "after " << g_cycles << " cycles";
  EXPECT_EQ(g_cycles, CYCLES + 1);
  EXPECT_EQ(v->n_bad, bad);
  EXPECT_NE(v->blk[CYCLE_BLOCK].state, JFFS_B_BAD);
}

}  // namespace
