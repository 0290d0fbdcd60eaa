// The TRAFFIC MAP page: the map task's traffic view and the control panel of the traffic system,
// its operating mode (standby, operate, test), the altitude filter of the traffic display, the
// mute of the traffic aural alerts (pulses on a discrete output) and the mute of the "not
// available" announcement. For two seconds after a command the page keeps its softkeys; then
// the traffic system's reports decide them again.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iohub_dru_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_tcas_intf.h"
#include "mpm_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

// ITEM_BELOW to ITEM_UNREST must stay in one run, since alt_sync loops from 4 to 7. The mode sent
// and the status reported share 3 for standby and 5 for test; a status below 3 is treated as
// operating.
enum : uint8_t {
  ITEM_SRC = 0,
  ITEM_MODE = 1,
  ITEM_TNA = 2,
  ITEM_TEST = 3,
  ITEM_BELOW = 4,
  ITEM_NORMAL = 5,
  ITEM_ABOVE = 6,
  ITEM_UNREST = 7,
  FLAG_SEL = 3,
  FLAG_GREY = 2,
  FLAG_HIDDEN = 0,
  ROW_TAS = 50,
  ROW_TIS = 51,
  ROW_MUTE = 52,
  ROW_STANDBY = 53,
  ROW_OPERATE = 54,
  ROW_TEST = 55,
  ROW_TNA = 56,
  ROW_ALT = 57,
  ROW_BELOW = 58,
  ROW_NORMAL = 59,
  ROW_ABOVE = 60,
  ROW_UNREST = 61,
  ST_ON = 0,
  ST_NOT_NOW = 1,
  ST_ABSENT = 2,
  SKEY_ROW_AT = 8,
  STD_ROW_MAP = 0,
  LVL_ALT = 13,
  MODE_OPERATE = 0,
  MODE_STANDBY = 3,
  MODE_TEST = 5,
  STS_STANDBY = 3,
  STS_TEST = 5,
  REFRESH_CAUSE = 8,
  SYS_STATE_MAX = 8,
  SYS_STATE_CLIENT_MAX = 5,
  SYS_STATE_NONE = 7,
  MUTE_DSCRT = 50,
};
enum : uint16_t {
  TXT_TIS = 4106,
  TXT_STANDBY_MODE = 3887,
  TXT_OPERATE_MODE = 3022,
  TXT_NORMAL_MODE = 2950,
  TXT_TNA_ON = 2956,
  TXT_TNA_OFF = 2955,
  TXT_TEST_MODE = 4060,
  TXT_NORMAL_SKEY = 2949,
  OP_MENU_CHOICE = 0x804D,
  OP_SKEY = 0x805D,
};
enum : uint32_t { TAG_SYS_STATE = 10017, TAG_TNA = 9106, CMD_HOLD_MS = 2000 };
constexpr uint16_t UPDATE_MS = 1000;

constexpr uint8_t N = CDP_SKEY_NONE_8;
// Rows 50 to 62, in the order of the ROW_ numbers; 62 is the way back from the altitude level. The
// sixth value is the radio group: the four altitude rows share group 3, but STANDBY, OPERATE and
// TEST have none, so the code must deselect them one by one.
const cdp_skey_row OWN_ROWS[] = {
    {4021, 0, 1, 0, 3, 2, 0, N, 0},  {4106, 0, 1, 0, 4, 2, 0, N, 0},   {2857, 0, 0, 0, 5, N, 0, N, 0},
    {3886, 0, 0, 0, 6, N, 0, N, 0},  {3025, 0, 0, 0, 7, N, 0, N, 0},   {4066, 0, 0, 0, 8, N, 0, N, 0},
    {4121, 0, 1, 0, 9, N, 0, N, 0},  {380, 0, 0, 0, 10, N, 0, LVL_ALT, 0}, {637, 0, 1, 0, 6, 3, LVL_ALT, N, 0},
    {2949, 0, 1, 0, 7, 3, LVL_ALT, N, 0}, {200, 0, 1, 0, 8, 3, LVL_ALT, N, 0}, {4212, 0, 1, 0, 9, 3, LVL_ALT, N, 0},
    {584, 0, 0, 0, 11, N, LVL_ALT, 0, 0},
};
const uint16_t ITEM_TXT[CDP_MAP_TRFC_ITEMS] = {TXT_TIS, TXT_STANDBY_MODE, TXT_TNA_ON, TXT_TEST_MODE, 638, 2948, 199, 4213};

cdp_map_trfc_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cdp_map_trfc_data*>(ctx->cur->data) : nullptr; }

