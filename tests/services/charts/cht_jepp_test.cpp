// The vector source's geo-reference and extent operations on a generated chart loaded through
// the renderer: the geo-referenced flag, the plan view, the sections' rectangles, and positions
// to chart points and back, with the main-box flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cht_geo_chart.h"
#include "cht_intf.h"
#include "cht_jepp.h"
#include "cht_vec.h"
#include "utl_bytes.h"

using namespace rend_test;

namespace {

// The renderer's cht_vec_geo_to_xy takes degrees (38, -90 go in as they are), while
// cht_jepp_posn_to_pt and cht_jepp_pt_to_posn work in radians, so positions are multiplied by this
// on the way in and divided by it on the way back.
constexpr double DEG2RAD = 0.017453292519943334;

class ChtJeppTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    // An earlier test may have left the renderer open; it is closed first so that the open below
    // starts from an empty one.
    if (cht_vec_is_open()) cht_vec_close();
    ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
    // The table starts empty and gets the extent alone, which cht_chrt_extent reaches through
    // cht_st().ops. A test that needs further operations adds them to ops_ itself.
    ops_ = cht_ops{};
    ops_.extent = cht_jepp_extent;
    saved_ = cht_st().ops;
    cht_st().ops = &ops_;
  }
  void TearDown() override {
    // The table is a member of the fixture and dies with it, so the shared state must get its
    // former pointer back before the next test.
    cht_st().ops = saved_;
    cht_vec_close();
  }
  int32_t load(const GeoChart& g) {
    // One file name serves all the charts, so a later load overwrites the file of an earlier one;
    // the client test counts on the first chart still answering from what was loaded.
    write_chart_file("geo.tcl", g.file());
    int32_t id = 0;
    EXPECT_EQ(cht_vec_load("geo.tcl", 1, nullptr, &id), 1);
    return id;
  }
  cht_ops ops_{};
  const cht_ops* saved_ = nullptr;
};

TEST_F(ChtJeppTest, GeoReferencedAndPlanView) {
  GeoChart g;
  EXPECT_EQ(cht_jepp_is_georef(load(g)), 1);
  EXPECT_EQ(cht_jepp_has_plan(load(g)), 1);
  GeoChart other = g;
  other.info_byte14 = 0x20;
  EXPECT_EQ(cht_jepp_is_georef(load(other)), 0) << "byte 14's high nibble is not 1";
  GeoChart incomplete = g;
  // An inset on its own does not count as a plan view.
  incomplete.inset = true;
  incomplete.plan = false;
  EXPECT_EQ(cht_jepp_has_plan(load(incomplete)), 0);
  GeoChart no_info = g;
  no_info.info = false;
  EXPECT_EQ(cht_jepp_is_georef(load(no_info)), 0);
}

TEST_F(ChtJeppTest, SectionRectangles) {
  GeoChart g;
  const int32_t id = load(g);
  int32_t x1, y1, x2, y2;
  // The extent's edges are read from the renderer and not written as constants; section 0 must
  // equal them and section 5 must end at y2.
  ASSERT_EQ(cht_vec_get_extent(id, &x1, &y1, &x2, &y2), 1);
  const struct {
    uint8_t section;
    cht_rect want;
  } cases[] = {
      {2, {0, 0, 1000, -800}},   // above the main box
      {3, {0, -800, 1000, 0}},   // box 103
      {4, {0, -800, 200, -600}}, // box 104
      {5, {0, -600, 200, y2}},   // below the plan view
      {0, {x1, y1, x2, y2}},     // the chart's extent
  };
  for (const auto& k : cases) {
    // The nines make a side that the call leaves unset show up as a mismatch.
    cht_rect r{9, 9, 9, 9};
    float scale = 0;
    cht_jepp_extent(id, k.section, 1.0, cht_view{100, 100}, &scale, &r);
    EXPECT_EQ(r.left, k.want.left) << int(k.section);
    EXPECT_EQ(r.top, k.want.top) << int(k.section);
    EXPECT_EQ(r.right, k.want.right) << int(k.section);
    EXPECT_EQ(r.bottom, k.want.bottom) << int(k.section);
  }
  GeoChart no_plan = g;
  no_plan.plan = false;
  cht_rect r{};
  float scale = 0;
  cht_jepp_extent(load(no_plan), 5, 1.0, cht_view{100, 100}, &scale, &r);
  // With box 104 the section starts at -600 and is 200 wide; without it the section takes its
  // start and its width of 1000 from box 103.
  EXPECT_EQ(r.top, 0) << "section 5 without box 104 starts at box 103's bottom";
  EXPECT_EQ(r.right, 1000);
}

