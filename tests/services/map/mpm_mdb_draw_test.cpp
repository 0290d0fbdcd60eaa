// The base map's features on a navigation map view of the kernel test double: the demo basemap
// in region 7, a view centred at 39 N 95 W drawn by the drawing task and composed, against its
// reference picture (ImageMagick's compare -metric AE gives 0): black land, grey state borders
// and highways, white interstates, city marks and city names; a wider view with the Great Lakes'
// and the Gulf's water; the class settings that decide which features are fetched and named;
// and the city names held by the label placement, read back from their tile, none overlapping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "mdb/mdb_demo_basemap.h"
#include "fake_fixture.h"
#include "mdb_db_lst.h"
#include "mdb_ftr_lbl.h"
#include "mdb_lbl.h"
#include "mdb_tile.h"
#include "mdb_tile_get.h"
#include "mdb_tile_rec.h"
#include "mdb_img.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_lbl.h"
#include "mpm_mdb_draw.h"
#include "mpm_mdb_ftr.h"
#include "mpm_utl.h"
#include "ref_picture.h"

namespace {

constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

class MpmMdbDraw : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
    ASSERT_GT(mdb_lst_tile_cnt(0), 0);
  }
  uint8_t map_view(float metres_per_px) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    rqst(MPM_RQ_CNFG, f);
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = scir(39.0);
    v->ptr_lon = scir(-95.0);
    for (float& s : v->range_tbl) s = metres_per_px;
    v->prj.range_idx = 12;
    return id;
  }
  static void draw_and_compose(uint8_t id) {
    mpm_view* v = mpm_view_get(id);
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ctrl(0, id);
  }
  static uint8_t at(const mpm_view* v, int x, int y) {
    return static_cast<const uint8_t*>(mpm_rgn)[y * v->out_bm.stride + x];
  }
  // Pixels of each palette index in the composed picture.
  static std::vector<uint32_t> histogram(const mpm_view* v) {
    std::vector<uint32_t> n(256, 0);
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) ++n[at(v, x, y)];
    return n;
  }
  // The names held after the base map's lines and points of the view were drawn once more on a
  // canvas of the view's drawing slot (the whole drawing places and then draws them).
  static std::vector<std::string> held_names(mpm_view* v) {
    mpm_lbl_clear(v);
    GFX_ctx& ctx = mpm_slots[v->slot].ctx;
    for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i) mpm_mdb_draw_lines_pts(v, &ctx, v->areas[i].level);
    std::vector<std::string> names;
    for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
      for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) {
        const mpm_lbl& e = mpm_lbl_lists_g.lbl[c][i];
        char t[64] = {};
        uint32_t ofst = e.item;
        EXPECT_EQ(mdb_tile_select(&v->tile_ctx, static_cast<uint16_t>(e.tile)), 0);
        EXPECT_EQ(mdb_ftr_label(&v->tile_ctx, &ofst, MDB_LBL_REQ_OFST, t, sizeof t, MDB_LBL_SHORT), 0);
        names.push_back(t);
      }
    return names;
  }
  static uint32_t held_overlaps() {
    std::vector<const mpm_lbl*> all;
    for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
      for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) all.push_back(&mpm_lbl_lists_g.lbl[c][i]);
    uint32_t n = 0;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) n += mpm_lbl_overlap(*all[i], *all[j]);
    return n;
  }
  // The same between the orientation box at the top and the range box at the bottom.
  static std::vector<uint32_t> map_histogram(const mpm_view* v) {
    std::vector<uint32_t> n(256, 0);
    for (int y = 30; y < v->dsp_h - 32; ++y)
      for (int x = 0; x < v->dsp_w; ++x) ++n[at(v, x, y)];
    return n;
  }
  static std::vector<uint8_t> composed(const mpm_view* v) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < v->dsp_h; ++y)
      for (int x = 0; x < v->dsp_w; ++x) {
        const uint8_t g = static_cast<uint8_t>(at(v, x, y) * 15);
        rgba.insert(rgba.end(), {g, g, g, 255});
      }
    return rgba;
  }
};

TEST_F(MpmMdbDraw, TheMapAt39N95WShowsLandLakesBordersRoadsAndCities) {
  const uint8_t id = map_view(250.0f);
  draw_and_compose(id);
  mpm_view* v = view(id);
  ASSERT_TRUE(v->drawn);
  ASSERT_GT(v->area_cnt, 0);
  // Land covers the view (near 39 N 95 W only the demo airports' rivers and lake); state
  // borders in grey 7, interstates and city marks in white 16.
  const std::vector<uint32_t> n = histogram(v);
  EXPECT_GT(n[0], 480u * 400u * 8 / 10) << "black land";
  EXPECT_GT(n[13], 0u) << "the river and the lake";
  EXPECT_LT(n[13], 480u * 400u / 100) << "no other water in the view";
  EXPECT_GT(n[7], 400u) << "state borders";
  EXPECT_GT(n[16], 1000u) << "interstates and cities";
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "mdb_basemap_39n95w", v->dsp_w, v->dsp_h, composed(v));
}

