// The planning, setup and utility settings on the double's registry, and the path-altitude
// request to the proximity task.
#include "usr_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fake_fixture.h"
#include "sys_pvg.h"

namespace {

// Puts raw values into the double's registry or leaves it empty, then checks what the setting
// calls return and whether they write anything back. The store helper bypasses the put calls, so
// it can plant values out of range. The path-altitude test uses the double's message replies
// instead of the registry.
class PlanSettings : public FakeKernelTest {
 protected:
  template <typename T>
  static void store(uint32_t tag, T v) {
    kf::bytes b(sizeof v);
    memcpy(b.data(), &v, sizeof v);
    kf::reg_set(tag, b);
  }
};

TEST_F(PlanSettings, DefaultsOfTheItems) {
  EXPECT_EQ(usr_set_get_2024_tod(), 0x7FFFFFFFu);
  EXPECT_EQ(usr_set_get_2025(), 1);
  EXPECT_EQ(usr_set_get_2026_item(0), 0u);
  EXPECT_EQ(usr_set_get_2026_mode(0), 2);
  EXPECT_EQ(usr_set_get_2026_item(1), 0x7FFFFFFFu);
  EXPECT_EQ(usr_set_get_2026_spd(1), 15.433242f);
  EXPECT_EQ(usr_set_get_3045(), 101325.0f);
  for (float v : {usr_set_get_3046(), usr_set_get_3048(), usr_set_get_3049(), usr_set_get_3141()}) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    // Compared as bits, since the exact pattern counts: it is about 9.9e24, slightly below the
    // 1e25f that a failed path-altitude request gives.
    EXPECT_EQ(bits, 0x69030681u);
  }
  EXPECT_EQ(usr_set_get_3052(), 1);
  EXPECT_EQ(usr_set_get_3053(), 1);
  EXPECT_EQ(usr_set_get_3057(), 0.0f);
  EXPECT_EQ(usr_set_get_plan_wpt(1), 0x3FFFFu);
  EXPECT_FALSE(kf::reg_has(2025));   // read-with-default items are not written back
  EXPECT_EQ(usr_set_get_2067(), 0u);
  EXPECT_TRUE(kf::reg_has(2067));    // this one is
}

TEST_F(PlanSettings, TimeOfDayIsTakenModuloADay) {
  store<uint32_t>(2024, 90000);
  // 90000 - 86400 = 3600. The default for a missing item is not reduced this way, so callers can
  // get 0x7FFFFFFF, outside 0 to 86399.
  EXPECT_EQ(usr_set_get_2024_tod(), 3600u);
  usr_set_put_2024(86399);
  EXPECT_EQ(usr_set_get_2024_tod(), 86399u);
}

TEST_F(PlanSettings, RecordsOf2026ChangeOneField) {
  usr_set_put_2026_spd(1, 40.0f);
  usr_set_put_2026_mode(0, 1);
  usr_set_put_2026_item(1, 1234);
  EXPECT_EQ(usr_set_get_2026_spd(1), 40.0f);
  EXPECT_EQ(usr_set_get_2026_item(1), 1234u);
  // Only the speed and item of record 1 were put, so its mode is still the default.
  EXPECT_EQ(usr_set_get_2026_mode(1), 0);
  EXPECT_EQ(usr_set_get_2026_mode(0), 1);
  EXPECT_EQ(usr_set_get_2026_item(0), 0u);
  EXPECT_EQ(kf::reg_get(2026).size(), 24u);
  usr_set_put_2026_spd(2, 1.0f);   // no record 2
  // Each valid put makes one registry write; the put to record 2 makes none.
  EXPECT_EQ(kf::reg_writes().size(), 3u);
}

TEST_F(PlanSettings, KeyedBytes) {
  const struct {
    uint32_t key;
    uint8_t want;
  } dflts[] = {{0, 9}, {1, 2}, {2, 13}, {3, 6}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {9, 1}, {0x105, 1}};
  for (const auto& d : dflts) EXPECT_EQ(usr_set_get_u8(d.key), d.want) << d.key;
  // Key 0 lives under tag 3040 and key 1 under 3041, so keys are offsets and not tags themselves.
  EXPECT_EQ(kf::reg_get(3040), kf::bytes{9});   // written back
  EXPECT_FALSE(kf::reg_has(0));
  store<uint8_t>(3041, 20);
  // A stored 20 is above the limit for key 1 and reads as 15.
  EXPECT_EQ(usr_set_get_u8(1), 15);
  usr_set_put_u8(2, 7);
  EXPECT_EQ(usr_set_get_u8(2), 7);
}

TEST_F(PlanSettings, PathAltitudeReply) {
  const double a[2] = {0.6, -1.6}, b[2] = {0.61, -1.62};
  float alt = 0;
  EXPECT_EQ(prx_intf_get_path_alt(a, b, &alt), 0);   // nobody answers
  EXPECT_EQ(alt, 1e25f);
  ASSERT_FALSE(kf::sends().empty());
  const kf::sent& s = kf::sends().back();
  EXPECT_EQ(s.to, 38u);
  EXPECT_EQ(s.mode, 4u);
  EXPECT_EQ(s.timeout, 400);
  // A 4-byte header and two points of two doubles each: 4 + 16 + 16 = 36.
  ASSERT_EQ(s.data.size(), 36u);
  EXPECT_EQ(s.op(), 0x8001);
  EXPECT_EQ(memcmp(s.data.data() + 4, a, 16), 0);
  EXPECT_EQ(memcmp(s.data.data() + 20, b, 16), 0);

  const struct {
    float reply;
    int32_t code;
    uint8_t want;
    float want_alt;
  } cases[] = {{1200.0f, 1, 1, 1200.0f}, {30480.066f, 1, 1, 30480.066f}, {30500.0f, 1, 0, 1e25f},
               {-501.0f, 1, 0, 1e25f},   {NAN, 1, 0, 1e25f},               {1e25f, 0, 0, 1e25f},
               {500.0f, 0x101, 1, 500.0f}};
  // An altitude counts only with a good code and a value in range. The code 0x101 is accepted too,
  // and the call then returns 1, not the code.
  for (const auto& c : cases) {
    kf::bytes r(4);
    memcpy(r.data(), &c.reply, 4);
    kf::reply_set(38, r, c.code);
    // Cleared each time, so the 1e25f of a failure must come from this call and not from the one
    // before.
    alt = 0;
    EXPECT_EQ(prx_intf_get_path_alt(a, b, &alt), c.want) << c.reply;
    EXPECT_EQ(alt, c.want_alt) << c.reply;
  }
  // Code 1 alone is not enough: two bytes cannot hold the float, so the reply is treated as none.
  kf::reply_set(38, {1, 2}, 1);   // a short reply
  EXPECT_EQ(prx_intf_get_path_alt(a, b, &alt), 0);
  EXPECT_EQ(alt, 1e25f);
}

}  // namespace
