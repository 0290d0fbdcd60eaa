// The sensor reader, the sensor selection of the two sides and the air data with its limits.
#include "iohub_b_data.h"

#include "iop_air_intf.h"
#include "iop_sensor_select.h"
#include "snsr_fixture.h"

namespace {

using kf::IOP_STORE_B;

// Every packet item exists after set-up but holds no usable value, so a getter fails until the
// test stores one. MeanTrueAirspeedOfTheTwoSidesSelections relies on this for its first, failing
// read.
class SnsrData : public SnsrTest {
 protected:
  void SetUp() override {
    SnsrTest::SetUp();
    // Items 2, 3, 4, 6, 7, 9 and 10 of both sources, and one GPS packet.
    std::vector<kf::iop_pkt> p = pkts({72, 73, 74, 75, 78, 79, 62, 63, 70, 71, 117, 118, 96, 97});
    p.push_back({148, 60});
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, p), nullptr);
    fltr = kf::iop_build_region(IOHUB_B_FLTR_PATH, IOHUB_B_FLTR_SIZE);
    ASSERT_NE(fltr, nullptr);
  }
  // Filtered item 29 + k from source s.
  void set_fltr(uint32_t k, uint8_t s, float v, uint16_t size = 4, uint8_t valid = 1) {
    // The region holds five items, 29 to 33. Bytes 0 to 39 are the values, two 4-byte floats per
    // item; 40 to 49 are one 16-bit size per item; the flags follow from 50, one per item and
    // source. Item 32 from source 0 (k = 3) therefore has its value at 24, its size at 46 and its
    // flag at 56.
    memcpy(fltr + 8 * k + 4 * s, &v, 4);
    // Both sources share this size, so writing one source also changes the size that applies to
    // the other.
    memcpy(fltr + 40 + 2 * k, &size, 2);
    fltr[50 + 2 * k + s] = valid;
  }
  // A selection record has one byte per item, indexed by item number and holding the source to
  // use.
  static kf::bytes sel_rec(uint8_t fill) { return kf::bytes(36, fill); }
  uint8_t* fltr = nullptr;
};

TEST_F(SnsrData, FilteredValueIsItsSourcesFourBytesWhileItsFlagIsSet) {
  set_fltr(0, 0, 11.0f);
  set_fltr(0, 1, 22.0f);
  float v = -1;
  ASSERT_TRUE(iohub_b_fltr_get(29, 1, &v));
  EXPECT_EQ(v, 22.0f) << "item 29 source 1 is bytes 4..7";
  set_fltr(3, 0, 33.0f);
  ASSERT_TRUE(iop_snsr_get_data_from(32, 0, &v));
  EXPECT_EQ(v, 33.0f);

  // Byte 51 is 50 + 2 * 0 + 1, the flag of item 29 for source 1; value and size stay good, so the
  // flag alone causes the refusal.
  fltr[51] = 0;
  v = -1;
  EXPECT_FALSE(iohub_b_fltr_get(29, 1, &v));
  EXPECT_EQ(v, -1) << "a cleared flag copies nothing";
  set_fltr(1, 0, 5.0f, 6);
  EXPECT_FALSE(iohub_b_fltr_get(30, 0, &v)) << "a size beyond the value's 4 bytes is refused";
  EXPECT_TRUE(logged().empty());
}

TEST_F(SnsrData, BadFilteredRequestsAreReportedAndASemaphoreNotHadIsNotReleased) {
  float v = 0;
  // 28 and 34 lie just outside the filtered items, and source 2 is just past the last source.
  EXPECT_FALSE(iohub_b_fltr_get(28, 0, &v));
  EXPECT_FALSE(iohub_b_fltr_get(34, 0, &v));
  EXPECT_FALSE(iohub_b_fltr_get(29, 2, &v));
  // The value is made readable first, so that the held semaphore is the only reason left for the
  // next read to fail.
  set_fltr(0, 0, 1.0f);
  kf::smphr_hold(IOHUB_B_FLTR_SMPHR, 3);
  EXPECT_FALSE(iohub_b_fltr_get(29, 0, &v));   // the double fails the test on a foreign release
  EXPECT_EQ(kf::smphr_holder(IOHUB_B_FLTR_SMPHR), 3);
  // One report each for the two bad items, the bad source and the semaphore that was not obtained.
  EXPECT_EQ(logged(), std::vector<std::string>(4, "iohub_b_data 356"));
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 10);

  kf::clear_sends();
  EXPECT_FALSE(iop_snsr_get_data_from(34, 0, &v)) << "item 34 and source 2 are simply false";
  EXPECT_FALSE(iop_snsr_get_data_from(7, 2, &v));
  EXPECT_EQ(logged().size(), 4u);
}

