// The GFX TEST page's drawing tests on the 8-bit canvas: circles on and off every edge, clears,
// filled rectangles and rectangles with zero sizes, the clip rectangle set empty, oversized and
// negative, the canvas set up afresh, lines pre-clipped to far end points, texts of each kind of
// font and triangles in every vertex order, wholly off the canvas, across its edges and
// collinear. Each starts with the title frame.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "cht_mf_test.h"
#include "cdp_main.h"
#include "gfx_rmdr.h"
#include "gfx_test.h"
#include "res_bank.h"

namespace {

// Draws a ring of test scenes on one shared GFX_ctx, picked by index from a table of functions
// that runs in step with a table of titles. A scene paints the title frame, sets colours, modes or
// tables straight in the context's fields, then calls the GFX routine under test with ordinary,
// zero, negative and far-off arguments. Results are not checked here; what can be seen is what
// lands on the canvas. Because the context is shared, some scenes save fields and put them back,
// while others leave colours, pattern or clip changed for whatever draws next. The line point
// tables serve two scenes and are also handed out through a lookup by point count.
enum : uint16_t { CLR_TITLE = 16, FLAG_CENTRE = 1 };

// Moves the drawing cursor and leaves it wherever GFX_text puts it, and draws in the current
// bg_color and fg_color. A caller that needs its own cursor has to set it again afterwards.
void label(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_CENTRE);
}

void circles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX circle modules");
  // Rows are x, y, radius and the last argument of GFX_circle. Radii of 0, -5 and -5000 are
  // included, as are centres such as 1039 that lie 15 pixels beyond the right edge of a 1024-wide
  // canvas.
  static const int16_t T[31][4] = {
      {120, 10, 1300, 1}, {105, 5, 1300, 0}, {105, 5, 5, 0},    {120, 10, 10, 1},   {0, 10, 10, 1},
      {2000, 20, 10, 1},  {50, 768, 10, 1},  {50, 0, 10, 1},    {1039, 10, 10, 0},  {1039, 10, 10, 1},
      {0, 2000, 0, 1},    {2000, 0, 0, 1},   {205, 105, 1, 0},  {208, 108, 1, 1},   {305, 305, -5, 0},
      {320, 310, -10, 1}, {305, 305, -5000, 0}, {0, 0, -5000, 0}, {-10, 0, 5, 0},  {0, -50, 5, 0},
      {1039, 0, 30, 1},   {1024, 783, 30, 1}, {0, 783, 30, 1},  {1039, 0, 90, 1},   {1024, 783, 90, 1},
      {0, 783, 90, 1},    {1024, 384, 30, 1}, {2000, 200, 30, 1}, {-1, -1, 2, 1},   {-3, 2, 2, 1},
      {2, -3, 2, 1}};
  for (uint16_t k = 0; k < 31; ++k) {
    // The row number doubles as the colour, so neighbouring rows can be told apart: row 4 is
    // outlined in 4 and has fill colour 5.
    c->bg_color = c->fg_color = k;
    c->fill_bg = c->fill_fg = static_cast<uint16_t>(k + 1);
    GFX_circle(c, T[k][0], T[k][1], T[k][2], static_cast<uint32_t>(T[k][3]));
  }
}

void clears(GFX_ctx* c, const uint8_t* font, int32_t) {
  // Runs with the colours the canvas arrived with; the next clear has no background colour and 13
  // in front.
  GFX_clear(c);
  const uint16_t bg = c->bg_color, fg = c->fg_color;
  c->bg_color = GFX_NONE;
  c->fg_color = 13;
  GFX_clear(c);
  static uint8_t px[25];
  GFX_bm bm = {px, 5, 5, 8, 0, 5};
  GFX_ctx small;
  GFX_init_ctx(&small, &bm, 1);
  small.bg_color = small.fg_color = 13;
  GFX_clear(&small);
  c->bg_color = bg, c->fg_color = fg;
  // Comes last in this test because the clears would wipe out a title drawn before them.
  gfx_test_title(c, font, "Testing GFX_clear.c module");
}

void fill_rects(GFX_ctx* c, const uint8_t* font, int32_t) {
  gfx_test_title(c, font, "Testing GFX_fill_rect.c module");
  // Four words are given, so the other 28 are zero.
  static const uint32_t PATTERN[32] = {0xAAAAAAAAu, 0x55555555u, 0xAAAAAAAAu, 0x55555555u};
  const uint16_t mode = c->fill_mode;
  const uint32_t* pat = c->pattern;
  // Has to follow the title call, which leaves both fill colours at 0.
  c->fill_bg = 11, c->fill_fg = 13;
  // Rows are x, y, width, height. The first three cover both sizes zero, width zero and height
  // zero; the last three are the same 50 x 50 square in different fill modes.
  const int16_t R[6][4] = {{20, 200, 0, 0}, {80, 200, 0, 50}, {140, 200, 50, 0}, {200, 200, 50, 50}, {260, 200, 50, 50},
                           {320, 200, 50, 50}};
  for (int i = 0; i < 6; ++i) {
    // Squares 1 to 4 use the fill mode the canvas came with, the fifth uses mode 2, and the sixth
    // mode 1 with the pattern above.
    if (i == 4) c->fill_mode = 2;
    if (i == 5) c->fill_mode = 1, c->pattern = PATTERN;
    GFX_fill_rect(c, R[i][0], R[i][1], R[i][2], R[i][3]);
  }
  c->fill_mode = mode, c->pattern = pat;
  c->bg_color = 0, c->fg_color = CLR_TITLE;
  const char* n[6] = {"1", "2", "3", "4", "5", "6"};
  // Adding 25 centres each number over a 50-pixel box: the box at x = 20 gets its number at x =
  // 45, above the row that starts at y = 200.
  for (int i = 0; i < 6; ++i) label(c, font, n[i], static_cast<int16_t>(R[i][0] + 25), 145);
}

