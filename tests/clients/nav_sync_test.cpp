// The navigation synchronisation record: its read from the navigation task's region, its edits
// and the write-back through the crossfill block and request 0x8009, and the simple requests.
#include "nav_sync.h"

#include <cmath>

#include "nav_fixture.h"
#include "nav_intf_rqst.h"
#include "utl_bytes.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

class NavSync : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    udb_intf_reset_mapping();
    kf::reg_del(NAV_XFILL_TAG);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    NavTest::TearDown();
  }
  static kf::bytes stored() { return stored_sync(); }
  // A region in route state with leg 2 of 5 active and a user-modification counter of 7.
  uint8_t* region() {
    uint8_t* d = route(5, 2);
    kf::put_u8(d, NAV_OFS_USR_MOD, 7);
    return d;
  }
  static float f(const kf::bytes& r, uint32_t at) { return f32_at(r.data(), at); }
};

TEST_F(NavSync, ReadCopiesTheNavigationState) {
  uint8_t* d = region();
  kf::put_u8(d, NAV_OFS_MODE, 1);   // OBS: the course comes from 660
  kf::put_f32(d, 660, 0.5f);
  kf::put_u8(d, 819, 19);
  kf::put_u8(d, 803, 33);
  kf::put_u8(d, 818, 1);
  kf::put_u8(d, 816, 16);
  kf::put_u8(d, 801, 11);
  kf::put_u8(d, 828, 28);
  kf::put_f32(d, NAV_OFS_USR_VAR, -0.1f);
  for (uint32_t i = 0; i < 4; ++i) {
    kf::put_f32(d, 856 + 4 * i, 1.0f + i);
    kf::put_f32(d, 1372 + 4 * i, 10.0f + i);
  }
  memcpy(d + NAV_OFS_IDENT, "KMKC-ID-XYZW", 12);
  kf::put_u8(d, NAV_OFS_PTK_ENBL, 1);
  kf::put_f32(d, NAV_OFS_PTK_OFST, 926.0f);
  for (uint32_t i = 0; i < NAV_SYNC_BLK_SIZE; ++i) d[1404 + i] = static_cast<uint8_t>(i * 7);
  // Two vertical-navigation points; the region's third entry is not copied.
  kf::put_u8(d, 23199, 0xA1);
  kf::put_u8(d, 23204, 2);
  kf::put_f32(d, 23300, 123.0f);
  for (uint32_t k = 0; k < 3; ++k) {
    uint8_t* e = d + 23312 + 72 * k;
    e[0] = static_cast<uint8_t>(k + 1);
    e[3] = 0x33;
    kf::put_f32(e, 20, 100.0f * (k + 1));
    kf::put_u32(e, 68, 0xC0DE0000 + k);
  }
  sync_state s;
  ASSERT_TRUE(nav_get_sync_state(&s));
  kf::bytes r(s.b, s.b + NAV_SYNC_SIZE);
  EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], 2);
  EXPECT_EQ(r[NAV_SYNC_B819], 19);
  EXPECT_EQ(r[NAV_SYNC_B803], 33);
  EXPECT_EQ(r[NAV_SYNC_RTE_STATE], 1);
  EXPECT_EQ(r[NAV_SYNC_MODE], 1);
  EXPECT_EQ(r[NAV_SYNC_SUSP], 1);
  EXPECT_EQ(r[NAV_SYNC_B816], 16);
  EXPECT_EQ(r[NAV_SYNC_CHG], 7);
  EXPECT_EQ(r[NAV_SYNC_B801], 11);
  EXPECT_EQ(r[NAV_SYNC_B828], 28);
  EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), 1234u);
  EXPECT_EQ(f(r, NAV_SYNC_CRS), 0.5f);
  EXPECT_EQ(f(r, NAV_SYNC_VAR), -0.1f);
  EXPECT_EQ(f(r, NAV_SYNC_POSN), 10.0f);   // route state 1: the pairs from 1372
  EXPECT_EQ(f(r, NAV_SYNC_POSN + 12), 13.0f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + NAV_SYNC_IDENT), 12), "KMKC-ID-XYZW");
  EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 1);
  EXPECT_EQ(f(r, NAV_SYNC_PTK_OFST), 926.0f);
  EXPECT_EQ(0, memcmp(r.data() + NAV_SYNC_BLK, d + 1404, NAV_SYNC_BLK_SIZE));
  // Vertical-navigation request fields at their reset values.
  const uint8_t vb[] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255};
  EXPECT_EQ(0, memcmp(r.data() + 56, vb, sizeof vb));
  const float vf[] = {0.0f, 1e25f, 1e25f, 0.0f, 1e25f, 1e25f};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f(r, 68 + 4 * i), vf[i]) << i;
  // The point list.
  const uint8_t* p = r.data() + NAV_SYNC_VNAV_PTS;
  EXPECT_EQ(p[0], 0xA1);
  EXPECT_EQ(p[2], 2);
  EXPECT_EQ(f32_at(p, 28), 123.0f);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint8_t* e = p + 40 + 36 * k;
    EXPECT_EQ(e[0], k + 1);
    EXPECT_EQ(e[2], 0x33);
    EXPECT_EQ(f32_at(e, 16), 100.0f * (k + 1));
    EXPECT_EQ(utl_get_le32(e + 32), 0xC0DE0000 + k);
  }
  const uint8_t* third = p + 40 + 72;
  EXPECT_TRUE(std::all_of(third, third + 36, [](uint8_t b) { return b == 0; }));
  uint8_t pts[NAV_VNAV_PTS_SIZE];
  ASSERT_TRUE(nav_sync_get_vnav_pts(pts));
  EXPECT_EQ(0, memcmp(pts, p, NAV_VNAV_PTS_SIZE));

  // A direct-to with parallel track: the pairs from 856; state 3 has no active leg; no OBS, no course.
  kf::put_u8(d, NAV_OFS_RTE_STATE, 3);
  kf::put_u8(d, NAV_OFS_MODE, 0);
  ASSERT_TRUE(nav_get_sync_state(&s));
  EXPECT_EQ(s.b[NAV_SYNC_ACTV_LEG], 255);
  EXPECT_EQ(f32_at(s.b, NAV_SYNC_POSN), 1.0f);
  EXPECT_EQ(f32_at(s.b, NAV_SYNC_CRS), TWO_PI);
  // A point count above 130 copies 130 points.
  kf::put_u8(d, 23204, 200);
  ASSERT_TRUE(nav_sync_get_vnav_pts(pts));
  EXPECT_EQ(pts[2], 130);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
}

