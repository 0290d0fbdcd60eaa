// The navigation radio frequency bar on the kernel test double: its page and frame, the
// identifiers by the feature items and after a tuning key, the selection tags of the two sides,
// the linked frame, new standby values, and the bars' pending-operation list. The identifiers
// are the tuned stations of the demo aviation database (region 6) at the aircraft's position
// (the position task's region): NAV1 on DMV (113.80), NAV2 on DMW (114.00), seen from 39 N 95 W
// at 914.4 m.
#include <gtest/gtest.h>

#include <cstring>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "bar_test_env.h"
#include "cdp_freq_intf.h"
#include "cdp_nav_bar.h"
#include "iohub_pkt_intf.h"
#include "iop_vlc_nav_data.h"
#include "nav_geo.h"
#include "pvt_intf.h"
#include "utl_bytes.h"

namespace {

using namespace bar_test;

const bar_task BAR = {NAV_BAR_TASK, cdp_nav_bar_main, NAV_BAR_PROC};
constexpr double DEG = 3.14159265358979323846 / 180.0;
constexpr uint32_t DMV_KHZ = 113800, DMW_KHZ = 114000;

class NavBar : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    iohub_b_pkt_reset_mapping();
    pvt_intf_init();
    iop_vlc_nav_data_reset();
    kf::set_caller(NAV_BAR_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(1000);
    set_var32(VAR_LRU, LRU_MFD1);
    set_var32(VAR_LRUS, LRU_MFD1 | LRU_PFD1);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}, {173, 22}, {180, 22}}), nullptr);
    ASSERT_TRUE(kf::rgn_file(6, ORL_DEMO_DB));
    pvt = kf::pvt_build_region();
    at_position(39, -95, 914.4f);
    rcvr(176, DMV_KHZ, "SEA");
    rcvr(183, DMW_KHZ, "ISEA");
  }
  void TearDown() override {
    kf::reset();
    adb_hdr_read_dir();   // no region: the directory is forgotten
    iohub_b_pkt_reset_mapping();
    pvt_intf_init();
    iop_vlc_nav_data_reset();
  }
  // A receiver's status record: VOR mode, the tuned frequency and the identifier that the
  // receiver itself decodes (which the bar does not show: it names the database's station).
  static void rcvr(uint16_t id, uint32_t khz, const char* ident) {
    kf::bytes b(20, 0);
    b[1] = 0x02;
    utl_put_le32(b.data() + 4, khz);
    memcpy(b.data() + 12, ident, strnlen(ident, 8));
    kf::iop_store_pkt(kf::IOP_STORE_B, id, b);
  }
  // The aircraft at lat, lon (degrees) and alt (m) with a 3-D fix.
  void at_position(double lat, double lon, float alt) {
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f64(pvt, PVT_OFS_LAT, lat * DEG);
    kf::put_f64(pvt, PVT_OFS_LON, lon * DEG);
    kf::put_f32(pvt, PVT_OFS_ALT, alt);
    kf::put_u32(pvt, PVT_OFS_TIME, kf::ms());
  }
  static cdp_nav_bar_data* d() { return cdp_nav_bar_data_of(); }
  void at(uint32_t ms) {
    kf::set_ms(ms);
    kf::put_u32(pvt, PVT_OFS_TIME, ms);
    BAR.update();
  }
  uint8_t* pvt = nullptr;
};

TEST_F(NavBar, OpensItsPageInItsWindowWithTheFrameAndBothReceivers) {
  BAR.start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(kf::proc_status(NAV_BAR_PROC), 5u);
  EXPECT_EQ(BAR.ctx()->top->handler, cdp_nav_bar_page);
  EXPECT_EQ(BAR.ctx()->top->w, 264);
  EXPECT_EQ(BAR.ctx()->top->h, 56);
  EXPECT_EQ(kf::wnd(BAR.ctx()->stg_wnd).ident, 41);
  EXPECT_EQ(+d()->frame.w, 266);
  EXPECT_EQ(+d()->frame.h, 59);
  EXPECT_EQ(+d()->frame.style, 6543);
  EXPECT_EQ(+d()->frame.x, -2);
  EXPECT_EQ(+d()->frame.y, -2);
  EXPECT_EQ(d()->sel, 0);
  EXPECT_EQ(d()->rcvr[0].freq.active, DMV_KHZ) << "the tuned frequency";
  EXPECT_EQ(d()->rcvr[1].freq.active, DMW_KHZ);
  EXPECT_EQ(d()->rcvr[0].freq.standby, 108000u) << "the stored standby's default";
  EXPECT_EQ(d()->rcvr[0].freq.radio_no, 1);
  EXPECT_EQ(d()->rcvr[1].freq.radio_no, 0);
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV");
  EXPECT_STREQ(d()->rcvr[1].ident, "DMW");
  EXPECT_GT(kf::gdi_count("update_display_wdw"), 0u) << "the bar reached its window";
}

