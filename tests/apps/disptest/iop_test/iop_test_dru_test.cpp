// The weather radar screen on the kernel test double: the softkey lines, SKEY4's acknowledgement
// put to I/O process C (in test mode) with its mark, and the packet-list softkeys changing
// nothing.
#include <gtest/gtest.h>

#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, RadarSkey4PutsTheUploadAcknowledgementAndShowsItsMark) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{225, 8}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, 225, kf::bytes(8, 0));
  const uint8_t test_mode = 8;
  kf::var_set(28, &test_mode, 1);
  open_page();
  show(27);
  kf::clear_sends();
  ASSERT_EQ(drawn().size(), 5u);
  EXPECT_EQ(drawn()[4].text, "SKEY 4 - Test iop_proc_upld_ack()");
  EXPECT_EQ(drawn()[4].y, 180);
  for (uint16_t k = 0; k < 3; ++k) key(static_cast<uint16_t>(IOP_KEY_SKEY1 + k));
  EXPECT_EQ(drawn().size(), 5u) << "no packet-list reader: nothing runs";
  key(IOP_KEY_SKEY1 + 3);
  ASSERT_EQ(drawn().size(), 6u);
  EXPECT_EQ(drawn()[5].text, "4 iop_proc_upld_ack() Expected result: 1, actual result: 1");
  EXPECT_EQ(drawn()[5].y, 200);
  bool put = false;
  for (const kf::sent& m : kf::sends())
    if (m.to == IOP_TSK_C && m.op() == IOP_MSG_PKT && m.data.size() >= 20)
      put = put || (m.data[10] == 225 && m.data[11] == 0 && m.data[4] == 1 && m.data[8] == 8 && m.data[16] == 1);
  EXPECT_TRUE(put) << "packet 225 with its receive handler run and the record {1, 0, ...}";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
