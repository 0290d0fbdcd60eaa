// The heading of a test screen: the canvas cleared and the heading centred on x 512 at y 40 in
// font 14 of the resource library.
#include "cht_mf_test.h"

#include "res_bank.h"

namespace {
enum : uint32_t { FONT = 14, CLR_GROUND = 0, CLR_TEXT = 16, FLAG_CENTRE = 1, FILL_SOLID = 3 };
enum : int16_t { HEAD_X = 512, HEAD_Y = 40, PAGE_W = 1024, PAGE_H = 768 };
}  // namespace

extern "C" void cht_mf_test_show_title(GFX_ctx* c, const char* heading) {
  if (!c || !c->bm) return;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, PAGE_W, PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font || !heading) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = HEAD_X;
  c->cur_y = HEAD_Y;
  GFX_text(c, font, heading, 0, FLAG_CENTRE);
}
