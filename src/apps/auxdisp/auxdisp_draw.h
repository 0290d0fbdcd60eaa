// Drawing helpers of the auxiliary windows: colours, fonts, text and the window frame.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { AFD_CLR_BG = 0, AFD_CLR_TEXT = 1, AFD_CLR_TITLE = 2, AFD_CLR_FRAME = 3 };
enum : int32_t { AFD_CAP_TITLE = 12, AFD_CAP_TEXT = 10 };

extern "C" {
uint16_t afd_clr(uint32_t which);
const uint8_t* afd_font(int32_t cap);
int32_t afd_text_w(const char* s, int32_t cap);
void afd_text(cdp_ctx* ctx, const char* s, int16_t x, int16_t y, uint16_t clr, int32_t cap);
// Clears the window, draws its frame and its title centred at the top.
void afd_draw_frame(cdp_ctx* ctx, const char* title);
const char* afd_title_of(cdp_page_hndlr h);
}
