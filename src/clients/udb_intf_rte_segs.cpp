// The route client's pieces that the map reads a route by: the 13-byte segment record of a route
// (the leg ranges of its departure, en-route, arrival, approach and missed approach and the
// range that holds the active leg), the text of a leg's segment reference, the first approach
// leg and the exit fix of a procedure turn.
#include <cstring>

#include "adb_hdr.h"
#include "rte_intf.h"
#include "rte_leg_rngs.h"

extern "C" void udb_intf_get_rte_segs(uint8_t n, uint8_t type, uint8_t leg, uint8_t limit, uint8_t* out13) {
  if (!out13) return;
  rte_leg_rngs r;
  rte_get_leg_rngs(n, type, leg, limit, &r);
  memcpy(out13, &r, sizeof r);
}

extern "C" void udb_intf_seg_name(const uint8_t* ref, uint32_t len, char* out) {
  if (!out) return;
  out[0] = 0;
  if (!ref || len == 0) return;
  if (len > RTE_SEG_NAME_LEN) len = RTE_SEG_NAME_LEN;
  adb_sixbit_decode(out, ref, RTE_SLOT_SEG_REF_SIZE, len);
  out[len] = 0;
  for (int32_t i = static_cast<int32_t>(len) - 1; i >= 0 && (out[i] == ' ' || out[i] == 0); --i) out[i] = 0;
}

extern "C" uint8_t udb_intf_get_rte_appr_leg(uint8_t n) { return udb_intf_get_rte_appr_1st_leg(n); }

extern "C" uint32_t udb_intf_rte_pt_fix(uint8_t n, uint32_t wpt) {
  const uint8_t cnt = udb_intf_get_rte_leg_cnt(n);
  for (uint8_t j = 0; j + 1 < cnt; ++j) {
    uint8_t leg[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(n, j, leg);
    uint32_t fix;
    memcpy(&fix, leg + RTE_LEG_OFS_WPT, 4);
    if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_PI && fix == wpt) return udb_intf_get_rte_leg_wpt_id(n, static_cast<uint8_t>(j + 1));
  }
  return wpt;
}
