// The logged shape and line tests of the chart drawing layer: arcs, chords, ellipses, pies and
// polygons with their argument checks, degenerate boxes and null pens and brushes, and the current
// point through move-to and line-to, each check logged beside the value expected.
#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* PAINT_START = "Painting started...\r\n";
constexpr const char* PAINT_STOP = "Painting stopped.\r\n";
constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_DONE = "Test complete.\r\n";

constexpr uint16_t NONE = GFX_NONE;
constexpr uint16_t KEEP = 0xFFFE;  // a table's colour left as it is

// Packs an operation number and a negative reason into one negative code: err_of(35, -9) is -(35 *
// 256 + 9) = -8969. The same reason gives another value for another operation, as err_of(39, -9)
// is -9993.
constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

// A canvas change before a step: the origin, then the line and fill colour pairs unless kept.
struct canvas_row {
  int16_t org_x, org_y;
  // line1 goes to bg_color and line2 to fg_color, fill1 to fill_bg and fill2 to fill_fg. The
  // origin has no keep value, so every row has to state it.
  uint16_t line1, line2, fill1, fill2;
};

// The colours are written first because cht_mf_test_origin ends with the sync that copies the
// canvas into the device context; a colour set after it would wait for the next sync. A kept
// colour is whatever an earlier row left there, so the tables depend on the order of their rows.
void apply(cht_mf_test_steps* run, const canvas_row& c) {
  if (c.line1 != KEEP) run->canvas->bg_color = c.line1;
  if (c.line2 != KEEP) run->canvas->fg_color = c.line2;
  if (c.fill1 != KEEP) run->canvas->fill_bg = c.fill1;
  if (c.fill2 != KEEP) run->canvas->fill_fg = c.fill2;
  cht_mf_test_origin(run, c.org_x, c.org_y);
}

enum shape_kind { ARC, CHORD, PIE };

struct shape_row {
  uint32_t check;
  canvas_row canvas;
  // Left, top, right, bottom; pts below holds two points as x, y pairs. Both are passed on to the
  // drawing call in this order.
  int32_t box[4];
  int32_t pts[4];
  bool fails;  // the shape's bad-argument code is expected, else 1
};

// The three calls take the same arguments, which lets one row type serve them all. The 0 after the
// switch is neither the success value 1 nor a negative code, so a kind outside the enum would show
// in the log as a mismatch.
int32_t draw(shape_kind k, cht_mf_dc* dc, const int32_t b[4], const int32_t p[4]) {
  switch (k) {
    case ARC: return cht_mf_arc(dc, b[0], b[1], b[2], b[3], p[0], p[1], p[2], p[3]);
    case CHORD: return cht_mf_chord(dc, b[0], b[1], b[2], b[3], p[0], p[1], p[2], p[3]);
    case PIE: return cht_mf_pie(dc, b[0], b[1], b[2], b[3], p[0], p[1], p[2], p[3]);
  }
  return 0;
}

// Results are only logged, so a mismatch does not stop the rows after it. The failure code comes
// from the caller because it contains the operation's number.
void run_shapes(cht_mf_test_steps* run, shape_kind k, int32_t failure, const shape_row* rows, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    apply(run, rows[i].canvas);
    cht_mf_test_check(run, rows[i].check, draw(k, run->dc, rows[i].box, rows[i].pts), rows[i].fails ? failure : 1);
  }
}

// Moves the origin alone. In ARCS the row of check 1285 therefore still draws with the line
// colours 12, 12 set by the row of check 1260.
constexpr canvas_row at(int16_t x, int16_t y) { return {x, y, KEEP, KEEP, KEEP, KEEP}; }
constexpr canvas_row at_lines(int16_t x, int16_t y, uint16_t a, uint16_t b) { return {x, y, a, b, KEEP, KEEP}; }

