// The numeric value field (type 70): the value converted to the display unit of its kind and
// printed into its width (fewer decimals when it does not fit, underscores when it cannot be
// shown), its unit symbol beside it, and the entry of a new value digit by digit.
#include "cdp_fld_num.h"
#include "cdp_unit_txt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t PRINT_SIZE = 30;  // the print buffer, terminator included
constexpr int32_t KIND_SCI = 6, KIND_DIR = 23, KIND_RATIO = 24;
// The invalid marker, 9.9e24, lies inside this limit, so range checks alone do not catch it and it
// is compared separately.
constexpr double LIMIT = 1e25;

int32_t kind_of(const cdp_fld_num_desc* d) { return d->fmt & CDP_NUM_KIND_MASK; }

bool has_sign_pos(const cdp_fld_num_desc* d) {
  const int32_t k = kind_of(d);
  return (d->fmt & (CDP_NUM_SIGNED | CDP_NUM_ARROWS)) || k == KIND_DIR || k == KIND_RATIO;
}

// The effective width: the descriptor's plus a sign position (or the exponent's for kind 6).
int32_t eff_width(const cdp_fld_num_desc* d) {
  return d->width + (has_sign_pos(d) || kind_of(d) == KIND_SCI ? 1 : 0);
}

// A descriptor whose number cannot be printed into the print buffer shows underscores and
// takes no key.
bool serves(const cdp_fld_num_desc* d) {
  const int32_t n = eff_width(d);
  // The limit of 29 characters leaves room for the terminator. Kind 6 needs seven positions: sign,
  // digit, point, then e with its sign and two digits; with fewer, the exponent would run into the
  // point.
  if (d->width < 1 || d->decimals < 0 || n > PRINT_SIZE - 1) return false;
  return kind_of(d) != KIND_SCI || n >= 7;
}

bool is_valid(const cdp_fld_num_desc* d, double x) {
  // NaN fails both comparisons here and in the range test below, so it is invalid for every kind.
  if (kind_of(d) == KIND_RATIO) return x >= 0 && x <= 1;
  // The comparison as float also catches a double that only rounds to the marker.
  return x > -LIMIT && x < LIMIT && x != double(CDP_NUM_INVALID) && static_cast<float>(x) != CDP_NUM_INVALID;
}

// The last test is true only for NaN.
bool stored_invalid(float v) { return v == CDP_NUM_INVALID || v >= 1e25f || v <= -1e25f || v != v; }

