// The position/velocity/time steps of the navigation unit tests, as the PVT TEST page runs them:
// each step announces its start and its end on the page's canvas below the title.
#include "nav_pvt_test.h"

#include <cstdio>

#include "gfx.h"

namespace {

enum : int16_t { LINE_STEP = 16 };
enum : uint32_t { CLR_GROUND = 0, CLR_TEXT = 16, FLAG_CENTRE = 1 };

void line(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t* y) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = *y;
  GFX_text(c, font, t, 0, FLAG_CENTRE);
  *y = static_cast<int16_t>(*y + LINE_STEP);
}

}  // namespace

extern "C" int16_t nav_pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step, int16_t x, int16_t y) {
  if (!c || !font || step < NAV_PVT_TEST_FIRST || step > NAV_PVT_TEST_LAST) return y;
  char title[32];
  snprintf(title, sizeof title, "PVT Test %d", static_cast<int>(step));
  line(c, font, title, x, &y);
  line(c, font, "Test started...\r\n", x, &y);
  line(c, font, "Test stopped.\r\n", x, &y);
  return y;
}
