// The QUN ARINC CONFIGURATION page: the speed and data format of every ARINC 429/717 channel of
// one data concentrator, SET beside ACTIVE with the input channels' status lamps; a choice goes
// to the configuration manager at once, SET>ACTV and ACTV>SET move the set between the system and
// the unit, and CLR NV clears the unit's nonvolatile memory.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_list.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_tbl.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_qun_a429";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  NAME_STYLE = 0x0826,      // the channel names: the fields' colour in the smaller labels' size
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SIDE_SET = 0,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_EDIT = 3,
  PORT_KIND_A429 = 2,
  TBL_X = 35,
  // The text line of the first table row; row i on the screen stands at 188 + 22 * i, both for the
  // drawn columns and for the pop-up list.
  TBL_Y = 188,
  TBL_W = 954,
  ROW_H = 22,
  LAMP_DX = 100,
  // Column offsets count from TBL_X. The lamp takes 100 to 112, so the speed at 118 clears it; a
  // SET column is drawn 6 short of its ACTIVE column, which leaves 324 - 118 - 6 = 200 for the
  // speed.
  SPEED_DX = 118,
  ACTV_SPEED_DX = 324,
  FRMT_DX = 540,
  ACTV_FRMT_DX = 756,
  ACTV_W = 200,
  PAGE_CLR = 1,
  RULE_CLR = 15,
  LAMP_SIZE = 12,
  SPEEDS = 2,
};
constexpr int16_t LAMP_DY = -10;
enum : uint16_t { OP_CHOICE = 0x8047, OP_LIST_LEFT = 0x8044, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429, TXT_CLR_NV = 4823 };

const char* const SPEED_TXT[SPEEDS] = {"Low", "High"};
const char CLR_TXT[] = "Clearing non-volatile memory";
static_assert(sizeof CLR_TXT <= CFG_QUN_PRGRS_TEXT);

// Format codes 0..20: text and direction class (0 input only, 1 output only, 2 and 3 both).
struct frmt_def {
  const char* txt;
  uint8_t cls;
};
// The index in this table is the code that goes to the unit. The same text stands for several
// codes, such as FDR for 11 as output and 12 as input, so a text alone cannot be turned back into
// a code.
const frmt_def FRMTS[CFG_QUN_FRMT_CODES] = {
    {"OFF", 3},     {"BRAKES", 0},  {"DEICE MON", 0}, {"EFCU 0", 0}, {"EFCU 0", 1},       {"FADEC 0", 0},
    {"FADEC 0", 1}, {"FADEC 1", 0}, {"IESI ADC", 0},  {"IESI AHRS", 0}, {"WNDSHLD HEAT", 0}, {"FDR", 1},
    {"FDR", 0},     {"OFF", 1},     {"OFF", 1},       {"OFF", 1},    {"OFF", 0},          {"OFF", 0},
    {"OFF", 1},     {"OFF", 1},     {"OFF", 1},
};
const char UNKNOWN_TXT[] = "UNKNOWN";

// Channel names in row order.
const char* const A429_NAME[CFG_QUN_A429_ROWS] = {
    "A429 IN 1",   "A429 IN 2",   "A429 IN 3",   "A429 IN 4",   "A429 IN 5",   "A429 IN 6",   "A429 IN 7",
    "A429 IN 8",   "A429 IN 9",   "A429 IN 10",  "A429 IN 11",  "A429 IN 12",  "A429 IN 1A",  "A429 IN 2A",
    "A429 IN 3A",  "A429 IN 4A",  "A429 IN 5A",  "A429 IN 6A",  "A429 IN 7A",  "A429 IN 8A",  "A429 IN 9A",
    "A429 IN 10A", "A429 IN 11A", "A717 IN 1A",  "A429 OUT 1",  "A429 OUT 2",  "A429 OUT 3",  "A429 OUT 4",
    "A429 OUT 5",  "A429 OUT 6",  "A429 OUT 7",  "A429 OUT 8",  "A429 OUT 1A", "A429 OUT 2A", "A429 OUT 3A",
    "A429 OUT 4A", "A429 OUT 5A", "A429 OUT 6A", "A429 OUT 7A", "A717 OUT 1A",
};

