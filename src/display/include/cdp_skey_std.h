// The multi-function display's 50 standard softkey rows (the top level, the map overlay level and
// the engine menus of the aircraft's engine kind), their set-up when a page is created, and the
// actions of a press on one of them.
#pragma once
#include <cstdint>

#include "cdp_skey.h"

enum : uint8_t {
  CDP_SKEY_CMN_ROWS = 20,       // rows 0..19: common to every engine kind
  CDP_SKEY_ENG_ROW = 20,        // rows 20..49: the engine kind's menus
  CDP_SKEY_ENG_KINDS = 15,      // engine kinds 0..14
};

enum : uint32_t {
  CDP_SKEY_TAG_OVERLAYS = 3157, // 8 bytes, one flag per map overlay
  CDP_SKEY_TAG_AIRWAYS = 3180,  // the airway display mode
  CDP_SKEY_TAG_OXYGEN = 10016,  // the oxygen switch
  CDP_SKEY_ENGN_TASK = 5,       // the engine display
  CDP_SKEY_FTR_ENG_KIND = 21,
  CDP_SKEY_FTR_LEAN = 22,
  CDP_SKEY_FTR_SYS_LVL = 20,
  CDP_SKEY_FTR_CAS = 52,
};

// Text ids of the standard rows' labels.
enum : uint16_t {
  CDP_TXT_MAP = 2745,
  CDP_TXT_CAS = 749,
  CDP_TXT_NEXRAD = 2909,
  CDP_TXT_SYSTEM = 3996,
  CDP_TXT_AUTO = 3983,
  CDP_TXT_DEST = 1138,
  CDP_TXT_ELEC = 1301,
  CDP_TXT_FUEL = 1772,
  CDP_TXT_CLB = 892,
  CDP_TXT_CAS_UP = 2100,
  CDP_TXT_CAS_DN,
  CDP_TXT_CHKLIST,
  CDP_TXT_BACK,
  CDP_TXT_TRAFFIC,
  CDP_TXT_TOPO,
  CDP_TXT_TERRAIN,
  CDP_TXT_STRMSCP,
  CDP_TXT_XM_LTNG,
  CDP_TXT_RADAR,
  CDP_TXT_CO_RST,
  CDP_TXT_ENGINE,
  CDP_TXT_LEAN,
  CDP_TXT_CYL_SLCT,
  CDP_TXT_ASSIST,
  CDP_TXT_RST_USED,
  CDP_TXT_DEC_FUEL,
  CDP_TXT_INC_FUEL,
  CDP_TXT_RST_FUEL,
  CDP_TXT_166_GAL,
  CDP_TXT_194_GAL,
  CDP_TXT_GAL_REM,
  CDP_TXT_M10_GAL,
  CDP_TXT_M1_GAL,
  CDP_TXT_P1_GAL,
  CDP_TXT_P10_GAL,
  CDP_TXT_35_GAL,
  CDP_TXT_53_GAL,
  CDP_TXT_64_GAL,
  CDP_TXT_87_GAL,
  CDP_TXT_OXYGEN,
  CDP_TXT_ENG_SET,
  CDP_TXT_LFE,
  CDP_TXT_STATUS,
  CDP_TXT_ECS,
  CDP_TXT_DEICE,
  CDP_TXT_ENG_MNT,
  CDP_TXT_CON,
  CDP_TXT_OAT_DN,
  CDP_TXT_OAT_UP,
  CDP_TXT_ATR_ON,
  CDP_TXT_ATR_OFF,
  CDP_TXT_ACCEPT,
  CDP_TXT_FMS_LFE,
  CDP_TXT_P500_FT,
  CDP_TXT_M500_FT,
  CDP_TXT_P50_FT,
  CDP_TXT_M50_FT,
  CDP_TXT_TRND_ACK,
  CDP_TXT_CAPTURE,
  CDP_TXT_LB_REM,
  CDP_TXT_M10_LB,
  CDP_TXT_M1_LB,
  CDP_TXT_P1_LB,
  CDP_TXT_P10_LB,
  CDP_TXT_P100_LB,
  CDP_TXT_P1000_LB,
  CDP_TXT_2224_LB,
};

// The map softkey setup of the application (run while the standard rows of the current page are
// filled; the rows are already the page's): overlay selections, overlays not offered, the airway
// label. Without one the rows keep the stored overlay selections and airway mode.
typedef void (*cdp_skey_map_setup_fn)(cdp_ctx* ctx, cdp_skey_row* rows);

extern "C" {
void cdp_skey_set_map_setup(cdp_skey_map_setup_fn fn);
// The engine kind (feature item 21) as the softkeys use it: in system state 1 kind 8 is 0 and
// kind 13 is 14.
uint8_t cdp_skey_eng_kind(void);
// Configuration-dependent states of the top page's standard rows.
void cdp_skey_cnfg_upd(cdp_ctx* ctx);
// The overlay softkeys' selection and the airway label from the map view's properties.
void cdp_skey_map_sync(cdp_ctx* ctx, uint8_t view);
// The same under the name the map pages call it by.
void cdp_skey_sync_map(cdp_ctx* ctx, uint8_t view);
// The press (message 0x805D) of a common row 0..19 and of an engine row 20..49.
void cdp_skey_cmn_act(cdp_ctx* ctx);
// The engine rows act on the pages of the framework's page table.
void cdp_skey_eng_act(cdp_ctx* ctx);
// The engine menu of kind 10.
void cdp_skey_eng_menu(cdp_ctx* ctx);
// How the engine actions reach an application's engine data and systems pages: a page-table
// row's handler and a page by its title (null when there is none).
typedef struct cdp_skey_eng_pages {
  cdp_page_hndlr (*row)(int32_t row);
  cdp_page_hndlr (*titled)(const char* title);
} cdp_skey_eng_pages;
// The engine rows' press and the kind-10 menu with the application's page look-ups; without
// them (null) every action but opening or closing a page.
void cdp_skey_eng_run(cdp_ctx* ctx, const cdp_skey_eng_pages* pages);
void cdp_skey_eng_menu_run(cdp_ctx* ctx, const cdp_skey_eng_pages* pages);
// The engine display asks for its main view again: the engine rows of the current page select
// ENGINE and the engine display is sent view 0, as the kind's ENGINE key does.
void cdp_skey_eng_main_view(cdp_ctx* ctx);
// The systems page that the SYSTEM key reopens: keys 51..53 choose a page of the airframe-29
// family; the start value follows the airframe byte.
void cdp_skey_sys_page_sel(uint32_t key);
// The airframe-29 page of softkey row 51, 52 or 53 remembered as the one to return to.
void cdp_skey_note_syn2_page(uint32_t row);
void cdp_skey_sys_page_init(void);
// The page-table row of the remembered systems page, -1 when none.
int32_t cdp_skey_sys_page_row(void);

}