TEST_F(SnsrData, PacketItemsReadTheSourcesPacketOnlyWhenValid) {
  put_f(IOP_STORE_B, 70, 100.0f);
  put_f(IOP_STORE_B, 71, 200.0f);
  float v = 0;
  ASSERT_TRUE(iop_snsr_get_data_from(7, 1, &v));
  EXPECT_EQ(v, 200.0f);
  put_f(IOP_STORE_B, 71, 300.0f, 2);
  v = 0;
  EXPECT_FALSE(iop_snsr_get_data_from(7, 1, &v)) << "state 2 copies nothing and is not usable";
  EXPECT_EQ(v, 0.0f);
}

TEST_F(SnsrData, TheSelectionRecordOfThisSideChoosesTheSource) {
  put_f(IOP_STORE_B, 70, 100.0f);
  put_f(IOP_STORE_B, 71, 200.0f);
  float v = 0;
  set_lru(2);
  // This default differs from iop_sensor_select_get_selected, which without a record gives side 1
  // its own source 1.
  EXPECT_EQ(iop_snsr_get_slctd_src(7), 0) << "no record: every item from source 0";
  ASSERT_TRUE(iop_snsr_get_data(7, &v));
  EXPECT_EQ(v, 100.0f);
  kf::bytes rec = sel_rec(0);
  rec[7] = 1;
  kf::reg_set(9103, rec);   // PFD2's record
  ASSERT_TRUE(iop_snsr_get_data(7, &v));
  EXPECT_EQ(v, 200.0f);
  // The record in 9103 is still stored, so falling back to source 0 shows that it does not leak to
  // the other display.
  set_lru(1);
  ASSERT_TRUE(iop_snsr_get_data(7, &v));
  EXPECT_EQ(v, 100.0f) << "PFD1 reads its own record";
}