// The page's own softkey table, written in place: the page may not be on top yet.
cdp_skey_row* row_of(cdp_ctx* ctx, uint8_t row) {
  cdp_page_inst* p = ctx->cur;
  // Null for a page without a table or a row past its end; st and sel then do nothing.
  if (!p || !p->skey_rows || row >= p->skey_row_cnt) return nullptr;
  // Set for each row handed out, because the caller writes to it straight away.
  p->skey_dirty = 1;
  return static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows)) + row;
}
void st(cdp_ctx* ctx, uint8_t row, uint8_t state) {
  if (cdp_skey_row* r = row_of(ctx, row)) r->state = state;
}
// Selects a row (the others of its radio group deselected) or deselects it.
void sel(cdp_ctx* ctx, uint8_t row, uint8_t on) {
  cdp_skey_row* r = row_of(ctx, row);
  if (!r) return;
  if (on && r->group != N) {
    auto* all = static_cast<cdp_skey_row*>(const_cast<void*>(ctx->cur->skey_rows));
    // Starts at the page's own rows, so the standard ones are untouched, and compares the level as
    // well as the group. Example: selecting ROW_ABOVE clears rows 58 to 61, then sets 60.
    for (uint32_t i = CDP_MAP_ROW_OWN; i < ctx->cur->skey_row_cnt; ++i)
      if (all[i].group == r->group && all[i].level == r->level) all[i].sel = 0;
  }
  r->sel = on;
}

bool src_0_or_2(const cdp_map_trfc_data* d) { return d->src_mode == 0 || d->src_mode == 2; }
// True when the standby, operate and test controls must not be offered: source mode 2 with any
// system state, or source mode 0 with system state 3.
bool no_panel(const cdp_map_trfc_data* d) { return (d->src_mode == 0 && d->sys_state == 3) || d->src_mode == 2; }

// The stored system state; values the page does not know read as the default.
uint8_t stored_sys_state(uint8_t dflt) {
  // A missing entry gives dflt and so does a value above 8: a stored 9 with a default of 2 returns
  // 2.
  uint8_t v = dflt;
  REG_read_or_dflt(TAG_SYS_STATE, &v, 1, &dflt);
  return v > SYS_STATE_MAX ? dflt : v;
}

// Takes the controls away in the softkeys and the menu together. The item texts are kept for when
// the panel returns.
void panel_off(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  st(ctx, ROW_STANDBY, ST_ABSENT);
  st(ctx, ROW_OPERATE, ST_ABSENT);
  st(ctx, ROW_TEST, ST_ABSENT);
  d->item_flags[ITEM_MODE] = d->item_flags[ITEM_TEST] = FLAG_HIDDEN;
}

void reset_rows(cdp_ctx* ctx) {
  for (uint8_t r : {ROW_STANDBY, ROW_OPERATE, ROW_TEST}) {
    st(ctx, r, ST_ON);
    sel(ctx, r, 0);
  }
}

// Keeps the softkey and the menu item in step; callers pair on with selectable, not now with grey,
// and absent with hidden.
void test_row(cdp_ctx* ctx, cdp_map_trfc_data* d, uint8_t state, uint8_t flag) {
  st(ctx, ROW_TEST, state);
  d->item_flags[ITEM_TEST] = flag;
}

