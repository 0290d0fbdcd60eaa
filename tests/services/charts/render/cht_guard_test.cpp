// The renderer when memory runs out: at every allocation of a chart load, a draw and a
// geographic query in turn, the entry answers -1, records it, goes once to the drawing layer's
// fatal exit (which ends the chart process) and gives back what the failed work had taken; the
// renderer stays usable, and a draw after a failed one paints the same pixels.
//
// This program replaces the global allocation operators: every block comes from malloc, so the
// sanitizers still watch it, and while a countdown runs its last allocation fails.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "chartgen.h"
#include "cht_ctx.h"
#include "cht_geo.h"
#include "cht_guard.h"
#include "cht_rend_fixture.h"
#include "cht_vec.h"
#include "gfx.h"

namespace {

std::atomic<int64_t> g_countdown{0};  // allocations until the failing one; 0 never fails
std::atomic<int64_t> g_live{0};       // blocks handed out and not given back

void* allocate(size_t n) noexcept {
  if (g_countdown.load() > 0 && --g_countdown == 0) return nullptr;
  void* p = std::malloc(n ? n : 1);
  if (p) ++g_live;
  return p;
}

void give_back(void* p) noexcept {
  if (!p) return;
  --g_live;
  std::free(p);
}

}  // namespace

void* operator new(size_t n) {
  void* p = allocate(n);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) {
  void* p = allocate(n);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { give_back(p); }
void operator delete[](void* p) noexcept { give_back(p); }
void operator delete(void* p, size_t) noexcept { give_back(p); }
void operator delete[](void* p, size_t) noexcept { give_back(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give_back(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give_back(p); }

using namespace rend_test;

namespace {

int g_fatals = 0;
void count_fatal() { ++g_fatals; }

// Runs work with the n-th allocation from now failing; true when that allocation was reached.
template <typename Work>
bool with_failure_at(int64_t n, Work&& work) {
  g_countdown = n;
  work();
  const bool reached = g_countdown.load() == 0;
  g_countdown = 0;
  return reached;
}

// Failure points tried per entry: more than any of them allocates here.
constexpr int64_t MAX_POINTS = 20000;

class ChtGuardTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi,  colour,     open_file,
                         read_file,            seek_file, close_file, done, count_fatal};
    cht_mf_set_hooks(&h);
    if (cht_vec_is_open()) cht_vec_close();
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold"})
      std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/" + std::string(face) + ".ttf",
                                 kf::host_path(("/fonts/" + std::string(face) + ".jtf").c_str()),
                                 std::filesystem::copy_options::overwrite_existing);
    write_chart_file("jeppesen.tfl", chartgen::font_list({{1, "DejaVuSans.jtf"}, {2, "DejaVuSans-Bold.jtf"}}));
    write_chart_file("jeppesen.tls", chartgen::style_file(chartgen::demo_styles()));
    write_chart_file("lssdef.tcl", chartgen::chart_file(chartgen::demo_symbol_pages()));
    write_chart_file("sample6.tcl", chartgen::sample_chart(6, true));
    ASSERT_EQ(cht_vec_open("jeppesen.tfl", "jeppesen.tls", "lssdef.tcl", 0), 1);
    g_fatals = 0;
  }
  void TearDown() override {
    if (cht_vec_is_open()) cht_vec_close();
    cht_mf_set_hooks(nullptr);
  }

  // The whole sample chart drawn into the bitmap at the scale that fits it; the draw's answer.
  int32_t draw(int32_t id) {
    std::fill(px.begin(), px.end(), uint8_t(0));
    int32_t x1, y1, x2, y2;
    if (cht_vec_get_extent(id, &x1, &y1, &x2, &y2) != 1) return 0;
    const float s = float(SIDE - 20) / float(std::max(x2 - x1, y2 - y1));
    const int32_t offset[2] = {int32_t(-x1 * s) + 10, int32_t(-y1 * s) + 10};
    return cht_vec_draw(id, &dc, s, s, nullptr, offset, 0);
  }

  static constexpr int SIDE = 300;
  std::vector<uint8_t> px = std::vector<uint8_t>(SIDE * SIDE);
  GFX_bm bm{px.data(), SIDE, SIDE, 8, 0, SIDE};
  cht_mf_dc dc{};
};

