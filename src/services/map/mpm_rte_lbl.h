// Route waypoints and their labels: the route label table built from a route's legs (with
// parallel-track companions), label placements that keep clear of the route's own lines and of
// each other, the waypoint drawer shared with the user-waypoint layer, and the runway lines that
// route labels also keep clear of.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "mpm.h"

enum : uint32_t {
  MPM_RTE_LBLS_MAX = 200,
  MPM_RTE_LBL_TEXT = 12,
  MPM_RTE_LBL_MARGIN = 10,
  // Placement codes (a label uses the lowest code of its mask).
  MPM_PLC_ABOVE = 1,
  MPM_PLC_ABOVE_LEFT = 2,
  MPM_PLC_ABOVE_RIGHT = 4,
  MPM_PLC_BELOW = 8,
  MPM_PLC_BELOW_LEFT = 16,
  MPM_PLC_BELOW_RIGHT = 32,
  MPM_PLC_ALL = 63,
  // Drawing flags of a waypoint.
  MPM_WPT_SYM = 1,
  MPM_WPT_LBL = 2,
  MPM_WPT_AT_CODE = 4,
  MPM_WPT_FORCED = 8,
  MPM_WPT_ROUTE = 0x10,
};

// One entry of the route label table.
struct mpm_rte_lbl {
  uint8_t actv;
  uint8_t flags;
  uint8_t has_text;
  uint8_t mask;
  uint8_t leg;
  uint8_t companion;   // the next entry is this waypoint's parallel-track companion
  char text[MPM_RTE_LBL_TEXT];
  uint32_t wpt;
  int32_t lat, lon;
  uint16_t sym;
};

// A label box: left, top, right, bottom (inclusive).
struct mpm_lbl_rect {
  int32_t l, t, r, b;
};

extern "C" {
extern mpm_rte_lbl mpm_rte_lbls_g[MPM_RTE_LBLS_MAX];
extern uint32_t mpm_rte_lbl_cnt_g;

// Placement operations.
void mpm_plc_origin(uint32_t code, int32_t px, int32_t py, int32_t w, int32_t h, int32_t m, int32_t* x, int32_t* y);
mpm_lbl_rect mpm_plc_box(int32_t x, int32_t y, int32_t w, int32_t ascent);
bool mpm_plc_boxes_overlap(const mpm_lbl_rect* a, const mpm_lbl_rect* b);
bool mpm_plc_segs_cross(const int32_t* p, const int32_t* q, const int32_t* r, const int32_t* s);
bool mpm_plc_box_crosses_rte(const mpm_view* v, const mpm_lbl_rect* box);
// The codes whose label box of the text at the screen point crosses no route segment.
uint8_t mpm_plc_free(const mpm_view* v, uint8_t role, int32_t px, int32_t py, uint16_t sym, const char* text);
uint8_t mpm_plc_lowest(uint8_t mask);

// The waypoint drawer: symbol and label of waypoint id by the drawing flags; *lbl in/out the
// label byte of the map label placement.
// The station's compass rose (from range index 10 on): a 10-NM circle, ticks turned to its
// magnetic north with the numbers up to range index 18, and a pointer line to magnetic north.
void mpm_draw_vor_rose(mpm_view* v, GFX_ctx* ctx, int32_t lat, int32_t lon, uint32_t id);
void mpm_draw_wpt(mpm_view* v, GFX_ctx* ctx, uint32_t id, uint8_t flags, uint8_t* lbl, uint8_t selected, uint8_t mask);
// A route label at its placement (margin 10), boxed, in the selected or the route colours.
void mpm_draw_lbl_at(mpm_view* v, GFX_ctx* ctx, const char* text, int32_t lat, int32_t lon, uint8_t mask,
                     uint8_t selected);
// The route label pass (hl the highlighted waypoint or 0x3FFFF, nav_state the navigation route
// state) and its direct-to case.
void mpm_draw_rte_lbls(mpm_view* v, GFX_ctx* ctx, uint32_t hl, uint8_t nav_state);
void mpm_draw_actv_wpt(mpm_view* v, GFX_ctx* ctx, uint32_t hl);
// The user-waypoint layer.
void mpm_draw_usr_wpts(mpm_view* v, GFX_ctx* ctx);
// The centre lines of an airport's runways into the view's segment list (range index 15 and in).
void mpm_add_rnwy_segs(mpm_view* v, uint32_t apt);
// Builds the route label table for route rte from leg `first` on (the pass's step of entries).
void mpm_rte_lbls_build(mpm_view* v, uint8_t rte, bool fpl, uint8_t actv, uint8_t nav_state, uint32_t* hl);
// The distance markers of the navigation task's active route (route 0), each with its signed
// distance beside it, and the one of a direct-to; the held labels are drawn with them.
void mpm_draw_dist_mrkrs(mpm_view* v, GFX_ctx* ctx);
void mpm_draw_dto_dist_mrkr(mpm_view* v, GFX_ctx* ctx);
// Resolves the placements of the table's entries against the route and each other.
void mpm_rte_lbls_place(mpm_view* v, uint8_t role);
}
