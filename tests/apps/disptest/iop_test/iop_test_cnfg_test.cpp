// The configuration test screen on the kernel test double: SKEY11's conversions all hold, so
// the run ends with step code 11, its last call giving 82 for index 2; the step is 0 at opening.
#include <gtest/gtest.h>

#include "iop_pxo_cnfg_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, ConfigurationScreenGeneralInterfaceRunEndsWithStep11) {
  cnfg_test_step = 42;
  open_page();
  EXPECT_EQ(cnfg_test_step, 0) << "cleared when the page opens";
  show(6);
  ASSERT_EQ(drawn().size(), 14u);
  EXPECT_EQ(drawn().back().text, "SKEY0 Test returned.");
  EXPECT_EQ(drawn().back().y, 400);
  key(IOP_KEY_SKEY1 + 10);
  EXPECT_EQ(cnfg_test_step, 11);
  EXPECT_EQ(iop_pxo_data_code(2), 82u);
  ASSERT_EQ(drawn().size(), 14u) << "no error line";
  EXPECT_EQ(drawn().back().text, "SKEY11 Test returned.");
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, ConfigurationManagerRunsSendTheirRequestsWithTheirPauses) {
  using iop_test_t::mngr_rqst;
  const struct {
    uint16_t skey;
    std::vector<mngr_rqst> want;
    uint32_t paused_ms;
  } runs[] = {
      {2,
       {{4, 6, 1, 19, 0, 1}, {2, 30, 0, 24, 8, 0}, {1, 30, 0, 11, 0, 1300}, {5, 30, 2, 24, 0, 0},
        {2, 7, 0, 0, 8, 0}, {2, 6, 0, 1, 5, 0}, {2, 6, 0, 2, 11, 0}, {2, 6, 0, 24, 11, 0}, {2, 6, 0, 15, 0, 0},
        {4, 6, 0, 0, 8, 0}, {4, 6, 0, 1, 5, 0}, {4, 6, 0, 1, 4, 1}, {4, 6, 0, 2, 11, 0}, {4, 6, 0, 24, 11, 0},
        {4, 15, 0, 2, 11, 0}},
       14000},
      {3,
       {{2, 12, 0, 15, 0, 0}, {2, 13, 0, 15, 0, 0}, {4, 12, 0, 2, 11, 0}, {4, 12, 0, 2, 10, 1},
        {4, 12, 0, 11, 10, 1}, {4, 12, 0, 24, 11, 0}, {4, 12, 1, 24, 11, 0}, {2, 12, 0, 7, 0, 0}},
       11000},
  };
  open_page();
  show(6);
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << "SKEY" << r.skey);
    kf::clear_sends();
    const uint32_t from = kf::ms();
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + r.skey - 1));
    EXPECT_EQ(iop_test_t::mngr_rqsts(), r.want);
    EXPECT_EQ(kf::ms() - from, r.paused_ms);
    EXPECT_EQ(cnfg_test_step, r.skey);
    EXPECT_EQ(drawn().back().text, "SKEY" + std::to_string(r.skey) + " Test returned.");
  }
  EXPECT_TRUE(kf::kills().empty()) << "every refusal is a non-fatal report";
}

}  // namespace

namespace {

// SKEY7's reads past their entries, units and kinds are refused; the block of display 3 (there
// are three, 0 to 2), each item read without room for its answer and the kind past the last are
// reported, none of them fatally.
TEST_F(IopTestPage, ConfigurationScreenDisplayUnitReadsAreRefusedAndEndWithStep7) {
  open_page();
  show(6);
  const size_t logged = kf::logs().size();
  key(IOP_KEY_SKEY1 + 6);
  EXPECT_EQ(kf::logs().size() - logged, 7u);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(cnfg_test_step, 7);
  EXPECT_EQ(drawn().back().text, "SKEY7 Test returned.");
}

// SKEY4's first call sends packet 5 for unit index 2, one past the last: its fatal report ends
// the process, to be started again, before anything is sent.
TEST_F(IopTestPage, ConfigurationScreenIntegratedUnitRunEndsInTheFatalReportOfItsFirstCall) {
  open_page();
  show(6);
  kf::clear_sends();
  key(IOP_KEY_SKEY1 + 3);
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_NE(kf::kills()[0].flags, 0u) << "restarted";
  bool pkt5 = false;
  for (const kf::sent& s : kf::sends()) pkt5 = pkt5 || (s.to == IOP_TSK_B && s.op() == IOP_MSG_PKT);
  EXPECT_FALSE(pkt5) << "nothing goes to I/O process B for index 2";
}

}  // namespace
