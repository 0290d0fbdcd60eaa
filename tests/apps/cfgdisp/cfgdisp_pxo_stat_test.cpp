// PXO STATUS PAGE on the kernel test double: the lamps' defaults without any packet, each
// source's lamps and the readings from the status packet, the GPS label set from the production
// data, and the second unit's packets.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_text_gap.h"
#include "cfgdisp_unit_fixture.h"

namespace {

enum : uint32_t { ROW_PXO_STAT = 25, STS_SIZE = 80, STS_VALID = 24 };
enum : uint16_t { PKT_STS1 = 12, PKT_STS2 = 15, PKT_VLC1 = 176, PKT_VLC2 = 183, PKT_GS1 = 170, PKT_GS2 = 171 };

constexpr uint16_t BLACK = CFG_IND_OFF, GREEN = CFG_IND_ON, RED = CFG_IND_FAIL;

bool is_red_by_default(uint32_t i) {
  return i == CFG_PXO_L_COM_RX || i == CFG_PXO_L_COM_TX || i == CFG_PXO_L_SYS_ID_1 || i == CFG_PXO_L_SYS_ID_2;
}

TEST(PxoStat, GpsLabelSetFollowsTheProductionWords) {
  const struct {
    uint32_t flags, lru;
    uint8_t set;
  } cases[] = {{2, 3, 1}, {2, 2, 0}, {0, 3, 0}, {3, 9, 1}, {1, 3, 0}, {2, 0xFFFFFFFF, 1}};
  for (const auto& c : cases) {
    iop_prod_info info;
    memset(&info, 0, sizeof info);
    info.lru = c.lru;
    info.zero = c.flags;
    EXPECT_EQ(cfg_pxo_gps_set_of(&info), c.set) << c.flags << " " << c.lru;
  }
  EXPECT_STREQ(cfg_pxo_lamp_label(CFG_PXO_L_GPS, 0), "ROM");
  EXPECT_STREQ(cfg_pxo_lamp_label(CFG_PXO_L_GPS + 3, 0), "RCVR");
  EXPECT_STREQ(cfg_pxo_lamp_label(CFG_PXO_L_GPS, 1), "RTC BATTERY");
  EXPECT_STREQ(cfg_pxo_lamp_label(CFG_PXO_L_GPS + 2, 1), "PLL LOCKED");
  EXPECT_STREQ(cfg_pxo_lamp_label(CFG_PXO_L_BKUP_CAPS, 1), "BKUP CAPS");
}

class CfgPxoStat : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_STS1, STS_SIZE}, {PKT_STS2, STS_SIZE}, {PKT_VLC1, 20},
                                                    {PKT_VLC2, 20}, {PKT_GS1, 8}, {PKT_GS2, 8}, {6, 2428}, {9, 2428}}),
              nullptr);
  }
  cfg_pxo_stat_data* d() const { return data<cfg_pxo_stat_data>(); }
  static kf::bytes status(std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    kf::bytes s(STS_SIZE, 0);
    s[STS_VALID] = 1;
    for (const auto& b : bytes) s[b.first] = b.second;
    const float r[3] = {27.5f, 13.25f, 41.0f};
    memcpy(&s[60], r, sizeof r);
    return s;
  }
  void choose_unit(uint16_t u) {
    page->fld_sel = 0;
    choose(u);
  }
};

// Every lamp's label, drawn alone where the page draws it, ends a blank column or more before its
// lamp's box and starts inside its box ("AIRCRFT PWR A RNG" is wider than the room the Part's
// places leave it), in both GPS label sets.
TEST_F(CfgPxoStat, EveryLampsLabelEndsBeforeItsLamp) {
  open(ROW_PXO_STAT);
  constexpr uint32_t LBL_STYLE = 0x082F;
  for (uint8_t set = 0; set < 2; ++set)
    for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i) {
      const char* label = cfg_pxo_lamp_label(i, set);
      cfg_clear_canvas();
      cfg_pg_draw_text(ctx(), cfg_pxo_lamp_label_x(i, set), 400, LBL_STYLE, label, 0);   // on one line
      const cfg_lit_span s = cfg_lit_in(0, 1024, 385, 405);
      ASSERT_GE(s.x0, 0) << label << " is not drawn";
      EXPECT_LT(s.x1 + 1, cfg_pxo_lamp_x(i)) << label << " [" << s.x0 << ", " << s.x1 << "] meets its lamp at "
                                             << cfg_pxo_lamp_x(i);
      EXPECT_GT(s.x0, 20) << label << " starts outside its box";
    }
}

