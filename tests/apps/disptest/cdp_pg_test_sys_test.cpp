// The SYS TEST page on the kernel test double: the series chosen with the softkeys, their
// numbered lines (the manifold pressure units, the float test value, the date set by series 3),
// the getter-and-setter series leaving every value as it found it, a series that writes nothing,
// MORE, and the coverage series whose refused arguments end in the fault path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"

namespace {

using disptest_test::TestCodeApp;

// Row 29 is reached by 29 - 2 = 27 inner knob steps, because stepping starts from row 2. The row
// is checked after the turn.
enum : uint32_t { ROW_SYS = 29 };

class SysTestPage : public TestCodeApp {
 protected:
  // The ASSERT macros return from this helper only, so a test body carries on after a failed open,
  // with the failure recorded.
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_SYS - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_SYS));
    ASSERT_NE(data(), nullptr);
  }
  static tst_sys_page_data* data() { return cdp_pg_test_sys_data(); }
  // The softkey of series s (1 to 20).
  static void series(uint32_t s) { skey(static_cast<uint8_t>(s <= 10 ? s - 1 : s + 1)); }
  static std::string line(uint32_t k) { return data()->lines[k]; }
  // Every value that series 1 and 2 set and set back.
  static std::vector<int64_t> values() {
    // The results widen to int64_t, so one vector comparison covers all 24 settings. A mismatch
    // shows up by position, so keep the order when adding a getter.
    return {SYS_get_lrus_present(), SYS_get_this_lru(),     SYS_diag_enbl(),       SYS_get_state(),
            SYS_get_mngr_strt_frst(), SYS_get_mode(),       SYS_get_init_done(),   SYS_get_afd_on(),
            SYS_get_inset_on(),     SYS_get_skey_blt(),     SYS_get_pwrp_status(), SYS_get_alt_units(),
            SYS_get_dist_units(),   SYS_get_fflow_units(),  SYS_get_fuel_units(),  SYS_get_fuel_type(),
            SYS_get_pres_units(),   SYS_get_speed_units(),  SYS_get_temp_units(),  SYS_get_vspd_units(),
            SYS_get_gps_state(),    SYS_get_posn_frmt(),    SYS_get_time_dspl(),   SYS_get_utc_time_ofst()};
  }
};

TEST_F(SysTestPage, GetterAndSetterSeriesShowTheirLinesAndSetEveryValueBack) {
  open_page();
  EXPECT_STREQ(data()->heading, "NONE");
  // The snapshot must come before the first series. Taken later, it could already hold a value
  // that a setter had left behind.
  const std::vector<int64_t> before = values();
  // Series 1 is softkey command 0. Commands 10 and 11 are skipped, so series 10 sends 9 and series
  // 11 sends 12.
  series(1);
  EXPECT_STREQ(data()->heading, "SERIES 1 TESTS");
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // The returned value itself is left open.
  EXPECT_EQ(line(3).rfind("3  SYS_get_lrus_present returned ", 0), 0u) << line(3);
  // The text starts at index 3, after the line number and its padding ("4  ").
  EXPECT_EQ(line(4).find("After SYS_set_lrus_present( 775 ), SYS_get_lrus_present returned 775."), 3u) << line(4);
  EXPECT_EQ(line(23).rfind("23 SYS_get_engn_on returned ", 0), 0u) << line(23);
  series(2);
  EXPECT_EQ(line(5), "5  SYS_get_man_pres_units returned 18.");
  // The searched text is 28 characters long, so finding it at size() - 28 means that the line ends
  // with it.
  EXPECT_EQ(line(2).find("SYS_get_pwrp_sts returned 2."), line(2).size() - 28) << line(2);
  EXPECT_EQ(line(4).rfind("4  Titles have changed.  Group title is TEST, page title is ", 0), 0u) << line(4);
  // These getters are called from the test body and not by the page, so the double is told which
  // task is calling.
  kf::set_caller(TST_DSPL_TASK);
  EXPECT_EQ(values(), before) << "every value that the series set is set back";
}

TEST_F(SysTestPage, SeriesThreePrintsTheFloatTestValueAndSetsTheDate) {
  open_page();
  series(3);
  // The float nearest to 123.456 prints with six decimals as 123.456001, so the trailing 1 is
  // expected.
  EXPECT_NE(line(2).find("123.456001"), std::string::npos) << line(2);
  EXPECT_NE(line(16).find("day: 3, month 10, year: 2003."), std::string::npos) << line(16);
  kf::set_caller(TST_DSPL_TASK);
  uint32_t secs = 0;
  EXPECT_EQ(SYS_get_date_time(&secs), 1);
  // 31 December 1989 to 31 December 2002 is 4748 days, and 3 October is day 276 of 2003. That
  // gives 5024 days, times 86400 is 434073600, which is midnight.
  EXPECT_EQ(secs, 434073600u) << "3 October 2003 in seconds from 31 December 1989";
}

TEST_F(SysTestPage, AnEmptySeriesKeepsTheLinesAndMoreAsksForATest) {
  open_page();
  series(1);
  // line() returns a copy, so the text of series 1 survives whatever series 16 does to the page's
  // lines.
  const std::string first = line(1);
  series(16);
  EXPECT_STREQ(data()->heading, "SERIES 16 TESTS");
  EXPECT_EQ(line(1), first);
  // SOFT 11, MORE: the second bank, and no series.
  turn(CDP_KEY_SKEY_1 + 10, 1);
  // The key takes effect in the page data with an update, so the checks must come after this call.
  update();
  EXPECT_STREQ(data()->heading, "Choose a test.");
  EXPECT_EQ(ctx()->top->skey_menu_lvl, 14) << "the second bank";
  // Series count from 1, which leaves 0 free to mean that none is chosen.
  EXPECT_EQ(data()->series, 0u);
}

