// Map label placement: cells of the projection area, the overlap of upright and rotated boxes,
// insertion with its removals and refusals, full lists, symbol reservations and the line texts
// that get no label; the drawing of held labels: airway names, names turned along their lines
// over a halo, and road shields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fake_fixture.h"
#include "gfx.h"
#include "mpm_fixture.h"
#include "mpm_lbl.h"
#include "mpm_layers.h"
#include "mpm_lbl_draw.h"
#include "mpm_sty.h"

namespace {

// An upright label of the box [x0, x1] x [y0, y1] (y down) anchored at its bottom centre.
mpm_lbl box(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t prio, uint32_t item = 0) {
  mpm_lbl e{};
  e.corner[0] = {x0, y1};
  e.corner[1] = {x1, y1};
  e.corner[2] = {x1, y0};
  e.corner[3] = {x0, y0};
  e.priority = prio;
  e.x = static_cast<int16_t>((x0 + x1) / 2);
  e.y = y1;
  e.item = item;
  return e;
}

// A rotated label from its four corners in order.
mpm_lbl quad(std::initializer_list<mpm_lbl_pt> pts, uint16_t prio = 10) {
  mpm_lbl e{};
  int i = 0;
  for (const mpm_lbl_pt& p : pts) e.corner[i++] = p;
  e.angle = 0x2000;
  e.priority = prio;
  return e;
}

std::vector<uint32_t> held_items() {
  std::vector<uint32_t> v;
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) v.push_back(mpm_lbl_lists_g.lbl[c][i].item);
  return v;
}

class MpmLblTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mpm_lbl_init();
    view.reset(new mpm_view{});
    view->prj_w = 300;
    view->prj_h = 90;
  }
  std::unique_ptr<mpm_view> view;
};

TEST_F(MpmLblTest, CellsOfTheProjectionArea) {
  struct { int32_t x, y; uint8_t cell; } cases[] = {
      {0, 0, 0},     {99, 29, 0},  {100, 29, 1}, {199, 0, 1}, {200, 0, 2},  {299, 89, 8},
      {0, 30, 3},    {150, 45, 4}, {0, 60, 6},   {-1, 0, 9},  {300, 0, 9},  {0, 90, 9}, {5, -1, 9},
  };
  for (const auto& c : cases) EXPECT_EQ(mpm_lbl_cell(view.get(), c.x, c.y), c.cell) << c.x << "," << c.y;
  uint8_t cell = 0;
  EXPECT_FALSE(mpm_lbl_room(view.get(), 310, 10, 0x8000, &cell)) << "an anchor outside is never offered";
  EXPECT_EQ(cell, MPM_LBL_NO_CELL);
  EXPECT_TRUE(mpm_lbl_room(view.get(), 10, 10, 1, &cell));
}

TEST_F(MpmLblTest, OverlapOfUprightAndRotatedBoxes) {
  struct { const char* what; mpm_lbl a, b; bool meet; } cases[] = {
      {"upright apart in x", box(0, 0, 10, 10, 1), box(11, 0, 20, 10, 1), false},
      {"upright touching edges", box(0, 0, 10, 10, 1), box(10, 0, 20, 10, 1), true},
      {"upright apart in y", box(0, 0, 10, 10, 1), box(0, 11, 10, 20, 1), false},
      {"upright inside", box(0, 0, 40, 40, 1), box(10, 10, 20, 20, 1), true},
      {"diamond in the bounding box's corner only", quad({{10, 20}, {20, 10}, {10, 0}, {0, 10}}), box(0, 0, 3, 3, 1),
       false},
      {"diamond over the box's corner", quad({{10, 20}, {20, 10}, {10, 0}, {0, 10}}), box(0, 0, 6, 6, 1), true},
      {"crossing texts", quad({{0, 12}, {30, 12}, {30, 8}, {0, 8}}), quad({{17, 30}, {17, 0}, {13, 0}, {13, 30}}), true},
      {"rotated texts side by side", quad({{0, 12}, {30, 12}, {30, 8}, {0, 8}}), quad({{0, 22}, {30, 22}, {30, 14}, {0, 14}}),
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mpm_lbl_overlap(c.a, c.b), c.meet) << c.what;
    EXPECT_EQ(mpm_lbl_overlap(c.b, c.a), c.meet) << c.what << " (the other way)";
  }
}

