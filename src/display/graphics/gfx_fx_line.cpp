// Dashed run steps: installed as a canvas's run callbacks together with its dash state, they cut
// every run at the dash ends, let the dash state's callback choose each next dash, and draw each
// piece with the default run step in the canvas's colours of the moment.
#include "gfx_rmdr.h"

namespace {

void dashed_run(GFX_ctx* c, int16_t x, int16_t y, int16_t len, bool vertical) {
  GFX_dash* d = c->dash;
  if (!d || !d->next) {  // no dash state: a plain run
    (vertical ? GFX_vspan_default : GFX_hspan_default)(c, x, y, len);
    return;
  }
  const int32_t dir = len < 0 ? -1 : 1;
  int32_t left = len < 0 ? -len : len, pos = vertical ? y : x;
  // Each dash end calls the owner; a callback that leaves the count at 0 or below still gets
  // one pixel, so every run ends.
  for (int32_t guard = 0; left > 0 && guard <= 32767; ++guard) {
    if (d->count <= 0) {
      d->count = 1;
      d->next(c);
      if (d->count <= 0) d->count = 1;
    }
    const int32_t piece = d->count < left ? d->count : left;
    if (vertical)
      GFX_vspan_default(c, x, int16_t(pos), int16_t(dir * piece));
    else
      GFX_hspan_default(c, int16_t(pos), y, int16_t(dir * piece));
    pos += dir * piece;
    left -= piece;
    d->count = int16_t(d->count - piece);
  }
}

}  // namespace

extern "C" void GFX_fx_hline(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { dashed_run(ctx, x, y, len, false); }
extern "C" void GFX_fx_vline(GFX_ctx* ctx, int16_t x, int16_t y, int16_t len) { dashed_run(ctx, x, y, len, true); }
