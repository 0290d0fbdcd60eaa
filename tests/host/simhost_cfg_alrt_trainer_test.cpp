// The running trainer in configuration mode on the demo unit with a CAS alert set: ALERT
// CONFIGURATION, the page before the last of its group, lists the set's alerts and triggers, and its
// DETAIL view shows the first alert with its logic drawn as a gate diagram; "NODE" lists the
// alert's nodes row by row instead, and a node's trigger is edited in its own row. Each picture is
// compared with its reviewed reference.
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
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::set_setting;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int START_MS = 60000, DRAW_MS = 60000, PAGE_READY_MS = 1400;
// ALERT CONFIGURATION's place in its group on this unit, the page before the last.
constexpr int PAGE_TURNS = 5;

// The two lists, and the alert and trigger blocks with the node area below them.
constexpr scrn_rect LISTS = {19, 32, 986, 686};
constexpr scrn_rect DETAIL = {19, 32, 986, 500};
// The node area, which holds the node list in place of the diagram.
constexpr scrn_rect NODES = {19, 364, 986, 366};
// The alert block's fields before the node list: the cursor starts on the first.
constexpr int FIELDS_BEFORE_NODES = 14;

void press(CSimulatorWnd& w, Qt::Key k) {
  QTest::keyPress(&w, k);
  QTest::qWait(60);
  QTest::keyRelease(&w, k);
  QTest::qWait(PAGE_READY_MS);
}

}  // namespace

TEST(CfgTrainer, AlertConfigurationListsTheSetAndDrawsAnAlertsDiagram) {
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

  // The outer knob to the next group, the inner knob to the page.
  press(w, Qt::Key_Down);
  ASSERT_TRUE(host_test::turn_pages(w, PAGE_TURNS)) << "a turn did not move the page";

  capture c;
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_alrt_lists", LISTS, &cmp); }, DRAW_MS))
      << cmp;
  // "DETAIL": the first alert, an OR of its two triggers' leaves.
  press(w, Qt::Key_F2);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_alrt_detail", DETAIL, &cmp); }, DRAW_MS))
      << cmp;
  // "NODE" (softkey 12): the node list, each node's cells under the headings.
  press(w, Qt::Key_F12);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_alrt_nodes", NODES, &cmp); }, DRAW_MS))
      << cmp;
  // The cursor on, the outer knob on to the node list and along node 0's row to its trigger cell,
  // and one step of the inner knob: node 0's trigger goes from -1 to 0 in its row, and its cell
  // holds the cursor (the reference is the cursor's lit phase; the poll meets it as it blinks).
  press(w, Qt::Key_Space);
  for (int i = 0; i < FIELDS_BEFORE_NODES; ++i) press(w, Qt::Key_Down);
  press(w, Qt::Key_Down);
  press(w, Qt::Key_Right);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_alrt_nodes_trig", NODES, &cmp); }, DRAW_MS))
      << cmp;
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}
