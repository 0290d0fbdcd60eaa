// The Cirrus SR20/SR22 engine page on the kernel test double, entered through the ENGINE page's
// dispatcher: the full page and the strip at open and close, the softkeys of each airframe, the
// engine values of an update with their fallbacks, the preview of the configured ranges, which
// gauges each airframe and installation shows, the panels and annunciations drawn, lean assist,
// declutter and the page mode.
#include "cdp_pg_engn_sr2x_page.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_gauge_zone.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_skey.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "engn_text_boxes.h"
#include "gdi_call_record.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eau_data_tbl.h"
#include "iop_eis_intf.h"
#include "iop_sensor_select.h"
#include "iop_zok_intf.h"
#include "mapdisp.h"
#include "usr_prof.h"

namespace {

constexpr float INV = 9.9e24f;
constexpr uint32_t TEST_TICK_MS = 5;
constexpr size_t GAUGE0_AT = 3820, READOUT0_AT = 6392, TICK0_AT = 7116;
constexpr uint16_t NO_PKT = 1151;   // the item of no packet
constexpr uint8_t SR22 = 3, SR22T = 35, SR22F = 36, SR20 = 37;
constexpr uint32_t ALT_UNIT_FTR = 57;   // the airframe's altitude unit

// The airframe configuration with every gauge, readout and tick record the family reads.
struct cache_image {
  std::vector<uint8_t> b = std::vector<uint8_t>(IOP_ARFRM_CNFG_SIZE, 0xCC);
  void f32(size_t at, float v) { memcpy(b.data() + at, &v, 4); }
  void gauge(uint32_t n, float min, float max, float minor, float major) {
    uint8_t* g = b.data() + GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE;
    memset(g, 0, CDP_ENGN_GAUGE_SIZE);
    g[0] = 2;
    f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 4, min);
    f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 8, max);
    f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 12, min + (max - min) * 0.7f);   // green, then red
    f32(GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE + 16, max);
    const uint32_t clr[2] = {0xFF00FF00u, 0xFFFF0000u};
    memcpy(g + 52, clr, sizeof clr);
    g[92] = 6, g[93] = 12;
    f32(READOUT0_AT + 8 * n, min);
    f32(READOUT0_AT + 8 * n + 4, max);
    f32(TICK0_AT + 8 * n, minor);
    f32(TICK0_AT + 8 * n + 4, major);
  }
  explicit cache_image(uint8_t arfrm) {
    b[0] = arfrm;
    gauge(0, 33863.867f, 101591.6f, 3386.3867f, 16931.93f);   // 10 to 30 inHg
    gauge(1, 0, 2800, 100, 500);
    gauge(2, 0, 1, 0.05f, 0.2f);
    gauge(3, 0, 0.0063090197f, 0.00052575f, 0.0010515f);       // 0 to 24 gal/h
    gauge(4, 23.8889f, 121.1111f, 13.888889f, 27.777778f);
    gauge(5, 0, 689475.94f, 68947.59f, 206842.78f);
    gauge(6, 37.7778f, 260, 27.7778f, 55.5556f);
    gauge(7, 500, 1750, 50, 250);
    gauge(8, 1000, 1650, 50, 100);
    gauge(9, -500, 0, 10, 100);
    gauge(10, -10, 100, 10, 50);
    gauge(11, -60, 60, 10, 30);
    gauge(12, 0, 36, 1, 6);
    gauge(13, 0, 400, 10, 100);
    gauge(14, 0, 4000000, 100000, 1000000);
    gauge(15, 0, 3.5f, 0.25f, 1);
    gauge(16, 0, 2000, 100, 500);
    gauge(17, -800, 400, 10, 100);
    gauge(18, 0, 36, 1, 6);
    gauge(19, 0, 400, 10, 100);
  }
};

class Sr2xPage : public FakeKernelTest {
 public:
  low_mem_ctx m{CDP_ENGN_MFD_TASK, TEST_TICK_MS};
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  cache_image cache{SR22};
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
    gt::mark_glyphs();
    std::vector<kf::iop_pkt> pkts;
    uint8_t store = 0;
    uint16_t id = 0;
    for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
      if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT &&
          std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
        pkts.push_back({id, 4});
    for (uint16_t p : {184, 239, 249, 250, 256, 1086}) {
      const bool have = std::any_of(pkts.begin(), pkts.end(), [p](const kf::iop_pkt& k) { return k.id == p; });
      if (!have) pkts.push_back({p, p == 184 || p == 250 ? uint16_t(4) : uint16_t(1)});
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // The fuel-flow calibration of an installed unit: gain 1 for each engine, no clamp.
    const float coeff[4] = {1, 0, 1, 0}, clamp = 0;
    kf::reg_set(IOP_EIS_TAG_FFLOW_COEFF, kf::bytes(reinterpret_cast<const uint8_t*>(coeff), reinterpret_cast<const uint8_t*>(coeff + 4)));
    kf::reg_set(IOP_EIS_TAG_FFLOW_CLAMP, kf::f32_bytes(clamp));
    cdp_engn_page_tbl_fill();
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  void start(uint32_t task, uint8_t arfrm) {
    ctx->task_id = task;
    kf::set_caller(task);
    kf::set_msg_size(task, 204);
    cache = cache_image(arfrm);
    iop_arfrm_cnfg = cache.b.data();
    cdp_app_reset(ctx);
    cdp_mem_reset();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_pg_engn_hndlr;
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void send(uint16_t op, uint8_t byte8 = 0) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->msg->data[0] = byte8;
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_pg_engn_hndlr(ctx);
  }
  void draw() {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  cdp_sr2x_data* d() const { return cdp_pg_engn_sr2x_data(page); }
  void input(uint32_t in, float v) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
    kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v), 1);
  }
  const cdp_skey_row* rows() const { return static_cast<const cdp_skey_row*>(page->skey_rows); }
  uint8_t var59() {
    const kf::bytes v = kf::var_get(59);
    return v.empty() ? 0xEE : v[0];
  }
  // Every text drawn, read from the marked glyphs' first texture coordinates as they were set.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    const kf::gdi_call* tex = nullptr;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "tex_coord_pointer") tex = &c;
      if (c.name != "draw_arrays" || !tex) continue;
      std::string s;
      for (int64_t i = 0; i < c.args[2] && size_t(i) < tex->f.size(); i += 4) s += static_cast<char>(static_cast<int>(tex->f[i]));
      out.push_back(s);
    }
    return out;
  }
  bool drew(const std::string& s) {
    const std::vector<std::string> t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
};

