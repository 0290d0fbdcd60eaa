// The status box on the kernel test double: the data bar's field kinds and layout by display
// and size, the primary display's slots, the once-a-second value cache, the autopilot alerts
// after a disconnect and after lost data, the status-bit slots, and the navigation-source
// message's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "krnl_fake.h"
#include "iop_zok_intf.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "rte_leg.h"
#include "rte_store.h"
#include "statdisp.h"

namespace {

enum : uint32_t { VAR_DSPL_SIZE = 12, VAR_LRUS = 25, VAR_LRU = 35, LRU_PFD1 = 1, LRU_MFD1 = 4 };

void set_var32(uint32_t idx, uint32_t v) { kf::var_set(idx, &v, sizeof v); }
void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }

class StatusBox : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(STS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    set_var32(VAR_LRU, LRU_MFD1);
    set_var32(VAR_LRUS, LRU_MFD1 | LRU_PFD1);
  }
  void TearDown() override { kf::reset(); }
  static void start() {
    kf::start_task(STS_TASK, cdp_sts_main, STS_PROC, "CDP_sts");
    kf::post(STS_TASK, 0x10);
  }
  static void update() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(cdp_main_ctx()->top);
    kf::push_msg(STS_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(STS_TASK, 0x2);
  }
  static sts_page_data* d() { return cdp_pg_sts_data(); }
  static std::string labels() {
    std::string s;
    for (uint32_t i = 0; i < 4; ++i)
      if (d()->slot_shown[i]) s += std::string(s.empty() ? "" : " ") + d()->labels[i];
    return s;
  }
};

TEST_F(StatusBox, AnMfdWithoutSettingsShowsGsDtkTrkEte) {
  start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(kf::proc_status(STS_PROC), 5u);
  EXPECT_EQ(cdp_main_ctx()->top->handler, cdp_pg_sts_hndlr);
  EXPECT_EQ(cdp_main_ctx()->tick_ms, 250);
  EXPECT_EQ(d()->primary, 0);
  EXPECT_EQ(labels(), "GS DTK TRK ETE");
  EXPECT_EQ(d()->w, 496);
  EXPECT_EQ(d()->h, 56);
  const int16_t xs[4] = {4, 127, 250, 373}, vx[4] = {35, 158, 281, 404};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d()->lbl_x[i], xs[i]);
    EXPECT_EQ(d()->lbl_y[i], 22);
    EXPECT_EQ(d()->val_x[i], vx[i]);
  }
  EXPECT_EQ(kf::wnd(cdp_main_ctx()->stg_wnd).ident, 41);
  EXPECT_GT(kf::gdi_count("update_display_wdw"), 0u);
}

TEST_F(StatusBox, DisplaySizeTwoGivesTheWideOneRowBar) {
  set_var8(VAR_DSPL_SIZE, 2);
  start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(d()->w, 745);
  EXPECT_EQ(d()->h, 28);
  const int16_t xs[4] = {7, 124, 241, 358};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d()->lbl_x[i], xs[i]);
    EXPECT_EQ(d()->lbl_y[i], 19);
  }
}

// A change of the display's role (system state 1) rebuilds the window and the field kinds.
TEST_F(StatusBox, ARoleChangeRebuildsTheWindowAndTheKinds) {
  set_var8(VAR_DSPL_SIZE, 2);
  start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(kf::wnd(cdp_main_ctx()->stg_wnd).w, 745);
  set_var8(33, 1);   // reversion: the primary layout
  update();
  EXPECT_EQ(d()->primary, 1);
  EXPECT_EQ(d()->w, 496);
  EXPECT_EQ(d()->h, 56);
  EXPECT_EQ(kf::wnd(cdp_main_ctx()->stg_wnd).w, 496);
  EXPECT_EQ(labels(), "DIS BRG");
  set_var8(33, 2);
  update();
  EXPECT_EQ(d()->primary, 0);
  EXPECT_EQ(kf::wnd(cdp_main_ctx()->stg_wnd).w, 745);
  EXPECT_EQ(labels(), "GS DTK TRK ETE");
}

TEST_F(StatusBox, StoredKindsAboveFifteenReadAsXtk) {
  kf::reg_set(3040, {20});
  kf::reg_set(3043, {5});
  start();
  EXPECT_EQ(labels(), "XTK DTK TRK ETA");
}

