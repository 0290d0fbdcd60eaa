// The navigation status field's handler on a page: each message's answer, the text drawn in the
// field's colours and hidden in the flash's off phase, the vertical advisories taken from the
// message, nothing drawn without a status, and the measured extent.
#include "nav_sts_fld_draw.h"

#include "fld_test_fixture.h"
#include "nav_intf.h"
#include "nav_sts_fld.h"

namespace {

constexpr uint8_t FG = 1, BG = 2;

class NavStsFldDraw : public FieldTest {
 protected:
  nav_sts_fld_desc d{0, FG | BG << 5 | 2 << 10, 120, 0, 0};
  const uint32_t pos = pos_word(20, 40);
  void SetUp() override {
    FieldTest::SetUp();
    nav_intf_reset_mapping();
    kf::set_ms(100000);
  }
  void TearDown() override {
    nav_intf_reset_mapping();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op, uint8_t vert_state = 0) {
    fld_msg m = ev(op);
    m.m.data[0] = vert_state;
    return cdp_fld_nav_sts_txt(ctx, &d, &pos, nullptr, m.data());
  }
  // The navigation task's status: code, course, seconds and sub-code.
  static void status(uint8_t code, float course, float secs, uint8_t sub) {
    uint8_t* r = kf::nav_build_region();
    kf::put_u8(r, 508, code);
    kf::put_f32(r, 496, course);
    kf::put_f32(r, 500, secs);
    kf::put_u8(r, 492, sub);
  }
  int fg() const { return count(0, 0, W - 1, H - 1, FG); }
  int bg() const { return count(0, 0, W - 1, H - 1, BG); }
};

TEST_F(NavStsFldDraw, AnswersOfEachMessage) {
  const struct {
    uint16_t op;
    uint32_t want;
  } cases[] = {{CDP_FLD_EV_OPEN, 1},       {CDP_FLD_EV_BLINK_ON, 1}, {CDP_FLD_EV_BLINK_OFF, 1},
               {CDP_FLD_EV_DRAW, 2},       {CDP_FLD_EV_UPDATE, 2},   {CDP_FLD_EV_MEASURE, 2},
               {CDP_FLD_EV_KEY, 1},        {CDP_FLD_EV_REACTIVATE, 1}};
  for (const auto& c : cases) EXPECT_EQ(send(c.op), c.want) << std::hex << c.op;
}

TEST_F(NavStsFldDraw, OpenKeepsTheStyleAndTheFlashHidesTheText) {
  send(CDP_FLD_EV_OPEN);
  const nav_sts_fld_state* s = nav_sts_fld_get_state();
  EXPECT_EQ(s->code_word, static_cast<uint16_t>(d.style));
  EXPECT_EQ(s->countdown, -1.0f);
  status(1, 0.0f, 0.0f, 0);   // "Hold direct"
  send(CDP_FLD_EV_DRAW);
  const int shown = fg();
  EXPECT_GT(shown, 20);
  EXPECT_GT(bg(), 0);          // the text box
  clear_page();
  send(CDP_FLD_EV_BLINK_OFF);  // both colours the background's
  EXPECT_EQ(fg(), 0);
  EXPECT_GT(bg(), shown);
  clear_page();
  send(CDP_FLD_EV_BLINK_ON);
  EXPECT_EQ(fg(), shown);
}

TEST_F(NavStsFldDraw, NothingDrawnWithoutAStatusOrAnAdvisory) {
  send(CDP_FLD_EV_OPEN);
  send(CDP_FLD_EV_DRAW);       // no navigation region
  EXPECT_EQ(fg() + bg(), 0);
  status(8, 0.0f, 0.5f, 0);    // countdown with half a second left
  send(CDP_FLD_EV_UPDATE);
  EXPECT_EQ(fg() + bg(), 0);
  d.vert = 1;                  // vertical mode: the message's state, not the status
  status(1, 0.0f, 0.0f, 0);
  send(CDP_FLD_EV_DRAW, 0);
  EXPECT_EQ(fg() + bg(), 0);
  send(CDP_FLD_EV_DRAW, 2);    // TOD
  const int tod = fg();
  EXPECT_GT(tod, 20);
  clear_page();
  send(CDP_FLD_EV_DRAW, 1);    // BOD: another text of the same length
  EXPECT_GT(fg(), 20);
  EXPECT_NE(fg(), tod);
}

TEST_F(NavStsFldDraw, MeasureGivesTheBoxAtItsPosition) {
  send(CDP_FLD_EV_OPEN);
  ctx->fld_extent[0] = ctx->fld_extent[1] = ctx->fld_extent[2] = ctx->fld_extent[3] = 0;
  send(CDP_FLD_EV_MEASURE);
  EXPECT_EQ(ctx->fld_extent[0], 19);
  EXPECT_EQ(ctx->fld_extent[2], 20 + 120);
  EXPECT_LT(ctx->fld_extent[1], 40);
  EXPECT_GE(ctx->fld_extent[3], 40);
}

}  // namespace
