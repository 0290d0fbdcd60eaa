// The DIAGNOSTICS TERMINAL page: a text terminal onto the diagnostic output of the system's
// units. The unit is chosen from a list, short commands are typed and sent to the I/O
// diagnostics task, and its text is shown in lines of at most 80 characters, newest at the
// bottom; it can be frozen, cleared, copied to the card or logged to the card.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "iohub_diag_intf.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Polls the diagnostic text ten times a second, splits it into lines and shows them under a unit
// list and a command entry. OPEN builds the three fields, sets the unit mask and starts the tick;
// each UPDATE then fetches the text into the one shared buffer, g_text, and redraws the whole
// page. Softkeys and page menu share the action numbers of act, which changes the state and queues
// an UPDATE instead of drawing. The line table holds offsets into g_text, so text and lines have
// to be replaced together; freezing stops both.
const char SRC[] = "cdp_pg_cnfg_term";
const char CMD_START[] = "COMMAND";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  LIST_STYLE = 0x1026,
  OUT_ROWS = 19,
  OUT_SHOWN = 17,
  ROW_H = 30,
  TICK_MS = 100,
  FLD_UNIT = 0,
  FLD_CMD = 1,
  FLD_OUT = 2,
  FLDS = 3,
  SK_FIRST = 50,
  SK_ACTIONS = 7,
};
enum : uint8_t { SHOWN = 2, SELECTABLE = 3, FOCUS_UNIT = 0, FOCUS_CMD = 1, FOCUS_OUT = 2 };
enum : uint16_t { OP_CHOICE = 0x8047, OP_MENU = CFG_OP_PAGE_MENU_CHOICE, KEY_MENU = 29, KEY_ENT = 33, KEY_INNER = 56 };
// Action numbers, which are also the softkey indexes and the positions in the page menu. A new
// action needs the same place in MENU_TXT and in the labels and pos arrays of init_skeys.
enum : uint8_t { ACT_LRU, ACT_CMD, ACT_OUT, ACT_FREEZE, ACT_CLEAR, ACT_CP2CRD, ACT_LG2CRD };
enum : int16_t { TXT_LRU = 1422, TXT_COMMAND = 1423, TXT_OUTPUT = 1424, TXT_FREEZE = 1425, TXT_CLEAR = 898, TXT_CP2CRD = 1401,
                 TXT_LG2CRD = 1426 };

const char* const UNIT_NAMES[CFG_TERM_UNITS + 1] = {"PFD 1", "PFD 2", "MFD 1", "PXO 1", "PXO 2", "QUN 1", "QUN 2", "DRU", ""};
// Entry i is the mask of the unit named in UNIT_NAMES[i]: index 3 is "PXO 1" with 0x100. The extra
// empty name has no mask.
constexpr uint32_t UNIT_MASKS[CFG_TERM_UNITS] = {0x1, 0x2, 0x4, 0x100, 0x200, 0x1000, 0x2000, 0x400};

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
// A one-line text entry (type 0x54) takes the first 12 bytes of the text descriptor.
struct txt_entry_desc {
  uint32_t type, style;
  int16_t box_w, max_len;
};
// The field list as the field code reads it: each descriptor is followed by its position word, and
// the end marker closes the list. The order has to agree with FLD_UNIT, FLD_CMD and FLD_OUT.
struct fields {
  cdp_fld_pick_list_desc unit;
  uint32_t unit_pos;
  txt_entry_desc cmd;
  uint32_t cmd_pos;
  cdp_fld_list_desc out;
  uint32_t out_pos;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(txt_entry_desc) == 12);
const item_tmplt OUT_ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 960, CFG_TERM_COLS, 0};

cfg_term_text g_text;

// The page menu's entries, in the order of the softkeys; FREEZE and LG2CRD name what they will do.
const char* const MENU_TXT[SK_ACTIONS] = {"Select LRU Window",       "Select Command Window",
                                          "Select Output Window",    "Freeze Diagnostics Data",
                                          "Clear Diagnostics Data",  "Copy Diagnostics Data to Card",
                                          "Start Log Diagnostics to Card"};

// The two entries that follow the freeze flag and the LG2CRD softkey's mark.
void menu_texts(cdp_ctx* ctx, cfg_term_page* d) {
  d->menu.txt[ACT_FREEZE] = d->frozen ? "Unfreeze Diagnostics Data" : "Freeze Diagnostics Data";
  d->menu.txt[ACT_LG2CRD] = cdp_skey_is_sel(ctx, ACT_LG2CRD) ? "Stop Log Diagnostics to Card" : "Start Log Diagnostics to Card";
}

