// The kernel's file stubs and file utilities: zip-entry handles routed to the zip library, the
// handle checks, copying and comparing files, making, copying and removing directory trees.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_usr.h"
#include "fil_zip.h"
#include "hwm_krnl.h"
#include "krnl_reports.h"
#include "utl_rpt.h"
#include "zip_bufs.h"

namespace {

// Drives the fil_usr calls both on plain files of the test tree and on entries of a zip archive,
// and checks results, file contents and what stays open. SetUp notes the report count that
// new_reports later counts from, and TearDown fails a test that leaves a zip entry open. Zip tests
// start from open_entry, which writes an archive, reopens it and leaves both the archive and the
// returned handle for the test to close, the handle first. Several tests end on an open count of 0
// for process 0, which catches a call that keeps one of its own handles after an error.
class FilUsrTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    // The log's repeat filter keeps a report that an earlier test made already out of the log.
    hwm_err_log_reset();
    // Taken last, so that nothing reported during the set-up counts as the test's own.
    reports_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    // EXPECT rather than ASSERT: a fatal check would return here and skip the base class's
    // tear-down.
    EXPECT_EQ(fil_zip_open_ent_cnt(), 0u) << "an entry was left open";
    FilTest::TearDown();
  }
  fil_zip_open_prm prm() { return zip_.prm(); }
  // An archive with one deflated entry, open in a_; returns the entry's read handle.
  int32_t open_entry(const std::string& data) {
    // Fatal checks need a void function, so a failed step here only marks the test and goes on;
    // callers must check the returned handle themselves.
    EXPECT_EQ(fil_zip_open("/t.zip", 14, &a_, "pw"), 0);
    fil_zip_open_prm p = prm();
    int32_t w = fil_zip_open_entry(&a_, "e.txt", 10, &p);
    EXPECT_GT(w, 0);
    EXPECT_GE(fil_zip_write(fil_zip_hndl_to_ent(w), data.data(), static_cast<uint32_t>(data.size())), 0);
    EXPECT_EQ(fil_usr_close(w), 0);
    EXPECT_EQ(fil_zip_close(&a_), 0);
    EXPECT_EQ(fil_zip_open("/t.zip", 4, &a_, "pw"), 0);
    // The first open got the record by address, so the second one starts from a fresh record.
    p = prm();
    return fil_zip_open_entry(&a_, "e.txt", 4, &p);
  }
  // Counts the reports since SetUp whose source name equals src exactly; reports of other sources
  // are passed over.
  uint32_t new_reports(const char* src) {
    uint32_t found = 0;
    for (const HWM_err_rprt_type& r : krnl_reports_since(reports_))
      if (!strcmp(r.file_name, src)) ++found;
    return found;
  }
  // Sets a file's modification time.
  static void set_mtime(const char* path, uint32_t t) {
    // The asserts end only this helper when they fail; the calling test goes on.
    int32_t h = FIL_vfs_open(path, 4, 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(fil_usr_set_times(h, nullptr, &t), 0);
    FIL_vfs_close(h);
  }
  // Still open when open_entry returns. TearDown counts entries, not archives, so the test has to
  // close it.
  fil_zip_arch a_{};
  zip_bufs zip_{512 * 1024, 64};
  uint32_t reports_ = 0;
};

