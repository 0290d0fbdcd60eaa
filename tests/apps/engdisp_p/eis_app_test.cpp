// The engine indication application on the kernel test double: the airframe dispatch, the
// window and canvas by display size, the reopen on an airframe change, the restart after a
// system upload, the focus changes passed to the EIS page, the SR2x family's softkey that has no
// popup here, and the textured image field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_pg_engn_col_page.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_pg_engn_mny_page.h"
#include "cdp_pg_engn_pa32_page.h"
#include "cdp_pg_engn_sr2x_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { VAR_DSPL_SIZE = 12, TAG_ARFRM = 6011 };

void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }

class EisApp : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void start(uint8_t arfrm, uint8_t size = 0) {
    kf::reg_set(TAG_ARFRM, {arfrm});
    set_var8(VAR_DSPL_SIZE, size);
    kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis D");
    kf::post(EIS_TASK, 0x10);
  }
  static void send(uint16_t op, std::vector<uint8_t> payload = {}) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    if (!payload.empty()) memcpy(m.data, payload.data(), payload.size());
    kf::push_msg(EIS_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(EIS_TASK, 0x2);
  }
  static uint32_t stack_depth() {
    uint32_t n = 0;
    for (cdp_page_inst* p = ctx()->bottom; p && n < 10; p = p->above) ++n;
    return n;
  }
};

// Every id's slot: the page of its row, the fallback for ids without one and from 38 on.
TEST_F(EisApp, EachAirframeIdDispatchesToItsPage) {
  cdp_eis_fill_slots();
  const struct {
    uint32_t id;
    cdp_page_hndlr want;
  } cases[] = {
      {0x01, cdp_pg_engn_afrm1_hndlr},   {0x14, cdp_pg_engn_afrm1_hndlr},   {0x08, cdp_pg_engn_afrm8_hndlr},
      {0x0B, cdp_pg_engn_afrm8_hndlr},   {0x0F, cdp_pg_engn_afrm15_hndlr},  {0x19, cdp_pg_engn_afrm15_hndlr},
      {0x17, cdp_pg_engn_afrm23_hndlr},  {0x18, cdp_pg_engn_afrm23_hndlr},  {0x1B, cdp_pg_engn_afrm27_hndlr},
      {0x03, cdp_eis_afrm3_evnt},        {0x23, cdp_eis_afrm3_evnt},        {0x24, cdp_eis_afrm3_evnt},
      {0x25, cdp_eis_afrm3_evnt},        {0x05, cdp_pg_eis_fallback_hndlr}, {0x16, cdp_pg_eis_fallback_hndlr},
      {0x0D, cdp_pg_eis_c172_hndlr},     {0x0E, cdp_pg_eis_c172_hndlr},     {0x00, cdp_pg_eis_c182t_hndlr},
      {0x02, cdp_pg_eis_t182t_hndlr},    {0x06, cdp_pg_eis_c206h_hndlr},    {0x07, cdp_pg_eis_t206h_hndlr},
      {0x1A, cdp_pg_eis_fallback_hndlr}, {0x22, cdp_pg_eis_fallback_hndlr}, {38, cdp_pg_eis_fallback_hndlr},
  };
  for (const auto& c : cases) EXPECT_EQ(cdp_eis_afrm_slots[c.id], c.want) << c.id;
  EXPECT_EQ(cdp_eis_afrm_row_cnt, 29);
}

