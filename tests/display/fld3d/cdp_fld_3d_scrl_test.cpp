// The 3D scroll bar through its handler on the kernel test double, and a field-type table of the
// test application's size built into the dispatch table with the 3D rows in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_utl_gauge_types.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t DARK = 0xff404040u, GREY = 0xff808080u;

class Scrl3d : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    gt::build_tex_store();
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Runs the handler on the bar at (20, 100), 10 x 200.
  uint32_t run(uint16_t op, const cdp_fld_3d_scrl_state* s, float w = 10, float h = 200) {
    const cdp_fld_3d_scrl_desc d = {CDP_FLD_3D_SCRL, w, h};
    const uint32_t pos = (100u << 16) | 20u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_scrl_hdlr(nullptr, &d, &pos, const_cast<cdp_fld_3d_scrl_state*>(s), &m);
  }
  // The colour set before each textured quad (the two arrows, then the track's tile).
  static std::vector<int64_t> tex_colours() {
    std::vector<int64_t> out;
    int64_t colour = 0;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "color_u32") colour = c.args[0];
      if (c.name == "bind_texture") out.push_back(colour);
    }
    return out;
  }
  // The thumb's top and bottom: the last grey quad (after the track's grey tile).
  static std::pair<float, float> thumb() {
    std::pair<float, float> out = {-1, -1};
    for (const auto& p : gt::prims())
      if (p.kind == GDI_PRIM_QUADS && p.v.size() == 4 && p.v[0].colour == GREY) out = {p.v[0].y, p.v[2].y};
    return out;
  }
};

TEST_F(Scrl3d, ThumbSizeAndPlaceFollowTheItemCounts) {
  // Track from 110 to 290: 180 pixels.
  struct {
    uint16_t total, visible;
    int16_t first;
    float top, bottom;
    int64_t upper, lower;
  } cases[] = {
      {10, 5, 0, 110, 200, DARK, GREY},         // at the top
      {10, 5, 5, 200, 290, GREY, DARK},         // at the end
      {10, 5, 2, 146, 236, GREY, GREY},
      {6, 5, 1, 140, 290, GREY, DARK},          // one step: almost the full track
      {6, 5, 0, 110, 260, DARK, GREY},
      {1000, 1, 0, 110, 113, DARK, GREY},       // at least 3 pixels
      {1000, 1, 1, 111, 114, GREY, GREY},       // off the top by at least a pixel
      {1000, 1, 998, 286.82f, 289, GREY, GREY}, // short of the end by at least a pixel
      {1000, 1, 999, 287, 290, GREY, DARK},
  };
  for (const auto& c : cases) {
    const cdp_fld_3d_scrl_state s = {c.total, c.visible, c.first};
    EXPECT_EQ(run(CDP_FLD_EV_DRAW, &s), CDP_FLD_TAKEN);
    const auto t = thumb();
    EXPECT_NEAR(t.first, c.top, 0.01) << c.total << " " << c.first;
    EXPECT_NEAR(t.second, c.bottom, 0.01) << c.total << " " << c.first;
    EXPECT_EQ(tex_colours(), (std::vector<int64_t>{c.upper, c.lower, GREY}));
    gt::expect_balanced();
  }
}

TEST_F(Scrl3d, ArrowsTrackAndBevelAreWhereTheBarIs) {
  const cdp_fld_3d_scrl_state s = {10, 5, 2};
  ASSERT_EQ(run(CDP_FLD_EV_UPDATE, &s), CDP_FLD_TAKEN);
  const auto p = gt::prims();
  // Two arrows, the track, its tile, the thumb and four bevel lines.
  ASSERT_EQ(p.size(), 9u);
  EXPECT_FLOAT_EQ(p[0].v[0].y, 100);
  EXPECT_FLOAT_EQ(p[0].v[2].x, 30);
  EXPECT_FLOAT_EQ(p[0].v[2].y, 107);
  EXPECT_FLOAT_EQ(p[1].v[0].y, 293);
  EXPECT_FLOAT_EQ(p[1].v[2].y, 300);
  EXPECT_EQ(p[2].v[0].colour, 0xffffffffu);
  EXPECT_FLOAT_EQ(p[2].v[0].y, 110);
  EXPECT_FLOAT_EQ(p[2].v[2].y, 290);
  const int64_t bevel[4] = {DARK, 0xff202020, 0xffffffff, DARK};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[5 + i].kind, GDI_PRIM_LINE_STRIP);
    ASSERT_EQ(p[5 + i].v.size(), 3u);
    EXPECT_EQ(p[5 + i].v[0].colour, bevel[i]);
  }
  EXPECT_FLOAT_EQ(p[5].v[0].x, 20);
  EXPECT_FLOAT_EQ(p[5].v[0].y, 236);
  EXPECT_FLOAT_EQ(p[8].v[2].x, 22);
  EXPECT_FLOAT_EQ(p[8].v[2].y, 235);
}

