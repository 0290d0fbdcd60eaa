// The page menus of the multi-function display on the running trainer: the demo unit as run.sh
// sets it up (multi-function display 1 with the demo data card), powered up on the offscreen
// host, without a position fix. MENU opens a page's PAGE MENU popup over the middle of the page,
// in a window framed as the other small popups are, so that it stands apart from the page below.
// An item that the page shows but does not offer is drawn grey and the cursor passes over it: on
// NEAREST AIRPORTS without an airport every item is greyed and the menu has no cursor; on
// NEAREST FREQUENCIES without a centre or a station the ARTCC and FSS items are greyed and the
// cursor bar stands on "Select WX Window", where a turn of the knob back leaves it. Each menu
// is compared with its reviewed picture (the cursor bar blinks, so the picture is waited for),
// and CLR closes it. In demo mode, as run.sh starts the trainer, the simulated aircraft gets a
// fix and the proximity task lists the nearest centre and station: NEAREST FREQUENCIES' menu
// then offers all three items and opens on the first. The unit stays quiet meanwhile.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_trainer.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::PAGE_UPDATE_MS;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;
namespace fs = std::filesystem;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t MENU_BIT = 37, CLR_BIT = 36;
// PAGE MENU's window on the screen: 296 wide, its rows 24 pixels apart under a margin of 8.
constexpr int MENU_X = 364, MENU_Y = 227, MENU_W = 296, ROW_TOP = 8, ROW_H = 24;
constexpr scrn_rect menu_of(int rows) { return {MENU_X, MENU_Y, MENU_W, 2 * ROW_TOP + rows * ROW_H}; }
constexpr scrn_rect row_of(int row) {
  return {MENU_X + ROW_TOP, MENU_Y + ROW_TOP + row * ROW_H, MENU_W - 2 * ROW_TOP, ROW_H};
}
// The frame's white, the offered items' cyan, the greyed items' grey; a lit cursor bar's cyan
// pixels (a row's text has fewer).
constexpr uint32_t WHITE = 0xFFFFFF, CYAN = 0x00FFFF, GREY = 0x808080;
constexpr size_t BAR_MIN = 2000;

size_t count_in(const capture& c, const scrn_rect& r, uint32_t colour) {
  size_t n = 0;
  for (uint32_t px : c.area(r)) n += px == colour;
  return n;
}

// The row under the lit cursor bar, or -1.
int bar_row(const capture& c, int rows) {
  for (int r = 0; r < rows; ++r)
    if (count_in(c, row_of(r), CYAN) >= BAR_MIN) return r;
  return -1;
}

// Whether the window's two outer lines all round are the frame's white.
bool framed(const capture& c, const scrn_rect& m) {
  for (int e = 0; e < 2; ++e) {
    const scrn_rect sides[] = {{m.x, m.y + e, m.w, 1}, {m.x, m.y + m.h - 1 - e, m.w, 1},
                               {m.x + e, m.y, 1, m.h}, {m.x + m.w - 1 - e, m.y, 1, m.h}};
    for (const scrn_rect& s : sides)
      if (count_in(c, s, WHITE) != static_cast<size_t>(s.w) * s.h) return false;
  }
  return true;
}

// MENU on the page shows its menu of `rows` rows as reviewed (`ref`), with the cursor bar on
// `bar` (-1: no cursor) and the rows of `greyed` (a bit a row) grey without any cyan.
void expect_menu(CSimulatorWnd& w, capture& c, const char* ref, int rows, int bar, uint32_t greyed) {
  const scrn_rect m = menu_of(rows);
  ASSERT_TRUE(host_test::kernel_time_passes(2 * PAGE_UPDATE_MS, PAGE_WAIT_MS));
  ASSERT_TRUE(take_capture(&c));
  ASSERT_FALSE(framed(c, m)) << "a frame where the menu comes before MENU";
  ASSERT_TRUE(
      host_test::press_until(w, MENU_BIT, [&] { return take_capture(&c) && framed(c, m); }, TURNS, PAGE_WAIT_MS))
      << "PAGE MENU did not show in its frame";
  map_trainer::expect_area(ref, m, &c);
  for (int r = 0; r < rows; ++r) {
    if (!(greyed >> r & 1)) continue;
    EXPECT_GT(count_in(c, row_of(r), GREY), 100u) << "row " << r << " is not grey";
    EXPECT_EQ(count_in(c, row_of(r), CYAN), 0u) << "row " << r << " has cyan";
  }
  if (bar >= 0) {
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && bar_row(c, rows) == bar; }, PAGE_WAIT_MS))
        << "the cursor bar is on row " << bar_row(c, rows) << ", not " << bar;
  } else {
    // No row is lit through two seconds of the kernel's clock (the bar would blink on within one).
    const uint32_t from = tsk_ms_counter;
    int lit = -1;
    EXPECT_TRUE(poll_until([&] {
      if (take_capture(&c)) lit = bar_row(c, rows);
      return lit >= 0 || tsk_ms_counter - from >= 2000;
    }, PAGE_WAIT_MS));
    EXPECT_EQ(lit, -1) << "a cursor bar on a menu without an offered item";
  }
  if (::testing::Test::HasFailure())
    host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string(ref) + "_screen.bmp"), c.bytes);
}