TEST_F(FilUsrTest, OpenInDirsTakesTheFirstDirectoryThatHoldsTheName) {
  ASSERT_EQ(FIL_vfs_mkdir("/a", 0x777), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/b", 0x777), 0);
  put("/b/f", "in b");
  put("/mnt/sys_nand0/f", "in flash");
  // A directory whose joined path "<dir>/f" is 127 characters, and one that makes it 128.
  std::string d125 = "/" + std::string(38, 'd') + "/" + std::string(38, 'e') + "/" + std::string(38, 'g') + "/" +
                     std::string(7, 'i');
  std::string d126 = d125 + "h";
  // The first directory exists without the file and the null element is passed over, so the search
  // reaches "/b".
  const char* const found[] = {"/a", nullptr, "/b", "/shr_mem"};
  const char* const missing[] = {"/a", "/shr_mem"};
  // Neither long directory exists. The 127-character path is therefore just not found and the
  // search goes on to "/b", while the 128-character one ends it with an error although "/b" would
  // have matched.
  const char* const fits[] = {d125.c_str(), "/b"};
  const char* const too_long[] = {"/a", d126.c_str(), "/b"};
  struct {
    const char* name;
    const char* const* dirs;
    uint32_t count;
    uint32_t flags;
    int32_t want;          // 1: a handle of the file that holds `text`
    const char* text;
  } cases[] = {
      {"f", found, 4, 4, 1, "in b"},
      {"f", missing, 2, 4, ERR_NOENT, nullptr},
      {"f", found, 0, 4, ERR_NOENT, nullptr},
      {"f", fits, 2, 4, 1, "in b"},
      {"f", too_long, 3, 4, ERR_NAMETOOLONG, nullptr},
      {"/f", found, 4, 4, ERR_INVAL, nullptr},
      {"f", found, 4, 12, ERR_INVAL, nullptr},
      {nullptr, found, 4, 4, ERR_INVAL, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? c.name : "null") << " in " << c.count << " flags " << c.flags);
    int32_t h = fil_open_in_dirs(c.name, c.dirs, c.count, c.flags);
    if (c.want != 1) {
      EXPECT_EQ(h, c.want);
      continue;
    }
    ASSERT_GT(h, 0);
    // Zeroed and longer than the texts, so what is read ends in a terminator and can be compared
    // as a string.
    char buf[16] = {};
    EXPECT_EQ(FIL_vfs_read(h, buf, sizeof buf), static_cast<int32_t>(strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
    FIL_vfs_close(h);
  }
  // "/b/f" and "/mnt/sys_nand0/f" share the name; the text read shows which of them was opened.
  int32_t h = fil_open_sys("f", 4);
  ASSERT_GT(h, 0);
  char buf[16] = {};
  EXPECT_EQ(FIL_vfs_read(h, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, "in flash");
  FIL_vfs_close(h);
  // The file exists, so the refusal comes from the flags alone.
  EXPECT_EQ(fil_open_sys("f", 14), ERR_INVAL);
  EXPECT_EQ(fil_open_sys("none", 4), ERR_NOENT);
}

}  // namespace

// ---- handle routing ----

TEST_F(FilUsrTest, ZipEntryHandlesGoToTheZipLibraryAndAClosedOneIsABadHandle) {
  const std::string data = "hello zip world, read through the file stubs";
  int32_t h = open_entry(data);
  ASSERT_GT(h, 0);
  ASSERT_TRUE(fil_zip_is_hndl(h));
  char buf[64] = {};
  EXPECT_EQ(fil_usr_read(h, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  int64_t at = 6;
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 3, &at), 3);
  EXPECT_EQ(std::string(buf, 3), "zip");
  // The text has 44 characters, so 5 before the end is offset 39, where "stubs" begins.
  EXPECT_EQ(fil_usr_seek(h, -5, 2), static_cast<int64_t>(data.size() - 5));
  EXPECT_EQ(fil_usr_read(h, buf, 64), 5);
  EXPECT_EQ(std::string(buf, 5), "stubs");
  EXPECT_EQ(fil_usr_seek64(h, 0, 0), 0);
  fil_stat st;
  ASSERT_EQ(fil_usr_fstat(h, &st), 0);
  // The braces copy the field out: the record is packed, and the check macro would otherwise bind
  // a reference to it.
  EXPECT_EQ(uint64_t{st.size}, data.size());
  EXPECT_STREQ(st.fs_name, "zip");
  // Offsets the entry does not reach.
  at = static_cast<int64_t>(data.size()) + 1;
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 1, &at), ERR_INVAL);
  // The low 32 bits of 2^33 are 0, so an offset cut to 32 bits would read the first byte and
  // succeed instead of being refused.
  at = int64_t{1} << 33;
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 1, &at), ERR_INVAL);
  EXPECT_EQ(fil_usr_seek64(h, int64_t{1} << 33, 0), ERR_INVAL);
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 1, nullptr), ERR_FAULT);

  EXPECT_EQ(fil_usr_close(h), 0);
  EXPECT_EQ(fil_usr_read(h, buf, 1), ERR_BADF);
  // Back to an offset the entry did have, so that only the closed handle can cause the error.
  at = 0;
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 1, &at), ERR_BADF);
  EXPECT_EQ(fil_usr_seek(h, 0, 0), ERR_BADF);
  EXPECT_EQ(fil_usr_fstat(h, &st), ERR_BADF);
  EXPECT_EQ(fil_usr_close(h), ERR_BADF);
  EXPECT_EQ(fil_usr_close_chk(h), ERR_BADF);
  EXPECT_EQ(fil_zip_close(&a_), 0);
}

