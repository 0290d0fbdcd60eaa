// What every synoptic page of airframes 31 and 29 does alike: its window right of the SYNOPTIC
// MAP popup, its softkeys and the popup's, the popup opened over it, and its black background.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cdp_skey.h"

enum : uint8_t {
  CDP_SYN_PAGE_SIZES = 3,
  CDP_SYN_PAGE_SKEY_LEVEL = 3,   // the synoptic softkey menu
};

extern "C" {
// The display size of the layout tables (0..2; any other size lays out as 0).
uint8_t cdp_syn_page_size(void);
// The page window (151 | 279, 0), 873 | 745 wide, 686 high (714 in size 2), on the display window.
void cdp_syn_page_set_wnd(cdp_ctx* ctx, uint8_t size);
// The page's softkey table on the synoptic menu with the slot of softkey row `row` highlighted.
void cdp_syn_page_init_skeys(cdp_ctx* ctx, uint8_t row);
// The SYNOPTIC MAP popup opened over the current page, its bar on the synoptic menu with the
// page's softkey row selected.
void cdp_syn_page_open_popup(cdp_ctx* ctx, uint8_t row);
// The same with the page's own softkey rows and menu level in the popup's bar.
void cdp_syn_page_open_popup_with(cdp_ctx* ctx, const cdp_skey_row* rows, uint8_t extra, uint8_t level, uint8_t row);
// A readout text: the value in the format, or the unreadable form when the value cannot be read
// or its text does not fit (an empty text when not even that fits).
void cdp_syn_page_fmt(char* out, uint32_t size, const char* format, bool valid, float value, const char* unreadable);
// The current page's window filled black.
void cdp_syn_page_fill_black(cdp_ctx* ctx);
}