TEST_F(NavSync, DefaultsWithoutNavigationData) {
  auto check = [](const char* why) {
    sync_state s;
    memset(&s, 0x5A, sizeof s);
    EXPECT_FALSE(nav_get_sync_state(&s)) << why;
    const uint8_t* r = s.b;
    const uint8_t head[12] = {255, 0, 255, 0, 0, 0, 2, 0, 0, 0, 255, 1};
    EXPECT_EQ(0, memcmp(r, head, 12)) << why;
    EXPECT_EQ(utl_get_le32(r + NAV_SYNC_WPT), 0x3FFFFu);
    EXPECT_EQ(f32_at(r, NAV_SYNC_CRS), TWO_PI);
    EXPECT_EQ(f32_at(r, NAV_SYNC_VAR), 0.0f);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32_at(r, NAV_SYNC_POSN + 4 * i), TWO_PI);
    EXPECT_EQ(r[NAV_SYNC_IDENT], 0);
    EXPECT_EQ(r[56], 255);
    EXPECT_EQ(f32_at(r, 72), 1e25f);
    EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 0);
    EXPECT_EQ(f32_at(r, NAV_SYNC_PTK_OFST), 0.0f);
    EXPECT_TRUE(std::all_of(r + NAV_SYNC_VNAV_PTS, r + NAV_SYNC_PTK_ENBL, [](uint8_t b) { return b == 0; })) << why;
  };
  check("no region");
  region();
  kf::set_ms(kf::ms() + 2001);
  check("stale region");
  kf::nav_stamp();
  kf::smphr_hold(NAV_SMPHR, 12);
  check("semaphore 40 held elsewhere");
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), 12);
  kf::smphr_hold(NAV_SMPHR, -1);
}

