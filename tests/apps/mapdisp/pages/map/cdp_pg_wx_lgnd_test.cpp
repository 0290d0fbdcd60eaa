// The weather legends popup over the data-link weather page: the scroll height of the layers on
// at open per display size (fixed while open), the drawing callback, the keys and softkey that
// close it, the scroll knob, and the messages it leaves alone; and the popup's pictures, with
// their swatches, dashes and lines in the colours the map draws the products in, against
// reviewed reference pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld_scale.h"
#include "cdp_mem.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "fld_stand_ins.h"
#include "gdi_clr.h"
#include "hwm_pal_bltin.h"
#include "hwm_usr.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "ref_picture.h"
#include "res_bank.h"
#include "tsk_pvg.h"

using mfd::row;

namespace {

constexpr uint32_t STS_ROW = 20;

class WxLgnd : public MfdTask {
 protected:
  uint8_t* wx = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    mpmf::install();
    iop_wyk12_reset_mapping();
    wx = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
    ASSERT_NE(wx, nullptr);
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    MfdTask::TearDown();
  }
  void layer(uint32_t n, uint8_t on) { wx[STS_ROW * n] = on; }
  void open_popup() {
    cdp_main_goto_page(ctx(), -1, row("WEATHER DATA LINK"), 0);
    run();
    cdp_main_goto_page(ctx(), 0, row("WEATHER LEGENDS"), 0);
    run();
    ASSERT_EQ(page()->handler, row("WEATHER LEGENDS"));
    ASSERT_NE(page()->data, nullptr);
  }
  void close_all() {
    while (ctx()->top && ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
  }
  static cdp_page_inst* page() { return ctx()->top; }
  static const cdp_fld_scrl_wndw_state& scrl() { return *static_cast<const cdp_fld_scrl_wndw_state*>(page()->data); }
  static void to_popup(uint16_t op, uint16_t word8 = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page());
    memcpy(m.data, &word8, 2);
    queue(&m, sizeof m);
    run();
  }
};

