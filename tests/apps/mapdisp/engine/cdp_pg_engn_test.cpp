// The ENGINE page on the kernel test double: the airframe engine table and the engine page
// array, the dispatch to slot min(id, 38) with the page recorded as its group's current page,
// the default page's full and strip forms with their recorded drawing calls, and the helpers the
// page families share.
#include "cdp_pg_engn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_page_list.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "iop_arfrm_cnfg.h"
#include "mapdisp.h"
#include "cdp_pg_engn_col_page.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_pg_engn_mny_page.h"
#include "cdp_pg_engn_pa32_page.h"
#include "cdp_pg_engn_sr2x_page.h"

namespace {

constexpr uint8_t ENGINE_GROUP = 10;
constexpr uint32_t TEST_TICK_MS = 5;   // 125 ms is 25 ticks, 100 ms 20

// A family stand-in: counts the messages it is entered with.
std::vector<uint16_t> g_family_ops;
void family_stand_in(cdp_ctx* ctx) { g_family_ops.push_back(ctx->msg->op); }

class EnginePage : public FakeKernelTest {
 protected:
  low_mem_ctx m{CDP_ENGN_MFD_TASK, TEST_TICK_MS};
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  uint8_t cnfg[8] = {};
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
    gt::mark_glyphs();
    g_family_ops.clear();
    cdp_engn_page_tbl_fill();
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    cdp_engn_page_tbl_fill();
    FakeKernelTest::TearDown();
  }
  // Runs as task `task` with the airframe id in the cache and an ENGINE page on the stack.
  void start(uint32_t task, uint8_t arfrm) {
    ctx->task_id = task;
    kf::set_caller(task);
    kf::set_msg_size(task, 204);
    cnfg[0] = arfrm;
    iop_arfrm_cnfg = cnfg;
    cdp_app_reset(ctx);
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_pg_engn_hndlr;
    ctx->top = ctx->bottom = ctx->cur = page;
  }
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_pg_engn_hndlr(ctx);
  }
  uint8_t var59() {
    const kf::bytes v = kf::var_get(59);
    return v.empty() ? 0xEE : v[0];
  }
  // Every text drawn: its characters (from the marked glyphs) and its box (from its vertices).
  struct text_rec {
    std::string s;
    float x0, x1, y0;
  };
  std::vector<text_rec> texts() {
    std::vector<text_rec> out;
    const kf::gdi_call *tex = nullptr, *vtx = nullptr;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "tex_coord_pointer") tex = &c;
      if (c.name == "vertex_pointer") vtx = &c;
      if (c.name != "draw_arrays" || !tex || !vtx) continue;
      const auto* t = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(tex->args[4]));
      const auto* v = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(vtx->args[4]));
      text_rec r{"", 1e9f, -1e9f, 1e9f};
      for (int64_t i = 0; i < c.args[2]; ++i) {
        float u, x, y;
        memcpy(&u, t + i * tex->args[3], 4);
        memcpy(&x, v + i * vtx->args[3], 4);
        memcpy(&y, v + i * vtx->args[3] + 4, 4);
        if (i % 4 == 0) r.s += static_cast<char>(static_cast<int>(u));
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x);
        r.y0 = std::min(r.y0, y);
      }
      out.push_back(r);
    }
    return out;
  }
};

// ---- the table, the array and the dispatch ----

