// The scrolling list field (field type 0x26): a window of rows onto a list of items that an item
// provider builds (or an array of records), the current item moved by the knob over the enabled
// items, an optional bar behind the rows and the 3D scroll bar beside them.
#include <cstdlib>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "gdi_gauge.h"
#include "utl_rpt.h"

namespace {

// The state holds a window of fetched records, where row r mirrors item top + r, and drawing and
// keys work from those copies. Opening checks the record size, measures one row and sets the
// created mark, without which other messages are refused. Moves, updates and draws change the top
// or current item and then fetch the rows again, so that the records, current row and scroll bar
// agree. Keys normally go to the current row first, and a step it leaves moves the list.
const char SRC[] = "cdp_fld_3d_xlist";

enum : uint32_t { BAR_W = 7, BAR_GAP = 3, BAR_BEHIND_ITEMS = 0x08, BAR_BEHIND_ALL = 0x10 };

// A list without a row descriptor yields type 0.
uint32_t row_type(const cdp_fld_3d_xlist_desc* d) {
  uint32_t t = 0;
  if (d->row_desc) memcpy(&t, d->row_desc, sizeof t);
  return t & CDP_FLD_TYPE_MASK;
}

// The cap keeps row indexes below the maximum, whatever the descriptor asks for.
int32_t rows_of(const cdp_fld_3d_xlist_desc* d) {
  return d->rows > CDP_FLD_3D_MAX_ROWS ? int32_t{CDP_FLD_3D_MAX_ROWS} : int32_t{d->rows};
}

bool is_step_key(uint16_t code) { return code == CDP_KEY_ENT || code == CDP_KEY_FMS_VAL || code == CDP_KEY_FMS_CRSR; }

// Where row r is drawn: the row descriptor's position plus the field's, r pitches down.
uint32_t row_origin(const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, int32_t r) {
  const uint32_t* rpos = nullptr;
  int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (d->row_desc && cdp_fld_utl_next_desc(d->row_desc, &rpos, nullptr)) {
    x += cdp_fld_pos_x(rpos);
    y += cdp_fld_pos_y(rpos);
  }
  return cdp_fld_3d_pos_word(x, y + r * d->pitch);
}

// Apart from the op the message is zero, so a template row that gets it as a refresh reads group 0
// and returns to its first group.
cdp_msg op_msg(uint16_t op) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  return m;
}

void refresh_rows(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s) {
  const cdp_msg m = op_msg(CDP_OP_ITEM_REFRESH);
  for (int32_t r = 0; r < rows_of(d); ++r)
    if (s->avail[r]) cdp_fld_3d_call_at(ctx, d->row_desc, row_origin(d, pos, r), s->recs[r], &m);
}

// Must run after a change of the top or current item: with top 3 and current 5 the current row
// becomes 2. A current item outside the window gives a row outside the range, which callers test
// for.
void fetch_rows(const cdp_fld_3d_xlist_desc* d, cdp_fld_3d_xlist_state* s) {
  for (int32_t r = 0; r < rows_of(d); ++r) s->avail[r] = cdp_fld_3d_xlist_fetch(d, s, s->top + r, s->recs[r]);
  s->cur_row = s->cur - s->top;
  s->bar_state = {static_cast<uint16_t>(s->count), static_cast<uint16_t>(rows_of(d)), static_cast<int16_t>(s->top)};
}

// The row height and the list's box from the current item's measure; the scroll bar beside it.
void geom(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s) {
  alignas(8) uint8_t rec[CDP_XLIST_REC_MAX];
  const uint32_t o = row_origin(d, pos, 0);
  ctx->fld_extent[0] = ctx->fld_extent[2] = cdp_fld_pos_x(&o);
  ctx->fld_extent[1] = ctx->fld_extent[3] = cdp_fld_pos_y(&o);
  // One item stands for the height of all rows; with no item to measure, the box stays a single
  // point and the height is 1.
  if (cdp_fld_3d_xlist_fetch(d, s, s->cur < 0 ? 0 : s->cur, rec)) {
    const cdp_msg m = op_msg(CDP_FLD_EV_MEASURE);
    cdp_fld_3d_call_at(ctx, d->row_desc, o, rec, &m);
  }
  s->row_h = ctx->fld_extent[3] - ctx->fld_extent[1] + 1;
  s->left = ctx->fld_extent[0];
  s->top_y = ctx->fld_extent[1];
  s->right = ctx->fld_extent[2];
  // The gap below the last row is left out: top 100, 4 rows, pitch 20 and height 16 give 100 + 80
  // - 4 = 176.
  s->bottom = s->top_y + rows_of(d) * d->pitch - (d->pitch - s->row_h);
  // A nonzero bar_x counts from the field's position; zero places the bar just right of the
  // measured row.
  const int32_t bx = d->bar_x ? cdp_fld_pos_x(pos) + d->bar_x : s->right + int32_t{BAR_GAP};
  s->bar = {CDP_FLD_3D_SCRL, float{BAR_W}, static_cast<float>(s->bottom - s->top_y)};
  s->bar_pos = cdp_fld_3d_pos_word(bx, s->top_y);
}

