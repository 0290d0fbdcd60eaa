// The ZOK STATUS PAGE: the health of one engine/airframe unit (twelve status indications from its
// status word and its internal readings) in the MAIN view, and in a kind view every input of one
// input kind on all three boards with its data type and current value. Nothing is edited.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "iop_anlg_data_type_tbl.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_zok_stat";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  LIST_ROWS = 20,
  ROW_H = 30,
  LIST_X = 34,
  LIST_Y = 136,
  LIST_W = 956,
  GLYPH_DX = 134,
  COL_TYPE = 59,            // the row's columns from the list's left edge
  COL_GLYPH = 314,
  COL_VALUE = 346,
  READING_DX = 133,
  COPY_SET = 1,
  PXO1_PRODUCT = 6,
  PXO2_PRODUCT = 7,
  ITEM_TYPE = 22,
  KIND_ANNUN = 5,
  KIND_DSCRT = 7,
  LINE_SKEY = 1288,
};
// Softkey rows 1 and up take consecutive text ids from TXT_SK_FIRST, so row 1 shows 4803 and row 8
// shows 4810. TXT_NONE is never looked up: text_of turns it into "UNKNOWN".
enum : uint16_t { OP_CHOICE = 0x8047, TXT_MAIN = 4821, TXT_SK_FIRST = 4803, TXT_NONE = 0xFFFF };
// Marks a value that could not be read. valid() wants a magnitude strictly below it, so the marker
// itself never passes as a reading.
constexpr float INVALID = 9.9e24f;
constexpr int16_t GLYPH_DY = -11;   // a glyph beside a text stands on the text's middle
const char* const UNIT_TXT[3] = {"ZOK1", "ZOK2", "ZOK3"};

// One indication of the STATUS box: where its label stands, which bit of the status word it tests,
// and whether that bit means good when set or when clear.
struct status_row {
  const char* label;
  int16_t x, y;
  uint32_t bit;
  bool good_when_set;
};
// The index here is also the index into glyph[] and glyph_flag[], so entries may be reordered
// freely but must stay CFG_ZOK_STAT_GLYPHS in number; a short table would leave null labels.
constexpr status_row STATUS[CFG_ZOK_STAT_GLYPHS] = {
    {"CALIBRATE", 38, 137, 0x1, true},        {"CONFIG", 38, 155, 0x2, true},
    {"INT PWR SUPPLY", 38, 173, 0x20, false},  {"EEPROM MAIN", 284, 137, 0x4, false},
    {"EEPROM A", 284, 155, 0x8, false},        {"EEPROM B", 284, 173, 0x10, false},
    {"RAM", 530, 137, 0x40, false},            {"ROM", 530, 155, 0x80, false},
    {"XILINX\xAE", 530, 173, 0x400, false},    {"RS-485 1", 776, 137, 0x100, false},
    {"RS-485 2", 776, 155, 0x200, false},      {"COM CHANNEL", 776, 173, 0x800, false},
};

struct reading_row {
  const char* label;
  int16_t x, y;
};
// Entry i labels the value that read_unit fetches as IOP_ZOK_VALUE_FIRST + i. The order therefore
// follows that numbering, not the screen position, and moving an entry would put a label on
// another reading.
constexpr reading_row READINGS[CFG_ZOK_STAT_READINGS] = {
    {"AIRCRFT PWR 1", 38, 254},  {"AIRCRFT PWR 2", 284, 254}, {"+2.5V REF", 38, 290},     {"+5V EXTRNL", 284, 290},
    {"+10V EXTRNL", 530, 290},   {"+12V EXTRNL", 776, 290},   {"-2.1V INTRNL", 38, 326},  {"+2.5V INTRNL", 284, 326},
    {"+3.3V INTRNL", 530, 326},  {"+5V INTRNL", 776, 326},    {"+5.75V XFMR", 38, 362},   {"+13.8V XFMR", 284, 362},
    {"+30V XFMR", 530, 362},     {"INTRNL TEMP", 530, 254},   {"EXTRNL TEMP", 776, 254},  {"", 776, 362},
    {"+2.5V REF", 38, 453},      {"-2.1V INTRNL", 284, 453},  {"+3.3V INTRNL", 530, 453}, {"+5V INTRNL", 776, 453},
    {"+2.5V REF", 38, 544},      {"-2.1V INTRNL", 284, 544},  {"+3.3V INTRNL", 530, 544}, {"+5V INTRNL", 776, 544},
    {"-5.75V XFMR", 38, 580},    {"INTRNL TEMP", 284, 580},   {"EXTRNL TEMP", 530, 580},  {"BACKSHELL TEMP", 776, 580},
};

