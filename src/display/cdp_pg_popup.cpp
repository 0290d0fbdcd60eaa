// Popup page openers: the set-up message queued first for the open instance of the popup (or the
// top page), then the page-stack move that brings the popup on top.
#include "cdp_pg_popup.h"

#include <cstring>

#include "cdp_page_list.h"
#include "sys_usr.h"
#include "tsk_pvg.h"

namespace {

enum : uint8_t { MODE_A = 8, MODE_B = 2, STATE_ONE = 1 };
constexpr uint32_t LRU_FLIGHT_DSPL = 0x23;

// The handler of the popup page with this title (group 12); null when the table has none.
cdp_page_hndlr popup_hndlr(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (cdp_page_list_rows[i].group == CDP_GRP_POPUP && strcmp(cdp_page_list_rows[i].title, title) == 0)
      return cdp_app_page_hndlrs[i];
  return nullptr;
}

// A flight display, or system state 1, outside system modes 8 and 2.
bool opens_over_all() {
  const uint8_t mode = SYS_get_mode();
  return mode != MODE_A && mode != MODE_B && ((SYS_get_this_lru() & LRU_FLIGHT_DSPL) != 0 || SYS_get_state() == STATE_ONE);
}

uint32_t open_popup(cdp_ctx* ctx, const char* title, cdp_msg* m, uint32_t len, int32_t move) {
  cdp_page_hndlr h = popup_hndlr(title);
  if (!h) return TSK_INVALID;
  m->page = cdp_main_page_ref(cdp_main_find_page(ctx, h));
  cdp_main_send_msg_first(ctx, m, len);
  return cdp_main_goto_page(ctx, move, h, 0);
}

void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

cdp_msg msg_of(uint16_t op) {
  cdp_msg m{};
  m.op = op;
  return m;
}

}  // namespace

extern "C" uint32_t cdp_pg_actv_leg_open(cdp_ctx* ctx, uint8_t leg) {
  cdp_msg m = msg_of(CDP_OP_ACTV_LEG);
  m.data[0] = leg;
  return open_popup(ctx, "ACTIVATE LEG", &m, 12, 0);
}

extern "C" uint32_t cdp_pg_direct_to_open(cdp_ctx* ctx, uint32_t wpt, uint8_t leg, uint8_t row) {
  cdp_msg m = msg_of(CDP_OP_DIRECT_TO);
  m.data[0] = leg;
  m.data[1] = row;
  put32(m.data + 4, wpt);
  return open_popup(ctx, "DIRECT TO", &m, 32, opens_over_all() ? -1 : -2);
}

extern "C" uint32_t cdp_pg_direct_to_open_feat(cdp_ctx* ctx, uint32_t wpt, uint8_t b, int32_t lat, int32_t lon,
                                               const char* name) {
  cdp_msg m = msg_of(CDP_OP_DIRECT_TO_FEAT);
  m.data[0] = b;
  m.data[1] = 255;
  put32(m.data + 4, wpt);
  put32(m.data + 8, static_cast<uint32_t>(lat));
  put32(m.data + 12, static_cast<uint32_t>(lon));
  // The name: at most 7 characters and the terminator fit the message.
  for (int i = 0; name && i < 7 && name[i]; ++i) m.data[16 + i] = static_cast<uint8_t>(name[i]);
  return open_popup(ctx, "DIRECT TO", &m, 32, -2);
}

extern "C" uint32_t cdp_pg_direct_to_open_posn(cdp_ctx* ctx, uint32_t wpt, uint8_t b, int32_t lat, int32_t lon) {
  cdp_msg m = msg_of(CDP_OP_DIRECT_TO_POSN);
  m.data[0] = b;
  m.data[1] = 255;
  put32(m.data + 4, wpt);
  put32(m.data + 8, static_cast<uint32_t>(lat));
  put32(m.data + 12, static_cast<uint32_t>(lon));
  return open_popup(ctx, "DIRECT TO", &m, 32, -2);
}

extern "C" uint32_t cdp_pg_closest_pt_open(cdp_ctx* ctx, uint8_t b) {
  cdp_msg m = msg_of(CDP_OP_CLOSEST_PT);
  m.data[0] = b;
  return open_popup(ctx, "CLOSEST PT OF FPL", &m, 12, -2);
}

extern "C" uint32_t cdp_pg_prll_trk_open(cdp_ctx* ctx) {
  cdp_msg m = msg_of(CDP_OP_PRLL_TRK);
  m.data[0] = 128;
  return open_popup(ctx, "PARALLEL TRACK", &m, 12, -2);
}

extern "C" uint32_t cdp_pg_sar_open(cdp_ctx* ctx, uint8_t b8, uint8_t b9, uint32_t wpt) {
  cdp_msg m = msg_of(CDP_OP_SAR);
  m.data[0] = b8;
  m.data[1] = b9;
  put32(m.data + 4, wpt);
  return open_popup(ctx, "SEARCH AND RESCUE", &m, 16, -2);
}
