// The BRV TEST and NAV TEST pages on the running trainer: the demo unit as run.sh sets it up, in
// test mode with the test code asked for, powered up on the offscreen host as multi-function
// display 1. The inner FMS knob turns from PICTURE VIEWER (row 2) to row 23, "BRV TEST", where the
// digit 4 and DONE run the vector test, and on to row 30, "NAV TEST", where ENT shows the first
// navigation test. Each turn is seen on the screen and each screen is its reviewed reference; the
// unit stays quiet.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <string>

#include "CSimulatorWnd.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"

namespace {

using map_trainer::ENT_BIT;
using test_mode::expect_screen;
using test_mode::KEY_HOLD_MS;
using test_mode::press_until_changed;

// Softkey n's key bit: ((n - 1) % 4) x 8 + (n - 1) / 4. The digit 4 is softkey 5, DONE softkey 11.
constexpr uint32_t SKEY_DIGIT_4_BIT = 1, SKEY_DONE_BIT = 18;
constexpr int ROW_BRV = 23, ROW_NAV = 30;

}  // namespace

TEST(NavBrvTestTrainer, BrvTestRunsTheVectorTestAndNavTestShowsItsFirstTest) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_BRV, &c), -1)
        << "the inner knob did not leave that row";
    expect_screen("brv_test_page", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_DIGIT_4_BIT, KEY_HOLD_MS); }, &c)) << "4 was not typed";
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY_DONE_BIT, KEY_HOLD_MS); }, &c)) << "DONE ran nothing";
    expect_screen("brv_test_vector", &c);
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_BRV, ROW_NAV, &c), -1) << "the inner knob did not leave that row";
    expect_screen("nav_test_title", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("nav_test_arc_intercept", &c);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
}
