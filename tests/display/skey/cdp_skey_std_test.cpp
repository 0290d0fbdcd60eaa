// The multi-function display's standard softkey rows on the kernel test double: the rows of the
// engine kinds and their set-up, the overlay keys against the stored record and the map's
// request task, the airway mode, the fatal common row, the fuel keys and the engine display's pages.
#include "cdp_skey_std.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "cdp_fld_map.h"
#include "cdp_mem.h"
#include "cdp_test_ctx.h"
#include "fake_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "mpm.h"

namespace {

constexpr uint32_t MAP_TASK = 33, ENGN_TASK = 5;

kf::bytes f32(float v) { return kf::f32_bytes(v); }
float reg_f32(uint32_t tag) { return kf::reg_get_f32(tag); }

// The map task's request task itself, answering the rows' requests as the kernel would hand them
// over, with one view open for the multi-function display.
struct map_task {
  uint8_t id = 255;
  void install() {
    mpm_ctrl_reset();
    mpm_init();
    uint8_t got = 255;
    if (mpm_view_open(0, 0, 9, &got) == 0) id = got;
    cdp_fld_map_init();
    if (id != 255) cdp_fld_map_g.slot_cnt[0] = 1;   // the display's map field holds the view
    kf::set_replier(MAP_TASK, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
      uint8_t rply[MPM_CTRL_IO_MAX];
      uint32_t n = 0;
      int32_t result = 0;
      mpm_ctrl_serve(rq.data(), static_cast<uint32_t>(rq.size()), 9, rply, &n, &result);
      if (rp->buf) memcpy(rp->buf, rply, n < rp->size ? n : rp->size);
      rp->size = n;
      rp->result = result;
      return 0;
    });
  }
  mpm_view* view() const { return mpm_view_get(id); }
};

class SkeyStd : public FakeKernelTest {
 protected:
  test_ctx t;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* page = nullptr;
  map_task map;
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_msg_size(ENGN_TASK, 204);
    kf::set_msg_size(MAP_TASK, 204);
    map.install();
    ctx = t.ctx;
    // Tanks of 1000 + 500 litres.
    kf::reg_set(6044, f32(1000));
    kf::reg_set(6045, f32(500));
    kf::reg_set(6046, f32(0));
    iop_arfrm_cnfg_load_cache();
  }
  // A new top page with the standard rows of engine kind k.
  void open(uint8_t kind, uint8_t state = 0) {
    kf::ftr_set(21, kind);
    kf::var_set(33, &state, 1);
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    ctx->bottom = ctx->top = ctx->cur = page;
    cdp_skey_init_page(ctx, nullptr, 0, 0, 1);
    kf::clear_sends();
  }
  const cdp_skey_row& row(uint8_t r) const { return static_cast<const cdp_skey_row*>(page->skey_rows)[r]; }
  // Presses the row's softkey on its level and runs the default handler's action on the press
  // message; false when no press message came.
  bool press(uint8_t r) {
    cdp_skey_set_menu(ctx, row(r).level);
    kf::clear_sends();
    memset(ctx->msg, 0, sizeof *ctx->msg);
    ctx->msg->op = CDP_OP_KEY;
    ctx->msg->data[2] = static_cast<uint8_t>(row(r).pos - 1 + CDP_KEY_SKEY_1);
    cdp_skey_proc_key(ctx);
    for (const auto& s : kf::sends())
      if (s.to == app::TASK && s.op() == CDP_OP_SKEY_PRESS) {
        memcpy(ctx->msg, s.data.data(), CDP_SKEY_PRESS_SIZE);
        kf::clear_sends();
        if (ctx->msg->data[0] < CDP_SKEY_CMN_ROWS)
          cdp_skey_cmn_act(ctx);
        else
          cdp_skey_eng_act(ctx);
        return true;
      }
    return false;
  }
  std::vector<kf::sent> to(uint32_t id) const {
    std::vector<kf::sent> v;
    for (const auto& s : kf::sends())
      if (s.to == id) v.push_back(s);
    return v;
  }
  // The engine display pages asked for since the last press.
  std::vector<int> pages() const {
    std::vector<int> v;
    for (const auto& s : to(ENGN_TASK))
      if (s.op() == 0x8033) v.push_back(s.data[8]);
    return v;
  }
};

