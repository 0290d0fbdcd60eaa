// The search-and-rescue pattern: the old pattern's legs and waypoints taken out, the datum found
// or put into the route, the points of the three pattern kinds made as "SAR-nn" user waypoints
// after the datum's leg, the route copied back and flown direct to the datum; and the user's
// route copied back whatever fails on the way.
#include <cmath>
#include <memory>
#include <string>

#include "adb_txt.h"
#include "nav_fixture.h"
#include "rte_mngr.h"
#include "rte_store.h"
#include "udb_intf_wpt.h"
#include "udb_rte_edit.h"
#include "udb_rte_mngr_sim.h"
#include "udb_wpt_rgn.h"
#include "utl_bytes.h"

namespace {

constexpr uint32_t DATUM = 5;
constexpr double R_EARTH = 6371000.0;
constexpr double LAT0 = 0.6, LON0 = -1.6;   // the datum (radians)

int32_t scir(double rad) { return static_cast<int32_t>(std::lround(rad / M_PI * 2147483648.0)); }

class RteSar : public NavTest {
 protected:
  std::unique_ptr<rte_store> store;
  std::unique_ptr<mngr_sim> mngr;
  std::vector<udb_wpt_rec> made;       // user waypoints created, in order
  std::vector<uint32_t> deleted;       // user waypoints deleted
  std::vector<kf::bytes> rqsts;
  int32_t create_status = 0;
  int32_t copy_status = 0;             // of the copy into the scratch route
  uint8_t* d = nullptr;

