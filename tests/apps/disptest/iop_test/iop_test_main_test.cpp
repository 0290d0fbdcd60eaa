// The packet time-out and main interface screens on the kernel test double: an ENT that lands on
// either reaches its action as key 33, the main screen fills its result area first, and the
// sub-tests show their headings and results.
#include <gtest/gtest.h>

#include "cdp_pg_test_list.h"
#include "hwm_test_pvg.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, EntOntoTheTimeOutOrMainScreenReachesItsActionAsKey33) {
  open_page();
  for (int32_t idx : {4, 5}) {
    show(idx);
    EXPECT_EQ(state()->sub_test, 19) << "screen " << idx;
    ASSERT_EQ(drawn().size(), 1u) << "only the title on screen " << idx;
    EXPECT_EQ(drawn()[0].text, iop_test_scrn_name(idx));
  }
  for (uint32_t i = 0; i < IOP_TEST_MAIN_AREA; ++i) ASSERT_EQ(state()->main_area[i], 0xCC) << "byte " << i;
  EXPECT_EQ(state()->scrn_idx, 5);
}

TEST_F(IopTestPage, MainScreenShowsTheCoverageTallyAndSkey12OnlyFills) {
  open_page();
  show(5);
  key(IOP_KEY_SKEY1 + 1);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[1].text, "SKEY2 - Cover HWM_mem");
  EXPECT_EQ(drawn()[2].text, "Result tally = " + std::to_string(HWM_test_ws_cov(34)));
  EXPECT_EQ(drawn()[2].x, 60);
  EXPECT_EQ(drawn()[2].y, 90);
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(state()->sub_test, 12);
  EXPECT_EQ(drawn().size(), 1u);
  EXPECT_EQ(state()->main_area[1972], 0xCC) << "the tally is gone";
}

// Without fresh packets each time-out run ends at once and names its I/O process.
TEST_F(IopTestPage, TimeOutRunsEndOnStalePacketsAndNameTheirProcess) {
  open_page();
  show(4);
  const char* const heads[] = {"SKEY1 - IOP B Packets", "SKEY2 - IOP C Packets", "SKEY3 - IOP D Packets"};
  for (uint16_t s = 0; s < 3; ++s) {
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + s));
    EXPECT_EQ(state()->sub_test, s + 1);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[1].text, heads[s]);
    EXPECT_EQ(drawn()[1].y, 70);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, MainScreenShowsThePacketNamesOfTheDStoresOnePartALine) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{0, 4, 0, 0, "XPDR-A"}, {336, 4}}), nullptr);
  open_page();
  show(5);
  key(IOP_KEY_SKEY1 + 9);
  std::vector<std::string> t;
  for (size_t i = 2; i < drawn().size(); ++i) t.push_back(drawn()[i].text);
  // A name with a "-" is split where the text is.
  EXPECT_EQ(t, (std::vector<std::string>{"Packet Info.Name", "-   0    = XPDR", "-A", "-   336 = PKT_336",
                                         "-Packet Name", "-   0    = XPDR", "-A", "-   336 = PKT_336"}));
  EXPECT_EQ(drawn()[2].x, 60);
  EXPECT_EQ(drawn()[2].y, 90);
  EXPECT_EQ(drawn().back().y, 90 + 7 * 20);
  key(IOP_KEY_SKEY1 + 10);   // no debug store: every read fails and shows an empty name
  t.clear();
  for (size_t i = 2; i < drawn().size(); ++i) t.push_back(drawn()[i].text);
  EXPECT_EQ(t, (std::vector<std::string>{"Packet Info.Name", "-   1 = ", "-   0 = ", "-Packet Name", "-   1 = ", "-   0 = "}));
  EXPECT_EQ(drawn()[1].text, "SKEY11 Access D Debug data from outside of D partition");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