// ---- open and close ----

TEST_F(Sr2xPage, TheFullPageOpensWithItsSoftkeysPerAirframeAndMarksTheEnginePageShown) {
  for (uint8_t ftr : {0, 3}) {
    for (uint8_t id : {SR22, SR22T, SR22F, SR20}) {
      SCOPED_TRACE(testing::Message() << "airframe " << int(id) << " feature 89 = " << int(ftr));
      kf::ftr_set(CDP_SR2X_FTR_INIT_PAGE, ftr);
      kf::var_set(59, "\0", 1);
      ctx->app_flag = 1;
      start(CDP_ENGN_MFD_TASK, id);
      ASSERT_NE(d(), nullptr);
      EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
      EXPECT_EQ(ctx->app_flag, 0);
      EXPECT_EQ(var59(), 1);
      EXPECT_EQ(page->w, 1024);
      EXPECT_EQ(page->h, 686);
      EXPECT_EQ(page->wnd_mode & 3, CDP_WND_CMP);
      EXPECT_EQ(page->fld_sel, 255);
      EXPECT_EQ(page->tick_reload, 100 / TEST_TICK_MS);
      ASSERT_GE(kf::queued(CDP_ENGN_MFD_TASK), 1u);
      const kf::bytes first = kf::queue_at(CDP_ENGN_MFD_TASK, 0);
      EXPECT_EQ(first[0] | first[1] << 8, CDP_OP_UPDATE);
      ASSERT_NE(rows(), nullptr);
      ASSERT_EQ(page->skey_row_cnt, 53);
      const struct {
        int16_t label;
        uint8_t pos;
      } want[3] = {{1089, 4}, {2114, 6}, {1772, 10}};
      for (uint32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rows()[50 + r].label, want[r].label) << r;
        EXPECT_EQ(rows()[50 + r].pos, want[r].pos) << r;
        EXPECT_EQ(rows()[50 + r].level, CDP_ENGN_SKEY_LVL) << r;
      }
      EXPECT_EQ(rows()[51].state, id == SR22F ? 2 : 0) << "ASSIST";
      EXPECT_EQ(rows()[52].state, ftr == 3 ? 0 : 2) << "FUEL";
      EXPECT_EQ(d()->page_mode, 0);
      send(CDP_OP_CLOSE);
      EXPECT_EQ(var59(), 0);
      EXPECT_EQ(ctx->app_flag, 1);
    }
  }
}

TEST_F(Sr2xPage, ClosingForTheFuelPopupLeavesTheShownFlagAndTitleFlag) {
  kf::ftr_set(CDP_SR2X_FTR_INIT_PAGE, 3);
  start(CDP_ENGN_MFD_TASK, SR22);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_FUEL);
  EXPECT_EQ(d()->leaving_for_fuel, 1);
  send(CDP_OP_CLOSE);
  EXPECT_EQ(var59(), 1);
  EXPECT_EQ(ctx->app_flag, 0);
}

TEST_F(Sr2xPage, TheStripIsNarrowWithoutSoftkeysAndMarksTheShownFlagOnlyForTheFuelPageKind) {
  for (uint8_t ftr : {0, 3}) {
    kf::ftr_set(CDP_SR2X_FTR_INIT_PAGE, ftr);
    kf::var_set(59, "\x05", 1);
    ctx->app_flag = 1;
    start(CDP_ENGN_STRIP_TASK, SR22T);
    EXPECT_EQ(page->w, 151);
    EXPECT_EQ(page->h, 686);
    EXPECT_EQ(page->skey_rows, nullptr);
    EXPECT_EQ(ctx->app_flag, 1);
    EXPECT_EQ(var59(), ftr == 3 ? 1 : 5);
    send(CDP_OP_CLOSE);
    EXPECT_EQ(var59(), ftr == 3 ? 1 : 5) << "the strip leaves the flag at close";
  }
}

// ---- values ----