TEST_F(StatusBox, APrimaryDisplayShowsDisAndBrgWithTheFirstSlotsHidden) {
  set_var32(VAR_LRU, LRU_PFD1);
  start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(d()->primary, 1);
  EXPECT_EQ(labels(), "DIS BRG");
  EXPECT_EQ(d()->slot_shown[0], 0);
  EXPECT_EQ(d()->slot_shown[1], 0) << "setting 5's slot is hidden";
  EXPECT_EQ(d()->lbl_x[2], 288);
  EXPECT_EQ(d()->lbl_x[3], 398);
  EXPECT_EQ(d()->val_x[2], 322);
  EXPECT_EQ(d()->val_x[3], 432);
  EXPECT_EQ(d()->status_shown, 0);
}

// The primary display's active leg: the "to" waypoint's identifier and, on the flight plan, a
// blank and the active leg's fix description; a direct-to off the plan shows the identifier alone.
TEST_F(StatusBox, TheActiveLegShowsTheToWaypointAndOnThePlanItsFixDescription) {
  set_var32(VAR_LRU, LRU_PFD1);
  rte_store plan;
  plan.route(0, {11, 12, 13});
  plan.leg(0, 1)[RTE_LEG_OFS_KIND] = 2;   // the final approach fix
  uint8_t* nav = kf::nav_build_region();
  nav[NAV_OFS_RTE_STATE] = 1;
  nav[NAV_OFS_ACTV_LEG] = 1;
  kf::put_u32(nav, NAV_OFS_TO_WPT, 12);
  memcpy(nav + NAV_OFS_IDENT, "KMCI", 5);
  start();
  update();
  EXPECT_STREQ(d()->leg, "KMCI faf");
  EXPECT_EQ(d()->leg_shown, 1);
  nav[NAV_OFS_RTE_STATE] = 3;
  update();
  EXPECT_STREQ(d()->leg, "KMCI");
  EXPECT_EQ(d()->leg_shown, 1);
}

// A primary display places the two navigation status text fields: the navigation's status text
// shows in the first, at the active leg's left edge; a data bar shows neither. A top- or
// bottom-of-descent state counts as an active descent message, any other state does not.
TEST_F(StatusBox, APrimaryDisplayDrawsTheNavigationStatusTextField) {
  const auto drawn_in = [](int x0, int y0, int x1, int y1) {
    GFX_bm* s = cdp_main_screen();
    const uint8_t bg = s->pixels[size_t(y0) * s->stride + size_t(x1)];
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += s->pixels[size_t(y) * s->stride + size_t(x)] != bg;
    return n;
  };
  for (uint32_t lru : {LRU_PFD1, LRU_MFD1}) {
    SCOPED_TRACE(lru);
    kf::reset();
    kf::set_caller(STS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    set_var32(VAR_LRU, lru);
    set_var32(VAR_LRUS, LRU_MFD1 | LRU_PFD1);
    uint8_t* nav = kf::nav_build_region();
    kf::put_u8(nav, 508, 4);   // no navigation status
    start();
    update();
    const int quiet = drawn_in(139, 2, 276, 25);
    kf::put_u8(nav, 508, 1);   // "Hold direct"
    kf::set_ms(11000);
    update();
    const int shown = drawn_in(139, 2, 276, 25);
    if (lru == LRU_PFD1)
      EXPECT_GT(shown, quiet + 20) << "the status text is drawn";
    else
      EXPECT_EQ(shown, quiet) << "a data bar has no navigation status text field";
  }
  const struct {
    uint8_t state;
    bool active;
  } states[] = {{STS_VERT_TOD, true}, {STS_VERT_BOD, true}, {STS_VERT_NONE, false}, {3, false}, {4, false}};
  for (const auto& c : states) EXPECT_EQ(sts_tod_bod_active(c.state), c.active) << int(c.state);
}

// At its start the status box builds its own table of the engine/airframe units' configured
// inputs (the fuel values read only those): an input assigned to a channel of a unit on a port of
// an integrated unit counts, others do not.
TEST_F(StatusBox, TheStartBuildsTheConfiguredInputsTable) {
  kf::bytes pxo(2428, 0);
  pxo[760] = pxo[761] = 1;                       // port 0: engine/airframe unit 0
  const uint16_t input = 30;
  memcpy(&pxo[1232 + 2 * 1], &input, 2);         // its first channel
  kf::reg_set(6118, pxo);
  iop_zok_cnfg_set_cnfgd(20);                    // left from before: the start forgets it
  start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(30), 1);
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(20), 0);
}