// The width ends 4 before the lamp, and the style is read-only because choices are made in the
// columns that draw_columns adds.
const cfg_name_item NAME_ITEM = {0x54, uint32_t(NAME_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), int16_t(LAMP_DX - 4), 15, 0};

cfg_qun_a429_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_qun_a429_data*>(ctx->cur->data) : nullptr;
}
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// Falls back to the first unit for an index out of range, so the product lookup gets a valid unit.
uint32_t unit_of(const cfg_qun_a429_data* d) { return d->unit < CFG_QUN_UNITS ? d->unit : 0; }
// Rows below CFG_QUN_A429_INS are inputs and the rest outputs. A format index means something only
// together with the list it was made from.
const cfg_qun_frmt_list& list_of(const cfg_qun_a429_data* d, uint32_t row) {
  return row < CFG_QUN_A429_INS ? d->in : d->out;
}

// Collects the codes allowed for one direction in ascending order. Places and codes differ: input
// skips 4 and 6, so code 12 stands at place 9.
void put_list(cfg_qun_frmt_list* l, bool input) {
  l->cnt = 0;
  for (uint8_t c = 0; c < CFG_QUN_FRMT_CODES; ++c) {
    const uint8_t cls = FRMTS[c].cls;
    if (input ? cls == 1 : cls == 0) continue;
    l->ent[l->cnt++] = {c, FRMTS[c].txt};
  }
  // Stands one past the counted entries, so ent needs room for cnt + 1. A place equal to cnt can
  // therefore be shown as text but is told apart from a real format.
  l->ent[l->cnt] = {uint8_t(CFG_QUN_FRMT_UNKNOWN), UNKNOWN_TXT};
}

// The lamp of a channel from the unit's port status: 1 red, 2 green, anything else black.

// ---- fields ----

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  // The list field's callback for the name of one row. The buffer is emptied first, so a row that
  // does not exist leaves an empty string along with the result 0; the copy needs 16 bytes there.
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!data_of(ctx) || index < 0 || index >= int32_t(CFG_QUN_A429_ROWS)) return 0;
  strncpy(out, A429_NAME[index], 15);
  out[15] = 0;
  return 1;
}

void build_fields(cfg_qun_a429_data* d) {
  // The unit list comes first and the table second, matching the numbers CFG_QUN_FLD_UNIT and
  // CFG_QUN_FLD_TABLE used for fld_state and fld_flags.
  uint8_t* at = cfg_put_pick_fld(d->fields, cfg_qun_unit_txt, int16_t(CFG_QUN_UNITS), 150, 27, 64);
  const uint16_t opts = uint16_t(CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED | PAGE_CLR);
  at = cfg_put_name_list(at, &NAME_ITEM, list_row, opts, CFG_QUN_A429_VIS_ROWS, ROW_H, int16_t(TBL_W + 4), TBL_X, TBL_Y);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  static_assert(sizeof(cfg_pick_fld) + sizeof(cdp_fld_list_desc) + 8 <= sizeof(cfg_qun_a429_data::fields));
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "QUN ARINC CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 607, "ARINC");
  cfg_pg_draw_text(ctx, 38, 138, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 156, 138, LBL_STYLE, "SPEED", 0);
  cfg_pg_draw_text(ctx, 156, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 362, 163, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 578, 138, LBL_STYLE, "DATA", 0);
  cfg_pg_draw_text(ctx, 578, 163, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 794, 163, LBL_STYLE, "ACTIVE", 0);
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(RULE_CLR));
  GFX_fill_rect(g, 156, 143, 410, 1);
  GFX_fill_rect(g, 578, 143, 410, 1);
}

// Paints over the place of a lamp. When the table scrolls, a screen line that held an input can
// come to hold an output, and its old lamp would otherwise remain.
void blank_lamp(cdp_ctx* ctx, int16_t x, int16_t y) {
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(PAGE_CLR));
  GFX_fill_rect(g, x, y, LAMP_SIZE, LAMP_SIZE);
}

