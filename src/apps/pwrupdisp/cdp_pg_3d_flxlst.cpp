// The popup list page ("LIST PAGE"): opened by a list selector, it measures the selector's items,
// places a framed window of up to ten rows below, above or beside the selector, shows the items
// in a scrolling list field and tells the opener what the pilot did: the selection moved, an
// item chosen with ENT, or the list left with CLR or FMS PRESS.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_vec.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_3d_flxlst";

// The row part of a window is (item_h + 1) * rows and these sizes are added around it, so LIST_Y,
// the anchors and the extra sizes have to be changed together.
enum : int32_t {
  WND_EXTRA_H = 33,      // frame and margins around the rows
  WND_EXTRA_W = 28,
  BAR_EXTRA_W = 9,
  BELOW_GAP = 4,
  EDGE_GAP = 2,
  LOW_MARGIN = 26,       // kept free at the display's bottom (but by task 1)
  LIST_Y = 19,
  ANCHOR_LEFT = 16,
  ANCHOR_CENTRE = 15,
  ANCHOR_RIGHT = 14,
  STYLE_NARROWER = 4,
  TASK_AUX = 1,
};
enum : uint32_t { ROW_BAR_COLOUR = 0xFF000000u, FRAMED = 1, STYLE_WIDTH_WORD = 4, KEY_FMS_PRESS = 40 };
enum : uint32_t { MSG_CANCEL_LEN = 8, MSG_MOVED_LEN = 12, MSG_CHOSEN_LEN = 16 };

// The page data: the window, the background and list descriptor lists (each descriptor followed
// by its position and the list end), the list's state, the row descriptor, the style copies, the
// selector and what the placement found.
struct flxlst_data {
  int16_t h, w, x, y;
  cdp_fld_wnd_frame_desc bg;
  uint32_t bg_pos, bg_end;
  cdp_fld_3d_xlist_desc list;
  uint32_t list_pos, list_end;
  cdp_fld_3d_xlist_state state;
  uint32_t row_desc[3];
  alignas(8) uint8_t slots[CDP_FLD_3D_SLOTS][CDP_FLD_3D_SLOT_SIZE];
  const cdp_fld_3d_sel_desc* sel_desc;
  cdp_fld_3d_sel_data* sel_data;
  // Both start at zero and grow while the items are measured; item_w is later replaced by the
  // width the placement allows, which is smaller when the list is wider than its area.
  int32_t item_h, item_w;
  int32_t rows;
  uint8_t scroll;
  // The item that was current when the popup opened; it stays fixed while state.cur moves, and the
  // chosen message carries both.
  int32_t open_idx;
  // A page reference, not a pointer: it is turned back into a page on closing, and the result is
  // checked for null.
  uint32_t opener;
};
// The frame is drawn from the address of bg alone, so its position and list end are found by
// stepping through memory; padding or a new member between them would be read as the position.
static_assert(offsetof(flxlst_data, bg_pos) == offsetof(flxlst_data, bg) + 12, "the frame's position follows it");
static_assert(offsetof(flxlst_data, list_pos) == offsetof(flxlst_data, list) + sizeof(cdp_fld_3d_xlist_desc),
              "the list's position follows it");

template <typename T>
T* ptr_of(uint32_t ref) {
  // The request carries 32-bit references, so the selector's descriptor and data must lie at
  // addresses that fit in 32 bits.
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ref));
}

uint16_t key_code(const cdp_msg* m) { return cdp_fld_key_code(m); }

// A style descriptor copied into a slot, its list end after its position; a text style gets the
// box width.
void copy_style(uint8_t* slot, const void* style, float width) {
  // Clearing first leaves type 0 in the slot when there is no style or it does not fit, and gives
  // a copied style the position word 0.
  memset(slot, 0, CDP_FLD_3D_SLOT_SIZE);
  if (!style) return;
  uint32_t type = 0;
  memcpy(&type, style, sizeof type);
  const uint32_t n = cdp_fld_type_get(type)->hdr_size;
  // The position and the list end take 8 bytes after the descriptor, so one of up to 44 bytes fits
  // a 52-byte slot.
  if (n == 0 || n + 8 > CDP_FLD_3D_SLOT_SIZE) return;
  memcpy(slot, style, n);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(slot + n + 4, &end, sizeof end);
  // Word 4 is at byte 16 of the copy; the opener's own style, which several items may share, is
  // left unchanged.
  if ((type & CDP_FLD_TYPE_MASK) == CDP_FLD_STYLE_TXT) memcpy(slot + STYLE_WIDTH_WORD * 4, &width, sizeof width);
}

