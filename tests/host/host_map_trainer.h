// What the map trainer tests share: the demo unit as run.sh sets it up (multi-function display 1
// with the demo data card) booted on the offscreen host to its first page, NAVIGATION MAP; a run
// on it that must leave the unit quiet (no fault line, no record for the error log); the FMS
// inner knob's steps through the map page group; and a page's pictures (its title in the status
// box, page area and softkeys) against their reviewed references.
#pragma once
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_files.h"
#include "host_trainer.h"
#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

namespace map_trainer {

namespace fs = std::filesystem;

using host_test::bezel_key;
using host_test::capture;
using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::SCR_H;
using host_test::SCR_W;
using host_test::set_setting;
using host_test::take_capture;
using host_test::write_host;

constexpr uint32_t MFD_PROC = 2, PWRP_PROC = 9, RUNNING = 5, ENT_BIT = 53;
#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the unit's start, which checks the demo card's databases (the chart
// databases among them) before its first applications run, took over a minute to reach the
// power-up page with two units side by side; the other two builds keep the minute.
constexpr int START_MS = 150000;
#else
constexpr int START_MS = 60000;
#endif
// How long a knob's key is held for one step (by the window's clock and the kernel's), how long a
// page is given to show after a turn and to draw all of its picture (the map task draws the view
// of a page anew, which on a loaded machine under a sanitizer takes many seconds), how many turns
// are made for one step at most, and the update period of the slowest of the group's pages.
constexpr int KNOB_HOLD_MS = 100, PAGE_WAIT_MS = 30000, DRAW_WAIT_MS = 60000, TURNS = 3;
constexpr uint32_t PAGE_UPDATE_MS = 1000;

// The page's title (the status box's lower row), the multi-function display's page area (without
// its top rows, which the page-top pictures hold, and right of the place where the engine strip's
// tab stands on a unit with the engine display thumbnail) and the softkey bar.
constexpr scrn_rect TITLE = host_test::PAGE_TITLE, PAGE = {209, 80, 815, 662}, BAR = {0, SCR_H - 26, SCR_W, 26};
// The multi-function display's whole page window below the navigation bar, which the ENGINE page
// fills, and the first softkey of the bar (ENGINE on the demo unit).
constexpr scrn_rect MFD_WND = {0, 56, SCR_W, 686};
constexpr uint32_t SKEY_1_BIT = 0;
// How long a softkey is held.
constexpr int SKEY_HOLD_MS = 300;

// Waits until the screen shows the page's three reviewed pictures, each at most DRAW_WAIT_MS:
// a page draws its map window, its softkeys and its title at its own updates.
inline void expect_page(const std::string& page, capture* c) {
  const struct {
    const char* part;
    scrn_rect r;
  } parts[] = {{"title", TITLE}, {"page", PAGE}, {"skeys", BAR}};
  for (const auto& p : parts) {
    const std::string name = page + "_" + p.part;
    std::string cmp;
    const bool same =
        poll_until([&] { return take_capture(c) && host_test::area_is_ref(*c, name, p.r, &cmp, false); }, DRAW_WAIT_MS);
    EXPECT_TRUE(same) << name << ": " << cmp;
    if (!same) write_host(fs::path(TRAINER_PICTURE_DIR) / (name + "_screen.bmp"), c->bytes);
  }
}

// Waits until the area of the screen equals its reviewed reference, at most DRAW_WAIT_MS.
inline void expect_area(const std::string& name, const scrn_rect& r, capture* c) {
  std::string cmp;
  const bool same = poll_until([&] { return take_capture(c) && host_test::area_is_ref(*c, name, r, &cmp); }, DRAW_WAIT_MS);
  EXPECT_TRUE(same) << name << ": " << cmp;
}

// A reviewed reference picture's pixels (0xRRGGBB, row by row from its top), read through
// ImageMagick; empty when it cannot be read.
inline std::vector<uint32_t> ref_pixels(const std::string& name) {
  const fs::path raw = fs::path(dir()) / (name + "_ref.rgb");
  std::string out;
  const std::string png = std::string(TRAINER_REF_DIR) + "/" + name + ".png";
  if (host_cmd("convert " + sh_quote(png) + " -alpha off -depth 8 rgb:" + sh_quote(raw.string()), &out) != 0)
    return {};
  std::vector<uint32_t> px;
  if (FILE* f = std::fopen(raw.c_str(), "rb")) {
    uint8_t p[3];
    while (std::fread(p, 1, 3, f) == 3) px.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    std::fclose(f);
  }
  return px;
}

// A box of a map picture (in the area's coordinates) that holds dashed lines, and the colours of
// what shows in their gaps (first) and of their dashes.
constexpr size_t DASH_KEPT_PCT = 70;
struct dash_box {
  scrn_rect box;
  std::vector<uint32_t> colours;
};

// Whether the area of the capture shows its reviewed reference (or, below, the pixels it had
// before) but for the phase of the dashed lines inside the given boxes. The map draws its dashes and hatches on from where its last drawing
// left them, so a view drawn again after other drawings may show them shifted along their lines:
// inside a box a pixel may differ only where both pictures have one of that box's colours, and
// each of those colours but the first (the ground) keeps at least DASH_KEPT_PCT of its reference's
// pixels in the box, so that a line left out is still seen. Every other pixel must be the same.
// *out says where a picture differs.
inline bool area_is_but_dash_phase(const capture& c, const std::vector<uint32_t>& ref, const scrn_rect& r,
                                   const std::vector<dash_box>& dashed, std::string* out);
inline bool area_is_ref_but_dash_phase(const capture& c, const std::string& name, const scrn_rect& r,
                                       const std::vector<dash_box>& dashed, std::string* out) {
  const std::vector<uint32_t> ref = ref_pixels(name);
  if (ref.size() != static_cast<size_t>(r.w) * r.h) {
    *out = "the reference " + name + " has " + std::to_string(ref.size()) + " pixels, the area " +
           std::to_string(static_cast<size_t>(r.w) * r.h);
    return false;
  }
  return area_is_but_dash_phase(c, ref, r, dashed, out);
}

// The same against pixels the area had before (row by row from its top).
inline bool area_is_but_dash_phase(const capture& c, const std::vector<uint32_t>& ref, const scrn_rect& r,
                                   const std::vector<dash_box>& dashed, std::string* out) {
  const std::vector<uint32_t> got = c.area(r);
  if (ref.size() != got.size()) {
    *out = "the area had " + std::to_string(ref.size()) + " pixels, has " + std::to_string(got.size());
    return false;
  }
  auto dash_shift = [&](int x, int y, uint32_t a, uint32_t b) {
    for (const dash_box& d : dashed) {
      const scrn_rect& k = d.box;
      if (x < k.x || x >= k.x + k.w || y < k.y || y >= k.y + k.h) continue;
      const auto& col = d.colours;
      if (std::find(col.begin(), col.end(), a) != col.end() && std::find(col.begin(), col.end(), b) != col.end())
        return true;
    }
    return false;
  };
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == ref[i]) continue;
    const int x = static_cast<int>(i % static_cast<size_t>(r.w)), y = static_cast<int>(i / static_cast<size_t>(r.w));
    if (dash_shift(x, y, got[i], ref[i])) continue;
    char at[96];
    std::snprintf(at, sizeof at, "pixel %d,%d is %06X, its reference %06X", x, y, got[i], ref[i]);
    *out = at;
    return false;
  }
  auto count_in = [&r](const std::vector<uint32_t>& px, const scrn_rect& k, uint32_t colour) {
    size_t n = 0;
    for (int y = k.y; y < k.y + k.h; ++y)
      for (int x = k.x; x < k.x + k.w; ++x) n += px[static_cast<size_t>(y) * r.w + x] == colour;
    return n;
  };
  for (const dash_box& d : dashed)
    for (size_t k = 1; k < d.colours.size(); ++k) {
      const size_t want = count_in(ref, d.box, d.colours[k]), have = count_in(got, d.box, d.colours[k]);
      if (have * 100 >= want * DASH_KEPT_PCT) continue;
      char at[128];
      std::snprintf(at, sizeof at, "the box at %d,%d has %zu pixels of %06X, its reference %zu", d.box.x, d.box.y, have,
                    d.colours[k], want);
      *out = at;
      return false;
    }
  return true;
}

