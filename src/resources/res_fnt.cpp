// Resource fonts: the font records by index and the choice of the best font for a code page,
// cap height and style.
#include <cstdlib>

#include "res_bank.h"
#include "res_data.h"

namespace {

uint16_t rd16(const uint8_t* p, int o) { return uint16_t(p[o] | p[o + 1] << 8); }

constexpr uint32_t ANY_CODE_PAGE = 9999;
constexpr int32_t ANY_CAP = -1;
constexpr uint32_t ANY_STYLE = 255;
constexpr int OFS_CODE_PAGE = 20, OFS_ASCENT = 24, OFS_LEADING = 26;

uint32_t font_score(int i, uint32_t code_page, int32_t cap_height, uint32_t style) {
  const uint8_t* f = res_fnt_tbl[i];
  const int32_t cp = rd16(f, OFS_CODE_PAGE);
  uint32_t s;
  if (code_page == ANY_CODE_PAGE)
    s = cp == 0 ? 1 : 0;
  else
    s = uint32_t(std::abs(int32_t(code_page) - cp)) << 16;
  if (cap_height != ANY_CAP) {
    int32_t cap = int32_t(rd16(f, OFS_ASCENT)) - int32_t(rd16(f, OFS_LEADING));
    s += uint32_t(std::abs(cap_height - cap)) << 8;
  }
  if (style != ANY_STYLE) s += uint32_t(std::abs(int32_t(style) - int32_t(res_fnt_style[i])));
  return s;
}

}  // namespace

extern "C" const uint8_t* FNT_get_fnt_hdr(uint32_t id) { return id < RES_FNT_CNT ? res_fnt_tbl[id] : nullptr; }

extern "C" uint8_t FNT_pick_font(uint32_t code_page, int32_t cap_height, uint32_t style) {
  int best = 0;
  uint32_t best_score = font_score(0, code_page, cap_height, style);
  for (int i = 1; i < RES_FNT_CNT; ++i) {
    uint32_t s = font_score(i, code_page, cap_height, style);
    if (s < best_score) {
      best = i;
      best_score = s;
    }
  }
  return uint8_t(best);
}
