// Helpers that every engine page family shares: the mean of a run of values, the moving
// average of a fixed window of readings, and the undoing of a zoomed page's transform.
#include "cdp_pg_engn.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"

extern "C" float cdp_pg_engn_avg_flt(const float* values, int32_t n) {
  if (!values || n < 1) return 0;
  float sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += values[i];
  return sum / static_cast<float>(n);
}

extern "C" uint32_t cdp_pg_engn_mov_avg(uint32_t* window, int32_t n, uint32_t v) {
  if (!window || n < 1) return 0;
  uint64_t sum = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    window[i] = window[i + 1];
    sum += window[i];
  }
  window[n - 1] = v;
  sum += v;
  // The window's sum is taken in 32 bits, as the readings were always summed.
  return static_cast<uint32_t>(sum) / static_cast<uint32_t>(n);
}

extern "C" void cdp_pg_engn_zoom_pop(void) {
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
}
