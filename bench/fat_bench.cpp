// Benchmarks of the data card's FAT file system: read and write throughput of a 4 MB file on a
// FAT16 card image through the file calls, next to a floor in the same process that reads and
// writes the same bytes of the image where the file's data lies, in the same 64 KiB pieces, with
// pread and pwrite; all measured in the same run, the ratios printed at the end. Reads drop the
// kernel's cached pages before each pass, so every pass goes to the image (through the host's
// page cache, as the floor does); writes end with the kernel's sync, so the bytes reach the image
// file (the host's page cache: that sync flushes no card image to the disk, and neither does the
// floor). The image is made with
// mkfs.fat and the file put on it with mcopy before the runs. The benchmark fails when the file
// calls read other bytes than the floor, or leave other bytes in the image than the floor writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_fat.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_thread.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

constexpr uint32_t kBytes = 4u << 20;
constexpr uint32_t kPiece = 64u << 10;
char* g_text;   // host answers in low memory: [0] card path, [1024] nonvolatile directory

std::string g_dir, g_img, g_local, g_many;
uint64_t g_file_at;    // byte offset of BENCH.BIN's data in the image
uint64_t g_write_at;   // and of WRITE.BIN's, once it is written
std::vector<uint8_t> g_data;   // BENCH.BIN's bytes
int g_failed = 0;

// Fails the benchmark with a message when a check of its results does not hold.
bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

// The byte offset in the image of a file's data, which lies in one run of clusters (the card is
// new and the files are written whole); false when the file is not there.
bool data_offset(const char* path, uint64_t* at) {
  fil_nameidata nd{};
  if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != 0) return false;
  fat_vol* v = fat_vol_of(nd.dentry->inode->sb);
  *at = (uint64_t{v->data_start} + uint64_t{fat_i(nd.dentry->inode)->start - 2} * v->sec_per_clus) * v->sect_size;
  fil_path_release(&nd);
  return true;
}

// The image's bytes at `at`, read untimed for the checks.
std::vector<uint8_t> image_bytes(uint64_t at, uint32_t n) {
  std::vector<uint8_t> b(n);
  int fd = open(g_img.c_str(), O_RDONLY);
  if (fd < 0 || pread(fd, b.data(), n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) b.clear();
  if (fd >= 0) close(fd);
  return b;
}

int sh(const std::string& cmd) {
  return system(("PATH=/usr/sbin:/sbin:$PATH MTOOLS_SKIP_CHECK=1 " + cmd + " >/dev/null 2>&1").c_str());
}

}  // namespace

extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) {
  switch (rqst) {
    case 8: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_text));
    case 11: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_text + 1024));
    case 17: return 1;
    default: return 204;
  }
}

