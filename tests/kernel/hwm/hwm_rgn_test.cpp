// Memory regions: reads before and after the open pass, the host's data files, the card that
// goes away, the checks with their database alerts, the status table that the next boot reads,
// the chart rows behind their feature and the system archive test.
#include "hwm_regs_fixture.h"

using namespace hwtest;

namespace {
// Regions and rows are numbered apart. Reads and HWM_pvg_rgn_status take a region, while the check
// state, the storage and the status table take a row: terrain is region 10 but row 2.
constexpr uint32_t RGN_AVTN = 6, RGN_BMAP = 7, RGN_TERRAIN = 10, RGN_OBST = 21, RGN_CHARTS_BIN = 27,
                   RGN_CHART_DB = 28;
constexpr uint32_t ROW_AVTN = 0, ROW_BMAP = 1, ROW_TERRAIN = 2, ROW_OBST = 3, ROW_CHARTS_BIN = 7,
                   ROW_CHART_DB = 8;
}  // namespace

TEST_F(HwTest, RegionsAnswerNotReadyBeforeTheOpenPassAndUnknownRegionsAnswerMissing) {
  EXPECT_EQ(read_rgn(RGN_AVTN, 0, 4), HWM_RGN_NOT_READY);
  uint32_t size = 77;
  uint8_t kind = 0;
  EXPECT_EQ(call([&] { return HWM_pvg_rgn_status(RGN_AVTN, &size, &kind); }), HWM_RGN_NOT_READY);
  // The kind is filled in even while the region is not ready.
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(call([&] { return HWM_pvg_rgn_status(99, &size, &kind); }), HWM_RGN_MISSING);
  EXPECT_EQ(hwm_rgn_pass_cnt(), 0u);
}

TEST_F(HwTest, FirstPassWithoutStoredTableMarksEveryDatabaseMissingAndStoresTheTable) {
  quiet_first_pass();
  EXPECT_EQ(hwm_rgn_pass_cnt(), 1u);
  hwm_rgn_sts_type t{};
  ASSERT_EQ(call([&] { return REG_read(HWM_RGN_STS_TAG, &t, sizeof t); }), 0);
  for (uint32_t r = 0; r < HWM_RGN_ROW_CNT; ++r) {
    // The stored and the live table differ on rows 6 to 17: with the chart feature off the live
    // one says not supported, while the stored one says that the file does not exist.
    bool chart = r >= 6 && r <= 17;
    EXPECT_EQ(t.sts[r], ERR_DONT_EXISTS) << "row " << r;
    EXPECT_EQ(hwm_rgn_sts()->sts[r], chart ? ERR_NOT_SUPPORTED : ERR_DONT_EXISTS) << "row " << r;
    EXPECT_EQ(hwm_rgn_chk_state(r), HWM_CHK_DONE) << "row " << r;
  }
  EXPECT_EQ(read_rgn(RGN_AVTN, 0, 4), HWM_RGN_MISSING);
  EXPECT_EQ(read_rgn(RGN_CHART_DB, 0, 4), HWM_RGN_MISSING) << "charts are not enabled";
}

TEST_F(HwTest, WithoutTheFlashFileTheAviationRegionReadsTheHostsDataFile) {
  // The pattern has no CRC at its end, yet the region reads as valid, because a row served by the
  // host skips the check.
  g_host_file[0] = pattern(1234, 3);
  g_host_has[0] = true;
  quiet_first_pass();
  EXPECT_EQ(hwm_rgn_chk_state(ROW_AVTN), HWM_CHK_HOST);
  std::string got;
  EXPECT_EQ(read_rgn(RGN_AVTN, 100, 16, &got), HWM_RGN_VALID);
  EXPECT_EQ(got, g_host_file[0].substr(100, 16));
  uint32_t size = 0;
  uint8_t kind = 0;
  EXPECT_EQ(call([&] { return HWM_pvg_rgn_status(RGN_AVTN, &size, &kind); }), HWM_RGN_VALID);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(kind, 2);
  // A read past the host file's end is the host's error, not a success.
  EXPECT_EQ(read_rgn(RGN_AVTN, 1230, 16), static_cast<uint16_t>(ERR_IO));
  // Rows served by the host are never checked.
  chk_step();
  EXPECT_EQ(hwm_rgn_chk_state(ROW_AVTN), HWM_CHK_HOST);
}

