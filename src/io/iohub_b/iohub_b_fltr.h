// I/O process B's filtered air-data outputs (items 29..33): second-order low-pass filters per
// sensor source over the store's air data, published in "/shr_mem/iohub_b_fltr_data_intf.shr"
// under semaphore 14, and the airspeed band that selects the airspeed filters' time constant.
#pragma once
#include <cstdint>

// One filter's coefficients: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, and the time an output
// must have been settled before it is valid (0: at once), read from its millisecond timer.
struct iohub_b_fltr_coef {
  double a1, a2, b0, b1, b2;
  uint32_t warm_ms;
  uint32_t (*timer)(void);
};

// One filter's state for one source: the validity history of its recent samples and the last
// two inputs and outputs.
struct iohub_b_fltr_state {
  uint8_t settled;
  uint32_t settle_ms;
  uint32_t hist;
  double x1, x2, y1, y2;
};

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

// One sample through a filter: the start variant (long start primes over four samples, short
// start over three) and the common step; *ok (when given) tells whether the output is valid.
// A sample that is not a finite number counts as invalid.
double iohub_b_fltr_run(const iohub_b_fltr_coef* coef, iohub_b_fltr_state* st, bool long_start, bool valid, double x,
                        bool* ok);

extern "C" {
// The common second-order step over a window of n + 1 samples that filters from `start` valid
// ones on; the state's validity history must already hold this sample.
double iohub_b_fltr_step(const iohub_b_fltr_coef* coef, iohub_b_fltr_state* st, bool valid, double x, uint32_t n,
                         uint32_t start);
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