TEST_F(WxLgnd, TheScrollHeightIsTheSumOfThePanelsOfTheLayersOnAtOpen) {
  struct {
    uint8_t size;
    std::vector<uint32_t> on;
    int16_t height;
  } const cases[] = {
      {0, {}, 0},
      {0, {0, 9}, 276 + 146},
      {1, {0, 9}, 184 + 134},
      {2, {0, 9}, 184 + 134},
      {0, {2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}, 204 + 180 + 60 + 56 + 252 + 186 + 235 + 156 + 124 + 147 + 76},
      // Products without a panel add nothing.
      {0, {1, 7, 8, 10, 17, 23}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    kf::var_set(12, &c.size, 1);
    memset(wx, 0, 24 * STS_ROW);
    for (uint32_t n : c.on) layer(n, 1);
    open_popup();
    EXPECT_EQ(scrl().content_h, c.height);
    EXPECT_EQ(scrl().offset, 0);
    EXPECT_EQ(scrl().draw, &cdp_lgnd_draw_panels);
    EXPECT_EQ(page()->skey_row_cnt, 1);
    const auto* r = static_cast<const cdp_skey_row*>(page()->skey_rows);
    EXPECT_EQ(r[0].label, 2548);
    EXPECT_EQ(r[0].pos, 10);
    EXPECT_EQ(r[0].sel, 1);
    // A layer switched on while the popup is open does not grow the scroll range.
    layer(16, 1);
    to_popup(CDP_OP_UPDATE);
    EXPECT_EQ(scrl().content_h, c.height);
    close_all();
  }
}

TEST_F(WxLgnd, KeysAndTheSoftkeyCloseOtherKeysScroll) {
  for (uint32_t n : {0u, 2u, 3u, 6u}) layer(n, 1);   // 276 + 204 + 180 + 252 = 912 of 550 shown
  open_popup();
  key(56, 3);
  EXPECT_EQ(scrl().offset, 72);
  key(57, 100);
  EXPECT_EQ(scrl().offset, 912 - 550) << "to the end and no further";
  key(56, -100);
  EXPECT_EQ(scrl().offset, 0);
  to_popup(0x8005);   // a map message, not the popup's
  EXPECT_EQ(page()->handler, row("WEATHER LEGENDS"));
  for (uint16_t k : {uint16_t{32}, uint16_t{33}, uint16_t{40}, uint16_t{0}}) {
    SCOPED_TRACE(k);
    if (page()->handler != row("WEATHER LEGENDS")) {
      cdp_main_goto_page(ctx(), 0, row("WEATHER LEGENDS"), 0);
      run();
    }
    if (k == 0)
      to_popup(0x805D, 0);   // its LEGEND softkey
    else
      key(k);
    EXPECT_EQ(page()->handler, row("WEATHER DATA LINK"));
  }
}

TEST_F(WxLgnd, TheCallbackDrawsTheLayersOnWhenItIsCalled) {
  open_popup();
  cdp_page_inst* const was = ctx()->cur;
  ctx()->cur = page();
  ctx()->cnvs.dirty = 0;
  cdp_lgnd_draw_panels(ctx(), 20, 48);
  EXPECT_EQ(ctx()->cnvs.dirty, 0) << "no layer on, nothing drawn";
  layer(9, 1);   // METAR, switched on after the open
  cdp_lgnd_draw_panels(ctx(), 20, 48);
  EXPECT_EQ(ctx()->cnvs.dirty, 1);
  ctx()->cur = was;
}

// The popup on a palette that holds the kernel's built-in colours at their entries, as the kernel
// allocates them at boot, before the task takes its own colours; the resource bitmaps' colour
// maps are filled anew on it, as at a start.
class WxLgndPicture : public WxLgnd {
 protected:
  void before_start() override {
    const uint8_t was = TSK_sch_running;
    TSK_sch_running = 0;
    res_thread_attach();
    for (const auto& c : BLTIN) hwm_usr_get_color(c[0], c[1], c[2]);
    TSK_sch_running = 1;
    res_thread_attach();
    TSK_sch_running = was;
  }
  // The fields' colour codes through the palette index map, as the application's start sets them
  // (the test application keeps the codes as they are).
  void SetUp() override {
    WxLgnd::SetUp();
    gdi_clr_init_index_map();
    for (uint32_t i = 0; i < GDI_CLR_BLTIN; ++i) cdp_clr_pal[i] = gdi_clr_index_map[i];
  }
  // The codes kept as they are again, and the colour maps filled anew by the next task's first
  // use, on that test's palette.
  void TearDown() override {
    for (uint32_t i = 0; i < GDI_CLR_BLTIN; ++i) cdp_clr_pal[i] = static_cast<uint16_t>(i);
    WxLgnd::TearDown();
    const uint8_t was = TSK_sch_running;
    TSK_sch_running = 0;
    res_thread_attach();
    TSK_sch_running = was;
  }
  // The popup's bitmap in the palette's colours.
  static std::vector<uint8_t> picture() {
    const cdp_page_inst* p = page();
    const uint32_t stride = cdp_mem_bm_size(p->w, 1);
    std::vector<uint8_t> rgba(size_t(p->w) * p->h * 4);
    for (int y = 0; y < p->h; ++y)
      for (int x = 0; x < p->w; ++x) {
        uint8_t* o = &rgba[(size_t(y) * p->w + x) * 4];
        hwm_usr_get_rgb(p->bitmap[size_t(y) * stride + x], &o[0], &o[1], &o[2]);
        o[3] = 255;
      }
    return rgba;
  }
};

TEST_F(WxLgndPicture, ThePanelsShowTheMapsColoursOfTheirProducts) {
  ASSERT_EQ(hwm_usr_get_color(252, 108, 4), 55) << "the built-in colours at their entries";
  const struct {
    const char* name;
    std::vector<uint32_t> on;
  } cases[] = {
      // The precipitation scale (rain, mixed, snow) and the echo-top ramp.
      {"wx_lgnd_nexrad_tops", {0, 2}},
      // The SIGMET and AIRMET dashes, the freezing levels' lines, lightning and cell movement.
      {"wx_lgnd_sigmet_frz", {4, 5, 6, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memset(wx, 0, 24 * STS_ROW);
    for (uint32_t n : c.on) layer(n, 1);
    open_popup();
    if (HasFatalFailure()) return;
    to_popup(CDP_OP_UPDATE);
    ASSERT_NE(page()->bitmap, nullptr);
    ASSERT_EQ(page()->w, 296);
    ASSERT_EQ(page()->h, 686);
    expect_reference_picture(MAP_PAGES_REF_DIR, MAP_PAGES_OUT_DIR, c.name, page()->w, page()->h, picture());
    close_all();
  }
}

}  // namespace