TEST_F(NavSync, ParallelTrackWriteBack) {
  uint8_t* d = region();
  kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE)[UDB_RTE_OFST] = 0;   // route 0 exists
  struct {
    uint8_t enable;
    int8_t nm;
    float m;
  } cases[] = {{1, 2, 3703.978f}, {1, -1, -1851.989f}, {0, 0, 0.0f}};
  for (const auto& c : cases) {
    kf::clear_sends();
    size_t rsv = kf::smphr_reserves().size();
    ASSERT_TRUE(nav_sync_set_ptk(c.enable, c.nm));
    kf::bytes r = stored();
    ASSERT_EQ(r.size(), NAV_SYNC_SIZE);
    EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], c.enable);
    EXPECT_NEAR(f(r, NAV_SYNC_PTK_OFST), c.m, 0.0005f) << int(c.nm);
    EXPECT_EQ(f(r, NAV_SYNC_PTK_OFST), static_cast<float>(c.nm * 1851.989036224905476)) << int(c.nm);
    EXPECT_EQ(r[NAV_SYNC_CHG], 8);   // the navigation task's counter + 1
    EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], 2);
    EXPECT_EQ(xfill_sends(), 1u);
    // 41 outside, 40 for the read and again for the store, 47 for route 0.
    const auto& all = kf::smphr_reserves();
    ASSERT_GE(all.size(), rsv + 3);
    EXPECT_EQ(all[rsv].n, NAV_SMPHR2);
    EXPECT_EQ(all[rsv].timeout, 5000);
    EXPECT_EQ(all[rsv + 1].n, NAV_SMPHR);
  }
  for (uint32_t n : {uint32_t{NAV_SMPHR}, uint32_t{NAV_SMPHR2}, uint32_t{UDB_RTE_SMPHR}}) EXPECT_EQ(kf::smphr_holder(n), -1) << n;
  EXPECT_EQ(d[NAV_OFS_USR_MOD], 7);   // the region itself is the navigation task's
  EXPECT_TRUE(logged().empty());
}

TEST_F(NavSync, RouteActivationAndRepublish) {
  uint8_t* d = region();
  kf::put_u8(d, NAV_OFS_MODE, 1);
  kf::put_u8(d, 818, 3);
  kf::put_u8(d, 801, 9);
  kf::put_u8(d, NAV_OFS_PTK_ENBL, 1);
  kf::put_f32(d, NAV_OFS_PTK_OFST, 500.0f);
  struct {
    uint8_t actv, want;
  } cases[] = {{0, 255}, {3, 3}};
  for (const auto& c : cases) {
    kf::put_u8(d, NAV_OFS_ACTV_LEG, c.actv);
    ASSERT_TRUE(nav_sync_actv_rte());
    kf::bytes r = stored();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], c.want);
    EXPECT_EQ(r[NAV_SYNC_RTE_STATE], 1);
    EXPECT_EQ(r[NAV_SYNC_MODE], 0);
    EXPECT_EQ(r[NAV_SYNC_SUSP], 2);
    EXPECT_EQ(r[NAV_SYNC_B801], 255);
    EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 0);
    EXPECT_EQ(f(r, NAV_SYNC_PTK_OFST), 0.0f);
  }
  // The re-publish changes nothing but the counter.
  sync_state now;
  ASSERT_TRUE(nav_get_sync_state(&now));
  ASSERT_TRUE(nav_intf_sync_xfill());
  kf::bytes r = stored();
  now.b[NAV_SYNC_CHG]++;
  EXPECT_EQ(0, memcmp(r.data(), now.b, NAV_SYNC_SIZE));
  // The inner part alone takes no semaphore 41.
  size_t rsv = kf::smphr_reserves().size();
  ASSERT_TRUE(nav_sync_touch());
  for (size_t i = rsv; i < kf::smphr_reserves().size(); ++i) EXPECT_NE(kf::smphr_reserves()[i].n, NAV_SMPHR2);
}

