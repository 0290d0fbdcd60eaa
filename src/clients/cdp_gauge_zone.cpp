// Colour zones of the engine gauges: which range a value lies in and since when, the colour pairs
// of each zone with the flashing of caution and warning zones, gauge alerts, the largest of a row
// of values, and the lean-assist peak detector over the cylinder temperatures.
#include "cdp_gauge_zone.h"

#include "reg_pvg.h"
#include "tsk_usr.h"

uint8_t cdp_gauge_no_flash = 0;
// Non-zero shows a flashing pair in its own colours and 0 exchanges them; steady pairs ignore it.
uint8_t cdp_gauge_inverse = 0;
uint32_t cdp_gauge_phase_uses = 0;

namespace {

// Marks a missing value or limit. It is tested with ==, so callers must pass exactly this float.
constexpr float INVALID_F = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFF, BLACK = 0xFF000000, CYAN = 0xFF00FFFF, GREEN = 0xFF00FF00,
                   YELLOW = 0xFFFFFF00, RED = 0xFFFF0000;
constexpr int32_t ALWAYS = -1;

struct clr_pair {
  uint32_t fg, bg;
};
// One zone's colour pairs, a column for each of the three colour functions. flash_ms is 0 for
// steady, ALWAYS for flashing without end, or the time after entering the zone during which it
// flashes.
struct zone_row {
  uint32_t zone;
  clr_pair a, b, c;
  int32_t flash_ms;
};

const zone_row ZONES[CDP_GAUGE_ZONES] = {
    {0, {WHITE, 0}, {CYAN, 0}, {BLACK, CYAN}, 0},
    {1, {WHITE, 0}, {GREEN, 0}, {BLACK, GREEN}, 0},
    {2, {WHITE, 0}, {0, 0}, {BLACK, GREEN}, 0},
    {3, {WHITE, 0}, {0, 0}, {BLACK, WHITE}, 0},
    {4, {WHITE, 0}, {GREEN, 0}, {BLACK, WHITE}, 0},
    {5, {WHITE, 0}, {WHITE, 0}, {BLACK, GREEN}, 0},
    {6, {WHITE, 0}, {WHITE, 0}, {BLACK, WHITE}, 0},
    {7, {BLACK, YELLOW}, {BLACK, YELLOW}, {BLACK, YELLOW}, 0},
    {8, {BLACK, YELLOW}, {BLACK, YELLOW}, {BLACK, YELLOW}, 5000},
    {9, {BLACK, YELLOW}, {BLACK, YELLOW}, {BLACK, YELLOW}, ALWAYS},
    {10, {WHITE, RED}, {WHITE, RED}, {WHITE, RED}, 0},
    {11, {WHITE, RED}, {WHITE, RED}, {WHITE, RED}, 5000},
    {12, {WHITE, RED}, {WHITE, RED}, {WHITE, RED}, ALWAYS},
};

const zone_row* row_of(uint32_t zone) {
  for (const zone_row& r : ZONES)
    if (r.zone == zone) return &r;
  return nullptr;
}

bool flashes(const zone_row& r, uint32_t in_zone_ms) {
  if (r.flash_ms == 0 || cdp_gauge_no_flash) return false;
  // With flash_ms 5000 the pair still flashes at 5000 ms in the zone and is steady from 5001.
  return r.flash_ms == ALWAYS || in_zone_ms <= static_cast<uint32_t>(r.flash_ms);
}

// The member pointer picks column a or b, so both share the flash logic. A true result means the
// zone is known, not that colours were written: a mode above 1 leaves them alone, so the caller
// must have set them.
bool pair_with_flash(uint32_t zone, clr_pair zone_row::*which, uint32_t* fg, uint32_t* bg, uint8_t mode,
                     uint32_t in_zone_ms) {
  const zone_row* r = row_of(zone);
  if (!r || !fg || !bg) return false;
  if (mode == 1) {
    *fg = *bg = 0;
    return true;
  }
  if (mode != 0) return true;  // other modes leave the colours as they are
  const clr_pair& p = r->*which;
  // A flashing pair shows its zone colours while the inverse drawing flag is set (the first
  // 700 ms of every second) and is exchanged for the rest of the second.
  const bool flashing = flashes(*r, in_zone_ms);
  if (flashing) ++cdp_gauge_phase_uses;
  const bool inverse = flashing && !cdp_gauge_inverse;
  *fg = inverse ? p.bg : p.fg;
  *bg = inverse ? p.fg : p.bg;
  return true;
}

void set_zone(cdp_gauge_zone_st* st, uint32_t zone, uint32_t idx, uint32_t now) {
  // The stamps must be compared before the new zone and index are stored, or no change would be
  // seen. The two clocks are separate: moving to another range of the same zone restarts idx_ms
  // alone. Unsigned subtraction carries the times over a timer wrap: entered at 0xFFFFFFF0, now
  // 0x10, gives 32 ms.
  if (zone != st->zone) st->zone_ms = now;
  if (idx != st->idx) st->idx_ms = now;
  st->zone = zone;
  st->idx = idx;
  st->in_zone_ms = now - st->zone_ms;
  st->at_idx_ms = now - st->idx_ms;
}

float read_threshold(uint32_t tag) {
  float v = 0.0f;
  if (REG_read(tag, &v, sizeof v) != 0) return 0.0f;
  return v;
}

// A state equal to the limit passes. Passing CDP_EIS_CYLS as except leaves no cylinder out.
bool all_states_below(const cdp_eis_lean_st* st, uint8_t limit, uint32_t except) {
  for (uint32_t c = 0; c < st->cyls; ++c)
    if (c != except && st->state[c] > limit) return false;
  return true;
}

}  // namespace

