// The file tree and the file calls on the RAM file system: the tree at start, path rules, link
// following, per-process and system-wide handle limits, seek, status, directory records, CRC,
// copy and move, renames and removals.
#include <vector>

#include "fil_fixture.h"
#include "hwm_krnl.h"

namespace {

TEST_F(FilTest, TreeAtStartHasTheRamRootAndItsDirectories) {
  for (const char* d : {"/", "/shr_mem", "/ram_exec", "/symlinks", "/mnt", "/mnt/sys_nand0"})
    EXPECT_TRUE(is_dir(d)) << d;
  int32_t h = open_dir("/");
  fil_stat st;
  ASSERT_EQ(FIL_vfs_fstat(h, &st), 0);
  EXPECT_EQ(st.mode, 0x1755u);
  EXPECT_EQ(FIL_vfs_mkdir("/shr_mem", 0x755), ERR_EXIST);
}

TEST_F(FilTest, NameLengthLimits) {
  std::string n39(39, 'a'), n40(40, 'b');
  EXPECT_GT(FIL_vfs_open(("/" + n39).c_str(), 14, 0x777), 0);
  EXPECT_EQ(FIL_vfs_open(("/" + n40).c_str(), 14, 0x777), ERR_NAMETOOLONG);
  EXPECT_EQ(FIL_vfs_mkdir(("/" + n40).c_str(), 0x755), ERR_NAMETOOLONG);
  std::string long_path = "/" + std::string(127, 'c');
  EXPECT_EQ(FIL_vfs_open(long_path.c_str(), 4, 0), ERR_NAMETOOLONG);
  EXPECT_EQ(FIL_vfs_open(nullptr, 4, 0), ERR_FAULT);
  EXPECT_EQ(FIL_vfs_open("relative", 4, 0), ERR_INVAL);
}

TEST_F(FilTest, DotsInPaths) {
  EXPECT_EQ(FIL_vfs_open("/shr_mem/../mnt", 260, 0), ERR_NOENT);
  int32_t h = FIL_vfs_open("/shr_mem/.", 260, 0);
  ASSERT_GT(h, 0);
  put("/shr_mem/x", "1");
  std::vector<uint8_t> buf(256);
  int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), 256, -1);
  ASSERT_GT(n, 0);
  // ".", ".." and "x": the directory reached is /shr_mem itself.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 56 + 24), "x");
  EXPECT_EQ(FIL_vfs_open("/shr_mem/", 4, 0), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_open("/shr_mem/x/", 4, 0), ERR_NOTDIR);
  EXPECT_EQ(FIL_vfs_open("/shr_mem/x/y", 4, 0), ERR_NOTDIR);
}

fil_super_blk* g_mounted_sb;
fil_super_blk* mounted_sb(fil_fs_type*, uint32_t, const char*, void*) { return g_mounted_sb; }

