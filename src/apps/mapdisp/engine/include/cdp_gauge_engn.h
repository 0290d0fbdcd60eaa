// Drawing and gauge helpers of the engine pages: the titled panel frame, the lean-assist step
// applied to a cylinder column gauge, and a linear gauge's mark placed at a value.
#pragma once
#include <cstdint>

#include "cdp_gauge_lin.h"
#include "cdp_gauge_scale.h"

extern "C" {
// The white outline of (x, y, w, h) with the title (text height 12) set into its top edge 20
// pixels from the left, the edge blacked out from 3 pixels before to 3 pixels after the title.
void gdi_draw_titled_frame(const char* title, float x, float y, float w, float h);
// Runs the lean-assist step of the record and applies it to the column gauge's cylinders: the
// peak markers, the lead cylinder's label and the selected cylinder; the step's result.
uint8_t cdp_gauge_lean_apply(cdp_eis_lean_st* st, cdp_gauge_scl* g);
// Places mark slot `slot` (0..49) of the linear gauge at the mark's value with its label; the
// gauge's mark count covers the slot.
void cdp_gauge_lin_set_mark(const cdp_gauge_mark_item* mark, uint32_t slot, cdp_gauge_lin* g);
}