TEST_F(SkeyStd, RowsOfTheEngineKindsAndTheirSetUp) {
  const struct {
    uint8_t kind, state;
    uint8_t r;
    uint16_t label;
    uint8_t pos, level;
  } cases[] = {
      {0, 0, 0, CDP_TXT_MAP, 3, 0},        {0, 0, 5, CDP_TXT_CHKLIST, 12, 0},
      {0, 0, 12, CDP_TXT_TERRAIN, 4, 1},   {0, 0, 37, CDP_TXT_RST_FUEL, 7, 6},
      {0, 0, 40, CDP_SKEY_NO_LABEL, 0, 0xFF},
      {1, 0, 22, CDP_TXT_SYSTEM, 2, 3},    {1, 0, 34, CDP_TXT_FUEL, 3, 6},
      {3, 0, 36, CDP_TXT_166_GAL, 7, 6},   {5, 0, 47, CDP_TXT_87_GAL, 9, 8},
      {7, 0, 22, CDP_TXT_OXYGEN, 3, 3},    {9, 0, 20, CDP_TXT_AUTO, 1, 0},
      {10, 0, 44, CDP_TXT_BACK, 11, 11},   {11, 0, 36, CDP_TXT_2224_LB, 10, 9},
      {14, 0, 22, CDP_TXT_SYSTEM, 2, 3},   {15, 0, 20, CDP_SKEY_NO_LABEL, 0, 0xFF},
      // Kind 8 is labelled ENGINE, and in system state 1 has the rows of kinds 0..2.
      {8, 0, 20, CDP_TXT_ENGINE, 1, 0},    {8, 0, 22, CDP_TXT_CO_RST, 8, 3},
      {8, 1, 22, CDP_TXT_LEAN, 2, 3},      {8, 1, 38, CDP_TXT_BACK, 11, 6},
      {13, 1, 23, CDP_TXT_BACK, 11, 3},
  };
  for (const auto& c : cases) {
    open(c.kind, c.state);
    EXPECT_EQ(static_cast<uint16_t>(row(c.r).label), c.label) << int(c.kind) << " row " << int(c.r);
    EXPECT_EQ(row(c.r).level, c.level) << int(c.kind) << " row " << int(c.r);
    if (c.level != 0xFF) {
      EXPECT_EQ(row(c.r).pos, c.pos) << int(c.kind) << " row " << int(c.r);
    }
  }
  // Without a carbon-monoxide detector the CO key is not selectable; kind 10 in state 1 has no
  // page keys.
  open(0);
  EXPECT_EQ(row(19).state, 2);
  open(7);
  EXPECT_EQ(row(23).state, 2);
  open(10, 1);
  for (uint8_t r = 23; r <= 28; ++r) EXPECT_EQ(row(r).state, 2) << int(r);
  open(10, 0);
  EXPECT_EQ(row(23).state, 0);
}

TEST_F(SkeyStd, CasKeysByFeatureItem52) {
  const struct {
    uint8_t v, state;
    uint32_t lru;
    bool cas, scroll, engine;
  } cases[] = {
      {0x00, 0, 0, false, false, true},   // no CAS keys
      {0x03, 0, 1, false, false, true},   // v & 1 on a primary display
      {0x02, 0, 0, false, false, true},   // v & 1 clear on a multi-function display
      {0x02, 1, 0, false, true, false},   // state 1: the scroll keys in place of CAS and ENGINE
      {0x42, 1, 0, true, false, true},    // with 0x40: the CAS keys
      {0x03, 0, 0x40, false, true, false},
  };
  for (const auto& c : cases) {
    kf::ftr_set(52, c.v);
    kf::var_set(35, &c.lru, 4);
    open(0, c.state);
    EXPECT_EQ(row(1).level == 0, c.cas) << int(c.v) << " " << int(c.state);
    EXPECT_EQ(row(2).level == 0, c.cas) << int(c.v);
    EXPECT_EQ(row(3).level == 0, c.scroll) << int(c.v) << " " << int(c.state);
    EXPECT_EQ(row(4).level == 0, c.scroll) << int(c.v);
    EXPECT_EQ(row(20).level == 0, c.engine) << int(c.v);
  }
}