bool is_sign(char c) { return c == '-' || c == '+'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The display format: "%", '+' for signed displays, '0' or '-', then "*.*e" or "*.*f".
void display_format(const cdp_fld_num_desc* d, char* f) {
  // The longest format is seven characters with its terminator, which fits the callers' eight
  // bytes.
  char* p = f;
  const int32_t k = kind_of(d);
  *p++ = '%';
  if (has_sign_pos(d)) *p++ = '+';
  *p++ = (d->fmt & CDP_NUM_ZERO_PAD) ? '0' : '-';
  memcpy(p, k == KIND_SCI ? "*.*e" : "*.*f", 5);
}

void entry_format(const cdp_fld_num_desc* d, char* f) {
  const bool sci = kind_of(d) == KIND_SCI;
  // Both lengths include the terminator. The zero flag pads to the full width, so each character
  // of the entry keeps a fixed index.
  if (d->fmt & CDP_NUM_SIGNED)
    memcpy(f, sci ? "%+0*.*e" : "%+0*.*f", 8);
  else
    memcpy(f, sci ? "%0*.*e" : "%0*.*f", 7);
}

// The value's text by the display rules; *dec the decimals in force, *plus_cut when kind 23
// dropped a leading '+'.
int32_t format_text(const cdp_fld_num_desc* d, double x, char* out, int32_t* dec_out, bool* plus_cut) {
  const int32_t n = eff_width(d), k = kind_of(d);
  int32_t dec = d->decimals;
  *plus_cut = false;
  bool ok = serves(d) && is_valid(d, x);
  int32_t len = 0;
  if (ok) {
    char f[8];
    display_format(d, f);
    len = snprintf(out, PRINT_SIZE, f, int(d->width), int(dec), x);
    // Decimals are given up one at a time until the text fits. With width 5 and 2 decimals,
    // 1234.56 prints as 1234.56, then 1234.6, then 1235 with a trailing blank that is cut below.
    // With fixed decimals the loop is skipped and a text too long becomes underscores.
    while ((len > n || len >= PRINT_SIZE) && !(d->fmt & CDP_NUM_FIXED_DEC) && dec > 0) {
      --dec;
      len = snprintf(out, PRINT_SIZE, f, int(d->width), int(dec), x);
    }
    ok = len >= 0 && len <= n && len < PRINT_SIZE;
  }
  if (ok) {
    while (len > 0 && out[len - 1] == ' ') out[--len] = 0;
    // A value that prints as zero loses its sign, so neither -0.0 nor +0.0 appears. This must come
    // before the sign replacements below, which then leave a zero alone.
    if (len > 0 && is_sign(out[0]) && strspn(out + 1, "0.e+") == size_t(len - 1)) {
      // Moving len bytes takes the terminator along.
      memmove(out, out + 1, size_t(len));
      --len;
    }
    // Kind 23 shows a negative value with the character 1 in place of the minus. A plus is removed
    // and reported, and lay_out then puts the character 2 beside the unit symbol.
    if (k == KIND_DIR && len > 0) {
      if (out[0] == '-') {
        out[0] = '\x01';
      } else if (out[0] == '+') {
        memmove(out, out + 1, size_t(len));
        --len;
        *plus_cut = true;
      }
    } else if (k == KIND_RATIO && strncmp(out, "+0.", 3) == 0) {
      // The text +0.82 becomes M .82. A zero has already lost its plus and stays as printed, and
      // so does a value that prints as 1.
      out[0] = 'M';
      out[1] = ' ';
    }
    if ((d->fmt & CDP_NUM_ARROWS) && len > 0) {
      if (out[0] == '-') out[0] = '\xA4';
      else if (out[0] == '+') out[0] = '\xA3';
    }
  } else {
    // The underscores cover the descriptor's width, without the extra sign position.
    int32_t w = d->width < PRINT_SIZE - 1 ? d->width : PRINT_SIZE - 1;
    memset(out, '_', size_t(w));
    out[w] = 0;
    len = w;
    if (dec > 0) {
      // The point keeps at least one underscore before it. Width 5 with 2 decimals gives __.__,
      // while width 3 with 2 decimals is cut to one decimal and gives _._ instead. If the loop
      // above used up all decimals, no point is drawn.
      int32_t dd = d->width - dec <= 1 ? d->width - 2 : dec;
      int32_t at = d->width - dd - 1;
      if (at >= 0 && at < w) out[at] = '.';
    }
  }
  *dec_out = dec;
  return len;
}

// What a draw or a measure lays out: the text, the unit symbol and the box widths.
struct layout {
  char text[PRINT_SIZE];
  char sym[32];
  int32_t sym_w;
  int32_t box_w;
  bool computed;
  bool sym_shown;
};

// The alignment value 3 is treated like the end alignment.
bool right_aligned(uint32_t style) {
  const uint32_t a = (style >> CDP_STYLE_ALIGN_SHIFT) & 3;
  return a == CDP_ALIGN_END || a == 3;
}

// x is in display units and makes the text; sym_value is the value before conversion and goes to
// the unit symbol lookup.
void lay_out(const cdp_fld_num_desc* d, double x, float sym_value, layout* l) {
  int32_t dec = 0;
  bool plus_cut = false;
  format_text(d, x, l->text, &dec, &plus_cut);
  l->sym[0] = 0;
  l->sym_w = 0;
  const cdp_fld_font_slot* slot = cdp_fld_get_font(d->style);
  if (!(d->fmt & CDP_NUM_NO_UNIT)) {
    const char* s = cdp_cnvt_get_unit_sym(d->fmt, &sym_value);
    if (!s) s = "";
    if (plus_cut) {
      // The mark for the removed plus follows the first character of the symbol, or stands alone
      // when there is no symbol.
      l->sym[0] = s[0] ? s[0] : '\x02';
      l->sym[1] = s[0] ? '\x02' : 0;
      l->sym[2] = 0;
    } else {
      snprintf(l->sym, sizeof l->sym, "%s", s);
    }
    l->sym_w = GFX_text_width(slot->font2, l->sym, 0);
  }
  l->sym_shown = !(d->fmt & CDP_NUM_NO_UNIT) && l->sym_w > 0;
  const int32_t spacing = cdp_fld_fnt_spacing(slot->font2);
  l->computed = d->box_w == 0;
  if (!l->computed) {
    l->box_w = d->box_w;
    // A box width given by the descriptor covers number and symbol together, so the symbol and its
    // gap come off. A width of 80 with a symbol of 12 and a spacing of 2 leaves 66. When right
    // aligned, the full width goes to the number.
    if (l->sym_shown && !right_aligned(d->style)) l->box_w -= l->sym_w + spacing;
  } else {
    // A removed plus needs no cell.
    const int32_t nb = eff_width(d) - (plus_cut ? 1 : 0);
    l->box_w = (nb - 1) * spacing + nb * slot->digit_w;
    // With fixed decimals the point is always there, so one digit cell shrinks to the point's
    // width. Five positions with digits of 8, a point of 3 and a spacing of 1 take 44, less 5, so
    // 39.
    if (d->decimals > 0 && (d->fmt & CDP_NUM_FIXED_DEC)) l->box_w += slot->dot_w - slot->digit_w;
  }
}

void draw_layout(cdp_ctx* ctx, const cdp_fld_num_desc* d, const void* pos, const layout& l, const char* text) {
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
  cdp_fld_draw_txt_box(ctx, text, l.sym, static_cast<int16_t>(l.box_w), static_cast<int16_t>(l.sym_w), d->style,
                       d->fmt & CDP_NUM_NO_UNIT);
}

double display_value(const cdp_fld_num_desc* d, double value) {
  // Only type 70 holds values to convert; other types pass theirs in display units already. The
  // marker goes through unchanged so that it is still recognised as invalid.
  if ((d->type & CDP_FLD_TYPE_MASK) == 70 && static_cast<float>(value) != CDP_NUM_INVALID)
    return cdp_cnvt_to_dspl_pkd({static_cast<float>(value), d->fmt});
  return value;
}

float state_value(const void* state) {
  // A field without state reads as the marker and shows underscores.
  float v = CDP_NUM_INVALID;
  if (state) memcpy(&v, state, sizeof v);
  return v;
}

void draw_field(cdp_ctx* ctx, const cdp_fld_num_desc* d, const void* pos, const void* state) {
  const float v = state_value(state);
  if (ctx->fld_actv && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING && cdp_fld_edit_buf(ctx)) {
    layout l;
    // During an entry the stored value still decides the box and the unit symbol; only the
    // number's text comes from the edit buffer.
    lay_out(d, display_value(d, v), v, &l);
    draw_layout(ctx, d, pos, l, cdp_fld_edit_buf(ctx));
    return;
  }
  cdp_fld_num_draw_val(ctx, d, pos, v);
}

void measure(cdp_ctx* ctx, const cdp_fld_num_desc* d, const void* pos, const void* state) {
  const float v = state_value(state);
  layout l;
  lay_out(d, display_value(d, v), v, &l);
  const int32_t spacing = cdp_fld_fnt_spacing(cdp_fld_get_font(d->style)->font2);
  // A fixed width is taken from the descriptor, not from the layout, where the symbol's share may
  // already be taken off.
  const int32_t w = l.computed ? l.box_w : d->box_w;
  const uint32_t packed = uint32_t(uint16_t(cdp_fld_pos_x(pos))) | uint32_t(uint16_t(cdp_fld_pos_y(pos))) << 16;
  int16_t r[4];
  cdp_fld_txt_box_rect(r, packed, d->style, static_cast<int16_t>(w));
  if (l.sym_shown && right_aligned(d->style)) {
    // The unit ends at the field's place, the number's box before it.
    r[0] = static_cast<int16_t>(r[0] - l.sym_w);
  } else if (l.sym_shown && l.computed) {
    // The symbol stands after a computed box, so the extent grows to the right by the symbol and
    // one gap.
    const int32_t g = l.sym_w + spacing;
    r[2] = static_cast<int16_t>(r[2] + g);
    if (((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) == CDP_ALIGN_CENTRE) {
      // A centred field spreads that growth over both sides. For a growth of 15 the left edge
      // moves out by 8 and the right by 7.
      const int32_t half = (g + 1) / 2;
      r[0] = static_cast<int16_t>(r[0] - half);
      r[2] = static_cast<int16_t>(r[2] - half);
    }
  }
  memcpy(ctx->fld_extent, r, sizeof r);
}

// ---- entry ----

struct entry {
  const cdp_fld_num_desc* d;
  char* b;
  // A working copy; key writes it back to the page once the character or step has been handled.
  int32_t e;        // cursor
  int32_t n;        // effective width
  int32_t last;     // last position that typing reaches
  int32_t point;    // index of '.', -1 without decimals
  int32_t kind;
};

// Exponent positions of kind 6, counted from the end: 'e', its sign, tens and units digits.
int32_t exp_e(const entry& x) { return x.n - 4; }
int32_t exp_sign(const entry& x) { return x.n - 3; }
int32_t exp_tens(const entry& x) { return x.n - 2; }
int32_t exp_units(const entry& x) { return x.n - 1; }

// With six positions and 2 decimals this gives 000.00; kind 6 with eight positions gives 00.0e+00.
void fill_zero(entry& x) {
  memset(x.b, '0', size_t(x.n));
  x.b[x.n] = 0;
  if (x.kind == KIND_SCI) {
    x.b[2] = '.';
    x.b[exp_e(x)] = 'e';
    x.b[exp_sign(x)] = '+';
  } else if (x.d->decimals > 0) {
    x.b[x.n - x.d->decimals - 1] = '.';
  }
}

void print_entry(entry& x, double v) {
  char f[8];
  entry_format(x.d, f);
  char tmp[64];
  int32_t len = snprintf(tmp, sizeof tmp, f, int(x.n), int(x.d->decimals), v);
  // A value too wide for the field starts the entry at zero; if even the printed zero is too wide,
  // the template is laid out by hand.
  if (len < 0 || len > x.n) len = snprintf(tmp, sizeof tmp, f, int(x.n), int(x.d->decimals), 0.0);
  if (len < 0 || len > x.n) {
    fill_zero(x);
    return;
  }
  memcpy(x.b, tmp, size_t(len) + 1);
}

bool lead_nonzero(const char* b) {
  return (b[0] >= '1' && b[0] <= '9') || (is_sign(b[0]) && b[1] >= '1' && b[1] <= '9');
}
// A leading zero, after the sign if there is one, means the integer part can still take another
// digit.
bool int_room(const char* b) { return b[0] == '0' || (is_sign(b[0]) && b[1] == '0'); }

char cycle(char c, int32_t max, bool up) {
  if (!is_digit(c) || c - '0' > max) return '0';
  // Adding max + 1 keeps the sum from going negative on a step down. With max 3, a 3 goes up to 0
  // and a 0 goes down to 3.
  int32_t v = (c - '0' + (up ? 1 : -1) + max + 1) % (max + 1);
  return static_cast<char>('0' + v);
}

// The exponent as it would be with the given digit at position at, so a digit can be checked
// before it is written.
int32_t exp_value(const entry& x, int32_t at, char digit) {
  char t = x.b[exp_tens(x)], u = x.b[exp_units(x)];
  if (at == exp_tens(x)) t = digit;
  if (at == exp_units(x)) u = digit;
  return (t - '0') * 10 + (u - '0');
}

void skip_marks(entry& x, int32_t dir, int32_t upper) {
  // Two rounds are enough because point and e can stand next to each other, but no third mark
  // follows. At either end the direction turns, so the cursor comes to rest on an editable
  // character.
  for (int32_t guard = 0; guard < 2 && (x.b[x.e] == '.' || x.b[x.e] == 'e'); ++guard) {
    x.e += dir;
    if (x.e > upper) {
      x.e = upper;
      dir = -1;
    }
    if (x.e < 0) {
      x.e = 0;
      dir = 1;
    }
  }
}

void step_value(entry& x, int32_t s) {
  if (s == 0) return;
  const bool up = s > 0;
  char& c = x.b[x.e];
  // The first position of a signed display holds only the sign, so any step flips it.
  if ((x.d->fmt & CDP_NUM_SIGNED) && x.e == 0) {
    c = c == '-' ? '+' : '-';
    return;
  }
  // In kind 6 the first position switches between minus and 0. The exponent digits limit each
  // other to keep it at 37 or less: tens stop at 2 while the units are 8 or 9, and units stop at 7
  // while the tens are 3.
  if (x.kind == KIND_SCI) {
    if (x.e == 0) c = c == '-' ? '0' : '-';
    else if (x.e == exp_sign(x)) c = c == '-' ? '+' : '-';
    else if (x.e == exp_tens(x)) c = cycle(c, x.b[exp_units(x)] >= '8' ? 2 : 3, up);
    else if (x.e == exp_units(x)) c = cycle(c, x.b[exp_tens(x)] == '3' ? 7 : 9, up);
    else if (is_digit(c)) c = cycle(c, 9, up);
    return;
  }
  // A signed kind without a sign position puts the minus into the ring of the first digit: up from
  // 9 comes the minus and then 0, and down from 0 comes the minus and then 9.
  if (x.e == 0 && cdp_cnvt_is_signed_type(x.d->fmt)) {
    if (c == '-') c = up ? '0' : '9';
    else if ((up && c == '9') || (!up && c == '0')) c = '-';
    else c = cycle(c, 9, up);
    return;
  }
  if (is_digit(c)) c = cycle(c, 9, up);
}

void move_crsr(entry& x, int32_t s) {
  const bool to_width = (x.d->fmt & CDP_NUM_SIGNED) || x.kind == KIND_SCI;
  // Signed displays and kind 6 let the cursor reach the index equal to the width, which is their
  // last position because of the added one. Others stop at the last position that typing reaches.
  int32_t upper = to_width ? x.d->width : x.last;
  if (upper > x.n - 1) upper = x.n - 1;
  x.e += s;
  if (x.e < 0) x.e = 0;
  if (x.e > upper) x.e = upper;
  skip_marks(x, s < 0 ? -1 : 1, upper);
}

// A typed character; false when it is not taken.
bool type_char(entry& x, char ch, bool fresh) {
  if (is_digit(ch)) {
    // Typing 4 at the tens of e+05 would give 45, so the digit is refused before the buffer
    // changes.
    if (x.kind == KIND_SCI && x.e >= exp_tens(x) && exp_value(x, x.e, ch) > 37) return false;
    // The units digit of the integer part, where typed digits enter.
    const int32_t lastint = x.kind == KIND_SCI ? 1 : x.point > 0 ? x.point - 1 : x.last;
    if (fresh) {
      // The first digit of a new entry goes to the units place and not to the cursor. If it
      // already fills the integer part, the cursor moves on to the decimals.
      x.e = lastint;
      x.b[x.e] = ch;
      if (x.point > 0 && x.kind != KIND_SCI && lead_nonzero(x.b)) x.e = x.point + 1;
    } else if (x.e == lastint && x.kind != KIND_SCI && int_room(x.b)) {
      // The integer part moves one digit left: its value times ten, the digit shifting in.
      const int32_t start = is_sign(x.b[0]) ? 1 : 0;
      // With 000.00, typing 1, 2, 3 gives 001.00, 012.00 and 123.00. The integer part is then full
      // and the cursor jumps behind the point, so a following 4 gives 123.40. A sign in the first
      // position does not move.
      for (int32_t i = start; i < x.e; ++i) x.b[i] = x.b[i + 1];
      x.b[x.e] = ch;
      if (x.point > 0 && lead_nonzero(x.b)) x.e = x.point + 1;
    } else {
      x.b[x.e] = ch;
      if (x.e < x.last) ++x.e;
    }
  } else if (ch == '+' || ch == '-') {
    if (!cdp_cnvt_is_signed_type(x.d->fmt) && !(x.d->fmt & CDP_NUM_SIGNED)) return false;
    // Behind the e a typed sign belongs to the exponent, before it to the number.
    if (x.kind == KIND_SCI && x.e > exp_e(x)) {
      x.b[exp_sign(x)] = ch;
    } else {
      const double v = strtod(x.b, nullptr);
      // Zero takes no sign, and a sign that the number already has is not taken again.
      if (v == 0 || (ch == '-' ? v < 0 : v > 0)) return false;
      // A sign never takes the place of a digit of the number.
      if (x.b[0] >= '1' && x.b[0] <= '9') return false;
      // Without a sign position in the display, a plus is written as a leading 0, which reads as
      // the same value.
      x.b[0] = (ch == '+' && !(x.d->fmt & CDP_NUM_SIGNED)) ? '0' : ch;
      if (x.e == 0) x.e = x.last >= 1 ? 1 : 0;
    }
  } else if (ch == 'E' && x.kind == KIND_SCI) {
    x.e = exp_e(x) + 1;
  } else if (ch == '.' && x.point > 0 && x.kind != KIND_SCI) {
    x.e = x.point + 1;
  } else {
    return false;
  }
  if (x.e > x.n - 1) x.e = x.n - 1;
  // The cursor must not rest on the point or the e, where a typed digit would overwrite the mark.
  // It steps over, or back at the very end.
  if (x.b[x.e] == '.' || x.b[x.e] == 'e') x.e = x.e + 1 < x.n ? x.e + 1 : x.e - 1;
  return true;
}

// The sign key becomes the opposite of the sign in force, that of the exponent when the cursor is
// behind the e. A character above 255 becomes 0, which type_char refuses.
char typed_of(const entry& x, uint16_t code, uint16_t chr, bool fresh) {
  if (code != CDP_KEY_SIGN) return chr < 256 ? static_cast<char>(chr) : 0;
  if (fresh) return '-';
  if (x.kind == KIND_SCI && x.e > exp_e(x)) return x.b[exp_sign(x)] == '-' ? '+' : '-';
  return x.b[0] == '-' ? '+' : '-';
}

uint8_t key(cdp_ctx* ctx, const cdp_fld_num_desc* d, const void* pos, void* state, const void* msg) {
  char* b = cdp_fld_edit_buf(ctx);
  // Without a value to enter into, no key is taken.
  if (!b || !state || !serves(d)) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg);
  entry x{d, b, cdp_fld_edit_pos(ctx), eff_width(d), 0, -1, kind_of(d)};
  // Two bits of the format give the number of low positions that typing leaves alone. Six
  // positions with a count of 1 make index 4 the last.
  x.last = x.n - static_cast<int32_t>((d->fmt >> CDP_NUM_FIXED_LOW_SHIFT) & 3) - 1;
  if (x.last < 0) x.last = 0;
  if (d->decimals > 0 && x.kind != KIND_SCI) x.point = x.n - d->decimals - 1;
  if (x.kind == KIND_SCI) x.point = 2;

  if (x.e == CDP_FLD_NOT_EDITING) {
    // These fields only display; with no entry open they take no key.
    if ((d->fmt & (CDP_NUM_READ_ONLY | CDP_NUM_ARROWS)) || x.kind == KIND_DIR) return CDP_FLD_NOT_TAKEN;
    const float v = state_value(state);
    switch (code) {
      case CDP_KEY_CLR:
        fill_zero(x);
        break;
      case CDP_KEY_FMS_VAL:
        // The entry starts from the value as displayed, in display units, or from zero when
        // nothing valid is stored.
        print_entry(x, stored_invalid(v) ? 0.0 : double(cdp_cnvt_to_dspl_pkd({v, d->fmt})));
        break;
      case CDP_KEY_CHAR:
      case CDP_KEY_SIGN: {
        // Typing replaces the value, so the stored number is not loaded. The page's cursor is set
        // only after the character is accepted, and a refused one therefore opens no entry.
        print_entry(x, 0.0);
        x.e = 0;
        if (!type_char(x, typed_of(x, code, cdp_fld_key_chr(msg), true), true)) return CDP_FLD_NOT_TAKEN;
        cdp_fld_set_edit_pos(ctx, x.e);
        draw_field(ctx, d, pos, state);
        return CDP_FLD_ENTRY;
      }
      default:
        return CDP_FLD_NOT_TAKEN;
    }
    // The cursor has to be set before drawing, because draw_field looks at it to choose between
    // the edit buffer and the stored value.
    cdp_fld_set_edit_pos(ctx, 0);
    draw_field(ctx, d, pos, state);
    return CDP_FLD_ENTRY;
  }

  // A cursor outside this field's positions is brought back to the nearest end before it is used
  // as an index.
  if (x.e < 0 || x.e >= x.n) x.e = x.e < 0 ? 0 : x.n - 1;
  switch (code) {
    case CDP_KEY_CLR:
      // The state was not written during the entry, so closing it brings the old value back on the
      // redraw.
      cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      draw_field(ctx, d, pos, state);
      return CDP_FLD_CANCELLED;
    case CDP_KEY_ENT: {
      // Leading zeros do no harm here: -0012.50 reads as -12.5.
      const double v = strtod(b, nullptr);
      // The invalid marker is stored as it is, not converted back like a number.
      const float stored = v > LIMIT || v < -LIMIT ? CDP_NUM_INVALID
                                                   : cdp_cnvt_from_dspl({static_cast<float>(v), d->fmt});
      // Enter is the only key that writes the state; all others work on the buffer.
      memcpy(state, &stored, sizeof stored);
      cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      draw_field(ctx, d, pos, state);
      return CDP_FLD_ENTERED;
    }
    case CDP_KEY_FMS_VAL:
      step_value(x, cdp_fld_key_steps(msg));
      break;
    case CDP_KEY_FMS_CRSR:
      move_crsr(x, cdp_fld_key_steps(msg));
      break;
    case CDP_KEY_CHAR:
    case CDP_KEY_SIGN:
      // type_char refuses before it changes the buffer or the cursor, so there is nothing to write
      // back or redraw.
      if (!type_char(x, typed_of(x, code, cdp_fld_key_chr(msg), false), false)) return CDP_FLD_NOT_TAKEN;
      break;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
  cdp_fld_set_edit_pos(ctx, x.e);
  draw_field(ctx, d, pos, state);
  return CDP_FLD_TAKEN;
}

}  // namespace

// The value is taken as it is, without the conversion that drawing applies to type 70.
extern "C" int32_t cdp_fld_num_fmt(const cdp_fld_num_desc* d, double value, char* out) {
  int32_t dec = 0;
  bool plus_cut = false;
  return format_text(d, value, out, &dec, &plus_cut);
}

extern "C" void cdp_fld_num_draw_val(cdp_ctx* ctx, const void* desc, const void* pos, double value) {
  const auto* d = static_cast<const cdp_fld_num_desc*>(desc);
  layout l;
  // The text comes from the converted value, while the symbol lookup gets the value as passed in.
  lay_out(d, display_value(d, value), static_cast<float>(value), &l);
  draw_layout(ctx, d, pos, l, l.text);
}

extern "C" uint32_t cdp_fld_num_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op < CDP_FLD_EV_DRAW || op > CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_num_desc*>(desc);
  switch (op) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw_field(ctx, d, pos, state);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE:
      measure(ctx, d, pos, state);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      return key(ctx, d, pos, state, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
