// The NOTAMS PAGE popup of the multi-function display. The airport pages queue the NOTAM
// request (the airport's identifier) and open the popup on top; the popup asks the chart task
// for the airport's NOTAMs, composes one text with a numbered block per NOTAM, its effective and
// expiry dates and a truncation mark, word-wraps it and lists it line by line. CLR, ENT, FMS
// press or any softkey closes it.
#include "cdp_pg_notam.h"

#include <cstdio>
#include <cstring>

#include "cdp_apt_wx.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt.h"
#include "cdp_skey.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_pg_notam";
constexpr uint32_t END = CDP_FLD_LIST_END;
constexpr uint32_t NOTAM_MAGIC = 0x4D41544E;   // "NTAM"
constexpr uint16_t OP_FIRST = 0x8022, OP_LAST = 0x8070, OP_SKEY = 0x805D;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40;
constexpr int32_t MOVE_CLOSE = 1;
constexpr uint16_t TXT_TITLE = 2388, TXT_ENT = 3283, TXT_BOX = 2962;
constexpr uint8_t SIZES = 3;
constexpr uint8_t NONE_ID[] = "____";

// Index 0 and index 13 both hold the blank name. A month of 0 lands on the first and anything
// above 12 is sent to the last, so a lookup stays inside the array.
const char* const MONTHS[14] = {"___", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "___"};

struct size_lay {
  int16_t x, y, w, h;
  int32_t wrap_w;
  uint32_t code;
  uint16_t row_h, rows;
  int16_t list_x, list_y, list_w;
};
constexpr size_lay LAY[SIZES] = {{728, 0, 296, 686, 240, 0x101026, 19, 28, 22, 57, 246},
                                 {728, 0, 296, 686, 216, 0x100826, 16, 34, 20, 50, 246},
                                 {766, 0, 258, 714, 216, 0x100826, 16, 34, 20, 50, 214}};

// Packs x into the low half and y into the high half. The step through uint16_t keeps the sign
// bits of a negative x out of y: (-1, 5) gives 0x0005FFFF.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

const uint8_t ROW_POS[1] = {0xFF};   // the text of a row takes no cursor
const uint8_t ROW_MEMBER[1] = {0xFF};

#pragma pack(push, 1)
// Packing puts pos directly behind its descriptor and each list's end mark directly behind its
// last record. Members added to the lists below change the layout that the field code is handed.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
struct row_members {
  rec<line_desc> txt;
  uint32_t end;
};
struct row_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
struct bg_list {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_txt_desc> info;
  rec<cdp_fld_tab_box_desc> box;
  uint32_t end;
};
struct page_flds {
  rec<cdp_fld_list_desc> list;
  uint32_t end;
};
#pragma pack(pop)

// Allocated by open for one popup. The descriptors in it point at each other (flds to item, item
// to members) and the page's field state points at list, so the block must stay at its address
// while the page is open.
struct notam_data {
  uint32_t magic;
  cdp_fld_list_state list;
  cdp_apt_txt_row row;
  char* text;
  char* wrapped;
  int32_t lines;
  uint8_t full_redraw;
  uint16_t bg_txt[3];
  row_members members;
  alignas(8) row_item_desc item;
  alignas(8) page_flds flds;
  bg_list bg;
};

uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

// Yields null unless the page runs this popup's handler, has data and carries the magic that open
// writes. Callers rely on this instead of checking the page themselves.
notam_data* data_of(const cdp_page_inst* p) {
  if (!p || !cdp_pg_is(p, cdp_pg_notam) || !p->data) return nullptr;
  auto* d = static_cast<notam_data*>(p->data);
  return d->magic == NOTAM_MAGIC ? d : nullptr;
}

// Row n of the wrapped text.
uint8_t fill_row(cdp_ctx* ctx, void* item, int32_t n) {
  auto* row = static_cast<cdp_apt_txt_row*>(item);
  if (!row) return 0;
  cdp_apt_txt_row_init(row);
  row->pos = ROW_POS;
  row->member = ROW_MEMBER;
  row->grp.pos = reinterpret_cast<const int8_t*>(ROW_POS);
  row->grp.member = ROW_MEMBER;
  // The list calls back with a context but no page data, so the text is found through the current
  // page. Without a popup there, the row stays blank.
  const notam_data* d = ctx ? data_of(ctx->cur) : nullptr;
  // open uses this path on purpose, passing row -1 to get an initialised, empty row before there
  // is a text.
  if (!d || n < 0 || n >= d->lines || !d->wrapped) {
    row->text[0] = 0;
    return 0;
  }
  return cdp_apt_wx_line(d->wrapped, n, row) ? 1 : 0;
}

