// The terrain-awareness task on the kernel test double: its region, its requests, the status
// through power-up, failures and recovery, the vertical-speed filter, the accuracy limits and the
// cycle without terrain under the aircraft.
#include <gtest/gtest.h>

#include <cstring>

#include "prx_taws_fixture.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

using taws_test::g_elev;
using taws_test::TawsTask;

// A first start on default registry values. Every value is checked in the region, and status and
// level also in their registry tags, because other readers may take either copy.
TEST_F(TawsTask, StartMakesTheRegionWithItsFirstValues) {
  start();
  const uint8_t* r = rgn();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[TAWS_STATUS], TAWS_STS_TEST);   // tag 9086 reads 1 by default: power-up test
  EXPECT_EQ(kf::reg_get(TAWS_TAG_STATUS), kf::bytes{TAWS_STS_TEST});
  EXPECT_EQ(r[TAWS_ENBL], 1);
  EXPECT_EQ(r[TAWS_PHASE], TAWS_PH_EN_ROUTE);
  EXPECT_EQ(r[TAWS_LVL], 2);
  EXPECT_EQ(kf::reg_get(TAWS_TAG_LVL_MFD), kf::bytes{2});
  EXPECT_EQ(utl_get_le32(r + TAWS_DEST_APT), TAWS_NO_ID);
  EXPECT_EQ(utl_get_le32(r + TAWS_DEST_RNWY), TAWS_NO_ID);
  EXPECT_EQ(utl_get_le32(r + TAWS_DEP_APT), TAWS_NO_ID);
  // Distances and heights start at TAWS_INVALID_F, so a reader can tell "not computed yet" from a
  // true zero. The distance from departure is the exception and starts at 0.
  for (uint32_t at : {TAWS_DIST_TO_DEST, TAWS_GPS_ALT, TAWS_HGT_ABV_DEST_APT, TAWS_HGT_ABV_DEST, TAWS_HGT_ABV_TRN})
    EXPECT_EQ(f32_at(at), TAWS_INVALID_F) << at;
  EXPECT_EQ(f32_at(TAWS_DIST_FROM_DEP), 0.0f);
  for (uint32_t at : {TAWS_EMC_MODE, TAWS_NAV_BYTE, TAWS_ON_GROUND, TAWS_LOG_ENBL, TAWS_CYCLE_RAN, TAWS_TEST_REQ})
    EXPECT_EQ(r[at], 0) << at;
  // A holder of -1 means that the semaphore is free again once start is through. The loop then
  // checks that the reservations made on it used a timeout of 60000.
  EXPECT_EQ(kf::smphr_holder(PRX_TAWS_SEM), -1);
  for (const kf::smphr_rsv& s : kf::smphr_reserves()) {
    if (s.n == PRX_TAWS_SEM) {
      EXPECT_EQ(s.timeout, 60000);
    }
  }
}

TEST_F(TawsTask, StartWithoutPowerUpTestIsAvailableAndEmcModeRaisesItsAlert) {
  // Both settings must be in place before start(), which takes the power-up test tag and the
  // feature into account when it sets the first status and raises the alert.
  kf::reg_set(TAWS_TAG_PWRUP_TEST, {0});
  kf::ftr_set(67, 1);
  start();
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
  EXPECT_EQ(rgn()[TAWS_EMC_MODE], 1);
  bool emc = false;
  for (const kf::alert& a : kf::alerts()) emc |= a.id() == SYS_ALRT_SIM_TAWS;
  EXPECT_TRUE(emc);
}