TEST_F(EnginePage, TheTableNamesSixteenAirframesAndEveryOtherSlotHoldsTheDefaultPage) {
  const uint32_t ids[CDP_ENGN_ARFRM_ROWS] = {1, 20, 8, 9, 10, 11, 23, 24, 27, 15, 16, 25, 37, 3, 35, 36};
  ASSERT_EQ(cdp_engn_arfrm_row_cnt, CDP_ENGN_ARFRM_ROWS);
  for (uint32_t i = 0; i < CDP_ENGN_ARFRM_ROWS; ++i) {
    EXPECT_EQ(cdp_engn_arfrm_tbl[i].arfrm, ids[i]) << i;
    EXPECT_NE(cdp_engn_arfrm_tbl[i].handler, nullptr) << i;
    // Rows 12 to 15 are the Cirrus family's, 6 and 7 the Columbia family's, 0 and 1 the Diamond
    // family's, 8 the experimental airframe's, 9 to 11 the Mooney family's, 2 to 5 the PA-32's.
    const cdp_page_hndlr want = i >= 12                ? cdp_pg_engn_afrm3_hndlr
                                : i == 6 || i == 7     ? cdp_pg_engn_afrm23_hndlr
                                : i <= 1               ? cdp_pg_engn_afrm1_hndlr
                                : i == 8               ? cdp_pg_engn_afrm27_hndlr
                                : i >= 9 && i <= 11    ? cdp_pg_engn_afrm15_hndlr
                                                       : cdp_pg_engn_afrm8_hndlr;
    EXPECT_EQ(cdp_engn_arfrm_tbl[i].handler, want) << i;
  }
  for (cdp_page_hndlr& h : cdp_engn_page_tbl) h = nullptr;
  cdp_engn_page_tbl_fill();
  for (uint32_t id = 0; id < CDP_ENGN_SLOTS; ++id) {
    cdp_page_hndlr want = cdp_pg_engn_invld_hndlr;
    for (const mfd_engn_row& r : cdp_engn_arfrm_tbl)
      if (r.arfrm == id) want = r.handler;
    EXPECT_EQ(cdp_engn_page_tbl[id], want) << id;
  }
  // Ids above 38 take slot 38; an array never filled shows the default page.
  cdp_engn_page_tbl[CDP_ENGN_ARFRM_UNKNOWN] = family_stand_in;
  EXPECT_EQ(cdp_engn_page_get(39), family_stand_in);
  EXPECT_EQ(cdp_engn_page_get(255), family_stand_in);
  cdp_engn_page_tbl[CDP_ENGN_ARFRM_UNKNOWN] = nullptr;
  EXPECT_EQ(cdp_engn_page_get(200), cdp_pg_engn_invld_hndlr);
}

TEST_F(EnginePage, EveryEventGoesToTheAirframesSlotAndRecordsTheEnginePageAsCurrent) {
  struct {
    uint8_t stored;
    uint32_t slot;
  } const cases[] = {{3, 3}, {37, 37}, {38, 38}, {39, 38}, {200, 38}};
  for (const auto& c : cases) {
    start(CDP_ENGN_MFD_TASK, c.stored);
    cdp_engn_page_tbl_fill();
    cdp_engn_page_tbl[c.slot] = family_stand_in;
    g_family_ops.clear();
    for (uint16_t op : std::initializer_list<uint16_t>{CDP_OP_OPEN, CDP_OP_UPDATE, CDP_ENGN_OP_PAGE_MODE, CDP_OP_CLOSE}) {
      cdp_page_list_set_crnt_page(cdp_app_page_hndlrs[0]);
      send(op);
      EXPECT_EQ(cdp_page_list_get_crnt_page(ENGINE_GROUP), cdp_pg_engn_hndlr) << int(c.stored) << " " << op;
    }
    EXPECT_EQ(g_family_ops, (std::vector<uint16_t>{CDP_OP_OPEN, CDP_OP_UPDATE, CDP_ENGN_OP_PAGE_MODE, CDP_OP_CLOSE}))
        << int(c.stored);
  }
  // Without a loaded cache the airframe is unknown.
  iop_arfrm_cnfg = nullptr;
  EXPECT_EQ(cdp_engn_arfrm(), CDP_ENGN_ARFRM_UNKNOWN);
}

// ---- the default page ----

TEST_F(EnginePage, TheFullDefaultPageOpensWithTheEngineSoftkeysAndMarksTheEnginePageShown) {
  start(CDP_ENGN_MFD_TASK, 38);
  kf::var_set(59, "\0", 1);
  ctx->app_flag = 1;
  send(CDP_OP_OPEN);
  EXPECT_EQ(ctx->app_flag, 0);   // no title band over the page
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(page->x, 0);
  EXPECT_EQ(page->y, 0);
  EXPECT_EQ(page->w, 1024);
  EXPECT_EQ(page->h, 686);
  EXPECT_EQ(page->wnd_mode & 3, CDP_WND_CMP);
  EXPECT_EQ(var59(), 1);
  EXPECT_EQ(page->fld_sel, 255);
  EXPECT_EQ(page->tick_reload, 125 / TEST_TICK_MS);
  ASSERT_NE(page->skey_rows, nullptr);
  EXPECT_EQ(page->skey_std_cnt, 1);
  ASSERT_GE(kf::queued(CDP_ENGN_MFD_TASK), 1u);
  const kf::bytes first = kf::queue_at(CDP_ENGN_MFD_TASK, 0);
  EXPECT_EQ(first[0] | first[1] << 8, CDP_OP_UPDATE);
  send(CDP_OP_CLOSE);
  EXPECT_EQ(var59(), 0);
  EXPECT_EQ(ctx->app_flag, 1);
}

