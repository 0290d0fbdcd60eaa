// I/O process B's filtered air-data outputs (items 29..33): second-order low-pass filters per
// sensor source over the store's air data, published in "/shr_mem/iohub_b_fltr_data_intf.shr"
// under semaphore 14, and the airspeed band that selects the airspeed filters' time constant.
#pragma once
#include <cstdint>

#include "utl_iir2.h"

// One filter's coefficients and its state for one source: the shared second-order filter's.
using iohub_b_fltr_coef = utl_iir2_coef;
using iohub_b_fltr_state = utl_iir2_state;

enum : uint32_t {
  IOHUB_B_FLTR_FIRST = 29,
  IOHUB_B_FLTR_CNT = 5,
  IOHUB_B_FLTR_RGN_SIZE = 60,
  IOHUB_B_FLTR_SEM = 14,
};

// Coefficient sets A (Butterworth, from the time constant t in seconds) and C (critically damped,
// from t2); B is fixed. A time constant that is not a positive finite number is refused (false).
bool iohub_b_fltr_coef_a(float t, iohub_b_fltr_coef* out);
bool iohub_b_fltr_coef_c(float t2, iohub_b_fltr_coef* out);
iohub_b_fltr_coef iohub_b_fltr_coef_b(void);

// Process B's own read of its region (output 29..33, source 0/1): true when the value is valid.
// A bad output or source, or the semaphore not had within 10 ms, is reported and reads nothing.
bool iohub_b_fltr_get(uint32_t output, uint32_t src, float* out);

// One sample through a filter: the start variant (long start, the shared filter's step, primes
// over four samples, short start over three) and the common step; *ok (when given) tells whether
// the output is valid. A sample that is not a finite number counts as invalid.
double iohub_b_fltr_run(const iohub_b_fltr_coef* coef, iohub_b_fltr_state* st, bool long_start, bool valid, double x,
                        bool* ok);

extern "C" {
// One filter step of an output (29..33) for both sources.
void iohub_b_fltr_calc(uint32_t output);
// Recomputes the three coefficient sets for airspeed band 0 or 1.
void iohub_b_fltr_set_band(uint32_t band);
// Start: band 1, timers, all states cleared, the region created with its sizes set to 4.
void iohub_b_fltr_init(void);
// Clears the inputs' configured flag and the band check's last airspeed.
void iohub_b_fltr_clr_inputs(void);
// The airspeed-band check (each tick).
void iohub_b_ias_band_chk(void);
uint32_t iohub_b_fltr_band(void);
// The tick's names for the two above.
void iohub_b_fltr_out(uint32_t n);
void iohub_b_fltr_spd_band_chk(void);
// Sensor item access of the process (item 0..33, source 0/1) -> validity byte.
uint8_t iohub_b_sns_get(uint32_t item, uint32_t src, void* out);
}