// The status text: variable 0's text, then " - " and variable 1's text unless variable 0 is the
// empty text; shown on the data bar only when not empty.
TEST_F(StatusBox, StatusTextFromTheTwoSystemVariables) {
  const uint16_t empty = 2973;   // the kernel's start value: the empty text
  kf::var_set(0, &empty, sizeof empty);
  start();
  update();
  EXPECT_STREQ(d()->status, "");
  EXPECT_EQ(d()->status_shown, 0);
  const uint16_t id = 2889;
  kf::var_set(0, &id, sizeof id);
  char title[40] = "GPS INTEGRITY";
  kf::var_set(1, title, sizeof title);
  update();
  EXPECT_STREQ(d()->status, "NAV1 - GPS INTEGRITY");
  EXPECT_EQ(d()->status_shown, 1);
}

// Updates 250 ms apart read the cached values; the fifth after a refresh (1,001 ms) reads again.
TEST_F(StatusBox, ValuesAreReadAtMostOnceInOneThousandAndOneMs) {
  start();
  ASSERT_NE(d(), nullptr);
  update();
  const uint32_t reads = d()->cache.reads;
  EXPECT_EQ(reads, 4u) << "one read per shown kind";
  for (uint32_t ms : {10250u, 10500u, 10750u, 11000u}) {
    kf::set_ms(ms);
    update();
    EXPECT_EQ(d()->cache.reads, reads) << ms;
  }
  kf::set_ms(11001);
  update();
  EXPECT_EQ(d()->cache.reads, reads + 4);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d()->vals[i].valid, 0) << "no navigation data: invalid";
  char buf[16];
  sts_fmt_val(&d()->vals[0], buf, sizeof buf);
  EXPECT_STREQ(buf, "___KT");
}

// ---- the annunciation row ----

class Afcs : public StatusBox {
 protected:
  void SetUp() override {
    StatusBox::SetUp();
    memset(&data, 0, sizeof data);
    cdp_pg_sts_afcs_init(&data, 10000);
  }
  static void rec(uint8_t* r, uint8_t ap) {
    memset(r, 0, STS_ANNUNC_SIZE);
    r[4] = ap;
  }
  sts_page_data data;
};

TEST_F(Afcs, AfterADisconnectTheApItemFollowsTheRecordsStatesForFiveSeconds) {
  uint8_t r[STS_ANNUNC_SIZE];
  rec(r, 1);
  cdp_pg_sts_afcs_fcs(&data, r, true, 10000);
  EXPECT_STREQ(data.ap.text, "AP");
  EXPECT_EQ(data.ap.color, 5);
  EXPECT_EQ(data.ap_alert, 0);
  const struct {
    uint32_t ms;
    uint8_t ap, color, steady, visible;
    uint16_t style;
  } steps[] = {{10250, 2, 8, 0, 1, 0x1988}, {10500, 3, 8, 0, 0, 0x19E0}, {10750, 4, 11, 0, 1, 0x198B},
               {11000, 5, 11, 0, 0, 0x198B}};
  for (const auto& s : steps) {
    rec(r, s.ap);
    cdp_pg_sts_afcs_fcs(&data, r, true, s.ms);
    EXPECT_EQ(data.ap_alert, 1) << s.ms;
    EXPECT_EQ(data.ap_state, s.ap);
    EXPECT_EQ(data.ap.color, s.color) << s.ms;
    EXPECT_EQ(data.ap.steady, s.steady) << s.ms;
    EXPECT_EQ(data.ap.visible, s.visible) << s.ms;
    EXPECT_EQ(data.ap.style, s.style) << s.ms;
  }
  rec(r, 3);
  cdp_pg_sts_afcs_fcs(&data, r, true, 14999);
  EXPECT_EQ(data.ap_alert, 1);
  cdp_pg_sts_afcs_fcs(&data, r, true, 15250);
  EXPECT_EQ(data.ap_alert, 0) << "5 s after the disconnect";
}

