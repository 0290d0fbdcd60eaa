// Colour zones of the engine gauges: the zone of a value among a gauge's ranges with the time
// spent in it, the zone colours with their flashing, gauge alerts, the largest of a row of values
// and the lean-assist peak detector.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_GAUGE_ZONES = 13,
  CDP_GAUGE_ZONE_RESET = 6,
  CDP_GAUGE_IDX_RESET = 10,
  CDP_GAUGE_NO_IDX = 255,
  CDP_EIS_CYLS = 6,
  CDP_EIS_NO_CYL = 6,
  CDP_EIS_TAG_LEAN_TEMP = 6247,
  CDP_EIS_TAG_LEAN_FFLOW = 6248,
};

// A range of a gauge: the limit where the next range begins (9.9e24: unused) and its zone.
struct cdp_gauge_rng {
  float lim;
  uint8_t zone;
};

// The zone state of a gauge item.
struct cdp_gauge_zone_st {
  uint32_t zone;        // 6 after a reset
  uint32_t zone_ms;     // time the zone was entered
  uint32_t in_zone_ms;  // time spent in it
  uint32_t idx;         // range index, 10 after a reset
  uint32_t idx_ms;
  uint32_t at_idx_ms;
  uint8_t hold;         // keeps zone and index
};

// A gauge item with an alert: its value and ranges, the zone below which it alerts and its flag.
struct cdp_gauge_alert_item {
  float value;
  const cdp_gauge_rng* rngs;
  uint32_t rng_count;
  cdp_gauge_zone_st st;
  uint32_t threshold;
  uint8_t alert;
};

// Lean-assist state of up to six cylinders bound to their temperatures and the fuel flow.
struct cdp_eis_lean_st {
  uint8_t cyls;
  const float* temp[CDP_EIS_CYLS];
  const float* fflow;
  uint8_t state[CDP_EIS_CYLS];   // 0 rising, 1 peaked, 2 leaned past peak, 3 enriched again
  float peak[CDP_EIS_CYLS];
  float peak_flow[CDP_EIS_CYLS];
  uint8_t first, last, hottest;  // 6: none
  uint8_t show;                  // the cylinder to show
  float t_drop, f_chg;           // thresholds
};

extern "C" {
// Nonzero: zone colours never flash.
extern uint8_t cdp_gauge_no_flash;
// The display task's inverse drawing flag, kept by the display framework from the phase messages:
// a flashing text or label is exchanged only while it is clear.
extern uint8_t cdp_gauge_inverse;
// Counts each use of the flash phase or the focus in drawing: a zone colour that flashes, and
// each read of the display task's phase and focus flags. A page whose drawing left it unchanged
// drew a picture that does not depend on the phase or on the time spent in a zone.
extern uint32_t cdp_gauge_phase_uses;
// The scale position of each range limit through to_pos into posns; an unused limit stays 9.9e24.
void cdp_gauge_calc_mark_posns(const cdp_gauge_rng* rngs, uint32_t count, float (*to_pos)(float), float* posns);
uint32_t cdp_gauge_get_zone(float value, const cdp_gauge_rng* rngs, uint32_t count, cdp_gauge_zone_st* st);
// Index from first of the largest valid value (a new best must exceed the old by more than 0.05);
// 0 when none is valid.
uint8_t cdp_gauge_get_max_idx(const float* items, uint32_t first, uint32_t count);
bool cdp_gauge_zone_clrs_c(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t hold);
// Mode 1 hides (both 0); mode 0 flashes (exchanges the pair) while the zone's flash limit allows.
bool cdp_gauge_zone_clrs_b(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t mode, uint32_t in_zone_ms);
bool cdp_gauge_zone_clrs_a(uint32_t zone, uint32_t* fg, uint32_t* bg, uint8_t mode, uint32_t in_zone_ms);
void cdp_gauge_zone_reset(cdp_gauge_zone_st* st);
// 0 while no cylinder has leaned, 3 once one has, 2 when every cylinder is past its peak.
uint8_t cdp_eis_lean_assist_updt(cdp_eis_lean_st* st, uint8_t reset);
// 1 when some item's alert flag went from 1 to 0.
uint8_t cdp_gauge_updt_alerts(cdp_gauge_alert_item* items, uint32_t count);
// The two-value gauge's mark counter, the byte at ofst + 44 of the gauge's buffer: answers it and
// counts it on; -1 and no change once its 49 slots are used.
int32_t cdp_gauge_pair_next_slot(uint8_t* gauge, uint32_t ofst);
// The bar gauge's name of the same counter: ofst picks the side's mark block.
int32_t cdp_gauge_bar_next_slot(uint8_t* gauge, uint32_t ofst);
}
