// The second-order filter with its validity history and start-up.
#include "utl_iir2.h"

#include <cmath>

namespace {

uint32_t count_bits(uint32_t v) { return static_cast<uint32_t>(__builtin_popcount(v)); }

// The mask keeps bits 0..n, so n must stay below 31 for the shift to be defined.
uint32_t window_count(const utl_iir2_state* st, uint32_t n) { return count_bits(st->hist & ((1u << (n + 1)) - 1)); }

// The first three valid samples prime the inputs and clear the outputs.
void seed(utl_iir2_state* st, uint32_t c, double x) {
  // Samples 10, 20, 30 leave x2 = 20, x1 = 30 and both past outputs at 0, ready for the fourth.
  if (c == 1) {
    st->x2 = x;
  } else if (c == 2) {
    st->x1 = x;
    st->y2 = 0.0;
  } else if (c == 3) {
    st->y1 = 0.0;
    st->x2 = st->x1;
    st->x1 = x;
  }
}

bool out_settled(const utl_iir2_coef* k, const utl_iir2_state* st) {
  if (!st->settled) return false;
  if (k->warm_ms == 0) return true;
  if (!k->timer) return false;
  // The unsigned difference stays right when the millisecond timer wraps past zero.
  return k->timer() - st->settle_ms >= k->warm_ms;
}

}  // namespace

extern "C" uint32_t utl_iir2_hist(utl_iir2_state* st, bool valid, uint32_t n) {
  // The newest sample enters at bit n and the oldest falls off at bit 0, so one state needs the
  // same n on each call.
  st->hist >>= 1;
  if (valid) st->hist |= 1u << n;
  return window_count(st, n);
}

extern "C" double utl_iir2_core(const utl_iir2_coef* k, utl_iir2_state* st, bool valid, double x, uint32_t n,
                                uint32_t start) {
  const uint32_t c = window_count(st, n);
  if (c == n + 1 && !st->settled) {
    st->settled = 1;
    if (k->warm_ms != 0 && k->timer) st->settle_ms = k->timer();
  }
  // One sample missing from a settled window: the filter goes on with the last input.
  const double in = (c == n && st->settled && !valid) ? st->x1 : x;
  double y = st->y1;
  if (c >= start) {
    y = k->b0 * in + k->b1 * st->x1 + k->b2 * st->x2 - k->a1 * st->y1 - k->a2 * st->y2;
    st->x2 = st->x1;
    st->x1 = in;
    st->y2 = st->y1;
    st->y1 = y;
  }
  // An unsettled filter restarts at its first invalid sample. With the step's constants a settled
  // one rides out one gap, but a second within six samples brings the count to 4 and clears
  // everything.
  if ((c == start || !st->settled) && !valid) *st = utl_iir2_state{};
  return y;
}

extern "C" void utl_iir2_step(bool valid, double x, const utl_iir2_coef* k, utl_iir2_state* st, bool* settled,
                              double* y) {
  if (!k || !st) return;
  // Magnitudes from 9.9e24 up are refused too; a NaN let in would persist through the feedback of
  // y1 and y2.
  valid = valid && std::isfinite(x) && std::fabs(x) < 9.9e24;
  const uint32_t c = utl_iir2_hist(st, valid, UTL_IIR2_WINDOW);
  if (valid) seed(st, c, x);
  const bool filters = c >= UTL_IIR2_START;
  const double out = utl_iir2_core(k, st, valid, valid ? x : 0.0, UTL_IIR2_WINDOW, UTL_IIR2_START);
  if (filters && y) *y = out;
  if (settled) *settled = out_settled(k, st);
}
