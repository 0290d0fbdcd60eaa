// The scrolling list (type 100): one item field repeated over a window of rows, each row's item
// state filled by the page's callback, with a cursor row that keys go to, row bars and a scroll
// bar. Items the callback marks as passed over (answer 2) are skipped by the cursor; a row
// without an item (answer 0) pulls the window back over the items. A pop-up list's choice goes to
// the cursor row's item.
#include <algorithm>
#include <cstring>

#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"
#include "cdp_mem.h"

// The list's run-time record, allocated from the task pool when its page opens.
struct cdp_fld_list_rt {
  uint8_t** rows;  // one item-state buffer per visible row
  // The row count at open. cdp_fld_list_crsr_row is given no descriptor and checks its index
  // against this.
  int32_t rows_n;
  uint8_t* flags;  // the callback's last answer per row
  uintptr_t base;  // the page's item states: cursor item pointer - cursor x item size
  cdp_fld_scrl_bar_state bar;
  int16_t bar_x, bar_y, bar_h;
  // Left, top, right and bottom of all the rows together, worked out at open and handed back
  // unchanged when the list is measured.
  int16_t ext[4];
  int16_t item_h;
  int16_t crsr_row;
  // Zero asks the next update to move the cursor off a passed-over row; it is zero after open, and
  // move clears it again at the top of the list.
  uint8_t settled;
  // Set when the list is scrolled from outside, so that the next update sends the entry position
  // to the cursor row as well.
  uint8_t redraw_crsr;
  cdp_fld_list_item_fn fill;
  uint16_t item_size;
};