void line_limits(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX line drawing limits and pre-clipping");
  const int16_t ox = c->org_x, oy = c->org_y;
  // With the origin at zero the table's numbers are the coordinates under test. Another origin
  // would shift them off the limit values, such as 16384 and -16385, that they are chosen to hit.
  c->org_x = c->org_y = 0;
  // Rows are start x, start y, end x, end y. The first four start on the canvas and run far out;
  // the last four start far out and end on it.
  const int16_t L[8][4] = {{500, 500, -5000, -16385}, {600, 600, 5000, 16384}, {600, 500, 16384, -5000},
                           {500, 600, -16385, 5000},  {24574, -24576, 600, 500}, {24574, 24574, 600, 600},
                           {-24576, 24574, 500, 600}, {-24576, -24576, 500, 500}};
  for (int i = 0; i < 8; ++i) {
    // A second colour separates the lines that come in from the ones that go out.
    if (i == 4) c->bg_color = 0, c->fg_color = 11;
    // Setting the cursor for each row keeps the lines independent; otherwise a line would start
    // from the cursor the one before it left.
    c->cur_x = L[i][0], c->cur_y = L[i][1];
    GFX_line_to(c, L[i][2], L[i][3], 1);
  }
  c->org_x = ox, c->org_y = oy;
}

void rectangles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_rectangle.c module");
  c->bg_color = 0, c->fg_color = 16;
  c->fill_bg = 11, c->fill_fg = 13;
  // Rows are x, y, width, height, flags. Boxes 1 to 3 have a zero size; boxes 4 to 8 are 50 x 50
  // with flags 0, 1, 3, 0 and 2, so each of the four flag values meets a full-sized box.
  const int16_t R[8][5] = {{20, 200, 0, 0, 0},    {80, 200, 0, 50, 0},   {140, 200, 50, 0, 0}, {200, 200, 50, 50, 0},
                           {260, 200, 50, 50, 1}, {320, 200, 50, 50, 3}, {380, 200, 50, 50, 0}, {440, 200, 50, 50, 2}};
  const char* n[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  for (int i = 0; i < 8; ++i) {
    GFX_rectangle(c, R[i][0], R[i][1], R[i][2], R[i][3], static_cast<uint32_t>(R[i][4]));
    label(c, font, n[i], static_cast<int16_t>(R[i][0] + 25), 145);
  }
}

void clips(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_set_clip.c module");
  // The fields are read here as top, left, height, width, but GFX_set_clip takes left, top, width,
  // height. Keep the two orders apart when changing the save or the restore.
  const int16_t t = c->clip_top, l = c->clip_left, h = c->clip_height, w = c->clip_width;
  const int16_t C[7][4] = {{0, 0, 0, 0},   {2000, 0, 0, 0}, {0, 2000, 0, 0}, {800, 0, 800, 0},
                           {0, 400, 0, 400}, {-100, 0, 0, 0}, {0, -100, 0, 0}};
  // Nothing is drawn between the calls, so this exercises only the setting of the rectangle.
  // Several rows have zero width, zero height or both, and some start at 2000 or -100.
  for (const auto& r : C) GFX_set_clip(c, r[0], r[1], r[2], r[3]);
  GFX_set_clip(c, l, t, w, h);
}

void setup(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_setup.c module");
  // Sets the live context up again on the bitmap it already has, so later drawing still goes to
  // the same canvas. The title is drawn first, with the settings from before the call.
  GFX_init_ctx(c, c->bm, 1);
}

void texts(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_text.c module");
  // May be null, which is why both uses of this font below are guarded.
  const uint8_t* vec = FNT_get_fnt_hdr(16);
  // A whole font header of no kind that either text takes: its kind bytes are 0xEE.
  static const uint8_t bad_font[64] = {0xEE, 0xEE, 0xEE, 0xEE};
  // The returned widths are not used; the calls are there to take the width routine through a font
  // of unknown kind and through the page's own font.
  GFX_text_width(bad_font, "testing", 0);
  GFX_text_width(font, "testing", 0);
  c->cur_x = 300, c->cur_y = 110;
  if (vec) GFX_text(c, vec, "can't use a vector font here", 0, 2);
  GFX_text(c, font, "", 0, 2);
  c->bg_color = 13, c->fg_color = 12;
  // The strings name the flag each line is drawn with. Values 0 to 3 vary the justification and 4
  // and 8 the blanking; value 0 appears twice, once for each group.
  const struct {
    const char* t;
    uint32_t flags;
  } lines[] = {{"GFX_RIGHT_JST", 0}, {"GFX_CENTER", 1}, {"GFX_LEFT_JST", 2}, {"GFX_<INV>_JST", 3}, {"GFX_NO_BLANK", 0},
               {"GFX_BG_FILL_BLANK", 4}, {"GFX_<INV>_BLANK", 8}};
  int16_t y = 150;
  for (const auto& l : lines) {
    // Every line is anchored at x = 300, so the justifications can be compared against one
    // vertical. The seven lines sit at y = 150, 190 and so on down to 390.
    c->cur_x = 300, c->cur_y = y;
    GFX_text(c, font, l.t, 0, l.flags);
    y = static_cast<int16_t>(y + 40);
  }
  // The reverse of the earlier mismatch: the stroke routine is given the page font, then the
  // invalid header. The real vector font follows only if it was found.
  GFX_stroke_text(c, font, "can't use a raster font here", 0, 256);
  GFX_stroke_text(c, bad_font, "can't use an invalid font here", 0, 256);
  if (vec) {
    c->cur_x = 600, c->cur_y = 400;
    c->bg_color = 11, c->fg_color = 10;
    // The cast wraps -8190 to 57346, the same 16 bits read as unsigned.
    GFX_stroke_text(c, vec, "ABC 123", static_cast<uint16_t>(-8190), 256);
  }
}

