// The short fix descriptions of route legs ("iaf", "faf", "map", "mahp"), by the role byte of the
// leg record: the flight-plan pages show them in their rows, the status box after the active
// waypoint.
#include "cdp_fpl_fix_desc.h"

#include "rte_intf.h"
#include "rte_leg.h"

namespace {

enum : uint8_t { ROLE_CNT = 4 };

const char* const ROLES[ROLE_CNT] = {"iaf", "faf", "map", "mahp"};

}  // namespace

extern "C" const char* cdp_fpl_role_txt(uint8_t role) {
  return role >= 1 && role <= ROLE_CNT ? ROLES[role - 1] : nullptr;
}

extern "C" const char* cdp_fpl_leg_fix_desc_txt(uint8_t rte, uint8_t leg) {
  if (leg >= udb_intf_get_rte_leg_cnt(rte)) return nullptr;
  uint8_t l[RTE_LEG_SIZE];
  udb_intf_get_rte_leg(rte, leg, l);
  return cdp_fpl_role_txt(l[RTE_LEG_OFS_KIND]);
}
