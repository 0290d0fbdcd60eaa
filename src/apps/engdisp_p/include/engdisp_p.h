// The engine indication application of piston aircraft: one display task that shows, in the
// engine strip, the page of the configured airframe. The core (task loop values, windows by
// display size, the airframe dispatch slots, the messages the application takes itself) and the
// fallback page serve every engine indication build; each build supplies its airframe table.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  EIS_PROC = 4,
  EIS_TASK = 5,
  EIS_TICK_MS = 125,
  EIS_POOL = 1048576,
  EIS_WND_W_MAX = 279,   // the largest window and canvas: display size 2
  EIS_WND_H_MAX = 742,
  EIS_SLOTS = 39,        // one slot per airframe id 0..37, slot 38 the fallback
  EIS_ARFRM_UNKNOWN = 38,
  EIS_MFD_TASK = 9,      // the display that owns the engine softkeys, or 14 in system state 1
  EIS_PFD_TASK = 14,
  EIS_FLD_TYPES_MAX = 64,   // the longest field-type list of a build
};

enum : uint16_t {
  EIS_OP_ARFRM_CHANGED = 0x8076,
  EIS_OP_UPLOAD_DONE = 0x8078,
  EIS_OP_SKEY = 0x805D,
  EIS_SKEY_USBL_FUEL = 0x34,
};

// A row of an airframe table: an airframe id and the page handler that serves it.
struct cdp_eis_afrm_row {
  uint32_t arfrm;
  cdp_page_hndlr handler;
};

extern "C" {
// ---- supplied by the build ----
extern const cdp_eis_afrm_row cdp_eis_afrm_tbl[];
extern const uint8_t cdp_eis_afrm_row_cnt;
// The field types the build's pages use.
extern const uint8_t cdp_eis_fld_type_list[];
extern const uint8_t cdp_eis_fld_type_cnt;

// ---- the core ----
// The dispatch slots: every slot the fallback page, then each table row into its id's slot.
extern cdp_page_hndlr cdp_eis_afrm_slots[EIS_SLOTS];
void cdp_eis_fill_slots(void);
// The configured airframe id (cache byte 0; 38 while the cache is not loaded).
uint8_t cdp_eis_arfrm(void);
// The handler of the EIS page: the slot handler of the configured airframe, read anew for every
// message.
void cdp_eis_afrm_hndlr(cdp_ctx* ctx);
// The task entry of task 5.
void cdp_eis_main_task(void);
// Fills the field-type registry with the application's types.
void cdp_eis_reg_fld_types(void);
// The context's window and canvas for the display size variant.
void cdp_eis_set_size(cdp_ctx* ctx);
// The page "CONFIGURATION" / "INVALID" under a failure cross.
void cdp_pg_eis_fallback_hndlr(cdp_ctx* ctx);
// The SR2x engine page family as the engine strip runs it: the family's own handler, but the
// softkey that opens the initial usable fuel popup there does nothing here.
void cdp_eis_afrm3_evnt(cdp_ctx* ctx);
// Field type 0x05: a textured quad of the record's width, height and texture id.
uint32_t cdp_eis_fld_tex(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}