TEST_F(Scrl3d, NothingIsDrawnForAShortListOrAStateItCannotShow) {
  // A list that fits is handled with nothing drawn.
  const cdp_fld_3d_scrl_state fits[] = {{5, 5, 0}, {3, 5, 0}, {0, 0, 0}};
  for (const auto& s : fits) {
    EXPECT_EQ(run(CDP_FLD_EV_DRAW, &s), CDP_FLD_TAKEN);
    EXPECT_TRUE(kf::gdi_calls().empty());
  }
  // A first item outside the list, a missing state or a box of no size: not taken, nothing drawn.
  const cdp_fld_3d_scrl_state bad[] = {{10, 5, -1}, {10, 5, 6}};
  for (const auto& s : bad) {
    EXPECT_EQ(run(CDP_FLD_EV_DRAW, &s), CDP_FLD_NOT_TAKEN);
    EXPECT_TRUE(kf::gdi_calls().empty());
  }
  EXPECT_EQ(run(CDP_FLD_EV_DRAW, nullptr), CDP_FLD_NOT_TAKEN);
  const cdp_fld_3d_scrl_state s = {10, 5, 0};
  EXPECT_EQ(run(CDP_FLD_EV_DRAW, &s, 0, 200), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(run(CDP_FLD_EV_DRAW, &s, 10, std::nanf("")), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  // Other messages are not the bar's.
  for (uint16_t op : {CDP_FLD_EV_OPEN, CDP_FLD_EV_KEY, CDP_FLD_EV_BLINK_ON})
    EXPECT_EQ(run(op, &s), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

// The rows the 3D and gauge libraries give their carrying applications: each type with its
// descriptor's size, as the applications' descriptor tables are laid out.
TEST_F(Scrl3d, TheLibrariesRowsCarryTheirDescriptorSizes) {
  const struct {
    uint32_t type, size;
  } want[] = {{0x19, 12}, {0x1b, 56}, {0x1c, 56}, {0x1d, 20}, {0x22, 24}, {0x23, 48}, {0x27, 28},
              {0x3e, 20}, {0x00, 16}, {0x5c, 16}, {0x53, 16}, {0x39, 16}, {0x2c, 16}, {0x29, 16},
              {0x2b, 20}, {0x38, 8}};
  std::vector<cdp_fld_type_row> rows(cdp_fld_3d_type_rows, cdp_fld_3d_type_rows + cdp_fld_3d_type_row_cnt);
  rows.insert(rows.end(), cdp_utl_gauge_type_rows, cdp_utl_gauge_type_rows + cdp_utl_gauge_type_row_cnt);
  for (const auto& w : want) {
    int found = 0;
    for (const auto& r : rows)
      if (r.type == w.type) {
        ++found;
        EXPECT_EQ(r.hdr_size, w.size) << "type 0x" << std::hex << w.type;
        EXPECT_NE(r.handler, nullptr) << "type 0x" << std::hex << w.type;
      }
    EXPECT_EQ(found, 1) << "type 0x" << std::hex << w.type;
  }
  // Built together they fill distinct slots.
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
  for (const auto& r : rows) EXPECT_EQ(cdp_fld_type_get(r.type)->handler, r.handler) << r.type;
}

// A stand-in handler for the test table's other types.
uint32_t other_type(cdp_ctx*, const void*, const uint32_t*, void*, const cdp_msg*) { return CDP_FLD_NOT_TAKEN; }

TEST_F(Scrl3d, TheTestApplicationsTableFillsTheDispatchWithTheRowsSizes) {
  // 87 rows: the 3D rows, then other types with sizes of 8 to 64 bytes in the ids left.
  std::vector<cdp_fld_type_row> rows(cdp_fld_3d_type_rows, cdp_fld_3d_type_rows + cdp_fld_3d_type_row_cnt);
  std::vector<bool> used(CDP_FLD_TYPE_CNT, false);
  for (const auto& r : rows) used[r.type] = true;
  used[CDP_FLD_LIST_END] = true;
  for (uint32_t t = 0; rows.size() < 87; ++t)
    if (!used[t]) rows.push_back({t, other_type, 8 + 4 * (t % 15)});
  ASSERT_EQ(rows.size(), 87u);
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
  uint32_t filled = 0;
  for (uint32_t t = 0; t < CDP_FLD_TYPE_CNT; ++t) filled += cdp_fld_type_get(t)->handler != nullptr;
  EXPECT_EQ(filled, 87u);
  EXPECT_EQ(cdp_fld_type_get(0x80 | CDP_FLD_3D_SCRL)->handler, cdp_fld_3d_scrl_hdlr);
  // Each descriptor's position follows its row's size, and the next descriptor that.
  for (const auto& r : rows) {
    uint8_t desc[80] = {};
    memcpy(desc, &r.type, 4);
    const uint32_t* pos = nullptr;
    const void* next = nullptr;
    ASSERT_TRUE(cdp_fld_utl_next_desc(desc, &pos, &next));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(pos), desc + r.hdr_size) << r.type;
    EXPECT_EQ(static_cast<const uint8_t*>(next), desc + r.hdr_size + 4) << r.type;
  }
}

}  // namespace
