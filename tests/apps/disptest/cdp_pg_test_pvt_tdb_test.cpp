// The PVT TEST and TDB TEST pages on the kernel test double: each ENT runs the next of the six
// position steps and the seventh shows the start text again; the terrain-database test without
// the airport-terrain region names it and shows every reader's status.
#include <gtest/gtest.h>

#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_PVT = 24, ROW_TDB = 10 };

class PvtTdbPages : public TestCodeApp {
 protected:
  static void press() {
    turn(TST_KEY_ENT, 1);
    update();
  }
  static void go_to(uint32_t row) {
    start();
    inner(static_cast<int8_t>(static_cast<int32_t>(row) - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(row));
  }
};

TEST_F(PvtTdbPages, SixEntsRunTheStepsAndTheSeventhShowsTheStartText) {
  go_to(ROW_PVT);
  auto* d = static_cast<tst_pvt_page_data*>(ctx()->top->data);
  EXPECT_EQ(d->next, 1) << "the start text shown";
  for (int32_t step = 1; step <= 6; ++step) {
    press();
    EXPECT_EQ(d->cur, 0) << "step " << step << " ran once";
    EXPECT_EQ(d->next, step + 1);
  }
  press();
  EXPECT_EQ(d->next, 1) << "the start text again";
  press();
  EXPECT_EQ(d->next, 2);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(PvtTdbPages, WithoutTheAirportTerrainRegionTheTestNamesIt) {
  tst_tdb_lines l;
  cdp_pg_test_tdb_run(&l);
  EXPECT_STREQ(l.l[0], "TDB Test Page");
  EXPECT_STREQ(l.l[1], "TDB_apt_terrain_config() == FALSE");
  EXPECT_EQ(std::string(l.l[2]).rfind("TDB_get_adb_elev( KSTP ) == ", 0), 0u);
  EXPECT_EQ(std::string(l.l[7]).rfind("TDB_get_tdb_elev( KOJC ) == ", 0), 0u);
  EXPECT_EQ(std::string(l.l[8]).rfind("TDB_read_tdb_layer() return with status ", 0), 0u);
  EXPECT_EQ(std::string(l.l[11]).rfind("TDB_read_tdb_band_info return with status ", 0), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(PvtTdbPages, EntStartsAndStopsTheTerrainTest) {
  go_to(ROW_TDB);
  auto* d = static_cast<tst_prx_page_data*>(ctx()->top->data);
  EXPECT_EQ(d->state, 0u);
  press();
  EXPECT_EQ(d->state, 1u);
  press();
  EXPECT_EQ(d->state, 0u);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
