// The system flash's speed: mounting the full 64 MB chip next to a plain read of its simulation
// file, and 1 MB file writes and reads on the flash file system (a normal file and a block-mapped
// image) next to a floor that writes and reads the same pages of a simulation file with the same
// check words (CRC-16 and ECC) computed by plain loops, all measured in the same run. The
// scheduler does not run: the calls come from the host thread. Run by hand (./bench/jffs_bench).
#include <fcntl.h>
#include <sys/mman.h>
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

#include "bench_floor.h"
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
const int kReps = bench_floor::reps(5);
constexpr double kTarget = 1.5;   // flash time / floor time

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

bool copy_file(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY), out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = in >= 0 && out >= 0;
  std::vector<uint8_t> buf(1u << 20);
  for (ssize_t n; ok && (n = read(in, buf.data(), buf.size())) > 0;) ok = write(out, buf.data(), size_t(n)) == n;
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  return ok;
}

// ---- the floor: the same pages of a simulation file, check words by plain loops ----

constexpr uint32_t kPage = 512, kSpare = 16, kTrailer = 328;

uint32_t parity(uint32_t v) { return static_cast<uint32_t>(__builtin_popcount(v)) & 1u; }

struct plain_checks {
  uint16_t crc_tbl[256];
  uint8_t cls[256];
  plain_checks() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i);
      for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>(c & 1 ? (c >> 1) ^ 0x8408 : c >> 1);
      crc_tbl[i] = c;
      cls[i] = static_cast<uint8_t>(parity(i) | parity(i & 0xAA) << 1 | parity(i & 0xCC) << 2 | parity(i & 0xF0) << 3);
    }
  }
  uint16_t crc(const uint8_t* p, uint32_t n) const {
    uint16_t c = 0xFFFF;
    for (uint32_t i = 0; i < n; ++i) c = static_cast<uint16_t>((c >> 8) ^ crc_tbl[(c ^ p[i]) & 0xFF]);
    return c;
  }
  uint16_t ecc(const uint8_t* p, uint32_t n) const {
    uint32_t acc = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t t = cls[p[i]];
      acc ^= static_cast<uint32_t>(t & 0xF) << 28;
      if (t & 1) acc ^= 0xC00u + i;
    }
    const uint32_t r = acc << 4 | acc >> 28;
    uint16_t e = static_cast<uint16_t>(r);
    if (parity(r & 0xFFFEu)) e ^= 1;
    return e;
  }
  // A single flipped data bit named by the syndrome is put back; other syndromes leave the bytes.
  static void fix(uint8_t* p, uint32_t n, uint16_t stored, uint16_t computed) {
    const uint32_t s = static_cast<uint16_t>(stored ^ computed);
    if (s < 0xC000 || !parity(s)) return;
    const uint32_t byte = (s >> 4) - 0xC00;
    if (byte < n) p[byte] ^= static_cast<uint8_t>(1u << ((s >> 1) & 7));
  }
};
const plain_checks g_plain;

