// The terrain page: the map task's terrain view with the terrain-awareness service's alerting
// inhibit and self-test, the 360-degree or arc view, aviation data on the map, the debug display
// and data logging in diagnostics mode, and the way back to the page that the TAWS ADVISORY
// popup came from. Its title follows the installed terrain function.
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_page_list.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iohub_diag_intf.h"
#include "mpm_intf.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_map_terr";

// ROW_ numbers count on from 50 in the order of OWN_ROWS and index the page's softkey table
// directly, so the two must change together. The ITEM_ numbers index the text and flag arrays in
// the same way.
enum : uint8_t {
  ITEM_INHIBIT = 0,
  ITEM_VIEW = 1,
  ITEM_AVTN = 2,
  ITEM_TEST = 3,
  ITEM_BACK = 4,
  ITEMS = 5,
  FLAG_SEL = 3,
  FLAG_GREY = 2,
  FLAG_HIDDEN = 0,
  ROW_VIEW = 50,
  ROW_DEBUG = 51,
  ROW_LOG = 52,
  ROW_INHIBIT = 53,
  ROW_BACK = 54,
  ROW_360 = 55,
  ROW_ARC = 56,
  SKEY_ON = 0,
  SKEY_ABSENT = 2,
  SKEY_ROW_AT = 8,
  STD_ROW_MAP = 0,
  LVL_VIEW = 13,
  FN_TERRAIN = 1,
  FN_TAWS = 2,
  FIRST_VIEW = 254,
  PROP_360 = 24,
  READ_FAILED = 255,
  BG_COLOUR = 1,
  RNG_RTN = 3,
};
enum : uint16_t {
  TXT_INHIBIT_TAWS = 2391,
  TXT_INHIBIT_TERR = 2392,
  TXT_ENABLE_TAWS = 1332,
  TXT_ENABLE_TERR = 1333,
  TXT_VIEW_360 = 4284,
  TXT_VIEW_ARC = 4286,
  TXT_SHOW_AVTN = 3776,
  TXT_HIDE_AVTN = 2218,
  TXT_TEST_TAWS = 4069,
  TXT_GO_BACK = 2026,
  TXT_GRP_MAP = 2745,
  OP_RTN = 0x804C,
  OP_MENU_CHOICE = 0x804D,
  OP_SKEY = 0x805D,
  RQ_ENBL = 0x8001,
  RQ_PRE_TEST_A = 0x8002,
  RQ_PRE_TEST_B = 0x8004,
};
enum : uint32_t { TAG_AVTN = 3160, TAG_DEBUG = 9082, LRU_MFD1 = 0x4, LRU_PFD1 = 0x1, LRU_PFD2 = 0x2 };
enum : uint32_t { LINE_BAD_RTN = 301 };
constexpr uint16_t UPDATE_MS = 1000;
constexpr int32_t MOVE_TO_RTN = -3;

constexpr uint8_t N = CDP_SKEY_NONE_8;
// The second and third rows, DEBUG and LOG, start absent; sync_skeys turns them on when
// diagnostics are enabled. BACK starts on, but sync_skeys takes it away until open_rtn has a page
// to return to.
const cdp_skey_row OWN_ROWS[] = {
    {4300, 0, 0, SKEY_ON, 6, 0, 0, LVL_VIEW, 0},     {1094, 0, 1, SKEY_ABSENT, 7, N, 0, N, 0},
    {2644, 0, 1, SKEY_ABSENT, 8, N, 0, N, 0},        {2390, 0, 1, SKEY_ON, 9, N, 0, N, 0},
    {2023, 0, 0, SKEY_ON, 11, N, 0, LVL_VIEW, 0},    {37, 0, 1, SKEY_ON, 6, 0, LVL_VIEW, N, 0},
    {491, 0, 1, SKEY_ON, 7, 0, LVL_VIEW, N, 0},      {584, 0, 0, SKEY_ON, 11, 0, LVL_VIEW, 0, 0},
};

#pragma pack(push, 1)
// A field list with a single entry, the page background, closed by the end marker. Packing fixes
// it at 16 bytes: 4 + 1 + 3 + 4 + 4.
struct bg_list {
  uint32_t type;
  uint8_t colour;
  uint8_t rsvd[3];
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

// Zeroed at open, so rtn is null until open_rtn accepts a page. fn and role are read once at open
// and kept for the life of the page.
struct terr_data {
  bg_list bg;
  uint8_t role;
  cdp_fld_map_state fld;
  uint8_t item_flags[ITEMS];
  uint16_t item_txt[ITEMS];
  cdp_pg_menu_def menu;
  cdp_page_hndlr rtn;
  cdp_map_fld_list list;
  uint8_t fn;
  uint8_t debug;
};

terr_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<terr_data*>(ctx->cur->data) : nullptr; }