namespace {

enum : uint8_t { NO_ITEM = 0, ITEM = 1, PASSED_OVER = 2 };
constexpr uint8_t ITEM_DIMMED = 0x4;
constexpr uint32_t ITEM_FLAG_BYTE = 4;
constexpr int32_t BAR_GAP = 2;
constexpr uint32_t GRP_TYPE = 87;
constexpr uint16_t EV_SEL_CHOICE = 0x8047;  // a pop-up list's choice

struct list {
  cdp_ctx* ctx;
  const cdp_fld_list_desc* d;
  cdp_fld_list_state* st;
  // Null until the open event has allocated the record.
  cdp_fld_list_rt* rt;
  int16_t x, y;  // the item's position in row 0
  int32_t rows;
};

// The callback's answer for an index, filling buf; indexes outside the items have none.
uint8_t ask(const list& l, int32_t index, uint8_t* buf) {
  // The callback is asked only about 0..count - 1 and need not check the range itself. When it is
  // not asked, buf keeps what it held.
  if (index < 0 || index >= l.st->count || !l.d->fill) return NO_ITEM;
  return l.d->fill(l.ctx, buf, index);
}

// A scratch item buffer for questions about indexes outside the window, from the task pool.
struct scratch {
  uint8_t* buf;
  explicit scratch(const list& l)
      : buf(static_cast<uint8_t*>(cdp_mem_alloc_for_ptrs(l.ctx, l.d->item_size ? l.d->item_size : 4))) {}
  // Given back when the scratch goes out of scope, so each one lives only as long as the block
  // that asks the questions.
  ~scratch() { cdp_mem_free_to(buf); }
};

uint8_t fill_row(const list& l, int32_t row) {
  // The buffer and the answer must change together, as drawing and keys trust the flag to describe
  // the buffer. The row must be within 0..rows - 1; that is not checked here.
  l.rt->flags[row] = ask(l, l.st->first + row, l.rt->rows[row]);
  return l.rt->flags[row];
}

void fill_all(const list& l) {
  for (int32_t i = 0; i < l.rows; ++i) fill_row(l, i);
}

void entry_pos(const list& l, int32_t row, uint8_t at) {
  // Rows that are empty or passed over cannot hold the cursor and get no entry position.
  if (l.rt->flags[row] != ITEM) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_ENTRY_POS;
  m.data[0] = at;
  cdp_fld_call_at(l.ctx, l.d->item, l.x, int16_t(l.y + row * l.d->row_h), l.rt->rows[row], &m);
}

void keep_crsr_item(const list& l) {
  // The row buffers are only copies for display, while this pointer leads into the page's own
  // array. With 12-byte items and the cursor at 3 when the page opened, base is the opening
  // pointer less 36; at cursor 5 the result is base + 60, two items further on.
  l.st->crsr_item = reinterpret_cast<void*>(l.rt->base + uintptr_t(intptr_t(l.st->crsr) * l.d->item_size));
}

// The result may be negative or beyond the last row, so callers test it before using it as a row
// index.
int32_t crsr_row(const list& l) { return l.st->crsr - l.st->first; }

// The rows drawn: bars, items and the scroll bar.
void draw_rows(const list& l, const cdp_msg* msg) {
  cdp_ctx* ctx = l.ctx;
  // Both focus values are kept here, cleared for each row and set again only for the cursor row.
  // Otherwise every row would draw as focused.
  const uint8_t focus = ctx->fld_actv, covered = ctx->fld_covered_focus;
  const uint16_t opts = l.d->opts, pal = opts & CDP_LIST_PAL_MASK;
  const uint16_t bars = opts & CDP_LIST_ROWS_MASK;
  const uint16_t bar_style = uint16_t(pal | pal << 5 | CDP_BOX_FLAT << CDP_BOX_SHADE_SHIFT);
  const int32_t cr = crsr_row(l);
  for (int32_t i = 0; i < l.rows; ++i) {
    const uint8_t f = l.rt->flags[i];
    ctx->fld_actv = ctx->fld_covered_focus = 0;
    if (bars == CDP_LIST_ROWS_ALL || (bars == CDP_LIST_ROWS_EMPTY && f == NO_ITEM))
      cdp_fld_box_pal_draw(ctx, l.rt->ext[0], int16_t(l.rt->ext[1] + i * l.d->row_h),
                           int16_t(l.rt->bar_x - BAR_GAP - l.rt->ext[0]), int16_t(l.d->row_h), bar_style);
    if (f == NO_ITEM) continue;
    if (i == cr) {
      ctx->fld_actv = focus;
      ctx->fld_covered_focus = covered;
    }
    // The size test keeps the write inside the row's buffer, since an item of four bytes or fewer
    // has no flag byte.
    if (f == PASSED_OVER && l.d->item_size > ITEM_FLAG_BYTE) l.rt->rows[i][ITEM_FLAG_BYTE] |= ITEM_DIMMED;
    cdp_fld_call_at(ctx, l.d->item, l.x, int16_t(l.y + i * l.d->row_h), l.rt->rows[i], msg);
  }
  // The context is shared with the page's other fields, so the focus goes back to what the caller
  // had set.
  ctx->fld_actv = focus;
  ctx->fld_covered_focus = covered;
  const uint16_t sb = opts & CDP_LIST_BAR_MASK;
  const bool more = l.st->count > l.rows;
  l.rt->bar = {l.st->count, uint16_t(l.rows), uint16_t(l.st->first < 0 ? 0 : l.st->first)};
  if (sb == CDP_LIST_BAR_ALWAYS || (sb == CDP_LIST_BAR_NEEDED && more)) {
    cdp_fld_scrl_bar_draw(l.rt->bar_x, l.rt->bar_y, CDP_FLD_SCRL_BAR_W, l.rt->bar_h, ctx, &l.rt->bar);
  } else if (sb == CDP_LIST_BAR_NEEDED) {
    // When all the items fit, the bar's place is filled with the list's colour, which wipes a bar
    // left from a time when there were more items.
    GFX_ctx* c = &ctx->cnvs;
    cdp_fld_cnvs_keep keep(c);
    cdp_fld_set_fill(c, cdp_fld_pal(pal), cdp_fld_pal(pal));
    GFX_fill_rect(c, l.rt->bar_x, l.rt->bar_y, CDP_FLD_SCRL_BAR_W, l.rt->bar_h);
  }
}

uint32_t open(const list& l, const cdp_msg* msg) {
  cdp_ctx* ctx = l.ctx;
  auto* rt = static_cast<cdp_fld_list_rt*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_list_rt)));
  memset(rt, 0, sizeof *rt);
  // At least one element is asked for even when the list has no rows, so the pool never gets a
  // request for zero bytes.
  rt->rows = static_cast<uint8_t**>(cdp_mem_alloc_for_ptrs(ctx, uint32_t(sizeof(uint8_t*) * (l.rows ? l.rows : 1))));
  rt->flags = static_cast<uint8_t*>(cdp_mem_alloc(ctx, uint32_t(l.rows ? l.rows : 1)));
  for (int32_t i = 0; i < l.rows; ++i) {
    rt->rows[i] = static_cast<uint8_t*>(cdp_mem_alloc_for_ptrs(ctx, l.d->item_size ? l.d->item_size : 4));
    memset(rt->rows[i], 0, l.d->item_size ? l.d->item_size : 4);
    rt->flags[i] = NO_ITEM;
  }
  rt->fill = l.d->fill;
  rt->item_size = l.d->item_size;
  rt->rows_n = l.rows;
  l.st->rt = rt;
  // The opening pair of cursor and item pointer fixes where the page's array starts, so this must
  // run before either of them changes.
  rt->base = reinterpret_cast<uintptr_t>(l.st->crsr_item) - uintptr_t(intptr_t(l.st->crsr) * l.d->item_size);
  list ll = l;
  // The list passed in still carries the old record pointer, and fill_row writes through it, so a
  // copy with the new record is used.
  ll.rt = rt;
  // One item measured gives the rows' extent.
  if (l.rows > 0) fill_row(ll, 0);
  int16_t r[4];
  cdp_fld_measure_at(ctx, l.d->item, l.x, l.y, l.rows > 0 ? rt->rows[0] : nullptr, r);
  rt->item_h = int16_t(r[3] - r[1] + 1);
  rt->ext[0] = r[0];
  rt->ext[1] = r[1];
  rt->ext[2] = r[2];
  rt->ext[3] = int16_t(r[1] + (l.rows - 1) * l.d->row_h + rt->item_h);
  rt->bar_y = rt->ext[1];
  rt->bar_h = int16_t(rt->ext[3] - rt->ext[1] + 1);
  uint32_t type;
  memcpy(&type, l.d->item, sizeof type);
  // Group items get the open message in each row with that row's own buffer. Row 0 has been filled
  // by now, and the others are still zero.
  if ((type & CDP_FLD_TYPE_MASK) == GRP_TYPE)
    for (int32_t i = 0; i < l.rows; ++i)
      cdp_fld_call_at(ctx, l.d->item, l.x, int16_t(l.y + i * l.d->row_h), rt->rows[i], msg);
  return CDP_FLD_TAKEN;
}

