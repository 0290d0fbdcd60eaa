// The navigation status field's text: vertical advisories with their one aural message, course
// changes "now", the countdown paced by the flash phases, and the other status codes.
#include "nav_sts_fld.h"

#include <cmath>
#include <string>

#include "nav_fixture.h"

namespace {

class NavStsFld : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    nav_sts_fld_init(static_cast<uint16_t>(0x400 | 7 << 5 | 3));
  }
  void status(uint8_t code, float course, float secs, uint8_t sub) {
    if (!d) d = route(4, 1);
    kf::put_u8(d, 508, code);
    kf::put_f32(d, 496, course);
    kf::put_f32(d, 500, secs);
    kf::put_u8(d, 492, sub);
  }
  std::string text(uint8_t* result, uint8_t vert_flag = 0, uint8_t vert_state = 0) {
    char out[NAV_STS_TXT_SIZE];
    memset(out, 'x', sizeof out);
    *result = nav_sts_fld_text(vert_flag, vert_state, out);
    return out;
  }
  static size_t aural_plays() {
    size_t n = 0;
    for (const std::string& s : logged()) n += s.rfind("iop_aud_msg_intf", 0) == 0;
    return n;
  }
  uint8_t* d = nullptr;
};

TEST_F(NavStsFld, VerticalAdvisoriesPlayTheirAuralMessageOncePerTod) {
  uint8_t r;
  EXPECT_EQ(text(&r, 1, 2), "TOD within 1 minute");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(aural_plays(), 1u);
  EXPECT_EQ(text(&r, 1, 2), "TOD within 1 minute");
  EXPECT_EQ(aural_plays(), 1u) << "a second TOD in a row plays nothing";
  EXPECT_EQ(text(&r, 1, 1), "BOD within 1 minute");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(text(&r, 1, 0), "");
  EXPECT_EQ(r, 4);
  EXPECT_EQ(text(&r, 1, 2), "TOD within 1 minute");
  EXPECT_EQ(aural_plays(), 2u);
}

TEST_F(NavStsFld, CourseChangesNowAndTheOtherCodes) {
  uint8_t r;
  EXPECT_EQ(text(&r), "") << "no navigation status";
  EXPECT_EQ(r, 4);
  status(7, 0.0f, 0.0f, 1);
  EXPECT_EQ(text(&r), "Turn left to 360\x91 now");
  EXPECT_EQ(r, 7);
  status(7, static_cast<float>(M_PI / 2), 0.0f, 2);
  EXPECT_EQ(text(&r), "Turn right to 090\x91 now");
  status(6, static_cast<float>(M_PI), 0.0f, 0);
  EXPECT_EQ(text(&r), "Next DTK 180\x91 now");
  EXPECT_EQ(r, 6);
  // The active leg is a heading leg: "Next HDG".
  kf::put_u8(d, NAV_OFS_LEGS + NAV_LEG_SIZE * 1 + NAV_LEG_OFS_TYPE, 19);
  EXPECT_EQ(text(&r), "Next HDG 180\x91 now");
  status(5, 0.0f, 42.7f, 0);
  EXPECT_EQ(text(&r), "PTK terminating in 42 seconds");
  EXPECT_EQ(r, 5);
  struct {
    uint8_t code;
    const char* text;
  } others[] = {{0, "Arriving at waypoint"}, {1, "Hold direct"}, {2, "Hold parallel"}, {3, "Hold teardrop"}, {4, ""}};
  for (const auto& o : others) {
    status(o.code, 0.0f, 0.0f, 0);
    EXPECT_EQ(text(&r), o.text);
    EXPECT_EQ(r, o.code);
  }
}

TEST_F(NavStsFld, CountdownRunsWithTheFlashPhasesAndEndsBelowOneSecond) {
  uint8_t r;
  status(8, static_cast<float>(M_PI), 0.5f, 0);
  EXPECT_EQ(text(&r), "");
  EXPECT_EQ(r, 4) << "0.5 s left shows nothing";
  EXPECT_EQ(nav_sts_fld_get_state()->countdown, -0.5f);
  // The next advisory is read at the next off phase.
  status(8, static_cast<float>(M_PI), 10.0f, 1);
  EXPECT_EQ(text(&r), "");
  nav_sts_fld_phase(0x8017);
  EXPECT_EQ(text(&r), "Turn left to 180\x91 in 9 seconds");
  EXPECT_EQ(r, 8);
  // While the colours differ the countdown holds; at an off phase it is re-read.
  status(8, static_cast<float>(M_PI), 6.0f, 1);
  EXPECT_EQ(text(&r), "Turn left to 180\x91 in 9 seconds");
  nav_sts_fld_phase(0x8017);
  const nav_sts_fld_state* s = nav_sts_fld_get_state();
  EXPECT_EQ(s->code_word & 0x3FF, 7 << 5 | 7);
  EXPECT_EQ(text(&r), "Turn left to 180\x91 in 5 seconds");
  EXPECT_EQ(s->code_word & 0x3FF, 7 << 5 | 3) << "the course restores the colours";
  nav_sts_fld_phase(0x8017);
  nav_sts_fld_phase(0x8016);
  EXPECT_EQ(s->code_word, 0x400 | 7 << 5 | 3);
  // Another code stops the countdown.
  status(0, 0.0f, 0.0f, 0);
  text(&r);
  EXPECT_EQ(s->countdown, -1.0f);
}

}  // namespace