TEST_F(MpmMdbDraw, AWideViewShowsTheWaterOfTheLakesAndTheGulf) {
  const uint8_t id = map_view(4000.0f);
  mpm_view* v = view(id);
  v->ptr_lat = scir(36.0);
  v->ptr_lon = scir(-91.0);
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  const std::vector<uint32_t> n = histogram(v);
  EXPECT_GT(n[13], 2000u) << "water";
  EXPECT_GT(n[0], 20000u) << "land";
  expect_reference_picture(ORL_OVL_REF, ORL_TEST_OUT, "mdb_basemap_wide", v->dsp_w, v->dsp_h, composed(v));
}

// The longest straight edge between land (0) and water (13) along a row or a column of the
// composed picture: a coastline is never straight for long, the edge of a tile's data is.
uint32_t longest_straight_shore(const std::function<uint8_t(int, int)>& px, int w, int h) {
  auto shore = [](uint8_t a, uint8_t b) { return (a == 0 && b == 13) || (a == 13 && b == 0); };
  uint32_t longest = 0;
  for (int x = 1; x < w; ++x)
    for (int y = 0, run = 0; y < h; ++y) {
      run = shore(px(x - 1, y), px(x, y)) ? run + 1 : 0;
      longest = std::max(longest, static_cast<uint32_t>(run));
    }
  for (int y = 1; y < h; ++y)
    for (int x = 0, run = 0; x < w; ++x) {
      run = shore(px(x, y - 1), px(x, y)) ? run + 1 : 0;
      longest = std::max(longest, static_cast<uint32_t>(run));
    }
  return longest;
}

// At the map's largest range (range index 28, 2000 NM) around 39 N 95 W, at 10 km a pixel, the
// demo basemap reaches every edge of the view: its land, the water of the Gulf of Mexico and the
// Atlantic, and no straight edge between land and water where its data would end.
TEST_F(MpmMdbDraw, AtTheLargestRangeTheDemoBasemapReachesEveryEdgeOfTheView) {
  const uint8_t id = map_view(10000.0f);
  mpm_view* v = view(id);
  v->prj.range_idx = MPM_RANGES - 1;
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  const std::vector<uint32_t> n = map_histogram(v);
  const uint32_t all = 480u * (400u - 62u);
  EXPECT_GT(n[0], all / 3) << "land";
  EXPECT_GT(n[13], all / 20) << "water";
  EXPECT_LT(longest_straight_shore([&](int x, int y) { return at(v, x, y); }, v->dsp_w, v->dsp_h), 40u);
}