TEST_F(Sr2xPage, AnUpdateReadsTheInputsRoundsThemAndFallsBackWhereNothingCanBeComputed) {
  start(CDP_ENGN_MFD_TASK, SR22);
  input(30, 2403);          // RPM, step 10
  input(29, 93.4f);         // oil temperature, step 1 degree F
  input(205, 27.93f);       // essential bus, step 0.1 V
  input(14, 700);           // EGT 1 in degrees C: shown in the display unit
  draw();
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  const cdp_engn_item* it = d()->items;
  EXPECT_FLOAT_EQ(it[CDP_SR2X_I_RPM].shown, 2400);
  EXPECT_NEAR(it[CDP_SR2X_I_OT].shown, 93.333336f, 1e-3);
  EXPECT_NEAR(it[CDP_SR2X_I_ESS].shown, 27.9f, 1e-4);
  uint8_t unit = 0;
  EXPECT_FLOAT_EQ(it[CDP_SR2X_I_EGT1].raw, cdp_cnvt_to_dspl(700, 14, 0, &unit)) << "EGT in the display unit";
  EXPECT_FLOAT_EQ(cdp_cnvt_to_dspl(700, 14, 0, &unit), 700) << "degrees C on the double";
  EXPECT_EQ(it[CDP_SR2X_I_MAP].shown, INV) << "no manifold pressure";
  EXPECT_EQ(it[CDP_SR2X_I_PCT].shown, INV) << "no percent power without its inputs";
  // The fuel figures that cannot be computed: -201 gal, -1 NM, -1 NM/gal.
  EXPECT_FLOAT_EQ(it[CDP_SR2X_I_DEST].raw, -760.8678f);
  EXPECT_FLOAT_EQ(it[CDP_SR2X_I_RANGE].raw, -1851.989f);
  EXPECT_FLOAT_EQ(it[CDP_SR2X_I_ECON].raw, -489.24374f);
  EXPECT_EQ(d()->target, INV);
  for (const auto& l : kf::logs()) ADD_FAILURE() << l.file_name << ":" << l.line_nmbr << " " << rec_msg(l);
}

// Each air-data value is the one its own getter read: the density altitude, the outside air
// temperature in both slots and the deviation from the standard atmosphere never take the value
// of the getter read before them.
TEST_F(Sr2xPage, TheAirDataBoxShowsEachValueOfItsOwnGetter) {
  constexpr float ALT_M = 914.4f, SAT_C = 9.06f;   // 3000 ft in the standard atmosphere
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{62, 4}, {70, 4}, {72, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 62, kf::f32_bytes(ALT_M), 1);   // density altitude
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(ALT_M), 1);   // pressure altitude
  kf::iop_store_pkt(kf::IOP_STORE_B, 72, kf::f32_bytes(SAT_C), 1);   // static air temperature
  start(CDP_ENGN_MFD_TASK, SR22);
  draw();
  const cdp_engn_item* it = d()->items;
  EXPECT_NEAR(it[CDP_SR2X_I_DA].raw, ALT_M, 1e-3);
  for (uint32_t slot = 0; slot < 2; ++slot) {
    EXPECT_NEAR(it[CDP_SR2X_I_OAT + slot].raw, SAT_C, 1e-3) << "OAT slot " << slot;
    EXPECT_TRUE(d()->temps[slot].valid) << slot;
  }
  EXPECT_NEAR(it[CDP_SR2X_I_ISA].raw, 0.0f, 0.1f) << "the standard atmosphere at 3000 ft";
  EXPECT_NEAR(d()->temps[1].value, SAT_C, 1.0f) << "the degrees C slot shows the temperature";
  for (const auto& l : kf::logs()) ADD_FAILURE() << l.file_name << ":" << l.line_nmbr << " " << rec_msg(l);
}

TEST_F(Sr2xPage, ThePreviewShowsEveryItemAtTheMiddleOfItsRecordOnlyInTheConfigurationMode) {
  const uint8_t rec_of[CDP_SR2X_ITEMS] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 8, 8, 8, 8, 8, 8, 7, 7,
                                          7, 9, 10, 10, 11, 18, 12, 12, 17, 13, 19, 14, 14, 15, 16, 14, 14, 14, 14};
  start(CDP_ENGN_MFD_TASK, SR22);
  const uint8_t mode2 = 2, mode1 = 1;
  kf::var_set(28, &mode2, 1);
  send(CDP_ENGN_OP_PRVW_ON);
  draw();
  for (uint32_t i = 0; i < CDP_SR2X_ITEMS; ++i) {
    const float mid = cdp_engn_gauge_mid(rec_of[i]);
    EXPECT_FLOAT_EQ(d()->items[i].raw, mid) << i;
    EXPECT_FLOAT_EQ(d()->items[i].shown, mid) << i;
  }
  kf::var_set(28, &mode1, 1);   // another system mode: the values are read
  draw();
  EXPECT_EQ(d()->items[CDP_SR2X_I_RPM].shown, INV);
  kf::var_set(28, &mode2, 1);
  send(CDP_ENGN_OP_PRVW_OFF);
  draw();
  EXPECT_EQ(d()->items[CDP_SR2X_I_RPM].shown, INV);
}

TEST_F(Sr2xPage, TheSr22fTakesItsPercentPowerFromItsFadecWithinMinus1To120Percent) {
  start(CDP_ENGN_MFD_TASK, SR22F);
  const struct {
    float pct, want;
  } cases[] = {{75, 0.75f}, {121, INV}, {-1, -0.01f}, {-1.5f, INV}, {std::numeric_limits<float>::quiet_NaN(), INV}};
  for (const auto& c : cases) {
    kf::iop_store_pkt(kf::IOP_STORE_C, CDP_SR2X_PKT_PCT_PWR, kf::f32_bytes(c.pct));
    d()->items[CDP_SR2X_I_PCT].shown = INV;   // no hysteresis from the case before
    draw();
    EXPECT_FLOAT_EQ(d()->items[CDP_SR2X_I_PCT].raw, c.want) << c.pct;
  }
}