void create(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s) {
  if (d->rec_size == 0 || d->rec_size > CDP_XLIST_REC_MAX || !d->row_desc) {
    UTL_rpt_err(SRC, __LINE__, 0, "list records that do not fit its rows");
    return;
  }
  // On opening, base points at the current item's record; it is moved back to item 0 so that
  // fetches can index from the start. With 12-byte records and current item 3 it moves back 36
  // bytes.
  if (!d->item && s->base) s->base -= static_cast<ptrdiff_t>(d->rec_size) * (s->cur < 0 ? 0 : s->cur);
  fetch_rows(d, s);
  geom(ctx, d, pos, s);
  if (row_type(d) == CDP_FLD_3D_TMPLT) refresh_rows(ctx, d, pos, s);
  s->created = 1;
}

// Rows are drawn from the current one (only) or all; the cursor flags go to the current row.
void draw_rows(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s,
               bool all, uint16_t op) {
  const cdp_msg m = op_msg(op);
  const uint8_t actv = ctx->fld_actv, covered = ctx->fld_covered_focus;
  const uint32_t bars = d->flags & CDP_XLIST_ROW_BARS;
  for (int32_t r = 0; r < rows_of(d); ++r) {
    if (!all && r != s->cur_row) continue;
    ctx->fld_actv = r == s->cur_row ? actv : 0;
    ctx->fld_covered_focus = r == s->cur_row ? covered : 0;
    const float y = static_cast<float>(s->top_y + r * d->pitch);
    // The bar is filled before the row's content, which would otherwise be covered. One mode skips
    // rows without an item, the other fills them too.
    if ((bars == BAR_BEHIND_ITEMS && s->avail[r]) || bars == BAR_BEHIND_ALL)
      gdi_fill_rect_clr(static_cast<float>(s->left), y, static_cast<float>(s->right - 2), y + s->row_h, d->bar_colour);
    if (s->avail[r]) cdp_fld_3d_call_at(ctx, d->row_desc, row_origin(d, pos, r), s->recs[r], &m);
  }
  ctx->fld_actv = actv;
  ctx->fld_covered_focus = covered;
  // The scroll bar is left alone when just the current row is redrawn, since the window has not
  // moved.
  if (all && cdp_fld_3d_xlist_needs_bar(d, s)) {
    const int16_t xy[2] = {cdp_fld_pos_x(&s->bar_pos), cdp_fld_pos_y(&s->bar_pos)};
    cdp_fld_3d_scrl_draw(xy, &s->bar_state, &s->bar);
  }
}

// The window is moved so that it starts with an item and ends with one where the list allows.
void fit_window(const cdp_fld_3d_xlist_desc* d, cdp_fld_3d_xlist_state* s) {
  fetch_rows(d, s);
  // The search goes up from the current row to the nearest empty one and starts the window just
  // below it. With top -2 and current item 1, row 1 is empty, so top becomes 0.
  for (int32_t r = s->cur_row - 1; r >= 0; --r)
    if (!s->avail[r]) {
      s->top += r + 1;
      fetch_rows(d, s);
      break;
    }
  alignas(8) uint8_t rec[CDP_XLIST_REC_MAX];
  // The window moves up one item at a time while its last row is empty and the current item can
  // still move down a row. With 10 items, 4 rows, top 8 and current 9, top goes to 7 and then 6,
  // showing items 6 to 9.
  for (int32_t n = 0; n < rows_of(d) && !s->avail[rows_of(d) - 1] && s->cur_row < rows_of(d) - 1; ++n) {
    if (s->top <= 0 || !cdp_fld_3d_xlist_fetch(d, s, s->top - 1, rec)) break;
    --s->top;
    fetch_rows(d, s);
  }
}

// The list shrank or has no current item yet: the current item is kept within it.
void update(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s) {
  if (s->count > 0 && s->cur >= s->count) {
    // Top moves by the same amount as the current item, which keeps its row unless top stops at 0.
    // If 10 items shrink to 6 with current 8 and top 5, both move by 3, to 5 and 2.
    const int32_t by = s->cur - (s->count - 1);
    s->top = s->top - by < 0 ? 0 : s->top - by;
    s->cur = s->count - 1;
  }
  // -1 stands for no current item; the first item takes over once the list has one.
  if (s->cur == -1 && s->count > 0) s->cur = 0;
  if (s->cur > -1 && s->cur < s->top) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "current item above the window");
    s->top = s->cur;
  }
  fetch_rows(d, s);
  draw_rows(ctx, d, pos, s, true, CDP_FLD_EV_DRAW);
}

// After a move the current row's record is the field's current record; it must hold an item.
void after_move(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s) {
  fetch_rows(d, s);
  if (s->cur_row < 0 || s->cur_row >= rows_of(d) || !s->avail[s->cur_row])
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "current row without an item");
  draw_rows(ctx, d, pos, s, true, CDP_FLD_EV_DRAW);
}

