// The weather sensors' pages on the kernel test double: DRU CONFIGURATION with its trims written
// into the stored record, the SET CRC that follows a write, the status lamps and the attitude
// the radar reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "cfgdisp_wx.h"
#include "iohub_dru_intf.h"
#include "test_tmp_dir.h"

namespace {

enum : uint32_t { ROW_DRU = 44, TAG_DRU = 6200, PKT_ATT = 291, PKT_CNFG = 292, PKT_CRC = 293 };
enum : uint16_t { KEY_ENT = 33 };

TEST(CfgDruTrim, DegreesAreStoredAsRoundedCounts) {
  struct trim {
    float deg;
    int16_t counts;
  };
  for (const trim& t : {trim{-0.05f, -9}, trim{0.05f, 9}, trim{4.0f, 728}, trim{-4.0f, -728}, trim{0.0f, 0},
                        trim{0.0027f, 0}, trim{0.0028f, 1}, trim{-0.0028f, -1}})
    EXPECT_EQ(cfg_dru_trim_counts(t.deg), t.counts) << t.deg;
}

class CfgDru : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{PKT_ATT, 8}, {PKT_CNFG, 60}, {PKT_CRC, 4}}), nullptr);
    rec.assign(CFG_DRU_REC, 0);
    for (uint32_t i = 8; i < CFG_DRU_REC; ++i) rec[i] = uint8_t(0x40 + i);
    memset(&rec[8], 0, 20);   // the radar's own reals, within their ranges
    const uint16_t bins = 1024;
    const int16_t pitch = 91, roll = -182;   // 0.50 and -1.00 degrees
    memcpy(&rec[2], &bins, 2);
    memcpy(&rec[4], &pitch, 2);
    memcpy(&rec[6], &roll, 2);
    kf::reg_set(TAG_DRU, rec);
  }
  std::vector<iohub_cnfg_mngr_rqst> of_action(uint8_t a) {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == a) out.push_back(r);
    return out;
  }
  static void attitude(uint32_t source, int16_t pitch, int16_t roll) {
    kf::bytes a(8, 0);
    memcpy(&a[0], &source, 4);
    memcpy(&a[4], &pitch, 2);
    memcpy(&a[6], &roll, 2);
    kf::iop_store_pkt(kf::IOP_STORE_C, PKT_ATT, a);
  }
  kf::bytes rec;
};

TEST_F(CfgDru, EntWritesBothTrimsIntoTheReadRecordAndTheCrcFollows) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  EXPECT_NEAR(d->set_pitch, 0.4998779f, 1e-6);
  EXPECT_NEAR(d->set_roll, -0.9997559f, 1e-6);
  EXPECT_EQ(d->set_bins, 1024);
  page->fld_sel = CFG_DRU_F_PITCH;
  d->set_pitch = -0.05f;
  kf::clear_sends();
  key(KEY_ENT);
  const auto w = of_action(4);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].product, CFG_DRU_PRODUCT);
  EXPECT_EQ(w[0].side, 0);
  EXPECT_EQ(w[0].unit, CFG_UNIT_ITEM_ALL);
  ASSERT_EQ(w[0].len, uint32_t(CFG_DRU_WRITE));
  EXPECT_EQ(kf::bytes(w[0].data, w[0].data + 4), (kf::bytes{1, 0, 0, 0}));
  int16_t pitch, roll;
  memcpy(&pitch, w[0].data + 4 + 4, 2);
  memcpy(&roll, w[0].data + 4 + 6, 2);
  EXPECT_EQ(pitch, -9);
  EXPECT_EQ(roll, -182) << "the other trim as entered";
  EXPECT_EQ(kf::bytes(w[0].data + 4 + 8, w[0].data + 4 + 60), kf::bytes(rec.begin() + 8, rec.end())) << "the rest of the record";
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  EXPECT_EQ(d->crc_updates, 2);
  // The store takes the new trim; once PROGRESS has closed, the page's next two updates show its
  // CRC and read nothing of the radar's side, and the one after asks for it again.
  kf::bytes stored = rec;
  memcpy(&stored[4], &pitch, 2);
  kf::reg_set(TAG_DRU, stored);
  const uint32_t before = d->set_crc;
  update();
  EXPECT_EQ(d->crc_updates, 2) << "an update under PROGRESS counts nothing";
  kf::clear_sends();
  back();
  page->fld_sel = CDP_FLD_NONE;
  for (int i = 0; i < 4 && d->crc_updates > 0; ++i) update();
  EXPECT_EQ(d->crc_updates, 0);
  EXPECT_NE(d->set_crc, before);
  EXPECT_TRUE(of_action(2).empty()) << "the ACTIVE side read during the CRC updates";
  update();
  EXPECT_EQ(of_action(2).size(), 1u) << "the radar's record, asked for again";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDru, UnreadRecordIsNeverWrittenBack) {
  kf::reg_del(TAG_DRU);
  open(ROW_DRU);
  page->fld_sel = CFG_DRU_F_ROLL;
  kf::clear_sends();
  key(KEY_ENT);
  EXPECT_TRUE(of_action(4).empty()) << "zeros beside the trims would wipe the radar's settings";
  EXPECT_EQ(ctx()->top, page);
}