namespace {

bool setup() {
  char tmpl[] = "/tmp/fat_bench.XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_dir = tmpl;
  g_img = g_dir + "/card.img";
  g_local = g_dir + "/bench.bin";
  void* p = mmap(reinterpret_cast<void*>(uintptr_t{0x3F000000}), 4096, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == MAP_FAILED) return false;
  g_text = static_cast<char*>(p);
  snprintf(g_text, 1024, "%s", g_img.c_str());
  snprintf(g_text + 1024, 1024, "%s/", g_dir.c_str());
  g_data.resize(kBytes);
  for (uint32_t k = 0; k < kBytes; ++k) g_data[k] = static_cast<uint8_t>(k * 31 + (k >> 12));
  std::ofstream(g_local, std::ios::binary).write(reinterpret_cast<const char*>(g_data.data()), kBytes);
  g_many = g_dir + "/many";
  if (sh("mkdir " + g_many) != 0) return false;
  for (int k = 0; k < 1000; ++k) std::ofstream(g_many + "/MANYMANYFILES" + std::to_string(k) + ".TXT");
  if (sh("mkfs.fat -C -F 16 -n BENCH " + g_img + " 65536") != 0) return false;
  if (sh("mcopy -i " + g_img + " " + g_local + " ::/BENCH.BIN") != 0) return false;
  mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
  tsk_cur_proc = 0;
  hwm_dev_reset();
  hwm_card_det_init();
  hwm_simdev_register();
  fil_vfs_init();
  if (!hwm_card_mounted(0)) return false;
  // Where the file's (contiguous) data lies in the image, for the floor.
  return data_offset("/mnt/card0/BENCH.BIN", &g_file_at);
}

void BM_card_read(benchmark::State& st) {
  int32_t h = FIL_vfs_open("/mnt/card0/BENCH.BIN", FIL_O_READ, 0);
  std::vector<uint8_t> buf(kBytes);
  for (auto _ : st) {
    FIL_vfs_clean_invalidate_cache(h);
    FIL_vfs_seek(h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += kPiece) benchmark::DoNotOptimize(FIL_vfs_read(h, buf.data() + done, kPiece));
  }
  FIL_vfs_close(h);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
  check(st, buf == g_data, "the file calls read other bytes than the file holds");
}

void BM_floor_read(benchmark::State& st) {
  int fd = open(g_img.c_str(), O_RDONLY);
  std::vector<uint8_t> buf(kBytes);
  for (auto _ : st)
    for (uint32_t done = 0; done < kBytes; done += kPiece)
      benchmark::DoNotOptimize(pread(fd, buf.data() + done, kPiece, static_cast<off_t>(g_file_at + done)));
  close(fd);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
  check(st, buf == g_data, "the floor read other bytes than the file holds");
}

uint8_t g_last_fill = 0;   // the byte of the last pass of the file calls' write

void BM_card_write(benchmark::State& st) {
  int32_t h = FIL_vfs_open("/mnt/card0/WRITE.BIN", FIL_O_CREAT | FIL_O_READ | FIL_O_WRITE, 0x777);
  std::vector<uint8_t> buf(kPiece);
  uint8_t v = g_last_fill;
  for (auto _ : st) {
    memset(buf.data(), ++v, buf.size());   // changed bytes: every block is written
    FIL_vfs_seek(h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += kPiece) benchmark::DoNotOptimize(FIL_vfs_write(h, buf.data(), kPiece));
    FIL_vfs_sync_all();
  }
  FIL_vfs_close(h);
  g_last_fill = v;
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
  if (!check(st, data_offset("/mnt/card0/WRITE.BIN", &g_write_at), "the written file is not on the card")) return;
  check(st, image_bytes(g_write_at, kBytes) == std::vector<uint8_t>(kBytes, v),
        "the file calls left other bytes in the image than they wrote");
}

// The floor writes where the file calls wrote WRITE.BIN, the byte after theirs.
void BM_floor_write(benchmark::State& st) {
  if (!check(st, g_write_at != 0, "no written file to write over (run BM_card_write first)")) return;
  int fd = open(g_img.c_str(), O_RDWR);
  std::vector<uint8_t> buf(kPiece);
  uint8_t v = g_last_fill;
  for (auto _ : st) {
    memset(buf.data(), ++v, buf.size());
    for (uint32_t done = 0; done < kBytes; done += kPiece)
      benchmark::DoNotOptimize(pwrite(fd, buf.data(), kPiece, static_cast<off_t>(g_write_at + done)));
  }
  close(fd);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
  check(st, image_bytes(g_write_at, kBytes) == std::vector<uint8_t>(kBytes, v), "the floor's bytes are not in the image");
}

// Keeps the throughput of every run for the ratios.
class RatioReporter : public bench_floor::failure_count {
 public:
  std::map<std::string, double> rate;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      std::string name = r.benchmark_name();
      if (it != r.counters.end()) rate[name.substr(0, name.find('/'))] = it->second.value;
    }
    failure_count::ReportRuns(runs);
  }
};

// The FAT run's step of many files (made until the root refuses one, at most 1000, then deleted,
// and written out) against mcopy of the same 1000 empty files into a copy of the image and mdel
// of them.
void BM_fat_run_many_files(benchmark::State& st) {
  const std::string copy = g_dir + "/copy.img";
  auto work = [] {
    fil_test_fat_many_files();
    FIL_vfs_sync_all();
  };
  auto floor = [&] {
    sh("cp " + g_img + " " + copy + " && mcopy -i " + copy + " " + g_many + "/* ::/ ; mdel -i " + copy +
       " '::/MANYMANYFILES*.TXT'");
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(work, floor, 3, 1);
    int32_t h = FIL_vfs_open("/mnt/card0/MANYMANYFILES0.TXT", FIL_O_READ, 0);
    if (h > 0) FIL_vfs_close(h);
    if (!bench_floor::check(st, h < 0, "the run left its files on the card")) return;
    bench_floor::report(st, p, "FAT run's 1000 names / mcopy + mdel of them", 1);
  }
}

}  // namespace

BENCHMARK(BM_fat_run_many_files)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_card_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_floor_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_card_write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_floor_write)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!bench_floor::have_tool("mkfs.fat") || !bench_floor::have_tool("mcopy")) {
    printf("fat_bench: skipped: mkfs.fat (dosfstools) and mcopy (mtools) are needed\n");
    return 0;
  }
  if (!setup()) {
    fprintf(stderr, "fat_bench: no card image (mkfs.fat and mtools are needed)\n");
    return 1;
  }
  RatioReporter rep;
  printf("floor: pread and pwrite of the file's bytes in the image in 64 KiB pieces\n");
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rep);
  auto ratio = [&](const char* a, const char* b, double target) {
    if (!rep.rate.count(a) || !rep.rate.count(b) || rep.rate[b] <= 0) return;
    const double r = rep.rate[a] / rep.rate[b];
    printf("%-14s / %-14s = %.2f  target >= %.2f  %s\n", a, b, r, target, r >= target ? "met" : "NOT MET");
  };
  printf("\nThroughput ratios (above 1: the kernel is faster):\n");
  ratio("BM_card_read", "BM_floor_read", 0.07);
  ratio("BM_card_write", "BM_floor_write", 0.04);
  bench_floor::print_targets();
  fil_close_proc_files(0);
  hwm_simdev_close_all();
  sh("rm -rf " + g_dir);
  return g_failed ? 1 : bench_floor::exit_status(ran);
}
