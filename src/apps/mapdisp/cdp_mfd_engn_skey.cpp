// The multi-function display's engine key: the first key of the top softkey level (standard row
// 20: ENGINE, or SYSTEM for the airframes with systems pages) leads to the engine menu, the ENGINE
// page and the systems pages. The engine templates give it as not selectable until the display
// that shows those pages takes it; this display does, at every page's softkey setup.
#include "cdp_skey_std.h"
#include "mapdisp.h"

namespace {

enum : uint8_t { HIDDEN = 0xFF, SELECTABLE = 0 };

}  // namespace

extern "C" void cdp_mfd_engn_skey_setup(cdp_skey_row* rows) {
  cdp_skey_row& key = rows[CDP_SKEY_ENG_ROW];
  if (key.level == HIDDEN) return;
  key.state = SELECTABLE;
}

// The standard rows' setup of this display: the map keys, then the engine key.
extern "C" void cdp_mfd_std_skey_setup(cdp_ctx* ctx, cdp_skey_row* rows) {
  cdp_mfd_map_skey_setup(ctx, rows);
  cdp_mfd_engn_skey_setup(rows);
}