// Waits until the area of the screen shows its reviewed reference but for the phase of the dashed
// lines in the given boxes, at most DRAW_WAIT_MS. A differing area is kept beside the test
// program (name_got.png), for a person to look at.
inline void expect_area_but_dash_phase(const std::string& name, const scrn_rect& r,
                                       const std::vector<dash_box>& dashed, capture* c) {
  std::string cmp;
  const bool same = host_test::poll_until(
      [&] { return take_capture(c) && area_is_ref_but_dash_phase(*c, name, r, dashed, &cmp); }, DRAW_WAIT_MS);
  EXPECT_TRUE(same) << name << ": " << cmp;
  if (same) return;
  const fs::path screen = fs::path(dir()) / (name + "_screen.bmp");
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
                           std::to_string(r.y);
  std::string out;
  if (write_host(screen, c->bytes))
    host_cmd("convert " + sh_quote(screen.string()) + " -crop " + crop + " +repage -alpha off " +
                 sh_quote((fs::path(TRAINER_PICTURE_DIR) / (name + "_got.png")).string()),
             &out);
}

// The range box in the lower right corner of the page area.
constexpr scrn_rect RANGE_BOX = {PAGE.x + PAGE.w - 70, PAGE.y + PAGE.h - 28, 70, 28};

// One step of the range knob out (the keypad's minus key): the range box changes. A turn that a
// busy kernel's key scan missed is made again (at most TURNS turns).
inline bool range_out(CSimulatorWnd& w, capture* c) {
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(RANGE_BOX);
  auto moved = [&] { return take_capture(c) && c->area(RANGE_BOX) != before; };
  for (int i = 0; i < TURNS; ++i) {
    QTest::keyPress(&w, Qt::Key_Minus, Qt::KeypadModifier);
    host_test::hold_by_kernel_clock(KNOB_HOLD_MS);
    QTest::keyRelease(&w, Qt::Key_Minus, Qt::KeypadModifier);
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

// The base map's land and water as the navigation map draws them, and the colour of the texts
// that say what the map lacks (NO GPS POSITION).
constexpr uint32_t MAP_LAND = 0x000000, MAP_WATER = 0x0000FF, MAP_MSG = 0xFFFF00;

// What a map picture shows: its pixels of land, of water and of anything else (features and
// texts but the message colour) between its top and bottom BOX_ROWS rows (which hold the
// orientation and range boxes), and its longest straight edge between land and water along a row
// or a column, with where that edge starts. A coastline is never straight for long; the edge of
// a map tile's data is.
constexpr int BOX_ROWS = 30;
struct map_look {
  size_t land = 0, water = 0, features = 0;
  int straight = 0, at_x = 0, at_y = 0;
  bool along_column = false;
};

inline map_look look_at_map(const std::vector<uint32_t>& px, const scrn_rect& r) {
  map_look m;
  auto pixel = [&](int x, int y) { return px[static_cast<size_t>(y) * r.w + x]; };
  auto shore = [](uint32_t a, uint32_t b) {
    return (a == MAP_LAND && b == MAP_WATER) || (a == MAP_WATER && b == MAP_LAND);
  };
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const uint32_t p = pixel(x, y);
      m.land += p == MAP_LAND;
      m.water += p == MAP_WATER;
      const bool inner = y >= BOX_ROWS && y < r.h - BOX_ROWS;
      m.features += inner && p != MAP_LAND && p != MAP_WATER && p != MAP_MSG;
    }
  auto keep_longest = [&m](int run, int x, int y, bool along_column) {
    if (run <= m.straight) return;
    m.straight = run;
    m.at_x = x;
    m.at_y = y;
    m.along_column = along_column;
  };
  // Edges between neighbouring columns, run down the rows; then between rows, run along them.
  for (int x = 1; x < r.w; ++x)
    for (int y = 0, run = 0; y < r.h; ++y) {
      run = shore(pixel(x - 1, y), pixel(x, y)) ? run + 1 : 0;
      keep_longest(run, x, y - run + 1, true);
    }
  for (int y = 1; y < r.h; ++y)
    for (int x = 0, run = 0; x < r.w; ++x) {
      run = shore(pixel(x, y - 1), pixel(x, y)) ? run + 1 : 0;
      keep_longest(run, x - run + 1, y, false);
    }
  return m;
}

// The end of a test program's own process once its work is done: it waits for events for ever,
// as the idle process would.
[[noreturn]] inline void wait_for_ever() {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

// One step of the inner knob: once the page on top has had an update (a page takes keys from its
// first update on), the knob turns and the page's title changes. A turn that a busy kernel's key
// scan missed, the title unchanged, is made again (at most TURNS turns).
inline bool step(CSimulatorWnd& w, Qt::Key key, capture* c) {
  const uint32_t at = tsk_ms_counter;
  poll_until([&] { return tsk_ms_counter - at >= PAGE_UPDATE_MS + 500; }, PAGE_WAIT_MS);
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(TITLE);
  auto moved = [&] { return take_capture(c) && c->area(TITLE) != before; };
  for (int i = 0; i < TURNS; ++i) {
    host_test::turn(w, key, KNOB_HOLD_MS);
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

// The trainer's nonvolatile memory, settings and data card as run.sh sets them up: multi-function
// display 1 (the host's "MFD Mode") on a copy of the demo unit, the demo data card inserted. The
// map trainer tests stay in the normal mode (run.sh starts in demo mode): their pictures are of a
// unit without a position, which a flying aircraft would move.
inline void set_up_demo_unit() {
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  std::error_code ec;
  host_test::clear_settings();
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
}

// Powered up, ENT ends the power-up page (held until it has ended, so that a kernel kept from its
// key scans by a busy machine still sees the press) and the multi-function display draws its
// first page.
inline void boot_to_first_page(CSimulatorWnd& w) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS))
      << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC) << "; " << host_test::boot_state();
  ASSERT_NE(bezel_key(ENT_BIT), nullptr);
  const bool ended =
      host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, START_MS);
  ASSERT_TRUE(ended) << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC);
  capture c;
  ASSERT_TRUE(poll_until([&] {
    return TSK_pvg_proc_status(MFD_PROC) == RUNNING && take_capture(&c) && host_test::page_titled(c) &&
           c.area(PAGE) != std::vector<uint32_t>(static_cast<size_t>(PAGE.w) * PAGE.h, 0);
  }, START_MS)) << "display process state " << TSK_pvg_proc_status(MFD_PROC);
}

