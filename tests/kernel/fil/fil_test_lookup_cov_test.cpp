// The path-lookup run of the file layer's self-tests (selector 3) with its test file system
// "roguefs": what it leaves on the root file system, the kernel's refusals it meets, its mount of
// the test file system (again on a second run), the records it gives back, and the test file
// system's node maker with its own fault report.
#include <algorithm>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_test_pvg.h"
#include "hwm_krnl.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "sys_krnl.h"
#include "utl_rpt.h"

namespace {

class LookupRunTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    hwm_err_log_reset();
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    FilTest::TearDown();
  }
  static std::vector<std::string> listing(const char* dir) {
    std::vector<std::string> out;
    int32_t h = open_dir(dir);
    if (h <= 0) return {"<" + std::to_string(h) + ">"};
    std::vector<uint8_t> buf(8192);
    int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
    for (int32_t off = 0; n > 0 && off < n;) {
      auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
      out.emplace_back(reinterpret_cast<const char*>(buf.data() + off + 24));
      if (!e->rec_len) break;
      off += static_cast<int32_t>(e->rec_len);
    }
    FIL_vfs_close(h);
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> added(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    std::vector<std::string> out;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(out));
    return out;
  }
  static uint32_t super_blocks(void) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < FIL_SB_CNT; ++i) n += fil_super_at(i) != nullptr;
    return n;
  }
  uint32_t reports_ = 0;
};

TEST_F(LookupRunTest, LeavesOnlyItsLinksAndMountsRoguefsAgainOnASecondRun) {
  const std::vector<std::string> root = listing("/");
  const std::vector<std::string> mnt = listing("/mnt");
  const uint32_t supers = super_blocks();
  const uint32_t files = fil_files_open_cnt();
  const std::vector<std::string> links = {"testlink2", "testlink3", "testlink4",      "testlink5",
                                          "testlink6", "testlink7", "testrecursive1", "testrecursive2"};
  uint32_t entries = 0, inodes = 0;
  for (uint32_t run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    reports_ = hwm_err_rpt_count();
    FIL_test_ws(3);
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
      ADD_FAILURE() << r.file_name << ":" << r.line_nmbr << " " << r.msg;
    EXPECT_EQ(added(root, listing("/")), links);
    // No file of the directory opens with create either.
    EXPECT_EQ(added(mnt, listing("/mnt")), std::vector<std::string>{"roguefs"});
    EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
    EXPECT_EQ(fil_files_open_cnt(), files);
    // Each run mounts one more instance of the test file system: the second on the first.
    EXPECT_EQ(super_blocks(), supers + run);
    // Once the cache lets go of what no one uses, the second run has kept only its instance's
    // root entry and inode: every entry and inode of the lookups went back.
    fil_shrink_dcache(FIL_DENTRY_CNT);
    if (run == 2) {
      EXPECT_EQ(entries - fil_dcache_free_cnt(), 1u);
      EXPECT_EQ(inodes - fil_inode_free_cnt(), 1u);
    }
    entries = fil_dcache_free_cnt();
    inodes = fil_inode_free_cnt();
  }
}