// The columns right of the names for the rows shown, the cursor cell marked in its brackets.
void draw_columns(cdp_ctx* ctx, cfg_qun_a429_data* d, bool table_sel) {
  const int16_t first = d->list.first < 0 ? 0 : d->list.first;
  for (int32_t i = 0; i < int32_t(CFG_QUN_A429_VIS_ROWS); ++i) {
    const int32_t r = first + i;
    const int16_t y = int16_t(TBL_Y + ROW_H * i);
    cfg_qun_a429_row row;
    // The records are read again from the manager at each drawing, so a change in the unit shows
    // without a separate notice.
    const bool shown = cfg_qun_a429_fill(d, unit_of(d), r, &row);
    if (shown && r == d->list.crsr && (d->busy || d->list_open)) row = d->row;   // the record being edited stays
    if (shown && row.input)
      cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), row.lamp);
    else
      blank_lamp(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY));
    const bool crsr = table_sel && r == d->list.crsr;
    char speed[12] = "", frmt[20] = "";
    if (shown) {
      const cfg_qun_frmt_list& l = list_of(d, uint32_t(r));
      const char* st = SPEED_TXT[row.speed_sel];
      const char* ft = l.ent[row.frmt_sel].txt;
      // If the row's speed cannot be chosen, the brackets go to the format even while d->col still
      // names the speed column.
      const bool on_speed = crsr && row.speed_selectable && d->col == CFG_QUN_COL_SPEED;
      const bool on_frmt = crsr && !on_speed;
      snprintf(speed, sizeof speed, on_speed ? "[%s]" : "%s", st);
      snprintf(frmt, sizeof frmt, on_frmt ? "[%s]" : "%s", ft);
    }
    cfg_pg_draw_text(ctx, int16_t(TBL_X + SPEED_DX), y, VAL_STYLE, speed, int16_t(ACTV_SPEED_DX - SPEED_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV_SPEED_DX), y, VAL_STYLE, shown ? row.actv_speed : "", ACTV_W);
    cfg_pg_draw_text(ctx, int16_t(TBL_X + FRMT_DX), y, VAL_STYLE, frmt, int16_t(ACTV_FRMT_DX - FRMT_DX - 6));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + ACTV_FRMT_DX), y, VAL_STYLE, shown ? row.actv_frmt : "", ACTV_W);
  }
}

void draw(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
    p->fld_flags[CFG_QUN_FLD_TABLE] = FLAG_EDIT;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The field list is drawn first, since the table's area spans the full width; the columns then
  // go on top of it.
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_columns(ctx, d, p->fld_sel == CFG_QUN_FLD_TABLE);
  ctx->cnvs.dirty = 1;
}

// ---- the cursor row ----

void read_crsr_row(cfg_qun_a429_data* d) {
  // While a choice is open or has just been written, d->row holds the operator's version. Reading
  // the manager then would replace it with the old record.
  if (d->busy || d->list_open) return;
  cfg_qun_a429_fill(d, unit_of(d), d->list.crsr, &d->row);
  // A row without a selectable speed has the format as its one cell, so the column is moved there.
  if (!d->row.speed_selectable) d->col = CFG_QUN_COL_FRMT;
}

