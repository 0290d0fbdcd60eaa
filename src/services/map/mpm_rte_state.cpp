// The route selection of a view, checked before it is taken: the selection comes from a display
// application, and a route index or state the route layer cannot draw is refused.
#include "mpm_rte_state.h"

#include <cstring>

extern "C" {

void mpm_rte_clear(mpm_view* v) {
  if (!v) return;
  v->rte_sel[0] = 0;
  v->rte_sel[1] = MPM_RTE_NONE;
}

bool mpm_rte_sel_ok(const uint8_t* sel) {
  return sel && sel[0] < MPM_RTE_STATES && (sel[1] < MPM_RTE_IDX_END || sel[1] == MPM_RTE_NONE);
}

bool mpm_rte_mode_ok(uint8_t mode) { return mode <= 2 || mode == MPM_RTE_MODE_FPL; }

uint8_t mpm_rte_select(mpm_view* v, const uint8_t* sel) {
  if (!v || !sel || memcmp(v->rte_sel, sel, sizeof v->rte_sel) == 0) return 0;
  memcpy(v->rte_sel, sel, sizeof v->rte_sel);
  return 2;
}

}  // extern "C"