// A reversed box is expected to fail (right 90 against left 100), while one of zero height or
// width, such as 100 to 100, is expected to return 1. Checks 1285 and 1309 fail for another
// reason: one of their points is (125, 125), the exact centre of the box 100 to 150, which gives
// no direction from the centre.
const shape_row ARCS[] = {
    {1131, at_lines(0, 600, 10, 10), {100, 100, 90, 200}, {100, 150, 90, 150}, true},
    {1167, at_lines(200, 600, 13, 13), {100, 100, 200, 90}, {100, 100, 200, 90}, true},
    {1206, at_lines(400, 600, 11, 11), {100, 100, 101, 110}, {100, 105, 101, 105}, false},
    {1238, at_lines(600, 600, 16, 16), {100, 100, 200, 101}, {100, 101, 200, 100}, false},
    {1260, at_lines(0, 0, 12, 12), {100, 100, 150, 150}, {100, 125, 150, 125}, false},
    {1285, at(200, 0), {100, 100, 150, 150}, {125, 125, 150, 125}, true},
    {1309, at(400, 0), {100, 100, 150, 150}, {100, 125, 125, 125}, true},
    {1344, at(600, 0), {100, 100, 150, 100}, {100, 125, 150, 125}, false},
    {1361, at(0, 200), {100, 100, 100, 150}, {100, 125, 150, 125}, false},
    {1390, at_lines(200, 200, 0, NONE), {100, 100, 300, 200}, {100, 150, 300, 250}, false},
    {1408, at_lines(400, 200, NONE, NONE), {100, 100, 300, 200}, {100, 150, 300, 150}, false},
    {1435, at_lines(600, 200, 12, 12), {100, 100, 300, 200}, {100, 150, 300, 150}, false},
    {1461, at(500, 100), {100, 100, 300, 200}, {300, 150, 100, 150}, false},
    {1487, at(0, 400), {100, 100, 300, 200}, {300, 150, 300, 150}, false},
};

// Chords and pies share their rows; where they differ, each has its own.
struct closed_row {
  // The check numbers logged for each shape. A pie number of 0 marks a row that is run for chords
  // only.
  uint32_t chord, pie;
  canvas_row canvas;
  int32_t box[4];
  int32_t pts[4];
  // Left empty, and so all zero, when the pie uses the chord's geometry. The box and the points
  // are replaced together, so a row that needs only other points must repeat its box here, as
  // check 2787 does.
  int32_t pie_box[4];
  int32_t pie_pts[4];
  bool fails;
};

constexpr canvas_row with(int16_t x, int16_t y, uint16_t l1, uint16_t l2, uint16_t f1, uint16_t f2) {
  return {x, y, l1, l2, f1, f2};
}

const closed_row CLOSED[] = {
    {1697, 2646, at(0, 0), {100, 100, 90, 200}, {100, 150, 90, 150}, {}, {}, true},
    {1727, 2676, at(200, 0), {100, 100, 200, 90}, {100, 100, 200, 90}, {}, {}, true},
    {1762, 2711, at(400, 0), {100, 100, 101, 110}, {100, 105, 101, 105}, {}, {}, false},
    {1790, 2739, at(600, 0), {100, 100, 200, 101}, {100, 101, 200, 100}, {}, {}, false},
    {1818, 2768, at(800, 0), {100, 100, 200, 200}, {100, 101, 100, 101}, {}, {}, false},
    {1846, 2787, at(0, 200), {100, 100, 200, 200}, {100, 101, 100, 102}, {100, 100, 200, 200}, {100, 101, 100, 105},
     false},
    {1871, 2813, at(200, 200), {100, 100, 150, 150}, {125, 125, 150, 125}, {}, {}, true},
    {1895, 2843, at(400, 200), {100, 100, 150, 150}, {100, 125, 125, 125}, {}, {}, true},
    {1932, 2880, at(600, 200), {100, 100, 150, 100}, {100, 125, 150, 125}, {}, {}, false},
    {1949, 2897, at(800, 200), {100, 100, 100, 150}, {100, 125, 150, 125}, {}, {}, false},
    {1983, 2930, with(0, 400, NONE, NONE, 0, NONE), {100, 100, 300, 200}, {100, 150, 300, 150}, {}, {}, false},
    {2003, 2949, with(200, 400, KEEP, KEEP, NONE, NONE), {100, 100, 300, 200}, {100, 150, 300, 150}, {}, {}, false},
    {2034, 2980, with(400, 400, 11, 11, 10, 10), {100, 100, 300, 200}, {100, 150, 300, 150}, {160, 130, 260, 190},
     {258, 152, 253, 175}, false},
    {2062, 2997, at(600, 350), {100, 100, 300, 200}, {300, 150, 100, 150}, {160, 130, 260, 190}, {253, 175, 258, 152},
     false},
    {2091, 0, at(800, 400), {100, 100, 300, 200}, {300, 150, 300, 150}, {}, {}, false},
};

