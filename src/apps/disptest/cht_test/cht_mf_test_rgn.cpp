// The logged region tests of the chart drawing layer: clipping by a region, combining regions and
// creating rectangle and ellipse regions, each check logged beside the value expected.
#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* PAINT_START = "Painting started...\r\n";
constexpr const char* PAINT_STOP = "Painting stopped.\r\n";
constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_DONE = "Test complete.\r\n";

// Reasons are negative, so they enlarge the magnitude: err_of(17, -14) is -(4352 + 14) = -4366.
constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

// A handle that is not null yet refers to no region, so a plain null test would let it through.
// Check 278 expects it to be refused with the same code as a null context.
GFX_rgn bad_handle() { return reinterpret_cast<GFX_rgn>(intptr_t(-1)); }

// A region creation as a setup step; the region is held until deleted.
bool create_setup(cht_mf_test_steps* run, uint32_t check, int32_t result, GFX_rgn rgn) {
  if (!cht_mf_test_setup(run, check, result)) return false;
  cht_mf_test_hold(run, rgn);
  return true;
}

bool delete_setup(cht_mf_test_steps* run, uint32_t check, GFX_rgn rgn) {
  // The hold ends before the delete, so the run does not keep a handle that no longer exists. A
  // failed delete returns false, and the callers then leave the test.
  cht_mf_test_release(run, rgn);
  return cht_mf_test_setup(run, check, cht_mf_delete_obj(rgn));
}

void pen_width(cht_mf_test_steps* run, int16_t w) {
  // The sizes are written straight into the canvas, so the sync has to follow, just as it does
  // after the direct clip writes in cht_mf_test_clip_rgn.
  run->canvas->pen_width = w;
  run->canvas->pen_height = w;
  cht_mf_test_sync(run);
}

// The result line of the region-combination test, its value printed as the system's 32-bit long.
void combine_check(cht_mf_test_steps* run, uint32_t check, int32_t result, int32_t expected) {
  // The result passes through uint32_t before it is widened, so a negative code prints as eight
  // hex digits even where unsigned long has 64 bits: -4622 appears as 0xffffedf2. Nothing is
  // returned, so a mismatch never stops the test.
  cht_mf_test_printf(&run->log, "Function on line %u returned: 0x%lx, expected: 0x%x\r\n", check,
                     static_cast<unsigned long>(uint32_t(result)), uint32_t(expected));
}

void combine_valid(cht_mf_test_steps* run, uint32_t check, GFX_rgn dst, GFX_rgn a, GFX_rgn b, int32_t mode) {
  // The destination may also be one of the sources, which lets callers fold a third region into a
  // result. It must already exist, because the call takes the handle by value and cannot hand back
  // a new one.
  combine_check(run, check, cht_mf_combine_rgn(dst, a, b, mode), 1);
  cht_mf_test_handle(&run->log, check, dst, true);
}

void point_check(cht_mf_test_steps* run, uint32_t check, GFX_rgn rgn, int32_t x, int32_t y, bool expected) {
  // The call's result says whether the query worked and the flag carries the answer, so a point
  // outside still expects 1. Starting from 0 makes a query that writes nothing read as FALSE.
  uint8_t inside = 0;
  combine_check(run, check, cht_mf_pt_in_rgn(rgn, x, y, &inside), 1);
  cht_mf_test_printf(&run->log, "Function on line %u returned point in region: %s, expected: %s\r\n", check,
                     inside ? "TRUE" : "FALSE", expected ? "TRUE" : "FALSE");
}

// The box check and its extents line; the box is also given back for the outline drawn around it.
void box_check(cht_mf_test_steps* run, uint32_t check, GFX_rgn rgn, const int32_t expected[4], int32_t box[4],
               bool long_form) {
  // Cleared first, so a call that fails without writing logs zeros and not the box of an earlier
  // region.
  box[0] = box[1] = box[2] = box[3] = 0;
  const int32_t r = cht_mf_get_rgn_box(rgn, &box[0], &box[1], &box[2], &box[3]);
  // The two tests that use this write their result lines differently: the combining test wants the
  // hex form of combine_check, the ellipse and rectangle test the usual one.
  if (long_form)
    combine_check(run, check, r, 1);
  else
    cht_mf_test_check(run, check, r, 1);
  cht_mf_test_printf(&run->log, "Region extents returned by line %u: %i, %i, %i, %i, expected: %i, %i, %i, %i\r\n",
                     check, box[0], box[1], box[2], box[3], expected[0], expected[1], expected[2], expected[3]);
}

}  // namespace

