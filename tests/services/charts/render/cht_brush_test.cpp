// The brush cache: brushes are created once, kept most recent first up to nine, and selected into
// the draw's device context with the colour the palette gives.
#include "cht_brush.h"

#include <gtest/gtest.h>

#include "cht_ctx.h"
#include "cht_rend_fixture.h"
#include "gfx.h"

using namespace rend_test;

namespace {

// Drives one cache against a small device context. Two things are observed: the fill colour in the
// canvas shows whether a selection took place, and the bytes used in the big pool show whether a
// brush was created or deleted.
class ChtBrushTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    cache.dc = &dc;
    for (uint32_t i = 0; i < 20; ++i) palette.append(0x10203 * (i + 1));
    // Taken last, so that what the set-up itself allocates is not counted as brushes.
    base_bytes = mal_get_user_bytes(TestPools::get().big);
  }
  void TearDown() override {
    cht_brush_cache_empty(&cache);
    EXPECT_EQ(mal_get_user_bytes(TestPools::get().big), base_bytes) << "every brush deleted";
  }
  cht_brush_tool request(uint8_t colour, int32_t style = 0, int32_t hatch_kind = -1, int32_t hatch_c = 0) {
    cht_brush b;
    b.colour = colour;
    b.style = style;
    b.hatch.kind = hatch_kind;
    b.hatch.c = hatch_c;
    cht_brush_tool t;
    // Building a request creates no brush; the handle stays null until the tool is created or
    // selected through a cache.
    cht_brush_tool_init(&t, b, &palette);
    return t;
  }
  // Selects through the cache as the renderer does; the request never keeps a brush.
  void select(cht_brush_tool t) {
    cht_brush_cache_select(&cache, &t);
    // A tool still marked as owner is released here. Once the cached copy has taken over
    // ownership, destroying the request as well would delete the brush the cache still uses.
    if (t.owned) cht_brush_tool_destroy(&t);
  }
  // A mark the next selection overwrites.
  void mark() { dc.canvas.fill_fg = 0x1234; }
  uint16_t fill() const { return dc.canvas.fill_fg; }
  // The palette's colour goes through the same colour function that the test hooks install, giving
  // the value expected in the canvas. The qualifier is needed because the parameter hides the
  // function's name.
  uint16_t index_of(uint8_t colour) const { return uint16_t(rend_test::colour(palette.colour(colour))); }

  // Must be declared before bm, whose initializer takes the address of this storage.
  std::vector<uint8_t> px = std::vector<uint8_t>(32 * 32);
  GFX_bm bm{px.data(), 32, 32, 8, 0, 32};
  cht_mf_dc dc{};
  cht_palette palette;
  cht_brush_cache cache;
  int32_t base_bytes = 0;
};

TEST_F(ChtBrushTest, FreshToolOwnsItsFutureBrush) {
  cht_brush_tool t = request(4, 0, 3, 9);
  EXPECT_EQ(t.handle, nullptr);
  EXPECT_EQ(t.owned, 1);
  EXPECT_EQ(t.palette, &palette);
  EXPECT_EQ(t.rec.colour, 4);
  EXPECT_EQ(t.rec.hatch.c, 9);
}

TEST_F(ChtBrushTest, FreshPenToolLikewise) {
  cht_pen_tool t;
  // Owner and handle start with wrong values, so the checks prove that the initialization writes
  // both.
  t.owned = 0;
  t.handle = &t;
  cht_pen_tool_init(&t, cht_pen{4, 3, 5, 1}, &palette);
  EXPECT_EQ(t.handle, nullptr);
  EXPECT_EQ(t.owned, 1);
  EXPECT_EQ(t.palette, &palette);
  EXPECT_EQ(t.rec.colour, 4);
  EXPECT_EQ(t.rec.width, 3);
  EXPECT_EQ(t.rec.style, 5);
  EXPECT_EQ(t.rec.scale_width, 1);
}

TEST_F(ChtBrushTest, SameBrushTwiceIsCreatedAndSelectedOnce) {
  select(request(3));
  ASSERT_EQ(cache.tools.size(), 1u);
  cht_mf_brush* first = cache.tools.front().handle;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.tools.front().owned, 1) << "the cached copy owns the brush";
  EXPECT_EQ(fill(), index_of(3));
  const int32_t bytes = mal_get_user_bytes(TestPools::get().big);
  // With the mark in place, an unchanged fill colour proves the selection was skipped; comparing
  // with the brush's own colour could not tell the difference.
  mark();
  select(request(3));
  EXPECT_EQ(fill(), 0x1234) << "not selected again";
  EXPECT_EQ(cache.tools.size(), 1u);
  EXPECT_EQ(cache.tools.front().handle, first);
  EXPECT_EQ(mal_get_user_bytes(TestPools::get().big), bytes) << "not created again";
}

TEST_F(ChtBrushTest, TenBrushesKeepNineTheFirstDeleted) {
  select(request(0));
  // The cost of one brush serves as the unit for counting those alive. After ten different
  // colours, 9 * one means that colour 0, the least recently used, was deleted and not merely
  // dropped from the list.
  const int32_t one = mal_get_user_bytes(TestPools::get().big) - base_bytes;
  ASSERT_GT(one, 0);
  for (uint8_t c = 1; c < 10; ++c) select(request(c));
  ASSERT_EQ(cache.tools.size(), 9u);
  EXPECT_EQ(mal_get_user_bytes(TestPools::get().big) - base_bytes, 9 * one) << "the evicted brush was deleted";
  uint8_t expect = 9;
  for (const cht_brush_tool& t : cache.tools) EXPECT_EQ(t.rec.colour, expect--) << "most recent first";
  EXPECT_EQ(fill(), index_of(9));
}

