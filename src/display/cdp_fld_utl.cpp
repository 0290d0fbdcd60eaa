// The display fields' side of the display task's core: without field types, the font table has
// nothing to fill and no field takes a message.
#include "cdp_fld_utl.h"

#include "cdp_main.h"

extern "C" void cdp_fld_init_fonts(void) {}

extern "C" uint8_t cdp_fld_utl_proc_msg(cdp_ctx*, uint32_t) { return CDP_DSPCH_DELIVER; }
