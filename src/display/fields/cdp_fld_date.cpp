// The date entry field (type 55): "07-MAR-09" from a state of seconds since 1990-01-01 or from
// the system date, and its entry: the knob steps the month, the day or a year digit, typed
// letters pick the month by its first letters and typed digits fill the day and the year.
#include "cdp_fld_date.h"

#include <cstdio>
#include <cstring>

#include "cdp_fld_entry.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_step_char.h"

namespace {

// One row of the date format table.
struct date_frmt {
  const char* fmt;
  const char* blank;
  // Character counts for the box width; the two hyphens are counted as digits, so 6 + 3 covers the
  // nine characters.
  int8_t digits, letters;
  // Offsets into the text: in "07-MAR-09" the day starts at 0, the month at 3 and the year at 7.
  // They must agree with fmt and blank.
  int8_t month_pos, day_pos, year_pos;
  bool sys_date;
};
constexpr date_frmt FRMTS[] = {
    {"%02u-%3s-%02u", "__-___-__", 6, 3, 3, 0, 7, true},
    {"%02u-%3s-%02u", "__-___-__", 6, 3, 3, 0, 7, false},
};
constexpr uint8_t FRMT_CNT = sizeof FRMTS / sizeof FRMTS[0];

constexpr uint16_t MONTH_TXT[12] = {2451, 1611, 2747, 486, 2763, 2457, 2456, 543, 3731, 3001, 2966, 1095};
constexpr uint8_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Field dates count from 1990-01-01; the kernel's date seconds from 1989-12-31.
constexpr uint32_t KRNL_DAY_1 = 86400;
constexpr uint16_t KEY_FMS_PRESS = 40;
constexpr int32_t TEXT_LEN = 9;

const char* month_name(int32_t m) { return TXT_get_string(MONTH_TXT[m]); }

void format_date(const date_frmt& f, const date_type& dt, char* out) {
  // A month outside 1 to 12 means no date; the check also keeps the index into MONTH_TXT in range.
  if (dt.month < 1 || dt.month > 12) {
    snprintf(out, 16, "%s", f.blank);
    return;
  }
  snprintf(out, 16, f.fmt, unsigned(dt.day % 100), month_name(dt.month - 1), unsigned(dt.year % 100));
}

void format_state(const date_frmt& f, uint32_t state, char* out) {
  // The second test catches states that would wrap past 32 bits when the extra day is added.
  if (state == CDP_DATE_NONE || state > 0xFFFFFFFFu - KRNL_DAY_1) {
    snprintf(out, 16, "%s", f.blank);
    return;
  }
  format_date(f, utl_secs_to_date(state + KRNL_DAY_1), out);
}

uint32_t state_of(const void* state) {
  uint32_t s = CDP_DATE_NONE;
  if (state) memcpy(&s, state, sizeof s);
  return s;
}

int32_t box_w_of(const cdp_fld_date_desc* d, const date_frmt& f) {
  if (d->box_w != 0) return d->box_w;
  const cdp_fld_font_slot* slot = cdp_fld_get_font(d->style);
  const int32_t sp = cdp_fld_fnt_spacing(slot->font2);
  // Nine characters have eight gaps. With spacing 1, digit width 8 and letter width 10 the box is
  // 8 + 48 + 30 = 86 wide.
  return sp * (f.digits + f.letters - 1) + f.digits * slot->digit_w + f.letters * slot->max_w;
}

void draw(cdp_ctx* ctx, const cdp_fld_date_desc* d, const date_frmt& f, const void* pos, const void* state) {
  char text[16];
  const char* shown = text;
  // While an edit is open the buffer is shown instead of the stored or system date; key() changes
  // the state only on a good ENT.
  if (cdp_fld_is_editing(ctx)) {
    shown = cdp_fld_edit_buf(ctx);
  } else if (f.sys_date) {
    date_type dt{};
    if (SYS_get_date(&dt)) format_date(f, dt, text);
    else snprintf(text, sizeof text, "%s", f.blank);
  } else {
    format_state(f, state_of(state), text);
  }
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, d->style, static_cast<int16_t>(box_w_of(d, f)), 0);
  cdp_fld_move_to(ctx, pos);
  cdp_fld_draw_crsr_txt(ctx, shown, &rec);
}