TEST_F(TawsTask, RequestsChangeTheirByteAndTagOnlyWhenTheValueDiffers) {
  start();
  kf::clear_sends();
  request(TAWS_RQ_ENBL, 1);   // already 1
  EXPECT_EQ(writes_of(TAWS_TAG_ENBL), 0u);
  request(TAWS_RQ_ENBL, 0);
  EXPECT_EQ(rgn()[TAWS_ENBL], 0);
  EXPECT_EQ(kf::reg_get(TAWS_TAG_ENBL), kf::bytes{0});
  // This is the code the task posts to itself after a registry notice; it ends in the same region
  // byte as the display's TAWS_RQ_ENBL.
  request(TAWS_RQ_ENBL_SELF, 1);
  EXPECT_EQ(rgn()[TAWS_ENBL], 1);

  // The log request is a toggle and its value is not used: two identical requests with value 0
  // take the byte from 0 to 1 and back to 0.
  request(TAWS_RQ_LOG, 0);
  EXPECT_EQ(rgn()[TAWS_LOG_ENBL], 1);
  request(TAWS_RQ_LOG, 0);
  EXPECT_EQ(rgn()[TAWS_LOG_ENBL], 0);

  // The test request is mirrored in the same tag that decides at start whether the power-up test
  // runs.
  request(TAWS_RQ_TEST, 1);
  EXPECT_EQ(rgn()[TAWS_TEST_REQ], 1);
  EXPECT_EQ(kf::reg_get(TAWS_TAG_PWRUP_TEST), kf::bytes{1});

  const struct {
    uint16_t code;
    uint32_t at, tag;
  } flags[] = {{TAWS_RQ_TST_MFD, TAWS_TST_FLAG_MFD, TAWS_TAG_TST_MFD},
               {TAWS_RQ_TST_PFD1, TAWS_TST_FLAG_PFD1, TAWS_TAG_TST_PFD1},
               {TAWS_RQ_TST_PFD2, TAWS_TST_FLAG_PFD2, TAWS_TAG_TST_PFD2}};
  for (const auto& f : flags) {
    request(f.code, 1);
    EXPECT_EQ(rgn()[f.at], 1) << f.code;
    EXPECT_EQ(kf::reg_get(f.tag), kf::bytes{1}) << f.code;
  }

  request(TAWS_RQ_STATUS, TAWS_STS_INHIBITED);
  EXPECT_EQ(status(), TAWS_STS_INHIBITED);
  EXPECT_EQ(kf::reg_get(TAWS_TAG_STATUS), kf::bytes{TAWS_STS_INHIBITED});
}

TEST_F(TawsTask, RegistryNoticesOfEnableAndStatusComeBackAsRequestsToItself) {
  start();
  kf::clear_sends();
  // The registry is changed first and the notice then names the tag. Enable now differs from the
  // region (0 against 1), so of the three notices it is the one that makes a message.
  kf::reg_set(TAWS_TAG_ENBL, {0});
  request(TAWS_MSG_REG_NOTICE, 0, TAWS_TAG_ENBL);
  kf::reg_set(TAWS_TAG_STATUS, {TAWS_STS_TEST});
  request(TAWS_MSG_REG_NOTICE, 0, TAWS_TAG_STATUS);   // the same as the status: nothing
  request(TAWS_MSG_REG_NOTICE, 0, 9078);              // not followed
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, PRX_TAWS_TASK_ID);
  EXPECT_EQ(kf::sends()[0].op(), TAWS_RQ_ENBL_SELF);
  EXPECT_EQ(kf::sends()[0].data[2], 0);
  // The notice alone does not touch the region. The byte changes when the task takes the posted
  // request from its own queue, here by processing the messages once more.
  prx_taws_proc_msgs();
  EXPECT_EQ(rgn()[TAWS_ENBL], 0);
}

TEST_F(TawsTask, AnUnknownRequestIsReportedWithoutRestartAndChangesNothing) {
  start();
  const uint8_t* r = rgn();
  // The region is copied because r points into live memory; comparing through r alone would
  // compare the region with itself.
  const std::vector<uint8_t> before(r, r + 308);
  const size_t logs = kf::logs().size();
  const size_t writes = kf::reg_writes().size();
  request(0x8010, 1);
  request(0x0002, 1);
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_EQ(kf::logs().size(), logs + 2);
  EXPECT_EQ(rec_file(kf::logs()[logs]), "prx_taws_main");
  EXPECT_EQ(kf::logs()[logs].line_nmbr, 6838u);
  EXPECT_EQ(std::vector<uint8_t>(r, r + 308), before);
  EXPECT_EQ(kf::reg_writes().size(), writes);
}

TEST_F(TawsTask, PowerUpTestHoldsUntilTheInputsAreValidAndTheFirstSevenSecondsAreNotApplied) {
  start();
  // Validity and time are separate conditions: without a fix the test goes on at 5 s, and with a
  // fix it still goes on at 7 s. The cycle at 8 s is the first to meet both.
  run_to(5000);
  EXPECT_EQ(status(), TAWS_STS_TEST);   // no inputs
  fix();
  run_to(7000);
  EXPECT_EQ(status(), TAWS_STS_TEST);   // start-up inhibit
  run_to(8000);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
  EXPECT_EQ(kf::reg_get(TAWS_TAG_STATUS), kf::bytes{TAWS_STS_AVAIL});
}

