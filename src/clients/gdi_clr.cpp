// Colour translation of the display applications: the 18 built-in colours as hardware palette
// indexes and back, the exchange of dark and light colours in resource bitmaps, and grey in
// place of white where feature 82 asks for it.
#include "gdi_clr.h"

#include <cstring>

#include "hwm_usr.h"
#include "res_bank.h"
#include "sys_usr_ftr.h"

namespace {

struct rgb {
  uint8_t r, g, b;
};

const rgb BLTIN[GDI_CLR_BLTIN] = {
    {64, 64, 64},   {0, 0, 0},       {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
    {0, 255, 255},  {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
    {32, 32, 32},   {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84},
};

// Dark and light variants exchanged, black and white exchanged.
const uint8_t SWAP[GDI_CLR_BLTIN] = {14, 15, 3, 2, 5, 4, 9, 8, 7, 6, 11, 10, 13, 12, 0, 1, 0, 0};

enum : uint32_t {
  WHITE = 0xFFFFFFFFu,
  SILVER = 0xFFC0C0C0u,
  IDX_SILVER = 13,
  IDX_WHITE = 15,
  IDX_GRAY = 17,
  PALETTE = 256,
};

bool ftr_gray() {
  uint8_t v = 0;
  sys_usr_ftr_get(SYS_FTR_GRAY, &v);
  return v != 0;
}

}  // namespace

uint16_t gdi_clr_index_map[GDI_CLR_BLTIN];
uint8_t gdi_clr_rvrs_map[256];

extern "C" void gdi_clr_init_index_map(void) {
  memset(gdi_clr_rvrs_map, GDI_CLR_NONE, sizeof gdi_clr_rvrs_map);
  for (uint32_t i = 0; i < GDI_CLR_BLTIN; ++i) {
    uint8_t hw = hwm_usr_get_color(BLTIN[i].r, BLTIN[i].g, BLTIN[i].b);
    gdi_clr_index_map[i] = hw;
    gdi_clr_rvrs_map[hw] = static_cast<uint8_t>(i);
  }
}

extern "C" const uint16_t* gdi_clr_build_bm_xfrm(uint32_t bm, uint8_t swap, uint16_t* out) {
  const uint16_t* list = BMP_get_xfrm(bm);
  if (!swap) return list;
  if (!out) return nullptr;
  const GFX_bm* def = BMP_get_bm_def(bm);
  const uint32_t n = def && def->bpp <= 8 ? 1u << def->bpp : 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t e = list ? list[i] : static_cast<uint16_t>(i);
    uint8_t c = e < PALETTE ? gdi_clr_rvrs_map[e] : static_cast<uint8_t>(GDI_CLR_NONE);
    out[i] = c < GDI_CLR_BLTIN ? gdi_clr_index_map[SWAP[c]] : e;
  }
  return out;
}

extern "C" uint32_t gdi_clr_apply_ftr_gray(uint32_t color) {
  if ((color == WHITE || color == SILVER) && ftr_gray()) return GDI_CLR_GRAY;
  return color;
}

extern "C" uint32_t gdi_clr_apply_ftr_idx(uint32_t idx) {
  if ((idx == IDX_SILVER || idx == IDX_WHITE) && ftr_gray()) return IDX_GRAY;
  return idx;
}

extern "C" uint32_t cdp_clr_ftr_subst(uint32_t idx) { return gdi_clr_apply_ftr_idx(idx); }