TEST_F(SkeyStd, TerrainOnTurnsNexradOffInTheRowTheRecordAndTheMap) {
  kf::reg_set(CDP_SKEY_TAG_OVERLAYS, {1, 0, 0, 1, 0, 0, 0, 0});   // NEXRAD and TOPO on
  open(0);
  EXPECT_EQ(row(15).sel, 1);
  EXPECT_EQ(row(11).sel, 1);
  EXPECT_EQ(row(12).sel, 0);
  ASSERT_TRUE(press(12));
  EXPECT_EQ(row(12).sel, 1);
  EXPECT_EQ(row(15).sel, 0);
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OVERLAYS), (kf::bytes{0, 0, 1, 1, 0, 0, 0, 0}));
  ASSERT_NE(map.view(), nullptr);
  EXPECT_EQ(map.view()->terr.terr_on, 1);
  EXPECT_EQ(map.view()->nexrad, 0);
  EXPECT_EQ(kf::reg_get(3068), (kf::bytes{1}));
  EXPECT_EQ(kf::reg_get(3149), (kf::bytes{0}));

  // STRMSCP on turns NEXRAD (already off: not sent again) and XM LTNG off; TERRAIN stays.
  kf::reg_set(CDP_SKEY_TAG_OVERLAYS, {0, 0, 1, 1, 0, 0, 1, 0});
  map.view()->dl_lightning = 1;
  cdp_skey_set_sel(ctx, 16, 1);
  ASSERT_TRUE(press(14));
  EXPECT_EQ(row(16).sel, 0);
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OVERLAYS), (kf::bytes{0, 0, 1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(map.view()->lightning_on, 1);
  EXPECT_EQ(map.view()->dl_lightning, 0);
  EXPECT_EQ(map.view()->terr.terr_on, 1);
  // Turning a key off clears only its own flag.
  ASSERT_TRUE(press(14));
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OVERLAYS), (kf::bytes{0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(map.view()->lightning_on, 0);
  EXPECT_EQ(kf::reg_get(3063), (kf::bytes{0}));
}

// A page without a map view (a title page) has the overlay keys too: they keep their record and
// ask the map task nothing, as it has no view to take the setting.
TEST_F(SkeyStd, OverlayAndAirwayKeysOnAPageWithoutAMapViewKeepTheRecordAndAskTheMapNothing) {
  mpm_view_close(map.id);
  cdp_fld_map_init();
  kf::reg_set(CDP_SKEY_TAG_OVERLAYS, {1, 0, 0, 1, 0, 0, 0, 0});   // NEXRAD and TOPO on
  open(0);
  ASSERT_TRUE(press(12));
  EXPECT_EQ(row(12).sel, 1);
  EXPECT_EQ(row(15).sel, 0);
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OVERLAYS), (kf::bytes{0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(to(MAP_TASK).empty());
  const int16_t label = row(13).label;
  ASSERT_TRUE(press(13));
  EXPECT_EQ(row(13).label, label);
  EXPECT_TRUE(to(MAP_TASK).empty());
}

TEST_F(SkeyStd, AirwaysFourTimesIsBackToItsModeAndLabel) {
  map.view()->sttng_3180 = 2;
  kf::reg_set(CDP_SKEY_TAG_AIRWAYS, {2});
  open(0);
  EXPECT_EQ(row(13).label, CDP_TXT_AIRWY_LO);
  EXPECT_EQ(row(13).sel, 1);
  const struct {
    uint16_t label;
    uint8_t sel;
  } seen[] = {{CDP_TXT_AIRWY_HI, 1}, {CDP_TXT_AIRWAYS, 0}, {CDP_TXT_AIRWY_ON, 1}, {CDP_TXT_AIRWY_LO, 1}};
  auto record_writes = [] {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == CDP_SKEY_TAG_AIRWAYS;
    return n;
  };
  const size_t writes = record_writes();
  for (const auto& s : seen) {
    ASSERT_TRUE(press(13));
    EXPECT_EQ(static_cast<uint16_t>(row(13).label), s.label);
    EXPECT_EQ(row(13).sel, s.sel);
  }
  EXPECT_EQ(map.view()->sttng_3180, 2);
  EXPECT_EQ(kf::reg_get(3180), (kf::bytes{2}));
  EXPECT_EQ(record_writes(), writes + 4);   // only the map task stores each change, once
  // Without a view of the map nothing changes.
  mpm_view_close(map.id);
  ASSERT_TRUE(press(13));
  EXPECT_EQ(row(13).label, CDP_TXT_AIRWY_LO);
}

TEST_F(SkeyStd, MapSyncTakesTheViewsProperties) {
  open(0);
  mpm_view* v = map.view();
  ASSERT_NE(v, nullptr);
  v->terr.terr_on = 1;
  v->terr.sttng_3069 = 0;
  v->lightning_on = 1;
  v->dl_lightning = 0;
  v->trfc_on = 1;
  v->nexrad = 0;
  v->sttng_3180 = 1;
  cdp_skey_map_sync(ctx, 0);
  const uint8_t want[][2] = {{12, 1}, {11, 0}, {14, 1}, {16, 0}, {10, 1}, {15, 0}};
  for (const auto& w : want) EXPECT_EQ(row(w[0]).sel, w[1]) << int(w[0]);
  EXPECT_EQ(row(13).label, CDP_TXT_AIRWY_ON);
  EXPECT_EQ(row(13).sel, 1);
}

TEST_F(SkeyStd, CommonRow17AndUnknownRowsAreFatalAndTheCasKeysScroll) {
  open(0);
  // RADAR is never selectable: its key sends no press.
  EXPECT_FALSE(press(17));
  for (uint8_t r : {17, 25}) {
    kf::reset();
    kf::set_caller(9);
    kf::set_msg_size(9, 204);
    memset(ctx->msg, 0, sizeof *ctx->msg);
    ctx->msg->op = CDP_OP_SKEY_PRESS;
    ctx->msg->data[0] = r;
    cdp_skey_cmn_act(ctx);
    ASSERT_EQ(kf::kills().size(), 1u) << int(r);
    EXPECT_EQ(rec_file(kf::kills()[0].rec), "cdp_skey_cmn");
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 559u);
  }
  kf::reset();
  kf::set_caller(9);
  kf::set_msg_size(9, 204);
  kf::set_msg_size(ENGN_TASK, 204);
  kf::ftr_set(52, 0x02);
  uint8_t one = 1;
  kf::var_set(33, &one, 1);
  kf::var_set(7, &one, 1);
  open(0, 1);
  EXPECT_EQ(row(4).state, 0);   // var 7 set
  EXPECT_EQ(row(3).state, 2);   // var 8 clear
  ASSERT_TRUE(press(4));
  auto e = to(ENGN_TASK);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].op(), 0x8018);
  EXPECT_EQ(e[0].data[8], 0);
  EXPECT_EQ(e[0].timeout, 10000);
  auto own = to(app::TASK);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].op(), 0x8018);
  EXPECT_EQ(own[0].mode, 1u);   // at the back
}