// The window after a draw's refill: moved down past rows above the cursor without an item, or
// up over the items before it when rows below are empty.
void settle_window(const list& l) {
  const int32_t cr = crsr_row(l);
  if (cr >= 0 && cr < l.rows) fill_row(l, cr);
  bool moved_down = false;
  for (int32_t i = cr - 1; i >= 0; --i)
    if (fill_row(l, i) == NO_ITEM) {
      // The search runs upwards from the cursor and stops at the nearest gap. With first 0, the
      // cursor in row 4 and row 1 empty, the window starts at 2 and the cursor item moves to row
      // 2.
      l.st->first = int16_t(l.st->first + i + 1);
      moved_down = true;
      break;
    }
  if (!moved_down) {
    scratch s(l);
    for (int32_t i = cr + 1; i < l.rows; ++i) {
      if (fill_row(l, i) != NO_ITEM) continue;
      // The window goes back by at most the number of rows from the first empty one down: with 5
      // rows and row 3 empty, by two. It stops sooner at index 0 or at an index without an item.
      for (int32_t k = 0; k < l.rows - i && l.st->first > 0 && ask(l, l.st->first - 1, s.buf) != NO_ITEM; ++k)
        l.st->first = int16_t(l.st->first - 1);
      break;
    }
  }
  // The rows were filled for the old window start, so all of them are filled again.
  fill_all(l);
}