extern "C" void cht_mf_test_clip_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 0, canvas, font, dc, PAINT_START)) return;
  // The clip is saved because the next lines set it to zero for the checks up to 295; GFX_set_clip
  // then puts these values back.
  const int16_t cl = canvas->clip_left, ct = canvas->clip_top, cw = canvas->clip_width, ch = canvas->clip_height;
  canvas->clip_left = canvas->clip_top = canvas->clip_width = canvas->clip_height = 0;
  cht_mf_test_sync(&run);
  cht_mf_test_check(&run, 248, cht_mf_begin_paint(dc), 1);
  cht_mf_test_check(&run, 260, cht_mf_set_clip_rgn(nullptr, nullptr, 0, 0), err_of(17, -9));
  cht_mf_test_check(&run, 278, cht_mf_set_clip_rgn(dc, bad_handle(), 0, 0), err_of(17, -9));
  GFX_rgn R = nullptr, E = nullptr, F = nullptr;
  uint8_t del = 0;
  if (!create_setup(&run, 293, cht_mf_create_rect_rgn(200, 300, 500, 600, &R, &del), R)) return;
  // With the canvas clip at zero size this must give -4366. The same arguments must return 1 at
  // check 344, once the clip is restored and painting has begun again.
  cht_mf_test_check(&run, 295, cht_mf_set_clip_rgn(dc, R, 0, 0), err_of(17, -14));
  GFX_set_clip(canvas, cl, ct, cw, ch);
  cht_mf_test_sync(&run);
  cht_mf_test_check(&run, 315, cht_mf_begin_paint(dc), 1);
  if (!create_setup(&run, 320, cht_mf_create_ellipse_rgn(200, 150, 500, 450, &E, &del), E)) return;
  // The ellipse is combined into R itself, so E can be deleted before R is used for filling and
  // clipping.
  if (!cht_mf_test_setup(&run, 322, cht_mf_combine_rgn(R, R, E, 2))) return;
  if (!delete_setup(&run, 329, E)) return;
  cht_mf_test_line_colours(&run, 16, 16);
  cht_mf_test_fill_colours(&run, 16, 16);
  // R is filled before it becomes the clip, in colours other than those of the figures, so the
  // clip's shape can be seen behind what is drawn through it.
  if (!cht_mf_test_setup(&run, 335, cht_mf_fill_rgn(dc, R))) return;
  cht_mf_test_check(&run, 344, cht_mf_set_clip_rgn(dc, R, 0, 0), 1);
  cht_mf_test_line_colours(&run, 13, 13);
  cht_mf_test_fill_colours(&run, 10, 10);
  pen_width(&run, 2);
  // The figures are placed across the edge of the clip so that cutting shows. This arc's box runs
  // from x 150 to 250, while the left side of the rectangle that R began as is at 200.
  cht_mf_test_check(&run, 359, cht_mf_arc(dc, 150, 550, 250, 650, 0, 0, 0, 0), 1);
  cht_mf_test_check(&run, 363, cht_mf_chord(dc, 150, 450, 250, 550, 150, 450, 250, 550), 1);
  cht_mf_test_check(&run, 367, cht_mf_ellipse(dc, 150, 350, 250, 450), 1);
  cht_mf_test_check(&run, 371, cht_mf_pie(dc, 450, 550, 550, 650, 350, 550, 450, 550), 1);
  const int32_t star[] = {350, 250, 500, 100, 350, 200, 200, 100};
  cht_mf_test_check(&run, 375, cht_mf_polygon(dc, star, 4), 1);
  if (!cht_mf_test_setup(&run, 380, cht_mf_move_to(dc, 550, 400))) return;
  cht_mf_test_check(&run, 381, cht_mf_line_to(dc, 350, 400), 1);
  if (!create_setup(&run, 386, cht_mf_create_ellipse_rgn(450, 250, 550, 350, &F, &del), F)) return;
  cht_mf_test_check(&run, 387, cht_mf_fill_rgn(dc, F), 1);
  if (!delete_setup(&run, 395, F)) return;
  if (!create_setup(&run, 398, cht_mf_create_rect_rgn(300, 550, 400, 650, &F, &del), F)) return;
  cht_mf_test_check(&run, 399, cht_mf_fill_rgn(dc, F), 1);
  if (!delete_setup(&run, 403, F)) return;
  const int32_t wedge[] = {400, 450, 700, 350, 700, 550};
  if (!create_setup(&run, 406, cht_mf_create_polygon_rgn(wedge, 3, 1, &F, &del), F)) return;
  cht_mf_test_check(&run, 407, cht_mf_fill_rgn(dc, F), 1);
  // A null region with a valid context removes the clip and returns 1, unlike the null context of
  // check 260. The wedge F is kept through this, to be filled again at check 448 under R set with
  // 400 and -100.
  cht_mf_test_check(&run, 420, cht_mf_set_clip_rgn(dc, nullptr, 0, 0), 1);
  cht_mf_test_check(&run, 427, cht_mf_arc(dc, -100, -100, 100, 100, 100, 100, 100, 100), 1);
  cht_mf_test_check(&run, 441, cht_mf_set_clip_rgn(dc, R, 400, -100), 1);
  cht_mf_test_check(&run, 448, cht_mf_fill_rgn(dc, F), 1);
  if (!delete_setup(&run, 457, F)) return;
  cht_mf_test_check(&run, 463, cht_mf_end_paint(dc), 1);
  // The clip is removed before R is deleted, so the context is not left clipping by a deleted
  // region.
  cht_mf_test_check(&run, 476, cht_mf_set_clip_rgn(dc, nullptr, 0, 0), 1);
  cht_mf_test_release(&run, R);
  cht_mf_test_check(&run, 480, cht_mf_delete_obj(R), 1);
  cht_mf_test_end(&run, PAINT_STOP);
}

