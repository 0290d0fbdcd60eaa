// The SYSTEM UPLOAD page's protected configuration archive against the zip library reading the
// same entries alone, in the same run: a 3 MB archive of configuration files (made here by
// `7z a -tzip -mem=AES256` with the first archive password of the kernel settings) on the
// kernel's RAM file system, unpacked into "/shr_mem" by the page's call (the password chosen by
// reading every entry through its check, the declared total, then every entry inflated and
// written against the 3 MB budget), and read through their integrity checks by the runtime's
// zip layer (key derivation, AES, authentication code, inflate and CRC once per entry, nothing
// written): the floor. Run by hand (./bench/upld_arch_bench); prints the times' medians and the
// ratio's minimum and median over the rounds. The password choice reads the archive once more
// than the floor, so a ratio near 2 is what the algorithm itself costs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "krnl_boot.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "plat_thread.h"
#include "rt_tst_lib.h"
#include "upld_tst_lib.h"

extern "C" int SIM_get_timescale(void) { return 0; }
extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }

namespace {

const rt_tst_fns& Z = rt_tst_lib_fns;
const upld_tst_fns& U = upld_tst_lib_fns;
const int kRounds = bench_floor::reps(7);
constexpr uint32_t kFiles = 24, kFileBytes = 120000;   // 2.9 MB of configuration text
constexpr uint32_t EV_JOB = 0x100;

std::function<void()> g_job;
std::atomic<bool> g_done{false};

void job_task() {
  uint32_t bits = 0;
  TSK_pvg_wait_evnt(&bits);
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

// An .ini file of sections and keys, with some noise so that deflate has work.
std::string ini_text(uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (uint32_t n = 0; s.size() < kFileBytes; ++n) {
    if (n % 20 == 0) s += "[UNIT." + std::to_string(n / 20) + "]\r\n";
    s += "key_" + std::to_string(n) + "=" + std::to_string(rng()) + "\r\n";
  }
  s.resize(kFileBytes);
  return s;
}

std::string sh_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main() {
  char t[] = "/tmp/upld_arch_benchXXXXXX";
  const std::string dir = mkdtemp(t);
  const std::string pw = krnl_setting("cfg_arch_password_1");
  if (!bench_floor::have_tool("7z")) {
    printf("upld_arch_bench: skipped: 7z (p7zip-full) is needed\n");
    return 0;
  }
  if (pw.empty()) {
    printf("no archive password in the kernel settings\n");
    return 1;
  }
  system(("mkdir -p " + dir + "/src/cfg").c_str());
  for (uint32_t i = 0; i < kFiles; ++i)
    std::ofstream(dir + "/src/cfg/unit_" + std::to_string(i) + ".ini", std::ios::binary) << ini_text(i);
  if (system(("cd " + dir + "/src && 7z a -tzip -mem=AES256 -p" + sh_quote(pw) + " ../a.tkz . >/dev/null").c_str()) != 0) {
    printf("7z failed\n");
    return 1;
  }
  std::ifstream in(dir + "/a.tkz", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string arch = ss.str();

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
    FIL_vfs_mkdir("/mnt/card0", 0x777);
    FIL_vfs_mkdir("/shr_mem", 0x777);
    const int32_t h = FIL_vfs_open("/mnt/card0/avtn_cfg.tkz", FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
    FIL_vfs_write(h, arch.data(), static_cast<uint32_t>(arch.size()));
    FIL_vfs_close(h);
  });
  std::vector<double> ours, floor;
  for (int r = 0; r < kRounds && ok; ++r) {
    int32_t a = 0, b = 0;
    char base[CNFG_UPLD_PATH] = {};
    // The floor and ours in turn, first one then the other.
    for (int k = 0; k < 2 && ok; ++k) {
      const bool floor_now = (r + k) % 2 == 0;
      const double t0 = now_s();
      ok = in_task([&] {
        if (floor_now) b = Z.test_all("/mnt/card0/avtn_cfg.tkz", pw.c_str());
        else a = U.open_arch(base, sizeof base);
      });
      (floor_now ? floor : ours).push_back(now_s() - t0);
      if (!floor_now) in_task([] { U.remove_tree(); });
    }
    if (a != 0 || b != 0) {
      printf("failed: unpacked %d, read %d\n", a, b);
      ok = false;
    }
  }
  if (!ok) return 1;
  std::vector<double> ratio;
  for (size_t i = 0; i < ours.size(); ++i) ratio.push_back(ours[i] / floor[i]);
  printf("archive %zu bytes, %u entries, %.1f MB unpacked\n", arch.size(), kFiles, kFiles * double(kFileBytes) / 1e6);
  const double target = 3.1;
  printf("unpack %.1f ms, read alone %.1f ms, ratio min %.2f median %.2f  target <= %.1f  %s\n", median(ours) * 1e3,
         median(floor) * 1e3, *std::min_element(ratio.begin(), ratio.end()), median(ratio), target,
         median(ratio) <= target ? "met" : "NOT MET");
  system(("rm -rf " + dir).c_str());
  return 0;
}