// Runs body on the demo unit as run.sh sets it up (in demo mode only when asked: the map tests'
// pictures are of the normal mode), booted to its first page, and checks that the
// run leaves the unit quiet: no fault line, no record for the error log. On a loaded machine the
// map task, drawing the view of a page just opened, can be busy when the next page asks: the map
// client's report of a request sent again for that is no fault. The body runs between the start
// and the close, so that a failed assertion closes the window (and with it stops the kernel) all
// the same.
inline void run_on_demo_unit(const std::function<void(CSimulatorWnd&)>& body, bool demo_mode = false) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_demo_unit();
  if (demo_mode) set_setting("DemoMode", 1);
  if (::testing::Test::HasFatalFailure()) return;
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  const uint32_t reports = hwm_err_rpt_count();
  [&] {
    boot_to_first_page(w);
    if (::testing::Test::HasFatalFailure()) return;
    body(w);
  }();
  const uint32_t reports_after = hwm_err_rpt_count();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  uint32_t resent = 0;
  std::string faults = host_test::fault_lines(err, " mpm_intf:637 ", &resent);
#if defined(__SANITIZE_THREAD__)
  // Under ThreadSanitizer the unit runs several times slower, and the map task, still drawing the
  // view of the page just opened, can answer the next page's view reset after the 300 ms its
  // client waits: the client reports that reply as missing (mpm_intf:749) and the page goes on.
  // That build looks for races; the bound is kept in the other two.
  uint32_t late = 0;
  faults = host_test::fault_lines(faults, " mpm_intf:749 ", &late);
  resent += late;
#endif
  EXPECT_EQ(faults, "");
  EXPECT_EQ(reports_after - reports, resent) << "records handed to the error log";
  if (::testing::Test::HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
}

}  // namespace map_trainer
