// The multi-function display's application: its hooks into the display framework, the keys its
// pages leave undecided, the one-second user timers and departure time, the page table's
// handlers with the configuration's enabled pages, the engine page table, the palette index
// map, the map softkey setup, the map view's notices and the page named to the status box.
#pragma once
#include <cstdint>

#include "cdp_clr.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_skey.h"

enum : uint32_t {
  MFD_TASK = 9,
  MFD_PROC = 2,
  MFD_TICK_MS = 40,
  MFD_POOL = 2508800,
  MFD_PAGE_W = 1024,
  MFD_PAGE_H = 686,      // sys_cdp_mfd.exe and sys_cdp_mfd_12.exe
  MFD_PAGE_H_XL = 714,   // sys_cdp_mfd_15.exe
  MFD_TMR_CNT = 2,
  MFD_ENGN_SLOTS = 39,
  MFD_ENGN_ARFRM_ROWS = 16,
  MFD_ALRT_TMR = 2107,
  MFD_AUD_TMR = 38,
};

enum : uint16_t {
  MFD_OP_SEL_NTFY = 0x8039,     // {page, selected field index at 8}
  MFD_OP_SKEY_PRESS = 0x805D,
  MFD_OP_ENGN_MAIN_VIEW = 0x8031,   // the engine display's requests for its main view
  MFD_OP_ENGN_MAIN_VIEW_B = 0x8034,
  MFD_OP_WPT_SEL = 0x804B,      // the map view's notices
  MFD_OP_MAP_POSN_INFO = 0x8079,
  MFD_OP_MAP_WPT_INFO = 0x807A,
  MFD_OP_MAP_FEAT_INFO = 0x807B,
  MFD_OP_MAP_WPT_CLS_PAGE = 0x807D,
  MFD_OP_MAP_USR_WPT = 0x807E,
  MFD_OP_MAP_PAGE = 0x807F,
  MFD_OP_MAP_ARSPC = 0x8080,
  MFD_OP_MAP_MENU = 0x8081,
  MFD_OP_MAP_SEL_POPUP = 0x8084,
};

enum : uint16_t {
  MFD_KEY_DRCT_TO = 28,
  MFD_KEY_MENU = 29,
  MFD_KEY_FPL = 30,
  MFD_KEY_CLR = 32,
  MFD_KEY_ENT = 33,
  MFD_KEY_FMS_PRESS = 40,
  MFD_KEY_FMS_INNER = 56,   // the FMS knobs' turns (the step count in the message's first byte)
  MFD_KEY_FMS_OUTER = 57,
};

// Page-table rows that the application opens itself.
enum : uint32_t {
  MFD_ROW_NAV_MAP = 0,
  MFD_ROW_TRFC = 1,
  MFD_ROW_WX_RDR = 2,
  MFD_ROW_STRM = 3,
  MFD_ROW_DL_WX = 4,
  MFD_ROW_TERR = 5,
  MFD_ROW_APT_INFO = 6,
  MFD_ROW_INT_INFO = 7,     // then NDB and VOR INFORMATION
  MFD_ROW_USR_WPT = 10,
  MFD_ROW_SYS_FIRST = 21,   // the systems pages: 21..26 of airframe 31, 27..29 of airframe 29
  MFD_ROW_SYS_31_LAST = 26,
  MFD_ROW_SYS_29_FIRST = 27,
  MFD_ROW_SYS_LAST = 29,
  MFD_ROW_NRST_APT = 30,
  MFD_ROW_FPL_ACTV = 38,
  MFD_ROW_ENGINE = 40,
  MFD_ROW_DIRECT_TO = 51,
  MFD_ROW_DUP_WPT = 53,
  MFD_ROW_PAGE_MENU = 61,
  MFD_ROW_ARSPC_INFO = 67,
  MFD_ROW_WPT_INFO = 70,
  MFD_ROW_WPT_SEL = 71,
};

enum : uint8_t { MFD_ARFRM_31 = 31, MFD_ARFRM_29 = 29, MFD_ARFRM_NONE = 38 };

// A user timer: counting down (dir 1) or up (dir 0), running or not, in seconds.
struct mfd_usr_tmr {
  uint8_t running;
  uint8_t down;
  int32_t secs;
};


extern "C" {
// ---- keys ----
// A key that the page left undecided; true when the application took it (dispatch state 2).
bool cdp_app_key_hook(cdp_ctx* ctx);
// Posts the selection notice 0x8039 for the current page's selected field.
void cdp_app_sel_ntfy(cdp_ctx* ctx);

// ---- one-second work ----
void cdp_usr_tmr_init(void);
void cdp_usr_tmr_updt(cdp_ctx* ctx);
mfd_usr_tmr* cdp_usr_tmr_get(uint32_t n);   // null for n >= 2
// Starts timer n counting down from secs (down) or up from secs; false for a bad n or value.
bool cdp_usr_tmr_start(uint32_t n, bool down, int32_t secs);
// The millisecond clock when the ground speed first reached the departure speed; false before.
bool cdp_usr_tmr_dprt_time(uint32_t* ms);

// ---- page table ----
void cdp_mfd_enbl_pages(void);
// The handler of a page-table row (null outside 0..74).
cdp_page_hndlr cdp_mfd_row_hndlr(uint32_t row);

// ---- palette, softkeys, map notices, page title ----
void cdp_mfd_map_skey_setup(cdp_ctx* ctx, cdp_skey_row* rows);
// The engine key (standard row 20) made selectable where the template shows it.
void cdp_mfd_engn_skey_setup(cdp_skey_row* rows);
// The standard rows' setup of this display: map keys, then the engine key.
void cdp_mfd_std_skey_setup(cdp_ctx* ctx, cdp_skey_row* rows);
// A map view notice; true when it was one (routed to its page, or logged when none exists).
bool cdp_mfd_map_ntfy(cdp_ctx* ctx);
// The page whose group and title the status box shows: the topmost page of a page group (popups
// have none).
const cdp_page_inst* cdp_mfd_title_page(const cdp_ctx* ctx);
}
