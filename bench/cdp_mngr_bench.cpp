// The display manager's start on the kernel: from the process manager's call that creates
// process 1 ("sys_cdp_mngr.exe") until the manager publishes its region
// "/shr_mem/cdp_mngr_intf.shr" (fonts and textures in it, the splash halves included), against a
// floor timed in the same run: the work of `7z e` of the same members of the same archives with
// the same passwords from the kernel settings, done in this process on one thread
// (bench_zip_floor.h: the archive read, its directory once, and per member the key derivation,
// the verifier, AES, the authentication code, inflate and the CRC), so that no child's start-up
// is in the timed part. Before the rounds, 7z itself extracts the members to a pipe and its
// bytes must equal the floor's (a different count fails the benchmark), and the floor's key
// derivation is checked against OpenSSL's PKCS5_PBKDF2_HMAC. The kernel runs as the
// manager's kernel tests run it (their fixture: the registry, the tests' drawing device, the
// applications as stand-ins, the tick driven by this program); each repetition boots a fresh
// kernel and times one start, and the floor runs before or after it in turn. The target: the
// start with the system archive within 1.3 times the floor. Run by hand (./bench/cdp_mngr_bench).
//
// Two flash contents:
// - the demo unit's splash: the archive made by tools/demo_unit/mk_demo_splash.sh (a 512 x 640
//   32-bit picture, AES-256) in a temporary folder and item 6263 naming its member, with no system
//   archive (the demo unit's holds only the boot logo, none of the table's pictures), so the
//   table's other 70 pictures are looked up and not found;
// - the same with a system archive "sys_files.tkz" holding the table's 70 pictures (one 128 x 128
//   32-bit uncompressed TGA by ImageMagick under every name, AES-256 by 7z): every slot loads.
//
// What the manager's start does that 7z (and so the floor) does not, so that the ratio reads honestly: the creation
// of process 1 and its two tasks, the resource library's colour maps at the task's attach, the
// airframe configuration cache read from the registry, the graphics pools and the 1024 x 768
// window, the seven texture-font records built from the resource fonts, 72 texture names with
// their parameters, the full mipmap chain of every picture (512 x 512 and 512 x 128 for the
// splash halves) and each level's upload into the drawing device with its pixel conversion. It
// also reads more of the archives than 7z: the splash member is opened twice, the top half read
// through the first 128 rows and then 512 rows, the bottom half's first 128 rows once more
// (1.57 MB inflated and decrypted against 7z's 1.31 MB, a key derivation per open), and the
// system archive is opened and its directory searched once per picture. The floor, as 7z,
// reads each archive's directory once, and derives the key, decrypts, checks and inflates each
// member once.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_host_wait.h"
#include "bench_zip_floor.h"
#include "cdp_mngr_krnl_fixture.h"
#include "mem_pvg.h"

extern char** environ;

// The manager's publication of its region: stamped, after the kernel's own call. The ticks that
// this program steps are counted, so that the report shows how many of them the timed start
// waited for (none: the start does not wait on the clock).
namespace {
std::atomic<uint64_t> g_valid_ns{0};
std::atomic<uint32_t> g_ticks{0};
}

extern "C" void tsk_win_step_ticks(uint32_t n) {
  using fn = void (*)(uint32_t);
  static fn real = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "tsk_win_step_ticks"));
  g_ticks.fetch_add(n, std::memory_order_relaxed);
  if (real) real(n);
}

extern "C" bool mem_usr_share_is_valid(const mem_usr_share_desc* d) {
  using fn = bool (*)(const mem_usr_share_desc*);
  static fn real = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "mem_usr_share_is_valid"));
  const bool ok = real && real(d);
  if (ok && d && d->path && !(d->flags & MEM_USR_SHARE_READER) && strcmp(d->path, STORE) == 0)
    g_valid_ns.store(bench_host::mono_ns(), std::memory_order_release);
  return ok;
}