// Moves the cursor by n items; the number of items moved.
int32_t move(const list& l, int32_t n) {
  if (n == 0 || l.st->count == 0) return 0;
  const int32_t d = n > 0 ? 1 : -1, from = l.st->crsr;
  // Noted before anything moves, as the test after the search needs the old position.
  const bool at_top = from == l.st->first;
  int32_t left = n > 0 ? n : -n, idx = from, to = from, moved = 0;
  bool passed = false;
  uint8_t a = NO_ITEM;
  {
    // The search looks at items that may be outside the window, and using a row buffer for that
    // would spoil what the row shows.
    scratch s(l);
    for (int32_t guard = 0; left > 0 && guard <= l.st->count + 1; ++guard) {
      idx += d;
      a = ask(l, idx, s.buf);
      if (a == NO_ITEM) break;
      // Only selectable items use up a step. With item 1 passed over, one step down from item 0
      // ends on item 2 and counts as one item moved.
      if (a == ITEM) {
        to = idx;
        --left;
        ++moved;
        passed = false;
      } else {
        passed = true;
      }
    }
  }
  // Going up from the top row with only passed-over items left, the cursor goes to index 0 so that
  // those items scroll into view. With item 0 passed over and first and cursor at 1, both become
  // 0; the cleared flag makes the next update put the cursor back on item 1, with item 0 still
  // showing.
  if (d < 0 && a == NO_ITEM && passed && at_top) {
    to = std::max<int32_t>(idx, 0);
    l.rt->settled = 0;
    if (to != from) moved = moved ? moved : 1;
  }
  if (to == from) return 0;
  l.st->crsr = int16_t(to);
  const int32_t first = l.st->first;
  // Moving down enters the new row at its first place and moving up at its last, so the cursor
  // runs on through the items in order.
  uint8_t rows_at = d > 0 ? CDP_FLD_ENTRY_LAST : CDP_FLD_ENTRY_FIRST;
  uint8_t crsr_at = d > 0 ? CDP_FLD_ENTRY_FIRST : CDP_FLD_ENTRY_LAST;
  if (to < first) {
    l.st->first = int16_t(to);
    rows_at = CDP_FLD_ENTRY_FIRST;
    crsr_at = CDP_FLD_ENTRY_LAST;
  } else if (to >= first + l.rows) {
    // Scrolls just far enough to make the new item the last row: item 7 with 5 rows gives a window
    // from 3.
    l.st->first = int16_t(to - l.rows + 1);
    rows_at = CDP_FLD_ENTRY_LAST;
    crsr_at = CDP_FLD_ENTRY_FIRST;
  }
  if ((l.d->opts & CDP_LIST_CENTRE) && l.st->count > l.rows)
    cdp_fld_list_scroll_to(l.st, l.st->crsr, uint16_t(l.rows), 1, 1);
  // The scroll call above sets this flag, but the cursor row gets its entry position below, and a
  // second one at the next update would undo the direction chosen here.
  l.rt->redraw_crsr = 0;
  const int32_t cr = crsr_row(l);
  if (l.st->first != first) {
    fill_all(l);
    for (int32_t i = 0; i < l.rows; ++i)
      if (i != cr) entry_pos(l, i, rows_at);
  } else if (cr >= 0 && cr < l.rows) {
    fill_row(l, cr);
  }
  if (cr >= 0 && cr < l.rows) entry_pos(l, cr, crsr_at);
  keep_crsr_item(l);
  return moved;
}

uint32_t update(const list& l, const cdp_msg* msg) {
  cdp_fld_list_state* st = l.st;
  if (st->crsr >= st->count) {
    // When items have gone, the window moves by the same amount as the cursor, which keeps its row
    // if there is room. From 10 items to 7, cursor 9 and first 5 become 6 and 2. With no items the
    // cursor becomes -1, and the test below sets it to 0 once there are items again.
    const int32_t by = st->crsr - (st->count - 1);
    st->crsr = int16_t(st->count - 1);
    st->first = int16_t(std::max<int32_t>(st->first - by, 0));
  }
  if (st->crsr < 0 && st->count > 0) st->crsr = 0;
  fill_all(l);
  const int32_t cr = crsr_row(l);
  // Rows above the cursor are set to be entered at their last place and rows below at their first.
  // The cursor row is left alone unless the list was scrolled from outside, so the user's place in
  // it survives an update.
  for (int32_t i = 0; i < l.rows; ++i) {
    if (i < cr)
      entry_pos(l, i, CDP_FLD_ENTRY_LAST);
    else if (i > cr || l.rt->redraw_crsr)
      entry_pos(l, i, CDP_FLD_ENTRY_FIRST);
  }
  l.rt->redraw_crsr = 0;
  if (!l.rt->settled) {
    // Set before the move, so this happens once. A downward move does not clear the flag.
    l.rt->settled = 1;
    if (cr >= 0 && cr < l.rows && l.rt->flags[cr] == PASSED_OVER) move(l, 1);
  }
  keep_crsr_item(l);
  draw_rows(l, msg);
  return CDP_FLD_TAKEN;
}

bool moves_cursor(uint16_t key) { return key == CDP_KEY_ENT || key == CDP_KEY_FMS_VAL || key == CDP_KEY_FMS_CRSR; }

uint32_t key(const list& l, const cdp_msg* msg) {
  uint32_t r = CDP_FLD_NOT_TAKEN;
  const int32_t cr = crsr_row(l);
  const bool on_item = cr >= 0 && cr < l.rows && l.rt->flags[cr] != NO_ITEM;
  // Normally the item sees the key first and the list moves only if the item does not take it.
  // With CDP_LIST_KEYS_FIRST the item is not asked at all.
  if (!(l.d->opts & CDP_LIST_KEYS_FIRST) && on_item)
    r = cdp_fld_call_at(l.ctx, l.d->item, l.x, int16_t(l.y + cr * l.d->row_h), l.rt->rows[cr], msg);
  if (r == CDP_FLD_NOT_TAKEN || (l.d->opts & CDP_LIST_KEYS_FIRST)) {
    if (!moves_cursor(cdp_fld_key_code(msg))) return r;
    // A cursor that cannot move, as at either end of the list, leaves the key untaken for the
    // caller.
    if (move(l, cdp_fld_key_steps(msg)) == 0) return CDP_FLD_NOT_TAKEN;
    cdp_msg draw;
    memset(&draw, 0, sizeof draw);
    draw.op = CDP_FLD_EV_DRAW;
    draw_rows(l, &draw);
    return CDP_FLD_TAKEN;
  }
  // The item took the key and may have changed what it shows, so the rows are drawn again although
  // the cursor stays.
  keep_crsr_item(l);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  draw_rows(l, &draw);
  return r;
}

