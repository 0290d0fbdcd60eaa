// The TAWS ADVISORY popup in the multi-function display's task on the kernel test double: its
// window and prompts by display size, mode and MFD link; the advisory's text, band and text
// colours by code and mode with the blinking after each advisory; the codes that close it; its
// keys; and the band drawn in the popup's bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "mfd_pages_fixture.h"
#include "cdp_fld_pal.h"
#include "nav_intf_rqst.h"

using mfd::H;
using mfd::row;

namespace {

// What the popup keeps in its page data that the tests read: the band words, the advisory text
// and its box, the prompts.
struct view {
  uint16_t outline, fill;
  char adv[40];
  uint32_t box_type, box_style;
  int16_t box_w, box_max;
  char prompt[4][40];
};

class Taws : public MfdTask {
 protected:
  uint8_t* taws_rgn = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_taws_intf_reset_mapping();
    taws_rgn = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
    kf::set_ms(100000);
  }
  void TearDown() override {
    prx_taws_intf_reset_mapping();
    MfdTask::TearDown();
  }
  void mode(uint8_t m) { taws_rgn[301] = m; }
  void code(uint8_t c) { kf::reg_set(9078, {c}); }
  static void link_mfd() {
    kf::bytes r(24, 0);
    r[12] = 2, r[13] = 4, r[16] = 4, r[17] = 6;
    kf::reg_set(6096, r);
  }
  // An advisory: the code stored, the application's post, the task run.
  void advise(uint8_t c) {
    code(c);
    cdp_pg_taws_adv_post(ctx());
    run();
  }
  cdp_page_inst* popup() const { return cdp_main_find_page(ctx(), row("TAWS ADVISORY")); }
  view v() const {
    view out{};
    memcpy(&out, popup()->data, sizeof out);
    return out;
  }
  static void op(cdp_page_inst* p, uint16_t o) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = o;
    m.page = cdp_main_page_ref(p);
    queue(&m, sizeof m);
    run();
  }
};

TEST_F(Taws, OpensInItsWindowWithThePromptsOfTheModeAndTheMfdLink) {
  struct {
    uint8_t size, mode;
    bool link;
    int16_t x, y, w;
    const char *ent, *clr, *l3, *l4;
  } const rows[] = {
      {0, 1, false, 716, 516, 308, "Press \"ENT\" - TERRAIN PAGE", "Press \"CLR\" - PREVIOUS PAGE",
       "TERRAIN PAGE provides means to", "INHIBIT TERRAIN"},
      {1, 0, false, 716, 516, 308, "Press \"ENT\" - TERRAIN PAGE", "Press \"CLR\" - PREVIOUS PAGE",
       "TERRAIN PAGE provides means to", "INHIBIT TERRAIN"},
      {2, 2, true, 754, 544, 270, "Press \"ENT\" on MFD - TAWS PAGE", "Press \"CLR\" on MFD - PREVIOUS PAGE",
       "TAWS PAGE provides means to", "INHIBIT TAWS"},
      {0, 2, false, 716, 516, 308, "Press \"ENT\" - TAWS PAGE", "Press \"CLR\" - PREVIOUS PAGE",
       "TAWS PAGE provides means to", "INHIBIT TAWS"},
  };
  for (const auto& r : rows) {
    SetUp();
    kf::var_set(12, &r.size, 1);
    mode(r.mode);
    if (r.link) link_mfd();
    advise(10);
    SCOPED_TRACE(testing::Message() << "size " << int(r.size) << " mode " << int(r.mode));
    ASSERT_EQ(stack(), (std::vector<cdp_page_hndlr>{H(0), row("TAWS ADVISORY")}));
    const cdp_page_inst* p = popup();
    EXPECT_EQ(p->x, r.x);
    EXPECT_EQ(p->y, r.y);
    EXPECT_EQ(p->w, r.w);
    EXPECT_EQ(p->h, 170);
    EXPECT_EQ(p->wnd_mode & 3, 0);
    const view d = v();
    EXPECT_STREQ(d.prompt[0], r.ent);
    EXPECT_STREQ(d.prompt[1], r.clr);
    EXPECT_STREQ(d.prompt[2], r.l3);
    EXPECT_STREQ(d.prompt[3], r.l4);
    EXPECT_EQ(d.outline, 0x49EF);
    EXPECT_EQ(d.box_type, 0x54u);
    EXPECT_EQ(d.box_w, r.size == 0 ? 240 : 216);
    TearDown();
  }
}

