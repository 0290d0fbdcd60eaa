// The DBM TEST and UDB TEST pages on the kernel test double: the database manager killed and
// started again, the user-waypoint fill that stops at the first refused create, the create of an
// existing identifier, the refused and out-of-range route calls, and the waypoint accessors' lines.
#include <gtest/gtest.h>

#include <string>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { DBM_TASK = 20, DBM_PROC = 20, ROW_DBM = 14, ROW_UDB = 31, TSK_NO_TASK = 3 };
enum : uint8_t { CMD_DONE = 10 };

class DbmUdbPages : public TestCodeApp {
 protected:
  static std::string udb(uint32_t n) {
    tst_tsk_page_data d;
    memset(&d, 0, sizeof d);
    cdp_pg_test_udb_run(ctx(), &d, n);
    return d.line1;
  }
  static tst_tsk_page_data dbm(uint32_t n) {
    tst_tsk_page_data d;
    memset(&d, 0, sizeof d);
    cdp_pg_test_dbm_run(ctx(), &d, n);
    return d;
  }
  // The manager's stand-in: creates answer the statuses in turn (the last one repeats), every
  // other request is done.
  static void creates_answer(std::vector<int32_t> statuses, uint32_t* asked) {
    kf::set_replier(DBM_TASK, [statuses, asked](const kf::bytes& m, tsk_reply_type* r) {
      const uint16_t op = static_cast<uint16_t>(m[0] | m[1] << 8);
      if (op != UDB_WPT_CREATE) {
        r->result = 0;
        r->size = 0;
        return uint32_t{0};
      }
      const size_t i = *asked < statuses.size() ? *asked : statuses.size() - 1;
      ++*asked;
      r->result = statuses[i];
      if (r->buf && r->size >= 4) utl_put_le32(static_cast<uint8_t*>(r->buf), *asked);
      r->size = 4;
      return uint32_t{0};
    });
  }
};

TEST_F(DbmUdbPages, KillingTheManagerReportsTheMissingServerAndStartsItAgain) {
  kf::image_set("sys_dbm.exe", DBM_PROC, DBM_TASK);
  // The killed manager's task takes no more requests.
  kf::set_replier(DBM_TASK, [](const kf::bytes&, tsk_reply_type*) { return uint32_t{TSK_NO_TASK}; });
  const std::string line = udb(0);
  EXPECT_EQ(line.rfind("TSK_kill DBM Test PASSED. UDB Status ", 0), 0u) << line;
  EXPECT_NE(line, "TSK_kill DBM Test PASSED. UDB Status 0");
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, uint32_t{DBM_PROC});
  EXPECT_EQ(kf::kills()[0].code, 0);
  EXPECT_EQ(kf::creates(), (std::vector<std::string>{"sys_dbm.exe", "sys_dbm.exe"}));
}

TEST_F(DbmUdbPages, TheFillStopsAtTheFirstRefusedCreate) {
  uint32_t asked = 0;
  creates_answer({0, 0, 0, 9}, &asked);
  EXPECT_EQ(udb(2), "Created 4 waypoints, status 9");
  EXPECT_EQ(asked, 4u);
  // A manager that never refuses: the fill ends after one more create than there are ids.
  asked = 0;
  creates_answer({0}, &asked);
  EXPECT_EQ(udb(2), "Created 1001 waypoints, status 0");
}

TEST_F(DbmUdbPages, TheSecondCreateOfAnIdentifierMustFindItUsed) {
  const struct {
    std::vector<int32_t> statuses;
    const char* line;
  } cases[] = {
      {{0, 8}, "Create existing waypoint PASSED."},
      {{0, 0}, "Create existing waypoint FAILED."},
  };
  for (const auto& c : cases) {
    uint32_t asked = 0;
    creates_answer(c.statuses, &asked);
    EXPECT_EQ(udb(7), c.line);
    EXPECT_EQ(asked, 2u);
  }
}

TEST_F(DbmUdbPages, RouteCallsOutsideTheirTablesAnswerWithoutFault) {
  // No route region and no manager: counts are 0, every edit is refused.
  for (uint32_t n : {10u, 11u, 13u}) EXPECT_EQ(udb(n), "PASSED.") << n;
  const struct {
    int32_t answer;
    const char* line;
  } edits[] = {{4, "PASSED."}, {0, "FAILED."}};
  for (const auto& e : edits) {
    const int32_t answer = e.answer;
    kf::set_replier(DBM_TASK, [answer](const kf::bytes&, tsk_reply_type* r) {
      r->result = answer;
      r->size = 0;
      return uint32_t{0};
    });
    EXPECT_EQ(udb(12), e.line) << answer;
  }
  kf::set_replier(DBM_TASK, nullptr);
  EXPECT_EQ(udb(4), "SID Current String Test: PASSED expected BLANK string, received the following .");
  EXPECT_EQ(udb(8), "STAR Current String Test: PASSED expected BLANK string, received the following .");
  EXPECT_EQ(udb(6), "Route modified but not updated: PASSED expected FALSE, received 0.");
  EXPECT_EQ(udb(9), "Route leg valid for activation: PASSED expected FALSE, received 0.");
  EXPECT_EQ(udb(5), "Route Test: DONE");
  EXPECT_EQ(udb(3), "");
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(DbmUdbPages, WaypointAccessorLines) {
  const tst_tsk_page_data packed = dbm(8);
  EXPECT_EQ(std::string(packed.line1).rfind("Packed ident: ", 0), 0u);
  EXPECT_EQ(std::string(packed.line2).rfind("Unpacked ident: ABC", 0), 0u) << packed.line2;
  EXPECT_STREQ(dbm(9).line1, "WPT Mposn: 0");
  EXPECT_EQ(std::string(dbm(6).line1).rfind("Get rgn dlon=", 0), 0u);
  EXPECT_EQ(std::string(dbm(0).line1).rfind("Waypoint ident: ", 0), 0u);
  EXPECT_EQ(std::string(dbm(1).line2).rfind("PPOS semi: ", 0), 0u);
  const tst_tsk_page_data none = dbm(99);
  EXPECT_STREQ(none.line1, "");
  EXPECT_STREQ(none.line2, "");
}

TEST_F(DbmUdbPages, BothPagesTakeTheirNumbersFromTheSoftkeys) {
  start();
  inner(static_cast<int8_t>(ROW_DBM - 2));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_DBM));
  EXPECT_EQ(cdp_pg_test_dbm_smbl(), 3u);
  auto* d = static_cast<tst_tsk_page_data*>(ctx()->top->data);
  EXPECT_STREQ(d->heading, "DBM TEST PAGE");
  skey(9);
  skey(CMD_DONE);
  EXPECT_STREQ(d->line1, "WPT Mposn: 0");
  inner(static_cast<int8_t>(ROW_UDB - ROW_DBM));
  ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_UDB));
  d = static_cast<tst_tsk_page_data*>(ctx()->top->data);
  EXPECT_STREQ(d->heading, "UDB TEST PAGE");
  skey(1);
  skey(1);
  skey(CMD_DONE);
  EXPECT_STREQ(d->line1, "PASSED.");
}

}  // namespace
