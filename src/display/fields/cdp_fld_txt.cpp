// Text fields (types 84 and 102): a text of the page drawn on one line or word-wrapped into a
// box, and its entry: characters dialled with the FMS value ring through a character set, typed
// or cleared, with '_' standing for an empty position while the entry lasts.
#include <cstring>

#include "cdp_fld_txt.h"
#include "cdp_mem.h"
#include "utl_str_num.h"

namespace {

// Type 84 descriptors end after 12 bytes, so the box height, line gap and options are read just on
// the paths taken after a descriptor's type has matched this value.
constexpr uint32_t TYPE_BOX = 102;

uint32_t type_of(const cdp_fld_txt_desc* d) { return d->type & CDP_FLD_TYPE_MASK; }

bool in_set(uint8_t c, uint32_t set) {
  const bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'Z';
  switch (set) {
    case 0:
      return digit || upper || c == '_';
    case 1:
      // strchr also matches the terminating zero of its list, so the test for a non-zero c keeps
      // code 0 out of the set.
      return digit || upper || (c && strchr("!\"#$&'()*+,./:;?_", c));
    case 2:
      return digit || c == '_';
    case 3:
      return digit || (c && strchr("#*CDLPQST", c));
    case 4:
      return c >= ' ' && c <= 'z';
    default:
      return false;
  }
}

// The next member of the set from c in a direction, wrapping around the codes 1 to 255; c
// itself when the set has no other member.
uint8_t next_member(uint8_t c, uint32_t set, int32_t dir, bool skip_blank) {
  // The wider signed type lets a step past 255 or below 1 show up before it is wrapped; in a
  // uint8_t it would roll over to 0 unnoticed.
  int32_t v = c;
  for (int32_t i = 0; i < 255; ++i) {
    v += dir;
    if (v > 255) v = 1;
    if (v < 1) v = 255;
    if (skip_blank && v == '_') continue;
    if (in_set(static_cast<uint8_t>(v), set)) return static_cast<uint8_t>(v);
  }
  return c;
}

// The largest member below 'A'; '_' when there is none.
uint8_t member_below_a(uint32_t set) {
  // Set 0 gives '9', set 1 gives '?' and set 4 gives '@'. The knob reaches the blank by stepping
  // up from this character.
  for (int32_t v = 'A' - 1; v >= 1; --v)
    if (in_set(static_cast<uint8_t>(v), set)) return static_cast<uint8_t>(v);
  return '_';
}

// Keeps an entry between 0 and CDP_TXT_MAX_LEN characters whatever the descriptor says, since
// start_entry writes its terminator at this index of the edit buffer.
int32_t max_len_of(const cdp_fld_txt_desc* d) {
  return d->max_len < 0 ? 0 : d->max_len > int16_t(CDP_TXT_MAX_LEN) ? int16_t(CDP_TXT_MAX_LEN) : d->max_len;
}

bool is_entry_chr(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

// The edit buffer from the text: blanks as '_', padded with '_' to the maximum.
void start_entry(cdp_ctx* ctx, int32_t max, const char* text) {
  // The buffer is not tested here, so callers have to rule out a null one first, as
  // cdp_fld_txt_key does.
  char* b = cdp_fld_edit_buf(ctx);
  int32_t i = 0;
  for (; text && text[i] && i < max; ++i) b[i] = text[i] == ' ' ? '_' : text[i];
  for (; i < max; ++i) b[i] = '_';
  b[max] = 0;
  cdp_fld_set_edit_pos(ctx, 0);
}

// What a wrapped text box lays out: the lines (from the pool), their count, the first baseline
// and the x of the lines' alignment.
struct wrapped {
  char* text;
  int32_t lines;
  int32_t x, base;
  int32_t line_h;  // without the gap
  int32_t block_h;
  int32_t box_w;
};

// Lays the text out for both drawing and measuring, so the two agree on the size. The lines stay
// in the pool: the caller notes the free mark beforehand and frees back to it once finished with
// w->text.
void wrap_box(cdp_ctx* ctx, const cdp_fld_txt_desc* d, const void* pos, const char* text, wrapped* w) {
  const uint8_t* font = cdp_fld_get_font(d->style)->font2;
  const uint32_t metrics = cdp_fld_get_font_metrics(d->style, d->opts & CDP_TXT_COMPACT);
  const int32_t mtop = (metrics >> 16) & 0xFF, mbot = metrics >> 24;
  const int32_t asc = cdp_fld_fnt_ascent(font), ftop = cdp_fld_fnt_top(font), gap = d->line_gap;
  const size_t len = strlen(text);
  w->line_h = asc + mtop + mbot - ftop;
  w->box_w = d->box_w;
  if (w->box_w <= 0) {
    // The measuring copy goes back to the pool before the lines are allocated, so the two are
    // never held together.
    char* copy = static_cast<char*>(cdp_mem_alloc(ctx, static_cast<uint32_t>(len) + 1));
    memcpy(copy, text, len + 1);
    w->box_w = cdp_fld_get_txt_max_wdth(copy, d->style);
    cdp_mem_free_to(copy);
  }
  int32_t fit = 0;
  // The first line needs no gap, each further one does: with line_h 12, gap 2 and box_h 40 this is
  // 1 + 28 / 14 = 3 lines, which fill 3 * 12 + 2 * 2 = 40 pixels.
  if (w->line_h > 0 && d->box_h >= w->line_h) fit = 1 + (d->box_h - w->line_h) / (w->line_h + gap);
  // Besides the text and its terminator there are two spare bytes for each of the fit - 1 possible
  // line breaks.
  w->text = static_cast<char*>(cdp_mem_alloc(ctx, static_cast<uint32_t>(len + 2 * (fit > 1 ? fit - 1 : 0) + 1)));
  w->text[0] = 0;
  w->lines = fit > 0 && len > 0 ? gdi_layout_text_blk(text, font, metrics, w->box_w > 0 ? w->box_w : 1, fit, w->text) : 0;
  // A text that needs more lines than fit comes back cut after the last line that fits.
  if (w->lines < 0) w->lines = w->text[0] ? fit : 0;
  // An empty text still counts as one line, so its block, and with it the measured rectangle,
  // keeps the height of a line.
  const int32_t n = w->lines > 0 ? w->lines : 1;
  w->block_h = n * w->line_h + (n - 1) * gap;
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch ((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START:
      w->x = x;
      break;
    case CDP_ALIGN_CENTRE:
      w->x = x + w->box_w / 2;
      break;
    default:
      w->x = x + w->box_w;
      break;
  }
  // Leaves exactly the bottom margin below the baseline: base + mbot is y + line_h - 1, the last
  // pixel row of the first line.
  w->base = y + mtop - ftop + asc - 1;
  const uint32_t place = d->opts & CDP_TXT_VPLACE_MASK;
  // With box_h 40 and two lines of 12 with a gap of 2, block_h is 26: centring moves the baseline
  // down by 7, bottom placement by 14.
  if (place == CDP_TXT_VPLACE_CENTRE) w->base += (d->box_h - w->block_h) / 2;
  else if (place != 0) w->base += d->box_h - w->block_h;
}

void draw_box(cdp_ctx* ctx, const cdp_fld_txt_desc* d, const void* pos, const char* text) {
  void* mark = cdp_mem_next_free();
  wrapped w;
  wrap_box(ctx, d, pos, text, &w);
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, d->style, static_cast<int16_t>(w.box_w), d->opts & CDP_TXT_COMPACT);
  // The background takes the text colour while the cursor is lit on the selected field, but not
  // during an entry.
  const bool swap = ctx->fld_actv && cdp_fld_edit_pos(ctx) == CDP_FLD_NOT_EDITING && cdp_fld_crsr_lit(ctx);
  GFX_ctx* c = &ctx->cnvs;
  const uint16_t fill_mode = c->fill_mode, fill_fg = c->fill_fg;
  c->fill_mode = 3;
  c->fill_fg = swap ? rec.fg : rec.bg;
  // The box is filled even when there are no lines to draw, which erases the previous text. The
  // fill reaches one pixel beyond the box on the left and on the right.
  GFX_fill_rect(c, static_cast<int16_t>(cdp_fld_pos_x(pos) - 1), cdp_fld_pos_y(pos), static_cast<int16_t>(w.box_w + 2),
                d->box_h);
  c->fill_mode = fill_mode;
  c->fill_fg = fill_fg;
  if (w.lines > 0) {
    c->cur_x = static_cast<int16_t>(w.x);
    c->cur_y = static_cast<int16_t>(w.base);
    cdp_fld_draw_txt_lines(ctx, w.text, &rec, d->line_gap);
  }
  if (mark != cdp_mem_next_free()) cdp_mem_free_to(mark);
}

void measure(cdp_ctx* ctx, const cdp_fld_txt_desc* d, const void* pos, const char* text) {
  cdp_fld_txt_rect(ctx, d, pos, text, ctx->fld_extent);
}

}  // namespace

extern "C" {

// For sets 0, 1 and 4 the blank is placed between the characters below 'A' and 'A' itself, not at
// its character code. In set 0, stepping up runs '_', 'A' to 'Z', '0' to '9' and back to '_';
// stepping down runs the other way.
char cdp_fld_txt_step(char c, uint32_t set, bool up) {
  const uint8_t u = static_cast<uint8_t>(c);
  if (set >= 5) {
    if (u == '_') return 'A';
    if (u == 'A') return '_';
    return c;
  }
  // Code order already suits the digits: '9' steps up to '_', and '_' wraps around to '0'.
  if (set == 2) return static_cast<char>(next_member(u, set, up ? 1 : -1, false));
  const uint8_t below = member_below_a(set);
  if (u == '_') return static_cast<char>(up ? 'A' : below);
  if ((!up && u == 'A') || (up && u == below)) return '_';
  // The blank is skipped here because the tests above have already dealt with its place in the
  // cycle; otherwise it would turn up a second time, after 'Z'.
  return static_cast<char>(next_member(u, set, up ? 1 : -1, true));
}

void cdp_fld_fill_blank(cdp_ctx* ctx, int32_t n) {
  char* b = cdp_fld_edit_buf(ctx);
  if (!b) return;
  if (n < 0) n = 0;
  if (n > int32_t(CDP_TXT_MAX_LEN)) n = CDP_TXT_MAX_LEN;
  memset(b, '_', static_cast<size_t>(n));
  b[n] = 0;
}

void cdp_fld_txt_step_chr(cdp_ctx* ctx, const void* desc, int32_t step) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t e = cdp_fld_edit_pos(ctx);
  // Only a position on an existing character can be stepped; this also stops a knob turn when no
  // entry is running or the buffer is empty.
  if (!b || e < 0 || e >= static_cast<int32_t>(strlen(b))) return;
  const uint32_t set = (d->style >> CDP_STYLE_CHR_SET_SHIFT) & 7;
  const int32_t n = step < 0 ? -step : step;
  for (int32_t i = 0; i < n && i < 256; ++i) b[e] = cdp_fld_txt_step(b[e], set, step > 0);
}

void cdp_fld_txt_step_char(cdp_ctx* ctx, const void* desc, int32_t step) { cdp_fld_txt_step_chr(ctx, desc, step); }

// Changes the edit buffer and position but never the field's own text; the caller stores the
// result on CDP_FLD_ENTERED. CDP_FLD_ENTRY reports that this key began the entry.
uint8_t cdp_fld_txt_key(cdp_ctx* ctx, const void* desc, const void* msg, const char* text) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t max = max_len_of(d);
  if (!b || max < 1 || (d->style & CDP_STYLE_READ_ONLY)) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg), chr = cdp_fld_key_chr(msg);
  int32_t e = cdp_fld_edit_pos(ctx);
  uint8_t started = 0;
  if (e == CDP_FLD_NOT_EDITING) {
    switch (code) {
      case CDP_KEY_CLR:
        start_entry(ctx, max, text);
        cdp_fld_fill_blank(ctx, max);
        return CDP_FLD_ENTRY;
      case CDP_KEY_FMS_VAL:
        // The first turn of the value knob only opens the entry on the existing text; stepping
        // begins with the next turn.
        start_entry(ctx, max, text);
        return CDP_FLD_ENTRY;
      case CDP_KEY_BKSP:
      case CDP_KEY_CHAR:
        // Checked before start_entry, so a character that is not accepted leaves the edit buffer
        // and position alone.
        if (code == CDP_KEY_CHAR && !is_entry_chr(chr)) return CDP_FLD_NOT_TAKEN;
        start_entry(ctx, max, text);
        cdp_fld_fill_blank(ctx, max);
        // The key goes on to the second switch, which applies it to the blank buffer, so a typed
        // character both opens the entry and fills its first position.
        started = 1;
        e = 0;
        break;
      default:
        return CDP_FLD_NOT_TAKEN;
    }
  }
  // A position outside the text is taken back into it.
  if (e < 0) e = 0;
  if (e > max - 1) e = max - 1;
  switch (code) {
    case CDP_KEY_CLR:
      cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      return CDP_FLD_CANCELLED;
    case CDP_KEY_ENT:
      cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      // Blanks must become spaces before the trim, or the '_' padding would stay: "AB_C__" becomes
      // "AB C". The result remains in the edit buffer for the caller.
      utl_str_repl_char(b, '_', ' ');
      utl_str_trim_end(b, 0);
      return CDP_FLD_ENTERED;
    case CDP_KEY_FMS_VAL:
      cdp_fld_set_edit_pos(ctx, e);
      cdp_fld_txt_step_chr(ctx, d, cdp_fld_key_steps(msg));
      return CDP_FLD_TAKEN;
    case CDP_KEY_FMS_CRSR:
      e += cdp_fld_key_steps(msg);
      if (e < 0) e = 0;
      if (e > max - 1) e = max - 1;
      cdp_fld_set_edit_pos(ctx, e);
      return CDP_FLD_TAKEN;
    case CDP_KEY_CHAR:
      if (!is_entry_chr(chr)) return CDP_FLD_NOT_TAKEN;
      b[e] = chr == ' ' ? '_' : static_cast<char>(chr);
      // The cursor stays on the last position, where further characters overwrite one another.
      cdp_fld_set_edit_pos(ctx, e < max - 1 ? e + 1 : e);
      return started ? CDP_FLD_ENTRY : CDP_FLD_TAKEN;
    case CDP_KEY_BKSP:
      b[e] = '_';
      cdp_fld_set_edit_pos(ctx, e > 0 ? e - 1 : 0);
      return started ? CDP_FLD_ENTRY : CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

void cdp_fld_draw_txt(cdp_ctx* ctx, const void* desc, const void* pos, const char* text) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  if (!text) text = "";
  if (type_of(d) == TYPE_BOX) {
    draw_box(ctx, d, pos, text);
    return;
  }
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, d->style, d->box_w, 0);
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  cdp_fld_draw_crsr_txt(ctx, text, &rec);
}

