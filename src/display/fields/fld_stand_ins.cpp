// Least forms of the display palette, the unit symbols and the text layout that the fields use
// (see fld_stand_ins.h).
#include "fld_stand_ins.h"

#include <cstring>

#include "gfx.h"

extern "C" {

uint16_t cdp_clr_pal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float*) {
  switch (fmt & 0x3F) {
    case 0:
    case 1:
      return "FT";
    case 2:
    case 23:
      return "NM";
    default:
      return "";
  }
}

bool cdp_cnvt_kind_may_be_neg(uint32_t type_word) {
  switch (type_word & 0x3F) {
    case 0:
    case 5:
    case 6:
    case 8:
    case 15:
    case 17:
    case 18:
      return true;
    default:
      return false;
  }
}

// Greedy wrap: a word goes on the line while the line stays within the box width; a word wider
// than the box stands on a line of its own.
int32_t gdi_layout_text_blk(const char* text, const uint8_t* font, uint32_t, int32_t box_w, int32_t lines, char* out) {
  if (!text || !font || !out || box_w <= 0 || lines <= 0) return -1;
  int32_t used = 1;
  size_t o = 0, line_start = 0;
  const char* p = text;
  char word[256];
  while (*p) {
    if (*p == '\n') {
      if (used == lines) break;
      out[o++] = '\n';
      line_start = o;
      ++used;
      ++p;
      continue;
    }
    if (*p == ' ' && o == line_start) {
      ++p;
      continue;
    }
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\n' && n < sizeof word - 1) ++n;
    size_t blanks = 0;
    while (p[n + blanks] == ' ') ++blanks;
    // The line with the word added.
    char trial[512];
    size_t cur = o - line_start;
    if (cur + n + 1 >= sizeof trial) return used;
    memcpy(trial, out + line_start, cur);
    memcpy(trial + cur, p, n);
    trial[cur + n] = 0;
    if (cur > 0 && GFX_text_width(font, trial, 0) > box_w) {
      while (o > line_start && out[o - 1] == ' ') --o;
      if (used == lines) break;
      out[o++] = '\n';
      line_start = o;
      ++used;
      continue;
    }
    memcpy(out + o, p, n);
    o += n;
    p += n;
    if (blanks) {
      out[o++] = ' ';
      p += blanks;
    }
  }
  while (o > line_start && out[o - 1] == ' ') --o;
  out[o] = 0;
  return used;
}
}
