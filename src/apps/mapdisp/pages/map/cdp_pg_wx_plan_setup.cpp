// The WX PLANNING SETUP popup of the data-link weather page: one row per weather product that the
// receiver offers, with an on/off choice and the product's option (coverage radius, METAR
// coverage, the surface analysis' forecast time or the winds-aloft altitude), each a list field.
// A choice goes to the weather task (44) at once; the page menu restores the field under the
// cursor or every field to its default.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_map.h"
#include "cdp_pg_popup.h"
#include "iop_wyk12_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// A row owns two consecutive field slots, on/off at the even number and the option at the odd one,
// so row 3 has fields 6 and 7. ROWS must stay at least TABLE_ROWS, since build() fills row_of
// without a bounds check. LABELS adds slot 0 for the title and slot 17 for the help.
enum : uint8_t {
  ROWS = 16,
  COLS = 2,
  FIELDS = ROWS * COLS,
  TABLE_ROWS = 14,
  LABELS = ROWS + 2,          // title, row labels, the help text's place (drawn as a text box)
  FLAG_HIDDEN = 0,
  FLAG_GREY = 2,
  FLAG_SEL = 3,
  ITEM_RESTORE_ONE = 0,
  ITEM_RESTORE_ALL = 1,
  ITEMS = 2,
  // The same value is the last entry of both radius lists: 28 - TYPE_FIRST_CVRG = 14 in the
  // coverage lists and 28 - 1 = 27 in the METAR lists, so the default is the widest radius.
  OPT_DEFAULT = 28,           // the product's default option
  // Coverage and METAR options share one numbering. Options 14 to 28 are coverage indexes 0 to 14
  // and METAR indexes 13 to 27; the METAR lists add the smaller radii 1 to 13 in front.
  TYPE_FIRST_CVRG = 14,
  CVRG_CNT = 15,
  METAR_CNT = 28,
  TIMES = 5,
  ALTS = 15,
  // The two "no value" markers differ because the ranges do: forecast times count from 0 to 4, so
  // 0 is a real choice there, while altitudes count from 1 to 15 and leave 0 free.
  SFC_NONE = 0xFF,
  WINDS_NONE = 0,
  SFC_DFLT = 0,
  WINDS_DFLT = 1,
  DIST_UNIT_21 = 21,
  ALT_UNIT_M = 29,
  PROD_METAR = 9,
  PROD_FRONTS = 11,
  PROD_SFC = 12,
  PROD_WINDS = 14,
  PROD_SIGAIR = 6,
  PROD_SIGAIR_B = 7,
  ITEM_NEXRAD = 1,
  ITEM_ECHO = 7,
  ITEM_CLOUD = 50,
  ITEM_METAR = 10,
  // Product rows for items (what a row's choices command).
  PR_NEXRAD = 0,
  PR_ECHO = 1,
  PR_CLOUD = 2,
  PR_METAR = 3,
  PR_WINDS = 6,
  PR_SIGAIR = 7,
  PR_SFC = 8,
};
enum : uint16_t {
  KEY_CLR = 32,
  KEY_RNG = 60,
  OP_CRSR_MOVED = 0x8039,
  OP_MENU_CHOICE = 0x804D,
  MSG_WINDS = 0x8001,
  MSG_SFC = 0x8002,
  MSG_OPT = 0x8003,
  TXT_TITLE = 1065,
  TXT_HELP = 3284,
  TXT_OFF = 3003,
  TXT_ON = 3015,
};
enum : uint32_t {
  TYPE_LIST = 66,
  TYPE_LBL_ID = 86,
  TYPE_TXT_BOX = 102,
  STYLE_TITLE = 0x1000 | 0x802F,   // centred
  STYLE_ROW = 0x1000 | 0x0026,     // from the left
  FLD_BOX_W = 0,
};
const char SRC_WX_SETUP[] = "cdp_pg_wx_plan_setup";
constexpr uint32_t WX_TASK = 44;
constexpr int32_t WX_TASK_MS = 60000;
constexpr uint32_t WX_MSG_SIZE = 8, WX_AT_BACK = 1;
constexpr uint16_t UPDATE_MS = 1000;

