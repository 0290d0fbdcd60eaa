// Least form of the multi-function display's standard softkey rows until they exist: the 50
// rows are present but hidden, so that a page's own rows keep their indexes behind them.
#include <cstring>

#include "cdp_skey.h"

extern "C" void cdp_skey_fill_std_rows(cdp_ctx*, cdp_skey_row* rows) {
  for (uint32_t i = 0; i < CDP_SKEY_STD_ROWS; ++i) {
    memset(&rows[i], 0, sizeof rows[i]);
    rows[i].label = static_cast<int16_t>(CDP_SKEY_NO_LABEL);
    rows[i].group = rows[i].level = rows[i].next = CDP_SKEY_NONE_8;
  }
}
