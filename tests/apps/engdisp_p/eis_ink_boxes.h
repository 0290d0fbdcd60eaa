// What the engine strip tests share to see texts drawn over each other on the kernel test double:
// each shown field of a page's lists drawn alone, with the box of the pixels it changed, and the pairs of those boxes that touch or overlap.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_main.h"
#include "gfx.h"

namespace eis_ink {

// A field's ink: the list and entry it is, and the box of the pixels it drew.
struct box {
  std::string name;
  int x0, y0, x1, y1;   // inclusive
};

constexpr uint8_t BASE = 0xFE;

inline std::vector<uint8_t> screen() {
  const GFX_bm* bm = cdp_main_screen();
  return std::vector<uint8_t>(bm->pixels, bm->pixels + static_cast<size_t>(bm->stride) * bm->height);
}

inline void restore(const std::vector<uint8_t>& px) { memcpy(cdp_main_screen()->pixels, px.data(), px.size()); }

// Every shown field of the lists drawn alone, as the current page, over a background that no field
// draws: the box of each one that changed a pixel (its text, and its box where it clears one),
// named "list index".
inline std::vector<box> ink_boxes(const cdp_eis_list* bg, std::initializer_list<const cdp_eis_list*> lists) {
  cdp_ctx* ctx = cdp_main_ctx();
  ctx->cur = ctx->top;
  memset(ctx->msg, 0, sizeof *ctx->msg);
  ctx->msg->op = CDP_OP_DRAW;
  // The background in a colour no field draws, so that a field clearing its box shows too.
  cdp_eis_list_draw(ctx, bg);
  memset(cdp_main_screen()->pixels, BASE, screen().size());
  const std::vector<uint8_t> base = screen();
  const GFX_bm* bm = cdp_main_screen();
  std::vector<box> out;
  uint32_t li = 0;
  for (const cdp_eis_list* l : lists) {
    for (uint32_t i = 0; i < l->n; ++i) {
      if (l->vis[i] == CDP_EIS_VIS_OFF) continue;
      cdp_eis_list one = *l;
      for (uint32_t k = 0; k < one.n; ++k) one.vis[k] = k == i ? CDP_EIS_VIS_ON : CDP_EIS_VIS_OFF;
      restore(base);
      cdp_eis_list_draw(ctx, &one);
      box b{std::to_string(li) + " " + std::to_string(i), 1 << 30, 1 << 30, -1, -1};
      for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
          const size_t at = static_cast<size_t>(y) * bm->stride + x;
          if (bm->pixels[at] == base[at]) continue;
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
      if (b.x1 >= 0) out.push_back(b);
    }
    ++li;
  }
  restore(base);
  return out;
}

// The boxes whose middle lies between the heights y0 and y1.
inline std::vector<box> between(const std::vector<box>& all, int y0, int y1) {
  std::vector<box> out;
  for (const box& b : all)
    if ((b.y0 + b.y1) / 2 > y0 && (b.y0 + b.y1) / 2 < y1) out.push_back(b);
  return out;
}

// Every pair of boxes that overlap or come closer than gap pixels side by side, one line each.
inline std::string crowded(const std::vector<box>& boxes, int gap) {
  std::string out;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const box &a = boxes[i], &b = boxes[j];
      const bool rows = a.y0 <= b.y1 && b.y0 <= a.y1;
      const bool cols = a.x0 < b.x1 + gap && b.x0 < a.x1 + gap;
      if (rows && cols)
        out += "field " + a.name + " at x " + std::to_string(a.x0) + ".." + std::to_string(a.x1) + " and field " + b.name +
               " at x " + std::to_string(b.x0) + ".." + std::to_string(b.x1) + ", y " + std::to_string(a.y0) + ".." +
               std::to_string(a.y1) + "\n";
    }
  return out;
}

}  // namespace eis_ink
