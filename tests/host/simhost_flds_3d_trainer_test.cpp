// The 3D field test page on the running trainer: the demo unit as run.sh sets it up, in test mode
// with the test code asked for, powered up on the offscreen host as multi-function display 1. The
// inner FMS knob turns from PICTURE VIEWER (row 2) to row 13, "CDP 2D FLDS TEST", where test 27,
// typed on the number-entry softkeys, opens "CDP 2D FLDS 2"; its test 8 opens "CDP 3D FLDS TEST"
// and test 142 there shows the clock, test 18 the vertical speed scale on the demo airframe's range,
// test 31 the attitude indicator level and upright (sky above the horizon, roll scale at the top,
// the aircraft symbol on the horizon at the field's point) and test 21 the tilted situation
// indicator with the pictures of the unit's texture store.
// Each screen of the second and third pages is its reviewed
// reference (the first page's bars move on every update); the unit stays quiet.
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

constexpr int ROW_2D_FLDS = 13;
// The tilted situation indicator filters its angles and turn rate once per draw (the turn rate's
// trend arc some 300 draws from rest to its last bit): its picture is waited for over more draws
// than a page's usual bound gives a unit slowed by a sanitizer.
constexpr int FILTERED_WAIT_MS = 3 * map_trainer::PAGE_WAIT_MS;
// Softkey n's key bit: ((n - 1) % 4) x 8 + (n - 1) / 4. Digit d is softkey d + 1, DONE softkey 11.
constexpr uint32_t skey_bit(uint32_t n) { return ((n - 1) % 4) * 8 + (n - 1) / 4; }
constexpr uint32_t digit_bit(uint32_t d) { return skey_bit(d + 1); }
constexpr uint32_t DONE_BIT = skey_bit(11);

// Types the number's digits and DONE, each press seen on the screen.
void type_test(CSimulatorWnd& w, const char* digits, host_test::capture* c) {
  for (const char* d = digits; *d; ++d)
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, digit_bit(uint32_t(*d - '0')), KEY_HOLD_MS); }, c))
        << "digit " << *d << " was not typed";
  ASSERT_TRUE(press_until_changed([&] { host_test::press(w, DONE_BIT, KEY_HOLD_MS); }, c)) << "DONE ran nothing";
}

}  // namespace

TEST(Flds3dTrainer, TheSecondFieldPageOpensThe3dFieldPageWhoseTestsShowTheirFields) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_2D_FLDS, &c), -1)
        << "the inner knob did not leave that row";
    type_test(w, "27", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_2d_page_2", &c);
    type_test(w, "8", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_3d_page", &c);
    type_test(w, "142", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_3d_clock", &c);
    type_test(w, "18", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_3d_vsi", &c);
    type_test(w, "31", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_3d_att", &c);
    type_test(w, "21", &c);
    if (::testing::Test::HasFatalFailure()) return;
    expect_screen("flds_3d_tilt", &c, FILTERED_WAIT_MS);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  });
}