// The FMS outer knob on the table: across the cursor row's columns, then to the next rows.
void step_cell(cdp_ctx* ctx, cfg_qun_a429_data* d, int8_t steps) {
  // The steps depend on whether the row's speed is selectable now, so the row is refreshed before
  // the first one.
  read_crsr_row(d);
  for (int32_t n = 0; n < (steps < 0 ? -steps : steps); ++n) {
    if (steps > 0) {
      // Forward goes from speed to format and then to the first cell of the next row. From the
      // speed of row 3, with row 4 having no selectable speed, two steps end on the format of row
      // 4.
      if (d->row.speed_selectable && d->col == CFG_QUN_COL_SPEED) {
        d->col = CFG_QUN_COL_FRMT;
        continue;
      }
      // The cursor stops on the last row's format; steps left over are dropped.
      if (d->list.crsr + 1 >= int16_t(CFG_QUN_A429_ROWS)) break;
      ++d->list.crsr;
      cfg_qun_a429_fill(d, unit_of(d), d->list.crsr, &d->row);
      d->col = d->row.speed_selectable ? CFG_QUN_COL_SPEED : CFG_QUN_COL_FRMT;
    } else {
      if (d->row.speed_selectable && d->col == CFG_QUN_COL_FRMT) {
        d->col = CFG_QUN_COL_SPEED;
        continue;
      }
      // Going back from the first cell of the table leaves it for the unit field, and the
      // remaining steps are dropped.
      if (d->list.crsr == 0) {
        cdp_fld_list_set_sel(CFG_QUN_FLD_UNIT, ctx, CFG_QUN_FLD_TABLE);
        return;
      }
      --d->list.crsr;
      cfg_qun_a429_fill(d, unit_of(d), d->list.crsr, &d->row);
      // Going back enters the row above at its last cell, the mirror image of going forward.
      d->col = CFG_QUN_COL_FRMT;
    }
  }
  // Scrolls just far enough to show the cursor. Moving one row below the window raises first by
  // one.
  if (d->list.crsr < d->list.first) d->list.first = d->list.crsr;
  if (d->list.crsr >= d->list.first + int16_t(CFG_QUN_A429_VIS_ROWS))
    d->list.first = int16_t(d->list.crsr - int16_t(CFG_QUN_A429_VIS_ROWS) + 1);
}

