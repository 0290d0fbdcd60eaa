// The value field: a floating-point value formatted by its value format descriptor and drawn as
// texture-font text in a box at the field's position, or measured.
#pragma once
#include <cstdint>

#include "cdp_fld_val.h"
#include "cdp_main.h"
#include "gdi_draw_util.h"

// What the value field is given: the text's placement and colours (its anchor comes from the
// field position) and the value with its descriptor, text buffer and invalid width.
struct cdp_fld_val_fld {
  gdi_text_plc plc;
  cdp_fld_val_rec val;
};

extern "C" {
// Draw (0x8022) and update (0x8064) format the value into the record's buffer and draw it in a
// box, its colours exchanged while the page's cursor is on the field and the highlight is lit;
// measure (0x803A) formats it and sets the field extent to its box as the pixel-snapped anchored
// text lies. These answer 2; other messages and a record without descriptor or buffer answer 1.
// The position holds x in its low 16 bits and y in its high 16 bits.
uint32_t cdp_fld_val_hndlr(cdp_ctx* ctx, const void* unused, uint32_t pos, cdp_fld_val_fld* rec, uint16_t msg);
}