// Shows d->status, d->src_mode and d->sys_state on the panel and sends nothing. The commands call
// it with the status they expect, update with the one reported, so both take the same path.
void op_sync(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  const bool flag = iop_tcas_get_cfg_flag() != 0;
  if (d->status < STS_STANDBY) {
    reset_rows(ctx);
    if (no_panel(d)) {
      panel_off(ctx, d);
      return;
    }
    sel(ctx, ROW_OPERATE, 1);
    d->item_txt[ITEM_MODE] = TXT_STANDBY_MODE;
    d->item_flags[ITEM_MODE] = FLAG_SEL;
    // System state 2 keeps TEST as reset_rows left it, on and deselected.
    if (d->sys_state == 2) return;
    // While operating, a test is shown as not now for source mode 0, since it is offered from
    // standby; other sources and system state 3 have no test at all.
    if (d->src_mode != 0 || d->sys_state == 3)
      test_row(ctx, d, ST_ABSENT, FLAG_HIDDEN);
    else
      test_row(ctx, d, ST_NOT_NOW, FLAG_GREY);
  } else if (d->status == STS_STANDBY) {
    const uint16_t offered = d->sys_state == 2 && flag ? TXT_NORMAL_MODE : TXT_OPERATE_MODE;
    // In system state 2 with the flag clear, the rows and the mode text stay as the caller set
    // them. With the flag set the item offers normal mode (2950), and in other system states
    // operate mode (3022).
    if (!(d->sys_state == 2 && !flag)) {
      reset_rows(ctx);
      sel(ctx, ROW_STANDBY, 1);
      d->item_txt[ITEM_MODE] = offered;
      d->item_flags[ITEM_MODE] = FLAG_SEL;
    }
    if (src_0_or_2(d))
      test_row(ctx, d, ST_ON, FLAG_SEL);
    else
      test_row(ctx, d, ST_ABSENT, FLAG_HIDDEN);
  } else if (d->status == STS_TEST) {
    sel(ctx, ROW_TEST, 1);
    sel(ctx, ROW_STANDBY, 0);
    sel(ctx, ROW_OPERATE, 0);
    // During a test the two other modes stay visible but cannot be chosen.
    st(ctx, ROW_STANDBY, ST_NOT_NOW);
    st(ctx, ROW_OPERATE, ST_NOT_NOW);
  } else {
    // Status 4 and those above 5 end up here: no mode is selected, and the source decides whether
    // a test is offered.
    reset_rows(ctx);
    if (d->src_mode == 0 && d->sys_state != 3) {
      test_row(ctx, d, ST_ON, FLAG_SEL);
    } else if (d->src_mode == 2) {
      test_row(ctx, d, ST_ABSENT, FLAG_HIDDEN);
    } else {
      test_row(ctx, d, ST_ABSENT, FLAG_HIDDEN);
      st(ctx, ROW_TNA, ST_ON);
      d->item_flags[ITEM_TNA] = FLAG_SEL;
    }
  }
}

// Shows the altitude filter the traffic system reports: 0 normal, 1 above, 2 below, anything else
// unrestricted.
void alt_sync(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  const bool on = src_0_or_2(d);
  st(ctx, ROW_ALT, on ? ST_ON : ST_ABSENT);
  for (uint8_t i = ITEM_BELOW; i <= ITEM_UNREST; ++i) d->item_flags[i] = on ? FLAG_SEL : FLAG_HIDDEN;
  const uint8_t alt = iop_tcas_get_mode();
  const uint8_t row = alt == 0 ? ROW_NORMAL : alt == 1 ? ROW_ABOVE : alt == 2 ? ROW_BELOW : ROW_UNREST;
  const uint8_t item = alt == 0 ? ITEM_NORMAL : alt == 1 ? ITEM_ABOVE : alt == 2 ? ITEM_BELOW : ITEM_UNREST;
  sel(ctx, row, 1);
  // Must follow the loop, which would make the item selectable again. Example: mode 2 selects
  // ROW_BELOW and greys ITEM_BELOW, the filter already in force.
  if (on) d->item_flags[item] = FLAG_GREY;
}

// Also stores the choice, so that open finds it the next time the page is shown.
void tna_sync(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  sel(ctx, ROW_TNA, d->tna_mute ? 1 : 0);
  d->item_txt[ITEM_TNA] = d->tna_mute ? TXT_TNA_OFF : TXT_TNA_ON;
  REG_write(TAG_TNA, &d->tna_mute, 1);
}

// The refresh is requested after the mode is set, so the map is asked to renew itself for the new
// mode.
void command(uint8_t mode) {
  iop_tcas_set_mode(mode);
  mpm_intf_rqst_refresh(REFRESH_CAUSE);
}

void standby(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  if (d->src_mode == 0 && d->sys_state == 2) {
    // In system state 2 the flag decides: standby is sent when it is clear, and operate when it is
    // set.
    if (!iop_tcas_get_cfg_flag()) {
      command(MODE_STANDBY);
      d->item_txt[ITEM_MODE] = TXT_NORMAL_MODE;
    }
  } else {
    // Sent only while operating; a system in standby or in test gets no new command.
    if (d->status < STS_STANDBY) command(MODE_STANDBY);
    d->item_txt[ITEM_MODE] = TXT_OPERATE_MODE;
  }
  // The rows are set here as well because op_sync leaves them alone in system state 2 with the
  // flag clear.
  sel(ctx, ROW_STANDBY, 1);
  sel(ctx, ROW_OPERATE, 0);
  sel(ctx, ROW_TEST, 0);
  d->status = STS_STANDBY;
  op_sync(ctx, d);
  // Starts the hold during which update does not take over the reported status, so an old report
  // cannot undo the display. Setting the low bit shifts the time by 1 ms at most: 5000 becomes
  // 5001.
  d->cmd_time = tsk_usr_get_timer() | 1;   // never 0: 0 is no command
}