// A type that makes no super block, and a volume mounted again where it is mounted (the lookup
// of the mount point crosses onto the volume's own root).
TEST_F(FilTest, MountsOfATypeWithoutSuperBlocksAndOfAVolumeWhereItIsMountedAreRefused) {
  static fil_fs_type no_super{"no_super_fs", nullptr, nullptr, {nullptr, nullptr}, 0};
  static fil_fs_type same{"same_fs", mounted_sb, nullptr, {nullptr, nullptr}, 0};
  no_super.next = same.next = nullptr;
  ASSERT_EQ(fil_register_fs(&no_super), 0);
  ASSERT_EQ(fil_register_fs(&same), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/a", 0x777), 0);
  EXPECT_EQ(fil_mount("nodev", "/mnt/a", "no_super_fs", 0, nullptr), ERR_NOT_SUPPORTED);
  ASSERT_EQ(fil_mount("nodev", "/mnt/a", "ramfs", 0, nullptr), 0);
  put("/mnt/a/f", "on the volume");
  g_mounted_sb = inode_of("/mnt/a")->sb;
  EXPECT_EQ(fil_mount("nodev", "/mnt/a", "same_fs", 0, nullptr), ERR_BUSY);
  EXPECT_EQ(fil_mount("nodev", "/mnt/a/", "same_fs", 0, nullptr), ERR_BUSY);
  EXPECT_EQ(get("/mnt/a/f"), "on the volume");
  // Elsewhere the volume mounts a second time.
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/b", 0x777), 0);
  EXPECT_EQ(fil_mount("nodev", "/mnt/b", "same_fs", 0, nullptr), 0);
  EXPECT_EQ(get("/mnt/b/f"), "on the volume");
}

// A record outside the pool gives back the references it holds and never enters the pool.
TEST_F(FilTest, TheReleaseOfALocalRecordGivesBackItsReferencesOnly) {
  put("/shr_mem/r", "x");
  int32_t h = FIL_vfs_open("/shr_mem/r", 6, 0);
  ASSERT_GT(h, 0);
  fil_file* f = fil_vfs_handle_file(h);
  ASSERT_NE(f, nullptr);
  const int32_t entry_uses = f->dentry->count;
  const uint32_t mount_uses = f->mnt->use_cnt;
  const uint32_t open = fil_files_open_cnt();
  const int32_t writers = f->dentry->inode->writecount;
  fil_file local = *f;
  fil_list_init(&local.list);
  local.dentry = fil_dget(f->dentry);
  local.mnt = fil_mntget(f->mnt);
  ASSERT_EQ(fil_get_write_access(f->dentry->inode), 0);   // the copy's own write access
  fil_file_release_refs(&local);
  EXPECT_EQ(local.dentry, nullptr);
  EXPECT_EQ(f->dentry->count, entry_uses);
  EXPECT_EQ(f->mnt->use_cnt, mount_uses);
  EXPECT_EQ(f->dentry->inode->writecount, writers);
  EXPECT_EQ(fil_files_open_cnt(), open);
  EXPECT_EQ(FIL_vfs_close(h), 0);
  EXPECT_EQ(get("/shr_mem/r"), "x");
}

TEST_F(FilTest, OnlyABlockDeviceNodeIsSetUpAsADevice) {
  struct {
    uint32_t mode;
    uint16_t dev;
    int32_t result;
  } cases[] = {{0, 0, ERR_NODEV}, {FIL_S_IFCHR, 0x0101, ERR_NODEV}, {0, 0x0101, ERR_NODEV}, {FIL_S_IFBLK, 0x0101, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    fil_inode_obj i{};
    i.mode = c.mode;
    EXPECT_EQ(fil_init_special_inode(&i, c.dev), c.result);
    EXPECT_EQ(i.rdev, c.result == 0 ? c.dev : 0);
    EXPECT_EQ(i.f_op != nullptr, c.result == 0);
  }
  EXPECT_EQ(fil_init_special_inode(nullptr, 0), ERR_NODEV);
}

TEST_F(FilTest, SixLinksAreFollowedTheSeventhIsALoop) {
  put("/target", "T");
  // /symlinks/l1 -> l2 -> ... -> l7 -> /target
  for (int i = 7; i >= 1; --i) {
    std::string to = i == 7 ? "/target" : "/symlinks/l" + std::to_string(i + 1);
    ASSERT_EQ(FIL_vfs_symlink(to.c_str(), ("/symlinks/l" + std::to_string(i)).c_str()), 0);
  }
  EXPECT_EQ(get("/symlinks/l2"), "T");   // six links
  EXPECT_EQ(get("/symlinks/l1"), "<-20>");
  EXPECT_EQ(FIL_vfs_open("/symlinks/l7", 0x100004, 0), ERR_LOOP);
  EXPECT_EQ(FIL_vfs_symlink("/x", "/symlinks/l1"), ERR_EXIST);
  ASSERT_EQ(FIL_vfs_symlink("relative", "/symlinks/rel"), 0);
  EXPECT_EQ(get("/symlinks/rel"), "<-15>");
  // A link as a middle component, and creation through a link.
  ASSERT_EQ(FIL_vfs_symlink("/shr_mem", "/symlinks/shr"), 0);
  put("/symlinks/shr/via", "V");
  EXPECT_EQ(get("/shr_mem/via"), "V");
  ASSERT_EQ(FIL_vfs_symlink("/shr_mem/new", "/symlinks/dangling"), 0);
  int32_t h = FIL_vfs_open("/symlinks/dangling", 14, 0x777);
  ASSERT_GT(h, 0);
  FIL_vfs_close(h);
  EXPECT_EQ(get("/shr_mem/new"), "");
}

TEST_F(FilTest, HandleLimitsPerProcessAndSystem) {
  put("/f", "abc");
  tsk_cur_proc = 3;
  std::vector<int32_t> hs;
  for (int i = 0; i < 40; ++i) {
    hs.push_back(FIL_vfs_open("/f", 4, 0));
    ASSERT_GT(hs.back(), 0);
  }
  EXPECT_EQ(FIL_vfs_open("/f", 4, 0), ERR_MFILE);
  ASSERT_EQ(FIL_vfs_close(hs.back()), 0);
  hs.back() = FIL_vfs_open("/f", 4, 0);
  EXPECT_GT(hs.back(), 0);
  // Another process cannot use the handle; the owner still can.
  tsk_cur_proc = 4;
  char c;
  EXPECT_EQ(FIL_vfs_read(hs[0], &c, 1), ERR_BADF);
  EXPECT_EQ(FIL_vfs_close(hs[0]), ERR_BADF);
  tsk_cur_proc = 3;
  EXPECT_EQ(FIL_vfs_read(hs[0], &c, 1), 1);
  // 500 in the system: 40 here, 460 more spread over other processes.
  uint32_t opened = 40;
  for (uint32_t p = 5; p < 30 && opened < 500; ++p) {
    tsk_cur_proc = p;
    for (int i = 0; i < 39 && opened < 500; ++i, ++opened) ASSERT_GT(FIL_vfs_open("/f", 4, 0), 0);
  }
  ASSERT_EQ(opened, 500u);
  tsk_cur_proc = 29;
  EXPECT_EQ(FIL_vfs_open("/f", 4, 0), ERR_NFILE);
  // A process that ends gives its files back.
  fil_close_proc_files(3);
  EXPECT_EQ(fil_vfs_proc_open_cnt(3), 0u);
  EXPECT_GT(FIL_vfs_open("/f", 4, 0), 0);
}

TEST_F(FilTest, OpenFlags) {
  EXPECT_EQ(FIL_vfs_open("/none", 4, 0), ERR_NOENT);
  int32_t h = FIL_vfs_open("/none", 14, 0x711);
  ASSERT_GT(h, 0);
  fil_stat st;
  ASSERT_EQ(FIL_vfs_fstat(h, &st), 0);
  EXPECT_EQ(st.mode, 0x2711u);
  EXPECT_EQ(FIL_vfs_open("/none", 0x1E, 0x777), ERR_EXIST);
  EXPECT_EQ(FIL_vfs_open("/shr_mem", 4, 0), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_open("/shr_mem", 0x106, 0), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_open("/none", 260, 0), ERR_NOTDIR);
  EXPECT_EQ(FIL_vfs_open("/shr_mem/.", 14, 0), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_open("/missing/x", 14, 0), ERR_NOENT);
  // Read-only and write-only handles.
  int32_t ro = FIL_vfs_open("/none", 4, 0);
  EXPECT_EQ(FIL_vfs_write(ro, "x", 1), ERR_BADF);
  int32_t wo = FIL_vfs_open("/none", 2, 0);
  char c;
  EXPECT_EQ(FIL_vfs_read(wo, &c, 1), ERR_BADF);
  EXPECT_EQ(FIL_vfs_write(wo, "x", 1), 1);
}

TEST_F(FilTest, SeekSizeAndOffsets) {
  put("/s", std::string(5000, 'q'));
  int32_t h = FIL_vfs_open("/s", 6, 0);
  EXPECT_EQ(FIL_vfs_seek(h, 0, 2), 5000);
  EXPECT_EQ(FIL_vfs_seek(h, 0, 4), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_seek(h, -1, 0), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_seek(h, 0x8000001, 0), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_seek(h, 0x7000000, 3), 0x7000000);
  char b[8];
  EXPECT_EQ(FIL_vfs_read(h, b, 8), 0);
  EXPECT_EQ(FIL_vfs_seek(h, 10, 0), 10);
  EXPECT_EQ(FIL_vfs_seek(h, -4, 1), 6);
  int64_t off = 4998;
  EXPECT_EQ(FIL_vfs_read_ofst(h, b, 8, &off), 2);
  EXPECT_EQ(FIL_vfs_seek(h, 0, 1), 6);   // the position did not move
  off = -1;
  EXPECT_EQ(FIL_vfs_read_ofst(h, b, 8, &off), ERR_BADF);
  off = 6000;
  EXPECT_EQ(FIL_vfs_write_ofst(h, "zz", 2, &off), 2);
  EXPECT_EQ(FIL_vfs_size(h), 6002);
  std::string s = get("/s");
  EXPECT_EQ(s.substr(4998, 4), std::string("qq\0\0", 4));
  EXPECT_EQ(s.substr(6000), "zz");
  EXPECT_EQ(FIL_vfs_size(12345), ERR_BADF);
}

TEST_F(FilTest, TruncateRules) {
  put("/t", std::string(9000, 'a'));
  int32_t ro = FIL_vfs_open("/t", 4, 0);
  EXPECT_EQ(FIL_vfs_truncate(ro, 10, 0), ERR_INVAL);
  int32_t ap = FIL_vfs_open("/t", 70, 0);
  EXPECT_EQ(FIL_vfs_truncate(ap, 10, 0), ERR_PERM);
  int32_t rw = FIL_vfs_open("/t", 6, 0);
  EXPECT_EQ(FIL_vfs_truncate(rw, 0, 1), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_truncate(rw, 0x8000001, 0), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_truncate(rw, 4100, 0), 0);
  EXPECT_EQ(FIL_vfs_truncate(rw, 8192, 0), 0);
  std::string s = get("/t");
  ASSERT_EQ(s.size(), 8192u);
  EXPECT_EQ(s.substr(4090, 10), std::string(10, 'a'));
  EXPECT_EQ(s.substr(4100), std::string(8192 - 4100, '\0'));
  // Append writes go to the end.
  EXPECT_EQ(FIL_vfs_write(ap, "END", 3), 3);
  EXPECT_EQ(get("/t").substr(8192), "END");
}

// The attribute call: what the record's valid bits name changes and nothing else; the file type
// stays whatever the mode says; a new size needs what truncating needs.
TEST_F(FilTest, AttributeChangeTakesTheNamedFieldsOnly) {
  put("/ia", std::string(100, 'x'));
  int32_t rw = FIL_vfs_open("/ia", 6, 0);
  fil_stat before;
  ASSERT_EQ(FIL_vfs_fstat(rw, &before), 0);

  fil_iattr a{};
  a.mode = 0x1F555;   // type bits of another kind: only the permission bits apply
  a.uid = 7;
  a.gid = 9;
  a.atime = 1000;
  a.mtime = 2000;
  a.ctime = 3000;
  a.size = 40;
  a.valid = FIL_ATTR_MODE | FIL_ATTR_UID | FIL_ATTR_GID;
  ASSERT_EQ(fil_vfs_set_iattr(rw, &a), 0);
  fil_stat st;
  ASSERT_EQ(FIL_vfs_fstat(rw, &st), 0);
  EXPECT_EQ(+st.mode, (before.mode & ~0x777u) | 0x555u);
  EXPECT_EQ(+st.uid, 7);
  EXPECT_EQ(+st.gid, 9);
  EXPECT_EQ(+st.size, 100u);
  EXPECT_EQ(+st.mtime, before.mtime);

  a.valid = FIL_ATTR_SIZE | FIL_ATTR_ATIME | FIL_ATTR_ATIME_SET | FIL_ATTR_MTIME | FIL_ATTR_MTIME_SET;
  ASSERT_EQ(fil_vfs_set_iattr(rw, &a), 0);
  ASSERT_EQ(FIL_vfs_fstat(rw, &st), 0);
  EXPECT_EQ(+st.size, 40u);
  EXPECT_EQ(+st.atime, 1000u);
  EXPECT_EQ(+st.mtime, 2000u);
  EXPECT_EQ(+st.uid, 7);
  EXPECT_EQ(get("/ia"), std::string(40, 'x'));

  // Refusals change nothing.
  int32_t ro = FIL_vfs_open("/ia", 4, 0);
  int32_t ap = FIL_vfs_open("/ia", 70, 0);
  int32_t dir = open_dir("/mnt");
  a.size = 5;
  a.valid = FIL_ATTR_SIZE | FIL_ATTR_UID;
  a.uid = 1;
  struct Case {
    const char* what;
    int32_t h;
    const fil_iattr* rec;
    int32_t want;
  } cases[] = {
      {"size through a read-only handle", ro, &a, ERR_INVAL},
      {"size through an append handle", ap, &a, ERR_PERM},
      {"size of a directory", dir, &a, ERR_INVAL},
      {"unreadable record", rw, nullptr, ERR_FAULT},
      {"closed handle", 12345, &a, ERR_BADF},
  };
  for (const Case& c : cases) EXPECT_EQ(fil_vfs_set_iattr(c.h, c.rec), c.want) << c.what;
  ASSERT_EQ(FIL_vfs_fstat(rw, &st), 0);
  EXPECT_EQ(+st.size, 40u);
  EXPECT_EQ(+st.uid, 7);

  // Owner and times through a read-only handle need no write access.
  a.valid = FIL_ATTR_UID;
  EXPECT_EQ(fil_vfs_set_iattr(ro, &a), 0);
  ASSERT_EQ(FIL_vfs_fstat(rw, &st), 0);
  EXPECT_EQ(+st.uid, 1);
}

TEST_F(FilTest, StatRecord) {
  put("/st", "hello");
  int32_t h = FIL_vfs_open("/st", 4, 0);
  uint8_t raw[60];
  memset(raw, 0xEE, sizeof raw);
  ASSERT_EQ(FIL_vfs_fstat(h, reinterpret_cast<fil_stat*>(raw)), 0);
  uint64_t size;
  memcpy(&size, raw + 12, 8);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 48)), "ramfs");
  EXPECT_EQ(raw[53], 0);
  EXPECT_EQ(raw[44], 1);   // not a FAT volume
  EXPECT_EQ(FIL_vfs_fstat(h, nullptr), ERR_FAULT);
  int32_t d = open_dir("/mnt");
  ASSERT_EQ(FIL_vfs_fstat(d, reinterpret_cast<fil_stat*>(raw)), 0);
  EXPECT_EQ(raw[40], 0x10);
}

