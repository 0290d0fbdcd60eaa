// The resource bitmap field (type 0x05) of the 3D pages: its descriptor, its handler, and the
// drawing of a resource bitmap through the display palette at a window position.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

enum : uint32_t { CDP_FLD_BITMAP = 0x05 };

// The descriptor: the type, the box's width and height (pixels, for measuring) and the bitmap's
// resource id; the field's position follows it in a drawing list.
struct cdp_fld_bitmap_desc {
  uint32_t type;
  float w, h;
  uint32_t bitmap;
};
static_assert(sizeof(cdp_fld_bitmap_desc) == 16, "the field's state size");

extern "C" {
uint32_t cdp_fld_bitmap(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// A bitmap of 1, 2, 4 or 8 bits a pixel at (x, y) of the current window (y down); nothing for an
// unknown id or one larger than 128 x 128 pixels.
void cdp_fld_bitmap_draw(uint32_t id, int32_t x, int32_t y);
}
