// The small operations that I/O process B's modules share, on the kernel test double.
#include <cstring>

#include "iohub_b_intf_utl.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

class utl_fx : public iohub_fx {};

TEST_F(utl_fx, UnitIndexesAndPacketIds) {
  // 0x1000, 0x2000 and 0x3000 give 0, 1 and 2, and the extra low bit 0x4 does not matter.
  EXPECT_EQ(0u, iop_qun_data_unit_idx(0x1000));
  EXPECT_EQ(1u, iop_qun_data_unit_idx(0x2000 | 0x4));
  EXPECT_EQ(2u, iop_qun_data_unit_idx(0x3000));
  EXPECT_TRUE(reports("iop_qun_data_intf", 337).empty());
  // Without any of those bits the answer is also 2, but this time it is reported at 337.
  EXPECT_EQ(2u, iop_qun_data_unit_idx(0x100));
  EXPECT_EQ(1u, reports("iop_qun_data_intf", 337).size());
  // The ids do not rise with the index, and an index past the last unit gives 0.
  const uint16_t pyb[] = {114, 116, 113, 115, 0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(pyb[i], iop_pyb_pkt_id(i)) << i;
  EXPECT_EQ(551, iop_hux_pkt_id(0));
  EXPECT_EQ(556, iop_hux_pkt_id(1));
  EXPECT_EQ(0, iop_hux_pkt_id(2));
}

TEST_F(utl_fx, TransponderRequestsToProcessD) {
  kf::set_caller(IOHUB_B_TASK);
  iohub_d_xpdr_word_rqst(1);
  const uint8_t sel[3] = {7, 8, 9};
  iohub_d_xpdr_item_note(0, 3, sel);
  iohub_d_xpdr_item_note(1, 4, nullptr);
  std::vector<bytes> m;
  for (const kf::sent& s : kf::sends())
    if (s.to == 28) m.push_back(bytes(s.data.begin(), s.data.begin() + 9));
  ASSERT_EQ(3u, m.size());
  // The message number comes first, low byte first: 0x8018 is stored as 0x18, 0x80. A null
  // selection leaves the last three bytes 0.
  EXPECT_EQ(bytes({0x18, 0x80, 0, 0, 1, 0, 0, 0, 0}), m[0]);
  EXPECT_EQ(bytes({0x17, 0x80, 0, 0, 0, 3, 7, 8, 9}), m[1]);
  EXPECT_EQ(bytes({0x17, 0x80, 0, 0, 1, 4, 0, 0, 0}), m[2]);
}

TEST_F(utl_fx, InstalledUnits) {
  uint32_t lrus = 0;
  EXPECT_FALSE(iohub_b_get_lrus_cnfgd(&lrus));
  // Before this the read fails. The bytes are little-endian, so 07 03 becomes 0x307.
  kf::reg_set(IOHUB_B_TAG_LRUS_CNFGD, {0x07, 0x03, 0, 0});
  ASSERT_TRUE(iohub_b_get_lrus_cnfgd(&lrus));
  EXPECT_EQ(0x307u, lrus);
}

}  // namespace