TEST_F(SkeyStd, FuelKeysSetFuelOnBoardInLitres) {
  const struct {
    const char* what;
    uint8_t kind, level_row, r;
    float start, want;
  } cases[] = {
      {"166 GAL", 3, 36, 36, 50, 628.37836f},
      {"194 GAL", 3, 37, 37, 50, 734.3699f},
      {"2224 LB", 11, 36, 36, 50, 1254.6006f},
      {"+10 GAL", 4, 35, 35, 100, 137.85412f},
      {"-10 GAL below empty", 5, 42, 42, 20, 0.0f},
      {"+1000 LB", 11, 35, 35, 100, 664.11896f},
      {"87 GAL", 5, 47, 47, 0, 329.33084f},
  };
  for (const auto& c : cases) {
    kf::reg_set(10009, f32(c.start));
    kf::reg_set(10002, f32(0));
    open(c.kind);
    kf::reg_del(10006);
    ASSERT_TRUE(press(c.r)) << c.what;
    EXPECT_FLOAT_EQ(reg_f32(10009), c.want) << c.what;
    EXPECT_EQ(kf::reg_get(10006), kf::bytes{1}) << c.what << ": fuel used is reset";
  }
  // A relative key while the fuel remaining is unknown changes nothing.
  for (float unknown : {9.9e24f, -1.0f}) {
    if (unknown < 0)
      kf::reg_del(10009);
    else
      kf::reg_set(10009, f32(unknown));
    kf::reg_set(10002, f32(0));
    open(4);
    const size_t writes = kf::reg_writes().size();
    ASSERT_TRUE(press(35));
    EXPECT_EQ(kf::reg_writes().size(), writes);
  }
}