TEST_F(MpmLblTest, BetterLabelRemovesLowerOnesAndEqualOnesRefuse) {
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(0, 0, 20, 10, 5, 1), 0, false, nullptr, nullptr), 1);
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(30, 0, 50, 10, 6, 2), 0, false, nullptr, nullptr), 1);
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(60, 0, 80, 10, 9, 3), 0, false, nullptr, nullptr), 1);
  std::vector<uint32_t> evicted;
  auto note = [](const mpm_lbl* gone, void* arg) { static_cast<std::vector<uint32_t>*>(arg)->push_back(gone->item); };
  const mpm_lbl wide = box(10, 5, 55, 15, 7, 4);
  EXPECT_EQ(mpm_lbl_insert(&wide, 4, false, note, &evicted), 1);
  EXPECT_EQ(evicted, (std::vector<uint32_t>{2, 1})) << "in list order, the better first";
  EXPECT_EQ(held_items(), (std::vector<uint32_t>{3, 4}));

  const mpm_lbl equal = box(60, 5, 70, 15, 9, 5);
  EXPECT_EQ(mpm_lbl_insert(&equal, 0, false, nullptr, nullptr), 0);
  // A label blocked by a better one takes nothing away, even labels below it that it covers.
  const mpm_lbl both = box(40, 0, 75, 20, 8, 6);
  EXPECT_EQ(mpm_lbl_insert(&both, 0, false, nullptr, nullptr), 0);
  EXPECT_EQ(held_items(), (std::vector<uint32_t>{3, 4}));
  // Also when the lower label lies in a list walked before the better one's.
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(180, 0, 190, 10, 1, 8), 0, false, nullptr, nullptr), 1);
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(200, 0, 220, 10, 20, 9), 8, false, nullptr, nullptr), 1);
  const mpm_lbl across = box(175, 0, 215, 10, 8, 10);
  EXPECT_EQ(mpm_lbl_insert(&across, 2, false, note, &evicted), 0);
  EXPECT_EQ(held_items(), (std::vector<uint32_t>{3, 8, 4, 9}));
  EXPECT_EQ(evicted.size(), 2u);
}

TEST_F(MpmLblTest, SameLabelNearbyIsRefusedWithDedupe) {
  mpm_lbl a = box(0, 0, 10, 10, 5, 77);
  a.kind = 2;
  a.tile = 3;
  ASSERT_EQ(mpm_lbl_insert(&a, 0, true, nullptr, nullptr), 1);
  mpm_lbl b = box(100, 40, 110, 50, 5, 77);
  b.kind = 2;
  b.tile = 3;
  b.x = a.x + 19;
  EXPECT_EQ(mpm_lbl_insert(&b, 4, true, nullptr, nullptr), 0);
  b.x = static_cast<int16_t>(a.x + 20);
  b.y = static_cast<int16_t>(a.y + 20);
  EXPECT_EQ(mpm_lbl_insert(&b, 4, true, nullptr, nullptr), 1);
  mpm_lbl c = box(200, 40, 210, 50, 5, 77);
  c.kind = 2;
  c.tile = 3;
  c.x = a.x;
  EXPECT_EQ(mpm_lbl_insert(&c, 5, false, nullptr, nullptr), 1) << "without dedupe only overlaps count";
}

