// A file tree booted over a simulated system flash in a temporary file: by default an 8 MB chip
// with blocks 1000 (factory-marked) and 1001 (failing its erases) listed bad. reboot() stops
// the kernel without its orderly power-down and boots it again on the same file.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "hwm_nand_chip.h"
#include "mem_krnl.h"

// SetUp() makes the chip's image file and enters boot(), which reboot() also goes through, so the
// image is what carries a test's changes from one start to the next. The volume is looked up at
// every vol() call rather than kept. put() and get() go through the file calls, while rec()
// reaches the record beneath them.
class JffsTest : public ::testing::Test {
 protected:
  std::string dir_ = nand_temp_dir();
  std::string path_ = dir_ + "/sys_nand0";
  // SetUp() reads this and the bad-block list, so a derived fixture has to change them before that
  // runs, as in its constructor.
  uint32_t chip_id_ = 0xE600;
  std::vector<uint16_t> bad_{static_cast<uint16_t>(1000 | 0x8000), 1001};

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(nand_make_chip(path_, chip_id_, bad_));
    boot();
  }
  void TearDown() override {
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_nand_sim_cut_after(-1);
    hwm_nand_sim_close();
    hwm_nand_sim_set_path(nullptr);
    remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  void boot() {
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_nand_sim_set_path(path_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    // A fixed seed at every boot restarts the simulator's sequence from the same point.
    hwm_nand_sim_seed(12345);
    ASSERT_EQ(fil_vfs_init(), 0);
    ASSERT_NE(vol(), nullptr);
  }
  void reboot() {
    // Files are closed while a cut set by the test is still armed; it is lifted only afterwards,
    // ahead of the new boot.
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_nand_sim_cut_after(-1);
    hwm_nand_sim_close();
    boot();
  }
  static fil_jffs_vol* vol() { return fil_jffs_volume(); }
  static fil_jffs_rec* rec(const char* path) {
    fil_nameidata nd{};
    if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != 0) return nullptr;
    fil_jffs_rec* r = fil_jffs_find_rec(vol(), nd.dentry->inode->ino);
    fil_path_release(&nd);
    return r;
  }
  static int32_t put(const char* path, const std::string& data) {
    int32_t h = FIL_vfs_open(path, 14, 0x777);
    if (h <= 0) return h;
    int32_t n = data.empty() ? 0 : FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
    FIL_vfs_close(h);
    return n;
  }
  // Errors come back as text, so a failed open differs from an empty file, which gives "".
  static std::string get(const char* path) {
    int32_t h = FIL_vfs_open(path, 4, 0);
    if (h < 0) return "<" + std::to_string(h) + ">";
    std::string s(static_cast<size_t>(FIL_vfs_size(h)), '\0');
    int32_t n = s.empty() ? 0 : FIL_vfs_read(h, s.data(), static_cast<uint32_t>(s.size()));
    FIL_vfs_close(h);
    if (n != static_cast<int32_t>(s.size())) return "<short read " + std::to_string(n) + ">";
    return s;
  }
  static std::string pattern(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
      // Seed 1 becomes 0x41C67EA6, whose bits 16 to 23 give the first byte, 0xC6.
      seed = seed * 1103515245u + 12345u;
      s[i] = static_cast<char>(seed >> 16);
    }
    return s;
  }
};