// With the demo airport diagrams in region 25 beside the basemap, the base map stays the map
// under the aircraft at every detail, and the diagrams' tile joins it in the view's area list:
// at 50 m and at 8 m a pixel the land is drawn, not the water under the products, and at 8 m
// the runways of the airport at 39 N 95 W lie on it.
TEST_F(MpmMdbDraw, WithTheAirportDiagramsTheBaseMapIsStillTheMapUnderTheAircraft) {
  std::ifstream in(DEMO_RAMPGLIDE, std::ios::binary);
  const kf::bytes diagrams((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(diagrams.empty()) << DEMO_RAMPGLIDE;
  kf::rgn_set(25, diagrams);
  mdb_img_updt_rgn_status();
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  const uint8_t id = map_view(50.0f);
  mpm_view* v = view(id);
  for (const float metres_per_px : {50.0f, 8.0f}) {
    for (float& s : v->range_tbl) s = metres_per_px;
    v->prj.range_idx = metres_per_px < 10.0f ? 2 : 12;   // 500 ft or 5 NM: the classes of each range
    draw_and_compose(id);
    ASSERT_TRUE(v->drawn);
    EXPECT_EQ(v->db_area_id >> 13, 0) << "the basemap's tile is the database area, at " << metres_per_px;
    bool diagrams_listed = false;
    for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i) diagrams_listed |= (v->areas[i].tile >> 13) == 1;
    EXPECT_TRUE(diagrams_listed) << metres_per_px;
    const std::vector<uint32_t> n = map_histogram(v);
    EXPECT_LT(n[13], 480u * 300u / 50) << "no water but the Kansas River north of the airport, at " << metres_per_px;
    EXPECT_GT(n[0], 480u * 300u / 2) << "black land, at " << metres_per_px;
    if (metres_per_px < 10.0f) {
      EXPECT_EQ(at(v, v->dsp_w / 2, v->dsp_h / 2 - 40), 7) << "a runway north of the centre";
    }
  }
}

// Every pixel of the view's drawing canvas, by palette index.
std::vector<uint32_t> canvas_histogram(const GFX_ctx& ctx) {
  std::vector<uint32_t> n(256, 0);
  for (int y = 0; y < ctx.bm->height; ++y)
    for (int x = 0; x < ctx.bm->width; ++x) ++n[ctx.bm->pixels[y * ctx.bm->stride + x]];
  return n;
}

// A tile of the airport-diagram volume (region 25) draws only the airport surfaces (area type
// 0x8E) in their own pass, any other tile every area type but them: with the basemap copied into
// region 25, its tile there draws none of its lakes and sea in either pass, while the same tile
// of region 7 draws them in the base pass and nothing in the surfaces' pass; the demo diagrams'
// tile draws its surfaces in their pass.
TEST_F(MpmMdbDraw, TilesOfTheAirportDiagramVolumeDrawOnlyTheirSurfacesAndTheOthersEveryOtherArea) {
  const auto bytes_of = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    return kf::bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto use_rgn25 = [&](const char* path) {
    const kf::bytes img = bytes_of(path);
    ASSERT_FALSE(img.empty()) << path;
    kf::rgn_set(25, img);
    mdb_img_updt_rgn_status();
    mdb_lst_clear();
    mdb_bld_db_lst_build();
  };
  use_rgn25(DEMO_BASEMAP);
  // The wide view over the lakes and the Gulf.
  const uint8_t id = map_view(4000.0f);
  mpm_view* v = view(id);
  v->ptr_lat = scir(36.0);
  v->ptr_lon = scir(-91.0);
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  GFX_ctx& ctx = mpm_slots[v->slot].ctx;
  // The basemap's tile there on either volume.
  const uint16_t best = mdb_tile_best(scir(36.0), scir(-91.0), v->prj.finest_bits, 2, nullptr);
  ASSERT_NE(best, 0xFFFF);
  const auto on_volume = [&](uint32_t vol) {
    for (uint16_t t = 0; t < mdb_lst_tile_cnt(vol); ++t) {
      const auto idx = static_cast<uint16_t>(vol << 13 | t);
      if (mdb_tile_id(idx) == mdb_tile_id(best)) return idx;
    }
    return uint16_t{0xFFFF};
  };
  const uint16_t base = on_volume(0), copy = on_volume(1);
  ASSERT_NE(base, 0xFFFF);
  ASSERT_NE(copy, 0xFFFF) << "the basemap's tile in region 25";
  ASSERT_FALSE(mdb_tile_on_rgn25(base));
  ASSERT_TRUE(mdb_tile_on_rgn25(copy));

  const auto passes = [&](uint16_t tile) {
    v->area_cnt = 1;
    v->areas[0].level = 0;
    v->areas[0].tile = tile;
    ctx.bg_color = 99;
    GFX_clear(&ctx);
    mpm_mdb_draw_areas(v, &ctx);
    const std::vector<uint32_t> base_pass = canvas_histogram(ctx);
    ctx.bg_color = 99;
    GFX_clear(&ctx);
    mpm_mdb_draw_apt_areas(v, &ctx, 0);
    return std::make_pair(base_pass, canvas_histogram(ctx));
  };
  const uint32_t all = static_cast<uint32_t>(ctx.bm->width) * static_cast<uint32_t>(ctx.bm->height);
  const auto on_copy = passes(copy);
  EXPECT_EQ(on_copy.first[99], all) << "no lake or sea of a region-25 tile in the base pass";
  EXPECT_EQ(on_copy.second[99], all) << "and none in the surfaces' pass";
  const auto on_base = passes(base);
  EXPECT_GT(on_base.first[13], 2000u) << "the lakes and the Gulf of the region-7 tile";
  EXPECT_EQ(on_base.second[99], all) << "a region-7 tile has no part in the surfaces' pass";

  use_rgn25(DEMO_RAMPGLIDE);
  const uint16_t diagrams = static_cast<uint16_t>(1u << 13);
  ASSERT_TRUE(mdb_tile_on_rgn25(diagrams));
  v->ptr_lat = scir(39.0);
  v->ptr_lon = scir(-95.0);
  for (float& sc : v->range_tbl) sc = 8.0f;
  v->prj.range_idx = 2;
  draw_and_compose(id);
  const auto on_diagrams = passes(diagrams);
  EXPECT_EQ(on_diagrams.first[99], all) << "the diagrams draw nothing in the base pass";
  EXPECT_GT(on_diagrams.second[7], 100u) << "their runways and taxiways in the surfaces' pass";
  EXPECT_EQ(on_diagrams.second[7] + on_diagrams.second[99], all);
}

// The outline of a detailed map tile (tile kind 3) that the view does not draw: the basemap's
// tile given kind 3 in its record, drawn over a cleared canvas of a view wide enough to hold the
// whole tile as its coverage rectangle in grey 6, with its north and south edges on the rows its
// bounds project to; none without setting 3067, for a tile of the view's area list, for another
// kind, for a tile coarser than the view's detail, or below the range its class setting (class
// 22) gives.
TEST_F(MpmMdbDraw, TheOutlineOfADetailedTileOutsideTheAreaListIsItsCoverageRectangle) {
  const uint8_t id = map_view(20000.0f);
  mpm_view* v = view(id);
  draw_and_compose(id);
  ASSERT_TRUE(v->drawn);
  const uint16_t tile = mdb_tile_next(0xFFFF, 3);
  ASSERT_NE(tile, 0xFFFF);
  auto* rec = const_cast<uint8_t*>(mdb_tile_rec(tile));
  ASSERT_NE(rec, nullptr);
  uint8_t* kind = rec + MDB_TILE_INFO_AT + 10;
  const uint8_t old_kind = *kind;
  *kind = 3;
  uint8_t info[MDB_TILE_INFO_SIZE];
  ASSERT_EQ(mdb_tile_info_copy(tile, info), 0);
  GFX_ctx& ctx = mpm_slots[v->slot].ctx;
  const uint32_t all = static_cast<uint32_t>(ctx.bm->width) * static_cast<uint32_t>(ctx.bm->height);
  const auto outline = [&]() {
    ctx.bg_color = 99;
    GFX_clear(&ctx);
    mpm_mdb_draw_tile_outlines(v, &ctx);
    return all - canvas_histogram(ctx)[99];
  };
  const auto keep_list = std::make_pair(v->area_cnt, v->areas[0]);
  v->area_cnt = 0;
  v->sttng_3067 = 1;
  v->cls_range[22] = MPM_RANGE_DFLT;   // reads as 1: every range index above it
  v->prj.range_idx = 12;
  v->prj.detail_bits = info[1];
  const uint32_t drawn = outline();
  EXPECT_GT(drawn, 200u) << "the rectangle's edges";
  EXPECT_EQ(drawn, canvas_histogram(ctx)[6]) << "all of it in the outline's grey";
  // Its north and south edges where the tile's bounds fall in the view.
  int32_t north, south;
  memcpy(&north, info + 28, 4);
  memcpy(&south, info + 36, 4);
  uint32_t edges = 0;
  for (const int32_t lat : {north, south}) {
    mpm_posn p{lat, v->prj.ctr_lon};
    mpm_scrn sc{};
    mpm_utl_posn_to_scrn(v, &p, &sc);
    if (sc.y < 2 || sc.y >= ctx.bm->height - 2) continue;
    ++edges;
    uint32_t row = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int x = 0; x < ctx.bm->width; ++x) row += ctx.bm->pixels[(sc.y + dy) * ctx.bm->stride + x] == 6;
    EXPECT_GT(row, static_cast<uint32_t>(ctx.bm->width) / 4) << "an edge along row " << sc.y;
  }
  EXPECT_GE(edges, 1u) << "the view shows an edge of the tile";

  struct no_outline {
    const char* why;
    void (*set)(mpm_view*, uint8_t*, uint16_t);
  };
  const no_outline cases[] = {
      {"setting 3067 off", [](mpm_view* w, uint8_t*, uint16_t) { w->sttng_3067 = 0; }},
      {"a tile of the area list",
       [](mpm_view* w, uint8_t*, uint16_t t) {
         w->area_cnt = 1;
         w->areas[0].level = 0;
         w->areas[0].tile = t;
       }},
      {"a tile of kind 0", [](mpm_view*, uint8_t* k, uint16_t) { *k = 0; }},
      {"a tile coarser than the view's detail", [](mpm_view* w, uint8_t*, uint16_t) { ++w->prj.detail_bits; }},
      {"the class setting at the range index", [](mpm_view* w, uint8_t*, uint16_t) { w->cls_range[22] = 12; }},
  };
  for (const no_outline& c : cases) {
    v->area_cnt = 0;
    v->sttng_3067 = 1;
    v->cls_range[22] = MPM_RANGE_DFLT;
    v->prj.detail_bits = info[1];
    *kind = 3;
    c.set(v, kind, tile);
    EXPECT_EQ(outline(), 0u) << c.why;
  }
  // One range index above its setting, the outline is back.
  v->area_cnt = 0;
  v->prj.detail_bits = info[1];
  *kind = 3;
  v->cls_range[22] = 11;
  EXPECT_EQ(outline(), drawn);
  // The default setting at range index 1: only a tile lower than half the view's height.
  v->cls_range[22] = MPM_RANGE_DFLT;
  v->prj.range_idx = 1;
  const auto tile_h = static_cast<double>(int64_t{north} - south) * 0.009330691929342825;
  EXPECT_EQ(outline() > 0, tile_h < v->scale * v->dsp_h / 2) << tile_h << " m high";
  *kind = old_kind;
  v->area_cnt = keep_list.first;
  v->areas[0] = keep_list.second;
}

