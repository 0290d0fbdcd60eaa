// The packets a display computes itself in I/O process B and the sensor item access, on the
// kernel test double with B's store and the navigation task's region.
#include <cstring>

#include "iohub_b_data.h"
#include "iohub_b_fltr.h"
#include "iohub_fixture.h"
#include "iop_air_intf.h"
#include "nav_intf.h"
#include "sys_usr.h"

// The filtered outputs: none in this programme.
bool iohub_b_fltr_get(uint32_t, uint32_t, float*) { return false; }
extern "C" uint32_t iohub_b_sns_pkt(uint32_t item, uint32_t src);

namespace {

using kf::bytes;

class data_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    ctx = start_b();
    nav_intf_reset_mapping();
    iohub_b_data_init();
  }
  // Copies the packet's first four bytes whatever its validity, so the tests check sts() apart
  // from the value.
  float f32(uint16_t id) {
    float v;
    memcpy(&v, data(ctx, id), 4);
    return v;
  }
  // Passing 0 as valid stores a value that is present but flagged invalid, as for packet 65 below.
  void put_f32(uint16_t id, float v, uint8_t valid = 1) { iop_hsdb_put(ctx, id, valid, &v, kf::ms()); }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(data_fx, SensorItemsByItemAndSource) {
  // Item 21 of source 1 is packet 149 and item 0 of source 0 is packet 64. Item 40 and source 2
  // are expected to give 233 instead, and a read of item 40 must then return 0.
  EXPECT_EQ(149u, iohub_b_sns_pkt(21, 1));
  EXPECT_EQ(64u, iohub_b_sns_pkt(0, 0));
  EXPECT_EQ(233u, iohub_b_sns_pkt(40, 0));
  EXPECT_EQ(233u, iohub_b_sns_pkt(0, 2));
  bytes pvt(60, 0);
  // The bytes run from 1 to 60, so a shifted or short copy cannot pass for the right one in the
  // zeroed buffer.
  for (size_t i = 0; i < pvt.size(); ++i) pvt[i] = static_cast<uint8_t>(i + 1);
  iop_hsdb_put(ctx, 149, 1, pvt.data(), kf::ms());
  bytes out(256, 0);
  EXPECT_EQ(1, iohub_b_sns_get(21, 1, out.data()));
  EXPECT_EQ(pvt, bytes(out.begin(), out.begin() + 60)) << "item 21 of source 1 is WAAS_2_PVT_DATA";
  EXPECT_EQ(0, iohub_b_sns_get(40, 0, out.data()));
  EXPECT_EQ(0, iohub_b_sns_get(21, 2, out.data()));
  EXPECT_EQ(0, iohub_b_sns_get(29, 0, out.data())) << "no filtered output";
}

TEST_F(data_fx, EachDisplaysAirspeedOfEachComputer) {
  put_f32(64, 51.5f);
  put_f32(65, 60.0f, 0);
  // The odd ids carry source 0's airspeed from packet 64, the even ones below source 1's from
  // packet 65.
  for (uint16_t id : {197, 199, 201}) {
    iohub_b_fltr_ias_tx(id, ctx);
    EXPECT_EQ(1, sts(ctx, id).valid) << id;
    EXPECT_EQ(51.5f, f32(id));
  }
  for (uint16_t id : {198, 200, 202}) {
    iohub_b_fltr_tx_hndlr(id, ctx);
    EXPECT_EQ(0, sts(ctx, id).valid) << id << ": source 1's airspeed is invalid";
  }
}

TEST_F(data_fx, BarometricSettingAndAltitudeCorrection) {
  const float pa = 100000.0f;
  kf::reg_set(IOP_AIR_TAG_BARO_PIL, bytes(reinterpret_cast<const uint8_t*>(&pa), reinterpret_cast<const uint8_t*>(&pa) + 4));
  iohub_b_baro_tx(22, ctx);
  EXPECT_EQ(1, sts(ctx, 22).valid);
  EXPECT_FLOAT_EQ(iop_air_get_baro_set(), f32(22));
  EXPECT_FLOAT_EQ(100000.0f, f32(22));
  iohub_b_baro_tx(27, ctx);
  EXPECT_EQ(1, sts(ctx, 27).valid);
  EXPECT_FLOAT_EQ(SYS_get_alt_crctn(), f32(27));
}

TEST_F(data_fx, VerticalNavigationRecordFromTheActiveRoute) {
  uint8_t* n = kf::nav_build_region();
  uint8_t* h = n + NAV_OFS_RTE_HDR;
  h[2] = 0x12;
  h[5] = 5;
  h[6] = 6;
  h[7] = 7;
  n[NAV_OFS_RTE_SYNC + 4] = 9;   // byte 112 of the copy
  // -5 is stored as 65531 (0xFFFB), so the check on bytes 6 and 7 of the record compares the
  // unsigned form.
  kf::put_u16(h, 12, static_cast<uint16_t>(-5));
  kf::put_u32(h, 20, 123456);
  // The record does not keep the header's order: the float at 36 comes out first and the one at 28
  // second, followed by 48, 52 and 72. Five different values make a swap visible.
  kf::put_f32(h, 36, 1.5f);
  kf::put_f32(h, 28, 2.5f);
  kf::put_f32(h, 48, 3.5f);
  kf::put_f32(h, 52, 4.5f);
  kf::put_f32(h, 72, 300.0f);
  kf::nav_stamp();
  iohub_b_fms_vnav_tx(167, ctx);
  const uint8_t* r = data(ctx, 167);
  EXPECT_EQ(1, sts(ctx, 167).valid);
  EXPECT_EQ(32u, sts(ctx, 167).size);
  EXPECT_EQ(bytes({0x12, 5, 6, 7, 9}), bytes(r, r + 5));
  EXPECT_EQ(static_cast<uint16_t>(-5), utl_get_le16(r + 6));
  EXPECT_EQ(123456u, utl_get_le32(r + 8));
  float f[5];
  memcpy(f, r + 12, sizeof f);
  EXPECT_EQ(1.5f, f[0]);
  EXPECT_EQ(2.5f, f[1]);
  EXPECT_EQ(3.5f, f[2]);
  EXPECT_EQ(4.5f, f[3]);
  EXPECT_EQ(300.0f, f[4]) << "without a vertical speed the value is not advanced";
}

}  // namespace
