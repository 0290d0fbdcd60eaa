// The layer entries of the drawing cycle: the background fill, the map-feature draw passes that
// call the map's layers in their order, and the entries of layers that are not part of the map
// task yet, which draw nothing.
#include "mpm_layers.h"

#include "mpm_avd.h"
#include "mpm_grid.h"
#include "mpm_mdb_draw.h"
#include "mpm_rte.h"
#include "mpm_rte_lbl.h"
#include "mpm_xm_wx.h"

namespace {
enum : uint16_t { WATER = 13, LAND = 0 };   // the base map's water and land colours

// The last draw level of the view's map-area list (its entries are in draw order).
uint8_t last_level(const mpm_view* v) {
  const uint32_t n = v->area_cnt < 4 ? v->area_cnt : 4;
  return v->areas[n - 1].level;
}
}  // namespace

extern "C" {

void mpm_bg_fill(mpm_view* v, GFX_ctx* ctx, uint16_t first_area, uint8_t land) {
  if (first_area >= v->area_cnt) {
    ctx->bg_color = ctx->fg_color = 0;
    GFX_clear(ctx);
    return;
  }
  // The water under every map product, and each product's land over it; with the land flag the
  // whole view is land.
  ctx->bg_color = ctx->fg_color = land ? LAND : WATER;
  GFX_clear(ctx);
  if (!land) mpm_mdb_draw_land(v, ctx, first_area);
}

// The background and the base map's areas, the data-link weather under the map features and the
// terrain over them; per draw level the airport surfaces of the airport-diagram volume, the grid
// (with the last level) and the base map's lines and points; then the obstacles, the weather over
// the map, the airways, the aviation data, the top weather, the user waypoints, the frequency
// boxes, the procedure preview and the route, with the labels held so far placed between them.
void mpm_mdb_ftr_draw(mpm_view* v, GFX_ctx* ctx) {
  mpm_bg_fill(v, ctx, 0, 0);
  mpm_mdb_draw_areas(v, ctx);
  mpm_xm_wx_draw_under(v, ctx);
  // The terrain is painted once, in absolute or relative colours as its layer chooses, over the
  // base map's areas (their land is opaque) and under its lines and points.
  mpm_taws_draw_terrain(v, ctx);
  if (v->area_cnt == 0) {
    mpm_draw_grid_pass(v, ctx);
    mpm_mdb_draw_tile_outlines(v, ctx);
  } else {
    const uint8_t last = last_level(v);
    for (uint32_t level = 0; level <= last; ++level) {
      mpm_mdb_draw_apt_areas(v, ctx, static_cast<uint8_t>(level));
      if (level == last) mpm_draw_grid_pass(v, ctx);
      if (level == 0) mpm_mdb_draw_tile_outlines(v, ctx);
      mpm_mdb_draw_lines_pts(v, ctx, static_cast<uint8_t>(level));
    }
  }
  mpm_taws_draw_obstacles(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_xm_wx_draw_over(v, ctx);
  mpm_avd_draw_awys(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_avd_draw_layer(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_xm_wx_draw_top(v, ctx);
  mpm_draw_usr_wpts(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_avd_draw_freq_boxes(v, ctx);
  mpm_draw_rte_prvw(v, ctx);
  mpm_draw_rte(v, ctx);
}

void mpm_draw_rte_prvw(mpm_view*, GFX_ctx*) {}

}  // extern "C"
