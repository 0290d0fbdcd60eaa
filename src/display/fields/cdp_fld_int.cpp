// Integer and decimal entry fields (types 71, 82 and 81): the number in its width with the unit
// symbol of its kind, the knob stepping a ranged value directly, and the entry of a new value in
// the page's edit buffer, digits entering from the right like a calculator.
#include "cdp_fld_int.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdp_fld_entry.h"
#include "cdp_fld_num.h"
#include "cdp_unit_txt.h"
#include "mth.h"
#include "utl_step_char.h"

namespace {

// Handles draw, measure and key events for three number fields that share one set of drawing and
// in-place text editing helpers. A key handler wraps the page's edit buffer and cursor in an
// entry, changes the text there, and writes the field's state when the entry is confirmed or, for
// a ranged field, when the knob turns outside an entry. The context's edit position doubles as the
// mode: while it is CDP_FLD_NOT_EDITING the drawing code formats the state, otherwise it shows the
// buffer. The position therefore has to be reset before the redraw that ends an entry.
constexpr int32_t MAX_W = CDP_FLD_EDIT_SIZE - 1;  // the edit buffer's 50 characters
constexpr int32_t TYPE_FLT = 81;
constexpr char DEGREE = '\x91';

int32_t kind_of(const cdp_fld_int_desc* d) { return d->fmt & CDP_INT_KIND_MASK; }
// Widths are limited to the edit buffer, as the numeric value field's are.
int32_t width_of(const cdp_fld_int_desc* d) { return d->width < MAX_W ? d->width : MAX_W; }
// Leaves room for the point and at least one integer digit: width 6 with 5 decimals is cut to 4,
// as in "0.0000", and widths 1 and 2 get no decimals. The point index in entry_of relies on this.
int32_t decimals_of(const cdp_fld_int_desc* d) {
  const int32_t dec = d->decimals < 0 ? 0 : d->decimals;
  return dec < width_of(d) - 1 ? dec : (width_of(d) > 1 ? width_of(d) - 2 : 0);
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '-' || c == '+'; }
// The unit kind overrides the flag that hides the symbol.
bool shows_unit(const cdp_fld_int_desc* d) {
  return !(d->fmt & CDP_INT_NO_UNIT) || kind_of(d) == CDP_INT_KIND_UNIT;
}
int32_t spacing_of(const cdp_fld_int_desc* d) { return cdp_fld_fnt_spacing(cdp_fld_get_font(d->style)->font2); }

// ---- drawing ----

struct box {
  const char* sym;
  int32_t sym_w;   // measured whether or not it is drawn
  int32_t box_w;
  bool computed;
};

// n digits with n - 1 gaps; one position is swapped to the point's width when asked. With width 5,
// digits of 10, a point of 4 and spacing 2 this gives 58, or 52 with the point.
int32_t computed_w(const cdp_fld_int_desc* d, bool point) {
  const cdp_fld_font_slot* slot = cdp_fld_get_font(d->style);
  const int32_t n = width_of(d);
  int32_t w = (n - 1) * spacing_of(d) + n * slot->digit_w;
  if (point && decimals_of(d) > 0 && (d->fmt & CDP_INT_FIXED_DEC)) w += slot->dot_w - slot->digit_w;
  return w;
}

box box_of(const cdp_fld_int_desc* d, const float* sym_value, bool point) {
  box b{};
  b.sym = cdp_cnvt_get_unit_sym(d->fmt, sym_value);
  // A null symbol is replaced here because the text is measured next and later passed on for
  // drawing.
  if (!b.sym) b.sym = "";
  b.sym_w = GFX_text_width(cdp_fld_get_font(d->style)->font2, b.sym, 0);
  b.computed = d->box_w == 0;
  if (b.computed) {
    b.box_w = computed_w(d, point);
  } else {
    b.box_w = d->box_w;
    // A given box that is not right-aligned holds number and symbol together, so the number gets
    // the rest: a box of 100 with a symbol of 12 and spacing 2 leaves 86. A right-aligned box
    // keeps its full width for the number, and measure adds the symbol outside it.
    if (!cdp_fld_right_aligned(d->style)) b.box_w -= b.sym_w + (b.sym_w > 0 ? spacing_of(d) : 0);
  }
  return b;
}

void draw_box(cdp_ctx* ctx, const cdp_fld_int_desc* d, const void* pos, const char* text, const box& b) {
  cdp_fld_move_to(ctx, pos);
  cdp_fld_draw_txt_box(ctx, text, b.sym, static_cast<int16_t>(b.box_w), static_cast<int16_t>(b.sym_w), d->style,
                       shows_unit(d) ? 0 : CDP_INT_NO_UNIT);
}

// Writes at most n characters and the terminator, so out needs width + 1 bytes. A number that does
// not fit is replaced by underscores instead of being cut: 1234 in width 3 gives "___".
void format_int(const cdp_fld_int_desc* d, int32_t v, char* out) {
  const int32_t n = width_of(d);
  const bool hex = kind_of(d) == CDP_INT_KIND_HEX;
  const bool unsgnd = !hex && (d->fmt & CDP_INT_UNSIGNED);
  int32_t len = -1;
  // The invalid marker blanks the field only for signed decimal numbers; in hex and unsigned
  // fields 0x7FFFFFFF is an ordinary value and is printed.
  if (v != CDP_INT_INVALID || hex || unsgnd) {
    char f[8] = "%";
    if (d->fmt & CDP_INT_SIGNED && !unsgnd) strcat(f, "+");
    strcat(f, hex ? "0*X" : unsgnd ? "0*u" : "0*d");
    // The format has a '*' width in each case, so without zero padding a width of 0 is passed,
    // which pads nothing. Width 5, signed, value 42 gives "+0042" with the flag and "+42" without.
    const int pad = (d->fmt & CDP_INT_ZERO_PAD) ? n : 0;
    char tmp[64];
    len = hex || unsgnd ? snprintf(tmp, sizeof tmp, f, pad, static_cast<unsigned>(v)) : snprintf(tmp, sizeof tmp, f, pad, v);
    if (len >= 0 && len <= n) memcpy(out, tmp, size_t(len) + 1);
    else len = -1;
  }
  if (len < 0) {
    memset(out, '_', size_t(n));
    out[n] = 0;
  }
}

void draw_int_field(cdp_ctx* ctx, const cdp_fld_int_desc* d, const void* pos, const void* state) {
  if (cdp_fld_is_editing(ctx)) {
    // The edit display takes the descriptor from its style on, hence the address of that member
    // and not of the descriptor.
    cdp_fld_int_draw_edit(ctx, &d->style, pos);
    return;
  }
  int32_t v = CDP_INT_INVALID;
  // Copied bytewise, as the state is an untyped pointer with no promise of alignment; a missing
  // state leaves the invalid marker and draws underscores in a signed decimal field.
  if (state) memcpy(&v, state, sizeof v);
  cdp_fld_int_draw_val(ctx, d, pos, &v);
}

// The range test is written as a negation so that NaN, for which both comparisons are false, also
// counts as invalid.
bool stored_invalid(float v) { return !(v > -1e25f && v < 1e25f) || v == CDP_NUM_INVALID; }

// The type-70 descriptor that draws a type-81 value exactly like a numeric value field.
cdp_fld_num_desc num_desc_of(const cdp_fld_int_desc* d) {
  cdp_fld_num_desc n{};
  n.type = 70;
  n.style = d->style;
  n.fmt = d->fmt;
  // Width and decimals are passed on after limiting, so that the drawn value and an entry in the
  // same field agree on the position of the point.
  n.width = static_cast<uint8_t>(width_of(d));
  n.decimals = static_cast<int8_t>(decimals_of(d));
  n.box_w = d->box_w;
  return n;
}

void draw_flt_field(cdp_ctx* ctx, const cdp_fld_int_desc* d, const void* pos, const void* state) {
  if (cdp_fld_is_editing(ctx)) {
    cdp_fld_int_draw_edit(ctx, &d->style, pos);
    return;
  }
  float v = CDP_NUM_INVALID;
  if (state) memcpy(&v, state, sizeof v);
  const cdp_fld_num_desc n = num_desc_of(d);
  cdp_fld_num_draw_val(ctx, &n, pos, stored_invalid(v) ? double(CDP_NUM_INVALID) : double(v));
}

void measure(cdp_ctx* ctx, const cdp_fld_int_desc* d, const void* pos, const void* state) {
  int16_t r[4];
  if ((d->type & CDP_FLD_TYPE_MASK) == TYPE_FLT) {
    // A decimal field reports the box width of its descriptor as it is, with no computed width or
    // symbol added.
    cdp_fld_txt_box_rect(r, cdp_fld_pack_pos(pos), d->style, d->box_w);
    memcpy(ctx->fld_extent, r, sizeof r);
    return;
  }
  int32_t v = CDP_INT_INVALID;
  if (state) memcpy(&v, state, sizeof v);
  const float fv = static_cast<float>(v);
  const box b = box_of(d, &fv, false);
  // A given box is reported at its full descriptor width, not at box_of's reduced one, since the
  // symbol lies inside it.
  cdp_fld_txt_box_rect(r, cdp_fld_pack_pos(pos), d->style, static_cast<int16_t>(b.computed ? b.box_w : d->box_w));
  const bool grows = b.computed || cdp_fld_right_aligned(d->style);
  // A computed or right-aligned box has the symbol beyond the number, so the extent grows by the
  // symbol and its gap.
  if (grows && !(d->fmt & CDP_INT_NO_UNIT) && b.sym_w > 0) {
    const int32_t g = b.sym_w + spacing_of(d);
    r[2] = static_cast<int16_t>(r[2] + g);
    if (cdp_fld_align_of(d->style) == CDP_ALIGN_CENTRE) {
      // A centred box spreads the growth over both sides by moving both edges left by half of it,
      // rounded up. Growth 13 moves the left edge by 7 and leaves the right edge 6 further out.
      r[0] = static_cast<int16_t>(r[0] - (g + 1) / 2);
      r[2] = static_cast<int16_t>(r[2] - (g + 1) / 2);
    }
  }
  memcpy(ctx->fld_extent, r, sizeof r);
}

// ---- entry ----

struct entry {
  cdp_ctx* ctx;
  const cdp_fld_int_desc* d;
  // Points into the page's own edit buffer, so each change to it is what the next redraw shows.
  char* b;
  int32_t e;      // cursor
  int32_t n;      // width
  int32_t point;  // index of '.', -1 without decimals
  bool fresh;     // no entry was in progress before this key
};

// Keeps the cursor within 0 to n - 1 and stores it in the context as well. Storing a position is
// also what opens an entry, so a handler that refuses a first key has to put CDP_FLD_NOT_EDITING
// back.
void set_pos(entry& x, int32_t e) {
  x.e = e < 0 ? 0 : e > x.n - 1 ? x.n - 1 : e;
  cdp_fld_set_edit_pos(x.ctx, x.e);
}

// An integer printed into the whole width, 0 when the value does not fit.
void print_int(entry& x, int32_t v) {
  // Zero padding fills all positions, which the editing functions need because they overwrite
  // characters in place: 0 in width 4 becomes "0000", or "+000" in a signed field.
  const char* f = (x.d->fmt & CDP_INT_SIGNED) ? "%+0*d" : "%0*d";
  char tmp[64];
  int len = snprintf(tmp, sizeof tmp, f, int(x.n), v);
  if (len < 0 || len > x.n) len = snprintf(tmp, sizeof tmp, f, int(x.n), 0);
  memcpy(x.b, tmp, size_t(len) + 1);
}

void print_flt(entry& x, double v) {
  // The precision puts the point at index n - decimals - 1, the same index entry_of computes: 0 in
  // width 6 with 2 decimals is "000.00", point at 3.
  const char* f = (x.d->fmt & CDP_INT_SIGNED) ? "%+0*.*f" : "%0*.*f";
  const int dec = decimals_of(x.d);
  char tmp[400];
  int len = snprintf(tmp, sizeof tmp, f, int(x.n), dec, v);
  if (len < 0 || len > x.n) len = snprintf(tmp, sizeof tmp, f, int(x.n), dec, 0.0);
  // Even zero can be too long once a sign is forced: width 4 with 2 decimals would need "+0.00".
  // The text is then built by hand without the sign, as "0.00".
  if (len < 0 || len > x.n) {
    memset(tmp, '0', size_t(x.n));
    tmp[x.n] = 0;
    if (dec > 0) tmp[x.n - dec - 1] = '.';
  }
  memcpy(x.b, tmp, strlen(tmp) + 1);
}

// Tells whether a leading zero is left to give up for another digit: true for "0123" and "-012",
// false for "1234".
bool int_room(const char* b) { return b[0] == '0' || (is_sign(b[0]) && b[1] == '0'); }

// The integer part one digit to the left (times ten), the sign and the decimals kept; a
// text shift, so that no width overflows a number.
void shift_left(entry& x) {
  // The sign stays where it is and the shift stops at the units digit, so "-012.50" becomes
  // "-120.50". The caller then writes the new digit over the units zero.
  const int32_t start = is_sign(x.b[0]) ? 1 : 0;
  const int32_t units = x.point > 0 ? x.point - 1 : x.n - 1;
  for (int32_t i = start; i < units; ++i) x.b[i] = x.b[i + 1];
  x.b[units] = '0';
}

// The integer of an entry, held within int32 short of the invalid marker.
int32_t read_int(const char* b) {
  // An entry can have up to 50 digits; strtoll saturates instead of wrapping, so the comparisons
  // below still catch numbers far too large.
  const long long v = strtoll(b, nullptr, 10);
  if (v >= CDP_INT_INVALID) return CDP_INT_INVALID - 1;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The units digit: the last integer position.
int32_t units_pos(const entry& x) { return x.point > 0 ? x.point - 1 : x.n - 1; }

// The sign typed at position 0, when the number has room for it there.
uint8_t type_sign(entry& x, char ch) {
  const double v = strtod(x.b, nullptr);
  // A sign is taken only if it changes the number or the number is zero: '-' on "-005" and '+' on
  // "0005" are refused.
  if (!((ch == '-' && v >= 0) || (ch == '+' && v <= 0))) return CDP_FLD_NOT_TAKEN;
  // A sign never takes the place of a digit of the number.
  if (x.b[0] >= '1' && x.b[0] <= '9') return CDP_FLD_NOT_TAKEN;
  // Without the signed flag a plus is not shown, so '+' turns "-012" into "0012".
  x.b[0] = ((x.d->fmt & CDP_INT_SIGNED) || ch == '-') ? ch : '0';
  // The cursor moves off the sign, so that the next digit does not overwrite it.
  if (x.e == 0 && is_sign(x.b[0])) set_pos(x, 1);
  return CDP_FLD_TAKEN;
}

uint8_t type_digit(entry& x, char ch) {
  const int32_t units = units_pos(x);
  // The first digit replaces the units zero of the freshly printed text. If that already fills the
  // integer part, as "5.00" does in width 4, the cursor goes on to the first decimal.
  if (x.fresh) {
    set_pos(x, units);
    x.b[x.e] = ch;
    if (x.point > 0 && !int_room(x.b)) set_pos(x, x.point + 1);
    return CDP_FLD_TAKEN;
  }
  // At the units position digits push in from the right: typing 1 then 2 in width 4 gives "0001",
  // then "0012". With no leading zero left the units digit is replaced instead, so 5 on "1234"
  // gives "1235".
  if (x.e == units) {
    if (int_room(x.b)) shift_left(x);
    x.b[x.e] = ch;
    if (x.point > 0 && !int_room(x.b)) set_pos(x, x.point + 1);
    return CDP_FLD_TAKEN;
  }
  // Elsewhere digits overwrite and the cursor moves right, but in a signed field the sign position
  // is stepped over first.
  if (x.e == 0 && is_sign(x.b[0]) && (x.d->fmt & CDP_INT_SIGNED)) set_pos(x, 1);
  x.b[x.e] = ch;
  int32_t e = x.e + 1;
  // The point is skipped; at the last position the cursor stays, so a further decimal replaces the
  // last one.
  if (e == x.point) ++e;
  if (e < x.n) set_pos(x, e);
  return CDP_FLD_TAKEN;
}

// Cycling the character under the cursor one digit up or down.
void step_digit(entry& x, int32_t s) {
  char& c = x.b[x.e];
  // Moves by a single digit for each key however many steps the knob reports; only the direction
  // is used.
  c = utl_step_char(c, c, UTL_CHR_DIGIT, static_cast<uint8_t>(s >= 0 ? 1 : -1));
}

// The small knob during an entry of a ranged field: the sign, a '-' in front of the digits when
// the range reaches below 0, else the digit.
void step_rng(entry& x, int32_t s, bool min_neg) {
  char& c = x.b[x.e];
  if (x.e == 0 && (x.d->fmt & CDP_INT_SIGNED)) {
    c = c == '-' ? '+' : '-';
  } else if (x.e == 0 && min_neg && ((s < 0 && c == '0') || (s >= 0 && c == '9'))) {
    c = '-';
  } else {
    step_digit(x, s);
  }
}

entry entry_of(cdp_ctx* ctx, const cdp_fld_int_desc* d) {
  entry x{ctx, d, cdp_fld_edit_buf(ctx), cdp_fld_edit_pos(ctx), width_of(d), -1, false};
  // Fixed for the whole key, even after set_pos has opened the entry. Until then e holds the
  // marker and must not be used as an index.
  x.fresh = x.e == CDP_FLD_NOT_EDITING;
  // The stored cursor is brought into this field's width before it indexes the buffer.
  if (!x.fresh && (x.e < 0 || x.e >= x.n)) x.e = x.e < 0 ? 0 : x.n - 1;
  // Integer types keep -1 whatever their decimals say. Width 7 with 2 decimals puts the point at
  // 4.
  if ((d->type & CDP_FLD_TYPE_MASK) == TYPE_FLT && decimals_of(d) > 0) x.point = x.n - decimals_of(d) - 1;
  return x;
}

char typed_char(const entry& x, const void* msg) {
  if (cdp_fld_key_code(msg) == CDP_KEY_SIGN) {
    // Before an entry the buffer does not hold this field's number, so its first character is not
    // looked at.
    if (x.fresh) return '-';
    return x.b[0] == '-' ? '+' : '-';
  }
  const uint16_t chr = cdp_fld_key_chr(msg);
  // Codes from 128 up become 0, which is neither digit nor sign, and the key is refused.
  return chr < 128 ? static_cast<char>(chr) : 0;
}

// ---- type 71 ----

uint8_t int_key(cdp_ctx* ctx, const cdp_fld_int_desc* d, const void* pos, void* state, const void* msg) {
  entry x = entry_of(ctx, d);
  if (!x.b || !state || x.n < 1) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg);
  int32_t v = 0;
  memcpy(&v, state, sizeof v);
  // An entry on an invalid value starts from 0, but in a hex field the marker's bit pattern is an
  // ordinary number and is kept.
  const int32_t start = v == CDP_INT_INVALID && kind_of(d) != CDP_INT_KIND_HEX ? 0 : v;
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (x.fresh) {
    // Checked where an entry would open, which is enough to keep each key from changing the state.
    if ((d->fmt & CDP_INT_READ_ONLY) || kind_of(d) == CDP_INT_KIND_FIXED) return CDP_FLD_NOT_TAKEN;
    if (code == CDP_KEY_CLR) {
      if (v == 0) return CDP_FLD_NOT_TAKEN;
      print_int(x, start);
      // print_int has set the terminator after the last position; the zeros then replace all
      // characters, a sign included.
      memset(x.b, '0', size_t(x.n));
      set_pos(x, 0);
      r = CDP_FLD_ENTRY;
    } else if (code == CDP_KEY_FMS_VAL) {
      // Without a range the knob does not change the value directly but opens an entry on it,
      // cursor at the left end.
      print_int(x, start);
      set_pos(x, 0);
      r = CDP_FLD_ENTRY;
    } else if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) {
      return CDP_FLD_NOT_TAKEN;
    }
  } else if (code == CDP_KEY_CLR || code == CDP_KEY_ENT) {
    if (code == CDP_KEY_ENT) {
      const int32_t nv = read_int(x.b);
      memcpy(state, &nv, sizeof nv);
    }
    // Has to come before the redraw, which would otherwise still show the edit buffer and not the
    // state.
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    draw_int_field(ctx, d, pos, state);
    return code == CDP_KEY_ENT ? CDP_FLD_ENTERED : CDP_FLD_CANCELLED;
  } else if (code == CDP_KEY_FMS_VAL) {
    const int32_t s = cdp_fld_key_steps(msg);
    if (s == 0) return CDP_FLD_NOT_TAKEN;
    if (x.e == 0 && (d->fmt & CDP_INT_SIGNED)) x.b[0] = x.b[0] == '+' ? '-' : '+';
    else step_digit(x, s);
    r = CDP_FLD_TAKEN;
  } else if (code == CDP_KEY_FMS_CRSR) {
    set_pos(x, x.e + cdp_fld_key_steps(msg));
    r = CDP_FLD_TAKEN;
  } else if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) {
    return CDP_FLD_NOT_TAKEN;
  }
  // Only character and sign keys get here with nothing done yet.
  if (r == CDP_FLD_NOT_TAKEN) {
    const char ch = typed_char(x, msg);
    if (is_sign(ch)) {
      if (!cdp_cnvt_kind_may_be_neg(d->fmt) && !(d->fmt & CDP_INT_SIGNED)) return CDP_FLD_NOT_TAKEN;
      if (x.fresh) {
        print_int(x, 0);
        // The cursor waits at the units digit, so '-' then 5 in width 4 gives "-000", then "-005".
        set_pos(x, x.n - 1);
      }
      r = type_sign(x, ch);
    } else if (is_digit(ch)) {
      if (x.fresh) print_int(x, 0);
      r = type_digit(x, ch);
    }
    if (r == CDP_FLD_NOT_TAKEN) {
      // A refused first key must not leave the field in edit mode.
      if (x.fresh) cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      return r;
    }
  }
  draw_int_field(ctx, d, pos, state);
  return r;
}

