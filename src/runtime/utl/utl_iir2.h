// The second-order filter with a start-up over a window of valid samples: the common step that
// the engine pages and the air-data filters of I/O process B share, with the validity history
// that decides when the filter starts, settles and holds a missing sample.
#pragma once
#include <cstdint>

// One filter's coefficients: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, and the time an output
// must have been settled before it is valid (0: at once), read from its millisecond timer.
struct utl_iir2_coef {
  double a1, a2, b0, b1, b2;
  uint32_t warm_ms;
  uint32_t (*timer)(void);
};

// One filter's state: whether it has settled and since when, the validity history of its recent
// samples, and the last two inputs and outputs.
struct utl_iir2_state {
  uint8_t settled;
  uint32_t settle_ms;
  uint32_t hist;
  double x1, x2, y1, y2;
};

enum : uint32_t {
  UTL_IIR2_WINDOW = 5,   // the step's window: bits 0..5 of the history
  UTL_IIR2_START = 4,    // valid samples in the window before it gives outputs
};

extern "C" {
// Shifts the history by one sample and counts the valid samples of a window of n + 1.
uint32_t utl_iir2_hist(utl_iir2_state* st, bool valid, uint32_t n);
// The common step over a window of n + 1 samples that filters from `start` valid ones on; the
// history must already hold this sample. The output (the last one while nothing is filtered).
double utl_iir2_core(const utl_iir2_coef* k, utl_iir2_state* st, bool valid, double x, uint32_t n, uint32_t start);
// One sample through the filter with its start over the first three valid samples: the output
// from the fourth valid one on (*y untouched before), and whether it is settled. A sample that is
// not a finite number counts as invalid.
void utl_iir2_step(bool valid, double x, const utl_iir2_coef* k, utl_iir2_state* st, bool* settled, double* y);
}
