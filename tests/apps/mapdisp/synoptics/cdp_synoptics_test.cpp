// The synoptic drawing-record list on the kernel test double: record sizes, conditions over the
// value sources, the interpreter's recorded drawing calls (primitives, arcs, texts, textures,
// rotations, sub-lists), dashed and smooth lines, the full-buffer and bad-record guards, and the
// scaled integer of the engine pages.
#include "cdp_synoptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cdp_mngr_intf.h"
#include "cdp_syn_pres.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "mem_usr_share.h"

namespace {

constexpr uint16_t ALW = CDP_SYN_ALWAYS;

// A page with four i32 variables and an unreadable discrete as sources, and rows over them.
class Synoptics : public FakeKernelTest {
 protected:
  int32_t var[4] = {0, 0, 0, 0};
  float fvar = 0.0f;
  uint16_t bad_dscrt = 9999;   // not in the discrete table: cannot be read
  int32_t row0 = 0;
  cdp_syn_src srcs[8] = {{CDP_SYN_SRC_I32, &var[0]},       {CDP_SYN_SRC_I32, &var[1]},
                         {CDP_SYN_SRC_I32, &var[2]},       {CDP_SYN_SRC_I32, &var[3]},
                         {CDP_SYN_SRC_DSCRT, &bad_dscrt},  {CDP_SYN_SRC_DSCRT_INV, &bad_dscrt},
                         {CDP_SYN_SRC_COND, &row0},        {CDP_SYN_SRC_F32, &fvar}};
  std::vector<cdp_syn_cond> conds;
  uint8_t results[16] = {};
  cdp_ctx ctx{};

  void SetUp() override {
    FakeKernelTest::SetUp();
    cdp_mngr_intf_reset();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Row i true while var[i] is non-zero (var[i] != var[3], var[3] staying 0).
  void begin_page(uint16_t rows = 3, cdp_syn_cond_fn fn = nullptr) {
    if (conds.empty())
      for (uint16_t i = 0; i < 3; ++i) conds.push_back({i, 3, CDP_SYN_NE});
    cdp_syn_begin_symbols();
    cdp_syn_begin_page_list(srcs, conds.data(), results, rows, fn);
  }
  void draw() {
    kf::clear_gdi_calls();
    cdp_syn_draw_page(&ctx);
  }
  std::vector<std::pair<float, float>> vertices() const {
    std::vector<std::pair<float, float>> v;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "vertex3f") v.push_back({c.f[0], c.f[1]});
    return v;
  }
  std::vector<int64_t> begins() const {
    std::vector<int64_t> v;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "begin") v.push_back(c.args[0]);
    return v;
  }
  std::vector<int64_t> colours() const {
    std::vector<int64_t> v;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "color_u32") v.push_back(c.args[0]);
    return v;
  }
  // A triangle of three vertices at x offsets 0, 10, 20 under condition `cond`.
  void triangle(uint16_t cond, float y = 0) {
    cdp_syn_push_begin(GDI_PRIM_LINE_LOOP, 1.0f, cond, nullptr);
    for (float x : {0.0f, 10.0f, 20.0f}) cdp_syn_push_vertex(x, y);
    cdp_syn_push_end_group();
  }
};

uint32_t used(const uint8_t* buf) { return uint32_t(reinterpret_cast<const uint8_t*>(cdp_syn_list_end()) - buf); }