// ---- type 82 ----

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Clamped to the range and rounded to the step; a step of 0 leaves the value unrounded.
int32_t rng_settle(const cdp_fld_int_rng_desc* d, int64_t v) {
  // The sum arrives in 64 bits, so a knob step near the int32 limits cannot overflow before it is
  // clamped; the result fits because both limits are int32. Callers check that min does not exceed
  // max.
  const int32_t c = static_cast<int32_t>(clamp64(v, d->min, d->max));
  return d->step > 0 ? mth_round_mult_i(c, d->step) : c;
}

int32_t rng_knob(const cdp_fld_int_rng_desc* d, int32_t v, int32_t s) {
  const int64_t step = d->step > 0 ? d->step : 1;
  const int64_t nv = int64_t(v) + s * step;
  if (!d->wrap) return rng_settle(d, nv);
  // Going from one end to the other counts as one step, hence s - 1: in 0 to 359 with step 1, 358
  // turned by 3 gives 358 + 2 - 359 = 1, passing 359 and 0. The line for the lower end mirrors
  // this, so 0 turned by -1 gives 359.
  if (nv > d->max) return rng_settle(d, int64_t(v) + (s - 1) * step + d->min - d->max);
  if (nv < d->min) return rng_settle(d, int64_t(v) + d->max + (s + 1) * step - d->min);
  return rng_settle(d, nv);
}

