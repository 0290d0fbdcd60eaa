// A simulated unit with a data card: the host answers the card image's path and presence, the
// kernel boots its memory, device table and file tree, and the card mounts at "/mnt/card0".
// Images are made and checked with the real FAT tools (mkfs.fat, mtools, fsck.fat).
#pragma once
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fil_fat.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "utl_bytes.h"

namespace fatcard {

// Host answers: texts live in low memory, as the host's own buffers do.
struct host_state {
  char* text = nullptr;   // [0]: card 0 path, [1024]: nonvolatile directory
  uint32_t card_in[2] = {0, 0};
};
inline host_state g_host;

inline void set_texts(const std::string& card, const std::string& nonvol) {
  if (!g_host.text) {
    // Below the kernel's RAM block, clear of everything the kernel maps.
    void* p = mmap(reinterpret_cast<void*>(uintptr_t{0x3F000000}), 4096, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    g_host.text = static_cast<char*>(p);
  }
  snprintf(g_host.text, 1024, "%s", card.c_str());
  snprintf(g_host.text + 1024, 1024, "%s", nonvol.c_str());
}

inline int sh(const std::string& cmd) {
  // mkfs.fat and fsck.fat live in /usr/sbin, which a user's PATH may leave out.
  std::string c = "PATH=/usr/sbin:/sbin:$PATH MTOOLS_SKIP_CHECK=1 " + cmd + " >/dev/null 2>&1";
  return WEXITSTATUS(system(c.c_str()));
}

inline std::string out(const std::string& cmd, int* status = nullptr) {
  // mkfs.fat and fsck.fat live in /usr/sbin, which a user's PATH may leave out.
  std::string c = "PATH=/usr/sbin:/sbin:$PATH MTOOLS_SKIP_CHECK=1 " + cmd + " 2>&1";
  FILE* p = popen(c.c_str(), "r");
  std::string s;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
  int st = p ? pclose(p) : -1;
  if (status) *status = WEXITSTATUS(st);
  return s;
}

inline std::string pattern(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t k = 0; k < n; ++k) {
    x = x * 1103515245u + 12345u;
    s[k] = static_cast<char>(x >> 16);
  }
  return s;
}

inline void write_host_file(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/fatcard.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    img_ = dir_ + "/card.img";
    set_texts(img_, dir_ + "/");
    g_host.card_in[0] = 1;
  }
  void TearDown() override {
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
    sh("rm -rf " + dir_);
  }
  // An image made by mkfs.fat: FAT type, size in KiB, extra options.
  void make_image(int fat, uint32_t kib, const std::string& opts = "") {
    ASSERT_EQ(sh("mkfs.fat -C -F " + std::to_string(fat) + " -n CARDVOL -i 1234ABCD " + opts + " " + img_ + " " +
                 std::to_string(kib)),
              0);
  }
  void mcopy(const std::string& data, const std::string& name) {
    std::string local = dir_ + "/local.bin";
    write_host_file(local, data);
    ASSERT_EQ(sh("mcopy -i " + img_ + " " + local + " '::" + name + "'"), 0) << name;
  }
  void mmd(const std::string& name) { ASSERT_EQ(sh("mmd -i " + img_ + " '::" + name + "'"), 0) << name; }
  // The embedded loader's test images (tools/elf_images) copied into the card's "fil_elf test",
  // where the self-test's loader cases open them; the names copied, sorted, one a line (none
  // where the images are not made).
  std::string put_loader_images() {
#ifdef ELF_TEST_IMAGES_DIR
    EXPECT_EQ(sh("mcopy -i " + img_ + " " ELF_TEST_IMAGES_DIR "/* '::/fil_elf test/'"), 0);
    return out("ls " ELF_TEST_IMAGES_DIR " | sort");
#else
    return "";
#endif
  }
  std::string mtype(const std::string& name) {
    int st = 0;
    std::string s = out("mtype -i " + img_ + " '::" + name + "'", &st);
    return st == 0 ? s : "<mtype " + std::to_string(st) + ">";
  }
  // Bare listing of a directory of the image, one name per line.
  std::string mdir(const std::string& name) { return out("mdir -b -i " + img_ + " '::" + name + "'"); }
  int fsck(std::string* report = nullptr) {
    int st = 0;
    std::string s = out("fsck.fat -n " + img_, &st);
    if (report) *report = s;
    return st;
  }
  // Boots the unit: memory, devices and the file tree with its card mounts.
  void boot() {
    hwm_simdev_close_all();
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_cur_proc = 0;
    hwm_dev_reset();
    hwm_card_det_init();
    hwm_simdev_register();
    ASSERT_EQ(fil_vfs_init(), 0);
  }

 public:
  static fat_vol* card_vol() {
    fil_nameidata nd{};
    if (fil_path_lookup("/mnt/card0", FIL_LOOKUP_FOLLOW, &nd) != 0) return nullptr;
    fat_vol* v = fat_vol_of(nd.dentry->inode->sb);
    fil_path_release(&nd);
    return v;
  }
  static std::string get(const std::string& path) {
    int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ, 0);
    if (h < 0) return "<" + std::to_string(h) + ">";
    std::string s(static_cast<size_t>(FIL_vfs_size(h)), '\0');
    int32_t n = s.empty() ? 0 : FIL_vfs_read(h, s.data(), static_cast<uint32_t>(s.size()));
    FIL_vfs_close(h);
    if (n != static_cast<int32_t>(s.size())) return "<short read " + std::to_string(n) + ">";
    return s;
  }
  static int32_t put(const std::string& path, const std::string& data) {
    int32_t h = FIL_vfs_open(path.c_str(), FIL_O_CREAT | FIL_O_READ | FIL_O_WRITE, 0x777);
    if (h < 0) return h;
    int32_t r = FIL_vfs_truncate(h, 0, 0);
    uint32_t done = 0;
    while (r == 0 && done < data.size()) {
      uint32_t n = static_cast<uint32_t>(std::min<size_t>(data.size() - done, 50000));
      int32_t w = FIL_vfs_write(h, data.data() + done, n);
      if (w <= 0) r = w < 0 ? w : -16;
      done += w > 0 ? static_cast<uint32_t>(w) : 0;
    }
    int32_t c = FIL_vfs_close(h);
    return r != 0 ? r : c;
  }
  // Names of a directory through the file calls (long names, as the listing gives them).
  static std::string list(const std::string& path) {
    int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ | FIL_O_DIRECTORY, 0);
    if (h < 0) return "<" + std::to_string(h) + ">";
    std::string names;
    alignas(8) uint8_t buf[4096];
    for (int round = 0; round < 100; ++round) {
      int32_t n = FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
      if (n <= 0) break;
      for (int32_t at = 0; at < n;) {
        fil_dirent d;
        memcpy(&d, buf + at, sizeof d);
        std::string name(reinterpret_cast<const char*>(buf + at + sizeof d));
        if (name != "." && name != "..") names += name + "\n";
        at += static_cast<int32_t>(d.rec_len);
        if (!d.rec_len) break;
      }
    }
    FIL_vfs_close(h);
    return names;
  }

 protected:
  std::string dir_, img_;
};

}  // namespace fatcard