TEST_F(NavSync, DirectToStoresItsFields) {
  region();
  struct {
    uint8_t leg, state;
  } cases[] = {{255, 3}, {4, 2}};
  const float pos[2] = {0.7f, -1.6f};
  for (const auto& c : cases) {
    ASSERT_TRUE(nav_sync_set_dto(0x12345, c.leg, 11.0f, 5, 22.0f, 1.25f, pos, 6, 7, 33.0f, 0.05f, "ABCDE"));
    kf::bytes r = stored();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[NAV_SYNC_RTE_STATE], c.state);
    EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], c.leg);
    EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), 0x12345u);
    EXPECT_EQ(r[NAV_SYNC_MODE], 0);
    EXPECT_EQ(r[NAV_SYNC_SUSP], 2);
    EXPECT_EQ(r[NAV_SYNC_B801], 255);
    EXPECT_EQ(r[NAV_SYNC_B819], 7);
    EXPECT_EQ(r[NAV_SYNC_B828], 6);
    EXPECT_EQ(f(r, NAV_SYNC_CRS), 1.25f);
    EXPECT_EQ(f(r, NAV_SYNC_DTO_F), 33.0f);
    EXPECT_EQ(f(r, NAV_SYNC_VAR), 0.05f);
    EXPECT_EQ(f(r, 28), TWO_PI);
    EXPECT_EQ(f(r, 32), TWO_PI);
    EXPECT_EQ(f(r, 36), 0.7f);
    EXPECT_EQ(f(r, 40), -1.6f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + NAV_SYNC_IDENT)), "ABCDE");
    EXPECT_EQ(r[NAV_SYNC_IDENT + 11], 0);
    EXPECT_EQ(f(r, 76), 11.0f);
    EXPECT_EQ(f(r, 80), 22.0f);
    EXPECT_EQ(r[60], 5);
    EXPECT_EQ(r[61], 1);
    EXPECT_EQ(r[NAV_SYNC_CHG], 8);   // one increment
    EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 0);
  }
  ASSERT_TRUE(nav_sync_set_dto_nocrs(7, 1, 0, 0, 0, pos, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(f(stored(), NAV_SYNC_CRS), TWO_PI);
}

TEST_F(NavSync, LegActivation) {
  uint8_t* d = region();
  uint8_t* l1 = d + NAV_OFS_LEGS + NAV_LEG_SIZE * 1;
  uint8_t* l3 = d + NAV_OFS_LEGS + NAV_LEG_SIZE * 3;
  kf::put_u32(l1, 44, 4321);
  kf::put_f32(l1, 56, 0.6f);
  kf::put_f32(l1, 60, -1.7f);
  kf::put_f32(l1, 32, 77.0f);
  kf::put_u8(l1, 7, 3);
  kf::put_u8(l1, 2, 4);
  kf::put_u16(l1, 26, static_cast<uint16_t>(-250));   // -2.5 degrees
  memcpy(l1 + 8, "HOLDFIX", 8);
  kf::put_u8(l3, 7, 9);
  kf::put_f32(l3, 56, 0.61f);
  kf::put_f32(l3, 60, -1.71f);
  kf::put_u16(l3, 26, 150);
  kf::put_u8(d, NAV_OFS_PTK_ENBL, 1);

  ASSERT_TRUE(nav_sync_actv_leg(3));
  kf::bytes r = stored();
  EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], 3);
  EXPECT_EQ(r[NAV_SYNC_RTE_STATE], 1);
  EXPECT_EQ(r[NAV_SYNC_MODE], 0);
  EXPECT_EQ(r[NAV_SYNC_SUSP], 2);
  EXPECT_EQ(f(r, 36), 0.61f);
  EXPECT_EQ(f(r, 40), -1.71f);
  EXPECT_EQ(r[NAV_SYNC_B828], 9);
  EXPECT_NEAR(f(r, NAV_SYNC_VAR), 1.5 * M_PI / 180, 1e-6);
  EXPECT_EQ(r[NAV_SYNC_B801], 255);
  EXPECT_EQ(r[NAV_SYNC_PTK_ENBL], 0);

  // A hold leg: a direct-to the fix of the leg before it.
  kf::put_u8(d + NAV_OFS_LEGS + NAV_LEG_SIZE * 2, NAV_LEG_OFS_TYPE, 12);
  ASSERT_TRUE(nav_sync_actv_leg(2));
  r = stored();
  EXPECT_EQ(r[NAV_SYNC_RTE_STATE], 2);
  EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], 1);
  EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), 4321u);
  EXPECT_EQ(f(r, 36), 0.6f);
  EXPECT_EQ(f(r, 40), -1.7f);
  EXPECT_EQ(f(r, NAV_SYNC_DTO_F), 77.0f);
  EXPECT_EQ(r[NAV_SYNC_B828], 3);
  EXPECT_EQ(r[NAV_SYNC_B819], 4);
  EXPECT_NEAR(f(r, NAV_SYNC_VAR), -2.5 * M_PI / 180, 1e-6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + NAV_SYNC_IDENT)), "HOLDFIX");
  EXPECT_EQ(f(r, NAV_SYNC_CRS), TWO_PI);
  EXPECT_EQ(f(r, 76), 1e25f);
  EXPECT_EQ(r[61], 1);
  EXPECT_TRUE(logged().empty());

  // A leg the navigation task does not have is refused: nothing stored, reported.
  uint32_t writes = static_cast<uint32_t>(kf::reg_writes().size());
  kf::clear_sends();
  for (uint8_t bad : {5, 100, 255}) EXPECT_FALSE(nav_sync_actv_leg(bad)) << int(bad);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(xfill_sends(), 0u);
  EXPECT_EQ(logged().size(), 3u);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), -1);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
}