enum class kind : uint8_t { none, on_off, cvrg, metar, time, alt };

// The field pr is an index into ITEM_ROWS, not into TABLE and not a product number; prod is used
// for reading the receiver's record and pr for commanding it.
struct table_row {
  uint16_t txt;
  uint8_t prod;
  kind left, right;
  uint8_t pr;   // product row for items
};
// The order here is the order on the screen. Products 12 and 14 take two rows each: the first has
// on/off and coverage, the second has no left field and carries the forecast time or altitude on
// the right.
const table_row TABLE[TABLE_ROWS] = {
    {2910, 0, kind::on_off, kind::cvrg, PR_NEXRAD},   {1239, 2, kind::on_off, kind::cvrg, PR_ECHO},
    {914, 3, kind::on_off, kind::cvrg, PR_CLOUD},     {2685, 4, kind::on_off, kind::cvrg, 4},
    {782, 5, kind::on_off, kind::cvrg, 5},            {3786, 6, kind::on_off, kind::cvrg, PR_SIGAIR},
    {2781, 9, kind::on_off, kind::metar, PR_METAR},   {3763, 12, kind::on_off, kind::cvrg, PR_SFC},
    {3765, 12, kind::none, kind::time, PR_SFC},       {1707, 13, kind::on_off, kind::cvrg, 10},
    {4422, 14, kind::on_off, kind::cvrg, PR_WINDS},   {4423, 14, kind::none, kind::alt, PR_WINDS},
    {1000, 15, kind::on_off, kind::cvrg, 9},          {1055, 16, kind::on_off, kind::cvrg, 11},
};

// Product rows for items: the product and one or two display items.
struct item_row {
  uint8_t prod, item, item2;
};
constexpr uint8_t NO_ITEM = 0xFF;
// Indexed by the pr of a TABLE row, so the order must match the PR_ constants and the bare numbers
// in TABLE. For example pr 7 gives items 28 and 27, and both get every command of that row.
const item_row ITEM_ROWS[] = {
    {0, 1, NO_ITEM},  {2, 7, NO_ITEM},   {3, 50, NO_ITEM}, {9, 10, NO_ITEM}, {4, 6, NO_ITEM},  {5, 2, NO_ITEM},
    {14, 9, NO_ITEM}, {6, 28, 27},       {12, 37, 36},     {15, 31, NO_ITEM}, {13, 34, NO_ITEM}, {16, 17, NO_ITEM},
};

// ---- the lists of the fields ----
const uint16_t ON_OFF[] = {TXT_OFF, TXT_ON};
const uint16_t TIMES_TXT[TIMES] = {1036, 72, 90, 104, 111};
const char* const CVRG_NM[CVRG_CNT] = {"20\x82",   "30\x82",   "50\x82",   "80\x82",   "100\x82",
                                       "150\x82",  "200\x82",  "300\x82",  "500\x82",  "800\x82",
                                       "1000\x82", "1500\x82", "2000\x82", "3000\x82", "4000\x82"};
// Entry n must stand for the same option as entry n of the nautical mile list, because the
// distance unit changes the text shown and not the number sent.
const char* const CVRG_KM[CVRG_CNT] = {"10\x88",  "15\x88",  "20\x88",  "30\x88",   "50\x88",
                                       "80\x88",  "100\x88", "150\x88", "200\x88",  "300\x88",
                                       "500\x88", "800\x88", "1000\x88", "1500\x88", "2000\x88"};
const char* const METAR_NM[METAR_CNT] = {
    "150\x87", "200\x87", "300\x87", "500\x87", "800\x87",  "1000\x87", "1500\x87", "2\x82",    "3\x82",    "5\x82",
    "8\x82",   "10\x82",  "15\x82",  "20\x82",  "30\x82",   "50\x82",   "80\x82",   "100\x82",  "150\x82",  "200\x82",
    "300\x82", "500\x82", "800\x82", "1000\x82", "1500\x82", "2000\x82", "3000\x82", "4000\x82"};
