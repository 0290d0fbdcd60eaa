// The logged polygon-region test of the chart drawing layer: a five-pointed star in both fill
// modes with its extents, a square, flat and degenerate point lists, and the argument checks of
// creating and filling polygon regions.
#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_DONE = "Test complete.\r\n";
constexpr uint32_t INDEX = 14;
constexpr uint16_t NONE = 0xFFFF;

// With reason -9, operation 10 gives -(2560 + 9) = -2569, the value the refused creations below
// expect.
constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

// The points are x, y pairs joined in the order given, so the star's edges cross one another and
// the fill mode matters. The y values run from 60 to 160.
const int32_t STAR[10] = {100, 100, 200, 100, 120, 160, 150, 60, 180, 160};
const int32_t SQUARE[8] = {200, 500, 250, 500, 250, 550, 200, 550};
// Two points given twice, all at y 600, so the shape has no height. Like the collinear, two-point
// and one-point lists below, it must still be created and filled with result 1.
const int32_t FLAT[8] = {200, 600, 200, 600, 250, 600, 250, 600};
const int32_t TRIANGLE[6] = {300, 500, 350, 500, 300, 550};
const int32_t COLLINEAR[6] = {400, 500, 410, 500, 450, 500};
const int32_t TWO[4] = {500, 500, 550, 500};
const int32_t ONE[2] = {600, 600};

// A region made and kept by the run; the creation's result is checked, and the valid-handle line
// written when asked for.
GFX_rgn create(cht_mf_test_steps* run, uint32_t check, const int32_t* pts, int32_t count, int32_t mode, bool handle,
               uint8_t* del) {
  // A creation that fails is logged but does not stop the run, so the caller must be ready to get
  // a null region back.
  GFX_rgn rgn = nullptr;
  cht_mf_test_check(run, check, cht_mf_create_polygon_rgn(pts, count, mode, &rgn, del), 1);
  if (handle) cht_mf_test_handle(&run->log, check, rgn, true);
  cht_mf_test_hold(run, rgn);
  return rgn;
}

// If the creation failed and left the region null, this logs a mismatch: check 7209 expects a null
// region to be refused with -5385.
void fill(cht_mf_test_steps* run, uint32_t check, GFX_rgn rgn) {
  cht_mf_test_check(run, check, cht_mf_fill_rgn(run->dc, rgn), 1);
}

void remove(cht_mf_test_steps* run, uint32_t check, GFX_rgn rgn, uint8_t del) {
  // Without the flag nothing is done: the region stays held and no delete line is written.
  if (!del) return;
  cht_mf_test_release(run, rgn);
  cht_mf_test_check(run, check, cht_mf_delete_obj(rgn), 1);
}

// Create, fill and delete, each logged.
struct shape_row {
  uint32_t create, fill, remove;
  const int32_t* pts;
  int32_t count, mode;
};
// The shapes are split into two tables because the argument checks 7021 and 7040 come between
// them, which keeps the log in rising check order.
const shape_row SHAPES_A[] = {
    {6967, 6976, 6980, SQUARE, 4, 2},
    {6995, 7004, 7008, FLAT, 4, 2},
};
const shape_row SHAPES_B[] = {
    {7062, 7071, 7075, TRIANGLE, 3, 1},
    {7090, 7099, 7103, COLLINEAR, 3, 1},
    {7118, 7127, 7131, TWO, 2, 1},
    {7146, 7155, 7159, ONE, 1, 1},
};

void run_shapes(cht_mf_test_steps* run, const shape_row* rows, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // The flag is cleared for each row, so a creation that fails without setting it cannot inherit
    // the previous row's value.
    uint8_t del = 0;
    GFX_rgn rgn = create(run, rows[i].create, rows[i].pts, rows[i].count, rows[i].mode, false, &del);
    fill(run, rows[i].fill, rgn);
    remove(run, rows[i].remove, rgn, del);
  }
}

