// The running trainer's Airframe menu on the demo directory as run.sh sets it up: each demo unit
// the build makes (the piston airframe of the demo unit, the other engine page families and the
// turboprop airframes with the aircraft-systems pages) installed as an airframe folder of the
// nonvolatile base directory by the install script, and the settings run.sh writes for a new
// demo directory. The menu lists every folder in its order and checks the demo unit's; the
// airframe chosen before the power-up is the one the unit boots (its aircraft type in the
// airframe configuration), and once the unit has drawn the menu is greyed.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CSimulatorWnd.h"
#include "demo_menu_units.h"
#include "host_files.h"
#include "host_trainer.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// The airframe configuration cache of the system services (byte 0: the aircraft type).
extern "C" const uint8_t* iop_arfrm_cnfg;

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int START_MS = 60000, HOLD_MS = 300;
constexpr scrn_rect MFD_AREA = {151, 56, 873, 686};
// The airframe a pilot chooses here, and its aircraft type.
const char CHOSEN[] = "Airframe 23 piston";
constexpr uint8_t CHOSEN_TYPE = 23;

// Installs every demo unit into the demo directory's nonvolatile base directory, as the build's
// demo_unit target does; what failed, or nothing.
std::string install_demo_folders() {
  for (const demo_menu_unit& u : DEMO_MENU_UNITS) {
    std::string out;
    const std::string cmd = sh_quote(CMAKE_EXE) + " -DUNIT=" + sh_quote(u.dir) + " -DNONVOL=" +
                            sh_quote(host_test::dir() + "/nonvol") + " " + sh_quote(std::string("-DNAME=") + u.name) +
                            " -P " + sh_quote(INSTALL_DEMO_UNIT) + " 2>&1";
    if (host_cmd(cmd, &out) != 0) return std::string(u.name) + ": " + out;
  }
  return std::string();
}

// The settings that run.sh writes for a demo directory that has none yet.
bool write_run_sh_settings() {
  const QString path = host_test::settings_file();
  fs::create_directories(fs::path(path.toStdString()).parent_path());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray text = QByteArray("[Simulator Settings\\Default]\nSys_ID_1=0\nSys_ID_2=0\nSys_ID_3=1\nNonvol Path=") +
                          DEMO_DEFAULT_AIRFRAME + "\n";
  return f.write(text) == text.size();
}

// The checked airframe item's text; empty when none is checked.
QString checked_airframe(CSimulatorWnd& w) {
  for (QAction* a : w.airframe_menu()->actions())
    if (a->isChecked()) return a->text();
  return QString();
}

TEST(AirframeTrainer, TheMenuListsTheDemoAirframesAndTheOneChosenBeforeThePowerUpIsTheUnitBooted) {
  ASSERT_EQ(install_demo_folders(), "");
  ASSERT_TRUE(write_run_sh_settings());

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Every demo folder, in the menu's order (case ignored), the demo unit's checked.
  QStringList names;
  for (const demo_menu_unit& u : DEMO_MENU_UNITS) names << u.name;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  EXPECT_EQ(w.airframes(), names);
  QStringList items;
  for (QAction* a : w.airframe_menu()->actions()) items << a->text();
  EXPECT_EQ(items, names);
  EXPECT_EQ(checked_airframe(w), DEMO_DEFAULT_AIRFRAME);
  EXPECT_TRUE(w.airframe_menu()->menuAction()->isEnabled());

  // Another airframe chosen before the power-up: checked, stored, and the unit boots it.
  const qsizetype chosen = names.indexOf(CHOSEN);
  ASSERT_GE(chosen, 0) << "no folder " << CHOSEN;
  w.airframe_menu()->actions()[chosen]->trigger();
  EXPECT_EQ(checked_airframe(w), CHOSEN);
  EXPECT_TRUE(host_test::settings_text().contains(QString("Nonvol Path=") + CHOSEN)) << host_test::settings_text().toStdString();
  if (!pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    w.close();
    testing::internal::GetCapturedStderr();
    FAIL() << "the unit did not power up";
  }
  capture c;
  EXPECT_EQ(host_test::end_power_up_page(w, MFD_AREA, &c, START_MS, HOLD_MS), "");
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(iop_arfrm_cnfg[0], CHOSEN_TYPE);
  // The unit has drawn: no airframe can be chosen until it is powered down.
  w.refresh_menus();
  EXPECT_FALSE(w.airframe_menu()->menuAction()->isEnabled());

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("unknown process image"), std::string::npos) << err;
}

}  // namespace
