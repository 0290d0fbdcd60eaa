// The terrain and obstacle overlay: the relative colours at 100, 101 and 1001 ft below the
// aircraft, painting over a terrain database whose bands leave a one-degree gap, the obstacle
// symbols by size, lighting and height class, and the rounded altitude of the "GPS ALT" box.
#include <cmath>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "hwm_pvg.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "tdb_state.h"
#include "tdb_write.h"

namespace {

constexpr int32_t DEG = 5965200;   // database units
constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::llround(deg * DEG_TO_SCIR)); }

class MpmTaws : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    kf::pvt_build_region();
    // The test double's palette hands out indexes in order: black first, as on the display.
    HWM_pvg_get_color(0, 0, 0);
    mpm_taws_init_colors();
    red = HWM_pvg_get_color(255, 0, 0);
    yellow = HWM_pvg_get_color(255, 255, 0);
  }
  uint8_t red = 0, yellow = 0;
  void TearDown() override {
    mpm_taws_set_alt(0, 0);
    pvt_intf_init();
    MpmTest::TearDown();
  }
  // Terrain at sea level in two bands, 37 to 39 and 40 to 42 degrees north, 97 to 93 west,
  // repeated in every layer.
  static void install_gap_terrain() {
    tdbgen::terrain_spec spec;
    auto band = [](int32_t s, int32_t n) {
      tdbgen::band_spec b{};
      b.south = s * DEG, b.north = n * DEG, b.west = -97 * DEG, b.east = -93 * DEG;
      b.blk_h = b.blk_w = DEG;
      b.spc_lat = b.spc_lon = DEG / 120;
      b.rows = b.cols = 120;
      b.near = 0;
      return b;
    };
    for (int l = 0; l < 8; ++l) spec.layers.push_back({band(37, 39), band(40, 42)});
    std::vector<uint8_t> db = tdbgen::write_terrain(spec, [](int32_t, int32_t) { return 0; });
    tdbgen::append_crc(db);
    kf::rgn_set(10, kf::bytes(db.begin(), db.end()));
    tdb_init();
  }
  uint8_t view_at(double lat, double lon, float scale) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = scir(lat);
    v->ptr_lon = scir(lon);
    for (float& s : v->range_tbl) s = scale;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    return id;
  }
  static uint8_t pixel(const mpm_view* v, int x, int y) {
    const GFX_bm& bm = mpm_slots[v->slot].bm;
    return bm.pixels[y * bm.stride + x];
  }
};

TEST_F(MpmTaws, TerrainWithin100FtOfTheAircraftIsRedWithin1000FtYellowBelowNothing) {
  ASSERT_NE(+red, 0);
  struct row {
    float feet_below;
    uint8_t colour;
  } rows[] = {{100, red}, {101, yellow}, {1000, yellow}, {1001, 0}, {-500, red}};
  for (const row& r : rows) {
    mpm_taws_set_alt(r.feet_below * 0.3048f, 1);
    EXPECT_EQ(+mpm_taws_elev_color(0), +r.colour) << r.feet_below;
  }
  mpm_taws_set_alt(0, 0);
  EXPECT_EQ(+mpm_taws_elev_color(0), 0) << "no colour without a GPS altitude";
}

TEST_F(MpmTaws, WithoutABandPaintingGoesOnAboutOneDegreeFurtherNorth) {
  install_gap_terrain();
  const uint8_t id = view_at(39.5, -95.0, 1000.0f);
  mpm_view* v = view(id);
  v->cnfg_flags2 |= 1;
  v->terr.sttng_3069 = 0;
  v->terr.terr_allowed = 1;
  v->terr.terr_on = 1;
  v->cls_range[10] = MPM_RANGE_ALL;
  mpm_taws_set_alt(10.0f, 1);
  ASSERT_TRUE(mpm_taws_is_active(v));
  GFX_ctx* ctx = &mpm_slots[v->slot].ctx;
  ctx->bg_color = ctx->fg_color = 0;
  GFX_clear(ctx);
  mpm_taws_draw_terrain(v, ctx);
  int red_n = 0, red_gap = 0, red_s = 0, rows_n = 0, rows_gap = 0, rows_s = 0;
  const int16_t x = static_cast<int16_t>(v->prj_w / 2);
  for (int16_t y = 0; y < v->prj_h; ++y) {
    mpm_posn p{};
    const mpm_scrn s{x, y};
    mpm_utl_pix_to_posn(v, &s, &p);
    const double lat = p.lat / DEG_TO_SCIR;
    const bool is_red = pixel(v, x, y) == red;
    if (lat > 40.05 && lat < 40.9) rows_n++, red_n += is_red;
    if (lat > 39.05 && lat < 39.95) rows_gap++, red_gap += is_red;
    if (lat < 38.95 && lat > 38.1) rows_s++, red_s += is_red;
  }
  ASSERT_GT(rows_n, 10);
  ASSERT_GT(rows_gap, 10);
  EXPECT_EQ(red_n, rows_n) << "the band north of the gap is painted";
  EXPECT_EQ(red_s, rows_s);
  EXPECT_EQ(red_gap, 0);
  int16_t hi, lo;
  mpm_taws_painted(v, &hi, &lo);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(kf::smphr_holder(37), -1);
}

