// The view markers: the wind arrow's direction hysteresis, the pointer margins by display width,
// the crosshair at the pointer target whatever the target's outcode, and the own-aircraft symbol
// at the anchor with the symbol heading it is turned by, and the north arrow of a rotated map.
#include "mpm_disp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fake_fixture.h"
#include "mpm_layers.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_tcas.h"
#include "res_bank.h"
#include "krnl_fake.h"
#include "nav_intf_tst.h"
#include "nav_intf.h"
#include "tsk_pvg.h"

namespace {

// The turned bitmap copies asked for, with their source, place and transform; each is also drawn.
struct blt {
  const GFX_bm* src;
  int16_t sx, sy, w, h, x, y;
  uint8_t mirror;
  uint16_t turn;
};
std::vector<blt> g_blts;

}  // namespace

extern "C" void __real_GFX_blt_bm_xfrm(GFX_ctx*, const GFX_bm*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                                       uint8_t, uint16_t);
extern "C" void __wrap_GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t w, int16_t h,
                                       int16_t x, int16_t y, uint8_t mirror, uint16_t turn) {
  g_blts.push_back({src, sx, sy, w, h, x, y, mirror, turn});
  __real_GFX_blt_bm_xfrm(ctx, src, sx, sy, w, h, x, y, mirror, turn);
}

namespace {

constexpr float DEG = static_cast<float>(M_PI / 180);

class MpmDisp : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mpm_wind_dir_mem = 1e25f;
    mpm_sty_init();
  }
};

TEST_F(MpmDisp, TheWindArrowKeepsItsDirectionInLightWinds) {
  float shown = 0;
  EXPECT_TRUE(mpm_wind_arrow_dir(10, 270 * DEG, &shown));
  EXPECT_FLOAT_EQ(shown, 270 * DEG);
  EXPECT_TRUE(mpm_wind_arrow_dir(5, 90 * DEG, &shown));   // the new direction shows ...
  EXPECT_FLOAT_EQ(shown, 90 * DEG);
  EXPECT_FLOAT_EQ(mpm_wind_dir_mem, 270 * DEG);           // ... 270 stays remembered
  EXPECT_TRUE(mpm_wind_arrow_dir(3, 180 * DEG, &shown));
  EXPECT_FLOAT_EQ(shown, 270 * DEG);
  EXPECT_FALSE(mpm_wind_arrow_dir(0.3f, 180 * DEG, &shown)) << "only the text";
  mpm_wind_dir_mem = 1e25f;
  EXPECT_TRUE(mpm_wind_arrow_dir(2, 45 * DEG, &shown)) << "nothing remembered yet";
  EXPECT_FLOAT_EQ(shown, 45 * DEG);
  EXPECT_FLOAT_EQ(mpm_wind_dir_mem, 45 * DEG);
}

TEST_F(MpmDisp, PointerMarginsFollowTheDisplayWidth) {
  const int16_t l0 = mpm_lyt(0), l3 = mpm_lyt(3);
  struct {
    int16_t w;
    int16_t left, top, right, bottom;
  } cases[] = {
      {640, 640 / 30, l0, static_cast<int16_t>(l3 + 20), 76},
      {630, 630 / 12, static_cast<int16_t>(l0 - 6), static_cast<int16_t>(2 * l3 / 3 + 20), 76},
      {500, 500 / 25, l0, static_cast<int16_t>(l3 + 20), 48},
      {350, 350 / 12, static_cast<int16_t>(l0 - 6), static_cast<int16_t>(2 * l3 / 3 + 20), 76},
  };
  for (auto& c : cases) {
    mpm_view v{};
    v.dsp_w = c.w;
    v.ptr_sym = 0xFFFF;   // no bitmap: the table's margins alone
    mpm_set_ptr_margins(&v);
    EXPECT_EQ(v.ptr_margin[0], c.left) << c.w;
    EXPECT_EQ(v.ptr_margin[1], c.top) << c.w;
    EXPECT_EQ(v.ptr_margin[2], c.right) << c.w;
    EXPECT_EQ(v.ptr_margin[3], c.bottom) << c.w;
    v.cnfg_flags = 0x200000;   // the pan banner
    mpm_set_ptr_margins(&v);
    EXPECT_EQ(v.ptr_margin[1], c.top + 59) << c.w;
  }
}

