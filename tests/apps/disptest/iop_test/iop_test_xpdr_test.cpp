// The transponder screens on the kernel test double: the configuration screen's two softkey pages,
// the flags and results each test keeps and their layouts; the interface screen's refresh lines
// and softkeys, which select only transponders 0 and 1 and send nothing for index 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"
#include "iop_xpdr_intf.h"
#include "utl_bytes.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;
using iop_test_t::mngr_rqst;
using iop_test_t::mngr_rqsts;
using kf::IOP_STORE_D;

// The texts are copied in drawing order, so index 0 is the title, and a result kept in a variable
// stays as it was when later keys redraw the screen.
std::vector<std::string> texts() {
  std::vector<std::string> v;
  for (const auto& d : drawn()) v.push_back(d.text);
  return v;
}

// The store and its first packets must be in place before the page opens, so SetUp does this in
// order. It leaves the page open, and each test then picks its screen with show().
class XpdrScreens : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    // Each entry is {packet id, data size}. The ids form pairs 13 apart, such as 212 and 225. A
    // fatal failure here also keeps the test body from running.
    ASSERT_NE(kf::iop_build_store(IOP_STORE_D, {{212, 16}, {225, 16}, {213, 16}, {226, 16}, {219, 1}, {232, 1},
                                                {220, 16}, {233, 16}, {210, 2}, {223, 2}}),
              nullptr);
    for (uint16_t id : {212, 225}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(16, 0));
    for (uint16_t id : {210, 223}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(2, 0));
    open_page();
  }
  // The packets sent to I/O process D, by packet id.
  static std::vector<uint16_t> d_pkts() {
    // The packet id is little-endian in bytes 10 and 11: 0xD4, 0x00 gives 212. Ids stay in sending
    // order and repeats are kept, so an empty result means that no packet went to D.
    std::vector<uint16_t> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_D && s.op() == IOP_MSG_PKT) v.push_back(static_cast<uint16_t>(s.data[10] | s.data[11] << 8));
    return v;
  }
};

TEST_F(XpdrScreens, InterfaceRefreshShowsEveryCallOfTheSelectedTransponder) {
  // The selection is set before show(), because the refresh reads it for the "= 1" line.
  kf::reg_set(IOP_XPDR_SEL_TAG, {1});
  show(18);
  const std::vector<std::string> t = texts();
  ASSERT_EQ(t.size(), 18u);
  EXPECT_EQ(t[0], "IOP Transponder Interface Test - SKEY1, SKEY2, and SKEY3");
  EXPECT_EQ(t[1], "IOP_get_selected_xpdr() = 1");
  EXPECT_EQ(t[2], "IOP_get_xpdr_flt_id( flt_id ) = 0, flt_id = ");
  EXPECT_EQ(t[4], "IOP_get_xpdr_status( &xpdr_status  ) = 0, xpdr_status.ident_data  = 0");
  EXPECT_EQ(t[5], std::string(43, ' ') + "xpdr_status.xpdr_mode   = 0");
  EXPECT_EQ(t[10], std::string(43, ' ') + "xpdr_status.xpdr_code   = 0");
  // The expected number comes from the same call for index 0, so this checks the label and that
  // the result is passed through, not a fixed code.
  EXPECT_EQ(t[11], "IOP_get_xpdr_vfr_code( IOP_XPDR_1_DATA ) = " + std::to_string(IOP_get_xpdr_vfr_code(0)));
  EXPECT_EQ(t[17], "IOP_is_xpdr_code_vld( xpdr_status.xpdr_code ) = 1") << "code 0 is a valid squawk";
  // Row i lies at 100 + 20 * i: row 1 at 120, row 17 at 440. The title is left out of the position
  // check.
  for (size_t i = 1; i < drawn().size(); ++i) {
    EXPECT_EQ(drawn()[i].x, 120);
    EXPECT_EQ(drawn()[i].y, static_cast<int16_t>(100 + 20 * i));
  }
}