TEST_F(MpmTaws, ObstacleSymbolsFollowSizeLightingAndHeightClass) {
  struct row {
    int16_t top, agl;
    uint16_t lighted;
    float alt;
    uint16_t sym;
  } rows[] = {
      {500, 306, 1, 600, 203},   // tall, lighted, 100 m below the aircraft
      {500, 305, 1, 600, 197},   // the low symbols
      {500, 305, 0, 600, 200},
      {500, 306, 0, 600, 206},
      {500, 306, 0, 0, 207},     // above the aircraft
      {100, 50, 1, 120, 198},    // within 31 m below
      {100, 50, 0, 1000, 202},   // more than 305 m below
  };
  for (const row& r : rows) {
    tdb_obst_out o{};
    o.top = r.top, o.agl = r.agl, o.lighted = r.lighted;
    EXPECT_EQ(mpm_taws_obst_sym(r.alt, &o), r.sym) << r.top << " " << r.agl << " " << r.alt;
    EXPECT_EQ(mpm_taws_obst_name(&o), r.lighted ? 2598u : 4208u);
  }
}

TEST_F(MpmTaws, TheGpsAltitudeIsRoundedTo20FtOr10M) {
  EXPECT_EQ(mpm_taws_round_alt(1234.0f / 3.2808f, 12), 1240);
  EXPECT_EQ(mpm_taws_round_alt(1234.0f, 29), 1230);
  EXPECT_EQ(mpm_taws_round_alt(12995.0f, 29), 13000);
  EXPECT_EQ(mpm_taws_round_alt(100.0f, 3), 100);
  EXPECT_EQ(logged().back(), "mpm_taws 2510");
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmTaws, AnObstacle306MBelowIsDrawnOnlyWithBothShowAllSwitchesOnAMap) {
  tdbgen::obstacle_spec spec;
  spec.cell_h = spec.cell_w = DEG;
  spec.obstacles = {{static_cast<int32_t>(39.1 * DEG), static_cast<int32_t>(-95.1 * DEG), 100, 90, true}};
  std::vector<uint8_t> db = tdbgen::write_obstacles(spec);
  kf::rgn_set(21, kf::bytes(db.begin(), db.end()));
  tdb_init();
  mpm_view* v = view(view_at(39.0, -95.0, 100.0f));
  v->cls_range[11] = MPM_RANGE_ALL;
  mpm_taws_set_alt(406.0f, 1);
  GFX_ctx* ctx = &mpm_slots[v->slot].ctx;
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 0u) << "306 m below the aircraft";
  v->cnfg_flags |= 0x20000;
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 0u) << "one switch only";
  v->sttng_3142 = 1;
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 1u) << "both show-all switches";
  v->terr.terr_page = 1;
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 0u) << "never on the terrain page";
  v->terr.terr_page = 0;
  v->cnfg_flags &= ~0x20000u;
  mpm_taws_set_alt(405.0f, 1);
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 0u) << "305 m below is not above the floor";
  mpm_taws_set_alt(404.0f, 1);
  mpm_taws_draw_obstacles(v, ctx);
  EXPECT_EQ(mpm_taws_obst_drawn(), 1u) << "304 m below is drawn";
  // The obstacle under the pointer, with both show-all switches: its heights as two lines.
  v->cnfg_flags |= 0x20000;
  const mpm_posn at{static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(39.1 * DEG)) << 1),
                    static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(-95.1 * DEG)) << 1)};
  mpm_scrn s{};
  ASSERT_EQ(mpm_utl_posn_to_scrn(v, &at, &s) & 0xF, 0);
  v->ptr_lat = at.lat, v->ptr_lon = at.lon;
  mpm_ptr_item it;
  ASSERT_TRUE(mpm_taws_find_obst_at(v, &s, &it));
  EXPECT_EQ(+it.kind, 7);
  EXPECT_EQ(it.sym, 197) << "lighted, low, 304 m below";
  const std::string text(it.text);
  EXPECT_NE(text.find(" MSL\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" AGL"), std::string::npos) << text;
  const mpm_scrn far{static_cast<int16_t>(s.x + 60), s.y};
  EXPECT_FALSE(mpm_taws_find_obst_at(v, &far, &it));
}

TEST_F(MpmTaws, TheTerrainPageDrawsArcsUpToRange8AndTheGpsAltitudeRounded) {
  mpm_view* v = view(open(1, 0, 9));
  v->scale = 100.0f;
  for (uint8_t ri : {5, 6, 8, 9, 0}) {
    v->prj.range_idx = ri;
    int32_t outer = -1, inner = -1;
    const uint32_t r = mpm_taws_arc_radii(v, &outer, &inner);
    if (ri == 9 || ri == 0) {
      EXPECT_EQ(r, 0u) << "no arc";
      EXPECT_EQ(outer, 0);
    } else {
      EXPECT_EQ(outer, static_cast<int32_t>((ri == 5 ? 46299.73f : ri == 6 ? 92599.45f : 370397.8f) / 100.0f));
      EXPECT_EQ(inner, ri >= 6 ? 462 : 0);
    }
  }
  char t[16];
  mpm_taws_gps_alt_txt(1234.0f / 3.2808f, t);
  if (SYS_get_alt_units() == MPM_UNITS_M) {
    EXPECT_STREQ(t, "380\x87");
  } else {
    EXPECT_STREQ(t, "1240\x80");
  }
}

// The terrain page's rings in the range-ring pieces of the map's styles: the arc with its radial
// ticks and its labels in bevelled panels above the arcs, and the 360-degree rings with their
// label boxes up and to the right.
TEST_F(MpmTaws, TheTerrainPageRingsHaveTheirTicksAndLabelBoxes) {
  mpm_view* v = view(open(1, 0, 9));
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = 640, v->dsp_h = 480;
  v->prj.range_idx = 6;
  v->scale = 92599.45f / 200.0f;   // outer arc 200 pixels, inner 100
  auto draw = [&](uint8_t layout, std::vector<uint8_t>* px) {
    px->assign(640 * 480, 0);
    GFX_bm bm{};
    bm.pixels = px->data(), bm.width = 640, bm.height = 480, bm.stride = 640, bm.bpp = 8;
    GFX_ctx c{};
    GFX_init_ctx(&c, &bm, 0);
    GFX_set_clip(&c, 0, 0, 640, 480);
    v->terr.layout_kind2 = layout;
    mpm_taws_draw_rings(v, &c);
  };
  auto count = [](const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, uint8_t colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += px[y * 640 + x] == colour;
    return n;
  };
  std::vector<uint8_t> px;
  draw(0, &px);
  const int cx = 320, cy = 420;
  // The tick at +30 degrees between the arcs: its middle point is drawn.
  const int tx = cx + static_cast<int>(0.5 * 150), ty = cy - static_cast<int>(0.866025 * 150);
  EXPECT_LT(count(px, tx - 1, ty - 1, tx + 1, ty + 1, 0), 9) << "no tick";
  // The labels "50" and "25" sit in panels filled in colour 9 across the top of each arc.
  EXPECT_GT(count(px, cx - 12, cy - 200 - 14, cx + 12, cy - 200 + 6, 9), 20) << "no outer label panel";
  EXPECT_GT(count(px, cx - 12, cy - 100 - 14, cx + 12, cy - 100 + 6, 9), 20) << "no inner label panel";
  // The 360-degree rings: radius 240 and 120 about the window's centre, boxes at 45 degrees.
  draw(1, &px);
  const int r45 = static_cast<int>(240 * 0.707106781), q45 = static_cast<int>(120 * 0.707106781);
  EXPECT_GT(count(px, 320 + r45 - 10, 240 - r45 - 20, 320 + r45 + 10, 240 - r45, 9), 20) << "no outer ring box";
  EXPECT_GT(count(px, 320 + q45 - 10, 240 - q45 - 20, 320 + q45 + 10, 240 - q45, 9), 20) << "no inner ring box";
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