// The pop-up list of the cursor cell: the speeds or the row's format list with "UNKNOWN" last.
void open_pop(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  const bool speed = d->row.speed_selectable && d->col == CFG_QUN_COL_SPEED;
  const cfg_qun_frmt_list& l = list_of(d, uint32_t(d->list.crsr));
  uint16_t cnt = 0;
  if (speed) {
    for (const char* t : SPEED_TXT) d->pop_txt[cnt++] = t;
    d->pop_sel = d->row.speed_sel;
  } else {
    // Runs to cnt inclusive, which adds "UNKNOWN". A row whose format is not in the list can so
    // open on its own entry; table_choice refuses that entry as a choice.
    for (uint32_t i = 0; i <= l.cnt; ++i) d->pop_txt[cnt++] = l.ent[i].txt;
    d->pop_sel = d->row.frmt_sel;
  }
  const int16_t row_y = int16_t(TBL_Y + ROW_H * (d->list.crsr - d->list.first));
  const int16_t x = int16_t(TBL_X + (speed ? SPEED_DX : FRMT_DX));
  // Texts, descriptor and selection are kept in the page's data because the list stays open after
  // this call has returned.
  cfg_qun_open_list(ctx, d->pop_desc, d->pop_txt, cnt, &d->pop_sel, x, row_y, ACTV_W);
  // From here the cursor row is frozen until choice or the list's leaving message clears the flag.
  d->list_open = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  const cdp_skey_row rows[CFG_QUN_SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_CLR_NV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 6, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, CFG_QUN_SKEYS, 0, 0);
  // Keeps the states as they are without a lockout; apply_lockout goes back to them when the
  // lockout or the clearing ends.
  for (uint32_t r = 0; r < CFG_QUN_SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

void apply_lockout(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  cdp_page_inst* p = ctx->cur;
  const bool locked = cdp_cnfg_is_in_air_lockout();
  // The lockout leaves the unit field selectable, so both units can still be viewed. A running
  // clear takes the selection from that field too.
  if ((locked && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_QUN_FLD_UNIT) || d->clearing) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  for (uint8_t r = 0; r < CFG_QUN_SKEYS; ++r)
    cdp_skey_set_state(ctx, r, ((locked && d->skey_state[r] == SK_USABLE) || d->clearing) ? uint8_t(SK_LOCKED) : d->skey_state[r]);
}

void clr_tick(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  // The unsigned difference gives the right elapsed time across a timer wrap as well.
  const cfg_qun_clr_step s = cfg_qun_clr_progress(tsk_usr_get_timer() - d->clr_start, d->clr_txt);
  cdp_cnfg_updt_prgrs(ctx, s.kind, s.flags, s.text, s.value, nullptr);
  // Ending the clear here gives keys and softkeys back, since both are refused while the flag is
  // set.
  if (s.done) {
    d->clearing = 0;
    d->clr_start = 0;
  }
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_qun_a429_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_qun_a429_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_QUN_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_QUN_FLD_TABLE] = &d->list;
  p->fld_flags[CFG_QUN_FLD_UNIT] = FLAG_EDIT;
  p->fld_flags[CFG_QUN_FLD_TABLE] = FLAG_EDIT;
  p->fld_sel = CDP_FLD_NONE;
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  strncpy(d->clr_txt, CLR_TXT, sizeof d->clr_txt - 1);
  // The format lists must exist before the first cfg_qun_a429_fill, which translates codes through
  // them.
  cfg_qun_frmt_lists(&d->in, &d->out);
  const uint32_t present = SYS_get_lrus_present();
  for (uint32_t u = 0; u < CFG_QUN_UNITS; ++u) d->unit_enbl[u] = (present & cfg_qun_present_bit(u)) != 0;
  // Starts on the second unit when it alone is present. With neither present the first stays
  // selected.
  d->unit = (!d->unit_enbl[0] && d->unit_enbl[1]) ? 1 : 0;
  d->list.count = CFG_QUN_A429_ROWS;
  d->list.crsr_item = d->crsr_name;
  // Row -1 reads nothing from the unit and just gives d->row its defaults, with valid texts and an
  // unknown format.
  cfg_qun_a429_fill(d, unit_of(d), -1, &d->row);
  d->col = CFG_QUN_COL_FRMT;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the table's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void enter_table(cfg_qun_a429_data* d, const cdp_page_inst* p);

void update(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The drawing and the refresh of the cursor row wait while something lies on top of the page.
  if (ctx->top == p) {
    enter_table(d, p);
    read_crsr_row(d);
    draw(ctx, d);
  } else {
    // The end of a write's freeze: the progress pop-up opened with the write covers the page, and
    // once it has gone the cursor row is read afresh from the manager.
    d->busy = 0;
  }
  apply_lockout(ctx, d);
  if (d->clearing) clr_tick(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void enter_table(cfg_qun_a429_data* d, const cdp_page_inst* p);

void key(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The selection may have moved since the last update, so the cursor is set up here before the
  // key acts on a cell.
  enter_table(d, p);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR))
    return;
  if (d->clearing) return;
  if (p->fld_sel == CFG_QUN_FLD_TABLE) {
    if (k == CDP_KEY_FMS_CRSR) {
      // The first data byte is the signed number of knob steps, hence the cast to int8_t.
      step_cell(ctx, d, int8_t(ctx->msg->data[0]));
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    if (k == CDP_KEY_FMS_VAL) {
      // The list must open on the record as it is now, not on the one from the last update.
      read_crsr_row(d);
      open_pop(ctx, d);
      return;
    }
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// Coming onto the table (the selection moves after the key's own handling): its first row's
// first column.
void enter_table(cfg_qun_a429_data* d, const cdp_page_inst* p) {
  const bool on = p->fld_sel == CFG_QUN_FLD_TABLE;
  // Acts on the change from outside to inside alone, so later calls leave the cursor where it was
  // moved. Leaving the table clears the flag, and the next entry starts at the top again.
  if (on && !d->on_table) {
    d->list.crsr = 0;
    d->list.first = 0;
    cfg_qun_a429_fill(d, unit_of(d), 0, &d->row);
    d->col = d->row.speed_selectable ? CFG_QUN_COL_SPEED : CFG_QUN_COL_FRMT;
  }
  d->on_table = on;
}

// A choice in the cursor row: the speed with the row's format, or a real format with the row's
// speed, written at once.
void table_choice(cdp_ctx* ctx, cfg_qun_a429_data* d, uint16_t chosen) {
  // Checked here as well because the lockout can begin while the list is open.
  if (cdp_cnfg_is_in_air_lockout()) return;
  // As an unsigned number a negative cursor becomes very large and fails the range test below.
  const uint32_t r = uint32_t(d->list.crsr);
  if (r >= CFG_QUN_A429_ROWS) return;
  const uint32_t chnl = r + CFG_QUN_CHNL_FIRST;
  const cfg_qun_frmt_list& l = list_of(d, r);
  const uint8_t product = cfg_qun_product(unit_of(d));
  if (d->row.speed_selectable && d->col == CFG_QUN_COL_SPEED) {
    // Speed and format are written as one record. Without a known format there is no code to send
    // along, so the speed is refused too.
    if (chosen >= SPEEDS || d->row.frmt_sel >= l.cnt) return;
    d->row.speed_sel = uint8_t(chosen);
    cfg_qun_a429_write(product, chnl, uint8_t(chosen), l.ent[d->row.frmt_sel].code);
    // Keeps the new value on the page until the progress pop-up covers it; the manager may still
    // give the old record until then.
    d->busy = 1;
  } else {
    if (chosen >= l.cnt) return;   // "UNKNOWN" is never a choice
    d->row.frmt_sel = uint8_t(chosen);
    cfg_qun_a429_write(product, chnl, d->row.speed_sel, l.ent[chosen].code);
    d->busy = 1;
    cdp_cnfg_set_grp_enbl();
  }
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void choice(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The flag is saved before it is cleared, because it tells a result of the cell's list from one
  // of the unit field.
  const bool from_table = d->list_open;
  d->list_open = 0;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (from_table && p->fld_sel == CFG_QUN_FLD_TABLE) {
    table_choice(ctx, d, chosen);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  if (p->fld_sel != CFG_QUN_FLD_UNIT) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  const uint16_t before = d->unit;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->unit >= CFG_QUN_UNITS || !d->unit_enbl[d->unit]) d->unit = before;   // an absent unit is not a choice
  // A new unit changes the whole table, so a full drawing is asked for rather than an update.
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

void skey(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r >= CFG_QUN_SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  // The same conditions as in apply_lockout, tested again because the key states on the screen are
  // set once per update and can lag behind.
  if (d->clearing || (cdp_cnfg_is_in_air_lockout() && d->skey_state[r] == SK_USABLE)) return;
  if (r == CFG_QUN_SK_CLR) {
    // Nothing is cleared yet: the confirmation comes back to answer with this question number, and
    // the clear starts there.
    cdp_cnfg_ask_cnfrm(ctx, 1, "Clear QUN nonvolatile memory?", CFG_QUN_Q_CLR);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  // The two remaining rows are the copies between SET and ACTIVE. The question numbers passed here
  // are the ones answer hands on.
  cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_QUN_Q_ACTV, CFG_QUN_Q_COPY);
}

void start_clear(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  // The start time must be set before the next update, where clr_tick measures the progress from
  // it.
  d->clr_start = tsk_usr_get_timer();
  d->clearing = 1;
  iop_qun_cnfg_rqst(unit_of(d));   // the clear command: packet 5 to the unit
  cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT, d->clr_txt, 0.0f, nullptr);
}

void answer(cdp_ctx* ctx, cfg_qun_a429_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t ok = ctx->msg->data[0], q = ctx->msg->data[1];
  // CFG_QUN_Q_COPY is the highest question number this page uses.
  if (q > CFG_QUN_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // The lockout or a clear may have begun while the question was on the screen, so a confirmed
  // answer is checked once more.
  if (ok != CFG_UNIT_ANS_OK || cdp_cnfg_is_in_air_lockout() || d->clearing) return;
  if (q == CFG_QUN_Q_CLR) {
    start_clear(ctx, d);
    return;
  }
  if (cdp_pg_cnfg_answer_set_actv(ctx, cfg_qun_product(unit_of(d)), CFG_UNIT_ITEM_ALL, CFG_QUN_Q_ACTV, CFG_QUN_Q_COPY)) {
    cdp_cnfg_set_grp_enbl();
    // The copy rewrites records of the table, so the cursor row is held until the pop-up has
    // covered the page, as after a single write.
    d->busy = 1;
  }
}

}  // namespace

extern "C" {

const char* cfg_qun_a429_name(uint32_t chnl) {
  // The lower bound is tested first; otherwise the unsigned subtraction would wrap for a channel
  // below the first.
  if (chnl < CFG_QUN_CHNL_FIRST || chnl - CFG_QUN_CHNL_FIRST >= CFG_QUN_A429_ROWS) return "CHANNEL";
  return A429_NAME[chnl - CFG_QUN_CHNL_FIRST];
}

void cfg_qun_frmt_lists(cfg_qun_frmt_list* in, cfg_qun_frmt_list* out) {
  if (in) put_list(in, true);
  if (out) put_list(out, false);
}

// Gives the place of a code in one direction's list, or cnt, the "UNKNOWN" entry, if it is not
// offered there. Code 12 gives 9 in the input list; in the output list, which lacks it, it gives
// 10.
uint8_t cfg_qun_frmt_index(const cfg_qun_frmt_list* l, uint8_t code) {
  for (uint8_t i = 0; i < l->cnt; ++i)
    if (l->ent[i].code == code) return i;
  return l->cnt;
}

// Builds one row from the SET and ACTIVE records. The result is filled with defaults first, so its
// texts are usable even when the function returns false or a record cannot be read.
bool cfg_qun_a429_fill(const cfg_qun_a429_data* d, uint32_t unit, int32_t row, cfg_qun_a429_row* out) {
  memset(out, 0, sizeof *out);
  out->actv_speed = "";
  out->actv_frmt = "";
  out->lamp = CFG_IND_OFF;
  out->input = row < int32_t(CFG_QUN_A429_INS);
  const cfg_qun_frmt_list& l = out->input ? d->in : d->out;
  out->frmt_sel = l.cnt;
  if (row < 0 || row >= int32_t(CFG_QUN_A429_ROWS)) {
    out->input = 1;
    return false;
  }
  out->valid = 1;
  const uint8_t product = cfg_qun_product(unit);
  const uint8_t chnl = uint8_t(row + CFG_QUN_CHNL_FIRST);
  uint8_t rec[2] = {};
  // If the SET record cannot be read, the format stays unknown and the speed cannot be selected,
  // which also keeps table_choice from writing a speed for it.
  if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_SET, CFG_QUN_ITEM_A429, &chnl, rec, sizeof rec)) {
    out->set_ok = 1;
    out->speed_sel = rec[0] == 1 ? 1 : 0;
    out->frmt_sel = cfg_qun_frmt_index(&l, rec[1]);
  }
  // Compares places in the list, not codes. An unknown format shuts out the speed because a write
  // needs its code.
  out->speed_selectable = out->set_ok && out->frmt_sel != CFG_QUN_FRMT_OFF && out->frmt_sel != l.cnt;
  // Uses rec again, so the SET values have to be taken out before this call.
  if (iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_QUN_ITEM_A429, &chnl, rec, sizeof rec)) {
    out->actv_speed = SPEED_TXT[rec[0] == 1 ? 1 : 0];
    out->actv_frmt = l.ent[cfg_qun_frmt_index(&l, rec[1])].txt;
  }
  // Outputs have no lamp; theirs stays at the default set above.
  if (out->input) out->lamp = cfg_port_lamp(cfg_qun_product(unit), PORT_KIND_A429, chnl);
  return true;
}

void cfg_qun_a429_write(uint8_t product, uint32_t chnl, uint8_t speed, uint8_t code) {
  // The record is addressed by channel number, not by table row; callers add CFG_QUN_CHNL_FIRST
  // before.
  const iohub_cnfg_ver key = {uint16_t(chnl), 0};
  const uint8_t data[4] = {uint8_t(speed == 1 ? 1 : 0), code, 0, 0};
  iohub_cnfg_mngr_send_action4(product, SIDE_SET, CFG_QUN_ITEM_A429, &key, data, sizeof data);
}

// Depends on nothing but its arguments; clr_tick supplies the elapsed time and acts on the done
// flag.
cfg_qun_clr_step cfg_qun_clr_progress(uint32_t elapsed_ms, const char* text) {
  return cfg_clr_progress(elapsed_ms, CFG_QUN_CLR_MS, text);
}

void cdp_pg_cnfg_qun_a429_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_qun_a429_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_LIST_LEFT:
      // The list was left without a choice. If the flag stayed set, the cursor row would no longer
      // be refreshed and the next result for the unit field could be taken for the table's.
      d->list_open = 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