TEST_F(XpdrScreens, InterfaceSoftkeysSelectOnlyTransponders0And1) {
  show(18);
  // Starting from 1 makes SKEY1's selection of 0 visible as a change.
  kf::reg_set(IOP_XPDR_SEL_TAG, {1});
  kf::clear_sends();
  turn(IOP_KEY_SKEY1, 1);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{0});
  // Other packets may go out here; only ids 212 and 225 are ruled out, and an empty list passes
  // too.
  for (uint16_t id : d_pkts())
    EXPECT_TRUE(id != 212 && id != 225) << "no command record goes out without a readable one, packet " << id;
  turn(IOP_KEY_SKEY1 + 1, 1);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{1}) << "selecting 2 after 1 changes nothing";
  kf::clear_sends();
  // The int() gives all three list elements one type, which the range-for needs to deduce its
  // initializer list.
  for (uint16_t k : {IOP_KEY_SKEY1 + 2, IOP_KEY_SKEY1 + 3, int(IOP_KEY_SKEY12)}) turn(static_cast<uint16_t>(k), 1);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{1});
  EXPECT_TRUE(d_pkts().empty()) << "SKEY3's mode check and the unknown keys send nothing";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(XpdrScreens, ConfigurationPagesKeepTheirFlagsAndShowEachTestsLayout) {
  show(7);
  ASSERT_EQ(texts(), (std::vector<std::string>{"IOP Transponder Configuration Test",
                                                "Page 1 of 2.  Softkey 12 switches pages."}));
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(texts()[1], "Page 2 of 2.  Softkey 12 switches pages.");
  // Page 2's softkey n runs test n + 10, so its eight softkeys cover tests 11 to 18 and SKEY9
  // would index flag 19.
  key(IOP_KEY_SKEY1);   // test 11: unit 99 is refused by both calls
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[2].text, "SKEY 1 - Actual Results:  2, 30");
  EXPECT_EQ(drawn()[2].y, 160);
  key(IOP_KEY_SKEY1 + 6);   // test 17
  key(IOP_KEY_SKEY1 + 8);   // page 2 has eight softkeys: SKEY9 runs nothing
  EXPECT_EQ(drawn().size(), 4u);
  EXPECT_EQ(drawn()[3].text, "SKEY 7 - Actual Results:  0");
  // Result lines close up, with no gap for tests not run: test 11 takes 160 and test 17 the next
  // row, 180.
  EXPECT_EQ(drawn()[3].y, 180);
  EXPECT_EQ(state()->xpdr_cnfg.done[17], 1);
  // The page byte counts from 0, so 1 stands for page 2.
  EXPECT_EQ(state()->xpdr_cnfg.page, 1) << "SKEY9 of page 2 leaves the page byte after the flags alone";
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(drawn().size(), 2u) << "page 1 has no test run yet";
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(drawn().size(), 4u) << "page 2's flags are kept";
  EXPECT_EQ(state()->xpdr_cnfg.page, 1);
}

