// The map pointer on the running trainer's NAVIGATION MAP: the demo unit as run.sh sets it up
// boots on the offscreen host, and this program's own I/O process D (which the trainer does not
// carry) stands in for a GPS, giving the position task's region a fix at 39 N 95 W on the demo
// data card's airport XDM1. The map opens at 5 NM centred on the aircraft. A press of the
// joystick starts panning: the pointer shows over the airport, with the pointer banner above the
// map, and the banner names the airport under the pointer (its symbol and identifier). Moved
// right, off the field, it names no item. Another press ends panning, and the map is
// centred on the aircraft again. How far one move goes depends on the key repeat of a busy
// kernel, so the pointer is moved a move at a time, each confirmed by the screen, until the
// banner shows what is wanted, bounded in moves and in time; only the banner's item line, the
// same wherever the pointer lies on the item, is compared with a reviewed reference. The unit
// stays quiet meanwhile: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The fix is renewed four times a second for ten minutes of the kernel's clock; the test is
  // over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
};

// The joystick's bezel keys: its press (panning on and off) and its move to the right; how long
// a key is held, how many moves are made at most for one step of the test, and how long a move
// is given to show.
constexpr uint32_t JOY_PRESS_BIT = 54, JOY_RIGHT_BIT = 58;
constexpr int JOY_HOLD_MS = 150, MOVES = 12, MOVE_WAIT_MS = 10000, PRESSES = 3;
// The pointer symbol's colour and the airport symbol's; the part of the map window below the
// pointer banner (the banner takes the window's top 59 rows), where the two symbols are looked
// for; the banner's item line from the window's first row: the item's symbol and name, the same
// wherever the pointer is on the item.
constexpr uint32_t PTR_CLR = 0xFF00FF, APT_CLR = 0xFF8000;
constexpr scrn_rect MAP_BELOW_BANNER = {151, 56 + 59, 873, 686 - 59};
constexpr scrn_rect BANNER_ITEM = {153, 56, 290, 26};
// The banner's middle part, the line of the name of the airspace under the pointer.
constexpr scrn_rect BANNER_ASP_NAME = {465, 90, 200, 12};
// How far the pointer's centre may lie from the airport symbol's when it starts over it.
constexpr double AT_APT_PX = 3.0;

std::atomic<bool> g_fixed{false};  // the position fix stands

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), keeps the fix, then waits for ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    if (fixture_posn_fix(39.0 * M_PI / 180.0, -95.0 * M_PI / 180.0)) g_fixed.store(true);
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "GPS FIXTURE", 16384, PRIVILEGED)};

// The centre of the pixels of one colour in an area; false when there are none.
bool centre_of(const capture& c, const scrn_rect& r, uint32_t clr, double* x, double* y) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int py = r.y; py < r.y + r.h; ++py)
    for (int px = r.x; px < r.x + r.w; ++px)
      if (c.rgb(px, py) == clr) sx += px, sy += py, ++n;
  if (n == 0) return false;
  *x = sx / n, *y = sy / n;
  return true;
}

// Whether an area of the capture is all black, the map's empty ground.
bool blank(const capture& c, const scrn_rect& r) {
  for (uint32_t px : c.area(r))
    if (px != 0) return false;
  return true;
}

// Whether an area of the capture holds a pixel of the banner's cyan text.
bool has_cyan(const capture& c, const scrn_rect& r) {
  for (uint32_t px : c.area(r))
    if ((px >> 16 & 0xFF) < 0x60 && (px >> 8 & 0xFF) > 0xA0 && (px & 0xFF) > 0xA0) return true;
  return false;
}

struct point {
  double x = -1, y = -1;
};

// The pointer symbol's centre on a new capture; false when the screen shows none.
bool pointer_at(capture* c, point* p) { return take_capture(c) && centre_of(*c, MAP_BELOW_BANNER, PTR_CLR, &p->x, &p->y); }

// Whether the banner's item line equals its reviewed reference.
bool banner_item_is(capture* c, const std::string& name) {
  std::string cmp;
  return take_capture(c) && host_test::area_is_ref(*c, name, BANNER_ITEM, &cmp, false);
}

// The joystick moved to the right, a move at a time, until the banner's item line equals its
// reference: each move waits until the pointer has moved on the screen (a move a busy kernel's
// key scan missed is made again). How far one move goes depends on the key repeat, so only the
// direction is relied on. False when the item line did not show within MOVES moves.
bool move_right_until_item(CSimulatorWnd& w, capture* c, const std::string& name, point* p) {
  for (int i = 0; i < MOVES; ++i) {
    if (banner_item_is(c, name)) return true;
    point before = *p;
    const bool moved = host_test::press_until(
        w, JOY_RIGHT_BIT, [&] { return pointer_at(c, p) && p->x > before.x; }, PRESSES, MOVE_WAIT_MS, JOY_HOLD_MS);
    if (!moved) return false;
  }
  return poll_until([&] { return banner_item_is(c, name); }, map_trainer::DRAW_WAIT_MS);
}

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "GPS FIXTURE"};
}

TEST(PtrTrainer, ThePanPointerStartsOverTheHomeFieldNamesItAndMovesOffIt) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return g_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
    capture c;
    map_trainer::expect_area("avd_nav_map_r12", PAGE, &c);
    point apt;
    ASSERT_TRUE(centre_of(c, MAP_BELOW_BANNER, APT_CLR, &apt.x, &apt.y)) << "no airport symbol";

    // Panning on: the pointer shows over the airport under the aircraft, with its banner.
    point p;
    ASSERT_TRUE(host_test::press_until(w, JOY_PRESS_BIT, [&] { return pointer_at(&c, &p); }, PRESSES,
                                       map_trainer::DRAW_WAIT_MS, JOY_HOLD_MS))
        << "the joystick's press showed no pointer";
    EXPECT_NEAR(p.x, apt.x, AT_APT_PX);
    EXPECT_NEAR(p.y, apt.y, AT_APT_PX);

    // The banner names the airport under the pointer, its identifier beside its symbol.
    EXPECT_TRUE(poll_until([&] { return banner_item_is(&c, "ptr_banner_apt"); }, MOVE_WAIT_MS))
        << "the banner did not name the airport under the pointer";
    // Further right, off the airport: the banner names no item, the pointer is right of the field.
    EXPECT_TRUE(move_right_until_item(w, &c, "ptr_banner_no_item", &p)) << "the pointer did not leave the airport";
    EXPECT_GT(p.x, apt.x + AT_APT_PX);
    // The field lies in an airspace: the banner's middle part names it.
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && has_cyan(c, BANNER_ASP_NAME); }, map_trainer::DRAW_WAIT_MS))
        << "the banner did not name the airspace under the pointer";
    EXPECT_NEAR(p.y, apt.y, AT_APT_PX);

    // Panning off: the pointer and its banner go, and the map is centred on the aircraft again.
    point gone, back;
    auto ended = [&] {
      return !pointer_at(&c, &gone) && blank(c, BANNER_ITEM) && centre_of(c, MAP_BELOW_BANNER, APT_CLR, &back.x, &back.y);
    };
    EXPECT_TRUE(host_test::press_until(w, JOY_PRESS_BIT, ended, PRESSES, MOVE_WAIT_MS, JOY_HOLD_MS))
        << "the pointer or its banner stayed after panning off";
    EXPECT_NEAR(back.x, apt.x, 0.5);
    EXPECT_NEAR(back.y, apt.y, 0.5);
  });
}