// A whole simulation file mapped; its main area first, then the spare bytes of every page.
struct sim_file {
  uint8_t* base = nullptr;
  size_t size = 0;
  uint32_t pages = 0;
  bool open_map(const std::string& path, bool writable) {
    int fd = open(path.c_str(), writable ? O_RDWR : O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    fstat(fd, &st);
    size = static_cast<size_t>(st.st_size);
    void* v = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (v == MAP_FAILED) return false;
    base = static_cast<uint8_t*>(v);
    pages = static_cast<uint32_t>((size - kTrailer) / (kPage + kSpare));
    return true;
  }
  void unmap() {
    if (base) munmap(base, size);
    base = nullptr;
  }
  uint8_t* main_of(uint32_t page) const { return base + size_t(page) * kPage; }
  uint8_t* spare_of(uint32_t page) const { return base + size_t(pages) * kPage + size_t(page) * kSpare; }
};

// The data pages a write produced, in chunk order, with their bytes and tags as the flash file
// system made them (the single bits the chip flipped put back by its own correction).
struct written_pages {
  std::vector<uint32_t> page;
  std::vector<uint8_t> bytes;        // kPage per page
  std::vector<fil_jffs_tag> tag;
};

written_pages pages_changed(const std::vector<uint8_t>& before, const sim_file& f) {
  std::vector<std::pair<uint32_t, uint32_t>> found;   // chunk, page
  for (uint32_t p = 0; p < f.pages; ++p) {
    if (memcmp(before.data() + size_t(p) * kPage, f.main_of(p), kPage) == 0) continue;
    fil_jffs_tag t;
    memcpy(&t, f.spare_of(p), sizeof t);
    uint16_t stored = t.tag_ecc;
    if (!fil_jffs_ecc_fix(&t, &stored, fil_jffs_ecc16(14, &t), 14)) continue;
    t.tag_ecc = stored;
    if (t.type == JFFS_T_DATA || t.type == JFFS_T_BDATA) found.push_back({t.chunk, p});
  }
  std::sort(found.begin(), found.end());
  written_pages w;
  for (auto [chunk, p] : found) {
    fil_jffs_tag t;
    memcpy(&t, f.spare_of(p), sizeof t);
    uint16_t stored = t.tag_ecc;
    fil_jffs_ecc_fix(&t, &stored, fil_jffs_ecc16(14, &t), 14);
    t.tag_ecc = stored;
    std::vector<uint8_t> d(f.main_of(p), f.main_of(p) + kPage);
    uint16_t e = t.ecc;
    fil_jffs_ecc_fix(d.data(), &e, fil_jffs_ecc16(kPage, d.data()), kPage);
    w.page.push_back(p);
    w.bytes.insert(w.bytes.end(), d.begin(), d.end());
    w.tag.push_back(t);
  }
  return w;
}

// Writes the pages into `to` at the same places: check words by plain loops, then page and tag.
double floor_write_ms(const written_pages& w, const sim_file& to, std::vector<fil_jffs_tag>& made) {
  made = w.tag;
  auto t0 = clk::now();
  for (size_t i = 0; i < w.page.size(); ++i) {
    const uint8_t* d = w.bytes.data() + i * kPage;
    made[i].crc = g_plain.crc(d, kPage);
    made[i].ecc = g_plain.ecc(d, kPage);
    made[i].tag_ecc = g_plain.ecc(reinterpret_cast<const uint8_t*>(&made[i]), 14);
    memcpy(to.main_of(w.page[i]), d, kPage);
    memcpy(to.spare_of(w.page[i]), &made[i], kSpare);
  }
  return ms_since(t0);
}

// Reads the pages from `from` as the file system does: tag check, CRC, and when it differs the
// data's ECC, its correction and the CRC again.
double floor_read_ms(const written_pages& w, const sim_file& from, std::vector<uint8_t>& out) {
  out.assign(w.page.size() * kPage, 0);
  auto t0 = clk::now();
  for (size_t i = 0; i < w.page.size(); ++i) {
    uint8_t* d = out.data() + i * kPage;
    fil_jffs_tag t;
    memcpy(d, from.main_of(w.page[i]), kPage);
    memcpy(&t, from.spare_of(w.page[i]), kSpare);
    const uint16_t te = g_plain.ecc(reinterpret_cast<const uint8_t*>(&t), 14);
    if (te != t.tag_ecc) plain_checks::fix(reinterpret_cast<uint8_t*>(&t), 14, t.tag_ecc, te);
    if (g_plain.crc(d, kPage) == t.crc) continue;
    plain_checks::fix(d, kPage, t.ecc, g_plain.ecc(d, kPage));
    if (g_plain.crc(d, kPage) != t.crc) return 1e30;
  }
  return ms_since(t0);
}

struct ratios {
  std::vector<double> flash_ms, floor_ms;
  void add(double a, double b) {
    flash_ms.push_back(a);
    floor_ms.push_back(b);
  }
  static double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  void print(const char* what) const {
    std::vector<double> r;
    for (size_t i = 0; i < flash_ms.size(); ++i) r.push_back(flash_ms[i] / floor_ms[i]);
    const double mid = median_of(r);
    printf("%-32s %8.2f ms  floor %6.2f ms   / floor min %5.2f  median %5.2f  target <= %.1f  %s\n", what,
           median_of(flash_ms), median_of(floor_ms), *std::min_element(r.begin(), r.end()), mid, kTarget,
           mid <= kTarget ? "met" : "NOT MET");
  }
};

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "jffs_bench: %s\n", what);
  exit(1);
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

  // The floor writes into a copy of the simulation file, so that the chip keeps what the file
  // system wrote, and reads from the chip's own file.
  const std::string floor_path = std::string(dir) + "/floor_nand0";
  if (!copy_file(g_path, floor_path)) fail("the floor's copy of the simulation file not made");
  sim_file chip, floor_chip;
  if (!chip.open_map(g_path, false) || !floor_chip.open_map(floor_path, true)) fail("simulation file not mapped");
  std::vector<uint8_t> before(size_t(chip.pages) * kPage);

  auto write_pair = [&](const char* path, std::vector<uint8_t>& bytes, ratios& out, written_pages& last) {
    for (int rep = 0; rep < kReps; ++rep) {
      // New bytes in every page, so that no page is left as it was.
      for (size_t i = 0; i < bytes.size(); i += kPage) bytes[i] ^= 1;
      memcpy(before.data(), chip.base, before.size());
      auto t0 = clk::now();
      if (write_file(path, bytes) != static_cast<int32_t>(kFileBytes)) fail("a flash write failed");
      FIL_vfs_sync_all();
      const double t = ms_since(t0);
      last = pages_changed(before, chip);
      if (last.bytes != bytes) fail("the data pages written do not hold the file's bytes");
      std::vector<fil_jffs_tag> made;
      const double f = floor_write_ms(last, floor_chip, made);
      for (size_t i = 0; i < made.size(); ++i)
        if (made[i].crc != last.tag[i].crc || made[i].ecc != last.tag[i].ecc || made[i].tag_ecc != last.tag[i].tag_ecc)
          fail("the floor's check words differ from the flash file system's");
      out.add(t, f);
    }
  };
  ratios w_norm, w_blk, r_norm, r_blk;
  written_pages pages_norm, pages_blk;
  write_pair("/mnt/sys_nand0/bench.dat", data, w_norm, pages_norm);
  write_pair("/mnt/sys_nand0/avtn_db.bin", image, w_blk, pages_blk);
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
  auto read_pair = [&](const char* path, const std::vector<uint8_t>& want, const written_pages& pages, ratios& out) {
    std::vector<uint8_t> back(kFileBytes), floor_back;
    for (int rep = 0; rep < kReps; ++rep) {
      if (!boot()) fail("flash volume not mounted");
      auto t0 = clk::now();
      const int32_t n = read_file(path, back);
      const double t = ms_since(t0);
      halt();
      if (n != static_cast<int32_t>(kFileBytes) || back != want) fail("a flash read gave other bytes");
      const double f = floor_read_ms(pages, chip, floor_back);
      if (floor_back != want) fail("the floor read other bytes");
      out.add(t, f);
    }
  };
  read_pair("/mnt/sys_nand0/bench.dat", data, pages_norm, r_norm);
  read_pair("/mnt/sys_nand0/avtn_db.bin", image, pages_blk, r_blk);
  chip.unmap();
  floor_chip.unmap();

  printf("system flash: 64 MB chip, about 32 MB of files\n");
  printf("%-40s %10.2f ms   (best of %d)\n", "mount of the full chip", mount, kReps);
  printf("%-40s %10.2f ms   mount / plain read = %.1f\n", "plain read of the simulation file", plain, mount / plain);
  printf("floor: the same data pages written to a copy of the simulation file and read from it, CRC-16 and ECC\n"
         "by plain loops; medians and ratios of %d repetitions\n", kReps);
  w_norm.print("write 1 MB, normal file");
  w_blk.print("write 1 MB, block-mapped file");
  r_norm.print("read 1 MB, normal file");
  r_blk.print("read 1 MB, block-mapped file");
  unlink(floor_path.c_str());
  unlink(g_path.c_str());
  rmdir(dir);
  return 0;
}