void triangles(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, "Testing GFX_triangle.c module");
  // Each row is three x, y pairs. Rows 1 to 6 are one shape with its vertices in all six orders,
  // and row 7 is its mirror image. Rows 8 to 11 lie wholly above, below, left and right of the
  // canvas, and rows 12 to 19 cross its top, bottom and side edges. The last two have all three
  // points on one horizontal and one vertical line.
  static const int16_t T[21][6] = {
      {60, 60, 70, 140, 130, 100},     {160, 60, 230, 100, 170, 140},    {270, 140, 260, 60, 330, 100},
      {370, 140, 430, 100, 360, 60},   {530, 100, 470, 140, 460, 60},    {630, 100, 560, 60, 570, 140},
      {670, 100, 740, 60, 730, 140},   {670, -300, 660, -340, 730, -260}, {670, 1300, 660, 1260, 730, 1340},
      {-530, 100, -460, 60, -470, 140}, {1470, 100, 1540, 60, 1530, 140}, {670, -20, 740, -60, 730, 20},
      {670, 20, 740, -20, 730, 60},    {670, 760, 740, 720, 730, 800},   {670, 780, 740, 740, 730, 820},
      {-30, 100, 40, 60, 30, 140},     {1030, 100, 960, 60, 970, 140},   {30, 200, -40, 160, -30, 240},
      {970, 200, 1040, 160, 1030, 240}, {60, 300, 70, 300, 130, 300},    {200, 330, 200, 300, 200, 270}};
  for (const auto& t : T) GFX_triangle(c, t);
}


// A 16-row byte pattern as the canvas's 32 pattern words.
void set_pattern(GFX_ctx* c, const uint8_t rows[16], uint32_t words[32]) {
  // The multiplication copies the byte into all four bytes of the word, so 0x81 becomes
  // 0x81818181. Words 16 to 31 repeat the 16 rows.
  for (int r = 0; r < 32; ++r) words[r] = 0x01010101u * rows[r % 16];
  // The context keeps only this pointer, so the words must live as long as the pattern stays set.
  c->pattern = words;
}

void ellipse_arcs(GFX_ctx* c, const uint8_t* font, int32_t) {
  // The arcs are drawn in the upper rows only. The clip is set back at the end: left in force it
  // would hide the region requirement test's result line below it.
  const int16_t ct = c->clip_top, cl = c->clip_left, ch = c->clip_height, cw = c->clip_width;
  // Set before the title call, so the title frame is drawn under this clip too.
  GFX_set_clip(c, 0, 0, 1024, 390);
  gfx_test_title(c, font, gfx_test_titles[0]);
  const uint16_t mode = c->line_mode;
  const uint32_t* dashes = c->dashes;
  c->line_mode = 2;
  // Start and end points for the first eight boxes, on or near the outline and working round it.
  // They already include the 10 pixels by which each box slides down: pair 2 has y = 121, just
  // inside the top edge of box 2 at y = 120.
  static const int16_t PAIRS[8][4] = {{20, 148, 20, 153},   {36, 123, 30, 130},   {79, 121, 61, 121},   {111, 151, 106, 145},
                                      {120, 196, 120, 184}, {98, 241, 105, 236}, {61, 259, 79, 259},   {33, 254, 40, 260}};
  // The first sixteen entries are every width and height from 1 to 4 combined; the last returns to
  // 1 x 1.
  static const int16_t PENS[17][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3},
                                      {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4}, {1, 1}};
  // Boxes 0 to 7 slide down the left side, 8 to 15 stand in a row to the right, and the last has
  // equal start and end points.
  for (int k = 0; k < 17; ++k) {
    int16_t b[4], p[4];
    if (k < 8) {
      const int16_t dy = static_cast<int16_t>(10 * k);
      b[0] = 20, b[1] = static_cast<int16_t>(100 + dy), b[2] = 120, b[3] = static_cast<int16_t>(200 + dy);
      memcpy(p, PAIRS[k], sizeof p);
    } else if (k < 16) {
      const int j = k - 8;
      // The second set reuses the pairs, so dy takes out the slide they contain while dx moves
      // them along with the box. For j = 2, dx is 330 and dy is -20: the box starts at (350, 100)
      // and the first point (79, 121) becomes (409, 101).
      const int16_t dx = static_cast<int16_t>(110 + 110 * j), dy = static_cast<int16_t>(-10 * j);
      b[0] = static_cast<int16_t>(20 + dx), b[1] = 100, b[2] = static_cast<int16_t>(120 + dx), b[3] = 200;
      for (int i = 0; i < 4; i += 2) p[i] = static_cast<int16_t>(PAIRS[j][i] + dx), p[i + 1] = static_cast<int16_t>(PAIRS[j][i + 1] + dy);
    } else {
      b[0] = 300, b[1] = 250, b[2] = 400, b[3] = 350;
      p[0] = p[2] = 300, p[1] = p[3] = 300;
    }
    c->bg_color = c->fg_color = static_cast<uint16_t>(8 + k);
    c->fill_bg = c->fill_fg = static_cast<uint16_t>(9 + k);
    c->pen_width = PENS[k][0], c->pen_height = PENS[k][1];
    GFX_draw_ellipse_arc(c, b[0], b[1], b[2], b[3], p[0], p[1], p[2], p[3]);
  }
  c->pen_width = c->pen_height = 1;
  static const uint8_t CROSS[16] = {0x81, 0x81, 0x81, 0x81, 0x42, 0x42, 0x42, 0x42,
                                    0x24, 0x24, 0x24, 0x24, 0x18, 0x18, 0x18, 0x18};
  // Static because the pattern is not put back at the end, so the context still points at these
  // words after the return.
  static uint32_t words[32];
  set_pattern(c, CROSS, words);
  c->line_mode = 0;
  c->bg_color = 13, c->fg_color = 12;
  c->fill_bg = 2, c->fill_fg = 10;
  // Start and end are the same point, just above the middle of the box's left side.
  GFX_draw_ellipse_arc(c, 100, 300, 200, 400, 100, 348, 100, 348);
  c->line_mode = mode;
  c->dashes = dashes;
  c->dash_phase = 0;
  // Two inverted boxes: here the right edge, 0, is left of the left edge, 100, and in the next
  // call the bottom edge, 0, is above the top edge, 300.
  GFX_draw_ellipse_arc(c, 100, 300, 0, 400, 100, 348, 100, 348);
  GFX_draw_ellipse_arc(c, 100, 300, 200, 0, 100, 348, 100, 348);
  GFX_set_clip(c, cl, ct, cw, ch);
}

