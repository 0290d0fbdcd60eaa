// The angle entry field (type 40): the angle in degrees by its kind's digits, limit and sides,
// with the unit symbol (E or W of a variation, the side glyph of a side angle), and its entry in
// the page's edit buffer: the value text from the start, the unit text from index 6.
#include "cdp_fld_angle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdp_fld_entry.h"
#include "cdp_unit_txt.h"
#include "mth.h"
#include "utl_posn.h"
#include "utl_step_char.h"

namespace {

// The digits count characters rather than numerals: 5 covers the point in "360.0", and 4 covers
// the sign in "+180". Kinds that are not direct can't start an entry from a key.
struct kind_row {
  float max;
  bool zero_ok;
  int8_t digits;
  bool direct;
  int8_t neg_unit;  // unit whose text marks a negative entry, -1 none
};
constexpr int32_t KIND_FIRST = 30, KIND_SIGNED = 31, KIND_TENTHS = 33, KIND_VAR = 34, KIND_SIDE = 35;
// Indexed by kind minus 30, so the order of the rows must follow the kind numbers.
constexpr kind_row KINDS[] = {
    {360.0f, false, 3, true, -1}, {180.0f, true, 4, false, -1}, {360.0f, false, 3, true, -1},
    {360.0f, false, 5, true, -1}, {179.0f, true, 3, true, 9},   {180.0f, true, 3, false, 7},
};
constexpr int32_t KIND_CNT = sizeof KINDS / sizeof KINDS[0];
// The longest value is five characters, so index 5 is left for its terminator.
constexpr int32_t UNIT_AT = 6;  // the unit text's place in the edit buffer
constexpr uint8_t UNIT_PLAIN = 5, UNIT_EAST = 6, UNIT_LEFT = 7, UNIT_RIGHT = 8, UNIT_WEST = 9;
constexpr float TWO_PI = 6.2831855f, PI = 3.1415927f;
constexpr char GLYPH_1 = '\x01';

int32_t kind_of(uint16_t fmt) { return fmt & CDP_ANG_KIND_MASK; }
bool kind_ok(uint16_t fmt) { return kind_of(fmt) >= KIND_FIRST && kind_of(fmt) < KIND_FIRST + KIND_CNT; }
// Has no range check of its own; kind_ok must have passed for the format first.
const kind_row& row_of(uint16_t fmt) { return KINDS[kind_of(fmt) - KIND_FIRST]; }
// Pi itself is outside the range while -pi is inside, and NaN fails both comparisons.
bool valid(float v) { return v >= -PI && v < PI; }

struct shown {
  char text[16];
  char unit[16];
  bool blank;
  bool sideless;
};

// The value and unit texts of an angle; zero_pad forces leading zeros (entries).
shown format(uint16_t fmt, float rad, bool show_sides, bool zero_pad) {
  const int32_t k = kind_of(fmt);
  const kind_row& r = row_of(fmt);
  shown s{};
  bool other_side = false;
  if (!valid(rad)) {
    // The precision cuts the pattern to the kind's width, so a three-digit kind shows three
    // underscores.
    snprintf(s.text, sizeof s.text, "%.*s", int(r.digits), k == KIND_TENTHS ? "___._" : "____");
    s.blank = true;
  } else {
    float d = 0;
    cnvt_rad_to_deg_360(&d, rad);
    if (d > 180) {
      // Takes off 361 rather than 360 because the later +0.5 and cast cut toward zero: 270 becomes
      // -91, then -90.5, then -90. With 360 it would show -89.
      if (k == KIND_SIGNED) d -= 361;
      else if (k == KIND_VAR || k == KIND_SIDE) {
        // Folds the upper half onto the other side: 355 degrees becomes 5 with the side flag set,
        // shown as 5 W for a variation.
        d = 360 - d;
        other_side = true;
      }
    }
    const bool pad = zero_pad || (fmt & CDP_ANG_ZERO_PAD);
    if (k == KIND_TENTHS) {
      // North is written as 360.0 in this kind, never as 000.0.
      if (d < 0.1f) d = 360.0f;
      snprintf(s.text, sizeof s.text, pad ? "%0*.1f" : "%*.1f", int(r.digits), double(d));
    } else {
      int32_t n = static_cast<int32_t>(d + 0.5f);
      if (!r.zero_ok && n == 0) n = 360;
      const bool plus = k == KIND_SIGNED && (fmt & CDP_ANG_PLUS);
      const char* f = pad ? (plus ? "%+0*d" : "%0*d") : (plus ? "%+d" : "%d");
      // The padded width includes the sign, so 90 in the signed kind with plus becomes "+090".
      if (pad) snprintf(s.text, sizeof s.text, f, int(r.digits), n);
      else snprintf(s.text, sizeof s.text, f, n);
      // Straight ahead and straight behind have no side. A variation is left out, so a variation
      // of 0 keeps its E.
      if (k != KIND_VAR && (n == 0 || n == 180)) s.sideless = true;
    }
  }
  uint32_t unit = CDP_UNIT_NONE;
  if (fmt & CDP_ANG_NO_UNIT) unit = CDP_UNIT_NONE;
  else if (k == KIND_VAR) unit = other_side ? UNIT_WEST : UNIT_EAST;
  else if (k == KIND_SIDE) unit = other_side ? UNIT_LEFT : UNIT_RIGHT;
  else unit = cdp_cnvt_get_unit(fmt, nullptr);
  // Without a value or a side, the drawn text gets the plain unit. Measuring and filling the edit
  // buffer pass false and keep the side's unit.
  if (show_sides && (s.blank || s.sideless) && (k == KIND_VAR || k == KIND_SIDE) && !(fmt & CDP_ANG_NO_UNIT))
    unit = UNIT_PLAIN;
  snprintf(s.unit, sizeof s.unit, "%s", cdp_cnvt_unit_sym_text(unit));
  // The left side's glyph stands in front of the value.
  if (k == KIND_SIDE && unit == UNIT_LEFT && s.unit[1] == GLYPH_1) {
    // The move includes the terminator and must come before the glyph is written. Cutting the unit
    // after its first character then keeps the glyph from showing twice.
    memmove(s.text + 1, s.text, strlen(s.text) + 1);
    s.text[0] = GLYPH_1;
    s.unit[1] = 0;
  }
  return s;
}

struct widths {
  int32_t unit_w, box_w;
};

widths widths_of(const cdp_fld_angle_desc* d, const char* text, const char* unit) {
  const cdp_fld_font_slot* slot = cdp_fld_get_font(d->style);
  const int32_t sp = cdp_fld_fnt_spacing(slot->font2);
  widths w{};
  w.unit_w = (d->fmt & CDP_ANG_NO_UNIT) ? 0 : GFX_text_width(slot->font2, unit, 0);
  const int32_t digits = row_of(d->fmt).digits;
  // A width given by the descriptor covers value, gap and unit, so the last two are taken off.
  // Otherwise the widest digit sets the size: three digits of 10 with spacing 1 need 32.
  if (d->box_w != 0) w.box_w = d->box_w - w.unit_w - (w.unit_w > 0 ? sp : 0);
  else w.box_w = digits * slot->digit_w + (digits - 1) * sp;
  if (text[0] == GLYPH_1) w.box_w += GFX_text_width(slot->font2, "\x01", 0);
  return w;
}

void draw_texts(cdp_ctx* ctx, const cdp_fld_angle_desc* d, const void* pos, const char* text, const char* unit) {
  const widths w = widths_of(d, text, unit);
  cdp_fld_move_to(ctx, pos);
  cdp_fld_draw_txt_box(ctx, text, unit, static_cast<int16_t>(w.box_w), static_cast<int16_t>(w.unit_w), d->style,
                       d->fmt);
}

float state_of(const void* state) {
  // The default lies outside the valid range, so a null state is shown as a blank value.
  float v = 1e25f;
  if (state) memcpy(&v, state, sizeof v);
  return v;
}

void draw(cdp_ctx* ctx, const cdp_fld_angle_desc* d, const void* pos, const void* state) {
  // During an entry the buffer is the only source; the stored angle is not looked at until the
  // entry ends.
  if (cdp_fld_is_editing(ctx)) {
    const char* b = cdp_fld_edit_buf(ctx);
    draw_texts(ctx, d, pos, b, b + UNIT_AT);
    return;
  }
  const shown s = format(d->fmt, state_of(state), true, false);
  draw_texts(ctx, d, pos, s.text, s.unit);
}

void measure(cdp_ctx* ctx, const cdp_fld_angle_desc* d, const void* pos, const void* state) {
  const shown s = format(d->fmt, state_of(state), false, false);
  const widths w = widths_of(d, s.text, s.unit);
  const int32_t sp = cdp_fld_fnt_spacing(cdp_fld_get_font(d->style)->font2);
  int16_t r[4];
  cdp_fld_txt_box_rect(r, cdp_fld_pack_pos(pos), d->style, static_cast<int16_t>(d->box_w ? d->box_w : w.box_w));
  // A box width of 0 leaves the unit out of the rectangle, so it is added here; an end-aligned box
  // is widened as well. When centred, both edges also move left by half: unit 10 and spacing 1
  // move the left edge by 6 and the right by a net 5.
  if ((d->box_w == 0 || cdp_fld_align_of(d->style) == CDP_ALIGN_END) && s.unit[0] && w.unit_w > 0) {
    r[2] = static_cast<int16_t>(r[2] + w.unit_w + sp);
    if (cdp_fld_align_of(d->style) == CDP_ALIGN_CENTRE) {
      r[0] = static_cast<int16_t>(r[0] - (w.unit_w + sp + 1) / 2);
      r[2] = static_cast<int16_t>(r[2] - (w.unit_w + sp + 1) / 2);
    }
  }
  memcpy(ctx->fld_extent, r, sizeof r);
}

// ---- entry ----

struct entry {
  cdp_ctx* ctx;
  const cdp_fld_angle_desc* d;
  const kind_row& r;
  int32_t k;
  char* b;
  // A copy of the page's edit position; set_pos changes both together.
  int32_t e;
};

// A variation has one more stop past its digits, index 4, which stands for the E or W letter.
int32_t last_stop(const entry& x) { return x.k == KIND_VAR ? x.r.digits + 1 : x.r.digits - 1; }
int32_t last_int(const entry& x) { return x.k == KIND_TENTHS ? 2 : x.r.digits - 1; }
// Index 0 stands for the first two digits as one group, so 1 is no stop. Index 3 is the point of
// the tenths kind and the terminator of a variation, and must not be overwritten.
bool is_stop(const entry& x, int32_t p) {
  if (p == 0) return true;
  if (p < 2 || p > last_stop(x)) return false;
  return !((x.k == KIND_TENTHS || x.k == KIND_VAR) && p == 3);
}

void set_pos(entry& x, int32_t e) {
  x.e = e;
  cdp_fld_set_edit_pos(x.ctx, e);
  // The cursor covers two characters on the leading group and one elsewhere.
  cdp_fld_set_edit_len(x.ctx, e == 0 ? 2 : 1);
}

// The value with leading zeros and its unit into the edit buffer; no value counts as 0.
void fill(entry& x, float rad) {
  if (!valid(rad)) rad = 0;
  const shown s = format(x.d->fmt, rad, false, true);
  memset(x.b, 0, CDP_FLD_EDIT_SIZE);
  // A leading side glyph is skipped so that the digits start at index 0, where the entry functions
  // expect them.
  const char* t = s.text[0] == GLYPH_1 ? s.text + 1 : s.text;
  memcpy(x.b, t, strnlen(t, UNIT_AT - 1));
  snprintf(x.b + UNIT_AT, CDP_FLD_EDIT_SIZE - UNIT_AT, "%s", s.unit);
}

// Touches the value only; the unit text placed by fill() stays.
void zero(entry& x) {
  for (int32_t i = 0; i < x.r.digits; ++i) x.b[i] = (x.k == KIND_TENTHS && i == 3) ? '.' : '0';
  x.b[x.r.digits] = 0;
}

int32_t digit_at(const entry& x, int32_t i) {
  return x.b[i] >= '0' && x.b[i] <= '9' ? x.b[i] - '0' : 0;
}

// The first two digits as one group, kept within the kind's limit.
void step_group(entry& x, int32_t step) {
  // The sums are in tenths of a degree: a limit of 360 is 3600, and the group counts hundreds of
  // them. Stepping 359 up makes 3600 + 90, which is over the limit, so the group becomes 00 and
  // the value 009.
  const int32_t M = static_cast<int32_t>(x.r.max * 10 + 0.5f);
  int32_t g = digit_at(x, 0) * 10 + digit_at(x, 1) + step;
  int32_t rest = digit_at(x, 2) * 10 + (x.k == KIND_TENTHS ? digit_at(x, 4) : 0);
  if (g * 100 > M || g * 100 + rest > M) g = 0;
  if (g < 0) {
    // Stepping below zero starts at the highest group and backs off by one if the other digits
    // don't fit: 009 goes to 359, but 000 goes to 360.
    g = M / 100;
    if (g * 100 + rest > M) --g;
  }
  char t[4];
  snprintf(t, sizeof t, "%02u", unsigned(g % 100));
  memcpy(x.b, t, 2);
}

void knob(entry& x, int32_t step) {
  if (x.e == 1) x.e = 0;
  set_pos(x, x.e);
  if (x.e == 0) {
    step_group(x, step);
  } else if (x.e >= x.r.digits) {
    // The letter follows the first character of the unit text. With just two letters, either
    // direction swaps them.
    char& c = x.b[UNIT_AT + 1];
    if (c == 'E') c = 'W';
    else if (c == 'W') c = 'E';
  } else if (strtod(x.b, nullptr) != double(x.r.max)) {
    char& c = x.b[x.e];
    c = utl_step_char(c, c, UTL_CHR_DIGIT, static_cast<uint8_t>(step));
  } else if (step > 0) {
    // At the limit an upward step puts this digit to 0, so 179 becomes 170 instead of passing the
    // limit.
    x.b[x.e] = '0';
  }
}

// Moves one stop per message, whatever the size of the step; only its sign counts. Moving left at
// the first stop is taken, while moving right at the last is refused.
uint8_t move(entry& x, int32_t step) {
  if (x.e == 1) {
    set_pos(x, step < 0 ? 0 : 2);
    return CDP_FLD_TAKEN;
  }
  if (step < 0) {
    int32_t p = x.e;
    if (p > 0) {
      --p;
      while (p > 0 && !is_stop(x, p)) --p;
    }
    set_pos(x, p);
    return CDP_FLD_TAKEN;
  }
  if (x.e >= last_stop(x)) return CDP_FLD_REFUSED;
  int32_t p = x.e + 1;
  while (p < last_stop(x) && !is_stop(x, p)) ++p;
  set_pos(x, p);
  return CDP_FLD_TAKEN;
}

uint8_t type_digit(entry& x, char ch) {
  const int32_t li = last_int(x);
  bool shifted = false;
  // Digits enter at the last integer place and push earlier ones left while the leading place is
  // 0. Typing 2, 7, 0 into 000 gives 002, 027 and 270; the point and the tenth are outside the
  // shift.
  if (x.e == li && x.b[0] == '0') {
    for (int32_t i = 0; i < li; ++i) x.b[i] = x.b[i + 1];
    x.b[li] = '0';
    shifted = true;
  }
  x.b[x.e] = ch;
  // The cursor stays while leading zeros remain, so typing can go on; once the number is full it
  // moves on to the tenth or the E/W letter.
  const bool stay = (x.k == KIND_SIGNED && shifted && x.b[1] == '0') || (shifted && x.b[0] == '0');
  int32_t p = x.e;
  if (!stay && p < last_stop(x)) {
    ++p;
    while (p < last_stop(x) && !is_stop(x, p)) ++p;
  }
  x.e = p;
  cdp_fld_set_edit_pos(x.ctx, p);
  cdp_fld_set_edit_len(x.ctx, 1);
  return CDP_FLD_TAKEN;
}

void store(entry& x, void* state) {
  double v = strtod(x.b, nullptr);
  // Too large an entry is cut to the limit, not refused. A typed 400 becomes 360 and is then
  // stored as 0, which format() shows as 360 again in kinds without a zero.
  if (v >= x.r.max) v = x.r.max;
  if (v == 0 && !x.r.zero_ok) v = 360;
  if (v >= 360) v = 0;
  float rad = 0;
  cnvt_deg_to_rad_pi(&rad, static_cast<float>(v));
  // The sign comes from the unit text: 5 with the W unit is stored as -5 degrees, which format()
  // folds back to 5 W.
  if (x.r.neg_unit >= 0 && strcmp(x.b + UNIT_AT, cdp_cnvt_unit_sym_text(uint32_t(x.r.neg_unit))) == 0) rad = -rad;
  // valid() accepts -pi up to but not including pi, so an entry such as 270 degrees has to be
  // wrapped before it is stored.
  rad = mth_wrap_pi_s(rad);
  memcpy(state, &rad, sizeof rad);
}

uint8_t key(cdp_ctx* ctx, const cdp_fld_angle_desc* d, const void* pos, void* state, const void* msg) {
  char* b = cdp_fld_edit_buf(ctx);
  if (!b || !state) return CDP_FLD_NOT_TAKEN;
  entry x{ctx, d, row_of(d->fmt), kind_of(d->fmt), b, cdp_fld_edit_pos(ctx)};
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  const uint16_t chr = cdp_fld_key_chr(msg);
  const bool digit = chr >= '0' && chr <= '9';
  const bool ew = x.k == KIND_VAR && (chr == 'E' || chr == 'W');
  const bool point = x.k == KIND_TENTHS && chr == '.';
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (x.e == CDP_FLD_NOT_EDITING) {
    // These kinds refuse the keys that would open an entry and leave other keys untaken.
    if (!x.r.direct) return code == CDP_KEY_FMS_VAL || code == CDP_KEY_CLR ? CDP_FLD_REFUSED : CDP_FLD_NOT_TAKEN;
    float v = state_of(state);
    if (v == TWO_PI) v = 0;
    // Filled before the key is examined because zero() keeps the unit text placed here. If the key
    // is not taken, the buffer stays unused, since the edit position still says not editing.
    fill(x, v);
    if (code == CDP_KEY_FMS_VAL) {
      set_pos(x, 0);
      r = CDP_FLD_ENTRY;
    } else if (code == CDP_KEY_CLR) {
      zero(x);
      set_pos(x, 0);
      r = CDP_FLD_ENTRY;
    } else if (code == CDP_KEY_CHAR && (digit || ew || point)) {
      zero(x);
      if (ew) b[UNIT_AT + 1] = static_cast<char>(chr);
      // A typed point goes straight to the tenth; otherwise the cursor waits at the last integer
      // place, where digits push left.
      set_pos(x, point ? 4 : last_int(x));
      if (digit) r = type_digit(x, static_cast<char>(chr));
      else draw(ctx, d, pos, state);
    } else {
      return CDP_FLD_NOT_TAKEN;
    }
  } else {
    // Brings a stray position back into the kind's places before the buffer is indexed with it.
    if (x.e < 0 || x.e > last_stop(x)) set_pos(x, x.e < 0 ? 0 : last_stop(x));
    switch (code) {
      case CDP_KEY_CLR:
      case CDP_KEY_ENT:
        if (code == CDP_KEY_ENT) store(x, state);
        // Editing must end before the draw, which would otherwise show the buffer instead of the
        // stored angle. CLR gets here without storing, so the old value returns.
        cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
        cdp_fld_set_edit_len(ctx, 1);
        draw(ctx, d, pos, state);
        return code == CDP_KEY_ENT ? CDP_FLD_ENTERED : CDP_FLD_CANCELLED;
      case CDP_KEY_FMS_VAL:
        if (s == 0) return CDP_FLD_NOT_TAKEN;
        knob(x, s < 0 ? -1 : 1);
        r = CDP_FLD_TAKEN;
        break;
      case CDP_KEY_FMS_CRSR:
        if (s == 0) return CDP_FLD_NOT_TAKEN;
        r = move(x, s);
        break;
      case CDP_KEY_CHAR:
        if (digit) {
          r = type_digit(x, static_cast<char>(chr));
        } else if (ew) {
          b[UNIT_AT + 1] = static_cast<char>(chr);
          // Drawn here because r stays untaken for a letter or a point, so the draw after the
          // switch does not run.
          draw(ctx, d, pos, state);
        } else if (point) {
          set_pos(x, 4);
          draw(ctx, d, pos, state);
        }
        break;
      default:
        return CDP_FLD_NOT_TAKEN;
    }
  }
  if (r == CDP_FLD_TAKEN || r == CDP_FLD_ENTRY) draw(ctx, d, pos, state);
  return r;
}

}  // namespace

extern "C" bool cdp_fld_angle_fmt(uint16_t fmt, float rad, char* text, char* unit) {
  // On a kind outside the table both buffers are left as they were.
  if (!kind_ok(fmt)) return false;
  const shown s = format(fmt, rad, true, false);
  // Copies the whole arrays, terminator and padding included, so the caller's text and unit
  // buffers need 16 bytes each.
  memcpy(text, s.text, sizeof s.text);
  memcpy(unit, s.unit, sizeof s.unit);
  return true;
}

extern "C" uint32_t cdp_fld_angle_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                       const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_angle_desc*>(desc);
  // A kind outside the angle table draws nothing.
  if (!kind_ok(d->fmt)) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, state);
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
