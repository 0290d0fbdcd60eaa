// The aviation-data layer of a map view: airports, navaids, intersections and user waypoints as
// symbols with their identifiers, the airways with their names, the controlled and special-use
// airspaces, and the search box and airspace groups the layer draws by.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

struct adb_awy_ent;

enum : uint32_t {
  MPM_AVD_PTS_MAX = 1000,
  MPM_AVD_SEGS_MAX = 2000,
  MPM_AVD_NAMES = 4,
  MPM_AVD_RANGE_LAST = 24,     // range index of the last range that shows the layer
  MPM_AVD_DRAWN_MAX = 99,
  MPM_AVD_POLY_MAX = 256,
  // Drawing flags of one object.
  MPM_AVD_SYM = 1,
  MPM_AVD_LBL = 2,
  MPM_AVD_BOX_LBL = 4,
  MPM_AVD_SYM_BOX = 8,
  MPM_AVD_TEMP = 0x10,
};

// The search box of a view (semicircles): the view's bounds widened by about 10 NM.
struct mpm_avd_box {
  int32_t north, east, south, west;
};

// An airway segment of the current drawing: its two point numbers, class bits (1 low, 2 high),
// the number of airways on it and the first four of their record numbers.
struct mpm_avd_seg {
  uint16_t a, b;
  uint8_t cls;
  uint8_t names;
  uint32_t awy[MPM_AVD_NAMES];
};

// The airway tables of a drawing: points by waypoint id and segments in the order entered.
struct mpm_avd_awys {
  uint32_t pt_cnt, seg_cnt;
  uint32_t pt_wpt[MPM_AVD_PTS_MAX];
  mpm_avd_seg seg[MPM_AVD_SEGS_MAX];
};

extern "C" {
extern mpm_avd_box mpm_avd_bbox_g;
extern mpm_avd_awys mpm_avd_awys_g;
extern uint8_t mpm_avd_grp_on[9];   // airspace groups 0..7 shown; [8] the range shows airspaces

void mpm_avd_bbox(mpm_view* v);
// The airports whose terrain patches the terrain overlay paints, handed to it one by one: with
// the airport-terrain database configured, each airport inside the view's search box that its
// class gate shows, and the view's target when it is an airport.
void mpm_avd_terrain_objs(mpm_view* v);
void mpm_avd_airspace_flags(mpm_view* v);
void mpm_avd_draw_airspaces(mpm_view* v, GFX_ctx* ctx);
// One airspace's outline in the line style; with a screen offset the canvas is moved by it.
void mpm_avd_draw_airspace(mpm_view* v, GFX_ctx* ctx, const mpm_scrn* offset, uint32_t airspace, uint32_t code);
// The line style of an airspace class, and the style drawn under it first (0: none).
uint8_t mpm_avd_asp_style(uint8_t cls, uint8_t* under);

// Runways: the drawing order of up to 10 runways by surface code (highest first) and length
// (shortest first), the pixel width of a runway (at least 2), and an airport's runways.
uint32_t mpm_avd_rnwy_order(const uint8_t* surf, const float* len, uint32_t n, uint8_t* out);
int16_t mpm_avd_rnwy_px_width(const mpm_view* v, float width_ft);
void mpm_avd_draw_rnwys(mpm_view* v, GFX_ctx* ctx, uint32_t apt, bool forced);
// The corners of a runway rectangle of half-width half (pixels) between two screen points, and
// the point dspl_px pixels from a towards b (at most b): false when there is no displaced part.
void mpm_avd_rnwy_rect(int32_t ax, int32_t ay, int32_t bx, int32_t by, double half, int16_t* out8);
bool mpm_avd_rnwy_dspl_end(int32_t ax, int32_t ay, int32_t bx, int32_t by, double dspl_px, int32_t* out);
// A runway end's number: two digits and the letter (blank or '_' none); empty for number 1000.
void mpm_avd_rnwy_num_text(int32_t num, char ltr, char* out4);

// Geometry helpers: a position moved dist metres along a true course (radians); the length in
// metres of a semicircle vector at a position and of three times the position's offset from the
// view's centre; the larger offsets per axis of two points from a reference; a 16-bit value
// times a 16.16 factor, rounded to nearest.
void mpm_avd_offset_posn(const mpm_posn* p, float dist, float crs, mpm_posn* out);
void mpm_avd_pix_dist(const mpm_view* v, int32_t dlat, int32_t dlon, const mpm_posn* p, float* out, float* out2);
void mpm_avd_max_ofs(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int32_t* ox, int32_t* oy);
int32_t mpm_avd_fx_mul16(int16_t a, int32_t b);
// A waypoint's position in semicircles; a position as float radians (latitude, longitude).
mpm_posn mpm_avd_wpt_posn(uint32_t wpt);
void mpm_avd_posn_rad(const mpm_posn* p, float* out);

uint8_t mpm_avd_sym_class(uint32_t id);
void mpm_avd_draw_obj(mpm_view* v, GFX_ctx* ctx, uint32_t id, uint8_t flags);
void mpm_avd_draw_syms(mpm_view* v, GFX_ctx* ctx);
// Calls fn with each airport in the grid cells of the box and whether its class passes the
// view's range gate and class-visibility mask.
void mpm_avd_walk_apts(mpm_view* v, const mpm_avd_box* b, void (*fn)(uint32_t id, bool gated, void* ctx), void* ctx);
// A waypoint's identifier without its trailing blanks (room for 8 bytes).
void mpm_avd_ident(uint32_t id, char* out);
// Clears the airway tables and enters airway segments; false when the tables ran full.
void mpm_avd_awys_clear(void);
bool mpm_avd_awy_add_seg(uint32_t wpt_a, uint32_t wpt_b, uint8_t cls, uint32_t awy, bool* known);
void mpm_avd_collect_awys(mpm_view* v);
void mpm_avd_draw_awys(mpm_view* v, GFX_ctx* ctx);
// The airway classes the view admits (1 low, 2 high), none beyond the layer's last range; an
// airway's class bits by its type; an airway's name without trailing blanks (room for 8 bytes).
uint8_t mpm_avd_awy_admitted(const mpm_view* v);
uint8_t mpm_avd_awy_cls_bits(uint8_t type);
void mpm_avd_awy_name(uint32_t awy, char* out);
// Calls fn with each segment of an admitted airway in the grid cells of the box whose bounds meet
// the box: the airway, its class bits, both waypoint ids and the altitude entry that follows the
// first waypoint (kind 5 when there is none). Bounded by the segment table's size per airway.
typedef void (*mpm_avd_seg_fn)(uint32_t awy, uint8_t bits, uint32_t wa, uint32_t wb, const struct adb_awy_ent* alt,
                               void* ctx);
void mpm_avd_walk_awy_segs(const mpm_avd_box* b, uint8_t adm, mpm_avd_seg_fn fn, void* ctx);
// The trim radius (metres) of an airway point at the view's scale: the pixel trim and, for some
// VORs at wide ranges, the preferred trim (0 none).
float mpm_avd_trim_radius(const mpm_view* v, uint32_t wpt, float* preferred);
// A great-circle line split and projected onto the canvas in a line style; the screen points
// drawn (up to max, x and y pairs) and their count when pts is given.
uint32_t mpm_draw_gc_line(mpm_view* v, GFX_ctx* ctx, const mpm_posn* from, const mpm_posn* to, uint32_t code,
                          int16_t* pts, uint32_t max);
}
