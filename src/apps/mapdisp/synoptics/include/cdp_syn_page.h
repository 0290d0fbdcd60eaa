// What every synoptic page of airframes 31 and 29 does alike: its window right of the SYNOPTIC
// MAP popup, its softkeys and the popup's, the popup opened over it, and its black background.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint8_t {
  CDP_SYN_PAGE_SIZES = 3,
  CDP_SYN_PAGE_SKEY_LEVEL = 3,   // the synoptic softkey menu
};

extern "C" {
// The display size of the layout tables (0..2; any other size lays out as 0).
uint8_t cdp_syn_page_size(void);
// The page window (151 | 279, 0), 873 | 745 wide, 686 high (714 in size 2), on the display window.
void cdp_syn_page_set_wnd(cdp_ctx* ctx, uint8_t size);
// The page's softkey table on the synoptic menu with softkey row `row` highlighted, and the same
// row selected in the popup's bar.
void cdp_syn_page_init_skeys(cdp_ctx* ctx, uint8_t row);
// The SYNOPTIC MAP popup opened over the current page.
void cdp_syn_page_open_popup(cdp_ctx* ctx);
// The current page's window filled black.
void cdp_syn_page_fill_black(cdp_ctx* ctx);
}