// Looks at the right edge only: an empty initialiser leaves it 0, and the boxes given in CLOSED
// have 200 or 260 there. A pie box whose right edge is 0 would be taken as not given.
bool has_own_pie_box(const closed_row& r) { return r.pie_box[2] != 0; }

// Runs CLOSED for one of the two shapes; the shape picks the test entry, the check numbers and the
// failure code. After a failed begin or setup it just returns, since cht_mf_test_setup has already
// ended the run and a second end would restore the canvas twice.
void run_closed(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc, shape_kind k) {
  const bool pie = k == PIE;
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, pie ? 5 : 3, canvas, font, dc, PAINT_START)) return;
  if (!cht_mf_test_setup(&run, pie ? 2622 : 1673, cht_mf_begin_paint(dc))) return;
  // These colours hold for all rows up to check 1983 (pie 2930), the first one that does not keep
  // them.
  apply(&run, with(0, 0, 10, 10, 11, 11));
  const int32_t failure = pie ? err_of(39, -9) : err_of(37, -9);
  for (const closed_row& r : CLOSED) {
    if (pie && !r.pie) continue;
    canvas_row c = r.canvas;
    // The pie of this row is drawn 50 lower than the chord, at 400 instead of 350. The change is
    // made in a copy because the table is constant and shared.
    if (pie && r.pie == 2997) c.org_y = 400;
    apply(&run, c);
    const bool own = pie && has_own_pie_box(r);
    const int32_t got = draw(k, dc, own ? r.pie_box : r.box, own ? r.pie_pts : r.pts);
    cht_mf_test_check(&run, pie ? r.pie : r.chord, got, r.fails ? failure : 1);
  }
  if (!cht_mf_test_setup(&run, pie ? 3006 : 2100, cht_mf_end_paint(dc))) return;
  cht_mf_test_end(&run, PAINT_STOP);
}

// The named point lists of the polygon test.
const int32_t STAR[] = {100, 100, 200, 100, 120, 160, 150, 60, 180, 160};
// The lists are flat x, y pairs, and the count passed to cht_mf_polygon is in points: these 8
// values are 4 points. A count taken from the array length would read past the end.
const int32_t SQUARE[] = {200, 500, 250, 500, 250, 550, 200, 550};
const int32_t FLAT[] = {200, 600, 200, 600, 250, 600, 250, 600};
const int32_t TRIANGLE[] = {300, 500, 350, 500, 300, 550};
const int32_t LINE3[] = {400, 500, 410, 500, 450, 500};
const int32_t TWO[] = {500, 500, 550, 500};
const int32_t ONE[] = {600, 600};

// The point is read from the device context's canvas, not the page's, and after the call under
// test, which ran while the arguments were evaluated. The two points are printed side by side
// without being compared here.
void point_check(cht_mf_test_steps* run, uint32_t check, int32_t result, int32_t expected, int32_t x, int32_t y) {
  cht_mf_test_check(run, check, result, expected);
  cht_mf_test_printf(&run->log, "Current pen location after call on line %u: ( %i, %i ), expected: ( %i, %i )\r\n",
                     check, int32_t(run->dc->canvas.cur_x), int32_t(run->dc->canvas.cur_y), x, y);
}

}  // namespace

extern "C" void cht_mf_test_draw_arc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 2, canvas, font, dc, PAINT_START)) return;
  if (!cht_mf_test_setup(&run, 1104, cht_mf_begin_paint(dc))) return;
  run_shapes(&run, ARC, err_of(35, -9), ARCS, sizeof ARCS / sizeof ARCS[0]);
  if (!cht_mf_test_setup(&run, 1496, cht_mf_end_paint(dc))) return;
  cht_mf_test_end(&run, PAINT_STOP);
}

extern "C" void cht_mf_test_draw_chord(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  run_closed(canvas, font, dc, CHORD);
}

extern "C" void cht_mf_test_draw_pie(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  run_closed(canvas, font, dc, PIE);
}