TEST_F(MpmDisp, TheCrosshairIsDrawnWhateverTheTargetsOutcode) {
  constexpr int W = 100, H = 80;
  std::vector<uint8_t> px(W * H, 7);
  GFX_bm bm{px.data(), H, W, 8, 0, W};
  GFX_ctx ctx{};
  GFX_init_ctx(&ctx, &bm, 0);
  // A north-up view of one semicircle a pixel, centred on (0, 0).
  mpm_view v{};
  v.dsp_w = W;
  v.dsp_h = H;
  v.prj.ctr_x = W / 2;
  v.prj.ctr_y = H / 2;
  v.prj.lat_to_y = -0x4000;
  v.prj.lon_to_x = 0x4000;
  v.prj.lat_shift = v.prj.lon_shift = 12;
  v.ptr_tgt[0] = static_cast<int32_t>(0x80000000u);
  mpm_draw_marker(&v, &ctx);
  EXPECT_EQ(px, std::vector<uint8_t>(W * H, 7)) << "no target";
  // 15 pixels beyond the left edge: only the right arm reaches into the view.
  v.ptr_tgt[0] = 0;
  v.ptr_tgt[1] = -(W / 2 + 15);
  mpm_draw_marker(&v, &ctx);
  int white = 0;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      if (px[y * W + x] == 16) {
        ++white;
        EXPECT_EQ(y, H / 2);
        EXPECT_LE(x, 10);
      }
  EXPECT_GE(white, 9);
  // Inside the view: four arms around a 19-pixel gap.
  px.assign(W * H, 7);
  v.ptr_tgt[1] = 0;
  mpm_draw_marker(&v, &ctx);
  EXPECT_EQ(px[(H / 2) * W + W / 2], 7) << "the gap";
  EXPECT_EQ(px[(H / 2 - 10) * W + W / 2], 16);
  EXPECT_EQ(px[(H / 2 + 24) * W + W / 2], 16);   // each arm from 10 up to its 25th pixel
  EXPECT_EQ(px[(H / 2 + 25) * W + W / 2], 7);
  EXPECT_EQ(px[(H / 2) * W + W / 2 - 24], 16);
  EXPECT_EQ(px[(H / 2) * W + W / 2 + 10], 16);
  EXPECT_EQ(px[(H / 2) * W + W / 2 + 9], 7);
}

TEST_F(MpmDisp, TheOwnAircraftSymbolSitsOnTheAnchorAtEveryAngleAndLowerInASmallTrafficWindow) {
  GFX_ctx ctx{};
  mpm_view v{};
  v.dsp_w = 640, v.dsp_h = 480;
  v.anchor_x = 300, v.anchor_y = 200;
  g_blts.clear();
  mpm_draw_own_acft(&v, &ctx, 4, 0);
  EXPECT_TRUE(g_blts.empty()) << "no symbol index 4";
  const GFX_bm* sym = BMP_get_bm_def(66);
  ASSERT_NE(sym, nullptr);
  const uint8_t* info = BMP_get_info(66);
  ASSERT_NE(info, nullptr);
  const int side = std::min(sym->width, sym->height), g = info[1];
  for (const int32_t angle : {0, 10, 45, 50, 90, 180, 271}) {
    g_blts.clear();
    mpm_draw_own_acft(&v, &ctx, 0, angle);
    ASSERT_EQ(g_blts.size(), 1u) << angle;
    const blt& b = g_blts[0];
    EXPECT_EQ(b.src, sym);
    EXPECT_EQ(b.w, side);
    EXPECT_EQ(b.turn, static_cast<uint16_t>((static_cast<uint32_t>(angle) * 11930464u + 0x1FFFFFE0u) >> 16)) << angle;
    // The reference row stays on the anchor as the symbol turns (a in 3-degree steps).
    int16_t size = 0, margins[2];
    uint8_t mirror = 0;
    mpm_rot_size(sym, static_cast<int16_t>(angle), static_cast<uint32_t>(angle) * 11930464u, &size, &mirror, margins);
    const int h = size / 2;
    // The frame of the strip nearest the angle within its eighth of a turn, mirrored in the
    // eighths that turn back towards the next quarter.
    // Bitmap 66 holds six 24-pixel frames turned by 0, 9, .. 45 degrees.
    const int frame = angle == 10 ? 1 : angle == 45 ? 5 : angle == 50 ? 4 : 0;
    EXPECT_EQ(b.sx, frame * side) << angle;
    EXPECT_EQ(b.sx, margins[0]) << angle;
    EXPECT_EQ(b.sy, 0) << angle;
    EXPECT_EQ(b.h, side) << angle;
    EXPECT_EQ(b.mirror, mirror) << angle;
    const double a = std::round(angle / 3.0) * 3.0 * M_PI / 180.0;
    EXPECT_EQ(b.x, 300 + static_cast<int>((g - h) * std::sin(a)) - h) << angle;
    EXPECT_EQ(b.y, 200 + static_cast<int>((h - g) * std::cos(a)) - h) << angle;
  }
  // A small traffic window draws its own bitmap 20 pixels lower.
  v.trfc_page = 1;
  v.dsp_w = 217, v.dsp_h = 217;
  g_blts.clear();
  mpm_draw_own_acft(&v, &ctx, 0, 0);
  ASSERT_EQ(g_blts.size(), 1u);
  EXPECT_EQ(g_blts[0].src, BMP_get_bm_def(67));
  const uint8_t* info67 = BMP_get_info(67);
  int16_t size = 0, margins[2];
  uint8_t mirror = 0;
  mpm_rot_size(BMP_get_bm_def(67), 0, 0, &size, &mirror, margins);
  EXPECT_EQ(g_blts[0].y, 220 + (size / 2 - (info67 ? info67[1] : 0)) - size / 2);
}