// The star's box, logged and outlined on the canvas.
void star_box(cht_mf_test_steps* run, GFX_rgn star) {
  int32_t b[4] = {};
  // The two refused calls come first, so the values left in b for the log and the outline are
  // those of the valid call.
  cht_mf_test_check(run, 6790, cht_mf_get_rgn_box(star, nullptr, nullptr, nullptr, nullptr), err_of(20, -9));
  cht_mf_test_check(run, 6801, cht_mf_get_rgn_box(nullptr, &b[0], &b[1], &b[2], &b[3]), err_of(20, -9));
  cht_mf_test_check(run, 6817, cht_mf_get_rgn_box(star, &b[0], &b[1], &b[2], &b[3]), 1);
  // The expected top is 61 although the star's highest point is at y 60; the other three sides
  // match the extremes of the points.
  cht_mf_test_printf(&run->log, "Region extents returned by line %i: %i, %i, %i, %i, expected: %i, %i, %i, %i\r\n",
                     6817, int(b[0]), int(b[1]), int(b[2]), int(b[3]), 100, 61, 200, 160);
  // Both edges belong to the box, hence the added 1: the expected extents give 200 - 100 + 1 = 101
  // wide and 160 - 61 + 1 = 100 high. The returned values are drawn, so a wrong box also shows on
  // the canvas.
  GFX_rectangle(run->canvas, int16_t(b[0]), int16_t(b[1]), int16_t(b[2] - b[0] + 1), int16_t(b[3] - b[1] + 1), 0);
}

}  // namespace

extern "C" void cht_mf_test_polygon_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, INDEX, canvas, font, dc, TEST_START)) return;
  uint8_t del = 0;
  GFX_rgn star = create(&run, 6777, STAR, 5, 1, true, &del);
  star_box(&run, star);
  fill(&run, 6851, star);
  remove(&run, 6857, star, del);

  cht_mf_test_origin(&run, 200, 0);
  star = create(&run, 6875, STAR, 5, 2, true, &del);
  fill(&run, 6886, star);
  remove(&run, 6892, star, del);

  star = create(&run, 6907, STAR, 5, 2, true, &del);
  // This star was created while the origin was still 200 and is filled after it moves to 400.
  canvas->org_x = 400;
  cht_mf_test_fill_colours(&run, 10, NONE);
  fill(&run, 6921, star);
  remove(&run, 6927, star, del);

  canvas->org_x = 0;
  cht_mf_test_line_colours(&run, 11, 11);
  cht_mf_test_fill_colours(&run, 11, 11);
  GFX_rgn bad = nullptr;
  // The bad counts are -1, 0 and -5. Together with the one-point shape they mark the limit: 1
  // point is accepted, 0 is not.
  cht_mf_test_check(&run, 6945, cht_mf_create_polygon_rgn(STAR, -1, 2, &bad, &del), err_of(10, -9));
  run_shapes(&run, SHAPES_A, sizeof SHAPES_A / sizeof SHAPES_A[0]);
  cht_mf_test_check(&run, 7021, cht_mf_create_polygon_rgn(nullptr, 12, 1, nullptr, nullptr), err_of(10, -9));
  // The points and count are the valid square's, so mode 25 is the only reason left for the
  // refusal.
  cht_mf_test_check(&run, 7040, cht_mf_create_polygon_rgn(SQUARE, 4, 25, &bad, &del), err_of(10, -9));
  run_shapes(&run, SHAPES_B, sizeof SHAPES_B / sizeof SHAPES_B[0]);
  cht_mf_test_check(&run, 7171, cht_mf_create_polygon_rgn(STAR, 0, 2, &bad, &del), err_of(10, -9));
  cht_mf_test_check(&run, 7190, cht_mf_create_polygon_rgn(STAR, -5, 1, &bad, &del), err_of(10, -9));
  cht_mf_test_check(&run, 7209, cht_mf_fill_rgn(dc, nullptr), err_of(21, -9));
  cht_mf_test_end(&run, TEST_DONE);
}
