// The ranges of a map view: the nautical and metric range tables and their labels, a view's
// range and anchor-distance tables with its smallest and largest range index, the range steps,
// the fits of a box and a position, and the range the terrain alert asks for.
#pragma once
#include <cstdint>

#include "mpm.h"

constexpr uint8_t MPM_UNITS_METRIC = 21;
constexpr float MPM_M_PER_SCIR = 0.009330692f;

extern const float mpm_rng_naut[MPM_RANGES];
extern const float mpm_rng_metric[MPM_RANGES];
// The range labels of the current distance units (29 texts, "Off" first).
const char* const* mpm_rng_labels(void);

void mpm_set_range_tables(mpm_view* v, uint8_t units);
// step 1 lowers, 2 raises, 0 only re-derives the scale: 1 when the index changed.
uint8_t mpm_step_range(uint8_t step, mpm_view* v);
// 0 unchanged, 2 the index or the centre changed.
uint8_t mpm_fit_box(mpm_view* v, int32_t north, int32_t east, int32_t south, int32_t west);
// The range that shows the position (radians) from the projection's centre: 2.
uint8_t mpm_fit_posn(mpm_view* v, double lat_rad, double lon_rad);
// 0 when the map tile under the position is the view's database area or one of its listed
// areas (then the new database area), else 1.
uint8_t mpm_area_changed(mpm_view* v, int32_t lat, int32_t lon);
// The range that shows both the aircraft and the view's fit target (the site of the first or
// second communication-site table at the view's site index, or the target record's waypoint, by
// the fit kind): 2, or 0 without a target or an own position (nothing changed).
uint8_t mpm_fit_target(mpm_view* v);
// The pointer's target under the view's picture lock (5000 ms): 0 busy or the picture has been
// moved, 1 stored, 2 the pointer moved onto it (with the pointer information shown).
uint8_t mpm_pointer_target(mpm_view* v, int32_t lat, int32_t lon);
// The pointer at the position (latitude limited to +-0x3FFFFFFF), re-centred when asked: 2.
uint8_t mpm_pointer_to(mpm_view* v, uint8_t recentre, uint8_t on, int32_t lat, int32_t lon);
// Moves the pointer by (dx, dy) pixels of the slot picture, its position taken back from the new
// point, under the view's picture lock (tried without waiting): 0 the lock was busy or the picture
// has been moved already, 1 the picture still holds the pointer within its pan margins over the
// same map area, 2 the point was pushed back inside the margins and the picture moved (a redraw).
uint8_t mpm_pointer_step(mpm_view* v, int16_t dx, int16_t dy);
// The auto-zoom's manual override (set by the range channels while the auto-zoom is on).
extern uint8_t mpm_az_manual_override;
// The range keys' choice holds the automatic range from now for the view's hold time.
void mpm_az_override_begin(void);
// Forgets what the automatic range remembered (the map task's start).
void mpm_az_reset(void);
// The automatic range towards the active waypoint: 2 when it set a new range index, else 0.
uint8_t mpm_auto_zoom(mpm_view* v);
// The range the terrain alert asks for, when it asks: 0 nothing changed, 3 the index changed.
uint8_t mpm_terrain_auto_range(mpm_view* v);
// The range index the terrain alert at distance d (metres) asks for.
uint8_t mpm_terrain_range(const mpm_view* v, float d);