void clip_aparms(GFX_ctx* c, const uint8_t* font, int32_t) {
  gfx_test_title(c, font, gfx_test_titles[10]);
  // Copies the fields, pointers included, but not the pixels or tables they point to.
  const GFX_ctx saved = *c;
  GFX_clip_aparms(c);
  // Applies one change, runs the routine, then puts every field back, so that a case does not
  // inherit the spans and clip of the case before it.
  auto once = [&](auto set) {
    set();
    GFX_clip_aparms(c);
    *c = saved;
  };
  // The cases place the span against the clip in turn: above it (50 against a top of 100), right
  // of it (50 against 10 + 10), too long for it across (100 against a width of 20), below it, and
  // too long for it downwards.
  once([&] { c->span_y = 50, c->clip_top = 100; });
  once([&] { c->span_x = 50, c->clip_left = 10, c->clip_width = 10; });
  once([&] { c->span_x = 20, c->clip_left = 20, c->clip_width = 20, c->span_hlen = 100; });
  once([&] { c->span_y = 50, c->clip_top = 10, c->clip_height = 10; });
  once([&] { c->span_y = 20, c->clip_top = 20, c->clip_height = 20, c->span_vlen = 100; });
}

void fill_rareas(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[12]);
  c->bg_color = c->fg_color = 12;
  c->fill_bg = c->fill_fg = 10;
  // No size is passed, only a position: first the canvas corner, then one point far to the right
  // and one far below.
  GFX_fill_rarea(c, 0, 0);
  GFX_fill_rarea(c, 2000, 0);
  GFX_fill_rarea(c, 0, 2000);
  static const uint8_t CHECK[16] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33,
                                    0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
  // Must outlive the call, since the context is left pointing at this pattern.
  static uint32_t words[32];
  set_pattern(c, CHECK, words);
  GFX_fill_rarea(c, 50, 100);
  // With all four colours none, the calls from here on have no colour to draw with, whatever the
  // mode or clip.
  c->bg_color = c->fg_color = c->fill_bg = c->fill_fg = GFX_NONE;
  GFX_fill_rarea(c, 150, 200);
  c->line_mode = 2;
  GFX_fill_rarea(c, 250, 300);
  // The clip's origin moved to (300, 300), its far edges where they were.
  GFX_set_clip(c, 300, 300, static_cast<int16_t>(c->clip_left + c->clip_width - 300),
               static_cast<int16_t>(c->clip_top + c->clip_height - 300));
  // The same position as the first patterned call, but now left of and above the clip's origin.
  GFX_fill_rarea(c, 50, 100);
  // The pattern, the colours none, line mode 2 and the moved clip stay for the tests that follow.
}


void fill_polygons(GFX_ctx* c, const uint8_t* font, int32_t) {
  gfx_test_title(c, font, gfx_test_titles[11]);
  // Scratch memory for the polygon routine, passed together with its size. Keep the two in step if
  // the array changes.
  alignas(8) static uint8_t work[88];
  c->fill_bg = 11, c->fill_fg = 13;
  // The last point repeats the first, so these four points describe a closed triangle.
  const int16_t quad[8] = {20, 300, 20, 250, 70, 293, 20, 300};
  GFX_fill_polygon(c, 4, quad, sizeof work, work);
  // Edge cases with the same data: a single point, then a workspace declared to have no bytes.
  GFX_fill_polygon(c, 1, quad, sizeof work, work);
  GFX_fill_polygon(c, 4, quad, 0, work);
  // Six of the ten points far outside what the drawing coordinates reach.
  const int16_t ten[20] = {100, 300, 32000, 310, 150, 350, -32000, 360, 120, 400,
                           32767, -32768, 200, 420, -32768, 32767, 180, 300, 30000, 30000};
  GFX_fill_polygon(c, 10, ten, sizeof work, work);
  // Three quadrilaterals against the canvas height: wholly above it, running from above the top to
  // below the bottom (-120 to 900), and crossing just the top edge.
  const int16_t above[8] = {300, -100, 350, -120, 380, -60, 310, -50};
  const int16_t through[8] = {400, -100, 450, -120, 480, 900, 410, 880};
  const int16_t crossing[8] = {500, -40, 550, -60, 580, 40, 510, 60};
  for (const int16_t* q : {above, through, crossing}) GFX_fill_polygon(c, 4, q, sizeof work, work);
  const uint16_t colours[4] = {14, 12, 11, 15};
  // Each run lays 100 overlapping quadrilaterals one pixel further right and down each time. Runs
  // start 90 pixels apart, at 600, 690, 780 and 870; the furthest corner reaches x = 870 + 99 + 40
  // = 1009, still inside a 1024-wide canvas.
  for (int run = 0; run < 4; ++run) {
    c->fill_bg = c->fill_fg = colours[run];
    for (int16_t i = 0; i < 100; ++i) {
      const int16_t x = static_cast<int16_t>(600 + 90 * run + i), y = static_cast<int16_t>(400 + i);
      const int16_t q[8] = {x, y, static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 5),
                            static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 40), static_cast<int16_t>(x - 5),
                            static_cast<int16_t>(y + 30)};
      GFX_fill_polygon(c, 4, q, sizeof work, work);
    }
  }
  c->fill_bg = c->fill_fg = 10;
  // Three points share y = 100 and the fourth is at 101, so the shape is almost without height.
  const int16_t flat[8] = {100, 100, 150, 100, 200, 100, 250, 101};
  GFX_fill_polygon(c, 4, flat, sizeof work, work);
}