TEST_F(NavBar, IdentifiersShowAt206OnlyWithFeature84AndWithout87) {
  const struct {
    int f87, f84;
    uint8_t visible;
    uint16_t x;
  } rows[] = {{-1, -1, 0, 250}, {1, 1, 0, 250}, {0, 1, 1, 206}, {0, 0, 0, 250}, {0, 2, 0, 250}};
  for (const auto& r : rows) {
    kf::reset();
    SetUp();
    if (r.f87 >= 0) kf::ftr_set(87, static_cast<uint8_t>(r.f87));
    if (r.f84 >= 0) kf::ftr_set(84, static_cast<uint8_t>(r.f84));
    BAR.start();
    ASSERT_NE(d(), nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(d()->rcvr[i].id.visible, r.visible) << r.f87 << " " << r.f84;
      EXPECT_EQ(d()->rcvr[i].id.x, r.x) << r.f87 << " " << r.f84;
    }
    EXPECT_EQ(d()->rcvr[0].id.y, 23);
    EXPECT_EQ(d()->rcvr[1].id.y, 49);
  }
}

// After a tuning key the receiver's identifier is empty for 650 ms, then shows the station.
TEST_F(NavBar, TuningKeysEmptyTheIdentifierFor650Ms) {
  for (uint16_t k : {uint16_t{27}, uint16_t{82}}) {
    kf::reset();
    SetUp();
    BAR.start();
    BAR.key(k);
    EXPECT_STREQ(d()->rcvr[0].ident, "") << k;
    EXPECT_NE(d()->rcvr[0].tune_ms, 0u);
    EXPECT_STREQ(d()->rcvr[1].ident, "DMW") << "the other receiver keeps its identifier";
    rcvr(176, DMW_KHZ, "NEW");
    at(1000 + 649);
    EXPECT_STREQ(d()->rcvr[0].ident, "") << k;
    at(1000 + 650);
    EXPECT_STREQ(d()->rcvr[0].ident, "DMW") << k;
    EXPECT_EQ(d()->rcvr[0].tune_ms, 0u);
  }
}

// The identifier is the tuned station's from its record (offset 60), not the text the
// receiver's own status record carries: none without a station in range, without a position fix
// or without a readable database, and the next station once the aircraft is in its range.
TEST_F(NavBar, IdentifiersNameTheDatabasesStationOfTheTunedFrequencyAtThePosition) {
  BAR.start();
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV") << "not the receiver's \"SEA\"";
  EXPECT_STREQ(d()->rcvr[1].ident, "DMW");
  uint32_t t = 1000;
  const auto later = [&] { return t += IOP_VLC_NAV_LOOK_MS; };
  // 150 NM north of DMV, beyond its range: no identifier, though the receiver reports one.
  at_position(41.5, -95, 914.4f);
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "");
  EXPECT_STREQ(d()->rcvr[1].ident, "");
  at_position(39, -95, 914.4f);
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV");
  // A frequency no station of the database has.
  rcvr(176, 117950, "SEA");
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "");
  rcvr(176, DMV_KHZ, "SEA");
  // No fix, then the database not readable: no station, never the last one.
  kf::put_u16(pvt, PVT_OFS_FIX, 1);
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "");
  at_position(39, -95, 914.4f);
  kf::rgn_status_set(6, 1);
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "");
  EXPECT_STREQ(d()->rcvr[1].ident, "");
  kf::rgn_status_set(6, 0);
  at(later());
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV");
  EXPECT_STREQ(d()->rcvr[1].ident, "DMW");
}

// The demo database's first localizer with its airport's elevation.
bool demo_loc(adb_loc_info* out, float* elev) {
  adb_hdr_read_dir();
  adb_hdr_read_size_tbl();
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_APT, &count, &first);
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = 0, n = adb_apt_get_navaid_cnt(first + i); j < n; ++j)
      if (adb_apt_get_navaid(first + i, j, out)) {
        *elev = adb_apt_get_elev(first + i);
        return true;
      }
  return false;
}