bool has(const std::vector<std::string>& names, const std::string& n) {
  for (const std::string& s : names)
    if (s == n) return true;
  return false;
}

TEST_F(MpmMdbDraw, CityNamesAreHeldWithoutOverlapAndReadBackFromTheirTile) {
  const uint8_t id = map_view(250.0f);
  draw_and_compose(id);
  mpm_view* v = view(id);
  ASSERT_TRUE(v->drawn);
  const std::vector<std::string> names = held_names(v);
  EXPECT_TRUE(has(names, "KANSAS CITY"));
  EXPECT_TRUE(has(names, "TOPEKA"));
  EXPECT_EQ(held_overlaps(), 0u);
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) {
      const mpm_lbl& e = mpm_lbl_lists_g.lbl[c][i];
      EXPECT_EQ(mpm_lbl_cell(v, e.x, e.y), c) << "anchored in its own cell";
      EXPECT_GE(e.priority, 0x8000) << "a map feature's priority";
    }
  // Larger cities first: Kansas City's name (a large city) wins over the towns around it.
  const size_t large = names.size();
  v->lbl_size[0] = 4;   // no text for the large cities' label class
  const std::vector<std::string> without = held_names(v);
  EXPECT_FALSE(has(without, "KANSAS CITY"));
  EXPECT_FALSE(has(without, "TOPEKA"));
  EXPECT_GT(large, 0u);
  mpm_lbl_clear(v);
}

