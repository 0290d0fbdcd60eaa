// The audio screens on the kernel test double: the aural message screen's requests to I/O
// process B (sent with a time-out) and its verdict on the table's refusals; the audio panel screen
// shows the panel's modes as its status packet changes and writes the two configuration values
// only when they differ.
#include <gtest/gtest.h>

#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_hux_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

enum : uint32_t { IOP_B_TSK = 26 };

size_t writes_of(uint32_t tag) {
  size_t n = 0;
  for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == tag;
  return n;
}

TEST_F(IopTestPage, AudioMessageScreenSendsFiveRequestsWithATimeOutAndPasses) {
  open_page();
  kf::clear_sends();
  show(28);
  std::vector<kf::sent> rqsts;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_B_TSK && (s.op() == 0x801D || s.op() == 0x801E)) rqsts.push_back(s);
  ASSERT_EQ(rqsts.size(), 5u);
  EXPECT_EQ(rqsts[0].op(), 0x801E);
  EXPECT_EQ(rqsts[0].data[4], 50);
  EXPECT_EQ(rqsts[0].data[5], 255);
  EXPECT_EQ(rqsts[0].data[6], 63);
  const uint8_t plays[4][2] = {{50, 0}, {50, 1}, {49, 0}, {49, 10}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rqsts[i + 1].op(), 0x801D);
    EXPECT_EQ(rqsts[i + 1].data[4], plays[i][0]);
    EXPECT_EQ(rqsts[i + 1].data[5], plays[i][1]);
    EXPECT_EQ(rqsts[i + 1].data[6], 0xFF);
  }
  for (const kf::sent& s : rqsts) EXPECT_EQ(s.timeout, 30) << "never waits without limit on a full queue";
  ASSERT_EQ(drawn().size(), 4u);
  EXPECT_EQ(drawn()[3].text, "Testing of invalid audio message requests - PASSED");
  EXPECT_EQ(drawn()[3].y, 160);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, AudioPanelScreenFollowsTheStatusAndWritesOnlyChanges) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{552, 4}, {557, 4}, {553, 6}}), nullptr);
  const int16_t cnfg[6] = {1, 2, 3, 4, 5, 6};
  kf::reg_set(IOP_HUX_CNFG_TAG0, kf::bytes(reinterpret_cast<const uint8_t*>(cnfg), reinterpret_cast<const uint8_t*>(cnfg) + 12));
  open_page();
  show(9);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[1].text, "IOP_get_aud_pnl_mic_mode( &mic_mode ) = 0, mic_mode = 0");
  int16_t r[6];
  ASSERT_TRUE(iop_hux_get_cnfg(0, r));
  EXPECT_EQ(r[2], 11);
  EXPECT_EQ(r[5], 12);
  kf::iop_store_pkt(kf::IOP_STORE_C, 552, {3, 5, 0, 0});
  const size_t writes = writes_of(IOP_HUX_CNFG_TAG0);
  redraw();
  EXPECT_EQ(drawn()[1].text, "IOP_get_aud_pnl_mic_mode( &mic_mode ) = 1, mic_mode = 3");
  EXPECT_EQ(drawn()[2].text, "IOP_get_aud_pnl_marker_mode( &marker_mode ) = 1, marker_mode = 5");
  EXPECT_EQ(writes_of(IOP_HUX_CNFG_TAG0), writes) << "unchanged values are not written again";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
