// Drawing and gauge helpers of the engine pages: the titled panel frames, the rounded frame
// corner, the textured lamp, the time field, the lean-assist step applied to a cylinder column
// gauge, a linear gauge's mark placed at a value, its pointer style and its binding to the
// hottest of a row of values, a dial's invalid box, and the exceedance monitor.
#pragma once
#include <climits>
#include <cstdint>

#include "cdp_main.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_zone.h"

#include "cdp_gauge_lin.h"
#include "cdp_gauge_scale.h"

enum : uint32_t {
  CDP_LAMP_TEX_A = 50,
  CDP_LAMP_TEX_B = 51,
  CDP_TIME_FLD_KIND = 0x1026,
};

// The time field (drawn as field type 0x6c): a time in seconds as hours, minutes and seconds,
// "__:__:__" while it is unknown (INT_MAX) or negative.
struct cdp_time_fld {
  uint16_t kind;
  uint32_t colour;
  uint32_t word;
  float height;
  float width;
  uint32_t font;
  float fx, fy;
  int32_t value;
  float x, y;
};

// An entry of the exceedance monitor: armed while its zone is below the threshold.
struct cdp_eis_exceed_ent {
  uint8_t armed;
  uint8_t band_cnt;
  const float* value;
  const cdp_gauge_rng* marks;
  cdp_gauge_zone_st zone;
  uint8_t threshold;
};

extern "C" {
// The white outline of (x, y, w, h) with the title (text height 12) set into its top edge 20
// pixels from the left, the edge blacked out from 3 pixels before to 3 pixels after the title.
void gdi_draw_titled_frame(const char* title, float x, float y, float w, float h);
// The same with the title centred in the top edge.
void gdi_draw_titled_frame_ctr(const char* title, float x, float y, float w, float h);
// A rounded frame corner at (x, y) as a stepped line in the current colour: corner 0 opens to the
// right and down, 1 to the left and down, 2 to the left and up, 3 to the right and up.
void gdi_draw_frame_corner(float x, float y, uint32_t corner);
// The lamp rectangle as the two lamp textures, each tinted with its colour, blended; a texture
// that is not loaded is left out.
void gdi_draw_tex_lamp(float x, float y, float w, float h, uint32_t clr1, uint32_t clr2);
// The time field's text "H:MM:SS" on 0x8022 and 0x8064.
void cdp_time_fld_evnt(cdp_ctx* ctx, const cdp_time_fld* f, const cdp_msg* msg);
// The text of a time in seconds: "H:MM:SS", "__:__:__" when unknown or negative.
void cdp_time_fld_text(int32_t seconds, char* out, uint32_t cap);
// Runs the lean-assist step of the record and applies it to the column gauge's cylinders: the
// peak markers, the lead cylinder's label and the selected cylinder; the step's result.
uint8_t cdp_gauge_lean_apply(cdp_eis_lean_st* st, cdp_gauge_scl* g);
// Places mark slot `slot` (0..49) of the linear gauge at the mark's value with its label; the
// gauge's mark count covers the slot.
void cdp_gauge_lin_set_mark(const cdp_gauge_mark_item* mark, uint32_t slot, cdp_gauge_lin* g);
// The pointer shape of all six value slots of a linear gauge.
void cdp_gauge_lin_set_ptr_style(int32_t style, cdp_gauge_lin* g);
// Binds the linear gauge's first pointer and readout to the hottest of count value items and
// writes its 1-based number "%d" into the gauge's label; the index of the hottest.
uint8_t cdp_gauge_lin_bind_hottest(const cdp_gauge_val_src* first, uint32_t count, cdp_gauge_lin* g);
// The rectangle that the dial outlines while its value is invalid.
void cdp_gauge_dial_set_inval_box(cdp_gauge_dial* g, float x, float y, float w, float h);
// True when some armed entry's zone is now at or above its threshold; every entry below its
// threshold is armed and every other one disarmed.
bool cdp_eis_exceed_mon(cdp_eis_exceed_ent* ents, uint32_t count);
}