TEST_F(Sr2xPage, TheSr22tTargetFuelFlowMarksTheStripBarInCyanPastItAndLabelsTheDial) {
  for (uint32_t task : {CDP_ENGN_STRIP_TASK, CDP_ENGN_MFD_TASK}) {
    start(task, SR22T);
    cdp_sr2x_data* p = d();
    ASSERT_GE(p->mark_slot, 0) << "a mark slot is reserved on the SR22T";
    cdp_gauge_lin& bar = p->s_bar[0];
    p->target = 0.0042060131f;   // 16 gal/h
    cdp_pg_engn_sr2x_upd_target(p);
    const cdp_gauge_mark& m = bar.marks[p->mark_slot];
    EXPECT_EQ(m.clr, 0xFF00FFFFu);
    EXPECT_EQ(m.width, 4);
    EXPECT_FLOAT_EQ(m.x1, bar.x + cdp_gauge_lin_pos(&bar, p->target) + 3) << "3 px past the target";
    EXPECT_EQ(p->dial[3].dial.ndls[0].v1, &p->target);
    EXPECT_EQ(p->dial[3].dial.ndls[0].ndl.shape, 4);
    p->target = INV;   // 7 gal/h: no target
    cdp_pg_engn_sr2x_upd_target(p);
    EXPECT_EQ(m.clr, 0u);
    EXPECT_EQ(p->dial[3].dial.ndls[0].v1, nullptr);
  }
  start(CDP_ENGN_STRIP_TASK, SR22);
  EXPECT_EQ(d()->mark_slot, -1) << "no target mark on the other airframes";
  d()->target = 0.004f;
  cdp_pg_engn_sr2x_upd_target(d());
  EXPECT_EQ(d()->dial[3].dial.ndls[0].v1, nullptr);
}

TEST_F(Sr2xPage, AGaugeWhoseRecordIsMissingOrUndrawableShowsItselfInvalid) {
  cache_image c(SR22);
  memset(c.b.data() + GAUGE0_AT + 1 * CDP_ENGN_GAUGE_SIZE, 0xCC, CDP_ENGN_GAUGE_SIZE);   // RPM: missing
  c.f32(GAUGE0_AT + 5 * CDP_ENGN_GAUGE_SIZE + 8, 0);                                      // oil pressure: max = min
  c.b[GAUGE0_AT + 6 * CDP_ENGN_GAUGE_SIZE] = 200;                                         // CHT: 200 bands
  start(CDP_ENGN_MFD_TASK, SR22);
  cache = c;
  iop_arfrm_cnfg = cache.b.data();
  send(CDP_OP_CLOSE);
  cdp_mem_reset();
  page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  *page = cdp_page_tmplt;
  page->handler = cdp_pg_engn_hndlr;
  ctx->top = ctx->bottom = ctx->cur = page;
  send(CDP_OP_OPEN);
  input(30, 2400);
  input(28, 300000);
  draw();
  ASSERT_EQ(d()->items[CDP_SR2X_I_RPM].shown, 2400) << "the value is read";
  EXPECT_EQ(*d()->dial[1].dial.reading, INV) << "but its dial shows the invalid value";
  EXPECT_EQ(*d()->s_box[0].rdouts[0].value, INV) << "and so does the strip's RPM box";
  EXPECT_EQ(*d()->dial[5].dial.reading, INV) << "oil pressure over a range that is not one";
  EXPECT_EQ(*d()->dial[2].dial.reading, d()->items[CDP_SR2X_I_PCT].shown) << "a good record binds its item";
  EXPECT_LE(d()->cht.band_cnt, 10) << "the bands stay within ten";
}

// ---- texts kept apart ----

TEST_F(Sr2xPage, NoTextOfTheFuelCalculationBoxOrTheDensityAltitudeCoversAnother) {
  et::wide_fonts();
  kf::ftr_set(ALT_UNIT_FTR, CDP_UNIT_FT);   // altitudes in feet, as the page's "FT" names them
  for (uint8_t id : {SR22, SR22T, SR22F, SR20}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    draw();
    // The box's rows and the density altitude's row, under the frame titles.
    std::vector<et::placed_text> box;
    for (const et::placed_text& t : et::texts_in(692, 425, 2000, 640))
      if (t.s != "Fuel Calculation" && t.s != "Air Data") box.push_back(t);
    for (const char* want : {"Dest", "Used", "Rem", "Time Rem", "(H:MM)", "__:__", "Range", "Econ", "Density Alt", "FT"})
      EXPECT_TRUE(et::has(box, want)) << want;
    EXPECT_EQ(et::overlaps(box), "");
    // The values keep one column, at the laid-out edge or right of it.
    const float right = d()->fuel[0].rdouts[0].x;
    EXPECT_GE(right, 880);
    for (const cdp_gauge_tri& b : d()->fuel) EXPECT_EQ(b.rdouts[0].x, right);
    EXPECT_EQ(d()->time_rem.tvals[0].x, right);
    EXPECT_EQ(d()->ft_x - d()->da.rdout.x, 927 - 917) << "\"FT\" follows the value as far as it moved";
  }
}

// Fonts as wide as the unit's (a glyph six tenths of the text height wide) whose glyphs fill the
// text's height and reach a little below it, as descenders do.
void unit_like_fonts() {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 1.2f;
    f->top_ext = 0.0f;
    f->bot_ext = 1.1f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
}