// Decides whether there is any alerting to inhibit. For other function codes the inhibit item and
// softkey are taken away and toggle_inhibit does nothing.
bool alerting_fn(const terr_data* d) { return d->fn == FN_TERRAIN || d->fn == FN_TAWS; }

// The bits are tested in order and the first match wins: 0x4 gives 0, 0x1 gives 1, 0x2 gives 2. A
// unit with none of these bits also gets role 0.
uint8_t role_of_lru() {
  const uint32_t lru = SYS_get_this_lru();
  if (lru & LRU_MFD1) return 0;
  if (lru & LRU_PFD1) return 1;
  if (lru & LRU_PFD2) return 2;
  return 0;
}

uint8_t reg_byte(uint32_t tag) {
  uint8_t v = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(tag, &v, 1, &dflt);
  return v == 1 ? 1 : 0;   // anything but 0 or 1 reads as the default
}

void run_bg(cdp_ctx* ctx, terr_data* d, const cdp_msg* msg) {
  cdp_fld_draw_all(ctx, msg, &d->bg, nullptr, nullptr, CDP_FLD_NONE);
}

// The label names the action, the reverse of the present state: enabled TAWS alerting gives 2391,
// inhibited gives 1332. Functions other than TAWS take the terrain wording.
uint16_t inhibit_txt(const terr_data* d, bool enabled) {
  if (d->fn == FN_TAWS) return enabled ? TXT_INHIBIT_TAWS : TXT_ENABLE_TAWS;
  return enabled ? TXT_INHIBIT_TERR : TXT_ENABLE_TERR;
}

