// The interactive chart drawing-layer tests: one arc, chord, ellipse or pie in a box whose corners
// and end points the user moves on the page, drawn over the box's outline, with guide lines from
// the box's centre to the start and end points. The shape's result is not looked at: a failing
// shape shows only as its absence.
#include "cht_mf_test.h"

namespace {

enum shape_kind { ARC, CHORD, ELLIPSE, PIE };

constexpr uint16_t BOX_COLOUR = 13;
constexpr uint16_t SHAPE_LINE_COLOUR = 10;
constexpr uint16_t SHAPE_FILL_COLOUR = 11;
constexpr uint16_t START_GUIDE_COLOUR = 13;
constexpr uint16_t END_GUIDE_COLOUR = 14;

void set_line_colour(GFX_ctx* canvas, uint16_t c) {
  // Both colours are set alike, so the line has one colour whichever of the two is used.
  canvas->bg_color = c;
  canvas->fg_color = c;
}

void draw_guide(GFX_ctx* canvas, int16_t cx, int16_t cy, int16_t x, int16_t y, uint16_t colour) {
  set_line_colour(canvas, colour);
  // GFX_line_to is given only the end point, so the start is set as the current position first.
  canvas->cur_x = cx;
  canvas->cur_y = cy;
  GFX_line_to(canvas, x, y, 0);
}

void draw_shape(shape_kind kind, cht_mf_dc* dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1,
                int32_t x2, int32_t y2) {
  // The ellipse is a closed shape and leaves the start and end points unused.
  switch (kind) {
    case ARC: cht_mf_arc(dc, l, t, r, b, x1, y1, x2, y2); break;
    case CHORD: cht_mf_chord(dc, l, t, r, b, x1, y1, x2, y2); break;
    case ELLIPSE: cht_mf_ellipse(dc, l, t, r, b); break;
    case PIE: cht_mf_pie(dc, l, t, r, b, x1, y1, x2, y2); break;
  }
}

void run_interactive(shape_kind kind, uint32_t index, GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc,
                     int16_t l, int16_t t, int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The font is not tested here because the title routine copes with a null one.
  if (!canvas || !dc) return;
  cht_mf_test_saved saved;
  // Must come before the title, which changes the text and fill colours.
  cht_mf_test_save_canvas(canvas, &saved);
  cht_mf_test_title_of(canvas, font, cht_mf_test_entry_of(index));
  if (kind == PIE) cht_mf_begin_paint(dc);

  set_line_colour(canvas, BOX_COLOUR);
  // Both corners belong to the box: from 100 to 200 the width is 101. The sums are done in int,
  // hence the casts back.
  GFX_rectangle(canvas, l, t, int16_t(r - l + 1), int16_t(b - t + 1), 0);

  set_line_colour(canvas, SHAPE_LINE_COLOUR);
  canvas->fill_bg = SHAPE_FILL_COLOUR;
  canvas->fill_fg = SHAPE_FILL_COLOUR;
  // The shape is drawn with the copy held in dc, so its colours have to be set on the canvas
  // before this copy is made. The box and the guides are drawn on the canvas itself.
  cht_mf_test_copy_canvas(dc, canvas);
  draw_shape(kind, dc, l, t, r, b, x1, y1, x2, y2);

  if (kind != ELLIPSE) {
    // Half the width is added to the left edge: 100 and 201 give 100 + 50 = 150. Corners the user
    // has moved past each other still work, as 201 and 100 give 201 - 50 = 151.
    const int16_t cx = int16_t(l + (r - l) / 2), cy = int16_t(t + (b - t) / 2);
    // The guides come after the shape and so lie on top of it.
    draw_guide(canvas, cx, cy, x1, y1, START_GUIDE_COLOUR);
    draw_guide(canvas, cx, cy, x2, y2, END_GUIDE_COLOUR);
  }
  // Only the canvas gets its old fields back; dc->canvas keeps the shape's colours until it is
  // next copied.
  cht_mf_test_restore_canvas(canvas, &saved);
}

}  // namespace

extern "C" void cht_mf_test_interactive_arc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t l, int16_t t,
                                            int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The numbers 16 to 19 given by these four functions are positions in the harness's table of
  // tests and choose the title, so they must follow its order.
  run_interactive(ARC, 16, canvas, font, dc, l, t, r, b, x1, y1, x2, y2);
}

extern "C" void cht_mf_test_interactive_chord(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t l,
                                              int16_t t, int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2,
                                              int16_t y2) {
  run_interactive(CHORD, 17, canvas, font, dc, l, t, r, b, x1, y1, x2, y2);
}

extern "C" void cht_mf_test_interactive_ellipse(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t l,
                                                int16_t t, int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2,
                                                int16_t y2) {
  // The end points are passed along only to keep one form of call for all four shapes.
  run_interactive(ELLIPSE, 18, canvas, font, dc, l, t, r, b, x1, y1, x2, y2);
}

extern "C" void cht_mf_test_interactive_pie(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, int16_t l, int16_t t,
                                            int16_t r, int16_t b, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  run_interactive(PIE, 19, canvas, font, dc, l, t, r, b, x1, y1, x2, y2);
}