// Every pair of texts closer than one blank pixel row or column, one line each.
std::string crowded(const std::vector<et::placed_text>& box) {
  std::string out;
  for (size_t i = 0; i < box.size(); ++i)
    for (size_t j = i + 1; j < box.size(); ++j) {
      const et::placed_text &a = box[i], &b = box[j];
      if (a.x0 < b.x1 + 1 && b.x0 < a.x1 + 1 && a.y0 < b.y1 + 1 && b.y0 < a.y1 + 1)
        out += '"' + a.s + "\" (" + std::to_string(int(a.x0)) + ", " + std::to_string(int(a.y0)) + ") and \"" + b.s +
               "\" (" + std::to_string(int(b.x0)) + ", " + std::to_string(int(b.y0)) + ")\n";
    }
  return out;
}

// The strip's ENGINE view with every reading valid: no text covers another or touches it. Six
// cylinder labels of four digits stood over each other on the 130-pixel gauges ("318318318"),
// the rows of labels over the bus bar's title and the cylinder title above them, the Gal Dest
// row on the fuel-flow bar's title, and the unit texts of the boxes on their numbers.
TEST_F(Sr2xPage, NoTextOfTheStripsEngineViewCoversAnother) {
  unit_like_fonts();
  for (uint8_t id : {SR22, SR20}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    input(24, 64349.3f);   // manifold pressure, 19.0 inHg
    input(30, 2410);
    input(28, 344737.9f);  // oil pressure, 50 psi
    input(29, 87.8f);      // oil temperature
    input(205, 28.0f);
    input(3, 5);           // battery current
    for (uint32_t c = 0; c < 6; ++c) {
      input(8 + c, 150 + 5.0f * float(c));     // cylinder heads, degrees C on the double
      input(14 + c, 1200 + 10.0f * float(c));  // exhaust gas, four digits
    }
    draw();
    const std::vector<et::placed_text> all = et::texts_in(0, 0, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H);
    for (const char* want : {"RPM", "2410", "Gal Dest", "FFlow GPH", "Oil PSI", "Ess Bus V", "CHT \x91" "F"})
      EXPECT_TRUE(et::has(all, want)) << want;
    EXPECT_TRUE(et::has(all, "EGT \x91" "F"));
    const auto shown = [&](uint32_t item) {
      char t[16];
      snprintf(t, sizeof t, "%.0f", static_cast<double>(d()->items[item].shown));
      return std::string(t);
    };
    EXPECT_TRUE(et::has(all, shown(CDP_SR2X_I_CHT1 + 5))) << "the hottest cylinder head's label, its number alone";
    EXPECT_FALSE(et::has(all, shown(CDP_SR2X_I_CHT1))) << "a cooler cylinder's label";
    EXPECT_EQ(crowded(all), "");
    for (const et::placed_text& t : all) EXPECT_LT(t.x1, CDP_ENGN_STRIP_W) << t.s << " reaches out of the strip";
  }
}

// The SR22T's strip in fonts as wide as the unit's, with four-digit exhaust gas readings: the
// EGT/TIT gauge's readout on its title's line stands clear of the title "EGT/TIT °F", and no
// other text of the group covers or touches another.
TEST_F(Sr2xPage, TheSr22tEgtTitReadoutStandsClearOfItsTitle) {
  unit_like_fonts();
  start(CDP_ENGN_STRIP_TASK, SR22T);
  input(30, 2410);
  for (uint32_t c = 0; c < 6; ++c) {
    input(8 + c, 150 + 5.0f * float(c));
    input(14 + c, 1200 + 10.0f * float(c));   // four digits
  }
  draw();
  const std::vector<et::placed_text> group = et::texts_in(0, 560, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H);
  ASSERT_TRUE(et::has(group, "EGT/TIT \x91" "F"));
  const et::placed_text* title = nullptr;
  for (const et::placed_text& t : group)
    if (t.s == "EGT/TIT \x91" "F") title = &t;
  bool rdout = false;
  for (const et::placed_text& t : group)
    if (t.s != title->s && t.y0 < title->y1 && title->y0 < t.y1 && t.x0 >= title->x1) {
      rdout = true;
      EXPECT_GE(t.x0, title->x1 + 1) << "\"" << t.s << "\" touches the title";
    }
  EXPECT_TRUE(rdout) << "no readout on the title's line";
  EXPECT_EQ(crowded(group), "");
  for (const et::placed_text& t : group) EXPECT_LT(t.x1, CDP_ENGN_STRIP_W) << t.s << " reaches out of the strip";
}

// The full page's fuel calculator and air data in fonts as wide as the unit's: the rows stand
// inside the Fuel Calculation frame ("Econ" stood on its bottom edge at 585), and the ")" after the
// ISA deviation clear of a two-digit deviation (it closed over the unit's last letter).
TEST_F(Sr2xPage, TheFuelRowsStandInsideTheirFrameAndTheIsaDeviationInsideItsBrackets) {
  constexpr float FRAME_BOTTOM = 413 + 172, SAT_C = 40.0f;   // 31 degrees C above the standard at 3000 ft
  unit_like_fonts();
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{62, 4}, {70, 4}, {72, 4}}), nullptr);
  iohub_b_pkt_reset_mapping();   // the store of an earlier test was mapped
  kf::iop_store_pkt(kf::IOP_STORE_B, 62, kf::f32_bytes(914.4f), 1);
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(914.4f), 1);
  kf::iop_store_pkt(kf::IOP_STORE_B, 72, kf::f32_bytes(SAT_C), 1);
  for (uint8_t id : {SR22, SR22T, SR22F, SR20}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_MFD_TASK, id);
    draw();
    const std::vector<et::placed_text> fuel = et::texts_in(692, 425, 1012, 600);
    for (const char* want : {"Dest", "Econ", "Range"}) EXPECT_TRUE(et::has(fuel, want)) << want;
    for (const et::placed_text& t : fuel)
      if (t.s != "Air Data") {
        EXPECT_LT(t.y1, FRAME_BOTTOM - 1) << t.s << " on the frame's bottom edge";
      }
    EXPECT_EQ(crowded(fuel), "");
    const std::vector<et::placed_text> isa = et::texts_in(880, 646, 1012, 676);
    EXPECT_TRUE(et::has(isa, "+31\x91" "C"));
    EXPECT_TRUE(et::has(isa, ")"));
    EXPECT_EQ(crowded(isa), "");
    for (const et::placed_text& t : isa) EXPECT_LT(t.x1, 1012) << t.s << " out of the Air Data frame";
  }
}