// The line test's point tables (x, y pairs): a zigzag of 14, one point, a star of 20 crossing
// itself, a spiral of 19 and a walk of 28 with points far off the canvas.
const int16_t LINE14[28] = {0, 0, 20, 60, 40, 0, 60, 60, 80, 0, 100, 60, 120, 0,
                            140, 60, 160, 0, 180, 60, 200, 0, 220, 60, 240, 0, 260, 60};
const int16_t LINE1[2] = {130, 30};
const int16_t LINE20[40] = {100, 0,   130, 70,  200, 70,  145, 110, 170, 190, 100, 140, 30,  190,
                            55,  110, 0,   70,  70,  70,  100, 0,   100, 190, 0,   95,  200, 95,
                            30,  20,  170, 170, 170, 20,  30,  170, 100, 95,  100, 0};
const int16_t LINE19[38] = {100, 100, 110, 100, 110, 110, 90,  110, 90,  80,  130, 80,  130, 130, 70,  130,
                            70,  60,  150, 60,  150, 150, 50,  150, 50,  40,  170, 40,  170, 170, 30,  170,
                            30,  20,  190, 20,  190, 190};
// The far values leave room for the origins used with this table: 30000 + 350 = 30350 still fits
// in an int16_t.
const int16_t LINE28[56] = {0,    0,    50,  20,  100, -30000, 150, 40,  200, 10,   250, 30000, 300, 60,
                            -30000, 80, 350, 90,  400, 30,  450, 120,  30000, 100, 500, 50,   550, 130,
                            600,  20,   650, 140, 700, -5,  750, 150,  800, 0,   850, 160,  900, 10,
                            950,  170,  1000, 20, 1023, 180, 2000, 2000, 0, 190,  1023, 0,   0,   0};

void lines(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[14]);
  const int16_t ox = c->org_x, oy = c->org_y;
  c->org_x = 0, c->org_y = 100;
  // The count is in points, half the number of values in the table; a larger one would read past
  // its end.
  GFX_polyline(c, 14, LINE14, 2);
  GFX_polyline(c, 1, LINE1, 0);
  c->org_x = 300;
  GFX_polyline(c, 20, LINE20, 2);
  c->org_x = 600;
  GFX_polyline(c, 19, LINE19, 0);
  c->org_x = 0, c->org_y = 350;
  // GFX_line_to starts from the cursor, unlike the polylines above, which are handed whole tables.
  // The cursor is set only once, so the second and third figures begin from wherever the one
  // before left it.
  c->cur_x = c->cur_y = 0;
  for (int i = 0; i < 28; ++i) GFX_line_to(c, LINE28[2 * i], LINE28[2 * i + 1], 0);
  c->org_x = 300;
  for (int i = 0; i < 20; ++i) GFX_line_to(c, LINE20[2 * i], LINE20[2 * i + 1], 0);
  c->org_x = 600;
  for (int i = 0; i < 19; ++i) GFX_line_to(c, LINE19[2 * i], LINE19[2 * i + 1], 0);
  c->org_x = ox, c->org_y = oy;
}


// Test 15's vertex markers, each in its own fill colours, the canvas's put back after it.
void mark_square(GFX_ctx* c, int16_t x, int16_t y) {
  const uint16_t bg = c->fill_bg, fg = c->fill_fg;
  c->fill_bg = c->fill_fg = 15;
  // Starting 2 pixels back centres the 5 x 5 square on the point: for x = 60 it covers 58 to 62.
  GFX_fill_rect(c, int16_t(x - 2), int16_t(y - 2), 5, 5);
  c->fill_bg = bg, c->fill_fg = fg;
}

void mark_disc(GFX_ctx* c, int16_t x, int16_t y) {
  const uint16_t bg = c->fill_bg, fg = c->fill_fg;
  c->fill_bg = c->fill_fg = 10;
  GFX_fill_disc(c, x, y, 3);
  c->fill_bg = bg, c->fill_fg = fg;
}

// Draws from the current cursor to the first point and on through the rest, so the caller decides
// where the figure starts. The table must hold 2 * n values.
void line_to_pass(GFX_ctx* c, const int16_t* points, int32_t n) {
  for (int32_t i = 0; i < n; ++i) GFX_line_to(c, points[2 * i], points[2 * i + 1], 0);
}

// Test 14's lines moved right by 10, with a vertex marker for some of them; the marker is taken
// off after each use.
void line_fx(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[15]);
  const int16_t ox = c->org_x, oy = c->org_y;
  c->org_x = 10, c->org_y = 100;
  c->vertex = mark_square;
  GFX_polyline(c, 14, LINE14, 2);
  GFX_polyline(c, 1, LINE1, 0);
  // The star is drawn without markers here and again in the line-by-line pass, which gives a plain
  // figure beside the marked ones.
  c->vertex = nullptr;
  c->org_x = 310;
  GFX_polyline(c, 20, LINE20, 2);
  c->org_x = 610;
  c->vertex = mark_disc;
  GFX_polyline(c, 19, LINE19, 0);
  c->vertex = nullptr;
  c->org_x = 10, c->org_y = 350;
  c->cur_x = c->cur_y = 0;
  c->vertex = mark_disc;
  line_to_pass(c, LINE28, 28);
  c->vertex = nullptr;
  c->org_x = 310;
  line_to_pass(c, LINE20, 20);
  c->org_x = 610;
  c->vertex = mark_square;
  line_to_pass(c, LINE19, 19);
  // The context outlives this test, so a marker left set would also be applied to lines drawn
  // later.
  c->vertex = nullptr;
  c->org_x = ox, c->org_y = oy;
}