// The task starts on the EIS page with its windows of the display size (the page bitmap window of
// kind 1 and the composition window with the option word left 0); ids from 38 on (39 and 200 read
// from the registry become 38 in the cache) show the fallback page.
TEST_F(EisApp, StartsWithTheWindowsOfTheDisplaySize) {
  const struct {
    uint8_t size;
    int16_t wnd_w, wnd_h, cnvs_w, cnvs_h;
    uint16_t stride;
    int16_t page_w, page_h;
  } cases[] = {{0, 210, 686, 210, 686, 256, 151, 686}, {1, 279, 686, 279, 742, 512, 279, 742},
               {2, 279, 742, 279, 742, 512, 279, 742}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    kf::reset();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    start(200, c.size);
    ASSERT_NE(ctx()->top, nullptr);
    EXPECT_EQ(ctx()->top->handler, cdp_eis_afrm_hndlr);
    EXPECT_EQ(stack_depth(), 1u);
    EXPECT_EQ(iop_arfrm_cnfg[0], 38);
    EXPECT_EQ(ctx()->tick_ms, 125);
    EXPECT_EQ(kf::proc_status(EIS_PROC), 5u);
    ASSERT_GE(ctx()->stg_wnd, 0);
    EXPECT_EQ(kf::wnd(ctx()->stg_wnd).ident, 41);
    EXPECT_EQ(kf::wnd(ctx()->stg_wnd).kind, 1);
    ASSERT_GE(ctx()->cmp_wnd, 0);
    EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).ident, 43);
    EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).kind, 1);
    EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).option, 0);
    EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).w, c.wnd_w);
    EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).h, c.wnd_h);
    EXPECT_EQ(ctx()->page_w, c.wnd_w);
    EXPECT_EQ(ctx()->page_h, c.wnd_h);
    const GFX_bm* bm = cdp_main_screen();
    EXPECT_EQ(bm->width, c.cnvs_w);
    EXPECT_EQ(bm->height, c.cnvs_h);
    EXPECT_EQ(bm->stride, c.stride);
    // The fallback page's canvas: the small strip, or the whole canvas on the larger displays.
    EXPECT_EQ(ctx()->top->w, c.page_w);
    EXPECT_EQ(ctx()->top->h, c.page_h);
    EXPECT_EQ(ctx()->top->data, nullptr);
  }
  EXPECT_EQ(kf::reg_get(2022), kf::bytes{0}) << "the view is reset at start";
}

// 0x8076 reloads the cache and reopens the page for the new airframe.
TEST_F(EisApp, AirframeChangeReopensThePageOfTheNewId) {
  start(0x05);
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->data, nullptr) << "the fallback page keeps no data";
  kf::reg_set(TAG_ARFRM, {0x03});
  send(EIS_OP_ARFRM_CHANGED);
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(stack_depth(), 1u);
  EXPECT_EQ(iop_arfrm_cnfg[0], 0x03);
  EXPECT_EQ(ctx()->top->handler, cdp_eis_afrm_hndlr);
  EXPECT_NE(cdp_pg_engn_sr2x_data(ctx()->top), nullptr) << "the SR2x family opened with its data";
  kf::reg_set(TAG_ARFRM, {0x27});
  send(EIS_OP_ARFRM_CHANGED);
  EXPECT_EQ(iop_arfrm_cnfg[0], 38);
  EXPECT_EQ(ctx()->top->data, nullptr) << "back on the fallback page";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(EisApp, UploadDoneRestartsTheOwnProcess) {
  start(0x05);
  send(EIS_OP_UPLOAD_DONE);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].idx, 4u);
  EXPECT_EQ(kf::kills()[0].flags, 1u);
  EXPECT_EQ(kf::kills()[0].code, 0);
  EXPECT_FALSE(kf::kills()[0].has_rec);
}

// Focus gained and lost become the flash events of the EIS page, at the front of the own queue.
TEST_F(EisApp, FocusChangesReachTheEisPageAsFlashEvents) {
  start(0x03);
  const uint32_t page = cdp_main_page_ref(ctx()->top);
  for (const auto& [focus, flash] : {std::pair<uint16_t, uint16_t>{0x8014, 0x8016}, {0x8015, 0x8017}}) {
    kf::clear_sends();
    send(focus);
    bool front = false;
    for (const kf::sent& s : kf::sends())
      if (s.to == EIS_TASK && s.op() == flash && s.u32(4) == page && s.mode == 2) front = true;
    EXPECT_TRUE(front) << std::hex << focus;
  }
}

