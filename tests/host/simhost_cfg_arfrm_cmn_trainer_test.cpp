// The running trainer in configuration mode on the demo unit configured as airframe 22: AIRFRAME
// CONFIGURATION, the last page of its group, opens the common airframe sub-page, whose GAUGE list
// holds the airframe's titled gauge records. The first gauge's value table (its minimum, band ends
// and maximum) shows beside the identification, engine, speed, tape, fuel and offset boxes; a gauge
// chosen from the list shows its own rows. Each picture is compared with its reviewed reference.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_page_turn.h"
#include "host_trainer.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::area_is_ref;
using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::set_setting;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int START_MS = 60000, DRAW_MS = 60000, PAGE_READY_MS = 1400;
// AIRFRAME CONFIGURATION's place in its group on this unit, the last page.
constexpr int PAGE_TURNS = 6;

// The sub-page right of the engine strip, above the softkeys, and its GAUGES box.
constexpr scrn_rect PAGE = {152, 0, 872, 740};
constexpr scrn_rect GAUGES = {212, 308, 264, 298};

void press(CSimulatorWnd& w, Qt::Key k) {
  QTest::keyPress(&w, k);
  QTest::qWait(60);
  QTest::keyRelease(&w, k);
  QTest::qWait(PAGE_READY_MS);
}

}  // namespace

TEST(CfgTrainer, TheCommonAirframeSubPageListsTheGaugesAndShowsTheChosenGaugesValues) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_VARIANT_DIR)) << DEMO_VARIANT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_VARIANT_DIR), "");
  host_test::clear_settings();
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_EQ(host_test::power_up_in_configuration_mode(w, START_MS), "");
  QTest::qWait(3 * PAGE_READY_MS);

  // The outer knob to the next group, the inner knob to its last page: the identification,
  // engine, gauges (the first gauge, N1, with its two band ends between its minimum and maximum),
  // speeds, tapes, fuel and offset boxes, no text over another.
  press(w, Qt::Key_Down);
  ASSERT_TRUE(host_test::turn_pages(w, PAGE_TURNS)) << "a turn did not move the page";

  capture c;
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_cmn_page", PAGE, &cmp); },
                         DRAW_MS))
      << cmp;

  // The cursor on (at OVERSPEED WARNING RPM), on to the GAUGE list, the list opened on the chosen
  // gauge and one item on: OIL PRESS, whose five bands give seven rows.
  press(w, Qt::Key_Space);
  for (int i = 0; i < 2; ++i) press(w, Qt::Key_Down);
  press(w, Qt::Key_Right);
  press(w, Qt::Key_Right);
  press(w, Qt::Key_Return);
  press(w, Qt::Key_Space);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_cmn_oil_press", GAUGES, &cmp); },
                         DRAW_MS))
      << cmp;
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}
