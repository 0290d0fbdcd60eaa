// The logged pen and brush test of the chart drawing layer: the same figures drawn four times with
// solid and null pens and brushes at four origins, then the argument checks of creating and
// selecting pens and brushes.
#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* PAINT_STOP = "Painting stopped.\r\n";
constexpr const char* TEST_START = "Test started...\r\n";
constexpr uint32_t INDEX = 13;
constexpr int32_t ROUNDS = 4;

// The reason is passed as a negative number, so subtracting it adds its size to op * 256:
// err_of(13, -9) is -(3328 + 9) = -3337.
constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

struct round_style {
  int16_t org_x;
  uint8_t pen_style;
  int32_t pen_width;
  uint32_t pen_colour;
  uint8_t brush_style;
  uint32_t brush_colour;
};
// The last two rows differ only in origin and in the sign of the pen width. Creating a pen with
// width -10 is still expected to return 1.
const round_style STYLES[ROUNDS] = {
    {0, 0, 10, 0x00F0F0, 0, 0xF000F0},
    {250, 0, 2, 0xF0F000, 1, 0xF000F0},
    {450, 5, 10, 0x00F0F0, 0, 0x00F0F0},
    {650, 5, -10, 0x00F0F0, 0, 0x00F0F0},
};

// The check numbers of one round's steps, in the order they are taken.
enum step {
  // The order matters: fill_and_delete finds the fill and delete numbers at made + 1 and made + 2,
  // so RECT, ELL and POLY must stay directly followed by their own _FILL and _DEL. STEPS comes out
  // as 22 and sizes the rows of CHECKS.
  PEN, BRUSH, SET_PEN, SET_BRUSH, ARC, PIE, ELLIPSE, CHORD, POLYGON, MOVE, LINE, RECT, RECT_FILL, RECT_DEL, ELL,
  ELL_FILL, ELL_DEL, POLY, POLY_FILL, POLY_DEL, PEN_DEL, BRUSH_DEL, STEPS
};
// Indexed by step. In the first round c[RECT] is 6144, so its fill is logged as 6145 and its
// delete as 6149. A row with too few numbers would still compile, with zeros at its end.
const uint32_t CHECKS[ROUNDS][STEPS] = {
    {6075, 6079, 6094, 6098, 6117, 6121, 6125, 6129, 6133, 6138, 6139, 6144, 6145, 6149, 6152, 6153, 6157, 6160,
     6161, 6165, 6176, 6182},
    {6205, 6209, 6224, 6228, 6247, 6251, 6255, 6259, 6263, 6268, 6269, 6274, 6275, 6280, 6282, 6283, 6288, 6290,
     6291, 6295, 6306, 6312},
    {6335, 6339, 6354, 6358, 6377, 6381, 6385, 6389, 6393, 6398, 6399, 6404, 6405, 6410, 6412, 6413, 6418, 6420,
     6421, 6425, 6436, 6442},
    {6465, 6469, 6484, 6488, 6507, 6511, 6515, 6519, 6523, 6528, 6529, 6534, 6535, 6540, 6542, 6543, 6548, 6550,
     6551, 6555, 6564, 6570},
};
// Points are x, y pairs, and the drawing calls take the number of points, not of integers: 4 here
// and 3 for the triangle.
const int32_t DIAMOND[8] = {200, 250, 250, 300, 200, 350, 150, 300};
const int32_t TRIANGLE[6] = {150, 200, 250, 150, 250, 250};

// Fills and deletes a region made by a setup step; false after a fatal report.
bool fill_and_delete(cht_mf_test_steps* run, const uint32_t* c, step made, GFX_rgn rgn, uint8_t del) {
  // The run holds the region only while it is being filled. The hold is dropped before the delete,
  // so the run does not keep a handle that is gone.
  cht_mf_test_hold(run, rgn);
  // A wrong fill result is only logged and the round goes on, while a failed delete makes the
  // function return false and ends the test.
  cht_mf_test_check(run, c[made + 1], cht_mf_fill_rgn(run->dc, rgn), 1);
  cht_mf_test_release(run, rgn);
  return !del || cht_mf_test_setup(run, c[made + 2], cht_mf_delete_obj(rgn));
}

