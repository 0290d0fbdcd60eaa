// The latitude/longitude grid of a navigation view: parallels and meridians at a spacing chosen
// by the view's scale, meridians continuing past the 180-degree meridian when the view crosses it.
#pragma once
#include <cstdint>

#include "mpm.h"

enum : uint32_t { MPM_GRID_LINES_MAX = 400 };

extern "C" {
// The parallel spacing and meridian spacing (radians) of a view; 0 past the table.
void mpm_grid_spacing(const mpm_view* v, double* parallels, double* meridians);
// The latitudes and longitudes (radians) of the grid lines of a view; false when the view has
// no grid spacing.
bool mpm_grid_lines(const mpm_view* v, double* lats, uint32_t* nlat, double* lons, uint32_t* nlon);
// The grid pass of the map-feature passes: the grid when class 3 shows it.
void mpm_draw_grid_pass(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_grid(mpm_view* v, GFX_ctx* ctx);
}