// The marks of the map's symbol font: the large cities' square in a square (9 x 9), the towns'
// disc (7 x 7); '#' ink, '.' the ground showing through, ' ' not looked at.
const char* const LARGE_CITY_MARK[] = {
    "#########", "#.......#", "#.#####.#", "#.#####.#", "#.#####.#",
    "#.#####.#", "#.#####.#", "#.......#", "#########",
};
const char* const TOWN_MARK[] = {
    " .###. ", ".#####.", "#######", "#######", "#######", ".#####.", " .###. ",
};

// Whether the canvas shows the mark centred on (x, y): its ink white, its gaps not.
template <size_t N>
bool mark_at(const std::function<uint8_t(int, int)>& px, int x, int y, const char* const (&mark)[N]) {
  const int half = static_cast<int>(N) / 2;
  for (int r = 0; r < static_cast<int>(N); ++r)
    for (int c = 0; c < static_cast<int>(N); ++c) {
      const char m = mark[r][c];
      const uint8_t p = px(x - half + c, y - half + r);
      if ((m == '#' && p != 16) || (m == '.' && p == 16)) return false;
    }
  return true;
}

// The held label of a name, or null.
const mpm_lbl* label_named(mpm_view* v, const char* name) {
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) {
      const mpm_lbl& e = mpm_lbl_lists_g.lbl[c][i];
      char t[64] = {};
      uint32_t ofst = e.item;
      if (mdb_tile_select(&v->tile_ctx, static_cast<uint16_t>(e.tile)) != 0) continue;
      if (mdb_ftr_label(&v->tile_ctx, &ofst, MDB_LBL_REQ_OFST, t, sizeof t, MDB_LBL_SHORT) == 0 && !strcmp(t, name))
        return &e;
    }
  return nullptr;
}

