// Makes the demo unit's nonvolatile memory: the host program runs headless in a scratch
// directory with the test-mode input set, the power key boots the kernel, and the start's
// configuration check formats the unit's system configuration store and the configuration
// module ("/dev/eeprom0") and writes the factory value of every checked item to both, exactly as
// a unit in the test mode is configured. Once the start has passed the process manager and the
// unit has powered down, the window is closed and the nonvolatile directory (the airframe folder
// with the system flash, the eeprom and the other files of the unit) is copied to the output
// directory.
// With a loader card image, the unit boots with that card inserted and the card loader's
// questions are answered YES, so that what the card carries (the demo aviation database) is
// copied into the unit's system flash as a pilot would load it, and verified there before the
// unit is powered down. The card inserted is a copy of the image in the scratch directory: the
// card loader writes to its card, and the image is an input of every unit made from it, some
// made side by side.
// The unit's first process is the generator's own: it puts the system archive into the system
// flash ("/mnt/sys_nand0/sys_files.tkz", which every unit carries and whose entries the
// integrity task verifies once a start), configures the demo's splash picture (the archive into
// "/mnt/sys_nand0/splsh_scrn.zip", airframe item 6263 naming its member, in the unit and in the
// configuration module, as the service would) and powers the unit down, so that the start ends
// there instead of halting at a missing process.
// The unit made is then started once more, in the normal mode and without a card, as the
// trainer starts it: its first process checks that the system archive is whole and that the
// splash archive and the aviation database are in the system flash, and the console must not
// have found the configuration store differing from the configuration module. A unit that fails
// the check is not copied out: the generator says what failed and ends with an error. (In the
// ThreadSanitizer build that start is made by a second run of the generator, with --check-only,
// on the unit copied out: see CHECK_MADE_UNIT.)
// With --rampglide, the demo airport diagrams go into the system flash as
// "/mnt/sys_nand0/rampglide.bin" (flash region 25) with the system archive.
// With --feature items of the airframe feature set are given their byte values in the unit made
// (as the unit's configuration would set them), so that a variant of the demo unit can have a
// feature that the demo unit leaves off.
// With --airframe the unit is configured as that aircraft type (airframe item 6011, in the unit
// and in the configuration module, as the configuration service would), so that a variant of
// the demo unit shows the pages of that airframe.
// With --items the registry items of a text file (a line per item: its tag and its bytes in
// hexadecimal; "#" begins a comment) are written in the unit and in the configuration module after
// the aircraft type, as the configuration service writes an airframe's records (the performance
// data items 17000 to 17063 and the simulator settings 2048 to 2116, which have no copy there, in
// the unit only).
// Usage: mk_demo_unit <output directory> [<loader card image>] [--sys-files <archive>]
//        [--splash <archive> <member>] [--rampglide <image>] [--feature <item>=<value>]...
//        [--airframe <aircraft type>] [--items <file>] [--check-only]
// --check-only: the unit already made in the output directory is only checked, with the same
// arguments as made it.
// Exit status 75: the configuring start or the made unit's next start was halted before its
// process had done its work, or that next start found one of its files missing or broken (see
// RC_START_AGAIN); the build runs the program again (run_until_configured.sh), which makes the
// unit anew.
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "reg_pvg.h"
#include "sim_rqst.h"
#include "sys_ftr_pvg.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"
#include "utl_err.h"

namespace fs = std::filesystem;

