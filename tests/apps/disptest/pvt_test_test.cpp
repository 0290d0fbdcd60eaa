// The PVT TEST page's steps on the kernel test double with the real position task as task 40:
// the scenario planted by step 1 is what step 2 reads back, the later steps send what they say,
// and step 6 leaves the stored position as step 1 found it. Outside the test mode the position
// task refuses the scenario, so the unit's position stays its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "iop_test/iop_test_fixture.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "pvt_test.h"
#include "tst_main.h"

namespace {

using disptest_test::TestCodeApp;
using iop_test_t::drawn;

enum : uint32_t { ROW_PVT = 24, VAR_SYS_MODE = 28, SYS_MODE_NORMAL = 0, SYS_MODE_TEST = 8 };
const double STORED[2] = {0.5, -1.5};

class PvtTestSteps : public TestCodeApp {
 protected:
  // The test mode and the stored position are in place before the position task starts and before
  // any step runs: the task refuses scenarios in other modes, and step 1 needs a stored position
  // to find. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    TestCodeApp::SetUp();
    set_mode(SYS_MODE_TEST);
    kf::reg_set(PVT_REG_POSN, posn_bytes(STORED));
    kf::start_task(NAVAPP_PVT_TASK, pvt_main, NAVAPP_PROC, "PVT main", NAVAPP_PVT_MSG_SIZE);
    kf::post(NAVAPP_PVT_TASK, 0);
    start();
    inner(static_cast<int8_t>(ROW_PVT - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_PVT));
  }
  static void set_mode(uint8_t m) { kf::var_set(VAR_SYS_MODE, &m, 1); }
  static kf::bytes posn_bytes(const double* p) {
    kf::bytes b(16);
    memcpy(b.data(), p, 16);
    return b;
  }
  // ENT runs the next step; the position task then serves what the step sent.
  static void step() {
    // Clearing first means the checks see this step's text alone. The task is posted after the
    // redraw, so what a step sends shows on the page at the next step at the earliest, which is
    // why step 2 does the reading back.
    drawn().clear();
    turn(TST_KEY_ENT, 1);
    update();
    kf::post(NAVAPP_PVT_TASK, TSK_EVNT_MSG);
  }
  static bool shows(const char* text, int16_t y) {
    for (const auto& t : drawn())
      if (t.text == text && t.x == 0 && t.y == y) return true;
    return false;
  }
  static std::string lines() {
    std::string s;
    for (const auto& t : drawn()) s += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + "\n";
    return s;
  }
  // Keeps the order of sending, which the checks of steps 3 to 6 depend on.
  static std::vector<uint16_t> codes_to_pvt() {
    std::vector<uint16_t> c;
    for (const kf::sent& s : kf::sends())
      if (s.to == NAVAPP_PVT_TASK) c.push_back(s.op());
    return c;
  }
  static uint32_t count(const std::vector<uint16_t>& v, uint16_t code) {
    uint32_t n = 0;
    for (uint16_t c : v) n += c == code;
    return n;
  }
  static double stored(int i) {
    double p[2];
    memcpy(p, kf::reg_get(PVT_REG_POSN).data(), 16);
    return p[i];
  }
};

TEST_F(PvtTestSteps, TheScenarioPlantedInStepOneIsWhatStepTwoReadsBack) {
  kf::clear_sends();
  step();
  EXPECT_TRUE(shows("State Set. Press ENTER to verify.", 125)) << lines();
  EXPECT_TRUE(shows("Press Enter to continue", 600)) << lines();
  EXPECT_EQ(count(codes_to_pvt(), 0x8001), uint32_t{PVT_TEST_SENDS});
  step();
  const struct {
    // The page prints degrees while the scenario holds radians: 0.677726 becomes 38.830833 and
    // -1.656149 becomes -94.890333. The newline in the position text is part of the match.
    const char* text;
    int16_t y;
  } want[] = {
      {"Position: 38.830833, -94.890333\n", 125}, {"Altitude: 1000.000000", 150},
      {"Aviation Valid: 1", 175},                  {"Fix: 3", 250},
      {"Position Warning: 0", 275},                {"2D Vel Lat: 1.000000, Lon: 2.000000", 350},
      {"Vel Magnitude: 100.000000", 375},
  };
  for (const auto& w : want) EXPECT_TRUE(shows(w.text, w.y)) << w.text << "\n" << lines();
  EXPECT_EQ(drawn().size(), 12u + 2u) << "twelve lines, the heading and the prompt\n" << lines();
}

