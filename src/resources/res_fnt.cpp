// Resource fonts: the font records by index and the choice of the best font for a code page,
// cap height and style.
#include <cstdint>

#include "res_bank.h"
#include "res_data.h"

namespace {

uint16_t rd16(const uint8_t* p, int o) { return uint16_t(p[o] | p[o + 1] << 8); }

constexpr uint32_t ANY_CODE_PAGE = 9999;
constexpr int32_t ANY_CAP = -1;
constexpr uint32_t ANY_STYLE = 255;
constexpr int OFS_CODE_PAGE = 20, OFS_ASCENT = 24, OFS_LEADING = 26;

// The distance between a requested value and a font's, in 64 bits: a request may lie anywhere in
// its 32-bit range.
uint64_t distance(int64_t want, int64_t have) { return uint64_t(want > have ? want - have : have - want); }

// The font's score for the request: code page, cap height and style distances weighted in that
// order (each term's distance below 2^32, so the sum cannot overflow 64 bits).
uint64_t font_score(int i, uint32_t code_page, int32_t cap_height, uint32_t style) {
  const uint8_t* f = res_fnt_tbl[i];
  const int64_t cp = rd16(f, OFS_CODE_PAGE);
  uint64_t s;
  if (code_page == ANY_CODE_PAGE)
    s = cp == 0 ? 1 : 0;
  else
    s = distance(code_page, cp) << 16;
  if (cap_height != ANY_CAP) {
    const int64_t cap = int64_t(rd16(f, OFS_ASCENT)) - int64_t(rd16(f, OFS_LEADING));
    s += distance(cap_height, cap) << 8;
  }
  if (style != ANY_STYLE) s += distance(style, res_fnt_style[i]);
  return s;
}

}  // namespace

extern "C" const uint8_t* FNT_get_fnt_hdr(uint32_t id) { return id < RES_FNT_CNT ? res_fnt_tbl[id] : nullptr; }

extern "C" uint8_t FNT_pick_font(uint32_t code_page, int32_t cap_height, uint32_t style) {
  int best = 0;
  uint64_t best_score = font_score(0, code_page, cap_height, style);
  for (int i = 1; i < RES_TEXT_FNT_CNT; ++i) {
    const uint64_t s = font_score(i, code_page, cap_height, style);
    if (s < best_score) {
      best = i;
      best_score = s;
    }
  }
  return uint8_t(best);
}
