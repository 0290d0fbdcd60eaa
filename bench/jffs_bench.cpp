// The system flash's speed: mounting the full 64 MB chip next to a plain read of its simulation
// file, and file write and read throughput on the flash file system (normal files and a
// block-mapped image) next to memcpy of the same bytes, all measured in the same run. The
// scheduler does not run: the calls come from the host thread. Run by hand (./bench/jffs_bench).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kFileBytes = 1u << 20;   // a normal file holds 1052672 bytes at most
constexpr int kReps = 3;

using clk = std::chrono::steady_clock;

double ms_since(clk::time_point t0) { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); }

template <typename F>
double best_of(F&& f) {
  double best = 1e30;
  for (int i = 0; i < kReps; ++i) best = std::min(best, f());
  return best;
}

std::string g_path;

bool boot() {
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return false;
  tsk_cur_proc = 0;
  hwm_dev_reset();
  hwm_nand_sim_set_path(g_path.c_str());
  hwm_nand_register();
  return hwm_nand_detect() == 0 && fil_vfs_init() == 0 && fil_jffs_volume();
}

void halt() {
  fil_close_proc_files(0);
  hwm_nand_sim_close();
}

int32_t write_file(const char* path, const std::vector<uint8_t>& data) {
  int32_t h = FIL_vfs_open(path, 14, 0x777);
  if (h <= 0) return h;
  int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
  FIL_vfs_close(h);
  return n;
}

int32_t read_file(const char* path, std::vector<uint8_t>& out) {
  int32_t h = FIL_vfs_open(path, 4, 0);
  if (h <= 0) return h;
  int32_t n = FIL_vfs_read(h, out.data(), static_cast<uint32_t>(out.size()));
  FIL_vfs_close(h);
  return n;
}

double plain_read_ms() {
  std::vector<uint8_t> buf(1u << 20);
  auto t0 = clk::now();
  int fd = open(g_path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  uint64_t sum = 0;
  for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) sum += buf[0];
  close(fd);
  double t = ms_since(t0);
  return sum == 0xFFFFFFFFFFFFFFFFull ? -1 : t;
}

double memcpy_ms(uint32_t bytes) {
  static std::vector<uint8_t> a(bytes, 0x5A), b(bytes);
  auto t0 = clk::now();
  memcpy(b.data(), a.data(), bytes);
  double t = ms_since(t0);
  if (b[bytes / 2] != 0x5A) return -1;
  return t;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/jffs_bench_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  g_path = std::string(dir) + "/sys_nand0";

  // A fresh chip, then about half of it filled with normal files and one block-mapped image.
  if (!boot()) {
    fprintf(stderr, "flash volume not mounted\n");
    return 1;
  }
  std::vector<uint8_t> data(kFileBytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  std::vector<uint8_t> mb(1u << 20);
  for (size_t i = 0; i < mb.size(); ++i) mb[i] = static_cast<uint8_t>(i * 40503u >> 8);
  // Twelve normal files (their chunk maps take most of the translation pool) and five images of
  // 4 MB kept block by block. Written pages stay in the page cache: a restart after every few
  // files keeps the RAM free.
  std::vector<uint8_t> img(4u << 20);
  for (size_t i = 0; i < img.size(); ++i) img[i] = static_cast<uint8_t>(i * 97u >> 3);
  for (int i = 0; i < 17; ++i) {
    bool image = i >= 12;
    std::string name = "/mnt/sys_nand0/fill" + std::to_string(i) + (image ? ".bin" : ".dat");
    const std::vector<uint8_t>& d = image ? img : mb;
    if (write_file(name.c_str(), d) != static_cast<int32_t>(d.size())) {
      fprintf(stderr, "filling the chip failed at %s\n", name.c_str());
      return 1;
    }
    if (i % 4 == 3 || image) {
      FIL_vfs_sync_all();
      halt();
      if (!boot()) return 1;
    }
  }
  FIL_vfs_sync_all();

  std::vector<uint8_t> image = data;
  double w_norm = best_of([&] {
    // New bytes in every page, so that no page is left as it was.
    for (size_t i = 0; i < data.size(); i += 512) data[i] ^= 1;
    auto t0 = clk::now();
    if (write_file("/mnt/sys_nand0/bench.dat", data) != static_cast<int32_t>(kFileBytes)) return 1e30;
    FIL_vfs_sync_all();
    return ms_since(t0);
  });
  double w_blk = best_of([&] {
    // New bytes in every page, so that no page is left as it was.
    for (size_t i = 0; i < image.size(); i += 512) image[i] ^= 1;
    auto t0 = clk::now();
    if (write_file("/mnt/sys_nand0/avtn_db.bin", image) != static_cast<int32_t>(kFileBytes)) return 1e30;
    FIL_vfs_sync_all();
    return ms_since(t0);
  });
  halt();

  // Mounting the chip, against reading its file once.
  double mount = best_of([&] {
    auto t0 = clk::now();
    bool ok = boot();
    double t = ms_since(t0);
    halt();
    return ok ? t : 1e30;
  });
  double plain = best_of(plain_read_ms);

  // Reads from the flash: each after a restart, so that nothing comes from the page cache.
  std::vector<uint8_t> back(kFileBytes);
  auto read_ms = [&](const char* path, const std::vector<uint8_t>& want) {
    return best_of([&] {
      if (!boot()) return 1e30;
      auto t0 = clk::now();
      int32_t n = read_file(path, back);
      double t = ms_since(t0);
      halt();
      return n == static_cast<int32_t>(kFileBytes) && back == want ? t : 1e30;
    });
  };
  double r_norm = read_ms("/mnt/sys_nand0/bench.dat", data);
  double r_blk = read_ms("/mnt/sys_nand0/avtn_db.bin", image);
  double copy = best_of([] { return memcpy_ms(kFileBytes); });

  printf("system flash: 64 MB chip, about 32 MB of files; best of %d\n", kReps);
  printf("%-40s %10.2f ms\n", "mount of the full chip", mount);
  printf("%-40s %10.2f ms   mount / plain read = %.1f\n", "plain read of the simulation file", plain, mount / plain);
  printf("%-40s %10.3f ms\n", "memcpy of 1 MB", copy);
  printf("%-40s %10.2f ms   %6.1f MB/s   / memcpy = %.0f\n", "write 1 MB, normal file", w_norm, 1000.0 / w_norm,
         w_norm / copy);
  printf("%-40s %10.2f ms   %6.1f MB/s   / memcpy = %.0f\n", "write 1 MB, block-mapped file", w_blk, 1000.0 / w_blk,
         w_blk / copy);
  printf("%-40s %10.2f ms   %6.1f MB/s   / memcpy = %.0f\n", "read 1 MB, normal file", r_norm, 1000.0 / r_norm,
         r_norm / copy);
  printf("%-40s %10.2f ms   %6.1f MB/s   / memcpy = %.0f\n", "read 1 MB, block-mapped file", r_blk, 1000.0 / r_blk,
         r_blk / copy);
  unlink(g_path.c_str());
  rmdir(dir);
  return 0;
}