TEST_F(TawsTask, PowerUpTestGivesInhibitedWhenDisabled) {
  start();
  request(TAWS_RQ_ENBL, 0);
  fix();
  run_to(8000);
  EXPECT_EQ(status(), TAWS_STS_INHIBITED);
}

TEST_F(TawsTask, PowerUpTestEndsAfterTwoMinutesWithoutInputs) {
  start();
  // The two-minute limit is exclusive: at exactly 120000 ms the test still holds, and the next
  // one-second cycle ends it.
  run_to(120000);
  EXPECT_EQ(status(), TAWS_STS_TEST);
  run_to(121000);
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
}

TEST_F(TawsTask, PowerUpTestWithoutAnIntegratedUnitOnlineWaitsTwoMinutesThenNoSensor) {
  kf::hsdb_set_online(0);
  start();
  // The fix is valid here, so the missing unit is the sole reason for the wait. That is what
  // separates the no-sensor result from the not-available one of the test above.
  fix();
  run_to(120000);
  EXPECT_EQ(status(), TAWS_STS_TEST);
  run_to(121000);
  EXPECT_EQ(status(), TAWS_STS_NO_SENSOR);
}

TEST_F(TawsTask, ARequestedTestHoldsTheTaskFiveSecondsThenClearsItself) {
  start();
  request(TAWS_RQ_TEST, 1);
  kf::clear_sends();
  // The status is asked for directly, not through run_to(), so the movement of the test clock is
  // the time that the call itself waits.
  const uint32_t t0 = kf::ms();
  prx_taws_get_units_online();
  prx_taws_get_status();
  EXPECT_GE(kf::ms() - t0, 5001u);
  // The task clears the flag and the request by posting value 0 to itself. The results are
  // gathered with OR, so other messages and their order do not matter.
  bool flag_cleared = false, test_cleared = false;
  for (const kf::sent& m : kf::sends()) {
    flag_cleared |= m.to == PRX_TAWS_TASK_ID && m.op() == TAWS_RQ_TST_MFD && m.data[2] == 0;
    test_cleared |= m.to == PRX_TAWS_TASK_ID && m.op() == TAWS_RQ_TEST && m.data[2] == 0;
  }
  EXPECT_TRUE(flag_cleared);
  EXPECT_TRUE(test_cleared);
  // A unit whose level is not 2 fails the test at once.
  prx_taws_state_get()->taws_lvl = 1;
  // An unchanged clock shows that the level is checked before the five-second wait begins.
  const uint32_t t1 = kf::ms();
  EXPECT_EQ(prx_taws_get_status(), TAWS_STS_FAILED);
  EXPECT_EQ(kf::ms(), t1);
}

TEST_F(TawsTask, MismatchAlertFailsUntilAnExplicitStatusRequest) {
  to_available();
  sys_usr_alrt_set(sys_alrt_rec(SYS_ALRT_TERRAIN_DB_MISMATCH));
  run_to(21000);
  EXPECT_EQ(status(), TAWS_STS_FAILED);
  EXPECT_EQ(ran, 0);
  // The failure is latched: removing its cause changes nothing even after 19 more seconds. The
  // request code decides what lifts it: the display's code is refused, the task's own is accepted.
  sys_usr_alrt_clr(SYS_ALRT_TERRAIN_DB_MISMATCH);
  run_to(40000);
  EXPECT_EQ(status(), TAWS_STS_FAILED);
  request(TAWS_RQ_STATUS, TAWS_STS_AVAIL);   // a display cannot lift it
  EXPECT_EQ(status(), TAWS_STS_FAILED);
  request(TAWS_RQ_STATUS_SELF, TAWS_STS_AVAIL);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
  run_to(41000);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
}

TEST_F(TawsTask, LevelMismatchBetweenTwoOnlineUnitsFails) {
  const struct {
    uint32_t online;
    uint8_t mfd, pfd1;
    uint8_t want;
  } cases[] = {
      {0x101, 1, 2, TAWS_STS_FAILED},   // both online, different levels
      {0x101, 1, 3, TAWS_STS_AVAIL},    // level 3 matches any
      {0x100, 1, 2, TAWS_STS_AVAIL},    // primary display 1 offline
      {0x101, 2, 2, TAWS_STS_AVAIL},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh kernel and fixture, since a failed status from the case before would
    // otherwise stay latched.
    kf::reset();
    SetUp();
    kf::hsdb_set_online(c.online);
    start();
    // The level tags are written after start(), because the display's level tag reads 2 once the
    // task has started. In the online mask bit 0 is primary display 1, as the 0x100 case shows.
    kf::reg_set(TAWS_TAG_LVL_MFD, {c.mfd});
    kf::reg_set(TAWS_TAG_LVL_PFD1, {c.pfd1});
    fix();
    run_to(20000);
    EXPECT_EQ(status(), c.want) << std::hex << c.online << " " << int(c.mfd) << " " << int(c.pfd1);
  }
}