// ---- entry ----

struct entry {
  cdp_ctx* ctx;
  const date_frmt& f;
  char* b;
  // Cursor offset in b. Move it through set_pos so that the context's edit position follows.
  int32_t e;
};

bool in_month(const entry& x, int32_t e) { return e >= x.f.month_pos && e < x.f.month_pos + 3; }
bool in_day(const entry& x, int32_t e) { return e == x.f.day_pos || e == x.f.day_pos + 1; }
bool in_year(const entry& x, int32_t e) { return e == x.f.year_pos || e == x.f.year_pos + 1; }

void set_pos(entry& x, int32_t e, int32_t len = -1) {
  x.e = e;
  cdp_fld_set_edit_pos(x.ctx, e);
  // By default the whole month or day is selected, or one year digit. A length of 2 on the day
  // also tells type_digit that no day digit has been typed yet.
  if (len < 0) len = e == x.f.month_pos ? 3 : e == x.f.day_pos ? 2 : 1;
  cdp_fld_set_edit_len(x.ctx, static_cast<uint8_t>(len));
}

// On failure *v keeps its old value; knob() relies on this to read a blank day as 0.
bool two_digits(const char* p, int32_t* v) {
  if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
  *v = (p[0] - '0') * 10 + (p[1] - '0');
  return true;
}

// The month index 0..11 of the buffer's letters, -1 when none matches.
int32_t month_of(const entry& x) {
  for (int32_t m = 0; m < 12; ++m)
    if (strncmp(x.b + x.f.month_pos, month_name(m), 3) == 0) return m;
  return -1;
}

// The date of the buffer in field seconds; false for an unreadable or impossible date.
bool parse(const entry& x, uint32_t* out) {
  const int32_t m = month_of(x);
  int32_t day = 0, y = 0;
  // Underscores left in the day or the year are no date.
  if (m < 0 || !two_digits(x.b + x.f.day_pos, &day) || !two_digits(x.b + x.f.year_pos, &y)) return false;
  if (day == 0) day = 1;
  // Two-digit years map to 1990 to 2089: 09 gives 1909, then 2009, while 90 stays 1990. Within
  // that span year % 4 is a sufficient leap test, as 2000 was a leap year.
  int32_t year = y % 100 + 1900;
  if (year < 1990) year += 100;
  const bool leap_day = m == 1 && day == 29 && year % 4 == 0;
  if (day > 31 || (day > MONTH_DAYS[m] && !leap_day)) return false;
  // Packed as year, month from 1, day: 07-MAR-09 becomes 0x07D90307.
  const uint32_t secs = utl_date_to_secs(uint32_t(year) << 16 | uint32_t(m + 1) << 8 | uint32_t(day));
  // Less than one day would wrap below zero in the subtraction that follows.
  if (secs < KRNL_DAY_1) return false;
  *out = secs - KRNL_DAY_1;
  return true;
}

void write_day(entry& x, int32_t day) {
  char t[4];
  snprintf(t, sizeof t, "%02u", unsigned(day));
  // Copies two characters without the terminator, so the hyphen after the day survives.
  memcpy(x.b + x.f.day_pos, t, 2);
}

void knob(entry& x, int32_t step) {
  if (in_month(x, x.e)) {
    set_pos(x, x.f.month_pos);
    int32_t m = month_of(x);
    // An unreadable month counts as the last one, so a step up lands on index 0. Adding 12 keeps
    // the remainder from going negative on a step down.
    if (m < 0) m = 11;
    m = (m + step + 12) % 12;
    memcpy(x.b + x.f.month_pos, month_name(m), 3);
  } else if (in_day(x, x.e)) {
    set_pos(x, x.f.day_pos);
    int32_t day = 0;
    two_digits(x.b + x.f.day_pos, &day);
    day += step;
    // The day wraps at 31 whatever the month is; parse() rejects a combination such as 31 February
    // when ENT is pressed.
    if (day > 31) day = 1;
    if (day < 1) day = 31;
    write_day(x, day);
  } else {
    set_pos(x, x.e, 1);
    char& c = x.b[x.e];
    c = utl_step_char(c, c, UTL_CHR_DIGIT, static_cast<uint8_t>(step));
  }
}

