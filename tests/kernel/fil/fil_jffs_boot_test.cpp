// The system flash with the scheduler running: the file tree set up by a task mounts the flash
// volume at "/mnt/sys_nand0" and starts the manager task "fil jffs mngr", which loads the
// bad-block tables and writes them at its next period; a block cycled by a task while the clock
// runs in bursts, as on a busy machine, stays good; a file written by one task while another
// task's write-back takes its inode is found whole at the next start.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>

#include "fil_jffs.h"
#include "fil_jffs_cycle.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "hwm_nand_chip.h"
#include "krnl_fixture.h"
#include "mem_krnl.h"
#include "tsk_smphr.h"

namespace {

std::atomic<int> g_init_done{0};
std::atomic<int> g_init_result{1};
const uint32_t CYCLE_EVNT = 0x200;
const uint32_t CYCLE_BLOCK = 700;
const int CYCLES = 300;
std::atomic<int> g_cycles{0};
std::atomic<int> g_cycle_result{0};

// A file that a task writes in two parts while the write-back task syncs the file tree.
struct two_parts {
  const char* name;           // of the test case
  const char* path;
  uint32_t first, second;     // bytes of each part
};
void PrintTo(const two_parts& p, std::ostream* os) { *os << p.path; }
const two_parts* g_file = nullptr;
const uint32_t FIRST_PART_EVNT = 0x400;
const uint32_t SECOND_PART_EVNT = 0x800;
const uint32_t WRITE_BACK_EVNT = 0x1000;
const int32_t WRITER_TASK = 9;
const int32_t WRITE_BACK_TASK = 10;
std::atomic<int32_t> g_written_fh{0};
std::atomic<int> g_parts{0};
std::atomic<int> g_part_result{0};
std::atomic<int> g_parts_at_sync{-1};
std::atomic<int> g_sync_result{1};

std::string part_bytes(uint32_t part) {
  const uint32_t n = part ? g_file->second : g_file->first;
  std::string s(n, '\0');
  for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37u + part * 101u) >> 2);
  return s;
}

void write_part(uint32_t part) {
  if (part == 0) g_written_fh = FIL_vfs_open(g_file->path, 14, 0x777);
  const std::string bytes = part_bytes(part);
  int32_t n = FIL_vfs_write(g_written_fh, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (n != static_cast<int32_t>(bytes.size())) g_part_result = n < 0 ? n : ERR_IO;
  if (part == 1) FIL_vfs_close(g_written_fh);
  g_parts = static_cast<int>(part) + 1;
}

// Another command keeps the chip busy while the writer's second part starts: the writer holds
// the volume when it comes to the chip and waits there. The chip is let go and the file tree
// synced; the sync's write-back of the writer's inode waits for the volume and takes it the
// moment the writer's pages are on the flash, before the writer goes on.
void write_back_while_writing() {
  {
    tsk_task_smphr chip(TSK_HWM_NAND_CS_SMPHR, -1);
    TSK_pvg_send_evnt(WRITER_TASK, SECOND_PART_EVNT);
    TSK_pvg_suspend(5);
  }
  g_sync_result = FIL_vfs_sync_all();
  g_parts_at_sync = g_parts.load();
}

void write_back_task() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & WRITE_BACK_EVNT) write_back_while_writing();
  }
}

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
    if (bits & FIRST_PART_EVNT) write_part(0);
    if (bits & SECOND_PART_EVNT) write_part(1);
  }
}