// Steps passed to cht_mf_test_check are logged and the round continues whatever they return. Those
// passed to cht_mf_test_setup end it with false, which the caller turns into leaving the test.
bool draw_round(cht_mf_test_steps* run, const round_style& s, const uint32_t* c) {
  // The figures use the same coordinates in all four rounds, so this shift alone sets the rounds
  // side by side.
  cht_mf_test_origin(run, s.org_x, 0);
  cht_mf_dc* dc = run->dc;
  cht_mf_pen* pen = nullptr;
  cht_mf_brush* brush = nullptr;
  uint8_t pen_del = 0, brush_del = 0;
  cht_mf_test_check(run, c[PEN], cht_mf_create_pen(s.pen_style, s.pen_width, s.pen_colour, &pen, &pen_del), 1);
  cht_mf_test_check(run, c[BRUSH], cht_mf_create_brush(s.brush_style, s.brush_colour, &brush, &brush_del), 1);
  cht_mf_test_check(run, c[SET_PEN], cht_mf_set_pen(dc, pen), 1);
  cht_mf_test_check(run, c[SET_BRUSH], cht_mf_set_brush(dc, brush), 1);
  cht_mf_test_check(run, c[ARC], cht_mf_arc(dc, 50, 50, 150, 150, 0, 0, 0, 0), 1);
  cht_mf_test_check(run, c[PIE], cht_mf_pie(dc, 50, 150, 150, 250, 50, 150, 150, 250), 1);
  cht_mf_test_check(run, c[ELLIPSE], cht_mf_ellipse(dc, 50, 250, 150, 350), 1);
  cht_mf_test_check(run, c[CHORD], cht_mf_chord(dc, 50, 350, 150, 450, 50, 250, 150, 250), 1);
  cht_mf_test_check(run, c[POLYGON], cht_mf_polygon(dc, DIAMOND, 4), 1);
  // The move is a setup step because the line after it starts from the point set here.
  if (!cht_mf_test_setup(run, c[MOVE], cht_mf_move_to(dc, 50, 550))) return false;
  cht_mf_test_check(run, c[LINE], cht_mf_line_to(dc, 150, 550), 1);
  GFX_rgn rgn = nullptr;
  uint8_t del = 0;
  if (!cht_mf_test_setup(run, c[RECT], cht_mf_create_rect_rgn(50, 650, 150, 750, &rgn, &del))) return false;
  if (!fill_and_delete(run, c, RECT, rgn, 1)) return false;
  // The variable still has the handle just deleted, so it is cleared before the next creation.
  rgn = nullptr;
  if (!cht_mf_test_setup(run, c[ELL], cht_mf_create_ellipse_rgn(150, 50, 250, 150, &rgn, &del))) return false;
  if (!fill_and_delete(run, c, ELL, rgn, 1)) return false;
  rgn = nullptr;
  if (!cht_mf_test_setup(run, c[POLY], cht_mf_create_polygon_rgn(TRIANGLE, 3, 1, &rgn, &del))) return false;
  if (!fill_and_delete(run, c, POLY, rgn, 1)) return false;
  // Pen and brush go last because the figures are drawn with them. A clear flag from the creation
  // skips the delete together with its log entry.
  if (pen_del && !cht_mf_test_setup(run, c[PEN_DEL], cht_mf_delete_obj(pen))) return false;
  return !brush_del || cht_mf_test_setup(run, c[BRUSH_DEL], cht_mf_delete_obj(brush));
}

// Round 5: an unknown style is taken at creation and refused where it is applied.
bool argument_round(cht_mf_test_steps* run) {
  cht_mf_test_origin(run, 0, 0);
  cht_mf_dc* dc = run->dc;
  cht_mf_pen* pen = nullptr;
  cht_mf_brush* brush = nullptr;
  uint8_t pen_del = 0, brush_del = 0;
  // Style 25 must pass here with 1, and the same pen must then be refused by cht_mf_set_pen with
  // -3337. The brush follows the same pattern, with -(3584 + 9) = -3593.
  cht_mf_test_check(run, 6576, cht_mf_create_pen(25, 10, 0x00F0F0, &pen, &pen_del), 1);
  cht_mf_test_check(run, 6580, cht_mf_create_brush(25, 0x00F0F0, &brush, &brush_del), 1);
  cht_mf_test_check(run, 6584, cht_mf_set_pen(dc, pen), err_of(13, -9));
  cht_mf_test_check(run, 6595, cht_mf_set_brush(dc, brush), err_of(14, -9));
  // A null context expects the same codes as the unknown style, so only the check numbers tell
  // these cases apart in the log.
  cht_mf_test_check(run, 6606, cht_mf_set_pen(nullptr, pen), err_of(13, -9));
  cht_mf_test_check(run, 6617, cht_mf_set_brush(nullptr, brush), err_of(14, -9));
  // Both deletes wait until the four selecting calls are done, since those calls still use the
  // handles.
  if (pen_del && !cht_mf_test_setup(run, 6631, cht_mf_delete_obj(pen))) return false;
  if (brush_del && !cht_mf_test_setup(run, 6637, cht_mf_delete_obj(brush))) return false;
  uint8_t del = 0;
  // Here the place for the handle is null and the flag's place is valid; checks 6662 and 6673 turn
  // that round. Either one missing must give the same code, -1289 for a pen and -1545 for a brush.
  cht_mf_test_check(run, 6640, cht_mf_create_pen(0, 10, 0x00F0F0, nullptr, &del), err_of(5, -9));
  cht_mf_test_check(run, 6651, cht_mf_create_brush(0, 0x00F0F0, nullptr, &del), err_of(6, -9));
  pen = nullptr;
  brush = nullptr;
  cht_mf_test_check(run, 6662, cht_mf_create_pen(0, 10, 0x00F0F0, &pen, nullptr), err_of(5, -9));
  cht_mf_test_check(run, 6673, cht_mf_create_brush(0, 0x00F0F0, &brush, nullptr), err_of(6, -9));
  cht_mf_test_check(run, 6684, cht_mf_set_pen(dc, nullptr), err_of(13, -9));
  cht_mf_test_check(run, 6695, cht_mf_set_brush(dc, nullptr), err_of(14, -9));
  return true;
}

}  // namespace

extern "C" void cht_mf_test_pen_brush(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, INDEX, canvas, font, dc, TEST_START)) return;
  // The mode is set once, ahead of the rounds, because it is not set again and the rounds draw
  // polygons and fill a polygon region.
  if (!cht_mf_test_setup(&run, 6056, cht_mf_set_poly_mode(dc, 1))) return;
  for (int32_t i = 0; i < ROUNDS; ++i)
    if (!draw_round(&run, STYLES[i], CHECKS[i])) return;
  if (!argument_round(&run)) return;
  // Reached only if no setup step failed, since a failed one returns before this call.
  cht_mf_test_end(&run, PAINT_STOP);
}