TEST_F(ChtJeppTest, PositionsToPointsAndBack) {
  GeoChart g;
  const int32_t id = load(g);
  const cht_view view{400, 300};
  int32_t cx, cy;
  ASSERT_EQ(cht_vec_geo_to_xy(id, 38, -90, &cx, &cy), 1);
  // The flag of 1 expected below depends on the position lying in the main box, so this is settled
  // before the conversions are tried.
  ASSERT_TRUE(cht_in_main_box(cx, cy, id)) << cx << " " << cy;
  float scale = 0;
  cht_rect r{};
  cht_chrt_extent(id, 3, 1.0, view, &scale, &r);
  ASSERT_GT(scale, 0.0f);
  int16_t x = 0, y = 0;
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, 38 * DEG2RAD, -90 * DEG2RAD, &x, &y), 1);
  // Truncation goes towards zero, and y in box 103 runs from -800 to 0, so a scaled -10.7 gives
  // -10 and not -11.
  EXPECT_EQ(x, int16_t(std::trunc(cx * double(scale))));
  EXPECT_EQ(y, int16_t(std::trunc(cy * double(scale))));
  double lat = 0, lon = 0;
  EXPECT_EQ(cht_jepp_pt_to_posn(id, 3, 1.0, view, &lat, &lon, x, y), 1);
  int16_t x2 = 0, y2 = 0;
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, lat, lon, &x2, &y2), 1);
  // The point lost its fraction in the first conversion, so an exact match cannot be asked for.
  EXPECT_NEAR(x2, x, 1) << "the way back lands within one pixel";
  EXPECT_NEAR(y2, y, 1);
  EXPECT_NEAR(lat / DEG2RAD, 38, 0.1);
  EXPECT_NEAR(lon / DEG2RAD, -90, 0.1);
  EXPECT_EQ(cht_jepp_posn_to_pt(id, 3, 1.0, view, 10 * DEG2RAD, -150 * DEG2RAD, &x, &y), 0);
  EXPECT_TRUE(x != 0 || y != 0) << "outside the main box a point still comes, with flag 0";
  EXPECT_TRUE(cht_in_main_box(500, -400, id));
  // This point is inside box 103's rectangle but also inside box 104 (0 to 200, -800 to -600), and
  // the plan view is taken out of the main box.
  EXPECT_FALSE(cht_in_main_box(100, -700, id)) << "the plan view";
}

TEST_F(ChtJeppTest, ColourModeZeroDrawsWithTheNightPalette) {
  Page p{"P", {}};
  // Mode 2, three colours (blue, green, red bytes): white, (208, 208, 255) and (1, 2, 3).
  p.b.u8(0x03).u8(2).u8(3).u8(255).u8(255).u8(255).u8(255).u8(208).u8(208).u8(3).u8(2).u8(1).u16(1);
  p.b.u8(6).u8(0).u16(0).u16(0).u16(200).u16(100);
  write_chart_file("pal.tcl", chart_file({p}));
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("pal.tcl", 1, nullptr, &id), 1);
  // The palette must be kept before the first draw: drawing in mode 0 changes the chart's colours,
  // and the mode 1 draw below has to bring the loaded ones back.
  ASSERT_TRUE(cht_jepp_keep_palettes(id, 0));
  std::vector<uint8_t> px(256 * 128);
  GFX_bm bm{px.data(), 128, 256, 8, 0, 256};
  cht_mf_dc dc{};
  GFX_init_ctx(&dc.canvas, &bm, 0);
  const cht_rect r{0, 0, 200, 100};
  uint8_t got[12];
  int32_t n = 3;
  EXPECT_EQ(cht_jepp_draw(id, &dc, 1.0f, &r, 0), 1);
  ASSERT_EQ(cht_vec_get_palette(id, got, &n), 1);
  // White turns black, (208, 208, 255) becomes (0, 35, 102) and (1, 2, 3) stays as it is; the
  // fourth byte of a colour is 0.
  EXPECT_EQ(std::vector<uint8_t>(got, got + 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 35, 102, 0, 1, 2, 3, 0}));
  EXPECT_EQ(cht_jepp_draw(id, &dc, 1.0f, &r, 1), 1);
  ASSERT_EQ(cht_vec_get_palette(id, got, &n), 1);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 12),
            (std::vector<uint8_t>{255, 255, 255, 0, 208, 208, 255, 0, 1, 2, 3, 0}));
  // At this scale the 200 by 100 area shrinks to 0.2 by 0.1 pixel.
  EXPECT_EQ(cht_jepp_draw(id, &dc, 0.001f, &r, 1), 0) << "too small to draw";
  uint8_t night[4];
  // The fourth byte is 9 so that the check below can tell a cleared byte from a copied one.
  const uint8_t black[4] = {0, 0, 0, 9};
  cht_jepp_night_colour(black, night);
  EXPECT_EQ(night[0], 255) << "black becomes white";
  EXPECT_EQ(night[3], 0);
}

