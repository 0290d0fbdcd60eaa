// The ground-speed sectors: 36 sectors of 10 degrees of ground track, each with the running mean
// of the ground speeds flown in it (at most 50 samples weigh in), and a flag that stays set until
// the first sample. Only the navigation task fills them; every other process keeps them empty.
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_SCTR_CNT = 36,
  NAV_SCTR_MAX_SAMPLES = 50,
};

struct nav_sctr_type {
  float mean;        // m/s
  int32_t samples;
};
static_assert(sizeof(nav_sctr_type) == 8);

struct nav_sctr_tbl_type {
  nav_sctr_type sctr[NAV_SCTR_CNT];
  uint8_t disabled;
};

extern "C" {
void nav_sctr_reset(void);
// One sample: ground speed v (m/s) and ground track (radians, -pi..pi). Speeds below 10 kt and
// non-finite or invalid (1e25) values are not counted.
void nav_sctr_updt(float v, float track);
const nav_sctr_tbl_type* nav_sctr_tbl(void);
// The sector of a ground track: trunc(track / 10 degrees + 18), held to 0..35.
uint32_t nav_sctr_of(float track);
}