// A file whose directory entry has lost its inode is refused, not followed, and the record
// written nowhere.
TEST_F(FilTest, StatOfAnEntryWithoutInodeIsRefused) {
  put("/st", "hello");
  int32_t h = FIL_vfs_open("/st", 4, 0);
  fil_file* f = fil_vfs_handle_file(h);
  ASSERT_NE(f, nullptr);
  fil_inode_obj* i = f->dentry->inode;
  fil_stat st;
  memset(&st, 0xEE, sizeof st);
  f->dentry->inode = nullptr;
  EXPECT_EQ(FIL_vfs_fstat(h, &st), ERR_INVAL);
  f->dentry->inode = i;
  uint64_t size = st.size;   // the record is packed: its size is read out first
  EXPECT_EQ(size, 0xEEEEEEEEEEEEEEEEull);
  EXPECT_EQ(FIL_vfs_fstat(h, &st), 0);
  size = st.size;
  EXPECT_EQ(size, 5u);
}

// The size change of an open file through its records: the file takes the new size (written at
// once for a synchronous handle), an inode that is not the file's is refused, and without a file
// the inode takes it.
TEST_F(FilTest, SizeChangeOfAnOpenFileThroughItsRecords) {
  put("/sz", "hello world");
  put("/other", "x");
  struct {
    uint32_t flags;
    uint64_t size;
  } const cases[] = {{6, 2}, {134, 3}, {134, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    int32_t h = FIL_vfs_open("/sz", c.flags, 0);
    fil_file* f = fil_vfs_handle_file(h);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fil_inode_set_size(f, f->dentry->inode, c.size), ERR_OK);
    EXPECT_EQ(FIL_vfs_size(h), static_cast<int32_t>(c.size));
    if (c.flags & 0x80) {
      EXPECT_EQ(f->dentry->inode->state & FIL_I_DIRTY, 0);
    }
    FIL_vfs_close(h);
  }
  int32_t h = FIL_vfs_open("/sz", 6, 0);
  int32_t o = FIL_vfs_open("/other", 6, 0);
  fil_file* f = fil_vfs_handle_file(h);
  EXPECT_EQ(fil_inode_set_size(f, fil_vfs_handle_file(o)->dentry->inode, 9), ERR_INVAL);
  EXPECT_EQ(fil_inode_set_size(f, nullptr, 9), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_size(h), 0);
  EXPECT_EQ(FIL_vfs_size(o), 1);
  // Without a file the inode's size alone changes, and a size past the largest file is refused.
  EXPECT_EQ(fil_inode_set_size(nullptr, f->dentry->inode, 9), ERR_OK);
  EXPECT_EQ(FIL_vfs_size(h), 9);
  EXPECT_EQ(fil_inode_set_size(nullptr, f->dentry->inode, 0x8000002), ERR_FBIG);
  EXPECT_EQ(FIL_vfs_size(h), 9);
  FIL_vfs_close(h);
  FIL_vfs_close(o);
}