// The view of each softkey row: "MAIN", then the kinds in the bar's order.
constexpr uint8_t ROW_VIEW[CFG_ZOK_STAT_SKEYS] = {0, 3, 2, 1, 4, 5, 6, 7, 8};

#pragma pack(push, 1)
// A descriptor with its position word directly behind it. Packing matters because build_fields
// copies these structs back to back into a byte stream and steps by their sizeof.
struct pick_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct row_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
// The list descriptor keeps the address of this template, so it must have static lifetime and
// cannot be a local of build_fields.
const item_tmplt ITEM = {0x54, uint32_t(FLD_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), LIST_W, 6, 0};

// Packs x into the low and y into the high 16 bits: (27, 64) gives 0x0040001B. The casts through
// uint16_t keep a negative x from spilling sign bits into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Gives null when there is no current page or the page holds no data yet, which callers must
// check.
cfg_zok_stat_data* data_of(cdp_ctx* ctx) { return ctx && ctx->cur ? static_cast<cfg_zok_stat_data*>(ctx->cur->data) : nullptr; }

bool valid(float v) { return std::isfinite(v) && std::fabs(v) < INVALID; }

// The SET data type of a channel from PXO 1's assignment, else PXO 2's.
bool read_type(uint32_t unit, uint8_t chan, uint16_t* code) {
  *code = 0;
  // Channel 0 stands for an input with no channel. It counts as found with code 0, so no lookup is
  // made and the row does not read as a failed one.
  if (chan == 0) return true;
  const uint8_t k[2] = {uint8_t(unit), chan};
  // The second product is asked only when the first lookup fails. If both fail the result is
  // false, and the row then shows "UNKNOWN" as its type.
  return iohub_cnfg_mngr_call_prod_hndlr(PXO1_PRODUCT, COPY_SET, ITEM_TYPE, k, code, sizeof *code) ||
         iohub_cnfg_mngr_call_prod_hndlr(PXO2_PRODUCT, COPY_SET, ITEM_TYPE, k, code, sizeof *code);
}

void text_of(uint16_t txt, char* out, uint32_t size) {
  snprintf(out, size, "%s", txt == TXT_NONE ? "UNKNOWN" : TXT_get_string(txt));
}

// The list's row holds the input's name; its data type, glyph and value stand in their columns.
uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  char* out = static_cast<char*>(item);
  // The text is emptied first, so an index outside the list leaves a blank row rather than old
  // characters.
  out[0] = 0;
  const cfg_zok_stat_data* d = data_of(ctx);
  cfg_zok_stat_row r;
  if (!d || index < 0 || !cfg_zok_stat_row_of(d->unit, d->view, uint32_t(index), &r)) return 0;
  snprintf(out, CFG_ZOK_STAT_ROW + 1, "%s", r.name);
  return 1;
}

// Paints what the list field does not hold itself: type, glyph and value beside each visible name.
// It starts from list.first, so the columns follow the scrolling, and each row is resolved and
// read afresh on every draw.
void draw_row_columns(cdp_ctx* ctx, const cfg_zok_stat_data* d) {
  for (int32_t r = 0; r < int32_t(LIST_ROWS); ++r) {
    cfg_zok_stat_row row;
    const int32_t n = d->list.first + r;
    // The sign is tested before the cast, as a negative index would become a huge unsigned one.
    // Rows are contiguous, so the first index past the end finishes the loop.
    if (n < 0 || !cfg_zok_stat_row_of(d->unit, d->view, uint32_t(n), &row)) break;
    // Row 3 stands at 136 + 30 * 3 = 226, and its glyph 11 higher at 215. ROW_H and LIST_Y are
    // also given to the list field, which keeps names and columns in line.
    const int16_t y = int16_t(LIST_Y + ROW_H * r);
    char value[24] = "----";
    if (valid(row.value)) snprintf(value, sizeof value, "%.3f", double(row.value));
    cfg_pg_draw_text(ctx, int16_t(LIST_X + COL_TYPE), y, VAL_STYLE, row.type, 250);
    cfg_pg_draw_ind(ctx, int16_t(LIST_X + COL_GLYPH), int16_t(y + GLYPH_DY), row.glyph);
    cfg_pg_draw_text(ctx, int16_t(LIST_X + COL_VALUE), y, VAL_STYLE, value, 200);
  }
}