TEST_F(MpmLblTest, FullListDropsItsLastEntryForABetterLabel) {
  for (uint32_t i = 0; i < MPM_LBL_CAP; ++i) {
    const int16_t x = static_cast<int16_t>(i % 50 * 2), y = static_cast<int16_t>(i / 50 * 10);
    const mpm_lbl e = box(x, y, x, y, static_cast<uint16_t>(200 - i), i + 1);
    ASSERT_EQ(mpm_lbl_insert(&e, 0, false, nullptr, nullptr), 1) << i;
  }
  ASSERT_EQ(mpm_lbl_lists_g.cnt[0], MPM_LBL_CAP);
  EXPECT_FALSE(mpm_lbl_room(view.get(), 1, 1, 51, nullptr)) << "the last entry already holds 51";
  EXPECT_TRUE(mpm_lbl_room(view.get(), 1, 1, 52, nullptr));
  const mpm_lbl worse = box(500, 500, 501, 501, 50, 999);
  EXPECT_EQ(mpm_lbl_insert(&worse, 0, false, nullptr, nullptr), 0) << "below every held entry of a full list";
  const mpm_lbl better = box(500, 500, 501, 501, 120, 1000);
  EXPECT_EQ(mpm_lbl_insert(&better, 0, false, nullptr, nullptr), 1);
  EXPECT_EQ(mpm_lbl_lists_g.cnt[0], MPM_LBL_CAP);
  EXPECT_EQ(mpm_lbl_lists_g.lbl[0][MPM_LBL_CAP - 1].item, 149u) << "item 150 (priority 51) fell off";
  EXPECT_EQ(mpm_lbl_lists_g.lbl[0][80].item, 1000u) << "placed after the entries above 120";
}

TEST_F(MpmLblTest, SymbolReservationRemovesLowerLabelsAndStoresNothing) {
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(0, 0, 20, 10, 5, 1), 0, false, nullptr, nullptr), 1);
  ASSERT_EQ(mpm_lbl_insert(&(const mpm_lbl&)box(0, 20, 20, 30, 50, 2), 0, false, nullptr, nullptr), 1);
  const mpm_lbl sym = box(5, 0, 15, 25, 10);
  mpm_lbl_reserve_box(&sym);
  EXPECT_EQ(held_items(), (std::vector<uint32_t>{2}));
  mpm_lbl_clear(view.get());
  EXPECT_TRUE(held_items().empty());
  EXPECT_EQ(mpm_lbl_lists_g.lbl[0][0].priority, 0);
}

TEST_F(MpmLblTest, HoldingPositionLinesGetNoLabel) {
  EXPECT_FALSE(mpm_lbl_line_text_wanted("TAXIWAY HOLDING POSITION"));
  EXPECT_TRUE(mpm_lbl_line_text_wanted("TAXIWAY HOLDING POSITIONS"));
  EXPECT_TRUE(mpm_lbl_line_text_wanted("TAXIWAY A"));
  EXPECT_FALSE(mpm_lbl_line_text_wanted(nullptr));
}

// Held labels drawn on the map's black ground: in the view's colour pairs, an airway name (pair 1,
// white and black) is black text on a white box, so that it reads over the black land.
class MpmLblDraw : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    mpm_sty_init();
    mpm_lbl_init();
    view.reset(new mpm_view{});
    view->prj_w = W;
    view->prj_h = H;
    pixels.assign(W * H, 0);
    bm = GFX_bm{pixels.data(), H, W, 8, 0, W};
    GFX_init_ctx(&ctx, &bm, 0);
  }
  size_t count(uint8_t colour) const { return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), colour)); }
  static constexpr int16_t W = 240, H = 60;
  std::unique_ptr<mpm_view> view;
  std::vector<uint8_t> pixels;
  GFX_bm bm{};
  GFX_ctx ctx{};
};

