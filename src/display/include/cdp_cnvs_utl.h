// Page surfaces: a page draws into its own bitmap, a region of the task's screen bitmap, or a
// kernel window drawn with the drawing interface; these make the right one current and answer
// whether a page can be seen or covers the pages below it.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint8_t { CDP_WND_MODE_MASK = 3 };   // the low two bits of wnd_mode

enum : int32_t {
  CDP_WND_ID_OWN_BM = 41,   // kernel window of a page's own bitmap in a composing task
  CDP_WND_ID_KRNL = 43,     // kernel window that a page draws with the drawing interface
  CDP_WND_KIND_PAGE = 1,    // window-create record kind of both
};

extern "C" {
// Sets the current page's rectangle and mode and creates its surface for the mode.
void cdp_cnvs_utl_set_page_wnd(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t mode);
// Makes the page's surface current before it draws; true. A null page is a fatal report.
bool cdp_cnvs_utl_sel_page(cdp_ctx* ctx, cdp_page_inst* page);
// In a windowed task: makes the page's window current with an orthographic projection of the
// page's size and its viewport.
void cdp_cnvs_utl_set_proj(cdp_ctx* ctx, const cdp_page_inst* page);
// True for the modes that cover everything under the page (1 and 3).
bool cdp_cnvs_utl_page_is_wnd(const cdp_ctx* ctx, const cdp_page_inst* page);
// From the page downwards the first page of mode 1 or 3; null when none.
cdp_page_inst* cdp_cnvs_utl_find_wnd_page(const cdp_ctx* ctx, cdp_page_inst* page);
// True when the page is the parked page or a page above it covers its whole rectangle.
bool cdp_cnvs_utl_page_hidden(const cdp_page_inst* page);
}
