// The running trainer in configuration mode on the demo unit configured as a Cessna 172S: the
// AIRFRAME CONFIGURATION page, the last of its group, shows the airframe's gauge-limit sub-page
// with the engine strip beside it in its test picture (every gauge at its safe minimum); after
// FUEL FLOW's SAFE MAX is turned down and "UPDT EIS" pressed, the strip shows its test picture
// again from the stored limits with the fuel-flow bar's caution band moved, and once the page is
// left the strip is gone. Each picture is compared with its reviewed reference; the whole strip,
// before and after the reload, over more than one flash phase, with no text of it on a light box.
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
// The pages of the group that AIRFRAME CONFIGURATION ends (SERIAL CONFIGURATION, CDU STATUS,
// KEY TEST, DIAGNOSTICS, ETHERNET TEST, ALERT CONFIGURATION and it; VIDEO TEST is not offered
// without video inputs).
constexpr int GROUP_PAGES = 7;
// Captures of a steady strip, apart by less than the flash phase's half second.
constexpr int STEADY_CAPTURES = 8, STEADY_GAP_MS = 170;

// The engine strip at the display's left edge, and the sub-page's ENGINE and GAUGES boxes.
constexpr scrn_rect STRIP = {0, 56, 151, 686};
constexpr scrn_rect LIMITS = {168, 96, 262, 510};
// The strip's fuel-flow bar: its green, yellow and red bands.
constexpr scrn_rect FFLOW_BANDS = {0, 221, 151, 7};

// The strip's width beside the page, and the rows from which the strip's tab would reach right of it.
constexpr int STRIP_RIGHT = 151, TAB_TOP = 524, TAB_RIGHT = 209;
// The GAUGES box's left edge and its last label row ("MAX"), and a row of the edge above the tab.
constexpr int GAUGES_LEFT = 170, GAUGES_BOTTOM = 600, EDGE_ABOVE_TAB = 450;

// Whether the page shows through where the tab would be: the GAUGES box's left edge runs down to
// the box's foot in the colour it has above, and the limit labels there are drawn.
bool page_shows_beside_the_strip(const capture& c) {
  const uint32_t edge = c.rgb(GAUGES_LEFT, EDGE_ABOVE_TAB);
  if (edge == 0) return false;
  for (int y = TAB_TOP; y < GAUGES_BOTTOM; ++y)
    if (c.rgb(GAUGES_LEFT, y) != edge) return false;
  int lit = 0;
  for (int y = TAB_TOP; y < GAUGES_BOTTOM; ++y)
    for (int x = GAUGES_LEFT + 1; x <= TAB_RIGHT; ++x) lit += c.rgb(x, y) != 0;
  return lit > 0;
}

// The captures of a steady strip, spanning more than one flash phase, that are not its reviewed
// picture. Every gauge of the test picture stands at its safe minimum, in no caution or warning
// zone (the engine speed's scale ends at the airframe's red line), so nothing of it flashes; no
// text of the strip shows on a light box.
std::string strip_unlike(capture* c, const std::string& name) {
  std::string out, cmp;
  for (int i = 0; i < STEADY_CAPTURES; ++i) {
    QTest::qWait(STEADY_GAP_MS);
    if (!take_capture(c)) {
      out += "capture " + std::to_string(i) + " failed; ";
      continue;
    }
    if (area_is_ref(*c, name, STRIP, &cmp)) continue;
    out += "capture " + std::to_string(i) + ": " + cmp + "; ";
  }
  return out;
}

void press(CSimulatorWnd& w, Qt::Key k) {
  QTest::keyPress(&w, k);
  QTest::qWait(60);
  QTest::keyRelease(&w, k);
  QTest::qWait(PAGE_READY_MS);
}

}  // namespace

TEST(CfgTrainer, AirframeConfigurationShowsTheLimitsBesideTheEngineStripsTestPicture) {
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

  // The outer knob to the next group, the inner knob to its last page.
  press(w, Qt::Key_Down);
  ASSERT_TRUE(host_test::turn_pages(w, GROUP_PAGES - 1)) << "a turn did not move the page";

  capture c;
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_c172s_limits", LIMITS, &cmp); },
                         DRAW_MS))
      << cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_c172s_strip", STRIP, &cmp); },
                         DRAW_MS))
      << cmp;
  // Nothing of the strip reaches over the page: right of the strip's width the page is seen.
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && page_shows_beside_the_strip(c); }, DRAW_MS))
      << "the strip covers the page from x " << STRIP_RIGHT << " to " << TAB_RIGHT << " below y " << TAB_TOP;
  EXPECT_EQ(strip_unlike(&c, "cfg_arfrm_c172s_strip"), "");
  const capture before = c;

  // The cursor to the gauge list (the fourth field), FUEL FLOW chosen from it, the cursor on to
  // its SAFE MAX, turns of the small knob (Left and Right one step, Page Up and Page Down a fast
  // turn of five), and "UPDT EIS" (softkey 10): the strip is drawn again from the stored limits
  // and its band moves.
  press(w, Qt::Key_Space);
  for (int i = 0; i < 3; ++i) press(w, Qt::Key_Down);
  press(w, Qt::Key_Right);   // the list opens on the chosen gauge
  press(w, Qt::Key_Right);
  press(w, Qt::Key_Right);
  press(w, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) press(w, Qt::Key_Down);
  for (int i = 0; i < 3; ++i) press(w, Qt::Key_Left);
  // 17 gph down by three to 14; a fast turn up stops at CAUTION MAX 18, one down goes to 13, and
  // a single step up back to 14: the band shows 14 only when both fast turns moved by five.
  press(w, Qt::Key_PageDown);
  press(w, Qt::Key_PageUp);
  press(w, Qt::Key_Right);
  press(w, Qt::Key_F10);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_c172s_fflow_safe_max", FFLOW_BANDS, &cmp); },
                         DRAW_MS))
      << cmp;
  EXPECT_FALSE(area_is_ref(before, "cfg_arfrm_c172s_fflow_safe_max", FFLOW_BANDS, &cmp, false)) << "the band did not move";
  // The whole strip as before the reload but for the band, over more than one flash phase.
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "cfg_arfrm_c172s_strip_updt_eis", STRIP, &cmp); },
                         DRAW_MS))
      << cmp;
  EXPECT_EQ(strip_unlike(&c, "cfg_arfrm_c172s_strip_updt_eis"), "");
  press(w, Qt::Key_Space);

  // Back to the page before: the sub-page closes and the strip goes with it.
  press(w, Qt::Key_Left);
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && !host_test::area_is_ref(c, "cfg_arfrm_c172s_strip", STRIP, &cmp, false); },
                         DRAW_MS))
      << "the strip stayed";
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}