extern "C" void cht_mf_test_draw_ellipse(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 4, canvas, font, dc, PAINT_START)) return;
  if (!cht_mf_test_setup(&run, 2244, cht_mf_begin_paint(dc))) return;
  // Needed before the table, whose first two rows hold it as their expected value: -(36 * 256 + 9)
  // = -9225.
  const int32_t failure = err_of(36, -9);
  const struct {
    uint32_t check;
    canvas_row canvas;
    int32_t box[4];
    int32_t expected;
  } rows[] = {
      {2264, with(0, 0, 10, 10, 11, 11), {100, 100, 90, 200}, failure},
      {2290, at(200, 0), {100, 100, 200, 90}, failure},
      {2318, at(400, 0), {100, 100, 101, 200}, 1},
      {2339, at(600, 0), {100, 100, 200, 101}, 1},
      {2366, with(800, 0, NONE, NONE, 0, NONE), {100, 100, 300, 200}, 1},
      {2389, with(0, 200, KEEP, KEEP, NONE, NONE), {100, 100, 300, 200}, 1},
      {2416, with(200, 200, 11, 11, 10, 10), {100, 100, 400, 150}, 1},
      {2429, at(0, 300), {125, 25, 175, 375}, 1},
  };
  for (const auto& r : rows) {
    apply(&run, r.canvas);
    cht_mf_test_check(&run, r.check, cht_mf_ellipse(dc, r.box[0], r.box[1], r.box[2], r.box[3]), r.expected);
  }
  if (!cht_mf_test_setup(&run, 2438, cht_mf_end_paint(dc))) return;
  cht_mf_test_end(&run, PAINT_STOP);
}

extern "C" void cht_mf_test_draw_polygon(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 6, canvas, font, dc, TEST_START)) return;
  const int32_t failure = err_of(38, -9), mode_failure = err_of(23, -9);
  apply(&run, with(600, 600, 11, 11, 10, 10));
  canvas->pen_width = canvas->pen_height = 2;
  // apply has already done its sync, so the pen size set after it needs one of its own to reach
  // the device context.
  cht_mf_test_sync(&run);
  // Written directly into the device context, since cht_mf_set_poly_mode is expected to refuse
  // unknown modes, as check 3212 shows with 25. This polygon is also drawn before
  // cht_mf_begin_paint; mode 1 is set before the next one.
  dc->poly_mode = 45;
  cht_mf_test_check(&run, 3071, cht_mf_polygon(dc, STAR, 5), failure);
  apply(&run, at(0, 0));
  if (!cht_mf_test_setup(&run, 3087, cht_mf_begin_paint(dc))) return;
  cht_mf_test_check(&run, 3103, cht_mf_set_poly_mode(dc, 1), 1);
  cht_mf_test_check(&run, 3117, cht_mf_polygon(dc, STAR, 5), 1);
  apply(&run, at(200, 0));
  cht_mf_test_check(&run, 3131, cht_mf_set_poly_mode(dc, 2), 1);
  cht_mf_test_check(&run, 3145, cht_mf_polygon(dc, STAR, 5), 1);
  apply(&run, with(400, 0, 11, NONE, KEEP, KEEP));
  cht_mf_test_check(&run, 3163, cht_mf_polygon(dc, STAR, 5), 1);
  // The line colours stay 11, NONE from the step before, so this star has a NONE in both pairs.
  // The next step puts the lines back to 11, 11 and keeps this fill.
  apply(&run, with(600, 0, KEEP, KEEP, 10, NONE));
  cht_mf_test_check(&run, 3179, cht_mf_polygon(dc, STAR, 5), 1);
  apply(&run, with(800, 0, 11, 11, KEEP, KEEP));
  cht_mf_test_check(&run, 3197, cht_mf_polygon(dc, STAR, 5), 1);
  apply(&run, with(800, 0, KEEP, KEEP, 10, 10));
  cht_mf_test_check(&run, 3212, cht_mf_set_poly_mode(dc, 25), mode_failure);
  cht_mf_test_check(&run, 3223, cht_mf_set_poly_mode(nullptr, 1), mode_failure);
  apply(&run, at(0, 0));
  // Too few points is not an error here: counts of 2, 1 and 0 are expected to return 1. Only a
  // negative count or a null list should give the failure code.
  const struct {
    uint32_t check;
    const int32_t* pts;
    int32_t count, expected;
  } rows[] = {
      {3245, STAR, -1, failure}, {3268, SQUARE, 4, 1}, {3275, FLAT, 4, 1}, {3288, nullptr, 5, failure},
      {3311, TRIANGLE, 3, 1},    {3327, LINE3, 3, 1},  {3343, TWO, 2, 1},  {3359, ONE, 1, 1},
      {3371, STAR, 0, 1},        {3383, STAR, -5, failure},
  };
  for (const auto& r : rows) cht_mf_test_check(&run, r.check, cht_mf_polygon(dc, r.pts, r.count), r.expected);
  // A check and not a setup step, so a failure is logged and the run still reaches its normal end.
  cht_mf_test_check(&run, 3398, cht_mf_end_paint(dc), 1);
  cht_mf_test_end(&run, TEST_DONE);
}

