// The layer entries of the drawing cycle. The background fill is the map's own; the other
// layers (map features, aviation data, route, labels, overlays, legends, decorations) are drawn
// by their own modules and have nothing to draw here yet.
#include "mpm_layers.h"

#include "mpm_avd.h"
#include "mpm_grid.h"
#include "mpm_mdb_draw.h"
#include "mpm_rte.h"
#include "mpm_rte_lbl.h"
#include "mpm_xm_wx.h"

namespace {
enum : uint16_t { WATER = 13 };
}  // namespace

extern "C" {

void mpm_bg_fill(mpm_view* v, GFX_ctx* ctx, uint16_t first_area, uint8_t land) {
  (void)land;
  if (first_area >= v->area_cnt) {
    ctx->bg_color = ctx->fg_color = 0;
    GFX_clear(ctx);
    return;
  }
  // The water under every map product; the products' coverage is drawn over it by the feature
  // passes.
  ctx->bg_color = ctx->fg_color = WATER;
  GFX_clear(ctx);
}

// The background and the base map's features, the grid, then the airways, the aviation-data
// layer and the route with the labels between them; the data-link weather under the lines, under
// the aviation data and over its symbols.
void mpm_mdb_ftr_draw(mpm_view* v, GFX_ctx* ctx) {
  mpm_bg_fill(v, ctx, 0, 0);
  mpm_mdb_draw_basemap(v, ctx);
  mpm_taws_draw_terrain(v, ctx);
  mpm_xm_wx_draw_under(v, ctx);
  mpm_taws_draw_obstacles(v, ctx);
  mpm_draw_grid_pass(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_xm_wx_draw_over(v, ctx);
  mpm_avd_draw_awys(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_avd_draw_layer(v, ctx);
  mpm_xm_wx_draw_apt_tfr(v, ctx);
  mpm_xm_wx_draw_apt_items(v, ctx);
  mpm_xm_wx_draw_top(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_draw_usr_wpts(v, ctx);
  mpm_lbl_draw(v, ctx);
  mpm_draw_rte(v, ctx);
}

void mpm_draw_fuel_rings(mpm_view*, GFX_ctx*) {}
void mpm_draw_track_vector(mpm_view*, GFX_ctx*) {}
void mpm_draw_own_acft(mpm_view*, GFX_ctx*) {}
// The pointer information box itself is not drawn yet: the weather layer's texts are.
void mpm_draw_pointer_info(mpm_view* v, GFX_ctx* ctx) {
  if (v->ptr_active && (mpm_xm_wx_page(v) || mpm_xm_wx_ovl(v))) mpm_xm_wx_ptr_info(v, ctx);
}

}  // extern "C"
