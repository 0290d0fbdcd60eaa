// Label text shaping of the map database.
#include "mdb_lbl_prj.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "mdb_lbl.h"
#include "utl_str_num.h"

namespace {

// Rewrites label bytes in place for display and supplies the two callbacks of the label reader.
// Installing hands over a constant table, through which the reader reaches the prefix and
// elevation functions; the other functions are called directly. The metric flag is the one piece
// of shared state, read when an elevation is formatted, so it has to be set before labels are
// shaped.
constexpr double FT_TO_M = 0.3048037;   // the unit conversion the labels have always used
constexpr uint32_t ELEV_MAX_CHARS = 5;

bool g_metric;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
// Only ASCII letters count, so accented code-page bytes pass through every case change untouched.
bool is_letter(char c) { return is_upper(c) || is_lower(c); }
char lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool after_word_break(char c) { return c == ' ' || c == '"' || c == '(' || c == '-' || c == '.' || c == '/'; }
bool word_end(const char* t, size_t j) { return t[j] == 0 || t[j] == ' '; }

bool starts(const char* t, size_t i, const char* w) { return strncmp(t + i, w, strlen(w)) == 0; }
// w at i, ending the word.
bool whole(const char* t, size_t i, const char* w) { return starts(t, i, w) && word_end(t, i + strlen(w)); }

size_t lower_n(char* t, size_t i, size_t n) {
  for (size_t k = 0; k < n; ++k) t[i + k] = lower(t[i + k]);
  return n;
}

// The word rules at a word start: how many characters they have dealt with (the first letter
// at least, which otherwise stays upper case).
size_t word_rule(char* t, size_t i) {
  const bool inside = i > 0;
  if (inside && starts(t, i, "A ")) return lower_n(t, i, 1);
  if (inside && starts(t, i, "AND ")) return lower_n(t, i, 3);
  // Each must fill the whole word, so USAGE is not taken for USA and ends up as Usage.
  for (const char* w : {"AAA", "AMC", "KFC", "BMW", "ICWW", "USA", "US"})
    if (whole(t, i, w)) return strlen(w);
  // Needs a character after MC, so the three characters skipped never reach beyond the NUL:
  // MCDONALD becomes McDonald, while a lone MC turns into Mc by the ordinary rule.
  if (starts(t, i, "MC") && !word_end(t, i + 2)) {
    t[i + 1] = 'c';
    return 3;
  }
  if ((starts(t, i, "D'") || starts(t, i, "O'")) && !word_end(t, i + 2)) return 3;
  if (inside && starts(t, i, "OF ")) return lower_n(t, i, 2);
  if (inside && starts(t, i, "THE ")) return lower_n(t, i, 3);
  if (inside && starts(t, i, "TO ")) return lower_n(t, i, 2);
  for (const char* w : {"NW", "NE", "SW", "SE"})
    if (starts(t, i, w) && (word_end(t, i + 2) || t[i + 2] == ')')) return 2;
  return 1;
}

const char* const MONTHS[13] = {"___", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

const char* prefix_of(uint8_t code) { return mdb_lbl_hwy_prefix(code); }
// Static storage keeps the address given out at install valid for the whole run.
const mdb_lbl_shaping SHAPING = {prefix_of, mdb_lbl_elev};

}  // namespace

void mdb_lbl_set_metric(bool metric) { g_metric = metric; }
bool mdb_lbl_metric(void) { return g_metric; }

void mdb_lbl_mixed_case(char* t) {
  if (!t) return;
  for (const char* p = t; *p; ++p)
    if (is_lower(*p)) return;
  for (size_t i = 0; t[i];) {
    // A digit is neither a letter nor a word break, so the T in 4TH is lowered and the result is
    // 4th.
    if (!is_letter(t[i])) {
      ++i;
    } else if (i == 0 || after_word_break(t[i - 1])) {
      i += word_rule(t, i);
    } else {
      t[i] = lower(t[i]);
      ++i;
    }
  }
}

void mdb_lbl_upper(char* t) {
  if (!t) return;
  for (; *t; ++t)
    if (is_lower(*t)) *t = static_cast<char>(*t - 'a' + 'A');
}

void mdb_lbl_elev(char* text, uint32_t size, bool with_unit) {
  if (!text || size < 2) return;
  char* dst = text;
  // A leading 0x1F separator becomes a comma, and this stays even when the number is later left
  // alone for being too long or not fitting.
  if (static_cast<uint8_t>(text[0]) == 0x1F) {
    text[0] = ',';
    dst = text + 1;
  }
  const char* rest = dst;
  while (*rest == ' ') ++rest;
  if (strlen(rest) > ELEV_MAX_CHARS) return;
  // The result is built apart from the text because rest points into the very buffer being
  // overwritten.
  char out[32];
  const bool digits = strpbrk(rest, "0123456789") != nullptr;
  if (g_metric && digits) {
    // 1000 feet gives 304.8 and rounds to 305; after a separator and with the unit the label reads
    // ", 305 M".
    const long m = std::lround(std::strtol(rest, nullptr, 10) * FT_TO_M);
    snprintf(out, sizeof out, "%ld%s", m, with_unit ? " M" : "");
  } else if (g_metric) {
    snprintf(out, sizeof out, "%s", rest);
  } else {
    snprintf(out, sizeof out, "%s%s", rest, with_unit ? " FT" : "");
  }
  const bool comma = dst != text;
  const uint32_t room = size - static_cast<uint32_t>(dst - text);
  const uint32_t lead = comma ? 1 : 0;   // the blank after the comma
  // Strictly less leaves space for the NUL; a result that does not fit leaves the number as it
  // was.
  if (strlen(out) + lead < room) {
    if (comma) *dst++ = ' ';
    memmove(dst, out, strlen(out) + 1);
  }
}

void mdb_lbl_date(uint8_t month, uint8_t year, char* text, uint32_t size) {
  if (!text || size == 0) return;
  text[0] = 0;
  // Three letters, a blank, four digits and the NUL make 9 bytes; the year runs from 1900 to 2155,
  // so it has four digits throughout.
  if (month > 12 || size < strlen(MONTHS[month]) + 6) return;
  snprintf(text, size, "%s %d", MONTHS[month], year + 1900);
}

const char* mdb_lbl_hwy_prefix(uint8_t type) {
  switch (type) {
    case 1: return "I-";
    case 2: return "US ";
    case 3: case 4: case 5: case 6: return "HWY ";
    default: return "";
  }
}

void mdb_lbl_shorten(char* text, uint32_t length) {
  if (!text) return;
  // The length is clamped before the cast, as a larger value would turn negative.
  utl_str_abbrev(text, static_cast<int32_t>(length > INT32_MAX ? INT32_MAX : length), true);
}

void mdb_lbl_prj_install(void) {
  mdb_lbl_set_shaping(&SHAPING);
}