TEST_F(NavSync, VerticalNavigationEdits) {
  region();
  struct {
    const char* what;
    bool (*edit)();
    int32_t b_at;
    uint8_t b;
    int32_t f_at;
    float f;
  } cases[] = {
      {"p57", [] { return nav_vnav_set_p57(9); }, 57, 9, -1, 0},
      {"p58", [] { return nav_vnav_set_p58(8); }, 58, 8, -1, 0},
      {"p65", [] { return nav_vnav_set_p65(6); }, 65, 6, -1, 0},
      {"p66", [] { return nav_vnav_set_p66(4, 2.5f); }, 66, 4, 68, 2.5f},
      {"p72", [] { return nav_vnav_set_p72(3.5f); }, -1, 0, 72, 3.5f},
      {"p88", [] { return nav_vnav_set_p88(-4.5f); }, -1, 0, 88, -4.5f},
      {"alt", [] { return nav_vnav_set_alt(12, 1500.0f, 1); }, 56, 12, 84, 1500.0f},
      {"rmv", [] { return nav_vnav_rmv_alt(13); }, 56, 13, 84, 1e25f},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.edit()) << c.what;
    kf::bytes r = stored();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[NAV_SYNC_VNAV_CHG], 1) << c.what;
    if (c.b_at >= 0) {
      EXPECT_EQ(r[c.b_at], c.b) << c.what;
    }
    if (c.f_at >= 0) {
      EXPECT_EQ(f(r, c.f_at), c.f) << c.what;
    }
    // Everything else keeps its reset value.
    const uint8_t vb[] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255};
    for (int32_t i = 0; i < 11; ++i)
      if (56 + i != c.b_at && 56 + i != NAV_SYNC_VNAV_CHG && !(c.b_at == 56 && i == 6)) {
        EXPECT_EQ(r[56 + i], vb[i]) << c.what << " byte " << 56 + i;
      }
  }
  EXPECT_EQ(stored()[62], 0);   // the removal's flag

  // A value of 0: nothing stored or sent, semaphore 41 still taken and given back.
  kf::reg_del(NAV_XFILL_TAG);
  size_t writes = kf::reg_writes().size();
  size_t rsv = kf::smphr_reserves().size();
  kf::clear_sends();
  EXPECT_FALSE(nav_vnav_set_p66(4, 0.0f));
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_TRUE(kf::sends().empty());
  ASSERT_EQ(kf::smphr_reserves().size(), rsv + 1);
  EXPECT_EQ(kf::smphr_reserves()[rsv].n, NAV_SMPHR2);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), -1);
}

