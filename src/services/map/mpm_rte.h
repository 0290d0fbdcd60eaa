// The route layer of a navigation map view: the legs of the active flight plan, of a stored
// route or of a procedure preview, each drawn by its leg type in the style of its route segment
// (great-circle lines, arcs, holds, procedure turns, direct-to), with the screen segments and
// waypoints collected for the route labels.
#pragma once
#include <cstdint>

#include "gfx.h"
#include "mpm.h"
#include "mpm_utl.h"
#include "nav_map_rgn.h"

enum : uint32_t {
  MPM_RTE_WPT_NONE = 0x3FFFF,
  MPM_RTE_WPT_SKIP = 0x3FFFE,
  MPM_RTE_ARC_LINE = 6160,     // an arc leg that is no arc (reported, the leg left out)
  MPM_RTE_DOT_PX = 3,          // end dot radius
  MPM_RTE_LEG_TYPES = 23,      // types from here on have no position
};

// Types of leg walks.
enum : uint8_t { MPM_LEGS_PREVIEW = 0, MPM_LEGS_FPL = 1, MPM_LEGS_ACTV_ELSEWHERE = 2 };

extern "C" {
// The route the view shows (the drawing cycle's route layer).
void mpm_draw_rte(mpm_view* v, GFX_ctx* ctx);
// The legs of route rte walked from the segment record of (type, active leg, limit).
void mpm_draw_legs(mpm_view* v, GFX_ctx* ctx, uint8_t limit, uint8_t rte, uint8_t type, uint8_t actv);
// One 48-byte leg from `from` to `to` (semicircles) in a leg style; seg_name the airway or
// procedure name drawn along course legs ("" none).
void mpm_draw_leg(const uint8_t* leg, mpm_view* v, GFX_ctx* ctx, const mpm_posn* to, const mpm_posn* from,
                  uint8_t idx, uint8_t style, uint8_t rte, const char* seg_name);
// The direct-to leg from the navigation task's direct-to origin to the leg's fix.
void mpm_draw_dto(uint8_t active, mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, uint8_t idx);
// An arc leg (type 0 or 16) about its centre fix from its start to its end course, starting at
// the previous leg's end when that lies within 463 m; any other record is reported (not fatal)
// and nothing is drawn.
void mpm_draw_arc_leg(mpm_view* v, GFX_ctx* ctx, const uint8_t* leg, const mpm_posn* from, uint8_t style);
// A styled path of pattern elements (lines along great circles, arcs about their centres); its
// screen segments go to the view's list when segs is set.
void mpm_sty_path(mpm_view* v, GFX_ctx* ctx, const nav_map_pat_elem* e, uint32_t n, uint32_t code, bool segs);
// The route classes' gate: map class c (0 legs, 1 waypoints) by the view's range setting (29 the
// class's auto value) less the range offset when ofst is set, its declutter level and its
// visibility bit.
bool mpm_rte_class_gate(const mpm_view* v, uint8_t c, bool ofst);
// The position of a route waypoint (the stored position while the view's alternate source is
// on); latitude 0x80000000 when it has none.
mpm_posn mpm_rte_wpt_posn(const mpm_view* v, uint32_t wpt);
}
