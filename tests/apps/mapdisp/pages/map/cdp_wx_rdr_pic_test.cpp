// The weather radar picture on the recording drawing double: a one-colour radial is one quad,
// at most 60 vertices a draw, colour codes without a colour draw black, bins stop at the
// picture's radius; the ring labels and the status texts; and the edge geometry and radial
// indexes against numpy's single-precision recomputation. Also the radar page's pool blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cdp_mem.h"
#include "cdp_pg_map.h"
#include "cdp_wx_rdr_pic.h"
#include "mfd_pages_fixture.h"

using mfd::row;

namespace {

// A radial of bins with the given colour codes.
void radial(iohub_dru_radial* r, const std::vector<uint8_t>& codes) {
  memset(r, 0, sizeof *r);
  r->valid = 1;
  r->pixels = static_cast<uint16_t>(codes.size());
  for (size_t b = 0; b < codes.size(); ++b) r->data[b / 2] |= static_cast<uint8_t>(b % 2 ? codes[b] : codes[b] << 4);
}

struct draw {
  int64_t count;
  std::vector<float> f;   // vertices (3 a vertex), then colours (4 a vertex)
};
std::vector<draw> draws() {
  std::vector<draw> d;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "draw_arrays" && c.args.size() == 3 && c.args[0] == 51) d.push_back({c.args[2], c.f});
  return d;
}

class RdrPic : public ::testing::Test {
 protected:
  std::unique_ptr<cdp_wx_rdr_geom> g = std::make_unique<cdp_wx_rdr_geom>();
  std::unique_ptr<iohub_dru_radial[]> recs = std::make_unique<iohub_dru_radial[]>(IOHUB_DRU_SLOTS);
  cdp_wx_rdr_batch batch{};
  void SetUp() override {
    kf::reset();
    cdp_wx_rdr_geom_init(g.get(), 0, 550, 436.0f);
  }
  void TearDown() override { kf::reset(); }
};

TEST_F(RdrPic, AOneColourRadialIsOneQuadAndRunsAreQuadsOfTheirColour) {
  radial(&recs[10], std::vector<uint8_t>(500, 3));
  EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 10, 10, &batch), 1u);
  auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].count, 4);
  ASSERT_EQ(d[0].f.size(), 4u * 7);
  // Near and far ends on edge 10, then on edge 11 half a pixel to the right.
  EXPECT_FLOAT_EQ(d[0].f[0], g->pts[10][0][0]);
  EXPECT_FLOAT_EQ(d[0].f[4], g->pts[10][500][1]);
  EXPECT_FLOAT_EQ(d[0].f[6], g->pts[11][500][0] + 0.5f);
  for (int v = 0; v < 4; ++v) {
    const float* c = &d[0].f[12 + 4 * v];
    EXPECT_EQ((std::vector<float>(c, c + 4)), (std::vector<float>{1, 0, 0, 1})) << "red";
  }
  kf::clear_gdi_calls();
  std::vector<uint8_t> codes(30, 1);
  codes.insert(codes.end(), 20, 9);   // no colour of its own: black
  codes.insert(codes.end(), 10, 2);
  radial(&recs[20], codes);
  EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 20, 20, &batch), 3u);
  d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].count, 12);
  const float* black = &d[0].f[12 * 3 + 4 * 4];
  EXPECT_EQ((std::vector<float>(black, black + 4)), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(RdrPic, AtMostSixtyVerticesADrawAndBinsStopAtTheRadius) {
  std::vector<uint8_t> two(100, 1);
  two.insert(two.end(), 100, 2);
  for (uint32_t i = 0; i < 20; ++i) radial(&recs[i], two);
  EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 0, 19, &batch), 40u);
  std::vector<int64_t> counts;
  for (const draw& d : draws()) counts.push_back(d.count);
  EXPECT_EQ(counts, (std::vector<int64_t>{60, 60, 40}));
  // A radial of more bins than the radius ends at the radius; indexes past 256 are not drawn.
  kf::clear_gdi_calls();
  radial(&recs[256], std::vector<uint8_t>(2000, 4));
  EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 256, 400, &batch), 1u);
  const auto d = draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FLOAT_EQ(d[0].f[4], g->pts[256][550][1]);
}