TEST_F(Taws, CautionsAreBlackOnYellowAndWarningsRedInTawsModeOrYellowAndPersistentInTerrainMode) {
  struct {
    uint8_t mode, code;
    const char* text;
    uint16_t fmt, fill;
  } const rows[] = {
      {2, 9, "CAUTION - OBSTACLE", 0x9161, 0x096B},  {2, 15, "PULL-UP", 0x910F, 0x0908},
      {1, 17, "TERRAIN AHEAD", 0x9161, 0x096B},      {2, 17, "TERRAIN AHEAD - PULL-UP", 0x910F, 0x0908},
      {1, 11, "", 0x9161, 0x096B},                   {2, 24, "TERRAIN - PULL-UP", 0x910F, 0x0908},
      {0, 9, "", 0x9161, 0x096B},                    {7, 15, "", 0x9161, 0x096B},   // no table row: empty
      {1, 20, "", 0x9161, 0x096B},                   {2, 20, "TOO LOW - TERRAIN", 0x9161, 0x096B},
  };
  for (const auto& r : rows) {
    mode(r.mode);
    advise(r.code);
    ASSERT_NE(popup(), nullptr) << int(r.code);
    const view d = v();
    EXPECT_STREQ(d.adv, r.text) << int(r.mode) << " " << int(r.code);
    EXPECT_EQ(d.box_style, r.fmt) << int(r.mode) << " " << int(r.code);
    EXPECT_EQ(d.fill, r.fill) << int(r.mode) << " " << int(r.code);
  }
  // Sizes 1 and 2 build the word with the other font bits.
  const uint8_t size = 1;
  kf::var_set(12, &size, 1);
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  mode(2);
  advise(9);
  EXPECT_EQ(v().box_style, 0x8961);
}

TEST_F(Taws, TheBandBlinksForFiveSecondsAfterAnAdvisoryOrWithoutEndForATerrainModeWarning) {
  struct {
    uint8_t mode, code;
    uint16_t normal_fmt, normal_fill, swapped_fmt, swapped_fill;
    bool persists;
  } const rows[] = {
      // white on red, exchanged: red text on a white band
      {2, 15, 0x910F, 0x0908, 0x91E8, 0x09EF, false},
      // black on yellow, exchanged: yellow on black
      {1, 17, 0x9161, 0x096B, 0x902B, 0x0821, true},
      {2, 9, 0x9161, 0x096B, 0x902B, 0x0821, false},
  };
  for (const auto& r : rows) {
    SetUp();
    mode(r.mode);
    advise(r.code);
    cdp_page_inst* p = popup();
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << " code " << int(r.code));
    // Phase on always shows the normal colours; phase off exchanges them while blinking.
    op(p, CDP_OP_BLINK_ON);
    EXPECT_EQ(v().box_style, r.normal_fmt);
    EXPECT_EQ(v().fill, r.normal_fill);
    op(p, CDP_OP_BLINK_OFF);
    EXPECT_EQ(v().box_style, r.swapped_fmt);
    EXPECT_EQ(v().fill, r.swapped_fill);
    kf::set_ms(kf::ms() + 4999);
    op(p, CDP_OP_BLINK_OFF);
    EXPECT_EQ(v().fill, r.swapped_fill);
    kf::set_ms(kf::ms() + 1);   // 5000 ms after the advisory
    op(p, CDP_OP_BLINK_OFF);
    EXPECT_EQ(v().fill, r.persists ? r.swapped_fill : r.normal_fill);
    EXPECT_EQ(v().box_style, r.persists ? r.swapped_fmt : r.normal_fmt);
    TearDown();
  }
}

TEST_F(Taws, CodesWithoutAnAdvisoryCloseThePopup) {
  for (uint8_t c : {0, 8, 21, 22, 23, 25, 27, 200}) {
    mode(2);
    advise(10);
    ASSERT_NE(popup(), nullptr);
    advise(c);
    EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)}) << int(c);
  }
}

TEST_F(Taws, KeysMoveToTheTerrainPageCloseOrHandMenuToThePageBelow) {
  mode(2);
  advise(15);
  mfd::clear();
  key(CDP_KEY_ENT);
  ASSERT_EQ(stack(), std::vector<cdp_page_hndlr>{row("TERRAIN PROXIMITY")});
  bool rtn = false;
  for (const mfd::seen& s : mfd::g_seen) rtn |= s.op == CDP_OP_TPRX_RTN;
  EXPECT_TRUE(rtn);

  for (uint16_t k : {uint16_t{CDP_KEY_CLR}, uint16_t{CDP_KEY_FMS_PRESS}}) {
    SetUp();
    advise(15);
    key(k);
    EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)}) << k;
    TearDown();
  }
  SetUp();
  advise(15);
  mfd::clear();
  ctx()->bottom->shown = 1;   // the page below has been drawn: it takes keys
  key(CDP_KEY_MENU);
  EXPECT_EQ(stack(), std::vector<cdp_page_hndlr>{H(0)});
  // The page below gets MENU as a key of its own.
  bool menu = false;
  for (const mfd::seen& s : seen(0, 0x803F)) menu |= u16_at(s.msg, 10) == CDP_KEY_MENU;
  EXPECT_TRUE(menu);
  // Other keys change nothing.
  advise(15);
  for (uint16_t k : {30, 31, 34, 39, 100}) {
    key(k);
    ASSERT_NE(popup(), nullptr) << k;
  }
}

TEST_F(Taws, TheBandIsDrawnInItsColourInThePopupsBitmap) {
  mode(2);
  advise(15);
  cdp_page_inst* p = popup();
  ASSERT_NE(p, nullptr);
  op(p, CDP_OP_PAGE_UPDT);
  ASSERT_NE(p->bitmap, nullptr);
  const size_t stride = (size_t(p->w) + 255) & ~size_t{255};
  // Inside the band's fill (x 26..279, y 48..76 in size 0): the palette's red.
  const uint8_t in = p->bitmap[60 * stride + 40];
  EXPECT_EQ(in, cdp_fld_pal(8));
  EXPECT_NE(p->bitmap[20 * stride + 40], in);   // above the band
}

}  // namespace
