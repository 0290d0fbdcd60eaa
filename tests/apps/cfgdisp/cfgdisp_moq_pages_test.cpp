// The flight control system's pages on the kernel test double: MOQ CONFIGURATION with the two
// integrated units' flight-control records, their lists and what a choice stores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_pg_popup.h"
#include "cfgdisp_moq.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "gfx_bm.h"

namespace {

enum : uint32_t { ROW_MOQ = 39, TAG_PXO1 = 6118, TAG_PXO2 = 6119, FC_OFS = 1212, PKT_PXO1 = 6, PKT_PXO2 = 9 };
enum : uint16_t { KEY_ENT = 33, KEY_OUTER = 57 };

// Whether anything is drawn in the screen area (x, y, w, h) of the CONFIGURATION frame: a pixel
// that differs from the frame's empty right end.
bool area_drawn(int x, int y, int w, int h) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  const uint8_t bg = bm->pixels[370 * bm->stride + 900];
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      if (bm->pixels[r * bm->stride + c] != bg) return true;
  return false;
}

class CfgMoq : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_PXO1, 2428}, {PKT_PXO2, 2428}}), nullptr);
    // Unit #1: FD removed, KRU60 pitch, KRU65 roll; unit #2: a pitch trim of 7, unknown.
    kf::reg_set(TAG_PXO1, unit_rec({0x10, 0, 1, 0x13, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0x1E, 0x1F}));
    kf::reg_set(TAG_PXO2, unit_rec({0x20, 0, 0, 0x23, 0, 0, 0, 0, 1, 1, 0, 7, 0, 0, 0x2E, 0x2F}));
  }
  static kf::bytes unit_rec(const kf::bytes& fc) {
    kf::bytes b(2428, 0);
    memcpy(&b[FC_OFS], fc.data(), CFG_MOQ_REC);
    return b;
  }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // The ACTIVE column, right of the SET lists.
  static bool active_drawn() { return area_drawn(458, 150, 180, 220); }
};