// A heading typed as 0 or 360 takes the form the field uses.
int32_t rng_heading(const cdp_fld_int_rng_desc* d, int32_t v) {
  const char* sym = cdp_cnvt_get_unit_sym(d->base.fmt, nullptr);
  const bool degree = sym && sym[0] == DEGREE && sym[1] == 0;
  // Has to run before clamping, which would turn 360 into 359 in a range of 0 to 359, and 0 into 1
  // in a range of 1 to 360. Here they become 0 and 360. A typed 0 is converted only if the unit is
  // the degree sign, and other ranges of 360 values stay untouched.
  if ((v == 360 || (v == 0 && degree)) && int64_t(d->max) - d->min + 1 == 360) {
    if (d->min == 0) return 0;
    if (d->max == 360) return 360;
  }
  return v;
}

uint8_t rng_key(cdp_ctx* ctx, const cdp_fld_int_rng_desc* d, const void* pos, void* state, const void* msg) {
  entry x = entry_of(ctx, &d->base);
  if (!x.b || !state || x.n < 1) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  int32_t v = 0;
  memcpy(&v, state, sizeof v);
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (x.fresh) {
    if (code == CDP_KEY_FMS_VAL) {
      // A range that holds no value takes no knob.
      if (d->min > d->max) return CDP_FLD_NOT_TAKEN;
      const int32_t nv = rng_knob(d, v, s);
      memcpy(state, &nv, sizeof nv);
      draw_int_field(ctx, &d->base, pos, state);
      return CDP_FLD_ENTERED;
    }
    if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) return CDP_FLD_NOT_TAKEN;
  } else if (code == CDP_KEY_ENT || (code == CDP_KEY_FMS_CRSR && x.n < 2)) {
    // With an inverted range the entry still closes, but the stored value is left alone.
    if (d->min <= d->max) {
      const int32_t nv = rng_settle(d, rng_heading(d, read_int(x.b)));
      memcpy(state, &nv, sizeof nv);
    }
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    draw_int_field(ctx, &d->base, pos, state);
    return CDP_FLD_ENTERED;
  } else if (code == CDP_KEY_CLR) {
    // The typed text is dropped and the state kept, yet the caller gets the same result code as
    // after a confirmed entry.
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    draw_int_field(ctx, &d->base, pos, state);
    return CDP_FLD_ENTERED;
  } else if (code == CDP_KEY_FMS_VAL) {
    step_rng(x, s, d->min < 0);
    r = CDP_FLD_TAKEN;
  } else if (code == CDP_KEY_FMS_CRSR) {
    set_pos(x, x.e + s);
    r = CDP_FLD_TAKEN;
  } else if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) {
    return CDP_FLD_NOT_TAKEN;
  }
  if (r == CDP_FLD_NOT_TAKEN) {
    const char ch = typed_char(x, msg);
    // A minus needs values below 0; a plus is useful only if the range lies on both sides of 0.
    const bool sign_ok = ch == '-' ? d->min < 0 : d->min < 0 && d->max > 0;
    if (is_sign(ch) && sign_ok) {
      if (x.fresh) {
        print_int(x, 0);
        set_pos(x, x.n - 1);
      }
      r = type_sign(x, ch);
    } else if (is_digit(ch)) {
      if (x.fresh) print_int(x, 0);
      r = type_digit(x, ch);
    }
    if (r == CDP_FLD_NOT_TAKEN) {
      if (x.fresh) cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      return r;
    }
  }
  draw_int_field(ctx, &d->base, pos, state);
  return r;
}

