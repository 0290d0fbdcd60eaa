// The navigation radio and glideslope screens on the kernel test double: the NAV screen's lines
// with a first receiver that reports a VOR, and the glideslope screen's result line after SKEY1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_nav_intf.h"
#include "iop_test_fixture.h"
#include "utl_bytes.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

// Checks the navigation screens by what they draw and, for the NAV softkeys, by the messages sent
// to I/O process B. A test first builds the store or region its calls read, then opens the page
// and shows the screen, and clears the recorded sends before each key whose messages it inspects.
// The helpers b_msgs() and b_pkts() pick those messages out by operation code and by packet id.
TEST_F(IopTestPage, NavScreenShowsTheFirstReceiversRecord) {
  // Both packets get a size but only 176 gets data, so reads for the first channel succeed and
  // those for the second return 0.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}}), nullptr);
  kf::bytes rec(20, 0);
  utl_put_le16(rec.data(), 0x0200);   // a VOR
  utl_put_le32(rec.data() + 4, 113900);
  // The radial is a signed 16-bit value: -1200 is stored as 0xFB50 and must come back negative on
  // the screen.
  utl_put_le16(rec.data() + 10, static_cast<uint16_t>(-1200));
  // The zero fill of the record leaves byte 15 at 0, which ends the three-letter identifier.
  memcpy(rec.data() + 12, "ABC", 3);
  kf::iop_store_pkt(kf::IOP_STORE_B, 176, rec);
  open_page();
  show(14);
  ASSERT_EQ(drawn().size(), 18u);
  const char* const want[] = {
      "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = 1, data.freq           = 113900",
      "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = 1, data.output.vor_rad = -1200",
      "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = 1, data.ident          = ABC",
  };
  EXPECT_EQ(drawn()[4].text, want[0]);
  EXPECT_EQ(drawn()[6].text, want[1]);
  EXPECT_EQ(drawn()[7].text, want[2]);
  EXPECT_EQ(drawn()[8].text, "IOP_get_vlc_ident( IOP_FREQ_NAV_CHNL_1, ident ) = 1, ident = ABC");
  // A failed read shows four underscores in place of an identifier.
  EXPECT_EQ(drawn()[9].text, "IOP_get_vlc_ident( IOP_FREQ_NAV_CHNL_2, ident ) = 0, ident = ____");
  EXPECT_EQ(drawn().back().text, "IOP_get_vlc_vor_rad( IOP_FREQ_NAV_CHNL_2, &vor_rad ) = 0, vor_rad = 0");
  EXPECT_EQ(drawn().back().y, 440);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, GlideslopeScreenShowsItsResultOnlyAfterSkey1) {
  open_page();
  show(20);
  ASSERT_EQ(drawn().size(), 2u);
  // SKEY2 leaves the two lines as they were, so the third line below comes from SKEY1 alone.
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(drawn().size(), 2u);
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(drawn().size(), 3u);
  // No store is built in this test, so 0 is the expected result.
  EXPECT_EQ(drawn()[2].text, "IOP_get_gs_data() Expected result: 0, actual result: 0");
  EXPECT_EQ(drawn()[2].y, 160);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace

namespace {

// The messages of an operation code and the packets sent to I/O process B since the last clear.
std::vector<kf::bytes> b_msgs(uint16_t op) {
  std::vector<kf::bytes> v;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_B && s.op() == op) v.push_back(s.data);
  return v;
}
std::vector<uint16_t> b_pkts() {
  std::vector<uint16_t> v;
  // Bytes 10 and 11 hold the packet id, low byte first.
  for (const kf::bytes& d : b_msgs(IOP_MSG_PKT)) v.push_back(static_cast<uint16_t>(d[10] | d[11] << 8));
  return v;
}

TEST_F(IopTestPage, NavSoftkeysTuneNothingOutOfBandAndLevelAndCommandOnlyTheTwoReceivers) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}, {175, 20}, {182, 20}}), nullptr);
  // With the region present, an empty tune list below comes from the refused frequencies and not
  // from a missing mapping.
  ASSERT_NE(kf::iop_build_region(IOP_VLC_INTF_PATH, IOP_VLC_INTF_SIZE), nullptr) << "tuning needs the region";
  open_page();
  show(14);
  kf::clear_sends();
  turn(IOP_KEY_SKEY1, 1);
  EXPECT_TRUE(b_msgs(IOP_MSG_NAV_TUNE).empty()) << "123400 and 125600 are outside the band";
  const std::vector<kf::bytes> lvls = b_msgs(IOP_MSG_NAV_RCVR_BYTE);
  ASSERT_EQ(lvls.size(), 2u);
  // Byte 4 names the receiver, 2 then 3, and byte 5 carries the level.
  EXPECT_EQ(lvls[0][4], 2);
  EXPECT_EQ(lvls[1][4], 3);
  EXPECT_EQ(lvls[1][5], 30);
  const std::vector<uint16_t> pkts = b_pkts();
  // Each command is searched for on its own, so other packets and their order do not matter.
  EXPECT_NE(std::find(pkts.begin(), pkts.end(), IOP_VLC1_CMND_TX), pkts.end());
  EXPECT_NE(std::find(pkts.begin(), pkts.end(), IOP_VLC2_CMND_TX), pkts.end());
  // Drops the first key's levels and commands, so the empty lists below speak for SKEY2 alone.
  kf::clear_sends();
  turn(IOP_KEY_SKEY1 + 1, 1);
  EXPECT_TRUE(b_msgs(IOP_MSG_NAV_TUNE).empty()) << "109050 is in band but not for receiver 4";
  EXPECT_TRUE(b_msgs(IOP_MSG_NAV_RCVR_BYTE).empty()) << "level 64 and receiver 4 are refused";
  EXPECT_TRUE(b_pkts().empty());
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
