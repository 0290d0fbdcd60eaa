// The airport page group's shared state, the stored waypoint selections of every waypoint class
// and the hand-over through which another page opens the group on an airport.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"

enum : uint8_t {
  CDP_APT_VIEW_APR = 0,
  CDP_APT_VIEW_STAR = 1,
  CDP_APT_VIEW_CHRT = 2,
  CDP_APT_VIEW_DP = 3,
  CDP_APT_VIEW_WX = 4,
  CDP_APT_VIEW_INFO = 5,
};

enum : uint16_t {
  CDP_OP_APT_HAND_OVER = 0x806C,
  CDP_OP_CHRT_HAND_OVER = 0x8071,
};

enum : uint32_t {
  CDP_APT_NONE = 0x3FFFF,
  CDP_APT_SEL_KEY_SIZE = 8,
  CDP_APT_HAND_OVER_SIZE = 16,
};

// The group state: one per display application, zero at load.
struct cdp_apt_grp_state_t {
  uint8_t cur_view;
  uint8_t cur_tab;
  uint8_t root_view, stk_view;
  uint8_t root_tab, stk_tab;
  uint8_t follow_nrst;
  uint8_t reopen_by_switch;
  uint32_t start_apt;
  uint32_t sel_apt_cache;
  // The per-airport selections (cleared together).
  uint8_t rnwy_idx;
  uint8_t appr_sel[3];
  uint8_t star_sel[3];
  uint8_t dp_sel[3];
  uint8_t tab_mem[4];
};

#pragma pack(push, 1)
// The airport (0x806C) or chart (0x8071) hand-over message.
struct cdp_apt_hand_over_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;      // 0: the top page takes it
  uint32_t apt;       // airport waypoint id
  uint32_t rtn;       // page-table reference of the page to return to, 0 none
};
#pragma pack(pop)
static_assert(sizeof(cdp_apt_hand_over_msg) == CDP_APT_HAND_OVER_SIZE && offsetof(cdp_apt_hand_over_msg, apt) == 8 &&
              offsetof(cdp_apt_hand_over_msg, rtn) == 12);

extern "C" {
extern cdp_apt_grp_state_t cdp_apt_grp_state;
// The AIRPORT INFORMATION page that the hand-over opens (its page-table row when set, else the
// row titled "AIRPORT INFORMATION").
extern cdp_page_hndlr cdp_pg_apt;

// The stored selection of a waypoint class, 0x3FFFF none; class 0 keeps sel_apt_cache and
// clears the per-airport selections when it finds another airport there.
uint32_t cdp_apt_get_sel_wpt(uint8_t cls);
// Stores a selection (0x3FFFF is ignored); class 0 sets sel_apt_cache.
void cdp_apt_set_sel_wpt(uint8_t cls, uint32_t id);
// The destination of the active route, else the active waypoint.
uint32_t cdp_apt_get_dflt_apt(void);
void cdp_apt_clr_sel_wpt(void);
// Opens the airport page group on top for an airport: the hand-over queued at the back of the
// own queue, then the page. view is the stacked view (CHRT with a tab), follow_nrst cleared
// when clr_nrst is set.
uint32_t cdp_apt_open_grp(cdp_ctx* ctx, uint32_t apt, uint8_t view, uint8_t tab, bool clr_nrst);
}