TEST_F(Afcs, DataLostWhileEngagedShowsRedApForFiveSeconds) {
  uint8_t r[STS_ANNUNC_SIZE];
  rec(r, 1);
  r[5] = 1;   // YD engaged as well
  cdp_pg_sts_afcs_fcs(&data, r, true, 10000);
  cdp_pg_sts_afcs_fcs(&data, r, false, 10250);
  EXPECT_EQ(data.ap_state, 3);
  EXPECT_EQ(data.ap.shown, 1);
  EXPECT_STREQ(data.ap.text, "AP");
  EXPECT_EQ(data.ap.color, 8);
  EXPECT_EQ(data.ap.style, 0x19E0);
  EXPECT_EQ(data.yd_state, 3);
  EXPECT_EQ(data.yd.shown, 1);
  EXPECT_EQ(data.lat_actv.shown, 0) << "the mode items go";
  cdp_pg_sts_afcs_fcs(&data, r, false, 15249);
  EXPECT_EQ(data.ap.shown, 1);
  cdp_pg_sts_afcs_fcs(&data, r, false, 15250);
  EXPECT_EQ(data.ap.shown, 0);
  EXPECT_EQ(data.yd.shown, 0);
}

TEST_F(Afcs, ModeTextsAndColoursFromTheRecord) {
  uint8_t r[STS_ANNUNC_SIZE];
  rec(r, 1);
  r[11] = 3, r[12] = 0;   // active lateral GPS, green steady
  r[13] = 2, r[30] = 2;   // armed lateral LOC, white
  r[7] = 5, r[8] = 0;     // active vertical ALT
  r[9] = 1, r[28] = 2;    // first armed vertical ALT
  r[10] = 2, r[29] = 2;   // second armed vertical GS
  r[6] = r[14] = 7;
  cdp_pg_sts_afcs_fcs(&data, r, true, 10000);
  EXPECT_STREQ(data.lat_actv.text, "GPS");
  EXPECT_EQ(data.lat_actv.style, 0x9985);
  EXPECT_STREQ(data.lat_armed.text, "LOC");
  EXPECT_EQ(data.lat_armed.color, 15);
  EXPECT_STREQ(data.vert_actv.text, "ALT");
  EXPECT_STREQ(data.vert_arm1.text, "ALT");
  EXPECT_STREQ(data.vert_arm2.text, "GS");
  EXPECT_EQ(data.vref.shown, 1);
  r[14] = 8;   // the two consistency bytes differ: the modes stay as they were
  r[11] = 2;
  cdp_pg_sts_afcs_fcs(&data, r, true, 10250);
  EXPECT_STREQ(data.lat_actv.text, "GPS");
}

// The vertical reference in the unit of its mode, each to its nearest whole unit: a vertical speed
// of 500 ft/min (2.54 m/s, whose product with the factor falls just short of 500) climbing and
// descending, an altitude of 3000 ft.
TEST_F(Afcs, TheVerticalReferenceReadsItsNearestWholeUnit) {
  const struct {
    uint8_t mode;
    float ref;
    const char* text;
  } cases[] = {{2, 2.54f, "500FPM"}, {2, -2.54f, "-500FPM"}, {2, 0.0f, "0FPM"}, {5, 914.4f, "3000FT"}};
  uint8_t r[STS_ANNUNC_SIZE];
  uint32_t ms = 10000;
  for (const auto& c : cases) {
    rec(r, 1);
    r[7] = c.mode;
    memcpy(r + 20, &c.ref, sizeof c.ref);
    cdp_pg_sts_afcs_fcs(&data, r, true, ms += 250);
    EXPECT_STREQ(data.vref.text, c.text) << c.ref;
  }
}