TEST_F(MpmDisp, TheSymbolHeadingWithoutHeadingOrTrackIsTheLastOneTurnedBackOnATrackUpMap) {
  // Without a heading source or a moving track: 0 on the lightning page and on the terrain and
  // traffic views, the process-wide last heading (none seen here: 0) on the navigation map.
  mpm_view v{};
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
    v.view_kind = kind;
    const int32_t h = mpm_sym_heading(&v);
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 360);
    if (kind != 0) {
      EXPECT_EQ(h, 0) << int{kind};
    }
  }
  // A track-up map turned by 30 degrees turns the symbol back by them, unless north up is forced.
  v.view_kind = 0;
  v.orient = 1;
  v.prj.rot_deg = -30;
  EXPECT_EQ(mpm_sym_heading(&v), 330);
  v.north_up_forced = 1;
  EXPECT_EQ(mpm_sym_heading(&v), 0);
}

}  // namespace

// Drawn on a real canvas, the own-aircraft symbol turns by the angle: of every turn of the
// upright symbol about the anchor, the one that covers the drawn symbol best lies within the
// strip's 9-degree frames of the angle (a frame turned the wrong way, or the first frame at every
// angle, misses by 20 degrees or more).
TEST_F(MpmDisp, InDeadReckoningTheSymbolCarriesDrAndTheWindArrowItsOwnBitmap) {
  constexpr int W = 80, H = 80, A = 40;
  mpm_view v{};
  v.dsp_w = 640, v.dsp_h = 480;
  v.anchor_x = A, v.anchor_y = A;
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  res_thread_attach();
  nav_intf_reset_mapping();
  uint8_t* nav = kf::nav_build_region();
  // A valid wind of 10 m/s from the north.
  kf::put_u8(nav, NAV_OFS_WIND, 1);
  kf::put_f32(nav, NAV_OFS_WIND + 4, 0.0f);
  kf::put_f32(nav, NAV_OFS_WIND + 8, 10.0f);
  constexpr uint8_t PAPER = 0xEE;
  auto draw = [&](uint8_t dr) {
    kf::put_u8(nav, NAV_OFS_AUX, dr);
    kf::nav_stamp();
    std::vector<uint8_t> px(size_t(W) * H, PAPER);
    GFX_bm bm{};
    bm.width = W, bm.height = H, bm.bpp = 8, bm.stride = W, bm.pixels = px.data();
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &bm, 0);
    mpm_draw_own_acft(&v, &ctx, 0, 30);
    return px;
  };
  const std::vector<uint8_t> plain = draw(0), dr = draw(1);
  int yellow = 0, changed = 0, cleared = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    yellow += dr[i] == 12;
    cleared += dr[i] == 10;
    changed += dr[i] != plain[i];
    if (dr[i] != plain[i]) {
      // Only the text differs, and only near the middle of the symbol.
      const int x = int(i % W), y = int(i / W);
      EXPECT_LE(std::abs(x - A), 16) << x << "," << y;
      EXPECT_LE(std::abs(y - A), 16) << x << "," << y;
    }
  }
  EXPECT_EQ(std::count(plain.begin(), plain.end(), 12), 0);
  EXPECT_GT(yellow, 10) << "\"DR\" in yellow";
  EXPECT_GT(changed, yellow) << "over its black outline";
  EXPECT_EQ(cleared, 0) << "the work bitmap's cleared colour is never copied";

  // The wind box: arrow bitmap 58 normally, 60 in dead reckoning (61 on narrow displays).
  for (uint8_t mode : {0, 1}) {
    kf::put_u8(nav, NAV_OFS_AUX, mode);
    kf::nav_stamp();
    std::vector<uint8_t> px(size_t(640) * 480, 0);
    GFX_bm bm{};
    bm.width = 640, bm.height = 480, bm.bpp = 8, bm.stride = 640, bm.pixels = px.data();
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &bm, 0);
    g_blts.clear();
    mpm_draw_wind_box(&v, &ctx);
    ASSERT_EQ(g_blts.size(), 1u) << int{mode};
    EXPECT_EQ(g_blts[0].src, BMP_get_bm_def(mode ? 60 : 58)) << int{mode};
    EXPECT_EQ(std::count(px.begin(), px.end(), 12) > 0, mode == 1) << "the speed in yellow";
  }
  nav_intf_reset_mapping();
}

