// The runner of the "CHT OS WRAPPER TEST" page's tests: the test of a selection index, the
// logged ones on the page canvas and device context, the interactive ones with the shape.
#include "cht_mf_test.h"

namespace {

using logged_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*);
using shape_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                          int16_t, int16_t);

constexpr uint32_t LOGGED = 16;
const logged_fn LOGGED_TESTS[LOGGED] = {
    cht_mf_test_clip_rgn,     cht_mf_test_combine_rgn, cht_mf_test_draw_arc,     cht_mf_test_draw_chord,
    cht_mf_test_draw_ellipse, cht_mf_test_draw_pie,    cht_mf_test_draw_polygon, cht_mf_test_ellipse_rect_rgn,
    cht_mf_test_failed_mem,   cht_mf_test_file,        cht_mf_test_fonts,        cht_mf_test_line_move_to,
    cht_mf_test_misc,         cht_mf_test_pen_brush,   cht_mf_test_polygon_rgn,  cht_mf_test_raster,
};
const shape_fn SHAPE_TESTS[CHT_MF_TEST_COUNT - LOGGED] = {
    cht_mf_test_interactive_arc, cht_mf_test_interactive_chord, cht_mf_test_interactive_ellipse,
    cht_mf_test_interactive_pie};

}  // namespace

extern "C" void cht_mf_test_run(uint32_t index, GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc,
                                const cht_mf_test_shape* shape) {
  if (!canvas || !dc || index >= CHT_MF_TEST_COUNT) return;
  if (index < LOGGED) {
    LOGGED_TESTS[index](canvas, font, dc);
    return;
  }
  if (!shape) return;
  const cht_mf_test_shape& s = *shape;
  SHAPE_TESTS[index - LOGGED](canvas, font, dc, s.left, s.top, s.right, s.bottom, s.x1, s.y1, s.x2, s.y2);
}
