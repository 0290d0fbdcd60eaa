// The data-format helpers of the I/O-process clients.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_frmt.h"
#include "rt_stand_ins.h"

namespace {

TEST(IopFrmt, LabelLists) {
  const uint16_t want[29] = {0100, 0102, 0110, 0112, 0116, 0120, 0076, 0106, 0167, 0165,
                             0140, 0142, 0144, 0150, 0152, 0154, 0124, 0126, 0122, 0136,
                             0146, 0224, 0226, 0230, 0232, 0216, 0220, 0222, 0234};
  for (uint32_t i = 0; i < 29; ++i) {
    const uint8_t* l = iop_frmt_get_lbl_list(i);
    ASSERT_NE(l, nullptr) << i;
    EXPECT_EQ(l[0], want[i]) << i;
    EXPECT_EQ(l[1], 0) << i;
    EXPECT_EQ(iop_frmt_get_lbl_list_fwd(i), l);
  }
  EXPECT_EQ(iop_frmt_get_lbl_list(29), nullptr);
  EXPECT_EQ(iop_frmt_get_lbl_list(0x100), nullptr);
}

TEST(IopFrmt, DataConcentratorIndex) {
  const uint32_t before = rt_stand_in_report_count();
  EXPECT_EQ(iop_qun_data_fmt_to_idx(25), 0u);
  EXPECT_EQ(iop_qun_data_fmt_to_idx(26), 1u);
  EXPECT_EQ(rt_stand_in_report_count(), before);
  EXPECT_EQ(iop_qun_data_fmt_to_idx(24), 2u);
  ASSERT_EQ(rt_stand_in_report_count(), before + 1);
  const RtReport r = rt_stand_in_last_report();
  EXPECT_STREQ(r.file, "iop_qun_data_intf");
  EXPECT_EQ(r.line, 134u);
  EXPECT_EQ(r.flags, 0u);
}

}  // namespace
