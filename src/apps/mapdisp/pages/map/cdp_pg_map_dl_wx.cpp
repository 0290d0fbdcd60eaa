// The WEATHER DATA LINK page: the map task's data-link weather view in the page window through
// the map field, the softkeys that switch each weather product's layer, choose the surface
// analysis' forecast time and the winds-aloft altitude, and the way to the weather planning
// setup and the weather legends. The receiver's shared record says which products are on, have
// data and may be shown; the weather task (44) takes the layer and option commands.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_map.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

enum : uint8_t {
  ITEM_SETUP = 0,
  ITEM_LEGEND = 1,
  ITEMS = 2,
  FLAG_SEL = 3,
  FLAG_GREY = 2,
  SKEY_ON = 0,
  SKEY_NOT_NOW = 1,
  SKEY_ABSENT = 2,
  SKEY_ROW_AT = 8,
  STD_ROW_MAP = 0,
  BG_COLOUR = 1,
  ALT_UNIT_M = 29,
  OPT_NONE = 0xFF,
  PRODS = 24,
  // Products of the receiver's record that the rules name.
  PROD_NEXRAD = 0,
  PROD_NEXRAD_B = 1,
  PROD_SIGAIR = 6,
  PROD_SIGAIR_B = 7,
  PROD_FRONTS = 11,
  PROD_SFC = 12,
  PROD_WINDS = 14,
  // Display items of the weather task.
  ITEM_NEXRAD = 1,
  ITEM_NEXRAD_B = 4,
  ITEM_ECHO = 7,
  ITEM_CLOUD = 50,
  ITEM_WINDS = 9,
  ITEM_SIG = 28,
  ITEM_AIR = 27,
  ITEM_SFC_A = 37,
  ITEM_SFC_B = 36,
  // Softkey levels.
  LVL_MAIN = 0,
  LVL_MORE = 13,
  LVL_SFC = 14,
  LVL_WIND_1 = 15,
  LVL_WIND_2 = 16,
  LVL_WIND_3 = 17,
  // Softkey rows.
  ROW_NEXRAD = 50,
  ROW_ECHO = 51,
  ROW_CLOUD = 52,
  ROW_LTNG = 53,
  ROW_CELL = 54,
  ROW_SIGAIR = 55,
  ROW_METAR = 56,
  ROW_LEGEND_0 = 57,
  ROW_SFC_KEY = 59,
  ROW_FRZ = 60,
  ROW_WIND_KEY = 61,
  ROW_COUNTY = 62,
  ROW_CYCLONE = 63,
  ROW_LEGEND_13 = 64,
  ROW_SFC_OFF = 66,
  ROW_SFC_FIRST = 67,
  ROW_SFC_LAST = 71,
  ROW_LEGEND_14 = 72,
  ROW_WIND_OFF_1 = 75,
  ROW_LEGEND_15 = 83,
  ROW_WIND_OFF_2 = 86,
  ROW_LEGEND_16 = 94,
  ROW_WIND_OFF_3 = 97,
  ROW_LEGEND_17 = 102,
  ROW_LAST = 103,
};
enum : uint16_t {
  KEY_MENU = 29,
  OP_MENU_CHOICE = 0x804D,
  OP_SKEY = 0x805D,
  MSG_WINDS = 0x8001,
  MSG_SFC = 0x8002,
  TXT_WEATHER_SETUP = 4376,
  TXT_WEATHER_LEGEND = 4370,
  TXT_WIND_OFF = 4409,
  TXT_SFC_OFF = 3764,
  TXT_EMPTY = 2973,
  TXT_OFF = 3004,
  TXT_BACK = 584,
  TXT_LEGEND = 2548,
  TXT_PREV = 3808,
  TXT_NEXT = 3809,
};
constexpr int32_t NO_POSN = 0x7FFFFFFF;
constexpr uint16_t UPDATE_MS = 1000;
constexpr uint32_t WX_TASK = 44;
constexpr int32_t WX_TASK_MS = 60000;
constexpr uint32_t WX_MSG_SIZE = 8, WX_AT_BACK = 1;

const uint16_t ITEM_TXT[ITEMS] = {TXT_WEATHER_SETUP, TXT_WEATHER_LEGEND};