namespace {

enum : int {
  START_STEP_DONE = 18,       // the integrity task has sent the process manager its start
  LOADER_STEP = 16,           // the integrity task runs the card loader and opens the regions
  YES_KEY_BIT = 26,           // the softkey that answers YES on the console
  YES_PRESS_MS = 150,
  YES_GAP_MS = 350,
  WAIT_MS = 120000,
  SPLASH_ITEM = 6263,         // the airframe item that names the splash picture's member
  SPLASH_ITEM_SIZE = 40,
  AC_TYPE_ITEM = 6011,        // the airframe item that holds the aircraft type
  AC_TYPE_MAX = 37,           // the highest configured aircraft type (38: none)
  CNFG_PROC = 1,
  CNFG_TASK = 8,
  RC_START_AGAIN = 75,        // exit status: the start lost its race or the unit a file; run again
  AVTN_RGN = 6,               // the flash region of the aviation database
  AVTN_HEAD_BYTES = 64,       // the part of its header that the made unit's check reads
};

const char SPLASH_ARCH[] = "/mnt/sys_nand0/splsh_scrn.zip";
const char SYS_ARCH[] = "/mnt/sys_nand0/sys_files.tkz";
const char AVTN_DB[] = "/mnt/sys_nand0/avtn_db.bin";
const char RAMPGLIDE[] = "/mnt/sys_nand0/rampglide.bin";

// The system archive's bytes, read before the boot; empty: none is written.
std::string g_sys_arch;
// The airport diagrams' image, read before the boot; empty: none is written.
std::string g_rampglide;
// The splash archive's bytes and member name, read before the boot; empty: no splash.
std::string g_splash_arch;
std::string g_splash_member;
// What the configuring process achieved: 0 not run yet, 1 done, a negative error code.
std::atomic<int32_t> g_cnfg_result{0};
// The first process's job: configuring the new unit, or checking it at its next start.
std::atomic<bool> g_checking{false};
// What the check found: 0 not run yet, 1 whole, a negative error code of the first file missing.
std::atomic<int32_t> g_check_result{0};
// The file that the check found missing or broken.
std::atomic<const char*> g_check_file{nullptr};
// Whether the made unit carries the aviation database of a loader card.
bool g_with_card = false;
// The feature items set in the unit made, with their values.
std::vector<std::pair<uint32_t, uint8_t>> g_features;
// The aircraft type the unit made is configured as; negative: the factory value is kept.
int g_ac_type = -1;
// The items of the performance data store, which I/O process B fills in a unit from its
// performance data file.
constexpr uint32_t PERF_FIRST_ITEM = 17000, PERF_LAST_ITEM = 17063;
// The simulator settings of demo mode, which are the unit's own too.
constexpr uint32_t SIM_FIRST_ITEM = 2048, SIM_LAST_ITEM = 2116;
// The registry items written after the aircraft type, in their order: tag and bytes.
std::vector<std::pair<uint32_t, std::string>> g_items;

int32_t write_unit_file(const char* path, const std::string& data) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
  if (h < 0) return h;
  int32_t r = FIL_vfs_truncate(h, 0, 0);
  int32_t n = r < 0 ? r : FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
  int32_t c = FIL_vfs_close(h);
  if (n < 0) return n;
  if (n != static_cast<int32_t>(data.size())) return ERR_IO;
  return c < 0 ? c : ERR_OK;
}

int32_t configure_unit() {
  for (const auto& [item, value] : g_features) {
    uint8_t bytes[SYS_FTR_SET_SIZE] = {value};   // the item's first byte, the rest of it 0
    int32_t r = SYS_pvg_ftr_set(item, bytes);
    if (r != ERR_OK) return r;
  }
  if (g_ac_type >= 0) {
    const uint8_t type = static_cast<uint8_t>(g_ac_type);
    int32_t r = REG_write_and_bkup(AC_TYPE_ITEM, &type, 1);
    if (r != ERR_OK) return r;
  }
  for (const auto& [tag, bytes] : g_items) {
    // The performance data (the stored limit tables) and the simulator settings have no copy in
    // the configuration module.
    const bool own = (tag >= PERF_FIRST_ITEM && tag <= PERF_LAST_ITEM) || (tag >= SIM_FIRST_ITEM && tag <= SIM_LAST_ITEM);
    int32_t r = own ? REG_write(tag, bytes.data(), static_cast<uint32_t>(bytes.size()))
                     : REG_write_and_bkup(tag, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (r != ERR_OK) {
      fprintf(stderr, "mk_demo_unit: item %u was not written (%d)\n", tag, r);
      return r;
    }
  }
  if (!g_sys_arch.empty()) {
    int32_t r = write_unit_file(SYS_ARCH, g_sys_arch);
    if (r != ERR_OK) return r;
  }
  if (!g_rampglide.empty()) {
    int32_t r = write_unit_file(RAMPGLIDE, g_rampglide);
    if (r != ERR_OK) return r;
  }
  if (g_splash_arch.empty()) return 1;
  int32_t r = write_unit_file(SPLASH_ARCH, g_splash_arch);
  if (r != ERR_OK) return r;
  char name[SPLASH_ITEM_SIZE] = {};
  memcpy(name, g_splash_member.data(), g_splash_member.size());
  r = REG_write_and_bkup(SPLASH_ITEM, name, sizeof name);
  return r != ERR_OK ? r : 1;
}

// Opens a unit file for reading and closes it again: ERR_OK when it is there.
int32_t unit_file_there(const char* path) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  FIL_vfs_close(h);
  return ERR_OK;
}

