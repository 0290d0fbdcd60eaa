// What the nearest pages' tests read of the pictures on the display task's screen bitmap: the
// page window's place and panel by build, and where the drawing of a band of rows ends on the
// right.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "cdp_main.h"
#include "gfx_bm.h"

namespace nrst_scrn {

constexpr int BUILDS = 3;
// The page window's left edge on the screen, the list panel's x and the right edge of the frame
// boxes (page window coordinates), by display-size build.
constexpr int32_t PAGE_X[BUILDS] = {151, 279, 279}, PANEL_X[BUILDS] = {604, 503, 503},
                  BOX_END_X[BUILDS] = {597 + 270, 496 + 243, 496 + 243};

// The screen's pixel at (x, y) of the page window of build s.
inline uint8_t px(int s, int32_t x, int32_t y) {
  const GFX_bm* scr = cdp_main_screen();
  return scr->pixels[size_t(y) * scr->stride + PAGE_X[s] + x];
}

// The rightmost column from x0 up to the boxes' fill two columns inside their right edge where a
// pixel of rows y0 to y1 - 1 differs from that fill; -1 when none does.
inline int32_t last_ink_x(int s, int32_t x0, int32_t y0, int32_t y1) {
  const int32_t fill_x = BOX_END_X[s] - 2;
  for (int32_t x = fill_x - 1; x >= x0; --x)
    for (int32_t y = y0; y < y1; ++y)
      if (px(s, x, y) != px(s, fill_x, y)) return x;
  return -1;
}

// The leftmost such column from x0 on; -1 when none.
inline int32_t first_ink_x(int s, int32_t x0, int32_t y0, int32_t y1) {
  const int32_t fill_x = BOX_END_X[s] - 2;
  for (int32_t x = x0; x < fill_x; ++x)
    for (int32_t y = y0; y < y1; ++y)
      if (px(s, x, y) != px(s, fill_x, y)) return x;
  return -1;
}

// How many pixels of columns x0 to x1 - 1 and rows y0 to y1 - 1 differ from the fill.
inline int ink_in(int s, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  const int32_t fill_x = BOX_END_X[s] - 2;
  int n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) n += px(s, x, y) != px(s, fill_x, y);
  return n;
}

// The window's rows in build s (the test double's screen is 686 rows high: of the larger build's
// 714 its top part).
inline int32_t wnd_h(int s) {
  return std::min<int32_t>(cdp_main_screen()->height, s == 1 ? 686 : 714);
}

// The boxes' rows (their title tabs' too), first and last, top to bottom: where the column at
// `left` differs from the page's fill three columns left of it; runs of fewer than 10 rows (the
// page's frame lines) are no box.
inline std::vector<std::pair<int32_t, int32_t>> box_rows(int s, int32_t left) {
  const uint8_t page_fill = px(s, left - 3, 2);
  std::vector<std::pair<int32_t, int32_t>> boxes;
  for (int32_t y = 0; y < wnd_h(s); ++y) {
    if (px(s, left, y) == page_fill) continue;
    if (!boxes.empty() && boxes.back().second == y - 1) boxes.back().second = y;
    else boxes.push_back({y, y});
  }
  std::erase_if(boxes, [](const std::pair<int32_t, int32_t>& b) { return b.second - b.first < 10; });
  return boxes;
}

}  // namespace nrst_scrn