namespace {

// The applications that the manager's first ticks start, as the kernel tests have them.
MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")

const char SYS_ARCH[] = "/mnt/sys_nand0/sys_files.tkz";
const char SPLASH_MEMBER[] = "demo_splsh.tga";
constexpr uint32_t SLOTS = 72;
constexpr int MAX_TICKS = 5000;   // ticks stepped after the create call before giving up

// The texture table's pictures in the system archive (all rows but the splash halves).
const char* const TABLE_PICTURES[] = {
    "adf_tag.tga_crc", "adf1_arrow.tga_crc", "adf2_arrow.tga_crc", "large_ring.tga_crc", "terrain.tga_crc",
    "desired_bug.tga_crc", "triangle.tga_crc", "checker.tga_crc", "diamond.tga_crc", "vnav.tga_crc",
    "barber_pole.tga_crc", "std_hsi_compass.tga_crc", "std_hsi_compass_no_card.tga_crc",
    "std_hsi_compass_dark.tga_crc", "std_hsi_compass_no_card_dark.tga_crc", "std_hsi_hdg_tag.tga_crc",
    "std_hsi_plane.tga_crc", "std_hsi_ring.tga_crc", "std_hsi_arrow.tga_crc", "std_hsi_arrow_solid.tga_crc",
    "hrzn_center.tga_crc", "hrzn_side.tga_crc", "hrzn_labels.tga_crc", "hrzn_red_arrow.tga_crc",
    "hrzn_fd_guide.tga_crc", "hrzn_fd_guide_hollow.tga_crc", "hrzn_slip_bar.tga_crc", "odom_alt.tga_crc",
    "odom_spd.tga_crc", "odom_spd_red.tga_crc", "odom_spd_yellow.tga_crc", "vspd_indicator.tga_crc",
    "xpnd_reply.tga_crc", "tavrik_earth.tga_crc", "satellite.tga_crc", "Orlenta.tga_crc", "Corvene.tga_crc",
    "arc_gauge.tga_crc", "gauge_arrowhead.tga_crc", "t_pointer.tga_crc", "gauge_needle.tga_crc",
    "gauge_half_needle.tga_crc", "gauge_pointer.tga_crc", "full_wing.tga_crc", "wing_part.tga_crc",
    "gauge_dial.tga_crc", "gauge_arc_bg.tga_crc", "gauge_arc_bg_no_grid.tga_crc", "minimums_bug.tga_crc",
    "lamp_bezel.tga_crc", "lamp_bulb.tga_crc", "dash_line.tga_crc", "dash_line_opaque.tga_crc",
    "dash_line_wide.tga_crc", "dash_line_wide_opaque.tga_crc", "dot_line.tga_crc", "dot_line_wide.tga_crc",
    "control_surface.tga_crc", "range.tga_crc", "tavrik_logo.tga_crc", "ac_type_31.tga_crc", "engine.tga_crc",
    "chklst.tga_crc", "basemap.tga_crc", "rampglide.tga_crc", "terrain2.tga_crc", "apt_terrain.tga_crc",
    "obstacle.tga_crc", "aviation.tga_crc", "chart.tga_crc"};
constexpr size_t PICTURES = sizeof TABLE_PICTURES / sizeof TABLE_PICTURES[0];
static_assert(PICTURES == SLOTS - 2);

// One archive as 7z extracts it: host path, password, members.
struct arch_job {
  std::string path, password;
  std::vector<std::string> members;
};

// The archives on the host, made once: the splash archive always, the system archive when asked.
struct archives {
  std::string dir;
  std::string splash, sys;   // bytes
  size_t splash_member_bytes = 0;
  std::string error;
  bool missing_tool = false;   // error names tools the machine lacks

  archives() {
    char t[] = "/tmp/cdp_mngr_benchXXXXXX";
    if (!mkdtemp(t)) {
      error = "no temporary folder";
      return;
    }
    dir = t;
    if (!bench_floor::have_tool("7z") || !bench_floor::have_tool("convert")) {
      missing_tool = true;
      error = "7z (p7zip-full) and convert (imagemagick) are needed";
      return;
    }
    const std::string gen = std::string(ORL_SOURCE_DIR) + "/tools/demo_unit/mk_demo_splash.sh";
    const std::string settings = std::string(ORL_SOURCE_DIR) + "/config/krnl_settings.ini";
    if (system((sh_quote(gen) + " " + sh_quote(dir + "/splsh_scrn.zip") + " " + SPLASH_MEMBER + " " +
                sh_quote(settings) + " >/dev/null")
                   .c_str()) != 0) {
      error = "mk_demo_splash.sh failed";
      return;
    }
    splash = host_read(dir + "/splsh_scrn.zip");
    splash_member_bytes = host_read(dir + "/" + SPLASH_MEMBER).size();
    std::string list;
    for (const char* p : TABLE_PICTURES) list += " " + sh_quote(p);
    const std::string cmd = "cd " + sh_quote(dir) +
                            " && mkdir -p pics && cd pics && convert -size 128x128 gradient:'#203040'-'#f0c080' "
                            "-alpha on -depth 8 -compress None pic.tga && for n in" + list +
                            "; do cp pic.tga \"$n\"; done && 7z a -tzip -mem=AES256 -p" +
                            sh_quote(fil_zip_sys_files_password()) + " ../sys_files.tkz" + list + " >/dev/null";
    if (system(cmd.c_str()) != 0) {
      error = "the system archive was not made";
      return;
    }
    sys = host_read(dir + "/sys_files.tkz");
  }
  ~archives() {
    if (!dir.empty()) (void)!system(("rm -rf " + sh_quote(dir)).c_str());
  }

