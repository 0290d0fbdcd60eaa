// The UTL TEST and VERIFICATION TEST pages on the running trainer: the demo unit as run.sh sets
// it up, in test mode with the test code asked for, powered up on the offscreen host as
// multi-function display 1. The inner FMS knob turns from PICTURE VIEWER (row 2) to row 9,
// VERIFICATION TEST, whose IOP softkey runs the 108 interface types' self-tests and lists them
// all passing, and whose GPS softkey empties the list
// again; on to row 28, UTL TEST, where ENT steps to the zlib self-test, whose result line shows
// on its fourth update. Each turn is seen on the screen and each screen is its reviewed
// reference. The unit stays quiet but for the page's own continuing reports of its steps 1 and 2.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"
#include "host_trainer.h"

namespace {

using map_trainer::ENT_BIT;

using test_mode::press_until_changed;
using test_mode::expect_screen;
using test_mode::TEST_CODE_PROC;
constexpr uint32_t RUNNING = host_test::PROC_RUNNING;
using test_mode::SCREEN;
constexpr uint32_t SKEY3_BIT = 16, SKEY6_BIT = 9;
using test_mode::KEY_HOLD_MS;
using test_mode::ROW_PICTURE_VIEWER;
constexpr int ROW_VERIFY = 9, ROW_UTL = 28;
constexpr int ENT_TO_ZLIB = 4;

}  // namespace

TEST(UtlTestTrainer, InnerKnobReachesVerificationAndUtlTestAndTheirRunsShow) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_PICTURE_VIEWER, ROW_VERIFY, &c), -1) << "the inner knob did not leave that row";
    expect_screen("verify_test_prompt", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY6_BIT, KEY_HOLD_MS); }, &c)) << "IOP ran nothing";
    expect_screen("verify_test_iop", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY3_BIT, KEY_HOLD_MS); }, &c)) << "GPS kept the list";
    ASSERT_EQ(test_mode::turn_to_row(w, ROW_VERIFY, ROW_UTL, &c), -1) << "the inner knob did not leave that row";
    expect_screen("utl_test_start", &c);
    for (int i = 0; i < ENT_TO_ZLIB; ++i)
      ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("utl_test_zlib", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
  }, " cdp_pg_test_utl:");
}