TEST_F(ChtBrushTest, CachedBrushMovesToTheFrontAndIsSelectedAgain) {
  for (uint8_t c : {1, 2, 3}) select(request(c));
  // The order is now 3, 2, 1, so the last entry is the brush of colour 1. Asking for it again
  // gives 1, 3, 2, and it must be selected anew because 3 was current.
  cht_mf_brush* one = cache.tools.back().handle;
  const int32_t bytes = mal_get_user_bytes(TestPools::get().big);
  mark();
  select(request(1));
  EXPECT_EQ(fill(), index_of(1));
  ASSERT_EQ(cache.tools.size(), 3u);
  EXPECT_EQ(cache.tools.front().handle, one);
  EXPECT_EQ(cache.tools.front().owned, 1) << "still owned by the cache";
  EXPECT_EQ(cache.tools.back().rec.colour, 2);
  EXPECT_EQ(mal_get_user_bytes(TestPools::get().big), bytes) << "no new brush";
}

TEST_F(ChtBrushTest, EqualityLooksAtColourStyleAndFirstHatchWord) {
  struct Case {
    cht_brush_tool other;
    bool same;
    const char* what;
  };
  // The arguments are colour 5, style 15, first hatch word 1 and third hatch word 7. Each case
  // changes exactly one of them.
  const cht_brush_tool a = request(5, 15, 1, 7);
  const Case cases[] = {
      {request(5, 15, 1, 8), true, "third hatch word differs"},
      {request(6, 15, 1, 7), false, "colour"},
      {request(5, 14, 1, 7), false, "style"},
      {request(5, 15, 0, 7), false, "first hatch word"},
  };
  for (const Case& c : cases) EXPECT_EQ(cht_brush_tool_same(a, c.other), c.same) << c.what;
  select(request(5, 15, 1, 7));
  select(request(5, 15, 1, 8));
  EXPECT_EQ(cache.tools.size(), 1u);
}

TEST_F(ChtBrushTest, HollowStylesAndSolidColours) {
  struct Case {
    int32_t style;
    // Of the styles tried, 1, 8, 14 and 15 give a hollow brush, while 0, 16 and 0x30 give a solid
    // one.
    bool hollow;
  } cases[] = {{0, false}, {1, true}, {8, true}, {14, true}, {15, true}, {16, false}, {0x30, false}};
  for (const Case& c : cases) {
    cht_brush_tool t = request(2, c.style);
    ASSERT_EQ(cht_brush_tool_create(&t), 1);
    EXPECT_EQ(t.handle->style, c.hollow ? 1 : 0) << c.style;
    EXPECT_EQ(t.handle->color, palette.colour(2));
    // Without the mark, a hollow brush that left the canvas untouched could pass on a value from
    // the round before; selecting it has to write GFX_NONE.
    mark();
    EXPECT_EQ(cht_brush_tool_select(&t, &dc), 1);
    EXPECT_EQ(fill(), c.hollow ? GFX_NONE : index_of(2)) << c.style;
    cht_brush_tool_destroy(&t);
  }
}

TEST_F(ChtBrushTest, FailedCreateIsStillCachedAndShowsAsThePendingError) {
  // The hooks name the small pool for the layer's allocations, so draining that pool makes brush
  // creation fail without disturbing the big one.
  const cht_mf_hooks h{TestPools::get().small, font_dir, font_face, ppi, colour, open_file, read_file, seek_file,
                       close_file, done, nullptr};
  cht_mf_set_hooks(&h);
  {
    PoolDrain dry(TestPools::get().small);
    cht_mf_clear_error();
    select(request(4));
    EXPECT_EQ(cht_mf_get_error(), -(6 * 256 + CHT_MF_NOMEM));
    // The failed brush keeps its place in the cache with a null handle, and emptying the cache
    // below has to cope with such an entry.
    ASSERT_EQ(cache.tools.size(), 1u);
    EXPECT_EQ(cache.tools.front().handle, nullptr);
  }
  cht_brush_cache_empty(&cache);
  EXPECT_TRUE(cache.tools.empty());
}

TEST_F(ChtBrushTest, ContextCacheFollowsTheDrawTargets) {
  cht_draw_parms p;
  p.dc = &dc;
  // Gives the context's own cache its device context and palette; the fixture's cache is not
  // involved in this test.
  cht_ctx_set_targets(&p, &palette);
  cht_brush b;
  b.colour = 7;
  cht_select_brush(b);
  cht_select_brush(b);
  EXPECT_EQ(cht_ctx().brushes.tools.size(), 1u);
  EXPECT_EQ(fill(), index_of(7));
  cht_ctx_empty_caches();
  EXPECT_TRUE(cht_ctx().brushes.tools.empty());
  EXPECT_EQ(cht_ctx().brushes.dc, &dc) << "emptying keeps the target";
  cht_select_brush(b);
  // Releasing goes further than emptying: the brushes go and the device context is forgotten too,
  // so the targets must be set again before the next draw.
  cht_ctx_release_tools();
  EXPECT_TRUE(cht_ctx().brushes.tools.empty());
  EXPECT_EQ(cht_ctx().brushes.dc, nullptr);
}

}  // namespace