void close_menu(CSimulatorWnd& w, capture& c, int rows) {
  ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return take_capture(&c) && !framed(c, menu_of(rows)); }, TURNS,
                                     PAGE_WAIT_MS))
      << "CLR did not close PAGE MENU";
}

}  // namespace

TEST(PageMenuTrainer, TheNearestMenusAreFramedAndGreyTheItemsTheyDoNotOffer) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    capture c;
    // Three groups on with the outer knob: NEAREST AIRPORTS, without an airport.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Down, &c)) << "the outer knob did not step";
    expect_menu(w, c, "nrst_apt_menu", 6, -1, 0x3F);
    if (HasFatalFailure()) return;
    close_menu(w, c, 6);
    if (HasFatalFailure()) return;
    // Five pages on with the inner knob: NEAREST FREQUENCIES, without a centre or a station.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not step";
    expect_menu(w, c, "nrst_freq_menu", 3, 2, 0x3);
    if (HasFatalFailure()) return;
    // A turn back does not take the cursor onto a greyed item.
    host_test::turn(w, Qt::Key_Left);
    ASSERT_TRUE(host_test::kernel_time_passes(2 * PAGE_UPDATE_MS, PAGE_WAIT_MS));
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && bar_row(c, 3) == 2; }, PAGE_WAIT_MS))
        << "after the turn back the cursor bar is on row " << bar_row(c, 3);
    close_menu(w, c, 3);
  });
}

TEST(PageMenuTrainer, InDemoModeNearestFrequenciesMenuOpensOnItsFirstItemOnceTheCentreIsListed) {
  map_trainer::run_on_demo_unit(
      [](CSimulatorWnd& w) {
        capture c;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Down, &c)) << "the outer knob did not step";
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not step";
        // The proximity task builds the centres' list once a minute of the kernel's clock after
        // the fix: the menu is looked at every 30 s of it, at most five times.
        constexpr uint32_t LOOK_MS = 30000;
        constexpr int LOOKS = 5;
        const scrn_rect m = menu_of(3);
        bool offered = false;
        for (int i = 0; i < LOOKS && !offered; ++i) {
          ASSERT_TRUE(host_test::kernel_time_passes(LOOK_MS, 4 * LOOK_MS));
          ASSERT_TRUE(host_test::press_until(w, MENU_BIT, [&] { return take_capture(&c) && framed(c, m); }, TURNS,
                                             PAGE_WAIT_MS))
              << "PAGE MENU did not show in its frame";
          ASSERT_TRUE(host_test::kernel_time_passes(PAGE_UPDATE_MS, PAGE_WAIT_MS));
          ASSERT_TRUE(take_capture(&c));
          offered = count_in(c, row_of(0), GREY) == 0 && count_in(c, row_of(1), GREY) == 0;
          if (offered) {
            EXPECT_TRUE(poll_until([&] { return take_capture(&c) && bar_row(c, 3) == 0; }, PAGE_WAIT_MS))
                << "the cursor bar is on row " << bar_row(c, 3) << ", not on the first";
          }
          close_menu(w, c, 3);
          if (HasFatalFailure()) return;
        }
        EXPECT_TRUE(offered) << "the ARTCC and FSS items stayed greyed";
      },
      true);
}
