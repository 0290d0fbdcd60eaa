// The test application's runtime against the tools and the C library doing the same work in
// the same run: a 50 MB directory tree (made here in a temporary directory) zipped by the
// runtime's zip layer on the kernel's RAM file system and by `7z a -tzip -mmt=1` (one thread)
// on the host, then extracted by the runtime and by `unzip`, as MB/s ratios; and MAL pool
// allocation and free pairs next to glibc malloc and free on the same sequence of sizes. Run by
// hand (./bench/rt_tst_bench); prints the ratios' minimum and median over the rounds.
//
// The tools run as child processes through the shell; their start-up is not part of the work.
// Each round therefore also times the same command doing nothing, and the tool's time is the
// difference: 7z zipping an empty directory into a new archive, and unzip asked for a member
// that the same archive does not hold (it starts, reads the archive's directory and extracts
// nothing). What is left is the tool's reading, compressing or inflating, and writing.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "krnl_boot.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "rt_tst_lib.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

const rt_tst_fns& Z = rt_tst_lib_fns;
const int kRounds = bench_floor::reps(5);
constexpr uint32_t kFiles = 40, kFileBytes = 1250000;   // 50 MB in 4 directories
constexpr uint32_t EV_JOB = 0x100;

std::function<void()> g_job;
std::atomic<bool> g_done{false};

void job_task() {
  uint32_t bits = 0;
  TSK_pvg_wait_evnt(&bits);   // the start event
  for (;;) {
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if ((bits & EV_JOB) && g_job) {
      g_job();
      g_done = true;
    }
  }
}

