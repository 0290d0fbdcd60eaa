// The CHT OS WRAPPER TEST page on the kernel test double: the layer given the page's own pool at
// the init call, the prompt until the first ENT, which only starts the selected test, ENT stepping
// through the twenty tests (19 wraps to 0), softkey 1 selecting the failed-memory test, the logged
// tests rewriting their logs on every update, and the keys that move, widen and raise the box and
// move its points round the outline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cdp_pg_test_cht_mf.h"
#include "disptest_fixture.h"

namespace {

using disptest_test::TestCodeApp;
namespace fs = std::filesystem;

enum : uint32_t { ROW_CHT_MF = 39 };
enum : uint16_t { KEY_SOFT_1 = 15 };

std::string card_file(const char* path) {
  std::ifstream in(kf::host_path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ChtMfPage : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    fs::create_directories(kf::host_path("/mnt/card0"));
    start();
    open(ROW_CHT_MF);
    update();
    ASSERT_EQ(top_row(), int32_t(ROW_CHT_MF));
  }
  static void key(uint16_t code, int8_t steps = 0) {
    turn(code, steps);
    update();
  }
  static int32_t test_no() { return cdp_pg_test_cht_mf_data() ? cdp_pg_test_cht_mf_data()->test : -1; }
  static const cht_mf_test_shape& shape() { return cdp_pg_test_cht_mf_state()->shape; }
};

TEST_F(ChtMfPage, TheLayerHasThePagesPoolAndOpeningShowsThePrompt) {
  const tst_cht_mf_state* s = cdp_pg_test_cht_mf_state();
  ASSERT_GE(s->pool, 0);
  cht_mf_hooks h{};
  cht_mf_get_hooks(&h);
  EXPECT_EQ(h.pool, s->pool);
  EXPECT_NE(h.open, nullptr) << "the tests read the card";
  EXPECT_EQ(s->started, 0);
  EXPECT_EQ(test_no(), 0);
  update();
  EXPECT_FALSE(fs::exists(kf::host_path("/mnt/card0/cht_mf_test_clip_rgn.txt"))) << "nothing runs before ENT";
  EXPECT_TRUE(kf::kills().empty());
}

// The first ENT runs the selected test (0, or 8 after softkey 1); later ENTs step, 19 to 0.
TEST_F(ChtMfPage, EnterStartsTheSelectedTestThenSteps) {
  key(KEY_SOFT_1);
  EXPECT_EQ(test_no(), 8);
  key(TST_KEY_ENT);
  EXPECT_EQ(cdp_pg_test_cht_mf_state()->started, 1);
  EXPECT_EQ(test_no(), 8) << "the first ENT only starts";
  const std::string log = card_file("/mnt/card0/cht_mf_test_failed_mem.txt");
  EXPECT_EQ(log.rfind("Test started...\r\n", 0), 0u) << log.substr(0, 80);
  for (int32_t want = 9; want <= 19; ++want) {
    key(TST_KEY_ENT);
    EXPECT_EQ(test_no(), want);
  }
  key(TST_KEY_ENT);
  EXPECT_EQ(test_no(), 0);
  EXPECT_EQ(card_file("/mnt/card0/cht_mf_test_clip_rgn.txt").rfind("Painting started...\r\n", 0), 0u);
  cht_mf_hooks h{};
  cht_mf_get_hooks(&h);
  EXPECT_EQ(h.pool, cdp_pg_test_cht_mf_state()->pool) << "the failed-memory test gave the pool back";
}

// Every update runs the test again: a log removed in between is written anew, line for line.
TEST_F(ChtMfPage, EveryUpdateRewritesTheLog) {
  key(TST_KEY_ENT);
  const std::string first = card_file("/mnt/card0/cht_mf_test_clip_rgn.txt");
  ASSERT_FALSE(first.empty());
  fs::remove(kf::host_path("/mnt/card0/cht_mf_test_clip_rgn.txt"));
  update();
  EXPECT_EQ(card_file("/mnt/card0/cht_mf_test_clip_rgn.txt"), first);
}

TEST_F(ChtMfPage, KeysMoveTheShapeAndItsPointsRoundTheOutline) {
  struct step {
    uint16_t key;
    int8_t turn;
    cht_mf_test_shape want;
  };
  // Each case from the shape on open.
  const step cases[] = {
      {38, 0, {90, 90, 210, 210, 90, 150, 210, 150}},
      {46, 0, {90, 90, 190, 190, 90, 140, 190, 140}},
      {49, 0, {110, 100, 210, 200, 110, 150, 210, 150}},
      {51, 0, {100, 110, 200, 210, 100, 160, 200, 160}},
      {54, -5, {100, 100, 200, 200, 100, 151, 200, 149}},
      {55, 1, {100, 100, 200, 200, 100, 140, 200, 160}},
      {62, -1, {100, 100, 200, 200, 100, 160, 200, 150}},
      {63, 3, {100, 100, 200, 200, 100, 150, 200, 160}},
      {57, -3, {90, 100, 210, 200, 90, 160, 210, 140}},
      {57, 2, {110, 100, 190, 200, 110, 140, 190, 160}},
      {65, 1, {100, 110, 200, 190, 100, 160, 200, 140}},
      {65, -1, {100, 90, 200, 210, 100, 140, 200, 160}},
  };
  for (const step& c : cases) {
    SCOPED_TRACE(c.key);
    open(ROW_CHT_MF);
    update();
    key(c.key, c.turn);
    const cht_mf_test_shape& s = shape();
    EXPECT_EQ(s.left, c.want.left);
    EXPECT_EQ(s.top, c.want.top);
    EXPECT_EQ(s.right, c.want.right);
    EXPECT_EQ(s.bottom, c.want.bottom);
    EXPECT_EQ(s.x1, c.want.x1);
    EXPECT_EQ(s.y1, c.want.y1);
    EXPECT_EQ(s.x2, c.want.x2);
    EXPECT_EQ(s.y2, c.want.y2);
    EXPECT_EQ(top_row(), int32_t(ROW_CHT_MF)) << "the page keeps its keys";
  }
}

// A point on each edge of the box (100, 100, 200, 200) moves along that edge: counter-clockwise
// down the left edge, right along the bottom, up the right edge and left along the top; clockwise
// the other way.
TEST_F(ChtMfPage, APointMovesAlongTheEdgeItIsOn) {
  const cht_mf_test_shape box = {100, 100, 200, 200, 0, 0, 0, 0};
  const struct {
    int16_t x, y;
    bool cw;
    int16_t want_x, want_y;
  } cases[] = {
      {100, 150, false, 100, 160}, {150, 200, false, 160, 200}, {200, 150, false, 200, 140}, {150, 100, false, 140, 100},
      {100, 150, true, 100, 140},  {150, 100, true, 160, 100},  {200, 150, true, 200, 160},  {150, 200, true, 140, 200},
      {100, 190, false, 100, 200}, {100, 110, true, 100, 100},
  };
  for (const auto& c : cases) {
    int16_t x = c.x, y = c.y;
    cdp_pg_test_cht_mf_round(&box, &x, &y, 10, c.cw);
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y << (c.cw ? " cw" : " ccw");
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y << (c.cw ? " cw" : " ccw");
  }
}

// The inner knob, which the page does not use, still steps the pages.
TEST_F(ChtMfPage, TheInnerKnobStillStepsThePages) {
  inner(1);
  EXPECT_EQ(top_row(), int32_t(ROW_CHT_MF + 1));
}

}  // namespace