// Reads the mark of the logging softkey through menu_texts, so the softkeys must have been set up
// and marked before this call.
void init_menu(cdp_ctx* ctx, cfg_term_page* d) {
  for (uint32_t i = 0; i < SK_ACTIONS; ++i) d->menu.txt[i] = MENU_TXT[i];
  d->menu.cnt = SK_ACTIONS;
  menu_texts(ctx, d);
  cfg_pg_set_menu(ctx->cur, &d->menu);
}

cfg_term_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_term_page*>(ctx->cur->data) : nullptr; }

// Fills one row for the output list. The row buffer needs CFG_TERM_COLS + 1 bytes, as a full line
// of 80 characters gets its terminator behind it. A row outside the line count comes back as an
// empty text with result 0.
uint8_t out_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_term_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!d || r < 0 || r >= int32_t(d->line_cnt)) return 0;
  const cfg_term_line& l = g_text.lines[r];
  memcpy(out, g_text.text + l.at, l.len);
  out[l.len] = 0;
  return 1;
}

// Moves the cursor and sets which fields can be selected. The output excludes the other two: while
// it has the focus, unit and command are merely shown, and otherwise the output is.
void set_focus(cdp_ctx* ctx, cfg_term_page* d, uint8_t focus) {
  cdp_page_inst* p = ctx->cur;
  d->focus = focus;
  p->fld_flags[FLD_UNIT] = focus == FOCUS_OUT ? SHOWN : SELECTABLE;
  p->fld_flags[FLD_CMD] = focus == FOCUS_OUT ? SHOWN : SELECTABLE;
  p->fld_flags[FLD_OUT] = focus == FOCUS_OUT ? SELECTABLE : SHOWN;
  p->fld_sel = focus == FOCUS_UNIT ? uint8_t(FLD_UNIT) : focus == FOCUS_CMD ? uint8_t(FLD_CMD) : uint8_t(FLD_OUT);
}

