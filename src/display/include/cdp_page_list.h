// The page list of the multi-function display: the page table (group and title of every page),
// the group table with its chapters, which pages are enabled and current in each group, the
// knob steps through groups and pages, page titles and the one start-up call of every page.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_PAGE_CNT = 75,
  CDP_GRP_CNT = 13,
  CDP_GRP_STEP_CNT = 12,        // groups 0..11 take part in the group step
  CDP_GRP_POPUP = 12,
  CDP_CHPTR_NONE = 255,
  CDP_PAGE_TITLE_SIZE = 43,
  CDP_TXT_NONE = 0xFFFF,
};

// One row of the page table; handlers come from the application (cdp_app_page_hndlrs).
struct cdp_page_row {
  uint8_t group;
  char title[CDP_PAGE_TITLE_SIZE];
};

struct cdp_grp_row {
  uint8_t group;
  uint8_t chptr;
  uint16_t title_txt;
};

extern "C" {
// ---- supplied by an application with page groups ----
// The handler of every page-table row, in row order.
extern const cdp_page_hndlr* const cdp_app_page_hndlrs;
// Enables or disables pages by configuration (and resets the per-page settings).
void cdp_app_page_enbl_init(cdp_ctx* ctx);

extern const cdp_page_row cdp_page_list_rows[CDP_PAGE_CNT];
extern const cdp_grp_row cdp_page_list_grps[CDP_GRP_CNT];

void cdp_page_list_init(cdp_ctx* ctx);
// The page's group; a handler not in the table is a fatal report.
uint8_t cdp_page_list_get_grp(cdp_page_hndlr handler);
uint8_t cdp_page_list_get_chptr(uint8_t group);
uint8_t cdp_page_list_get_page_chptr(cdp_page_hndlr handler);
uint16_t cdp_page_list_get_grp_title(uint8_t group);
uint8_t cdp_page_list_grp_enbl(uint8_t group);
uint8_t cdp_page_list_grp_cnt(uint8_t group);
uint8_t cdp_page_list_page_pos(cdp_page_hndlr handler);
void cdp_page_list_get_title(const cdp_page_inst* page, uint16_t* text_id, char* title);
void cdp_page_list_set_title(cdp_page_inst* page, uint16_t text_id, const char* title);
void cdp_page_list_send_title(uint16_t text_id, const char* title);
uint8_t cdp_page_list_set_crnt_page(cdp_page_hndlr handler);
cdp_page_hndlr cdp_page_list_get_crnt_page(uint8_t group);
void cdp_page_list_enable(cdp_page_hndlr handler, uint8_t on);
bool cdp_page_list_step_grp(cdp_ctx* ctx, int8_t steps);
bool cdp_page_list_step_page(cdp_ctx* ctx, int8_t steps);
void cdp_page_list_ntfy_chg(void);
void cdp_page_list_prep_init_call(cdp_ctx* ctx);
// The row of a handler, -1 when it is not in the table.
int32_t cdp_page_list_find_row(cdp_page_hndlr handler);
}
