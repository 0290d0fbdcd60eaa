// The fields the knob changes directly: the side and direction numbers with their prefixes,
// wrap, clamp and rounding to the step; the value bar's geometry, marker, text and refusal of
// non-finite states; the selector's arrows and its 0x801E message to the page.
#include <cmath>
#include <string>

#include "cdp_fld_vec.h"
#include "fld_test_fixture.h"
#include "gauge_test_util.h"
#include "utl.h"

namespace {

constexpr uint32_t BLACK = 0xff000000, WHITE = 0xffffffff, GREEN = 0xff00ff00, GREY = 0xff404040;

// Gives the smallest box around a primitive's vertices as left, top, right, bottom. The bounds
// start inverted so that the first vertex replaces all four; a primitive with no vertices would
// come back as the inverted box.
std::vector<float> span(const gt::prim& p) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& v : p.v) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  return {x0, y0, x1, y1};
}

class KnobField : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    // Both records start empty, so the checks on their size see just what the test itself caused.
    kf::clear_gdi_calls();
    kf::clear_sends();
  }
  // Looks the handler up by type number and calls it directly, with no page in between. The state
  // travels as a bare pointer, so type and struct must match: 26 goes with cdp_fld_side_num_state,
  // 22 with cdp_fld_val_bar_state and 8 with cdp_fld_selector_state.
  uint32_t send(uint32_t type, void* state, const fld_msg& m) {
    const uint32_t desc[5] = {type, WHITE, BLACK, 20, 2};
    const int16_t pos[2] = {0, 0};
    const cdp_fld_type_ent* e = cdp_fld_type_get(type);
    EXPECT_NE(e->handler, nullptr);
    return e->handler(ctx, desc, reinterpret_cast<const uint32_t*>(pos), state, m.data());
  }
  uint32_t draw(uint32_t type, void* state) { return send(type, state, ev(CDP_FLD_EV_DRAW)); }
  uint32_t turn(uint32_t type, void* state, int8_t steps) { return send(type, state, key(CDP_FLD_KNOB_KEY, steps)); }
};

// The defaults give a range of -10 to 10 in steps of 1. The suffix is an empty string and not
// null, because null makes the field add the unit symbol by itself.
cdp_fld_side_num_state side(uint16_t kind, float value) {
  cdp_fld_side_num_state s{};
  s.kind = kind;
  s.suffix = "";
  s.x = 100, s.y = 50;
  s.bg = BLACK, s.fg = WHITE;
  s.size = 20;
  s.font = 2;
  s.min = -10, s.max = 10, s.step = 1;
  s.value = value;
  return s;
}