TEST_F(Afcs, StatusBitsFillTheirSlotsLaterRowsWinning) {
  uint8_t r[STS_ANNUNC_SIZE] = {};
  const uint32_t w = 0x80 | 0x408 | 0x900;
  memcpy(r + 4, &w, 4);
  cdp_pg_sts_afcs_bits(&data, r, true, 10000);
  EXPECT_STREQ(data.bits[0].text, "FD");
  EXPECT_STREQ(data.bits[1].text, "HDG");
  EXPECT_STREQ(data.bits[2].text, "NAV");
  EXPECT_EQ(data.bits[2].color, 15);
  EXPECT_STREQ(data.bits[7].text, "ALT");
  EXPECT_STREQ(data.bits[8].text, "VS");
  const uint32_t fd = 0x80;
  memcpy(r + 4, &fd, 4);
  cdp_pg_sts_afcs_bits(&data, r, true, 10250);
  for (const sts_afcs_item& it : data.bits) EXPECT_EQ(it.shown, 0) << "only FD: nothing";
}

// The message: its two bytes 0 and 0 for 5 s, the first 2 until 35 s, then gone.
TEST_F(Afcs, NavigationSourceMessageTiming) {
  cdp_pg_sts_afcs_msg(&data, 10000);
  EXPECT_EQ(data.msg.shown, 0) << "no change yet";
  kf::reg_set(9126, {1});
  cdp_pg_sts_afcs_msg(&data, 20000);
  EXPECT_EQ(data.msg.shown, 1);
  EXPECT_EQ(data.msg_bytes[0], 0);
  EXPECT_EQ(data.msg_bytes[1], 0);
  cdp_pg_sts_afcs_msg(&data, 24999);
  EXPECT_EQ(data.msg_bytes[0], 0);
  cdp_pg_sts_afcs_msg(&data, 25000);
  EXPECT_EQ(data.msg_bytes[0], 2);
  cdp_pg_sts_afcs_msg(&data, 54999);
  EXPECT_EQ(data.msg.shown, 1);
  EXPECT_EQ(data.msg_bytes[0], 2);
  cdp_pg_sts_afcs_msg(&data, 55000);
  EXPECT_EQ(data.msg.shown, 0);
  EXPECT_EQ(data.msg_start, 55000u - 40000u);
}

}  // namespace

namespace {

// The minimum safe altitude: a 36-byte request 0x8002 to the proximity task with the position;
// a reply of four bytes within -500..30,480 m is the value, any other size or value is invalid.
TEST_F(StatusBox, MinimumSafeAltitudeFromAFourByteReplyOnly) {
  pvt_intf_init();
  uint8_t* pvt = kf::pvt_build_region();
  kf::put_u8(pvt, PVT_OFS_FIX, PVT_TWO_D);
  kf::put_f64(pvt, PVT_OFS_LAT, 0.8);
  kf::put_f64(pvt, PVT_OFS_LON, -2.1);
  const struct {
    kf::bytes reply;
    bool valid;
    float value;
  } rows[] = {
      {kf::f32_bytes(1234.5f), true, 1234.5f},
      {kf::bytes{0, 0, 0x9A, 0x44, 0, 0, 0, 0}, false, STS_ALT_INVALID},   // eight bytes
      {kf::bytes{0, 0}, false, STS_ALT_INVALID},
      {kf::f32_bytes(40000.0f), false, STS_ALT_INVALID},                 // beyond 30,480 m
  };
  for (const auto& r : rows) {
    std::vector<kf::bytes> rqsts;
    kf::set_replier(38, [&](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
      rqsts.push_back(rq);
      const uint32_t n = std::min<uint32_t>(rp->size, static_cast<uint32_t>(r.reply.size()));
      memcpy(rp->buf, r.reply.data(), n);
      rp->size = n;
      rp->result = 0;
      return 0u;
    });
    sts_val_cache c;
    cdp_fld_sts_nav_reset(&c);
    sts_nav_val v = {STS_MSA, 0, 0, 0};
    cdp_fld_sts_nav_get(&c, &v, 20000);
    ASSERT_EQ(rqsts.size(), 1u);
    EXPECT_EQ(rqsts[0].size(), 36u);
    EXPECT_EQ(rqsts[0][0] | rqsts[0][1] << 8, 0x8002);
    double lat = 0;
    memcpy(&lat, rqsts[0].data() + 4, sizeof lat);
    EXPECT_DOUBLE_EQ(lat, 0.8);
    EXPECT_EQ(v.value, r.value) << r.reply.size();
    EXPECT_EQ(v.valid != 0, r.valid) << r.reply.size();
  }
  kf::set_replier(38, nullptr);
}

}  // namespace
