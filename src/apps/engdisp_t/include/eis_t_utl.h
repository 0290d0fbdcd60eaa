// Small routines of the turbine build's engine pages: the delayed colour of an exceedance band,
// and the standard-atmosphere pressure altitude.
#pragma once
#include <cstdint>

#include "cdp_gauge_zone.h"

enum : uint32_t { EIS_BAND_CNT = 10 };

// A delayed band colour: the to-band shows the from-band's colour until a value that crossed
// into it from the from-band side has stayed there for the delay.
struct eis_band_dly {
  cdp_gauge_rng* bands;          // the gauge's bands, EIS_BAND_CNT of them
  cdp_gauge_zone_st* zone;       // the gauge's zone record
  int32_t from, to;
  uint8_t saved;                 // the to-band's own colour
  int32_t prev;                  // the band of the last update
  int32_t delay_ms;
  uint8_t pending;
  uint32_t deadline;             // ms clock
};

extern "C" {
void eis_band_dly_init(eis_band_dly* d, cdp_gauge_rng* bands, cdp_gauge_zone_st* zone, int32_t from, int32_t to,
                       int32_t delay_ms);
// One update with the gauge's new value.
void eis_band_dly_updt(eis_band_dly* d, float value);

// Pressure altitude in metres of a static pressure in pascals; false (and 9.9e24) for a pressure
// that is not a positive number.
bool utl_pres_to_alt(float pres_pa, float* alt_m);
}