void cdp_fld_txt_rect(cdp_ctx* ctx, const void* desc, const void* pos, const char* text, int16_t* rect) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  if (!text) text = "";
  if (type_of(d) == TYPE_BOX) {
    void* mark = cdp_mem_next_free();
    wrapped w;
    wrap_box(ctx, d, pos, text, &w);
    // The packed position holds x in the low and the baseline in the high 16 bits, the same form
    // as a field position.
    const uint32_t packed = uint32_t(uint16_t(w.x)) | uint32_t(uint16_t(w.base)) << 16;
    cdp_fld_txt_box_rect(rect, packed, d->style, static_cast<int16_t>(w.box_w));
    // The rectangle's edges are inclusive: a top of 100 and a block of 26 pixels give a bottom of
    // 125.
    rect[3] = static_cast<int16_t>(rect[1] + w.block_h - 1);
    if (mark != cdp_mem_next_free()) cdp_mem_free_to(mark);
    return;
  }
  int32_t w = d->box_w;
  if (w <= 0) w = GFX_text_width(cdp_fld_get_font(d->style)->font2, text, 0);
  const uint32_t packed = uint32_t(uint16_t(cdp_fld_pos_x(pos))) | uint32_t(uint16_t(cdp_fld_pos_y(pos))) << 16;
  cdp_fld_txt_box_rect(rect, packed, d->style, static_cast<int16_t>(w));
}

