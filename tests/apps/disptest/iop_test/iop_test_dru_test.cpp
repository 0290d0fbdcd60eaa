// The weather radar screen on the kernel test double: the softkey lines, SKEY4's acknowledgement
// put to I/O process C (in test mode) with its mark, whatever size the store records for the
// packet, and the packet-list softkeys' results beside their expectations.
#include <gtest/gtest.h>

#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

// The data of the packet-225 puts sent to I/O process C: the length the message gives.
std::vector<kf::bytes> acks() {
  std::vector<kf::bytes> v;
  for (const kf::sent& m : kf::sends())
    if (m.to == IOP_TSK_C && m.op() == IOP_MSG_PKT && m.data.size() >= 16 + 32 && m.data[10] == 225 &&
        m.data[11] == 0 && m.data[4] == 1)
      v.emplace_back(m.data.begin() + 16, m.data.begin() + 16 + (m.data[8] | m.data[9] << 8));
  return v;
}

TEST_F(IopTestPage, RadarSkey4PutsTheUploadAcknowledgementAndShowsItsMark) {
  const uint8_t test_mode = 8;
  kf::var_set(28, &test_mode, 1);
  open_page();
  show(27);
  ASSERT_EQ(drawn().size(), 5u);
  EXPECT_EQ(drawn()[4].text, "SKEY 4 - Test iop_proc_upld_ack()");
  EXPECT_EQ(drawn()[4].y, 180);
  // The built store keeps the acknowledgement at 8 bytes; one that records more sends the record
  // and zeros, never bytes from behind it.
  for (uint16_t size : {8, 20}) {
    SCOPED_TRACE(size);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{225, size}}), nullptr);
    kf::iop_store_pkt(kf::IOP_STORE_C, 225, kf::bytes(size, 0xEE));
    forget_mappings();
    kf::clear_sends();
    key(IOP_KEY_SKEY1 + 3);
    ASSERT_EQ(drawn().size(), 6u);
    EXPECT_EQ(drawn()[5].text, "4 iop_proc_upld_ack() Expected result: 1, actual result: 1");
    EXPECT_EQ(drawn()[5].y, 200);
    kf::bytes want(size, 0);
    want[0] = 1;
    EXPECT_EQ(acks(), std::vector<kf::bytes>{want});
  }
  EXPECT_TRUE(kf::kills().empty());
}

// Kind 0's list is the empty list of store B, whose first value is its end mark 233; the kinds
// past the last (4 and 255) give none. Each result line follows the ones before it.
TEST_F(IopTestPage, RadarPacketListKeysShowTheirResultsBesideTheExpectedOnes) {
  open_page();
  show(27);
  const char* const want[] = {"1 iop_get_dru_pkt_lst() Expected result: 233, actual result: 233",
                              "2 iop_get_dru_pkt_lst() Expected result: 0, actual result: 0",
                              "3 iop_get_dru_pkt_lst() Expected result: 0, actual result: 0"};
  for (uint16_t k = 0; k < 3; ++k) {
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + k));
    ASSERT_EQ(drawn().size(), 6u + k);
    EXPECT_EQ(drawn().back().text, want[k]);
    EXPECT_EQ(drawn().back().y, 200 + 20 * k);
  }
  EXPECT_EQ(state()->dru.done[3], 0) << "only the keys pressed ran";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
