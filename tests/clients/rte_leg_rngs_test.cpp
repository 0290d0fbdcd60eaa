// Leg ranges of a stored route: the procedure pairs from the slots' bits, legs shared by two
// procedures, the missed approach cut at the missed approach point, and the range that holds a
// given leg with its first leg limited by the caller.
#include "rte_leg_rngs.h"

#include <array>
#include <optional>
#include <vector>

#include "clients_fixture.h"
#include "rte_store.h"
#include "rte_store_fixture.h"

namespace {

constexpr uint8_t N = 5;   // the route the tests use
constexpr uint8_t APPR = RTE_SLOT_APPR, DPRT = RTE_SLOT_DPRT, ARVL = RTE_SLOT_ARVL;

class RteLegRngs : public RteStoreTest {
 protected:
  // Route N with one leg per entry of bits (the slot's procedure bits); the missed approach point
  // at leg map when it is not 255.
  void route(const std::vector<uint8_t>& bits, uint8_t map = 255) {
    std::vector<uint32_t> fixes;
    for (size_t j = 0; j < bits.size(); ++j) fixes.push_back(static_cast<uint32_t>(1000 + j));
    store->route(N, fixes);
    for (size_t j = 0; j < bits.size(); ++j) store->slot(N, static_cast<uint32_t>(j))[RTE_SLOT_FLAGS] = bits[j];
    if (map != 255) store->leg(N, map)[RTE_LEG_OFS_KIND] = 3;
  }
  static rte_leg_rngs get(uint8_t b, uint8_t g, uint8_t limit) {
    rte_leg_rngs r;
    memset(&r, 0xA5, sizeof r);
    rte_get_leg_rngs(N, b, g, limit, &r);
    return r;
  }
  static std::array<uint8_t, 13> bytes(const rte_leg_rngs& r) {
    std::array<uint8_t, 13> a;
    memcpy(a.data(), &r, sizeof r);
    return a;
  }
};

using B = std::array<uint8_t, 13>;

TEST_F(RteLegRngs, EmptyAndMissingRoutesKeepTheResetRecord) {
  const B reset = {0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(bytes(get(0, 255, 9)), reset);   // no route N in the store
  route({});
  EXPECT_EQ(bytes(get(0, 0, 9)), reset);
}

TEST_F(RteLegRngs, RouteWithoutProcedures) {
  route({0, 0, 0, 0, 0, 0});
  struct {
    uint8_t g, limit;
    B want;
  } cases[] = {
      // Only the en-route pair is set; no given leg: byte 0 and byte 12 stay 0.
      {255, 9, {0, 0, 255, 0, 255, 0, 255, 5, 0, 0, 255, 6, 0}},
      // A leg inside the en-route part gives its range; the first is limited by the caller.
      {3, 9, {5, 0, 255, 0, 255, 0, 255, 5, 0, 0, 255, 6, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(bytes(get(0, c.g, c.limit)), c.want) << int(c.g);

  // A route that starts with en route after the departure: the first is capped by the limit.
  route({DPRT, DPRT, 0, 0, 0, 0});
  rte_leg_rngs r = get(0, 4, 9);
  EXPECT_EQ(r.dep_first, 0);
  EXPECT_EQ(r.dep_last, 1);
  EXPECT_EQ(r.enr_first, 2);
  EXPECT_EQ(r.hold_first, 2);
  EXPECT_EQ(r.hold_last, 5);
  EXPECT_EQ(get(0, 4, 1).hold_first, 1);
  // A departure leg: the departure's range.
  r = get(0, 1, 9);
  EXPECT_EQ(r.hold_first, 0);
  EXPECT_EQ(r.hold_last, 1);
}

TEST_F(RteLegRngs, LegSharedByTheDepartureAndTheArrival) {
  // Legs 0..2 departure, leg 2 also the first arrival leg, 3..4 arrival.
  route({DPRT, DPRT, DPRT | ARVL, ARVL, ARVL});
  struct {
    uint8_t b, g;
    uint8_t dep_last, arr_first, arr_last, hold_first, hold_last;
  } cases[] = {
      // b = 1: the shared leg stays the departure's last, the arrival starts at the next leg.
      {1, 2, 2, 3, 4, 0, 2},
      // Any other b: the departure ends a leg earlier and the arrival starts at the shared leg.
      {0, 2, 1, 2, 4, 2, 4},
      {7, 2, 1, 2, 4, 2, 4},
      // Not the given leg: no sharing, both ranges hold it.
      {1, 4, 2, 2, 4, 2, 4},
      {0, 255, 2, 2, 4, 0, 0},
  };
  for (const auto& c : cases) {
    rte_leg_rngs r = get(c.b, c.g, 50);
    EXPECT_EQ(r.dep_first, 0);
    EXPECT_EQ(r.dep_last, c.dep_last) << int(c.b) << " " << int(c.g);
    EXPECT_EQ(r.arr_first, c.arr_first) << int(c.b) << " " << int(c.g);
    EXPECT_EQ(r.arr_last, c.arr_last) << int(c.b) << " " << int(c.g);
    EXPECT_EQ(r.hold_first, c.hold_first) << int(c.b) << " " << int(c.g);
    EXPECT_EQ(r.hold_last, c.hold_last) << int(c.b) << " " << int(c.g);
    EXPECT_EQ(r.enr_first, 255);
  }
}

TEST_F(RteLegRngs, ApproachSharedWithTheArrivalOrTheDeparture) {
  // En route 0..1, arrival 2..4, leg 4 also the first approach leg, approach 5..6.
  route({0, 0, ARVL, ARVL, ARVL | APPR, APPR, APPR});
  rte_leg_rngs r = get(1, 4, 50);
  EXPECT_EQ(r.arr_last, 4);
  EXPECT_EQ(r.appr_first, 5);
  EXPECT_EQ(r.hold_first, 2);   // the arrival holds it
  EXPECT_EQ(r.hold_last, 4);
  r = get(0, 4, 50);
  EXPECT_EQ(r.arr_last, 3);
  EXPECT_EQ(r.appr_first, 4);
  EXPECT_EQ(r.appr_last, 6);
  EXPECT_EQ(r.hold_first, 4);
  EXPECT_EQ(r.hold_last, 6);

  // A departure straight into an approach: the test against the departure's last.
  route({DPRT, DPRT, DPRT | APPR, APPR});
  r = get(1, 2, 50);
  EXPECT_EQ(r.dep_last, 2);
  EXPECT_EQ(r.appr_first, 3);
  r = get(0, 2, 50);
  EXPECT_EQ(r.dep_last, 1);
  EXPECT_EQ(r.appr_first, 2);
  EXPECT_EQ(r.arr_first, 255);
}

TEST_F(RteLegRngs, MissedApproachIsCutFromTheApproach) {
  // En route 0..1, approach 2..7 with its missed approach point at leg 4.
  route({0, 0, APPR, APPR, APPR, APPR, APPR, APPR}, 4);
  struct {
    uint8_t g, hold_first, hold_last;
  } cases[] = {
      {6, 2, 7},   // after the missed approach point: the approach's first to the approach's end
      {5, 2, 7},
      {4, 2, 4},   // at or before it: the approach's first to the missed approach point
      {3, 2, 4},
      {1, 0, 1},   // en route
  };
  for (const auto& c : cases) {
    rte_leg_rngs r = get(0, c.g, 50);
    EXPECT_EQ(r.appr_first, 2);
    EXPECT_EQ(r.appr_last, 4);
    EXPECT_EQ(r.miss_first, 5);
    EXPECT_EQ(r.miss_last, 7);
    EXPECT_EQ(r.hold_first, c.hold_first) << int(c.g);
    EXPECT_EQ(r.hold_last, c.hold_last) << int(c.g);
  }
  // Without a missed approach point the pair stays unset.
  route({0, APPR, APPR});
  rte_leg_rngs r = get(0, 2, 50);
  EXPECT_EQ(r.miss_first, 255);
  EXPECT_EQ(r.miss_last, 0);
  EXPECT_EQ(r.appr_last, 2);
}

}  // namespace
