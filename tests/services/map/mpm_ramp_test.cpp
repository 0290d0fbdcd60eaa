// The elevation colour ramp: steps and elevations at the rows and between them, the ends of the
// ramp, and the two tables built from the palette.
#include "mpm_ramp.h"

#include "fake_fixture.h"
#include "hwm_usr.h"

namespace {

class MpmRamp : public FakeKernelTest {};

TEST_F(MpmRamp, StepsAndElevationsMapBothWays) {
  struct {
    int32_t feet, step;
  } to_step[] = {{0, 7}, {-2000, 0}, {-500, 4}, {29999, 66}, {30000, 67}, {40000, 67}, {-2001, 67}, {2000, 26}};
  for (auto& c : to_step) EXPECT_EQ(mpm_ramp_elev_step(c.feet), c.step) << c.feet;
  struct {
    int32_t step, feet;
  } to_feet[] = {{67, 30000}, {66, 27000}, {90, 30000}, {0, -2000}, {7, -71}, {65, 25000}, {26, 2000}};
  for (auto& c : to_feet) EXPECT_EQ(mpm_ramp_step_elev(c.step), c.feet) << c.step;
  uint8_t r, g, b;
  EXPECT_TRUE(mpm_ramp_elev_rgb(0, &r, &g, &b));   // halfway between rows 1 and 2
  EXPECT_EQ(r, (101 + 82) / 2);
  EXPECT_EQ(g, (192 + 132) / 2);
  EXPECT_EQ(b, (184 + 19) / 2);
  EXPECT_FALSE(mpm_ramp_elev_rgb(30000, &r, &g, &b));
  EXPECT_EQ(r | g | b, 0);
}

TEST_F(MpmRamp, TheTablesComeFromThePalette) {
  mpm_ramp_build();
  for (int32_t s = 0; s < 68; ++s) {
    uint8_t r, g, b;
    mpm_ramp_elev_rgb(mpm_ramp_step_elev(s), &r, &g, &b);
    EXPECT_EQ(mpm_ramp_step_clr[s], hwm_usr_get_color(r, g, b)) << s;
  }
  EXPECT_EQ(mpm_ramp_elev_clr[1000], mpm_ramp_step_clr[7]);        // 0 m
  EXPECT_EQ(mpm_ramp_elev_clr[0], mpm_ramp_step_clr[mpm_ramp_elev_step(-3280)]);
  EXPECT_EQ(mpm_ramp_elev_clr[1000 + 9144], mpm_ramp_step_clr[66]); // 29999.6 ft truncates below the top
  EXPECT_EQ(mpm_ramp_elev_clr[32767], mpm_ramp_step_clr[67]);
}

}  // namespace
