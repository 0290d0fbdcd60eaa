// The data-format helpers of the I/O-process clients.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_frmt.h"
#include "krnl_fake.h"
#include "utl_rpt_err.h"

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
  kf::reset();
  EXPECT_EQ(iop_qun_data_fmt_to_idx(25), 0u);
  EXPECT_EQ(iop_qun_data_fmt_to_idx(26), 1u);
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(iop_qun_data_fmt_to_idx(24), 2u);
  // A logged report, not a fatal one: the record goes to the error log and nothing is killed.
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_TRUE(kf::kills().empty());
  const HWM_err_rprt_type& r = kf::logs()[0];
  EXPECT_STREQ(r.file_name, "iop_qun_data_intf");
  EXPECT_EQ(r.line_nmbr, 134u);
  EXPECT_EQ(r.err, UTL_RPT_CODE_LOGGED);
}

}  // namespace