  void SetUp() override {
    NavTest::SetUp();
    udb_intf_reset_mapping();
    kf::reg_del(NAV_XFILL_TAG);
    store = std::make_unique<rte_store>();
    mngr = std::make_unique<mngr_sim>(*store);
    d = store->d;
    users({{DATUM, "DATUM"}, {7, "SAR-01"}, {8, "SAR-02"}, {9, "OTHER"}});
    kf::set_replier(20, [this](const kf::bytes& q, tsk_reply_type* rp) -> uint32_t {
      rqsts.push_back(q);
      uint16_t code = utl_get_le16(q.data());
      int32_t st = 0;
      rp->size = 0;
      if (code == 0x8002) {
        udb_wpt_rec r;
        memcpy(&r, q.data() + 4, sizeof r);
        st = create_status;
        if (st == 0) {
          made.push_back(r);
          utl_put_le32(static_cast<uint8_t*>(rp->buf), 600 + static_cast<uint32_t>(made.size()));
          rp->size = 4;
        }
      } else if (code == 0x8003) {
        uint32_t id = utl_get_le32(q.data() + 4);
        deleted.push_back(id);
        drop_user(id);
      } else if (code == 0x8001 && q[4] != 100 && q[8] == 100 && copy_status) {
        st = copy_status;
      } else {
        st = mngr->apply(q);
      }
      rp->result = st;
      return TSK_OK;
    });
    kf::set_ms(100000);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    NavTest::TearDown();
  }
  // User waypoints in the region: the datum at (LAT0, LON0), the others near it.
  void users(const std::vector<std::pair<uint32_t, std::string>>& ws) {
    std::vector<std::pair<std::string, uint32_t>> order;
    for (auto& w : ws) {
      uint8_t* s = udbr::stored(d, w.first);
      memset(s, 0, UDB_WPT_STORED_SIZE);
      adb_key_encode(w.second.c_str(), s + UDB_WPT_ST_KEY);
      kf::put_u32(s, UDB_WPT_ST_LAT, static_cast<uint32_t>(scir(LAT0)));
      kf::put_u32(s, UDB_WPT_ST_LON, static_cast<uint32_t>(scir(LON0)));
      kf::put_u16(s, UDB_WPT_ST_OWN_ID, static_cast<uint16_t>(w.first));
      order.push_back({w.second, w.first});
    }
    std::sort(order.begin(), order.end());
    kf::put_u16(d, UDB_WPT_OFS_CNT, static_cast<uint16_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
      kf::put_u16(d, UDB_WPT_OFS_IDS + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(order[i].second));
  }
  void drop_user(uint32_t id) {
    uint16_t n = utl_get_le16(d + UDB_WPT_OFS_CNT);
    for (uint16_t i = 0; i < n; ++i) {
      if (utl_get_le16(d + UDB_WPT_OFS_IDS + 2 * i) != id) continue;
      memmove(d + UDB_WPT_OFS_IDS + 2 * i, d + UDB_WPT_OFS_IDS + 2 * (i + 1), 2 * (n - i - 1));
      kf::put_u16(d, UDB_WPT_OFS_CNT, static_cast<uint16_t>(n - 1));
      kf::put_u16(udbr::stored(d, id), UDB_WPT_ST_OWN_ID, 0xFFFF);
      return;
    }
  }
  // Route 0 flown on leg 1 through the fixes; fix names "SAR-.." key their legs as the old pattern.
  void fly(const std::vector<std::pair<uint32_t, uint8_t>>& legs, const std::vector<std::string>& keys = {}) {
    std::vector<uint32_t> fixes;
    for (auto& l : legs) fixes.push_back(l.first);
    store->route(0, fixes);
    for (uint32_t j = 0; j < legs.size(); ++j) {
      store->slot(0, j)[RTE_SLOT_FLAGS] = legs[j].second;
      if (j < keys.size()) wpt_ref_key_build(keys[j].c_str(), "", 4, store->slot(0, j) + RTE_SLOT_KEY);
    }
    route(static_cast<uint8_t>(legs.size()), 1);
  }
  std::vector<uint32_t> fixes(uint32_t n) {
    std::vector<uint32_t> v;
    for (uint32_t j = 0; j < mngr->cnt(n); ++j) v.push_back(utl_get_le32(store->leg(n, j) + RTE_LEG_OFS_WPT));
    return v;
  }
  // North and east offsets (m) of a made point from the datum.
  static std::pair<double, double> ne(const udb_wpt_rec& r) {
    return {(r.lat - LAT0) * R_EARTH, (r.lon - LON0) * R_EARTH * std::cos(LAT0)};
  }
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> v;
    for (const kf::bytes& q : rqsts) v.push_back(utl_get_le16(q.data()));
    return v;
  }
};

udb_sar_parms parms(uint8_t kind, uint8_t n, uint8_t turn = 0) {
  udb_sar_parms p{};
  p.turn = turn, p.count = n, p.kind = kind, p.spacing = 1000.0f, p.length = 5000.0f, p.course = 0.0f;
  return p;
}

#define EXPECT_NE_M(pt, n, e)                  \
  do {                                         \
    auto o = ne(pt);                           \
    EXPECT_NEAR(o.first, (n), 0.01 * 5000);    \
    EXPECT_NEAR(o.second, (e), 0.01 * 5000);   \
  } while (0)

// Parallel track: out along the course, across, back; the old pattern gone, the new points after
// the datum's leg, and navigation direct to the datum.
TEST_F(RteSar, ParallelTrackReplacesTheOldPattern) {
  fly({{1001, 0}, {DATUM, 0}, {7, 0}, {8, 0}, {DATUM, 0}, {1002, 0}}, {"A", "DATUM", "SAR-01", "SAR-02", "DATUM", "B"});
  udb_sar_parms p = parms(0, 2);
  ASSERT_EQ(udb_intf_rte_load_sar(0, 1, DATUM, &p), 0u);
  EXPECT_EQ(deleted, (std::vector<uint32_t>{7, 8}));
  ASSERT_EQ(made.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(std::string(made[k].ident), "SAR-0" + std::to_string(k + 1));
    EXPECT_STREQ(made[k].cmnt, "SAR");
    EXPECT_EQ(made[k].kind, UDB_WPT_KIND_USR);
    EXPECT_EQ(made[k].ref1, DATUM);
    EXPECT_EQ(made[k].ref2, 0x3FFFFu);
  }
  EXPECT_NE_M(made[0], 5000, 0);
  EXPECT_NE_M(made[1], 5000, 1000);   // to the right of the course
  EXPECT_NE_M(made[2], 0, 1000);
  EXPECT_EQ(fixes(0), (std::vector<uint32_t>{1001, DATUM, 601, 602, 603, 1002}));
  kf::bytes r = stored_sync();
  EXPECT_EQ(utl_get_le32(r.data() + NAV_SYNC_WPT), DATUM);
  EXPECT_EQ(r[NAV_SYNC_ACTV_LEG], 1);
  EXPECT_EQ(r[NAV_SYNC_RTE_STATE], 2);
  EXPECT_EQ(f32_at(r.data(), NAV_SYNC_CRS), 6.2831855f);
}

TEST_F(RteSar, SectorReturnsToTheDatum) {
  fly({{1001, 0}, {DATUM, 0}, {1002, 0}});
  udb_sar_parms p = parms(1, 0, 1);   // to the left
  ASSERT_EQ(udb_intf_rte_load_sar(0, 255, DATUM, &p), 0u);
  ASSERT_EQ(made.size(), 6u);
  EXPECT_EQ(std::string(made[5].ident), "SAR-06");
  EXPECT_EQ(fixes(0), (std::vector<uint32_t>{1001, DATUM, 601, 602, DATUM, 603, 604, DATUM, 605, 606, DATUM, 1002}));
  EXPECT_NE_M(made[0], 5000, 0);
  // 120 degrees to the left: a course of 240 from the first point.
  EXPECT_NE_M(made[1], 5000 - 2500, -5000 * std::sin(M_PI / 3));
}

TEST_F(RteSar, ExpandingSquare) {
  fly({{1001, 0}, {DATUM, 0}});
  udb_sar_parms p = parms(2, 4);
  ASSERT_EQ(udb_intf_rte_load_sar(0, 1, DATUM, &p), 0u);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_NE_M(made[0], 1000, 0);      // spacing along the course
  EXPECT_NE_M(made[1], 1000, 1000);   // the diagonal step at 45 degrees
  EXPECT_NE_M(made[2], -1000, 1000);
  EXPECT_NE_M(made[3], -1000, -1000);
}

// A datum not in the route goes in before the arrival, else before the approach; a datum in a
// procedure goes in again next to it.
TEST_F(RteSar, WhereTheDatumGoes) {
  const uint8_t A = RTE_SLOT_ARVL, P = RTE_SLOT_APPR, D = RTE_SLOT_DPRT;
  struct {
    std::vector<std::pair<uint32_t, uint8_t>> legs;
    std::vector<uint32_t> want;
  } cases[] = {
      {{{1001, 0}, {1301, A}, {1401, P}}, {1001, DATUM, 601, 1301, 1401}},
      {{{1001, 0}, {1002, 0}, {1401, P}}, {1001, 1002, DATUM, 601, 1401}},
      {{{1001, 0}, {1002, 0}}, {1001, 1002, DATUM, 601}},
      {{{DATUM, D}, {1201, D}, {1002, 0}}, {DATUM, 1201, DATUM, 601, 1002}},
      {{{1001, 0}, {1401, P}, {DATUM, P}}, {1001, DATUM, 601, 1401, DATUM}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.legs.size() << " legs, first " << c.legs[0].first);
    made.clear();
    users({{DATUM, "DATUM"}});
    fly(c.legs);
    udb_sar_parms p = parms(2, 1);
    ASSERT_EQ(udb_intf_rte_load_sar(0, 255, DATUM, &p), 0u);
    EXPECT_EQ(fixes(0), c.want);
  }
}

// The user's route is cleared while the pattern is built: a failure still brings it back, with
// the points made so far; a failed copy into the scratch route clears nothing.
TEST_F(RteSar, FailuresKeepTheRoute) {
  fly({{1001, 0}, {DATUM, 0}, {1002, 0}});
  create_status = 10;
  udb_sar_parms p = parms(0, 2);
  EXPECT_EQ(udb_intf_rte_load_sar(0, 1, DATUM, &p), 10u);
  EXPECT_EQ(fixes(0), (std::vector<uint32_t>{1001, DATUM, 1002}));
  EXPECT_NE(stored_sync().at(NAV_SYNC_RTE_STATE), 2);   // no direct-to

  rqsts.clear();
  create_status = 0;
  copy_status = 7;
  EXPECT_EQ(udb_intf_rte_load_sar(0, 1, DATUM, &p), 7u);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x8001}));
  EXPECT_EQ(fixes(0), (std::vector<uint32_t>{1001, DATUM, 1002}));
}

}  // namespace