// Stale navigation data would store the defaults (no route, state 0) and the navigation task
// would adopt them: every edit is refused and reported, and nothing reaches the task.
TEST_F(NavSync, EditsOnStaleDataAreRefused) {
  region();
  kf::set_ms(kf::ms() + 2500);
  const float pos[2] = {0, 0};
  bool (*edits[])() = {
      [] { return nav_sync_actv_rte(); },
      [] { return nav_sync_set_ptk(1, 2); },
      [] { return nav_intf_sync_xfill(); },
      [] { return nav_sync_touch(); },
      [] { return nav_sync_actv_leg(1); },
      [] { return nav_vnav_set_p57(1); },
      [] { return nav_vnav_set_alt(1, 100.0f, 1); },
  };
  kf::clear_sends();
  uint32_t n = 0;
  for (auto e : edits) {
    EXPECT_FALSE(e()) << n;
    ++n;
  }
  EXPECT_FALSE(nav_sync_set_dto(1, 255, 0, 0, 0, 0, pos, 0, 0, 0, 0, "X"));
  ++n;
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged().size(), n);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), -1);
  // No region at all: the same.
  nav_intf_reset_mapping();
  kf::iop_build_region(NAV_INTF_PATH, NAV_INTF_SIZE);   // update time 0: stale
  EXPECT_FALSE(nav_sync_set_ptk(1, 1));
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  // Semaphore 41 held by another task past its time-out: refused, not released.
  region();
  kf::smphr_hold(NAV_SMPHR2, 12);
  EXPECT_FALSE(nav_sync_set_ptk(1, 1));
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR2), 12);
  kf::smphr_hold(NAV_SMPHR2, -1);
}

TEST_F(NavSync, RouteWaypointToPoint) {
  uint8_t copy[NAV_ACTV_RTE_SIZE] = {};
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(0, copy), 0);   // count 0
  copy[8] = 4;
  uint8_t w[] = {3, 5, 5, 7};
  float v[] = {0, 1.0f, 0, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    copy[124 + 72 * i] = w[i];
    memcpy(copy + 176 + 72 * i, &v[i], 4);
  }
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(3, copy), 0);
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(5, copy), 2);   // the first 5 has a value
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(7, copy), 3);
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(9, copy), 4);
  // The empty copy's count of 255 scans no further than the copy's entries.
  nav_intf_get_actv_rte(copy);
  EXPECT_EQ(copy[8], 255);
  EXPECT_EQ(NAV_rte_wpt_to_vnav_pt(200, copy), 255);
}

TEST_F(NavSync, SimpleRequests) {
  const uint8_t p8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  nav_intf_rqst_8004(p8);
  nav_intf_set_nav_angle(1);
  nav_intf_rqst_8006();
  nav_intf_rqst_8008(3);
  ASSERT_EQ(kf::sends().size(), 4u);
  const kf::sent* s = kf::sends().data();
  EXPECT_EQ(s[0].op(), 0x8004);
  EXPECT_EQ(0, memcmp(s[0].data.data() + 4, p8, 8));
  EXPECT_EQ(s[1].op(), 0x8005);
  EXPECT_EQ(s[1].data[4], 1);
  EXPECT_EQ(s[2].op(), 0x8006);
  EXPECT_EQ(s[3].op(), 0x8008);
  EXPECT_EQ(s[3].data[4], 3);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s[i].to, NAV_TSK);
    EXPECT_EQ(s[i].timeout, 200);
  }
}

}  // namespace