TEST_F(XpdrScreens, RegistrationTestsShowResultsThenOneLinePerTextOrAddress) {
  show(7);
  key(IOP_KEY_SKEY12);
  key(IOP_KEY_SKEY1 + 1);   // test 12
  const uint32_t addrs[5] = {0xFFFFF, 0xA18D50, 0xAFFFFF, 0xA00868, 0xA00854};
  std::string line = "SKEY 2 - Actual Results: ";
  std::vector<std::string> regs;
  for (uint32_t i = 0; i < 5; ++i) {
    // The buffer is zeroed on every pass, so no characters of the previous registration can remain
    // in the text.
    char text[10] = {};
    const uint32_t r = iop_xpdr_addr_to_reg(addrs[i], text);
    // With the space that ends the heading, the first result follows two spaces; later ones follow
    // a comma and one space.
    line += (i ? ", " : " ") + std::to_string(r);
    regs.push_back(text);
  }
  EXPECT_EQ(regs[0], "N") << "below N1";
  EXPECT_EQ(regs[2], "N") << "above N99999";
  std::vector<std::string> want = {"IOP Transponder Configuration Test", "Page 2 of 2.  Softkey 12 switches pages.", line};
  for (const std::string& r : regs) want.push_back("(continued):   \"" + r + "\"");
  EXPECT_EQ(texts(), want);

  key(IOP_KEY_SKEY1 + 2);   // test 13, drawn below test 12's six lines
  const std::vector<std::string> t = texts();
  // Eight lines are there already: title, page line and test 12's six. Test 13 adds one result
  // line and nine address lines, at indexes 8 to 17.
  ASSERT_EQ(t.size(), 8u + 10u);
  // "12345" is a registration; a leading point, a question mark, six characters and the letters I
  // and O are not.
  const std::string head = "SKEY 3 - Actual Results:  1, 0, ";
  EXPECT_EQ(t[8].substr(0, head.size()), head);
  EXPECT_EQ(t[8].substr(t[8].size() - 7), "0, 0, 0") << t[8];
  // Below the two heading lines, index i lies at 160 + 20 * (i - 2), so index 8 is at 280 and
  // index 17 at 460.
  EXPECT_EQ(drawn()[8].y, 160 + 6 * 20);
  uint32_t a12345 = 0;
  ASSERT_TRUE(iop_xpdr_reg_to_addr(&a12345, "12345"));
  EXPECT_EQ(t[9], "(continued): " + std::to_string(a12345));
  // A refused text still gets its own address line, showing 0, so the lines stay matched to the
  // texts.
  EXPECT_EQ(t[10], "(continued): 0");
  EXPECT_EQ(t[17], "(continued): 0");
  EXPECT_EQ(drawn()[17].y, 160 + 15 * 20);
}

TEST_F(XpdrScreens, ConfigurationManagerTestsSendTheirRequestsWithTheirPauses) {
  const struct {
    bool page2;
    uint16_t skey;
    std::vector<mngr_rqst> want;
    // This is a lower bound on the time the key takes; 0 marks the cases with a single request,
    // where no pause is demanded.
    uint32_t slept_ms;
  } cases[] = {
      {false, 1, {{2, 10, 0, 2, 100, 0}, {2, 10, 0, 0, 100, 0}, {2, 10, 0, 24, 100, 0}}, 500},
      {false, 2, {{4, 10, 1, 2, 69, 56}, {4, 10, 1, 11, 69, 0}, {4, 10, 1, 24, 69, 0}}, 500},
      {false, 3, {{4, 10, 1, 12, 3, 56}}, 0},
      {false, 4, {{4, 10, 1, 12, 0, 2}}, 0},
      {true, 5, {{2, 10, 0, 11, 63, 0}}, 0},
  };
  show(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << (c.page2 ? 2 : 1) << " SKEY" << c.skey);
    // SKEY12 toggles the page, so it is pressed only when the current page differs from the wanted
    // one. This comes before clear_sends(), so that only the tested softkey's requests are
    // compared.
    if (c.page2 != (state()->xpdr_cnfg.page == 1)) key(IOP_KEY_SKEY12);
    kf::clear_sends();
    const uint32_t from = kf::ms();
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + c.skey - 1));
    EXPECT_EQ(mngr_rqsts(), c.want);
    EXPECT_GE(kf::ms() - from, c.slept_ms) << "each item request waits for the one before";
    // Earlier results on the same page stay drawn. The cases run in rising softkey order within a
    // page, so the newest line is the last one.
    EXPECT_EQ(drawn().back().text, "SKEY " + std::to_string(c.skey) + " coverage finished.");
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(XpdrScreens, FixingARecordWithABlankTextReportsItChanged) {
  show(7);
  // On page 1, softkey n sets flag n - 1: SKEY6 sets done[5], and SKEY7 would set done[6].
  key(IOP_KEY_SKEY1 + 5);
  EXPECT_EQ(drawn().back().text, "SKEY 6 - Actual Results:  0");
  EXPECT_EQ(state()->xpdr_cnfg.done[5], 1);
  key(IOP_KEY_SKEY1 + 6);   // test 6 is not run on this unit: no flag, no line
  EXPECT_EQ(state()->xpdr_cnfg.done[6], 0);
  // The last line is still SKEY6's, which shows that SKEY7 added none.
  EXPECT_EQ(drawn().back().text, "SKEY 6 - Actual Results:  0");
}

}  // namespace