// In the alternate layout each identifier stands in the room its radio field leaves between the
// active frequency and the name: a VOR's three letters and a localizer's four, whole, with the
// columns before the name blank.
TEST_F(NavBar, EachIdentifierStandsWholeInTheRoomBeforeTheName) {
  kf::ftr_set(84, 1);
  kf::ftr_set(87, 0);
  adb_loc_info loc{};
  float elev = 0;
  ASSERT_TRUE(demo_loc(&loc, &elev));
  ASSERT_EQ(strlen(loc.ident), 4u) << loc.ident;
  // NAV2 on the localizer, 5 NM out on its approach; NAV1 on DMV.
  const float ant[2] = {static_cast<float>(loc.lat), static_cast<float>(loc.lon)};
  float p[2];
  nav_ell_direct(p, ant, 5 * 1852.0f, static_cast<float>(loc.crs + 3.14159265358979323846));
  at_position(p[0] / DEG, p[1] / DEG, elev + 300);
  rcvr(183, loc.freq, "");
  BAR.start();
  at(2000);
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV");
  EXPECT_STREQ(d()->rcvr[1].ident, loc.ident);
  const GFX_bm* bm = BAR.ctx()->cnvs.bm;
  ASSERT_NE(bm, nullptr);
  const uint8_t white = cdp_bar_color(15);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const cdp_fld_radio_work* w = d()->rcvr[i].freq.work;
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->id_end, w->id_x);
    const int y0 = i == 0 ? 2 : 26, y1 = y0 + 26;
    auto ink_in = [&](int x0, int x1) {
      int n = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += bm->pixels[y * bm->stride + x] == white;
      return n;
    };
    EXPECT_GT(ink_in(w->id_x, w->id_end), 10) << "the identifier in its room";
    EXPECT_EQ(ink_in(w->id_x - 2, w->id_x - 1), 0) << "before the room";
    EXPECT_EQ(ink_in(w->id_end + 1, w->id_end + 2), 0) << "between the identifier and the name";
  }
}

// A tuning key on the receiver that this side's selection names asks the navigation task to
// evaluate again (request 0x8001); on the other receiver it does not.
TEST_F(NavBar, TuningTheSelectedSidesReceiverAsksTheNavigationTask) {
  const struct {
    uint8_t side_sel;
    bool asks;
  } rows[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& r : rows) {
    kf::reset();
    SetUp();
    kf::reg_set(9006, {r.side_sel});
    BAR.start();
    kf::clear_sends();
    BAR.key(27);
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == 35 && s.op() == 0x8001;
    EXPECT_EQ(n, r.asks ? 1u : 0u) << int(r.side_sel);
  }
}

TEST_F(NavBar, OtherKeysAreNotTakenAndLeaveTheIdentifier) {
  BAR.start();
  BAR.key(40);
  BAR.key(0x4000 + 27);
  EXPECT_STREQ(d()->rcvr[0].ident, "DMV");
  EXPECT_EQ(d()->rcvr[0].tune_ms, 0u);
}

// Key 34 swaps the receiver; on primary display 1 with a control unit of link entry 4 both
// sides' tags are written, without it only this side's.
TEST_F(NavBar, SelectingNav2WritesTheTagsOfThisSideAndOfALinkedSide) {
  const struct {
    uint32_t lru, present;
    bool link;
    uint8_t t9090, t9092;
  } rows[] = {
      {LRU_PFD1, LRU_PFD1 | LRU_PFD2 | LRU_MFD1, true, 1, 1},
      {LRU_PFD1, LRU_PFD1 | LRU_PFD2 | LRU_MFD1, false, 1, 0xEE},
      {LRU_PFD2, LRU_PFD1 | LRU_PFD2 | LRU_MFD1, false, 0xEE, 1},
      {LRU_MFD1, LRU_PFD1 | LRU_MFD1, false, 0xEE, 1},   // no primary display 2: the second tag
      {LRU_MFD1, LRU_PFD1 | LRU_PFD2 | LRU_MFD1, false, 1, 0xEE},
  };
  for (const auto& r : rows) {
    kf::reset();
    SetUp();
    set_var32(VAR_LRU, r.lru);
    set_var32(VAR_LRUS, r.present);
    const uint32_t unit = r.lru == LRU_MFD1 ? 0 : r.lru == LRU_PFD1 ? 1 : 2;
    if (r.link) set_link(unit, 4);
    BAR.start();
    BAR.key(34);
    EXPECT_EQ(d()->sel, 1) << r.lru;
    EXPECT_EQ(reg_u8(NAV_BAR_TAG_SEL1), r.t9090) << r.lru << " " << r.link;
    EXPECT_EQ(reg_u8(NAV_BAR_TAG_SEL2), r.t9092) << r.lru << " " << r.link;
  }
}