TEST_F(ChtGuardTest, ALoadThatRunsOutEndsThroughTheFatalExitAndGivesEverythingBack) {
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("sample6.tcl", 1, nullptr, &id), 1);  // the scratch buffer has its size now
  ASSERT_EQ(cht_vec_unload_all(), 1);
  const int64_t live = g_live.load();
  int64_t n = 1;
  for (; n < MAX_POINTS; ++n) {
    int32_t res = 0;
    cht_ctx().load_err = cht_err_rec{};
    if (!with_failure_at(n, [&] { res = cht_vec_load("sample6.tcl", 1, nullptr, &id); })) break;
    ASSERT_EQ(res, CHT_NO_MEMORY) << "failing allocation " << n;
    ASSERT_EQ(cht_ctx().load_err.code, CHT_NO_MEMORY) << n;
    ASSERT_EQ(g_fatals, int(n)) << "one fatal exit per failed load";
    ASSERT_EQ(cht_vec_chart(1), nullptr) << n;
    ASSERT_EQ(g_live.load(), live) << "the half-built chart is given back; allocation " << n;
  }
  EXPECT_GT(n, 50) << "a chart load takes many allocations";
  ASSERT_LT(n, MAX_POINTS);
  // The last try reached no failure: it loaded as the first id of a list that had none.
  EXPECT_EQ(id, 1);
  EXPECT_NE(cht_vec_chart(1), nullptr);
}

TEST_F(ChtGuardTest, ADrawThatRunsOutEndsItsPaintAndTheNextDrawPaintsTheSame) {
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("sample6.tcl", 1, nullptr, &id), 1);
  GFX_init_ctx(&dc.canvas, &bm, 0);
  const int32_t first = draw(id);
  ASSERT_GE(first, 0);
  const std::vector<uint8_t> want = px;
  ASSERT_GT(std::count_if(want.begin(), want.end(), [](uint8_t v) { return v != 0; }), 200);
  ASSERT_EQ(draw(id), first);
  ASSERT_TRUE(px == want) << "two draws in a row paint the same";
  const int64_t live = g_live.load();
  int64_t n = 1;
  for (; n < MAX_POINTS; ++n) {
    int32_t res = 0;
    if (!with_failure_at(n, [&] { res = draw(id); })) break;
    ASSERT_EQ(res, CHT_NO_MEMORY) << "failing allocation " << n;
    ASSERT_EQ(cht_ctx().draw_err.code, CHT_NO_MEMORY) << n;
    ASSERT_EQ(g_fatals, int(n)) << n;
    ASSERT_TRUE(cht_ctx().pens.tools.empty() && cht_ctx().fonts_cache.tools.empty()) << n;
    ASSERT_EQ(cht_ctx().dc, nullptr) << "no draw is left going; allocation " << n;
    ASSERT_EQ(g_live.load(), live) << n;
    ASSERT_EQ(draw(id), first) << n;
    ASSERT_TRUE(px == want) << "a draw after the failed one paints the same; allocation " << n;
  }
  EXPECT_GT(n, 1) << "a draw allocates";
  ASSERT_LT(n, MAX_POINTS);
}

TEST_F(ChtGuardTest, GeographicQueriesThatRunOutAnswerMinusOne) {
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("sample6.tcl", 1, nullptr, &id), 1);
  int32_t x = 0, y = 0;
  ASSERT_EQ(cht_vec_geo_to_xy(id, 38, -90, &x, &y), 1);
  const int32_t want_x = x, want_y = y;
  const int64_t live = g_live.load();
  int32_t res = 0;
  ASSERT_TRUE(with_failure_at(1, [&] { res = cht_vec_geo_to_xy(id, 38, -90, &x, &y); }))
      << "the projection is made for the query";
  EXPECT_EQ(res, CHT_NO_MEMORY);
  EXPECT_EQ(cht_ctx().setup_err.code, CHT_NO_MEMORY);
  EXPECT_EQ(g_fatals, 1);
  EXPECT_EQ(g_live.load(), live);
  int32_t x2 = 0, y2 = 0;
  EXPECT_EQ(cht_vec_geo_to_xy(id, 38, -90, &x2, &y2), 1);
  EXPECT_EQ(x2, want_x);
  EXPECT_EQ(y2, want_y);
}

TEST_F(ChtGuardTest, AnOpenThatRunsOutEndsThroughTheFatalExitAndTheCloseGivesItAllBack) {
  ASSERT_EQ(cht_vec_close(), 1);
  const int64_t live = g_live.load();
  int64_t n = 1;
  for (; n < MAX_POINTS; ++n) {
    int32_t res = 0;
    if (!with_failure_at(n, [&] { res = cht_vec_open("jeppesen.tfl", "jeppesen.tls", "lssdef.tcl", 0); })) break;
    ASSERT_EQ(res, CHT_NO_MEMORY) << "failing allocation " << n;
    ASSERT_EQ(g_fatals, int(n)) << n;
    if (cht_vec_is_open()) {
      ASSERT_EQ(cht_vec_close(), 1) << n;
    }
    ASSERT_EQ(g_live.load(), live) << "the tables read so far are given back; allocation " << n;
  }
  EXPECT_GT(n, 10) << "an open reads three files into tables";
  ASSERT_LT(n, MAX_POINTS);
  EXPECT_TRUE(cht_vec_is_open());
}

}  // namespace
