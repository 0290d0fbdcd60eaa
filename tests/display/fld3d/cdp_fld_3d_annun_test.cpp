// The 3D annunciation box on the kernel test double, driven by the kernel clock: flashing for the
// flash time after a text change, its own blink period, the display's flash phases, and a box
// whose create message never came.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_fld_3d_annun.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t BG = 0xff000000u, FG = 0xffffff00u;
constexpr int64_t QUADS = 51;

class Annun3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    kf::set_ms(1000);
    s.bg = BG;
    s.fg = FG;
    set_text("CHECK ATTITUDE");
    s.text_h = 18.0f;
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  void set_text(const char* t) {
    memset(s.text, 0, sizeof s.text);
    memcpy(s.text, t, strnlen(t, sizeof s.text));
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_annun_desc d = {CDP_FLD_3D_ANNUN, 200.0f, 30.0f, 5};
    const uint32_t pos = (100u << 16) | 50u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    ctx->dspch_state = 0;
    return cdp_fld_3d_annun_hdlr(ctx, &d, &pos, &s, &m);
  }
  // The background quad's colour and the text's colour of a draw at a time.
  std::pair<int64_t, int64_t> draw_at(uint32_t ms) {
    kf::set_ms(ms);
    EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    const auto q = f3::prims_of(QUADS);
    const auto t = f3::texts();
    if (q.empty() || t.empty()) return {-1, -1};
    return {q.back().v[0].colour, t.back().colour};
  }
  bool inverted(uint32_t ms) { return draw_at(ms) == std::pair<int64_t, int64_t>{FG, BG}; }
  bool normal(uint32_t ms) { return draw_at(ms) == std::pair<int64_t, int64_t>{BG, FG}; }
  cdp_fld_3d_annun_state s = {};
};

TEST_F(Annun3d, ABoxDrawsItsFramesBackgroundAndCentredText) {
  EXPECT_EQ(send(CDP_FLD_EV_OPEN), CDP_FLD_TAKEN);
  ASSERT_NE(s.work, nullptr);
  EXPECT_TRUE(normal(1040));
  const auto loops = f3::prims_of(46);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_FLOAT_EQ(loops[0].v[0].x, 50.5f);
  EXPECT_EQ(loops[0].v[0].colour, 0xff000000);
  EXPECT_FLOAT_EQ(loops[1].v[2].x, 248.5f);
  EXPECT_EQ(loops[1].v[0].colour, 0xffffffff);
  const auto q = f3::prims_of(QUADS).back().v;
  EXPECT_FLOAT_EQ(q[0].x, 52.5f);
  EXPECT_FLOAT_EQ(q[2].y, 128.5f);
  EXPECT_EQ(f3::texts().back().text, "CHECK ATTITUDE");
  // All 44 characters used, no terminator: the 44 are drawn.
  memset(s.text, 'W', sizeof s.text);
  draw_at(1080);
  EXPECT_EQ(f3::texts().back().text, std::string(44, 'W'));
}

TEST_F(Annun3d, ModeTwoFlashesForTheFlashTimeAfterEachTextChange) {
  s.mode = CDP_ANNUN_FLASH_CHANGE;
  s.flash_ms = 500;
  send(CDP_FLD_EV_OPEN);
  EXPECT_TRUE(normal(1100));
  send(CDP_FLD_EV_BLINK_ON);   // not flashing: the phase changes nothing
  EXPECT_TRUE(normal(1140));
  set_text("CALIBRATE AHRS/MAG");
  EXPECT_TRUE(normal(2000));   // the change starts the flashing
  EXPECT_EQ(send(CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_TRUE(inverted(2300));
  EXPECT_EQ(send(CDP_FLD_EV_BLINK_OFF), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_TRUE(normal(2500));   // 500 ms gone: none left, still flashing
  send(CDP_FLD_EV_BLINK_ON);
  EXPECT_TRUE(normal(2501));   // past the flash time: stopped, normal colours
  send(CDP_FLD_EV_BLINK_ON);
  EXPECT_TRUE(normal(2600));
  // Each change flashes again.
  set_text("CHECK ATTITUDE");
  draw_at(5000);
  send(CDP_FLD_EV_BLINK_ON);
  EXPECT_TRUE(inverted(5100));
  // Steady for a long time after: no wrap of the time left brings the flashing back.
  draw_at(6000);
  for (uint32_t t = 1; t <= 4; ++t) {
    send(CDP_FLD_EV_BLINK_ON);
    EXPECT_TRUE(normal(6000 + t * 1000000000u));
  }
}

TEST_F(Annun3d, ItsOwnBlinkPeriodInvertsAfterSevenTenthsAndRestarts) {
  s.mode = CDP_ANNUN_FLASH_ALWAYS;
  s.blink_ms = 1000;
  send(CDP_FLD_EV_OPEN);   // blink start 1000
  EXPECT_TRUE(normal(1500));
  EXPECT_TRUE(normal(1700));
  EXPECT_TRUE(inverted(1701));
  EXPECT_TRUE(inverted(2000));
  EXPECT_TRUE(normal(2001));   // a new period from 2001
  // The display's phases do not drive a box with its own period.
  send(CDP_FLD_EV_BLINK_ON);
  EXPECT_TRUE(normal(2100));
  EXPECT_TRUE(inverted(2702));
  // A steady mode stops it.
  s.mode = 0;
  EXPECT_TRUE(normal(3000));
  EXPECT_TRUE(normal(3750));
}

TEST_F(Annun3d, WithoutItsCreateMessageTheBoxDrawsNothing) {
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
  EXPECT_EQ(send(CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

}  // namespace