extern "C" void cdp_gauge_calc_mark_posns(const cdp_gauge_rng* rngs, uint32_t count, float (*to_pos)(float),
                                          float* posns) {
  for (uint32_t i = 0; i < count; ++i) posns[i] = rngs[i].lim == INVALID_F ? INVALID_F : to_pos(rngs[i].lim);
}

extern "C" uint32_t cdp_gauge_get_zone(float value, const cdp_gauge_rng* rngs, uint32_t count,
                                       cdp_gauge_zone_st* st) {
  const uint32_t now = tsk_usr_get_timer();
  uint32_t zone = st->zone, idx = st->idx;
  // An invalid value resets the zone even under hold. Otherwise hold keeps the zone and index
  // while their times run on.
  if (value == INVALID_F) {
    zone = CDP_GAUGE_ZONE_RESET;
    idx = CDP_GAUGE_IDX_RESET;
  } else if (!st->hold && count > 0) {
    zone = rngs[0].zone;
    idx = 0;
    // An empty range is skipped: the next one is compared with the last limit in use.
    float prev = rngs[0].lim;
    for (uint32_t i = 1; i < count; ++i) {
      const float lim = rngs[i].lim;
      if (lim == INVALID_F) continue;
      // Each limit is the far end of its range, and the sign of lim - prev gives the direction, so
      // falling scales work too. With limits 10, 20, 30 the value 10 is in range 0, 15 in range 1
      // and 35 in range 2, the last one holding everything past it.
      const bool beyond = lim > prev ? value > prev : value < prev;
      prev = lim;
      if (!beyond) continue;
      zone = rngs[i].zone;
      idx = i;
    }
  }
  set_zone(st, zone, idx, now);
  return zone;
}

extern "C" uint8_t cdp_gauge_get_max_idx(const float* items, uint32_t first, uint32_t count) {
  uint8_t best = CDP_GAUGE_NO_IDX;
  float best_v = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const float v = items[first + i];
    if (v == INVALID_F) continue;
    // A later item must lead by more than 0.05, so near-equal values keep the earlier index:
    // 100.0, 100.04, 100.08 gives 2, measured against 100.0. The index counts from first, and a
    // row without valid values gives 0.
    if (best != CDP_GAUGE_NO_IDX && !(v > best_v + 0.05f)) continue;
    best = static_cast<uint8_t>(i);
    best_v = v;
  }
  return best == CDP_GAUGE_NO_IDX ? 0 : best;
}

extern "C" bool cdp_gauge_zone_clrs_c(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t hold) {
  const zone_row* r = row_of(zone);
  if (!r || !fg || !bg || hold) return false;
  *fg = r->c.fg;
  *bg = r->c.bg;
  return true;
}

extern "C" bool cdp_gauge_zone_clrs_b(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t mode, uint32_t in_zone_ms) {
  return pair_with_flash(zone, &zone_row::b, fg, bg, mode, in_zone_ms);
}

extern "C" bool cdp_gauge_zone_clrs_a(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t mode, uint32_t in_zone_ms) {
  return pair_with_flash(zone, &zone_row::a, fg, bg, mode, in_zone_ms);
}

// This clears the hold flag and the time stamps as well, so the next valid value is classified
// afresh.
extern "C" void cdp_gauge_zone_reset(cdp_gauge_zone_st* st) {
  *st = {};
  st->zone = CDP_GAUGE_ZONE_RESET;
  st->idx = CDP_GAUGE_IDX_RESET;
}