// Lays out the field stream in d->fields as unit picker, list, end word, then registers it. The
// descriptors and state pointers refer into d, so the page data must stay in place while the page
// is open.
void build_fields(cdp_page_inst* p, cfg_zok_stat_data* d) {
  uint8_t* at = d->fields;
  pick_fld u;
  memset(&u, 0, sizeof u);
  u.d = {0x42, FLD_STYLE, 0, 0, 150, 3, 0, UNIT_TXT, 0};
  u.pos = pos_word(27, 64);
  memcpy(at, &u, sizeof u);
  at += sizeof u;
  row_fld l;
  memset(&l, 0, sizeof l);
  l.d.type = 0x64;
  l.d.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l.d.item_size = CFG_ZOK_STAT_ROW + 1;
  l.d.item = &ITEM;
  l.d.fill = list_row;
  l.d.rows = LIST_ROWS;
  l.d.row_h = ROW_H;
  l.pos = pos_word(LIST_X, LIST_Y);
  memcpy(at, &l, sizeof l);
  at += sizeof l;
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  static_assert(sizeof(pick_fld) + sizeof(row_fld) + 4 <= sizeof(cfg_zok_stat_data::fields));
  cdp_fld_utl_reg_flds(p, d->fields);
  // The state pointers lead straight to the page data: the picker works on d->unit, and the list
  // on the same d->list that set_view resets and draw_row_columns reads.
  p->fld_state[CFG_ZOK_STAT_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_ZOK_STAT_FLD_LIST] = &d->list;
}

// Takes a snapshot of the selected unit's status and readings for draw_main. Kind views do not use
// it; their rows are read while drawing.
void read_unit(cfg_zok_stat_data* d) {
  uint32_t word = 0;
  const bool reported = iop_zok_get_unit_status(d->unit, &word);
  cfg_zok_stat_glyphs(reported, word, d->glyph);
  for (uint32_t i = 0; i < CFG_ZOK_STAT_READINGS; ++i) {
    float v = INVALID;
    // The marker is put back on failure, so nothing the call may have left in v is shown as a
    // reading.
    if (!iop_zok_get_unit_value(d->unit, IOP_ZOK_VALUE_FIRST + i, &v)) v = INVALID;
    d->reading[i] = v;
  }
}

void draw_main(cdp_ctx* ctx, const cfg_zok_stat_data* d) {
  cfg_pg_draw_box(ctx, 19, 106, 986, 85, "STATUS");
  for (uint32_t i = 0; i < CFG_ZOK_STAT_GLYPHS; ++i) {
    const status_row& s = STATUS[i];
    cfg_pg_draw_text(ctx, s.x, s.y, LBL_STYLE, s.label, 0);
    if (d->glyph_flag[i]) cfg_pg_draw_ind(ctx, int16_t(s.x + GLYPH_DX), int16_t(s.y + GLYPH_DY), d->glyph[i]);
  }
  cfg_pg_draw_box(ctx, 19, 215, 986, 175, "MAIN ANALOG");
  cfg_pg_draw_box(ctx, 19, 414, 986, 67, "I/O A ANALOG");
  cfg_pg_draw_box(ctx, 19, 505, 986, 103, "I/O B ANALOG");
  for (uint32_t i = 0; i < CFG_ZOK_STAT_READINGS; ++i) {
    if (!d->reading_flag[i]) continue;
    const reading_row& r = READINGS[i];
    cfg_pg_draw_text(ctx, r.x, r.y, LBL_STYLE, r.label, 0);
    char t[16] = "____";
    if (valid(d->reading[i])) {
      snprintf(t, sizeof t, "%.2f", double(d->reading[i]));
      // The column has room for about five characters, so longer numbers lose their decimals: 12.5
      // stays "12.50", while 115.2 would be "115.20" and becomes "115".
      if (strlen(t) > 5) snprintf(t, sizeof t, "%.0f", double(d->reading[i]));
    }
    cfg_pg_draw_text(ctx, int16_t(r.x + READING_DX), r.y, VAL_STYLE, t, 90);
  }
}