extern "C" void cht_mf_test_combine_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 1, canvas, font, dc, PAINT_START)) return;
  GFX_rgn D = nullptr, E = nullptr, B = nullptr, T = nullptr, G = nullptr, Q = nullptr;
  uint8_t del = 0;
  if (!cht_mf_test_setup(&run, 548, cht_mf_begin_paint(dc))) return;
  // D is a small placeholder: combining writes into an existing region, and check 566 replaces
  // this content before D is first filled.
  if (!create_setup(&run, 551, cht_mf_create_rect_rgn(0, 0, 1, 1, &D, &del), D)) return;
  if (!create_setup(&run, 554, cht_mf_create_ellipse_rgn(50, 100, 150, 200, &E, &del), E)) return;
  if (!create_setup(&run, 556, cht_mf_create_rect_rgn(100, 125, 200, 175, &B, &del), B)) return;
  const int32_t tri[] = {150, 125, 200, 220, 100, 220};
  if (!create_setup(&run, 558, cht_mf_create_polygon_rgn(tri, 3, 1, &T, &del), T)) return;
  // Three shapes are combined in two steps, ellipse with rectangle and then that result with the
  // triangle. The first step overwrites D, so nothing of an earlier mode remains when the pair is
  // repeated for modes 2 and 3.
  combine_valid(&run, 566, D, E, B, 1);
  combine_valid(&run, 572, D, D, T, 1);
  combine_check(&run, 578, cht_mf_fill_rgn(dc, D), 1);
  // The origin moves what is drawn and not the region's own coordinates: the box check under
  // origin 800, 200 still expects 50, 100, 200, 220.
  cht_mf_test_origin(&run, 200, 0);
  combine_valid(&run, 591, D, E, B, 2);
  combine_valid(&run, 597, D, D, T, 2);
  // The point is in the ellipse, 25 from its centre at 100, 150 with radius 50, and in the
  // rectangle. It is outside the triangle, whose left edge at y 150 is near x 137. Mode 2 must
  // therefore keep a point that one source lacks.
  point_check(&run, 608, D, 125, 150, true);
  combine_check(&run, 614, cht_mf_fill_rgn(dc, D), 1);
  cht_mf_test_origin(&run, 400, 0);
  combine_valid(&run, 627, D, E, B, 3);
  combine_valid(&run, 633, D, D, T, 3);
  // The sources start at y 100, so y -350 is outside them all and the answer must be FALSE, while
  // the query itself still returns 1.
  point_check(&run, 644, D, 125, -350, false);
  combine_check(&run, 650, cht_mf_fill_rgn(dc, D), 1);
  cht_mf_test_origin(&run, 600, 0);
  if (!create_setup(&run, 664, cht_mf_create_rect_rgn(0, 0, 1, 1, &G, &del), G)) return;
  combine_valid(&run, 666, G, E, B, 1);
  combine_valid(&run, 672, G, G, T, 1);
  // D still has the mode 3 result and G has just received the mode 1 result. Mode 4 combines the
  // two, so these steps depend on D not being touched since check 633.
  combine_valid(&run, 678, D, D, G, 4);
  combine_check(&run, 684, cht_mf_fill_rgn(dc, D), 1);
  const struct {
    int16_t x, y;
    uint32_t combine, fill;
    GFX_rgn src;
  } copies[] = {{0, 200, 697, 703, E}, {200, 200, 710, 716, B}, {400, 200, 723, 729, T}, {600, 200, 736, 742, D}};
  for (const auto& c : copies) {
    cht_mf_test_origin(&run, c.x, c.y);
    // Mode 5 works without a second source, whereas checks 843 to 876 expect modes 1 to 4 to
    // refuse a null one.
    combine_valid(&run, c.combine, G, c.src, nullptr, 5);
    combine_check(&run, c.fill, cht_mf_fill_rgn(dc, G), 1);
  }
  cht_mf_test_origin(&run, 800, 200);
  // E is given as second source but must have no effect. The expected box reaches 200, 220, the
  // triangle's lower right corner, while E's own box would end at 150, 200.
  combine_valid(&run, 749, G, D, E, 5);
  cht_mf_test_line_colours(&run, 10, 10);
  const int32_t extents[4] = {50, 100, 200, 220};
  int32_t box[4];
  box_check(&run, 763, G, extents, box, true);
  // The edges are inclusive, so the expected box is outlined 200 - 50 + 1 = 151 wide and 220 - 100
  // + 1 = 121 high.
  GFX_rectangle(canvas, int16_t(box[0]), int16_t(box[1]), int16_t(box[2] - box[0] + 1), int16_t(box[3] - box[1] + 1), 0);
  combine_check(&run, 792, cht_mf_fill_rgn(dc, G), 1);
  combine_check(&run, 800, cht_mf_end_paint(dc), 1);
  const struct {
    uint32_t check;
    GFX_rgn rgn;
  } deletes[] = {{809, E}, {811, B}, {813, T}, {815, D}, {817, G}};
  for (const auto& d : deletes)
    if (!delete_setup(&run, d.check, d.rgn)) return;
  combine_check(&run, 830, cht_mf_combine_rgn(nullptr, nullptr, nullptr, 4), err_of(18, -14));
  if (!create_setup(&run, 838, cht_mf_create_rect_rgn(0, 0, 10, 10, &Q, &del), Q)) return;
  const struct {
    uint32_t check;
    bool second;
    int32_t mode;
  } missing[] = {{843, false, 1}, {854, false, 2}, {865, false, 3}, {876, false, 4}, {887, true, 5}};
  // The flag chooses which source is null: the second for modes 1 to 4, the first for mode 5,
  // which has to have that one.
  for (const auto& m : missing)
    combine_check(&run, m.check, cht_mf_combine_rgn(Q, m.second ? nullptr : Q, m.second ? Q : nullptr, m.mode),
                  err_of(18, -14));
  // The second source is null here as well, yet the expected reason is -9 and not -14, so an
  // unknown mode must be reported ahead of a missing source.
  combine_check(&run, 898, cht_mf_combine_rgn(Q, Q, nullptr, 25), err_of(18, -9));
  if (!delete_setup(&run, 916, Q)) return;
  combine_check(&run, 925, cht_mf_pt_in_rgn(nullptr, 50, 50, nullptr), err_of(19, -9));
  cht_mf_test_end(&run, PAINT_STOP);
}

