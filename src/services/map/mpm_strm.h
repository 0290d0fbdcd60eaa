// The lightning overlay: strikes and cells of the lightning sensor plotted by age, the filtered
// strike rate of each view, and the sensor's mode and failure texts and the lightning page's
// boxes.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

enum : uint32_t {
  MPM_STRM_ITEMS_MAX = 40,
  MPM_STRM_PLOT_MAX = 4000,   // points kept of one pass for the tests
};

// The lightning state of a view: the filtered rate, the range index at its last reset, the
// strikes counted by the last plotting, whether one lay within 25 nm, and the range index that
// plotting counted at (a count taken at the present range survives the rate's reset).
struct mpm_strm_view {
  float rate;
  uint8_t reset_range;
  int32_t count;
  uint8_t near25;
  uint8_t count_range;
};

// A plotted point of the last pass: projection pixels and the symbol.
struct mpm_strm_pt {
  int16_t x, y;
  uint16_t sym;
  int32_t lat, lon;   // geographic placement: the strike's position
};

extern "C" {
mpm_strm_view* mpm_strm_state(const mpm_view* v);
bool mpm_strm_is_failed(uint32_t cnfg);
// The symbol of a record of the age (ms): 193 to 196, 0 when too old.
uint16_t mpm_strm_age_sym(uint32_t age_ms);
void mpm_strm_rate_step(mpm_view* v);
// The points the last plotting drew.
uint32_t mpm_strm_plotted(const mpm_strm_pt** pts);
// The lightning status panel in row n of the right-hand panel stack.
void mpm_strm_draw_panel(mpm_view* v, GFX_ctx* c, uint32_t row);
}
