// The data-link weather and audio client: the fixed tables, the coverage area, the defaults
// without the receiver's regions, the weather region as its producer writes it and the fields
// of a stand-in audio region, and the commands.
#include "iop_wyk12_intf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "clients_fixture.h"
#include "wx_producer.h"

namespace {

// Drops the client's region mapping after the base set-up and again before the base tear-down, so
// no test reads a region that another test built. Keep both resets inside the base calls: the
// defaults test depends on starting with no region mapped.
class DataLink : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    iop_wyk12_reset_mapping();
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    ClientsTest::TearDown();
  }
};

// Both ends of each range count as inside: latitude 262470223 to 1037950429, longitude -1789569706
// to -536870912. The failing rows step one unit past an end or flip a sign; INT32_MIN is there
// because it has no positive counterpart to negate into.
TEST_F(DataLink, CoverageArea) {
  const struct {
    int32_t lat, lon;
    bool in;
  } cases[] = {
      {262470223, -536870912, true},    {1037950429, -1789569706, true}, {262470222, -536870912, false},
      {1037950430, -600000000, false},  {262470223, -536870911, false},  {262470223, -1789569707, false},
      {-262470223, -600000000, false},  {INT32_MIN, -600000000, false},  {600000000, 600000000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(iop_wyk12_in_cvrg(c.lat, c.lon), c.in) << c.lat << " " << c.lon;
}

TEST_F(DataLink, ProductTables) {
  EXPECT_EQ(iop_wyk12_get_prod_id(0), 60u);
  EXPECT_EQ(iop_wyk12_get_prod_id(23), 67u);
  // Checked before index 24 is tried, so that the single entry found afterwards must come from
  // that first index past the table, which still answers 98.
  EXPECT_TRUE(fatal().empty());
  EXPECT_EQ(iop_wyk12_get_prod_id(24), 98u);
  EXPECT_EQ(fatal().size(), 1u);
  // Starts at 1 so that the later 0 proves a failed lookup writes the size too.
  uint32_t size = 1;
  // With its size, this product ends at 5440281 + 10461 = 5450742, exactly the bound at the end of
  // the test.
  EXPECT_EQ(iop_wyk12_get_prod_loc(23, &size), 5440281);
  EXPECT_EQ(size, 10461u);
  EXPECT_EQ(iop_wyk12_get_prod_loc(24, &size), -1);
  EXPECT_EQ(size, 0u);
  ASSERT_NE(iop_wyk12_get_prod_size(8), nullptr);
  EXPECT_EQ(*iop_wyk12_get_prod_size(8), 432005u);
  EXPECT_EQ(iop_wyk12_get_prod_size(24), nullptr);
  // Types 18 to 23 fold onto lower ones; the neighbours 17 and 24 must come back unchanged.
  const uint32_t folded[][2] = {{18, 0}, {19, 1}, {20, 9}, {21, 8}, {22, 10}, {23, 14}, {17, 17}, {24, 24}};
  for (const auto& f : folded) EXPECT_EQ(iop_wyk12_fold_type(f[0]), f[1]);
  // The last product's data ends with the region's fields.
  EXPECT_LE(5440281u + 10461u, 5450742u);
}

TEST_F(DataLink, DefaultsWithoutTheRegions) {
  EXPECT_EQ(iop_wyk12_wx_get_status(), 0xFF);
  EXPECT_EQ(iop_wyk12_wx_get_sig_qlty(), 0);
  EXPECT_EQ(iop_wyk12_wx_get_prod_type(3), 28);
  EXPECT_EQ(iop_wyk12_wx_get_prod_blk(0, 0), 0u);
  const uint8_t* d = nullptr;
  EXPECT_FALSE(iop_wyk12_wx_get_prod_data(0, &d));
  EXPECT_EQ(iop_wyk12_aud_get_flag15487(), 1);
  uint8_t lvl = 0;
  iop_wyk12_aud_get_level(&lvl);
  EXPECT_EQ(lvl, 160);
  // Filled beforehand to show that a failed read leaves the caller's buffer alone.
  char t[17] = "x";
  EXPECT_FALSE(iop_wyk12_aud_get_text0(t));
  EXPECT_STREQ(t, "x");
  EXPECT_EQ(iop_wyk12_aud_get_byte15528(), 9);
  EXPECT_EQ(iop_get_wyk12_dest_mask(), 0u);
  EXPECT_FALSE(iop_wyk12_has_info());
}

TEST_F(DataLink, WeatherRegionFields) {
  // The producer writes the status rows, block tables, data and selection bytes.
  wxp::region rg;
  rg.add(9, {}, wxp::status{1, 1, 12, 1, 1});
  rg.add(3, {}, wxp::status{1, 1, 29, 1, 1});
  // The first status value is read back below as the state and the last as byte 17; for product 9
  // the third is the type.
  rg.add(5, {}, wxp::status{2, 0, 0, 0, 0x33});
  wxp::product blocks;
  blocks.blk[15] = 0x12345678;
  rg.add(2, blocks);
  wxp::product p4;
  p4.data = {0xA7};
  rg.add(4, p4);
  rg.period = 4;
  rg.wind_alt = 17;
  uint8_t* r = wxp::produce(rg);
  ASSERT_NE(r, nullptr);
  r[5450816] = 3;
  EXPECT_EQ(iop_wyk12_wx_get_prod_type(20), 12);   // folded to product 9
  // The row holds 29, yet the answer is 28, the same as without a region.
  EXPECT_EQ(iop_wyk12_wx_get_prod_type(3), 28);
  EXPECT_EQ(iop_wyk12_wx_get_prod_state(5), 2);
  EXPECT_EQ(iop_wyk12_wx_get_prod_byte17(5), 0x33);
  EXPECT_EQ(iop_wyk12_wx_get_prod_state(24), 0);
  EXPECT_EQ(iop_wyk12_wx_get_prod_blk(2, 15), 0x12345678u);
  // Block 15 is the last one answered; the next index reads as 0.
  EXPECT_EQ(iop_wyk12_wx_get_prod_blk(2, 16), 0u);
  EXPECT_EQ(iop_wyk12_wx_get_status(), 4);
  EXPECT_EQ(iop_wyk12_wx_get_sig_qlty(), 0);
  // Written after a first read of 0, so the getter must look at the region on each call.
  r[5450743] = 16;
  EXPECT_EQ(iop_wyk12_wx_get_sig_qlty(), 16);
  EXPECT_EQ(iop_wyk12_wx_get_svc_lvl(), 3);
  const uint8_t* d = nullptr;
  ASSERT_TRUE(iop_wyk12_wx_get_prod_data(4, &d));
  EXPECT_EQ(d[0], 0xA7);
  EXPECT_EQ(iop_wyk12_get_prod_icon(23), 253);
  EXPECT_EQ(iop_wyk12_get_prod_icon(17), 0xFFFF);
}

TEST_F(DataLink, AudioRegionFields) {
  uint8_t* r = kf::iop_build_region(IOP_WYK12_AUD_PATH, IOP_WYK12_AUD_SIZE);
  ASSERT_NE(r, nullptr);
  // The 18 characters fill bytes 35 to 52, but the text stops after 16 and a terminator. The last
  // X lands on byte 52, which the next line overwrites.
  memcpy(r + 35, "CHANNEL NAME 16CXX", 18);
  r[52] = 33;
  // Records are 39 bytes from offset 73, and 255 is the last index accepted.
  uint8_t* rec = r + 73 + 39 * 255;
  rec[1] = 31;
  rec[4] = 31;
  // One more than the 256 records, so it reads back as 0.
  const uint16_t count = 257;
  memcpy(r + 14666, &count, 2);
  // Texts take 17 bytes each and 32 is the last index: 14668 + 17 * 33 = 15229, where the
  // selection bytes begin.
  memcpy(r + 14668 + 17 * 32, "LAST", 5);
  r[15487] = 0;
  r[15488] = 159;
  r[15490] = 33;
  r[15528] = 8;
  char t[17];
  ASSERT_TRUE(iop_wyk12_aud_get_text35(t));
  EXPECT_STREQ(t, "CHANNEL NAME 16C");
  EXPECT_EQ(iop_wyk12_aud_get_byte52(), 0);
  uint8_t out[39];
  EXPECT_TRUE(iop_wyk12_aud_get_chnl_rec(255, out));
  // One byte going from 31 to 32 is enough to refuse the whole record.
  rec[2] = 32;
  EXPECT_FALSE(iop_wyk12_aud_get_chnl_rec(255, out));
  EXPECT_FALSE(iop_wyk12_aud_get_chnl_rec(256, out));
  EXPECT_EQ(iop_wyk12_aud_get_count(), 0);
  ASSERT_TRUE(iop_wyk12_aud_get_text33(32, t));
  EXPECT_STREQ(t, "LAST");
  EXPECT_FALSE(iop_wyk12_aud_get_text33(33, t));
  EXPECT_EQ(iop_wyk12_aud_get_flag15487(), 0);
  uint8_t lvl = 0;
  iop_wyk12_aud_get_level(&lvl);
  // The stored 159 answers 160, as without a region, while 200 below passes unchanged.
  EXPECT_EQ(lvl, 160);
  r[15488] = 200;
  iop_wyk12_aud_get_level(&lvl);
  EXPECT_EQ(lvl, 200);
  EXPECT_EQ(iop_wyk12_intf_get_ch_cnt(), 33) << "reported, and answered as the region holds it";
  // The log is counted over the whole test, so the refused reads above must have logged nothing.
  EXPECT_EQ(logged().size(), 1u);
  EXPECT_EQ(iop_wyk12_aud_get_byte15528(), 8);
  // A selection byte above the 33 channel texts reads as none.
  r[15229 + 4] = 32;
  r[15229 + 5] = 33;
  EXPECT_EQ(iop_wyk12_aud_get_sel_byte(4), 32);
  EXPECT_EQ(iop_wyk12_aud_get_sel_byte(5), 0);
}

// A command is its number in two bytes, low byte first, then two zero bytes, then the arguments
// one byte each from byte 4.
TEST_F(DataLink, CommandsCarryTheirPayloads) {
  iop_wyk12_send_8029();
  iop_wyk12_send_802e(1, 2, 3);
  iop_wyk12_send_802d(4, 5);
  ASSERT_EQ(kf::sends().size(), 3u);
  EXPECT_EQ(kf::sends()[0].to, 44u);
  EXPECT_EQ(kf::sends()[0].data, (kf::bytes{0x29, 0x80, 0, 0}));
  EXPECT_EQ(kf::sends()[1].data, (kf::bytes{0x2E, 0x80, 0, 0, 1, 2, 3}));
  EXPECT_EQ(kf::sends()[2].data, (kf::bytes{0x2D, 0x80, 0, 0, 4, 5}));
}

}  // namespace
