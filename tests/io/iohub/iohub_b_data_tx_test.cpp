// The packets a display computes itself in I/O process B and the sensor item access, on the
// kernel test double with B's store and the navigation task's region.
#include <algorithm>
#include <cstring>

#include "iohub_b_data_tx.h"
#include "iohub_b_sw_chk.h"
#include "iohub_b_fltr.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_fixture.h"
#include "iop_air_intf.h"
#include "iop_prod_info.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "sys_usr.h"

extern "C" const char* TXT_get_string(uint16_t id);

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
  float f32(uint16_t id) {
    float v;
    memcpy(&v, data(ctx, id), 4);
    return v;
  }
  void put_f32(uint16_t id, float v, uint8_t valid = 1) { iop_hsdb_put(ctx, id, valid, &v, kf::ms()); }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(data_fx, SensorItemsByItemAndSource) {
  EXPECT_EQ(149u, iohub_b_sns_pkt(21, 1));
  EXPECT_EQ(64u, iohub_b_sns_pkt(0, 0));
  EXPECT_EQ(233u, iohub_b_sns_pkt(40, 0));
  EXPECT_EQ(233u, iohub_b_sns_pkt(0, 2));
  bytes pvt(60, 0);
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
  // The value is plausible but flagged invalid, so the even ids below can only turn out invalid by
  // following packet 65's status.
  put_f32(65, 60.0f, 0);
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
  // This byte comes from the sync block, not the route header, yet it lands as byte 4 of the
  // record, right after header bytes 2, 5, 6 and 7.
  n[NAV_OFS_RTE_SYNC + 4] = 9;   // byte 112 of the copy
  kf::put_u16(h, 12, static_cast<uint16_t>(-5));
  kf::put_u32(h, 20, 123456);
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

// ---- the software compatibility checks ----

namespace {
// One record per display: 0 is this display (MFD 1), 1 is PFD 1 and 2 is PFD 2. Texts lie at the
// front, at offsets such as 0 and 32, and one flag byte per item starts at 112.
uint8_t g_vers[3][IOHUB_B_VERS_REC_SIZE];
bool g_vers_ok[3] = {true, true, true};
}  // namespace

extern "C" bool iohub_b_dspl_vers_rec(uint32_t unit, uint8_t* out) {
  // The range test comes first because unit indexes both arrays. On failure out is left untouched.
  if (unit > 2 || !g_vers_ok[unit]) return false;
  memcpy(out, g_vers[unit], IOHUB_B_VERS_REC_SIZE);
  return true;
}
// One unit reports its software through packet 300: product row 40, configuration item 12.
extern "C" uint32_t iop_prod_data_find(uint16_t pkt_id) { return pkt_id == 300 ? 40 : 82; }
// Packet 300 leads to row 40 and so to item 12, the number expected in the halt message {12, 0}.
// Any other packet, such as 301, ends at row 82 and item 30.
extern "C" uint32_t iop_prod_data_item(uint32_t row) { return row == 40 ? 12 : 30; }

namespace {

class chk_fx : public data_fx {
 protected:
  void SetUp() override {
    data_fx::SetUp();
    // The records are globals that outlive a test, so they are cleared here. on_ground() has to
    // wait for data_fx::SetUp(), which sets the ctx it writes through.
    memset(g_vers, 0, sizeof g_vers);
    for (bool& b : g_vers_ok) b = true;
    on_ground(true);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{300, 24}}), nullptr);   // the unit's software report
  }
  // The on-ground decision from the true airspeed of both computers (no gear discretes, no fix).
  void on_ground(bool yes) {
    // Both computers get the same speed, so the decision does not hang on which one is read: 10
    // counts as ground, 100 as air.
    put_f32(74, yes ? 10.0f : 100.0f);
    put_f32(75, yes ? 10.0f : 100.0f);
  }
  static void text(uint32_t unit, uint32_t at, const char* t, uint8_t flag) {
    // strncpy fills the rest of the 16 bytes with zeros, so a shorter text leaves no tail of an
    // earlier one. Item 3 sets byte 115.
    strncpy(reinterpret_cast<char*>(g_vers[unit] + at), t, 16);
    g_vers[unit][112 + flag] = 1;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  // The item statuses sent to the configuration manager (message 0x8016) as {item, value}.
  static std::vector<std::pair<uint8_t, uint8_t>> item_vals() {
    // Reading does not empty the list of sent messages, so the result covers the whole test so
    // far, and an unchanged size proves that a call sent nothing new.
    std::vector<std::pair<uint8_t, uint8_t>> v;
    for (const kf::sent& s : kf::sends())
      if (s.op() == 0x8016) v.push_back({s.data[4], s.data[5]});
    return v;
  }
  void manifest(const char* part, const char* vers) {
    // The part number goes to offset 24 + 24 * 5 = 144 and the version to 160. The registry value
    // must be in place before iohub_b_data_init(), which also restarts the report counters.
    bytes m(IOHUB_B_MANIFEST_SIZE, 0);
    strncpy(reinterpret_cast<char*>(&m[24 + 24 * 5]), part, 16);
    strncpy(reinterpret_cast<char*>(&m[24 + 24 * 5 + 16]), vers, 8);
    kf::reg_set(IOHUB_B_MANIFEST_TAG, m);
    iohub_b_data_init();
  }
  void report(const char* part, const char* vers) {
    bytes r(24, 0);
    // A part number such as 011-01264-00 fills all 12 bytes and leaves no room for a terminator;
    // the version follows directly at 12.
    memcpy(&r[0], part, std::min<size_t>(strlen(part), 12));
    strncpy(reinterpret_cast<char*>(&r[12]), vers, 8);
    kf::iop_store_pkt(kf::IOP_STORE_D, 300, r);
    iohub_b_manifest_chk(300);
  }
};