// One unit text follows the density altitude, the one of its number: in feet the number alone
// and the page's "FT"; in any other unit the number with that unit's own glyph and no "FT".
TEST_F(Sr2xPage, TheDensityAltitudeIsFollowedByTheUnitOfItsNumberOnly) {
  constexpr float ALT_M = 914.4f;   // 3000 ft
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{62, 4}, {70, 4}, {72, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 62, kf::f32_bytes(ALT_M), 1);
  const struct {
    uint8_t unit;
    const char* shown;
    bool ft;
  } cases[] = {
      {CDP_UNIT_FT, "3000", true},
      {CDP_UNIT_M, "914\x87", false},
      {0, "914\x87", false},   // left unset: metres with their glyph
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.unit));
    kf::ftr_set(ALT_UNIT_FTR, c.unit);
    start(CDP_ENGN_MFD_TASK, SR22);
    draw();
    EXPECT_TRUE(drew(c.shown));
    EXPECT_EQ(drew("FT"), c.ft);
    EXPECT_FALSE(drew("3000\x80")) << "feet never carry their own glyph before the page's \"FT\"";
  }
}

TEST_F(Sr2xPage, WhereTheLabelsLeaveRoomTheValuesKeepTheirLaidOutPlaces) {
  // Glyphs a fifth of the text height wide: every label ends well before its value.
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 0.4f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
  start(CDP_ENGN_MFD_TASK, SR22);
  for (const cdp_gauge_tri& b : d()->fuel) EXPECT_EQ(b.rdouts[0].x, 880);
  EXPECT_EQ(d()->time_rem.tvals[0].x, 880);
  EXPECT_EQ(d()->time_rem.titles[1].x, 752 + 0.4f * 128);
  EXPECT_EQ(d()->da.rdout.x, 917);
  EXPECT_EQ(d()->ft_x, 927);
}

// ---- what each airframe shows ----

TEST_F(Sr2xPage, EachAirframeShowsItsOwnGaugesAndPanels) {
  struct {
    uint8_t id;
    bool tit, cowl, fadec;
  } const cases[] = {{SR22, false, false, false}, {SR20, false, false, false}, {SR22T, true, false, false},
                     {SR22F, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.id));
    start(CDP_ENGN_MFD_TASK, c.id);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_TIT], c.tit ? 3 : 0);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_COWL], c.cowl ? 3 : 0);
    // No TKS or oxygen inputs are configured on the double: their dials and boxes are hidden.
    EXPECT_EQ(d()->flags[CDP_SR2X_F_TKS], 0);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_OXY], 0);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_S_TKS], 0);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_S_OXY], 0);
    EXPECT_EQ(d()->flags[CDP_SR2X_F_PEAK], 0) << "no lean assist at open";
    draw();
    for (const char* t : {"Engine Temperatures", "Electrical", "Fuel Calculation", "Air Data", "Current (A)",
                          "Bus Volts (V)", "% Power", "RPM x100", "FFlow GPH", "CHT \x91" "F", "EGT \x91" "F",
                          "Density Alt", "OAT", "ISA", "Oil"})
      EXPECT_TRUE(drew(t)) << t;
    EXPECT_FALSE(drew("TKS")) << "no TKS panel";
    EXPECT_FALSE(drew("Oxygen"));
    EXPECT_EQ(drew("TIT \x91" "F"), c.tit);
    EXPECT_EQ(drew("COWL FLAP"), c.cowl);
    EXPECT_EQ(drew("FADEC"), c.fadec);
    EXPECT_FALSE(drew("CONFIGURATION"));
  }
}

TEST_F(Sr2xPage, TheSr22fFadecLinesAreDrawnOnTheFullPageOutsideTheSystemView) {
  start(CDP_ENGN_MFD_TASK, SR22F);
  kf::iop_store_pkt(kf::IOP_STORE_C, 1086, {10});
  kf::iop_store_pkt(kf::IOP_STORE_C, 250, kf::f32_bytes(43.6f));
  input(30, 2500);
  draw();
  EXPECT_TRUE(drew("FADEC TEST PASS"));
  EXPECT_TRUE(drew("TURN KEY TO RUN")) << "boxed black on yellow above 1950 RPM";
  EXPECT_TRUE(drew("40 %"));
  // The boxed line's box: yellow.
  bool yellow = false;
  for (const gt::prim& p : gt::prims())
    for (const gt::vtx& v : p.v) yellow |= v.colour == 0xFFFFFF00u;
  EXPECT_TRUE(yellow);
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_FUEL);
  draw();
  EXPECT_FALSE(drew("TURN KEY TO RUN")) << "none in page mode 2";
}