const char* const METAR_KM[METAR_CNT] = {
    "500\x80", "800\x80", "1000\x80", "1500\x80", "2000\x80", "3000\x80", "5000\x80", "1\x88",    "1.5\x88",  "2\x88",
    "3\x88",   "5\x88",   "8\x88",    "10\x88",   "15\x88",   "20\x88",   "30\x88",   "50\x88",   "80\x88",   "100\x88",
    "150\x88", "200\x88", "300\x88",  "500\x88",  "800\x88",  "1000\x88", "1500\x88", "2000\x88"};
// Index 0 is option 1. The feet and metre lists must stay in step, as the index alone decides the
// option: index 1 reads 3000 or 900 and goes out as 2.
const char* const ALT_FT[ALTS] = {"SURFACE",     "3000\x80",  "6000\x80",  "9000\x80",  "12000\x80",
                                  "15000\x80",   "18000\x80", "21000\x80", "24000\x80", "27000\x80",
                                  "30000\x80",   "33000\x80", "36000\x80", "39000\x80", "42000\x80"};
const char* const ALT_M[ALTS] = {"SURFACE",    "900\x87",   "1800\x87",  "2700\x87",  "3700\x87",
                                 "4600\x87",   "5500\x87",  "6400\x87",  "7300\x87",  "8200\x87",
                                 "9100\x87",   "10100\x87", "11000\x87", "11900\x87", "12800\x87"};

// The layout of one display size.
struct layout {
  int16_t x, y, w, h;
  int16_t lbl_x, col_x[COLS];
  int16_t row_y0, row_dy;
};
// Rows are spaced so that 16 of them end above the help text: in the first layout the last starts
// at 71 + 29 * 15 = 506, with HELP_Y at 617.
constexpr layout LAYOUTS[CDP_MAP_PAGE_SIZES] = {
    {728, 0, 296, 686, 19, {155, 270}, 71, 29},
    {728, 0, 296, 686, 17, {139, 268}, 61, 26},
    {766, 0, 258, 714, 17, {139, 236}, 61, 26},
};
constexpr int16_t TITLE_X = 148, TITLE_Y = 28, HELP_Y = 617;
// The help text, wider than the popup in one line, wraps in a box of two lines from its place, as
// on the weather legend popup.
constexpr int16_t HELP_MARGIN = 8, HELP_H = 44;

#pragma pack(push, 1)
// Packed so that the position follows its descriptor without a gap and the entries lie back to
// back as one field list.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct lbl_fld {
  cdp_fld_lbl_id_desc d;
  uint32_t pos;
};
struct txt_box_fld {
  cdp_fld_txt_desc d;
  uint32_t pos;
};
#pragma pack(pop)
static_assert(sizeof(list_fld) == 32 && sizeof(lbl_fld) == 16);

// Lives as long as the page's data. The page instance and the menu definition keep pointers into
// it (field states, texts, flags), so it must not be moved or copied while the page is open.
struct setup_data {
  list_fld flds[FIELDS];
  // The end mark has to stay directly behind the array, since the list is handed on as a bare
  // pointer without a count. The same goes for lbls_end and help_end.
  uint32_t flds_end;
  lbl_fld lbls[LABELS];
  uint32_t lbls_end;
  uint16_t lbl_ids[LABELS];
  txt_box_fld help;
  uint32_t help_end;
  const char* help_txt;
  // Each field's state pointer leads here, so a write by refresh() is what the next draw shows.
  uint16_t index[FIELDS];        // the list fields' selected indexes
  kind kinds[FIELDS];
  uint8_t row_of[ROWS];          // table row of each shown row
  uint8_t rows;
  // Kept in range at all times: sfc_opt from 0 to 4 and winds_opt from 1 to 15. They hold the
  // choice while the receiver reports none.
  uint8_t sfc_opt, winds_opt;    // the page's own choices
  uint8_t svc_lvl;
  uint8_t item_flags[ITEMS];
  uint16_t item_txt[ITEMS];
  cdp_pg_menu_def menu;
};