TEST_F(MpmMdbDraw, EachCityIsMarkedByItsSymbolFontGlyphWithItsNameBesideTheMark) {
  const struct {
    float metres_per_px;
    uint8_t range_idx;
    double view_lat, view_lon;
    const char* name;
    double lat, lon;
    bool town;
  } cases[] = {
      {4000.0f, 12, 36.0, -91.0, "LITTLE ROCK", 34.746480, -92.289590, false},
      {1.0f, 2, 38.775, -95.186, "BALDWIN CITY", 38.775010, -95.186360, true},   // the towns: the finest level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t id = map_view(c.metres_per_px);
    mpm_view* v = view(id);
    v->ptr_lat = scir(c.view_lat);
    v->ptr_lon = scir(c.view_lon);
    v->prj.range_idx = c.range_idx;
    v->cls_range[13] = 28;   // the towns at every range
    draw_and_compose(id);
    ASSERT_TRUE(v->drawn);
    const mpm_posn pos{scir(c.lat), scir(c.lon)};
    mpm_scrn s{};
    ASSERT_EQ(mpm_utl_posn_to_scrn(v, &pos, &s), 0);
    // The view's drawing canvas, in the view's screen coordinates.
    const GFX_ctx& ctx = mpm_slots[v->slot].ctx;
    const auto px = [&ctx](int x, int y) {
      return x < 0 || y < 0 || x >= ctx.bm->width || y >= ctx.bm->height ? uint8_t{0}
                                                                          : ctx.bm->pixels[y * ctx.bm->stride + x];
    };
    // The mark lies on the point as the map level stores it: at most a few pixels from the
    // position at the finest scale.
    int cx = -1, cy = -1;
    for (int dy = -12; dy <= 12 && cx < 0; ++dy)
      for (int dx = -12; dx <= 12 && cx < 0; ++dx)
        if (c.town ? mark_at(px, s.x + dx, s.y + dy, TOWN_MARK) : mark_at(px, s.x + dx, s.y + dy, LARGE_CITY_MARK))
          cx = s.x + dx, cy = s.y + dy;
    ASSERT_GE(cx, 0) << "no mark near " << s.x << ", " << s.y;
    if (!c.town) {
      EXPECT_EQ(cx, s.x);
      EXPECT_EQ(cy, s.y);
    }
    // The name starts right of the mark and above it, by half the mark's width rounded up.
    held_names(v);
    const mpm_lbl* e = label_named(v, c.name);
    ASSERT_NE(e, nullptr);
    const int half = c.town ? 4 : 5;
    EXPECT_EQ(e->x, cx + half);
    EXPECT_EQ(e->y, cy - half);
    mpm_lbl_clear(v);
  }
}

// Whether the names are only those of the roads (their shields) and of the named water and
// street near the demo airport: no city is named.
bool only_line_and_area_names(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (!(n[0] >= 1 && n[0] <= 6) && n != "MISSOURI RIVER" && n != "KANSAS RIVER" && n != "NW BARRY RD" && n != "SMITHVILLE LAKE") return false;
  return true;
}

TEST_F(MpmMdbDraw, TheClassSettingsDecideWhichFeaturesAreDrawnAndNamed) {
  const uint8_t id = map_view(250.0f);
  mpm_view* v = view(id);
  draw_and_compose(id);
  const std::vector<uint32_t> all = map_histogram(v);
  ASSERT_GT(all[16], 1000u);
  // Setting 3067 off: only class 51 (the country borders) of the lines and points; no names.
  v->sttng_3067 = 0;
  draw_and_compose(id);
  std::vector<uint32_t> n = map_histogram(v);
  EXPECT_EQ(n[16], 0u) << "no interstates, cities or names";
  EXPECT_EQ(n[7], 0u) << "no state borders";
  EXPECT_GT(n[0], 480u * 400u * 8 / 10) << "the land stays";
  EXPECT_TRUE(held_names(v).empty());
  // Setting 3067 on, the towns' and large cities' classes (13, 12) set below the range index:
  // no city marks and no names, the roads and borders stay.
  v->sttng_3067 = 1;
  v->cls_range[12] = 11;
  v->cls_range[13] = 11;
  v->cls_range[14] = 11;
  draw_and_compose(id);
  n = map_histogram(v);
  EXPECT_TRUE(only_line_and_area_names(held_names(v)));
  EXPECT_GT(n[7], 300u) << "state borders";
  EXPECT_LT(n[16], all[16]) << "interstates only";
  EXPECT_GT(n[16], 0u);
  // Point names have their own class (8): off, the cities are drawn without names.
  v->cls_range[12] = v->cls_range[13] = v->cls_range[14] = 29;
  v->cls_range[8] = 11;
  draw_and_compose(id);
  EXPECT_TRUE(only_line_and_area_names(held_names(v)));
  EXPECT_LT(map_histogram(v)[16], all[16]);
  mpm_lbl_clear(v);
}


// ---- names of lines and areas ----

// The demo basemap's named features near the demo airport (the source's named rows) as
// {longitude, latitude} in degrees, and its interstate 29 north of Kansas City.
const std::vector<std::pair<double, double>> RIVER = {{-95.35, 39.95}, {-95.1, 39.75}, {-94.98, 39.55}, {-94.92, 39.38},
                                                      {-94.8, 39.22},  {-94.62, 39.12}, {-94.45, 39.14}, {-94.2, 39.18}};
const std::vector<std::pair<double, double>> LAKE = {{-94.64, 39.375}, {-94.58, 39.368}, {-94.52, 39.372},
                                                     {-94.47, 39.39},  {-94.45, 39.415}, {-94.48, 39.44},
                                                     {-94.53, 39.452}, {-94.59, 39.446}, {-94.63, 39.425},
                                                     {-94.65, 39.4}};
const std::vector<std::pair<double, double>> I29 = {{-94.6, 39.1}, {-95.0, 40.0}};

struct held_label {
  mpm_lbl e;
  std::string text;
};

