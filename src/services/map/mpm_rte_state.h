// The route state of a map view: the route view state (0..3, 3 draws no route), the route index
// (0 the active flight plan, 1..99 stored routes, 101 the preview buffer, 255 none) and the leg,
// as the route selection channel sets them, and the route display record's mode.
#pragma once
#include <cstdint>

#include "mpm.h"

enum : uint8_t {
  MPM_RTE_STATES = 4,
  MPM_RTE_IDX_END = 102,      // route indexes below are routes
  MPM_RTE_NONE = 255,
  MPM_RTE_MODE_FPL = 4,       // the route display mode of a flight plan (0..2 previews)
};

extern "C" {
void mpm_rte_clear(mpm_view* v);
// Takes over the selection {state, index, leg}: 2 when it differs from the view's, else 0.
uint8_t mpm_rte_select(mpm_view* v, const uint8_t* sel);
// A selection or a route display mode the view can take.
bool mpm_rte_sel_ok(const uint8_t* sel);
bool mpm_rte_mode_ok(uint8_t mode);
}
