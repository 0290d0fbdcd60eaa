// The gauge field types' handlers and their rows for an application's field-type table.
#pragma once
#include <cstdint>

#include "cdp_fld_utl.h"
#include "cdp_utl_gauge.h"

struct cdp_ctx;
struct cdp_msg;

enum : uint32_t {
  CDP_GAUGE_VBAR = 0x5c,
  CDP_GAUGE_RAIL = 0x53,
  CDP_GAUGE_DGTL = 0x39,
  CDP_GAUGE_LIN = 0x2c,
  CDP_GAUGE_DIAL = 0x29,
  CDP_GAUGE_DESC_SIZE = 16,
  CDP_GAUGE_N1_QTY = 13,
  CDP_GAUGE_N1_TAG = 9014,
  CDP_GAUGE_N1_SET_TAG = 9015,
  CDP_GAUGE_N1_INPUT = 87,
  CDP_GAUGE_N1_FTR = 19,
};

extern "C" {
uint32_t cdp_utl_gauge_vbar_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_utl_gauge_dgtl_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The digital gauge's label (before any unit): short for a single fuel-flow, fuel-pressure or oil value.
void cdp_utl_gauge_dgtl_title(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out);
// The digital gauge's whole drawing and its flashing parts, as the linear gauge uses them above its scale.
void cdp_utl_gauge_dgtl_draw(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r);
void cdp_utl_gauge_dgtl_draw_flash(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y,
                                   const cdp_utl_gauge_rec* r);
uint32_t cdp_utl_gauge_lin_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// A value's pixel on the linear scale (a column, or a row for a vertical scale) with the scale's top at y.
int32_t cdp_utl_gauge_lin_pos(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, int32_t x, int32_t y, float v);
uint32_t cdp_utl_gauge_dial_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The dial's angle of a value in degrees: 210 at the minimum, 345 (-15) at the maximum.
float cdp_utl_gauge_dial_angle(const cdp_utl_gauge_rec* r, float v);
uint32_t cdp_utl_gauge_rail_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The N1 reference mark's value, read (and kept up to date) as the rail gauge reads it.
float cdp_utl_gauge_n1_mark(void);

extern const cdp_fld_type_row cdp_utl_gauge_type_rows[];
extern const uint32_t cdp_utl_gauge_type_row_cnt;
}