TEST_F(Sr2xPage, TheStripShowsItsEngineViewWithTheAirframesEgtGroupOrItsSystemView) {
  struct {
    uint8_t id;
    const char* egt;
  } const cases[] = {{SR22, "EGT \x91" "F"}, {SR20, "EGT \x91" "F"}, {SR22T, "EGT/TIT \x91" "F"}, {SR22F, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.id));
    start(CDP_ENGN_STRIP_TASK, c.id);
    draw();
    for (const char* t : {"% Pwr", "RPM", "Gal Dest", "FFlow GPH", "Oil PSI", "Batt1 A", "Ess Bus V", "CHT \x91" "F"})
      EXPECT_TRUE(drew(t)) << t;
    if (c.egt) {
      EXPECT_TRUE(drew(c.egt));
    }
    EXPECT_EQ(drew("FADEC"), c.id == SR22F);
    EXPECT_FALSE(drew("Fuel Calc"));
    send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_FUEL);
    draw();
    for (const char* t : {"Fuel Calc", "Electrical", "Misc", "Gal Used", "Gal Rem", "Time Rem", "Econ NMPG",
                          "M. Bus 1", "M. Bus 2", "Eng Hrs"})
      EXPECT_TRUE(drew(t)) << t;
    EXPECT_FALSE(drew("De-Ice Gal")) << "no TKS configured";
    EXPECT_FALSE(drew("Oxy PSI"));
    EXPECT_FALSE(drew("CHT \x91" "F"));
    send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_DFLT);
  }
}

// The power dial of either strip view: its readout, the number alone, on its title's line right of
// the title, so that it reaches no lower than the title over the RPM row.
TEST_F(Sr2xPage, BothStripViewsShowThePowerReadoutOnItsTitlesLine) {
  for (uint8_t id : {SR22, SR20}) {
    SCOPED_TRACE(int(id));
    start(CDP_ENGN_STRIP_TASK, id);
    for (const cdp_gauge_dial* g : {&d()->s_pwr, &d()->y_pwr}) {
      EXPECT_EQ(g->rdout.fy, 1.0f);
      EXPECT_EQ(g->rdout.y, g->lbls[0].y) << "on the title's line";
      EXPECT_GT(g->rdout.x, g->lbls[0].x) << "right of the title";
      EXPECT_EQ(g->rdout_fmt.no_unit, 1) << "the title names the unit";
    }
  }
}

// ---- softkeys and the page mode ----

TEST_F(Sr2xPage, AssistTwiceRestoresTheCylinderNumbersAndHidesTheDeltaPeakBox) {
  start(CDP_ENGN_MFD_TASK, SR22);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_ASSIST);
  EXPECT_EQ(d()->lean_on, 1);
  EXPECT_EQ(d()->flags[CDP_SR2X_F_PEAK], 3);
  for (cdp_gauge_txt& t : d()->egt.bars.nums) strcpy(t.text, "Rich");
  draw();
  EXPECT_TRUE(drew("\x05 PEAK"));
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_ASSIST);
  EXPECT_EQ(d()->lean_on, 0);
  EXPECT_EQ(d()->flags[CDP_SR2X_F_PEAK], 0);
  for (uint32_t c = 0; c < 6; ++c) {
    EXPECT_EQ(std::string(d()->egt.bars.nums[c].text), std::string(1, char('1' + c)));
    EXPECT_EQ(d()->egt.bars.nums[c].size, 9);
  }
  draw();
  EXPECT_FALSE(drew("\x05 PEAK"));
  EXPECT_EQ(d()->egt.bars.sel, 255) << "no cylinder highlighted without lean assist";
}

// The Δ PEAK box is narrower than its title: the title stands above the box, clear of the place
// of its readout, where the invalid box is drawn until a peak is found (the invalid box was drawn
// over "PE"), and inside the Engine Temperatures frame right of the EGT gauge.
TEST_F(Sr2xPage, TheDeltaPeakTitleStandsClearOfItsReadout) {
  unit_like_fonts();
  start(CDP_ENGN_MFD_TASK, SR22);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_ASSIST);
  draw();
  const cdp_gauge_rdout_rec& r = d()->peak.rdouts[0];
  const et::placed_text rdout{"readout", r.x - float(CDP_GAUGE_FAIL_BOX_W), r.y - r.size, r.x, r.y};
  bool seen = false;
  for (const et::placed_text& t : et::placed_texts()) {
    if (t.s != "\x05 PEAK") continue;
    seen = true;
    EXPECT_FALSE(et::overlap(t, rdout)) << "the title at " << t.x0 << ".." << t.x1 << ", " << t.y0 << ".." << t.y1;
    EXPECT_GE(t.x0, 417 + 175) << "on the EGT gauge";
    EXPECT_LT(t.x1, 20 + 657) << "out of the frame";
    EXPECT_GT(t.y0, 226);
  }
  EXPECT_TRUE(seen);
}

TEST_F(Sr2xPage, DeclutterHidesTheCylinderValueMarksWhileSelected) {
  start(CDP_ENGN_MFD_TASK, SR22T);
  cdp_skey_set_sel(ctx, CDP_SR2X_ROW_DCLTR, 1);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_DCLTR);
  EXPECT_EQ(d()->egt.hide_lbls, 1);
  EXPECT_EQ(d()->cht.hide_lbls, 1);
  EXPECT_EQ(d()->tit.hide_markers, 1);
  cdp_skey_set_sel(ctx, CDP_SR2X_ROW_DCLTR, 0);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_DCLTR);
  EXPECT_EQ(d()->egt.hide_lbls, 0);
  EXPECT_EQ(d()->tit.hide_markers, 0);
}