TEST_F(HwTest, ACardDatabaseIsCheckedThenReadAndAnswersMissingOnceTheCardIsGone) {
  quiet_first_pass();
  std::string tdb = with_crc(pattern(3000, 9));
  put("/mnt/card0/terrain.tdb", tdb);
  // The file is already on the card, so a removal that wrongly ran an open pass would find it and
  // leave the row pending.
  run([] { hwm_rgn_card_chg(0, false); });
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_DONE) << "a removal opens nothing";
  run([] { hwm_rgn_card_chg(0, true); });
  EXPECT_EQ(hwm_rgn_storage(ROW_TERRAIN), HWM_STOR_CARD0);
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_PENDING);
  // An opened file stays unreadable until its check has passed.
  EXPECT_EQ(read_rgn(RGN_TERRAIN, 0, 8), HWM_RGN_NOT_READY);
  chk_step();
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_DONE);
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_TERRAIN], 0);
  std::string got;
  EXPECT_EQ(read_rgn(RGN_TERRAIN, 2000, 100, &got), HWM_RGN_VALID);
  EXPECT_EQ(got, tdb.substr(2000, 100));
  uint32_t size = 0;
  uint8_t kind = 0;
  EXPECT_EQ(call([&] { return HWM_pvg_rgn_status(RGN_TERRAIN, &size, &kind); }), HWM_RGN_VALID);
  // The size counts the CRC too: 3000 bytes of data and 4 of CRC make 3004.
  EXPECT_EQ(size, tdb.size());
  // Only the host's card setting changes; the file stays and no card change is reported. The read
  // and the status must therefore look at the card themselves, and a missing card raises no
  // database alert.
  g_rqst[SIM_RQST_CARD0_IN] = 0;
  EXPECT_EQ(read_rgn(RGN_TERRAIN, 0, 8), HWM_RGN_MISSING);
  EXPECT_EQ(call([&] { return HWM_pvg_rgn_status(RGN_TERRAIN, &size, &kind); }), HWM_RGN_MISSING);
  EXPECT_EQ(alerts_of(SYS_ALRT_DB_ERROR), 0);
}

TEST_F(HwTest, PathsAreTriedInTheirOrder) {
  quiet_first_pass();
  // Both files are good and differ only in content, so the bytes read back show which path won:
  // card 1 comes before the flash.
  put("/mnt/card1/bmap.bin", with_crc("card one"));
  put("/mnt/sys_nand0/bmap.bin", with_crc("flash"));
  open_pass();
  EXPECT_EQ(hwm_rgn_storage(ROW_BMAP), HWM_STOR_CARD1);
  chk_step();
  std::string got;
  EXPECT_EQ(read_rgn(RGN_BMAP, 0, 8, &got), HWM_RGN_VALID);
  EXPECT_EQ(got, "card one");
}

TEST_F(HwTest, TwoBadDatabasesInOneStepLeaveOneAlertSpeakingOfSeveral) {
  quiet_first_pass();
  std::string bad = with_crc(pattern(500, 1));
  // The flip comes after the CRC was appended, so data and CRC no longer agree.
  bad[10] ^= 1;
  put("/mnt/card0/terrain.tdb", bad);
  put("/mnt/card0/terrain.odb", bad);
  open_pass();
  // One step checks both pending rows, which is why the alert can speak of several errors.
  chk_step();
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_TERRAIN], ERR_INTEGRITY);
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_OBST], ERR_INTEGRITY);
  EXPECT_EQ(read_rgn(RGN_TERRAIN, 0, 8), HWM_RGN_CRC_ERR);
  EXPECT_EQ(read_rgn(RGN_OBST, 0, 8), HWM_RGN_CRC_ERR);
  EXPECT_EQ(alerts_of(SYS_ALRT_DB_ERROR), 1);
  EXPECT_EQ(alert_desc(SYS_ALRT_DB_ERROR), " multiple database errors exist.");
  // The failures are remembered, so that the next boot verifies the files again.
  hwm_rgn_sts_type t{};
  ASSERT_EQ(call([&] { return REG_read(HWM_RGN_STS_TAG, &t, sizeof t); }), 0);
  EXPECT_EQ(t.sts[ROW_OBST], ERR_INTEGRITY);
  EXPECT_EQ(t.sts[ROW_TERRAIN], ERR_INTEGRITY);
}