// A radial's bins end at the first of its own bin count, the picture's radius and the 608 edge
// points (a radius the picture cannot show still draws), never past the record's data; the far
// end is the far side of the last bin, held to the last edge point.
TEST_F(RdrPic, BinsStopAtTheRadiusTheEdgePointsOrTheRadialsOwnCount) {
  struct {
    uint16_t radius, pixels;
    uint32_t far;   // the far end's edge point
  } const rows[] = {
      {550, 2000, 550}, {550, 300, 300}, {700, 2000, 607}, {700, 608, 607}, {1000, 650, 607}, {608, 607, 607},
      {608, 606, 606},
  };
  for (const auto& r : rows) {
    cdp_wx_rdr_geom_init(g.get(), 0, r.radius, 436.0f);
    ASSERT_LE(cdp_wx_rdr_max_bins(g.get()), 608u);
    ASSERT_LE(cdp_wx_rdr_max_bins(g.get()), 2u * sizeof recs[0].data) << "within the record's data";
    radial(&recs[30], std::vector<uint8_t>(r.pixels, 4));
    kf::clear_gdi_calls();
    EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 30, 30, &batch), 1u) << r.radius << " " << r.pixels;
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].count, 4);
    EXPECT_FLOAT_EQ(d[0].f[3], g->pts[30][r.far][0]) << r.radius << " " << r.pixels;
    EXPECT_FLOAT_EQ(d[0].f[4], g->pts[30][r.far][1]) << r.radius << " " << r.pixels;
  }
}

// Each run's quad covers its bins whole: bin k lies between edge points k and k + 1, so a
// single bin shows as a one-pixel quad and a run of n bins is n pixels long; an empty record is
// blacked over every bin of the radial.
TEST_F(RdrPic, ARunsQuadCoversItsBinsWhole) {
  struct span {
    uint32_t near, far;
  };
  struct {
    uint8_t profile;
    std::vector<uint8_t> codes;   // empty: no valid record
    std::vector<span> quads;
  } const rows[] = {
      {0, {3}, {{0, 1}}},
      {0, {1, 2, 2, 2, 3}, {{0, 1}, {1, 4}, {4, 5}}},
      {0, {0, 0, 5, 0, 6, 6}, {{0, 2}, {2, 3}, {3, 4}, {4, 6}}},
      {1, {4, 1, 1}, {{0, 1}, {1, 3}}},
      {0, {}, {{0, 550}}},
  };
  for (const auto& r : rows) {
    cdp_wx_rdr_geom_init(g.get(), r.profile, 550, 436.0f);
    const uint32_t i = 40;
    if (r.codes.empty())
      memset(&recs[i], 0, sizeof recs[i]);
    else
      radial(&recs[i], r.codes);
    kf::clear_gdi_calls();
    EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), i, i, &batch), r.quads.size());
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].count, static_cast<int64_t>(4 * r.quads.size()));
    const float dx = r.profile ? 0.0f : 0.5f, dy = r.profile ? -0.5f : 0.0f;
    for (size_t q = 0; q < r.quads.size(); ++q) {
      const span s = r.quads[q];
      const float want[4][2] = {{g->pts[i][s.near][0], g->pts[i][s.near][1]},
                                {g->pts[i][s.far][0], g->pts[i][s.far][1]},
                                {g->pts[i + 1][s.far][0] + dx, g->pts[i + 1][s.far][1] + dy},
                                {g->pts[i + 1][s.near][0] + dx, g->pts[i + 1][s.near][1] + dy}};
      for (size_t v = 0; v < 4; ++v) {
        const float* got = &d[0].f[3 * (4 * q + v)];
        EXPECT_FLOAT_EQ(got[0], want[v][0]) << "profile " << int{r.profile} << " quad " << q << " vertex " << v;
        EXPECT_FLOAT_EQ(got[1], want[v][1]) << "profile " << int{r.profile} << " quad " << q << " vertex " << v;
      }
    }
  }
}

TEST_F(RdrPic, RingLabelsAndStatusTexts) {
  struct {
    uint8_t code;
    const char* rings[4];
  } const rows[] = {
      {1, {"", "", "", "2.5"}},   {2, {"", "2.5", "", "5"}},       {4, {"2.5", "5", "7.5", "10"}},
      {16, {"10", "20", "30", "40"}}, {128, {"80", "160", "240", "320"}}, {129, {"", "", "", ""}},
  };
  for (const auto& r : rows)
    for (uint32_t k = 1; k <= 4; ++k) {
      char t[16];
      const bool has = cdp_wx_rdr_ring_label(k, r.code, t, sizeof t);
      EXPECT_STREQ(has ? t : "", r.rings[k - 1]) << int{r.code} << " ring " << k;
    }
  EXPECT_STREQ(cdp_wx_rdr_status(1, 550, 1, 8, 0), "RDR FAULT");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 499, 0, 8, 0), "BAD CONFIG");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 601, 0, 8, 0), "BAD CONFIG");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 500, 1, 8, 0), "RADAR FAIL");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 600, 0, 9, 0), "OFF");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 550, 0, 8, 12), "WARM-UP");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 550, 0, 6, 0), "STANDBY");
  EXPECT_STREQ(cdp_wx_rdr_status(0, 550, 0, 8, 0), "");
  // The radials draw with a radius the picture cannot show.
  cdp_wx_rdr_geom_init(g.get(), 0, 499, 436.0f);
  radial(&recs[5], std::vector<uint8_t>(300, 1));
  EXPECT_EQ(cdp_wx_rdr_draw_radials(g.get(), recs.get(), 5, 5, &batch), 1u);
}

