// The FAT data-card run of the file self-tests on a card image made by mkfs.fat: what it leaves
// on the card (seen by mdir) and that fsck.fat finds the card clean, on a fresh card and on a card
// it has already run on; its gate; and the card files it never touches.
#include "fat_card_fixture.h"

#include "fil_krnl.h"
#include "fil_test_pvg.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "utl_err.h"

using namespace fatcard;

namespace {

class FatRunTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    if (fat_bits() == 32)
      make_image(32, 65536, "-s 1");
    else
      make_image(16, 32768);   // the data card's kind
    mcopy("12345", "/crc_test_file_short");
    mcopy("a test file\n", "/testfile.txt");
    mmd("/fil_elf test");
    loader_images_ = put_loader_images();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    boot();
    ASSERT_TRUE(hwm_card_mounted(0));
  }
  virtual int fat_bits() const { return 16; }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    CardTest::TearDown();
  }
  // The run as the test page starts it; the file of the run kept open goes with the caller's
  // files, and the card is written out for the tools.
  void run_fat_selector(uint32_t selector) {
    FIL_test_ws(selector);
    fil_close_proc_files(0);
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
  }
  // The files of the extended directory. The last of the fifteen is made while the volume's first
  // data sector is out of range, which this FAT code maps every cluster through: it is refused.
  static std::string extend_names() {
    std::string s;
    for (int i = 0; i < 14; ++i) s += "EXTEND" + std::to_string(i) + ".TXT\n";
    return s;
  }
  // Root-directory slots never used: the many files of the run fill the root until it refuses one.
  uint32_t free_root_slots() {
    fat_vol* v = card_vol();
    if (!v) return ~0u;
    std::ifstream f(img_, std::ios::binary);
    std::string root(v->root_entries * 32, '\0');
    f.seekg(static_cast<std::streamoff>(v->root_start) * v->sect_size);
    f.read(root.data(), static_cast<std::streamsize>(root.size()));
    uint32_t never_used = 0;
    for (size_t at = 0; at < root.size(); at += 32) never_used += root[at] == 0;
    return never_used;
  }
  // Bare names of a directory of the image, sorted.
  std::string names_in(const std::string& dir) {
    return out("mdir -b -i " + img_ + " '::" + dir + "' | sed 's|/$||; s|.*/||' | sort");
  }
  std::string loader_images_;   // the test images of "fil_elf test", which the run leaves alone
};

// The run on the data card's FAT16 and on FAT32, whose FSINFO sector the cluster steps alter.
class FatRunKindTest : public FatRunTest, public ::testing::WithParamInterface<int> {
 protected:
  int fat_bits() const override { return GetParam(); }
};

TEST_P(FatRunKindTest, LeavesOnlyTheExtendedDirectoryOnACleanCardAlsoWhenRunAgain) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  std::string sorted_extend = out("printf '" + extend_names() + "' | sort");
  // Twice on the data card's kind; once on FAT32, whose root grows to the run's 1000 files.
  const int rounds = GetParam() == 16 ? 2 : 1;
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE(round);
    uint32_t mark = hwm_err_rpt_count();
    uint32_t free_inodes = fil_inode_free_cnt();
    run_fat_selector(0x128);   // only the low byte counts: 40
    fil_shrink_dcache(FIL_DENTRY_CNT);
    // Every inode the run took from the pool (all of them, for a while) is back.
    EXPECT_GE(fil_inode_free_cnt(), free_inodes);
    EXPECT_EQ(krnl_reports_since(mark).size(), 0u);
    // A FAT16 root has a fixed size: fewer than the three slots of one more name are left.
    if (GetParam() == 16) {
      EXPECT_LT(free_root_slots(), 3u);
    }
    std::string report;
    EXPECT_EQ(fsck(&report), 0) << report;
    EXPECT_EQ(names_in("/"), "crc_test_file_short\nfil_elf test\ntestfile.txt\nvfat_delete\n");
    EXPECT_EQ(names_in("/vfat_delete"), sorted_extend);
    EXPECT_EQ(names_in("/fil_elf test"), loader_images_);
    EXPECT_EQ(mtype("/crc_test_file_short"), "12345");
    EXPECT_EQ(mtype("/testfile.txt"), "a test file\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Fat, FatRunKindTest, ::testing::Values(16, 32),
                         [](const ::testing::TestParamInfo<int>& i) { return "Fat" + std::to_string(i.param); });