// Each cylinder steps through states: 0 seeks its temperature peak, 1 has fallen more than T below
// it, 2 has fuel flow more than F below the flow at the peak, 3 has flow more than F above it.
// With T 15 and a peak of 1400, state 1 begins below 1385. A call with reset must come before the
// others, since it alone loads the thresholds.
extern "C" uint8_t cdp_eis_lean_assist_updt(cdp_eis_lean_st* st, uint8_t reset) {
  if (st->cyls > CDP_EIS_CYLS) st->cyls = CDP_EIS_CYLS;
  if (reset) {
    st->t_drop = read_threshold(CDP_EIS_TAG_LEAN_TEMP);
    st->f_chg = read_threshold(CDP_EIS_TAG_LEAN_FFLOW);
    for (uint32_t c = 0; c < CDP_EIS_CYLS; ++c) {
      st->state[c] = 0;
      st->peak[c] = 0.0f;
      st->peak_flow[c] = 0.0f;
    }
    st->first = st->last = st->hottest = st->show = CDP_EIS_NO_CYL;
    return 0;
  }
  const float T = st->t_drop, F = st->f_chg;
  const float f = st->fflow ? *st->fflow : 0.0f;
  // Taken from the states before this pass. A cylinder moves one state at most per pass, so once
  // all have left 0, each one entering 2 overwrites last, which ends as the final one to get
  // there.
  bool all_left_0 = st->cyls > 0;
  for (uint32_t c = 0; c < st->cyls; ++c)
    if (st->state[c] == 0) all_left_0 = false;

  float hottest_t = 0.0f;
  st->hottest = CDP_EIS_NO_CYL;
  for (uint8_t c = 0; c < st->cyls; ++c) {
    const float t = st->temp[c] ? *st->temp[c] : 0.0f;
    if (st->hottest == CDP_EIS_NO_CYL || t > hottest_t) {
      st->hottest = c;
      hottest_t = t;
    }
    uint8_t& s = st->state[c];
    if (s != 0 && t > st->peak[c] + T) {   // hotter than its peak again: a new peak
      st->peak[c] = t;
      st->peak_flow[c] = f;
      // If no other cylinder is past state 1, this one starts over and first is forgotten.
      // Otherwise it keeps its state and only its peak and peak flow move.
      if (all_states_below(st, 1, c)) {
        s = 0;
        st->first = CDP_EIS_NO_CYL;
      }
      continue;
    }
    switch (s) {
      case 0:
        if (t > st->peak[c]) {
          st->peak[c] = t;
          st->peak_flow[c] = f;
        }
        if (t < st->peak[c] - T) s = 1;
        break;
      case 1:
        if (st->peak_flow[c] > f + F) {
          s = 2;
          if (st->first == CDP_EIS_NO_CYL) st->first = c;
          if (all_left_0) st->last = c;
        }
        break;
      case 2:
        // Between 2 and 3 the flow must cross the whole band of F on either side of the peak flow,
        // so small changes do not switch the state.
        if (f > st->peak_flow[c] + F) s = 3;
        break;
      default:
        if (f < st->peak_flow[c] - F) s = 2;
        break;
    }
  }

  bool all_2 = st->cyls > 0;
  for (uint32_t c = 0; c < st->cyls; ++c)
    if (st->state[c] != 2) all_2 = false;
  // 0 until a cylinder has reached state 2, 3 while some are not in it, 2 when all are.
  const uint8_t result = st->first == CDP_EIS_NO_CYL ? 0 : all_2 ? 2 : 3;
  if (all_states_below(st, 1, CDP_EIS_CYLS))
    st->show = st->hottest;
  else
    st->show = result == 2 ? st->last : st->first;
  return result;
}

extern "C" uint8_t cdp_gauge_updt_alerts(cdp_gauge_alert_item* items, uint32_t count) {
  uint8_t cleared = 0;
  for (uint32_t i = 0; i < count; ++i) {
    cdp_gauge_alert_item& it = items[i];
    const uint32_t zone = cdp_gauge_get_zone(it.value, it.rngs, it.rng_count, &it.st);
    // Kept before the alert is rewritten, so the result reports a change from 1 to 0; a newly
    // raised alert does not count.
    const uint8_t was = it.alert;
    it.alert = zone < it.threshold ? 1 : 0;
    if (was == 1 && it.alert == 0) cleared = 1;
  }
  return cleared;
}

extern "C" int32_t cdp_gauge_pair_next_slot(uint8_t* gauge, uint32_t ofst) {
  enum : uint32_t { CNT_AT = 44, LAST_SLOT = 48 };
  if (!gauge) return -1;
  uint8_t& cnt = gauge[ofst + CNT_AT];
  // Slots 0 to 48 are handed out in turn; the counter then stays at 49 and further calls give -1.
  if (cnt > LAST_SLOT) return -1;
  return cnt++;
}

extern "C" int32_t cdp_gauge_bar_next_slot(uint8_t* gauge, uint32_t ofst) { return cdp_gauge_pair_next_slot(gauge, ofst); }