TEST_F(FilTest, DirectoryRecords) {
  int32_t h = open_dir("/shr_mem");
  std::vector<uint8_t> buf(64, 0xEE);
  EXPECT_EQ(FIL_vfs_read_dir_cnt(h, buf.data(), 20, -1), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_read_dir_cnt(h, buf.data(), 30, -1), 28);
  fil_dirent d;
  memcpy(&d, buf.data(), sizeof d);
  EXPECT_EQ(d.rec_len, 28u);
  EXPECT_EQ(d.next_pos, 1u);
  EXPECT_EQ(d.mode, 0x1000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 24), ".");
  EXPECT_EQ(FIL_vfs_read_dir_cnt(h, buf.data(), 64, 0), ERR_NOSPC);
  // The listing goes on from where it stopped, then ends with 0.
  put("/shr_mem/abcd", "12");
  EXPECT_EQ(FIL_vfs_read_dir_cnt(h, buf.data(), 64, -1), 28 + 32);
  memcpy(&d, buf.data() + 28, sizeof d);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 28 + 24), "abcd");
  EXPECT_EQ(d.size, 2u);
  EXPECT_EQ(d.next_pos, 3u);
  EXPECT_EQ(FIL_vfs_read_dir_cnt(h, buf.data(), 64, -1), 0);
}