TEST_F(CfgPxoStat, WithoutPacketsOnlyRxTxAndTheSysIdLampsAreRed) {
  open(ROW_PXO_STAT);
  for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i)
    EXPECT_EQ(d()->stat.lamp[i], is_red_by_default(i) ? RED : BLACK) << i << " " << cfg_pxo_lamp_label(i, 0);
  for (float v : d()->stat.reading) EXPECT_GE(v, CFG_PXO_INVALID);
  EXPECT_EQ(d()->gps_set, 0);
  EXPECT_EQ(d()->fuel, 0) << "AV gas";
  EXPECT_EQ(page->fld_flags[1], 2) << "the fuel choice is shown, not selectable";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoStat, TheStatusPacketSetsTheMainLampsTheDiscretesAndTheReadings) {
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS1, status({{1, 0}, {8, 1}, {3, 1}, {26, 2}, {10, 1}, {11, 0}}));
  open(ROW_PXO_STAT);
  const struct {
    uint32_t lamp;
    uint16_t want;
  } cases[] = {{CFG_PXO_L_MAIN_ROM, RED},   {CFG_PXO_L_ANALOG_CAL, RED}, {2, GREEN},  {3, RED},
               {CFG_PXO_L_BKUP_CAPS, RED},  {17, GREEN},                 {CFG_PXO_L_SYS_ID_1, GREEN},
               {CFG_PXO_L_SYS_ID_2, BLACK}, {CFG_PXO_L_COM_RX, RED},     {CFG_PXO_L_GPS, BLACK}};
  for (const auto& c : cases) EXPECT_EQ(d()->stat.lamp[c.lamp], c.want) << c.lamp;
  EXPECT_FLOAT_EQ(d()->stat.reading[0], 27.5f);
  EXPECT_FLOAT_EQ(d()->stat.reading[1], 13.25f);
  EXPECT_FLOAT_EQ(d()->stat.reading[2], 41.0f);
  // Analog calibration done: green.
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS1, status({{1, 1}}));
  update();
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_ANALOG_CAL], GREEN);
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_MAIN_ROM], GREEN);
  // A packet whose valid word is clear counts as none.
  kf::bytes off = status({{8, 1}});
  off[STS_VALID] = 0;
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS1, off);
  update();
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_MAIN_ROM], BLACK);
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_SYS_ID_1], RED);
  EXPECT_GE(d()->stat.reading[0], CFG_PXO_INVALID);
}

TEST_F(CfgPxoStat, TheSecondUnitReadsItsOwnPackets) {
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS2, status({{10, 1}}));
  kf::bytes vlc(20, 0), gs(8, 0);
  vlc[0] = 0x0B;   // ROM, EEPROM, SYN LOCK good; the Xilinx not
  gs[0] = 0x05;    // ROM good, EEPROM not, synthesizer locked
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_VLC2, vlc);
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_GS2, gs);
  open(ROW_PXO_STAT);
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_SYS_ID_1], RED) << "PXO1 has no packet";
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_VLOC], BLACK);
  choose_unit(1);
  update();
  ASSERT_EQ(d()->unit, 1);
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_SYS_ID_1], GREEN);
  const uint16_t vloc[4] = {GREEN, GREEN, RED, GREEN}, gsl[3] = {GREEN, RED, GREEN};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_VLOC + i], vloc[i]) << i;
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_GS + i], gsl[i]) << i;
  EXPECT_EQ(d()->stat.lamp[CFG_PXO_L_COM_RX], RED) << "no COM status";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
