// Texture-font text through the drawing interface: the display manager's texture store (its 72
// texture entries and 7 texture fonts), measuring texts in a texture font and drawing them as
// textured quadrilaterals.
#pragma once
#include <cstdint>

#include "gdi_usr_util.h"

enum : uint32_t {
  CDP_MNGR_INTF_TEX_CNT = 72,
  CDP_MNGR_INTF_TEX_SIZE = 24,
  CDP_MNGR_INTF_FNTS_OFST = 1728,
  CDP_MNGR_INTF_FNTS_CNT = 7,
  CDP_MNGR_INTF_STR_MAX = 128,           // characters of one drawn text; longer texts are cut
  CDP_MNGR_INTF_ZERO_CODE = 134,         // the slashed zero of the texture fonts
  CDP_MNGR_INTF_FTR_SLASH_ZERO = 86,     // feature item: zeros are slashed
  CDP_MNGR_INTF_SEL_FONT_MASK = 0x3FFFFFFF,
};

extern "C" {
// The store's first u32 of texture entry 0..71 is a texture id for gdi_usr_bind_texture.
const uint8_t* cdp_mngr_intf_get_tex(uint32_t index);
const gdi_usr_fnt_rec* cdp_mngr_intf_get_font(uint32_t index);
// Sum of advance x scale x width factor over the text; 0 for a font above 6 or no store.
float cdp_mngr_intf_str_width(uint32_t font, const char* text, float scale);
// Draws the text from x on the line y in the font of the selection word (low 30 bits; the top
// two bits: 00 zeros slashed, 10 slashed unless the text holds letters and digits, 01 and 11
// never, each only while feature item 86 is set); the x after the last character.
float cdp_mngr_intf_draw_str(uint32_t sel, const char* text, float x, float y, float scale);
// Clears the store's slot (at task start: a mapping of an earlier run went with its process).
void cdp_mngr_intf_reset(void);
}
