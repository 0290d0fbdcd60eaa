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
#include "cfgdisp_shell.h"
#include "iohub_diag_intf.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_term";
const char CMD_START[] = "COMMAND";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_STYLE = 0x1026,
  OUT_ROWS = 19,
  OUT_SHOWN = 17,
  ROW_H = 30,
  TICK_MS = 100,
  FLD_UNIT = 0,
  FLD_OUT = 1,
  SK_FIRST = 50,
  SK_ACTIONS = 7,
};
enum : uint8_t { SHOWN = 2, SELECTABLE = 3, FOCUS_UNIT = 0, FOCUS_CMD = 1, FOCUS_OUT = 2 };
enum : uint16_t { OP_CHOICE = 0x8047, OP_MENU = 0x804D, KEY_MENU = 29, KEY_CLR = 32, KEY_ENT = 33, KEY_INNER = 56, KEY_CHAR = 0x2000 };
enum : uint8_t { ACT_LRU, ACT_CMD, ACT_OUT, ACT_FREEZE, ACT_CLEAR, ACT_CP2CRD, ACT_LG2CRD };
enum : int16_t { TXT_LRU = 1422, TXT_COMMAND = 1423, TXT_OUTPUT = 1424, TXT_FREEZE = 1425, TXT_CLEAR = 898, TXT_CP2CRD = 1401,
                 TXT_LG2CRD = 1426 };

const char* const UNIT_NAMES[CFG_TERM_UNITS + 1] = {"PFD 1", "PFD 2", "MFD 1", "PXO 1", "PXO 2", "QUN 1", "QUN 2", "DRU", ""};
constexpr uint32_t UNIT_MASKS[CFG_TERM_UNITS] = {0x1, 0x2, 0x4, 0x100, 0x200, 0x1000, 0x2000, 0x400};

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
struct fields {
  cdp_fld_pick_list_desc unit;
  uint32_t unit_pos;
  cdp_fld_list_desc out;
  uint32_t out_pos;
  uint32_t end;
};
#pragma pack(pop)
const item_tmplt OUT_ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 960, CFG_TERM_COLS, 0};

cfg_term_text g_text;

cfg_term_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_term_page*>(ctx->cur->data) : nullptr; }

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

void set_focus(cdp_ctx* ctx, cfg_term_page* d, uint8_t focus) {
  cdp_page_inst* p = ctx->cur;
  d->focus = focus;
  p->fld_flags[FLD_UNIT] = focus == FOCUS_OUT ? SHOWN : SELECTABLE;
  p->fld_flags[FLD_OUT] = focus == FOCUS_OUT ? SELECTABLE : SHOWN;
  p->fld_sel = focus == FOCUS_UNIT ? uint8_t(FLD_UNIT) : focus == FOCUS_OUT ? uint8_t(FLD_OUT) : uint8_t(CDP_FLD_NONE);
}