class JffsBootTest : public KernelTest {
 protected:
  std::string dir_ = nand_temp_dir();
  std::string path_ = dir_ + "/sys_nand0";
  int32_t ids_[2] = {WRITER_TASK, WRITE_BACK_TASK};
  tsk_desc_type descs_[2];
  tsk_hdr_type hdr_{};

  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(nand_make_chip(path_, 0xE600, {static_cast<uint16_t>(1000 | 0x8000)}));
    hwm_dev_reset();
    hwm_nand_sim_set_path(path_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    descs_[0] = test_desc(init_task, 40, "jffs init");
    descs_[1] = test_desc(write_back_task, 20, "write-back");
    hdr_ = test_hdr(17, 2, ids_, descs_);
    load(17, &hdr_);
    boot();
  }
  // Sets up the file tree by the init task and lets the manager write the missing bad-block
  // tables, so that it has nothing left to do on the flash.
  void mount() {
    g_init_done = 0;
    start(WRITER_TASK);
    for (int i = 0; i < 200 && !g_init_done; ++i) step(1);
    ASSERT_TRUE(g_init_done) << "the file tree was not set up";
    ASSERT_EQ(g_init_result, 0);
    fil_jffs_vol* v = fil_jffs_volume();
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 6000 && (v->flags & JFFS_V_BBT_CHANGED); ++i) step(1);
    ASSERT_FALSE(v->flags & JFFS_V_BBT_CHANGED);
  }
  // Powers the unit down as the power-down does (the scheduler stopped, then the file tree
  // written back) and starts the file tree again on the same chip without the scheduler: what
  // the unit's next start finds.
  void restart_without_scheduler() {
    KernelTest::TearDown();
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_nand_sim_close();
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_nand_sim_set_path(path_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    ASSERT_EQ(fil_vfs_init(), 0);
  }
  // "whole" when the file holds both parts, else what it holds instead.
  static std::string both_parts_in(const char* path) {
    int32_t h = FIL_vfs_open(path, 4, 0);
    if (h < 0) return "not opened (" + std::to_string(h) + ")";
    std::string s(static_cast<size_t>(FIL_vfs_size(h)), '\0');
    int32_t n = s.empty() ? 0 : FIL_vfs_read(h, s.data(), static_cast<uint32_t>(s.size()));
    FIL_vfs_close(h);
    const std::string want = part_bytes(0) + part_bytes(1);
    if (s.size() != want.size() || n != static_cast<int32_t>(s.size()))
      return "size " + std::to_string(s.size()) + ", " + std::to_string(n) + " bytes read";
    for (size_t k = 0; k < want.size(); ++k)
      if (s[k] != want[k]) return "other bytes from offset " + std::to_string(k);
    return "whole";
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

// A write-back of the inode that another task makes while a write is on its way (the manager
// storing the bad-block tables syncs the file tree, and so does the file manager at its period)
// takes the volume between the write's pages reaching the flash and the inode's size following
// them: it must write the size of what is on the flash, not give up the pages just written.
// A normal file, and an image kept block by block whose second part starts a block.
class JffsWriteBackTest : public JffsBootTest, public ::testing::WithParamInterface<two_parts> {};

TEST_P(JffsWriteBackTest, WriteBackBetweenAWritesPagesAndItsSizeKeepsThePages) {
  g_file = &GetParam();
  ASSERT_NO_FATAL_FAILURE(mount());
  start(WRITE_BACK_TASK);
  ASSERT_TRUE(idle());
  g_parts = 0;
  g_part_result = 0;
  g_parts_at_sync = -1;
  g_sync_result = 1;
  send(WRITER_TASK, FIRST_PART_EVNT);
  for (int i = 0; i < 200 && g_parts < 1; ++i) step(1);
  ASSERT_EQ(g_parts, 1);
  send(WRITE_BACK_TASK, WRITE_BACK_EVNT);
  for (int i = 0; i < 200 && (g_parts < 2 || g_parts_at_sync < 0); ++i) step(1);
  ASSERT_EQ(g_parts, 2) << "the second part was not written";
  ASSERT_EQ(g_parts_at_sync, 1) << "the write-back did not come while the second part was written";
  EXPECT_EQ(g_part_result, 0);
  EXPECT_EQ(g_sync_result, 0);
  EXPECT_EQ(both_parts_in(g_file->path), "whole") << "as the running unit reads it";
  ASSERT_NO_FATAL_FAILURE(restart_without_scheduler());
  EXPECT_EQ(both_parts_in(g_file->path), "whole") << "as the next start finds it";
}

INSTANTIATE_TEST_SUITE_P(FileAndImage, JffsWriteBackTest,
                         ::testing::Values(two_parts{"File", "/mnt/sys_nand0/two_parts.dat", 8192, 8192},
                                           two_parts{"Image", "/mnt/sys_nand0/two_parts.bin", 8192, 4096}),
                         [](const ::testing::TestParamInfo<two_parts>& p) { return std::string(p.param.name); });

}  // namespace