// ---- type 81 ----

struct flt_range {
  double min, max, step;  // display unit
  bool rounds;
};

flt_range flt_range_of(const cdp_fld_flt_rng_desc* d) {
  flt_range f{};
  // The limits are converted from the stored unit, the step is not, as it is already in the
  // display unit. From here on the knob and the entry calculate in display units.
  f.min = cdp_cnvt_to_dspl_pkd({d->min, d->base.fmt});
  f.max = cdp_cnvt_to_dspl_pkd({d->max, d->base.fmt});
  // A zero, negative, NaN or infinite step means no rounding, and the knob then moves by 1.
  f.rounds = d->step > 0 && std::isfinite(d->step);
  f.step = f.rounds ? d->step : 1;
  return f;
}

int64_t scaled(const cdp_fld_flt_rng_desc* d, double v) {
  // Counts in units of the last shown decimal, 1.25 with 2 decimals being 125, so that limits are
  // compared as displayed and not upset by binary fractions.
  return static_cast<int64_t>(std::llround(v * std::pow(10.0, decimals_of(&d->base))));
}

double flt_settle(const flt_range& f, double v) {
  v = v < f.min ? f.min : v > f.max ? f.max : v;
  return f.rounds ? double(mth_round_mult_s(static_cast<float>(v), static_cast<float>(f.step))) : v;
}