// Item n's row record: six zero bytes, the slot of its style and its text.
void copy_item(flxlst_data* d, int32_t n, void* rec) {
  // Slots follow the visible row: with top 5, item 7 goes to slot 3. Items outside the window are
  // clamped to slots 1 to 11, so slot 0 stays with the measuring, but such items can share a slot
  // with another one.
  int32_t slot = n - d->state.top + 1;
  if (slot < 1) slot = 1;
  if (slot > int32_t{CDP_FLD_3D_SLOTS} - 1) slot = CDP_FLD_3D_SLOTS - 1;
  copy_style(d->slots[slot], cdp_fld_3d_sel_style(d->sel_desc, d->sel_data, n), static_cast<float>(d->item_w - STYLE_NARROWER));
  // The record points into the slot, not at a style of its own, so it describes this item only
  // until the slot is filled again. With use_pos 0 the item is drawn at the position the list
  // gives its row.
  cdp_fld_pos_rec r = {0, 0, 0, 0, d->slots[slot], d->sel_data->items[n]};
  memcpy(rec, &r, sizeof r);
}

// The list calls this through its descriptor with state.owner as the owner. For an index outside
// the items rec is left unwritten; a disabled item still gets its record, so that it can be shown.
uint8_t cdp_pg_3d_flxlst_item(void* owner, int32_t n, void* rec) {
  auto* d = static_cast<flxlst_data*>(owner);
  if (!d || !d->sel_data || n < 0 || n >= d->sel_data->count) return CDP_ITEM_NONE;
  copy_item(d, n, rec);
  return d->sel_data->enbl && d->sel_data->enbl[n] == 0 ? CDP_ITEM_DSBL : CDP_ITEM_ENBL;
}

// The largest item: each measured in slot 0 with its own text width.
void cdp_pg_3d_flxlst_measure(cdp_ctx* ctx, flxlst_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_MEASURE;
  for (int32_t i = 0; i < d->sel_data->count; ++i) {
    copy_style(d->slots[0], cdp_fld_3d_sel_style(d->sel_desc, d->sel_data, i), 0.0f);
    const cdp_fld_pos_rec r = {0, 0, 0, 0, d->slots[0], d->sel_data->items[i]};
    // An item whose handler does not answer the measuring then counts as 0 by 0 instead of
    // repeating the extent of the item before it.
    memset(ctx->fld_extent, 0, sizeof ctx->fld_extent);
    cdp_fld_3d_call_at(ctx, d->row_desc, 0, &r, &m);
    // The extent's far corner is inclusive for a bitmap: one 20 high at y 0 ends at 19 and gives
    // 19 here. The row pitch adds the missing 1.
    const int32_t h = ctx->fld_extent[3] - ctx->fld_extent[1], w = ctx->fld_extent[2] - ctx->fld_extent[0];
    if (h > d->item_h) d->item_h = h;
    if (w > d->item_w) d->item_w = w;
  }
}

int32_t anchor_x(const flxlst_data* d) {
  // With item_w 100 the list stands at x 16 for left, 65 for centred and 114 for right alignment,
  // the last for both 8 and 12.
  switch (d->sel_desc->flags & CDP_SEL_ALIGN_MASK) {
    case 0:
      return ANCHOR_LEFT;
    case 4:
      return d->item_w / 2 + ANCHOR_CENTRE;
    default:
      return d->item_w + ANCHOR_RIGHT;
  }
}

// Runs after the placement, because the rows, the scroll flag and the item width it uses are the
// placed ones.
void cdp_pg_3d_flxlst_set_list(flxlst_data* d) {
  cdp_fld_3d_xlist_desc& l = d->list;
  l.type = CDP_FLD_3D_XLIST;
  // The bar is either always shown or absent: the placement has already decided it and reserved
  // the width, so the list must not decide for itself.
  l.flags = static_cast<uint8_t>((d->scroll ? 2 : 0) | (d->sel_desc->flags & CDP_SEL_ITEM_KEYS ? 0 : CDP_XLIST_OWN_STEPS));
  l.rec_size = sizeof(cdp_fld_pos_rec);
  l.row_desc = d->row_desc;
  l.item = cdp_pg_3d_flxlst_item;
  l.rows = static_cast<uint16_t>(d->rows);
  // The same pitch as in fits_v; if they differ, the rows no longer match the window height.
  l.pitch = static_cast<uint16_t>(d->item_h + 1);
  l.bar_x = 0;
  l.bar_colour = ROW_BAR_COLOUR;
  d->list_pos = cdp_fld_3d_pos_word(anchor_x(d), LIST_Y);
  d->list_end = CDP_FLD_LIST_END;
  d->bg = {0x07, FRAMED, d->sel_desc->bg};
  d->bg_pos = 0;
  d->bg_end = CDP_FLD_LIST_END;
}