  std::vector<arch_job> jobs(bool with_sys) const {
    std::vector<arch_job> j{{dir + "/splsh_scrn.zip", fil_zip_splash_password(), {SPLASH_MEMBER}}};
    if (with_sys) {
      arch_job s{dir + "/sys_files.tkz", fil_zip_sys_files_password(), {}};
      for (const char* p : TABLE_PICTURES) s.members.push_back(p);
      j.push_back(s);
    }
    return j;
  }
};

archives& arch() {
  static archives a;
  return a;
}

// 7z extracting an archive's members to stdout, into /dev/null: nanoseconds from the spawn to
// the child's end, -1 when it failed. With `bytes`, its output is counted into a pipe instead.
double seven_zip_ns(const arch_job& j, size_t* bytes = nullptr) {
  std::vector<std::string> args = {"7z", "e", "-so", "-mmt=1", "-p" + j.password, j.path};
  args.insert(args.end(), j.members.begin(), j.members.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2] = {-1, -1};
  if (bytes && pipe(out) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (bytes) {
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, out[1]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const uint64_t t0 = bench_host::mono_ns();
  int r = posix_spawnp(&pid, "7z", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (bytes) {
    close(out[1]);
    *bytes = 0;
    char buf[65536];
    ssize_t n = 0;
    while (r == 0 && (n = read(out[0], buf, sizeof buf)) > 0) *bytes += static_cast<size_t>(n);
    close(out[0]);
  }
  if (r != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const uint64_t t1 = bench_host::mono_ns();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<double>(t1 - t0) : -1;
}

// The floor: 7z's work on every archive in this process; nanoseconds, -1 when a member failed.
double floor_all_ns(const std::vector<arch_job>& jobs) {
  const uint64_t t0 = bench_host::mono_ns();
  for (const arch_job& j : jobs)
    if (bench_zip_floor::extract_members(j.path, j.password, j.members) < 0) return -1;
  return static_cast<double>(bench_host::mono_ns() - t0);
}

// 7z and the floor agree: the bytes of every archive's members, and the floor's keys equal
// OpenSSL's. An empty string when they do.
std::string floor_checked(const std::vector<arch_job>& jobs) {
  for (const arch_job& j : jobs) {
    size_t out = 0;
    if (seven_zip_ns(j, &out) < 0) return "7z e -so failed on " + j.path;
    const long long got = bench_zip_floor::extract_members(j.path, j.password, j.members);
    if (got != static_cast<long long>(out))
      return "the floor gave " + std::to_string(got) + " bytes, 7z " + std::to_string(out) + " of " + j.path;
    if (!bench_zip_floor::derive_matches_openssl(j.path, j.password))
      return "the floor's keys differ from PKCS5_PBKDF2_HMAC's for " + j.path;
  }
  return "";
}

// The manager's kernel test fixture, driven by hand: one kernel per repetition.
class rig : public MngrOnKernel {
 public:
  void TestBody() override {}
  bool up() {
    SetUp();
    up_ = true;
    return !HasFatalFailure();
  }
  ~rig() override {
    if (up_) TearDown();
  }

  // The flash as the case has it: the splash archive and item 6263 naming its member, and the
  // system archive when there is one.
  bool load_flash(const archives& a, bool with_sys) {
    put_file(SPLASH_ARCH, a.splash);
    if (with_sys) put_file(SYS_ARCH, a.sys);
    char name[40] = {};
    strncpy(name, SPLASH_MEMBER, sizeof name - 1);
    return !HasFatalFailure() && run2([&] { return REG_write(SPLASH_ITEM, name, sizeof name); }) == 0;
  }

  // A lone multi-function display 1 with its navigation process running, as the tests start
  // the manager; then the timed part: the create call of process 1 until its region is
  // published. Nanoseconds, or -1 when the region was not published.
  double start_ns() {
    uint32_t pair[2] = {};
    if (run2([] {
          uint32_t mfd1 = 4;
          return SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1) | SYS_pvg_var_ctrl(58, &mfd1);
        }) != 0 ||
        run2([&] { return TSK_pvg_create_process("sys_nav.exe", 0, pair); }) != 0)
      return -1;
    for (int i = 0; i < 50 && TSK_pvg_proc_status(18) != 5; ++i) step(10);
    g_valid_ns.store(0);
    uint64_t t0 = 0;
    const uint32_t ticks0 = g_ticks.load();
    if (run2([&] {
          t0 = bench_host::mono_ns();
          return TSK_pvg_create_process("sys_cdp_mngr.exe", 0, pair);
        }) != 0)
      return -1;
    for (int i = 0; i < MAX_TICKS && !g_valid_ns.load(std::memory_order_acquire); ++i) step(1);
    const uint64_t t1 = g_valid_ns.load(std::memory_order_acquire);
    // The ticks stepped during the timed start (those of the create call's job included).
    ticks = static_cast<int>(g_ticks.load() - ticks0);
    return t1 ? static_cast<double>(t1 - t0) : -1;
  }

  // The region as its readers see it: published, and the number of slots that hold a picture.
  int loaded_slots() {
    std::string store = raw(STORE);
    if (store.size() != STORE_BYTES || store[9] != 0) return -1;
    int n = 0;
    for (uint32_t s = 0; s < SLOTS; ++s) n += loaded(store, s);
    return n;
  }

  int ticks = 0;

 private:
  bool up_ = false;
};

struct result {
  double mngr_ns = -1, floor_ns = -1;
  int ticks = 0;
  std::string error;
};

// One repetition: a fresh kernel, one manager start, and 7z before or after it.
result one_round(bool with_sys, bool floor_first) {
  result r;
  const archives& a = arch();
  const std::vector<arch_job> jobs = a.jobs(with_sys);
  if (floor_first) r.floor_ns = floor_all_ns(jobs);
  {
    rig k;
    if (!k.up() || !k.load_flash(a, with_sys)) {
      r.error = "the kernel, registry or flash did not come up";
      return r;
    }
    r.mngr_ns = k.start_ns();
    r.ticks = k.ticks;
    if (r.mngr_ns < 0) {
      r.error = "the manager did not publish its region";
      return r;
    }
    const int want = with_sys ? static_cast<int>(SLOTS) : 2;
    const int got = k.loaded_slots();
    if (got != want) {
      r.error = "the region holds " + std::to_string(got) + " pictures instead of " + std::to_string(want);
      return r;
    }
  }
  if (!floor_first) r.floor_ns = floor_all_ns(jobs);
  if (r.floor_ns < 0) r.error = "the floor failed to extract a member";
  return r;
}

// The summary of both times over the repetitions, printed after the runs.
struct timing {
  std::string what;
  std::vector<double> mngr_ms, floor_ms;
};
std::vector<timing>& timings() {
  static std::vector<timing> t;
  return t;
}

void BM_mngr_start(benchmark::State& st, bool with_sys) {
  archives& a = arch();
  if (a.missing_tool) {
    bench_floor::skip(st, a.error);
    return;
  }
  if (!a.error.empty()) {
    st.SkipWithError(a.error.c_str());
    return;
  }
  // 7z's output once: the whole splash member with the settings' password.
  size_t out = 0;
  if (seven_zip_ns(a.jobs(false)[0], &out) < 0 || out != a.splash_member_bytes) {
    st.SkipWithError("7z e -so did not give the splash member back with the splash password");
    return;
  }
  const std::string mismatch = floor_checked(a.jobs(with_sys));
  if (!mismatch.empty()) {
    st.SkipWithError(mismatch.c_str());
    return;
  }
  static int round = 0;
  const std::string what = with_sys ? "manager start, splash and system archive / 7z's work"
                                    : "manager start, demo unit's splash archive / 7z's work";
  // The goal is set for the full system archive; the splash alone is kept from slowing.
  const double target = with_sys ? 1.3 : 5;
  for (auto _ : st) {
    result r = one_round(with_sys, round++ % 2 == 1);
    if (!r.error.empty()) {
      st.SkipWithError(r.error.c_str());
      break;
    }
    bench_floor::report(st, bench_floor::paired{r.mngr_ns, r.floor_ns}, what, target);
    st.counters["ticks"] = r.ticks;
    auto it = std::find_if(timings().begin(), timings().end(), [&](const timing& t) { return t.what == what; });
    if (it == timings().end()) it = timings().insert(timings().end(), timing{what, {}, {}});
    it->mngr_ms.push_back(r.mngr_ns * 1e-6);
    it->floor_ms.push_back(r.floor_ns * 1e-6);
  }
}
BENCHMARK_CAPTURE(BM_mngr_start, demo_unit, false)->Iterations(1)->Repetitions(bench_floor::reps(7))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_mngr_start, with_system_archive, true)->Iterations(1)->Repetitions(bench_floor::reps(7))->UseManualTime()->Unit(benchmark::kMillisecond);

void print_timings() {
  if (timings().empty()) return;
  printf("\ntimes over the repetitions (ms):\n");
  for (const timing& t : timings()) {
    printf("%-58s\n", t.what.c_str());
    printf("  %-56s min %8.2f  median %8.2f\n", "manager start to its published region", *std::min_element(t.mngr_ms.begin(), t.mngr_ms.end()),
           bench_floor::median(t.mngr_ms));
    printf("  %-56s min %8.2f  median %8.2f\n", "7z's work on the same members, in this process", *std::min_element(t.floor_ms.begin(), t.floor_ms.end()),
           bench_floor::median(t.floor_ms));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_floor::failure_count rep;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rep);
  print_timings();
  bench_floor::print_targets();
  benchmark::Shutdown();
  return bench_floor::exit_status(ran);
}
