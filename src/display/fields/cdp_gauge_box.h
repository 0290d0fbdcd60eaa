// The boxed gauges: the box gauge with up to three readouts (field type 107), the three-value
// time box (112) and the flap indicator (10). A page sets a record up once, binds its values and
// lists the gauge as a field whose state is the record.
#pragma once
#include <cstdint>

#include "cdp_fld_vec.h"
#include "cdp_gauge_cmn.h"

enum : uint32_t {
  CDP_GAUGE_BOX_VALS = 3,
  CDP_GAUGE_TITLES = 2,
  CDP_GAUGE_FLAP_TXT = 5,  // four characters and the terminator
};

// Box gauge (type 107): box, scale limits, up to three readouts with their value sources, the
// titles (0 the label) and a text record per value, and the colour modes of titles, value texts
// and readouts (0 zone colours, 1 none, other: as they are).
struct cdp_gauge_tri {
  float x, y, w, h;
  float min, max;
  uint8_t rdout_cnt;
  uint8_t title_clr_mode, lbl_clr_mode, rdout_clr_mode;
  cdp_gauge_rdout_rec rdouts[CDP_GAUGE_BOX_VALS];
  const cdp_gauge_val_src* src[CDP_GAUGE_BOX_VALS];
  cdp_gauge_zone_st zones[CDP_GAUGE_BOX_VALS];
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
  cdp_gauge_txt titles[CDP_GAUGE_TITLES];
  cdp_gauge_txt lbls[CDP_GAUGE_BOX_VALS];
  cdp_gauge_rdout_fmt rdout_fmt;
};

// Three-value time box (type 112): the times in seconds within integer limits.
struct cdp_gauge_lbl {
  float x, y, w, h;
  int32_t min, max;
  uint8_t val_cnt;
  uint8_t title_clr_mode, lbl_clr_mode, val_clr_mode;
  cdp_fld_tval_state tvals[CDP_GAUGE_BOX_VALS];
  const uint32_t* vals[CDP_GAUGE_BOX_VALS];
  cdp_gauge_zone_st zones[CDP_GAUGE_BOX_VALS];
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
  cdp_gauge_txt titles[CDP_GAUGE_TITLES];
  cdp_gauge_txt lbls[CDP_GAUGE_BOX_VALS];
};

// Flap indicator (type 10): box, the invalid box, scale limits, the position (9.9e24 invalid),
// box style (0 white frame, 1 filled), the label records, the state text and the thresholds in the
// first four rows of the range table.
struct cdp_gauge_flap {
  float x, y, w, h;
  float inv_x, inv_y, inv_w, inv_h;
  float min, max;
  float value;
  uint8_t style;
  cdp_gauge_txt lbls[CDP_GAUGE_TITLES];
  cdp_gauge_txt state;
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
};

extern "C" {
// ---- box gauge ----
void cdp_gauge_tri_init(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                        float h);
// Two readouts in the bottom corners, the label centred above the box, the value texts above
// its top corners.
void cdp_gauge_box_init(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                        float h);
// The same with x, y, width and height as four doubles of a variable list.
void cdp_gauge_box_init_va(cdp_gauge_tri* g, const char* label, const cdp_gauge_scale* scale, ...);
void cdp_gauge_tri_bind_vals(const cdp_gauge_val_src* src, uint32_t count, cdp_gauge_tri* g);
void cdp_gauge_tri_set_pt(float min, float max, cdp_gauge_tri* g);
// Moves every coordinate of the gauge by the box origin's move to (x, y).
void cdp_gauge_tri_move(float x, float y, cdp_gauge_tri* g);
uint32_t cdp_fld_box_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- time box ----
void cdp_gauge_lbl_init(cdp_gauge_lbl* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                        float h);
void cdp_gauge_lbl_bind_vals(const uint32_t* items, uint32_t count, cdp_gauge_lbl* g);
void cdp_gauge_lbl_set_lims(float min, float max, cdp_gauge_lbl* g);
uint32_t cdp_fld_time_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- linear gauge ----
uint32_t cdp_fld_lin_gauge_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- flap indicator ----
void cdp_gauge_flap_init(cdp_gauge_flap* g, const char* label, const cdp_gauge_scale* scale, float x, float y, float w,
                         float h, uint8_t style);
// "UP", "///", "T/O", "///" or "DN" by the thresholds t0..t3.
const char* cdp_gauge_flap_text(const cdp_gauge_flap* g, float v);
uint32_t cdp_fld_flap_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}

// Whether a gauge draws on this event: draw and update, and the blink phases when it flashes.
inline bool cdp_gauge_draws_on(const cdp_msg* msg, bool blinks) {
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE) return true;
  return blinks && (op == CDP_FLD_EV_BLINK_ON || op == CDP_FLD_EV_BLINK_OFF);
}