extern "C" void cht_mf_test_ellipse_rect_rgn(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 7, canvas, font, dc, TEST_START)) return;
  GFX_rgn E = nullptr, B = nullptr, X = nullptr;
  uint8_t del = 0;
  const int32_t square[4] = {100, 100, 150, 150};
  int32_t box[4];
  if (!cht_mf_test_setup(&run, 3458, cht_mf_set_clip_rgn(dc, nullptr, 0, 0))) return;
  cht_mf_test_line_colours(&run, 12, 12);
  cht_mf_test_fill_colours(&run, 10, 10);
  pen_width(&run, 1);

  // Cleared before the creation, as in the blocks below, because the flag decides whether the
  // region is deleted and an old value could decide wrongly.
  del = 0;
  cht_mf_test_check(&run, 3475, cht_mf_create_ellipse_rgn(100, 100, 150, 150, &E, &del), 1);
  cht_mf_test_hold(&run, E);
  cht_mf_test_handle(&run.log, 3475, E, true);
  cht_mf_test_check(&run, 3488, cht_mf_get_rgn_box(E, nullptr, nullptr, nullptr, nullptr), err_of(20, -9));
  cht_mf_test_check(&run, 3499, cht_mf_get_rgn_box(nullptr, &box[0], &box[1], &box[2], &box[3]), err_of(20, -9));
  box_check(&run, 3515, E, square, box, false);
  GFX_rectangle(canvas, int16_t(box[0]), int16_t(box[1]), int16_t(box[2] - box[0]), int16_t(box[3] - box[1]), 0);
  cht_mf_test_check(&run, 3549, cht_mf_fill_rgn(dc, E), 1);
  if (del) {
    cht_mf_test_release(&run, E);
    cht_mf_test_check(&run, 3559, cht_mf_delete_obj(E), 1);
  }
  cht_mf_test_origin(&run, 200, 0);

  del = 0;
  cht_mf_test_check(&run, 3576, cht_mf_create_rect_rgn(100, 100, 150, 150, &B, &del), 1);
  cht_mf_test_hold(&run, B);
  cht_mf_test_handle(&run.log, 3576, B, true);
  box_check(&run, 3587, B, square, box, false);
  GFX_rectangle(canvas, int16_t(box[0]), int16_t(box[1]), int16_t(box[2] - box[0]), int16_t(box[3] - box[1]), 0);
  cht_mf_test_check(&run, 3621, cht_mf_fill_rgn(dc, B), 1);
  if (del) {
    cht_mf_test_release(&run, B);
    cht_mf_test_check(&run, 3631, cht_mf_delete_obj(B), 1);
  }

  del = 0;
  // Only one unit separates top and bottom, 100 and 101, and this very flat ellipse must still be
  // created and filled.
  cht_mf_test_check(&run, 3645, cht_mf_create_ellipse_rgn(100, 100, 200, 101, &E, &del), 1);
  cht_mf_test_hold(&run, E);
  cht_mf_test_handle(&run.log, 3645, E, true);
  cht_mf_test_origin(&run, 400, 0);
  cht_mf_test_check(&run, 3657, cht_mf_fill_rgn(dc, E), 1);
  if (del) {
    cht_mf_test_release(&run, E);
    cht_mf_test_check(&run, 3667, cht_mf_delete_obj(E), 1);
  }

  cht_mf_test_line_colours(&run, 11, 11);
  cht_mf_test_fill_colours(&run, 11, 11);
  cht_mf_test_origin(&run, 0, 0);
  // An empty rectangle is refused with -(2304 + 14) = -2318 and a reversed one, at check 3735,
  // with -2313. The empty ellipse at check 3706 must instead succeed, be filled and be deleted.
  cht_mf_test_check(&run, 3685, cht_mf_create_rect_rgn(0, 0, 0, 0, &X, &del), err_of(9, -14));
  // The region is passed on even though a refusal is expected, so one that is created against
  // expectation is held by the run too.
  cht_mf_test_hold(&run, X);
  E = nullptr;
  cht_mf_test_check(&run, 3706, cht_mf_create_ellipse_rgn(0, 0, 0, 0, &E, &del), 1);
  cht_mf_test_hold(&run, E);
  cht_mf_test_check(&run, 3715, cht_mf_fill_rgn(dc, E), 1);
  cht_mf_test_release(&run, E);
  cht_mf_test_check(&run, 3723, cht_mf_delete_obj(E), 1);
  X = nullptr;
  cht_mf_test_check(&run, 3735, cht_mf_create_rect_rgn(200, 200, 100, 100, &X, &del), err_of(9, -9));
  cht_mf_test_hold(&run, X);
  X = nullptr;
  // The corners are reversed, right and bottom being less than left and top, and the expected code
  // is -(2816 + 9) = -2825.
  cht_mf_test_check(&run, 3754, cht_mf_create_ellipse_rgn(100, 100, 0, 0, &X, &del), err_of(11, -9));
  cht_mf_test_hold(&run, X);
  cht_mf_test_end(&run, TEST_DONE);
}
