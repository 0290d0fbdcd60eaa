// Leg ranges of a stored route: the first and last legs of its departure, en-route part,
// arrival, approach and missed approach, and the range that holds a given leg (rte_leg_rngs.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

// Leg indexes of one route, RTE_RNG_NONE for none. A "last" starts at 0, a "first" at
// RTE_RNG_NONE.
struct rte_leg_rngs {
  uint8_t hold_last;   // last leg of the range that holds the given leg (0 when none)
  uint8_t appr_last;
  uint8_t appr_first;
  uint8_t arr_last;
  uint8_t arr_first;
  uint8_t dep_last;
  uint8_t dep_first;
  uint8_t enr_last;
  uint8_t enr_first;
  uint8_t miss_last;
  uint8_t miss_first;
  uint8_t leg_cnt;     // legs of the route
  uint8_t hold_first;  // first leg of the range that holds the given leg, at most the limit (0 when none)
};
static_assert(sizeof(rte_leg_rngs) == 13);
static_assert(offsetof(rte_leg_rngs, appr_last) == 1 && offsetof(rte_leg_rngs, arr_last) == 3 &&
              offsetof(rte_leg_rngs, dep_last) == 5 && offsetof(rte_leg_rngs, enr_last) == 7 &&
              offsetof(rte_leg_rngs, miss_last) == 9 && offsetof(rte_leg_rngs, leg_cnt) == 11 &&
              offsetof(rte_leg_rngs, hold_first) == 12);

enum : uint8_t { RTE_RNG_NONE = 255 };

extern "C" {
// The ranges of route n; leg is the given leg (RTE_RNG_NONE for none); b = 1 keeps a leg shared
// by two procedures with the earlier one; limit caps hold_first.
void rte_get_leg_rngs(uint8_t n, uint8_t b, uint8_t leg, uint8_t limit, rte_leg_rngs* out);
}