extern "C" void cht_mf_test_line_move_to(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 11, canvas, font, dc, TEST_START)) return;
  cht_mf_test_line_colours(&run, 11, 11);
  if (!cht_mf_test_setup(&run, 5366, cht_mf_begin_paint(dc))) return;
  cht_mf_test_check(&run, 5373, cht_mf_set_rop(dc, 13), 1);
  // The expected point is the target itself, even when negative, as (-25, -65). Checks 5506 and
  // 5538 draw a line to the point already current, which has no length.
  const struct {
    uint32_t check;
    bool line;
    int32_t x, y;
  } path[] = {{5385, false, 0, 0},     {5401, false, -25, -65}, {5417, false, 400, 356}, {5442, true, 300, 200},
              {5458, true, 400, 100},  {5474, false, 100, 100}, {5490, true, -100, -100}, {5506, true, -100, -100},
              {5522, false, 500, 500}, {5538, true, 500, 500}};
  for (const auto& p : path)
    point_check(&run, p.check, p.line ? cht_mf_line_to(dc, p.x, p.y) : cht_mf_move_to(dc, p.x, p.y), 1, p.x, p.y);
  cht_mf_test_line_colours(&run, 13, NONE);
  point_check(&run, 5556, cht_mf_move_to(dc, 500, 300), 1, 500, 300);
  point_check(&run, 5572, cht_mf_line_to(dc, 500, 40), 1, 500, 40);
  cht_mf_test_line_colours(&run, 11, 11);
  GFX_rgn K = nullptr;
  uint8_t del = 0;
  if (!cht_mf_test_setup(&run, 5591, cht_mf_create_rect_rgn(400, 400, 700, 700, &K, &del))) return;
  // From here a failed setup step deletes the region through cht_mf_test_end.
  cht_mf_test_hold(&run, K);
  if (!cht_mf_test_setup(&run, 5593, cht_mf_set_clip_rgn(dc, K, 0, 0))) return;
  // x = 200 lies outside the clip region, which starts at 400, yet the current point is expected
  // to move there; (600, 500) below lies inside it.
  point_check(&run, 5595, cht_mf_move_to(dc, 200, 600), 1, 200, 600);
  point_check(&run, 5611, cht_mf_line_to(dc, 200, 600), 1, 200, 600);
  point_check(&run, 5627, cht_mf_move_to(dc, 600, 500), 1, 600, 500);
  point_check(&run, 5643, cht_mf_line_to(dc, 600, 500), 1, 600, 500);
  // The clip is taken off before the region is deleted, so the device context is not left clipping
  // to a deleted region.
  if (!cht_mf_test_setup(&run, 5660, cht_mf_set_clip_rgn(dc, nullptr, 0, 0))) return;
  // Without this, cht_mf_test_end would delete the region a second time.
  cht_mf_test_release(&run, K);
  cht_mf_delete_obj(K);
  // The call gets a null context, but point_check reads the run's own, so the expected point is
  // still (600, 500) from check 5643.
  point_check(&run, 5671, cht_mf_move_to(nullptr, 256, 256), err_of(33, -9), 600, 500);
  point_check(&run, 5694, cht_mf_line_to(nullptr, 325, 325), err_of(34, -9), 600, 500);
  cht_mf_test_check(&run, 5726, cht_mf_set_rop(dc, 235), err_of(22, -9));
  cht_mf_test_check(&run, 5737, cht_mf_set_rop(nullptr, 13), err_of(22, -9));
  if (!cht_mf_test_setup(&run, 5753, cht_mf_end_paint(dc))) return;
  cht_mf_test_end(&run, PAINT_STOP);
}