// Repaints the whole page from the data, without reading the unit; the handler calls read_unit
// just before. Nothing is painted unless this page is the top one.
void draw(cdp_ctx* ctx, cfg_zok_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "ZOK STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT ZOK UNIT");
  p->fld_flags[CFG_ZOK_STAT_FLD_UNIT] = 3;
  // The list is switched off in the MAIN view, where the status and analog boxes take its place on
  // the screen.
  p->fld_flags[CFG_ZOK_STAT_FLD_LIST] = d->view == CFG_ZOK_STAT_VIEW_MAIN ? 0 : 3;
  if (d->view == CFG_ZOK_STAT_VIEW_MAIN) draw_main(ctx, d);
  else cfg_pg_draw_box(ctx, 19, 106, 986, 620, "INPUT DATA");
  p->full_fill = 0;
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  // Comes after the field drawing because the list's row boxes span the full list width, including
  // the area of these columns.
  if (d->view != CFG_ZOK_STAT_VIEW_MAIN) draw_row_columns(ctx, d);
  ctx->cnvs.dirty = 1;
}

// Switches between MAIN (0) and a kind view, where view n shows kind n - 1. It changes state only;
// the caller must post the message that repaints.
void set_view(cdp_ctx* ctx, cfg_zok_stat_data* d, uint8_t view) {
  cdp_page_inst* p = ctx->cur;
  d->view = view;
  d->list.count = uint16_t(cfg_zok_stat_rows(view));
  // Cursor and scroll go back to the top because the new kind may have fewer rows than the old
  // position.
  d->list.crsr = 0;
  d->list.first = 0;
  // A selection on the list cannot stay when the list is hidden, so it moves to the unit picker.
  // With no field selected it is left that way.
  if (view == CFG_ZOK_STAT_VIEW_MAIN && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_ZOK_STAT_FLD_UNIT)
    p->fld_sel = CFG_ZOK_STAT_FLD_UNIT;
  // The views in ROW_VIEW are all different, so at most one softkey ends up marked as selected.
  for (uint8_t r = 0; r < CFG_ZOK_STAT_SKEYS; ++r) cdp_skey_set_sel(ctx, r, ROW_VIEW[r] == view);
}

// Builds the page once: data, fields, softkeys, first reading, then the MAIN view. Painting is
// left to the DRAW message posted at the end.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_zok_stat_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_zok_stat_data), CFG_ZOK_STAT_FLDS));
  if (!d) return;
  // Must come before build_fields, which writes the field stream into this same block. Zeroing
  // also selects unit 0, "ZOK1".
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(p, d);
  d->list.crsr_item = d->row_text;
  p->fld_sel = CDP_FLD_NONE;
  cdp_skey_row rows[CFG_ZOK_STAT_SKEYS];
  for (uint8_t r = 0; r < CFG_ZOK_STAT_SKEYS; ++r)
    rows[r] = {int16_t(r == 0 ? TXT_MAIN : TXT_SK_FIRST + r - 1), uint8_t(r == 0), CDP_SKEY_KIND_SEL, 0, uint8_t(r + 1), 1, 0,
               CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, rows, CFG_ZOK_STAT_SKEYS, 0, 0);
  SYS_set_skey_blt(1);
  for (uint32_t i = 0; i < CFG_ZOK_STAT_GLYPHS; ++i) d->glyph_flag[i] = 3;
  // The hidden reading is still fetched by read_unit; its zero flag only makes draw_main skip it.
  for (uint32_t i = 0; i < CFG_ZOK_STAT_READINGS; ++i) d->reading_flag[i] = i == CFG_ZOK_STAT_HIDDEN_READING ? 0 : 3;
  read_unit(d);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the list's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, CDP_FLD_NONE);
  }
  // Follows cdp_skey_init_page, since it marks the selected row among the softkeys set up there.
  set_view(ctx, d, CFG_ZOK_STAT_VIEW_MAIN);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cfg_zok_stat_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // The row comes from the message and indexes ROW_VIEW, so it is checked first. Softkey order
  // differs from kind order: row 1 opens view 3, which is kind 2.
  if (r >= CFG_ZOK_STAT_SKEYS) {
    UTL_rpt_err(SRC, LINE_SKEY, 0, "softkey row");
    return;
  }
  set_view(ctx, d, ROW_VIEW[r]);
  ctx->cur->full_fill = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// Takes a new unit from the picker and posts an update, which reads that unit and repaints. View