TEST_F(TawsTask, FlashRegionStatusesOfTheTerrainDatabases) {
  const struct {
    uint32_t rgn;
    uint16_t sts;
    uint8_t want;
  } cases[] = {
      {21, 3, TAWS_STS_FAILED}, {23, 1, TAWS_STS_FAILED}, {10, 4, TAWS_STS_FAILED},
      {10, 12, TAWS_STS_TEST},  {21, 12, TAWS_STS_TEST},  {23, 12, TAWS_STS_TEST},
  };
  for (const auto& c : cases) {
    kf::reset();
    SetUp();
    to_available();
    // One cycle after the change is enough in each case: 12 takes an available task back to the
    // test status, while the other values listed give failed.
    kf::rgn_status_set(c.rgn, c.sts);
    run_to(21000);
    EXPECT_EQ(status(), c.want) << c.rgn << " " << c.sts;
  }
}

TEST_F(TawsTask, AChangedFlashRegionResetsTheTerrainDatabasesBeforeTheCycle) {
  to_available();
  const size_t asks = kf::rgn_status_asks().size();
  kf::rgn_status_set(6, 2);   // the aviation database: no bearing on the status
  run_to(21000);
  EXPECT_GT(kf::rgn_status_asks().size(), asks);
  EXPECT_EQ(prx_taws_state_get()->rgn_sts[0], 2);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
}

TEST_F(TawsTask, ReturnFromNotAvailableNeedsMoreThanTenSecondsOfGoodResults) {
  kf::reg_set(TAWS_TAG_PWRUP_TEST, {0});   // past the power-up test, lost inputs give 5, not 7
  to_available();
  lose_fix();
  run_to(21000);
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
  // The fix returns at 21 s and the first good cycle is at 22 s. At 31 s that is 9 s of good
  // results, too few; at 33 s it is 11 s, which passes the ten-second limit.
  fix();
  run_to(31000);   // the return timer starts at 22 s
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
  run_to(33000);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
}

TEST_F(TawsTask, AccuracyLimitsByPhaseAndDescent) {
  EXPECT_FLOAT_EQ(prx_taws_acc_lim(TAWS_PH_EN_ROUTE, false), 90.4767f);
  EXPECT_FLOAT_EQ(prx_taws_acc_lim(TAWS_PH_EN_ROUTE, true), 63.735874f);
  EXPECT_FLOAT_EQ(prx_taws_acc_lim(TAWS_PH_DEPARTURE, true), 17.355326f);
  EXPECT_FLOAT_EQ(prx_taws_acc_lim(TAWS_PH_ARRIVAL, false), 43.260929f);
  EXPECT_FLOAT_EQ(prx_taws_acc_lim(TAWS_PH_APPROACH, true), 17.355326f);

  // En route and level: 90 m is within, 91 m is not (and without a good record: at once).
  to_available();
  fix(90.0f);
  run_to(25000);
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
  // The first bad cycle is at 26 s. At 36 s exactly 10 s have passed and the status holds; at 37 s
  // it is 11 s and the status drops.
  fix(91.0f);
  run_to(36000);   // with a good record it takes more than 10 s
  EXPECT_EQ(status(), TAWS_STS_AVAIL);
  run_to(37000);
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
  // Descending at 5 m/s the limit is 63.7 m.
  kf::reset();
  SetUp();
  to_available();
  // 70 m lies between the two en-route limits, 63.7 m descending and 90.5 m level, so it is the
  // descent that makes this accuracy too poor.
  fix(70.0f, -5.0f);
  run_to(40000);
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
}