TEST_F(MpmLblDraw, AnAirwayNameInColourIsBlackOnAWhiteBoxOverTheBlackGround) {
  const char* names[] = {"V4"};
  const int16_t line[] = {10, 30, 230, 30};
  view->lbl_colour = 1;
  mpm_lbl_add_airways(view.get(), names, 1, line, 2);
  ASSERT_EQ(held_items().size(), 1u);
  mpm_lbl_draw(view.get(), &ctx);
  EXPECT_TRUE(held_items().empty()) << "drawn and emptied";
  // A white box with the name's black strokes inside it, nothing else but black.
  int x0 = W, x1 = -1, y0 = H, y1 = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (pixels[static_cast<size_t>(y) * W + x] == 16) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  ASSERT_GT(count(16), 30u) << "the name's box";
  EXPECT_EQ(count(16) + count(0), pixels.size());
  size_t strokes = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) strokes += pixels[static_cast<size_t>(y) * W + x] == 0;
  EXPECT_GT(strokes, 10u) << "the text inside the box";

  // Without the label colours every name is white, the box left out.
  mpm_lbl_clear(view.get());
  pixels.assign(W * H, 0);
  view->lbl_colour = 0;
  mpm_lbl_add_airways(view.get(), names, 1, line, 2);
  mpm_lbl_draw(view.get(), &ctx);
  EXPECT_GT(count(16), 10u);
  EXPECT_LT(count(16), static_cast<size_t>((x1 - x0 + 1) * (y1 - y0 + 1)) / 2) << "only the strokes";
}

TEST(MpmLblLine, ALineNameTurnsWithItsSegmentInStepsAndNeverReadsUpsideDown) {
  const struct {
    int32_t dx, dy;
    int16_t angle;
  } cases[] = {
      {10, 0, 0},          {-10, 0, 0},          // right to left reads left to right
      {10, 10, 0x2000},    {-10, -10, 0x2000},   // falling to the right, either way drawn
      {10, -10, -0x2000},  {-10, 10, -0x2000},   // rising to the right
      {0, 10, 0x4000},     {0, -10, 0x4000},     // upright: top to bottom
      {100, 21, 2048},     {100, -21, -2048},    // 11.9 degrees: the nearest step
      {3, 10, 0x3800},     {-3, 10, -0x3800},    // steep: the last step before upright, both ways
  };
  for (const auto& c : cases)
    EXPECT_EQ(mpm_lbl_line_angle(c.dx, c.dy), c.angle) << c.dx << ", " << c.dy;
}

// Labels drawn on a grey canvas large enough for turned names.
class MpmLblTurned : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    mpm_sty_init();
    mpm_lbl_init();
    view.reset(new mpm_view{});
    view->prj_w = S;
    view->prj_h = S;
    pixels.assign(S * S, GROUND);
    bm = GFX_bm{pixels.data(), S, S, 8, 0, S};
    GFX_init_ctx(&ctx, &bm, 0);
  }
  // A stored text in the font role at the angle, its baseline starting at (x, y).
  void hold(const char* text, uint8_t role, int16_t angle, int16_t x, int16_t y, uint8_t pair) {
    mpm_lbl e{};
    e.priority = 100;
    e.kind = MPM_LBL_KIND_TEXT;
    e.font = role;
    e.angle = static_cast<uint16_t>(angle);
    e.colour = pair;
    e.x = x, e.y = y;
    e.corner[0] = {x, y}, e.corner[1] = {static_cast<int16_t>(x + 1), y};
    e.corner[2] = {static_cast<int16_t>(x + 1), static_cast<int16_t>(y - 1)}, e.corner[3] = {x, static_cast<int16_t>(y - 1)};
    strncpy(e.text, text, sizeof e.text - 1);
    ASSERT_EQ(mpm_lbl_insert(&e, mpm_lbl_cell(view.get(), x, y), false, nullptr, nullptr), 1);
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * S + x]; }
  size_t count(uint8_t colour) const { return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), colour)); }
  // The direction of the pixels of a colour (their principal axis), in degrees from the x axis
  // towards y (down), within (-90, 90].
  double axis_deg(uint8_t colour) const {
    double n = 0, mx = 0, my = 0;
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if (at(x, y) == colour) n += 1, mx += x, my += y;
    mx /= n, my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if (at(x, y) == colour) sxx += (x - mx) * (x - mx), syy += (y - my) * (y - my), sxy += (x - mx) * (y - my);
    double d = 0.5 * std::atan2(2 * sxy, sxx - syy) * 180.0 / 3.14159265358979323846;
    return d <= -90 ? d + 180 : d;
  }
  // The box of the pixels that are not the ground.
  void extent(int* x0, int* y0, int* x1, int* y1) const {
    *x0 = S, *y0 = S, *x1 = -1, *y1 = -1;
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if (at(x, y) != GROUND) *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
  }
  static constexpr int16_t S = 200;
  static constexpr uint8_t GROUND = 200, WATER_PAIR = 53, BLUE = 13, HALO = 0, NUMBER_GREY = 8;
  std::unique_ptr<mpm_view> view;
  std::vector<uint8_t> pixels;
  GFX_bm bm{};
  GFX_ctx ctx{};
};

