// The elevation colour ramp: sea-level greens through yellows and browns to grey and white
// summits, interpolated between its 12 rows by step and by elevation, with the two lookup tables
// built from the display palette at start and whenever the palette may have changed.
#include "mpm_ramp.h"
#include "mpm_ovl.h"

#include "hwm_usr.h"

namespace {

struct ramp_row {
  int32_t feet, step, r, g, b;
};

constexpr uint32_t ROWS = 12;
constexpr ramp_row RAMP[ROWS] = {
    {-2000, 0, 47, 105, 132},   {-500, 4, 101, 192, 184},   {500, 11, 82, 132, 19},   {2000, 26, 250, 222, 88},
    {3000, 39, 245, 185, 81},   {6000, 47, 188, 124, 46},   {8000, 52, 177, 94, 28},  {10500, 57, 174, 76, 7},
    {14000, 62, 118, 65, 7},    {25000, 65, 90, 46, 0},     {27000, 66, 189, 189, 189}, {30000, 67, 255, 255, 255},
};
constexpr int32_t TOP_FEET = 30000, TOP_STEP = 67;
constexpr int64_t FT_PER_M_Q20 = 3440168;   // 3.2808 x 2^20

// (a x wa + b x wb) / (wa + wb), truncated; a when the weights sum to 0.
int32_t weigh(int32_t a, int32_t wa, int32_t b, int32_t wb) {
  const int32_t w = wa + wb;
  return w == 0 ? a : (a * wa + b * wb) / w;
}

// The first row i whose span [key(i), key(i + 1)) holds v; ROWS - 1 when none does.
template <typename K>
uint32_t find_row(int32_t v, K key) {
  for (uint32_t i = 0; i + 1 < ROWS; ++i)
    if (key(RAMP[i]) <= v && v < key(RAMP[i + 1])) return i;
  return ROWS - 1;
}

}  // namespace

extern "C" {

uint8_t mpm_ramp_step_clr[MPM_RAMP_STEPS];
uint8_t mpm_ramp_elev_clr[MPM_RAMP_ELEVS];

int32_t mpm_ramp_step_elev(int32_t s) {
  const uint32_t i = find_row(s, [](const ramp_row& r) { return r.step; });
  if (i == ROWS - 1) return TOP_FEET;
  return weigh(RAMP[i].feet, RAMP[i + 1].step - s, RAMP[i + 1].feet, s - RAMP[i].step);
}

int32_t mpm_ramp_elev_step(int32_t e) {
  const uint32_t i = find_row(e, [](const ramp_row& r) { return r.feet; });
  if (i == ROWS - 1) return TOP_STEP;
  return weigh(RAMP[i].step, RAMP[i + 1].feet - e, RAMP[i + 1].step, e - RAMP[i].feet);
}

bool mpm_ramp_elev_rgb(int32_t e, uint8_t* r, uint8_t* g, uint8_t* b) {
  const uint32_t i = find_row(e, [](const ramp_row& x) { return x.feet; });
  uint8_t c[3] = {0, 0, 0};
  const bool found = i != ROWS - 1;
  if (found) {
    const int32_t wa = RAMP[i + 1].feet - e, wb = e - RAMP[i].feet;
    c[0] = static_cast<uint8_t>(weigh(RAMP[i].r, wa, RAMP[i + 1].r, wb));
    c[1] = static_cast<uint8_t>(weigh(RAMP[i].g, wa, RAMP[i + 1].g, wb));
    c[2] = static_cast<uint8_t>(weigh(RAMP[i].b, wa, RAMP[i + 1].b, wb));
  }
  if (r) *r = c[0];
  if (g) *g = c[1];
  if (b) *b = c[2];
  return found;
}

void mpm_ramp_build(void) {
  for (uint32_t s = 0; s < MPM_RAMP_STEPS; ++s) {
    uint8_t r, g, b;
    mpm_ramp_elev_rgb(mpm_ramp_step_elev(static_cast<int32_t>(s)), &r, &g, &b);
    mpm_ramp_step_clr[s] = hwm_usr_get_color(r, g, b);
  }
  for (uint32_t i = 0; i < MPM_RAMP_ELEVS; ++i) {
    const int16_t m = static_cast<int16_t>(static_cast<int32_t>(i) - static_cast<int32_t>(MPM_RAMP_ELEV_BASE));
    const int32_t feet = static_cast<int32_t>((int64_t{m} * FT_PER_M_Q20) >> 20);
    mpm_ramp_elev_clr[i] = mpm_ramp_step_clr[mpm_ramp_elev_step(feet)];
  }
  // The elevation legend takes its colours from the new ramp.
  mpm_taws_bld_legend_colors();
}

}  // extern "C"
