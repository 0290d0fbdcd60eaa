// String and number helpers for fixed-width text fields, table rows, clamping and
// piecewise-linear segments.
#include "utl_str_num.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

static_assert(offsetof(utl_pwl_tbl, count) == 320, "40 (y, x) float pairs, then the count byte");

namespace {

constexpr int32_t PWL_MAX = 40;
constexpr int32_t UNIQUE_TRIES = 999;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_alpha(char c) { return is_upper(c) || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The + 1 takes the terminator along with the tail; i must lie before the terminator.
void remove_at(char* t, size_t i) { std::memmove(t + i, t + i + 1, std::strlen(t + i + 1) + 1); }

// Rule 2 of the abbreviation: from the end towards the start, a letter equal to the letter after
// it, while the text is longer than length.
void drop_doubled_letters(char* t, size_t length) {
  // The signed index lets texts of fewer than two characters skip the loop. Case counts, so "Aa"
  // is no double.
  for (int32_t i = int32_t(std::strlen(t)) - 2; i >= 0 && std::strlen(t) > length; --i)
    if (is_alpha(t[i]) && t[i] == t[i + 1]) remove_at(t, size_t(i));
}

}  // namespace

// Digits are written from the right with leading zeros: -42 in width 5 gives "-0042". If digits
// are left over the result is false and the low ones stay in the field: 1234 in width 3 gives
// "234".
extern "C" bool utl_int_to_str(int32_t value, int32_t width, char* buf) {
  if (!buf || width <= 0) return false;
  const bool neg = value < 0;
  // Negating in unsigned arithmetic also gives the magnitude of the lowest int32_t, which has no
  // positive counterpart.
  uint32_t mag = neg ? 0u - uint32_t(value) : uint32_t(value);
  for (int32_t i = width - 1; i >= (neg ? 1 : 0); --i) {
    buf[i] = char('0' + mag % 10);
    mag /= 10;
  }
  if (neg) buf[0] = '-';
  return mag == 0;
}

// The field is zero-filled and rounds halves away from zero. For -12.34 with width 6 and 2
// decimals, the sign leaves one decimal, 123.4 rounds to 123 and the cells read "-012.3". A
// negative value with 1 decimal loses the point as well.
extern "C" bool utl_flt_to_str(float value, int32_t width, int32_t decimals, char* buf) {
  if (!buf || decimals > 9 || decimals < 0 || width < 1 || decimals > width - 2) return false;
  const bool neg = value < 0;
  if (neg && decimals > 0) --decimals;  // the sign takes a decimal's place
  float scaled = std::fabs(value);
  for (int32_t i = 0; i < decimals; ++i) scaled *= 10.0f;
  // The digits are split off in double, so a value beyond the integer range still yields its low
  // digits and a false result.
  double rounded = std::trunc(double(scaled) + 0.5);
  const int32_t point = decimals > 0 ? width - decimals - 1 : -1;
  for (int32_t i = width - 1; i >= (neg ? 1 : 0); --i) {
    if (i == point) {
      buf[i] = '.';
      continue;
    }
    const double d = std::fmod(rounded, 10.0);
    buf[i] = char('0' + int(d));
    rounded = std::trunc(rounded / 10.0);
  }
  if (neg) buf[0] = '-';
  return rounded == 0;
}

extern "C" bool utl_fmt_flt_lvl(float metres, char* out) {
  if (!out) return false;
  // Rounding to whole feet comes before the cut to hundreds: 10668 m is about 34999.6 ft, which
  // becomes 35000 and FL350 instead of FL349.
  const int32_t feet = int32_t(metres * 3.2808f + 0.5f);
  out[0] = 'F';
  out[1] = 'L';
  const bool fitted = utl_int_to_str(feet / 100, 3, out + 2);
  out[5] = '\0';
  return fitted;
}

// A text longer than length is cut there; the terminator lands at text[length], so the buffer
// needs length + 1 bytes.
extern "C" void utl_str_pad(char* text, int32_t length, char fill) {
  if (!text || length <= 0) return;
  int32_t n = int32_t(strnlen(text, size_t(length)));
  for (; n < length; ++n) text[n] = fill;
  text[length] = '\0';
}

// The first n + 1 characters stay and the length does not change: "ABCDEF" with n = 2 and '*'
// becomes "ABC***".
extern "C" void utl_str_fill_tail(char* text, int32_t n, char fill) {
  if (!text || n < 0) return;
  const size_t len = std::strlen(text);
  if (len <= size_t(n) + 1) return;
  for (size_t i = size_t(n) + 1; i < len; ++i) text[i] = fill;
}

extern "C" void utl_str_repl_char(char* text, char from, char to) {
  if (!text || from == '\0' || to == '\0') return;
  for (char* p = text; *p; ++p)
    if (*p == from) *p = to;
}

extern "C" void utl_str_toupper(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

extern "C" int32_t utl_str_trim_end(char* text, int32_t length) {
  if (!text || length < 0) return 0;
  // A length of 0 means the text is terminated and gets measured. Otherwise the terminator may
  // land at text[length], one byte past the field.
  int32_t n = length == 0 ? int32_t(std::strlen(text)) : length;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '_' || text[n - 1] == '\0')) --n;
  text[n] = '\0';
  return n;
}

