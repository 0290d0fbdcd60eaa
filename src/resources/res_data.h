// The resource library's read-only data, written by resgen (res_data.cpp) and served by the
// BMP_, FNT_ and TXT_ calls.
#pragma once
#include <cstdint>

#include "gfx_bm.h"

constexpr int RES_TXT_CNT = 4889;  // texts 0 to 4888
constexpr int RES_BM_CNT = 258;    // bitmaps 0 to 257
constexpr int RES_MAP_CNT = 85;    // colour maps
constexpr int RES_INFO_CNT = 218;  // bitmap info records
constexpr int RES_FNT_CNT = 18;    // fonts 0 to 17
// Fonts 0 to 16 carry text and are chosen by FNT_pick_font; font 17 is the map's symbol font.
constexpr int RES_TEXT_FNT_CNT = 17;

extern const char* const res_txt_tbl[RES_TXT_CNT];
extern const GFX_bm res_bm_tbl[RES_BM_CNT];
extern const uint8_t res_bm_map_idx[RES_BM_CNT];
extern const uint8_t res_bm_info[RES_INFO_CNT][3];
extern const uint16_t res_bm_info_idx[RES_BM_CNT];  // 0xFFFF: no info record
extern const uint32_t res_map_rgb[RES_MAP_CNT][256];  // 0x00RRGGBB, 0xFFFFFFFF not drawn
extern const uint8_t* const res_fnt_tbl[RES_FNT_CNT];
extern const uint8_t res_fnt_style[RES_FNT_CNT];