TEST_F(MpmDisp, TheOwnAircraftSymbolTurnsByTheAngleAboutTheAnchor) {
  constexpr int W = 80, H = 80, A = 40;
  mpm_view v{};
  v.dsp_w = 640, v.dsp_h = 480;
  v.anchor_x = A, v.anchor_y = A;
  // The colour maps as the running kernel fills them, transparent entries included.
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  res_thread_attach();
  constexpr uint8_t PAPER = 0xEE;
  auto draw = [&](int angle) {
    std::vector<uint8_t> px(size_t(W) * H, PAPER);
    GFX_bm bm{};
    bm.width = W, bm.height = H, bm.bpp = 8, bm.stride = W, bm.pixels = px.data();
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &bm, 0);
    mpm_draw_own_acft(&v, &ctx, 0, angle);
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (px[size_t(y) * W + x] != PAPER) ink.push_back({x, y});
    return std::make_pair(px, ink);
  };
  const auto upright = draw(0).second;
  ASSERT_GT(upright.size(), 100u) << "the symbol is drawn";
  for (int angle = 0; angle < 360; angle += 10) {
    SCOPED_TRACE(angle);
    const auto [px, ink] = draw(angle);
    ASSERT_GT(ink.size(), 100u);
    int best = -1, best_cover = -1;
    for (int t = 0; t < 360; ++t) {
      const double s = std::sin(t * M_PI / 180), c = std::cos(t * M_PI / 180);
      int cover = 0;
      for (const auto& [x, y] : upright) {
        // Pixel centres about the anchor, turned clockwise on the screen (y grows downwards).
        const double u = x + 0.5 - A, w = y + 0.5 - A;
        const int rx = int(std::floor(A + u * c - w * s)), ry = int(std::floor(A + u * s + w * c));
        if (rx >= 0 && ry >= 0 && rx < W && ry < H && px[size_t(ry) * W + rx] != PAPER) ++cover;
      }
      if (cover > best_cover) best = t, best_cover = cover;
    }
    int err = std::abs(best - angle);
    err = std::min(err, 360 - err);
    EXPECT_LE(err, 10) << "best cover at " << best << " degrees";
  }
}