// The number of characters from the start of text that fit width in the font.
int32_t cdp_fld_txt_fitting_chars(const uint8_t* font, const char* text, int32_t width) {
  char head[CDP_FLD_EDIT_SIZE];
  int32_t n = 0;
  for (; text[n] && n + 1 < static_cast<int32_t>(sizeof head); ++n) {
    head[n] = text[n];
    head[n + 1] = 0;
    // Leaves n at the count before the character that made the head too wide: at 8 pixels a
    // character, a width of 30 gives 3.
    if (GFX_text_width(font, head, 0) > width) break;
  }
  return n;
}

// Fits a text into a box of the given width: cut at the last whole character that fits; with an
// edit position beyond that, the shown part starts late enough to hold the cursor's character.
// The first character shown.
int32_t cdp_fld_txt_fit_to_box(const uint8_t* font, int32_t width, char* text, int32_t crsr) {
  const int32_t len = static_cast<int32_t>(strlen(text));
  // With 4 of "ABCDEFGH" fitting and the cursor at 6, the start moves on to 3 and "DEFG" is shown.
  // A cursor of -1 never moves it.
  int32_t from = 0, n = cdp_fld_txt_fitting_chars(font, text, width);
  while (crsr >= from + n && from + n < len) n = cdp_fld_txt_fitting_chars(font, text + ++from, width);
  // The text is cut in place but not shifted, so the shown part begins at text + from, with from
  // being the returned index.
  text[from + n] = 0;
  return from;
}

