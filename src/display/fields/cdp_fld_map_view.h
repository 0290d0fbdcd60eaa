// What the map view field's modules share inside the field: the view's control requests and
// properties (a failed request marks the view inactive), its focus modes, and the stored content
// that the setup applies again.
#pragma once
#include <cstdint>

#include "cdp_fld_map.h"

bool cdp_fld_map_ctrl(cdp_fld_map_state* st, uint16_t ch, void* args);
bool cdp_fld_map_prop(cdp_fld_map_state* st, uint8_t type, void* out);
void cdp_fld_map_focus_mode(cdp_fld_map_state* st, uint8_t mode);
// The stored content of the state applied to a view being set up (the layer flags choose what).
void cdp_fld_map_apply_content(cdp_ctx* ctx, cdp_fld_map_state* st);
void cdp_fld_map_show_proc(cdp_fld_map_state* st);
void cdp_fld_map_show_rte_disp(cdp_fld_map_state* st, const uint8_t* rec48, uint8_t mode);
// The point (semicircles) that a decoded procedure leg adds to a box beside its fix: for a
// course-to-fix leg the start at its distance along the reversed course, for a fix-to-distance leg
// the end along its course; false for other legs or without a fix.
bool cdp_fld_map_leg_pt(const uint8_t* leg, int32_t* out);