// One product-table row: a softkey row, its display item, its product and option, and the text
// the WIND or SFC softkey shows while that option is selected (feet, and metres).
struct prod_row {
  uint8_t row, item, prod, opt;
  uint16_t txt, txt_m;
};
const prod_row PROD_ROWS[] = {
    {56, 10, 9, OPT_NONE, 0, 0},           {53, 6, 4, OPT_NONE, 0, 0},
    {50, 1, 0, OPT_NONE, 0, 0},            {54, 2, 5, OPT_NONE, 0, 0},
    {51, 7, 2, OPT_NONE, 0, 0},            {52, 50, 3, OPT_NONE, 0, 0},
    {61, 9, 14, OPT_NONE, TXT_EMPTY, TXT_EMPTY},
    {76, 9, 14, 1, 4410, 4410},            {77, 9, 14, 2, 4383, 4380},
    {78, 9, 14, 3, 4387, 4381},            {79, 9, 14, 4, 4391, 4382},
    {80, 9, 14, 5, 4396, 4384},            {81, 9, 14, 6, 4398, 4385},
    {87, 9, 14, 7, 4399, 4386},            {88, 9, 14, 8, 4400, 4388},
    {89, 9, 14, 9, 4401, 4389},            {90, 9, 14, 10, 4402, 4390},
    {91, 9, 14, 11, 4403, 4392},           {92, 9, 14, 12, 4404, 4393},
    {98, 9, 14, 13, 4405, 4394},           {99, 9, 14, 14, 4406, 4395},
    {100, 9, 14, 15, 4407, 4397},          {55, 28, 6, OPT_NONE, 0, 0},
    {60, 34, 13, OPT_NONE, 0, 0},          {63, 17, 16, OPT_NONE, 0, 0},
    {62, 31, 15, OPT_NONE, 0, 0},          {59, 36, 12, OPT_NONE, TXT_EMPTY, TXT_EMPTY},
    // The forecast times read the same in either altitude unit.
    {67, 36, 12, 0, 3762, 3762},           {68, 36, 12, 1, 3758, 3758},
    {69, 36, 12, 2, 3759, 3759},           {70, 36, 12, 3, 3760, 3760},
    {71, 36, 12, 4, 3761, 3761},
};
constexpr uint32_t PROD_ROW_CNT = sizeof PROD_ROWS / sizeof PROD_ROWS[0];
static_assert(PROD_ROW_CNT == 32);

