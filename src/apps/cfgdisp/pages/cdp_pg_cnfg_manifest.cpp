// The MANIFEST CONFIGURATION page: the unit manifest (registry tag 6120) as 30 rows of part
// number and version under the system's own, each cell edited in place by the field framework's
// text entry (with the '.' of a version typed by the page) and stored with its backup when the
// entry is taken.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "reg_pvg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_manifest";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_X = 200,
  LIST_Y = 140,
  LIST_ROWS = 18,
  LIST_ROW_H = 30,
  ROW_W = 600,
  PN_LEN = 16,
  VER_LEN = 8,
  VER_EDIT = 7,   // a version is entered in up to seven characters
  FLD_LIST = 0,
  LIST_SELECTABLE = 3,
  LIST_SHOWN = 2,
};
enum : uint16_t { KEY_INNER = 56, KEY_OUTER = 57, KEY_CHAR = 0x2000 };
enum : uint8_t { COL_PN = 0, COL_VER = 1 };

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
const item_tmplt ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, ROW_W, CFG_MAN_ROW_TEXT, 0};
// The entries of a cell: a part number of 16 characters, a version of 7.
const cdp_fld_txt_desc PN_ENTRY = {0x54, 0x1026, 220, PN_LEN, 0, 0, 0};
const cdp_fld_txt_desc VER_ENTRY = {0x54, 0x1026, 120, VER_EDIT, 0, 0, 0};

cfg_manifest_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_manifest_page*>(ctx->cur->data) : nullptr; }

bool editing(cdp_ctx* ctx) { return cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING; }
const cdp_fld_txt_desc* entry_of(const cfg_manifest_page* d) { return d->col == COL_VER ? &VER_ENTRY : &PN_ENTRY; }

void cell(const char* field, size_t n, char* out) {
  const size_t k = strnlen(field, n);
  memcpy(out, field, k);
  out[k] = 0;
}

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  const cfg_manifest_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!d || index < 0 || index >= int32_t(CFG_MANIFEST_ENTS)) return 0;
  char pn[PN_LEN + 1], ver[VER_LEN + 1];
  cell(d->m.ent[index].pn, PN_LEN, pn);
  cell(d->m.ent[index].ver, VER_LEN, ver);
  const bool here = editing(ctx) && index == d->list.crsr;
  const char* edit = cdp_fld_edit_buf(ctx);
  // The cell under the cursor is marked while the list has the cursor.
  const bool crsr_row = ctx->cur->fld_sel == FLD_LIST && index == d->list.crsr;
  const char* mark_pn = crsr_row && d->col == COL_PN ? ">" : " ";
  const char* mark_ver = crsr_row && d->col == COL_VER ? ">" : " ";
  snprintf(out, CFG_MAN_ROW_TEXT + 1, "%s%-16s   %s%-8s", mark_pn, here && d->col == COL_PN ? edit : pn, mark_ver,
           here && d->col == COL_VER ? edit : ver);
  return 1;
}

void build_fields(cfg_manifest_page* d) {
  auto* l = reinterpret_cast<cdp_fld_list_desc*>(d->fields);
  memset(d->fields, 0, sizeof d->fields);
  l->type = 0x64;
  l->opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l->item_size = CFG_MAN_ROW_TEXT + 1;
  l->item = &ITEM;
  l->fill = list_row;
  l->rows = LIST_ROWS;
  l->row_h = LIST_ROW_H;
  const uint32_t pos = uint32_t(LIST_X) | uint32_t(LIST_Y) << 16, end = CDP_FLD_LIST_END;
  memcpy(d->fields + sizeof *l, &pos, 4);
  memcpy(d->fields + sizeof *l + 4, &end, 4);
  static_assert(sizeof(cdp_fld_list_desc) + 8 <= sizeof d->fields);
}

void draw(cdp_ctx* ctx, cfg_manifest_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "MANIFEST CONFIGURATION", 0);
    cfg_pg_draw_box(ctx, 19, 40, 986, 680, "MANIFEST");
    cfg_pg_draw_text(ctx, LIST_X, 70, LBL_STYLE, "SYSTEM", 0);
    cfg_pg_draw_text(ctx, LIST_X, 110, LBL_STYLE, "PART NUMBER", 0);
    cfg_pg_draw_text(ctx, LIST_X + 230, 110, LBL_STYLE, "VERSION", 0);
    p->full_fill = 0;
  }
  char pn[PN_LEN + 1], ver[VER_LEN + 1];
  cell(d->m.sys_pn, PN_LEN, pn);
  cell(d->m.sys_ver, VER_LEN, ver);
  cfg_pg_draw_text(ctx, LIST_X + 120, 70, VAL_STYLE, pn, 220);
  cfg_pg_draw_text(ctx, LIST_X + 350, 70, VAL_STYLE, ver, 120);
  // Drawn as at an update, also when a key asked for it (the list takes the message it is drawn
  // with as its own).
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_manifest_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_manifest_page), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_LIST] = &d->list;
  d->list.count = CFG_MANIFEST_ENTS;
  d->list.crsr_item = d->row_text;
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  // An unreadable manifest shows as empty rows; the first accepted edit stores a whole one.
  if (REG_read(CFG_MANIFEST_TAG, &d->m, sizeof d->m) < 0) memset(&d->m, 0, sizeof d->m);
  p->fld_flags[FLD_LIST] = LIST_SELECTABLE;
  p->fld_sel = CDP_FLD_NONE;
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the list's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The taken entry (its underscores already blanks, trailing blanks cut): spaces made '.'
// (version) or '-' (part number), the cell replaced and the manifest stored with its backup.
void accept(cdp_ctx* ctx, cfg_manifest_page* d) {
  const int16_t r = d->list.crsr;
  char* b = cdp_fld_edit_buf(ctx);
  if (!b || r < 0 || r >= int16_t(CFG_MANIFEST_ENTS)) return;
  const char fill = d->col == COL_VER ? '.' : '-';
  const size_t width = d->col == COL_VER ? VER_LEN : PN_LEN;
  const size_t n = strnlen(b, width);
  for (size_t i = 0; i < n; ++i)
    if (b[i] == ' ') b[i] = fill;
  char* dst = d->col == COL_VER ? d->m.ent[r].ver : d->m.ent[r].pn;
  memset(dst, 0, width);
  memcpy(dst, b, n);
  if (REG_write_and_bkup(CFG_MANIFEST_TAG, &d->m, sizeof d->m) < 0) UTL_rpt_err(SRC, __LINE__, 0, "unit manifest not stored");
}