TEST(FloatClamp, HoldsTheValueInsideAndSendsNonFiniteToTheMaximum) {
  // Both limits count as inside: -10 is left alone and returns 1. Minus infinity ends at 10 and
  // not at -10, so the test for non-finite values has to come before the comparison with the
  // minimum.
  const struct {
    float in, out;
    int32_t inside;
  } cases[] = {{5, 5, 1}, {-10, -10, 1}, {11, 10, 0}, {-11, -10, 0}, {NAN, 10, 0}, {INFINITY, 10, 0}, {-INFINITY, 10, 0}};
  for (const auto& c : cases) {
    // The clamp writes through its pointer, so it works on a copy of the constant case. Its
    // maximum comes before its minimum in the argument list.
    float v = c.in;
    EXPECT_EQ(flt_clamp_in_place(&v, 10.0f, -10.0f), c.inside) << c.in;
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST_F(KnobField, SideAndDirectionNumbersShowTheirPrefix) {
  // With magnitude set, the prefix stands in for the sign: -5 reads L 5, and without it L -5. Zero
  // counts as L for kind 2 and as UP for kind 3. The values 9.9e24 and NAN give underscores with
  // no prefix, but the suffix still follows. The last case cuts a 16-letter suffix after its
  // twelfth letter, which leaves 15 characters in all.
  const struct {
    uint16_t kind;
    float value;
    uint8_t magnitude;
    const char* suffix;
    const char* text;
  } cases[] = {{2, -5, 1, "", "L 5"},     {2, 0, 1, "", "L 0"},       {2, 5, 1, "", "R 5"},
               {2, -5, 0, "", "L -5"},    {3, 0, 0, "", "UP 0.00"},   {3, -0.5f, 1, "", "DN 0.50"},
               {3, 9.9e24f, 0, "", "_____"}, {2, NAN, 0, "%", "_____%"}, {2, 3, 1, "ABCDEFGHIJKLMNOP", "R 3ABCDEFGHIJKL"}};
  for (const auto& c : cases) {
    cdp_fld_side_num_state s = side(c.kind, c.value);
    s.magnitude = c.magnitude;
    s.suffix = c.suffix;
    kf::clear_gdi_calls();
    // This field answers a draw with not taken even though it has drawn; the selector below
    // answers taken.
    EXPECT_EQ(draw(26, &s), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(gt::last_text(), c.text) << c.kind << " " << c.value;
  }
  // Without a suffix, the display unit's symbol follows (degrees for these kinds).
  cdp_fld_side_num_state s = side(2, 4);
  s.suffix = nullptr;
  draw(26, &s);
  EXPECT_EQ(gt::last_text(), "R 4\x91");
  // Other kinds draw nothing.
  s.kind = 5;
  // The draw just above left its calls in the record, so they must go before the check that kind 5
  // adds none.
  kf::clear_gdi_calls();
  draw(26, &s);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(KnobField, TheKnobStepsWrapsClampsAndRoundsTheValue) {
  // Wrapping lands on the opposite limit itself: 10 plus 1 becomes -10, not -9. Rounding follows
  // the step: 0.3 + 0.25 is 0.55, which goes to 0.5, the nearest multiple of 0.25. A negative step
  // reverses the knob, so 2 steps of -1 take 2 to 0. The huge 9.9e24 comes down to the maximum.
  const struct {
    uint8_t wrap;
    float value, step;
    int8_t steps;
    float want;
  } cases[] = {{1, 10, 1, 1, -10}, {0, 10, 1, 1, 10},  {1, -10, 1, -1, 10},   {0, -10, 1, -3, -10},
               {0, 0.3f, 0.25f, 1, 0.5f}, {0, 2, -1, 2, 0}, {0, 9.9e24f, 1, 1, 10}};
  for (const auto& c : cases) {
    cdp_fld_side_num_state s = side(2, c.value);
    s.wrap = c.wrap;
    s.step = c.step;
    // The answer is entered even where the value cannot move, as at 10 without wrap.
    EXPECT_EQ(turn(26, &s, c.steps), CDP_FLD_ENTERED);
    EXPECT_FLOAT_EQ(s.value, c.want) << int(c.wrap) << " " << c.value << " " << int(c.steps);
  }
  // Other keys are the page's.
  cdp_fld_side_num_state s = side(2, 1);
  EXPECT_EQ(send(26, &s, key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(s.value, 1);
  // Measure takes the minimum width of an empty text and draws nothing.
  s.min_w = 50;
  kf::clear_gdi_calls();
  EXPECT_EQ(send(26, &s, ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  // A min_w of 50 is reported as 55 pixels, so the extent is not min_w alone.
  EXPECT_EQ(ctx->fld_extent[2] - ctx->fld_extent[0], 55);
}

// The width of 106 leaves 100 pixels for the bar after the 6 of the frame, so over the range 0 to
// 50 each unit is 2 pixels long. The marker's 9.9e24 is finite and passes the check that refuses a
// NAN marker.
cdp_fld_val_bar_state bar(float value) {
  cdp_fld_val_bar_state s{};
  s.x = 10, s.y = 20, s.h = 10, s.w = 106;
  s.bg = 0xff111111, s.bar = 0xff00ffff, s.frame = WHITE;
  s.min = 0, s.max = 50, s.step = 5;
  s.value = value;
  s.marker = 9.9e24f;
  s.width = 3;
  return s;
}

TEST_F(KnobField, ValueBarFillsItsLengthWithinTheBox) {
  // The background, the frame, then the bar: none at the minimum, width - 6 at the maximum.
  const struct {
    // Values outside the range are held to it: -5 draws no bar, like 0, and 80 draws the full 100
    // pixels, like 50.
    float value;
    float len;  // -1: no bar
  } cases[] = {{0, -1}, {-5, -1}, {50, 100}, {80, 100}, {25, 50}};
  for (const auto& c : cases) {
    cdp_fld_val_bar_state s = bar(c.value);
    kf::clear_gdi_calls();
    EXPECT_EQ(draw(22, &s), CDP_FLD_NOT_TAKEN);
    const auto p = gt::prims();
    ASSERT_GE(p.size(), 1u);
    // The background reaches 2 pixels past the box on every side: 10 - 2, 20 - 2, 10 + 106 + 2 and
    // 20 + 10 + 2.
    EXPECT_EQ(span(p[0]), (std::vector<float>{8, 18, 118, 32}));
    const auto& last = p.back();
    if (c.len < 0) {
      EXPECT_NE(last.v[0].colour, int64_t{s.bar}) << c.value;
    } else {
      EXPECT_EQ(last.v[0].colour, int64_t{s.bar});
      // The bar starts 3 pixels in from the left and top edges of the box. For 25 the length is 25
      // / 50 * 100 = 50, so it runs from x 13 to 63.
      EXPECT_EQ(span(last), (std::vector<float>{13, 23, 13 + c.len, 28})) << c.value;
    }
  }
}

TEST_F(KnobField, ValueBarMarkerTextAndKnob) {
  cdp_fld_val_bar_state s = bar(-2.5f);
  s.min = -50;
  s.show_marker = 1;
  s.marker = 0;
  s.show_text = 1;
  s.decimals = 1;
  s.width = 4;
  s.suffix = "DEGREESXYZW";
  EXPECT_EQ(draw(22, &s), CDP_FLD_NOT_TAKEN);
  // The marker extends the background to 1.5 heights; the number has one more place for its sign.
  EXPECT_EQ(span(gt::prims()[0])[3], 37);
  // A width of 4 gives 02.5, and the minus sign takes a fifth place. The suffix is then cut to six
  // letters, 11 characters in all.
  EXPECT_EQ(std::string(s.text), "-02.5DEGREE");
  EXPECT_EQ(gt::last_text(), "-02.5DEGREE");
  // Knob: stepped and clamped, then drawn.
  EXPECT_EQ(turn(22, &s, 100), CDP_FLD_ENTERED);
  // A hundred steps of 5 would reach 497.5, so the clamp to the maximum decides the result.
  EXPECT_EQ(s.value, 50);
  EXPECT_EQ(turn(22, &s, -100), CDP_FLD_ENTERED);
  EXPECT_EQ(s.value, -50);
  // Measure: the box itself, in whole pixels and as floats (x, x + width, y, y + height), with
  // the text origin at its corner.
  s.x = 10.5f;
  EXPECT_EQ(send(22, &s, ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  // The whole-pixel extent drops the half of 10.5, while the float box keeps it. The extent is
  // ordered left, top, right, bottom, but the float box left, right, top, bottom.
  EXPECT_EQ(ctx->fld_extent[0], 10);
  EXPECT_EQ(ctx->fld_extent[3], 30);
  const float box[4] = {10.5f, 116.5f, 20, 30};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->fld_txt_box[i], box[i]) << i;
  EXPECT_EQ(ctx->fld_txt_org[0], 10.5f);
  EXPECT_EQ(ctx->fld_txt_org[1], 20.0f);
}

TEST_F(KnobField, ValueBarWithNonFiniteGeometryOrValuesIsRefused) {
  for (int i = 0; i < 6; ++i) {
    cdp_fld_val_bar_state s = bar(10);
    // A fresh state is built on each pass, so exactly one field is bad at a time: x, min and value
    // become infinite, w, max and marker NAN. The marker counts even though show_marker is 0.
    float* f[] = {&s.x, &s.w, &s.min, &s.max, &s.value, &s.marker};
    *f[i] = i % 2 ? NAN : INFINITY;
    kf::clear_gdi_calls();
    EXPECT_EQ(draw(22, &s), CDP_FLD_REFUSED) << i;
    EXPECT_EQ(turn(22, &s, 1), CDP_FLD_REFUSED) << i;
    EXPECT_TRUE(kf::gdi_calls().empty()) << i;
  }
}

// The selector asks for an item's text through this callback; the write is bounded by the size of
// the field's text buffer.
void item_text(cdp_ctx*, int32_t index, char* out) { snprintf(out, CDP_FLD_SEL_TXT_SIZE, "A%d", static_cast<int>(index)); }

cdp_fld_selector_state selector(uint16_t count, int16_t index) {
  return cdp_fld_selector_state{count, index, 2, 10.0f, BLACK, WHITE, 60.0f, 100, 50, 0.5f, 0.0f, item_text};
}

// The two arrows' fill colours: the last two triangles drawn.
std::pair<int64_t, int64_t> arrows() {
  std::vector<int64_t> fills;
  for (const auto& p : gt::prims())
    if (p.kind == GDI_PRIM_TRIANGLES) fills.push_back(p.v[0].colour);
  // With fewer than two triangles the result is a pair of -1, which equals neither grey nor green,
  // so the comparison fails instead of reading past the vector.
  if (fills.size() < 2) return {-1, -1};
  return {fills[fills.size() - 2], fills.back()};
}

TEST_F(KnobField, SelectorArrowsShowWhereTheKnobCanGo) {
  // An arrow is green when there is an item on its side: left for an index above 0, right for an
  // index below count - 1. With a count of 0 both are grey, yet the text of item 0 is still shown.
  const struct {
    uint16_t count;
    int16_t index;
    int64_t left, right;
  } cases[] = {{0, 0, GREY, GREY}, {1, 0, GREY, GREY}, {3, 0, GREY, GREEN}, {3, 1, GREEN, GREEN}, {3, 2, GREEN, GREY}};
  for (const auto& c : cases) {
    cdp_fld_selector_state s = selector(c.count, c.index);
    kf::clear_gdi_calls();
    EXPECT_EQ(draw(8, &s), CDP_FLD_TAKEN);
    EXPECT_EQ(arrows(), std::make_pair(c.left, c.right)) << c.count << " " << c.index;
    EXPECT_EQ(gt::last_text().substr(0, 2), "A" + std::to_string(c.index));
  }
  // The arrows' tips: 5 pixels plus their size outside the box, level with the text's middle.
  cdp_fld_selector_state s = selector(3, 1);
  kf::clear_gdi_calls();
  draw(8, &s);
  std::vector<gt::prim> tris;
  for (const auto& p : gt::prims())
    if (p.kind == GDI_PRIM_TRIANGLES) tris.push_back(p);
  ASSERT_EQ(tris.size(), 2u);
  // The box is 60 wide and centred on x 100, so it spans 70 to 130. The 5 pixels and an arrow size
  // of 10 put the tips at 55 and 145.
  EXPECT_EQ(tris[0].v[0].x, 55);
  EXPECT_EQ(tris[0].v[0].y, 55);
  EXPECT_EQ(tris[1].v[0].x, 145);
}

TEST_F(KnobField, SelectorStepsWithinTheListAndTellsThePageAtTheFront) {
  // The index stops at the ends and does not wrap: 1 plus 10 in a list of 5 gives 4. The page is
  // told when the index has really changed; a turn against the end is still taken but sends
  // nothing.
  const struct {
    uint16_t count;
    int16_t index;
    int8_t steps;
    int16_t want;
    bool told;
  } cases[] = {{0, 0, 1, 0, false}, {3, 2, 1, 2, false}, {3, 0, -1, 0, false}, {3, 0, 1, 1, true}, {5, 1, 10, 4, true}, {5, 4, -2, 2, true}};
  for (const auto& c : cases) {
    cdp_fld_selector_state s = selector(c.count, c.index);
    kf::clear_sends();
    EXPECT_EQ(turn(8, &s, c.steps), CDP_FLD_TAKEN);
    EXPECT_EQ(s.index, c.want);
    if (!c.told) {
      EXPECT_TRUE(kf::sends().empty()) << c.count << " " << c.index;
      continue;
    }
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.op(), CDP_FLD_SEL_MSG);
    EXPECT_EQ(m.data.size(), 204u);
    EXPECT_EQ(m.u32(4), 0u);
    // The new index sits in bytes 8 and 9, low byte first.
    EXPECT_EQ(int16_t(m.data[8] | m.data[9] << 8), c.want);
    EXPECT_EQ(m.mode, m.kind == kf::sent::MSG ? 0u : 2u) << "queued at the front";
  }
  cdp_fld_selector_state s = selector(3, 1);
  EXPECT_EQ(send(8, &s, key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(s.index, 1);
}

}  // namespace