TEST_F(LookupRunTest, TheLinksItLeavesLoopOrEndAtAMissingFile) {
  FIL_test_ws(3);
  // The links that name each other end in the link limit; the chain of six ends at its missing
  // file, which an open with create does not make.
  EXPECT_EQ(FIL_vfs_open("/testrecursive1", 4, 0), ERR_LOOP);
  EXPECT_EQ(FIL_vfs_open("/testlink7", 4, 0), ERR_NOENT);
  EXPECT_EQ(FIL_vfs_open("/testlink1", 4, 0), ERR_NOENT);
  // The test file system stays mounted with the lookup its last step left: names find nothing.
  EXPECT_TRUE(is_dir("/mnt/roguefs"));
  EXPECT_EQ(FIL_vfs_open("/mnt/roguefs/testfile1", 4, 0), ERR_NOENT);
  EXPECT_EQ(FIL_vfs_open("/mnt/roguefs/testfile1", 14, 0x777), ERR_ACCES);
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

std::vector<fil_test_step> g_steps;
void keep_step(const fil_test_step* s) { g_steps.push_back(*s); }

// Inside the run, the test file system's link that names itself is followed until the kernel's
// limit: the open through it makes exactly six nested follows, each ending in the refusal of the
// seventh, and gives -20. The next pair's symlink is made while the follow-link slot is still the
// self-referring one: its walk into the test file system's root meets the same six follows.
TEST_F(LookupRunTest, TheSelfReferringLinkEndsInTheLinkLimitInsideTheRun) {
  g_steps.clear();
  fil_test_set_watch(keep_step);
  FIL_test_ws(3);
  fil_test_set_watch(nullptr);
  std::vector<int32_t> opens;
  std::vector<int32_t> follows_of_the_open, follows_after;
  for (const fil_test_step& s : g_steps) {
    if (std::string(s.name) == "self link") opens.push_back(s.result);
    if (std::string(s.name) == "self link follow")
      (opens.empty() ? follows_of_the_open : follows_after).push_back(s.result);
  }
  EXPECT_EQ(opens, std::vector<int32_t>{ERR_LOOP});
  const std::vector<int32_t> refused(FIL_LINK_DEPTH, ERR_LOOP);
  EXPECT_EQ(follows_of_the_open, refused);
  EXPECT_EQ(follows_after, refused);
}

TEST_F(LookupRunTest, ASecondRunKeepsTheTypesRegisteredAfterTheTestFileSystem) {
  FIL_test_ws(3);
  static fil_fs_type later{"later_fs", nullptr, nullptr, {nullptr, nullptr}, 0};
  later.next = nullptr;
  ASSERT_EQ(fil_register_fs(&later), 0);
  FIL_test_ws(3);
  EXPECT_TRUE(fil_fs_registered(&later));
  EXPECT_EQ(fil_get_fs("later_fs"), &later);
  fil_fs_type* rogue = fil_get_fs("roguefs");
  ASSERT_NE(rogue, nullptr);
  EXPECT_EQ(rogue->next, &later);
}

TEST_F(LookupRunTest, NodeMakerReportsAnUnknownTypeAndStillAttachesTheInode) {
  struct {
    uint32_t mode;
    bool reported;
  } cases[] = {{0x1755, false}, {0x2777, false}, {0x10777, false}, {0x4000, false}, {0x3777, true}, {0, true}};
  fil_nameidata nd{};
  ASSERT_EQ(fil_path_lookup("/shr_mem", FIL_LOOKUP_FOLLOW, &nd), 0);
  const uint32_t inodes = fil_inode_free_cnt();
  const uint32_t entries = fil_dcache_free_cnt();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    hwm_err_log_reset();   // a fatal report halts the kernel as a first halt
    reports_ = hwm_err_rpt_count();
    fil_qstr q{"rogue_node", 10, fil_name_hash("rogue_node", 10)};
    fil_dentry* d = fil_d_alloc(nd.dentry, &q);
    ASSERT_FALSE(fil_is_err(d));
    EXPECT_EQ(fil_test_rogue_mknod(nd.dentry->inode, d, c.mode, 0), 0);
    ASSERT_NE(d->inode, nullptr);
    EXPECT_EQ(d->inode->mode, c.mode);
    EXPECT_EQ(d->count, 2);   // the node maker's use of the entry and ours
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(reports_);
    if (c.reported) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_STREQ(got[0].file_name, "fil_test_code_ws");
      EXPECT_EQ(got[0].line_nmbr, 6136u);
      EXPECT_EQ(got[0].err, ERR_ASSERT);   // fatal
    } else {
      EXPECT_TRUE(got.empty());
    }
    fil_dput(d);
    fil_dput(d);
    EXPECT_EQ(fil_inode_free_cnt(), inodes);
    EXPECT_EQ(fil_dcache_free_cnt(), entries);
  }
  fil_path_release(&nd);
}

TEST_F(FilTest, ATypeRegisteredAgainIsRefusedAsRegisteredAlsoWithTypesAfterIt) {
  static fil_fs_type first{"first_fs", nullptr, nullptr, {nullptr, nullptr}, 0};
  static fil_fs_type second{"second_fs", nullptr, nullptr, {nullptr, nullptr}, 0};
  first.next = second.next = nullptr;
  ASSERT_EQ(fil_register_fs(&first), 0);
  ASSERT_EQ(fil_register_fs(&second), 0);
  EXPECT_TRUE(fil_fs_registered(&first));
  EXPECT_EQ(fil_register_fs(&first), ERR_EXIST);   // its link names the second
  EXPECT_EQ(fil_get_fs("second_fs"), &second);     // still in the list
  // A record not registered whose link is set, and one of a registered name.
  fil_fs_type linked{"third_fs", nullptr, &second, {nullptr, nullptr}, 0};
  EXPECT_EQ(fil_register_fs(&linked), ERR_BUSY);
  EXPECT_FALSE(fil_fs_registered(&linked));
  fil_fs_type named{"first_fs", nullptr, nullptr, {nullptr, nullptr}, 0};
  EXPECT_EQ(fil_register_fs(&named), ERR_EXIST);
}

}  // namespace