// Softkey 0x34 would open the MFD's fuel popup, which this application has not: nothing changes.
TEST_F(EisApp, FuelPopupSoftkeyOfTheSr2xFamilyDoesNothing) {
  start(0x23);
  cdp_page_inst* page = ctx()->top;
  ASSERT_NE(cdp_pg_engn_sr2x_data(page), nullptr);
  const cdp_sr2x_data before = *cdp_pg_engn_sr2x_data(page);
  kf::clear_sends();
  send(EIS_OP_SKEY, {EIS_SKEY_USBL_FUEL});
  EXPECT_EQ(ctx()->top, page);
  EXPECT_EQ(stack_depth(), 1u);
  EXPECT_EQ(memcmp(&before, cdp_pg_engn_sr2x_data(page), sizeof before), 0);
  for (const kf::sent& s : kf::sends()) EXPECT_NE(s.op(), CDP_OP_OPEN);
  // A view of 3 from another task is logged and changes nothing either.
  const size_t logs = kf::logs().size();
  send(CDP_OP_ENGN_PAGE, {3});
  EXPECT_EQ(memcmp(&before, cdp_pg_engn_sr2x_data(page), sizeof before), 0);
  EXPECT_EQ(kf::logs().size(), logs + 1);
  EXPECT_FALSE(kf::reg_has(2022) && kf::reg_get(2022) == kf::bytes{3});
}

// The textured image: drawn on draw and update from the page's record or the descriptor's header.
TEST_F(EisApp, TexturedImageFieldDrawsFromItsRecordOrHeader) {
  start(0x05);
  const uint32_t desc[5] = {0x05, 40, 20, 46, 0x00C90027};   // header {w, h, texture}, at (39, 201)
  uint32_t rec[3] = {10, 12, 47};
  cdp_msg m = {};
  for (uint16_t op : {uint16_t{0x8022}, uint16_t{0x8064}, uint16_t{0x803B}, uint16_t{0x8019}}) {
    m.op = op;
    kf::clear_gdi_calls();
    const bool draws = op == 0x8022 || op == 0x8064;
    EXPECT_EQ(cdp_eis_fld_tex(ctx(), desc, desc + 4, nullptr, &m), draws ? 2u : 1u) << op;
    EXPECT_EQ(kf::gdi_calls().empty(), !draws) << op;
    EXPECT_EQ(cdp_eis_fld_tex(ctx(), desc, desc + 4, rec, &m), draws ? 2u : 1u) << op;
  }
  m.op = 0x8022;
  kf::clear_gdi_calls();
  EXPECT_EQ(cdp_eis_fld_tex(ctx(), nullptr, desc + 4, nullptr, &m), 2u);
  EXPECT_TRUE(kf::gdi_calls().empty()) << "neither record nor header: nothing drawn";
}

}  // namespace

// The strip has no cursor field: the flash phase (0x8014 on, 0x8015 off) leaves its picture as it
// was, on the page opened at start and on the page that an airframe change reopens. Drawn with a
// cursor on field 0, the first text of each field list showed on a light box at every phase on.
TEST_F(EisApp, FlashPhaseDrawsNoFieldAsTheCursorField) {
  const auto picture = [] {
    const GFX_bm* bm = cdp_main_screen();
    const uint8_t* px = bm->pixels;
    return std::vector<uint8_t>(px, px + static_cast<size_t>(bm->stride) * static_cast<size_t>(bm->height));
  };
  for (const uint8_t arfrm : {0x0E, 0x00, 0x04, 0x11, 0x15, 0x05}) {
    SCOPED_TRACE(static_cast<int>(arfrm));
    kf::reset();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    start(arfrm);
    for (const char* when : {"at start", "after the reload"}) {
      send(CDP_OP_FOCUS_LOST);
      send(CDP_OP_DRAW);
      const std::vector<uint8_t> off = picture();
      send(CDP_OP_FOCUS_GAINED);
      send(CDP_OP_DRAW);
      EXPECT_TRUE(picture() == off) << when;
      send(EIS_OP_ARFRM_CHANGED);
    }
  }
}