void operate(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  if (d->src_mode == 0 && d->sys_state == 2) {
    if (iop_tcas_get_cfg_flag()) {
      // The reported status is fetched before the command goes out, and op_sync below works from
      // it.
      d->status = iop_tcas_get_status();
      command(MODE_OPERATE);
    }
  } else if (d->status == STS_STANDBY) {
    // Any value below 3 counts as operating, so 0 makes op_sync show the operate state before the
    // system has reported it.
    d->status = 0;
    command(MODE_OPERATE);
  }
  sel(ctx, ROW_OPERATE, 1);
  sel(ctx, ROW_STANDBY, 0);
  sel(ctx, ROW_TEST, 0);
  d->item_txt[ITEM_MODE] = TXT_STANDBY_MODE;
  op_sync(ctx, d);
  d->cmd_time = tsk_usr_get_timer() | 1;
}

void test(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  // A test already running is not commanded again, but the hold time starts anew.
  if (d->status < STS_TEST) command(MODE_TEST);
  d->status = STS_TEST;
  sel(ctx, ROW_TEST, 1);
  sel(ctx, ROW_STANDBY, 0);
  sel(ctx, ROW_OPERATE, 0);
  op_sync(ctx, d);
  d->cmd_time = tsk_usr_get_timer() | 1;
}

