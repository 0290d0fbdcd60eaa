// The simulator settings store on the double's registry: defaults written back, the magnetic
// heading, and which setters tell the aircraft simulation.
#include "demo_sttng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "clients_fixture.h"

namespace {

// Exercises the simulator settings, where each getter and setter works on one registry item. A
// getter that finds no value, or fails to read it, returns the default and stores it. Some setters
// also send a change notice to task 30, and the helper here collects the tags of those notices in
// the order sent. The double keeps its list of sends until it is cleared, so a test that checks
// notices in stages must clear it between them.
class DemoSettings : public ClientsTest {
 protected:
  // The 0x8010 notices sent to task 30, by tag.
  static std::vector<uint32_t> notices() {
    std::vector<uint32_t> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == 30 && s.op() == DEMO_MSG_CHANGED) {
        EXPECT_EQ(s.data.size(), 8u);
        v.push_back(s.u32(4));
      }
    return v;
  }
};

TEST_F(DemoSettings, FreshRegistryGivesAndStoresTheDefaults) {
  double posn[2] = {};
  demo_get_2051(posn);
  // Positions are held in radians, so the defaults are compared after conversion to degrees.
  EXPECT_DOUBLE_EQ(posn[0] * 180 / M_PI, 39.0);
  EXPECT_DOUBLE_EQ(posn[1] * 180 / M_PI, -95.0);
  ASSERT_TRUE(kf::reg_has(DEMO_TAG_POSN));
  kf::bytes stored = kf::reg_get(DEMO_TAG_POSN);
  ASSERT_EQ(stored.size(), 16u);
  EXPECT_EQ(memcmp(stored.data(), posn, 16), 0);

  EXPECT_FLOAT_EQ(demo_get_2058(), 189.27f);
  EXPECT_EQ(demo_get_2049(), 3);
  EXPECT_EQ(demo_get_2053(), 1);
  EXPECT_EQ(demo_get_2104(), 0);
  float lvl[4];
  demo_get_2112(lvl);
  EXPECT_EQ(lvl[0], 15.0f);
  EXPECT_EQ(lvl[1], 8.0f);
  EXPECT_EQ(lvl[2], 10.0f);
  EXPECT_EQ(lvl[3], 0.0f);
  uint8_t date[4];
  demo_get_2113(date);
  EXPECT_EQ(date[0], 4);
  EXPECT_EQ(date[1], 3);
  // The year is stored low byte first: 0xD5, 0x07 is 2005.
  EXPECT_EQ(date[2] | date[3] << 8, 2005);
  uint8_t flags[DEMO_FAIL_FLAGS];
  demo_get_2116(flags);
  for (uint32_t i = 0; i < DEMO_FAIL_FLAGS; ++i) EXPECT_EQ(flags[i], i == 27 ? 0 : 1) << i;
  EXPECT_TRUE(notices().empty());   // reads announce nothing
}

TEST_F(DemoSettings, StoredValuesAreReadAsTheyStand) {
  demo_set_2054(61.5f);
  EXPECT_EQ(demo_get_2054(), 61.5f);
  demo_set_2056(-0x40000000);
  EXPECT_EQ(demo_get_2056(), -0x40000000);
  // A failed read writes the default back over what could not be read.
  kf::reg_inject_read(DEMO_TAG_AIR_SPD, -7, 1);
  EXPECT_EQ(demo_get_2054(), 0.0f);
  // The second read shows the write-back: had the default only been returned, 61.5 would come back
  // here.
  EXPECT_EQ(demo_get_2054(), 0.0f);
}

TEST_F(DemoSettings, MagneticHeadingIsStoredTrue) {
  const float deg = static_cast<float>(M_PI / 180);
  // The first argument selects a magnetic heading and the last is the variation, which is
  // subtracted before storing: 100 - 10 = 90. Reading as magnetic adds it again, and reading as
  // true ignores it.
  demo_set_2050(1, 100 * deg, 10 * deg);
  float stored;
  memcpy(&stored, kf::reg_get(DEMO_TAG_HDG).data(), 4);
  EXPECT_NEAR(stored / deg, 90.0f, 1e-4f);
  EXPECT_NEAR(demo_get_2050(1, 10 * deg) / deg, 100.0f, 1e-4f);
  EXPECT_NEAR(demo_get_2050(0, 10 * deg) / deg, 90.0f, 1e-4f);
  demo_set_2050(0, 100 * deg, 10 * deg);
  EXPECT_NEAR(demo_get_2050(0, 0) / deg, 100.0f, 1e-4f);
}

TEST_F(DemoSettings, OnlyTheMarkedSettersNotify) {
  demo_set_2058(100.0f);
  EXPECT_EQ(notices(), std::vector<uint32_t>{2058});
  // Without this the notice for 2058 would still be in the list, and the check for no notices
  // below would fail.
  kf::clear_sends();
  demo_set_2054(50.0f);
  demo_set_2049(1);
  demo_set_2052(3600.0);
  demo_set_2053(0);
  demo_set_2055(2.0f);
  demo_set_2056(5);
  demo_set_2057(3.0f);
  const float lvl[4] = {1, 2, 3, 4};
  demo_set_2112(lvl);
  const uint8_t date[4] = {1, 2, 0xD0, 0x07};
  demo_set_2113(date);
  demo_set_2115(2);
  EXPECT_TRUE(notices().empty());
  const double posn[2] = {0.1, 0.2};
  uint8_t flags[DEMO_FAIL_FLAGS] = {};
  demo_set_2048(1000.0f);
  demo_set_2050(0, 1.0f, 0);
  demo_set_2051(posn);
  demo_set_2059(0.01f);
  demo_set_2104(1);
  demo_set_2114(1);
  demo_set_2116(flags);
  // The whole list is compared, so a missing notice, a second one for the same call or a wrong
  // order fails.
  EXPECT_EQ(notices(), (std::vector<uint32_t>{2048, 2050, 2051, 2059, 2104, 2114, 2116}));
}

}  // namespace
