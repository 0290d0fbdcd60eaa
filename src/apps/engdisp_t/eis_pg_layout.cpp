// The layout choice of the turbine build's engine pages: the full layout needs a window 279 wide,
// so the small display's engine window, the reversionary state and configuration mode take the
// narrow one.
#include "eis_pg_layout.h"

#include "sys_usr.h"

namespace {
enum : uint8_t { STATE_REVERSION = 1, MODE_CNFG = 2 };
}  // namespace

extern "C" bool eis_pg_layout_narrow(uint8_t sys_state, uint8_t sys_mode, int32_t wnd_w) {
  const bool small_wnd = wnd_w > 0 && wnd_w < EIS_PG_FULL_W;
  return sys_state == STATE_REVERSION || sys_mode == MODE_CNFG || small_wnd;
}

extern "C" bool eis_pg_layout_narrow_now(int32_t wnd_w) {
  return eis_pg_layout_narrow(SYS_get_state(), SYS_get_mode(), wnd_w);
}