TEST_F(PvtTestSteps, TheLaterStepsSendWhatTheySayAndStepSixPutsTheStoredPositionBack) {
  step();
  step();
  // Drops the traffic of steps 1 and 2, so the list below covers steps 3 to 5 alone.
  kf::clear_sends();
  step();   // 3: one scenario
  step();   // 4: a position
  step();   // 5: the receiver fails, one scenario
  EXPECT_TRUE(shows("GPS fail set.", 125)) << lines();
  // Step 3 sends 0x8001, step 4 sends 0x8008, and step 5 sends 0x8007 followed by another 0x8001.
  const std::vector<uint16_t> want35 = {0x8001, 0x8008, 0x8007, 0x8001};
  EXPECT_EQ(codes_to_pvt(), want35);
  double p[2];
  pvt_intf_get_posn(0, p);
  // The match is exact: the scenario sent in step 5 must not replace the position set in step 4.
  EXPECT_EQ(p[0], M_PI / 2) << "step 4's position, dead-reckoned from";
  EXPECT_EQ(p[1], M_PI / 2);
  EXPECT_EQ(pvt_intf_get_fix(), PVT_DR_GPS) << "the failed receiver's last fix, dead-reckoned";
  kf::clear_sends();
  step();   // 6
  EXPECT_TRUE(shows("PVT TEST COMPLETE.", 200)) << lines();
  EXPECT_TRUE(shows("Press ENTER to repeat test", 225)) << lines();
  const std::vector<uint16_t> c = codes_to_pvt();
  EXPECT_EQ(count(c, 0x8002), uint32_t{PVT_TEST_PRJ_SENDS});
  // Guards the indexing below, where size() - 2 would wrap around on a shorter list.
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c.front(), PVT_RQST_SET_POSN) << "(0, 0) first";
  EXPECT_EQ(c[c.size() - 2], PVT_RQST_SET_POSN) << "then (pi/2, 0)";
  EXPECT_EQ(c.back(), PVT_RQST_SET_POSN) << "and the stored position put back";
  // The position task has already served the last request within step(), so the registry item
  // holds the final value.
  EXPECT_DOUBLE_EQ(stored(0), STORED[0]);
  EXPECT_DOUBLE_EQ(stored(1), STORED[1]);
  EXPECT_TRUE(kf::kills().empty());
  // rfind with start 0 returns 0 only when the name begins with "pvt_", so entries logged by other
  // sources are accepted.
  for (const auto& l : kf::logs())
    EXPECT_NE(std::string(l.file_name).rfind("pvt_", 0), 0u) << "logged: " << l.file_name << " " << l.line_nmbr;
}

TEST(PvtTestScnr, TheScenarioFillsTheStateRecordAsTheReceiverWould) {
  // The arguments 2 and 1 are the solution kind and the fix, as checked further down.
  pvt_test_scnr s;
  pvt_test_fill_scnr(&s, 2, 1);
  const uint8_t flags[6] = {0, 1, 1, 0, 0, 1};
  EXPECT_EQ(memcmp(&s, flags, 6), 0);
  // Reading through raw offsets pins the record's byte layout as well as its values, so moving a
  // field fails here.
  const auto* b = reinterpret_cast<const uint8_t*>(&s);
  for (uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(b[8 + i], i);
    EXPECT_EQ(b[20 + i], 1);
  }
  EXPECT_EQ(s.soln_kind, 2);
  EXPECT_EQ(s.fix, 1);
  double d[4];
  // Offset 108 is not a multiple of 8, so the doubles are copied out and not read through a
  // pointer. Four of them take 32 bytes, which puts the floats at 140.
  memcpy(d, b + 108, sizeof d);
  EXPECT_EQ(d[0], 0.6777258929598329);
  EXPECT_EQ(d[1], -1.6561487449815961);
  float v[4];
  memcpy(v, b + 140, sizeof v);
  EXPECT_EQ(v[0], 2.0f);
  EXPECT_EQ(v[3], 1.0f);
}

}  // namespace
