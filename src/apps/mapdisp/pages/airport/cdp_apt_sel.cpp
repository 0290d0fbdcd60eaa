// The airport page group's shared state and the stored waypoint selections: one 8-byte packed
// waypoint key per class under its registry tag, read back by identifier, region and class so
// that a selection outlives a change of database; and the hand-over that opens the group.
#include "cdp_apt_sel.h"

#include <cstring>

#include "adb_txt.h"
#include "adb_wpt.h"
#include "cdp_page_list.h"
#include "nav_intf.h"
#include "reg_pvg.h"
#include "rte_intf.h"

cdp_apt_grp_state_t cdp_apt_grp_state;
cdp_page_hndlr cdp_pg_apt = nullptr;

namespace {

struct sel_slot {
  uint8_t cls;
  uint32_t tag;
};
// The slot table, searched from the last row to the first by the class byte.
const sel_slot SLOTS[] = {{0, 3027}, {1, 3028}, {2, 3029}, {4, 3030}, {3, 3031}};
constexpr int32_t NO_SLOT = -1;
constexpr uint8_t RTE_ACTV = 0;

int32_t slot_of(uint8_t cls) {
  for (int32_t i = static_cast<int32_t>(sizeof SLOTS / sizeof SLOTS[0]) - 1; i >= 0; --i)
    if (SLOTS[i].cls == cls) return i;
  return NO_SLOT;
}

cdp_page_hndlr apt_page() {
  if (cdp_pg_apt) return cdp_pg_apt;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, "AIRPORT INFORMATION") == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

}  // namespace

extern "C" void cdp_apt_clr_sel_wpt(void) {
  cdp_apt_grp_state_t& g = cdp_apt_grp_state;
  g.rnwy_idx = 0;
  memset(g.appr_sel, 0, sizeof g.appr_sel);
  memset(g.star_sel, 0, sizeof g.star_sel);
  memset(g.dp_sel, 0, sizeof g.dp_sel);
}

extern "C" uint32_t cdp_apt_get_sel_wpt(uint8_t cls) {
  const int32_t s = slot_of(cls);
  if (s == NO_SLOT) return CDP_APT_NONE;
  uint8_t key[CDP_APT_SEL_KEY_SIZE] = {};
  uint32_t id = CDP_APT_NONE;
  if (REG_read(SLOTS[s].tag, key, sizeof key) != 0 || !wpt_ref_key_find(key, &id)) id = CDP_APT_NONE;
  if (cls == 0 && id != cdp_apt_grp_state.sel_apt_cache) {
    cdp_apt_clr_sel_wpt();
    cdp_apt_grp_state.sel_apt_cache = id;
  }
  return id;
}

extern "C" void cdp_apt_set_sel_wpt(uint8_t cls, uint32_t id) {
  if (id == CDP_APT_NONE) return;
  uint8_t key[CDP_APT_SEL_KEY_SIZE] = {};
  if (!wpt_ref_key_of_id(id, key)) return;   // an id that names no waypoint has no key
  const int32_t s = slot_of(cls);
  if (s == NO_SLOT) return;
  REG_write(SLOTS[s].tag, key, sizeof key);
  if (cls == 0) cdp_apt_grp_state.sel_apt_cache = id;
}

extern "C" uint32_t cdp_apt_get_dflt_apt(void) {
  const uint32_t dest = udb_intf_get_rte_dest(RTE_ACTV);
  return dest != CDP_APT_NONE ? dest : NAV_get_actv_wpt_idx();
}

extern "C" uint32_t cdp_apt_open_grp(cdp_ctx* ctx, uint32_t apt, uint8_t view, uint8_t tab, bool clr_nrst) {
  if (!ctx) return 0;
  cdp_apt_grp_state.stk_view = view;
  if (view == CDP_APT_VIEW_CHRT) cdp_apt_grp_state.stk_tab = tab;
  if (clr_nrst) cdp_apt_grp_state.follow_nrst = 0;
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, 0, apt, 0};
  cdp_main_send_msg(ctx, &m, sizeof m);
  return cdp_main_goto_page(ctx, 0, apt_page(), 0);
}