void points_and_pens(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[22]);
  // Taken after the title, so the restore at the end returns to the state the title call left.
  const GFX_ctx saved = *c;
  static const uint8_t DOTS[16] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,
                                   0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  static uint32_t words[32];
  // One dash word for each parallel stroke of the widest line drawn here (5 pixels).
  static const uint32_t DASH[5] = {0xF0F0F0F0u, 0xF0F0F0F0u, 0xF0F0F0F0u, 0xF0F0F0F0u, 0xF0F0F0F0u};
  set_pattern(c, DOTS, words);
  c->dashes = DASH;
  c->line_mode = 3;
  c->bg_color = 13, c->fg_color = 12;
  // One point beyond each side of the canvas: left, top, right and bottom.
  for (auto [x, y] : {std::pair<int16_t, int16_t>{-300, 300}, {300, -300}, {2000, 300}, {300, 2000}}) GFX_xypt(c, x, y);
  // This square and the next are centred on the top left and bottom right corners (979 + 45 =
  // 1024, 723 + 45 = 768), so about a quarter of each is on the canvas. The two after them lie
  // wholly outside.
  GFX_rectangle(c, -45, -45, 90, 90, 0);
  GFX_rectangle(c, 979, 723, 90, 90, 0);
  GFX_rectangle(c, -90, -90, 60, 60, 0);
  GFX_rectangle(c, 1200, 800, 60, 60, 0);
  c->fill_mode = 1;
  GFX_fill_disc(c, 0, 0, 30);
  GFX_fill_disc(c, 1024, 768, 30);
  c->line_mode = 4;
  // Its x range crosses the right edge, but its y range ends at -30, so it is outside all the
  // same.
  GFX_rectangle(c, 1020, -90, 60, 60, 0);
  GFX_rectangle(c, -90, 800, 60, 60, 0);
  // Each mode gets a column 100 pixels wide, with a disc, a point, and a thin and a thick square
  // below one another. The same number serves as fill mode and line mode.
  const uint16_t modes[6] = {1, 3, 0, 2, 4, 5};
  for (int i = 0; i < 6; ++i) {
    const int16_t x = static_cast<int16_t>(100 + 100 * i);
    c->fill_mode = c->line_mode = modes[i];
    c->fill_bg = 11, c->fill_fg = 13;
    GFX_fill_disc(c, x, 100, 30);
    GFX_xypt(c, x, 400);
    GFX_rectangle(c, static_cast<int16_t>(x - 30), 170, 60, 60, 0);
    // The dash table has five words for this width; a wider line in a dashed mode would need a
    // longer table.
    c->line_width = 5;
    GFX_rectangle(c, static_cast<int16_t>(x - 30), 270, 60, 60, 0);
    c->line_width = 1;
  }
  // Leaves just the background colours set, to see the patterned fill and dashed lines with no
  // foreground.
  c->fill_bg = 2, c->fill_fg = GFX_NONE, c->bg_color = 13, c->fg_color = GFX_NONE;
  c->fill_mode = 1, c->line_mode = 3;
  GFX_fill_disc(c, 150, 500, 30);
  GFX_circle(c, 250, 500, 30, 1);
  GFX_rectangle(c, 320, 470, 60, 60, 1);
  c->fill_bg = 11, c->fill_fg = 13, c->bg_color = 13, c->fg_color = 12;
  for (uint16_t mode : {5, 1}) {
    c->fill_mode = c->line_mode = mode;
    const int16_t y = static_cast<int16_t>(mode == 5 ? 600 : 650);
    // Zero length, then 40 pixels each way from the same start. Mode 5 is drawn at y = 600 and
    // mode 1 at y = 650.
    for (int16_t len : {0, 40, -40}) {
      GFX_hspan_default(c, 500, y, len);
      GFX_hrun(c, 600, y, len);
      GFX_vrun(c, 700, y, len);
    }
  }
  // Held back from the restore: putting the old dirty value back with the other fields would lose
  // any change made by the drawing here.
  const uint8_t dirty = c->dirty;
  *c = saved;
  c->dirty = dirty;
}


// The arc test's 73 rows {x, y, radius, start word, end x, end y}: a grid of centres with radii
// from 5 to 77, the four start words in turn, end points round each centre.
struct arc_row {
  int16_t x, y, r;
  uint32_t word;
  int16_t ex, ey;
};
// Fills the table on the first call and returns the same static rows afterwards. Callers get it
// read-only, which is why the arc test alters a copy.
const arc_row* arc_table() {
  static arc_row t[73];
  static bool made = false;
  if (!made) {
    static const int16_t dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int i = 0; i < 73; ++i) {
      // Nine columns 110 apart and rows 80 apart; the 73rd entry starts a ninth row at (60, 760).
      const int16_t x = static_cast<int16_t>(60 + 110 * (i % 9)), y = static_cast<int16_t>(120 + 80 * (i / 9));
      const int16_t r = static_cast<int16_t>(5 + i);
      // The radius stored is r % 40 + 5, which stays within 5 to 44, while the end point is placed
      // with the full r. For i = 35, r is 40: the centre is (940, 360), the radius 5, the word 3
      // and the end point (900, 400).
      t[i] = {x, y, static_cast<int16_t>(r % 40 + 5), static_cast<uint32_t>(i % 4),
              static_cast<int16_t>(x + dirs[i % 8][0] * r), static_cast<int16_t>(y + dirs[i % 8][1] * r)};
    }
    made = true;
  }
  return t;
}