setup_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<setup_data*>(ctx->cur->data) : nullptr; }

// x goes in the low half and y in the high half; x = 155, y = 71 gives 0x0047009B. The casts to 16
// bits keep a negative x from spilling its sign into y.
uint32_t pos_of(int32_t x, int32_t y) {
  return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

bool available(uint8_t p) {
  return iop_wyk12_wx_get_prod_byte16(p) == 1 && iop_wyk12_wx_get_prod_byte2(p) == 1 &&
         iop_wyk12_wx_get_prod_byte17(p) != 0;
}
// Two rows also appear when just their companion product is there, 11 for product 12 and 7 for
// product 6; these are the rows that command two items.
bool row_available(const table_row& r) {
  if (available(r.prod)) return true;
  return (r.prod == PROD_SFC && available(PROD_FRONTS)) || (r.prod == PROD_SIGAIR && available(PROD_SIGAIR_B));
}

// The message goes with its own length: the weather task's queue takes no more of it than there
// is, whatever that task's message size.
void send_opt(uint16_t code, uint8_t a, uint8_t b, bool two) {
  uint8_t m[WX_MSG_SIZE] = {};
  memcpy(m, &code, 2);
  m[4] = a;
  if (two) m[5] = b;
  tsk_rqst_type rq{m, sizeof m, nullptr, WX_TASK_MS, WX_AT_BACK};
  tsk_usr_send_msg_ex(WX_TASK, &rq);
}
void send_sfc(uint8_t opt) { send_opt(MSG_SFC, opt, 0, false); }
void send_winds(uint8_t opt) { send_opt(MSG_WINDS, opt, 0, false); }
// The coverage option of a product row's item(s).
void send_cvrg(uint8_t pr, uint8_t opt) {
  send_opt(MSG_OPT, ITEM_ROWS[pr].item, opt, true);
  if (ITEM_ROWS[pr].item2 != NO_ITEM) send_opt(MSG_OPT, ITEM_ROWS[pr].item2, opt, true);
}
// A product row's item(s) on or off.
void set_items(uint8_t pr, uint8_t on) {
  iop_wyk12_wx_set_item(ITEM_ROWS[pr].item, on);
  if (ITEM_ROWS[pr].item2 != NO_ITEM) iop_wyk12_wx_set_item(ITEM_ROWS[pr].item2, on);
}

// ---- the fields ----
const table_row* row_of_fld(const setup_data* d, uint8_t f) {
  const uint8_t r = f / COLS;
  return r < d->rows ? &TABLE[d->row_of[r]] : nullptr;
}

// A field's list and the index it shows; false when the index names no entry of the list.
bool fill_fld(const setup_data* d, uint8_t f, cdp_fld_pick_list_desc* desc, uint16_t* index) {
  const table_row* r = row_of_fld(d, f);
  const bool nm = SYS_get_dist_units() == DIST_UNIT_21;
  int32_t idx = -1;
  desc->flags = 0;
  switch (d->kinds[f]) {
    case kind::on_off:
      // Flag 1 goes with lists of text ids; the lists without it hold string pointers. Flag and
      // list type must change together.
      desc->flags = 1, desc->items = ON_OFF, desc->cnt = 2;
      idx = iop_wyk12_wx_get_prod_state(r->prod);
      break;
    case kind::cvrg:
      desc->items = nm ? CVRG_NM : CVRG_KM, desc->cnt = CVRG_CNT;
      // Type 20 gives index 6, "200" in nautical miles. A type below 14 gives a negative index,
      // which the range check turns into a hidden field.
      idx = iop_wyk12_wx_get_prod_type(r->prod) - TYPE_FIRST_CVRG;
      break;
    case kind::metar:
      desc->items = nm ? METAR_NM : METAR_KM, desc->cnt = METAR_CNT;
      idx = iop_wyk12_wx_get_prod_type(PROD_METAR) - 1;
      break;
    case kind::time:
      desc->flags = 1, desc->items = TIMES_TXT, desc->cnt = TIMES;
      idx = d->sfc_opt;
      break;
    case kind::alt:
      desc->items = SYS_get_alt_units() == ALT_UNIT_M ? ALT_M : ALT_FT, desc->cnt = ALTS;
      idx = d->winds_opt - 1;
      break;
    case kind::none: return false;
  }
  if (idx < 0 || idx >= desc->cnt) return false;
  *index = static_cast<uint16_t>(idx);
  return true;
}

// The fields and labels from the receiver's record and the page's choices.
void refresh(cdp_ctx* ctx, setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sfc = iop_wyk12_wx_get_status();
  const uint8_t winds = iop_wyk12_wx_get_sig_qlty();
  // Must run before the fields are filled, because the time and altitude fields read these
  // choices. A missing or out-of-range report leaves the page's own choice standing, while a valid
  // one replaces it.
  if (sfc != SFC_NONE && sfc < TIMES) d->sfc_opt = sfc;
  if (winds != WINDS_NONE && winds <= ALTS) d->winds_opt = winds;
  for (uint8_t f = 0; f < FIELDS && f < p->fld_cnt; ++f) {
    const bool shown = fill_fld(d, f, &d->flds[f].d, &d->index[f]);
    // This flag does more than hide the field: the cursor skips a field without FLAG_SEL and
    // choice() refuses it.
    p->fld_flags[f] = shown ? FLAG_SEL : FLAG_HIDDEN;
  }
  // Text id 0 hides a label, see draw_labels(). The title and help slots at either end are not
  // touched.
  for (uint8_t r = 0; r < ROWS; ++r) d->lbl_ids[1 + r] = r < d->rows ? TABLE[d->row_of[r]].txt : 0;
}

// Lays out the popup once per opening. Lists and indexes are still empty afterwards; refresh() has
// to fill them before the first draw.
void build(cdp_ctx* ctx, setup_data* d) {
  // A display size without a layout falls back to the first one rather than reading past the
  // table.
  const layout& l = LAYOUTS[SYS_get_dspl_size() < CDP_MAP_PAGE_SIZES ? SYS_get_dspl_size() : 0];
  d->rows = 0;
  // Packs the available rows together, so a missing product leaves no gap. If entries 0 and 2 are
  // available and 1 is not, row_of starts 0, 2.
  for (uint8_t i = 0; i < TABLE_ROWS; ++i)
    if (row_available(TABLE[i])) d->row_of[d->rows++] = i;
  for (uint8_t f = 0; f < FIELDS; ++f) {
    const uint8_t r = f / COLS, c = f % COLS;
    const table_row* tr = r < d->rows ? &TABLE[d->row_of[r]] : nullptr;
    d->kinds[f] = !tr ? kind::none : c == 0 ? tr->left : tr->right;
    cdp_fld_pick_list_desc& desc = d->flds[f].d;
    memset(&desc, 0, sizeof desc);
    desc.type = TYPE_LIST;
    desc.style = STYLE_ROW;
    desc.box_w = FLD_BOX_W;
    // With the first layout, the right field of row 3 lands at x = 270, y = 71 + 29 * 3 = 158.
    d->flds[f].pos = pos_of(l.col_x[c], l.row_y0 + l.row_dy * r);
  }
  d->flds_end = CDP_FLD_LIST_END;
  d->lbls[0] = {{TYPE_LBL_ID, STYLE_TITLE, 0, {0, 0}}, pos_of(TITLE_X, TITLE_Y)};
  d->lbl_ids[0] = TXT_TITLE;
  for (uint8_t r = 0; r < ROWS; ++r)
    d->lbls[1 + r] = {{TYPE_LBL_ID, STYLE_ROW, 0, {0, 0}}, pos_of(l.lbl_x, l.row_y0 + l.row_dy * r)};
  d->lbls[LABELS - 1] = {{TYPE_LBL_ID, STYLE_ROW, 0, {0, 0}}, pos_of(l.lbl_x, HELP_Y)};
  d->lbl_ids[LABELS - 1] = 0;   // hidden: the help is the text box below
  d->lbls_end = CDP_FLD_LIST_END;
  // The box runs from the label column to a margin before the popup's right edge: 296 - 19 - 8 =
  // 269 in the first layout.
  const int16_t help_w = static_cast<int16_t>(l.w - l.lbl_x - HELP_MARGIN);
  d->help = {{TYPE_TXT_BOX, STYLE_ROW, help_w, 0, HELP_H, 0, 0}, pos_of(l.lbl_x, HELP_Y)};
  d->help_end = CDP_FLD_LIST_END;
  d->help_txt = TXT_get_string(TXT_HELP);
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, 0);
}