TEST_F(EnginePage, TheStripFormIsNarrowAndLeavesTheShownFlagAlone) {
  for (uint32_t task : {uint32_t{CDP_ENGN_STRIP_TASK}, 7u}) {
    start(task, 0);
    kf::var_set(59, "\x05", 1);
    ctx->app_flag = 1;
    send(CDP_OP_OPEN);
    EXPECT_EQ(ctx->app_flag, 1) << task;
    EXPECT_EQ(page->w, 151) << task;
    EXPECT_EQ(page->h, 686) << task;
    EXPECT_EQ(page->skey_rows, nullptr) << task;
    EXPECT_EQ(page->tick_reload, 125 / TEST_TICK_MS) << task;
    send(CDP_OP_CLOSE);
    EXPECT_EQ(var59(), 5) << task;
  }
}

// The recorded drawing of the default page: background, red cross corner to corner; in task 5
// also the white-framed box of the strip.
TEST_F(EnginePage, TheDefaultPageDrawsTheRedCrossAndConfigurationInvalidForEveryAirframeWithoutAFamily) {
  const uint8_t ids[] = {0, 2, 4, 5, 6, 7, 12, 13, 14, 17, 18, 19, 21, 22, 26, 28, 29, 30, 31, 32, 33, 34, 38};
  struct form {
    uint32_t task;
    float w, h;
  } const forms[] = {{CDP_ENGN_MFD_TASK, 1024, 686}, {CDP_ENGN_STRIP_TASK, 151, 686}, {7, 151, 686}};
  for (const form& f : forms) {
    for (uint8_t id : ids) {
      start(f.task, id);
      send(CDP_OP_OPEN);
      for (uint16_t op : {CDP_OP_DRAW, CDP_OP_UPDATE}) {
        kf::clear_gdi_calls();
        send(op);
        SCOPED_TRACE(testing::Message() << "task " << f.task << " id " << int(id) << " op " << op);
        EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
        const std::vector<gt::prim> pr = gt::prims();
        // Background first: the page filled with 0xFF202020.
        ASSERT_GE(pr.size(), 2u);
        EXPECT_EQ(pr[0].kind, 51);
        ASSERT_EQ(pr[0].v.size(), 4u);
        EXPECT_EQ(pr[0].v[0].colour, 0xFF202020);
        EXPECT_FLOAT_EQ(pr[0].v[2].x, f.w);
        EXPECT_FLOAT_EQ(pr[0].v[2].y, f.h);
        // The strip box: 152 x 688 filled 0xFF202020 with a white frame one pixel wide.
        size_t next = 1;
        if (f.task == CDP_ENGN_STRIP_TASK) {
          ASSERT_GE(pr.size(), 7u);
          EXPECT_EQ(pr[1].v[0].colour, 0xFF202020);
          EXPECT_FLOAT_EQ(pr[1].v[2].x, 152);
          EXPECT_FLOAT_EQ(pr[1].v[2].y, 688);
          for (size_t i = 2; i < 6; ++i) EXPECT_EQ(pr[i].v[0].colour, 0xFFFFFFFF) << i;
          EXPECT_FLOAT_EQ(pr[2].v[2].y, 1);       // top band
          EXPECT_FLOAT_EQ(pr[3].v[0].y, 687);     // bottom band
          EXPECT_FLOAT_EQ(pr[5].v[0].x, 151);     // right band
          next = 6;
        }
        // The cross: two segments, 3 wide, red.
        ASSERT_GT(pr.size(), next);
        const gt::prim& x = pr[next];
        EXPECT_EQ(x.kind, 45);
        ASSERT_EQ(x.v.size(), 4u);
        const float want[4][2] = {{0, 0}, {f.w - 1, f.h - 1}, {f.w - 1, 0}, {0, f.h - 1}};
        for (int i = 0; i < 4; ++i) {
          EXPECT_FLOAT_EQ(x.v[i].x, want[i][0]) << i;
          EXPECT_FLOAT_EQ(x.v[i].y, want[i][1]) << i;
          EXPECT_EQ(x.v[i].colour, 0xFFFF0000) << i;
        }
        // Around the cross: width 3, blend and smoothing on with blend (4, 5), off again, width 1.
        std::vector<std::string> seq;
        bool in_cross = false;
        for (const auto& c : kf::gdi_calls()) {
          if (c.name == "line_width" && c.f[0] == 3) in_cross = true;
          if (!in_cross) continue;
          if (c.name == "line_width") seq.push_back("w" + std::to_string(int(c.f[0])));
          if (c.name == "enable") seq.push_back("+" + std::to_string(c.args[0]));
          if (c.name == "disable") seq.push_back("-" + std::to_string(c.args[0]));
          if (c.name == "blend_func") seq.push_back("b" + std::to_string(c.args[0]) + std::to_string(c.args[1]));
          if (c.name == "begin") seq.push_back("begin");
          if (c.name == "line_width" && c.f[0] == 1) break;
        }
        EXPECT_EQ(seq, (std::vector<std::string>{"w3", "+35", "+38", "b45", "begin", "-38", "-35", "w1"}));
      }
    }
  }
}

