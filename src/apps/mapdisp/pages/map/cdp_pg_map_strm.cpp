// The lightning page: the map task's lightning view with the sensor's strikes, shown as cells
// or strikes, over 360 degrees or an arc ahead, and the clearing of the sensor's data. Both
// choices live in the map task; the page reads them back from the first open view.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iop_tcas_intf.h"
#include "mpm_intf.h"
#include "sys_usr.h"

namespace {

// The ROW_ numbers run on from 50 in the order of OWN_ROWS, so 55, its first 584 entry, has no
// name here. The CH47_ codes serve both ways: sent to the map field as choices and compared with
// what view_prop reads. A row added in the middle of OWN_ROWS shifts the numbers after it.
enum : uint8_t {
  ITEM_MODE = 0,
  ITEM_VIEW = 1,
  ITEM_CLEAR = 2,
  ITEMS = 3,
  FLAG_SEL = 3,
  ROW_MODE = 50,
  ROW_VIEW = 51,
  ROW_CLEAR = 52,
  ROW_CELL = 53,
  ROW_STRIKE = 54,
  ROW_360 = 56,
  ROW_ARC = 57,
  CH47_CELL = 0,
  CH47_STRIKE = 1,
  CH47_ARC = 2,
  CH47_360 = 3,
  FIRST_VIEW = 254,
  PROP_MODE = 8,
  PROP_VIEW = 32,
  READ_FAILED = 255,
  STD_ROW_MAP = 0,
  SKEY_ABSENT = 2,
  SKEY_ROW_AT = 8,
  LVL_MODE = 13,
  LVL_VIEW = 14,
};
enum : uint16_t {
  TXT_STRIKE_MODE = 3943,
  TXT_CELL_MODE = 780,
  TXT_VIEW_ARC = 4286,
  TXT_VIEW_360 = 4284,
  TXT_CLEAR_DATA = 895,
  OP_MENU_CHOICE = 0x804D,
  OP_SKEY = 0x805D,
};
constexpr uint16_t UPDATE_MS = 1000;

const uint16_t ITEM_TXT[ITEMS] = {TXT_STRIKE_MODE, TXT_VIEW_ARC, TXT_CLEAR_DATA};

constexpr uint8_t N = CDP_SKEY_NONE_8;
// The seventh value is the level a row shows on and the eighth the level it leads to: row 50 leads
// to LVL_MODE, where CELL (53) and STRIKE (54) wait, and the 584 rows lead back to level 0.
const cdp_skey_row OWN_ROWS[] = {
    {2830, 0, 0, 0, 5, 0, 0, LVL_MODE, 0},  {4300, 0, 0, 0, 6, 0, 0, LVL_VIEW, 0}, {898, 0, 0, 0, 8, 0, 0, N, 0},
    {779, 0, 1, 0, 5, 0, LVL_MODE, N, 0},   {3941, 0, 1, 0, 6, 0, LVL_MODE, N, 0}, {584, 0, 0, 0, 11, 0, LVL_MODE, 0, 0},
    {37, 0, 1, 0, 6, 0, LVL_VIEW, N, 0},    {491, 0, 1, 0, 7, 0, LVL_VIEW, N, 0},  {584, 0, 0, 0, 11, 0, LVL_VIEW, 0, 0},
};

// Lives as long as the page instance and is reached through data_of. The menu keeps pointers into
// item_txt and item_flags, so writing an entry there is enough to change the menu.
struct strm_data {
  cdp_fld_map_state fld;   // first: the field's state pointer is the page data
  uint8_t item_flags[ITEMS];
  uint16_t item_txt[ITEMS];
  cdp_pg_menu_def menu;
  cdp_map_fld_list list;
};

strm_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<strm_data*>(ctx->cur->data) : nullptr; }

// Asks for the property of the first open view. A failed call yields 255 whatever was written to
// v, and 255 matches none of the CH47_ codes.
uint8_t view_prop(uint8_t type) {
  uint8_t v = READ_FAILED;
  if (mpm_intf_get_view_prop(type, FIRST_VIEW, &v) != MPM_OK) v = READ_FAILED;
  return v;
}

// The menu item names the mode that can be switched to, not the one shown: with cells on the map
// it offers strike mode. menu_choice relies on this, as it reads the present mode back from the
// text.
void show_cell(cdp_ctx* ctx, strm_data* d) {
  cdp_fld_map_set_ch47(&d->fld, CH47_CELL);
  d->item_txt[ITEM_MODE] = TXT_STRIKE_MODE;
  cdp_skey_set_sel(ctx, ROW_CELL, 1);
}
void show_strike(cdp_ctx* ctx, strm_data* d) {
  cdp_fld_map_set_ch47(&d->fld, CH47_STRIKE);
  d->item_txt[ITEM_MODE] = TXT_CELL_MODE;
  cdp_skey_set_sel(ctx, ROW_STRIKE, 1);
}
void view_360(cdp_ctx* ctx, strm_data* d) {
  cdp_fld_map_set_ch47(&d->fld, CH47_360);
  d->item_txt[ITEM_VIEW] = TXT_VIEW_ARC;
  cdp_skey_set_sel(ctx, ROW_360, 1);
}
void view_arc(cdp_ctx* ctx, strm_data* d) {
  cdp_fld_map_set_ch47(&d->fld, CH47_ARC);
  d->item_txt[ITEM_VIEW] = TXT_VIEW_360;
  cdp_skey_set_sel(ctx, ROW_ARC, 1);
}