TEST_F(FilUsrTest, FileHandlesGoToTheFileCalls) {
  put("/f", "0123456789");
  int32_t h = FIL_vfs_open("/f", 14, 0);
  ASSERT_GT(h, 0);
  // The handle's number may pass the zip check as long as no zip entry belongs to it.
  ASSERT_FALSE(fil_zip_is_hndl(h) && fil_zip_hndl_to_ent(h));
  char buf[16] = {};
  EXPECT_EQ(fil_usr_read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(fil_usr_seek(h, -2, 2), 8);
  int64_t at = 3;
  // "0123456789" becomes "012xy56789": the two bytes are overwritten in place, so four bytes from
  // offset 2 are "2xy5" and the size stays 10.
  EXPECT_EQ(fil_usr_write_ofst(h, "xy", 2, &at), 2);
  at = 2;
  EXPECT_EQ(fil_usr_read_ofst(h, buf, 4, &at), 4);
  EXPECT_EQ(std::string(buf, 4), "2xy5");
  EXPECT_EQ(fil_usr_size(h), 10);
  EXPECT_EQ(fil_usr_truncate(h, 6, 0), 0);
  fil_stat st;
  ASSERT_EQ(fil_usr_fstat(h, &st), 0);
  EXPECT_EQ(uint64_t{st.size}, 6u);
  EXPECT_EQ(fil_usr_close_chk(h), 0);
  EXPECT_EQ(fil_usr_read(h, buf, 1), ERR_BADF);
  EXPECT_EQ(fil_usr_size(h), ERR_BADF);
}

TEST_F(FilUsrTest, CloseCheckRefusesZeroAndErrorValuesWithoutCallingAnything) {
  put("/f", "x");
  int32_t h = FIL_vfs_open("/f", 4, 0);
  ASSERT_GT(h, 0);
  uint32_t open_before = fil_vfs_proc_open_cnt(0);
  // The last value is -60 again, written as its 32-bit pattern: 2^32 - 60 is 0xFFFFFFC4.
  for (int32_t bad : {0, -1, -6, -59, -60, static_cast<int32_t>(0xFFFFFFC4u)})
    EXPECT_EQ(fil_usr_close_chk(bad), ERR_BADF) << bad;
  // h is still open here, so a close that got through by mistake would show in this count.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), open_before);
  EXPECT_EQ(hwm_err_rpt_count(), reports_);
  EXPECT_EQ(fil_usr_close_chk(h), 0);
}

TEST_F(FilUsrTest, MemmoveSignExtendsItsOffsets) {
  put("/s", "abcdefgh");
  put("/d", "--------");
  int32_t s = FIL_vfs_open("/s", 4, 0), d = FIL_vfs_open("/d", 14, 0);
  ASSERT_GT(s, 0);
  ASSERT_GT(d, 0);
  // Three bytes from source offset 4, "efg", go to destination offset 2.
  EXPECT_EQ(fil_usr_memmove(d, 2, s, 4, 3), 0);
  EXPECT_NE(fil_usr_memmove(d, -1, s, 0, 1), 0);   // an offset near 2^64, never a small one
  FIL_vfs_close(s);
  FIL_vfs_close(d);
  EXPECT_EQ(get("/d"), "--efg---");
}

// ---- file utilities ----

TEST_F(FilUsrTest, CopyFileReplacesTheDestinationAndAnswersOpenErrors) {
  put("/src", "new content");
  // 25 characters against the source's 11: if the old file were not cut, its tail would follow the
  // new text.
  put("/dst", "a much longer old content");
  EXPECT_EQ(fil_usr_copy_file("/dst", "/src"), 0);
  EXPECT_EQ(get("/dst"), "new content");
  EXPECT_EQ(fil_usr_copy_file("/fresh", "/src"), 0);
  EXPECT_EQ(get("/fresh"), "new content");
  EXPECT_EQ(fil_usr_copy_file("/x", "/missing"), ERR_NOENT);
  EXPECT_EQ(fil_usr_copy_file("/nodir/x", "/src"), ERR_NOENT);
  // In each failing copy one of the two files can be opened and the other cannot; the one that was
  // opened must not stay open.
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

TEST_F(FilUsrTest, ExistsAndDirExists) {
  put("/f", "1");
  struct Case {
    const char* path;
    bool file, dir;
  };
  // Each call answers for its own kind only, so a directory does not "exist" as a file. "/f/x"
  // leads through a plain file and is a plain no, not an error.
  const Case cases[] = {{"/f", true, false}, {"/mnt", false, true}, {"/none", false, false}, {"/f/x", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(fil_usr_exists(c.path), c.file) << c.path;
    EXPECT_EQ(fil_usr_dir_exists(c.path), c.dir) << c.path;
  }
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

TEST_F(FilUsrTest, DevInfoClearsTheRecordOnFailure) {
  put("/f", "1");
  int32_t h = FIL_vfs_open("/f", 4, 0);
  uint8_t rec[FIL_DEV_INFO_SIZE];
  for (int32_t handle : {h, 0, 39, -6}) {
    // Filled with a non-zero pattern, so the zeros checked below can only come from the call.
    memset(rec, 0xAB, sizeof rec);
    int32_t r = fil_usr_dev_info(handle, rec);
    EXPECT_LT(r, 0) << handle;
    if (handle != h) {
      EXPECT_EQ(r, ERR_BADF);
    }
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + sizeof rec), std::vector<uint8_t>(sizeof rec, 0)) << handle;
  }
  EXPECT_EQ(fil_usr_dev_info(h, nullptr), ERR_FAULT);
  FIL_vfs_close(h);
}

TEST_F(FilUsrTest, MkdirParentsMakesEveryDirectoryButTheLast) {
  // Without a closing slash the last name is taken as a file's and left out; with one, as in
  // "/a/x/y/" below, it is made too.
  EXPECT_EQ(fil_usr_mkdir_parents("/a/b/c", 0x777), 0);
  EXPECT_TRUE(is_dir("/a"));
  EXPECT_TRUE(is_dir("/a/b"));
  EXPECT_FALSE(fil_usr_exists("/a/b/c") || is_dir("/a/b/c"));
  EXPECT_EQ(fil_usr_mkdir_parents("/a/b/c", 0x777), ERR_EXIST);   // the last creation's result
  EXPECT_EQ(fil_usr_mkdir_parents("/a/x/y/", 0x777), 0);
  EXPECT_TRUE(is_dir("/a/x/y"));
  // A single name has no parent to make, which counts as success.
  EXPECT_EQ(fil_usr_mkdir_parents("/top", 0x777), 0);
  EXPECT_FALSE(is_dir("/top"));
  EXPECT_EQ(fil_usr_mkdir_parents(nullptr, 0x777), ERR_FAULT);
  // No directory named: an error, and nothing read past the path's end.
  for (const char* none : {"", "/", "///"}) {
    // A heap block of exactly the string and its terminator, so that a memory checker can notice a
    // read beyond it.
    char* at_end = static_cast<char*>(malloc(strlen(none) + 1));
    strcpy(at_end, none);
    EXPECT_EQ(fil_usr_mkdir_parents(at_end, 0x777), ERR_INVAL) << '"' << none << '"';
    free(at_end);
  }
  EXPECT_EQ(fil_usr_mkdir_parents(("/" + std::string(140, 'd')).c_str(), 0x777), ERR_NAMETOOLONG);
}

TEST_F(FilUsrTest, SetTimesSetsOnlyTheTimesGiven) {
  put("/f", "1");
  int32_t h = FIL_vfs_open("/f", 4, 0);
  fil_stat st;
  ASSERT_EQ(FIL_vfs_fstat(h, &st), 0);
  uint32_t old_m = st.mtime, at = 86400 * 100, mt = 86400 * 200;
  // A null pointer leaves that time as it was. The handle is a read-only one, which is enough for
  // setting times.
  ASSERT_EQ(fil_usr_set_times(h, &at, nullptr), 0);
  ASSERT_EQ(FIL_vfs_fstat(h, &st), 0);
  EXPECT_EQ(uint32_t{st.atime}, at);
  EXPECT_EQ(uint32_t{st.mtime}, old_m);
  ASSERT_EQ(fil_usr_set_times(h, nullptr, &mt), 0);
  ASSERT_EQ(FIL_vfs_fstat(h, &st), 0);
  EXPECT_EQ(uint32_t{st.atime}, at);
  EXPECT_EQ(uint32_t{st.mtime}, mt);
  FIL_vfs_close(h);
  EXPECT_EQ(fil_usr_set_times(h, &at, &mt), ERR_BADF);
}

TEST_F(FilUsrTest, CompareBySizeAndLastBytesAndByTimes) {
  put("/3a", "abc");
  put("/3b", "abc");
  put("/8a", "12345678");
  put("/8b", "x2345678");    // differs before the last 4 bytes only
  put("/8c", "1234567X");
  put("/9", "123456789");
  struct Case {
    const char* a;
    const char* b;
    uint32_t want;
  };
  // 0 means equal size and equal last 4 bytes, so "/8a" and "/8b" match although their first bytes
  // differ. Files of 3 bytes get 0x8 even when they are equal, and a path that is missing or a
  // directory gives 0x20 on either side.
  const Case content[] = {{"/3a", "/3b", 0x8}, {"/8a", "/8b", 0},  {"/8a", "/8c", 0x8},
                          {"/8a", "/9", 0x8},  {"/8a", "/none", 0x20}, {"/none", "/8a", 0x20},
                          {"/8a", "/mnt", 0x20}};
  for (const Case& c : content) EXPECT_EQ(fil_usr_compare(c.a, c.b, FIL_CMP_CONTENT), c.want) << c.a << " " << c.b;

  // Fixed times, so that the results do not depend on when the files were written.
  set_mtime("/8a", 1000000);
  set_mtime("/8b", 2000000);
  set_mtime("/8c", 1000000);
  set_mtime("/9", 1000000);
  // 0x2 stands for a newer first file and also for a different size at equal times; 0x4 stands for
  // an older first file. "/9" is older than "/8b" and one byte longer, so it gets both bits.
  const Case times[] = {{"/8b", "/8a", 0x2}, {"/8a", "/8b", 0x4}, {"/8a", "/8c", 0}, {"/8a", "/9", 0x2},
                        {"/9", "/8b", 0x4 | 0x2}};
  for (const Case& c : times) EXPECT_EQ(fil_usr_compare(c.a, c.b, FIL_CMP_TIMES), c.want) << c.a << " " << c.b;
  EXPECT_EQ(fil_usr_compare("/8a", "/8c", FIL_CMP_CONTENT | FIL_CMP_TIMES), 0x8u);
  EXPECT_EQ(fil_usr_compare(nullptr, "/8a", FIL_CMP_CONTENT), 0x20u);
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
}

// ---- directory trees ----

TEST_F(FilUsrTest, CopyDirCopiesATreeOverManyBatches) {
  ASSERT_EQ(fil_usr_mkdir_parents("/src/sub/deep/", 0x777), 0);
  std::vector<std::string> files;
  // Enough long names that a reader with a small buffer must go on from where its last directory
  // read stopped.
  for (int i = 0; i < 24; ++i) files.push_back("/src/file_with_a_long_name_" + std::to_string(i));
  files.push_back("/src/sub/s1");
  files.push_back("/src/sub/deep/d1");
  for (const auto& f : files) put(f.c_str(), "data of " + f);
  ASSERT_EQ(fil_usr_mkdir_parents("/dst/", 0x777), 0);   // an existing destination is fine
  EXPECT_EQ(fil_usr_copy_dir("/src", "/dst"), 0);
  // substr(4) drops "/src", so "/src/sub/s1" is looked up as "/dst/sub/s1".
  for (const auto& f : files) EXPECT_EQ(get(("/dst" + f.substr(4)).c_str()), "data of " + f) << f;
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  EXPECT_EQ(new_reports("fil_usr"), 0u);
  // A missing source is answered quietly.
  EXPECT_EQ(fil_usr_copy_dir("/none", "/dst2"), ERR_NOENT);
  EXPECT_EQ(new_reports("fil_usr"), 0u);
  // The failed copy must not leave an empty destination behind.
  EXPECT_FALSE(is_dir("/dst2"));
}

TEST_F(FilUsrTest, CopyDirRefusesPathsTooLongToJoin) {
  std::string name(38, 'n');
  ASSERT_EQ(FIL_vfs_mkdir("/s", 0x777), 0);
  put(("/s/" + name).c_str(), "x");
  // 3 x 38 + separators: the destination fits, the joined entry does not.
  std::string dst = "/" + name + "/" + name + "/" + name.substr(0, 10);
  ASSERT_EQ(fil_usr_mkdir_parents((dst + "/").c_str(), 0x777), 0);
  ASSERT_LT(dst.size(), 128u);
  // The destination has 89 characters; with a slash and the 38-character name the joined path has
  // 128, one more than fits.
  ASSERT_GE(dst.size() + 1 + name.size(), 128u);
  EXPECT_EQ(fil_usr_copy_dir("/s", dst.c_str()), ERR_NAMETOOLONG);
  // Unlike a missing source, this failure is reported; how many reports it makes is left open.
  EXPECT_GE(new_reports("fil_usr"), 1u);
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  EXPECT_EQ(fil_usr_copy_dir(nullptr, "/d"), ERR_FAULT);
  EXPECT_EQ(fil_usr_copy_dir("/s", ("/" + std::string(130, 'z')).c_str()), ERR_NAMETOOLONG);
}

TEST_F(FilUsrTest, RmDirTreeRemovesEverythingBelow) {
  ASSERT_EQ(fil_usr_mkdir_parents("/t/a/b/c/", 0x777), 0);
  ASSERT_EQ(fil_usr_mkdir_parents("/t/e/", 0x777), 0);
  // Entries vanish while the directory is being walked. One that was skipped would keep "/t/a"
  // from being empty, and its removal would fail.
  for (int i = 0; i < 20; ++i) put(("/t/a/another_long_file_name_" + std::to_string(i)).c_str(), "1");
  put("/t/a/b/c/f", "2");
  put("/t/top", "3");
  // A neighbour outside the tree, which must survive both the removal of "/t" and the attempt to
  // remove it as if it were a directory.
  put("/keep", "4");
  EXPECT_EQ(fil_usr_rm_dir_tree("/t"), 0);
  EXPECT_FALSE(is_dir("/t"));
  EXPECT_EQ(get("/keep"), "4");
  EXPECT_EQ(fil_vfs_proc_open_cnt(0), 0u);
  EXPECT_EQ(fil_usr_rm_dir_tree("/t"), ERR_NOENT);
  EXPECT_LT(fil_usr_rm_dir_tree("/keep"), 0);
  EXPECT_EQ(get("/keep"), "4");
  EXPECT_EQ(fil_usr_rm_dir_tree(nullptr), ERR_FAULT);
}