TEST_F(MpmLblTurned, ATurnedNameIsDrawnAlongItsAngleOverItsHalo) {
  const struct {
    int16_t angle;
    int16_t x, y;
    double deg;
  } cases[] = {{0, 30, 100, 0}, {0x2000, 40, 40, 45}, {-0x2000, 40, 160, -45}, {0x4000, 100, 20, 90},
               {2048, 20, 80, 11.25}};
  for (uint8_t role = 13; role <= 15; ++role)
    for (const auto& c : cases) {
      pixels.assign(S * S, GROUND);
      hold("MISSOURI RIVER", role, c.angle, c.x, c.y, WATER_PAIR);
      mpm_lbl_draw(view.get(), &ctx);
      ASSERT_GT(count(BLUE), 20u) << "role " << int{role} << " angle " << c.angle;
      EXPECT_NEAR(axis_deg(BLUE), c.deg, 4.0) << "role " << int{role} << " angle " << c.angle;
      // No stroke pixel of the name stands bare on the ground: its halo lies around it, so that
      // the name reads over any line below it.
      ASSERT_GT(count(HALO), 20u);
      size_t bare = 0;
      for (int y = 1; y < S - 1; ++y)
        for (int x = 1; x < S - 1; ++x)
          if (at(x, y) == BLUE && at(x - 1, y) == GROUND && at(x + 1, y) == GROUND && at(x, y - 1) == GROUND &&
              at(x, y + 1) == GROUND)
            ++bare;
      EXPECT_EQ(bare, 0u) << "role " << int{role} << " angle " << c.angle;
    }
  // The larger roles draw the larger text.
  size_t drawn[3];
  for (uint8_t role = 13; role <= 15; ++role) {
    pixels.assign(S * S, GROUND);
    hold("MISSOURI RIVER", role, 0, 10, 100, WATER_PAIR);
    mpm_lbl_draw(view.get(), &ctx);
    int x0, y0, x1, y1;
    extent(&x0, &y0, &x1, &y1);
    drawn[role - 13] = static_cast<size_t>(x1 - x0);
  }
  EXPECT_LT(drawn[0], drawn[1]);
  EXPECT_LT(drawn[1], drawn[2]);
}

TEST_F(MpmLblTurned, ARoadsShieldIsChosenByItsTypeAndTheLengthOfItsNumber) {
  const struct {
    const char* text;
    int w;
  } cases[] = {{"\x01" "29", 19}, {"\x01" "435", 29}, {"\x01" "1234", 37}, {"\x01" "12345", 45}, {"\x02" "1234", 37},
                 {"\x03" "12345", 45}, {"\x04" "7", 29}};
  for (const auto& c : cases) {
    pixels.assign(S * S, GROUND);
    hold(c.text, 0, 0, 100, 100, 9);
    mpm_lbl_draw(view.get(), &ctx);
    int x0, y0, x1, y1;
    extent(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1 - x0 + 1, c.w) << c.text + 1;
    EXPECT_EQ(y1 - y0 + 1, 15) << c.text + 1;
    EXPECT_NEAR((x0 + x1) / 2.0, 100, 1.0) << "centred on its point: " << c.text + 1;
    EXPECT_NEAR((y0 + y1) / 2.0, 100, 1.0) << "centred on its point: " << c.text + 1;
    // An interstate's number of up to three digits (grey, colour pair 26) lies inside its shield.
    if (c.text[0] != 1 || strlen(c.text) > 4) continue;
    size_t in = 0, out = 0;
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x)
        if (at(x, y) == NUMBER_GREY) ++(x > x0 && x < x1 && y > y0 && y < y1 ? in : out);
    EXPECT_GT(in, 10u) << c.text + 1;
    EXPECT_EQ(out, 0u) << c.text + 1;
  }
  // A second word goes under the shield.
  pixels.assign(S * S, GROUND);
  hold("\x02" "50 BUS", 0, 0, 100, 100, 9);
  mpm_lbl_draw(view.get(), &ctx);
  int x0, y0, x1, y1;
  extent(&x0, &y0, &x1, &y1);
  EXPECT_EQ(y0, 93);
  EXPECT_GT(y1, 108) << "the second word below the shield";
}