void draw(cdp_ctx* ctx, cfg_term_page* d) {
  cdp_page_inst* p = ctx->cur;
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "DIAGNOSTICS TERMINAL", 0);
  cfg_pg_draw_box(ctx, 19, 32, 234, 49, "LRU");
  cfg_pg_draw_box(ctx, 277, 32, 234, 49, "SERVO");
  cfg_pg_draw_box(ctx, 535, 32, 469, 49, "COMMAND");
  cfg_pg_draw_box(ctx, 19, 105, 986, 600, "OUTPUT");
  char cmd[CFG_TERM_CMD + 3];
  snprintf(cmd, sizeof cmd, "%s%s", d->focus == FOCUS_CMD ? ">" : "", d->cmd);
  cfg_pg_draw_text(ctx, 542, 63, VAL_STYLE, cmd, 440);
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
  auto* d = static_cast<cfg_term_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_term_page), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  auto* f = reinterpret_cast<fields*>(d->fields);
  static_assert(sizeof(fields) <= sizeof d->fields);
  f->unit.type = 0x42;
  f->unit.style = LIST_STYLE;
  f->unit.box_w = 150;
  f->unit.cnt = CFG_TERM_UNITS;
  f->unit.items = UNIT_NAMES;
  f->unit_pos = uint32_t(27) | uint32_t(63) << 16;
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
  p->fld_state[FLD_OUT] = &d->list;
  d->list.crsr_item = d->row_text;
  d->unit = cfg_term_unit_of(SYS_get_this_lru());
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  cdp_skey_set_sel(ctx, ACT_LG2CRD, iohub_diag_intf_is_logging() ? 1 : 0);
  set_focus(ctx, d, FOCUS_UNIT);
  p->fld_sel = CDP_FLD_NONE;
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the lists' own states are made by their first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  iohub_diag_intf_set_mask(UNIT_MASKS[d->unit]);
  snprintf(d->cmd, sizeof d->cmd, "%s", CMD_START);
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
    g_text.text[0] = 0;
    iohub_diag_intf_get_text(g_text.text);
    g_text.text[CFG_TERM_TEXT] = 0;
    d->line_cnt = cfg_term_split(g_text.text, g_text.lines, CFG_TERM_LINES);
  }
  if (d->line_cnt) {
    cdp_skey_set_state(ctx, ACT_OUT, 0);
    if (d->focus != FOCUS_OUT) d->list.first = int16_t(d->line_cnt > OUT_SHOWN - 1 ? d->line_cnt - OUT_SHOWN : 0);
  } else {
    cdp_skey_set_state(ctx, ACT_OUT, 1);
    if (d->focus == FOCUS_OUT) set_focus(ctx, d, FOCUS_UNIT);
  }
  d->list.count = uint16_t(d->line_cnt);
  cdp_skey_set_sel(ctx, ACT_LG2CRD, iohub_diag_intf_is_logging() ? 1 : 0);
  (void)p;
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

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
    case ACT_LG2CRD: iohub_diag_intf_tgl_log(); break;
    default: return;   // another index or choice: nothing
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// The command entry: a character starts a blank entry or goes at its position; ENT sends it.
void command_key(cdp_ctx* ctx, cfg_term_page* d, uint16_t k) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (k == KEY_CHAR) {
    const char c = char(ctx->msg->data[6]);
    if (c < ' ' || c > '~') return;
    if (!d->editing) {
      memset(d->cmd, '_', CFG_TERM_CMD);
      d->cmd[CFG_TERM_CMD] = 0;
      d->edit_pos = 0;
      d->editing = 1;
    }
    if (d->edit_pos < CFG_TERM_CMD) d->cmd[d->edit_pos++] = c;
  } else if (k == KEY_INNER && !d->editing) {
    memset(d->cmd, '_', CFG_TERM_CMD);
    d->cmd[CFG_TERM_CMD] = 0;
    d->edit_pos = 0;
    d->editing = 1;
  } else if (k == KEY_CLR && d->editing) {
    snprintf(d->cmd, sizeof d->cmd, "%s", CMD_START);
    d->editing = 0;
  } else if (k == KEY_ENT && d->editing) {
    // Underscores are blanks; trailing blanks are cut; the command goes with its newline.
    for (char* c = d->cmd; *c; ++c)
      if (*c == '_') *c = ' ';
    size_t n = strlen(d->cmd);
    while (n && d->cmd[n - 1] == ' ') d->cmd[--n] = 0;
    uint8_t item[IOHUB_DIAG_ITEM_SIZE] = {};
    char full[CFG_TERM_CMD + 2];
    snprintf(full, sizeof full, "%s\n", d->cmd);
    memcpy(item, full, strlen(full) < sizeof item ? strlen(full) : sizeof item);
    iohub_diag_intf_set_item(item);
    d->editing = 0;
  } else {
    ctx->dspch_state = CDP_DSPCH_DELIVER;   // knobs and the rest: the application's handling
    return;
  }
  draw(ctx, d);
}

void key(cdp_ctx* ctx, cfg_term_page* d) {
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (d->focus == FOCUS_CMD) {
    command_key(ctx, d, k);
    return;
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

void choice(cdp_ctx* ctx, cfg_term_page* d) {
  const uint16_t before = d->unit;
  cdp_pg_fld_key_hndlr(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->unit >= CFG_TERM_UNITS) d->unit = before;
  iohub_diag_intf_set_mask(UNIT_MASKS[d->unit]);
}

}  // namespace

extern "C" {

cfg_term_text* cfg_term_buf(void) { return &g_text; }

uint16_t cfg_term_unit_of(uint32_t lru) {
  for (uint16_t i = 0; i < CFG_TERM_UNITS; ++i)
    if (UNIT_MASKS[i] == lru) return i;
  return 0;
}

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
