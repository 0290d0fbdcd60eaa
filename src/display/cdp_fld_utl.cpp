// The display fields' side of the display task's core: no field takes a message yet (the field
// font table is filled by the field frame, src/display/fields).
#include "cdp_fld_utl.h"

#include "cdp_main.h"

extern "C" uint8_t cdp_fld_utl_proc_msg(cdp_ctx*, uint32_t) { return CDP_DSPCH_DELIVER; }
