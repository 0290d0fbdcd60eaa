// The time field (type 85): durations of hours and minutes (minutes and seconds below an hour for
// format 39), hours, minutes and seconds, three-digit hours, optionally signed; times of day by
// the user's UTC or local time base and 12- or 24-hour display; the clock now and the clock a
// number of seconds from now. Entries hold the time text in the page's edit buffer and the AM or
// PM glyph at index 21.
#include "cdp_fld_time.h"

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "cdp_fld_entry.h"
#include "cdp_unit_txt.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_posn.h"

namespace {

// One row of the format table. max_hour also sets the range split() accepts, and digits and colons
// give both the box width and the number of entry positions, so the fields of a row must agree
// with its format strings.
struct time_frmt {
  const char* ufmt;
  const char* none;
  const char* limits;  // the highest digit at each position (':' at the colons)
  const char* sfmt;    // "" for the clock formats
  int32_t colons, max_hour, digits;
  bool clock, sign;
};
constexpr int32_t CODE_FIRST = 38;
// Rows are found by code - CODE_FIRST, so their order must follow the codes 38 to 45 named below.
// code_ok() has to hold before frmt_of() is used, or the index leaves the table.
constexpr time_frmt FRMTS[] = {
    {"%02d:%02u", "__:__", "99:59", "%+03d:%02u", 1, 99, 4, false, true},
    {"%02d:%02u", "__:__", "99:59", "%+03d:%02u", 1, 99, 4, false, true},
    {"%02d:%02u:%02u", "__:__:__", "99:59:59", "%+03d:%02u:%02u", 2, 99, 6, false, true},
    {"%03d:%02u:%02u", "___:__:__", "999:59:59", "%+04d:%02u:%02u", 2, 999, 7, false, true},
    {"%02d:%02u", "__:__", "29:59", "", 1, 23, 4, true, false},
    {"%02d:%02u:%02u", "__:__:__", "29:59:59", "", 2, 23, 6, true, false},
    {"%02d:%02u:%02u", "__:__:__", "29:59:59", "", 2, 23, 6, true, false},
    {"%02d:%02u", "__:__", "29:59", "", 1, 23, 4, true, false},
};
constexpr int32_t CODE_CNT = sizeof FRMTS / sizeof FRMTS[0];
constexpr int32_t HM = 38, HM_MS = 39, HMS = 40, HHHMS = 41, TOD = 42, TOD_UTC = 43, CLOCK = 44, ETA = 45;
constexpr int32_t DAY = 86400;
constexpr int32_t AMPM_AT = 21;  // the AM or PM glyph's place in the edit buffer
constexpr char GLYPH_AM = '\x94', GLYPH_PM = '\x95';
constexpr uint16_t KEY_FMS_PRESS = 40;
constexpr int32_t READ_MAX = 20;

int32_t code_of(const cdp_fld_time_desc* d) { return d->fmt & CDP_TIME_CODE_MASK; }
bool code_ok(const cdp_fld_time_desc* d) { return code_of(d) >= CODE_FIRST && code_of(d) < CODE_FIRST + CODE_CNT; }
const time_frmt& frmt_of(const cdp_fld_time_desc* d) { return FRMTS[code_of(d) - CODE_FIRST]; }

bool local_time() { return SYS_get_time_frmt() == 1; }
// The 12-hour display applies to local times.
bool twelve_h() { return local_time() && SYS_get_time_dspl() == 1; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct hmsv {
  int64_t h, m, s;
};

// Seconds split within the format's range; false when the value lies beyond it.
bool split(const time_frmt& f, int64_t v, hmsv* out) {
  // Two-digit hours up to 99 give a range of 360000 seconds. A value of exactly 360000 wraps to 0,
  // the parts no longer add up to it, and the result is false. Callers pass a value that is not
  // negative.
  const int64_t range = int64_t(f.max_hour + 1) * 3600;
  const int64_t w = v % range;
  out->h = w / 3600;
  out->m = w % 3600 / 60;
  out->s = w % 60;
  return out->h * 3600 + out->m * 60 + out->s == v;
}

// A format with one colon takes two numbers and the others take three, so colons must match fmt.
// The output buffer must hold 24 bytes.
void print(char* out, const char* fmt, int64_t h, int64_t m, int64_t s, int32_t colons) {
  if (colons == 1) snprintf(out, 24, fmt, int(h), unsigned(m));
  else snprintf(out, 24, fmt, int(h), unsigned(m), unsigned(s));
}

// A duration's text: the signed format with the sign rules, or the unsigned one.
void duration_text(const cdp_fld_time_desc* d, const time_frmt& f, int64_t v, bool entry, char* out) {
  const bool neg = v < 0;
  hmsv t{};
  // The value is 64 bits wide here, so even the lowest 32-bit state can be negated without
  // overflow.
  if (!split(f, neg ? -v : v, &t)) {
    snprintf(out, 24, "%s", f.none);
    return;
  }
  const int32_t code = code_of(d);
  // 754 seconds shows as 12:34 here, minutes and seconds. An entry skips this branch and gets
  // 00:12, because the edit positions of format 39 stand for hours and minutes.
  if (!entry && code == HM_MS && t.h == 0) {
    snprintf(out, 24, "%02u:%c%c", unsigned(t.m), char('0' + t.s / 10), char('0' + t.s % 10));
    return;
  }
  if ((d->fmt & CDP_TIME_SIGNED) && f.sign) {
    print(out, f.sfmt, neg ? -t.h : t.h, t.m, t.s, f.colons);
    // The sign is printed with the hour, and an hour of zero cannot carry a minus: -1800 seconds
    // prints as +00:30 and becomes -00:30 here. A zero in formats 38 and 39 gets the minus too.
    if (neg || (v == 0 && (code == HM || code == HM_MS))) out[0] = '-';
    return;
  }
  // An unsigned entry holds no sign.
  print(out, f.ufmt, neg && !entry ? -t.h : t.h, t.m, t.s, f.colons);
}

// v must already lie within one day, as the result of split() is not looked at. With utc_only the
// hour keeps its 24-hour form whatever the user's settings; otherwise cdp_fld_time_12h() may
// change the hour and picks the label.
void tod_text(const time_frmt& f, int64_t v, char* out, uint8_t* label, bool utc_only) {
  hmsv t{};
  split(f, v, &t);
  if (utc_only) {
    *label = CDP_TIME_LBL_UTC;
  } else {
    cdp_fld_time_hms hms{uint16_t(t.h), uint8_t(t.m), uint8_t(t.s)};
    cdp_fld_time_12h(&hms, label);
    t.h = hms.hour;
  }
  print(out, f.ufmt, t.h, t.m, t.s, f.colons);
}

// The clock's second of the day in the user's time base; false without a valid clock.
bool clock_secs(uint32_t* out) {
  uint32_t dt = 0;
  if (!SYS_get_date_time(&dt)) return false;
  uint32_t s = dt % DAY;
  // The shift to local time happens here, so callers such as the 45 format must not apply it
  // again. The sum is then brought back into one day.
  if (local_time()) utl_utc_to_lcl_sec(&s, s);
  *out = s % DAY;
  return true;
}

void format(const cdp_fld_time_desc* d, int32_t state, char* out, uint8_t* label) {
  const time_frmt& f = frmt_of(d);
  const int32_t code = code_of(d);
  *label = CDP_TIME_LBL_NONE;
  // The blank text goes in first, so a missing value, one out of range or an invalid clock leaves
  // the underscores standing.
  snprintf(out, 24, "%s", f.none);
  if (!f.clock) {
    // 0x7FFFFFFF marks a duration without a value; state_of() returns the same number for a null
    // state.
    if (state != 0x7FFFFFFF) duration_text(d, f, state, false, out);
  } else if (code == TOD || code == TOD_UTC) {
    if (state >= 0 && state < DAY) tod_text(f, state, out, label, code == TOD_UTC);
  } else if (code == CLOCK) {
    cdp_fld_time_hms hms{};
    if (cdp_fld_time_get_clock(&hms, label)) {
      if (*label == CDP_TIME_LBL_AM || *label == CDP_TIME_LBL_PM) {
        // In the 12-hour display the running clock drops the leading zero: 13:05:09 shows as
        // 1:05:09. Times of day printed by tod_text() keep it.
        const char* f12 = hms.hour != 12 ? "%d:%02d:%02d" : "%02d:%02d:%02d";
        snprintf(out, 24, f12, int(hms.hour), int(hms.minute), int(hms.second));
      } else {
        print(out, f.ufmt, hms.hour, hms.minute, hms.second, f.colons);
      }
    }
  } else {
    uint32_t now = 0;
    // The state is a number of seconds ahead of now. At 86000 seconds into the day, 1000 more make
    // 87000, which wraps past midnight to 600, ten minutes into the next day.
    if (state >= 0 && state < DAY && clock_secs(&now)) tod_text(f, (int64_t(now) + state) % DAY, out, label, false);
  }
  if (d->fmt & CDP_TIME_NO_LBL) *label = CDP_TIME_LBL_NONE;
}

// ---- widths and drawing ----

int32_t spacing_of(const cdp_fld_time_desc* d) { return cdp_fld_fnt_spacing(cdp_fld_get_font(d->style)->font2); }

// The widest label of the times of day; durations have none.
int32_t lbl_wdth(const cdp_fld_time_desc* d, bool even_without) {
  // Drawing an entry passes even_without, so room for the label is kept there even when the format
  // hides it.
  if ((!even_without && (d->fmt & CDP_TIME_NO_LBL)) || !frmt_of(d).clock) return 0;
  const uint8_t* font = cdp_fld_get_font(d->style)->font2;
  int32_t w = 0;
  // The widest label is taken rather than the current one, so the number does not move when the
  // label changes, for example from AM to PM.
  for (uint8_t c : {CDP_TIME_LBL_AM, CDP_TIME_LBL_PM, CDP_TIME_LBL_LCL, CDP_TIME_LBL_UTC}) {
    const int32_t cw = GFX_text_width(font, cdp_cnvt_unit_sym_text(c), 0);
    if (cw > w) w = cw;
  }
  return w;
}

int32_t box_wdth(const cdp_fld_time_desc* d, int32_t L) {
  // A fixed box includes the label and one gap, so both come off to leave the number's own width.
  if (d->box_w != 0) return d->box_w - L - (L > 0 ? spacing_of(d) : 0);
  const time_frmt& f = frmt_of(d);
  const cdp_fld_font_slot* slot = cdp_fld_get_font(d->style);
  const int32_t m = f.digits + ((d->fmt & CDP_TIME_SIGNED) ? 1 : 0);
  // A sign counts as one more digit, and spacing falls between characters only. For signed format
  // 40, with digits 10 wide, colons 4 and spacing 1, this is 8 + 8 + 70 = 86.
  return spacing_of(d) * (f.colons + m - 1) + f.colons * slot->dot_w + m * slot->digit_w;
}

int32_t state_of(const void* state) {
  int32_t v = 0x7FFFFFFF;
  // The copy makes no demand on the alignment of the state.
  if (state) memcpy(&v, state, sizeof v);
  return v;
}

bool has_ampm(const cdp_fld_time_desc* d) { return (code_of(d) == TOD || code_of(d) == CLOCK) && twelve_h(); }

void draw_val(cdp_ctx* ctx, const cdp_fld_time_desc* d, const void* pos, int32_t state) {
  char text[24];
  uint8_t label = CDP_TIME_LBL_NONE;
  format(d, state, text, &label);
  const int32_t L = lbl_wdth(d, false);
  cdp_fld_move_to(ctx, pos);
  cdp_fld_draw_txt_box(ctx, text, cdp_cnvt_unit_sym_text(label), static_cast<int16_t>(box_wdth(d, L)),
                       static_cast<int16_t>(L), d->style, 0);
}

// The entry's label: the AM or PM glyph it holds for formats 42 and 44, else the stored value's.
uint8_t entry_label(const cdp_fld_time_desc* d, const char* b, int32_t state) {
  if (code_of(d) != TOD && code_of(d) != CLOCK) return CDP_TIME_LBL_NONE;
  if (b[AMPM_AT] == GLYPH_AM) return CDP_TIME_LBL_AM;
  if (b[AMPM_AT] == GLYPH_PM) return CDP_TIME_LBL_PM;
  // In a 24-hour display start_edit() stores no glyph, so the label is found by formatting the
  // stored value; the text itself is dropped.
  char text[24];
  uint8_t label = CDP_TIME_LBL_NONE;
  format(d, state, text, &label);
  return label;
}

void draw(cdp_ctx* ctx, const cdp_fld_time_desc* d, const void* pos, const void* state) {
  if (!cdp_fld_is_editing(ctx)) {
    draw_val(ctx, d, pos, state_of(state));
    return;
  }
  const char* b = cdp_fld_edit_buf(ctx);
  const int32_t L = lbl_wdth(d, true);
  cdp_fld_move_to(ctx, pos);
  cdp_fld_draw_txt_box(ctx, b, cdp_cnvt_unit_sym_text(entry_label(d, b, state_of(state))),
                       static_cast<int16_t>(box_wdth(d, L)), static_cast<int16_t>(L), d->style, 0);
}

void measure(cdp_ctx* ctx, const cdp_fld_time_desc* d, const void* pos) {
  const int32_t L = lbl_wdth(d, false), sp = spacing_of(d);
  const int32_t w = d->box_w != 0 ? d->box_w : box_wdth(d, L);
  int16_t r[4];
  cdp_fld_txt_box_rect(r, cdp_fld_pack_pos(pos), d->style, static_cast<int16_t>(w));
  // With an automatic width the rectangle grows to the right by the label and its gap; with a
  // fixed, right-aligned box it is moved instead, both edges alike. Centring then shifts it back
  // by half, rounded up: a label of 20 and a gap of 1 add 21 and move it left by 11.
  if ((d->box_w == 0 || cdp_fld_right_aligned(d->style)) && !(d->fmt & CDP_TIME_NO_LBL) && L > 0) {
    r[2] = static_cast<int16_t>(r[2] + L + sp);
    if (d->box_w != 0) r[0] = static_cast<int16_t>(r[0] + L + sp);
    if (cdp_fld_align_of(d->style) == CDP_ALIGN_CENTRE) {
      r[0] = static_cast<int16_t>(r[0] - (L + sp + 1) / 2);
      r[2] = static_cast<int16_t>(r[2] - (L + sp + 1) / 2);
    }
  }
  memcpy(ctx->fld_extent, r, sizeof r);
}

// ---- entry ----

struct entry {
  cdp_ctx* ctx;
  const cdp_fld_time_desc* d;
  const time_frmt& f;
  char* b;
  int32_t e;
  int32_t s;       // 1 when a sign leads the text
  int32_t n;       // entry length
  bool pair;       // the two hour digits are edited as one
  bool ampm;       // the last position is the AM/PM glyph
  int32_t colon;   // the first colon's position
};

entry entry_of(cdp_ctx* ctx, const cdp_fld_time_desc* d) {
  const time_frmt& f = frmt_of(d);
  entry x{ctx, d, f, cdp_fld_edit_buf(ctx), cdp_fld_edit_pos(ctx), 0, 0, false, false, 0};
  x.s = f.sign && (d->fmt & CDP_TIME_SIGNED) ? 1 : 0;
  x.ampm = has_ampm(d);
  // The AM/PM place is a position without a character of its own in the text. Format 42 in the
  // 12-hour display has 1 + 4 + 1 = 6 positions; position 5 stands for the glyph kept at AMPM_AT.
  x.n = f.colons + f.digits + (x.ampm ? 1 : 0) + x.s;
  const int32_t c = code_of(d);
  x.pair = c == HM || c == HM_MS || c == HMS || c == TOD || c == CLOCK;
  // For signed three-digit hours the sign is at 0, the hours at 1 to 3 and the colon at 4.
  x.colon = x.s + (f.max_hour > 99 ? 3 : 2);
  return x;
}

// The highest hour that typed digits are checked against. Two-digit durations use 23 here, though
// they can display up to 99.
int32_t hour_limit(const entry& x) {
  if (code_of(x.d) == HHHMS) return 999;
  return x.f.clock && twelve_h() ? 12 : 23;
}

void set_pos(entry& x, int32_t e, uint8_t len) {
  x.e = e;
  cdp_fld_set_edit_pos(x.ctx, e);
  cdp_fld_set_edit_len(x.ctx, len);
}
void set_pos_auto(entry& x, int32_t e) {
  // A length of 2 marks the hour pair as selected whole, which type_digit() reads as a request to
  // start the hour afresh.
  set_pos(x, e, x.pair && e == x.s ? 2 : 1);
}

void start_edit(entry& x, int64_t v) {
  const int32_t code = code_of(x.d);
  memset(x.b, 0, CDP_FLD_EDIT_SIZE);
  if (x.f.clock) {
    if (v < 0 || v >= DAY) v = 0;
    hmsv t{};
    split(x.f, v, &t);
    if (code == TOD || code == CLOCK) {
      if (twelve_h()) {
        // The glyph must be chosen before the hour is reduced: 13 becomes 1 with PM, and 0 becomes
        // 12 with AM.
        x.b[AMPM_AT] = t.h >= 12 ? GLYPH_PM : GLYPH_AM;
        if (t.h > 12) t.h -= 12;
        if (t.h == 0) t.h = 12;
      }
    }
    print(x.b, x.f.ufmt, t.h, t.m, t.s, x.f.colons);
  } else {
    if (v == 0x7FFFFFFF) v = 0;
    char t[24];
    duration_text(x.d, x.f, v, true, t);
    // A duration out of range comes back as underscores, which have no digits to edit, so the
    // entry starts from zero instead.
    if (strchr(t, '_')) duration_text(x.d, x.f, 0, true, t);
    memcpy(x.b, t, strlen(t) + 1);
  }
  set_pos(x, 0, x.pair && x.s == 0 ? 2 : 1);
}

// Up to `len` digits from position at; the number they make.
int32_t read_num(const char* b, int32_t at, int32_t len, int32_t end) {
  int32_t v = 0;
  // Reading stops at the first character that is not a digit, and an empty run gives 0.
  for (int32_t i = at; i < at + len && i < end && is_digit(b[i]); ++i) v = v * 10 + (b[i] - '0');
  return v;
}
int32_t first_digit(const char* b, int32_t from, int32_t end) {
  while (from < end && !is_digit(b[from])) ++from;
  return from;
}

int32_t enter_value(const entry& x) {
  const int32_t end = x.n < READ_MAX ? x.n : READ_MAX;
  const int32_t hour_len = x.f.max_hour > 99 ? 3 : 2;
  int32_t h = read_num(x.b, x.s, hour_len, end);
  // The minutes are looked for after the full width of the hour, so the colon between them is
  // skipped whatever its position.
  const int32_t mp = first_digit(x.b, x.s + hour_len, end);
  const int32_t m = read_num(x.b, mp, 2, end);
  const int32_t sp = first_digit(x.b, mp + 2, end);
  const int32_t sec = x.f.colons > 1 ? read_num(x.b, sp, 2, end) : 0;
  if (x.f.clock && twelve_h()) {
    // The hour is first brought into 1 to 12, then the glyph decides the half of the day: 12 AM
    // gives 0, 12 PM stays 12 and 1 PM gives 13. A typed 15 becomes 3, and PM makes it 15 again.
    if (h == 0) h = 12;
    if (h > 12) h -= 12;
    const int32_t c = code_of(x.d);
    if (c == TOD || c == CLOCK) {
      if (x.b[AMPM_AT] == GLYPH_PM && h < 12) h += 12;
      if (x.b[AMPM_AT] == GLYPH_AM && h == 12) h = 0;
    }
  }
  // The packed time has the hour in the low 16 bits, the minutes in the next 8 and the seconds in
  // the top 8. Formats with one colon pass zero seconds.
  const int32_t v = static_cast<int32_t>(utl_time_to_secs(uint32_t(sec) << 24 | uint32_t(m) << 16 | uint32_t(h)));
  return x.b[0] == '-' ? -v : v;
}

// The two-digit hour one step on, wrapping within the display's hours.
void step_hours(entry& x, int32_t dir) {
  // Passing 12 does not touch the AM/PM glyph. Outside the 12-hour display anything above 23 falls
  // to 0, so a duration of 47 hours goes to 00 on a step either way.
  const bool h12 = x.f.clock && twelve_h();
  int32_t h = read_num(x.b, x.s, 2, x.n) + dir;
  if (h12) {
    if (h > 12) h = 1;
    if (h < 1) h = 12;
  } else {
    if (h > 23) h = 0;
    if (h < 0) h = 23;
  }
  char t[4];
  snprintf(t, sizeof t, "%02u", unsigned(h));
  // Two characters are copied without the terminator, which leaves the colon and the rest of the
  // text in place.
  memcpy(x.b + x.s, t, 2);
}

void knob(entry& x, int32_t dir) {
  // Typing may have left the cursor on the second hour digit; a knob turn takes it back to the
  // whole pair, so that the hour steps as one number.
  if (x.e >= x.s && x.e < x.colon) {
    if (x.pair) set_pos(x, x.s, 2);
    else set_pos(x, x.e, 1);
  }
  // This test comes before the digit case because the glyph is not stored at the cursor's own
  // index.
  if (x.ampm && x.e == x.n - 1) {
    x.b[AMPM_AT] = x.b[AMPM_AT] == GLYPH_PM ? GLYPH_AM : GLYPH_PM;
  } else if (x.s == 1 && x.e == 0) {
    x.b[0] = x.b[0] == '-' ? '+' : '-';
  } else if (x.pair && x.e == x.s) {
    step_hours(x, dir);
  } else if (x.e - x.s >= 0 && x.e - x.s < int32_t(strlen(x.f.limits)) && is_digit(x.b[x.e])) {
    // The limits text has no sign, hence the index less s. Each digit wraps alone without a carry:
    // the tens of minutes go from 5 to 0 and the hour stays.
    const char lim = x.f.limits[x.e - x.s];
    char& c = x.b[x.e];
    if (dir > 0) c = c >= lim ? '0' : char(c + 1);
    else c = c <= '0' ? lim : char(c - 1);
  }
}

// Moves by one place whatever the size of step, passing over colons and treating the hour pair as
// one stop. From the minutes at position 3 of an unsigned 12:34, a step back passes the colon and
// lands on 0 with both hour digits selected.
uint8_t move(entry& x, int32_t step) {
  if (step < 0) {
    if (x.e == 0) return CDP_FLD_TAKEN;
    int32_t p = x.e - 1;
    while (p > 0 && !is_digit(x.b[p])) --p;
    if (x.pair && p == x.s + 1) p = x.s;
    set_pos_auto(x, p);
    return CDP_FLD_TAKEN;
  }
  if (x.e >= x.n - 1) return CDP_FLD_REFUSED;
  int32_t p = x.e + 1;
  if (x.pair && p == x.s + 1) ++p;
  while (p < x.n - 1 && !is_digit(x.b[p])) ++p;
  if (p > x.n - 1) p = x.n - 1;
  // A clock format may stop on a place without a digit, since its last place can be the AM/PM
  // glyph.
  if (!is_digit(x.b[p]) && !x.f.clock) return CDP_FLD_REFUSED;
  set_pos_auto(x, p);
  return CDP_FLD_TAKEN;
}

// The hour's text and value: the digits from s to the first colon.
int32_t hour_len(const entry& x) { return x.colon - x.s; }
int32_t hour_val(const entry& x) { return read_num(x.b, x.s, hour_len(x), x.n); }

uint8_t type_digit(entry& x, char ch) {
  const int32_t h = hour_limit(x);
  const int32_t last = x.colon - 1;
  if (x.s == 1 && x.e == 0) set_pos_auto(x, x.s);
  // With the pair selected the old hour is cleared and the cursor goes to its last digit, where
  // typed digits push in from the right.
  if (cdp_fld_edit_len(x.ctx) == 2) {
    x.b[x.s] = x.b[x.s + 1] = '0';
    set_pos(x, last, 1);
  }
  if (x.e == last) {
    char hour[8] = {};
    memcpy(hour, x.b + x.s, size_t(hour_len(x)));
    // Typing 1 then 7 with a limit of 23 gives 01, then 10 with its last digit replaced, 17.
    // Typing 2 then 5 makes 25, which is too high, so only the last digit changes and the hour is
    // 05.
    if (hour[0] == '0') snprintf(hour, sizeof hour, "%0*i", int(hour_len(x)), int(atoi(hour) * 10 % 1000));
    hour[hour_len(x) - 1] = ch;
    if (atoi(hour) <= h) memcpy(x.b + x.s, hour, size_t(hour_len(x)));
    else x.b[x.e] = ch;
    // Once no further digit could fit, the cursor goes on to the minutes: after 5, 50 is above 23,
    // while after 1 the hour waits for a second digit.
    if (hour_val(x) * 10 > h) set_pos(x, x.colon + 1, 1);
    return CDP_FLD_TAKEN;
  }
  bool taken = false;
  if (x.e >= x.s && x.e < x.colon) {
    // The digit is tried in place and the old one put back if the hour passes its limit.
    const char old = x.b[x.e];
    x.b[x.e] = ch;
    taken = hour_val(x) <= h;
    if (!taken) x.b[x.e] = old;
  } else if (x.e - x.s >= 0 && x.e - x.s < int32_t(strlen(x.f.limits))) {
    taken = ch <= x.f.limits[x.e - x.s];
    if (taken) x.b[x.e] = ch;
  }
  if (taken) {
    int32_t p = x.e + 1 < x.n ? x.e + 1 : x.n - 1;
    if (x.b[p] == ':' && p + 1 < x.n) ++p;
    set_pos(x, p, 1);
  }
  // A digit that does not fit is still reported as taken; the text and the cursor stay as they
  // were.
  return CDP_FLD_TAKEN;
}

uint8_t type_char(entry& x, void* state, char ch, bool fresh) {
  const bool letter = (ch >= 'A' && ch <= 'Z') || ch == ' ';
  if (letter && x.ampm) {
    if (fresh) {
      // A letter as the first key opens the stored value, not zero, so that A or P changes only
      // the half of the day.
      start_edit(x, state_of(state));
      set_pos_auto(x, x.s);
    }
    if (ch == 'P') x.b[AMPM_AT] = GLYPH_PM;
    if (ch == 'A') x.b[AMPM_AT] = GLYPH_AM;
    return CDP_FLD_TAKEN;
  }
  if (is_digit(ch)) {
    if (!fresh) return type_digit(x, ch);
    start_edit(x, 0);
    // A zero time opens as 12 AM in the 12-hour display, so the hour is cleared before the first
    // digit goes in.
    if (x.f.clock && twelve_h()) x.b[x.s] = x.b[x.s + 1] = '0';
    set_pos(x, x.colon - 1, 1);
    x.b[x.e] = ch;
    if (x.pair && (ch - '0') * 10 > hour_limit(x)) set_pos(x, x.colon + 1, 1);
    return CDP_FLD_TAKEN;
  }
  if (ch == '+' || ch == '-') {
    // Only a field whose text leads with a sign takes one.
    if (x.s != 1) return CDP_FLD_NOT_TAKEN;
    if (fresh) start_edit(x, 0);
    x.b[0] = ch;
    if (fresh || x.e == 0) set_pos_auto(x, x.s);
    else set_pos_auto(x, x.e);
    return CDP_FLD_TAKEN;
  }
  return CDP_FLD_NOT_TAKEN;
}

uint8_t key(cdp_ctx* ctx, const cdp_fld_time_desc* d, const void* pos, void* state, const void* msg) {
  entry x = entry_of(ctx, d);
  if (!x.b || !state) return CDP_FLD_NOT_TAKEN;
  const uint16_t code = cdp_fld_key_code(msg);
  const bool fresh = x.e == CDP_FLD_NOT_EDITING;
  // The number of positions follows the user's display setting at each key, so a kept position can
  // lie past the end once the AM/PM place is gone.
  if (!fresh && (x.e < 0 || x.e > x.n - 1)) set_pos_auto(x, x.e < 0 ? 0 : x.n - 1);
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (code == CDP_KEY_CHAR || code == CDP_KEY_SIGN) {
    char ch = 0;
    // The sign key opens an entry with a minus and afterwards flips the sign. In a field without a
    // sign type_char() turns it down.
    if (code == CDP_KEY_SIGN) ch = fresh ? '-' : x.b[0] == '-' ? '+' : '-';
    else if (cdp_fld_key_chr(msg) < 128) ch = static_cast<char>(cdp_fld_key_chr(msg));
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    r = type_char(x, state, ch, fresh);
  } else if (fresh) {
    if (code == CDP_KEY_CLR) start_edit(x, 0);
    else if (code == CDP_KEY_FMS_VAL) start_edit(x, state_of(state));
    else return CDP_FLD_NOT_TAKEN;
    return CDP_FLD_ENTRY;
  } else {
    switch (code) {
      case CDP_KEY_CLR:
      case KEY_FMS_PRESS:
      case CDP_KEY_ENT:
        if (code == CDP_KEY_ENT) {
          const int32_t v = enter_value(x);
          memcpy(state, &v, sizeof v);
        }
        // Editing must end before the redraw, or draw() would show the buffer instead of the
        // stored value. Only the enter key has written the state by then; the others leave it
        // unchanged.
        set_pos(x, CDP_FLD_NOT_EDITING, 1);
        draw(ctx, d, pos, state);
        return code == CDP_KEY_ENT ? CDP_FLD_ENTERED : CDP_FLD_CANCELLED;
      case CDP_KEY_FMS_VAL:
        // A fast turn of several detents counts as a single step.
        knob(x, cdp_fld_key_steps(msg) < 0 ? -1 : 1);
        r = CDP_FLD_TAKEN;
        break;
      case CDP_KEY_FMS_CRSR:
        r = move(x, cdp_fld_key_steps(msg));
        break;
      default:
        return CDP_FLD_NOT_TAKEN;
    }
  }
  if (r == CDP_FLD_TAKEN || r == CDP_FLD_ENTRY) draw(ctx, d, pos, state);
  return r;
}

}  // namespace

// Changes the hour only for local time in the 12-hour display. Call it once per time: 13 becomes 1
// PM, and a second call would read that 1 as AM.
extern "C" void cdp_fld_time_12h(cdp_fld_time_hms* hms, uint8_t* label) {
  if (!local_time()) {
    *label = CDP_TIME_LBL_UTC;
    return;
  }
  if (SYS_get_time_dspl() != 1) {
    *label = CDP_TIME_LBL_LCL;
    return;
  }
  // The marker for a missing hour is passed through unchanged, as the division by 12 would turn it
  // into an ordinary hour.
  if (hms->hour == CDP_TIME_NO_HOUR) {
    *label = CDP_TIME_LBL_AM;
    return;
  }
  *label = (hms->hour / 12) % 2 ? CDP_TIME_LBL_PM : CDP_TIME_LBL_AM;
  hms->hour = static_cast<uint16_t>(hms->hour % 12);
  if (hms->hour == 0) hms->hour = 12;
}

extern "C" uint8_t cdp_fld_time_get_clock(cdp_fld_time_hms* hms, uint8_t* label) {
  uint32_t s = 0;
  // Without a valid clock the hour is CDP_TIME_NO_HOUR and the rest zero, but a label is still
  // set, so callers must go by the result.
  const bool valid = clock_secs(&s);
  hms->hour = valid ? static_cast<uint16_t>(s / 3600) : CDP_TIME_NO_HOUR;
  hms->minute = static_cast<uint8_t>(valid ? s % 3600 / 60 : 0);
  hms->second = static_cast<uint8_t>(valid ? s % 60 : 0);
  cdp_fld_time_12h(hms, label);
  return valid ? 1 : 0;
}

// text must hold at least 24 bytes. When the result is false, neither text nor label has been
// written.
extern "C" bool cdp_fld_time_fmt(const void* desc, int32_t state, char* text, uint8_t* label) {
  const auto* d = static_cast<const cdp_fld_time_desc*>(desc);
  if (!code_ok(d)) return false;
  format(d, state, text, label);
  return true;
}

extern "C" void cdp_fld_time_draw_val(cdp_ctx* ctx, const void* desc, int32_t state, const void* pos) {
  const auto* d = static_cast<const cdp_fld_time_desc*>(desc);
  if (code_ok(d)) draw_val(ctx, d, pos, state);
}

extern "C" uint32_t cdp_fld_time_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_time_desc*>(desc);
  // A format code outside the time format table draws nothing.
  if (!code_ok(d)) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, state);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE:
      measure(ctx, d, pos);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      return key(ctx, d, pos, state, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
