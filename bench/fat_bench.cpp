// Benchmarks of the data card's FAT file system: read and write throughput of a 4 MB file on a
// FAT16 card image through the file calls, next to mcopy of the same file and dd of the same
// bytes of the image, all measured in the same run; the ratios are printed at the end. Reads
// drop the kernel's cached pages before each pass, so every pass goes to the image (through the
// host's page cache, as mcopy and dd do); writes end with a sync, so the bytes reach the image.
// Times are wall-clock times: the tools run in processes of their own.
#include <benchmark/benchmark.h>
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

std::string g_dir, g_img, g_local;
uint64_t g_file_at;   // byte offset of BENCH.BIN's data in the image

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
  std::vector<char> data(kBytes);
  for (uint32_t k = 0; k < kBytes; ++k) data[k] = static_cast<char>(k * 31 + (k >> 12));
  std::ofstream(g_local, std::ios::binary).write(data.data(), kBytes);
  if (sh("mkfs.fat -C -F 16 -n BENCH " + g_img + " 65536") != 0) return false;
  if (sh("mcopy -i " + g_img + " " + g_local + " ::/BENCH.BIN") != 0) return false;
  mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
  tsk_cur_proc = 0;
  hwm_dev_reset();
  hwm_card_det_init();
  hwm_simdev_register();
  fil_vfs_init();
  if (!hwm_card_mounted(0)) return false;
  // Where the file's (contiguous) data lies in the image, for dd.
  fil_nameidata nd{};
  if (fil_path_lookup("/mnt/card0/BENCH.BIN", FIL_LOOKUP_FOLLOW, &nd) != 0) return false;
  fat_vol* v = fat_vol_of(nd.dentry->inode->sb);
  g_file_at = (uint64_t{v->data_start} + uint64_t{fat_i(nd.dentry->inode)->start - 2} * v->sec_per_clus) * v->sect_size;
  fil_path_release(&nd);
  return true;
}

void BM_card_read(benchmark::State& st) {
  int32_t h = FIL_vfs_open("/mnt/card0/BENCH.BIN", FIL_O_READ, 0);
  std::vector<uint8_t> buf(kPiece);
  for (auto _ : st) {
    FIL_vfs_clean_invalidate_cache(h);
    FIL_vfs_seek(h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += kPiece) benchmark::DoNotOptimize(FIL_vfs_read(h, buf.data(), kPiece));
  }
  FIL_vfs_close(h);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void BM_card_write(benchmark::State& st) {
  int32_t h = FIL_vfs_open("/mnt/card0/WRITE.BIN", FIL_O_CREAT | FIL_O_READ | FIL_O_WRITE, 0x777);
  std::vector<uint8_t> buf(kPiece);
  uint8_t v = 0;
  for (auto _ : st) {
    memset(buf.data(), ++v, buf.size());   // changed bytes: every block is written
    FIL_vfs_seek(h, 0, 0);
    for (uint32_t done = 0; done < kBytes; done += kPiece) benchmark::DoNotOptimize(FIL_vfs_write(h, buf.data(), kPiece));
    FIL_vfs_sync_all();
  }
  FIL_vfs_close(h);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void run_tool(benchmark::State& st, const std::string& cmd) {
  for (auto _ : st)
    if (sh(cmd) != 0) {
      st.SkipWithError(cmd.c_str());
      break;
    }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * kBytes);
}

void BM_mcopy_read(benchmark::State& st) { run_tool(st, "mcopy -n -i " + g_img + " ::/BENCH.BIN " + g_dir + "/out.bin"); }
void BM_mcopy_write(benchmark::State& st) { run_tool(st, "mcopy -o -i " + g_img + " " + g_local + " ::/MCOPY.BIN"); }
void BM_dd_read(benchmark::State& st) {
  run_tool(st, "dd if=" + g_img + " of=" + g_dir + "/out.bin bs=65536 iflag=skip_bytes skip=" + std::to_string(g_file_at) +
                   " count=64");
}
void BM_dd_write(benchmark::State& st) {
  run_tool(st, "dd if=" + g_local + " of=" + g_img + " bs=65536 oflag=seek_bytes conv=notrunc seek=" +
                   std::to_string(g_file_at) + " count=64");
}

// Keeps the throughput of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rate;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      std::string name = r.benchmark_name();
      if (it != r.counters.end()) rate[name.substr(0, name.find('/'))] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_card_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_mcopy_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_dd_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_card_write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_mcopy_write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_dd_write)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!setup()) {
    fprintf(stderr, "fat_bench: no card image (mkfs.fat and mtools are needed)\n");
    return 1;
  }
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto ratio = [&](const char* a, const char* b) {
    if (rep.rate.count(a) && rep.rate.count(b) && rep.rate[b] > 0)
      printf("%-14s / %-14s = %.2f\n", a, b, rep.rate[a] / rep.rate[b]);
  };
  printf("\nThroughput ratios (above 1: the kernel is faster):\n");
  ratio("BM_card_read", "BM_mcopy_read");
  ratio("BM_card_read", "BM_dd_read");
  ratio("BM_card_write", "BM_mcopy_write");
  ratio("BM_card_write", "BM_dd_write");
  fil_close_proc_files(0);
  hwm_simdev_close_all();
  sh("rm -rf " + g_dir);
  return 0;
}