// Writes a blank and the number, moved left over existing text where needed to fit. With size 8,
// position 6 and n = 12, the three characters start at 4 and the position becomes 7.
extern "C" void utl_str_put_int_at(char* text, int32_t* position, int32_t size, int32_t n) {
  if (!text || !position || size <= 0) return;
  char num[16];
  const int32_t len = std::snprintf(num, sizeof num, " %d", int(n));
  int32_t pos = *position < 0 ? 0 : *position;
  const char* from = num;
  int32_t count = len;
  if (len > size - 1) {  // longer than the buffer: its first characters are dropped
    from = num + (len - (size - 1));
    count = size - 1;
    pos = 0;
  } else if (pos + len > size - 1) {
    pos = size - 1 - len;
  }
  std::memcpy(text + pos, from, size_t(count));
  text[pos + count] = '\0';
  *position = pos + count;
}

extern "C" void utl_str_make_unique(char* text, int32_t size, utl_exists_fn exists, void* arg) {
  if (!text || !exists || size <= 0) return;
  const int32_t end = int32_t(strnlen(text, size_t(size)));
  // After 999 tries the loop gives up, and the caller is not told that the name may still be
  // taken.
  for (int32_t tries = 0; exists(text, arg) && tries < UNIQUE_TRIES;) {
    ++tries;
    // Restarting from the original end makes each number replace the one before: "HOME 1", then
    // "HOME 2".
    int32_t pos = end;
    utl_str_put_int_at(text, &pos, size, tries);
  }
}

// Each rule runs only while the text is too long, so the order decides what is lost first. "Little
// Falls-10" cut to 10 without strict goes through "Litle Fals-10" and "LitleFals10" to
// "LitleFals1".
extern "C" void utl_str_abbrev(char* text, int32_t length, bool strict) {
  if (!text || length <= 0) return;
  const size_t want = size_t(length);
  // Capitals are applied before the length test, so a strict text that already fits is changed
  // too.
  if (strict) utl_str_toupper(text);
  auto too_long = [&] { return std::strlen(text) > want; };
  if (!too_long()) return;
  // 1: with strict only, every character that is not an upper-case letter.
  for (size_t i = 0; strict && text[i] && too_long();) {
    // After a removal the next character has moved to i, so i advances only when one is kept.
    if (!is_upper(text[i]))
      remove_at(text, i);
    else
      ++i;
  }
  // 2: doubled letters, from the end.
  if (too_long()) drop_doubled_letters(text, want);
  // 3: blanks and "-", from the start.
  for (size_t i = 0; text[i] && too_long();) {
    if (text[i] == ' ' || text[i] == '-')
      remove_at(text, i);
    else
      ++i;
  }
  // 4: from the end, the second of two digits standing together.
  for (int32_t i = int32_t(std::strlen(text)) - 2; i >= 0 && too_long(); --i)
    if (is_digit(text[i]) && is_digit(text[i + 1])) remove_at(text, size_t(i) + 1);
  // 5: digits from the second-to-last character down to the second.
  for (int32_t i = int32_t(std::strlen(text)) - 2; i >= 1 && too_long(); --i)
    if (is_digit(text[i])) remove_at(text, size_t(i));
  // 6: rule 2 again; 7: cut.
  if (too_long()) drop_doubled_letters(text, want);
  if (too_long()) text[want] = '\0';
}

// Compares the first key_len bytes of each row from the last row down to row 1, so the highest of
// duplicate rows wins. Row 0 is never compared: 0 is also the answer for no match or bad
// arguments.
extern "C" int32_t utl_tbl_find_row(const void* key, int32_t key_len, const void* table, int32_t row_size,
                                    int32_t row_count) {
  if (!key || !table || key_len <= 0 || row_size <= 0 || row_count <= 0 || key_len > row_size) return 0;
  const uint8_t* rows = static_cast<const uint8_t*>(table);
  for (int32_t i = row_count - 1; i >= 1; --i)
    if (std::memcmp(rows + size_t(i) * size_t(row_size), key, size_t(key_len)) == 0) return i;
  return 0;
}

extern "C" bool utl_dbl_clamp(double* value, double upper, double lower) {
  if (!value) return false;
  // The finite test comes first because NaN fails both comparisons; negative infinity therefore
  // also becomes the upper bound.
  if (!std::isfinite(*value) || *value > upper) {
    *value = upper;
    return false;
  }
  if (*value < lower) {
    *value = lower;
    return false;
  }
  return true;
}

extern "C" void utl_pwl_seg(const utl_pwl_tbl* points, float* out, float x) {
  if (!points || !out) return;
  const int32_t n = points->count < PWL_MAX ? points->count : PWL_MAX;  // never past the 40 points
  out[0] = 0;
  out[1] = 0;
  if (n == 0) return;
  auto Y = [&](int32_t i) { return points->pt[i][0]; };
  auto X = [&](int32_t i) { return points->pt[i][1]; };
  // The ends are picked by their x, so the range test works for rising and falling tables.
  const int32_t hi = X(n - 1) >= X(0) ? n - 1 : 0, lo = hi == 0 ? n - 1 : 0;
  if (x > X(hi) || x < X(lo)) {
    // Beyond an end: the line through the origin that meets that end's y at x.
    const int32_t e = x > X(hi) ? hi : lo;
    // The slope serves this x alone: an end at x = 10 with y = 5 gives 0.25 for x = 20.
    out[0] = x == 0 ? 0 : Y(e) / x;
    out[1] = 0;
    return;
  }
  int32_t last = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    last = i + 1;
    const int32_t a = X(i) <= X(i + 1) ? i : i + 1, b = a == i ? i + 1 : i;
    // A segment takes in its lower x but not its upper one, so neighbours never both match and two
    // points with equal x are passed over, which keeps the divisor from being zero.
    if (X(a) <= x && x < X(b)) {
      out[0] = (Y(b) - Y(a)) / (X(b) - X(a));
      out[1] = Y(a) - out[0] * X(a);
      return;
    }
  }
  out[0] = 0;
  out[1] = Y(last);
}
