// The RAM file system and the generic read and write paths: clean pages for unchanged bytes,
// the largest file, write denial by mappings, and a differential run against a host directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "fil_fixture.h"
#include "mem_krnl.h"

namespace {

// A link whose inode holds no page (nor a mapping) has no text: nothing is walked, and the lookup
// record is not touched.
TEST_F(FilTest, ALinkWithoutItsPageIsNotFollowed) {
  fil_inode_obj i{};
  fil_dentry d{};
  d.inode = &i;
  EXPECT_EQ(fil_ram_fs_follow_link(&d, nullptr), ERR_NOENT);
  // The lookup with flags 0 has to end on the link itself, because its dentry is what gets
  // followed below. The second record starts at "/" and is moved by the follow to the link's
  // target.
  ASSERT_EQ(FIL_vfs_symlink("/shr_mem", "/symlinks/shr"), 0);
  fil_nameidata nd{};
  ASSERT_EQ(fil_path_lookup("/symlinks/shr", 0, &nd), 0);
  fil_nameidata walk{};
  ASSERT_EQ(fil_path_init("/", 0, &walk), 0);
  EXPECT_EQ(fil_ram_fs_follow_link(nd.dentry, &walk), 0);
  EXPECT_TRUE(fil_is_dir(walk.dentry->inode));   // at "/shr_mem"
  fil_path_release(&walk);
  fil_path_release(&nd);
}

TEST_F(FilTest, RewritingTheSameBytesLeavesPagesClean) {
  put("/r", std::string(10000, 'a'));
  fil_inode_obj* i = inode_of("/r");
  ASSERT_TRUE(i);
  EXPECT_TRUE(mem_cache_has_dirty(i->mapping));
  EXPECT_EQ(FIL_vfs_has_dirty_data(), 1);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_FALSE(mem_cache_has_dirty(i->mapping));
  // This open keeps the old bytes and starts at offset 0. The 6000 equal bytes move the position
  // to 6000, so the single "b" lands there, which is why want[6000] is the one byte that differs.
  int32_t h = FIL_vfs_open("/r", 6, 0);
  std::string same(6000, 'a');
  ASSERT_EQ(FIL_vfs_write(h, same.data(), 6000), 6000);
  EXPECT_FALSE(mem_cache_has_dirty(i->mapping));
  ASSERT_EQ(FIL_vfs_write(h, "b", 1), 1);
  EXPECT_TRUE(mem_cache_has_dirty(i->mapping));
  // Written-back RAM pages survive reclaim: they are the file's only copy.
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  mem_cache_shrink(100000);
  std::string want(10000, 'a');
  want[6000] = 'b';
  EXPECT_EQ(get("/r"), want);
  // Dropping the cache on request must keep the RAM file's bytes too, so the same content is read
  // once more.
  EXPECT_EQ(FIL_vfs_clean_invalidate_cache(h), 0);
  EXPECT_EQ(get("/r"), want);
}

TEST_F(FilTest, LargestFile) {
  int32_t h = FIL_vfs_open("/big", 14, 0x777);
  int64_t at = 0x7FFFFFF;
  // The limit is 0x8000000 bytes, so 0x7FFFFFF is the last offset that can hold a byte. Two bytes
  // from there would end at 0x8000001: the write is refused whole, not shortened to one byte, and
  // leaves `at` unchanged for the next call.
  EXPECT_EQ(FIL_vfs_write_ofst(h, "xy", 2, &at), ERR_FBIG);
  EXPECT_EQ(FIL_vfs_write_ofst(h, "x", 1, &at), 1);
  EXPECT_EQ(FIL_vfs_size(h), 0x8000000);
  at = 0x8000000;
  EXPECT_EQ(FIL_vfs_write_ofst(h, "x", 1, &at), ERR_FBIG);
  EXPECT_EQ(FIL_vfs_write(h, nullptr, 1), ERR_FAULT);
  EXPECT_EQ(FIL_vfs_write(h, "x", 0), 0);
  fil_inode_obj* i = inode_of("/big");
  EXPECT_EQ(mem_inode_set_size(i, 0x8000001), ERR_FBIG);
  // The low 32 bits of this size are zero. If it were narrowed to 32 bits on the way, it would
  // pass as a truncation to empty.
  EXPECT_EQ(mem_inode_set_size(i, 0x100000000ull), ERR_FBIG);
  EXPECT_EQ(mem_inode_set_size(i, 10), 0);
  EXPECT_EQ(i->mapping->nrpages, 0u);   // the page at the end went with the size
}

TEST_F(FilTest, MappingWithDenyWriteAndWriters) {
  put("/exe", std::string(8192, 'e'));
  int32_t r = FIL_vfs_open("/exe", 4, 0);
  uint32_t addr = static_cast<uint32_t>(FIL_vfs_mmap(r, 0, 8192, 0, MEM_PROT_READ, MEM_MMAP_PRIVATE | MEM_MMAP_DENYWRITE));
  ASSERT_GE(addr, MEM_RAM_HOST);
  // The denial and open writers exclude each other in both directions. While the mapping exists an
  // open for writing fails; after the unmap the same open succeeds, and then that writer makes a
  // new denying mapping fail.
  EXPECT_EQ(FIL_vfs_open("/exe", 6, 0), ERR_TXTBSY);
  EXPECT_EQ(memcmp(mem_host_ptr(addr), std::string(8192, 'e').data(), 8192), 0);
  ASSERT_EQ(mem_unmap(addr, 8192), 0);
  int32_t w = FIL_vfs_open("/exe", 6, 0);
  ASSERT_GT(w, 0);
  EXPECT_EQ(FIL_vfs_mmap(r, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_PRIVATE | MEM_MMAP_DENYWRITE), ERR_TXTBSY);
  // Neither the file offset 100 nor the fixed address 16 is a multiple of the page size.
  EXPECT_EQ(FIL_vfs_mmap(r, 0, 4096, 100, MEM_PROT_READ, MEM_MMAP_PRIVATE), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_mmap(r, 16, 4096, 0, MEM_PROT_READ, MEM_MMAP_PRIVATE | MEM_MMAP_FIXED), ERR_INVAL);
  int32_t wo = FIL_vfs_open("/exe", 2, 0);
  // Even a private, read-only mapping needs a handle that can read, and this one is open for
  // writing only.
  EXPECT_EQ(FIL_vfs_mmap(wo, 0, 4096, 0, MEM_PROT_READ, MEM_MMAP_PRIVATE), ERR_BADF);
  EXPECT_EQ(FIL_vfs_mmap(r, 0, 4096, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_SHARED), ERR_ACCES);
  // A shared writable map of a file open for writing sees the file's bytes and writes them.
  uint32_t sh = static_cast<uint32_t>(FIL_vfs_mmap(w, 0, 8192, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_SHARED));
  ASSERT_GE(sh, MEM_RAM_HOST);
  memcpy(mem_host_ptr(sh + 4000), "MAPPED", 6);
  EXPECT_EQ(get("/exe").substr(4000, 6), "MAPPED");
  EXPECT_EQ(FIL_vfs_clean_invalidate_cache(w), ERR_BADF);   // mapped
  EXPECT_EQ(mem_unmap(sh, 8192), 0);
}

// Random sequences of open, write, seek, truncate, read and remove on the RAM file system and on
// a host directory give the same bytes and sizes.
TEST_F(FilTest, DifferentialAgainstHostFiles) {
  char tmpl[] = "/tmp/fil_diffXXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  std::string host_dir = tmpl;
  // The fixed seed gives the same sequence in each run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(1234);
  const int kFiles = 4;
  // A value above 0 in `ours` means that both files of slot k are open; `theirs` is used only
  // then.
  int32_t ours[kFiles] = {};
  int theirs[kFiles] = {};
  for (int k = 0; k < kFiles; ++k) theirs[k] = -1;
  auto our_path = [](int k) { return "/shr_mem/d" + std::to_string(k); };
  auto host_path = [&](int k) { return host_dir + "/d" + std::to_string(k); };
  std::vector<char> buf(20000), hbuf(20000);
  for (int step = 0; step < 3000; ++step) {
    int k = static_cast<int>(rng() % kFiles);
    int op = static_cast<int>(rng() % 7);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    // A closed slot can only be opened or removed, so other operations become an open. The trace
    // text was built before this and still shows the number drawn.
    if (ours[k] <= 0 && op != 6) op = 0;
    switch (op) {
      case 0: {   // (re)open, creating
        if (ours[k] > 0) {
          FIL_vfs_close(ours[k]);
          close(theirs[k]);
        }
        ours[k] = FIL_vfs_open(our_path(k).c_str(), 14, 0x777);
        theirs[k] = open(host_path(k).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GT(ours[k], 0);
        ASSERT_GE(theirs[k], 0);
        break;
      }
      case 1: {   // write
        uint32_t n = rng() % 9000;
        for (uint32_t i = 0; i < n; ++i) buf[i] = static_cast<char>(rng());
        ASSERT_EQ(FIL_vfs_write(ours[k], buf.data(), n), static_cast<int32_t>(write(theirs[k], buf.data(), n)));
        break;
      }
      case 2: {   // seek
        uint32_t whence = rng() % 3;
        // Relative seeks range from -10000 to 9999. From position 5000, an offset of -7000 aims at
        // -2000: the host returns -1 and the kernel must return ERR_INVAL.
        int64_t off = static_cast<int64_t>(rng() % 20000) - (whence ? 10000 : 0);
        int64_t a = FIL_vfs_seek(ours[k], off, whence);
        off_t b = lseek(theirs[k], off, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
        ASSERT_EQ(a, b < 0 ? int64_t{ERR_INVAL} : int64_t{b});
        break;
      }
      case 3: {   // truncate
        // The new size may be smaller or larger than the old one, and the position may end up
        // beyond the end of the file.
        uint32_t n = rng() % 16000;
        ASSERT_EQ(FIL_vfs_truncate(ours[k], n, 0), 0);
        ASSERT_EQ(ftruncate(theirs[k], n), 0);
        break;
      }
      case 4:
      case 5: {   // read
        uint32_t n = rng() % 12000;
        int32_t a = FIL_vfs_read(ours[k], buf.data(), n);
        ssize_t b = read(theirs[k], hbuf.data(), n);
        ASSERT_EQ(a, b);
        if (a > 0) {
          ASSERT_EQ(memcmp(buf.data(), hbuf.data(), static_cast<size_t>(a)), 0);
        }
        break;
      }
      case 6: {   // remove
        if (ours[k] > 0) {
          FIL_vfs_close(ours[k]);
          close(theirs[k]);
          ours[k] = 0;
        }
        int32_t a = FIL_vfs_delete(our_path(k).c_str());
        int b = unlink(host_path(k).c_str());
        // Removing a file that does not exist must fail on both sides. Only success is compared,
        // as the error values differ.
        ASSERT_EQ(a == 0, b == 0);
        break;
      }
    }
    // Size and position are compared after each step, so a wrong one is caught at the step that
    // caused it. Seeking by 0 from the current position reads it without moving it.
    if (ours[k] > 0) {
      struct stat st;
      ASSERT_EQ(fstat(theirs[k], &st), 0);
      ASSERT_EQ(FIL_vfs_size(ours[k]), static_cast<int32_t>(st.st_size));
      ASSERT_EQ(FIL_vfs_seek(ours[k], 0, 1), lseek(theirs[k], 0, SEEK_CUR));
    }
  }
  for (int k = 0; k < kFiles; ++k) {
    if (ours[k] > 0) {
      FIL_vfs_close(ours[k]);
      close(theirs[k]);
    }
    unlink(host_path(k).c_str());
  }
  rmdir(host_dir.c_str());
}

}  // namespace
