// Makes the demo unit's nonvolatile memory: the host program runs headless in a scratch
// directory with the test-mode input set, the power key boots the kernel, and the start's
// configuration check formats the unit's system configuration store and the configuration
// module ("/dev/eeprom0") and writes the factory value of every checked item to both, exactly as
// a unit in the test mode is configured. Once the start has passed the process manager (the unit
// halts there while it has no display applications) the window is closed, which powers the
// unit down, and the nonvolatile directory (the airframe folder with the system flash, the
// eeprom and the other files of the unit) is copied to the output directory.
// Usage: mk_demo_unit <output directory>
#include <QApplication>
#include <QSettings>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

namespace fs = std::filesystem;

namespace {

enum : int {
  START_STEP_DONE = 18,       // the integrity task has sent the process manager its start
  BOOT_TRIES = 40,
  WAIT_MS = 120000,
};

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

// Presses the power key until the scheduler runs (a press that comes before the host waits for
// the key is let go and made again).
bool power_up(CSimulatorWnd& w) {
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int tries = 0; tries < BOOT_TRIES; ++tries) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    bool booted = pump_until([] { return TSK_sch_running == 1; }, 1000);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    if (booted) return true;
  }
  return false;
}

// Boots the unit in the test mode in the current directory; true once the start sequence has
// passed the configuration check and the process manager's start.
bool boot_configured() {
  set_setting("TestMode", 1);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  CSimulatorWnd w({"mk_demo_unit"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) {
    fprintf(stderr, "mk_demo_unit: the window was not shown\n");
    return false;
  }
  if (!pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    fprintf(stderr, "mk_demo_unit: the power key did not boot the unit\n");
    return false;
  }
  // A unit without display applications halts at the first process; the kernel's state is
  // read once it has stopped (at the halt, or at the window's close).
  pump_until([] { return TSK_sch_running == 0; }, WAIT_MS);
  w.close();
  if (TSK_sch_running != 0 || sys_integrity_step() < START_STEP_DONE) {
    fprintf(stderr, "mk_demo_unit: the start stopped at step %u\n", sys_integrity_step());
    return false;
  }
  return true;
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

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mk_demo_unit <output directory>\n");
    return 2;
  }
  std::error_code ec;
  fs::path out = fs::absolute(argv[1], ec);
  fs::path work = out;
  work += ".work";
  fs::remove_all(work, ec);
  if (!fs::create_directories(work, ec) || chdir(work.c_str()) != 0) {
    fprintf(stderr, "mk_demo_unit: cannot make %s\n", work.c_str());
    return 1;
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
  {
    QApplication app(app_argc, app_argv);
    fs::remove_all(out, ec);
    if (boot_configured() && copy_nonvol(work / "nonvol", out)) rc = 0;
  }
  if (chdir(out.parent_path().c_str()) == 0) fs::remove_all(work, ec);
  fflush(nullptr);
  // The kernel's threads end with the process.
  _Exit(rc);
}