TEST_F(CfgMoq, EachRowShowsItsStoredCodeAndAnUnknownCodeAsNone) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  EXPECT_EQ(page->x, 0);
  EXPECT_EQ(page->w, 1024);
  EXPECT_EQ(page->h, 768);
  EXPECT_EQ(page->fld_cnt, CFG_MOQ_FLDS);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(page->tick_reload, 3);
  struct shown {
    uint16_t unit;
    uint16_t idx[CFG_MOQ_ROWS];
  };
  const shown SHOWN[] = {
      {0, {1, 1, 2, 0, 0, 0, 0}},
      {1, {0, 1, 1, 0, 0, 0, 0}},   // the pitch trim's 7 shows "NONE"
  };
  for (const shown& s : SHOWN) {
    SCOPED_TRACE(s.unit);
    choose(CFG_MOQ_FLD_UNIT, s.unit);
    update();
    for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) EXPECT_EQ(d->set_idx[r], s.idx[r]) << r;
  }
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r)
    for (uint8_t code : {uint8_t(5), uint8_t(7), uint8_t(255)}) EXPECT_EQ(cfg_moq_index_of(r, code), 0) << r;
  EXPECT_EQ(cfg_moq_index_of(0, 2), 0) << "AP/FD has NO and YES only";
  EXPECT_EQ(cfg_moq_index_of(4, 4), 4);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, ChoiceForUnitTwoStoresItsRecordAloneAsItemEight) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  const kf::bytes unit1(d->set[0], d->set[0] + CFG_MOQ_REC);
  choose(CFG_MOQ_FLD_UNIT, 1);
  kf::clear_sends();
  choose(CFG_MOQ_FLD_SERVO + 3, 3);   // "VUK30" for the pitch trim
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, 7);
  EXPECT_EQ(st[0].side, 1);
  EXPECT_EQ(st[0].unit, CFG_MOQ_ITEM);
  ASSERT_EQ(st[0].len, uint32_t(CFG_MOQ_REC));
  const kf::bytes want = {0x20, 0, 0, 0x23, 0, 0, 0, 0, 1, 1, 0, 3, 0, 0, 0x2E, 0x2F};
  EXPECT_EQ(kf::bytes(st[0].data, st[0].data + CFG_MOQ_REC), want) << "byte 11 = 3, the rest carried";
  EXPECT_EQ(kf::bytes(d->set[0], d->set[0] + CFG_MOQ_REC), unit1) << "unit #1's record left alone";
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  back();
  // The flight director row writes byte 2; the transfers take unit #2 as well.
  kf::clear_sends();
  choose(CFG_MOQ_FLD_AP_FD, 1);
  ASSERT_EQ(stores().size(), 1u);
  EXPECT_EQ(stores()[0].data[CFG_MOQ_OFS_AP_FD], 1);
  back();
  softkey(CFG_UNIT_SK_ACTV_SET);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  back();
  kf::clear_sends();
  answer(1, CFG_UNIT_Q_COPY);
  auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 5);
  EXPECT_EQ(rq[0].product, 7);
  EXPECT_EQ(rq[0].side, 1);
  EXPECT_EQ(rq[0].unit, CFG_UNIT_ITEM_ALL);
  back();
  // What the page did not produce is logged and sends nothing.
  const size_t logged = kf::logs().size();
  kf::clear_sends();
  softkey(4);
  answer(1, 2);
  page->fld_sel = CDP_FLD_NONE;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(kf::logs().size(), logged + 2);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, ActiveColumnIsDrawnOnlyWhileTheUnitReportsItsRecord) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  EXPECT_FALSE(d->active_ok);
  EXPECT_FALSE(active_drawn()) << "only SET is drawn";
  EXPECT_TRUE(area_drawn(258, 150, 180, 220)) << "the SET lists";
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_PXO1, unit_rec({0, 0, 0, 0, 0, 0, 0, 0, 3, 9, 4, 0, 0, 0, 0, 0}));
  update();
  ASSERT_TRUE(d->active_ok);
  EXPECT_EQ(d->actv_idx[1], 3);
  EXPECT_EQ(d->actv_idx[2], 0) << "9 is no servo";
  EXPECT_EQ(d->actv_idx[3], 4);
  EXPECT_TRUE(active_drawn());
  // Unit #2 does not report: its page has no ACTIVE column.
  choose(CFG_MOQ_FLD_UNIT, 1);
  update();
  EXPECT_FALSE(d->active_ok);
  EXPECT_FALSE(active_drawn()) << "unit #1's ACTIVE values left on the screen";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, RecordNeverReadIsNeverWrittenBack) {
  kf::reg_del(TAG_PXO2);
  open(ROW_MOQ);
  choose(CFG_MOQ_FLD_UNIT, 1);
  update();
  for (uint32_t f = CFG_MOQ_FLD_AP_FD; f < CFG_MOQ_FLDS; ++f) EXPECT_EQ(page->fld_flags[f], 2) << f;
  kf::clear_sends();
  choose(CFG_MOQ_FLD_SERVO, 1);
  EXPECT_TRUE(stores().empty()) << "zeros beside the choice would wipe the unit's record";
  // Unit #1's record was read: its choices are stored.
  choose(CFG_MOQ_FLD_UNIT, 0);
  update();
  EXPECT_EQ(page->fld_flags[CFG_MOQ_FLD_SERVO], 3);
  choose(CFG_MOQ_FLD_SERVO, 2);
  ASSERT_EQ(stores().size(), 1u);
  EXPECT_EQ(stores()[0].product, 6);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, InTheAirOnlyTheUnitCanBeChosen) {
  open(ROW_MOQ);
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  page->fld_sel = CFG_MOQ_FLD_SERVO;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  page->fld_sel = CFG_MOQ_FLD_UNIT;
  update();
  EXPECT_EQ(page->fld_sel, CFG_MOQ_FLD_UNIT);
  key(KEY_OUTER);
  EXPECT_EQ(page->fld_sel, CFG_MOQ_FLD_UNIT) << "the outer knob absorbed";
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_SET_ACTV), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_ACTV_SET), 1);
  kf::clear_sends();
  softkey(CFG_UNIT_SK_SET_ACTV);
  EXPECT_EQ(ctx()->top, page) << "nothing asked";
  choose(CFG_MOQ_FLD_UNIT, 1);
  EXPECT_EQ(data<cfg_moq_data>()->unit, 1);
  EXPECT_TRUE(rqsts().empty());
}

}  // namespace