void build(notam_data* d, uint8_t s) {
  const size_lay& l = LAY[s];
  const uint32_t small_code = s == 0 ? 0x880F : 0x840F;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  d->bg.title = {{86, small_code, 0, {}}, pos_of(l.w / 2, 28)};
  d->bg.info = {{103, s == 0 ? 0x900Fu : 0x500Fu, int16_t(l.w - 38), 0, 48, 0, 0}, pos_of(19, l.h - 69)};
  // The box ends at 47 + h - 132 = h - 85, and the info text sits at h - 69, 16 below it in each
  // layout. For h = 686 that is 601 and 617.
  d->bg.box = {{88, uint16_t(l.w - 35), uint16_t(l.h - 132), 0x082F, {}, 0x080F, 18, {}}, pos_of(17, 47)};
  d->bg.end = END;
  d->members.txt = {{84, l.code, int16_t(l.wrap_w), 24}, pos_of(0, l.row_h)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED;
  ld.item_size = sizeof(cdp_apt_txt_row);
  ld.item = &d->item;
  ld.fill = fill_row;
  ld.rows = l.rows;
  ld.row_h = l.row_h;
  d->flds = {{ld, pos_of(l.list_x, l.list_y)}, END};
}

void draw_list(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<notam_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(notam_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = NOTAM_MAGIC;
  const uint8_t s = size_of();
  cdp_cnvs_utl_set_page_wnd(ctx, LAY[s].x, LAY[s].y, LAY[s].w, LAY[s].h, CDP_WND_OWN_BM);
  build(d, s);
  cdp_fld_utl_reg_flds(p, &d->flds);
  if (p->fld_cnt > 0) p->fld_state[0] = &d->list;
  p->fld_sel = 0;
  // Blanks the shared row before the list state below refers to it. The list starts with a count
  // of 0 and gets its lines when the NOTAM request is handled.
  fill_row(ctx, &d->row, -1);
  d->list = {nullptr, 0, &d->row, 0, 0};
  d->bg_txt[0] = TXT_TITLE;
  d->bg_txt[1] = TXT_ENT;
  d->bg_txt[2] = TXT_BOX;
  d->full_redraw = 1;
  draw_list(ctx);
  static const cdp_skey_row ROWS[1] = {{2960, 1, 0, 0, 10, 0xFF, 0, 0xFF, 0}};
  cdp_skey_init_page(ctx, ROWS, 1, 0, 0);
  // The background is drawn by the update queued here, because full_redraw was set above.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Lays the text out into a buffer from the pool sized for it; the line count.
int32_t wrap(cdp_ctx* ctx, notam_data* d, const char* text) {
  // Leaves room for two extra characters on each of CDP_NOTAM_LINES lines, plus two at the end. If
  // the allocation fails the popup has 0 lines and wrapped stays null, which fill_row and the view
  // function both test.
  const uint32_t size = static_cast<uint32_t>(strlen(text)) + 2 * CDP_NOTAM_LINES + 2;
  d->wrapped = static_cast<char*>(cdp_mem_alloc(ctx, size));
  if (!d->wrapped) return 0;
  return cdp_apt_wrap_text(d->wrapped, size, text, LAY[size_of()].wrap_w, CDP_NOTAM_LINES);
}

void compose(cdp_ctx* ctx, notam_data* d) {
  // The three spare bytes keep the four-byte comparison with NONE_ID inside the array. The last
  // identifier byte is overwritten with a terminator, whatever the message held there.
  char ident[CDP_APT_NOTAM_ID_SIZE + 3] = {};
  memcpy(ident, ctx->msg->data, CDP_APT_NOTAM_ID_SIZE);
  ident[CDP_APT_NOTAM_ID_SIZE - 1] = 0;
  // Asks for the count first, with no buffer, so that the record array can be sized. The
  // identifier "____" skips the request and leads to the text "NONE".
  int32_t n = memcmp(ident, NONE_ID, 4) == 0 ? 0 : cht_intf_get_notes(ident, nullptr);
  // The chart client delivers at most 32 records whatever count it reports.
  if (n > static_cast<int32_t>(CHT_NOTE_MAX)) n = CHT_NOTE_MAX;
  const char* text = "NONE";
  if (n > 0) {
    auto* notes = static_cast<cht_note*>(cdp_mem_alloc_for_ptrs(ctx, static_cast<uint32_t>(n) * sizeof(cht_note)));
    const uint32_t size = static_cast<uint32_t>(n) * CDP_NOTAM_BLOCK + 2;
    auto* t = static_cast<char*>(cdp_mem_alloc(ctx, size));
    // The second call fetches the records. Its count may differ from the first, so the smaller of
    // the two is used and the array is not read past n. A missing buffer is turned into -1 and
    // takes the same error path as a failed fetch.
    const int32_t got = notes && t ? cht_intf_get_notes(ident, notes) : -1;
    if (got > 0) {
      cdp_pg_notam_text(notes, got < n ? got : n, t, size);
      text = t;
    } else {
      UTL_rpt_err(SRC, __LINE__, 0, "NOTAM records not delivered");
    }
  }
  // May point at the literal "NONE", so nothing may write through this pointer.
  d->text = const_cast<char*>(text);
  d->lines = wrap(ctx, d, text);
  d->list.count = static_cast<uint16_t>(d->lines);
  d->list.crsr = 0;
  d->list.first = 0;
  d->full_redraw = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, notam_data* d) {
  if (d->full_redraw) {
    d->full_redraw = 0;
    // One state per record of bg_list, in its order: the fill has none, then title, info and box
    // take their text ids.
    void* st[4] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2]};
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
  }
  draw_list(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close_page(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, MOVE_CLOSE, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void keys(cdp_ctx* ctx, notam_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_CLR || code == KEY_ENT || code == KEY_FMS) return close_page(ctx);
  // The list gets the key if nobody has handled it yet and its cursor is not negative.
  if (ctx->dspch_state == CDP_DSPCH_DELIVER && d->list.crsr >= 0)
    ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

uint32_t add(char* out, uint32_t size, uint32_t len, const char* s) {
  const size_t n = strlen(s);
  // A piece goes in whole or not at all, terminator included. With size 10 and len 6, three
  // characters fit (6 + 3 + 1 = 10) and four are dropped. A shorter piece that follows a dropped
  // one can still be added.
  if (len + n + 1 > size) return len;
  memcpy(out + len, s, n + 1);
  return len + static_cast<uint32_t>(n);
}

}  // namespace

// Writes up to 12 bytes to out, such as "15-MAR-2024" and its terminator. If any part has all bits
// set the date counts as absent: out becomes empty and the result is false.
extern "C" bool cdp_pg_notam_date(uint8_t month, uint8_t day, uint16_t year, char* out) {
  if (!out) return false;
  out[0] = 0;
  if (month == 0xFF || day == 0xFF || year == 0xFFFF) return false;
  // The remainders hold the day to two digits and the year to four, so the text is exactly 11
  // characters for any input.
  snprintf(out, 12, "%02u-%s-%04u", day % 100u, MONTHS[month < 13 ? month : 13], year % 10000u);
  return true;
}

// Returns the length without the terminator. With null notes or n of 0 the result is a single line
// break. Pieces that do not fit are left out by add, so out stays terminated.
extern "C" uint32_t cdp_pg_notam_text(const cht_note* notes, int32_t n, char* out, uint32_t out_size) {
  if (!out || out_size == 0) return 0;
  out[0] = 0;
  uint32_t len = 0;
  for (int32_t i = 0; notes && i < n; ++i) {
    const cht_note& r = notes[i];
    char line[40];
    snprintf(line, sizeof line, "NOTAM %i:\n", i + 1);
    len = add(out, out_size, len, line);
    const struct {
      const char* head;
      int32_t v;
    } dates[2] = {{"Eff. on: ", r.a}, {"Exp. on: ", r.c}};
    for (const auto& dt : dates) {
      char date[12];
      // The month is in the low byte, the day in the next and the year in the upper half:
      // 0x07E80F03 is month 3, day 15, year 2024. Unsigned shifts keep a sign bit out of the year.
      // An absent date drops its whole line.
      const uint32_t v = static_cast<uint32_t>(dt.v);
      if (!cdp_pg_notam_date(uint8_t(v), uint8_t(v >> 8), uint16_t(v >> 16), date)) continue;
      snprintf(line, sizeof line, "%s%s\n", dt.head, date);
      len = add(out, out_size, len, line);
    }
    // A text without its terminator is cut at its last byte.
    char body[CHT_NOTE_TEXT];
    memcpy(body, r.text, sizeof body);
    body[sizeof body - 1] = 0;
    len = add(out, out_size, len, body);
    // The leading line break puts the mark on a line of its own, even when the text does not end
    // with one.
    if (r.b) len = add(out, out_size, len, "\n*NOTAM TRUNCATED*\n");
    len = add(out, out_size, len, "\n");
  }
  return add(out, out_size, len, "\n");
}

// Lends the page's own buffer, so the pointer is good while the popup stays open. Either output
// may be null.
extern "C" bool cdp_pg_notam_view_of(const cdp_page_inst* p, const char** wrapped, int32_t* lines) {
  const notam_data* d = data_of(p);
  if (!d) return false;
  if (wrapped) *wrapped = d->wrapped ? d->wrapped : "";
  if (lines) *lines = d->lines;
  return true;
}

extern "C" void cdp_pg_notam(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op < OP_FIRST || op > OP_LAST) return;
  // Must come before data_of, since the data does not exist until open has run.
  if (op == CDP_OP_OPEN) return open(ctx);
  notam_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_NOTAM_RQST: compose(ctx, d); break;
    case CDP_OP_DRAW:
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_SKEY: close_page(ctx); break;
    default: break;
  }
}