constexpr uint8_t N = CDP_SKEY_NONE_8;
constexpr int16_t T(uint16_t id) { return static_cast<int16_t>(id); }
// The page's own rows 50 to 103: label, selected, kind (1 toggles on a press), state, position,
// group, level, level to switch to.
const cdp_skey_row OWN_ROWS[] = {
    // level 0
    {T(2909), 0, 1, 0, 3, N, LVL_MAIN, N, 0},  {T(3801), 0, 1, 0, 4, N, LVL_MAIN, N, 0},
    {T(3802), 0, 1, 0, 5, N, LVL_MAIN, N, 0},  {T(3803), 0, 1, 0, 6, N, LVL_MAIN, N, 0},
    {T(3804), 0, 1, 0, 7, N, LVL_MAIN, N, 0},  {T(3786), 0, 1, 0, 8, N, LVL_MAIN, N, 0},
    {T(2780), 0, 1, 0, 9, N, LVL_MAIN, N, 0},  {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_MAIN, N, 0},
    {T(3805), 0, 0, 0, 11, N, LVL_MAIN, LVL_MORE, 0},
    // MORE WX
    {T(TXT_SFC_OFF), 0, 0, 0, 4, N, LVL_MORE, LVL_SFC, 0},  {T(3806), 0, 1, 0, 5, N, LVL_MORE, N, 0},
    {T(TXT_WIND_OFF), 0, 0, 0, 6, N, LVL_MORE, LVL_WIND_1, 0}, {T(3807), 0, 1, 0, 7, N, LVL_MORE, N, 0},
    {T(1054), 0, 1, 0, 8, N, LVL_MORE, N, 0},  {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_MORE, N, 0},
    {T(TXT_BACK), 0, 0, 0, 11, N, LVL_MORE, LVL_MAIN, 0},
    // surface forecast times
    {T(TXT_OFF), 0, 0, 0, 3, N, LVL_SFC, N, 0},  {T(1036), 0, 1, 0, 4, N, LVL_SFC, N, 0},
    {T(72), 0, 1, 0, 5, N, LVL_SFC, N, 0},       {T(90), 0, 1, 0, 6, N, LVL_SFC, N, 0},
    {T(104), 0, 1, 0, 7, N, LVL_SFC, N, 0},      {T(111), 0, 1, 0, 8, N, LVL_SFC, N, 0},
    {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_SFC, N, 0}, {T(TXT_BACK), 0, 0, 0, 11, N, LVL_SFC, LVL_MORE, 0},
    // winds aloft, surface to 15000
    {T(TXT_PREV), 0, 0, 0, 1, N, LVL_WIND_1, LVL_WIND_3, 0}, {T(TXT_OFF), 0, 0, 0, 2, N, LVL_WIND_1, N, 0},
    {T(3811), 0, 1, 0, 3, N, LVL_WIND_1, N, 0},  {T(3812), 0, 1, 0, 4, N, LVL_WIND_1, N, 0},
    {T(3813), 0, 1, 0, 5, N, LVL_WIND_1, N, 0},  {T(3814), 0, 1, 0, 6, N, LVL_WIND_1, N, 0},
    {T(3815), 0, 1, 0, 7, N, LVL_WIND_1, N, 0},  {T(3608), 0, 1, 0, 8, N, LVL_WIND_1, N, 0},
    {T(TXT_NEXT), 0, 0, 0, 9, N, LVL_WIND_1, LVL_WIND_2, 0}, {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_WIND_1, N, 0},
    {T(TXT_BACK), 0, 0, 0, 11, N, LVL_WIND_1, LVL_MORE, 0},
    // 18000 to 33000
    {T(TXT_PREV), 0, 0, 0, 1, N, LVL_WIND_2, LVL_WIND_1, 0}, {T(TXT_OFF), 0, 0, 0, 2, N, LVL_WIND_2, N, 0},
    {T(3609), 0, 1, 0, 3, N, LVL_WIND_2, N, 0},  {T(3610), 0, 1, 0, 4, N, LVL_WIND_2, N, 0},
    {T(3611), 0, 1, 0, 5, N, LVL_WIND_2, N, 0},  {T(3612), 0, 1, 0, 6, N, LVL_WIND_2, N, 0},
    {T(3613), 0, 1, 0, 7, N, LVL_WIND_2, N, 0},  {T(3614), 0, 1, 0, 8, N, LVL_WIND_2, N, 0},
    {T(TXT_NEXT), 0, 0, 0, 9, N, LVL_WIND_2, LVL_WIND_3, 0}, {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_WIND_2, N, 0},
    {T(TXT_BACK), 0, 0, 0, 11, N, LVL_WIND_2, LVL_MORE, 0},
    // 36000 to 42000
    {T(TXT_PREV), 0, 0, 0, 1, N, LVL_WIND_3, LVL_WIND_2, 0}, {T(TXT_OFF), 0, 0, 0, 2, N, LVL_WIND_3, N, 0},
    {T(3615), 0, 1, 0, 3, N, LVL_WIND_3, N, 0},  {T(3616), 0, 1, 0, 4, N, LVL_WIND_3, N, 0},
    {T(3617), 0, 1, 0, 5, N, LVL_WIND_3, N, 0},
    {T(TXT_NEXT), 0, 0, 0, 9, N, LVL_WIND_3, LVL_WIND_1, 0}, {T(TXT_LEGEND), 0, 0, 0, 10, N, LVL_WIND_3, N, 0},
    {T(TXT_BACK), 0, 0, 0, 11, N, LVL_WIND_3, LVL_MORE, 0},
};
constexpr uint8_t OWN_ROW_CNT = sizeof OWN_ROWS / sizeof OWN_ROWS[0];
static_assert(CDP_MAP_ROW_OWN + OWN_ROW_CNT == ROW_LAST + 1);

