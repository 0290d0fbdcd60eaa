// PXO CAN CONFIGURATION on the kernel test double: a channel's record read as SET beside ACTIVE,
// the speed offered only with a data format, the record written back whole by each change, the
// activation and copy of the channel, and the in-air lockout.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"

namespace {

// The channel records start at byte CAN_OFS of the PXO_REC-byte record and take 16 bytes each, so
// the second channel (index 1) starts at byte 816.
enum : uint32_t { ROW_CAN = 26, TAG_PXO1 = 6118, PXO_REC = 2428, CAN_OFS = 800 };

TEST(PxoCanTables, FuelMasksInScreenOrder) {
  const uint16_t want[CFG_PXO_CAN_FUELS] = {0x001, 0x004, 0x010, 0x040, 0x100, 0x400,
                                            0x800, 0x002, 0x008, 0x020, 0x080, 0x200};
  // Each expected mask is a single bit, so twelve of them can only OR to 0xFFF if none repeats.
  uint16_t all = 0;
  for (uint32_t i = 0; i < CFG_PXO_CAN_FUELS; ++i) {
    EXPECT_EQ(cfg_pxo_can_fuel_mask(i), want[i]) << i;
    all = uint16_t(all | cfg_pxo_can_fuel_mask(i));
  }
  EXPECT_EQ(all, 0xFFF) << "every bit once";
  // Index 12 is one past the last fuel item and yields an empty mask, not a bit outside the
  // record's field.
  EXPECT_EQ(cfg_pxo_can_fuel_mask(12), 0);
}

class CfgPxoCan : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, PXO_REC, 0, 1000}, {9, PXO_REC, 0, 1000}}), nullptr);
    kf::set_ms(5000);
    set.assign(PXO_REC, 0);
    chnl(set, 0, 1, 0, 0x001 | 0x002, 500);
    chnl(set, 1, 0, 0, 0, 77);
    // chnl() leaves bytes 4 to 11 alone. Giving them distinct values, 0xA4 to 0xAB, makes a write
    // that drops or reorders them visible.
    for (uint32_t b = 4; b < 12; ++b) set[CAN_OFS + b] = uint8_t(0xA0 + b);
    kf::reg_set(TAG_PXO1, set);
  }
  // Fills one channel in place: formats in bytes 0 and 1, fuel mask low byte first in bytes 2 and
  // 3, speed in bytes 12 to 15.
  static void chnl(kf::bytes& r, uint32_t c, uint8_t in, uint8_t out, uint16_t fuel, uint32_t speed) {
    uint8_t* p = &r[CAN_OFS + 16 * c];
    p[0] = in;
    p[1] = out;
    p[2] = uint8_t(fuel);
    p[3] = uint8_t(fuel >> 8);
    memcpy(p + 12, &speed, 4);
  }
  cfg_pxo_can_data* d() const { return data<cfg_pxo_can_data>(); }
  // Posts the answer a list would give for a field, without opening the list: the field's present
  // item goes in data[0] and the new one in data[2]. Only low bytes are filled, so items must stay
  // below 256, and the page must already be open because its field state is read.
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[0] = uint8_t(*static_cast<uint16_t*>(page->fld_state[fld]));
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  kf::bytes set;
};