TEST_F(chk_fx, DisplaysWhoseSoftwareDiffersOnlyInCaseMismatch) {
  ASSERT_TRUE(iohub_b_sw_chk_enbl());
  // Only the case differs, and that already counts as a mismatch here, unlike in the manifest
  // comparison, which ignores case.
  text(0, 0, "8.20au", 0);   // this display, MFD 1
  text(1, 0, "8.20AU", 0);   // PFD 1
  iohub_b_dspl_vers_chk(1);
  EXPECT_TRUE(alert(2047));
  EXPECT_EQ((std::vector<std::pair<uint8_t, uint8_t>>{{4, 0}}), item_vals()) << "PFD 1's exchange is turned off";
}

TEST_F(chk_fx, EqualVersionsAndMissingDatabases) {
  text(0, 0, "8.20au", 0);
  text(2, 0, "8.20au", 0);
  text(0, 32, "T2104", 3);   // terrain database: this display has one, PFD 2 not
  // PFD 2 has the item's flag set but an empty text, which is expected to be named as a missing
  // database (2054), not as a mismatch (2052).
  g_vers[2][112 + 3] = 1;
  iohub_b_dspl_vers_chk(2);
  EXPECT_FALSE(alert(2047));
  EXPECT_FALSE(alert(2052)) << "one text empty: no mismatch";
  EXPECT_TRUE(item_vals().empty()) << "terrain rows do not halt";
  bool missing = false;
  for (const kf::alert& a : kf::alerts()) missing |= a.id() == 2054;
  EXPECT_TRUE(missing) << "the other display lacks the terrain database";
  // Now both texts are present and differ, T2104 against T2105, so the mismatch alert appears,
  // still without a halt.
  text(2, 32, "T2105", 3);
  iohub_b_dspl_vers_chk(2);
  EXPECT_TRUE(alert(2052));
  EXPECT_TRUE(item_vals().empty());
}

TEST_F(chk_fx, NoCheckRunsInTheAirOrWithoutBothRecords) {
  text(0, 0, "8.20au", 0);
  // The versions really differ, so the missing alert can only come from the check being off in the
  // air.
  text(1, 0, "8.21au", 0);
  on_ground(false);
  EXPECT_FALSE(iohub_b_sw_chk_enbl());
  iohub_b_dspl_vers_chk(1);
  EXPECT_FALSE(alert(2047));
  manifest("011-01264-00", "3.10");
  // Four wrong reports are one more than the three that trigger the cut-off on the ground.
  for (int i = 0; i < 4; ++i) report("011-01264-00", "9.99");
  EXPECT_FALSE(alert(2139)) << "no manifest check in the air";
  // On the ground again, so that only PFD 1's unreadable record can explain the silence.
  on_ground(true);
  g_vers_ok[1] = false;
  iohub_b_dspl_vers_chk(1);
  EXPECT_FALSE(alert(2047));
  set_mode(2);
  EXPECT_FALSE(iohub_b_sw_chk_enbl()) << "normal mode only";
}

