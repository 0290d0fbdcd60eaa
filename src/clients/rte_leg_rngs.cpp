// Leg ranges of a stored route: every leg counts in the en-route part (no procedure bits) or in
// each procedure its slot bits name; a leg shared by the end of one procedure and the start of
// the next goes to one of them; the missed approach is cut from the approach at the missed
// approach point; and the range that holds a given leg is picked out.
#include "rte_leg_rngs.h"

#include <cstring>

#include "rte_intf.h"

namespace {

constexpr uint8_t NONE = RTE_RNG_NONE;
constexpr uint8_t TURN_APPR = 0x01, TURN_DPRT = 0x02, TURN_ARVL = 0x04;

void reset(rte_leg_rngs* r, uint8_t cnt) {
  memset(r, 0, sizeof *r);
  r->appr_first = r->arr_first = r->dep_first = r->enr_first = r->miss_first = NONE;
  r->leg_cnt = cnt;
}

// Leg i extends a range that a shared leg cannot start.
void extend(uint8_t i, uint8_t* first, uint8_t* last) {
  if (*first == NONE) *first = i;
  *last = i;
}

// Leg i as the first leg of a procedure that may share it with the end of the one before (its
// last leg in prev_last): with keep set the leg stays with that one, else that one ends a leg
// earlier. True when the leg starts the procedure.
bool start_shared(uint8_t i, uint8_t given, uint8_t keep, uint8_t* prev_last) {
  if (i == 0 || i != given || i != *prev_last) return true;
  if (keep == 1) return false;
  --*prev_last;
  return true;
}

void add_arvl(rte_leg_rngs* r, uint8_t i, uint8_t given, uint8_t keep) {
  if (r->arr_first == NONE && start_shared(i, given, keep, &r->dep_last)) r->arr_first = i;
  if (r->arr_first != NONE) r->arr_last = i;
}

void add_appr(rte_leg_rngs* r, uint8_t i, uint8_t given, uint8_t keep) {
  if (r->appr_first == NONE) {
    uint8_t* prev = nullptr;
    if (i > 0 && i == given) prev = i == r->dep_last ? &r->dep_last : i == r->arr_last ? &r->arr_last : nullptr;
    if (!prev || start_shared(i, given, keep, prev)) r->appr_first = i;
  }
  if (r->appr_first != NONE) r->appr_last = i;
}

// The range that holds leg g: the first test that holds decides.
void pick_range(rte_leg_rngs* r, uint8_t g) {
  r->hold_last = 0;
  if (g == NONE) return;
  if (g >= r->miss_first) {
    r->hold_last = r->miss_last, r->hold_first = r->appr_first;
  } else if (g >= r->appr_first) {
    r->hold_last = r->appr_last, r->hold_first = r->appr_first;
  } else if (g >= r->arr_first) {
    r->hold_last = r->arr_last, r->hold_first = r->arr_first;
  } else if (g >= r->enr_first) {
    r->hold_last = r->enr_last, r->hold_first = r->enr_first;
  } else if (g <= r->dep_last) {
    r->hold_last = r->dep_last, r->hold_first = r->dep_first;
  }
}

}  // namespace

extern "C" void rte_get_leg_rngs(uint8_t n, uint8_t b, uint8_t leg, uint8_t limit, rte_leg_rngs* out) {
  if (!out) return;
  const uint8_t cnt = udb_intf_get_rte_leg_cnt(n);
  reset(out, cnt);
  if (cnt == 0) return;
  for (uint8_t i = 0; i < cnt; ++i) {
    const uint8_t f = udb_intf_get_rte_leg_turn(n, i);
    if (f == 0) extend(i, &out->enr_first, &out->enr_last);
    if (f & TURN_DPRT) extend(i, &out->dep_first, &out->dep_last);
    if (f & TURN_ARVL) add_arvl(out, i, leg, b);
    if (f & TURN_APPR) add_appr(out, i, leg, b);
  }
  const uint8_t m = udb_intf_get_rte_kind3_leg(n);
  if (m != NONE) {
    out->miss_first = static_cast<uint8_t>(m + 1);
    out->miss_last = out->appr_last;
    out->appr_last = m;
  }
  pick_range(out, leg);
  if (limit < out->hold_first) out->hold_first = limit;
}