// and scroll position stay, because the row count depends on the view and not on the unit.
void choice(cdp_ctx* ctx, cfg_zok_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (p->fld_sel != CFG_ZOK_STAT_FLD_UNIT) return;
  // The choice arrives low byte first: bytes 2 and 0 give 2, "ZOK3". Values of 3 and above have no
  // unit and are dropped before the field or d->unit changes.
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (chosen >= 3) return;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  d->unit = chosen;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// Turns the status word into indications. Without a report all are OFF, whatever the word holds. A
// reported word of 0 fails CALIBRATE and CONFIG, which need their bits set, and shows the ten
// fault bits as good.
void cfg_zok_stat_glyphs(bool reported, uint32_t word, uint16_t out[CFG_ZOK_STAT_GLYPHS]) {
  for (uint32_t i = 0; i < CFG_ZOK_STAT_GLYPHS; ++i) {
    if (!reported) {
      out[i] = CFG_IND_OFF;
      continue;
    }
    const bool set = (word & STATUS[i].bit) != 0;
    out[i] = set == STATUS[i].good_when_set ? uint16_t(CFG_IND_ON) : uint16_t(CFG_IND_FAIL);
  }
}

uint32_t cfg_zok_stat_rows(uint32_t view) {
  // MAIN has no list rows. Rejecting it here also keeps view - 1 below from wrapping around.
  if (view == CFG_ZOK_STAT_VIEW_MAIN || view > CFG_ZOK_KINDS) return 0;
  uint32_t n = 0;
  for (uint32_t b = 0; b < CFG_ZOK_BOARDS; ++b) n += cfg_zok_kind_count(b, view - 1);
  return n;
}

// Resolves row r of a kind view into name, type, glyph and value. It returns false only when there
// is no such row; an input that cannot be read still gives a row, with the FAIL glyph and the
// INVALID value.
bool cfg_zok_stat_row_of(uint32_t unit, uint32_t view, uint32_t r, cfg_zok_stat_row* out) {
  if (!out || r >= cfg_zok_stat_rows(view)) return false;
  const uint32_t kind = view - 1;
  // The rows run through the boards in order, so each full board is subtracted until the position
  // falls inside one. With counts 4, 3 and 5, row 6 becomes 6 - 4 = 2, which is board 1, position
  // 2.
  uint32_t board = 0, pos = r;
  while (board < CFG_ZOK_BOARDS && pos >= cfg_zok_kind_count(board, kind)) pos -= cfg_zok_kind_count(board++, kind);
  if (board >= CFG_ZOK_BOARDS) return false;
  memset(out, 0, sizeof *out);
  char name[IOP_ZOK_UNIT_NAME_SIZE];
  iop_zok_cnfg_frmt_unit_name(board, pos, name);
  snprintf(out->name, sizeof out->name, "%.5s", name);
  const cfg_zok_key key = {uint8_t(board), uint8_t(kind), uint8_t(pos)};
  uint8_t in = 0, chan = 0;
  // A key without an input is treated as channel 0, which read_type answers with code 0.
  if (!cfg_zok_key_input(&key, &in, &chan)) chan = 0;
  uint16_t code = 0;
  const bool found = read_type(unit, chan, &code);
  // Failure is the starting state; the branches below replace it only after a successful read.
  out->value = INVALID;
  out->glyph = CFG_IND_FAIL;
  if (kind == KIND_ANNUN || kind == KIND_DSCRT) {
    const uint16_t txt = !found ? uint16_t(TXT_NONE) : kind == KIND_ANNUN ? iohub_dscrt_out_get_code(code) : iohub_dscrt_in_get_code(code);
    text_of(txt, out->type, sizeof out->type);
    // Code 0 means nothing is assigned, so no state is asked for and the row keeps its type text
    // with the FAIL glyph.
    if (found && code != 0) {
      uint8_t s = 0;
      const bool ok = kind == KIND_ANNUN ? iohub_dscrt_out_get_state(code, &s) : iohub_dscrt_data_get_in(code, &s);
      out->glyph = !ok ? uint16_t(CFG_IND_FAIL) : s ? uint16_t(CFG_IND_ON) : uint16_t(CFG_IND_OFF);
      if (ok) out->value = float(s);
    }
    return true;
  }
  text_of(found ? iop_anlg_data_type_txt(code) : uint16_t(TXT_NONE), out->type, sizeof out->type);
  float v = INVALID;
  // The code is range-checked before the read. The value is fetched by data type alone; the unit
  // only decides which type the channel has.
  if (found && code < IOP_ANLG_DATA_TYPES && iop_zok_get_anlg_in(code, &v) && valid(v)) {
    out->value = v;
    out->glyph = CFG_IND_ON;
  }
  return true;
}

void cdp_pg_cnfg_zok_stat_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Opening is handled before data_of, because the page data does not exist until open has
  // allocated it.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_zok_stat_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    // The one place where the unit is read again after opening; softkeys and unit choices both
    // come here through a posted update.
    case CDP_OP_UPDATE:
      read_unit(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: cdp_pg_fld_key_hndlr(ctx); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