TEST_F(FatRunTest, OtherSelectorsAndTheClosedGateLeaveTheCardAlone) {
  std::string before = names_in("/");
  struct {
    uint32_t selector;
    const char* setting;
  } const cases[] = {{40, "0"}, {42, "1"}, {41, "1"}, {0x140, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", c.setting), 0);
    run_fat_selector(c.selector);
    EXPECT_EQ(names_in("/"), before);
  }
  EXPECT_EQ(fsck(), 0);
}

// The card steps of the other runs: a second open of a hidden name (selector 4), status and
// mapping calls without their records (selector 8) and a directory made with no free page
// (selectors 3 and 9, which the card refuses then), and the lookup run's paths through "/mnt/card0"
// (selector 3): each leaves the card as it was, also when run again.
// The flash list of selector 4 runs only on a mounted system flash.
TEST_F(FatRunTest, CardStepsOfTheOtherRunsLeaveTheCardAsItWas) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  const std::string before = names_in("/");
  for (int round = 1; round <= 2; ++round) {
    for (uint32_t selector : {3u, 4u, 8u, 9u}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " selector " << selector);
      hwm_err_log_reset();   // each run's fatal reports halt the kernel as a first halt
      uint32_t mark = hwm_err_rpt_count();
      run_fat_selector(selector);
      // No flash is mounted here: the flash list does not drive the RAM directory in its place.
      EXPECT_EQ(krnl_reports_from(mark, "fil_dcache"), 0);
      EXPECT_EQ(names_in("/"), before);
      std::string report;
      EXPECT_EQ(fsck(&report), 0) << report;
    }
  }
  EXPECT_EQ(mtype("/crc_test_file_short"), "12345");
  EXPECT_EQ(mtype("/testfile.txt"), "a test file\n");
}

// The injected renames on files with data: a refused one leaves both files; one that goes through
// leaves the old file's bytes under the new name; the card stays clean either way, and every
// injected field is back (the files are deleted by name afterwards).
TEST_F(FatRunTest, InjectedRenamesAreUndoneAndLeaveACleanCard) {
  const std::string none = "<" + std::to_string(ERR_NOENT) + ">";
  struct {
    const char* from;
    const char* to;
    bool target_exists;
    int injection;
    int32_t result;
    std::string old_after, new_after;
  } const cases[] = {
      {"/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", false, 1, ERR_NOENT, "old", none},
      {"/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", false, 2, ERR_OK, none, "old"},
      {"/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", true, 3, ERR_OK, none, "old"},
      {"/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", true, 4, ERR_EXIST, "old", "new"},
      {"/mnt/card0/NONE.fil", "/mnt/card0/TEST2.fil", false, 1, ERR_NOENT, "old", none},
      {"/mnt/card0/TEST.fil", "/shr_mem/TEST2.fil", false, 1, ERR_EXDEV, "old", none},
      {"/mnt/card0/TEST.fil", "/mnt/card0/..", false, 1, ERR_BUSY, "old", none},
      {"/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", false, 5, ERR_INVAL, "old", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + std::to_string(c.injection));
    ASSERT_EQ(put("/mnt/card0/TEST.fil", "old"), 0);
    if (c.target_exists) {
      ASSERT_EQ(put("/mnt/card0/TEST2.fil", "new"), 0);
    }
    EXPECT_EQ(fil_test_rename_inject(c.from, c.to, c.injection), c.result);
    EXPECT_EQ(get("/mnt/card0/TEST.fil"), c.old_after);
    EXPECT_EQ(get("/mnt/card0/TEST2.fil"), c.new_after);
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
    std::string report;
    EXPECT_EQ(fsck(&report), 0) << report;
    FIL_vfs_delete("/mnt/card0/TEST.fil");
    FIL_vfs_delete("/mnt/card0/TEST2.fil");
  }
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(names_in("/"), "crc_test_file_short\nfil_elf test\ntestfile.txt\n");
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
}

}  // namespace