TEST_F(RdrPic, EdgesRadialIndexesAndRingAnchorsAgreeWithNumpy) {
  if (system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "python3-numpy is needed";
  const std::string dir = kf::root();
  const std::string idx_path = dir + "/rdr_idx.txt";
  FILE* ix = fopen(idx_path.c_str(), "w");
  ASSERT_NE(ix, nullptr);
  for (uint8_t p : {0, 1})
    for (float deg : {-50.0f, -45.0f, -30.0f, -12.25f, -0.3f, 0.0f, 0.3f, 7.75f, 30.0f, 44.9f, 45.0f, 60.0f})
      fprintf(ix, "%d %.9g %u\n", p, static_cast<double>(deg), cdp_wx_rdr_radial_idx(p, deg));
  fclose(ix);
  for (const auto& [profile, radius] : {std::pair<uint8_t, uint16_t>{0, 550}, {1, 600}, {0, 500}}) {
    cdp_wx_rdr_geom_init(g.get(), profile, radius, 436.0f);
    const std::string pts = dir + "/rdr_pts.bin";
    FILE* f = fopen(pts.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const uint8_t hdr[4] = {profile, 0, 0, 0};
    const float rf[2] = {static_cast<float>(radius), 436.0f};
    fwrite(hdr, 1, 4, f);
    fwrite(rf, 4, 2, f);
    fwrite(g->pts, sizeof g->pts, 1, f);
    fclose(f);
    const std::string anc_path = dir + "/rdr_anchors.txt";
    FILE* an = fopen(anc_path.c_str(), "w");
    ASSERT_NE(an, nullptr);
    for (uint32_t k = 1; k <= 4; ++k) {
      int32_t x = 0, y = 0;
      ASSERT_TRUE(cdp_wx_rdr_ring_anchor(g.get(), k, 813, 60, &x, &y));
      fprintf(an, "%u %d %d\n", k, x, y);
    }
    fclose(an);
    const std::string cmd = "/usr/bin/python3 " ORACLE_PY " " + pts + " " + idx_path + " " + anc_path;
    EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
  }
}

class RdrPage : public MfdTask {};

TEST_F(RdrPage, OpensAndClosesLeaveThePoolAsTheyFoundIt) {
  void* mark = nullptr;
  for (int i = 0; i < 100; ++i) {
    cdp_main_goto_page(ctx(), 0, row("WEATHER RADAR"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("WEATHER RADAR")) << i;
    ASSERT_NE(static_cast<cdp_map_rdr_data*>(ctx()->top->data)->geom, nullptr);
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    if (i == 0) mark = cdp_mem_next_free();
    ASSERT_EQ(cdp_mem_next_free(), mark) << i;
  }
}

// The page's state and picture geometry stay within the 1,274,412 bytes the page is given, about
// half the multi-function display's 2,508,800-byte pool; the open takes them, the radial store
// and the page's own records, and nothing else.
TEST_F(RdrPage, ItsBlocksStayWithinItsShareOfThePool) {
  constexpr size_t PAGE_BYTES = 1274412, MFD_POOL = 2508800;
  ASSERT_EQ(cdp_app_cnst_rec.pool_size, MFD_POOL) << "the test application's pool is the display's";
  const size_t state = sizeof(cdp_map_rdr_data) + sizeof(cdp_wx_rdr_geom);
  const size_t store = sizeof(iohub_dru_radial) * IOHUB_DRU_SLOTS;
  EXPECT_LE(state, PAGE_BYTES);
  EXPECT_EQ(store, 257u * 1052u);
  const uint8_t* before = cdp_mem_next_free();
  cdp_main_goto_page(ctx(), 0, row("WEATHER RADAR"), 0);
  run();
  ASSERT_EQ(ctx()->top->handler, row("WEATHER RADAR"));
  const size_t took = static_cast<size_t>(cdp_mem_next_free() - before);
  EXPECT_GE(took, state + store);
  EXPECT_LT(took, state + store + 4096) << "the instance, its fields and softkeys";
  EXPECT_LT(static_cast<size_t>(cdp_mem_next_free() - cdp_mem_data_start()), MFD_POOL);
}

}  // namespace