TEST_F(SkeyStd, EngineKeysAskForTheEngineDisplaysPages) {
  kf::ftr_set(20, 1);
  open(0);
  cdp_skey_set_menu(ctx, 3);
  ASSERT_TRUE(press(23));   // SYSTEM: level by item 20
  EXPECT_EQ(pages(), std::vector<int>{2});
  EXPECT_EQ(page->skey_menu_lvl, 5);
  EXPECT_EQ(row(29).sel, 1);
  EXPECT_EQ(row(23).sel, 1);
  EXPECT_EQ(row(25).state, 2);
  ASSERT_TRUE(press(27));   // ENGINE on level 5: back to level 3
  EXPECT_EQ(pages(), std::vector<int>{0});
  EXPECT_EQ(page->skey_menu_lvl, 3);
  EXPECT_EQ(row(21).sel, 1);
  EXPECT_EQ(row(23).sel, 0);
  ASSERT_TRUE(press(22));   // LEAN
  EXPECT_EQ(pages(), std::vector<int>{1});
  EXPECT_EQ(row(24).state, 0);
  EXPECT_EQ(row(25).state, 2);   // item 22 clear

  // Kind 9: AUTO and DEST alternate.
  open(9);
  ASSERT_TRUE(press(20));
  EXPECT_EQ(row(20).label, CDP_TXT_DEST);
  EXPECT_EQ(pages(), std::vector<int>{4});
  ASSERT_TRUE(press(20));
  EXPECT_EQ(row(20).label, CDP_TXT_AUTO);
  EXPECT_EQ(pages(), std::vector<int>{3});

  // Kind 7: the OXYGEN key keeps the oxygen switch.
  open(7);
  kf::clear_sends();
  cdp_skey_set_state(ctx, 22, 0);
  ASSERT_TRUE(press(22));
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OXYGEN), kf::bytes{1});
  ASSERT_TRUE(press(22));
  EXPECT_EQ(kf::reg_get(CDP_SKEY_TAG_OXYGEN), kf::bytes{0});

  // Kind 10: the menu keys go on to the engine display whole.
  open(10);
  cdp_skey_set_menu(ctx, 10);
  ASSERT_TRUE(press(31));
  auto e = to(ENGN_TASK);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].op(), CDP_OP_SKEY_PRESS);
  EXPECT_EQ(e[0].data[8], 31);
  EXPECT_EQ(e[0].timeout, 60000);
}

// The engine display's request for its main view acts as the kind's ENGINE key on the level
// shown: ENGINE selected, LEAN no more, view 0 asked for, the menu level kept.
TEST_F(SkeyStd, TheEngineDisplaysRequestForItsMainViewIsTheEngineKey) {
  const struct {
    uint8_t kind, lean;   // lean: the kind's LEAN row, 0 for a kind that leaves the request alone
  } cases[] = {{0, 22}, {2, 22}, {3, 22}, {4, 22}, {11, 22}, {14, 0}, {9, 0}, {10, 0}, {12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    open(c.kind);
    if (c.lean) {
      ASSERT_TRUE(press(c.lean));
      ASSERT_EQ(pages(), std::vector<int>{1});
      ASSERT_EQ(row(c.lean).sel, 1);
    }
    const uint8_t level = page->skey_menu_lvl;
    kf::clear_sends();
    cdp_skey_eng_main_view(ctx);
    EXPECT_EQ(page->skey_menu_lvl, level);
    if (c.lean) {
      EXPECT_EQ(pages(), std::vector<int>{0});
      EXPECT_EQ(row(21).sel, 1);
      EXPECT_EQ(row(c.lean).sel, 0);
    } else if (c.kind == 14) {
      EXPECT_EQ(pages(), std::vector<int>{0});
      EXPECT_EQ(row(21).sel, 1);
    } else {
      EXPECT_TRUE(kf::sends().empty());
    }
  }
}

TEST_F(SkeyStd, SystemsPageByAirframeAndKey) {
  const struct {
    uint8_t airframe;
    int32_t row;
  } cases[] = {{31, 21}, {29, 27}, {38, -1}, {0, -1}};
  for (const auto& c : cases) {
    kf::reg_set(6011, {c.airframe});
    iop_arfrm_cnfg_load_cache();
    cdp_skey_sys_page_init();
    EXPECT_EQ(cdp_skey_sys_page_row(), c.row) << int(c.airframe);
  }
  cdp_skey_sys_page_sel(52);
  EXPECT_EQ(cdp_skey_sys_page_row(), 28);
  cdp_skey_sys_page_sel(54);   // not a systems key
  EXPECT_EQ(cdp_skey_sys_page_row(), 28);
}

}  // namespace
