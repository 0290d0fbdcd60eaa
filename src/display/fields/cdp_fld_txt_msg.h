// The plain text field of the display data fields: draws a text, or the page's cursor text in
// its place, and reports the field's box.
#pragma once
#include <cstdint>

#include "cdp_main.h"

extern "C" {
// desc: attribute word at 4, u16 width at 8 (0 = the widest line of the text). Draw and update
// draw the text (2); the field box sets the context's field extent (2); any other message 1.
uint32_t cdp_fld_txt_msg(cdp_ctx* ctx, const void* desc, const uint32_t* pos, const char* text, const cdp_msg* msg);
}
