// The port status lamps, pick-list field records, name-column lists and cell pop-up lists of the
// unit configuration table pages.
#include "cfgdisp_unit_tbl.h"

#include <cstring>

#include "cdp_fld_sel.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"

namespace {

// Provides helpers for table pages: a port's status as a lamp value, field records written into a
// caller's byte buffer, and a pop-up list opened over a table cell. The two cfg_put functions
// return the address behind what they wrote, so calls can be chained; the end marker is left to
// the caller. The pop-up works on memory that the caller owns.
enum : uint32_t {
  FLD_STYLE = 0x1026,
  GREY_STYLE = 0x1020,   // an item that cannot be chosen: dark grey in place of cyan
  PICK_TYPE = 0x42,
  LIST_TYPE = 0x64,
  TEXT_ID_TYPE = 0x56,
  NAME_BYTES = 16,
  PORT_RED = 1,
  PORT_GREEN = 2,
  ROW_TOP = 18,          // a cell's extent above and below its text's base line
  ROW_BELOW = 4,
};

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

}  // namespace

extern "C" {

// The port is passed as a one-byte key, so its number must be below 256. Status 1 gives the
// failure lamp and 2 the lit one; another status or a failed read gives off.
uint16_t cfg_port_lamp(uint8_t product, uint32_t kind, uint32_t port) {
  const uint8_t key = uint8_t(port);
  uint8_t sts = 0;
  if (!cdp_cnfg_get_port_live(product, kind, &key, &sts)) return CFG_IND_OFF;
  return sts == PORT_RED ? CFG_IND_FAIL : sts == PORT_GREEN ? CFG_IND_ON : CFG_IND_OFF;
}

uint8_t* cfg_put_pick_fld(uint8_t* at, const char* const* items, int16_t cnt, int16_t w, int32_t x, int32_t y) {
  cfg_pick_fld f;
  memset(&f, 0, sizeof f);
  f.d = {PICK_TYPE, FLD_STYLE, 0, 0, w, cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Opens a list of text ids at a cell. The state sent to the list page points at l, ids, ok and
// tmplts, so these must outlive the pop-up, and tmplts needs room for cnt pointers.
void cfg_open_id_list(cdp_ctx* ctx, cfg_id_list* l, const uint32_t* ids, const uint8_t* ok, const void** tmplts,
                      uint16_t cnt, uint16_t cur, int16_t x, int16_t y, int16_t w) {
  if (!ctx || !ctx->cur || !l || !ids || !tmplts || cnt == 0) return;
  const uint32_t styles[2] = {FLD_STYLE, GREY_STYLE};
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t hdr[2] = {TEXT_ID_TYPE, styles[k]};
    memset(l->tmplt[k], 0, sizeof l->tmplt[k]);
    memcpy(l->tmplt[k], hdr, sizeof hdr);
  }
  // A null ok makes each item selectable; otherwise a 0 there picks the grey template.
  for (uint32_t i = 0; i < cnt; ++i) tmplts[i] = l->tmplt[ok && !ok[i] ? 1 : 0];
  l->st = {cnt, cur < cnt ? cur : uint16_t(0), tmplts, ids, ok};
  static const cfg_list_a_desc DESC = {CFG_LIST_CODE_A, 0, 0};   // one template per item
  cfg_list_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_LIST_A;
  m.desc = &DESC;
  m.state = &l->st;
  m.kind = CFG_LIST_CODE_A;
  m.hndlr = cdp_main_hndlr_ref(ctx->cur->handler);
  // Left, top, right and bottom in screen coordinates. With the page at 0, 0, a cell at x 100, y
  // 200 and width 80 gives 100, 182, 180, 204.
  const int16_t rect[4] = {int16_t(x + ctx->cur->x), int16_t(y - ROW_TOP + ctx->cur->y), int16_t(x + w + ctx->cur->x),
                           int16_t(y + ROW_BELOW + ctx->cur->y)};
  memcpy(m.rect, rect, sizeof m.rect);
  // The message is queued before the change of page, so that the list page finds its request.
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cfg_page_tbl[CFG_ROW_LIST_A].handler, 0);
}

uint8_t* cfg_put_name_list(uint8_t* at, const cfg_name_item* item, cdp_fld_list_item_fn fill, uint16_t opts,
                           uint16_t rows, uint16_t row_h, int16_t bar_x, int32_t x, int32_t y) {
  cdp_fld_list_desc l;
  memset(&l, 0, sizeof l);
  l.type = LIST_TYPE;
  l.opts = opts;
  l.item_size = NAME_BYTES;
  l.item = item;
  l.fill = fill;
  l.rows = rows;
  l.row_h = row_h;
  l.bar_x = bar_x;
  memcpy(at, &l, sizeof l);
  at += sizeof l;
  const uint32_t pos = pos_word(x, y);
  memcpy(at, &pos, sizeof pos);
  return at + sizeof pos;
}

}  // extern "C"
