// Colour translation of the display applications: the built-in colours as hardware palette
// indexes, the dark/light exchange of resource bitmaps, and grey for white where feature 82 asks.
#pragma once
#include <cstdint>

enum : uint32_t {
  GDI_CLR_BLTIN = 18,   // built-in colours
  GDI_CLR_NONE = 127,   // reverse-map entry of a hardware index that is no built-in colour
  GDI_CLR_GRAY = 0xFF545454u,
};

extern "C" {
// The hardware index of each built-in colour, and the built-in colour of each hardware index.
extern uint16_t gdi_clr_index_map[GDI_CLR_BLTIN];
extern uint8_t gdi_clr_rvrs_map[256];

void gdi_clr_init_index_map(void);
// The bitmap's colour translation list: without the swap flag the resource library's own list
// (null for a bitmap without one); with it, the caller's list (2^bpp entries) with each built-in
// colour turned into its swap partner.
const uint16_t* gdi_clr_build_bm_xfrm(uint32_t bm, uint8_t swap, uint16_t* out);
// 0xFF545454 for white (0xFFFFFFFF) or silver (0xFFC0C0C0) when feature 82 is set; else the colour.
uint32_t gdi_clr_apply_ftr_gray(uint32_t color);
// Colour index 17 for 13 or 15 when feature 82 is set; else the index.
uint32_t gdi_clr_apply_ftr_idx(uint32_t idx);
// The display palette index that fields draw a colour code in: 17 for 13 or 15 when feature 82
// is set, else the code.
uint32_t cdp_clr_ftr_subst(uint32_t idx);
}