double flt_knob(const cdp_fld_flt_rng_desc* d, const flt_range& f, double v, int32_t s) {
  const double g = s * f.step;
  const int64_t V = scaled(d, v), G = scaled(d, g), MIN = scaled(d, f.min), MAX = scaled(d, f.max);
  double nv = v + g;
  if (!d->wrap) {
    if (V + G > MAX) nv = f.max;
    else if (V + G < MIN) nv = f.min;
  } else if (V + G > MAX) {
    // From exactly the maximum any turn upwards lands on the minimum. Otherwise the overshoot is
    // carried over: in 0 to 10 with 1 decimal and step 0.5, 9.5 turned by 2 gives 10.5 - 10 = 0.5.
    nv = V == MAX ? f.min : v + g - (f.max - f.min);
  } else if (V + G < MIN) {
    nv = V == MIN ? f.max : v + g + (f.max - f.min);
  }
  return flt_settle(f, nv);
}

void flt_store(const cdp_fld_flt_rng_desc* d, void* state, double v) {
  const float stored = cdp_cnvt_from_dspl({static_cast<float>(v), d->base.fmt});
  memcpy(state, &stored, sizeof stored);
}

// The large knob moves the cursor, never leaving it on the point.
void flt_move(entry& x, int32_t s) {
  set_pos(x, x.e + s);
  // Landing on the point repeats the move: in "000.00" one step right from 2 reaches the point at
  // 3, then 4. Without decimals the point is -1, which no cursor equals.
  if (x.e == x.point) set_pos(x, x.e + s);
  if (x.e == x.point) set_pos(x, x.e - (s > 0 ? 1 : -1));
}