// The register over data followed by its own register value (little-endian) runs out at 0.
TEST_F(FilTest, Crc32OverDataAndItsRegister) {
  for (size_t len : {6u, 100u, 4093u, 4095u, 9000u}) {
    std::string data(len - 4, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
    put("/c", data);
    int32_t h = FIL_vfs_open("/c", 4, 0);
    uint32_t reg = 0;
    ASSERT_EQ(FIL_vfs_crc32(h, 0, static_cast<uint32_t>(data.size()), &reg), 0);
    FIL_vfs_close(h);
    std::string whole = data + std::string(reinterpret_cast<char*>(&reg), 4);
    put("/c", whole);
    h = FIL_vfs_open("/c", 4, 0);
    uint32_t out = 1;
    EXPECT_EQ(FIL_vfs_crc32(h, 0, 0, &out), 0) << len;
    EXPECT_EQ(out, 0u);
    FIL_vfs_close(h);
    whole[whole.size() / 2] ^= 1;
    put("/c", whole);
    h = FIL_vfs_open("/c", 4, 0);
    EXPECT_EQ(FIL_vfs_crc32(h, 0, 0, &out), ERR_INTEGRITY) << len;
    EXPECT_EQ(FIL_vfs_crc32(h, 5, 5, &out), ERR_INVAL);
    EXPECT_EQ(FIL_vfs_crc32(h, 0, 4, nullptr), ERR_FAULT);
    FIL_vfs_close(h);
  }
  put("/tiny", "12345");
  int32_t h = FIL_vfs_open("/tiny", 4, 0);
  uint32_t out;
  EXPECT_EQ(FIL_vfs_crc32(h, 0, 0, &out), ERR_INVAL);
  // The standard check value: CRC-32 of "123456789" is the complement of the register.
  put("/nine", "123456789");
  h = FIL_vfs_open("/nine", 4, 0);
  ASSERT_EQ(FIL_vfs_crc32(h, 0, 9, &out), 0);
  EXPECT_EQ(~out, 0xCBF43926u);
}

TEST_F(FilTest, CopyAndMove) {
  std::string data(10000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  put("/src", data);
  int32_t s = FIL_vfs_open("/src", 4, 0);
  int32_t d = FIL_vfs_open("/dst", 14, 0x777);
  ASSERT_EQ(FIL_vfs_copy(d, s), 0);
  EXPECT_EQ(get("/dst"), data);
  EXPECT_EQ(FIL_vfs_copy(s, d), ERR_BADF);
  // Bytes 0..999 to offset 100 of the same file.
  int32_t m = FIL_vfs_open("/dst", 6, 0);
  fil_memmove_args a{m, 100, m, 0, 1000};
  ASSERT_EQ(FIL_vfs_memmove_swi(&a), 0);
  std::string want = data;
  want.replace(100, 1000, data.substr(0, 1000));
  EXPECT_EQ(get("/dst"), want);
  fil_memmove_args beyond{m, 0, m, 9999, 2};
  EXPECT_EQ(FIL_vfs_memmove_swi(&beyond), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_memmove_swi(nullptr), ERR_FAULT);
}

TEST_F(FilTest, RenameRules) {
  ASSERT_EQ(FIL_vfs_mkdir("/a", 0x755), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/a/b", 0x755), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/full", 0x755), 0);
  put("/full/f", "x");
  put("/a/file", "F");
  EXPECT_EQ(FIL_vfs_rename("/a", "/a/b/c"), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_rename("/a/b", "/full"), ERR_NOT_EMPTY);
  EXPECT_EQ(FIL_vfs_rename("/a/missing", "/z"), ERR_NOENT);
  EXPECT_EQ(FIL_vfs_rename("/a/.", "/z"), ERR_BUSY);
  EXPECT_EQ(FIL_vfs_rename("/a/file/", "/z"), ERR_NOTDIR);
  EXPECT_EQ(FIL_vfs_rename("/a/file", "/a/b"), ERR_ISDIR);
  ASSERT_EQ(FIL_vfs_rename("/a/file", "/a/b/moved"), 0);
  EXPECT_EQ(get("/a/b/moved"), "F");
  EXPECT_EQ(get("/a/file"), "<-24>");
  put("/other", "O");
  ASSERT_EQ(FIL_vfs_rename("/other", "/a/b/moved"), 0);   // replaces the file
  EXPECT_EQ(get("/a/b/moved"), "O");
  ASSERT_EQ(FIL_vfs_rename("/a", "/renamed"), 0);
  EXPECT_EQ(get("/renamed/b/moved"), "O");
  EXPECT_FALSE(is_dir("/a"));
}

TEST_F(FilTest, RemovingNames) {
  ASSERT_EQ(FIL_vfs_mkdir("/d", 0x755), 0);
  put("/d/f", "x");
  EXPECT_EQ(FIL_vfs_rmdir("/d"), ERR_NOT_EMPTY);
  EXPECT_EQ(FIL_vfs_delete("/d"), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_delete("/d/f/"), ERR_NOTDIR);
  EXPECT_EQ(FIL_vfs_delete("/d/"), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_delete("/d/."), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_delete("/"), ERR_ISDIR);
  EXPECT_EQ(FIL_vfs_delete("/d/none"), ERR_NOENT);
  EXPECT_EQ(FIL_vfs_rmdir("/d/f"), ERR_NOTDIR);
  EXPECT_EQ(FIL_vfs_rmdir("/"), ERR_BUSY);
  EXPECT_EQ(FIL_vfs_rmdir("/d/."), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_rmdir("/d/.."), ERR_NOT_EMPTY);
  // An open file outlives its name.
  int32_t h = FIL_vfs_open("/d/f", 4, 0);
  ASSERT_EQ(FIL_vfs_delete("/d/f"), 0);
  char c = 0;
  EXPECT_EQ(FIL_vfs_read(h, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(FIL_vfs_rmdir("/d"), 0);
  EXPECT_FALSE(is_dir("/d"));
  FIL_vfs_close(h);
}

// Creating and removing many files returns every inode, entry and page.
TEST_F(FilTest, NothingLeaksOverManyFiles) {
  uint32_t inodes = fil_inode_free_cnt();
  uint32_t frames = mem_pool.used;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) put(("/shr_mem/f" + std::to_string(i)).c_str(), std::string(5000, 'x'));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(FIL_vfs_delete(("/shr_mem/f" + std::to_string(i)).c_str()), 0);
  }
  EXPECT_EQ(fil_inode_free_cnt(), inodes);
  EXPECT_EQ(mem_pool.used, frames);
  // More files than inodes: the pool error, not a crash.
  int32_t last = 0;
  for (int i = 0; i < 260 && last >= 0; ++i) {
    last = FIL_vfs_open(("/shr_mem/g" + std::to_string(i)).c_str(), 10, 0x777);
    if (last > 0) FIL_vfs_close(last);
  }
  EXPECT_LT(last, 0);
}

TEST_F(FilTest, IoctlVolumeAndSpace) {
  put("/v", "");
  int32_t h = FIL_vfs_open("/v", 4, 0);
  uint8_t rec[48];
  memset(rec, 0xEE, sizeof rec);
  ASSERT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(rec), 48), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 4)), "ramfs");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 30)), "RAMFSVOL");
  EXPECT_EQ(rec[0] | rec[1] | rec[2] | rec[3] | rec[47], 0);
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(rec), 47), ERR_INVAL);
  uint32_t sp[6];
  ASSERT_EQ(FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(sp), 24), 0);
  EXPECT_EQ(sp[0], MEM_RAM_SIZE / 4096);
  EXPECT_EQ(sp[5], 4096u);
  EXPECT_EQ(FIL_vfs_ioctl(h, 103, 0, 0), ERR_NOT_SUPPORTED);
  EXPECT_EQ(FIL_vfs_ioctl(h, 107, 0, 0), ERR_INVAL);
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, 0, 48), ERR_FAULT);
}

// The kernel's own opens, in no process's table: a file opens, reads at an offset and closes;
// an open that fails says why.
TEST_F(FilTest, TheKernelsOwnOpenReadsAFileAndSaysWhyAnOpenFailed) {
  put("/shr_mem/k", "kernel");
  int32_t err = 0;
  fil_file* f = fil_vfs_open_krnl("/shr_mem/k", FIL_O_READ, &err);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fil_vfs_size_krnl(f), 6u);
  char buf[4] = {};
  EXPECT_EQ(fil_vfs_read_krnl(f, buf, 3, 2), 3);
  EXPECT_EQ(std::string(buf), "rne");
  fil_vfs_close_krnl(f);
  const struct {
    const char* path;
    int32_t err;
  } bad[] = {{"/shr_mem/none", ERR_NOENT}, {"/shr_mem", ERR_ISDIR}, {"relative", ERR_INVAL}};
  for (const auto& b : bad) {
    err = 0;
    EXPECT_EQ(fil_vfs_open_krnl(b.path, FIL_O_READ, &err), nullptr) << b.path;
    EXPECT_EQ(err, b.err) << b.path;
  }
}

}  // namespace
