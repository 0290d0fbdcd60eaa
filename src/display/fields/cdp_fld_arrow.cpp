// The arrow field (type 42): a head pointing right or left, optionally with a shaft or a hooked
// shaft, in one palette colour. The index spinner draws its arrows with it.
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "cdp_mem.h"

namespace {

// Paints one arrow from a state whose look byte packs the palette colour in bits 0-4, the shape in
// bits 5-6 and the direction in bit 7. The head is a filled triangle; shaft and hook are added as
// rectangles that start from its base. The event entry only checks its pointers and the message
// before it hands over to the draw function, which other fields can call directly.
constexpr uint8_t LOOK_LEFT = 0x80;
constexpr uint32_t SHAPE_SHIFT = 5, SHAPE_SHAFT = 1, SHAPE_HOOK = 2;
constexpr uint32_t POLY_WORK = 56;

void rect(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h) {
  GFX_fill_rect(c, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

void dot(GFX_ctx* c, int32_t x, int32_t y) { rect(c, x, y, 1, 1); }

}  // namespace

extern "C" void cdp_fld_arrow_draw(cdp_ctx* ctx, int16_t x, int16_t y, const cdp_fld_arrow_state* st) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(st->look & 31));
  c->fill_mode = 3;
  const bool left = (st->look & LOOK_LEFT) != 0;
  const uint32_t shape = (st->look >> SHAPE_SHIFT) & 3;
  const int32_t len = st->length, ht = st->height;
  // The base stands at x from y - 14 to y and the tip lies 7 pixels to the side at y - 7, so y is
  // the bottom of the head, not its middle.
  const int16_t head[6] = {x, y, x, int16_t(y - 14), int16_t(left ? x - 7 : x + 7), int16_t(y - 7)};
  void* work = cdp_mem_alloc(ctx, POLY_WORK);
  GFX_fill_polygon(c, 3, head, POLY_WORK, work);
  cdp_mem_free_to(work);
  // The shaft runs from the base away from the tip, in rows y - 9 to y - 5 around the tip's y - 7.
  // With length 20 pointing right it covers x - 18 to x - 1.
  if (shape == SHAPE_SHAFT || shape == SHAPE_HOOK) rect(c, left ? x : x - len + 2, y - 9, len - 2, 5);
  if (shape == SHAPE_HOOK) {
    rect(c, left ? x + len - 5 : x - len, y - ht + 2, 5, ht - 8);
    rect(c, x - len + 2, y - ht, len + 5, 5);
    // The dots at cx round the two outer corners of the hook; those at k fill the inner corners
    // next to the shaft and the top bar.
    const int32_t cx = left ? x + len - 2 : x - len + 1, k = left ? x + len - 6 : x + 5 - len;
    dot(c, cx, y - 6);
    dot(c, cx, y - ht + 1);
    dot(c, k, y - 10);
    dot(c, k, y - ht + 5);
  }
}

extern "C" uint32_t cdp_fld_arrow_evnt(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (!ctx || !pos || !state || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  cdp_fld_arrow_draw(ctx, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), static_cast<const cdp_fld_arrow_state*>(state));
  return CDP_FLD_TAKEN;
}