// The area the popup may use: the requesting page, or the whole display.
void area_of(const cdp_ctx* ctx, const flxlst_data* d, const cdp_page_inst* opener, cdp_pg_3d_flxlst_plc_in* in) {
  if ((d->sel_desc->flags & CDP_SEL_IN_PAGE) && opener) {
    in->left = opener->x;
    in->top = opener->y;
    // Right is exclusive and bottom inclusive: a page at (100, 50) of 200 by 400 gives right 300
    // and bottom 449. area_w and area_h depend on this difference.
    in->right = opener->x + opener->w;
    in->bottom = opener->y + opener->h - 1;
  } else {
    in->left = 0;
    in->top = 0;
    in->right = ctx->page_w;
    in->bottom = ctx->page_h - 1;
  }
  in->lowest = in->bottom;
  // Limits only the placement below the selector; the other modes use top and bottom. On a display
  // 600 high the limit is 574.
  if (ctx->task_id != TASK_AUX && in->lowest > ctx->page_h - LOW_MARGIN) in->lowest = ctx->page_h - LOW_MARGIN;
}

void send_to_opener(cdp_ctx* ctx, const flxlst_data* d, uint16_t op, uint32_t len, int32_t a, int32_t b) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.page = d->opener;
  // Two 16-bit values, low byte first: b = 300 gives data[2] = 0x2C and data[3] = 0x01. The
  // power-up page reads the chosen index from these two bytes. The length counts the 8 bytes
  // before the data.
  m.data[0] = static_cast<uint8_t>(a);
  m.data[1] = static_cast<uint8_t>(a >> 8);
  m.data[2] = static_cast<uint8_t>(b);
  m.data[3] = static_cast<uint8_t>(b >> 8);
  cdp_main_send_msg_first(ctx, &m, len);
}

// Callers do not use d after this call, so anything to be sent or stored comes before it. d is
// null when the request was refused before the page data existed.
void close(cdp_ctx* ctx, flxlst_data* d) {
  cdp_page_inst* opener = d ? cdp_main_page_of(d->opener) : nullptr;
  if (opener) opener->app_a[CDP_PG_POPUP_OPEN] = 0;
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->redraw = 1;
}

// The selector is drawn again on its page, with the cursor of the page under the popup, so that
// it shows its highlight while the popup is open.
void show_selector(cdp_ctx* ctx, cdp_page_inst* opener) {
  if (!opener || !opener->fld_desc || opener->fld_sel >= opener->fld_cnt || !opener->fld_desc[opener->fld_sel]) return;
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_OP_DRAW;
  // The field has to run with its own page as the current one; the popup is put back afterwards
  // because it is still the page being handled.
  cdp_page_inst* was = ctx->cur;
  ctx->cur = opener;
  ctx->fld_covered_focus = 1;
  cdp_fld_utl_call_fld(ctx, &draw, opener->fld_desc[opener->fld_sel],
                       opener->fld_state ? opener->fld_state[opener->fld_sel] : nullptr);
  ctx->fld_covered_focus = 0;
  ctx->cur = was;
}

// A request that names no usable selector closes the popup again.
bool rqst_ok(const popup_list_rqst_msg* m) {
  const auto* desc = ptr_of<const cdp_fld_3d_sel_desc>(m->desc);
  const auto* data = ptr_of<const cdp_fld_3d_sel_data>(m->data);
  return desc && data && data->count > 0 && data->items && data->style;
}