// A '.' in a version cell, which the entry's character set does not hold: an idle cell starts an
// entry of seven underscores; the '.' goes at the edit position, which advances to the last place.
void type_dot(cdp_ctx* ctx) {
  char* b = cdp_fld_edit_buf(ctx);
  if (!b) return;
  if (!editing(ctx)) {
    cdp_fld_fill_blank(ctx, VER_EDIT);
    cdp_fld_set_edit_pos(ctx, 0);
  }
  const int32_t e = cdp_fld_edit_pos(ctx);
  if (e < 0 || e >= int32_t(VER_EDIT)) return;
  b[e] = '.';
  cdp_fld_set_edit_pos(ctx, e < int32_t(VER_EDIT) - 1 ? e + 1 : e);
}

// The outer knob outside an entry steps over the cells: from the part number to the version of
// its row and on to the next row's part number (and back). Whether it stayed within the row.
bool step_cell(cfg_manifest_page* d, int8_t steps) {
  if (steps > 0 && d->col == COL_PN) {
    d->col = COL_VER;
    return true;
  }
  if (steps < 0 && d->col == COL_VER) {
    d->col = COL_PN;
    return true;
  }
  return false;
}

// The outer knob to the list: a cell within the row, or the list's next row, entered on its first
// cell (going down) or its last (going up).
uint32_t outer_knob(cdp_ctx* ctx, cfg_manifest_page* d, cdp_msg* m) {
  const int8_t steps = cdp_fld_key_steps(m);
  if (step_cell(d, steps)) return CDP_DSPCH_HANDLED;
  const int16_t row = d->list.crsr;
  const uint32_t r = cdp_fld_utl_proc_msg(ctx, ctx->cur, m);
  if (d->list.crsr != row) d->col = steps > 0 ? COL_PN : COL_VER;
  return r;
}

void key(cdp_ctx* ctx, cfg_manifest_page* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_msg m = *ctx->msg;
  uint16_t k = uint16_t(m.data[2] | m.data[3] << 8);
  const bool lock = cdp_cnfg_is_in_air_lockout();
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (lock && p->fld_sel != CDP_FLD_NONE && k == KEY_INNER) {
    m.data[2] = KEY_OUTER;
    k = KEY_OUTER;
  }
  const bool on_list = p->fld_sel == FLD_LIST;
  if (on_list && !lock && k == KEY_CHAR && m.data[6] == '.' && d->col == COL_VER) {
    type_dot(ctx);
    draw(ctx, d);
    return;
  }
  if (on_list && !lock && (editing(ctx) || k != KEY_OUTER)) {
    const int16_t r = d->list.crsr;
    if (r < 0 || r >= int16_t(CFG_MANIFEST_ENTS)) return;
    char cur[PN_LEN + 1];
    cell(d->col == COL_VER ? d->m.ent[r].ver : d->m.ent[r].pn, d->col == COL_VER ? VER_LEN : PN_LEN, cur);
    const uint8_t res = cdp_fld_txt_key(ctx, entry_of(d), &m, cur);
    if (res == CDP_FLD_ENTERED) {
      accept(ctx, d);
      // The taken entry closes with the cursor on the next cell.
      cdp_msg next{};
      next.op = CDP_OP_KEY;
      next.page = m.page;
      next.data[0] = 1;
      next.data[2] = uint8_t(KEY_OUTER);
      outer_knob(ctx, d, &next);
    }
    if (res != CDP_FLD_NOT_TAKEN) {
      draw(ctx, d);
      return;
    }
  }
  if (on_list && k == KEY_OUTER && !editing(ctx)) ctx->dspch_state = outer_knob(ctx, d, &m);
  else ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, &m);
  draw(ctx, d);
}

void update(cdp_ctx* ctx, cfg_manifest_page* d) {
  cdp_page_inst* p = ctx->cur;
  p->fld_flags[FLD_LIST] = d->list.count ? LIST_SELECTABLE : LIST_SHOWN;
  if (!d->list.count && p->fld_sel == FLD_LIST) cdp_fld_list_sel_item(ctx, FLD_LIST);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_cnfg_manifest_hndlr(cdp_ctx* ctx) {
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
  cfg_manifest_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    default: break;
  }
}
