// The clock and true-airspeed fields on the kernel test double: texts against date(1) for a table
// of seconds, the conversion factors against GNU units, the drawn text, and crossed-out inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "cdp_fld.h"
#include "cdp_fld_3d_clock.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "host_files.h"
#include "test_ctx_holder.h"

namespace {

// Seconds below 86400 fall on the first day of the epoch, so date prints them as a time of day; -u
// keeps the local time zone from shifting the hours. A failed command returns a text no clock
// prints, which makes the comparison fail. fmt goes in unquoted and so must hold no space.
std::string from_date(uint32_t sec, const char* fmt) {
  std::string out;
  if (host_cmd("date -u -d @" + std::to_string(sec) + " +" + fmt, &out) != 0) return "<date failed>";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class Clock3d : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    gt::mark_glyphs();
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Zeroes the dispatch state before the call, so a handled mark found afterwards was set by this
  // draw.
  uint32_t clock(cdp_fld_3d_clock_state* s) {
    const cdp_fld_3d_clock_desc d = {CDP_FLD_3D_CLOCK, 10, 20, 80, 20, 0.5f, 0.5f};
    const uint32_t pos = (30u << 16) | 50u;
    cdp_msg m = {};
    m.op = CDP_FLD_EV_DRAW;
    h.ctx->dspch_state = 0;
    kf::clear_gdi_calls();
    return cdp_fld_3d_clock_hdlr(h.ctx, &d, &pos, s, &m);
  }
  // The caller owns the state, so an open message and a later draw can work on the same one.
  uint32_t tas(cdp_fld_3d_tas_state* s, uint16_t op = CDP_FLD_EV_DRAW) {
    const cdp_fld_3d_tas_desc d = {CDP_FLD_3D_TAS, 1.0f, 10, 20, 60, 20};
    const uint32_t pos = (30u << 16) | 50u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_tas_hdlr(h.ctx, &d, &pos, s, &m);
  }
  test_ctx_holder h;
};

TEST_F(Clock3d, TimesOfDayAsDatePrintsThem) {
  if (!have_tool("date")) GTEST_SKIP() << "date is needed";
  // The values sit on both sides of each change: the first hour, noon, and the day's last second.
  // 46800 and 82800 are 13:00 and 23:00, where the twelve-hour form must subtract 12.
  for (uint32_t sec : {0u, 1u, 3599u, 3600u, 43199u, 43200u, 43201u, 47109u, 46800u, 82800u, 86399u}) {
    char text[CDP_CLOCK_TEXT];
    cdp_fld_3d_clock_text(sec, false, text);
    EXPECT_EQ(std::string(text), from_date(sec, "%H:%M:%S")) << sec;
    cdp_fld_3d_clock_text(sec, true, text);
    std::string want = from_date(sec, "%-I:%M:%S%p");
    // The font's own AM and PM signs stand for date's suffixes.
    if (want.size() > 2) want = want.substr(0, want.size() - 2) + (want.substr(want.size() - 2) == "AM" ? "\x94" : "\x95");
    EXPECT_EQ(std::string(text), want) << sec;
  }
  // Fixed texts for the hours that are easy to get wrong: midnight and noon both read 12. 47109 -
  // 43200 = 3909 seconds, which is 1:05:09 without a leading zero.
  char text[CDP_CLOCK_TEXT];
  cdp_fld_3d_clock_text(0, true, text);
  EXPECT_EQ(std::string(text), "12:00:00\x94");
  cdp_fld_3d_clock_text(43200, true, text);
  EXPECT_EQ(std::string(text), "12:00:00\x95");
  cdp_fld_3d_clock_text(47109, true, text);
  EXPECT_EQ(std::string(text), "1:05:09\x95");
}

TEST_F(Clock3d, TheClockDrawsItsTextOrItsCross) {
  cdp_fld_3d_clock_state s = {1, 47109};
  // The draw is reported through the dispatch state, not through the return value.
  EXPECT_EQ(clock(&s), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(h.ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_EQ(gt::last_text(), "13:05:09");
  // Either a cleared first member or 86400, one past the day's last second, must suppress the
  // text.
  for (const cdp_fld_3d_clock_state bad : {cdp_fld_3d_clock_state{0, 100}, cdp_fld_3d_clock_state{1, 86400}}) {
    s = bad;
    clock(&s);
    EXPECT_EQ(gt::last_text(), "<none>");
    EXPECT_FALSE(kf::gdi_calls().empty());  // the cross
  }
}

TEST_F(Clock3d, FactorsMatchGnuUnits) {
  if (!have_tool("units")) GTEST_SKIP() << "GNU units is needed";
  std::string kt, kmh;
  ASSERT_EQ(host_cmd("units -t 'm/s' 'knots'", &kt), 0);
  ASSERT_EQ(host_cmd("units -t 'm/s' 'km/hr'", &kmh), 0);
  // 5e-5 is half a unit in the fourth decimal: the exact 1.943844 is about 4.4e-5 from 1.9438 and
  // passes.
  EXPECT_NEAR(std::strtod(kt.c_str(), nullptr), 1.9438, 5e-5);
  EXPECT_NEAR(std::strtod(kmh.c_str(), nullptr), 3.6, 5e-5);
}

TEST_F(Clock3d, TasInKnotsAndKmhWithItsLimits) {
  // Speeds are rounded, not cut: 51.4 x 1.9438 = 99.9 reads 100. 513.9 gives 998.9, which rounds
  // to 999 and already shows dashes, as a negative speed does, while zero is a valid reading.
  const struct {
    uint8_t unit;
    float ms;
    std::string text;
  } cases[] = {{0, 51.4f, "100\x83"}, {22, 27.78f, "100\x81"}, {0, 514.0f, "---\x83"}, {0, 513.9f, "---\x83"},
               {0, -5.0f, "---\x83"}, {22, 0.0f, "0\x81"}};
  for (const auto& c : cases) {
    cdp_fld_3d_tas_state s = {1, c.unit, c.ms};
    tas(&s, CDP_FLD_EV_OPEN);
    EXPECT_EQ(tas(&s), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(gt::last_text(), c.text) << c.ms;
  }
  // Invalid and non-finite speeds: the cross and "TAS".
  for (const cdp_fld_3d_tas_state bad : {cdp_fld_3d_tas_state{0, 0, 50}, cdp_fld_3d_tas_state{1, 0, NAN}}) {
    cdp_fld_3d_tas_state s = bad;
    tas(&s);
    EXPECT_EQ(gt::last_text(), "TAS");
  }
}

}  // namespace