TEST_F(MpmLblTurned, AShieldKeptInsideARectangleMovesIntoIt) {
  const mpm_lbl_rect_i r{20, 20, 100, 100};
  const struct {
    int x, y;
    const char* text;
  } cases[] = {{118, 60, "\x01" "70"}, {60, 118, "\x01" "70"}, {21, 21, "\x02" "24"}, {60, 115, "\x02" "50 BUS"}};
  for (const auto& c : cases) {
    pixels.assign(S * S, GROUND);
    mpm_lbl_draw_shield(&ctx, c.text, c.x, c.y, 1, &r);
    int x0, y0, x1, y1;
    extent(&x0, &y0, &x1, &y1);
    ASSERT_GE(x1, x0) << c.text + 1;
    EXPECT_GE(x0, r.x);
    EXPECT_GE(y0, r.y);
    EXPECT_LT(x1, r.x + r.w);
    EXPECT_LT(y1, r.y + r.h) << c.x << ", " << c.y << " " << c.text + 1;
  }
}

TEST_F(MpmLblTurned, AGlyphsTextIsCentredOnItsPointOrBesideTheSymbol) {
  const mpm_ftr_lbl_sty sty{0, 0x10, 9, 0};   // label class 0, white
  // Beside the symbol by its half size: bitmap 14's radius 7, or half the width of a mark of the
  // map's symbol font (9 and 5 columns), rounded up.
  const struct {
    uint16_t sym;
    bool centred;
    int half;
  } cases[] = {{MPM_GLYPH_CENTRED_A, true, 0}, {MPM_GLYPH_CENTRED_B, true, 0}, {14, false, 7},
               {MPM_GLYPH_SMBL_FONT | '"', false, 5}, {MPM_GLYPH_SMBL_FONT | '$', false, 3}};
  for (const auto& c : cases) {
    pixels.assign(S * S, GROUND);
    mpm_lbl_clear(view.get());
    ASSERT_EQ(mpm_lbl_add_glyph(view.get(), 100, 100, c.sym, 0, 0, "DEMO", &sty), 1) << c.sym;
    EXPECT_EQ(mpm_lbl_add_glyph(view.get(), 100, 100, c.sym, 0, 0, "", &sty), 0) << "no text, no label";
    mpm_lbl_draw(view.get(), &ctx);
    int x0, y0, x1, y1;
    extent(&x0, &y0, &x1, &y1);
    ASSERT_GT(x1, x0) << c.sym;
    if (c.centred) {
      EXPECT_NEAR((x0 + x1) / 2.0, 100, 1.5) << c.sym;
      EXPECT_NEAR((y0 + y1) / 2.0, 100, 3.0) << c.sym;
    } else {
      // The text starts right of the symbol and ends above it.
      EXPECT_GE(x0, 100 + c.half - 1) << c.sym;
      EXPECT_LE(x0, 100 + c.half + 1) << c.sym;
      EXPECT_LE(y1, 100 - c.half + 3) << c.sym;
    }
  }
}

}  // namespace