// The altitude rows' labels in metres, by row.
struct metric_lbl {
  uint8_t row;
  uint16_t txt;
};
const metric_lbl METRIC_LBLS[] = {{77, 120}, {78, 121}, {79, 122}, {80, 124}, {81, 125}, {87, 126}, {88, 127},
                                  {89, 128}, {90, 129}, {91, 131}, {92, 133}, {98, 134}, {99, 135}, {100, 136}};

#pragma pack(push, 1)
// The background: one window field, plain, in a palette colour.
struct bg_list {
  uint32_t type;
  uint8_t colour;
  uint8_t rsvd[3];
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(bg_list) == 16);

struct dl_wx_data {
  cdp_fld_map_state fld;   // first: the field's state pointer is the page data
  uint8_t item_flags[ITEMS];
  uint16_t item_txt[ITEMS];
  cdp_pg_menu_def menu;
  cdp_map_fld_list list;
  bg_list bg;
  uint8_t svc_lvl;         // the service level of the last softkey refresh
  uint8_t metric;          // altitudes in metres
};

dl_wx_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<dl_wx_data*>(ctx->cur->data) : nullptr; }

// ---- the receiver's record ----
bool enabled(uint8_t prod) { return iop_wyk12_wx_get_prod_byte16(prod) == 1; }
bool has_data(uint8_t prod) { return iop_wyk12_wx_get_prod_byte2(prod) == 1; }
bool displayable(uint8_t prod) { return iop_wyk12_wx_get_prod_byte17(prod) != 0; }
bool available(uint8_t prod) { return enabled(prod) && has_data(prod) && displayable(prod); }
bool layer_on(uint8_t prod) {
  if (iop_wyk12_wx_get_prod_state(prod) != 0) return true;
  return prod == PROD_SFC && iop_wyk12_wx_get_prod_state(PROD_FRONTS) != 0;
}

// ---- commands to the weather task ----
// The message goes with its own length: the weather task's queue takes no more of it than there
// is, whatever that task's message size.
void send_opt(uint16_t code, uint8_t opt) {
  uint8_t m[WX_MSG_SIZE] = {};
  memcpy(m, &code, 2);
  m[4] = opt;
  tsk_rqst_type rq{m, sizeof m, nullptr, WX_TASK_MS, WX_AT_BACK};
  tsk_usr_send_msg_ex(WX_TASK, &rq);
}

const prod_row* prod_row_of(uint8_t row) {
  for (const prod_row& r : PROD_ROWS)
    if (r.row == row) return &r;
  return nullptr;
}

uint8_t level_of(uint8_t row) { return OWN_ROWS[row - CDP_MAP_ROW_OWN].level; }

// ---- softkeys ----
// The softkey's state from its product's availability (a fallback product for the surface
// analysis and SIGMET/AIRMET layers).
uint8_t skey_state(const prod_row& r) {
  if (available(r.prod)) {
    if (r.prod != PROD_NEXRAD) return SKEY_ON;
    return has_data(PROD_NEXRAD_B) && displayable(PROD_NEXRAD_B) ? SKEY_ON : SKEY_NOT_NOW;
  }
  uint8_t alt = 0xFF;
  if (r.prod == PROD_SFC) alt = PROD_FRONTS;
  if (r.prod == PROD_SIGAIR) alt = PROD_SIGAIR_B;
  if (alt == 0xFF || !enabled(alt)) return SKEY_NOT_NOW;
  return has_data(alt) && displayable(alt) ? SKEY_ON : SKEY_NOT_NOW;
}

// Every product row's selection and state from the receiver's record; the WIND and SFC keys show
// the selected option.
void skey_refresh(cdp_ctx* ctx, const dl_wx_data* d) {
  cdp_skey_set_label(ctx, ROW_WIND_KEY, T(TXT_WIND_OFF));
  cdp_skey_set_label(ctx, ROW_SFC_KEY, T(TXT_SFC_OFF));
  const uint8_t winds = iop_wyk12_wx_get_sig_qlty();
  const uint8_t sfc = iop_wyk12_wx_get_status();
  for (const prod_row& r : PROD_ROWS) {
    bool sel = layer_on(r.prod);
    if (sel && (r.prod == PROD_WINDS || r.prod == PROD_SFC)) {
      // A row without an option stands for "off": the receiver's "no option" selects no row.
      sel = r.opt != OPT_NONE && r.opt == (r.prod == PROD_WINDS ? winds : sfc);
      if (sel) cdp_skey_set_label(ctx, r.prod == PROD_WINDS ? ROW_WIND_KEY : ROW_SFC_KEY, T(d->metric ? r.txt_m : r.txt));
    }
    cdp_skey_set_sel(ctx, r.row, sel ? 1 : 0);
    cdp_skey_set_state(ctx, r.row, skey_state(r));
  }
}