uint8_t flt_key(cdp_ctx* ctx, const cdp_fld_flt_rng_desc* d, const void* pos, void* state, const void* msg) {
  entry x = entry_of(ctx, &d->base);
  if (!x.b || !state || x.n < 1) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  float sv = 0;
  memcpy(&sv, state, sizeof sv);
  const flt_range f = flt_range_of(d);
  // An invalid value counts as 0, so the knob has a number to start from.
  const double v = stored_invalid(sv) ? 0.0 : double(cdp_cnvt_to_dspl_pkd({sv, d->base.fmt}));
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (x.fresh) {
    if (code == CDP_KEY_FMS_VAL) {
      // Negated so that a NaN limit is refused along with an inverted range.
      if (!(f.min <= f.max)) return CDP_FLD_NOT_TAKEN;
      flt_store(d, state, flt_knob(d, f, v, s));
      draw_flt_field(ctx, &d->base, pos, state);
      return CDP_FLD_ENTERED;
    }
    if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) return CDP_FLD_NOT_TAKEN;
  } else if (code == CDP_KEY_ENT || (code == CDP_KEY_FMS_CRSR && x.n < 2)) {
    // The text is in the display unit, so it is settled there first and converted to the stored
    // unit last.
    if (f.min <= f.max) flt_store(d, state, flt_settle(f, strtod(x.b, nullptr)));
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    draw_flt_field(ctx, &d->base, pos, state);
    return CDP_FLD_ENTERED;
  } else if (code == CDP_KEY_CLR) {
    cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    draw_flt_field(ctx, &d->base, pos, state);
    return CDP_FLD_ENTERED;
  } else if (code == CDP_KEY_FMS_VAL) {
    step_rng(x, s, f.min < 0);
    r = CDP_FLD_TAKEN;
  } else if (code == CDP_KEY_FMS_CRSR) {
    flt_move(x, s);
    r = CDP_FLD_TAKEN;
  } else if (code != CDP_KEY_CHAR && code != CDP_KEY_SIGN) {
    return CDP_FLD_NOT_TAKEN;
  }
  if (r == CDP_FLD_NOT_TAKEN) {
    const char ch = cdp_fld_key_code(msg) == CDP_KEY_SIGN ? (x.fresh || x.b[0] != '-' ? '-' : '+') : typed_char(x, msg);
    const bool sign_ok = ch == '-' ? f.min < 0 : f.min < 0 && f.max > 0;
    // The buffer is reset to zero only for a key that can begin an entry; other characters leave
    // it and the edit mode alone.
    const bool starts = x.fresh && (is_digit(ch) || (is_sign(ch) && sign_ok) || (ch == '.' && x.point > 0));
    if (starts) {
      print_flt(x, 0.0);
      set_pos(x, units_pos(x));
    }
    if (is_sign(ch) && sign_ok) {
      r = type_sign(x, ch);
    } else if (is_digit(ch)) {
      r = type_digit(x, ch);
    } else if (ch == '.' && x.point > 0) {
      // The point key jumps to the first decimal wherever the cursor was, and as a first key it
      // opens an entry at zero.
      set_pos(x, x.point + 1);
      draw_flt_field(ctx, &d->base, pos, state);
      return CDP_FLD_NOT_TAKEN;  // the point is reported as not taken, the entry stays open
    }
    if (r == CDP_FLD_NOT_TAKEN) {
      if (x.fresh) cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
      return r;
    }
  }
  draw_flt_field(ctx, &d->base, pos, state);
  return r;
}