TEST_F(HwTest, OneBadDatabaseNamesItselfInTheAlert) {
  quiet_first_pass();
  std::string bad = with_crc(pattern(500, 1));
  // Byte 499 is the last one before the CRC at 500 to 503, so a check that stopped short of the
  // data's end would miss the change.
  bad[499] ^= 0x40;
  put("/mnt/card1/terrain.adb", bad);
  open_pass();
  chk_step();
  EXPECT_EQ(alerts_of(SYS_ALRT_DB_ERROR), 1);
  EXPECT_EQ(alert_desc(SYS_ALRT_DB_ERROR), " airport terrain database error exists.");
}

TEST_F(HwTest, TheNextBootTrustsAnUnchangedGoodFileAndVerifiesAFailedOneAgain) {
  quiet_first_pass();
  put("/mnt/card0/terrain.tdb", with_crc(pattern(800, 4)));
  std::string bad = with_crc(pattern(800, 5));
  // Damaged before the first check, so this row goes into the stored table as failed while the
  // terrain row goes in as good.
  bad[0] ^= 1;
  put("/mnt/card0/terrain.odb", bad);
  open_pass();
  chk_step();
  ASSERT_EQ(hwm_rgn_sts()->sts[ROW_TERRAIN], 0);
  // A new boot with the same files: the first pass reads the stored table.
  hwm_rgn_reset();
  quiet_first_pass();
  // The stored good result spares the file its wait: it can be read at once, with no check step in
  // this boot. The failed one has to pass a check first.
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_UNCHANGED);
  EXPECT_EQ(read_rgn(RGN_TERRAIN, 0, 8), HWM_RGN_VALID) << "readable before its check";
  EXPECT_EQ(hwm_rgn_chk_state(ROW_OBST), HWM_CHK_PENDING);
  EXPECT_EQ(read_rgn(RGN_OBST, 0, 8), HWM_RGN_NOT_READY);
}

TEST_F(HwTest, ARowCheckedBadIsCheckedAgainWhenACardComesIn) {
  quiet_first_pass();
  std::string bad = with_crc(pattern(64, 2));
  bad[3] ^= 1;
  put("/mnt/card0/terrain.tdb", bad);
  open_pass();
  chk_step();
  ASSERT_EQ(hwm_rgn_sts()->sts[ROW_TERRAIN], ERR_INTEGRITY);
  // The bad file is on card 0 and the insertion is reported for card 1: any card coming in puts a
  // failed row back to pending.
  run([] { hwm_rgn_card_chg(1, true); });
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_PENDING);
}

TEST_F(HwTest, ChartRowsOpenWithTheirFeatureAndChartsBinIsNeverAnnounced) {
  g_charts_ftr = 1;
  quiet_first_pass();
  // These bytes carry no CRC, and no check step runs in this test. The row still opens as
  // unchanged with status 0, whereas charts.dbf below has to wait for its check.
  put("/mnt/card0/charts/charts.bin", "xxxxcharts");
  put("/mnt/card0/charts/charts.dbf", "dbf");
  open_pass();
  EXPECT_EQ(hwm_rgn_chk_state(ROW_CHARTS_BIN), HWM_CHK_UNCHANGED);
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_CHARTS_BIN], 0);
  EXPECT_EQ(read_rgn(RGN_CHARTS_BIN, 4, 6), HWM_RGN_VALID);
  EXPECT_EQ(hwm_rgn_chk_state(ROW_CHART_DB), HWM_CHK_PENDING);
  // Without the feature the chart rows are shut again at the next pass.
  g_charts_ftr = 0;
  open_pass();
  // The file is still on the card; the pass shuts the row because of the feature alone.
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_CHARTS_BIN], ERR_NOT_SUPPORTED);
  EXPECT_EQ(read_rgn(RGN_CHARTS_BIN, 4, 6), HWM_RGN_MISSING);
}

