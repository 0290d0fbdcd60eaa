// The IOP TEST page on the running trainer: the demo unit as run.sh sets it up, in test mode with
// the test code asked for, powered up on the offscreen host as multi-function display 1. The inner
// FMS knob turns from PICTURE VIEWER (row 2) to row 8, "IOP TEST", each turn seen on the screen;
// ENT steps to the port monitor screen and on to the conversion screen, whose uint8 run SKEY2
// draws, then on to the main interface screen, whose SKEY2 shows the data-bus buffer pool's
// coverage tally of the running kernel. Each screen is its reviewed reference. The unit stays quiet but for the conversion run's
// own reports of the texts it refuses.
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

constexpr uint32_t SKEY2_BIT = 8;
constexpr int ROW_IOP = 8;

}  // namespace

TEST(IopTestTrainer, InnerKnobReachesIopTestAndEntStepsToThePortMonitor) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    ASSERT_EQ(test_mode::turn_to_row(w, test_mode::ROW_PICTURE_VIEWER, ROW_IOP, &c), -1)
        << "the inner knob did not leave that row";
    expect_screen("iop_test_title", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("iop_test_port_mon", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("iop_test_cnvt", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY2_BIT, KEY_HOLD_MS); }, &c)) << "SKEY2 drew no run";
    expect_screen("iop_test_cnvt_uint8", &c);
    for (int i = 0; i < 3; ++i)   // to the guard, packet time-out and main interface screens
      ASSERT_TRUE(press_until_changed([&] { host_test::press(w, ENT_BIT, KEY_HOLD_MS); }, &c)) << "ENT did not step";
    expect_screen("iop_test_main", &c);
    ASSERT_TRUE(press_until_changed([&] { host_test::press(w, SKEY2_BIT, KEY_HOLD_MS); }, &c)) << "SKEY2 drew no tally";
    expect_screen("iop_test_main_tally", &c);
    EXPECT_EQ(TSK_pvg_proc_status(test_mode::TEST_CODE_PROC), host_test::PROC_RUNNING);
  }, " iohub_cnfg_ini_file_");
}