// The chart client asks, the chart task answers from the vector source's operations.
TEST_F(ChtJeppTest, ChartClientRequestsReachTheVectorSource) {
  ops_.is_georef = cht_jepp_is_georef;
  ops_.has_box104 = cht_jepp_has_plan;
  ops_.posn_to_pt = cht_jepp_posn_to_pt;
  ops_.pt_to_posn = cht_jepp_pt_to_posn;
  GeoChart g;
  const int32_t id = load(g);
  GeoChart flat = g;
  flat.info_byte14 = 0;
  flat.plan = false;
  const int32_t other = load(flat);
  kf::set_replier(CHT_MAIN_TSK, [](const kf::bytes& m, tsk_reply_type* r) -> uint32_t {
    // The message is padded with zeros to the full request size, because the answering code is
    // given a bare pointer and no length.
    kf::bytes full(CHT_MSG_SIZE, 0);
    std::memcpy(full.data(), m.data(), std::min<size_t>(m.size(), CHT_MSG_SIZE));
    cht_answer a{};
    if (!cht_rqst_answer(full.data(), &a)) return TSK_TIMEOUT;
    if (a.size > r->size) return TSK_INVALID;
    std::memcpy(r->buf, a.data, a.size);
    r->size = a.size;
    r->result = a.result;
    return TSK_OK;
  });
  kf::set_caller(9);
  EXPECT_EQ(cht_intf_rqst_8005(id), 1);
  EXPECT_EQ(cht_intf_rqst_8005(other), 0) << "byte 14's high nibble is not 1";
  EXPECT_EQ(cht_intf_rqst_8007(id), 1);
  EXPECT_EQ(cht_intf_rqst_8007(other), 0) << "no box 104";

  const cht_view view{400, 300};
  float scale = 0;
  cht_rect r{};
  cht_chrt_extent(id, 3, 1.0, view, &scale, &r);
  // The view is packed with the width in the low 16 bits and the height in the high 16.
  cht_chrt_hdr hdr{id, 3, 1.0, 400 | 300 << 16};
  uint8_t rect[16];
  cht_intf_get_chrt_rect(rect, &hdr);
  EXPECT_EQ(int32_t(utl_get_le32(rect + 8)), int32_t(r.right * scale)) << "the extent with its margins, scaled";
  EXPECT_EQ(int32_t(utl_get_le32(rect + 12)), int32_t(r.bottom * scale));

  // 0x800F: the position as two doubles in radians at 24 and 32.
  const double lat = 38 * DEG2RAD, lon = -90 * DEG2RAD;
  int32_t abcd[4];
  std::memcpy(abcd, &lat, 8);
  std::memcpy(abcd + 2, &lon, 8);
  int16_t xy[2] = {};
  EXPECT_EQ(cht_intf_get_chrt_posn(&hdr, abcd, xy), 1);
  int16_t x = 0, y = 0;
  cht_jepp_posn_to_pt(id, 3, 1.0, view, lat, lon, &x, &y);
  EXPECT_EQ(xy[0], x);
  EXPECT_EQ(xy[1], y);
  // 0x8010: the point back, x at 40 and y at 42.
  double back[2] = {};
  // The casts through uint16_t keep the sign bits of a negative x out of the half that holds y: x
  // = 5 and y = -10 pack to 0xFFF60005.
  EXPECT_EQ(cht_intf_get_chrt_conv(&hdr, back, int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16)), 1);
  int16_t x2 = 0, y2 = 0;
  cht_jepp_posn_to_pt(id, 3, 1.0, view, back[0], back[1], &x2, &y2);
  EXPECT_NEAR(x2, x, 1) << "within one pixel";
  EXPECT_NEAR(y2, y, 1);
  kf::set_replier(CHT_MAIN_TSK, nullptr);
}

}  // namespace
