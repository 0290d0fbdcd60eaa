// The base map's features drawn into a view: the areas, lines and marked points of the map tiles in
// the view's area list, walked over the view's bounds at the level of its detail and drawn in
// the colours of the base map's style table.
#pragma once
#include "gfx.h"
#include "mpm.h"

extern "C" {
// The areas but the airport surfaces of each tile of the view's area list, pass by pass through
// the view's class filters, over the background. Nothing for a view without tiles.
void mpm_mdb_draw_areas(mpm_view* v, GFX_ctx* ctx);
// Tiles of the airport-diagram volume are left out of the areas above: their airport surfaces
// of one draw level are drawn here, over the terrain.
void mpm_mdb_draw_apt_areas(mpm_view* v, GFX_ctx* ctx, uint8_t level);
// Lines (rivers first in each pass) and the points with a mark of the tiles of the view's area list
// at one draw level, pass by pass; the points' names go beside their marks to the label placement
// when the view shows them (setting 3067 and the class of point labels).
void mpm_mdb_draw_lines_pts(mpm_view* v, GFX_ctx* ctx, uint8_t level);
// The ground of each map product of the view's area list from first_area (the airport diagrams
// aside): the products mark their land with land areas (type 0x4B) over the water, not their
// water with sea areas, so a product's ground is its land areas, drawn here whatever their class.
void mpm_mdb_draw_land(mpm_view* v, GFX_ctx* ctx, uint16_t first_area);
// With setting 3067: the coverage rectangles of the detailed map tiles (tile kind 3) that meet
// the view but are not in its area list, at the ranges their class setting (class 22) gives, so
// that the pilot sees where a more detailed map lies. A tile coarser than the view's detail is
// left out. No map product here tells a boundary line of its own, so the rectangle is the outline.
void mpm_mdb_draw_tile_outlines(mpm_view* v, GFX_ctx* ctx);
}
