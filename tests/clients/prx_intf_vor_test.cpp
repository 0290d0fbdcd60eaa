// The proximity client's frequency sources from the nearest VORs: only those with flag V1, after
// the airports' frequencies, on the waypoint-record image of the record tests.
#include "adb_wpt_fixture.h"
#include "prx_intf.h"
#include "prx_task_fake.h"

namespace {

class PrxVor : public adbw::AdbWptTest {
 protected:
  stand_in::prx_task prx;
  void SetUp() override {
    AdbWptTest::SetUp();
    prx_intf_reset_mapping();
    prx.install();
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    AdbWptTest::TearDown();
  }
};

TEST_F(PrxVor, FrequencySourcesTakeVorsWithFlagV1) {
  const uint32_t mkc = id("MKC", 3), nof = id("NOF", 3), six = id("SIX", 3);
  adb_vor_info v;
  adb_vor_get_info(nof, &v);
  ASSERT_EQ(v.flag_v1, 0);
  adb_vor_get_info(mkc, &v);
  ASSERT_EQ(v.flag_v1, 1);
  prx.set_list(0, {id("KMCI", 0)});   // an airport without frequencies
  prx.set_list(3, {nof, mkc, six, mkc});

  prx_freq_srcs f;
  memset(&f, 0xEE, sizeof f);
  prx_intf_get_nrst_freq_srcs(&f);
  ASSERT_EQ(f.count, 2);
  EXPECT_EQ(f.id[0], mkc);
  EXPECT_EQ(f.entry[0], 0);
  EXPECT_EQ(f.id[1], mkc);
  for (int i = 2; i < 25; ++i) EXPECT_EQ(f.id[i], PRX_NO_WPT) << i;
}

}  // namespace