TEST_F(NavBar, SelectionFollowsTheTagAndTheSelectMessage) {
  set_var32(VAR_LRUS, LRU_MFD1 | LRU_PFD1 | LRU_PFD2);   // the multi-function display on the first side
  BAR.start();
  uint8_t v = 3;
  BAR.send(CDP_BAR_OP_SEL, &v, 1);
  EXPECT_EQ(d()->sel, 1);
  EXPECT_EQ(reg_u8(NAV_BAR_TAG_SEL1), 1);
  v = 7;   // neither NAV1 nor NAV2: nothing changes
  BAR.send(CDP_BAR_OP_SEL, &v, 1);
  EXPECT_EQ(d()->sel, 1);
  kf::reg_set(NAV_BAR_TAG_SEL1, {0});
  BAR.update();
  EXPECT_EQ(d()->sel, 0) << "the tag written by the other display of the side";
  EXPECT_EQ(d()->rcvr[0].freq.crsr, 1);
  EXPECT_EQ(d()->rcvr[1].freq.crsr, 0);
  // A remote key from the second controller swaps only where its keys are enabled.
  BAR.key(34, 2);
  EXPECT_EQ(d()->sel, 0);
}

// The linked frame 5 s after the condition first holds, at once while the page is active, and
// the normal frame again when the condition ends.
TEST_F(NavBar, LinkedFrameFiveSecondsAfterTheConditionOrAtOnceWhileActive) {
  set_link(0, 4);
  BAR.start();
  kf::reg_set(CDP_BAR_TAG_FRAME, {8, 0});
  at(2000);
  EXPECT_EQ(+d()->frame.style, 6543);
  at(6999);
  EXPECT_EQ(+d()->frame.style, 6543);
  at(7000);
  EXPECT_EQ(+d()->frame.style, 10630);
  EXPECT_EQ(+d()->frame.w, 264);
  EXPECT_EQ(+d()->frame.h, 56);
  EXPECT_EQ(+d()->frame.x, 0);
  EXPECT_EQ(+d()->frame.y, 0);
  kf::reg_set(CDP_BAR_TAG_FRAME, {4, 0});   // the COM bar's bit only
  at(7500);
  EXPECT_EQ(+d()->frame.style, 6543);
  EXPECT_EQ(d()->frame_st.holding, 0);
  kf::reg_set(CDP_BAR_TAG_FRAME, {8, 0});
  kf::set_ms(8000);
  BAR.send(CDP_OP_BLINK_ON);
  EXPECT_EQ(d()->page_active, 1);
  EXPECT_EQ(+d()->frame.style, 10630) << "active: at once";
  BAR.send(CDP_OP_BLINK_OFF);
  EXPECT_EQ(+d()->frame.style, 6543);
}

TEST_F(NavBar, WithoutTheLinkEntryTheFrameStaysNormal) {
  BAR.start();
  kf::reg_set(CDP_BAR_TAG_FRAME, {8, 0});
  at(2000);
  at(9000);
  EXPECT_EQ(+d()->frame.style, 6543);
}

TEST_F(NavBar, NewStandbyValuesOfTheSelectedReceiver) {
  BAR.start();
  BAR.send_u32(CDP_BAR_OP_NAV_FREQ, 112500);
  EXPECT_EQ(d()->rcvr[0].freq.standby, 112500u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 0), 112500u);
  const size_t logs = kf::logs().size();
  for (uint32_t v : {DMV_KHZ, 0xFFFFu}) {   // the active frequency, and no value
    BAR.send_u32(CDP_BAR_OP_NAV_FREQ, v);
    EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 0), 112500u) << v;
  }
  EXPECT_EQ(kf::logs().size(), logs);
  BAR.send_u32(CDP_BAR_OP_NAV_FREQ, 140000);   // outside the receivers' range: refused
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 0), 112500u);
  EXPECT_EQ(d()->rcvr[0].freq.standby, 112500u);
  EXPECT_EQ(kf::logs().size(), logs + 1);
  uint8_t v = 3;
  BAR.send(CDP_BAR_OP_SEL, &v, 1);
  BAR.send_u32(CDP_BAR_OP_NAV_FREQ, 109100);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_NAV2, 0), 109100u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_NAV1, 0), 112500u);
}

// The list keeps one entry per page and operation, at most ten, and is emptied when sent.
TEST(BarOps, OneEntryPerOperationAtMostTenAndEmptiedWhenSent) {
  cdp_bar_ops ops = {};
  cdp_page_inst page = cdp_page_tmplt;
  cdp_bar_queue_op(&ops, &page, CDP_OP_UPDATE);
  cdp_bar_queue_op(&ops, &page, CDP_OP_UPDATE);
  EXPECT_EQ(ops.cnt, 1);
  for (uint16_t op = 0x8070; op < 0x8080; ++op) cdp_bar_queue_op(&ops, &page, op);
  EXPECT_EQ(ops.cnt, 10);
  EXPECT_EQ(uint16_t{ops.ent[9].op}, 0x8078);
  cdp_bar_queue_op(&ops, nullptr, 0x8090);
  EXPECT_EQ(ops.cnt, 10);
}

}  // namespace
