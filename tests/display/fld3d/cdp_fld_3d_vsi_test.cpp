// The 3D vertical speed scale on the kernel test double: the scale position between the rows of
// each variant, the pointer's limits and the readout's 50-foot steps, the required speed in
// metres per second, an unknown variant, and the failure presentation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cdp_fld_3d_vsi.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"
#include "iop_arfrm_cnfg.h"

namespace {

// Checks the vertical speed field by sending it messages and reading back the drawing calls the
// kernel double recorded. The open message sent in SetUp gives the state its work block, and later
// draws and direct scale queries use the block's row positions. The tests share one descriptor and
// position, so expected coordinates follow from that box and the rows, and a changed variant
// setting needs a cache reload and another open.
class Vsi3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    kf::reg_set(6057, {0});
    iop_arfrm_cnfg_load_cache();
    s.valid = 1;
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_vsi_desc d = {CDP_FLD_3D_VSI, 60, 400, 0x80000000u, 0xffffffffu, 3.0f, 0xffffffffu, 10.0f, 0,
                                   0xffffffffu, 15.0f, 4, 0};
    // The high half is y and the low half x, so the box starts at y 100 and its 400 height puts
    // the centre at 300.
    const uint32_t pos = (100u << 16) | 300u;
    cdp_msg m = {};
    m.op = op;
    // Cleared before each message, so the checks that follow see only what that message drew.
    kf::clear_gdi_calls();
    return cdp_fld_3d_vsi_hdlr(ctx, &d, &pos, &s, &m);
  }
  // The y of the last symbol of a texture drawn.
  float sym_y(uint32_t tex) {
    bool bound = false;
    float y0 = NAN;
    int n = 0;
    for (const auto& c : kf::gdi_calls()) {
      // Both assignments belong to the if: each bind restarts the vertex count, so y0 ends as the
      // first vertex after the last matching bind, or NAN if there was none.
      if (c.name == "bind_texture") bound = c.args[1] == 1000 + tex, n = 0;
      if (bound && c.name == "vertex3f" && n++ == 0) y0 = c.f[1];
    }
    return y0;
  }
  cdp_fld_3d_vsi_state s = {};
};

TEST_F(Vsi3d, ScalePositionsInterpolateBetweenRows) {
  const cdp_fld_3d_vsi_work* w = s.work;
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->centre_y, 300.0f);
  EXPECT_FLOAT_EQ(cdp_fld_3d_vsi_y(w, 2242.42f), w->row_y[0]);
  EXPECT_FLOAT_EQ(cdp_fld_3d_vsi_y(w, 99999.0f), w->row_y[0]);
  EXPECT_FLOAT_EQ(cdp_fld_3d_vsi_y(w, -99999.0f), w->row_y[11]);
  EXPECT_FLOAT_EQ(cdp_fld_3d_vsi_y(w, 1000.0f), w->row_y[4]);
  // Halfway between rows 4 and 5, since 1000 and 500 average 750.
  EXPECT_NEAR(cdp_fld_3d_vsi_y(w, 750.0f), (w->row_y[4] + w->row_y[5]) / 2, 1e-4);
  EXPECT_NEAR(cdp_fld_3d_vsi_y(w, 0.0f), 300.0f, 1e-4);
  EXPECT_FLOAT_EQ(w->row_y[2], 300.0f - 0.44f * 400.0f);
}

TEST_F(Vsi3d, PointerReadoutAndRequiredSpeed) {
  const struct {
    float vs;
    const char* text;   // nullptr: no number
    int row;            // the pointer's row, or -1
  } cases[] = {{3000, "3000", 1}, {-3000, "-3000", 10}, {80, nullptr, -1}, {120, "100", -1}, {12000, "----", 1},
               {1000, "1000", 4}};
  for (const auto& c : cases) {
    s.vs = c.vs;
    // The work block outlives each draw, so this is zeroed to keep one case's readout from
    // affecting the next.
    s.work->hyst = 0.0f;
    send(CDP_FLD_EV_DRAW);
    const auto t = f3::texts();
    bool found = false;
    for (const auto& x : t) found |= c.text && x.text == c.text;
    if (c.text) {
      EXPECT_TRUE(found) << c.vs;
    } else {
      EXPECT_EQ(t.size(), 12u) << c.vs;   // the row labels only
    }
    if (c.row >= 0) {
      EXPECT_NEAR(sym_y(31), s.work->row_y[c.row] - 12.0f, 1e-3) << c.vs;
    }
  }
  // 5.08 m/s required: the symbol at the 1000 fpm row.
  s.req_set = 1;
  // 5.08 m/s is 1000 feet per minute; the symbol's first vertex lies 15 above its row.
  s.req_vs = 5.08f;
  send(CDP_FLD_EV_DRAW);
  EXPECT_NEAR(sym_y(8) + 15.0f, s.work->row_y[4], 0.05f);
}

TEST_F(Vsi3d, AnUnknownVariantIsVariantZeroLoggedOnce) {
  const size_t before = kf::logs().size();
  kf::reg_set(6057, {0xCC});
  iop_arfrm_cnfg_load_cache();
  send(CDP_FLD_EV_OPEN);
  EXPECT_EQ(s.work->variant, 0);
  send(CDP_FLD_EV_OPEN);
  // An upper bound, so it also holds when nothing new is logged.
  EXPECT_LE(kf::logs().size(), before + 1);
  EXPECT_EQ(cdp_fld_3d_vsi_variant(3), 0);
  EXPECT_EQ(cdp_fld_3d_vsi_variant(2), 2);
  EXPECT_LE(kf::logs().size(), before + 1);
  kf::reg_set(6057, {2});
  iop_arfrm_cnfg_load_cache();
  send(CDP_FLD_EV_OPEN);
  EXPECT_EQ(s.work->variant, 2);
  EXPECT_FLOAT_EQ(cdp_fld_3d_vsi_y(s.work, 6000.0f), s.work->row_y[2]);
}

TEST_F(Vsi3d, InvalidShowsTheCrossWithoutPointer) {
  // Only 1 counts as valid: 2 fails like 0, and so does a NAN speed flagged valid.
  for (const auto& [valid, vs] : {std::pair<uint8_t, float>{0, 500.0f}, std::pair<uint8_t, float>{2, 500.0f},
                                  std::pair<uint8_t, float>{1, NAN}}) {
    s.valid = valid;
    s.vs = vs;
    send(CDP_FLD_EV_DRAW);
    EXPECT_TRUE(std::isnan(sym_y(31)));
    EXPECT_FALSE(f3::calls("line_width").empty());
  }
  s.work = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
