// Texts of a configuration page measured on the canvas of the kernel test double, each drawn
// alone in the build's fonts: a pixel is lit when it is neither the cleared canvas's colour nor
// the box colour of a text style given, so a field's box around its text counts as blank, as it
// shows on the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cfgdisp.h"
#include "gfx_bm.h"

// The first and last lit columns of a band; -1 when nothing is lit there.
struct cfg_lit_span {
  int x0 = -1, x1 = -1;
};

constexpr uint8_t CFG_CLEAR_COLOUR = 1;   // the built-in black

// The whole canvas in the clear colour.
inline void cfg_clear_canvas() {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  for (int y = 0; y < bm->height; ++y) memset(bm->pixels + y * bm->stride, CFG_CLEAR_COLOUR, size_t(bm->width));
}

// Whether a pixel is blank: the clear colour or the box colour of one of the styles.
inline bool cfg_pixel_is_blank(uint8_t v, std::initializer_list<uint32_t> styles) {
  if (v == CFG_CLEAR_COLOUR) return true;
  for (uint32_t s : styles)
    if (v == (cdp_fld_get_color_pair(s) & 0xFFFF)) return true;
  return false;
}

// The lit columns of x0 <= x < x1, y0 <= y < y1, the box colours of the styles blank.
inline cfg_lit_span cfg_lit_in(int x0, int x1, int y0, int y1, std::initializer_list<uint32_t> styles = {}) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  cfg_lit_span s;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (!cfg_pixel_is_blank(bm->pixels[y * bm->stride + x], styles)) {
        if (s.x0 < 0) s.x0 = x;
        s.x1 = x;
        break;
      }
  return s;
}

// A label left of its value with at least one blank column between them.
inline void cfg_expect_blank_column(const char* name, const cfg_lit_span& label, const cfg_lit_span& value) {
  ASSERT_GE(label.x0, 0) << name << " is not drawn";
  ASSERT_GE(value.x0, 0) << name << "'s value is not drawn";
  EXPECT_LT(label.x1 + 1, value.x0) << name << " [" << label.x0 << ", " << label.x1 << "] meets its value ["
                                    << value.x0 << ", " << value.x1 << "]";
}