// The made unit at its next start: the system archive whole, the splash archive and the
// aviation database in place.
int32_t check_unit() {
  if (!g_sys_arch.empty()) {
    int32_t r = fil_zip_verify_arch(SYS_ARCH, fil_zip_sys_files_password());
    if (r != ERR_OK) {
      g_check_file.store(SYS_ARCH);
      return r;
    }
  }
  for (const char* path : {SPLASH_ARCH, AVTN_DB, RAMPGLIDE}) {
    if (path == SPLASH_ARCH && g_splash_arch.empty()) continue;
    if (path == AVTN_DB && !g_with_card) continue;
    if (path == RAMPGLIDE && g_rampglide.empty()) continue;
    int32_t r = unit_file_there(path);
    if (r != ERR_OK) {
      g_check_file.store(path);
      return r;
    }
  }
  // The display applications read the aviation database's header from its region at their
  // start: it must read at once, as a database verified before.
  uint8_t head[AVTN_HEAD_BYTES];
  if (g_with_card && HWM_pvg_read_rgn(AVTN_RGN, 0, sizeof head, head) != HWM_RGN_VALID) {
    g_check_file.store(AVTN_DB);
    return ERR_INTEGRITY;
  }
  return 1;
}

// Whether the aviation database's verified state is stored in the unit: its check done, and the
// region states of the registry showing it whole with the file's time of that check.
bool avtn_db_verified_state_stored() {
  const int32_t row = hwm_rgn_row_of(AVTN_RGN);
  if (row < 0 || hwm_rgn_chk_state(static_cast<uint32_t>(row)) != HWM_CHK_DONE) return false;
  hwm_rgn_sts_type stored{};
  if (REG_read(HWM_RGN_STS_TAG, &stored, sizeof stored) != ERR_OK) return false;
  const hwm_rgn_sts_type* now = hwm_rgn_sts();
  return stored.sts[row] == ERR_OK && stored.mtime[row] == now->mtime[row];
}

// A database loaded from the card waits for the integrity task's check, which would come only
// after the unit has been powered down here; the configuring process makes that check itself,
// so that the made unit's starts use the database at once, as a unit that has verified it does.
// Nothing else runs meanwhile: the integrity task is below this process and still at its start.
int32_t verify_avtn_db() {
  hwm_rgn_chk_step();
  if (avtn_db_verified_state_stored()) return 1;
  g_check_file.store(AVTN_DB);
  return ERR_INTEGRITY;
}

// The generator's first process: configures the unit (or checks it), then powers it down (the
// power-down writes the file systems back).
void cnfg_main() {
  TSK_pvg_set_proc_status(5);
  if (g_checking.load()) {
    g_check_result.store(check_unit());
  } else {
    int32_t r = configure_unit();
    if (r == 1 && g_with_card) r = verify_avtn_db();
    g_cnfg_result.store(r);
  }
  hwm_pwrdn(0);
}

tsk_desc_type cnfg_desc() {
  tsk_desc_type d{};
  d.entry = cnfg_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 16384;
  d.data_addr = 0x60100000u;
  d.data_size = 4096;
  // Above the process manager (12) and its loader (13): the unit's other processes are not in
  // this program, and the first one the manager loads halts the unit, so the configuration
  // must be done before the manager goes on.
  d.prio = 10;
  d.ovr_prio = 60;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = 2;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "DEMO CNFG";
  return d;
}
const int32_t CNFG_TASK_IDS[] = {CNFG_TASK};
const tsk_desc_type CNFG_DESCS[] = {cnfg_desc()};

// Runs the window's events until pred holds or ms have passed.
template <class P>
bool pump_until(P pred, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (pred()) return true;
    QTest::qWait(10);
  }
  return pred();
}

void set_setting(const char* name, int value) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue(QString("Simulator Settings/Default/") + name, value);
}

void set_text_setting(const char* name, const std::string& value) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue(QString("Simulator Settings/Default/") + name, QString::fromStdString(value));
}

// The bezel key of a key bit; null when the bezel has none.
const sim_key_def* bezel_key(uint32_t bit) {
  for (const sim_key_def& k : sim_key_tbl)
    if (k.bit == bit) return &k;
  return nullptr;
}

