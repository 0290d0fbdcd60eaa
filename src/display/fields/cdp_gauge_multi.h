// The cylinder bar graph (field type 106): up to six vertical bars, one per cylinder, with limit
// lines, grid lines, peak lines from lean assist, the cylinder numbers or the lean-assist labels,
// the title and the selected cylinder's readout.
#pragma once
#include <cstdint>

#include "cdp_gauge_cmn.h"

enum : uint32_t {
  CDP_GAUGE_CYLS = 6,
  CDP_GAUGE_LBL_WORDS = 0,
  CDP_GAUGE_LBL_LETTERS = 1,
  CDP_GAUGE_LBL_FIRST_LAST = 2,
};

// A bar: its left x, bottom y, width, height and colour.
struct cdp_gauge_bar_rec {
  float x, y, w, h;
  uint32_t clr;
};

struct cdp_gauge_multi {
  float x, y, w, h;
  float min, max;
  const float* pos[CDP_GAUGE_CYLS];
  const float* reading[CDP_GAUGE_CYLS];
  const float* peak[CDP_GAUGE_CYLS];
  cdp_gauge_bar_rec bars[CDP_GAUGE_CYLS];
  cdp_gauge_txt nums[CDP_GAUGE_CYLS];
  cdp_gauge_txt title;
  cdp_gauge_rdout_rec rdouts[CDP_GAUGE_CYLS];
  cdp_gauge_rdout_fmt rdout_fmt;
  cdp_gauge_zone_st zones[CDP_GAUGE_CYLS];
  cdp_gauge_rng rngs[CDP_GAUGE_SCALE_PTS];
  utl_interp_row tbl[2];
  float quant;         // 0: values are not quantised
  uint8_t grid_lines;
  uint8_t sel;         // the selected cylinder, 0..5
  uint8_t lbl_style;   // 0 words, 1 letters, 2 first/last
  uint8_t bar_cnt;
  uint8_t hide_lims, hide_bars, hide_nums, hide_peaks;
  uint8_t rdout_clr_mode, title_clr_mode;
};

extern "C" {
// n bars (held to 1..6) at a pitch of width / n.
void cdp_gauge_multi_init(cdp_gauge_multi* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                          float w, float h, uint32_t n);
void cdp_gauge_multi_init6(cdp_gauge_multi* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                           float w, float h);
// Binds up to six sources (positions, readings and, with rdout, the readouts); the next item.
const cdp_gauge_val_src* cdp_gauge_multi_bind_vals(const cdp_gauge_val_src* src, uint32_t count, uint8_t rdout,
                                                   cdp_gauge_multi* g);
void cdp_gauge_multi_set_orgn(float min, float max, cdp_gauge_multi* g);
// Runs lean assist, marks the peaked cylinders and labels the lead one; the lean-assist result.
uint8_t cdp_gauge_multi_lean_updt(cdp_eis_lean_st* st, cdp_gauge_multi* g);
// The height of a bar's value: quantised, mapped to the box and kept in it.
float cdp_gauge_multi_bar_h(const cdp_gauge_multi* g, float v);
uint32_t cdp_fld_cyl_bars_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
