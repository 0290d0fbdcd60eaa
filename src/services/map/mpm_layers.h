// The map layers and view decorations that the drawing cycle calls in their order. Each entry
// draws its own layer on the given canvas; those whose layers are not part of the map task yet
// draw nothing, and the feature passes draw only the background.
#pragma once
#include "mpm.h"

extern "C" {
// The map-feature draw passes of view kind 0 (base map, aviation data, weather, labels).
void mpm_mdb_ftr_draw(mpm_view* v, GFX_ctx* ctx);
// The view's background: black without map areas, else the water fill.
void mpm_bg_fill(mpm_view* v, GFX_ctx* ctx, uint16_t first_area, uint8_t land);
// The lightning strike-rate filter of a view (once a second).
void mpm_strm_updt_rate(mpm_view* v);
// The search for the items under the map pointer of a view.
void mpm_nrst_find(uint8_t view_id);
void mpm_taws_draw_terrain(mpm_view* v, GFX_ctx* ctx);
void mpm_avd_draw_layer(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_obstacles(mpm_view* v, GFX_ctx* ctx);
void mpm_lbl_draw(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_rte(mpm_view* v, GFX_ctx* ctx);
// The frequency boxes of the aviation data and the procedure preview (drawn by their own modules
// once they are part of the map task).
void mpm_avd_draw_freq_boxes(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_rte_prvw(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_hilite(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_tod(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_fuel_rings(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_target_lines(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_track_vector(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_marker(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_rose(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_alert_pts(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_sel_item(mpm_view* v, const uint8_t* ref, GFX_ctx* ctx);
void mpm_strm_draw_pg_rings(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_rings(mpm_view* v, GFX_ctx* ctx);
void mpm_tcas_draw_pg_boxes(mpm_view* v, GFX_ctx* ctx);
// The own-aircraft symbol of the symbol index (0..3) at the view's anchor, turned by the angle in
// whole degrees; and the symbol heading of the view (degrees, 0..359) that the cycle turns it by.
void mpm_draw_own_acft(mpm_view* v, GFX_ctx* ctx, uint8_t sym_idx, int32_t angle);
int32_t mpm_sym_heading(mpm_view* v);
void mpm_strm_draw_mode(mpm_view* v, GFX_ctx* ctx);
void mpm_strm_draw_strikes(mpm_view* v, GFX_ctx* ctx);
void mpm_strm_draw_pg_boxes(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_ctr_msg(mpm_view* v, GFX_ctx* ctx);
void mpm_tcas_draw_trgts(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_pointer_info(mpm_view* v, GFX_ctx* ctx);
void mpm_tcas_draw_bnrs(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_north_arrow(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_legend(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_rel_legend(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_status(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_ptr_banner(mpm_view* v, GFX_ctx* ctx);
// Whether the composition draws the map-pointer banner: the pointer active in pan mode on a view
// configured for the banner (configure bit 0x200000).
bool mpm_ptr_banner_shown(const mpm_view* v);
void mpm_draw_orient_box(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_gps_alt(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_wind_box(mpm_view* v, GFX_ctx* ctx);
void mpm_strm_draw_panel_stack(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_range_box(mpm_view* v, GFX_ctx* ctx);
void mpm_taws_draw_dbg(mpm_view* v, GFX_ctx* ctx);
}