void arcs(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[6]);
  c->cur_x = c->cur_y = 0;
  const arc_row* t = arc_table();
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 73; ++i) {
      arc_row a = t[i];
      // Mirrors centre and end point across the diagonal, so (60, 760) becomes (760, 60) with the
      // same radius.
      if (pass == 1) std::swap(a.x, a.y), std::swap(a.ex, a.ey);
      // Moves the centre far off the canvas and makes the radius negative (10 becomes -9990), with
      // the end point left where it was.
      if (pass == 2) {
        a.x = static_cast<int16_t>(a.x - 10000), a.y = static_cast<int16_t>(a.y - 10000);
        a.r = static_cast<int16_t>(a.r - 10000);
      }
      GFX_arc(c, a.x, a.y, a.r, a.word, a.ex, a.ey);
    }
  // One fixed arc whose end point alone changes. The loops below move it along the canvas edges
  // and then diagonally from (512, 384) up to (-255, -383), 4096 arcs in all.
  auto sweep = [&](int16_t ex, int16_t ey) { GFX_arc(c, 600, 600, 50, 1, ex, ey); };
  for (int16_t x = 0; x < 1024; ++x) sweep(x, 0);
  for (int16_t y = 0; y < 768; ++y) sweep(0, y);
  for (int16_t x = 0; x < 768; ++x) sweep(x, 768);
  for (int16_t y = 0; y < 768; ++y) sweep(1024, y);
  for (int16_t i = 0; i < 768; ++i) sweep(static_cast<int16_t>(512 - i), static_cast<int16_t>(384 - i));
  const uint16_t mode = c->line_mode;
  const uint32_t* dashes = c->dashes;
  // One dash word for each parallel stroke of a line up to 5 pixels wide.
  static const uint32_t DASH[5] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  c->line_mode = 4;
  c->dashes = DASH;
  for (int i = 0; i < 73; ++i) GFX_arc(c, t[i].x, t[i].y, t[i].r, t[i].word, t[i].ex, t[i].ey);
  c->line_mode = mode;
  c->dashes = dashes;
}


// The bit-block test's sources: a 64 x 5 band of 16 colours, a 5 x 5 square with a transparent
// centre value, an 8 x 8 arrow; and two colour maps (every value to another index; in the second
// value 0 is not drawn).
struct blt_sources {
  uint8_t s1[64 * 5], s2[5 * 5], s3[8 * 8];
  uint16_t m1[256], m2[256];
  // These headers point into the arrays above, so a copy of the struct would still refer to the
  // first one's pixels.
  GFX_bm b1, b2, b3;
};
blt_sources* blt_src() {
  static blt_sources b;
  static bool made = false;
  if (!made) {
    // Each value is 4 pixels wide: columns 0 to 3 hold 0, and columns 60 to 63 hold 15.
    for (int i = 0; i < 64 * 5; ++i) b.s1[i] = static_cast<uint8_t>((i % 64) / 4);
    for (int i = 0; i < 25; ++i) b.s2[i] = static_cast<uint8_t>(i == 12 ? 0 : 1 + i % 3);
    // Row y has y + 1 pixels set from the left, valued 5, 6 or 7 by row. The shape and its row
    // colours together make each turn or mirroring look different.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) b.s3[y * 8 + x] = static_cast<uint8_t>(x <= y ? 5 + y % 3 : 0);
    for (int i = 0; i < 256; ++i) {
      // Rotates values within 20 indices: 0 becomes 8, 11 becomes 19 and 12 becomes 0.
      b.m1[i] = static_cast<uint16_t>((i + 8) % 20);
      b.m2[i] = i == 0 ? 0x8000 : static_cast<uint16_t>(10 + i % 8);
    }
    // The header takes rows before columns, and its last field equals the width.
    b.b1 = {b.s1, 5, 64, 8, 0, 64};
    b.b2 = {b.s2, 5, 5, 8, 0, 5};
    b.b3 = {b.s3, 8, 8, 8, 0, 8};
    made = true;
  }
  return &b;
}