void cdp_pg_3d_flxlst_build(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  popup_list_rqst_msg m;
  memcpy(&m, ctx->msg, sizeof m);
  // A second request to an open popup changes nothing.
  if (p->data) return;   // built already
  if (!rqst_ok(&m)) {
    UTL_rpt_err(SRC, __LINE__, 0, "popup request without a list");
    close(ctx, nullptr);
    return;
  }
  auto* d = static_cast<flxlst_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(flxlst_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->sel_desc = ptr_of<const cdp_fld_3d_sel_desc>(m.desc);
  d->sel_data = ptr_of<cdp_fld_3d_sel_data>(m.data);
  cdp_page_inst* opener = p->below;
  d->opener = cdp_main_page_ref(opener);
  const int32_t count = d->sel_data->count;
  // An index outside the items, such as -1, opens the list on item 0; count is at least 1 here, so
  // that item exists.
  d->open_idx = d->sel_data->index < 0 || d->sel_data->index >= count ? 0 : d->sel_data->index;
  d->rows = count;
  d->row_desc[0] = CDP_FLD_POS_ITEM;
  d->row_desc[1] = 0;
  d->row_desc[2] = CDP_FLD_LIST_END;
  // Needs the row descriptor set above, and comes before the placement, which works from the
  // largest item.
  cdp_pg_3d_flxlst_measure(ctx, d);

  cdp_pg_3d_flxlst_plc_in in;
  area_of(ctx, d, opener, &in);
  in.x1 = m.x1, in.y1 = m.y1, in.x2 = m.x2, in.y2 = m.y2;
  in.count = count;
  in.item_h = d->item_h;
  in.item_w = d->item_w;
  cdp_pg_3d_flxlst_plc out;
  if (!cdp_pg_3d_flxlst_place(&in, &out)) {
    close(ctx, d);
    return;
  }
  d->x = static_cast<int16_t>(out.x), d->y = static_cast<int16_t>(out.y);
  d->w = static_cast<int16_t>(out.w), d->h = static_cast<int16_t>(out.h);
  d->rows = out.rows;
  d->scroll = out.scroll;
  d->item_w = out.item_w;
  cdp_pg_3d_flxlst_set_list(d);

  cdp_cnvs_utl_set_page_wnd(ctx, d->x, d->y, d->w, d->h, CDP_WND_KRNL);
  p->fld_desc[0] = &d->list;
  p->fld_desc[1] = nullptr;
  p->fld_state[0] = &d->state;
  p->fld_flags[0] = CDP_FLD_FLAG_REG;
  d->state.count = count;
  // The list starts with the current item in its top row. The state is complete before the open
  // event below, which works on it.
  d->state.cur = d->state.top = d->open_idx;
  d->state.owner = d;

  p->fld_sel = 0;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  cdp_msg create;
  memset(&create, 0, sizeof create);
  create.op = CDP_FLD_EV_OPEN;
  cdp_fld_3d_call_at(ctx, &d->list, d->list_pos, &d->state, &create);
  ctx->redraw = 1;
  show_selector(ctx, opener);
}

void cdp_pg_3d_flxlst_draw(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<flxlst_data*>(p->data);
  if (!d || p->window == -1) return;
  cdp_cnvs_utl_sel_page(ctx, p);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = ctx->msg->op;
  // The frame goes first so that the rows are drawn over it.
  cdp_fld_draw_all(ctx, &m, &d->bg, nullptr, nullptr, CDP_FLD_NO_CRSR);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  ctx->redraw = 1;
}

uint8_t current_avail(flxlst_data* d) {
  // Only the availability is wanted and the record is dropped, but the provider writes one, so it
  // needs room and the alignment of its pointers.
  alignas(8) uint8_t rec[CDP_XLIST_REC_MAX];
  return cdp_fld_3d_xlist_fetch(&d->list, &d->state, d->state.cur, rec);
}

void cdp_pg_3d_flxlst_key(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<flxlst_data*>(p->data);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!d) return;   // keys before the request has built the popup are ignored
  const uint16_t code = key_code(ctx->msg);
  // Taken before the list sees the key, since that can change cur; the comparison below tells a
  // real move from a knob turn at the end of the list.
  const int32_t before = d->state.cur;
  // ENT is kept from the list field because the choice is made here.
  if (code != CDP_KEY_ENT) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  switch (code) {
    case CDP_KEY_CLR:
    case KEY_FMS_PRESS:
      send_to_opener(ctx, d, CDP_OP_POPUP_CANCEL, MSG_CANCEL_LEN, 0, 0);
      close(ctx, d);
      break;
    case CDP_KEY_ENT:
      // ENT on a disabled item does nothing and leaves the popup open.
      if (current_avail(d) != CDP_ITEM_ENBL) break;
      send_to_opener(ctx, d, CDP_OP_POPUP_CHOSEN, MSG_CHOSEN_LEN, d->open_idx, d->state.cur);
      d->sel_data->index = static_cast<int16_t>(d->state.cur);
      close(ctx, d);
      break;
    case CDP_KEY_FMS_VAL:
    case CDP_KEY_FMS_CRSR:
      if (d->state.cur != before && current_avail(d) == CDP_ITEM_ENBL)
        send_to_opener(ctx, d, CDP_OP_POPUP_MOVED, MSG_MOVED_LEN, d->state.cur, 0);
      break;
    default:
      break;
  }
}

int32_t area_h(const cdp_pg_3d_flxlst_plc_in* in) { return in->bottom - in->top + 1; }
int32_t area_w(const cdp_pg_3d_flxlst_plc_in* in) { return in->right - in->left; }
int32_t min_i(int32_t a, int32_t b) { return a < b ? a : b; }

