// The configuration shell: the group and page enables, the in-air lockout, the navigation box,
// the port look-ups of the unit pages, and the stand-ins of services this build does not have yet.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CFG_TAG_PORTS = 6286,
  CFG_PORTS_SIZE = 170,
};

extern "C" {
// Recomputes the group and page enables from the units present and configured.
void cdp_cnfg_set_grp_enbl(void);
// Switches off every stepping group without an enabled page.
void cdp_cnfg_prune_grps(void);

// The lockout holds while enabled, outside test mode, and unless the unit is known to be on the
// ground (an undecided on-ground state counts as airborne).
bool cdp_cnfg_is_in_air_lockout(void);
void cdp_cnfg_set_lockout_enbl(uint8_t on);

// The stored protocol byte of a port (0 when the unit, kind or port has no place in the record).
uint8_t cdp_cnfg_get_port_cnfg(uint32_t unit, uint32_t kind, const uint8_t* port);
// The protocol byte the unit reports for a port; false without a valid status packet or index.
bool cdp_cnfg_get_port_live(uint32_t unit, uint32_t kind, const uint8_t* port, uint8_t* out);

// The navigation box: its state reset at every restart, shown from now (unless pages are being
// opened), its mark moved back by a key, and drawn into the screen bitmap after the pages.
void cdp_cnfg_nav_box_restart(void);
bool cdp_cnfg_nav_box_shown(void);
void cdp_cnfg_show_nav_box(cdp_ctx* ctx);
void cdp_cnfg_nav_box_key(void);
void cdp_cnfg_draw_nav_box(cdp_ctx* ctx);
void cdp_cnfg_redraw_hook(cdp_ctx* ctx, uint32_t phase);

// The system commands (0..19) of the common softkeys; 17 and above 18 are reported and change
// nothing. The engine commands (20..49) act by the engine display type as on the other displays,
// except that this application has no engine data page to open or close. The engine commands
// 21, 22 and 30..44 go on to the engine display unchanged.
void cdp_skey_cmn_proc_sys_key(cdp_ctx* ctx);
void cdp_skey_cmn_proc_eng_key(cdp_ctx* ctx);
void cdp_skey_cmn_fwd_eng_key(cdp_ctx* ctx);

// Tells the FILE MANAGER and SYSTEM UPLOAD pages of a focus change.
void cdp_cnfg_fwd_focus(cdp_ctx* ctx);
// The common key handler of the field pages; the dispatch state it leaves.
uint8_t cdp_pg_fld_key_hndlr(cdp_ctx* ctx);
// This build's names of the framework's hidden-page test and zero substitution.
bool cdp_cnvs_utl_page_is_hidden(const cdp_page_inst* page);
// Toggles softkey row's selected mark on the top page (or selects it within its radio group).
void cdp_skey_toggle_sel(cdp_ctx* ctx, uint8_t row);
// Keeps the bottom page aside, off the stack; every restart forgets it.
void cdp_fld_hold_btm_page(cdp_ctx* ctx);
void GFX_set_zero_subst(uint8_t on, uint8_t code);
// The resets of the database-header cache (at application start) and of the data fields' shared
// state (at every restart).
void hwm_db_hdr_reset(void);
void cdp_fld_state_reset(void);

// The number of video inputs of the display unit (this trainer has none).
uint32_t hwm_usr_vid_in_count(void);
}