TEST_F(SysTestPage, RefusedSystemVariablesEndInTheFaultPath) {
  const struct {
    uint32_t series, line;
  } cases[] = {{8, 3464}, {9, 3465}};
  for (const auto& c : cases) {
    SCOPED_TRACE("series " + std::to_string(c.series));
    // gtest already calls SetUp before the body and TearDown after it. The first pass therefore
    // sets up twice in a row and the last tears down twice, so both must bear being repeated.
    SetUp();
    open_page();
    series(c.series);
    // The reports are recorded by the double and the test goes on, so they can be read here. The
    // size check guards the index 0 below.
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "sys_usr");
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, c.line);
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    TearDown();
  }
}

TEST_F(SysTestPage, NamesSeriesShowsTheUnitNamesWholeAndCutShort) {
  open_page();
  series(5);
  EXPECT_EQ(line(1), "Coverage tests that don't assert or can be ignored.");
  EXPECT_EQ(line(2).rfind("Complete strings: ", 0), 0u) << line(2);
  const std::string cut = line(3);
  ASSERT_EQ(cut.rfind("Truncated strings: ", 0), 0u) << cut;
  // "Truncated strings: " is 19 characters long, so the two cut names remain. In "abcd e" the
  // blank is at 4 and 6 - 4 - 1 = 1 character follows it.
  const std::string names = cut.substr(19);
  const size_t blank = names.find(' ');
  ASSERT_NE(blank, std::string::npos) << cut;
  EXPECT_LE(blank, 4u) << "a 5-byte buffer holds four characters";
  EXPECT_LE(names.size() - blank - 1, 1u) << "a 2-byte buffer holds one character";
  EXPECT_TRUE(kf::kills().empty());
}

// The alert series: what each raises, acknowledges, marks viewed and clears.
TEST_F(SysTestPage, AlertSeriesRaiseAcknowledgeViewAndClear) {
  open_page();
  // Gives the first alert with this id, or null if there is none. The pointer leads into the
  // double's own list, so look the alert up again after a series and don't keep it.
  auto find = [](uint16_t id) -> const kf::alert* {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return &a;
    return nullptr;
  };
  series(12);
  EXPECT_EQ(line(1), "Test Complete.");
  ASSERT_NE(find(5), nullptr);
  EXPECT_EQ(find(5)->main_txt(), "TEST ALRT");
  EXPECT_EQ(find(5)->hdr[71], 16);
  EXPECT_EQ(find(5)->hdr[78], 255);
  ASSERT_FALSE(kf::alert_acks().empty());
  EXPECT_EQ(kf::alert_acks().back().mask, 255);
  EXPECT_EQ(kf::alert_acks().back().id, 5);
  EXPECT_EQ(kf::alert_acks().back().lvl, 5);
  series(13);
  uint32_t raised = 0;
  // Both ends count: 3000 - 1000 + 1 = 2001. Alert 5 from series 12 lies outside the range and
  // adds nothing.
  for (const kf::alert& a : kf::alerts()) raised += a.id() >= 1000 && a.id() <= 3000 ? 1 : 0;
  EXPECT_EQ(raised, 2001u);
  series(14);
  EXPECT_EQ(line(1), "Complete. Alert set 1");
  ASSERT_NE(find(3), nullptr);
  EXPECT_TRUE(find(3)->viewed);
  ASSERT_NE(find(10), nullptr);
  EXPECT_TRUE(find(10)->viewed);
  EXPECT_EQ(find(11), nullptr) << "raised and cleared";
  series(15);
  EXPECT_EQ(line(1), "Done");
  EXPECT_NE(find(12), nullptr);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(SysTestPage, ProfileSeriesAskForTheBadProfiles) {
  open_page();
  series(17);
  EXPECT_EQ(line(1), "Coverage tests that do assert, so you shouldn't see this.");
  series(18);
  // The list is read after series 17 and 18 have both run, so the two names are the total for the
  // pair.
  ASSERT_EQ(kf::prof_actvtes().size(), 2u);
  EXPECT_EQ(kf::prof_actvtes()[0], "test");
  std::string name;
  // Five runs of 26 letters make 130 characters. The equality below shows that the long name
  // arrives uncut.
  for (int i = 0; i < 5; ++i) name += "qwertyuiopasdfghjklzxcvbnm";
  EXPECT_EQ(kf::prof_actvtes()[1], name);
  EXPECT_EQ(name.size(), 130u);
}

}  // namespace

// Series 19: an entry of 101 bytes keeps 100 of them, the search finds it, and the refused type
// ends the process through the event log's fatal report.
TEST_F(SysTestPage, EventLogSeriesWritesAnEntryAndEndsInTheLogsFatalReport) {
  // The fixture's unnamed namespace is closed above, but its names stay visible to the end of this
  // source file.
  open_page();
  series(19);
  EXPECT_EQ(line(1), "Coverage tests for SYS_log that will assert.");
  ASSERT_EQ(kf::log_entries().size(), 1u) << "only the entry of type 0 is kept";
  const SYS_log_evnt_type& e = kf::log_entries()[0];
  EXPECT_EQ(e.type, SYS_LOG_ENTRY_SW_UPDATE);
  // The bytes are read as a C string, so the comparison relies on a terminating zero in the data
  // and ignores what follows it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data)), "sys_log coverage test");
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "sys_log");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 139u);
}