TEST_F(EnginePage, TheTwoTextLinesAreCentredAtTheTop) {
  for (uint32_t task : {CDP_ENGN_MFD_TASK, CDP_ENGN_STRIP_TASK}) {
    start(task, 30);
    send(CDP_OP_OPEN);
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
    // The text routine reuses its vertex arrays: the last text is read back whole, the first by
    // its count of glyph corners.
    const std::vector<text_rec> t = texts();
    ASSERT_EQ(t.size(), 2u) << task;
    std::vector<int64_t> corners;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "draw_arrays") corners.push_back(c.args[2]);
    EXPECT_EQ(corners, (std::vector<int64_t>{4 * 13, 4 * 7})) << task;
    EXPECT_EQ(t[1].s, "INVALID");
    const float w = task == CDP_ENGN_MFD_TASK ? 1024 : 151;
    EXPECT_NEAR((t[1].x0 + t[1].x1) / 2, w / 2, 0.51f) << task;
  }
}

// ---- shared helpers ----

// Shown values follow their raw values to the step with 40 % hysteresis; an invalid raw value
// shows invalid, and a first valid one after it is rounded to the nearest step.
TEST(EngineHelpers, RoundValsKeepTheShownStepWithinItsHysteresis) {
  const struct {
    float step, shown, raw, want;
  } cases[] = {{1, 10, 10.6f, 10},    {1, 10, 10.8f, 11},   {1, 11, 10.4f, 11},     {1, 11, 10.2f, 10},
               {1, 10, 10, 10},       {5, 100, 103, 100},   {5, 100, 103.6f, 105},  {1, 10, 9.9e24f, 9.9e24f},
               {1, 10, NAN, 9.9e24f}, {1, 9.9e24f, 10.6f, 11}, {0, 3, 7.25f, 7.25f}};
  cdp_engn_item items[sizeof cases / sizeof cases[0]];
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) items[i] = {cases[i].step, cases[i].raw, cases[i].shown};
  cdp_gauge_round_vals(items, sizeof cases / sizeof cases[0]);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(items[i].shown, cases[i].want) << i;
  // A reading just below zero, from zero shown or first shown, is shown as zero with no sign.
  cdp_engn_item near_zero[] = {{0.1f, -0.001f, 0}, {0.1f, -0.03f, 0}, {0.1f, -0.03f, 9.9e24f}, {1, -0.3f, 1}};
  cdp_gauge_round_vals(near_zero, 4);
  for (const cdp_engn_item& it : near_zero) {
    EXPECT_EQ(it.shown, 0.0f) << it.raw;
    EXPECT_FALSE(std::signbit(it.shown)) << it.raw;
  }
  cdp_engn_item untouched = {1, 20, 10};
  cdp_gauge_round_vals(&untouched, 0);
  EXPECT_EQ(untouched.shown, 10);
  cdp_gauge_round_vals(nullptr, 3);
}