void draw(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "DIAGNOSTICS TERMINAL", 0);
  cfg_pg_draw_box(ctx, 19, 32, 234, 49, "LRU");
  cfg_pg_draw_box(ctx, 277, 32, 234, 49, "SERVO");
  cfg_pg_draw_box(ctx, 535, 32, 469, 49, "COMMAND");
  cfg_pg_draw_box(ctx, 19, 105, 986, 600, "OUTPUT");
  // The list is drawn with an UPDATE message made here, because key calls this function while
  // ctx->msg is still the key message.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void init_skeys(cdp_ctx* ctx) {
  const int16_t labels[SK_ACTIONS] = {TXT_LRU, TXT_COMMAND, TXT_OUTPUT, TXT_FREEZE, TXT_CLEAR, TXT_CP2CRD, TXT_LG2CRD};
  const uint8_t pos[SK_ACTIONS] = {4, 5, 6, 8, 9, 10, 11};
  cdp_skey_row rows[SK_ACTIONS];
  for (uint8_t i = 0; i < SK_ACTIONS; ++i)
    rows[i] = {labels[i], 0, i == ACT_FREEZE || i == ACT_LG2CRD ? CDP_SKEY_KIND_SEL : CDP_SKEY_KIND_PLAIN, 0, pos[i],
               CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, rows, SK_ACTIONS, 0, 0);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_term_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_term_page), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  // The descriptors are written in place, so d->fields must stay where it is as long as the page
  // is registered with it.
  auto* f = reinterpret_cast<fields*>(d->fields);
  static_assert(sizeof(fields) <= sizeof d->fields);
  f->unit.type = 0x42;
  f->unit.style = LIST_STYLE;
  f->unit.box_w = 150;
  f->unit.cnt = CFG_TERM_UNITS;
  f->unit.items = UNIT_NAMES;
  f->unit_pos = uint32_t(27) | uint32_t(63) << 16;
  f->cmd.type = 0x54;
  f->cmd.style = LIST_STYLE;
  f->cmd.box_w = 440;
  f->cmd.max_len = CFG_TERM_CMD;
  f->cmd_pos = uint32_t(542) | uint32_t(63) << 16;
  f->out.type = 0x64;
  f->out.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  f->out.item_size = CFG_TERM_COLS + 1;
  f->out.item = &OUT_ITEM;
  f->out.fill = out_row;
  f->out.rows = OUT_ROWS;
  f->out.row_h = ROW_H;
  f->out_pos = uint32_t(27) | uint32_t(136) << 16;
  f->end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_UNIT] = &d->unit;
  p->fld_state[FLD_CMD] = d->cmd;
  p->fld_state[FLD_OUT] = &d->list;
  // The list needs its row buffer before the first drawing below.
  d->list.crsr_item = d->row_text;
  d->unit = cfg_term_unit_of(SYS_get_this_lru());
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  cdp_skey_set_sel(ctx, ACT_LG2CRD, iohub_diag_intf_is_logging() ? 1 : 0);
  init_menu(ctx, d);
  set_focus(ctx, d, FOCUS_UNIT);
  // set_focus has set the field flags; the page still opens with no field selected.
  p->fld_sel = CDP_FLD_NONE;
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the lists' own states are made by their first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  // The index is in range here, as cfg_term_unit_of returns 0 for a unit it does not know.
  iohub_diag_intf_set_mask(UNIT_MASKS[d->unit]);
  snprintf(d->cmd, sizeof d->cmd, "%s", CMD_START);
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  d->line_cnt = 1;   // one empty line
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  iohub_diag_intf_cmd_800c();
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_term_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (!d->frozen) {
    // Emptied first, so that a call which writes nothing leaves an empty text and not the previous
    // one. The terminator set at the end of the buffer after the call makes sure that the split
    // stops inside it.
    g_text.text[0] = 0;
    iohub_diag_intf_get_text(g_text.text);
    g_text.text[CFG_TERM_TEXT] = 0;
    d->line_cnt = cfg_term_split(g_text.text, g_text.lines, CFG_TERM_LINES);
  }
  if (d->line_cnt) {
    cdp_skey_set_state(ctx, ACT_OUT, 0);
    // Follows the newest lines unless the output has the focus, where the position belongs to the
    // user. With 40 lines the first one shown is 40 - 17 = 23; with 17 lines or fewer it is 0.
    if (d->focus != FOCUS_OUT) d->list.first = int16_t(d->line_cnt > OUT_SHOWN - 1 ? d->line_cnt - OUT_SHOWN : 0);
  } else {
    cdp_skey_set_state(ctx, ACT_OUT, 1);
    // With no lines left the focus cannot stay on the output; act refuses ACT_OUT in the same
    // case.
    if (d->focus == FOCUS_OUT) set_focus(ctx, d, FOCUS_UNIT);
  }
  d->list.count = uint16_t(d->line_cnt);
  cdp_skey_set_sel(ctx, ACT_LG2CRD, iohub_diag_intf_is_logging() ? 1 : 0);
  (void)p;
  draw(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Carries out an action from a softkey or the menu. Numbers outside the list return without
// queueing an UPDATE.
void act(cdp_ctx* ctx, cfg_term_page* d, uint32_t n) {
  switch (n) {
    case ACT_LRU: set_focus(ctx, d, FOCUS_UNIT); break;
    case ACT_CMD: set_focus(ctx, d, FOCUS_CMD); break;
    case ACT_OUT:
      if (d->line_cnt) set_focus(ctx, d, FOCUS_OUT);
      break;
    case ACT_FREEZE:
      d->frozen = d->frozen ? 0 : 1;
      cdp_skey_set_sel(ctx, ACT_FREEZE, d->frozen);
      break;
    case ACT_CLEAR: iohub_diag_intf_send_8012(); break;
    case ACT_CP2CRD:
      if (iohub_diag_intf_save_text() != 0) UTL_rpt_err(SRC, __LINE__, 0, "diagnostic text not written to the card");
      break;
    // The softkey's mark is not changed here; the queued UPDATE sets it from
    // iohub_diag_intf_is_logging, so it shows the real state of the log.
    case ACT_LG2CRD: iohub_diag_intf_tgl_log(); break;
    default: return;   // another index or choice: nothing
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// Sends the taken command: the entry has made its underscores blanks and cut the trailing ones;
// the command goes with its newline, as its first ten bytes.
void send_command(const cfg_term_page* d) {
  uint8_t item[IOHUB_DIAG_ITEM_SIZE] = {};
  char full[CFG_TERM_CMD + 2];
  snprintf(full, sizeof full, "%s\n", d->cmd);
  const size_t n = strlen(full);
  // The item starts as zeros and the terminator is not copied: "HELP" goes as its four letters, a
  // newline and zeros. The copy is limited to the size of the item.
  memcpy(item, full, n < sizeof item ? n : sizeof item);
  iohub_diag_intf_set_item(item);
}

// Every new command is typed into a blank entry: an entry the inner knob starts shows ten
// underscores with the cursor on the first.
void blank_entry(cdp_ctx* ctx) {
  char* b = cdp_fld_edit_buf(ctx);
  // Without an edit buffer there is nothing to blank. Otherwise it must hold CFG_TERM_CMD
  // characters and the terminator.
  if (!b) return;
  memset(b, '_', CFG_TERM_CMD);
  b[CFG_TERM_CMD] = 0;
  cdp_fld_set_edit_pos(ctx, 0);
}

void key(cdp_ctx* ctx, cfg_term_page* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // The field and the editing state are noted before the field code runs, since the key can change
  // both. The comparison below finds the turn that starts an edit; later turns find was_editing
  // true and leave the typed text alone.
  const bool on_cmd = p->fld_sel == FLD_CMD;
  const bool was_editing = cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
  // The two changing entries are brought up to date before the key is passed on.
  if (k == KEY_MENU) menu_texts(ctx, d);
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (!on_cmd) return;
  if (k == KEY_ENT && ctx->dspch_state == CDP_FLD_ENTERED) {
    send_command(d);
  } else if (k == KEY_INNER && !was_editing && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING) {
    blank_entry(ctx);
    draw(ctx);
  }
}

void choice(cdp_ctx* ctx, cfg_term_page* d) {
  const uint16_t before = d->unit;
  cdp_pg_fld_key_hndlr(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // An index past the last unit is put back to the earlier choice, as it would read beyond
  // UNIT_MASKS.
  if (d->unit >= CFG_TERM_UNITS) d->unit = before;
  iohub_diag_intf_set_mask(UNIT_MASKS[d->unit]);
}

}  // namespace

extern "C" {

cfg_term_text* cfg_term_buf(void) { return &g_text; }

// Finds the list index for a unit's mask. The match must be exact; an unknown or combined mask
// gives 0, the first unit.
uint16_t cfg_term_unit_of(uint32_t lru) {
  for (uint16_t i = 0; i < CFG_TERM_UNITS; ++i)
    if (UNIT_MASKS[i] == lru) return i;
  return 0;
}

// Stores offset and length of each line and copies no text. "A\n\nB" gives {0,1}, {2,0} and {3,1};
// 81 characters without a newline give {0,80} and {80,1}. A newline at the end adds no empty line,
// and an empty text gives 0 lines. Once max lines are stored the rest of the text is left out.
// Offsets are 16 bits wide, which limits the length of the text.
uint32_t cfg_term_split(const char* text, cfg_term_line* lines, uint32_t max) {
  uint32_t n = 0, at = 0, start = 0;
  bool cut = false;   // the last line ended at 80 characters
  if (!text || !lines) return 0;
  for (; text[at] && n < max; ++at) {
    if (text[at] == '\n') {
      // A newline right after a full line ends that line, not another.
      if (!(cut && at == start)) lines[n++] = {uint16_t(start), uint16_t(at - start)};
      start = at + 1;
      cut = false;
    } else if (at + 1 - start == CFG_TERM_COLS) {
      lines[n++] = {uint16_t(start), uint16_t(CFG_TERM_COLS)};
      start = at + 1;
      cut = true;
    }
  }
  // The last line may lack its newline. The test for the terminator keeps a text that was stopped
  // by max from adding a line here.
  if (text[at] == 0 && at > start && n < max) lines[n++] = {uint16_t(start), uint16_t(at - start)};
  return n;
}

void cdp_pg_cnfg_term_hndlr(cdp_ctx* ctx) {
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
  cfg_term_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      // Indexes from 50 up are the same actions with an offset: 53 is action 3, the freeze. Values
      // from 7 to 49 do nothing.
      if (ctx->msg->data[0] >= SK_FIRST) act(ctx, d, ctx->msg->data[0] - SK_FIRST);
      else if (ctx->msg->data[0] < SK_ACTIONS) act(ctx, d, ctx->msg->data[0]);
      break;
    case OP_MENU:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      act(ctx, d, ctx->msg->data[0]);
      break;
    case CDP_OP_CLOSE:
      iohub_diag_intf_send_800d();
      cdp_pg_close_hndlr(ctx);
      break;
    default: break;
  }
}

}  // extern "C"