class MpmMdbNames : public MpmMdbDraw {
 protected:
  // The labels held after the base map's areas, lines and points of the view were placed once
  // more, each with its text read back from its tile.
  static std::vector<held_label> held_labels(mpm_view* v) {
    mpm_lbl_clear(v);
    GFX_ctx& ctx = mpm_slots[v->slot].ctx;
    mpm_mdb_draw_areas(v, &ctx);
    for (uint32_t i = 0; i < v->area_cnt && i < 4; ++i) mpm_mdb_draw_lines_pts(v, &ctx, v->areas[i].level);
    std::vector<held_label> out;
    for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
      for (uint32_t i = 0; i < mpm_lbl_lists_g.cnt[c]; ++i) {
        const mpm_lbl& e = mpm_lbl_lists_g.lbl[c][i];
        char t[64] = {};
        uint32_t ofst = e.item;
        EXPECT_EQ(mdb_tile_select(&v->tile_ctx, static_cast<uint16_t>(e.tile)), 0);
        EXPECT_EQ(mdb_ftr_label(&v->tile_ctx, &ofst, MDB_LBL_REQ_OFST, t, sizeof t, MDB_LBL_SHORT), 0);
        out.push_back({e, t});
      }
    return out;
  }
  static const held_label* find(const std::vector<held_label>& all, const std::string& text) {
    for (const held_label& h : all)
      if (h.text == text) return &h;
    return nullptr;
  }
  static std::pair<double, double> scrn(const mpm_view* v, std::pair<double, double> lon_lat) {
    const mpm_posn p{scir(lon_lat.second), scir(lon_lat.first)};
    mpm_scrn s{};
    mpm_utl_posn_to_scrn(v, &p, &s);
    return {s.x, s.y};
  }
  static std::pair<double, double> centre(const mpm_lbl& e) {
    double x = 0, y = 0;
    for (const mpm_lbl_pt& c : e.corner) x += c.x / 4.0, y += c.y / 4.0;
    return {x, y};
  }
  // The direction (degrees within (-90, 90], y down) of the projected polyline's segment that
  // lies nearest the point, and that distance.
  static double line_dir(const mpm_view* v, const std::vector<std::pair<double, double>>& line, std::pair<double, double> p,
                         double* dist) {
    *dist = 1e9;
    double dir = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const auto a = scrn(v, line[i]), b = scrn(v, line[i + 1]);
      const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
      const double t = std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l2, 0.0, 1.0);
      const double d = std::hypot(a.first + t * dx - p.first, a.second + t * dy - p.second);
      if (d < *dist) *dist = d, dir = std::atan2(dy, dx) * 180.0 / M_PI;
    }
    return dir <= -90 ? dir + 180 : dir > 90 ? dir - 180 : dir;
  }
  // Whether the point lies inside the label's box (four corners in order).
  static bool in_box(const mpm_lbl& e, double x, double y) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
      const mpm_lbl_pt a = e.corner[i], b = e.corner[(i + 1) % 4];
      const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      const int s = (c > 0) - (c < 0);
      if (s && sign && s != sign) return false;
      if (s) sign = s;
    }
    return true;
  }
  // The principal direction (degrees within (-90, 90]) of the pixels of a colour inside the box.
  static double pixel_dir(const GFX_bm& bm, const mpm_lbl& e, uint8_t colour, uint32_t* n) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    *n = 0;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x)
        if (bm.pixels[y * bm.stride + x] == colour && in_box(e, x, y)) ++*n, sx += x, sy += y;
    if (!*n) return 0;
    const double mx = sx / *n, my = sy / *n;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x)
        if (bm.pixels[y * bm.stride + x] == colour && in_box(e, x, y))
          sxx += (x - mx) * (x - mx), syy += (y - my) * (y - my), sxy += (x - mx) * (y - my);
    const double d = 0.5 * std::atan2(2 * sxy, sxx - syy) * 180.0 / M_PI;
    return d <= -90 ? d + 180 : d;
  }
  static double angle_deg(const mpm_lbl& e) { return static_cast<int16_t>(e.angle) * 360.0 / 65536.0; }
  static double diff_deg(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d > 90 ? 180 - d : d;
  }
  // A view of the demo airport's surroundings: the river, the street and the lake.
  uint8_t airport_view(float metres_per_px) {
    const uint8_t id = map_view(metres_per_px);
    mpm_view* v = view(id);
    v->ptr_lat = scir(39.30);
    v->ptr_lon = scir(-94.68);
    draw_and_compose(id);
    return id;
  }
  static constexpr uint8_t RIVER_BLUE = 13, WHITE = 16, GROUND = 77;
};

