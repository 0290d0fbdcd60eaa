// The position field (type 73): latitude over longitude in degrees and minutes or degrees,
// minutes and seconds, or a grid reference (MGRS, UTM/UPS), in the format the user has chosen.
// An entry edits both lines in the page's edit buffer, one behind the other: every character
// position has a class that fixes the characters allowed there, the value ring steps the
// character under the cursor through its class, the cursor ring moves over the editable
// positions and typed characters are checked against the class. Converting between positions
// and texts is the position-format service's.
#include "cdp_fld_posn.h"

#include <cstdio>
#include <cstring>

#include "geo_posn.h"
#include "sys_usr.h"

extern "C" const char* const cdp_fld_posn_cls_tbl[CDP_POSN_CLS_CNT] = {
    "012345",
    "0123456",
    "01234567",
    "012345678",
    "0123456789",
    "0123456789",
    "_ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "_ABCDEFGHJKLMNOPQRSTUVWXYZ",
    "EW",
    "NS",
    "QRVW",
    "",
    "_ABCDEFGHJKLMNPQRSTUVWXYZ",
    "01",
    "0123456789",
};

namespace {

constexpr uint32_t ALIGN_MASK = 3u << CDP_STYLE_ALIGN_SHIFT;
constexpr uint32_t SLOT_MASK = 0xFu << CDP_STYLE_SLOT_SHIFT;
constexpr uint32_t LABEL_SLOT = 2;  // font slot of the grid formats' label
constexpr int32_t PAIR_MAX = 17;    // the longitude's hundreds and tens of degrees: 00..17
constexpr uint16_t KEY_FMS_PRESS = 40;
constexpr size_t PIECE_MAX = GEO_LINE_MAX;

// The entry layout of one position format.
struct layout {
  const geo_posn_frmt_row* row;
  uint8_t fmt;
  int32_t len1, len2, total;
  bool latlon;
  // The longitude's degree pair (latitude/longitude formats): hundreds, then tens.
  int32_t pair_hi() const { return len1 + 1; }
  int32_t pair_lo() const { return len1 + 2; }
  bool on_pair(int32_t e) const { return latlon && (e == pair_hi() || e == pair_lo()); }
};

bool layout_of(uint8_t fmt, layout* l) {
  if (fmt >= GEO_FRMT_CNT) return false;
  l->row = &geo_posn_frmt[fmt];
  l->fmt = fmt;
  l->len1 = l->row->len1;
  l->len2 = l->row->len2;
  l->total = l->len1 + l->len2;
  l->latlon = fmt <= GEO_FRMT_DMS;
  return l->total < static_cast<int32_t>(CDP_FLD_EDIT_SIZE) && l->total <= l->row->tmpl_len;
}

uint8_t cls_at(const layout& l, int32_t p) {
  return p >= 0 && p < l.total ? l.row->tmpl[p] : static_cast<uint8_t>(CDP_POSN_CLS_FIXED);
}
bool is_fixed(const layout& l, int32_t p) { return cls_at(l, p) == CDP_POSN_CLS_FIXED; }
bool in_cls(char c, uint8_t cls) { return c != 0 && cls < CDP_POSN_CLS_CNT && strchr(cdp_fld_posn_cls_tbl[cls], c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void set_edit_len(cdp_ctx* ctx, uint8_t n) {
  if (ctx->cur) ctx->cur->rsvd_c = n;
}
void end_entry(cdp_ctx* ctx) {
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  set_edit_len(ctx, 1);
}

// ---- texts ----

// The two lines of a stored position (the no-value texts for an invalid one or no state).
void value_lines(const int32_t* st, const layout& l, char* t1, char* t2) {
  if (st) {
    geo_posn_frmt_txt(t1, t2, st, l.fmt);
    return;
  }
  snprintf(t1, GEO_LINE_MAX, "%s", l.row->inval1);
  snprintf(t2, GEO_LINE_MAX, "%s", l.row->inval2);
}

// The two lines of the entry in the edit buffer.
void entry_lines(const char* b, const layout& l, char* t1, char* t2) {
  memcpy(t1, b, static_cast<size_t>(l.len1));
  t1[l.len1] = 0;
  memcpy(t2, b + l.len1, static_cast<size_t>(l.len2));
  t2[l.len2] = 0;
}

// ---- drawing ----

// One piece of the two lines: text, the index of its first character in the entry, its place
// and the width of the box it clears (0: its text's own width).
struct piece {
  char txt[PIECE_MAX];
  int32_t from;
  int32_t x, y, box_w;
  bool line2;
  uint32_t style;
};

void make_piece(piece* p, const char* line, size_t skip, int32_t from, uint32_t style) {
  const size_t n = strlen(line);
  snprintf(p->txt, sizeof p->txt, "%s", skip < n ? line + skip : "");
  p->from = from;
  p->style = style;
  p->x = p->y = p->box_w = 0;
  p->line2 = false;
}

int32_t txt_w(uint32_t style, const char* t) { return GFX_text_width(cdp_fld_get_font(style)->font2, t, 0); }

// Draws a piece start-justified at its place; the edit cursor shows only in the piece that holds
// the character it stands on.
void cdp_fld_posn_draw_piece(cdp_ctx* ctx, const piece& p, int32_t e, int32_t n) {
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, p.style, static_cast<int16_t>(p.box_w), 0);
  ctx->cnvs.cur_x = static_cast<int16_t>(p.x);
  ctx->cnvs.cur_y = static_cast<int16_t>(p.y);
  const int32_t len = static_cast<int32_t>(strlen(p.txt));
  const bool editing = e != CDP_FLD_NOT_EDITING;
  if (!editing || !ctx->fld_actv) {
    cdp_fld_draw_edit_txt(CDP_FLD_NOT_EDITING, 1, ctx, p.txt, &rec, false);
    return;
  }
  if (e >= p.from && e < p.from + len) {
    cdp_fld_draw_edit_txt(e - p.from, n, ctx, p.txt, &rec, true);
    return;
  }
  const uint8_t focus = ctx->fld_actv;
  ctx->fld_actv = 0;
  cdp_fld_draw_edit_txt(CDP_FLD_NOT_EDITING, 1, ctx, p.txt, &rec, false);
  ctx->fld_actv = focus;
}

// The pixels from the first line's baseline to the second's.
int32_t line_step(uint32_t style) {
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  const int32_t asc = cdp_fld_fnt_ascent(f), desc = cdp_fld_fnt_cell_h(f) - asc;
  const uint32_t m = cdp_fld_get_font_metrics(style, 0);
  return asc - desc + static_cast<int32_t>((m >> 16 & 0xFF) + (m >> 24 & 0xFF)) + 2;
}

// The block's left edge for its width by the style's alignment, the descriptor's width a minimum.
int32_t block_left(const cdp_fld_posn_desc* d, int32_t x, int32_t w) {
  if (d->box_w > w) w = d->box_w;
  switch ((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START: return x;
    case CDP_ALIGN_CENTRE: return x - w / 2;
    default: return x - w + 1;
  }
}

// Latitude over longitude: the hemisphere letters in cells of the widest character, the degree
// marks of the two-digit latitude and the three-digit longitude above each other. Each letter
// clears its whole cell and the rest of each line the block to its right edge, so that a value
// drawn over another (an "E" over a wider "W") leaves nothing of it.
int32_t latlon_pieces(const cdp_fld_posn_desc* d, const layout& l, const char* t1, const char* t2, piece* p) {
  const uint32_t style = d->style & ~ALIGN_MASK;
  const char h1[2] = {t1[0], 0}, h2[2] = {t2[0], 0};
  make_piece(&p[0], h1, 0, 0, style);
  make_piece(&p[1], t1, 2, 2, style);
  make_piece(&p[2], h2, 0, l.len1, style);
  make_piece(&p[3], t2, 1, l.len1 + 1, style);
  const int32_t cell = cdp_fld_get_max_char_wdth(style);
  const int32_t shift = cdp_fld_get_font(style)->digit_w + 1;
  const int32_t w1 = cell + shift + txt_w(style, p[1].txt), w2 = cell + txt_w(style, p[3].txt);
  int32_t w = w1 > w2 ? w1 : w2;
  if (d->box_w > w) w = d->box_w;
  const int32_t left = block_left(d, 0, w);
  p[0].x = p[2].x = left;
  p[1].x = left + cell + shift;
  p[3].x = left + cell;
  p[0].box_w = p[2].box_w = cell;
  p[1].box_w = w - cell - shift;
  p[3].box_w = w - cell;
  p[2].line2 = p[3].line2 = true;
  return 4;
}

// A grid reference: line 1 as one text; the label at the left of line 2, the number at its right.
int32_t grid_pieces(const cdp_fld_posn_desc* d, const layout& l, const char* t1, const char* t2, piece* p) {
  const uint32_t style = d->style & ~ALIGN_MASK;
  const uint32_t lbl_style = (style & ~SLOT_MASK) | LABEL_SLOT << CDP_STYLE_SLOT_SHIFT;
  make_piece(&p[0], t1, 0, 0, style);
  make_piece(&p[1], l.row->label2, 0, -1, lbl_style);
  make_piece(&p[2], t2, 0, l.len1, style);
  const int32_t gap = cdp_fld_fnt_spacing(cdp_fld_get_font(style)->font2);
  const int32_t w1 = txt_w(style, p[0].txt), wn = txt_w(style, p[2].txt);
  const int32_t w2 = txt_w(lbl_style, p[1].txt) + gap + wn;
  int32_t w = w1 > w2 ? w1 : w2;
  if (d->box_w > w) w = d->box_w;
  const int32_t left = block_left(d, 0, w);
  p[0].x = p[1].x = left;
  p[2].x = left + w - wn;
  p[1].from = -CDP_FLD_EDIT_SIZE;  // the label holds no character of the entry
  p[1].line2 = p[2].line2 = true;
  return 3;
}

void draw_lines(cdp_ctx* ctx, const cdp_fld_posn_desc* d, const void* pos, const layout& l, const char* t1,
                const char* t2, int32_t e, int32_t n) {
  piece p[4];
  const int32_t cnt = l.latlon ? latlon_pieces(d, l, t1, t2, p) : grid_pieces(d, l, t1, t2, p);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos), y2 = y + line_step(d->style);
  for (int32_t i = 0; i < cnt; ++i) {
    p[i].x += x;
    p[i].y = p[i].line2 ? y2 : y;
    cdp_fld_posn_draw_piece(ctx, p[i], e, n);
  }
}

// Draws the entry while the field has the focus and an entry is open, else the stored value.
void draw(cdp_ctx* ctx, const cdp_fld_posn_desc* d, const void* pos, const int32_t* st, const layout& l) {
  char t1[GEO_LINE_MAX], t2[GEO_LINE_MAX];
  const int32_t e = cdp_fld_edit_pos(ctx);
  const char* b = cdp_fld_edit_buf(ctx);
  if (ctx->fld_actv && e != CDP_FLD_NOT_EDITING && b) {
    entry_lines(b, l, t1, t2);
    draw_lines(ctx, d, pos, l, t1, t2, e, cdp_fld_edit_len(ctx));
    return;
  }
  cdp_fld_posn_draw_val(t1, t2, pos, st, ctx, d);
}

void measure(cdp_ctx* ctx, const cdp_fld_posn_desc* d, const void* pos, const layout& l) {
  int32_t w = d->box_w;
  const cdp_fld_font_slot* f = cdp_fld_get_font(d->style);
  if (w <= 0) {
    const int32_t m = l.len1 > l.len2 ? l.len1 : l.len2;
    w = (m - 1) * cdp_fld_fnt_spacing(f->font2) + m * f->digit_w;
  }
  int16_t r[4];
  const uint32_t packed = uint32_t(uint16_t(cdp_fld_pos_x(pos))) | uint32_t(uint16_t(cdp_fld_pos_y(pos))) << 16;
  cdp_fld_txt_box_rect(r, packed, d->style, static_cast<int16_t>(w));
  r[3] = static_cast<int16_t>(r[3] + cdp_fld_fnt_ascent(f->font2) + 1);
  int16_t* x = ctx->fld_extent;
  if (r[0] < x[0]) x[0] = r[0];
  if (r[1] < x[1]) x[1] = r[1];
  if (r[2] > x[2]) x[2] = r[2];
  if (r[3] > x[3]) x[3] = r[3];
}

// ---- entry ----

void start_entry(cdp_ctx* ctx, const layout& l, const int32_t* st) {
  char t1[GEO_LINE_MAX], t2[GEO_LINE_MAX];
  value_lines(st, l, t1, t2);
  char* b = cdp_fld_edit_buf(ctx);
  memset(b, '_', static_cast<size_t>(l.total));
  memcpy(b, t1, strnlen(t1, static_cast<size_t>(l.len1)));
  memcpy(b + l.len1, t2, strnlen(t2, static_cast<size_t>(l.len2)));
  b[l.total] = 0;
  cdp_fld_set_edit_pos(ctx, 0);
  set_edit_len(ctx, 1);
}

// Moves the cursor one position on after a typed character, skipping fixed positions and
// stopping at the last editable one.
void advance(cdp_ctx* ctx, const layout& l, int32_t e) {
  set_edit_len(ctx, 1);
  int32_t p = e + 1;
  while (p < l.total && is_fixed(l, p)) ++p;
  cdp_fld_set_edit_pos(ctx, p < l.total ? p : e);
}

// The value ring: the character (or the longitude's degree pair) under the cursor steps once.
uint8_t step_value(cdp_ctx* ctx, const layout& l, char* b, int32_t e, int32_t d) {
  if (l.on_pair(e)) {
    const int32_t hi = l.pair_hi(), lo = l.pair_lo();
    cdp_fld_set_edit_pos(ctx, hi);
    set_edit_len(ctx, 2);
    int32_t v = is_digit(b[hi]) && is_digit(b[lo]) ? (b[hi] - '0') * 10 + (b[lo] - '0') + d : (d > 0 ? 0 : PAIR_MAX);
    if (v > PAIR_MAX) v = d > 0 ? 0 : PAIR_MAX;
    if (v < 0) v = PAIR_MAX;
    b[hi] = static_cast<char>('0' + v / 10);
    b[lo] = static_cast<char>('0' + v % 10);
  } else if (!l.latlon && e == 0 && ((b[0] == '0' && d < 0) || (b[0] == '5' && d > 0))) {
    // The zone stays within 01..60: its tens digit goes to 6 with the units at 0.
    b[0] = '6';
    if (b[1] != '_') b[1] = '0';
  } else if (!l.latlon && e == 1 && b[0] >= '6' && b[0] <= '9') {
    b[1] = '0';
  } else {
    b[e] = cdp_fld_posn_step_char(b[e], cls_at(l, e), d);
  }
  return CDP_FLD_TAKEN;
}

// The cursor ring: one editable position back or on, wrapping over both lines.
uint8_t move_crsr(cdp_ctx* ctx, const layout& l, int32_t e, int32_t s) {
  if (s == 0) return CDP_FLD_NOT_TAKEN;
  const int32_t d = s < 0 ? -1 : 1;
  int32_t p = e;
  if (l.on_pair(e) && cdp_fld_edit_len(ctx) == 1) {
    p = e + d;  // single digits of the pair can be reached
  } else {
    for (int32_t i = 0; i < l.total; ++i) {
      p = (p + d + l.total) % l.total;
      if (!is_fixed(l, p)) break;
    }
  }
  cdp_fld_set_edit_pos(ctx, p);
  set_edit_len(ctx, l.latlon && p == l.pair_hi() ? 2 : 1);
  return CDP_FLD_TAKEN;
}

uint8_t type_latlon(cdp_ctx* ctx, const layout& l, char* b, int32_t e, char c) {
  if (c >= 'A' && c <= 'Z') {
    const int32_t hemi = e < l.len1 ? 0 : l.len1;
    const bool fits = hemi == 0 ? (c == 'N' || c == 'S') : (c == 'E' || c == 'W');
    if (fits) {
      b[hemi] = c;
      if (e == hemi) advance(ctx, l, e);
    }
    return CDP_FLD_TAKEN;
  }
  if (!is_digit(c)) return CDP_FLD_NOT_TAKEN;
  if (l.on_pair(e)) {
    if (e == l.pair_hi() && c != '0' && c != '1') return CDP_FLD_TAKEN;
    b[e] = c;
    cdp_fld_set_edit_pos(ctx, e + 1);
    set_edit_len(ctx, 1);
    return CDP_FLD_TAKEN;
  }
  if (in_cls(c, cls_at(l, e))) {
    b[e] = c;
    advance(ctx, l, e);
  }
  return CDP_FLD_TAKEN;
}

uint8_t cdp_fld_posn_type_char(cdp_ctx* ctx, const layout& l, char* b, int32_t e, uint16_t chr) {
  if (chr > 0x7F) return CDP_FLD_NOT_TAKEN;
  const char c = chr == ' ' ? '_' : static_cast<char>(chr);
  if (l.latlon) return type_latlon(ctx, l, b, e, c);
  if (!in_cls(c, cls_at(l, e))) return CDP_FLD_NOT_TAKEN;
  b[e] = c;
  advance(ctx, l, e);
  return CDP_FLD_TAKEN;
}

// ENT: both lines complete and a position of the format, else the entry stays open.
uint8_t accept(cdp_ctx* ctx, const layout& l, const char* b, int32_t* st) {
  char t1[GEO_LINE_MAX], t2[GEO_LINE_MAX];
  entry_lines(b, l, t1, t2);
  int32_t p[2];
  set_edit_len(ctx, 1);
  if (strchr(t1, '_') || strchr(t2, '_') || !geo_posn_parse(t1, t2, p, l.fmt)) return CDP_FLD_REFUSED;
  st[0] = p[0];
  st[1] = p[1];
  end_entry(ctx);
  return CDP_FLD_ENTERED;
}

bool starts_entry(uint16_t chr) {
  return (chr >= 'A' && chr <= 'Z') || chr == ' ' || (chr >= '0' && chr <= '9');
}

uint8_t key_idle(cdp_ctx* ctx, const layout& l, const void* msg, int32_t* st) {
  const uint16_t code = cdp_fld_key_code(msg);
  if (code != CDP_KEY_FMS_VAL && code != CDP_KEY_CHAR) return CDP_FLD_NOT_TAKEN;
  start_entry(ctx, l, st);
  if (code == CDP_KEY_CHAR && starts_entry(cdp_fld_key_chr(msg))) {
    const uint16_t chr = cdp_fld_key_chr(msg);
    if (l.latlon && is_digit(static_cast<char>(chr))) cdp_fld_set_edit_pos(ctx, 2);
    cdp_fld_posn_type_char(ctx, l, cdp_fld_edit_buf(ctx), cdp_fld_edit_pos(ctx), chr);
  }
  return CDP_FLD_ENTRY;
}

uint8_t key_entry(cdp_ctx* ctx, const layout& l, const void* msg, int32_t* st) {
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t e = cdp_fld_edit_pos(ctx);
  const uint16_t code = cdp_fld_key_code(msg);
  if (code == CDP_KEY_CLR || code == KEY_FMS_PRESS || e < 0 || e >= l.total) {
    // Also an entry that the format's layout no longer holds (the format changed meanwhile).
    end_entry(ctx);
    return CDP_FLD_CANCELLED;
  }
  switch (code) {
    case CDP_KEY_ENT: return accept(ctx, l, b, st);
    case CDP_KEY_FMS_VAL: return step_value(ctx, l, b, e, cdp_fld_key_steps(msg) < 0 ? -1 : 1);
    case CDP_KEY_FMS_CRSR: return move_crsr(ctx, l, e, cdp_fld_key_steps(msg));
    case CDP_KEY_CHAR: return cdp_fld_posn_type_char(ctx, l, b, e, cdp_fld_key_chr(msg));
    default: return CDP_FLD_NOT_TAKEN;
  }
}

}  // namespace

extern "C" void cdp_fld_posn_draw_val(char* line1, char* line2, const void* pos, const int32_t* state, cdp_ctx* ctx,
                                      const void* desc) {
  layout l;
  if (!line1 || !line2 || !layout_of(SYS_get_posn_frmt(), &l)) return;
  value_lines(state, l, line1, line2);
  draw_lines(ctx, static_cast<const cdp_fld_posn_desc*>(desc), pos, l, line1, line2, CDP_FLD_NOT_EDITING, 1);
}

extern "C" char cdp_fld_posn_step_char(char c, uint8_t cls, int32_t d) {
  if (cls >= CDP_POSN_CLS_CNT || !*cdp_fld_posn_cls_tbl[cls]) return c;
  const char* set = cdp_fld_posn_cls_tbl[cls];
  const int32_t n = static_cast<int32_t>(strlen(set));
  const char* at = c ? strchr(set, c) : nullptr;
  if (!at) return d > 0 ? set[0] : set[n - 1];
  const int32_t i = static_cast<int32_t>(at - set);
  return set[(i + (d > 0 ? 1 : n - 1)) % n];
}

extern "C" uint32_t cdp_fld_posn_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_posn_desc*>(desc);
  auto* st = static_cast<int32_t*>(state);
  layout l;
  if (!layout_of(SYS_get_posn_frmt(), &l)) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, st, l);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE:
      measure(ctx, d, pos, l);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (!st || !cdp_fld_edit_buf(ctx)) return CDP_FLD_NOT_TAKEN;
      const bool editing = cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
      const uint8_t r = editing ? key_entry(ctx, l, msg, st) : key_idle(ctx, l, msg, st);
      if (r != CDP_FLD_NOT_TAKEN) draw(ctx, d, pos, st, l);
      return r;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
