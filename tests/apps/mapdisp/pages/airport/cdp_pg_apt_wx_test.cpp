// The airport page's WX view in the multi-function display's task over a small aviation
// database image: its title, the "NONE" texts without data-link products, the text rows, the
// softkeys without charts, the switch to the INFO view, the hand-over and the close of a
// stacked instance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_apt_wx.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_apt_wx.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"

using mfd::row;

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_CLR = 32;

class AptWxView : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  uint32_t apt = 0, other = 0;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    prx.install();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    cdp_apt_view_hndlrs[CDP_APT_VIEW_WX] = cdp_pg_apt_wx;
    apt = db.airport(40 * DEG, -100 * DEG);
    other = db.airport(41 * DEG, -100 * DEG);
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    prx.set_list(0, {apt});
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    MfdTask::TearDown();
  }
  static cdp_page_hndlr page() { return row("AIRPORT INFORMATION"); }
  void open_wx(int32_t move = -1) {
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_WX;
    cdp_main_goto_page(ctx(), move, page(), 0);
    run();
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_EQ(ctx()->top->handler, page());
  }
  static cdp_apt_wx_view view() {
    cdp_apt_wx_view v{};
    EXPECT_TRUE(cdp_pg_apt_wx_view_of(ctx()->top, &v));
    return v;
  }
  static void to_page(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    queue(&m, sizeof m);
    run();
  }
};

TEST_F(AptWxView, OpensOnTheAirportWithNoneWithoutProducts) {
  open_wx();
  const cdp_apt_wx_view v = view();
  EXPECT_EQ(v.apt, apt);
  EXPECT_STREQ(v.metar, "NONE\n");
  EXPECT_STREQ(v.taf, "NONE\n");
  EXPECT_EQ(v.metar_lines, 1);
  EXPECT_EQ(v.taf_lines, 1);
  EXPECT_STREQ(ctx()->top->title, "WEATHER INFORMATION");
  EXPECT_EQ(ctx()->top->fld_cnt, 5u);
  // The text lists: the METAR list (field 3) and the TAF list (field 4), one line each.
  auto* metar = static_cast<cdp_fld_list_state*>(ctx()->top->fld_state[3]);
  auto* taf = static_cast<cdp_fld_list_state*>(ctx()->top->fld_state[4]);
  EXPECT_EQ(metar->count, 1);
  EXPECT_EQ(taf->count, 1);
  cdp_apt_txt_row r{};
  EXPECT_TRUE(cdp_apt_wx_line(v.metar, 0, &r));
  EXPECT_STREQ(r.text, "NONE");
  // Softkeys: WX selected, CHRT and NOTAM inert without charts, standard map keys inert.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 50), 2);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 56), 2);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 57), 2) << "GO BACK of the root instance";
  for (uint8_t s : {10, 12, 14, 15, 16}) EXPECT_EQ(cdp_skey_get_state(ctx(), s), 2) << int(s);
}

TEST_F(AptWxView, HandOverShowsTheOtherAirportAndInfoSwitchesView) {
  open_wx();
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), other, 0};
  queue(&m, sizeof m);
  run();
  cdp_apt_wx_view v = view();
  EXPECT_EQ(v.apt, other);
  EXPECT_EQ(v.prev_apt, apt);
  EXPECT_EQ(ctx()->top->crsr, CDP_APT_CRSR_OFF);
  EXPECT_STREQ(v.metar, "NONE\n");
  const uint8_t info = 51;
  to_page(0x805D, &info, 1);
  run();
  EXPECT_EQ(cdp_apt_grp_state.root_view, CDP_APT_VIEW_INFO);
  cdp_apt_info_view iv{};
  EXPECT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &iv)) << "the page reopened in the INFO view";
}

TEST_F(AptWxView, StackedInstanceClosesOnClr) {
  open_wx(0);   // on top of the test page
  ASSERT_EQ(stack().size(), 2u);
  EXPECT_EQ(view().stacked, 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 57), 0) << "GO BACK offered";
  ctx()->top->crsr = CDP_APT_CRSR_OFF;
  key(KEY_CLR);
  EXPECT_EQ(stack().size(), 1u);
}

}  // namespace