TEST_F(SnsrData, WithoutARecordEachSideSelectsItsOwnSensor) {
  // Kind 0 has three groups and kind 1 has a single one.
  for (uint32_t kind = 0; kind < 2; ++kind)
    for (uint32_t grp = 0; grp < (kind == 0 ? 3u : 1u); ++grp) {
      EXPECT_EQ(iop_sensor_select_get_selected(kind, 0, grp), 0) << kind << " " << grp;
      EXPECT_EQ(iop_sensor_select_get_selected(kind, 1, grp), 1) << kind << " " << grp;
    }
  // The group's choice is the byte at its first item: 6 for air data, 10 for attitude.
  kf::bytes rec = sel_rec(0);
  rec[6] = 1;
  kf::reg_set(9102, rec);
  EXPECT_EQ(iop_sensor_select_get_src(0, 0, 0), 1);
  EXPECT_EQ(iop_sensor_select_get_src(0, 0, 1), 0);
  rec = sel_rec(1);
  // The bytes are all 1 except that of item 2, so a result of 0 can only come from that byte.
  rec[2] = 0;
  kf::reg_set(9105, rec);
  EXPECT_EQ(iop_sensor_select_get_src(1, 1, 0), 0);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(SnsrData, SelectionTagsListsAndKindsOutOfRange) {
  // The tag works out as 9102 + 2 * kind + side.
  EXPECT_EQ(iop_sensor_select_get_reg_id(0, 0), 9102u);
  EXPECT_EQ(iop_sensor_select_get_reg_id(0, 1), 9103u);
  EXPECT_EQ(iop_sensor_select_get_reg_id(1, 0), 9104u);
  EXPECT_EQ(iop_sensor_select_get_reg_id(1, 1), 9105u);
  EXPECT_EQ(iop_sensor_select_get_end_mark(0), 34);
  EXPECT_EQ(iop_sensor_select_get_end_mark(1), 9);
  uint8_t l[36];
  ASSERT_TRUE(iop_sensor_select_get_grp_items(0, 2, l));
  // The end mark closes the list and is not an item: eight items, then 34.
  EXPECT_EQ(kf::bytes(l, l + 9), (kf::bytes{21, 22, 23, 24, 25, 26, 27, 28, 34}));
  uint8_t g[36];
  ASSERT_TRUE(iop_snsr_get_grp_items(0, g));
  EXPECT_EQ(kf::bytes(g, g + 16), (kf::bytes{6, 7, 0, 2, 3, 4, 5, 29, 1, 8, 9, 30, 31, 32, 33, 34}));
  ASSERT_TRUE(iop_snsr_get_grp_codes(0, g));
  ASSERT_TRUE(iop_sensor_select_get_grp_items(1, 0, l));
  // All 36 bytes are compared, so whatever follows the end mark has to match too, although the
  // buffers held different lists before.
  EXPECT_EQ(kf::bytes(g, g + 36), kf::bytes(l, l + 36));
  // A group out of range is only refused, whereas an unknown kind is fatal as well.
  EXPECT_FALSE(iop_snsr_get_grp_items(3, g));
  EXPECT_TRUE(fatal().empty());

  EXPECT_EQ(iop_sensor_select_get_reg_id(2, 0), 0u);
  EXPECT_EQ(iop_sensor_select_get_end_mark(2), 0);
  EXPECT_FALSE(iop_sensor_select_get_grp_items(2, 0, l));
  EXPECT_EQ(fatal().size(), 3u) << "another kind is fatal";
}

TEST_F(SnsrData, SideOfEachDisplay) {
  const struct {
    uint32_t lru;
    uint8_t side;
  } cases[] = {{1, 0}, {4, 0}, {2, 1}, {8, 0}};
  for (const auto& c : cases) {
    set_lru(c.lru);
    EXPECT_EQ(iop_utl_get_side(), c.side) << c.lru;
  }
}

TEST_F(SnsrData, AirDataIsAcceptedUpToItsLimit) {
  // The next float above the limit, which pins the limit as inclusive.
  const float above = std::nextafter(39951.23f, 1e9f);
  const struct {
    uint16_t id;
    bool (*get)(float*);
    float v;
    bool ok;
  } cases[] = {
      {70, iop_air_get_baro_alt, 39951.23f, true},   // 131072 ft
      {70, iop_air_get_baro_alt, -39951.23f, true},
      {70, iop_air_get_baro_alt, above, false},
      {62, iop_air_get_prs_alt, above, false},
      {70, iop_air_get_baro_alt, NAN, false},
      {70, iop_air_get_baro_alt, INFINITY, false},
      {117, iop_air_get_stat_prs, 216728.75f, true},
      {117, iop_air_get_stat_prs, 216729.0f, false},
      {72, iop_air_get_temp_a, -512.0f, true},
      {78, iop_air_get_temp_b, 513.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.v);
    put_f(IOP_STORE_B, c.id, c.v);
    // Preset to 7 so that a rejected value, which sets the output to 0, can be told from a missing
    // one, which leaves it alone.
    float out = 7.0f;
    EXPECT_EQ(c.get(&out), c.ok);
    EXPECT_EQ(out, c.ok ? c.v : 0.0f);
  }
  // The filtered airspeeds.
  set_fltr(0, 0, 526.80316f);
  float out;
  EXPECT_TRUE(iop_air_get_ias(&out));
  set_fltr(3, 0, 1053.7f);
  EXPECT_FALSE(iop_air_get_tas(&out));
  // Nothing read: false and the output untouched.
  put_f(IOP_STORE_B, 78, 1.0f, 0);
  out = 7.0f;
  EXPECT_FALSE(iop_air_get_temp_b(&out));
  EXPECT_EQ(out, 7.0f);
}

TEST_F(SnsrData, MeanTrueAirspeedOfTheTwoSidesSelections) {
  float v = -1;
  EXPECT_FALSE(iop_air_get_avg_tas(&v));
  EXPECT_EQ(v, -1);
  // Packet 75 is source 1. Side 0 selects source 0, which has no value yet, so the mean is taken
  // over one side: 60 / 1.
  put_f(IOP_STORE_B, 75, 60.0f);
  ASSERT_TRUE(iop_air_get_avg_tas(&v));
  EXPECT_EQ(v, 60.0f) << "only the copilot's own sensor";
  put_f(IOP_STORE_B, 74, 40.0f);
  ASSERT_TRUE(iop_air_get_avg_tas(&v));
  EXPECT_EQ(v, 50.0f);
  // Both sides now select source 0, so the 60 from source 1 drops out.
  kf::reg_set(9103, sel_rec(0));   // the copilot side also uses sensor 0
  ASSERT_TRUE(iop_air_get_avg_tas(&v));
  EXPECT_EQ(v, 40.0f);
}

TEST_F(SnsrData, CorrectedAltitudeAndDeviationFromStandardTemperature) {
  float crctn = 100.0f;
  kf::var_set(4, &crctn, 4);
  float v = 1;
  EXPECT_FALSE(iop_air_get_baro_alt_crctd(&v));
  // On failure these two getters overwrite the output, with 0 and 9.9e24, unlike the mean
  // airspeed.
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(iop_air_get_isa_dev(&v));
  EXPECT_EQ(v, 9.9e24f);

  put_f(IOP_STORE_B, 70, 900.0f);
  put_f(IOP_STORE_B, 72, 0.0f);
  ASSERT_TRUE(iop_air_get_baro_alt_crctd(&v));
  EXPECT_EQ(v, 1000.0f);
  ASSERT_TRUE(iop_air_get_isa_dev(&v));
  // The standard temperature is taken at the corrected 1000 m: 15 - 3.2808 * 1.9812 = 8.50, so a
  // measured 0 deviates by about -8.50.
  EXPECT_NEAR(v, -(15.0 - 3280.8 / 1000 * 1.9812), 1e-4);
  // The correction of 100 is still set, giving 11100 m. Without the floor at -56.5 the standard
  // would be about -57.15 and the deviation 7.15 instead of 6.5.
  put_f(IOP_STORE_B, 70, 11100.0f - 100.0f);   // 36417 ft: the tropopause's -56.5
  put_f(IOP_STORE_B, 72, -50.0f);
  ASSERT_TRUE(iop_air_get_isa_dev(&v));
  EXPECT_FLOAT_EQ(v, 6.5f);
}

TEST_F(SnsrData, BarometricSettingIsClampedToItsRange) {
  EXPECT_EQ(iop_air_get_baro_set(), 101320.6875f) << "missing: 29.92 inHg";
  reg(2015, 20.0f * 3386.389f);
  EXPECT_EQ(iop_air_get_baro_set(), 74500.5078f) << "20 inHg reads 22.00 inHg";
  reg(2015, 200000.0f);
  EXPECT_EQ(iop_air_get_baro_set(), 110057.57f);
  // NaN gets the standard setting, not a range limit; it compares false with both limits, so a
  // plain clamp would let it through.
  reg(2015, NAN);
  EXPECT_EQ(iop_air_get_baro_set(), 101320.6875f);
  // Tag 2015 still holds NaN, so reading 100000 proves that the other tag was used.
  reg(2101, 100000.0f);
  set_lru(2);
  EXPECT_EQ(iop_air_get_baro_set(), 100000.0f) << "PFD2 reads the copilot's tag";
}

TEST_F(SnsrData, CopyToOtherSideCopiesBothSelectionsBeforeTheSettingIsStored) {
  reg(9006, uint8_t{2});
  reg(9012, uint8_t{1});
  // Storing 0 copies nothing: the setting itself is the only write.
  usr_set_put_reg3190(0);
  ASSERT_EQ(kf::reg_writes().size(), 1u);
  EXPECT_EQ(kf::reg_writes()[0].tag, 3190u);
  usr_set_put_reg3190(1);
  ASSERT_EQ(kf::reg_writes().size(), 4u);
  EXPECT_EQ(kf::reg_writes()[1].tag, 9007u);
  EXPECT_EQ(kf::reg_writes()[1].data, kf::bytes{2});
  EXPECT_EQ(kf::reg_writes()[2].tag, 9013u);
  EXPECT_EQ(kf::reg_writes()[2].data, kf::bytes{1});
  EXPECT_EQ(kf::reg_writes()[3].tag, 3190u);
  EXPECT_EQ(usr_get_othr_side_sel(), 2);
  set_lru(2);
  EXPECT_EQ(usr_get_side_sel(), 2);
  EXPECT_EQ(usr_get_side_sel2(), 1);
  // 9007 still holds 2, so the 0 below comes from the out-of-range value in 9006.
  reg(9006, uint8_t{3});
  EXPECT_EQ(usr_get_othr_side_sel(), 0) << "a selection above 2 reads 0";
}

TEST_F(SnsrData, SetupSettingsAndTheirDefaults) {
  EXPECT_EQ(usr_set_get_reg3190(), 0);
  EXPECT_EQ(usr_set_get_reg3191(), 0);
  // Checked after the two reads because it is the getters that store the default; the getter for
  // 3192 returns its default without storing it.
  EXPECT_TRUE(kf::reg_has(3190) && kf::reg_has(3191)) << "written back when missing";
  EXPECT_EQ(usr_set_get_reg3192(), 0);
  EXPECT_FALSE(kf::reg_has(3192));
  EXPECT_EQ(usr_set_get_reg3193(), 5486.4f);
  usr_set_put_reg3193(3000.0f);
  usr_set_put_reg3192(1);
  EXPECT_EQ(usr_set_get_reg3193(), 3000.0f);
  EXPECT_EQ(usr_set_get_reg3192(), 1);

  kf::clear_sends();
  cdp_skey_send_8061(5);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 11u);
  EXPECT_EQ(s.op(), 0x8061);
  // Byte 4 of the message data carries the argument.
  EXPECT_EQ(s.data.at(4), 5);
  EXPECT_EQ(s.timeout, 60000);
  EXPECT_EQ(s.mode, 1u);
}

}  // namespace