// The cursor stops: day, month, the two year digits.
uint8_t move(entry& x, int32_t step) {
  const int32_t stops[] = {x.f.day_pos, x.f.month_pos, x.f.year_pos, x.f.year_pos + 1};
  int32_t best = -1;
  for (int32_t s : stops) {
    if (s < 0 || s >= TEXT_LEN) continue;
    // Takes the nearest stop strictly beyond the cursor. From offset 4, inside the month, a step
    // back goes to 3 and a step forward to 7; past the outer stops the move is refused.
    if (step < 0 && s < x.e && (best < 0 || s > best)) best = s;
    if (step > 0 && s > x.e && (best < 0 || s < best)) best = s;
  }
  if (best < 0) return CDP_FLD_REFUSED;
  set_pos(x, best);
  return CDP_FLD_TAKEN;
}

uint8_t type_letter(entry& x, char ch) {
  if (ch == ' ') return CDP_FLD_TAKEN;
  if (!in_month(x, x.e)) x.e = x.f.month_pos;
  set_pos(x, x.e, 1);
  // k letters are already settled, and the new one must extend them. With English names J shows
  // JAN, U then shows JUN, and L leaves JUL as the sole match, which sends the cursor to the year.
  const int32_t k = x.e - x.f.month_pos;
  int32_t matches = 0;
  char shown[3];
  memcpy(shown, x.b + x.f.month_pos, 3);
  // Running from the last month down leaves the earliest match in shown. Without a match the text
  // and cursor stay as they were.
  for (int32_t m = 11; m >= 0; --m) {
    const char* name = month_name(m);
    if (strncmp(name, x.b + x.f.month_pos, size_t(k)) == 0 && name[k] == ch) {
      memcpy(shown, name, 3);
      ++matches;
    }
  }
  memcpy(x.b + x.f.month_pos, shown, 3);
  if (matches == 1) set_pos(x, x.f.year_pos, 1);
  else if (matches > 1 && k < 2) set_pos(x, x.e + 1, 1);
  return CDP_FLD_TAKEN;
}

uint8_t type_digit(entry& x, char ch) {
  if (in_year(x, x.e)) {
    x.b[x.e] = ch;
    set_pos(x, x.e == x.f.year_pos ? x.e + 1 : x.e, 1);
    return CDP_FLD_TAKEN;
  }
  if (!in_day(x, x.e)) return CDP_FLD_NOT_TAKEN;
  char* day = x.b + x.f.day_pos;
  // A fully selected day starts afresh from 00, with the cursor on its second digit.
  if (cdp_fld_edit_len(x.ctx) == 2) {
    day[0] = day[1] = '0';
    set_pos(x, x.f.day_pos + 1, 1);
  }
  char pair[3] = {day[0], day[1], 0};
  // A leading zero lets the earlier digit shift left: 1 gives 01, then 5 gives 15. After 03, a 2
  // would make 32, so just the second digit is replaced, giving 02.
  if (pair[0] == '0') {
    pair[0] = pair[1];
    pair[1] = '0';
  }
  pair[x.e - x.f.day_pos] = ch;
  int32_t v = 0;
  if (two_digits(pair, &v) && v <= 31) memcpy(day, pair, 2);
  else x.b[x.e] = ch;
  // Above 3 no further digit can form a valid day, so the cursor moves on to the month.
  if (two_digits(day, &v) && v > 3) set_pos(x, x.f.month_pos, 3);
  return CDP_FLD_TAKEN;
}

uint8_t type_char(entry& x, uint16_t chr) {
  // Codes from 128 up become 0, which falls through to not taken.
  char ch = chr < 128 ? static_cast<char>(chr) : 0;
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || ch == ' ') return type_letter(x, ch);
  if (ch >= '0' && ch <= '9') return type_digit(x, ch);
  return CDP_FLD_NOT_TAKEN;
}

