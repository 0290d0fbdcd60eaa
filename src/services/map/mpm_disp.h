// The markers that the composition draws over a view's map layers: the crosshair at the pointer
// target and the wind box, and the margins that keep the map pointer inside the view.
#pragma once
#include <cstdint>

#include "mpm.h"

struct nav_fuel_rng;

extern "C" {
// The direction last shown by the wind arrow (radians; 1e25 none).
extern float mpm_wind_dir_mem;
// The arrow's direction for a wind of kt knots from dir (radians), with its hysteresis: false
// when the wind is too light to show an arrow. Updates the remembered direction.
bool mpm_wind_arrow_dir(float kt, float dir, float* shown);
void mpm_set_ptr_margins(mpm_view* v);
// The fuel range rings of a fuel-range record, carried downwind: while the reserve is ahead the
// reserve ring in style 'E' and the total-range ring in 'C' with the time to the reserve on the
// reserve ring; once it is reached the total-range ring in 'D' with the endurance.
void mpm_draw_fuel_rings_of(mpm_view* v, GFX_ctx* c, const nav_fuel_rng* f);
// The selected airspace drawn over the view's picture: first in style 'H', then in the style of
// its class (mpm_sel_asp_style: 53 or 52).
void mpm_draw_sel_asp(mpm_view* v, GFX_ctx* c, uint32_t airspace);
uint8_t mpm_sel_asp_style(uint32_t airspace);
// An aviation-database waypoint of the view with its symbol and its identifier boxed above it, in
// the target's colours when it is the view's target (kind 2, a map feature, draws nothing here).
void mpm_draw_item(mpm_view* v, GFX_ctx* c, uint8_t kind, uint32_t id);
// The item of a database-waypoint reference (20 bytes) drawn so; a map feature (kind 2) takes its
// position, glyph and identifier from the map database. The drawing cycle hands the view's target.
void mpm_draw_sel_item(mpm_view* v, const uint8_t* ref, GFX_ctx* c);
}