bool is_draw(uint16_t op) { return op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE; }

}  // namespace

extern "C" void cdp_fld_int_fmt(const cdp_fld_int_desc* d, int32_t value, char* out) { format_int(d, value, out); }

extern "C" void cdp_fld_int_draw_val(cdp_ctx* ctx, const void* desc, const void* pos, const int32_t* value) {
  const auto* d = static_cast<const cdp_fld_int_desc*>(desc);
  // A null value is drawn like an invalid one.
  const int32_t v = value ? *value : CDP_INT_INVALID;
  char text[CDP_FLD_EDIT_SIZE];
  format_int(d, v, text);
  const float fv = static_cast<float>(v);
  draw_box(ctx, d, pos, text, box_of(d, &fv, false));
}

extern "C" void cdp_fld_int_draw_edit(cdp_ctx* ctx, const void* desc, const void* pos) {
  const char* b = cdp_fld_edit_buf(ctx);
  if (!b || !desc) return;
  cdp_fld_int_desc d{};
  // Copies the packed run from style to box_w into the matching members of a full descriptor, so
  // the shared box functions can be used. The type stays 0, which they do not read.
  memcpy(&d.style, desc, sizeof(cdp_fld_int_edit_desc));
  // No value goes to the symbol lookup, as the buffer holds unfinished text.
  draw_box(ctx, &d, pos, b, box_of(&d, nullptr, true));
}

