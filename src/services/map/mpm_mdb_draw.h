// The base map's features drawn into a view: the areas, lines and city points of the map tiles in
// the view's area list, walked over the view's bounds at the level of its detail and drawn in
// the colours of the base map's style table.
#pragma once
#include "gfx.h"
#include "mpm.h"

extern "C" {
// Areas (land first, then the rest but the airport surfaces) of each tile of the view's area
// list, over the background.
// Nothing for a view without tiles.
void mpm_mdb_draw_areas(mpm_view* v, GFX_ctx* ctx);
// Tiles of the airport-diagram volume are left out of the areas above: their airport surfaces
// of one draw level are drawn here, over the terrain.
void mpm_mdb_draw_apt_areas(mpm_view* v, GFX_ctx* ctx, uint8_t level);
// Lines and city points of the tiles of the view's area list at one draw level.
void mpm_mdb_draw_lines_pts(mpm_view* v, GFX_ctx* ctx, uint8_t level);
}
