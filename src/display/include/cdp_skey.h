// The page softkey tables: each page's rows of softkeys in menu levels, the twelve visible slots
// of its current level, the highlight that SKEY SEL moves, the softkey keys and the bar message
// that the softkey application (task 11) draws.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SKEY_SLOTS = 12,
  CDP_SKEY_STD_ROWS = 50,          // standard rows carried in front of a page's own rows
  CDP_SKEY_APP_TASK = 11,          // the softkey application
  CDP_SKEY_BAR_SIZE = 135,
  CDP_SKEY_PRESS_SIZE = 16,
  CDP_SKEY_AIRWAY_ROW = 13,
};

enum : uint16_t {
  CDP_OP_SKEY_PRESS = 0x805D,
  CDP_OP_SKEY_BAR_MSG = 0x805E,
  CDP_SKEY_NO_LABEL = 0xFFFF,
};

enum : uint8_t {
  CDP_SKEY_NONE_8 = 0xFF,          // group: independent toggle; level: hidden; next: none; slot: empty
  CDP_SKEY_KIND_PLAIN = 0,
  CDP_SKEY_KIND_SEL = 1,
  CDP_SKEY_LVL_OWN = 13,           // menu level of a page without standard rows
};

// Key codes of the softkey keys.
enum : uint16_t {
  CDP_KEY_SKEY_1 = 15,
  CDP_KEY_SKEY_12 = 26,
  CDP_KEY_SKEY_ACT = 70,
  CDP_KEY_SKEY_BACK = 71,
  CDP_KEY_SKEY_FWD = 72,
};

// Text ids of the airway softkey's labels.
enum : uint16_t {
  CDP_TXT_AIRWAYS = 360,
  CDP_TXT_AIRWY_ON = 361,
  CDP_TXT_AIRWY_LO = 362,
  CDP_TXT_AIRWY_HI = 363,
};

#pragma pack(push, 1)
// One softkey row.
struct cdp_skey_row {
  int16_t label;        // resource text id
  uint8_t sel;          // on/off indication
  uint8_t kind;         // CDP_SKEY_KIND_*
  uint8_t state;        // 0 selectable; 1, 2 shown, not selectable
  uint8_t pos;          // 1..12
  uint8_t group;        // radio group within the level; 0xFF independent
  uint8_t level;        // 0xFF hidden
  uint8_t next;         // level to switch to; 0xFF none
  uint8_t spare;
};
// The bar message to the softkey application.
struct cdp_skey_bar_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t std_cnt;
  uint8_t pad[3];
  cdp_skey_row slots[CDP_SKEY_SLOTS];
  uint8_t hl_actv;
  uint8_t hl_slot;
  uint8_t level;
};
// The press message queued to the own task.
struct cdp_skey_press_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;        // 0: the top page
  uint8_t row;
  uint8_t pos;
  uint8_t sel;
  uint8_t group;
  uint8_t level;
  uint8_t pad[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_skey_row) == 10);
static_assert(offsetof(cdp_skey_row, level) == 7);
static_assert(offsetof(cdp_skey_bar_msg, std_cnt) == 8);
static_assert(offsetof(cdp_skey_bar_msg, slots) == 12);
static_assert(offsetof(cdp_skey_bar_msg, hl_actv) == 132);
static_assert(offsetof(cdp_skey_bar_msg, level) == 134);
static_assert(sizeof(cdp_skey_bar_msg) == CDP_SKEY_BAR_SIZE);
static_assert(offsetof(cdp_skey_press_msg, row) == 8);
static_assert(offsetof(cdp_skey_press_msg, level) == 12);
static_assert(sizeof(cdp_skey_press_msg) == CDP_SKEY_PRESS_SIZE);

extern "C" {
// Builds the current page's table: std (0 or 1) blocks of the standard rows, then own_count
// own rows; switches to level. Pool exhaustion is the pool's fatal report.
void cdp_skey_init_page(cdp_ctx* ctx, const cdp_skey_row* own_rows, uint8_t own_count, uint8_t level, uint8_t std);
// Bytes of a row of the current page.
uint8_t cdp_skey_get_state(cdp_ctx* ctx, uint8_t row);
int16_t cdp_skey_get_label(cdp_ctx* ctx, uint8_t row);
uint8_t cdp_skey_is_sel(cdp_ctx* ctx, uint8_t row);
// Setters: only on the top page; a changed value marks the bar dirty.
void cdp_skey_set_state(cdp_ctx* ctx, uint8_t row, uint8_t state);
void cdp_skey_set_label(cdp_ctx* ctx, uint8_t row, int16_t label);
void cdp_skey_set_menu(cdp_ctx* ctx, uint8_t level);
void cdp_skey_set_sel(cdp_ctx* ctx, uint8_t row, uint8_t on);
void cdp_skey_toggle(cdp_ctx* ctx, uint8_t row);
void cdp_skey_hide_row(cdp_ctx* ctx, uint8_t row);
void cdp_skey_reset_menu(cdp_ctx* ctx);
// The current page on top again (a page above it closed): its slots from its own level, and the
// bar sent again after the message, so that the bar no longer shows the keys of the closed page.
void cdp_skey_show_again(cdp_ctx* ctx);
// Sends the top page's bar to the softkey application; nothing without a top page. False when
// the application's queue did not take it (its share of the queue for this sender is full).
bool cdp_skey_send_bar(cdp_ctx* ctx);
// The softkey key of the current key message (15..26, 70..72).
void cdp_skey_proc_key(cdp_ctx* ctx);
// The highlight: the first qualifying slot from start (wrapping), or a step by dir (no wrap).
void cdp_skey_find_hl(cdp_ctx* ctx, uint8_t start);
void cdp_skey_move_hl(cdp_ctx* ctx, int32_t dir);
// The map's airway softkey (row 13) for airway mode 0..3.
void cdp_skey_set_airway_lbl(cdp_ctx* ctx, uint8_t mode);
// The terrain softkey's state from the terrain status: 1 while a terrain-database mismatch alert
// is raised, else 0 for status 0 and 1 otherwise; bar dirty when it changed.
void cdp_skey_set_trn_state(cdp_page_inst* page, uint16_t status, uint8_t row);

// Fills the 50 standard rows of a page that carries them (the multi-function display's own
// table; its least form until those rows exist hides them all).
void cdp_skey_fill_std_rows(cdp_ctx* ctx, cdp_skey_row* rows);
}
