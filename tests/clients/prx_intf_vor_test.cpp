// The proximity client's frequency sources from the nearest VORs: only those with flag V1, after
// the airports' frequencies, on the waypoint-record image of the record tests, with the nearest
// lists the proximity task finds around Kansas City.
#include "adb_wpt_fixture.h"
#include "prx_intf.h"
#include "prx_task_run.h"

namespace {

class PrxVor : public adbw::AdbWptTest {
 protected:
  prx_run::prx_task prx;
  void SetUp() override {
    AdbWptTest::SetUp();
    // A VOR of class 1 without flag V1, 7 NM north of KMCI.
    adbw::wpt x;
    x.tbl = 3, x.ident = "NVA", x.lat = adbw::scir(39.41), x.lon = adbw::scir(-94.71), x.name = "NO V1";
    x.city = "NORTH";
    x.extra = [](uint8_t* r) {
      adbw::or32(r + 4, 1u << 29);
      r[13] = 60;
    };
    img.w.push_back(x);
    img.grids = true;
    load(img);
    prx_intf_reset_mapping();
    kf::reg_set(3026, {3, 0, 0, 0, 0, 0, 0, 0});   // airports of any surface and length
    prx.fix(39.2976, -94.7139);                      // at KMCI
    prx.start();
    prx.cycle();
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    AdbWptTest::TearDown();
  }
};

TEST_F(PrxVor, FrequencySourcesTakeVorsWithFlagV1) {
  const uint32_t mkc = id("MKC", 3), nva = id("NVA", 3);
  adb_vor_info v;
  adb_vor_get_info(nva, &v);
  ASSERT_EQ(v.flag_v1, 0);
  adb_vor_get_info(mkc, &v);
  ASSERT_EQ(v.flag_v1, 1);
  // The task's lists: airports without frequencies, KMCI first; the VORs MKC (6 NM east) and
  // NVA by distance (NOF of VOR class 2 and SIX of class 6 are never listed).
  prx_nrst_list apts, vors;
  prx_intf_get_nrst_list(0, &apts);
  prx_intf_get_nrst_list(3, &vors);
  ASSERT_GE(apts.count, 1);
  EXPECT_EQ(apts.id[0], id("KMCI", 0));
  ASSERT_EQ(vors.count, 2);
  EXPECT_EQ(vors.id[0], mkc);
  EXPECT_EQ(vors.id[1], nva);

  prx_freq_srcs f;
  memset(&f, 0xEE, sizeof f);
  prx_intf_get_nrst_freq_srcs(&f);
  ASSERT_EQ(f.count, 1);
  EXPECT_EQ(f.id[0], mkc);
  EXPECT_EQ(f.entry[0], 0);
  for (int i = 1; i < 25; ++i) EXPECT_EQ(f.id[i], PRX_NO_WPT) << i;
}

}  // namespace
