// The system flash in long use: a good block erased and programmed ten thousand times stays
// good, a new chip's defective blocks are set aside quietly at its first start, and a block that
// fails once in service is retired with a fault report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "fil_jffs_cycle.h"
#include "fil_jffs_fixture.h"
#include "hwm_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char RETIRED[] = "flash block retired as bad";

// How many of the fault records made since `since` (counted by hwm_err_rpt_count) say `msg`.
uint32_t reports_since(uint32_t since, const char* msg) {
  uint32_t n = 0;
  for (uint32_t back = 0; back < hwm_err_rpt_count() - since; ++back) {
    HWM_err_rprt_type r;
    if (!hwm_err_rpt_recent(back, &r)) break;
    if (strcmp(r.msg, msg) == 0) ++n;
  }
  return n;
}

class JffsWearTest : public JffsTest {
 protected:
  // Lists one more block in the simulated chip's bad-block list, over its last entry (the
  // fixture's list repeats its entries, so nothing else leaves the list): from now on the
  // chip fails the block's erases.
  void make_fail(uint32_t block) {
    nand_geom g = nand_geom_of(chip_id_);
    uint32_t last = (g.blocks >> 8) * 5 - 1;
    uint8_t e[2] = {static_cast<uint8_t>(block), static_cast<uint8_t>(block >> 8)};
    int fd = open(path_.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, e, 2, static_cast<off_t>(g.file - 328 + 2 * last)), 2);
    close(fd);
  }
};

TEST_F(JffsWearTest, ABlockErasedAndProgrammedTenThousandTimesStaysGood) {
  fil_jffs_vol* v = vol();
  const uint32_t block = 700;
  ASSERT_EQ(v->blk[block].state, JFFS_B_FREE);
  const uint16_t bad = v->n_bad;
  const uint16_t uncorrectable = v->uncorrectable;   // the failing block's tags at the mount
  const uint32_t reports = hwm_err_rpt_count();
  for (uint32_t cycle = 0; cycle < 10000; ++cycle) {
    ASSERT_EQ(jffs_cycle_block(v, block, cycle), ERR_OK) << "cycle " << cycle;
    ASSERT_EQ(v->blk[block].errs, 0u) << "cycle " << cycle;
  }
  ASSERT_EQ(fil_jffs_erase_block(v, block, true), ERR_OK);
  EXPECT_EQ(v->blk[block].state, JFFS_B_FREE);
  EXPECT_EQ(v->n_bad, bad);
  EXPECT_EQ(v->uncorrectable, uncorrectable);
  EXPECT_EQ(reports_since(reports, RETIRED), 0u);
}

TEST_F(JffsWearTest, ANewChipsDefectiveBlocksAreSetAsideWithoutAReport) {
  // Blocks that fail their erases (as the simulated chip's unmarked listed blocks do) next to
  // one the factory marked.
  for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
  hwm_nand_sim_close();
  bad_ = {static_cast<uint16_t>(1000 | 0x8000), 1001, 37, 512};
  ASSERT_TRUE(nand_make_chip(path_, chip_id_, bad_));
  const uint32_t reports = hwm_err_rpt_count();
  boot();
  fil_jffs_vol* v = vol();
  for (uint32_t b : {1000u, 1001u, 37u, 512u}) EXPECT_EQ(v->blk[b].state, JFFS_B_BAD) << b;
  EXPECT_EQ(v->n_bad, 4u);
  EXPECT_EQ(v->n_free, 1020u);
  EXPECT_EQ(reports_since(reports, RETIRED), 0u);
  // They stay aside at the next start, and still nothing is reported.
  reboot();
  EXPECT_EQ(vol()->n_bad, 4u);
  EXPECT_EQ(reports_since(reports, RETIRED), 0u);
}

TEST_F(JffsWearTest, ABlockThatFailsInServiceIsRetiredWithAReport) {
  std::string keep = pattern(3000, 3), gone = pattern(40000, 4);
  ASSERT_EQ(put("/mnt/sys_nand0/keep.dat", keep), 3000);
  ASSERT_EQ(put("/mnt/sys_nand0/gone.dat", gone), 40000);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  // A block in the middle of the file, which holds nothing else.
  uint32_t* slot = fil_jffs_chunk_slot(rec("/mnt/sys_nand0/gone.dat"), 40 + 2, false);
  ASSERT_NE(slot, nullptr);
  uint32_t block = *slot >> vol()->blk_shift;
  make_fail(block);
  ASSERT_EQ(FIL_vfs_delete("/mnt/sys_nand0/gone.dat"), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const uint32_t reports = hwm_err_rpt_count();
  const uint16_t bad = vol()->n_bad;
  for (int i = 0; i < 8 && vol()->n_dirty; ++i) fil_jffs_mngr_step(vol());
  EXPECT_EQ(vol()->blk[block].state, JFFS_B_BAD);
  EXPECT_EQ(vol()->n_bad, bad + 1);
  EXPECT_EQ(reports_since(reports, RETIRED), 1u);
  reboot();
  EXPECT_EQ(vol()->blk[block].state, JFFS_B_BAD);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.dat"), keep);
}

TEST_F(JffsWearTest, AVolumeWithoutDataErasesABlockThatAPowerCutLeftHalfErased) {
  ASSERT_EQ(put("/mnt/sys_nand0/gone.dat", pattern(20000, 5)), 20000);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  ASSERT_EQ(FIL_vfs_delete("/mnt/sys_nand0/gone.dat"), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  ASSERT_GT(vol()->n_dirty, 0u);
  const uint16_t bad = vol()->n_bad;
  // The first erase of the collection stops half-way: the block's first pages read erased, its
  // last ones still hold their obsolete pages.
  hwm_nand_sim_tear_after(0, 4);
  fil_jffs_collect(vol(), 1);
  reboot();
  EXPECT_EQ(vol()->n_bad, bad);
  EXPECT_EQ(vol()->n_dirty, 0u);
  EXPECT_EQ(vol()->n_free, vol()->blocks - bad);
}

}  // namespace