// Brings the softkeys and the view text in line with the map task and the terrain service. It
// writes the table that cdp_skey_init_page sets up, and alerting_fn needs d->fn, so both must come
// first.
void sync_skeys(cdp_ctx* ctx, terr_data* d) {
  const cdp_page_inst* p = ctx->cur;
  auto* rows = static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows));
  if (!rows) return;
  uint8_t view = READ_FAILED;
  if (mpm_intf_get_view_prop(PROP_360, FIRST_VIEW, &view) != MPM_OK) view = READ_FAILED;
  rows[ROW_360].sel = rows[ROW_ARC].sel = 0;
  // 0 is the arc and 1 the full circle, and the menu offers the other one. A failed read, 255,
  // leaves both rows deselected and the text as open set it.
  if (view == 0) {
    rows[ROW_ARC].sel = 1;
    d->item_txt[ITEM_VIEW] = TXT_VIEW_360;
  } else if (view == 1) {
    rows[ROW_360].sel = 1;
    d->item_txt[ITEM_VIEW] = TXT_VIEW_ARC;
  }
  // Outside diagnostics mode the two rows keep the absent state from OWN_ROWS and d->debug stays
  // 0.
  if (SYS_diag_enbl()) {
    d->debug = reg_byte(TAG_DEBUG);
    rows[ROW_DEBUG].state = SKEY_ON;
    rows[ROW_DEBUG].sel = d->debug;
    rows[ROW_LOG].state = SKEY_ON;
    rows[ROW_LOG].sel = prx_taws_intf_get_log_state() != 0 ? 1 : 0;
  }
  const uint8_t enbl = prx_taws_intf_get_enbl();
  // The service's answer counts as known when it is 0 or 1. The row reads as "inhibited", so it is
  // selected when enbl is 0.
  if (alerting_fn(d) && enbl <= 1) {
    rows[ROW_INHIBIT].state = SKEY_ON;
    rows[ROW_INHIBIT].sel = enbl == 0 ? 1 : 0;
  } else {
    rows[ROW_INHIBIT].state = SKEY_ABSENT;
  }
  // Put back by open_rtn once there is a page to return to.
  rows[ROW_BACK].state = SKEY_ABSENT;
  rows[STD_ROW_MAP].state = SKEY_ABSENT;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<terr_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(terr_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const uint8_t size = SYS_get_dspl_size();
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  cdp_map_fld_list_init(&d->list, size);
  cdp_fld_map_init_k11(&d->fld);
  // These are starting values. The inhibit and aviation texts are replaced further down, and the
  // view text by sync_skeys when the map task's view can be read.
  static const uint16_t TXT[ITEMS] = {TXT_INHIBIT_TERR, TXT_VIEW_360, TXT_SHOW_AVTN, TXT_TEST_TAWS, TXT_GO_BACK};
  memcpy(d->item_txt, TXT, sizeof d->item_txt);
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  d->item_flags[ITEM_BACK] = FLAG_HIDDEN;
  d->menu = {d->item_txt, 0, d->item_flags, ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  d->bg = {CDP_FLD_WNDW_TYPE, BG_COLOUR, {0, 0, 0}, 0, CDP_FLD_LIST_END};
  // Read before the inhibit text, the title and sync_skeys, as all three depend on it.
  d->fn = prx_taws_intf_get_byte301();
  d->item_txt[ITEM_INHIBIT] = inhibit_txt(d, prx_taws_intf_get_enbl() != 0);
  cdp_page_list_set_title(p, TXT_GRP_MAP, d->fn == FN_TAWS ? "TAWS" : d->fn == FN_TERRAIN ? "TERRAIN" : "TERRAIN PROXIMITY");
  d->item_txt[ITEM_AVTN] = reg_byte(TAG_AVTN) ? TXT_HIDE_AVTN : TXT_SHOW_AVTN;
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  sync_skeys(ctx, d);
  d->role = role_of_lru();
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, terr_data* d) {
  const uint8_t alrt = prx_taws_intf_get_alrt(nullptr, nullptr);
  const bool blocked = alrt == 6 || alrt == 7 || alrt == 8;
  // Hidden goes before grey: with no alerting function the alert code does not matter. Alert 7
  // greys the test but leaves the inhibit selectable, while 6 and 8 grey both.
  d->item_flags[ITEM_INHIBIT] = !alerting_fn(d) ? FLAG_HIDDEN : (alrt == 6 || alrt == 8) ? FLAG_GREY : FLAG_SEL;
  // The self-test is offered for TAWS alone, and is greyed during alerts 6, 7 and 8 or above 30
  // knots of ground speed.
  d->item_flags[ITEM_TEST] = d->fn != FN_TAWS ? FLAG_HIDDEN : (blocked || pvt_intf_is_gs_abv_30kt()) ? FLAG_GREY : FLAG_SEL;
  // The background is drawn on a redraw only, and before the map field, which would otherwise be
  // painted over.
  if (ctx->redraw) run_bg(ctx, d, ctx->msg);
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Shared by menu and softkey. Example with TAWS enabled: the text becomes 1332 (enable), the
// softkey is selected and 0 is sent. Text and softkey change at once, without waiting for the
// service to report the new state.
void toggle_inhibit(cdp_ctx* ctx, terr_data* d) {
  if (!alerting_fn(d)) return;
  const bool enabled = prx_taws_intf_get_enbl() == 1;
  d->item_txt[ITEM_INHIBIT] = inhibit_txt(d, !enabled);
  cdp_skey_set_sel(ctx, ROW_INHIBIT, enabled ? 1 : 0);
  prx_taws_intf_send_byte(RQ_ENBL, enabled ? 0 : 1);
}

// The two preparing bytes go out before the command, which carries the role found at open so that
// the request names this display.
void self_test(terr_data* d) {
  prx_taws_intf_send_byte(RQ_PRE_TEST_A, 7);
  prx_taws_intf_send_byte(RQ_PRE_TEST_B, 1);
  prx_taws_intf_send_cmd(d->role, 1);
}

// With no return page stored nothing is opened, but the message still counts as handled.
void go_back(cdp_ctx* ctx, terr_data* d) {
  if (d->rtn) cdp_main_goto_page(ctx, MOVE_TO_RTN, d->rtn, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Sends the choice to the map field, then makes the menu offer the other view: full shows 360
// degrees and offers the arc.
void view(cdp_ctx* ctx, terr_data* d, bool full) {
  cdp_fld_map_set_ch51(&d->fld, full ? 1 : 0);
  d->item_txt[ITEM_VIEW] = full ? TXT_VIEW_ARC : TXT_VIEW_360;
  cdp_skey_set_sel(ctx, full ? ROW_360 : ROW_ARC, 1);
}

void menu_choice(cdp_ctx* ctx, terr_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  switch (item) {
    case ITEM_INHIBIT: toggle_inhibit(ctx, d); break;
    // The text holds the state: an offer of the 360-degree view means the arc is shown, so the
    // full view is asked for.
    case ITEM_VIEW: view(ctx, d, d->item_txt[ITEM_VIEW] == TXT_VIEW_360); break;
    case ITEM_AVTN: {
      const bool show = d->item_txt[ITEM_AVTN] == TXT_SHOW_AVTN;
      d->item_txt[ITEM_AVTN] = show ? TXT_HIDE_AVTN : TXT_SHOW_AVTN;
      cdp_fld_map_set_ch48(&d->fld, show ? 1 : 0);
      break;
    }
    case ITEM_TEST: self_test(d); break;
    // Returns directly because go_back has already set the dispatch state.
    case ITEM_BACK: go_back(ctx, d); return;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The terrain service's data logging flipped through the diagnostics interface.
void toggle_log(cdp_ctx* ctx) {
  // The state is read before the toggle goes out, so the softkey gets the opposite: a nonzero
  // state now means logging is about to stop, and the row is deselected.
  cdp_skey_set_sel(ctx, ROW_LOG, prx_taws_intf_get_log_state() != 0 ? 0 : 1);
  // The diagnostics item is a fixed 10-byte field.
  static const uint8_t TGL[IOHUB_DIAG_ITEM_SIZE] = "TGLDATA\n", T[IOHUB_DIAG_ITEM_SIZE] = "T\n";
  // The mask is set ahead of its two items, so the pair is sent once under each of 4, 1 and 2, the
  // same values as LRU_MFD1, LRU_PFD1 and LRU_PFD2.
  for (uint32_t mask : {4u, 1u, 2u}) {
    iohub_diag_intf_set_mask(mask);
    iohub_diag_intf_set_item(TGL);
    iohub_diag_intf_set_item(T);
  }
}

void skey(cdp_ctx* ctx, terr_data* d) {
  switch (ctx->msg->data[SKEY_ROW_AT - 8]) {
    case ROW_DEBUG:
      // The flag is flipped in the page data first, so that the softkey and the map field get the
      // same value.
      d->debug = d->debug ? 0 : 1;
      cdp_skey_set_sel(ctx, ROW_DEBUG, d->debug);
      cdp_fld_map_set_ch50(&d->fld, d->debug);
      break;
    case ROW_LOG: toggle_log(ctx); break;
    case ROW_INHIBIT: toggle_inhibit(ctx, d); break;
    case ROW_BACK: go_back(ctx, d); return;
    case ROW_360: view(ctx, d, true); break;
    case ROW_ARC: view(ctx, d, false); break;
    default: return;   // VIEW and BACK only switch the level
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Opened from the TAWS ADVISORY popup: the way back to a page of the page table.
void open_rtn(cdp_ctx* ctx, terr_data* d) {
  uint32_t ref;
  // The reference is copied out because message data need not be aligned for a 32-bit read.
  memcpy(&ref, ctx->msg->data, 4);
  const cdp_page_hndlr h = cdp_main_hndlr_of(ref);
  bool in_tbl = false;
  // The handler will be jumped to later, so it is accepted only if it stands in the page table. A
  // null handler ends the loop before the first compare and is refused too.
  for (uint32_t i = 0; h && cdp_app_page_hndlrs && i < CDP_PAGE_CNT; ++i) in_tbl = in_tbl || cdp_app_page_hndlrs[i] == h;
  // On refusal d->rtn and the BACK entries keep their values, and the error is reported.
  if (!in_tbl) {
    UTL_rpt_err(SRC, LINE_BAD_RTN, 0, "return page not in the page table");
    return;
  }
  d->rtn = h;
  cdp_page_list_set_crnt_page(ctx->cur->handler);
  auto* rows = static_cast<cdp_skey_row*>(const_cast<void*>(ctx->cur->skey_rows));
  // The table may be missing or shorter than expected, so the row is checked before it is written.
  // The dirty mark tells of the change, as the row is written directly.
  if (rows && ROW_BACK < ctx->cur->skey_row_cnt) {
    rows[ROW_BACK].state = SKEY_ON;
    rows[ROW_BACK].sel = 0;
    ctx->cur->skey_dirty = 1;
  }
  // Menu item and softkey appear together, after d->rtn is set, so neither is offered without a
  // target.
  d->item_flags[ITEM_BACK] = FLAG_SEL;
  cdp_fld_map_set_rng3(ctx, &d->fld);
}

}  // namespace

extern "C" void cdp_pg_map_terr(cdp_ctx* ctx) {
  if (!cdp_map_pg_enter(ctx, open)) return;
  terr_data* d = data_of(ctx);
  if (!d || cdp_map_pg_fld_event(ctx, &d->list, &d->fld)) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY:
      // A key not yet taken goes through the general field handling first; the state it returns is
      // in place when the map field's key handling runs.
      if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
      cdp_map_pg_fld_key(ctx, &d->list, &d->fld);
      break;
    case OP_RTN:
      open_rtn(ctx, d);
      // The state is set to DELIVER rather than HANDLED here, whether open_rtn took the page or
      // refused it.
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case OP_MENU_CHOICE: menu_choice(ctx, d); break;
    case OP_SKEY: skey(ctx, d); break;
    default: break;
  }
}