// "Weather Legend" is offered once some product is enabled, has data and may be shown.
void legend_refresh(dl_wx_data* d) {
  bool any = false;
  for (uint8_t p = 0; p < PRODS && !any; ++p) any = available(p);
  d->item_flags[ITEM_LEGEND] = any ? FLAG_SEL : FLAG_GREY;
}

void run_bg(cdp_ctx* ctx, dl_wx_data* d, const cdp_msg* msg) {
  cdp_fld_draw_all(ctx, msg, &d->bg, nullptr, nullptr, CDP_FLD_NONE);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<dl_wx_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(dl_wx_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const uint8_t size = SYS_get_dspl_size();
  const cdp_map_page_wnd w = cdp_map_page_wnd_of(size);
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, w.y, w.w, w.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  d->fld.kind = CDP_MAP_KIND_DL_WX;
  d->fld.obj_focus = 0;
  d->fld.view = nullptr;
  d->fld.view_id = CDP_MAP_NO_VIEW;
  d->fld.crsr[0] = d->fld.crsr[1] = NO_POSN;
  p->map_pan = 0;
  cdp_map_fld_list_init(&d->list, size);
  d->bg = {CDP_FLD_WNDW_TYPE, BG_COLOUR, {0, 0, 0}, 0, CDP_FLD_LIST_END};
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  memcpy(d->item_txt, ITEM_TXT, sizeof d->item_txt);
  d->menu = {d->item_txt, 0, d->item_flags, ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  legend_refresh(d);
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  cdp_skey_init_page(ctx, OWN_ROWS, OWN_ROW_CNT, LVL_MAIN, 1);
  d->metric = SYS_get_alt_units() == ALT_UNIT_M;
  if (d->metric)
    for (const metric_lbl& m : METRIC_LBLS) cdp_skey_set_label(ctx, m.row, T(m.txt));
  skey_refresh(ctx, d);
  cdp_map_skey_absent(p, STD_ROW_MAP);
  d->svc_lvl = iop_wyk12_wx_get_svc_lvl();
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, dl_wx_data* d) {
  const uint8_t lvl = iop_wyk12_wx_get_svc_lvl();
  if (lvl != d->svc_lvl) {
    skey_refresh(ctx, d);
    d->svc_lvl = lvl;
  }
  if (ctx->redraw) {
    run_bg(ctx, d, ctx->msg);
    ctx->redraw = 0;
  }
  cdp_map_run_fld(ctx, &d->list, &d->fld);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, dl_wx_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_MENU) legend_refresh(d);
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && cdp_map_is_fld_key(code, true))
    ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->list, &d->fld));
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

