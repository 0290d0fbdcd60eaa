// The 3D airspeed tape on the kernel test double: the displayed airspeed and its floor, the
// rolling digits, the trend vector's and the Mach box's latches, the Mach text, and the drawn
// readout ("---", red with Mach past Mmo, the failure presentation).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_3d_ias.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "mon_main_intf.h"

namespace {

TEST(Ias3dRules, DisplayedAirspeedKeepsToTheFloorAndTheTop) {
  EXPECT_EQ(cdp_fld_3d_ias_shown(true, 15.0f, 20.0f), 20.0f);
  EXPECT_EQ(cdp_fld_3d_ias_shown(true, 120.0f, 20.0f), 120.0f);
  EXPECT_EQ(cdp_fld_3d_ias_shown(true, 1200.0f, 20.0f), 999.0f);
  EXPECT_EQ(cdp_fld_3d_ias_shown(true, 5.0f, 9.9e24f), 5.0f);
  EXPECT_EQ(cdp_fld_3d_ias_shown(false, 50.0f, 20.0f), 100.0f);
  EXPECT_EQ(cdp_fld_3d_ias_shown(true, NAN, 20.0f), 100.0f);
}

// The digit of a place drawn at a y offset, if any.
bool has_digit(const std::vector<cdp_ias_digit>& d, char c, uint8_t place, float dy) {
  for (const auto& x : d)
    if (x.c == c && x.place == place && std::fabs(x.dy - dy) < 1e-3f) return true;
  return false;
}

TEST(Ias3dRules, HigherDigitsRollOnlyOverNines) {
  cdp_ias_digit buf[CDP_IAS_DIGITS_MAX];
  auto digits = [&](float a) { return std::vector<cdp_ias_digit>(buf, buf + cdp_fld_3d_ias_digits(a, buf)); };
  // 99.5: the units roll (99, 100, 101), the tens and the hundreds with them; the hundreds' 1
  // stands 15 pixels above its place (-11.5).
  auto d = digits(99.5f);
  EXPECT_TRUE(has_digit(d, '1', 2, -26.5f));
  EXPECT_TRUE(has_digit(d, '0', 1, -26.5f));
  EXPECT_TRUE(has_digit(d, '9', 1, 3.5f));
  EXPECT_TRUE(has_digit(d, '0', 0, -26.5f));
  EXPECT_TRUE(has_digit(d, '9', 0, 3.5f));
  EXPECT_TRUE(has_digit(d, '1', 0, -56.5f));
  // 95.5: the units roll, the tens stand; no hundreds (no leading zero).
  d = digits(95.5f);
  EXPECT_TRUE(has_digit(d, '9', 1, -11.5f));
  for (const auto& x : d) EXPECT_NE(x.place, 2);
  EXPECT_EQ(d.size(), 4u);
  // 109.0: the tens roll from 0 to 1 (1 a whole step above), the hundreds stand.
  d = digits(109.0f);
  EXPECT_TRUE(has_digit(d, '0', 1, -11.5f));
  EXPECT_TRUE(has_digit(d, '1', 1, -41.5f));
  EXPECT_TRUE(has_digit(d, '1', 2, -11.5f));
  EXPECT_EQ(cdp_fld_3d_ias_digits(NAN, buf), 0u);
}

TEST(Ias3dRules, TrendLatchAndMachText) {
  const struct {
    float t;
    uint8_t was, now;
  } cases[] = {{0.3f, 0, 1}, {0.25f, 1, 1}, {0.25f, 0, 0}, {0.2f, 1, 0}, {0.2572281f, 0, 0}, {0.2572282f, 0, 1},
               {-0.3f, 0, 1}, {0.21435677f, 1, 1}, {0.214356f, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(cdp_fld_3d_ias_trend_latch(c.t, c.was), c.now) << c.t << " " << int(c.was);
  char t[16];
  cdp_fld_3d_ias_mach_text(0.85f, t, sizeof t);
  EXPECT_EQ(std::string(t), "M .850");
  cdp_fld_3d_ias_mach_text(1.2f, t, sizeof t);
  EXPECT_EQ(std::string(t), "M1.200");
}

TEST(Ias3dRules, TheMachBoxKeepsShowingBetweenItsThresholdsOnlyWhenItWas) {
  cdp_fld_3d_ias_work w = {};
  w.as_flags = SYS_AS_SHOW_MACH_ABOVE_MACH_ON;
  w.mach_on = 0.5f;
  w.mach_off = 0.45f;
  w.refs.mmo = 0.0f;
  cdp_fld_3d_ias_state s = {};
  s.mach_valid = 1;
  cdp_fld_3d_ias_in in = {};
  uint8_t showing = 0;
  const struct {
    float m;
    bool on;
  } steps[] = {{0.48f, false}, {0.51f, true}, {0.48f, true}, {0.44f, false}, {0.48f, false}};
  for (const auto& k : steps) {
    s.mach = k.m;
    EXPECT_EQ(cdp_fld_3d_ias_mach_box(&w, &s, &in, &showing), k.on) << k.m;
  }
  s.mach = 0.6f;
  s.mach_valid = 0;
  EXPECT_FALSE(cdp_fld_3d_ias_mach_box(&w, &s, &in, &showing));
}

class Ias3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    mon_main_intf_reset();
    s.ias_valid = 1;
    s.range = 60.0f;
    s.ias = 120.0f;
  }
  void TearDown() override {
    mon_main_intf_reset();
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_ias_desc d = {CDP_FLD_3D_IAS, 80, 300, 0x80000000u, WHITE, 1, WHITE, WHITE, 12, 8, WHITE, {},
                                   20.0f};
    const uint32_t pos = (50u << 16) | 100u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_ias_hdlr(ctx, &d, &pos, &s, &m);
  }
  bool has_text(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return true;
    return false;
  }
  bool bound(uint32_t tex) {
    for (const auto& c : kf::gdi_calls())
      if (c.name == "bind_texture" && c.args[1] == 1000 + tex) return true;
    return false;
  }
  static constexpr uint32_t WHITE = 0xffffffffu;
  cdp_fld_3d_ias_state s = {};
};

TEST_F(Ias3d, BelowTheFloorTheFloorShowsWithDashes) {
  send(CDP_FLD_EV_OPEN);
  ASSERT_NE(s.work, nullptr);
  s.ias = 12.0f;
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_EQ(s.work->shown_kt, 20.0f);
  EXPECT_TRUE(has_text("---"));
  s.ias = 120.0f;
  send(CDP_FLD_EV_DRAW);
  EXPECT_FALSE(has_text("---"));
  EXPECT_TRUE(has_text("120"));   // the scale's number at the pointer
  EXPECT_TRUE(bound(28));
  EXPECT_EQ(f3::calls("push_attrib").size(), f3::calls("pop_attrib").size());
}

TEST_F(Ias3d, MachPastMmoTurnsTheReadoutRed) {
  const float mmo = 0.6f;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&mmo);
  kf::reg_set(6242, kf::bytes(p, p + 4));
  iop_arfrm_cnfg_load_cache();
  send(CDP_FLD_EV_OPEN);
  s.mach_valid = 1;
  s.mach = 0.6f;
  send(CDP_FLD_EV_DRAW);
  EXPECT_TRUE(bound(28));
  EXPECT_FALSE(bound(29));
  s.mach = 0.601f;
  send(CDP_FLD_EV_DRAW);
  EXPECT_TRUE(bound(29));
}

TEST_F(Ias3d, AnInvalidAirspeedFailsAndWithoutCreateNothingIsDrawn) {
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  send(CDP_FLD_EV_OPEN);
  s.ias_valid = 0;
  send(CDP_FLD_EV_DRAW);
  EXPECT_FALSE(f3::calls("line_width").empty());
  // Its ticks are cut to the tape's scale band as a valid airspeed's are: from the tape top + 2
  // down over the height - 5, from x + 2 over the width + 3.
  const auto sc = f3::calls("scissor");
  ASSERT_FALSE(sc.empty());
  EXPECT_EQ(sc[0].args, (std::vector<int64_t>{102, 52, 83, 295}));
  EXPECT_FALSE(bound(28));
  EXPECT_FALSE(has_text("---"));
  s.ias_valid = 1;
  s.ias = INFINITY;
  send(CDP_FLD_EV_DRAW);
  EXPECT_FALSE(bound(28));
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

}  // namespace
