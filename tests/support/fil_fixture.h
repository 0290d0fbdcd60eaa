// A freshly booted memory manager and file tree for each test. The scheduler does not run, so
// the calls take no semaphore; the calling process is chosen by setting the current process.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"

class FilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_cur_proc = 0;
    ASSERT_EQ(fil_vfs_init(), 0);
  }
  void TearDown() override {
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    tsk_cur_proc = 0;
  }
  // Creates (or replaces the content of) a file.
  static void put(const char* path, const std::string& data) {
    int32_t h = FIL_vfs_open(path, 14, 0x777);
    ASSERT_GT(h, 0) << path;
    ASSERT_EQ(FIL_vfs_truncate(h, 0, 0), 0);
    if (!data.empty()) {
      ASSERT_EQ(FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size())), static_cast<int32_t>(data.size()));
    }
    ASSERT_EQ(FIL_vfs_close(h), 0);
  }
  static std::string get(const char* path) {
    int32_t h = FIL_vfs_open(path, 4, 0);
    if (h < 0) return "<" + std::to_string(h) + ">";
    std::string s(static_cast<size_t>(FIL_vfs_size(h)), '\0');
    int32_t n = s.empty() ? 0 : FIL_vfs_read(h, s.data(), static_cast<uint32_t>(s.size()));
    FIL_vfs_close(h);
    if (n != static_cast<int32_t>(s.size())) return "<short read>";
    return s;
  }
  // The inode a path names (null when none).
  static fil_inode_obj* inode_of(const char* path) {
    fil_nameidata nd{};
    if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != 0) return nullptr;
    fil_inode_obj* i = nd.dentry->inode;
    fil_path_release(&nd);
    return i;
  }
  static int32_t open_dir(const char* path) { return FIL_vfs_open(path, 260, 0); }
  static bool is_dir(const char* path) {
    int32_t h = open_dir(path);
    if (h < 0) return false;
    FIL_vfs_close(h);
    return true;
  }
};
