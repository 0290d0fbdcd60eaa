// The display core test page on the running trainer: the demo unit as run.sh sets it up, in test
// mode with the test code asked for, powered up on the offscreen host as multi-function display
// 1. The inner FMS knob turns from PICTURE VIEWER (row 2) to row 12, "CDP CORE TEST". Test 19
// typed on the number-entry softkeys prints its metres-to-feet lines, which show at the page's
// next redraw (a digit typed after DONE); test 16 opens the page-stack helper "CDP HELPER 1" on
// top. Each screen is its reviewed reference; the unit stays quiet.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <string>

#include "CSimulatorWnd.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"

namespace {

using test_mode::expect_screen;
using test_mode::KEY_HOLD_MS;
using test_mode::press_until_changed;

constexpr int ROW_CORE = 12;
// Softkey n's key bit: ((n - 1) % 4) x 8 + (n - 1) / 4. Digit d is softkey d + 1, DONE softkey 11.
constexpr uint32_t skey_bit(uint32_t n) { return ((n - 1) % 4) * 8 + (n - 1) / 4; }
constexpr uint32_t digit_bit(uint32_t d) { return skey_bit(d + 1); }
constexpr uint32_t DONE_BIT = skey_bit(11);

// Types the number's digits, each press seen on the screen.
void type_digits(CSimulatorWnd& w, const char* digits, host_test::capture* c) {
  for (const char* d = digits; *d; ++d)
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, digit_bit(uint32_t(*d - '0')), KEY_HOLD_MS); }, c))
        << "digit " << *d << " was not typed";
}

}  // namespace

TEST(CdpCoreTrainer, AConversionCheckShowsAtTheNextRedrawAndTestSixteenStacksTheHelper) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_CORE, &c), -1)
        << "the inner knob did not leave that row";
    expect_screen("cdp_core_open", &c);
    type_digits(w, "19", &c);
    if (::testing::Test::HasFatalFailure()) return;
    // DONE draws nothing itself; the digit after it redraws the page with the lines.
    host_test::press(w, DONE_BIT, KEY_HOLD_MS);
    type_digits(w, "1", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("cdp_core_meters_feet", &c);
    type_digits(w, "6", &c);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, DONE_BIT, KEY_HOLD_MS); }, &c)) << "DONE ran nothing";
    expect_screen("cdp_core_helper", &c);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
}