TEST_F(TawsTask, NoTerrainUnderTheAircraftGivesNotAvailableAndNoAlerts) {
  to_available();
  EXPECT_FLOAT_EQ(f32_at(TAWS_HGT_ABV_TRN), 800.0f);
  EXPECT_EQ(rgn()[TAWS_CYCLE_RAN], 1);
  // Unlike a poor accuracy, which is tolerated for ten seconds, missing terrain takes effect in
  // the next cycle. The height and the counts are reset too, so no values of the last good cycle
  // remain.
  g_elev = TAWS_NO_ELEV;
  run_to(21000);
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(rgn()[TAWS_CYCLE_RAN], 0);
  EXPECT_EQ(f32_at(TAWS_HGT_ABV_TRN), TAWS_INVALID_F);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_TRN_CNT), 0);
  EXPECT_EQ(utl_get_le16(rgn() + TAWS_OBS_CNT), 0);
  EXPECT_EQ(rgn()[TAWS_ALERT], 0);
  run_to(60000);   // a good accuracy alone does not bring it back
  EXPECT_EQ(status(), TAWS_STS_NOT_AVAIL);
}

TEST_F(TawsTask, ConfigurationAndTestModesRunNoCycle) {
  to_available();
  for (uint8_t mode : {2, 8}) {
    set_mode(mode);
    // A lost fix would change the status if a cycle ran, so the status staying available for three
    // more seconds shows that none did.
    lose_fix();
    run_to(now + 3000);
    EXPECT_EQ(status(), TAWS_STS_AVAIL) << int(mode);
  }
}

TEST(TawsVsFilter, AJumpAboveTwentyIsIgnoredForFiveCyclesAndTheSixthIsAccepted) {
  // The filter keeps its history in the task's state, which outlives a test, and there is no
  // fixture here to reset it. The call with false clears the filtered value.
  prx_taws_state_get()->vs_last = 0;
  prx_taws_filter_vs(0, false);
  for (int i = 0; i < 3; ++i) prx_taws_filter_vs(0.0f, true);
  for (int i = 0; i < 5; ++i) {
    prx_taws_filter_vs(25.0f, true);
    EXPECT_EQ(prx_taws_state_get()->vs_last, 0.0f) << i;
    EXPECT_EQ(prx_taws_state_get()->filt_vs, 0.0f) << i;
  }
  // The sixth sample in a row is believed: 0 + (25 - 0) * 0.3 = 7.5.
  const float f = prx_taws_filter_vs(25.0f, true);
  EXPECT_EQ(prx_taws_state_get()->vs_last, 25.0f);
  EXPECT_FLOAT_EQ(f, 7.5f);   // gain 0.3 for a climb
  // A descent that changes is followed with gain 0.08; a steady one with 0.3.
  prx_taws_filter_vs(0, false);
  // The invalid call before this one also drops the last sample: from 25 to -1 would be a jump of
  // 26 and be ignored. The change gives 0 + (-1 - 0) * 0.08 = -0.08.
  EXPECT_FLOAT_EQ(prx_taws_filter_vs(-1.0f, true), -0.08f);
  const float g = prx_taws_filter_vs(-1.5f, true);
  EXPECT_FLOAT_EQ(g, -0.08f + (-1.5f + 0.08f) * 0.08f);
  // The same sample twice counts as steady, so the gain rises to 0.3: from -0.1936 the result
  // moves to about -0.5855.
  EXPECT_FLOAT_EQ(prx_taws_filter_vs(-1.5f, true), g + (-1.5f - g) * 0.3f);
  // A jump of exactly 20 is taken at once.
  prx_taws_filter_vs(-21.5f, true);
  // From -1.5 to -21.5 is a jump of 20, and the limit applies above 20, so the sample is stored
  // without the five-cycle wait.
  EXPECT_EQ(prx_taws_state_get()->vs_last, -21.5f);
  EXPECT_FLOAT_EQ(prx_taws_filter_vs(0, false), 0.0f);
}

TEST(TawsTaskThread, AFirstEventWithoutTheStartBitIsAFatalReport) {
  kf::reset();
  for (uint32_t rgn : {6u, 10u, 21u, 23u}) kf::rgn_status_set(rgn, 0);
  kf::start_task(PRX_TAWS_TASK_ID, prx_taws_task_main, PRX_TAWS_PROC, "PRX_taws_main", PRX_TAWS_MSG_SIZE);
  // The task's thread is really run here, and its first event lacks the start bit. Where an
  // unknown request is merely logged, this ends in a kill that carries its own record.
  kf::post(PRX_TAWS_TASK_ID, 0x1);
  ASSERT_FALSE(kf::kills().empty());
  ASSERT_TRUE(kf::kills()[0].has_rec);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "prx_taws_main");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 1711u);
  // Without a fixture to clean up, the reset keeps the started task and its kill record out of
  // later tests.
  kf::reset();
}

}  // namespace