// While the start is at the card loader and the region opening, presses YES now and then: the
// console's questions take a key only after one poll has found none pressed, and a notice that
// waits for any key goes on with it. Keys are pressed only from that step on, never while the
// power-up keys are read.
void answer_loader(CSimulatorWnd& w) {
  const sim_key_def* yes = bezel_key(YES_KEY_BIT);
  if (!yes) return;
  QPoint at((yes->rc.left + yes->rc.right) / 2, (yes->rc.top + yes->rc.bottom) / 2);
  for (int i = 0; i < WAIT_MS / (YES_PRESS_MS + YES_GAP_MS); ++i) {
    uint32_t step = sys_integrity_step();
    if (TSK_sch_running == 0 || step > LOADER_STEP + 1) return;
    if (step >= LOADER_STEP) {
      QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::qWait(YES_PRESS_MS);
      QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::qWait(YES_GAP_MS);
    } else {
      QTest::qWait(YES_PRESS_MS + YES_GAP_MS);
    }
  }
}

// Presses the power key once the host waits for it and holds it until the scheduler runs (the
// unit reads its power-up keys before that, the power key among them), then lets it go. One press
// only: the window hands the kernel every press and release in its order, so a press made again
// while a slow start had not yet reached its scheduler would reach the running unit later as the
// press that powers it down.
bool power_up(CSimulatorWnd& w) {
  if (!pump_until([] { return sim_awaiting_power_key(); }, WAIT_MS)) return false;
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  bool booted = pump_until([] { return TSK_sch_running == 1; }, WAIT_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  return booted;
}

// Boots the unit in the current directory with the settings in place and runs it until its
// first process has powered it down; true once the start sequence has passed the configuration
// check and the process manager's start. With a card, the loader's questions are answered.
bool run_one_start(bool card) {
  CSimulatorWnd w({"mk_demo_unit"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) {
    fprintf(stderr, "mk_demo_unit: the window was not shown\n");
    return false;
  }
  if (!power_up(w)) {
    fprintf(stderr, "mk_demo_unit: the power key did not boot the unit\n");
    return false;
  }
  if (card) answer_loader(w);
  // The generator's first process powers the unit down (a unit whose first process is missing
  // halts there); the kernel's state is read once it has stopped.
  pump_until([] { return TSK_sch_running == 0; }, WAIT_MS);
  // The power-down stops the scheduler first and writes back the file systems after it
  // (the registry's last writes among them); the unit is off once the host waits for the power
  // key again. Closing the window or copying the files before that would lose those writes.
  if (TSK_sch_running == 0 && !pump_until([] { return sim_awaiting_power_key(); }, WAIT_MS)) {
    fprintf(stderr, "mk_demo_unit: the unit did not finish its power-down\n");
    w.close();
    return false;
  }
  w.close();
  if (TSK_sch_running != 0 || sys_integrity_step() < START_STEP_DONE) {
    fprintf(stderr, "mk_demo_unit: the start stopped at step %u\n", sys_integrity_step());
    return false;
  }
  return true;
}

// Boots the unit in the test mode in the current directory; true once the start sequence has
// passed the configuration check and the process manager's start.
bool boot_configured(const std::string& card) {
  set_setting("TestMode", 1);
  set_setting("DatacardIn", card.empty() ? 0 : 1);
  set_setting("DatacardIn2", 0);
  if (!card.empty()) set_text_setting("DatacardPathName", card);
  // The generating start does not test the system archive: its first process writes the archive
  // only after that test would have run and found it missing. The unit's own starts test it.
  hwm_rgn_arch_test_hold(true);
  g_checking.store(false);
  return run_one_start(!card.empty());
}

// A second start in one process is not run under ThreadSanitizer (the host's repeated starts are
// tested in the other builds only); there the unit made is checked by a start of its own, in a
// process of its own (--check-only).
#if defined(__SANITIZE_THREAD__)
constexpr bool CHECK_MADE_UNIT = false;
#else
constexpr bool CHECK_MADE_UNIT = true;
#endif

// The console's lines of a start whose configuration store is not the unit's own.
const char* const UNCONFIGURED[] = {"Updating internal with config module data", "Unknown configuration for",
                                    "Unknown airframe configuration"};

// Reads a whole host file; empty when it cannot be read.
std::string file_text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Starts the made unit as the trainer does (normal mode, no card), its console into log; true
// when its first process found every file whole and the console shows the unit configured.
// *file_lost: a file the configuring start had written was missing or broken, or the start
// halted at the first process this program does not carry before the checking process had done
// its work (it lost the race with the process manager): either way a new attempt can make it.
bool check_made_unit(const fs::path& log, bool* file_lost) {
  *file_lost = false;
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  // The first process verifies the system archive itself; the integrity task's own test stays
  // held as in the generating start, whose test was held and never ran.
  g_checking.store(true);
  g_check_result.store(0);
  fflush(stderr);
  int saved = dup(2);
  int fd = open(log.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (saved < 0 || fd < 0) {
    if (fd >= 0) close(fd);
    if (saved >= 0) close(saved);
    fprintf(stderr, "mk_demo_unit: cannot write %s\n", log.c_str());
    return false;
  }
  dup2(fd, 2);
  close(fd);
  bool ran = run_one_start(false);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  const std::string text = file_text(log);
  bool ok = ran;
  if (ran && g_check_result.load() == 0) {
    // Its halt at the next process came before the check had finished: nothing was found
    // wrong with the unit's files, and a new start can check them.
    fprintf(stderr, "mk_demo_unit: the made unit halted before it was checked; start again\n");
    *file_lost = true;
    ok = false;
  } else if (ran && g_check_result.load() != 1) {
    const char* f = g_check_file.load();
    fprintf(stderr, "mk_demo_unit: the made unit's %s is missing or broken (%d)\n", f ? f : "first process",
            g_check_result.load());
    if (f) *file_lost = true;
    ok = false;
  }
  for (const char* line : UNCONFIGURED) {
    if (text.find(line) == std::string::npos) continue;
    fprintf(stderr, "mk_demo_unit: the made unit's start says \"%s\"\n", line);
    ok = false;
  }
  if (!ok) fprintf(stderr, "mk_demo_unit: the made unit's console:\n%s\n", text.c_str());
  return ok;
}

// The check of a made unit in a process of its own: the unit in out is copied into the work
// directory as its nonvolatile directory and started there. 0: whole; RC_START_AGAIN: it lost a
// file it was given; 1: anything else wrong.
int check_copy_of(const fs::path& out, const fs::path& work) {
  std::error_code ec;
  fs::copy(out, work / "nonvol", fs::copy_options::recursive, ec);
  if (ec) {
    fprintf(stderr, "mk_demo_unit: %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  hwm_rgn_arch_test_hold(true);
  bool file_lost = false;
  if (check_made_unit(work / "check_console.txt", &file_lost)) return 0;
  return file_lost ? RC_START_AGAIN : 1;
}

// Runs this program again with --check-only before its other arguments and waits for it: its
// exit status, or 128 and the signal that ended it.
int check_in_own_process(int argc, char** argv) {
  std::vector<char*> args{argv[0], const_cast<char*>("--check-only")};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) {
    fprintf(stderr, "mk_demo_unit: the made unit's check could not be started\n");
    return 1;
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return 1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Copies the host's nonvolatile directory (its airframe folder with the unit's files) to out.
bool copy_nonvol(const fs::path& nonvol, const fs::path& out) {
  std::error_code ec;
  bool has_folder = false;
  for (const auto& e : fs::directory_iterator(nonvol, ec)) has_folder = has_folder || e.is_directory();
  if (ec || !has_folder) {
    fprintf(stderr, "mk_demo_unit: no airframe folder in %s\n", nonvol.c_str());
    return false;
  }
  fs::copy(nonvol, out, fs::copy_options::recursive, ec);
  if (ec) {
    fprintf(stderr, "mk_demo_unit: %s: %s\n", out.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

// Process 1 of the demo unit's generator, found by the kernel's reference to the first process.
extern "C" {
extern const tsk_hdr_type tsk_cdp_mngr_hdr;
const tsk_hdr_type tsk_cdp_mngr_hdr = {TSK_HDR_MAGIC, CNFG_PROC,  1,           CNFG_TASK, CNFG_TASK_IDS,
                                       CNFG_DESCS,    "8.20au",  "DEMO UNIT", "DEMO CNFG"};
}

namespace {

// The window pins the unit to one processor, as the unit has one: the first the process may use.
// Generators running side by side in a parallel build would then all share that one, and a start
// starved of it answers the loader's question late. Each generator takes one processor of its own
// first, chosen by its process id, which the window keeps.
void pin_to_own_processor() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int pick = static_cast<int>(getpid() % CPU_COUNT(&allowed));
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed) || pick-- > 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
}

// Reads a whole host file into *out; false with a message when it cannot be read or is empty.
bool read_host_file(const char* path, std::string* out) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "mk_demo_unit: cannot read %s\n", path);
    return false;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  if (!ok || out->empty()) {
    fprintf(stderr, "mk_demo_unit: %s is empty or unreadable\n", path);
    return false;
  }
  return true;
}

// Reads the splash archive and checks the member's name; false with a message when either is bad.
bool read_splash(const char* arch, const char* member) {
  if (!read_host_file(arch, &g_splash_arch)) return false;
  g_splash_member = member;
  if (g_splash_arch.empty() || g_splash_member.empty() || g_splash_member.size() >= SPLASH_ITEM_SIZE) {
    fprintf(stderr, "mk_demo_unit: the splash archive is empty or its member name is not 1 to 39 characters\n");
    return false;
  }
  return true;
}

// Reads the registry items of an items file (see --items); false, with the line that is wrong,
// when a line is not a tag and an even number of hexadecimal digits.
bool read_items(const char* path) {
  std::ifstream f(path);
  if (!f) {
    fprintf(stderr, "mk_demo_unit: cannot read %s\n", path);
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(f, line); ++n) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string tag_text, hex, rest;
    if (!(fields >> tag_text)) continue;
    fields >> hex >> rest;
    char* end = nullptr;
    const unsigned long tag = strtoul(tag_text.c_str(), &end, 10);
    bool ok = *end == 0 && tag > 0 && tag < 65536 && rest.empty() && !hex.empty() && hex.size() % 2 == 0 &&
              hex.size() <= 2 * 4096 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    std::string bytes;
    for (size_t i = 0; ok && i < hex.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    if (!ok) {
      fprintf(stderr, "mk_demo_unit: %s:%d: an item is <tag> <bytes in hexadecimal>\n", path, n);
      return false;
    }
    g_items.push_back({static_cast<uint32_t>(tag), bytes});
  }
  return true;
}

}  // namespace

// Makes the unit: boots it configured (with the loader card when there is one), checks it with a
// second start where that runs in one process, and copies it to out. 0 when made; RC_START_AGAIN
// when a new attempt can make it; 1 otherwise.
int make_unit(const std::string& card, const fs::path& out, const fs::path& work) {
  std::error_code ec;
  int rc = 1;
  fs::remove_all(out, ec);
  bool booted = boot_configured(card);
  if (booted && g_cnfg_result.load() == 0) {
    // The unit halted at the first of its processes that this program does not carry before
    // the configuring process had finished (it waited for a lock meanwhile): nothing is
    // wrong with the unit's files, and a new start can do it.
    fprintf(stderr, "mk_demo_unit: the unit halted before it was configured; start again\n");
    booted = false;
    rc = RC_START_AGAIN;
  } else if (booted && g_cnfg_result.load() != 1) {
    const char* f = g_check_file.load();
    fprintf(stderr, "mk_demo_unit: %s (%d)\n",
            f ? "the aviation database did not verify" : "the system archive or the splash picture was not written",
            g_cnfg_result.load());
    booted = false;
  }
  bool file_lost = false;
  if (booted && CHECK_MADE_UNIT && !check_made_unit(work / "check_console.txt", &file_lost)) {
    booted = false;
    // A file written in the configuring start and not found whole at the next one, or a next
    // start halted before its check was done: the unit is made anew from the start (its work
    // directory is cleared first).
    if (file_lost) {
      fprintf(stderr, "mk_demo_unit: the made unit's check did not pass; make it again\n");
      rc = RC_START_AGAIN;
    }
  }
  if (booted && copy_nonvol(work / "nonvol", out)) rc = 0;
  return rc;
}

// The loader card that the unit boots with: a copy of the image given, in the work directory;
// empty when it cannot be made.
std::string copy_of_card(const std::string& card, const fs::path& work) {
  std::error_code ec;
  const fs::path copy = work / "ldr_card.img";
  if (!fs::copy_file(card, copy, fs::copy_options::overwrite_existing, ec)) {
    fprintf(stderr, "mk_demo_unit: cannot copy the loader card %s: %s\n", card.c_str(), ec.message().c_str());
    return std::string();
  }
  return copy.string();
}

int main(int argc, char** argv) {
  std::error_code ec;
  const fs::path start_dir = fs::current_path(ec);
  std::vector<const char*> pos;
  bool check_only = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check-only") {
      check_only = true;
    } else if (a == "--splash" && i + 2 < argc) {
      if (!read_splash(argv[i + 1], argv[i + 2])) return 1;
      i += 2;
    } else if (a == "--sys-files" && i + 1 < argc) {
      if (!read_host_file(argv[i + 1], &g_sys_arch)) return 1;
      i += 1;
    } else if (a == "--rampglide" && i + 1 < argc) {
      if (!read_host_file(argv[i + 1], &g_rampglide)) return 1;
      i += 1;
    } else if (a == "--feature" && i + 1 < argc) {
      unsigned item = 0, value = 0;
      if (sscanf(argv[i + 1], "%u=%u", &item, &value) != 2 || item >= SYS_FTR_ITEM_CNT || value > 255) {
        fprintf(stderr, "mk_demo_unit: a feature is <item>=<value>, item below %u, value below 256\n",
                unsigned(SYS_FTR_ITEM_CNT));
        return 2;
      }
      g_features.push_back({item, uint8_t(value)});
      i += 1;
    } else if (a == "--airframe" && i + 1 < argc) {
      unsigned type = 0;
      char rest = 0;
      if (sscanf(argv[i + 1], "%u%c", &type, &rest) != 1 || type > AC_TYPE_MAX) {
        fprintf(stderr, "mk_demo_unit: an airframe is an aircraft type from 0 to %u\n", unsigned(AC_TYPE_MAX));
        return 2;
      }
      g_ac_type = static_cast<int>(type);
      i += 1;
    } else if (a == "--items" && i + 1 < argc) {
      if (!read_items(argv[i + 1])) return 2;
      i += 1;
    } else if (a.rfind("--", 0) == 0) {
      pos.clear();
      break;
    } else {
      pos.push_back(argv[i]);
    }
  }
  if (pos.size() != 1 && pos.size() != 2) {
    fprintf(stderr,
            "usage: mk_demo_unit <output directory> [<loader card image>] [--sys-files <archive>] "
            "[--splash <archive> <member>] [--rampglide <image>] [--feature <item>=<value>]... "
            "[--airframe <aircraft type>] [--items <file>]\n");
    return 2;
  }
  std::string card = pos.size() == 2 ? fs::absolute(pos[1], ec).string() : std::string();
  g_with_card = !card.empty();
  fs::path out = fs::absolute(pos[0], ec);
  fs::path work = out;
  work += check_only ? ".check" : ".work";
  fs::remove_all(work, ec);
  if (!fs::create_directories(work, ec) || chdir(work.c_str()) != 0) {
    fprintf(stderr, "mk_demo_unit: cannot make %s\n", work.c_str());
    return 1;
  }
  if (!card.empty() && !check_only) {
    card = copy_of_card(card, work);
    if (card.empty()) return 1;
  }
  // A screen that holds the whole bezel, so that the window is not scaled down; only the
  // scratch directory's settings are touched, never the user's.
  fs::path screens = work / "screens.json";
  if (FILE* f = fopen(screens.c_str(), "w")) {
    fputs("{\"screens\": [{\"name\": \"big\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}", f);
    fclose(f);
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "cfg").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  static int app_argc = 1;
  static char arg0[] = "mk_demo_unit";
  static char* app_argv[] = {arg0, nullptr};
  int rc = 1;
  pin_to_own_processor();
  {
    QApplication app(app_argc, app_argv);
    if (check_only) {
      rc = check_copy_of(out, work);
    } else {
      rc = make_unit(card, out, work);
    }
  }
  // Under ThreadSanitizer the unit made is started once more by a process of its own.
  if (!check_only && rc == 0 && !CHECK_MADE_UNIT) {
    if (chdir(start_dir.c_str()) != 0) rc = 1;
    if (rc == 0) rc = check_in_own_process(argc, argv);
    if (rc == RC_START_AGAIN) fprintf(stderr, "mk_demo_unit: the made unit lost a file it was given; make it again\n");
    if (rc != 0) fs::remove_all(out, ec);
  }
  if (chdir(out.parent_path().c_str()) == 0) fs::remove_all(work, ec);
  fflush(nullptr);
  // The kernel's threads end with the process.
  _Exit(rc);
}