// Runs f in the kernel task; false when it did not end within ten minutes.
bool in_task(std::function<void()> f) {
  g_job = std::move(f);
  g_done = false;
  krnl_host_send(1, EV_JOB);
  for (int i = 0; i < 6000000 && !g_done; ++i) {
    timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  return g_done;
}

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Half text, half noise: deflate has work on both.
std::string file_data(uint32_t seed) {
  std::string s(kFileBytes, '\0');
  std::mt19937 rng(seed);
  for (uint32_t i = 0; i < kFileBytes; ++i)
    s[i] = (i / 4096) % 2 ? static_cast<char>(rng()) : static_cast<char>("flight plan leg "[i % 16]);
  return s;
}

std::string file_name(uint32_t i) { return "d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".bin"; }

int sh(const std::string& dir, const std::string& cmd) { return system(("cd '" + dir + "' && " + cmd).c_str()); }

// A tool's command timed, less the same tool's start-up: the command `idle` that does no work,
// timed right after it. Seconds; negative when the command failed.
double tool_s(const std::string& dir, const std::string& work, const std::string& idle) {
  double t0 = now_s();
  if (sh(dir, work) != 0) return -1;
  const double busy = now_s() - t0;
  t0 = now_s();
  (void)sh(dir, idle);
  return busy - (now_s() - t0);
}

// Rates: our rate over the tool's, at least the target.
void print_ratio(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs, double target) {
  std::vector<double> r;
  for (size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / theirs[i]);
  const double mid = median(r);
  printf("%-34s ours %7.1f MB/s  tool %7.1f MB/s  ratio min %.2f median %.2f  target >= %.2f  %s\n", what,
         median(ours), median(theirs), *std::min_element(r.begin(), r.end()), mid, target, mid >= target ? "met" : "NOT MET");
}

}  // namespace

int main() {
  if (!bench_floor::have_tool("7z") || !bench_floor::have_tool("unzip")) {
    printf("rt_tst_bench: skipped: 7z (p7zip-full) and unzip are needed\n");
    return 0;
  }
  char t[] = "/tmp/rt_tst_benchXXXXXX";
  const std::string dir = mkdtemp(t);
  std::vector<std::string> data(kFiles);
  sh(dir, "mkdir -p tree/d0 tree/d1 tree/d2 tree/d3");
  for (uint32_t i = 0; i < kFiles; ++i) {
    data[i] = file_data(i);
    std::ofstream(dir + "/tree/" + file_name(i), std::ios::binary) << data[i];
  }
  const double mb = kFiles * double(kFileBytes) / 1e6;

  // The kernel with one task that runs the jobs.
  mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE);
  tsk_reset();
  tsk_load_hdr(0, &tsk_krnl_hdr);
  krnl_hold_start();
  fil_vfs_init();
  static const int32_t ids[1] = {1};
  static tsk_desc_type descs[1] = {test_desc(job_task, 40, "bench")};
  static tsk_hdr_type hdr = test_hdr(17, 1, ids, descs);
  tsk_load_hdr(17, &hdr);
  tsk_boot_dispatch();
  plat_sleep_ms(200);
  krnl_host_send(1, TSK_EVNT_START);
  plat_sleep_ms(50);

  bool ok = in_task([&] {
    for (const char* d : {"/tree", "/tree/d0", "/tree/d1", "/tree/d2", "/tree/d3"}) FIL_vfs_mkdir(d, 0x777);
    for (uint32_t i = 0; i < kFiles; ++i) {
      int32_t h = FIL_vfs_open(("/tree/" + file_name(i)).c_str(), FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      FIL_vfs_write(h, data[i].data(), kFileBytes);
      FIL_vfs_close(h);
    }
  });
  std::vector<double> zip_ours, zip_7z, unz_ours, unz_tool;
  for (int r = 0; r < kRounds && ok; ++r) {
    int32_t res = 0;
    double t0 = now_s();
    ok = in_task([&] {
      FIL_vfs_delete("/t.zip");
      res = Z.zip_dir("/t.zip", FIL_ZIP_FL_DIRS | 3, "/tree", nullptr, nullptr);
    });
    zip_ours.push_back(mb / (now_s() - t0));
    if (res != 0) {
      printf("zipping failed: %d\n", res);
      ok = false;
    }
    sh(dir, "rm -f t.zip e.zip && mkdir -p empty");
    const double s7 = tool_s(dir, "cd tree && 7z a -tzip -mmt=1 ../t.zip . >/dev/null",
                             "cd empty && 7z a -tzip -mmt=1 ../e.zip . >/dev/null");
    if (s7 <= 0) {
      printf("7z a failed\n");
      ok = false;
    }
    zip_7z.push_back(mb / s7);
  }
  // Extraction, the tree gone from the RAM file system to leave room.
  ok = ok && in_task([] { fil_usr_rm_dir_tree("/tree"); });
  for (int r = 0; r < kRounds && ok; ++r) {
    int32_t res = 0;
    double t0 = now_s();
    ok = in_task([&] {
      fil_usr_rm_dir_tree("/out");
      res = Z.extract_all("/t.zip", "/out", nullptr);
    });
    unz_ours.push_back(mb / (now_s() - t0));
    if (res != 0) {
      printf("extraction failed: %d\n", res);
      ok = false;
    }
    sh(dir, "rm -rf out && mkdir out");
    const double su = tool_s(dir, "cd out && unzip -q ../t.zip", "cd out && unzip -q ../t.zip no_such_member 2>/dev/null");
    if (su <= 0) {
      printf("unzip failed\n");
      ok = false;
    }
    unz_tool.push_back(mb / su);
  }
  // The extracted tree is the tree.
  if (ok) {
    uint32_t same = 0;
    in_task([&] {
      std::string buf(kFileBytes, '\0');
      for (uint32_t i = 0; i < kFiles; ++i) {
        int32_t h = FIL_vfs_open(("/out/" + file_name(i)).c_str(), FIL_O_READ, 0);
        if (h < 0) continue;
        same += FIL_vfs_read(h, buf.data(), kFileBytes) == static_cast<int32_t>(kFileBytes) && buf == data[i];
        FIL_vfs_close(h);
      }
    });
    if (same != kFiles) {
      printf("extracted files differ: %u of %u equal\n", same, kFiles);
      ok = false;
    }
  }

  // MAL pairs against malloc/free: the same sizes, allocated in blocks of 64 and freed in a
  // shuffled order.
  std::vector<double> mal_ns, libc_ns;
  const uint32_t pool_bytes = 8u << 20;
  std::vector<uint8_t> pool_mem(pool_bytes + 8);
  std::mt19937 rng(7);
  std::vector<uint32_t> sizes(1 << 16);
  for (uint32_t& s : sizes) s = 8 + rng() % (rng() % 16 == 0 ? 60000 : 500);
  std::vector<uint32_t> order(64);
  for (uint32_t i = 0; i < 64; ++i) order[i] = (i * 37) % 64;
  Z.mal_init();
  mal_pool_cnfg c{nullptr, nullptr, pool_mem.data(), pool_bytes};
  const int32_t pool = Z.mal_add_pool(&c);
  void* held[64];
  std::function<void()> mal_run = [&] {
    for (size_t b = 0; b < sizes.size(); b += 64) {
      for (uint32_t i = 0; i < 64; ++i) held[i] = Z.mal_alloc(sizes[b + i], pool);
      for (uint32_t i = 0; i < 64; ++i) Z.mal_free(held[order[i]], pool);
    }
  };
  std::function<void()> libc_run = [&] {
    for (size_t b = 0; b < sizes.size(); b += 64) {
      for (uint32_t i = 0; i < 64; ++i) held[i] = malloc(sizes[b + i]);
      for (uint32_t i = 0; i < 64; ++i) free(held[order[i]]);
    }
  };
  mal_run();
  libc_run();
  for (int r = 0; r < 9; ++r) {
    double t0 = now_s();
    (r % 2 ? libc_run : mal_run)();
    double t1 = now_s();
    (r % 2 ? mal_run : libc_run)();
    double t2 = now_s();
    const double first = (t1 - t0) * 1e9 / sizes.size(), second = (t2 - t1) * 1e9 / sizes.size();
    mal_ns.push_back(r % 2 ? second : first);
    libc_ns.push_back(r % 2 ? first : second);
  }

  printf("\n%.1f MB tree of %u files, %d rounds\n", mb, kFiles, kRounds);
  if (ok) {
    print_ratio("zip (runtime vs 7z a, one thread)", zip_ours, zip_7z, 0.6);
    print_ratio("extract (runtime vs unzip)", unz_ours, unz_tool, 1.3);
    printf("(the tools' times less their start-up, timed as the same command doing no work)\n");
  } else {
    printf("zip rounds did not complete\n");
  }
  std::vector<double> r;
  for (size_t i = 0; i < mal_ns.size(); ++i) r.push_back(mal_ns[i] / libc_ns[i]);
  const double mal_target = 2.7;
  printf("%-34s mal %6.1f ns  malloc %6.1f ns  time ratio min %.2f median %.2f  target <= %.1f  %s\n",
         "alloc+free pair (MAL vs glibc)", median(mal_ns), median(libc_ns), *std::min_element(r.begin(), r.end()),
         median(r), mal_target, median(r) <= mal_target ? "met" : "NOT MET");
  sh("/tmp", "rm -rf '" + dir + "'");
  fflush(stdout);
  _exit(ok ? 0 : 1);
}
