// Text-block layout: a text laid out in place into lines of a box width, broken at blanks, at
// the break characters before a word or inside a long word with a hyphen.
#include "gdi_text_blk.h"

#include <cstring>

#include "gfx.h"

namespace {

constexpr int OFS_ASCENT = 24, OFS_LEADING = 26, OFS_SPACING = 28;

int32_t rd16(const uint8_t* p, int ofs) { return p[ofs] | p[ofs + 1] << 8; }

// What the measuring of one block needs: the font, GFX_text_width's flags and the spacing.
struct measure {
  const uint8_t* font;
  uint32_t flags;
  int32_t d;
  int32_t of(const char* s) const { return GFX_text_width(font, s, flags); }
  // Width of s[0..n-1].
  int32_t of_n(char* s, size_t n) const {
    const char c = s[n];
    s[n] = 0;
    const int32_t w = of(s);
    s[n] = c;
    return w;
  }
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Characters that belong to the word before a break: letters, digits, ' ( ) and ".
bool in_word(char c) { return is_letter(c) || is_digit(c) || c == '\'' || c == '(' || c == ')' || c == '"'; }

// Inserts c at s[at], shifting the rest of the string (with its terminator) one place right.
void insert_at(char* s, size_t at, char c) {
  memmove(s + at + 1, s + at, strlen(s + at) + 1);
  s[at] = c;
}

// Longest prefix s[0..b] of the line (length n > 0) that fits box_w; 0 when not even the first
// character does (it then stands alone on its line).
size_t fitting_prefix(const measure& m, char* s, size_t n, int32_t box_w) {
  size_t lo = 0, hi = n - 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (m.of_n(s, mid + 1) <= box_w) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

}  // namespace

extern "C" int32_t gdi_text_blk_size(const char* text, const uint8_t* font, uint32_t metrics, int32_t box_h,
                                     int32_t gap, int32_t* lines) {
  int32_t n = 0;
  if (font) {
    const int32_t lh = int32_t((metrics >> 16) & 0xFF) + int8_t(metrics >> 24) + rd16(font, OFS_ASCENT) -
                       rd16(font, OFS_LEADING);
    if (lh > 0 && box_h >= lh) n = 1 + (lh + gap > 0 ? (box_h - lh) / (lh + gap) : 0);
  }
  if (lines) *lines = n;
  const int32_t len = text ? int32_t(strlen(text)) : 0;
  return len + 2 * (n > 1 ? n - 1 : 0) + 1;
}

extern "C" int32_t gdi_layout_text_blk(const char* text, const uint8_t* font, uint32_t attr, int32_t box_w,
                                       int32_t max_lines, char* out) {
  if (!out) return -1;
  out[0] = 0;
  if (!text || !font || box_w < 1 || max_lines < 1) return -1;
  strcpy(out, text);

  const uint32_t sp = (attr >> 18) & 0x3F;
  const measure m{font, attr >> 2, sp ? int32_t(sp) - 1 : rd16(font, OFS_SPACING)};
  int32_t breaks = 0;
  for (const char* p = out; *p; ++p) breaks += *p == '\n';
  // What the box can still take of the text: compared with what a move back or a hyphen costs.
  int64_t h = int64_t{box_w} * max_lines - int64_t{breaks} * (m.of("\n") + m.d) - m.of(out);

  char* s = out;
  for (int32_t k = 1;; ++k) {
    char* nl = strchr(s, '\n');
    if (nl) *nl = 0;
    const size_t n = strlen(s);
    const int32_t o = m.of(s);
    if (o <= box_w) {
      if (!nl) return k;
      *nl = '\n';
      if (k >= max_lines) {
        *nl = 0;
        return -1;
      }
      h -= box_w - o;
      s = nl + 1;
      continue;
    }

    // The line is too wide: find its break b (the last character of the line).
    size_t b = fitting_prefix(m, s, n, box_w);
    int32_t line_w = m.of_n(s, b + 1);
    const int32_t slack = box_w - line_w;
    const char next = s[b + 1];
    char hyphen_at = 0;  // 1: after s[b], 2: before s[b]
    if (next != ' ' && next != 0 && h - slack > 0) {
      bool moved = false;
      size_t j = b + 1;
      while (j > 0 && in_word(s[j - 1])) --j;
      // s[j - 1] is the break character before the word, when there is one.
      if (j > 0 && j - 1 < b) {
        const int32_t tail = m.of_n(s + j, b + 1 - j) + m.d;
        if (tail <= h - slack) {
          b = (s[j - 1] == ' ' && j - 1 > 0) ? j - 2 : j - 1;
          line_w -= tail;
          moved = true;
        }
      }
      if (!moved && is_letter(s[b]) && is_letter(next)) {
        const int32_t hy = m.of("-");
        if (line_w + m.d + hy <= box_w) {
          hyphen_at = 1;
        } else if (b > 0 && m.of_n(s, b) + m.d + hy <= box_w && h - slack >= m.of_n(s + b, 1) + m.d) {
          hyphen_at = 2;
        }
      }
    }
    if (nl) *nl = '\n';
    if (s[b + 1] == 0) return k;  // a last character wider than the box stands alone
    if (k >= max_lines) {
      s[hyphen_at == 2 ? b : b + 1] = 0;
      return -1;
    }
    h -= box_w - line_w;
    if (hyphen_at == 1) insert_at(s, ++b, '-');
    else if (hyphen_at == 2) insert_at(s, b, '-');

    // Place the break after s[b].
    char* after = s + b + 1;
    if (*after == ' ') {
      *after = '\n';
      h += m.of(" ") + m.d;
    } else if (*after != 0 && *after != '\n') {
      insert_at(s, b + 1, '\n');
    }
    if (*after == 0) return k;
    s = after + 1;
    if (*s == 0) return k;
  }
}