TEST_F(Synoptics, EveryKindHasItsPackedRecordSize) {
  begin_page();
  const uint32_t expect[CDP_SYN_KINDS] = {4, 4, 12, 12, 20, 12, 16, 428, 24, 28, 20, 12, 32};
  const cdp_syn_rec* sym = cdp_syn_list_end();
  std::vector<uint32_t> sizes;
  uint32_t at = used(cdp_syn_page_buf);
  auto step = [&](cdp_syn_rec* r, uint32_t kind) {
    ASSERT_NE(r, nullptr) << kind;
    EXPECT_EQ(r->kind, kind);
    sizes.push_back(used(cdp_syn_page_buf) - at);
    at = used(cdp_syn_page_buf);
  };
  step(cdp_syn_push_end_group(), 0);
  step(cdp_syn_push_end_list(), 1);
  step(cdp_syn_push_vertex(1, 2), 2);
  step(cdp_syn_push_color(0xFF00FF00u, ALW, nullptr), 3);
  step(cdp_syn_push_rotate(90, 1, 2, ALW, nullptr), 4);
  step(cdp_syn_push_translate(1, 2), 5);
  step(cdp_syn_push_begin(GDI_PRIM_LINES, 2, ALW, nullptr), 6);
  step(cdp_syn_push_arc(0, 0, 0, 90, 10, 1, ALW, nullptr), 7);
  step(cdp_syn_push_text(0, 0, "A", 12, ALW, nullptr), 8);
  step(cdp_syn_push_bitmap(6, 0, 0, 8, 8, ALW, nullptr), 9);
  step(cdp_syn_push_call(sym, 0, 0, ALW), 10);
  step(cdp_syn_push_alpha(0x80), 11);
  step(cdp_syn_push_rect(0, 0, 8, 8, 0.5f, 0.5f, ALW, nullptr), 12);
  EXPECT_EQ(sizes, std::vector<uint32_t>(expect, expect + CDP_SYN_KINDS));
  // Fields land where the packed layout puts them.
  const auto* alpha = reinterpret_cast<const cdp_syn_rec_alpha*>(cdp_syn_page_buf + 8 + 12 + 12 + 20 + 12 + 16 + 428 +
                                                                  24 + 28 + 20);
  EXPECT_EQ(alpha->alpha, 0x80000000u);
  EXPECT_EQ(alpha->cond, 0xFFFFu);
  EXPECT_EQ(cdp_syn_last_rec()->kind, uint32_t(CDP_SYN_RECT));
}

TEST_F(Synoptics, ARecordActsAlwaysOrOnlyWhileItsRowIsTrue) {
  begin_page();
  triangle(ALW, 1);
  triangle(1, 2);
  cdp_syn_push_color(0xFF112233u, 2, nullptr);
  cdp_syn_push_end_group();
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(vertices().size(), 3u);   // row 1 false: the second triangle's begin and vertices skipped
  EXPECT_TRUE(colours().empty());
  var[1] = 5;
  var[2] = 1;
  draw();
  EXPECT_EQ(vertices().size(), 6u);
  EXPECT_EQ(vertices()[3], std::make_pair(0.0f, 2.0f));
  EXPECT_EQ(colours(), std::vector<int64_t>{0xFF112233});
  EXPECT_EQ(begins(), (std::vector<int64_t>{GDI_PRIM_LINE_LOOP, GDI_PRIM_LINE_LOOP}));
  EXPECT_EQ(kf::gdi_count("end"), 2u);
  // The page is drawn inside a pushed and popped transform and leaves the line width at 1.
  const auto& c = kf::gdi_calls();
  EXPECT_EQ(c.front().name, "push_matrix");
  EXPECT_EQ(c[c.size() - 2].name, "pop_matrix");
  EXPECT_EQ(c.back().name, "line_width");
  EXPECT_EQ(c.back().f[0], 1.0f);
}

TEST_F(Synoptics, AConditionAtOrBeyondTheRowCountIsFalse) {
  begin_page(2);   // rows 0 and 1 only
  var[2] = 1;
  triangle(2);
  triangle(200);
  cdp_syn_push_end_list();
  draw();
  EXPECT_TRUE(vertices().empty());
  EXPECT_EQ(results[2], 0);
}

