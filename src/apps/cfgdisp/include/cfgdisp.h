// The configuration-mode display application: its build constants, its page table of 55 pages
// in 16 groups with the group table, and the page list that the knobs step through, with the
// operations that only this application has (group enables, enabled-page counts, the per-page
// map settings).
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CFG_PROC = 15,
  CFG_TASK = 3,
  CFG_TICK_MS = 66,
  CFG_PAGE_W = 1024,
  CFG_PAGE_H = 768,
  CFG_POOL = 76801,
  CFG_PAGE_CNT = 55,
  CFG_GRP_CNT = 16,
  CFG_GRP_STEP_CNT = 15,   // groups 0..14 are stepped; group 15 holds the pop-ups
  CFG_GRP_POPUP = 15,
  CFG_TITLE_SIZE = 43,
  CFG_MAP_TAG_IN_ROW = 65,
};

// Rows of the page table that the application names.
enum : uint32_t {
  CFG_ROW_SYS_STATUS = 0,
  CFG_ROW_STORMSCOPE = 45,
  CFG_ROW_CONFIRM = 51,
  CFG_ROW_LIST_A = 52,
  CFG_ROW_LIST_B = 53,
  CFG_ROW_PROGRESS = 54,
};

struct cfg_page_row {
  cdp_page_hndlr handler;
  uint8_t group;
  char title[CFG_TITLE_SIZE];
};

struct cfg_grp_row {
  uint8_t group;
  uint8_t chptr;
  uint16_t text_id;
};

// One row of the per-page map settings: a tag of CFG_MAP_TAG_IN_ROW keeps the value in the row,
// any other tag is the registry tag that stores the 1-byte value.
struct cfg_map_sttng {
  cdp_page_hndlr handler;
  int8_t val_a;
  uint32_t tag_a;
  uint8_t val_b;
  uint32_t tag_b;
};

extern "C" {
extern const cfg_page_row cfg_page_tbl[CFG_PAGE_CNT];
extern const cfg_grp_row cfg_grp_tbl[CFG_GRP_CNT];

// Queues a message at the front of the own queue: 1 when queued, else the failure (reported).
uint32_t cdp_main_send_msg_first_cfg(cdp_ctx* ctx, const void* msg, uint32_t len);

// ---- the page list ----
void cdp_page_list_init(cdp_ctx* ctx);
// The page's group; a handler not in the table is a fatal report (group 15 is answered).
uint8_t cdp_page_list_get_grp(cdp_page_hndlr handler);
uint8_t cdp_page_list_get_chptr(uint8_t group);
uint8_t cdp_page_list_get_page_chptr(cdp_page_hndlr handler);
int32_t cdp_page_list_find_row(cdp_page_hndlr handler);
void cdp_page_list_enable(cdp_page_hndlr handler, uint8_t on);
uint8_t cdp_page_list_enable_grp(uint8_t group, uint8_t on);
uint8_t cdp_page_list_is_grp_enabled(uint8_t group);
void cdp_page_list_enable_grp_pages(uint8_t group, uint8_t on);
void cdp_page_list_enable_only(cdp_page_hndlr handler, uint8_t on);
uint8_t cdp_page_list_count_enabled(uint8_t group);
uint8_t cdp_page_list_get_page_pos(cdp_page_hndlr handler);
uint16_t cdp_page_list_get_grp_text(uint8_t group);
uint8_t cdp_page_list_is_page_enabled(cdp_page_hndlr handler);
cdp_page_hndlr cdp_page_list_get_crnt_page(uint8_t group);
bool cdp_page_list_step_grp(cdp_ctx* ctx, int8_t steps);
bool cdp_page_list_step_page(cdp_ctx* ctx, int8_t steps);
void cdp_page_list_prep_init_call(cdp_ctx* ctx);

// ---- per-page map settings ----
void cdp_page_map_sttng_init(void);
void cdp_page_map_sttng_get_a(cdp_page_hndlr handler, int8_t* out);
void cdp_page_map_sttng_get_b(cdp_page_hndlr handler, uint8_t* out);
void cdp_page_map_sttng_set_b(cdp_page_hndlr handler, uint8_t value);

// The application's hook at page-list start: the map settings and the group and page enables.
void cdp_cnfg_page_list_hook(cdp_ctx* ctx);
// The hooks around the start-up call of every page (empty until the shell supplies them).
void cdp_cnfg_pre_dspch(cdp_ctx* ctx);
void cdp_cnfg_post_dspch(cdp_ctx* ctx);
void cdp_cnfg_dflt_key(cdp_ctx* ctx);
}