TEST_F(CfgDru, SetCrcIsTheStandardCrcOfTheStoredRecordInverted) {
  if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is needed";
  open(ROW_DRU);
  test_tmp_dir dir;
  const std::string f = dir.file("dru.bin");
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
  const std::string cmd = "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()) ^ 0xFFFFFFFF)\" " + f;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[32] = "";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  EXPECT_EQ(data<cfg_dru_data>()->set_crc, uint32_t(std::strtoul(line, nullptr, 10)));
}

TEST_F(CfgDru, StatusLampsAreRedForASetBitAndBlackWithoutTheRecord) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF) << "no status record";
  uint8_t* r = kf::iop_build_region(IOHUB_DRU_INTF_PATH, IOHUB_DRU_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  iohub_dru_reset_map();
  const uint32_t bits = 0x1 | 0x4 | 0x800;
  memcpy(r + IOHUB_DRU_STS_OFS + 28, &bits, 4);
  update();
  for (uint32_t i = 0; i < CFG_DRU_LAMPS; ++i) EXPECT_EQ(d->lamp[i], (bits >> i) & 1 ? CFG_IND_FAIL : CFG_IND_ON) << i;
  r[0] = 1;   // the region not usable
  update();
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDru, AttitudeIsShownOnlyWithTheRadarsRecordAndAKnownSource) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  EXPECT_STREQ(d->source, "___________");
  EXPECT_FLOAT_EQ(d->radar_pitch, 9.9e24f);
  EXPECT_FALSE(d->actv_ok);
  kf::bytes actv = rec;
  const int16_t t = 364;   // 2.00 degrees
  memcpy(&actv[4], &t, 2);
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CNFG, actv);
  const uint32_t crc = 0x12345678;
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CRC, kf::bytes(reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4));
  struct att {
    uint32_t source;
    const char* text;
  };
  for (const att& a : {att{3, "HSDB AHRS"}, att{1, "ANALOG GYRO"}, att{4, "___________"}}) {
    SCOPED_TRACE(a.text);
    attitude(a.source, 1820, -910);
    update();
    EXPECT_TRUE(d->actv_ok);
    EXPECT_NEAR(d->actv_pitch, 1.9995117f, 1e-5);
    EXPECT_STREQ(d->source, a.text);
    if (a.source < 4) {
      EXPECT_NEAR(d->radar_pitch, 9.997559f, 1e-4);
      EXPECT_NEAR(d->radar_roll, -4.9987793f, 1e-4);
    } else {
      EXPECT_FLOAT_EQ(d->radar_pitch, 9.9e24f);
    }
  }
  EXPECT_EQ(d->actv_crc, crc);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
