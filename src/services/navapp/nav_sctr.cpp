// The ground-speed sectors of the navigation task: the running mean ground speed per 10 degrees
// of track, in single precision.
#include "nav_sctr.h"

#include <cmath>
#include <cstring>

namespace {

const float MIN_GS = 5.1445622f;        // 10 kt
const float SCTR_WIDTH = 0.17453292f;   // 10 degrees
const float INVALID_FROM = 9.9e24f;

nav_sctr_tbl_type g_tbl = {{}, 1};

bool usable(float v) { return std::isfinite(v) && std::fabs(v) < INVALID_FROM; }

}  // namespace

extern "C" void nav_sctr_reset(void) {
  memset(&g_tbl, 0, sizeof g_tbl);
  g_tbl.disabled = 1;
}

extern "C" uint32_t nav_sctr_of(float track) {
  float s = std::trunc(track / SCTR_WIDTH + 18.0f);
  if (!(s >= 0.0f)) return 0;
  if (s > float(NAV_SCTR_CNT - 1)) return NAV_SCTR_CNT - 1;
  return static_cast<uint32_t>(s);
}

extern "C" void nav_sctr_updt(float v, float track) {
  if (!usable(v) || !usable(track) || !(v >= MIN_GS)) return;
  g_tbl.disabled = 0;
  nav_sctr_type& s = g_tbl.sctr[nav_sctr_of(track)];
  if (s.samples < int32_t{NAV_SCTR_MAX_SAMPLES}) ++s.samples;
  float n = static_cast<float>(s.samples);
  s.mean = v / n + (1.0f - 1.0f / n) * s.mean;
}

extern "C" const nav_sctr_tbl_type* nav_sctr_tbl(void) { return &g_tbl; }