TEST_F(Sr2xPage, ThePageModeIsStoredTurnsLeanAssistOffAndQueuesADrawFirst) {
  start(CDP_ENGN_MFD_TASK, SR22);
  send(CDP_OP_SKEY_PRESS, CDP_SR2X_ROW_ASSIST);
  ASSERT_EQ(d()->lean_on, 1);
  const uint32_t before = kf::queued(CDP_ENGN_MFD_TASK);
  send(CDP_ENGN_OP_PAGE_MODE, cdp_ENGN_PG_MODE_FUEL);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(d()->page_mode, 2);
  EXPECT_EQ(d()->lean_on, 0);
  EXPECT_EQ(usr_set_get_2022(), 2);
  ASSERT_EQ(kf::queued(CDP_ENGN_MFD_TASK), before + 1);
  const kf::bytes first = kf::queue_at(CDP_ENGN_MFD_TASK, 0);
  EXPECT_EQ(first[0] | first[1] << 8, CDP_OP_DRAW);
  // A new page instance opens in the stored mode.
  start(CDP_ENGN_STRIP_TASK, SR22);
  EXPECT_EQ(d()->page_mode, 2);
  usr_set_put_2022(0);
}

TEST_F(Sr2xPage, TheFlashPhaseRedrawsThePageWithItsStaticBackground) {
  start(CDP_ENGN_MFD_TASK, SR22F);
  draw();
  EXPECT_TRUE(drew("Engine Temperatures"));
  send(CDP_OP_DRAW);   // a redraw: the next flash paints the page whatever it shows
  kf::clear_gdi_calls();
  send(CDP_ENGN_OP_FLASH_ON);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_TRUE(drew("Engine Temperatures")) << "over the page's own background";
  EXPECT_TRUE(drew("% Power")) << "the gauges are drawn again";
}

// Inputs that show every gauge of an SR22 page in its normal range.
void normal_inputs(Sr2xPage& t);

// An update that finds the page's data as the last update's drawing left it draws nothing, and
// so does a flash while nothing on the page flashes; a changed input, a redraw or a key make the
// next update paint the page again. (A page's first draws settle its gauges' own state.) A page
// whose picture uses the flash phase (here every gauge invalid) paints at every update and flash.
TEST_F(Sr2xPage, AnUpdateOfUnchangedDataDrawsNothingAndAnyChangePaintsThePageAgain) {
  // Updates until one draws nothing, at most four: how many drew.
  auto settle = [&] {
    int drew = 0;
    for (int k = 0; k < 4; ++k) {
      draw();
      EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
      if (kf::gdi_calls().empty()) break;
      ++drew;
    }
    return drew;
  };
  for (uint32_t task : {CDP_ENGN_MFD_TASK, CDP_ENGN_STRIP_TASK}) {
    SCOPED_TRACE(task);
    start(task, SR22);
    normal_inputs(*this);
    cdp_gauge_no_flash = 1;   // no zone colour flashes
    ASSERT_LE(settle(), 3);
    draw();
    EXPECT_TRUE(kf::gdi_calls().empty()) << "an unchanged update drew " << kf::gdi_calls().size() << " calls";
    for (uint16_t op : {CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_OFF}) {
      kf::clear_gdi_calls();
      send(op);
      EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
      EXPECT_TRUE(kf::gdi_calls().empty()) << "a flash over a picture that does not flash";
    }
    const std::function<void()> changes[] = {
        [&] { input(30, 2500); },
        [&] { input(30, 2450); },
        [&] { send(CDP_OP_DRAW); },
        [&] { send(CDP_OP_SKEY_PRESS, 0); },
    };
    int n = 0;
    for (const auto& change : changes) {
      SCOPED_TRACE(++n);
      change();
      draw();
      EXPECT_GT(kf::gdi_calls().size(), 100u) << "the page is painted again";
      EXPECT_LE(settle(), 2) << "then keeps its picture";
    }
  }
  // Zone colours that flash: every update and flash paints.
  cdp_gauge_no_flash = 0;
  start(CDP_ENGN_MFD_TASK, SR22);
  for (int k = 0; k < 3; ++k) {
    draw();
    EXPECT_GT(kf::gdi_calls().size(), 100u) << k;
    kf::clear_gdi_calls();
    send(CDP_ENGN_OP_FLASH_ON);
    EXPECT_GT(kf::gdi_calls().size(), 100u) << k;
  }
}

// The drawing calls of one update of a page with its gauges showing values, written as text
// lines "name args | floats" to the file that ORL_ENGN_CALLS names (the page's picture test
// replays them on the software device); without it the tests only check that they drew.
void normal_inputs(Sr2xPage& t) {
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{24, 84000}, {30, 2450}, {29, 90}, {28, 400000}, {8, 170}, {9, 175}, {10, 180}, {11, 172},
                {12, 168}, {13, 178}, {14, 1300}, {15, 1320}, {16, 1290}, {17, 1335}, {18, 1310}, {19, 1302},
                {1, 42}, {2, 3}, {3, 5}, {205, 28.1f}, {4, 28.0f}, {5, 27.6f}, {20, 0.0042f}};
  for (const auto& i : inputs) t.input(i.in, i.v);
}

void record_update(Sr2xPage& t) {
  normal_inputs(t);
  t.draw();
  ASSERT_GT(kf::gdi_calls().size(), 500u);
  const char* out = std::getenv("ORL_ENGN_CALLS");
  if (out) {
    ASSERT_TRUE(write_gdi_calls(out));
  }
}

TEST_F(Sr2xPage, RecordsTheDrawingOfAFullPage) {
  start(CDP_ENGN_MFD_TASK, SR22);
  record_update(*this);
}

TEST_F(Sr2xPage, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, SR22T);
  record_update(*this);
}

}  // namespace