TEST_F(chk_fx, ManifestMatchIgnoresCaseAndAWrongVersionIsCutOffAtTheThirdReport) {
  manifest("011-01264-00", "3.10a");
  EXPECT_TRUE(iohub_b_manifest_match("011-01264-00", "3.10A"));
  EXPECT_FALSE(iohub_b_manifest_match("011-01264-01", "3.10a"));
  report("011-01264-00", "3.10A");
  EXPECT_TRUE(item_vals().empty());
  manifest("011-01264-00", "3.10a");   // a new start: the counters again 0
  // Two wrong versions are tolerated without alert or halt; the third raises 2139 and sends item
  // 12 with value 0.
  report("011-01264-00", "3.11");
  report("011-01264-00", "3.11");
  EXPECT_FALSE(alert(2139));
  EXPECT_TRUE(item_vals().empty());
  report("011-01264-00", "3.11");
  ASSERT_TRUE(alert(2139));
  for (const kf::alert& a : kf::alerts()) {
    if (a.id() != 2139) continue;
    EXPECT_EQ(std::string(TXT_get_string(iohub_cnfg_mngr_item_txt(12))) + " software mismatch, communication halted.",
              a.desc_txt())
        << "the unit's item text in front";
  }
  EXPECT_EQ((std::vector<std::pair<uint8_t, uint8_t>>{{12, 0}}), item_vals());
  report("011-01264-00", "3.11");
  EXPECT_EQ(1u, item_vals().size()) << "a fourth report changes nothing";
  iohub_b_manifest_chk(301);
  EXPECT_EQ(1u, item_vals().size()) << "a packet of no unit";
}

}  // namespace

// ---- the integrated units' hardware classes ----

namespace {
// The unit information records of integrated units 0 and 1 (configuration ids 0 and 6): the
// hardware class at 108 and the feature word at 112.
uint32_t g_hw_word[2] = {0, 0};
bool g_hw_ok = true;
}  // namespace

extern "C" bool iop_get_unit_info(uint32_t product, iop_prod_info* out) {
  if (!g_hw_ok || (product != 0 && product != 6)) return false;
  // Clearing the whole record first makes every field other than the two set below read as 0.
  memset(out, 0, sizeof *out);
  out->lru = 1;
  out->zero = g_hw_word[product == 0 ? 0 : 1];
  return true;
}

namespace {

class hw_fx : public chk_fx {
 protected:
  void SetUp() override {
    chk_fx::SetUp();
    g_hw_ok = true;
    g_hw_word[0] = g_hw_word[1] = 0;
    // The base set-up has already run this once, possibly with words left by the previous test, so
    // it is repeated now that both are 0.
    iohub_b_data_init();
  }
};

TEST_F(hw_fx, MatchingClassesPassAndOnTheGroundBothUnitsAreHalted) {
  // The dividing line is 3: words 1 and 2 lie on the same side and pass, while 1 and 3 lie on
  // different sides and halt items 6 and 7.
  g_hw_word[0] = 1;
  g_hw_word[1] = 2;
  iohub_b_pxo_hw_chk();
  EXPECT_TRUE(item_vals().empty()) << "both below 3";
  g_hw_word[1] = 3;
  iohub_b_pxo_hw_chk();
  EXPECT_TRUE(alert(2068));
  EXPECT_TRUE(alert(2069));
  EXPECT_EQ((std::vector<std::pair<uint8_t, uint8_t>>{{6, 0}, {7, 0}}), item_vals());
  iohub_b_pxo_hw_chk();
  EXPECT_EQ(2u, item_vals().size()) << "checked once per change";
}

TEST_F(hw_fx, InTheAirTheUnitOfTheLargerWordIsHaltedWhenItsWaasDataFlows) {
  on_ground(false);
  g_hw_word[0] = 1;
  g_hw_word[1] = 4;   // unit 1 has the larger word
  // The content may be all zeros; what counts is that packet 149 is stored as valid.
  bytes pvt(60, 0);
  iop_hsdb_put(ctx, 149, 1, pvt.data(), kf::ms());   // unit 1's WAAS position flows
  iohub_b_pxo_hw_chk();
  EXPECT_TRUE(alert(2069)) << "PXO 2's own alert names PXO 2";
  EXPECT_FALSE(alert(2068));
  EXPECT_EQ((std::vector<std::pair<uint8_t, uint8_t>>{{7, 0}}), item_vals());
}

}  // namespace