TEST_F(CfgPxoCan, AChannelShowsItsRecordAndTheSpeedOnlyWithAFormat) {
  kf::bytes rptd(PXO_REC, 0);
  // Every value except the output format differs from the stored channel, so a mix-up of SET and
  // ACTIVE would show.
  chnl(rptd, 0, 3, 0, 0x020, 250);
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  open(ROW_CAN);
  EXPECT_TRUE(d()->set_ok);
  EXPECT_EQ(d()->in, 1);
  EXPECT_EQ(d()->out, 0);
  EXPECT_EQ(d()->speed, 500u);
  EXPECT_EQ(page->fld_flags[CFG_PXO_CAN_FLD_SPEED], 3);
  EXPECT_EQ(d()->fuel[0], 1);
  // The stored mask 0x003 holds bits 0x001 and 0x002, which stand at screen positions 0 and 7.
  EXPECT_EQ(d()->fuel[7], 1) << "R #1";
  EXPECT_EQ(d()->fuel[1], 0);
  EXPECT_EQ(page->fld_flags[CFG_PXO_CAN_FLD_FUEL], 3);
  ASSERT_TRUE(d()->actv_ok);
  EXPECT_STREQ(d()->actv_in, "VIBRO-METER FUEL PROBE");
  EXPECT_STREQ(d()->actv_out, "OFF");
  EXPECT_TRUE(d()->actv_speed_shown);
  EXPECT_EQ(d()->actv_speed, 250u);
  // The reported mask 0x020 is screen position 9.
  EXPECT_STREQ(d()->actv_fuel[9], "ON") << "R #3";
  EXPECT_STREQ(d()->actv_fuel[0], "OFF");
  EXPECT_EQ(d()->lamp, CFG_IND_OFF);

  // Channel 2: both formats OFF, speed read-only 0; nothing reported for it: ACTIVE hidden.
  rptd.assign(PXO_REC, 0);
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  choose(CFG_PXO_CAN_FLD_CHNL, 1);
  if (ctx()->top != page) back();
  update();
  EXPECT_EQ(d()->chnl, 1);
  // The stored speed of this channel is 77, but with both formats OFF the page shows 0.
  EXPECT_EQ(d()->speed, 0u);
  EXPECT_EQ(page->fld_flags[CFG_PXO_CAN_FLD_SPEED], 2);
  EXPECT_FALSE(d()->actv_speed_shown);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoCan, WithoutAStoredRecordEverySettingIsReadOnly) {
  kf::reg_del(TAG_PXO1);
  open(ROW_CAN);
  EXPECT_FALSE(d()->set_ok);
  // The value one past the last format stands for a setting that is not known.
  EXPECT_EQ(d()->in, CFG_PXO_CAN_FRMTS);
  for (uint32_t f = CFG_PXO_CAN_FLD_IN; f < CFG_PXO_CAN_FLDS; ++f) EXPECT_EQ(page->fld_flags[f], 2) << f;
  EXPECT_FALSE(d()->actv_ok);
}

TEST_F(CfgPxoCan, AFuelChoiceWritesTheWholeRecordWithItsBit) {
  open(ROW_CAN);
  // Position 9 has mask 0x020, so byte 2 goes from 0x003 to 0x023 while the other 15 bytes must
  // return unchanged.
  choose(CFG_PXO_CAN_FLD_FUEL + 9, 1);   // "FUEL QNTY R #3" ON
  const std::vector<iohub_cnfg_mngr_rqst> w = rqsts_of(4);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].product, 6);
  EXPECT_EQ(w[0].side, 0);
  EXPECT_EQ(w[0].unit, CFG_PXO_CAN_ITEM);
  EXPECT_EQ(w[0].ver_word, 0);
  ASSERT_EQ(w[0].len, 16u);
  kf::bytes want(set.begin() + CAN_OFS, set.begin() + CAN_OFS + 16);
  want[2] = uint8_t(0x003 | 0x020);
  EXPECT_EQ(kf::bytes(w[0].data, w[0].data + 16), want) << "bytes 4 to 11 as read";
  EXPECT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
}

TEST_F(CfgPxoCan, UnknownTheAirAndTheQuestions) {
  open(ROW_CAN);
  // Choosing the item past the last format must not write it into the record.
  choose(CFG_PXO_CAN_FLD_IN, CFG_PXO_CAN_FRMTS);   // "UNKNOWN"
  EXPECT_TRUE(rqsts().empty());
  // OK to activate: action 5, flag 0, for the channel; to copy: flag 1.
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_ACTV);
  back();
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_COPY);
  back();
  // An OK carrying a tag other than the two questions' adds no request, so three answers give two.
  answer(CFG_UNIT_ANS_OK, 4);
  const std::vector<iohub_cnfg_mngr_rqst> a = rqsts_of(5);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].unit, CFG_PXO_CAN_ITEM);
  EXPECT_EQ(a[0].product, 6);
  EXPECT_TRUE(rqsts_of(4).empty()) << "the activation writes no record";

  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  // Earlier requests are still counted, so the lockout is judged by the total not growing.
  const size_t before = rqsts().size();
  // Fuel item 0 is ON in the record, so this would be a real change on the ground.
  choose(CFG_PXO_CAN_FLD_FUEL, 0);
  softkey(0);
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_COPY);
  EXPECT_EQ(rqsts().size(), before) << "nothing in the air";
  EXPECT_EQ(ctx()->top, page);
  // A field selected before the lockout took hold loses its selection at the next update.
  page->fld_sel = CFG_PXO_CAN_FLD_SPEED;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  cdp_cnfg_set_lockout_enbl(0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