// A pop-up list's choice goes to the cursor row's item, whose cell opened it.
uint32_t choice(const list& l, const cdp_msg* msg) {
  const int32_t cr = crsr_row(l);
  // Without an item under the cursor there is nothing to receive the choice, and it is left
  // untaken.
  if (cr < 0 || cr >= l.rows || l.rt->flags[cr] == NO_ITEM) return CDP_FLD_NOT_TAKEN;
  const uint32_t r = cdp_fld_call_at(l.ctx, l.d->item, l.x, int16_t(l.y + cr * l.d->row_h), l.rt->rows[cr], msg);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  draw_rows(l, &draw);
  return r;
}

}  // namespace

extern "C" int16_t cdp_fld_list_scroll_to(cdp_fld_list_state* st, int16_t index, uint16_t rows, uint8_t centre,
                                          uint8_t force) {
  if (!st) return 0;
  st->crsr = index;
  // An index already in the window leaves the window where it is, unless force is set.
  if (index < st->first || index >= st->first + int32_t(rows) || force) {
    // Centred, index 10 with 5 rows starts the window at 8 and lands in the middle row; with 4
    // rows it starts at 9 and lands in the second.
    int32_t first = centre ? index - (int32_t(rows) + 1) / 2 + 1 : index;
    // The start is held back so that the last window is full. The lower limit of 0 comes second
    // and wins when there are fewer items than rows.
    first = std::min<int32_t>(first, int32_t(st->count) - int32_t(rows));
    st->first = int16_t(std::max<int32_t>(first, 0));
  }
  // The list may be scrolled before its page opens, when there is no record to mark yet.
  if (st->rt) st->rt->redraw_crsr = 1;
  return st->first;
}

extern "C" void* cdp_fld_list_crsr_row(const cdp_fld_list_state* st) {
  if (!st || !st->rt || !st->rt->rows) return nullptr;
  const int32_t r = st->crsr - st->first;
  if (r < 0 || r >= st->rt->rows_n) return nullptr;
  return st->rt->rows[r];
}

extern "C" uint32_t cdp_fld_list_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_list_desc*>(desc);
  auto* st = static_cast<cdp_fld_list_state*>(state);
  if (!ctx || !d || !pos || !st || !d->item) return CDP_FLD_NOT_TAKEN;
  const uint32_t* item_pos = nullptr;
  // Called for the item's own position, which is added to the list's to place row 0.
  if (!cdp_fld_utl_next_desc(d->item, &item_pos, nullptr)) return CDP_FLD_NOT_TAKEN;
  list l{ctx, d, st, st->rt, int16_t(cdp_fld_pos_x(pos) + cdp_fld_pos_x(item_pos)),
         int16_t(cdp_fld_pos_y(pos) + cdp_fld_pos_y(item_pos)), d->rows};
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_OPEN) {
    open(l, msg);
    // open stores the new record in the state, while this copy was made before it existed.
    l.rt = st->rt;
    // Widens the rows to the list's own left edge, so row bars start there even when the item is
    // set further in.
    l.rt->ext[0] = std::min<int16_t>(cdp_fld_pos_x(pos), l.rt->ext[0]);
    l.rt->bar_x = d->bar_x ? int16_t(cdp_fld_pos_x(pos) + d->bar_x) : int16_t(l.rt->ext[2] + BAR_GAP);
    return CDP_FLD_TAKEN;
  }
  // Every other message needs the record, so the list refuses them until it has been opened.
  if (!l.rt) return CDP_FLD_NOT_TAKEN;
  switch (op) {
    case CDP_FLD_EV_DRAW:
      settle_window(l);
      draw_rows(l, msg);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_UPDATE:
      return update(l, msg);
    case CDP_FLD_EV_KEY:
      return key(l, msg);    case EV_SEL_CHOICE:
      return choice(l, msg);
    case CDP_FLD_EV_MEASURE:
      // Answered from the extent kept since open, without asking the items again.
      memcpy(ctx->fld_extent, l.rt->ext, sizeof l.rt->ext);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
