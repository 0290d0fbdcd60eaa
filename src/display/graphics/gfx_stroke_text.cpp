// Stroke-font text: each glyph's stroke words are summed into steps from the glyph's origin,
// turned by the angle and scaled, and drawn as connected lines; pen-up words move without
// drawing. Glyph origins follow each other along the turned baseline by the glyph advances plus
// the font's spacing.
#include "gfx_rmdr.h"
#include "mth.h"

namespace {

constexpr int OFS_KIND_BYTE = 3, OFS_SPACING = 28;
constexpr uint16_t STROKE_LAST = 0x8000, STROKE_PEN_UP = 0x80;

struct Turn {
  int32_t cos, sin, scale;
  int32_t C(int32_t t) const { return (cos * t + 0x4000) >> 15; }
  int32_t S(int32_t t) const { return (sin * t + 0x4000) >> 15; }
  int32_t rx(int32_t u, int32_t v) const { return ((C(u) - S(v)) * scale + 128) >> 8; }
  int32_t ry(int32_t u, int32_t v) const { return ((S(u) + C(v)) * scale + 128) >> 8; }
};

int32_t step_of(uint32_t bits7) { return int32_t(bits7 & 0x7F) - ((bits7 & 0x40) ? 0x80 : 0); }

// Ends a stroke: its last point drawn as a dot, so that every stroke has both its ends.
void end_stroke(GFX_ctx* c, bool& pending) {
  if (pending) GFX_line_to(c, c->cur_x, c->cur_y, 2);
  pending = false;
}

void draw_glyph(GFX_ctx* c, const uint8_t* words, int32_t ox, int32_t oy, const Turn& t) {
  int32_t u = 0, v = 0;
  bool pending = false;
  for (int32_t k = 0; k < 4096; ++k) {
    const uint16_t w = uint16_t(words[2 * k] | words[2 * k + 1] << 8);
    u += step_of(w);
    v += step_of(w >> 8);
    const int16_t x = int16_t(ox + t.rx(u, v)), y = int16_t(oy + t.ry(u, v));
    if (w & STROKE_PEN_UP) {
      end_stroke(c, pending);
      c->cur_x = x;
      c->cur_y = y;
    } else {
      GFX_line_to(c, x, y, 0);
      pending = true;
    }
    if (w & STROKE_LAST) break;
  }
  end_stroke(c, pending);
}

}  // namespace

extern "C" int32_t GFX_stroke_text(GFX_ctx* ctx, const uint8_t* font, const char* text, uint16_t angle,
                                   int32_t scale) {
  if (!ctx || !font || !text || (font[OFS_KIND_BYTE] & 3) != 1) return 0;
  const Turn t{mth_fx16_cos(angle), mth_fx16_sin(angle), scale};
  const int32_t spacing = font[OFS_SPACING] | font[OFS_SPACING + 1] << 8;
  const int32_t x0 = ctx->cur_x, y0 = ctx->cur_y;
  int32_t advance = 0;
  const uint8_t* words;
  int32_t adv;
  const char* p = text;
  while (!GFX_font_glyph(font, &p, &words, &adv, 1)) {
    const int32_t ox = x0 + t.rx(advance, 0), oy = y0 + t.ry(advance, 0);
    ctx->cur_x = int16_t(ox);
    ctx->cur_y = int16_t(oy);
    draw_glyph(ctx, words, ox, oy, t);
    advance += adv + spacing;
  }
  return advance;
}
