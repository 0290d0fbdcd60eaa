// The altitude entry field (type 90): an altitude in feet or as a flight level, entered digit by
// digit in the page's edit buffer, in 10-ft or 100-ft resolution, optionally followed by a
// choice of MSL or AGL when a reference airport is given; the entered altitude goes to the
// field's state and, as message 0x8069, to the front of the own task's queue.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_sel.h"

namespace {

constexpr float NONE_F = 9.9e24f, INVALID_MIN = 1e25f;
// The first factor turns metres into feet for display, the second turns typed feet into metres.
// The third, a more exact inverse of the first, is used where a sum is rounded in feet and
// converted back.
constexpr double FT_PER_M = 3.2808, M_PER_FT = 0.3048037, M_PER_FT_REF = 0.30480370641307;
constexpr char FT_GLYPH = '\x80';
constexpr uint16_t KEY_FMS_PRESS = 40;
constexpr uint8_t STEP_NONE = 0, STEP_DIGITS = 1, STEP_REF = 2;
constexpr uint8_t OFFER_MASK = 0x3, OPT_100FT = 0x4;
constexpr uint8_t MODE_MAX = 8;
constexpr uint8_t CLR_COVER = 1;
constexpr const char* BLANK_TXT = "_____\x80";

// NaN and infinities fail the first test; the magnitude test also turns away large negative
// markers.
bool valid(float m) { return std::isfinite(m) && m != NONE_F && std::fabs(m) < INVALID_MIN; }

// A running entry takes style 1 whatever the mode is; modes 0, 5 and 7 share that style through
// the default.
uint32_t style_of(const cdp_fld_alt_entry_desc* d, uint8_t mode, bool entry) {
  if (entry) return d->style[1];
  switch (mode) {
    case 1: case 2: case 3: return d->style[0];
    case 4: return d->style[2];
    case 6: case 8: return d->style[3];
    default: return d->style[1];
  }
}

// Takes the wider of the blank text in styles 0 and 1, so the box keeps its width when an entry
// switches the field from one to the other.
int32_t box_w_of(const cdp_fld_alt_entry_desc* d) {
  const int32_t a = GFX_text_width(cdp_fld_get_font(d->style[0])->font2, BLANK_TXT, 0);
  const int32_t b = GFX_text_width(cdp_fld_get_font(d->style[1])->font2, BLANK_TXT, 0);
  return a > b ? a : b;
}

// Rounds to the nearest multiple with halves going up: 1234 with unit 10 gives 1230 and 1235 gives
// 1240. Because of floor, -15 gives -10.
int32_t round_to(double v, int32_t unit) { return static_cast<int32_t>(std::floor(v / unit + 0.5)) * unit; }

void value_txt(const cdp_fld_alt_entry_state* st, char* out, size_t size) {
  if (!valid(st->metres) || st->mode == 0) {
    snprintf(out, size, "%s", BLANK_TXT);
  } else if (st->fl) {
    // The half foot is added before the division by 100 cuts off the rest. FL180 is stored as
    // about 5486.4666 m, which converts to just under 18000 ft and would otherwise show as FL179.
    snprintf(out, size, "FL%03d", static_cast<int32_t>(st->metres * FT_PER_M + 0.5) / 100);
  } else {
    snprintf(out, size, "%i%c", round_to(st->metres * FT_PER_M, st->mode == 4 ? 100 : 10), FT_GLYPH);
  }
}

// ---- entry buffer ----

bool is_fl(const char* b) { return b[0] == 'F'; }
// The last place that can be edited: the final digit of "FL000", the hundreds digit in 100-ft
// resolution, or the tens digit in 10-ft resolution. The feet digits after it stay 0.
int32_t last_pos(const char* b, uint8_t opts) { return is_fl(b) ? 4 : (opts & OPT_100FT) ? 2 : 3; }

// Writes to the edit buffer without a null check; the event function turns keys away when there is
// no buffer. Text, position, length and step are set together because key() judges a running entry
// by both position and step.
void set_entry(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, const char* text, int32_t at, uint8_t len = 1) {
  snprintf(cdp_fld_edit_buf(ctx), CDP_FLD_EDIT_SIZE, "%s", text);
  cdp_fld_set_edit_pos(ctx, at);
  if (ctx->cur) ctx->cur->rsvd_c = len;
  st->step = STEP_DIGITS;
}

// Leaves the stored altitude alone, so calling it without a store is how an entry is cancelled.
void end_entry(cdp_ctx* ctx, cdp_fld_alt_entry_state* st) {
  st->step = STEP_NONE;
  cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
  if (ctx->cur) ctx->cur->rsvd_c = 1;
}

// Five zeros and the feet glyph with the digit at the resolution's last place.
void start_feet(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, char digit) {
  char t[8] = "00000\x80";
  // A typed 5 gives 00500 in 100-ft resolution and 00050 in 10-ft resolution, ready for more
  // digits to push it left.
  const int32_t at = (st->opts & OPT_100FT) ? 2 : 3;
  t[at] = digit;
  set_entry(ctx, st, t, at);
}

void start_from_value(cdp_ctx* ctx, cdp_fld_alt_entry_state* st) {
  char t[16];
  // Without a valid altitude the entry starts from zero feet, even if the flight level flag is
  // still set. The remainders below cap the number at three or five digits, so the glyph and the
  // edit places keep their indexes.
  const double m = valid(st->metres) ? st->metres : 0.0;
  if (st->fl && valid(st->metres))
    snprintf(t, sizeof t, "FL%03d", static_cast<int32_t>(m * FT_PER_M + 0.5) / 100 % 1000);
  else
    snprintf(t, sizeof t, "%05i%c", round_to(m * FT_PER_M, (st->opts & OPT_100FT) ? 100 : 10) % 100000, FT_GLYPH);
  set_entry(ctx, st, t, 0);
}

// The value ring on the character under the cursor, |s| steps.
void step_char(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, int32_t s) {
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t e = cdp_fld_edit_pos(ctx), d = s < 0 ? -1 : 1;
  const int32_t n = s < 0 ? -s : s;
  // The cursor is on the 'L', which has no value to step.
  if (e == 1 && is_fl(b)) return;
  for (int32_t i = 0; i < n; ++i) {
    if (e != 0) {
      // Each digit turns on its own without a carry. Adding 10 before the second remainder keeps
      // it positive: '0' stepped down is -1, then 9.
      b[e] = static_cast<char>('0' + ((b[e] - '0' + d) % 10 + 10) % 10);
      continue;
    }
    // The first place runs 0 to 9 and then to the flight level form, closing into a ring: up from
    // 9 gives FL000, up again gives 00000, and down from F gives 90000. Changing form replaces all
    // the digits, since the two layouts differ.
    if (b[0] == 'F') {
      set_entry(ctx, st, d > 0 ? "00000\x80" : "90000\x80", 0);
    } else if ((b[0] == '9' && d > 0) || (b[0] == '0' && d < 0)) {
      set_entry(ctx, st, "FL000", 0);
    } else {
      b[0] = static_cast<char>(b[0] + d);
    }
  }
}

void move_crsr(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, int32_t s) {
  const char* b = cdp_fld_edit_buf(ctx);
  int32_t p = cdp_fld_edit_pos(ctx) + s;
  const int32_t last = last_pos(b, st->opts);
  if (p < 0) p = 0;
  if (p > last) p = last;
  // This runs after the clamping and follows the direction of travel: one step right from the 'F'
  // lands on 2, one step left from 2 lands on 0.
  if (p == 1 && is_fl(b)) p = s > 0 ? 2 : 0;  // the 'L' is no place of its own
  cdp_fld_set_edit_pos(ctx, p);
}

uint32_t type_char(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, char c) {
  char* b = cdp_fld_edit_buf(ctx);
  const int32_t e = cdp_fld_edit_pos(ctx), last = last_pos(b, st->opts);
  const bool fl = is_fl(b);
  if (c == 'F') {
    // A flight level can only be started from the first place; elsewhere an 'F' is left to others.
    if (e != 0) return CDP_FLD_NOT_TAKEN;
    set_entry(ctx, st, "FL000", 4);
    return CDP_FLD_TAKEN;
  }
  // A digit typed over the 'F' drops the flight level and begins a new entry in feet with that
  // digit.
  if (fl && e == 0) {
    start_feet(ctx, st, c);
    return CDP_FLD_TAKEN;
  }
  const int32_t first = fl ? 2 : 0;
  // Shifting stops once the leading place is filled, so no typed digit falls off the left. In
  // 10-ft resolution, 2 typed onto 00050 gives 00520; with a nonzero leading digit the last place
  // is simply overwritten.
  if (e == last && b[first] == '0') {
    // Digits typed at the last place push the earlier ones left.
    memmove(b + first, b + first + 1, static_cast<size_t>(last - first));
    b[last] = c;
    return CDP_FLD_TAKEN;
  }
  if (e >= first && e <= last) b[e] = c;
  if (e < last) cdp_fld_set_edit_pos(ctx, e + 1);
  return CDP_FLD_TAKEN;
}

// The reference airport's elevation in metres, when the field has one.
bool ref_elev(const cdp_fld_alt_entry_state* st, float* elev) {
  *elev = adb_apt_get_elev(static_cast<uint32_t>(st->ref_apt));
  // An airport without a usable elevation counts as no reference, so accept() skips the MSL or AGL
  // choice.
  return valid(*elev);
}

void post_alt(cdp_ctx* ctx, uint8_t fl, float metres) {
  // The message is zeroed first, so bytes that carry nothing have a fixed value. The code sits at
  // byte 0, the flight level flag at 8 and the metres at 12.
  uint8_t m[16] = {};
  const uint16_t code = CDP_FLD_ALT_MSG;
  memcpy(m, &code, 2);
  m[8] = fl;
  memcpy(m + 12, &metres, 4);
  cdp_main_send_msg_first(ctx, m, sizeof m);
}

uint32_t accept(cdp_ctx* ctx, cdp_fld_alt_entry_state* st) {
  const char* b = cdp_fld_edit_buf(ctx);
  const uint8_t offer = st->opts & OFFER_MASK;
  float elev = 0;
  const bool fl = is_fl(b);
  // The first ENT on a feet entry may only open the reference choice, and a second ENT stores.
  // Offer 1 preselects MSL and offer 2 AGL; flight levels and fields without a valid elevation
  // store at once.
  if (st->step == STEP_DIGITS && (offer == 1 || offer == 2) && !fl && ref_elev(st, &elev)) {
    st->step = STEP_REF;
    st->ref_choice = offer == 2 ? 1 : 0;
    cdp_fld_set_edit_pos(ctx, 0);
    if (ctx->cur) ctx->cur->rsvd_c = 3;
    return CDP_FLD_TAKEN;
  }
  // atoi stops at the feet glyph, so "00520" with its glyph reads as 520; "FL180" is read from its
  // third character and becomes 18000.
  const int32_t feet = fl ? atoi(b + 2) * 100 : atoi(b);
  double metres = feet * M_PER_FT;
  // An AGL height is stored as an altitude: the elevation is added and the sum rounded in feet.
  // With 100 m elevation and 520 ft typed, the sum is about 848 ft, stored as 850 ft in 10-ft
  // resolution. The elevation is read again here, because the earlier ENT kept none.
  if (st->step == STEP_REF && st->ref_choice == 1 && ref_elev(st, &elev)) {
    const int32_t unit = (st->opts & OPT_100FT) ? 100 : 10;
    metres = round_to((elev + metres) / M_PER_FT_REF, unit) * M_PER_FT_REF;
  }
  st->metres = static_cast<float>(metres);
  st->fl = fl ? 1 : 0;
  end_entry(ctx, st);
  post_alt(ctx, st->fl, st->metres);
  return CDP_FLD_TAKEN;
}

uint32_t key(cdp_ctx* ctx, cdp_fld_alt_entry_state* st, const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  const int32_t e = cdp_fld_edit_pos(ctx);
  // An edit position outside the five characters is no entry of this field.
  const bool in_entry = st->step != STEP_NONE && e >= 0 && e <= 4;
  // Drops a step left over from an entry whose edit position was changed elsewhere, so the tests
  // below see one consistent state.
  if (!in_entry) st->step = STEP_NONE;
  switch (code) {
    case CDP_KEY_CLR:
      // During an entry CLR cancels and keeps the stored altitude; otherwise it opens an entry of
      // zeros at the first place.
      if (in_entry)
        end_entry(ctx, st);
      else
        set_entry(ctx, st, "00000\x80", 0);
      return CDP_FLD_TAKEN;
    case KEY_FMS_PRESS:
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      end_entry(ctx, st);
      return CDP_FLD_TAKEN;
    case CDP_KEY_FMS_VAL:
      // The first turn only opens the entry on the present value; its steps are not applied. In
      // the reference choice the sum is held to 0 or 1, so turning further does not wrap round.
      if (!in_entry)
        start_from_value(ctx, st);
      else if (st->step == STEP_REF)
        st->ref_choice = st->ref_choice + s > 0 ? 1 : 0;
      else
        step_char(ctx, st, s);
      return CDP_FLD_TAKEN;
    case CDP_KEY_FMS_CRSR:
      if (!in_entry) return CDP_FLD_NOT_TAKEN;
      // While the reference choice is open, the cursor knob is taken without effect.
      if (st->step == STEP_DIGITS) move_crsr(ctx, st, s);
      return CDP_FLD_TAKEN;
    case CDP_KEY_CHAR: {
      const uint16_t chr = cdp_fld_key_chr(msg);
      // The step was reset above if no entry runs, so STEP_REF here means an open choice, which
      // takes no characters.
      if (!(chr == 'F' || (chr >= '0' && chr <= '9')) || st->step == STEP_REF) return CDP_FLD_NOT_TAKEN;
      if (in_entry) return type_char(ctx, st, static_cast<char>(chr));
      if (chr == 'F')
        set_entry(ctx, st, "FL000", 4);
      else
        start_feet(ctx, st, static_cast<char>(chr));
      return CDP_FLD_TAKEN;
    }
    case CDP_KEY_ENT:
      return in_entry ? accept(ctx, st) : uint32_t{CDP_FLD_NOT_TAKEN};
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

// ---- drawing ----

// A solid rectangle from (x0, y0) to (x1, y1) in a canvas colour.
void fill(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour) {
  // Both corners belong to the rectangle, hence the +1 in the sizes; equal corners fill one pixel.
  if (x1 < x0 || y1 < y0) return;
  const uint16_t mode = c->fill_mode, fg = c->fill_fg;
  c->fill_mode = 3;
  c->fill_fg = colour;
  GFX_fill_rect(c, static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0 + 1),
                static_cast<int16_t>(y1 - y0 + 1));
  // The fill mode and colour belong to the shared canvas, so they are put back for whatever is
  // drawn next.
  c->fill_mode = mode;
  c->fill_fg = fg;
}

const char* ref_txt(uint32_t index) { return index == 1 ? "AGL" : "MSL"; }

// The position is the anchor named by the alignment. With x 100 and width 20, the left edge is 100
// for start, 90 for centre and 81 for end, where x is the last pixel.
int32_t text_left(uint32_t style, int32_t x, int32_t w) {
  switch ((style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START: return x;
    case CDP_ALIGN_CENTRE: return x - w / 2;
    default: return x - w + 1;
  }
}

void draw(cdp_ctx* ctx, const cdp_fld_alt_entry_desc* d, const uint32_t* pos, cdp_fld_alt_entry_state* st) {
  const bool focus = ctx->fld_actv != 0;
  // An entry shows only while the field has focus; without it the stored value is drawn, even if
  // the step is still set.
  const bool in_entry = focus && st->step != STEP_NONE && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
  const uint32_t style = style_of(d, st->mode, in_entry);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (in_entry && st->step == STEP_REF) {
    const int16_t w = static_cast<int16_t>(GFX_text_width(cdp_fld_get_font(style)->font2, "AGL", 0));
    // The choice is drawn by the spinner field's handler from a descriptor and state built for
    // this one call; st->ref_choice remains the value that the keys change.
    const cdp_fld_spinner_desc sd = {54, style, w, 3, ref_txt};
    cdp_fld_spinner_state ss = {2, st->ref_choice};
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_FLD_EV_DRAW;
    cdp_fld_spinner_evnt(ctx, &sd, pos, &ss, &m);
    return;
  }
  char text[CDP_FLD_EDIT_SIZE];
  if (in_entry)
    snprintf(text, sizeof text, "%s", cdp_fld_edit_buf(ctx));
  else
    value_txt(st, text, sizeof text);
  const cdp_fld_font_slot* f = cdp_fld_get_font(style);
  const int32_t bw = box_w_of(d), tw = GFX_text_width(f->font2, text, 0);
  const int32_t asc = cdp_fld_fnt_ascent(f->font2), cell = cdp_fld_fnt_cell_h(f->font2);
  GFX_ctx* c = &ctx->cnvs;
  const uint32_t pair = cdp_fld_get_color_pair(style);
  const int32_t bx = text_left(style, x, bw);
  // The whole box is filled before the text, so a shorter value leaves nothing of a longer one
  // behind.
  fill(c, bx, y - asc + 1, bx + bw - 1, y + cell - asc, static_cast<uint16_t>(pair & 0xFFFF));
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = static_cast<int16_t>(y);
  cdp_fld_draw_txt_box(ctx, text, "", static_cast<int16_t>(bw), 0, style, 0x200);
  const int32_t tx = text_left(style, x, tw);
  const uint16_t fg = static_cast<uint16_t>(pair >> 16);
  // Mode 1 draws a line under the text, mode 3 one above it and mode 2 both, as wide as the text
  // and not the box. An entry has neither.
  if (!in_entry && (st->mode == 1 || st->mode == 2)) fill(c, tx, y + 1, tx + tw - 1, y + 1, fg);
  if (!in_entry && (st->mode == 2 || st->mode == 3)) fill(c, tx, y - cell, tx + tw - 1, y - cell, fg);
  // In modes 7 and 8 the finished box is painted over, so this must come last. The value shows
  // through only while the field has focus and the cursor is lit, which makes it blink there.
  if (!in_entry && (st->mode == 7 || st->mode == 8) && !(focus && cdp_fld_crsr_lit(ctx)))
    fill(c, bx, y - asc + 1, bx + bw - 1, y + cell - asc, cdp_clr_pal[CLR_COVER]);
}

}  // namespace

extern "C" uint32_t cdp_fld_alt_entry_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                           const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_alt_entry_desc*>(desc);
  auto* st = static_cast<cdp_fld_alt_entry_state*>(state);
  // Rejecting modes above 8 here covers all events, so the drawing code sees known modes only.
  if (!st || st->mode > MODE_MAX) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      // Measures the fixed box in the style used outside an entry, so the extent does not depend
      // on the digits shown.
      cdp_fld_txt_box_rect(ctx->fld_extent, *pos, style_of(d, st->mode, false), static_cast<int16_t>(box_w_of(d)));
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      // The buffer is missing when there is no current page; the entry functions write to it
      // unchecked.
      if (!cdp_fld_edit_buf(ctx)) return CDP_FLD_NOT_TAKEN;
      const uint32_t r = key(ctx, st, msg);
      if (r == CDP_FLD_TAKEN) draw(ctx, d, pos, st);
      return r;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