// Whether r rows fit in the mode; the window's y when they do.
bool fits_v(const cdp_pg_3d_flxlst_plc_in* in, int32_t mode, int32_t rows, int32_t* y) {
  // With item_h 23, ten rows need 24 * 10 + 33 = 273. Below a selector ending at y 100 the window
  // starts at 104 and needs lowest to be at least 375; above one starting at 400 it starts at 126.
  // y is written even when the rows do not fit, so it counts only with a true result.
  const int32_t H = (in->item_h + 1) * rows + WND_EXTRA_H;
  switch (mode) {
    case 0:
      *y = static_cast<int32_t>(in->y2) + BELOW_GAP;
      return in->y2 + static_cast<float>(H + EDGE_GAP) <= static_cast<float>(in->lowest);
    case 1:
      *y = static_cast<int32_t>(in->y1) - H - 1;
      return *y >= in->top;
    default:
      *y = in->top + (area_h(in) - H) / 2;
      return H <= area_h(in);
  }
}

}  // namespace

extern "C" {

bool cdp_pg_3d_flxlst_place_v(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out) {
  const int32_t most = min_i(in->count, CDP_FLD_3D_MAX_ROWS), fewest = min_i(in->count, CDP_FLD_3D_MIN_ROWS);
  // The mode is the outer loop, so fewer rows below win over more rows above: 20 items are tried
  // below with 10 down to 4 rows first. With 3 items both limits are 3, and the list is never
  // shortened.
  for (int32_t mode = 0; mode <= 2; ++mode)
    for (int32_t r = most; r >= fewest && r >= 1; --r) {
      int32_t y = 0;
      if (!fits_v(in, mode, r, &y)) continue;
      out->mode = mode;
      out->rows = r;
      out->y = y;
      out->h = (in->item_h + 1) * r + WND_EXTRA_H - 1;
      out->scroll = r < in->count ? 1 : 0;
      return true;
    }
  out->mode = 3;
  UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "popup list fits nowhere");
  return false;
}

void cdp_pg_3d_flxlst_place_h(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out) {
  int32_t W = in->item_w + WND_EXTRA_W + (out->scroll ? BAR_EXTRA_W : 0);
  out->item_w = in->item_w;
  if (W > area_w(in)) {
    // The items give up what the window lacks: item_w 120 with a bar needs 157, and in an area 150
    // wide item_w becomes 113.
    out->item_w -= W - area_w(in);
    out->w = area_w(in);
    out->x = in->left;
    return;
  }
  out->w = W;
  const int32_t x1 = static_cast<int32_t>(in->x1), x2 = static_cast<int32_t>(in->x2);
  if (out->mode < 2) {
    if (x1 + W + EDGE_GAP <= in->right)
      out->x = x1 + EDGE_GAP;
    else if (in->right - W >= in->left)
      out->x = in->right - W;
    else
      out->x = in->left;
    return;
  }
  // A vertically centred window would cover the selector, so it goes beside it. With W 157, right
  // 800 and a selector from 600 to 700, the right side would need 859, so it goes left at 441.
  // Mode 3 here means centred both ways, with a valid placement.
  if (x2 + EDGE_GAP + W <= in->right) {
    out->x = x2 + EDGE_GAP;
  } else if (x1 - W - EDGE_GAP >= in->left) {
    out->x = x1 - W - EDGE_GAP;
  } else {
    out->mode = 3;
    out->x = in->left + (area_w(in) - W) / 2;
  }
}

bool cdp_pg_3d_flxlst_place(const cdp_pg_3d_flxlst_plc_in* in, cdp_pg_3d_flxlst_plc* out) {
  if (!in || !out) return false;
  memset(out, 0, sizeof *out);
  if (in->count <= 0 || !cdp_pg_3d_flxlst_place_v(in, out)) return false;
  // Comes second because the width depends on the scroll flag and the x on the mode, both set by
  // the vertical placement.
  cdp_pg_3d_flxlst_place_h(in, out);
  return true;
}

void cdp_pg_3d_flxlst_hndlr(cdp_ctx* ctx) {
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      ctx->redraw = 1;   // not built until the request comes
      break;
    case CDP_OP_POPUP_RQST:
      cdp_pg_3d_flxlst_build(ctx);
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      cdp_pg_3d_flxlst_draw(ctx);
      break;
    case CDP_OP_KEY:
      cdp_pg_3d_flxlst_key(ctx);
      break;
    default:
      break;
  }
}

}  // extern "C"
