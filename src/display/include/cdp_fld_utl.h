// The display fields as the display task's core reaches them: the fields' font table and the
// message of a page's selected field.
#pragma once
#include <cstdint>

struct cdp_ctx;

extern "C" {
// Fills the display fields' font table; called at every start before any page exists.
void cdp_fld_init_fonts(void);
// Hands the message to field idx of the current page; the dispatch state (1 = not handled).
uint8_t cdp_fld_utl_proc_msg(cdp_ctx* ctx, uint32_t idx);
}