extern "C" uint32_t cdp_fld_int_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  const auto* d = static_cast<const cdp_fld_int_desc*>(desc);
  if (is_draw(op)) {
    draw_int_field(ctx, d, pos, state);
    // Draw events report not taken although the field has been drawn; only measuring and accepted
    // keys report otherwise.
    return CDP_FLD_NOT_TAKEN;
  }
  if (op == CDP_FLD_EV_MEASURE) {
    measure(ctx, d, pos, state);
    return CDP_FLD_TAKEN;
  }
  if (op == CDP_FLD_EV_KEY) return int_key(ctx, d, pos, state, msg);
  return CDP_FLD_NOT_TAKEN;
}

extern "C" uint32_t cdp_fld_int_rng_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  const auto* d = static_cast<const cdp_fld_int_rng_desc*>(desc);
  if (is_draw(op)) {
    draw_int_field(ctx, &d->base, pos, state);
    return CDP_FLD_NOT_TAKEN;
  }
  if (op == CDP_FLD_EV_KEY) return rng_key(ctx, d, pos, state, msg);
  return CDP_FLD_NOT_TAKEN;
}

extern "C" uint32_t cdp_fld_flt_rng_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                         const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  const auto* d = static_cast<const cdp_fld_flt_rng_desc*>(desc);
  if (is_draw(op)) {
    draw_flt_field(ctx, &d->base, pos, state);
    return CDP_FLD_NOT_TAKEN;
  }
  if (op == CDP_FLD_EV_MEASURE) {
    measure(ctx, &d->base, pos, state);
    return CDP_FLD_TAKEN;
  }
  if (op == CDP_FLD_EV_KEY) return flt_key(ctx, d, pos, state, msg);
  return CDP_FLD_NOT_TAKEN;
}