void bitblts(GFX_ctx* c, const uint8_t* font, int32_t) {
  cht_mf_test_show_title(c, font, gfx_test_titles[7]);
  blt_sources* b = blt_src();
  const uint16_t* cmap = c->cmap;
  c->cur_x = 0, c->cur_y = 102;
  c->bg_color = 0, c->fg_color = 9;
  // Drawn first so the blocks land on it. A 5-row block at y = 100 has its middle row at y = 102,
  // where an undrawn centre pixel lets the line show.
  GFX_line_to(c, 1024, 102, 0);
  c->cmap = b->m1;
  GFX_blt_bm(c, &b->b1, 0, 0, 100, 100, 64, 5);
  // Skipping 8 source columns leaves 64 - 8 = 56, so the width shrinks with the offset to stay
  // inside the source. The calls with offsets 16 and 4 follow the same sum.
  GFX_blt_bm(c, &b->b1, 8, 0, 108, 110, 56, 5);
  c->cmap = nullptr;
  GFX_blt_bm(c, &b->b2, 0, 0, 200, 100, 5, 5);
  GFX_blt_bm(c, &b->b3, 0, 0, 300, 100, 8, 8);
  GFX_blt_bm(c, &b->b3, 0, 0, 310, 100, 8, 8);
  // Into small canvases of their own, then those onto the page.
  static uint8_t l4[4 * 4], l8[8 * 5], l9[9 * 8];
  GFX_bm bm4 = {l4, 4, 4, 8, 0, 4}, bm8 = {l8, 5, 8, 8, 0, 8}, bm9 = {l9, 8, 9, 8, 0, 9};
  GFX_ctx small;
  GFX_init_ctx(&small, &bm4, 1);
  // A 5 x 5 source into a 4 x 4 canvas, so one row and one column do not fit.
  GFX_blt_bm(&small, &b->b2, 0, 0, 0, 0, 5, 5);
  GFX_blt_bm(c, &bm4, 0, 0, 400, 100, 4, 4);
  c->cmap = b->m2;
  GFX_blt_bm(c, &b->b2, 0, 0, 500, 100, 5, 5);
  c->cmap = b->m1;
  // Even the 64-pixel band ends at x = -36 from here, so this block and the two after it lie
  // wholly left of the canvas.
  GFX_blt_bm(c, &b->b1, 0, 0, -100, 100, 64, 5);
  c->cmap = b->m2;
  GFX_blt_bm(c, &b->b2, 0, 0, -100, 100, 5, 5);
  c->cmap = nullptr;
  GFX_blt_bm(c, &b->b3, 0, 0, -100, 100, 8, 8);
  GFX_init_ctx(&small, &bm8, 1);
  // Set after the setup call, which prepares the context afresh for another bitmap.
  small.cmap = b->m1;
  GFX_blt_bm(&small, &b->b1, 0, 0, 0, 0, 64, 5);
  GFX_init_ctx(&small, &bm9, 1);
  small.cmap = b->m2;
  GFX_blt_bm(&small, &b->b2, 0, 0, 0, 0, 5, 5);
  c->cmap = b->m2;
  // The pixels were already mapped on the way into the small canvas and are mapped again here: a
  // source value of 1 became 11 and now becomes 10 + 11 % 8 = 13.
  GFX_blt_bm(c, &bm9, 0, 0, 100, 200, 9, 8);
  c->cmap = b->m1;
  GFX_blt_bm(c, &b->b1, 8, 0, 100, 200, 56, 5);
  GFX_blt_bm(c, &b->b1, 16, 0, 200, 200, 48, 5);
  c->cmap = b->m2;
  GFX_blt_bm(c, &b->b2, 4, 0, 300, 200, 1, 5);
  c->cmap = nullptr;
  GFX_blt_bm(c, &b->b2, 4, 0, 400, 200, 1, 5);
  // Turned and mirrored copies, without and with a colour map.
  for (int row = 0; row < 2; ++row) {
    c->cmap = row ? b->m2 : nullptr;
    // i / 4 and i % 4 give each pair of the last two arguments once, two values by four, in a row
    // of eight copies 20 pixels apart.
    for (int i = 0; i < 8; ++i)
      GFX_blt_bm_xfrm(c, &b->b3, 0, 0, 8, 8, static_cast<int16_t>(100 + 20 * i), static_cast<int16_t>(400 + 20 * row),
                      static_cast<uint8_t>(i / 4), static_cast<uint16_t>(i % 4));
  }
  c->cmap = nullptr;
  // Each source rectangle sticks out of the 8 x 8 bitmap by one column or row, on a different side
  // each time.
  for (auto [sx, sy] : {std::pair<int16_t, int16_t>{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    GFX_blt_bm_xfrm(c, &b->b3, sx, sy, 8, 8, 300, 450, 0, 0);
  for (auto [x, y] : {std::pair<int16_t, int16_t>{-100, 450}, {2000, 450}, {300, -100}, {300, 2000}})
    GFX_blt_bm_xfrm(c, &b->b3, 0, 0, 8, 8, x, y, 0, 1);
  c->cmap = cmap;
}

}  // namespace

extern "C" {

// Indexed by test number in the same order as gfx_test_ring below. Tests refer to entries by
// literal index, so inserting a title means changing those as well as the ring.
const char* const gfx_test_titles[GFX_TEST_CNT] = {
    "Testing GFX_draw_ellipse_arc.c module",
    "Testing GFX_rgn_polygon.c module",
    "Testing GFX_rgn_ellipse.c module",
    "Testing GFX_rgn_ellipse.c (Ellipse Part) module",
    "Testing GFX_rgn.c module",
    "Testing GFX_rgn.c Requirement Coverage",
    "Testing GFX arc drawing",
    "Testing GFX bitblt modules",
    "Testing GFX circle modules",
    "Testing GFX_clear.c module",
    "Testing GFX_clip_aparms.c module",
    "Testing GFX_fill_polygon.c module",
    "Testing GFX_fill_rarea.c module",
    "Testing GFX_fill_rect.c module",
    "Testing GFX line drawing modules",
    "Testing GFX line fx drawing modules",
    "Testing GFX line drawing limits and pre-clipping",
    "Testing GFX_rectangle.c module",
    "Testing GFX_set_clip.c module",
    "Testing GFX_setup.c module",
    "Testing GFX_text.c module",
    "Testing GFX_triangle.c module",
    "Testing GFX_xypt.c module",
};

// The count identifies the table and is also its length in points; any other count gives null,
// which the caller must check for.
const int16_t* gfx_test_line_pts(int32_t count) {
  switch (count) {
    case 1: return LINE1;
    case 14: return LINE14;
    case 19: return LINE19;
    case 20: return LINE20;
    case 28: return LINE28;
    default: return nullptr;
  }
}

// Covers the 1024 x 768 canvas in colour 0 and centres the title near the top; with a null font
// only the fill is done. It leaves both fill colours and bg_color at 0 and the cursor moved, so a
// test has to choose its colours after this call.
void gfx_test_title(GFX_ctx* c, const uint8_t* font, const char* title) {
  c->fill_bg = c->fill_fg = 0;
  GFX_fill_rect(c, 0, 0, 1024, 768);
  c->cur_x = 512;
  c->cur_y = 40;
  c->bg_color = 0;
  c->fg_color = CLR_TITLE;
  if (font) GFX_text(c, font, title, 0, FLAG_CENTRE);
}

// Entry n must be the test that title n describes. Both arrays are sized by GFX_TEST_CNT, so too
// many entries fail to compile, but too few would leave null at the end.
const gfx_test_fn gfx_test_ring[GFX_TEST_CNT] = {
    ellipse_arcs,   gfx_test_rgn_polygon, gfx_test_rgn_ellipse, gfx_test_rgn_segment, gfx_test_rgn_ops,
    gfx_test_rgn_req, arcs,     bitblts,        circles,              clears,
    clip_aparms,    fill_polygons,       fill_rareas,       fill_rects,           lines,
    line_fx,        line_limits,           rectangles,           clips,                setup,
    texts,          triangles,           points_and_pens,
};

}  // extern "C"
