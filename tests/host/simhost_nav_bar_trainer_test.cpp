// The running trainer in demo mode on the demo unit, whose frequency bars stand in their
// alternate layout, in which the navigation bar names the station each NAV receiver has. NAV1
// tuned to 113.80, as the navigation bar's swap tunes it (the active frequency stored and sent to
// the receiver), the simulated receiver finds DMV, 13 NM from the aircraft's start at 39 N 95 W,
// and the bar shows "DMV" beside NAV1's frequencies, as reviewed, with both bars compared whole:
// every text stands inside its bar, clear of the others. The bar differs from the one the demo
// unit as it comes from the factory shows, which names no station. The unit stays quiet: no fault
// line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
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
using map_trainer::PAGE_WAIT_MS;
using map_trainer::run_on_demo_unit;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  RADIO_NAV1 = 2,
  DMV_KHZ = 113800,
  TUNE_TRY_MS = 250,
  TUNE_TRIES = 2400,
};

// The navigation bar at the screen's top left, the communication bar at x 760, and in the
// navigation bar the left of the identifier's place beside NAV1's active frequency (from x 196 on
// its line at y 23, before the name "NAV1").
constexpr scrn_rect NAV_BAR = {0, 0, 264, 56}, NAV1_IDENT = {196, 4, 20, 22};
constexpr uint32_t WHITE = 0xFFFFFF;

std::atomic<uint32_t> g_want_khz{0}, g_tuned_khz{0};

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), then tunes NAV1 as the test asks, as the pilot's swap on the bar would; afterwards it
// waits for ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (uint32_t i = 0; i < TUNE_TRIES; ++i) {
    const uint32_t want = g_want_khz.load();
    if (want != 0 && want != g_tuned_khz.load()) {
      fixture_nav_tune(RADIO_NAV1, want);
      g_tuned_khz.store(want);
    }
    TSK_pvg_suspend(TUNE_TRY_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "NAV FIXTURE", 16384, PRIVILEGED)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "NAV FIXTURE"};
}

namespace {

size_t white_in(const capture& c, const scrn_rect& r) {
  size_t n = 0;
  for (uint32_t p : c.area(r)) n += p == WHITE;
  return n;
}

TEST(NavBarTrainer, Nav1TunedToDmvNamesItsStationInTheNavigationBar) {
  run_on_demo_unit([](CSimulatorWnd&) {
    capture c;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && white_in(c, NAV_BAR) > 500; }, PAGE_WAIT_MS))
        << "the navigation bar is not drawn";
    g_want_khz.store(DMV_KHZ);
    ASSERT_TRUE(poll_until([&] { return g_tuned_khz.load() == DMV_KHZ; }, PAGE_WAIT_MS)) << "NAV1 not tuned";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && white_in(c, NAV1_IDENT) > 20; }, PAGE_WAIT_MS))
        << "no identifier beside NAV1";
    // Both whole bars side by side, as the demo unit's own are kept: every text inside its bar.
    std::string cmp;
    const std::string both = (std::filesystem::path(host_test::dir()) / "nav_bar_dmv_got.png").string();
    const std::string scrn = (std::filesystem::path(host_test::dir()) / "nav_bar_dmv_screen.bmp").string();
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && host_test::write_host(scrn, c.bytes) &&
             host_cmd("convert " + sh_quote(scrn) + " \\( -clone 0 -crop 264x56+0+0 +repage \\)" +
                          " \\( -clone 0 -crop 264x56+760+0 +repage \\) -delete 0 +append -alpha off " + sh_quote(both),
                      &cmp) == 0 &&
             host_test::png_is_ref(both, TRAINER_REF_DIR, "nav_bar_dmv", &cmp);
    }, PAGE_WAIT_MS))
        << cmp;
    std::error_code ec;
    std::filesystem::copy_file(both, std::filesystem::path(TRAINER_PICTURE_DIR) / "nav_bar_dmv_got.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // The factory unit's bar, which names no station, is another picture.
    const std::string got = (std::filesystem::path(host_test::dir()) / "nav_bar.png").string();
    const std::string mfd = (std::filesystem::path(host_test::dir()) / "nav_bar_screen.bmp").string();
    std::string out;
    ASSERT_TRUE(host_test::write_host(mfd, c.bytes));
    ASSERT_EQ(host_cmd("convert " + sh_quote(mfd) + " -crop 264x56+0+0 +repage -alpha off " + sh_quote(got), &out), 0)
        << out;
    const std::string own = (std::filesystem::path(host_test::dir()) / "own_nav_bar.png").string();
    ASSERT_EQ(host_cmd("convert " + sh_quote(std::string(TRAINER_REF_DIR) + "/trainer_bars.png") +
                           " -crop 264x56+0+0 +repage " + sh_quote(own), &out),
              0) << out;
    host_cmd("compare -metric AE " + sh_quote(got) + " " + sh_quote(own) + " null:", &out);
    EXPECT_NE("0", out) << "the bar is the demo unit's own";
    host_test::write_host(std::filesystem::path(TRAINER_PICTURE_DIR) / "nav_bar_dmv_screen.bmp", c.bytes);
  }, true);
}

}  // namespace