// ---- the landing elevation, stall warning and WAAS vertical deviation ----

namespace {
// These switches keep their value from one test to the next, so each test sets the ones it relies
// on.
bool g_elev_ok = false, g_vdev_ok = false;
uint8_t g_sws_valid = 0;
}  // namespace

extern "C" bool iohub_b_landing_elev_get(uint8_t* out) {
  const float v = 412.5f;
  // The value is written even when the result is false, so a handler that ignored the result would
  // publish 412.5 as valid.
  memcpy(out, &v, 4);
  return g_elev_ok;
}
extern "C" uint8_t iohub_b_sws_get(uint8_t* out) {
  out[0] = 1;
  return g_sws_valid;
}
extern "C" bool iohub_b_waas_vdev_get(uint8_t* out) {
  // The bytes run from 1 to 12, so a 12 at index 11 proves a full copy, and zeros in a rejected
  // packet prove that nothing leaked through.
  for (uint8_t i = 0; i < 12; ++i) out[i] = static_cast<uint8_t>(i + 1);
  return g_vdev_ok;
}

namespace {

TEST_F(data_fx, LandingElevationAndStallWarningCarryTheirServicesValidity) {
  g_elev_ok = false;
  iohub_b_landing_elev_tx(4, ctx);
  EXPECT_EQ(0, sts(ctx, 4).valid) << "no elevation: never a valid value";
  g_elev_ok = true;
  iohub_b_landing_elev_tx(4, ctx);
  EXPECT_EQ(1, sts(ctx, 4).valid);
  EXPECT_EQ(412.5f, f32(4));
  // Validity 2 must arrive as 2 and not be reduced to 1.
  g_sws_valid = 2;
  iohub_b_sws_tx(230, ctx);
  EXPECT_EQ(2, sts(ctx, 230).valid);
  EXPECT_EQ(1, data(ctx, 230)[0]);
}

TEST_F(data_fx, WaasVerticalDeviationNeedsGpsThisDisplaysPacketAndNavigationQuality) {
  uint8_t* n = kf::nav_build_region();
  // Level 4 is the lowest that passes here, as 3 is refused below. nav_stamp() follows each change
  // to the region.
  n[14900] = 4;   // navigation quality level
  kf::nav_stamp();
  g_vdev_ok = true;
  iohub_b_waas_vdev_tx(169, ctx);
  EXPECT_EQ(1, sts(ctx, 169).valid);
  EXPECT_EQ(12, data(ctx, 169)[11]);
  iohub_b_waas_vdev_tx(168, ctx);
  EXPECT_EQ(0, sts(ctx, 168).valid) << "168 is PFD 1's (this display is MFD 1)";
  EXPECT_EQ(0, data(ctx, 168)[0]);
  n[14900] = 3;
  kf::nav_stamp();
  iohub_b_waas_vdev_tx(169, ctx);
  EXPECT_EQ(0, sts(ctx, 169).valid) << "quality 3 is not enough";
  EXPECT_EQ(0, data(ctx, 169)[11]);
  // Quality is raised to 5 so that the side selection is the only reason left for the refusal.
  n[14900] = 5;
  kf::nav_stamp();
  kf::reg_set(USR_TAG_SIDE_SEL_PIL, {1});
  iohub_b_waas_vdev_tx(169, ctx);
  EXPECT_EQ(0, sts(ctx, 169).valid) << "this side steers by NAV 1";
}

}  // namespace