// On a heading-up map turned 90 degrees (heading east) the north arrow is turned back a quarter
// turn, so it points to the left, where north lies; on a north-up map there is none, and the
// traffic page shows it only while its traffic is placed by the heading. The hub's corner lies on
// the centre of the arrow's square (the hub has no hot spot of its own).
TEST_F(MpmDisp, TheNorthArrowTurnsBackByTheMapsRotationWithItsHubOnTheCentre) {
  constexpr int W = 480, H = 400;
  constexpr uint8_t PAPER = 0xEE;
  mpm_view v{};
  v.dsp_w = W, v.dsp_h = H;
  v.orient = 3;
  // The colour maps as the running kernel fills them, transparent entries included.
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  res_thread_attach();
  const GFX_bm* arrow = BMP_get_bm_def(62);
  const GFX_bm* hub = BMP_get_bm_def(64);
  ASSERT_TRUE(arrow && arrow->pixels && hub && hub->pixels);
  const int n = std::min(arrow->width, arrow->height), at = arrow->height / 2 - 15;
  // The square as drawn at the rotation.
  auto square = [&](float rot_deg, std::vector<uint8_t>* whole) {
    std::vector<uint8_t> px(size_t(W) * H, PAPER);
    GFX_bm bm{px.data(), H, W, 8, 0, W};
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &bm, 0);
    GFX_set_clip(&ctx, 0, 0, W, H);
    v.prj.rot_deg = rot_deg;
    mpm_draw_north_arrow(&v, &ctx);
    if (whole) *whole = px;
    std::vector<uint8_t> sq;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) sq.push_back(px[size_t(at + y) * W + size_t(at + x)]);
    return sq;
  };
  // The hub is drawn over the arrow at the same place whatever the turn: its place is left out.
  auto without_hub = [&](std::vector<uint8_t> sq) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (std::abs(x - n / 2) <= hub->width && std::abs(y - n / 2) <= hub->height) sq[size_t(y) * n + size_t(x)] = 0;
    return sq;
  };
  std::vector<uint8_t> drawn;
  const std::vector<uint8_t> upright = square(0, nullptr);
  EXPECT_GT(std::count_if(upright.begin(), upright.end(), [](uint8_t p) { return p != PAPER && p != 0; }), 50);
  const std::vector<uint8_t> east = square(90, &drawn);
  std::vector<uint8_t> left(upright.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) left[size_t(n - 1 - x) * n + size_t(y)] = upright[size_t(y) * n + size_t(x)];
  EXPECT_EQ(without_hub(east), without_hub(left)) << "turned back a quarter turn";
  const int hx = at + n / 2 + hub->width / 2, hy = at + n / 2 + hub->height / 2;
  EXPECT_EQ(drawn[size_t(hy) * W + size_t(hx)], BMP_get_xfrm(64)[1]) << "the hub's middle";
  // North up: no arrow.
  v.orient = 0;
  square(0, &drawn);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), PAPER), W * H);
  // The traffic page whose last pass placed no target by the heading: no arrow.
  v.orient = 3;
  v.trfc_page = 1;
  GFX_ctx none{};
  mpm_tcas_draw_trgts(&v, &none);
  ASSERT_FALSE(mpm_tcas_is_geo());
  square(0, &drawn);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), PAPER), W * H);
}

// A rotated symbol is turned in the scratch canvas and blitted centred on the point with its own
// colour translation: at 180 degrees it is the upright symbol turned twice; a symbol larger than
// the scratch canvas draws nothing.
TEST_F(MpmDisp, ARotatedSymbolIsTheUprightOneTurnedAndCentredOnThePoint) {
  constexpr int W = 64, H = 64, X = 32, Y = 32;
  constexpr uint8_t PAPER = 0xEE;
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  res_thread_attach();
  const GFX_bm* bm = BMP_get_bm_def(183);
  ASSERT_TRUE(bm && bm->pixels);
  mpm_rot_scratch_init(bm);
  auto draw = [&](int deg, uint16_t id) {
    std::vector<uint8_t> px(size_t(W) * H, PAPER);
    GFX_bm c{px.data(), H, W, 8, 0, W};
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &c, 0);
    GFX_set_clip(&ctx, 0, 0, W, H);
    mpm_draw_rot_sym(deg, &ctx, id, X, Y);
    return px;
  };
  const std::vector<uint8_t> up = draw(0, 183), down = draw(180, 183);
  // The upright one is the bitmap through its translation, centred on the point.
  const uint16_t* xfrm = BMP_get_xfrm(183);
  const int left = X - bm->width / 2, top = Y - bm->height / 2;
  size_t same = 0, coloured = 0;
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x) {
      const uint8_t byte = bm->pixels[size_t(y) * bm->stride + size_t(x) / 2];
      const uint8_t v = (x & 1) ? byte >> 4 : byte & 0xF;
      const uint8_t want = (xfrm[v] & 0x8000) ? PAPER : uint8_t(xfrm[v]);
      same += up[size_t(top + y) * W + size_t(left + x)] == want;
      coloured += want != PAPER;
    }
  EXPECT_EQ(same, size_t(bm->width) * bm->height);
  EXPECT_GT(coloured, 100u);
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x)
      ASSERT_EQ(down[size_t(top + y) * W + size_t(left + x)],
                up[size_t(top + bm->height - 1 - y) * W + size_t(left + bm->width - 1 - x)])
          << x << "," << y;
  // Larger than the scratch canvas (symbol 181, 32 x 32): nothing.
  EXPECT_EQ(draw(0, 181), std::vector<uint8_t>(size_t(W) * H, PAPER));
}