void altitude(cdp_ctx* ctx, cdp_map_trfc_data* d, uint8_t mode) {
  // alt_sync asks the traffic system for the mode again, so the softkeys show what it reports and
  // not simply what was requested.
  iop_tcas_set_alt_mode(mode);
  alt_sync(ctx, d);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cdp_map_trfc_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_map_trfc_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const uint8_t size = SYS_get_dspl_size();
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  cdp_fld_map_init_k12(&d->fld);
  cdp_map_fld_list_init(&d->list, size);
  memcpy(d->item_txt, ITEM_TXT, sizeof d->item_txt);
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  d->menu = {d->item_txt, 0, d->item_flags, CDP_MAP_TRFC_ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  cdp_skey_init_page(ctx, OWN_ROWS, sizeof OWN_ROWS / sizeof OWN_ROWS[0], 0, 1);
  st(ctx, ROW_TAS, ST_ABSENT);
  st(ctx, ROW_TIS, ST_ABSENT);
  d->item_flags[ITEM_SRC] = FLAG_HIDDEN;
  // The source mode comes first, because the system state's default and the panel rules below
  // depend on it.
  d->src_mode = iop_trfc_intf_get_mode();
  d->sys_state = stored_sys_state(src_0_or_2(d) ? iop_tcas_get_sys_state() : uint8_t{SYS_STATE_NONE});
  const uint8_t now_state = iop_tcas_get_sys_state();
  // A live state up to 5 beats the stored one. Example: live 7 and stored 2 give 2, whereas live 3
  // and stored 2 give 3.
  if (now_state <= SYS_STATE_CLIENT_MAX) d->sys_state = now_state;
  uint8_t tna = 0;
  const uint8_t no = 0;
  REG_read_or_dflt(TAG_TNA, &tna, 1, &no);
  // Only a stored 1 means muted; any other value reads as not muted.
  d->tna_mute = tna == 1 ? 1 : 0;
  if (d->src_mode == 0 && d->sys_state == 2) {
    d->status = iop_tcas_get_status();
    // In system state 2 the OPERATE row is labelled as normal mode, in line with the text op_sync
    // offers there.
    if (cdp_skey_row* r = row_of(ctx, ROW_OPERATE)) r->label = static_cast<int16_t>(TXT_NORMAL_SKEY);
    sel(ctx, ROW_OPERATE, 1);
  }
  if (d->src_mode == 1 || d->src_mode == 3) {
    test_row(ctx, d, ST_ABSENT, FLAG_HIDDEN);
    st(ctx, ROW_TNA, ST_ON);
    d->item_flags[ITEM_TNA] = FLAG_SEL;
    tna_sync(ctx, d);
  } else if (src_0_or_2(d)) {
    d->item_txt[ITEM_SRC] = TXT_TIS;
    if (no_panel(d)) {
      panel_off(ctx, d);
      if (d->sys_state == 3) st(ctx, ROW_MUTE, ST_ON);
    } else {
      test_row(ctx, d, ST_ON, FLAG_SEL);
      st(ctx, ROW_MUTE, ST_ABSENT);
    }
  }
  alt_sync(ctx, d);
  st(ctx, STD_ROW_MAP, ST_ABSENT);
  // op_sync runs after the source and system state are settled, and its result for the panel rows
  // replaces the first settings made above.
  d->status = iop_tcas_get_status();
  op_sync(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  const uint8_t stored = stored_sys_state(d->sys_state);
  if (d->src_mode == 0 && d->sys_state == 3) {
    // A waiting mute becomes one update with the output on and one with it off, so successive
    // pulses stay apart. Example: two presses give 1, 0, 1, 0 over four updates, then 0.
    if (d->mute_pulse) {
      d->mute_pulse = 0;
    } else if (d->mute_pend) {
      d->mute_pulse = 1;
      --d->mute_pend;
    }
    iohub_dscrt_data_set_out(MUTE_DSCRT, d->mute_pulse);
  }
  uint8_t s = iop_tcas_get_sys_state();
  // A live state above 5 is replaced by the stored one. The register is written just when the
  // value differs, not at each update.
  if (s > SYS_STATE_CLIENT_MAX) s = stored;
  if (s != stored) REG_write(TAG_SYS_STATE, &s, 1);
  d->sys_state = s;
  // Once more than 2000 ms have passed the time goes back to 0, which lets the reports in again in
  // this same update.
  if (d->cmd_time && tsk_usr_get_timer() - d->cmd_time > CMD_HOLD_MS) d->cmd_time = 0;
  // Reports are taken over only with no hold running and this page on top. op_sync runs just when
  // the status or the source has changed.
  if (!d->cmd_time && ctx->cur == ctx->top) {
    const uint8_t sts = iop_tcas_get_status(), src = iop_trfc_intf_get_mode();
    if (sts != d->status || src != d->src_mode) {
      d->status = sts;
      d->src_mode = src;
      op_sync(ctx, d);
    }
  }
  // Must come after op_sync, whose reset_rows may have turned the panel rows back on.
  if (no_panel(d)) {
    st(ctx, ROW_MUTE, d->src_mode == 0 ? ST_ON : ST_ABSENT);
    panel_off(ctx, d);
  } else {
    st(ctx, ROW_MUTE, ST_ABSENT);
  }
  // Source mode 1 alone decides the TNA row and item here, overriding what op_sync set.
  st(ctx, ROW_TNA, d->src_mode == 1 ? ST_ON : ST_ABSENT);
  d->item_flags[ITEM_TNA] = d->src_mode == 1 ? FLAG_SEL : FLAG_HIDDEN;
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu_choice(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  switch (item) {
    case ITEM_MODE:
      // The text tells the present mode: an offer of standby means the system is operating. Any
      // other text, operate or normal mode, leads to operate.
      if (d->item_txt[ITEM_MODE] == TXT_STANDBY_MODE)
        standby(ctx, d);
      else
        operate(ctx, d);
      break;
    case ITEM_TNA:
      d->tna_mute = d->tna_mute ? 0 : 1;
      tna_sync(ctx, d);
      break;
    case ITEM_TEST: test(ctx, d); break;
    // The numbers are the filter codes that alt_sync reads back: 2 below, 0 normal, 1 above, 3
    // unrestricted.
    case ITEM_BELOW: altitude(ctx, d, 2); break;
    case ITEM_NORMAL: altitude(ctx, d, 0); break;
    case ITEM_ABOVE: altitude(ctx, d, 1); break;
    case ITEM_UNREST: altitude(ctx, d, 3); break;
    default: break;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cdp_map_trfc_data* d) {
  switch (ctx->msg->data[SKEY_ROW_AT - 8]) {
    // A press is only counted; update turns the count into pulses, so quick presses are not lost
    // between two updates.
    case ROW_MUTE: ++d->mute_pend; break;
    case ROW_STANDBY: standby(ctx, d); break;
    case ROW_OPERATE: operate(ctx, d); break;
    case ROW_TEST: test(ctx, d); break;
    case ROW_TNA:
      d->tna_mute = d->tna_mute ? 0 : 1;
      tna_sync(ctx, d);
      break;
    case ROW_BELOW: altitude(ctx, d, 2); break;
    case ROW_NORMAL: altitude(ctx, d, 0); break;
    case ROW_ABOVE: altitude(ctx, d, 1); break;
    case ROW_UNREST: altitude(ctx, d, 3); break;
    default: return;   // ALT MODE and BACK only switch the level
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// After opening, the map field may take the event; the rest goes by operation. Commands from the
// menu and the softkeys meet in the same functions, so both ways leave the page in the same state.
extern "C" void cdp_pg_map_trfc(cdp_ctx* ctx) {
  if (!cdp_map_pg_enter(ctx, open)) return;
  cdp_map_trfc_data* d = data_of(ctx);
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