uint32_t key(cdp_ctx* ctx, const cdp_fld_3d_xlist_desc* d, const uint32_t* pos, cdp_fld_3d_xlist_state* s,
             const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  // With own steps set, step keys bypass the row; otherwise the row sees the key first, so a
  // template can go through its groups before the list moves.
  if (!(d->flags & CDP_XLIST_OWN_STEPS) || !is_step_key(code)) {
    uint32_t r = CDP_FLD_NOT_TAKEN;
    if (s->cur_row >= 0 && s->cur_row < rows_of(d) && s->avail[s->cur_row])
      r = cdp_fld_3d_call_at(ctx, d->row_desc, row_origin(d, pos, s->cur_row), s->recs[s->cur_row], msg);
    if (r != CDP_FLD_NOT_TAKEN || !is_step_key(code)) return r;
  }
  const int32_t top = s->top;
  const int32_t moved = cdp_fld_3d_xlist_step(ctx, d, s, cdp_fld_key_steps(msg));
  // Nothing moved, so the key is left for the caller.
  if (moved == 0) return CDP_FLD_NOT_TAKEN;
  if (s->top != top) refresh_rows(ctx, d, pos, s);
  after_move(ctx, d, pos, s);
  return CDP_FLD_TAKEN;
}

}  // namespace

extern "C" {

uint8_t cdp_fld_3d_xlist_fetch(const cdp_fld_3d_xlist_desc* d, const cdp_fld_3d_xlist_state* s, int32_t n,
                               void* rec) {
  // The whole maximum is cleared whatever the record size, so a caller's buffer must be that
  // large; after a failed fetch it holds zeros.
  memset(rec, 0, CDP_XLIST_REC_MAX);
  if (!d || !s || n < 0 || n >= s->count) return CDP_ITEM_NONE;
  // A provider takes precedence over the array and may report items as not enabled; array records
  // always count as enabled.
  if (d->item) return d->item(s->owner, n, rec);
  if (!s->base || d->rec_size > CDP_XLIST_REC_MAX) return CDP_ITEM_NONE;
  memcpy(rec, s->base + static_cast<ptrdiff_t>(d->rec_size) * n, d->rec_size);
  return CDP_ITEM_ENBL;
}

bool cdp_fld_3d_xlist_needs_bar(const cdp_fld_3d_xlist_desc* d, const cdp_fld_3d_xlist_state* s) {
  switch (d->flags & CDP_XLIST_BAR_MASK) {
    case 1:
      // With 8 rows, 8 items show no bar and 9 do.
      return s->count > rows_of(d);
    case 2:
      return true;
    default:
      return false;
  }
}

// Returns the distance in items, not steps. Items that are not enabled are passed over without
// using up a step: from item 0 with item 1 disabled, two steps land on 3 and return 3.
int32_t cdp_fld_3d_xlist_step(cdp_ctx*, const cdp_fld_3d_xlist_desc* d, cdp_fld_3d_xlist_state* s, int32_t step) {
  if (!d || !s || step == 0) return 0;
  const int32_t dir = step > 0 ? 1 : -1;
  int32_t left = std::abs(step), n = s->cur, landed = s->cur;
  alignas(8) uint8_t rec[CDP_XLIST_REC_MAX];
  // Bounded by the list: every pass moves one item towards an end.
  for (int32_t guard = 0; left > 0 && guard <= s->count; ++guard) {
    const uint8_t a = cdp_fld_3d_xlist_fetch(d, s, n + dir, rec);
    // At an end the move stops at the last enabled item reached, even if disabled ones were passed
    // after it.
    if (a == CDP_ITEM_NONE) break;
    n += dir;
    if (a == CDP_ITEM_ENBL) {
      --left;
      landed = n;
    }
  }
  const int32_t moved = std::abs(landed - s->cur);
  s->cur = landed;
  const int32_t rows = rows_of(d);
  if (s->cur < s->top) s->top = s->cur;
  // The window scrolls just far enough: with 4 rows, top 0 and current 5, top becomes 2.
  if (s->cur > s->top + rows - 1) s->top = s->cur - rows + 1;
  fetch_rows(d, s);
  return moved;
}

uint32_t cdp_fld_3d_xlist_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_3d_xlist_desc*>(desc);
  auto* s = static_cast<cdp_fld_3d_xlist_state*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_OPEN) {
    create(ctx, d, pos, s);
    return CDP_FLD_TAKEN;
  }
  if (!s->created) return CDP_FLD_NOT_TAKEN;
  switch (op) {
    case CDP_FLD_EV_DRAW:
      fit_window(d, s);
      draw_rows(ctx, d, pos, s, true, op);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_UPDATE:
      update(ctx, d, pos, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE: {
      // The box comes from the measurement made on opening, so the rows are not measured again.
      const int16_t box[4] = {static_cast<int16_t>(s->left), static_cast<int16_t>(s->top_y),
                              static_cast<int16_t>(s->right), static_cast<int16_t>(s->bottom)};
      cdp_fld_3d_widen(ctx, box);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_KEY:
      return key(ctx, d, pos, s, msg);
    case CDP_OP_COVERED:
    case CDP_OP_UNCOVERED:
      // The current row alone carries the cursor flags, so it is the one redrawn when the page is
      // covered or uncovered.
      draw_rows(ctx, d, pos, s, false, CDP_FLD_EV_DRAW);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

}  // extern "C"