TEST(EngineHelpers, TheMeanAndTheMovingAverageAnswerZeroBelowOneValue) {
  const float v[] = {1.5f, 2.5f, 5.0f};
  EXPECT_FLOAT_EQ(cdp_pg_engn_avg_flt(v, 3), 3.0f);
  EXPECT_FLOAT_EQ(cdp_pg_engn_avg_flt(v, 1), 1.5f);
  EXPECT_EQ(cdp_pg_engn_avg_flt(v, 0), 0.0f);
  EXPECT_EQ(cdp_pg_engn_avg_flt(v, -4), 0.0f);
  EXPECT_EQ(cdp_pg_engn_avg_flt(nullptr, 3), 0.0f);

  uint32_t w[4] = {10, 20, 30, 40};
  EXPECT_EQ(cdp_pg_engn_mov_avg(w, 4, 100), (20u + 30 + 40 + 100) / 4);
  EXPECT_EQ(w[0], 20u);
  EXPECT_EQ(w[3], 100u);
  uint32_t untouched[2] = {7, 8};
  EXPECT_EQ(cdp_pg_engn_mov_avg(untouched, 0, 9), 0u);
  EXPECT_EQ(cdp_pg_engn_mov_avg(untouched, -1, 9), 0u);
  EXPECT_EQ(untouched[0], 7u);
  EXPECT_EQ(untouched[1], 8u);
  EXPECT_EQ(cdp_pg_engn_mov_avg(nullptr, 3, 9), 0u);
  // Readings are unsigned: a reading of 0xFFFFFFFF is a large value, and the sum wraps in 32 bits.
  uint32_t big[2] = {0, 0xFFFFFFFFu};
  EXPECT_EQ(cdp_pg_engn_mov_avg(big, 2, 3), (0xFFFFFFFFu + 3u) / 2);
  uint32_t one[1] = {5};
  EXPECT_EQ(cdp_pg_engn_mov_avg(one, 1, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST_F(EnginePage, TheZoomPopRestoresBothMatricesAndEndsInTheModelView) {
  kf::clear_gdi_calls();
  cdp_pg_engn_zoom_pop();
  std::vector<std::string> seq;
  for (const auto& c : kf::gdi_calls())
    seq.push_back(c.name + (c.name == "matrix_mode" ? std::to_string(c.args[0]) : ""));
  EXPECT_EQ(seq, (std::vector<std::string>{"pop_matrix", "matrix_mode39", "pop_matrix", "matrix_mode40"}));
}

}  // namespace

namespace {

// GNU units confirms the constants of the Columbia, Diamond, experimental, Mooney and PA-32
// families to 1e-4 relative.
TEST(EngineFamilies, TheFamiliesConstantsAreTheirUnits) {
  if (system("units -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is needed";
  struct {
    const char *from, *to;
    double value;
  } const rows[] = {
      {"51 gal", "L", 193.056},             {"5 inHg", "Pa", 16931.934},        {"145 psi", "Pa", 999740.1},
      {"0.5 gal", "L", 1.8927059},          {"1 knot", "m/s", 0.5144562},        {"2 gal", "L", 7.5708236},
      {"5 gal", "L", 18.92706},             {"10 gal", "L", 37.85412},           {"31 gal", "L", 117.34776},
      {"105 psi", "Pa", 723949.75},         {"25 psi", "Pa", 172368.98},         {"10 psi", "Pa", 68947.59},
      {"500 psi", "Pa", 3447379.75},        {"1000 psi", "Pa", 6894759.5},       {"5 gal/hr", "L/s", 0.005257516},
      {"40 gal/hr", "L/s", 0.04206013},     {"27 gal/hr", "L/s", 0.028390586},   {"0.1 mile/gal", "m/L", 42.51445},
      {"100 mph", "m/s", 44.704727},        {"100 degF", "K", 55.555557},        {"150 degF", "K", 83.333336},
      {"75 degF", "K", 41.666668},          {"260 degF", "K", 144.44446},        {"40 degF", "K", 22.222223},
      {"1 inHg", "Pa", 3386.3867},          {"1 L", "gal", 0.26417205},
  };
  for (const auto& r : rows) {
    const std::string cmd = std::string("units -t -- '") + r.from + "' '" + r.to + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[128] = {};
    const bool got = fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    ASSERT_TRUE(got) << cmd;
    const double v = std::strtod(buf, nullptr);
    EXPECT_NEAR(r.value, v, std::fabs(v) * 1e-4) << cmd;
  }
}

}  // namespace