TEST_F(MpmMdbNames, TheRiverTheStreetTheLakeAndTheInterstateNearTheAirportAreNamed) {
  mpm_view* v = view(airport_view(100.0f));
  const std::vector<held_label> all = held_labels(v);
  const held_label* river = find(all, "MISSOURI RIVER");
  const held_label* street = find(all, "NW BARRY RD");
  const held_label* lake = find(all, "SMITHVILLE LAKE");
  const held_label* shield = find(all, "\x01" "29");
  ASSERT_TRUE(river && street && lake && shield) << !river << !street << !lake << !shield << all.size();
  // The river and the street along their lines in the rotated roles, the street east to west.
  EXPECT_GE(river->e.font, 13);
  EXPECT_LE(river->e.font, 15);
  EXPECT_GE(street->e.font, 13);
  EXPECT_LE(street->e.font, 15);
  EXPECT_EQ(street->e.angle, 0);
  double d = 0;
  const double river_dir = line_dir(v, RIVER, centre(river->e), &d);
  EXPECT_LT(d, 12.0) << "the river's name lies along the river";
  EXPECT_LE(diff_deg(angle_deg(river->e), river_dir), 360.0 / 64 + 0.5) << "within half an angle step";
  // The lake's name upright inside the lake; the shield on the interstate.
  EXPECT_LE(lake->e.font, 3);
  EXPECT_EQ(lake->e.angle, 0);
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& p : LAKE) {
    const auto s = scrn(v, p);
    x0 = std::min(x0, s.first), x1 = std::max(x1, s.first), y0 = std::min(y0, s.second), y1 = std::max(y1, s.second);
  }
  for (const mpm_lbl_pt& c : lake->e.corner) {
    EXPECT_GE(c.x, x0 - MPM_LBL_BORDER);
    EXPECT_LE(c.x, x1 + MPM_LBL_BORDER);
    EXPECT_GE(c.y, y0 - MPM_LBL_BORDER);
    EXPECT_LE(c.y, y1 + MPM_LBL_BORDER);
  }
  line_dir(v, I29, centre(shield->e), &d);
  EXPECT_LT(d, 1.5) << "the shield sits on its road";
  EXPECT_EQ(held_overlaps(), 0u);

  // Drawn on a plain ground, the names' pixels run along their lines' directions.
  GFX_ctx& ctx = mpm_slots[v->slot].ctx;
  std::fill(ctx.bm->pixels, ctx.bm->pixels + ctx.bm->height * ctx.bm->stride, GROUND);
  held_labels(v);
  mpm_lbl_draw(v, &ctx);
  uint32_t n = 0;
  EXPECT_LE(diff_deg(pixel_dir(*ctx.bm, river->e, RIVER_BLUE, &n), river_dir), 360.0 / 64 + 4.0);
  EXPECT_GT(n, 30u) << "the river's blue name";
  EXPECT_LE(diff_deg(pixel_dir(*ctx.bm, street->e, WHITE, &n), 0.0), 4.0);
  EXPECT_GT(n, 30u) << "the street's white name";
}

TEST_F(MpmMdbNames, ANameThatDoesNotFitItsLineOrAreaOrTheViewIsNotGiven) {
  // Far out the lake is a few pixels wide: drawn, but without its name.
  mpm_view* v = view(airport_view(1500.0f));
  std::vector<held_label> all = held_labels(v);
  EXPECT_EQ(find(all, "SMITHVILLE LAKE"), nullptr);
  EXPECT_GT(histogram(v)[13], 0u) << "the lake and the river are drawn";
  // Panned in steps over the airport at several ranges, no held name of a line or an area
  // leaves the view (the names of points are anchored in it and may reach past its edge).
  uint32_t names = 0;
  for (float scale : {40.0f, 80.0f, 250.0f, 1500.0f})
    for (int step = 0; step < 12; ++step) {
      const uint8_t id = map_view(scale);
      v = view(id);
      v->ptr_lat = scir(39.1 + 0.04 * step);
      v->ptr_lon = scir(-95.0 + 0.05 * step);
      draw_and_compose(id);
      for (const held_label& h : held_labels(v)) {
        if (h.e.font < 13 && h.text[0] > 6 && h.text != "SMITHVILLE LAKE") continue;
        ++names;
        for (const mpm_lbl_pt& c : h.e.corner) {
          EXPECT_GE(c.x, 0) << h.text << " at " << scale << " m/px, step " << step;
          EXPECT_GE(c.y, 0) << h.text << " at " << scale << " m/px, step " << step;
          EXPECT_LT(c.x, v->prj_w) << h.text << " at " << scale << " m/px, step " << step;
          EXPECT_LT(c.y, v->prj_h) << h.text << " at " << scale << " m/px, step " << step;
        }
      }
      EXPECT_EQ(held_overlaps(), 0u);
      mpm_lbl_clear(v);
    }
  EXPECT_GT(names, 24u);
}
}  // namespace