void menu_choice(cdp_ctx* ctx) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  if (item == ITEM_SETUP) cdp_main_goto_page(ctx, 0, cdp_map_row_hndlr("WX PLANNING SETUP"), 0);
  if (item == ITEM_LEGEND) cdp_main_goto_page(ctx, 0, cdp_map_row_hndlr("WEATHER LEGENDS"), 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool is_legend_row(uint8_t row) {
  return row == ROW_LEGEND_0 || row == ROW_LEGEND_13 || row == ROW_LEGEND_14 || row == ROW_LEGEND_15 ||
         row == ROW_LEGEND_16 || row == ROW_LEGEND_17;
}

// The level that holds the row of the selected winds-aloft option; none without one.
uint8_t winds_level() {
  const uint8_t opt = iop_wyk12_wx_get_sig_qlty();
  for (const prod_row& r : PROD_ROWS)
    if (r.prod == PROD_WINDS && r.opt != OPT_NONE && r.opt == opt) return level_of(r.row);
  return N;
}

// The layer switch or option of a press; false when the press sent nothing.
bool skey_action(cdp_ctx* ctx, uint8_t row) {
  const uint8_t on = cdp_skey_is_sel(ctx, row) ? 1 : 0;
  const prod_row* pr = prod_row_of(row);
  switch (row) {
    case ROW_NEXRAD:
      iop_wyk12_wx_set_item(ITEM_NEXRAD, on);
      iop_wyk12_wx_set_item(ITEM_NEXRAD_B, on);
      if (on) iop_wyk12_wx_set_item(ITEM_ECHO, 0);
      return true;
    case ROW_ECHO:
      iop_wyk12_wx_set_item(ITEM_ECHO, on);
      iop_wyk12_wx_set_item(ITEM_NEXRAD_B, on);
      if (on) {
        iop_wyk12_wx_set_item(ITEM_NEXRAD, 0);
        iop_wyk12_wx_set_item(ITEM_CLOUD, 0);
      }
      return true;
    case ROW_CLOUD:
      iop_wyk12_wx_set_item(ITEM_CLOUD, on);
      if (on) iop_wyk12_wx_set_item(ITEM_ECHO, 0);
      return true;
    case ROW_LTNG:
    case ROW_CELL:
    case ROW_METAR:
    case ROW_FRZ:
    case ROW_COUNTY:
    case ROW_CYCLONE:
      iop_wyk12_wx_set_item(pr->item, on);
      return true;
    case ROW_SIGAIR:
      iop_wyk12_wx_set_item(ITEM_SIG, on);
      iop_wyk12_wx_set_item(ITEM_AIR, on);
      return true;
    case ROW_SFC_OFF:
      send_opt(MSG_SFC, iop_wyk12_wx_get_status());
      iop_wyk12_wx_set_item(ITEM_SFC_A, 0);
      iop_wyk12_wx_set_item(ITEM_SFC_B, 0);
      return true;
    case ROW_WIND_OFF_1:
    case ROW_WIND_OFF_2:
    case ROW_WIND_OFF_3:
      send_opt(MSG_WINDS, iop_wyk12_wx_get_sig_qlty());
      iop_wyk12_wx_set_item(ITEM_WINDS, 0);
      return true;
    case ROW_WIND_KEY: {
      const uint8_t lvl = winds_level();
      if (lvl != N) cdp_skey_set_menu(ctx, lvl);
      return false;
    }
    default: break;
  }
  if (pr && pr->prod == PROD_SFC && pr->opt != OPT_NONE) {
    send_opt(MSG_SFC, pr->opt);
    iop_wyk12_wx_set_item(ITEM_SFC_A, on);
    iop_wyk12_wx_set_item(ITEM_SFC_B, on);
    return true;
  }
  if (pr && pr->prod == PROD_WINDS && pr->opt != OPT_NONE) {
    send_opt(MSG_WINDS, pr->opt);
    iop_wyk12_wx_set_item(ITEM_WINDS, on);
    return true;
  }
  return false;   // MORE WX, SFC, PREV, NEXT and BACK only switch the level
}

void skey(cdp_ctx* ctx) {
  const uint8_t row = ctx->msg->data[SKEY_ROW_AT - 8];
  if (row < CDP_MAP_ROW_OWN || row > ROW_LAST) return;
  if (is_legend_row(row)) {
    cdp_main_goto_page(ctx, 0, cdp_map_row_hndlr("WEATHER LEGENDS"), 0);
  } else if (skey_action(ctx, row)) {
    cdp_main_send_op_first(ctx, ctx->cur, CDP_MAP_EV_LOADING);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_map_dl_wx(cdp_ctx* ctx) {
  if (!cdp_map_pg_enter(ctx, open)) return;
  dl_wx_data* d = data_of(ctx);
  if (!d) return;
  if (cdp_map_pg_fld_event(ctx, &d->list, &d->fld)) {
    if (ctx->msg->op == CDP_OP_UNCOVERED) skey_refresh(ctx, d);
    return;
  }
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      // The periodic update draws the map; the background waits for a full redraw.
      ctx->redraw = 0;
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_MAP_EV_MENU:
      ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, ctx->msg, &d->list, &d->fld));
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_MENU_CHOICE: menu_choice(ctx); break;
    case OP_SKEY: skey(ctx); break;
    default: break;
  }
}