// Shared by the menu item and the softkey. The refresh follows the clear, so the field is asked to
// renew itself after the sensor's data is dropped.
void clear(cdp_ctx*, strm_data* d) {
  iop_strm_clear();
  cdp_fld_map_refresh(nullptr, &d->fld);
}

// At open: the map task's choices shown, its cell or strike choice sent again.
void sync(cdp_ctx* ctx, strm_data* d) {
  // Example: a view of 3 (CH47_360) selects ROW_360 and makes the menu offer the arc, text 4286.
  // After a failed read neither row is selected and the text copied in by open stays.
  const uint8_t view = view_prop(PROP_VIEW);
  cdp_skey_set_sel(ctx, ROW_360, 0);
  cdp_skey_set_sel(ctx, ROW_ARC, 0);
  if (view == CH47_ARC) {
    cdp_skey_set_sel(ctx, ROW_ARC, 1);
    d->item_txt[ITEM_VIEW] = TXT_VIEW_360;
  } else if (view == CH47_360) {
    cdp_skey_set_sel(ctx, ROW_360, 1);
    d->item_txt[ITEM_VIEW] = TXT_VIEW_ARC;
  }
  const uint8_t mode = view_prop(PROP_MODE);
  cdp_skey_set_sel(ctx, ROW_STRIKE, 0);
  if (mode == CH47_CELL) show_cell(ctx, d);
  if (mode == CH47_STRIKE) show_strike(ctx, d);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  // Without memory the page stays without data; data_of then gives null and the entry function
  // drops the messages that follow.
  auto* d = static_cast<strm_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(strm_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const uint8_t size = SYS_get_dspl_size();
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  cdp_fld_map_init_k10(&d->fld);
  cdp_map_fld_list_init(&d->list, size);
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  memcpy(d->item_txt, ITEM_TXT, sizeof d->item_txt);
  // The arrays must sit in the page data, not on the stack, since the menu is used long after open
  // has returned.
  d->menu = {d->item_txt, 0, d->item_flags, ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  // The rows must exist before sync selects among them, and the texts must be copied before it
  // too, because sync overwrites them with the map task's choices.
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  sync(ctx, d);
  cdp_map_skey_absent(p, STD_ROW_MAP);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, strm_data* d) {
  cdp_skey_set_state(ctx, ROW_CELL, 0);
  cdp_skey_set_state(ctx, ROW_STRIKE, 0);
  // The map task's mode is read again at each update, so a change made elsewhere shows up here.
  // Anything but CH47_STRIKE, a failed read included, selects CELL.
  cdp_skey_set_sel(ctx, view_prop(PROP_MODE) == CH47_STRIKE ? ROW_STRIKE : ROW_CELL, 1);
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu_choice(cdp_ctx* ctx, strm_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  if (item == ITEM_MODE) {
    // The text doubles as the state: an item offering cell mode means that strikes are shown now,
    // so the choice goes to cells.
    if (d->item_txt[ITEM_MODE] == TXT_CELL_MODE)
      show_cell(ctx, d);
    else
      show_strike(ctx, d);
  } else if (item == ITEM_VIEW) {
    if (d->item_txt[ITEM_VIEW] == TXT_VIEW_360) {
      view_360(ctx, d);
      // The row of the view just left is deselected here, while view_360 and view_arc select just
      // their own.
      cdp_skey_set_sel(ctx, ROW_ARC, 0);
    } else {
      view_arc(ctx, d);
      cdp_skey_set_sel(ctx, ROW_360, 0);
    }
  } else if (item == ITEM_CLEAR) {
    clear(ctx, d);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, strm_data* d) {
  // The offset is 8 - 8 = 0, so the softkey's row number is the first data byte. A row without a
  // case returns before the message is marked handled, unlike an unknown menu item.
  switch (ctx->msg->data[SKEY_ROW_AT - 8]) {
    case ROW_CLEAR: clear(ctx, d); break;
    case ROW_CELL: show_cell(ctx, d); break;
    case ROW_STRIKE: show_strike(ctx, d); break;
    case ROW_360: view_360(ctx, d); break;
    case ROW_ARC: view_arc(ctx, d); break;
    default: return;   // MODE, VIEW and BACK only switch the level
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Opening comes first, through cdp_map_pg_enter, then the map field gets its turn, and what
// neither has taken is sorted by operation. A draw just requests an update, so the field is run
// from update.
extern "C" void cdp_pg_map_strm(cdp_ctx* ctx) {
  if (!cdp_map_pg_enter(ctx, open)) return;
  strm_data* d = data_of(ctx);
  if (!d || cdp_map_pg_fld_event(ctx, &d->list, &d->fld)) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_map_pg_fld_key(ctx, &d->list, &d->fld); break;
    case OP_MENU_CHOICE: menu_choice(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    default: break;
  }
}