TEST_F(HwTest, ChartFilesAreCheckedAgainstTheChartCrcList) {
  g_charts_ftr = 1;
  quiet_first_pass();
  // 0x3010BF7F is the CRC-32Q of "123456789"; names are matched in lower case.
  put("/mnt/card0/charts/crcfiles.txt", "CHARTS.DBF,3010bf7f\r\nnotams.dbf,3010BF7E\r\n");
  // Both files hold the same nine bytes and no CRC of their own. The list gives the right value
  // for charts.dbf and one that ends in 7E instead of 7F for notams.dbf, so only the latter, row
  // 15, fails.
  put("/mnt/card0/charts/charts.dbf", "123456789");
  put("/mnt/card0/charts/notams.dbf", "123456789");
  open_pass();
  chk_step();
  EXPECT_EQ(hwm_rgn_sts()->sts[17], ERR_OK);
  EXPECT_EQ(hwm_rgn_sts()->sts[ROW_CHART_DB], ERR_OK);
  EXPECT_EQ(hwm_rgn_sts()->sts[15], ERR_INTEGRITY);
  EXPECT_EQ(alerts_of(SYS_ALRT_DB_ERROR), 1);
}

TEST_F(HwTest, TheSystemArchiveTestRunsOnceAfterBootAndAsksForService) {
  quiet_first_pass();
  // Taken before the step, so that the search below looks only at reports added since.
  uint32_t logged = hwm_err_rpt_count();
  chk_step();
  EXPECT_EQ(alerts_of(SYS_ALRT_NEEDS_SRVC), 1) << "no system archive on the flash";
  // The report is looked for only after the log has been drained in a task.
  ASSERT_TRUE(in(regtest::W2, [] { hwm_err_log_drain(); }));
  bool found = false;
  for (uint32_t back = 0; back < hwm_err_rpt_count() - logged; ++back) {
    HWM_err_rprt_type r;
    if (hwm_err_rpt_recent(back, &r) && strstr(r.msg, "sys archive CRC test failed")) found = true;
  }
  EXPECT_TRUE(found);
  // Cleared so that a second run of the archive test would show as a newly raised alert.
  run([] { SYS_pvg_alrt_clr(SYS_ALRT_NEEDS_SRVC); });
  chk_step();
  EXPECT_EQ(alerts_of(SYS_ALRT_NEEDS_SRVC), 0) << "the test runs once";
}

TEST_F(HwTest, TheFirstPassAnnouncesFilesToVerifyAndWaitsAtMostTenSecondsAtThePrompt) {
  // No quiet first pass here: the file must be present when the first pass runs, or there would be
  // nothing to announce and no prompt.
  put("/mnt/card0/terrain.tdb", with_crc("terrain"));
  g_krnl_job[regtest::W2] = [] { hwm_rgn_open_all(); };
  // Set before the wake event, since the loop below ends as soon as the flag is down.
  g_krnl_busy[regtest::W2] = true;
  send(regtest::W2, TSK_EVNT_WAKE);
  uint32_t ticks = 0;
  // At most 200 steps of 100 ticks, 20000 in all, so a prompt that never gives up fails the test
  // instead of hanging it.
  for (int i = 0; i < 200 && g_krnl_busy[regtest::W2]; ++i) {
    step(100);
    ticks += 100;
  }
  ASSERT_FALSE(g_krnl_busy[regtest::W2]) << "the prompt did not give up";
  // The clock moves 100 ticks at a time, so the ten seconds are checked with 1000 ticks of room on
  // either side.
  EXPECT_GE(ticks, 9000u) << "the prompt waits for a key first";
  EXPECT_LE(ticks, 11000u);
  // Giving up at the prompt does not drop the file: it is open and still waits for its check.
  EXPECT_EQ(hwm_rgn_chk_state(ROW_TERRAIN), HWM_CHK_PENDING);
  EXPECT_EQ(hwm_rgn_pass_cnt(), 1u);
}