uint32_t cdp_fld_txt_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                          const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  char* text = static_cast<char*>(state);
  const char* shown = text ? text : "";
  const bool editing = ctx->fld_actv && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING && cdp_fld_edit_buf(ctx);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_draw_txt(ctx, d, pos, editing ? cdp_fld_edit_buf(ctx) : shown);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      // Measures the stored text even while an entry is being drawn in its place.
      measure(ctx, d, pos, shown);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      if (!text) return CDP_FLD_NOT_TAKEN;
      const uint8_t r = cdp_fld_txt_key(ctx, d, msg, text);
      if (r == CDP_FLD_TAKEN || r == CDP_FLD_ENTRY) {
        cdp_fld_draw_txt(ctx, d, pos, cdp_fld_edit_buf(ctx));
      } else if (r == CDP_FLD_ENTERED) {
        // The state holds the maximum and its terminator, never more.
        const int32_t max = max_len_of(d);
        const char* b = cdp_fld_edit_buf(ctx);
        // The state needs room for max + 1 bytes. An entry that is cancelled never gets here, so
        // the stored text is simply drawn again.
        const size_t n = strnlen(b, static_cast<size_t>(max));
        memcpy(text, b, n);
        text[n] = 0;
        cdp_fld_draw_txt(ctx, d, pos, text);
      } else if (r == CDP_FLD_CANCELLED) {
        cdp_fld_draw_txt(ctx, d, pos, text);
      }
      return r;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
}
