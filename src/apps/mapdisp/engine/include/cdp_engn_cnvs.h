// The canvas drawing callbacks of the engine pages' static parts: the page background (op 0x07)
// and a framed rectangle (op 0x18). A command's data is its record below.
#pragma once
#include <cstdint>

#include "cdp_cnvs_draw.h"

enum : uint8_t { CDP_ENGN_CNVS_FILL = 0x07, CDP_ENGN_CNVS_FRAME = 0x18 };

// The current page filled with one colour.
struct cdp_engn_fill {
  uint32_t colour;
};
// A rectangle filled with `fill` inside a frame `frame_w` pixels wide (0: no frame).
struct cdp_engn_frame {
  int16_t x, y, w, h;
  uint32_t frame;
  uint32_t frame_w;
  uint32_t fill;
};

extern "C" {
// Callbacks indexed by op (CDP_CNVS_OPS entries; ops without a callback draw nothing).
extern const cdp_cnvs_cb* const cdp_engn_cnvs_cbs;
}