TEST_F(Synoptics, ComparisonsNeedBothSourcesValid) {
  // Sources: 0 var0, 1 var1, 4 unreadable discrete, 5 its inverse, 6 row 0's result, 7 float.
  struct {
    uint16_t a, b;
    uint8_t cmp;
    int32_t va, vb;
    uint8_t expect;
  } const cases[] = {
      {0, 1, CDP_SYN_GT, 3, 2, 1},  {0, 1, CDP_SYN_GT, 2, 2, 0},  {0, 1, CDP_SYN_GE, 2, 2, 1},
      {0, 1, CDP_SYN_LT, 1, 2, 1},  {0, 1, CDP_SYN_LE, 3, 2, 0},  {0, 1, CDP_SYN_EQ, 2, 2, 1},
      {0, 1, CDP_SYN_NE, 2, 2, 0},  {0, 1, CDP_SYN_AND, 6, 3, 1}, {0, 1, CDP_SYN_AND, 4, 3, 0},
      {0, 1, CDP_SYN_OR, 0, 0, 0},  {0, 1, CDP_SYN_OR, 0, 8, 1},  {0, 1, 10, 1, 1, 0},
      {4, 1, CDP_SYN_LE, 0, 0, 0},  {1, 4, CDP_SYN_NE, 0, 0, 0},  {4, 1, CDP_SYN_INVALID, 0, 0, 1},
      {0, 4, CDP_SYN_INVALID, 0, 0, 0},  // B is ignored
      {5, 1, CDP_SYN_EQ, 0, 1, 1},  // the inverse of an unreadable discrete reads as valid 1
  };
  for (const auto& c : cases) {
    conds = {{c.a, c.b, c.cmp}};
    begin_page(1);
    var[0] = c.va;
    var[1] = c.vb;
    cdp_syn_eval_conds(&ctx);
    EXPECT_EQ(results[0], c.expect) << c.a << " " << c.b << " cmp " << int(c.cmp) << " " << c.va << " " << c.vb;
  }
  // A source index past the table's row count is not valid.
  cdp_syn_set_src_cnt(4);
  float v = -1;
  EXPECT_FALSE(cdp_syn_get_src_val(4, &v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(cdp_syn_get_src_val(5, &v));
  cdp_syn_set_src_cnt(8);
  EXPECT_FALSE(cdp_syn_get_src_val(4, &v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(cdp_syn_get_src_val(5, &v));
  EXPECT_EQ(v, 1.0f);
}

TEST_F(Synoptics, AnInvalidFloatTruncatesWithoutOverflowInBitTests) {
  conds = {{7, 1, CDP_SYN_AND}};
  begin_page(1);
  fvar = 9.9e24f;
  var[1] = 1;
  cdp_syn_eval_conds(&ctx);
  EXPECT_EQ(results[0], 0);   // the indefinite integer 0x80000000 has no low bit
}

TEST_F(Synoptics, ARowReadsAnEarlierRowOfTheSamePassAndALaterOneOfThePreviousPass) {
  // Row 0: var0 != var3; row 1: result of row 0 (source 6) != var3; row 2: result of row 3 != 0.
  int32_t row3 = 3;
  srcs[2] = {CDP_SYN_SRC_COND, &row3};
  conds = {{0, 3, CDP_SYN_NE}, {6, 3, CDP_SYN_NE}, {2, 3, CDP_SYN_NE}, {0, 3, CDP_SYN_NE}};
  begin_page(4);
  var[0] = 1;
  cdp_syn_eval_conds(&ctx);
  EXPECT_EQ(results[1], 1);   // this pass's row 0
  EXPECT_EQ(results[2], 0);   // row 3 of the previous pass (none yet)
  cdp_syn_eval_conds(&ctx);
  EXPECT_EQ(results[2], 1);
}

uint8_t odd_rows(cdp_ctx*, uint16_t row) { return row % 2; }

TEST_F(Synoptics, CallbackRowsAskThePageAndAMissingCallbackIsAFatalFault) {
  conds = {{0, 0, CDP_SYN_CALLBACK}, {0, 0, CDP_SYN_CALLBACK}};
  begin_page(2, odd_rows);
  cdp_syn_eval_conds(&ctx);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 1);
  EXPECT_TRUE(kf::kills().empty());
  begin_page(2, nullptr);
  cdp_syn_eval_conds(&ctx);
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_EQ(rec_file(kf::kills().back().rec), "cdp_synoptics");
  EXPECT_EQ(kf::kills().back().rec.line_nmbr, 1580u);
  EXPECT_EQ(results[1], 0);
}

TEST_F(Synoptics, AVertexOutsideAnOpenPrimitiveEmitsNothing) {
  begin_page();
  cdp_syn_push_vertex(5, 5);   // before any begin
  triangle(1);                 // begin skipped
  cdp_syn_push_end_list();
  draw();
  EXPECT_TRUE(vertices().empty());
  EXPECT_TRUE(begins().empty());
  EXPECT_EQ(kf::gdi_count("end"), 0u);
}

TEST_F(Synoptics, ASecondBeginInAGroupEndsTheFirstPrimitive) {
  begin_page();
  cdp_syn_push_begin(GDI_PRIM_LINES, 1, ALW, nullptr);
  cdp_syn_push_vertex(0, 0);
  cdp_syn_push_vertex(1, 1);
  cdp_syn_push_begin(GDI_PRIM_LINE_LOOP, 1, ALW, nullptr);
  cdp_syn_push_vertex(2, 2);
  cdp_syn_push_end_group();
  cdp_syn_push_end_list();
  draw();
  // begin, end, begin, end: the kernel never sees a begin inside a begin.
  std::vector<std::string> seq;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "begin" || c.name == "end") seq.push_back(c.name);
  EXPECT_EQ(seq, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST_F(Synoptics, EndOfGroupThenEndOfListEndsTheListAndAnyOtherRecordGoesOn) {
  begin_page();
  const cdp_syn_rec* sym = cdp_syn_list_end();
  triangle(ALW, 1);   // end of group followed by another group: drawn on
  triangle(ALW, 2);
  cdp_syn_end_symbol();
  triangle(ALW, 3);   // a second symbol right behind the first
  cdp_syn_end_symbol();
  kf::clear_gdi_calls();
  cdp_syn_draw_list(&ctx, sym, 100, 0);
  const auto v = vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], std::make_pair(100.0f, 1.0f));
  EXPECT_EQ(v[5], std::make_pair(120.0f, 2.0f));
  // Two end of groups in a row end the list as well.
  begin_page();
  triangle(ALW, 1);
  cdp_syn_push_end_group();
  triangle(ALW, 2);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(vertices().size(), 3u);
}

TEST_F(Synoptics, AnUnknownKindEndsTheList) {
  begin_page();
  triangle(ALW, 1);
  uint32_t* bad = reinterpret_cast<uint32_t*>(cdp_syn_list_end());
  cdp_syn_push_vertex(0, 0);
  *bad = 13;   // not a kind
  triangle(ALW, 2);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(vertices().size(), 3u);
}

TEST_F(Synoptics, SubListsDrawAtTheirOffsetAndNestOnlyAFewLevels) {
  cdp_syn_begin_symbols();
  const cdp_syn_rec* dot = cdp_syn_list_end();
  cdp_syn_push_begin(GDI_PRIM_POINTS, 1, ALW, nullptr);
  cdp_syn_push_vertex(1, 1);
  cdp_syn_end_symbol();
  const cdp_syn_rec* two = cdp_syn_list_end();
  cdp_syn_push_call(dot, 10, 0, ALW);
  cdp_syn_push_call(dot, 20, 0, 1);   // row 1 false
  cdp_syn_end_symbol();
  // A symbol that calls itself.
  const cdp_syn_rec* self = cdp_syn_list_end();
  cdp_syn_push_call(dot, 0, 100, ALW);
  cdp_syn_push_call(self, 1000, 0, ALW);
  cdp_syn_end_symbol();
  conds = {{0, 3, CDP_SYN_NE}, {1, 3, CDP_SYN_NE}};
  cdp_syn_begin_page_list(srcs, conds.data(), results, 2, nullptr);
  cdp_syn_push_call(two, 0, 50, ALW);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(vertices(), (std::vector<std::pair<float, float>>{{11, 51}}));
  cdp_syn_begin_page_list(srcs, conds.data(), results, 2, nullptr);
  cdp_syn_push_call(self, 0, 0, ALW);
  cdp_syn_push_end_list();
  draw();
  const auto v = vertices();
  // The page list is level 0; the symbol draws its dot from levels 1 and 2, and the dot itself is
  // level 3, the deepest.
  static_assert(CDP_SYN_CALL_DEPTH == 4);
  EXPECT_EQ(v, (std::vector<std::pair<float, float>>{{1, 101}, {1001, 101}}));
  // A pointer outside the lists is no symbol.
  uint8_t elsewhere[32] = {};
  EXPECT_EQ(cdp_syn_push_call(reinterpret_cast<const cdp_syn_rec*>(elsewhere), 0, 0, ALW), nullptr);
}

TEST_F(Synoptics, RotationsPushAndPopInPairsAndAnEndWithoutItsPushDoesNothing) {
  begin_page();
  cdp_syn_push_color(0xFF00FF00u, ALW, nullptr);
  cdp_syn_push_rotate(0, 0, 0, ALW, nullptr);    // an end without its push
  cdp_syn_push_rotate(90, 5, 6, ALW, nullptr);
  triangle(ALW);
  cdp_syn_push_rotate(0, 5, 6, ALW, nullptr);
  cdp_syn_push_rotate(45, 5, 6, ALW, nullptr);   // left open: popped at the list's end
  cdp_syn_push_end_group();
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(kf::gdi_count("push_matrix"), 3u);   // the page's, and two rotations
  EXPECT_EQ(kf::gdi_count("pop_matrix"), 3u);
  std::vector<std::vector<float>> tr;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "translatef" || c.name == "rotatef") tr.push_back(c.f);
  ASSERT_GE(tr.size(), 3u);
  EXPECT_EQ(tr[0], (std::vector<float>{5, 6, 0}));
  EXPECT_EQ(tr[1], (std::vector<float>{90, 0, 0, 1}));
  EXPECT_EQ(tr[2], (std::vector<float>{-5, -6, 0}));
  // The end of the rotation sets the current colour again.
  EXPECT_EQ(colours(), (std::vector<int64_t>{0xFF00FF00, 0xFF00FF00}));
}

TEST_F(Synoptics, AlphaReplacesTheTopByteOfTheCurrentColour) {
  begin_page();
  cdp_syn_push_color(0xFF123456u, ALW, nullptr);
  cdp_syn_push_alpha(0x40);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(colours(), (std::vector<int64_t>{0xFF123456, 0x40123456}));
}

TEST_F(Synoptics, ThickArcsAreBandsAndThinArcsAPolylineBuiltOnce) {
  begin_page();
  cdp_syn_push_color(0xFFFFFFFFu, ALW, nullptr);
  cdp_syn_push_arc(50, 50, 0, 90, 20, 3, ALW, nullptr);
  cdp_syn_rec* thin = cdp_syn_push_arc(50, 50, 0, 360, 20, 2.5f, ALW, nullptr);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(begins(), (std::vector<int64_t>{GDI_PRIM_QUAD_STRIP, GDI_PRIM_LINE_LOOP, GDI_PRIM_LINE_STRIP}));
  auto* arc = reinterpret_cast<cdp_syn_rec_arc*>(thin);
  EXPECT_EQ(arc->count, 49);
  EXPECT_NEAR(arc->pts[48].x, 70.0f, 1e-4);
  EXPECT_NEAR(arc->pts[1].y, 50 + 20 * std::sin(0.1308997f), 1e-4);
  // The band: 13 points between radius 20 and 18 for a quarter circle.
  const auto v = vertices();
  EXPECT_NEAR(v[0].first, 70.0f, 1e-4);
  EXPECT_NEAR(v[1].first, 68.0f, 1e-4);
  EXPECT_EQ(v.size(), 2u * 13 + 2 * 13 + 49);
  // Later draws reuse the cached points: moving the record does not move the arc ...
  arc->x = 0;
  draw();
  EXPECT_NEAR(vertices().back().first, 70.0f, 1e-4);
  // ... until it is rewritten.
  cdp_syn_push_arc(0, 50, 0, 360, 20, 2.5f, ALW, thin);
  EXPECT_EQ(arc->count, 0);
  draw();
  EXPECT_NEAR(vertices().back().first, 20.0f, 1e-4);
  for (const auto& c : kf::gdi_calls()) {
    if (c.name != "line_width") continue;
    EXPECT_TRUE(c.f[0] == 2.5f || c.f[0] == 1.0f) << c.f[0];
  }
}

TEST_F(Synoptics, TextsAndTexturesNeedTheDisplayManagersStore) {
  begin_page();
  cdp_syn_push_text(10, 20, "FUEL", 12, ALW, nullptr);
  cdp_syn_push_bitmap(6, 30, 40, 16, 8, ALW, nullptr);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(kf::gdi_count("draw_arrays"), 0u);   // no store: no text
  EXPECT_EQ(kf::gdi_count("bind_texture"), 0u);
  gt::build_tex_store();
  ASSERT_TRUE(cdp_mngr_intf_attach());
  draw();
  EXPECT_GT(kf::gdi_count("draw_arrays"), 0u);
  const auto v = vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], std::make_pair(30.0f, 48.0f));
  EXPECT_EQ(v[2], std::make_pair(46.0f, 40.0f));
  std::vector<std::vector<float>> tc;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "tex_coord2f") tc.push_back(c.f);
  EXPECT_EQ(tc, (std::vector<std::vector<float>>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST_F(Synoptics, DashedLinesSplitIntoDashesAndGapsOfTheFraction) {
  begin_page();
  ASSERT_TRUE(cdp_syn_push_dashed_line(0, 0, 130, 0, 3, 0.6f));
  EXPECT_EQ(used(cdp_syn_page_buf), 6u * 12);
  const auto* v = reinterpret_cast<const cdp_syn_rec_vertex*>(cdp_syn_page_buf);
  const float dash = v[1].x - v[0].x, gap = v[2].x - v[1].x;
  EXPECT_NEAR(gap / dash, 2.0 / 3.0, 1e-5);
  EXPECT_NEAR(dash, 130 / (3 + 2 * 2.0 / 3.0), 1e-4);
  EXPECT_NEAR(v[3].x - v[2].x, dash, 1e-4);
  EXPECT_EQ(v[5].x, 130.0f);
  begin_page();
  ASSERT_TRUE(cdp_syn_push_dashed_line(1, 2, 130, 0, 0, 0.6f));
  EXPECT_EQ(used(cdp_syn_page_buf), 12u);
  EXPECT_FALSE(cdp_syn_push_dashed_line(0, 0, 1, 1, 2, 0.0f));
  EXPECT_FALSE(cdp_syn_push_dashed_line(0, 0, 1, 1, 2, NAN));
  EXPECT_EQ(used(cdp_syn_page_buf), 12u);
}

TEST_F(Synoptics, SmoothLinesAreOneFadingQuadStripGroup) {
  begin_page();
  ASSERT_TRUE(cdp_syn_push_smooth_line(5, 0, 0, 100, 0, ALW));
  EXPECT_EQ(used(cdp_syn_page_buf), 16u + 4 * 12 + 8 * 12 + 4);
  cdp_syn_push_color(0xFFFFFFFFu, ALW, nullptr);   // drawn in white: set before the line
  begin_page();
  cdp_syn_push_color(0xFFFFFFFFu, ALW, nullptr);
  cdp_syn_push_smooth_line(5, 0, 0, 100, 0, ALW);
  cdp_syn_push_end_list();
  draw();
  EXPECT_EQ(begins(), std::vector<int64_t>{GDI_PRIM_QUAD_STRIP});
  const auto v = vertices();
  ASSERT_EQ(v.size(), 8u);
  EXPECT_FLOAT_EQ(v[0].second, -3.5f);   // 1.5 + 0.4 x 5 outside the axis
  EXPECT_FLOAT_EQ(v[2].second, -2.0f);
  EXPECT_FLOAT_EQ(v[4].second, 2.0f);
  EXPECT_FLOAT_EQ(v[7].second, 3.5f);
  EXPECT_EQ(colours(), (std::vector<int64_t>{0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF}));
}

TEST_F(Synoptics, RewritingARecordOfAnotherKindIsAFatalFault) {
  begin_page();
  cdp_syn_rec* col = cdp_syn_push_color(0xFF000000u, ALW, nullptr);
  cdp_syn_rec* vtx = cdp_syn_push_vertex(1, 1);
  const uint32_t at = used(cdp_syn_page_buf);
  struct {
    uint32_t line;
    cdp_syn_rec* (*op)(cdp_syn_rec*);
  } const ops[] = {
      {672, [](cdp_syn_rec* r) { return cdp_syn_push_arc(0, 0, 0, 1, 1, 1, ALW, r); }},
      {730, [](cdp_syn_rec* r) { return cdp_syn_push_bitmap(0, 0, 0, 1, 1, ALW, r); }},
      {780, [](cdp_syn_rec* r) { return cdp_syn_push_color(0, ALW, r); }},
      {835, [](cdp_syn_rec* r) { return cdp_syn_push_begin(45, 1, ALW, r); }},
      {927, [](cdp_syn_rec* r) { return cdp_syn_push_rect(0, 0, 1, 1, 0, 0, ALW, r); }},
      {984, [](cdp_syn_rec* r) { return cdp_syn_push_rotate(1, 0, 0, ALW, r); }},
      {1037, [](cdp_syn_rec* r) { return cdp_syn_push_text(0, 0, "X", 1, ALW, r); }},
  };
  for (const auto& o : ops) {
    const size_t kills = kf::kills().size();
    EXPECT_EQ(o.op(vtx), nullptr);
    ASSERT_EQ(kf::kills().size(), kills + 1) << o.line;
    EXPECT_EQ(kf::kills().back().rec.line_nmbr, o.line);
  }
  EXPECT_EQ(reinterpret_cast<cdp_syn_rec_vertex*>(vtx)->x, 1.0f);
  EXPECT_EQ(used(cdp_syn_page_buf), at);   // nothing appended either
  // The right kind is rewritten in place.
  EXPECT_EQ(cdp_syn_push_color(0xFF00FF00u, 1, col), col);
  EXPECT_EQ(reinterpret_cast<cdp_syn_rec_color*>(col)->argb, 0xFF00FF00u);
  EXPECT_EQ(reinterpret_cast<cdp_syn_rec_color*>(col)->cond, 1u);
  EXPECT_EQ(used(cdp_syn_page_buf), at);
}

TEST_F(Synoptics, AFullBufferRefusesPushesButKeepsRoomForTheClosingRecords) {
  begin_page();
  const size_t logs = kf::logs().size();
  uint32_t pushed = 0;
  while (cdp_syn_push_arc(0, 0, 0, 90, 10, 1, ALW, nullptr)) ++pushed;
  EXPECT_EQ(pushed, (CDP_SYN_BUF_SIZE - 8) / 428);
  EXPECT_EQ(kf::logs().size(), logs + 1);   // logged once
  EXPECT_EQ(rec_file(kf::logs().back()), "cdp_synoptics");
  EXPECT_TRUE(kf::kills().empty());
  // Later pushes are refused too, however small; the closing records still fit.
  EXPECT_EQ(cdp_syn_push_vertex(0, 0), nullptr);
  EXPECT_FALSE(cdp_syn_push_dashed_line(0, 0, 1, 1, 1, 0.5f));
  EXPECT_FALSE(cdp_syn_push_smooth_line(1, 0, 0, 1, 1, ALW));
  EXPECT_NE(cdp_syn_end_symbol(), nullptr);
  EXPECT_EQ(kf::logs().size(), logs + 1);
  EXPECT_LE(used(cdp_syn_page_buf), CDP_SYN_BUF_SIZE);
  // Filling with closing records stops at the buffer's end, and the full list still draws.
  while (cdp_syn_push_end_group()) {}
  EXPECT_EQ(used(cdp_syn_page_buf), CDP_SYN_BUF_SIZE);
  draw();
  EXPECT_EQ(kf::gdi_count("begin"), pushed);   // one polyline per arc
  EXPECT_EQ(kf::gdi_count("vertex3f"), pushed * 13u);   // 13 points of each quarter arc
  // Beginning the buffer again takes pushes again.
  begin_page();
  EXPECT_NE(cdp_syn_push_vertex(0, 0), nullptr);
}

TEST(SynScaleToInt, TruncatesTheScaledValueWhenItIsValidAndFits) {
  struct {
    float scale, value;
    bool ok;
    int32_t out;
  } const cases[] = {
      {100, 12.345f, true, 1234}, {100000, 1.034f, true, 103400}, {100, -12.345f, true, -1234},
      {100, 9.9e22f, false, 7},   {0, 1.0f, false, 7},            {-1, 1.0f, false, 7},
      {100, 1e20f, false, 7},     {100, NAN, false, 7},           {100, -1e30f, false, 7},
  };
  for (const auto& c : cases) {
    int32_t out = 7;
    EXPECT_EQ(cdp_syn_scale_to_int(c.scale, c.value, &out), c.ok) << c.scale << " " << c.value;
    EXPECT_EQ(out, c.out) << c.scale << " " << c.value;
  }
}

// The pages' pressure limits and marks agree with GNU units' conversion of the psi each stands
// for, within 1e-4 of the value.
TEST(SynPressures, EachLimitIsItsPsiInPascalsAsGnuUnitsConvertsIt) {
  struct row {
    const char* psi;
    float pa;
  };
  const row rows[] = {{"10", CDP_SYN_PA_10_PSI},     {"25", CDP_SYN_PA_25_PSI},     {"50", CDP_SYN_PA_50_PSI},
                      {"730", CDP_SYN_PA_730_PSI},   {"1500", CDP_SYN_PA_1500_PSI}, {"1800", CDP_SYN_PA_1800_PSI},
                      {"1850", CDP_SYN_PA_1850_PSI}, {"3000", CDP_SYN_PA_3000_PSI}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.psi);
    const std::string cmd = std::string("units -t '") + r.psi + " psi' Pa";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(nullptr, p);
    double pa = 0;
    const int got = fscanf(p, "%lf", &pa);
    ASSERT_EQ(0, pclose(p));
    ASSERT_EQ(1, got);
    EXPECT_NEAR(pa, r.pa, 1e-4 * pa);
  }
}

}  // namespace