uint8_t key(cdp_ctx* ctx, const cdp_fld_date_desc* d, const date_frmt& f, const void* pos, void* state,
            const void* msg) {
  char* b = cdp_fld_edit_buf(ctx);
  if (!b || !state) return CDP_FLD_NOT_TAKEN;
  entry x{ctx, f, b, cdp_fld_edit_pos(ctx)};
  const uint16_t code = cdp_fld_key_code(msg);
  const int32_t s = cdp_fld_key_steps(msg);
  uint8_t r = CDP_FLD_NOT_TAKEN;
  if (x.e == CDP_FLD_NOT_EDITING) {
    if (code != CDP_KEY_FMS_VAL && code != CDP_KEY_CHAR) return CDP_FLD_NOT_TAKEN;
    // The buffer starts from the stored date, so parts the user leaves alone keep their values.
    format_state(f, state_of(state), b);
    // The first knob turn just opens the edit on the day; it changes no value.
    if (code == CDP_KEY_FMS_VAL) {
      set_pos(x, 0);
      r = CDP_FLD_ENTRY;
    } else {
      const uint16_t chr = cdp_fld_key_chr(msg);
      x.e = chr >= '0' && chr <= '9' ? f.day_pos : 0;
      set_pos(x, x.e);
      r = type_char(x, chr);
      // A character that is not accepted closes the edit it has just opened.
      if (r == CDP_FLD_NOT_TAKEN) cdp_fld_set_edit_pos(ctx, CDP_FLD_NOT_EDITING);
    }
  } else {
    // Pulls a stray cursor back into the nine characters before the buffer is indexed with it.
    if (x.e < 0 || x.e >= TEXT_LEN) set_pos(x, x.e < 0 ? 0 : TEXT_LEN - 1);
    switch (code) {
      case CDP_KEY_CLR:
      case KEY_FMS_PRESS:
      case CDP_KEY_ENT: {
        uint32_t secs = 0;
        const bool ok = code == CDP_KEY_ENT && parse(x, &secs);
        if (ok) memcpy(state, &secs, sizeof secs);
        // The edit must end before drawing, or draw() would still show the buffer. After a cancel
        // or a refused date the stored value therefore reappears.
        set_pos(x, CDP_FLD_NOT_EDITING, 1);
        draw(ctx, d, f, pos, state);
        return code != CDP_KEY_ENT ? CDP_FLD_CANCELLED : ok ? CDP_FLD_ENTERED : CDP_FLD_REFUSED;
      }
      case CDP_KEY_FMS_VAL:
        if (s == 0) return CDP_FLD_NOT_TAKEN;
        // Just the direction counts: a message of three steps still moves the value by one.
        knob(x, s < 0 ? -1 : 1);
        r = CDP_FLD_TAKEN;
        break;
      case CDP_KEY_FMS_CRSR:
        r = s == 0 ? uint8_t(CDP_FLD_NOT_TAKEN) : move(x, s);
        break;
      case CDP_KEY_CHAR:
        r = type_char(x, cdp_fld_key_chr(msg));
        break;
      default:
        return CDP_FLD_NOT_TAKEN;
    }
  }
  if (r == CDP_FLD_TAKEN || r == CDP_FLD_ENTRY) draw(ctx, d, f, pos, state);
  return r;
}

}  // namespace

extern "C" bool cdp_fld_date_fmt(uint8_t row, uint32_t state, char* out) {
  if (row >= FRMT_CNT) return false;
  // Row 0 formats the given state here too; the system date is read in draw() alone.
  format_state(FRMTS[row], state, out);
  return true;
}

extern "C" uint32_t cdp_fld_date_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                      const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_date_desc*>(desc);
  // A format row that does not exist draws nothing.
  if (d->row >= FRMT_CNT) return CDP_FLD_NOT_TAKEN;
  const date_frmt& f = FRMTS[d->row];
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, f, pos, state);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_MEASURE: {
      int16_t r[4];
      // Uses the same width calculation as draw(), so the measured box matches the drawn one.
      cdp_fld_txt_box_rect(r, cdp_fld_pack_pos(pos), d->style, static_cast<int16_t>(box_w_of(d, f)));
      memcpy(ctx->fld_extent, r, sizeof r);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_KEY:
      return key(ctx, d, f, pos, state, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
