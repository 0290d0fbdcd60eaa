// The test-mode unit of the whole-host tests: the demo unit in test mode with the demo data card,
// powered up until the test-code application (process 21) runs and has drawn, and the steps the
// test pages are driven by: a press made again until the screen changes, a turn of the inner knob
// made again until the page's title rows change, and the screen compared with its reviewed
// reference picture.
#pragma once
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"

namespace test_mode {

constexpr uint32_t TEST_CODE_PROC = 21;
constexpr host_test::scrn_rect SCREEN = {0, 0, host_test::SCR_W, host_test::SCR_H};
constexpr uint32_t PAGE_UPDATE_MS = 1000;
constexpr int KEY_HOLD_MS = 300;
// The test page rows the inner knob reaches first.
constexpr int ROW_PICTURE_VIEWER = 2;

// The demo unit in test mode and demo mode, with the demo data card in the first slot: what
// could not be set up, or nothing.
inline std::string set_up_unit() {
  namespace fs = std::filesystem;
  if (!fs::is_directory(DEMO_UNIT_DIR)) return std::string("no demo unit at ") + DEMO_UNIT_DIR;
  const std::string copied = host_test::copy_unit(DEMO_UNIT_DIR);
  if (!copied.empty()) return copied;
  host_test::clear_settings();
  host_test::set_mfd1();
  host_test::set_setting("TestMode", 1);
  host_test::set_setting("DemoMode", 1);
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(host_test::dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  if (ec) return "data card: " + ec.message();
  host_test::set_setting("DatacardIn", 1);
  host_test::set_setting("DatacardIn2", 0);
  return "";
}

inline bool screen_drawn(const host_test::capture& c) {
  for (uint32_t px : c.area(SCREEN))
    if (px != 0) return true;
  return false;
}

// The unit powered up until the test-code application runs and its first page has drawn: what
// did not come, or nothing; *c the last capture.
inline std::string power_up(CSimulatorWnd& w, host_test::capture* c) {
  if (!QTest::qWaitForWindowExposed(&w)) return "the window was not shown";
  if (!host_test::pump_until([] { return TSK_sch_running == 0; }, 5000)) return "the scheduler ran before the power key";
  if (!host_test::power_up(w)) return "the unit did not power up";
  const bool up = host_test::poll_until([&] {
    return TSK_pvg_proc_status(TEST_CODE_PROC) == host_test::PROC_RUNNING && host_test::take_capture(c) &&
           screen_drawn(*c);
  }, map_trainer::START_MS);
  return up ? std::string() : "test-code process state " + std::to_string(TSK_pvg_proc_status(TEST_CODE_PROC));
}

// Waits a page update on the kernel's clock, then presses until the screen changes (at most
// TURNS presses): a press that a busy kernel's key scan missed is made again.
template <class Press>
bool press_until_changed(Press press, host_test::capture* c) {
  const uint32_t at = tsk_ms_counter;
  host_test::poll_until([&] { return tsk_ms_counter - at >= PAGE_UPDATE_MS; }, map_trainer::PAGE_WAIT_MS);
  if (!host_test::take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(SCREEN);
  auto moved = [&] { return host_test::take_capture(c) && c->area(SCREEN) != before; };
  for (int i = 0; i < map_trainer::TURNS; ++i) {
    press();
    if (host_test::poll_until(moved, map_trainer::PAGE_WAIT_MS)) return true;
  }
  return false;
}

// The top rows of the screen, where every test page writes its title. PICTURE VIEWER has none: its
// slide show draws the card's next picture over the whole page area, these rows too, once every
// interval (SLIDE_INTERVAL_MS when the page opens).
constexpr host_test::scrn_rect TITLE_ROWS = {0, 0, host_test::SCR_W, 40};
constexpr uint32_t SLIDE_INTERVAL_MS = 2000;

// True when the title rows stay `title` for longer than one slide of the slide show, on the
// kernel's clock.
inline bool title_held(const std::vector<uint32_t>& title, host_test::capture* c) {
  const uint32_t from = tsk_ms_counter;
  bool same = true;
  const bool waited = host_test::poll_until([&] {
    same = host_test::take_capture(c) && c->area(TITLE_ROWS) == title;
    return !same || tsk_ms_counter - from >= SLIDE_INTERVAL_MS + PAGE_UPDATE_MS / 2;
  }, map_trainer::PAGE_WAIT_MS);
  return waited && same;
}

// One turn of the inner knob (key Right or Left), once the page has had its first update: the
// title rows change. A turn that a busy kernel's key scan missed is made again (at most TURNS
// turns). Away from the slide show, whose own next picture changes the title rows too, the new
// rows count only once they have held for longer than a slide.
inline bool turn_page(CSimulatorWnd& w, Qt::Key key, host_test::capture* c, bool from_slide_show = false) {
  const uint32_t at = tsk_ms_counter;
  host_test::poll_until([&] { return tsk_ms_counter - at >= PAGE_UPDATE_MS; }, map_trainer::PAGE_WAIT_MS);
  if (!host_test::take_capture(c)) return false;
  std::vector<uint32_t> before = c->area(TITLE_ROWS);
  auto retitled = [&] { return host_test::take_capture(c) && c->area(TITLE_ROWS) != before; };
  for (int i = 0; i < map_trainer::TURNS; ++i) {
    host_test::turn(w, key);
    if (!host_test::poll_until(retitled, map_trainer::PAGE_WAIT_MS)) continue;
    if (!from_slide_show || title_held(c->area(TITLE_ROWS), c)) return true;
    before = c->area(TITLE_ROWS);
  }
  return false;
}

// The inner knob turned on from row `from` to row `to`, each turn seen in the title rows: the
// row it did not leave, or -1.
inline int turn_to_row(CSimulatorWnd& w, int from, int to, host_test::capture* c) {
  for (int row = from; row < to; ++row)
    if (!turn_page(w, Qt::Key_Right, c, row == ROW_PICTURE_VIEWER)) return row;
  return -1;
}

// The test-mode unit set up and booted in a window of its own, `body(w, c)` run on it with the
// first page's capture, the window closed: the scheduler stops and the unit stayed quiet, with no
// fault line but those naming `provoked` and no "software error" of the process. The number of
// provoked fault lines.
template <class Body>
uint32_t run_quiet(Body body, const char* provoked = nullptr) {
  uint32_t excepted = 0;
  const std::string set_up = set_up_unit();
  EXPECT_EQ(set_up, "");
  if (!set_up.empty()) return excepted;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    host_test::capture c;
    ASSERT_EQ(power_up(w, &c), "");
    body(w, c);
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err, provoked, &excepted), "") << err;
  EXPECT_EQ(err.find("software error"), std::string::npos) << err;
  return excepted;
}

// Waits until the screen equals its reviewed reference, at most wait_ms. A page whose fields
// filter their values step by step, once per draw, settles after a number of draws rather than
// of seconds: a slowed unit draws less often and takes longer to get there.
inline void expect_screen(const std::string& name, host_test::capture* c, int wait_ms = map_trainer::PAGE_WAIT_MS) {
  std::string cmp;
  const bool same = host_test::poll_until(
      [&] { return host_test::take_capture(c) && host_test::area_is_ref(*c, name, SCREEN, &cmp); }, wait_ms);
  EXPECT_TRUE(same) << name << ": " << cmp;
}

}  // namespace test_mode