// Builds the state pointers and the mask afresh for each draw, so changing lbl_ids is enough to
// show, change or hide a label.
void draw_labels(cdp_ctx* ctx, setup_data* d, const cdp_msg* msg) {
  void* states[LABELS];
  for (uint8_t i = 0; i < LABELS; ++i) states[i] = &d->lbl_ids[i];
  uint8_t mask[LABELS];
  for (uint8_t i = 0; i < LABELS; ++i) mask[i] = d->lbl_ids[i] ? FLAG_GREY : FLAG_HIDDEN;
  cdp_fld_draw_all(ctx, msg, d->lbls, states, mask, CDP_FLD_NONE);
  void* help[1] = {const_cast<char*>(d->help_txt ? d->help_txt : "")};
  cdp_fld_draw_all(ctx, msg, &d->help, help, nullptr, CDP_FLD_NONE);
}

void draw(cdp_ctx* ctx, setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  draw_labels(ctx, d, ctx->msg);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// "Restore Selection Default" only where the field holds something else.
void crsr_moved(cdp_ctx* ctx, setup_data* d) {
  const uint8_t f = ctx->cur->fld_sel;
  // Starts as true so that a cursor on an empty slot leaves the restore item grey.
  bool dflt = true;
  const table_row* r = f < FIELDS ? row_of_fld(d, f) : nullptr;
  if (r) {
    switch (d->kinds[f]) {
      case kind::on_off: dflt = iop_wyk12_wx_get_prod_state(r->prod) == 0; break;
      case kind::cvrg: dflt = iop_wyk12_wx_get_prod_type(r->prod) == OPT_DEFAULT; break;
      case kind::metar: dflt = iop_wyk12_wx_get_prod_type(PROD_METAR) == OPT_DEFAULT; break;
      case kind::time: dflt = d->sfc_opt == SFC_DFLT; break;
      case kind::alt: dflt = d->winds_opt == WINDS_DFLT; break;
      case kind::none: break;
    }
  }
  d->item_flags[ITEM_RESTORE_ONE] = dflt ? FLAG_GREY : FLAG_SEL;
}

// The order matters: the default test in crsr_moved() reads the choices that refresh() may just
// have replaced. Drawing is left to the update message.
void after_change(cdp_ctx* ctx, setup_data* d) {
  refresh(ctx, d);
  crsr_moved(ctx, d);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// The on/off choice of a product row.
void choose_on_off(uint8_t pr, uint8_t on, const setup_data* d) {
  switch (pr) {
    case PR_NEXRAD:
      iop_wyk12_wx_set_item(ITEM_NEXRAD, on);
      if (on) iop_wyk12_wx_set_item(ITEM_ECHO, 0);
      break;
    case PR_ECHO:
      iop_wyk12_wx_set_item(ITEM_ECHO, on);
      if (on) {
        iop_wyk12_wx_set_item(ITEM_NEXRAD, 0);
        iop_wyk12_wx_set_item(ITEM_CLOUD, 0);
      }
      break;
    case PR_CLOUD:
      iop_wyk12_wx_set_item(ITEM_CLOUD, on);
      if (on) iop_wyk12_wx_set_item(ITEM_ECHO, 0);
      break;
    case PR_WINDS:
      // The altitude goes out ahead of the items, so a choice made while the product was off,
      // which choice() held back, reaches the weather task now. The forecast time below works the
      // same way.
      send_winds(d->winds_opt);
      set_items(pr, on);
      break;
    case PR_SFC:
      send_sfc(d->sfc_opt);
      set_items(pr, on);
      break;
    default: set_items(pr, on); break;
  }
}

// Turns the picked list index into the receiver's number and commands it, then reloads the page.
void choice(cdp_ctx* ctx, setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t f = p->fld_sel;
  uint16_t idx;
  // Copied byte by byte because the index sits at a byte offset in the message and need not be
  // aligned.
  memcpy(&idx, reinterpret_cast<const uint8_t*>(ctx->msg) + CDP_FLD_SEL_CHOICE_AT, 2);
  const table_row* r = f < FIELDS ? row_of_fld(d, f) : nullptr;
  // The null test comes first: a row exists only for f below FIELDS, so the array reads after it
  // stay in bounds. The count check also limits the on/off index to 0 or 1.
  if (!r || p->fld_flags[f] != FLAG_SEL || idx >= d->flds[f].d.cnt) {
    UTL_rpt_err(SRC_WX_SETUP, __LINE__, 0, "choice outside the field's list");
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  const uint8_t pr = r->pr;
  switch (d->kinds[f]) {
    case kind::on_off: choose_on_off(pr, static_cast<uint8_t>(idx), d); break;
    // Index 14 becomes option 28, the default; index 0 becomes 14.
    case kind::cvrg: send_cvrg(pr, static_cast<uint8_t>(idx + TYPE_FIRST_CVRG)); break;
    case kind::metar: send_opt(MSG_OPT, ITEM_METAR, static_cast<uint8_t>(idx + 1), true); break;
    case kind::time:
      d->sfc_opt = static_cast<uint8_t>(idx);
      // The choice is stored either way but sent only while this product byte is 1. Otherwise it
      // waits in sfc_opt until the row is switched on or off.
      if (iop_wyk12_wx_get_prod_byte16(PROD_FRONTS) == 1) send_sfc(d->sfc_opt);
      break;
    case kind::alt:
      d->winds_opt = static_cast<uint8_t>(idx + 1);
      if (iop_wyk12_wx_get_prod_byte16(PROD_WINDS) == 1) send_winds(d->winds_opt);
      break;
    case kind::none: break;
  }
  after_change(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Checks the row but not the field's flag, so restoring all fields also resets one that is hidden
// for lack of a valid index. Unlike choice(), it sends the time and altitude defaults without
// looking at the product.
void reset_fld(setup_data* d, uint8_t f) {
  const table_row* r = row_of_fld(d, f);
  if (!r) return;
  switch (d->kinds[f]) {
    // Switching off needs none of the exclusions in choose_on_off(), so the items are set
    // directly.
    case kind::on_off: set_items(r->pr, 0); break;
    case kind::cvrg: send_cvrg(r->pr, OPT_DEFAULT); break;
    case kind::metar: send_opt(MSG_OPT, ITEM_METAR, OPT_DEFAULT, true); break;
    case kind::time:
      d->sfc_opt = SFC_DFLT;
      send_sfc(SFC_DFLT);
      break;
    case kind::alt:
      d->winds_opt = WINDS_DFLT;
      send_winds(WINDS_DFLT);
      break;
    case kind::none: break;
  }
}

void menu_choice(cdp_ctx* ctx, setup_data* d) {
  uint16_t item;
  memcpy(&item, ctx->msg->data, 2);
  if (item == ITEM_RESTORE_ONE) {
    if (ctx->cur->fld_sel < FIELDS) reset_fld(d, ctx->cur->fld_sel);
    // The field under the cursor has just been reset, so the item turns grey here without asking
    // the receiver's record; only restoring everything goes through crsr_moved().
    d->item_flags[ITEM_RESTORE_ONE] = FLAG_GREY;
  } else if (item == ITEM_RESTORE_ALL) {
    for (uint8_t f = 0; f < FIELDS; ++f) reset_fld(d, f);
  } else {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  refresh(ctx, d);
  if (item == ITEM_RESTORE_ALL) crsr_moved(ctx, d);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The FMS outer knob moves the cursor over the shown fields.
bool move_crsr(cdp_ctx* ctx, int32_t steps) {
  cdp_page_inst* p = ctx->cur;
  if (steps == 0) return false;
  // With no valid selection the search starts at -1, so a forward step finds the first shown field
  // and a backward step finds nothing.
  int32_t f = p->fld_sel < FIELDS ? p->fld_sel : -1;
  const int32_t dir = steps > 0 ? 1 : -1;
  for (int32_t n = steps > 0 ? steps : -steps; n > 0; --n) {
    // The search uses g so that f keeps the last good field. With all 14 rows present, a step from
    // field 15 passes 16, which the forecast time row leaves empty, and lands on 17.
    int32_t g = f + dir;
    while (g >= 0 && g < FIELDS && p->fld_flags[g] != FLAG_SEL) g += dir;
    if (g < 0 || g >= FIELDS) break;
    f = g;
  }
  if (f < 0 || f == p->fld_sel) return false;
  p->fld_sel = static_cast<uint8_t>(f);
  return true;
}

void key(cdp_ctx* ctx, setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  // The fields get the key first, and the page's own keys below apply only if it is still
  // undelivered afterwards.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (ctx->dspch_state != CDP_DSPCH_DELIVER) return;
  if (code == KEY_CLR || code == CDP_KEY_FMS_PRESS) {
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (code == KEY_RNG && p->below && p->below->handler) {
    // The map range of the page below still changes.
    ctx->cur = p->below;
    // The handler finds its page through ctx->cur, which is why that is switched for the call. It
    // must be set back afterwards, or the rest of this dispatch would work on the wrong page.
    p->below->handler(ctx);
    ctx->cur = p;
  } else if (code == CDP_KEY_FMS_CRSR) {
    if (move_crsr(ctx, cdp_fld_key_steps(ctx->msg))) cdp_main_send_op_first(ctx, p, OP_CRSR_MOVED);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
  (void)d;
}

// The steps depend on each other: clear the data, lay out the fields, register them, point their
// states at the indexes, and only then load the values.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<setup_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(setup_data), FIELDS));
  // Without memory the page stays without data and the message is not marked as handled; the entry
  // point then ignores later messages.
  if (!d) return;
  memset(d, 0, sizeof *d);
  build(ctx, d);
  cdp_fld_utl_reg_flds(p, d->flds);
  for (uint8_t f = 0; f < FIELDS && f < p->fld_cnt; ++f) p->fld_state[f] = &d->index[f];
  p->fld_sel = 0;
  d->item_txt[ITEM_RESTORE_ONE] = 3468;
  d->item_txt[ITEM_RESTORE_ALL] = 3462;
  memset(d->item_flags, FLAG_SEL, sizeof d->item_flags);
  d->menu = {d->item_txt, 0, d->item_flags, ITEMS, {0, 0}};
  p->menu_def = &d->menu;
  // Set before refresh(), which replaces them only with valid reports. A winds_opt left at 0 would
  // give index -1 and hide the altitude field.
  d->sfc_opt = SFC_DFLT;
  d->winds_opt = WINDS_DFLT;
  refresh(ctx, d);
  crsr_moved(ctx, d);
  d->svc_lvl = iop_wyk12_wx_get_svc_lvl();
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reloads the values only when the service level has changed; otherwise it draws what the last
// refresh() left.
void update(cdp_ctx* ctx, setup_data* d) {
  const uint8_t lvl = iop_wyk12_wx_get_svc_lvl();
  if (lvl != d->svc_lvl) {
    d->svc_lvl = lvl;
    refresh(ctx, d);
  }
  draw(ctx, d);
  ctx->redraw = 0;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Opening is handled ahead of the data check because it creates the data. Messages not listed in
// the switch leave the dispatch state alone.
extern "C" void cdp_pg_wx_plan_setup(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  setup_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    // Nothing is painted here: the request leads to an update, and update() is the one place that
    // draws.
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CRSR_MOVED:
      crsr_moved(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_FLD_EV_SEL_CHOICE: choice(ctx, d); break;
    case OP_MENU_CHOICE: menu_choice(ctx, d); break;
    default: break;
  }
}
