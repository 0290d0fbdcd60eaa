// The logged font and text test of the chart drawing layer: where font files are found, text
// extents with and without rotation, the first error kept, the limit of the text layer's font
// slots and the argument checks of the text calls, with the text test run at four places and
// rotations of the page, each check logged beside the value expected.
#include <cstring>

#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_STOP = "Test stopped.\r\n";
constexpr const char* FONT_DIR = "/mnt/card0";
constexpr const char* DEFAULT_FONT = "Font11.jtf";
constexpr const char* BOLD_TEXT = "Hello World! - bold";
constexpr const char* HELLO = "Hello World!";
// The number of fonts that must fit at once: 30 creations are expected to succeed and the next to
// be refused.
constexpr int32_t FONTS_MAX = 30;
// Passed as the length of texts of only 12 or 19 characters, where the expected result is a
// refusal with reason -9.
constexpr int32_t TOO_LONG = 512;

constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

// The page's font files: a face name is a file of the font directory, ".jtf" added when it
// lacks it, and "Arial" is the default font file.
char g_face[64];
const char* font_dir() { return FONT_DIR; }
// "Font11" becomes "Font11.jtf" in g_face, so such a result holds only until the next call that
// builds a name. A name of 60 characters or more does not fit with its ending and is returned
// unchanged, as is one that already contains ".jtf".
const char* font_face(const char* face) {
  if (!face) return face;
  if (std::strcmp(face, "Arial") == 0) return DEFAULT_FONT;
  const size_t n = std::strlen(face);
  if (std::strstr(face, ".jtf") || n + 5 > sizeof g_face) return face;
  std::memcpy(g_face, face, n);
  // The fifth byte is the terminator, which the copy of the name above leaves out.
  std::memcpy(g_face + n, ".jtf", 5);
  return g_face;
}

void extents_line(cht_mf_test_steps* run, uint32_t check, int32_t w, int32_t h, int32_t ew, int32_t eh) {
  cht_mf_test_printf(&run->log, "Function on line %i returned extents of: 0x%x, 0x%x, expected: 0x%x, 0x%x\r\n",
                     int(check), unsigned(w), unsigned(h), unsigned(ew), unsigned(eh));
}

// A measurement with a temporary font of the bold text, its result and extents logged.
struct measure_row {
  uint32_t check;
  // Escapement is in tenths of a degree: 450 is an eighth of a turn and 1800 half a turn.
  int32_t height, width, escapement;
  uint8_t bold, italic, underline;
  const char* face;
  int32_t len, expected, ew, eh;
  // False for the rows whose call must be refused, which have no extents to compare.
  bool extents;
};

void measure(cht_mf_test_steps* run, const measure_row& r) {
  int32_t w = 0, h = 0;
  cht_mf_test_check(run, r.check,
                    cht_mf_font_text_extent(r.height, r.width, r.escapement, r.bold, r.italic, r.underline, r.face,
                                            BOLD_TEXT, r.len, &w, &h),
                    r.expected);
  if (r.extents) extents_line(run, r.check, w, h, r.ew, r.eh);
}

// Clears the caller's pointer first, so a creation that fails without writing it leaves null. The
// del flag is taken only because the call asks for it, and is dropped.
int32_t create(int32_t height, int32_t width, int32_t esc, uint8_t b, uint8_t i, uint8_t u, const char* face,
               ttf_font** f) {
  uint8_t del = 0;
  *f = nullptr;
  return cht_mf_create_font(height, width, esc, b, i, u, face, f, &del);
}

// A record the text layer never made.
ttf_font g_no_font;

// The text test: six fonts of every style, texts in several colours, alignments and background
// modes, and the extents of a device context's font against those of a temporary font.
void text_test(cht_mf_test_steps* run, int32_t a) {
  cht_mf_dc* dc = run->dc;
  ttf_font* F[6];
  // All six fonts take the escapement of the place, so the whole set is drawn at one angle.
  // "Font11" and "Arial" both lead to the same font file through font_face.
  cht_mf_test_check(run, 7505, create(20, 20, a, 0, 0, 0, "Font11", &F[0]), 1);
  cht_mf_test_check(run, 7509, create(20, 20, a, 0, 0, 0, "Arial", &F[1]), 1);
  cht_mf_test_check(run, 7513, create(20, 0, a, 0, 0, 0, "Font11", &F[2]), 1);
  cht_mf_test_check(run, 7517, create(20, 20, a, 1, 0, 0, "Font11", &F[3]), 1);
  cht_mf_test_check(run, 7521, create(20, 20, a, 0, 1, 0, "Font11", &F[4]), 1);
  cht_mf_test_check(run, 7525, create(20, 20, a, 0, 0, 1, "Font11", &F[5]), 1);
  // The field is written directly to undo the colour 0x0000FF that the run at the place before
  // left behind, so each place starts alike.
  dc->text_color = -1;
  cht_mf_test_check(run, 7536, cht_mf_set_font(dc, F[0]), 1);
  cht_mf_test_check(run, 7540, cht_mf_text_out_counted(dc, 25, 40, HELLO, 12), 1);
  cht_mf_test_check(run, 7550, cht_mf_set_text_colour(dc, 0x00FF00), 1);
  cht_mf_test_check(run, 7558, cht_mf_set_font(dc, F[0]), 1);
  cht_mf_test_check(run, 7568, cht_mf_text_out_counted(dc, 25, 80, HELLO, 12), 1);
  cht_mf_test_check(run, 7576, cht_mf_set_text_colour(dc, 0xFF0000), 1);
  cht_mf_test_check(run, 7586, cht_mf_set_font(dc, F[1]), 1);
  // The counts are the exact lengths of the texts, here 15 characters up to and including the dash
  // and its space, and 12 after them.
  cht_mf_test_check(run, 7596, cht_mf_text_out_counted(dc, 25, 120, "Hello World! - default font", 27), 1);
  cht_mf_test_check(run, 7605, cht_mf_set_text_colour(dc, 0x0000FF), 1);
  cht_mf_test_check(run, 7615, cht_mf_set_font(dc, F[2]), 1);
  cht_mf_test_check(run, 7625, cht_mf_text_out_counted(dc, 25, 160, "Hello World! - zero width", 25), 1);
  cht_mf_test_check(run, 7635, cht_mf_set_font(dc, F[3]), 1);
  cht_mf_test_check(run, 7645, cht_mf_set_text_align(dc, 2), 1);
  cht_mf_test_check(run, 7656, cht_mf_set_bk_mode(dc, 2), 1);
  int32_t w = 0, h = 0, w2 = 0, h2 = 0;
  cht_mf_return_1();
  // The same size, angle and style as F[3], measured with a temporary font: w2 and h2 become the
  // expected values of the line logged below. The result is not checked here.
  cht_mf_font_text_extent(20, 20, a, 1, 0, 0, "Font11", BOLD_TEXT, 19, &w2, &h2);
  cht_mf_return_1();
  cht_mf_test_check(run, 7671, cht_mf_text_extent(dc, F[3], BOLD_TEXT, 19, &w, &h), 1);
  extents_line(run, 7671, w, h, w2, h2);
  int32_t ow = 0, oh = 0;
  // The refused calls get their own ow and oh, so that w and h stay as measured for placing the
  // text below.
  cht_mf_test_check(run, 7689, cht_mf_text_extent(dc, &g_no_font, BOLD_TEXT, 19, &ow, &oh), err_of(30, -14));
  cht_mf_test_check(run, 7703, cht_mf_text_extent(dc, F[3], BOLD_TEXT, TOO_LONG, &ow, &oh), err_of(30, -9));
  // With alignment 2 the text is placed by a point moved a whole extent from (25, 200): w to the
  // right, and h up for a positive angle or down for a negative one. At 450 that is (25 + w, 200 -
  // h), at -450 (25 + w, 200 + h); 1800 takes the positive branch.
  const int32_t y1 = a == 0 ? 200 : a > 0 ? 200 - h : 200 + h;
  cht_mf_test_check(run, 7725, cht_mf_text_out_counted(dc, 25 + w, y1, BOLD_TEXT, 19), 1);
  cht_mf_test_check(run, 7732, cht_mf_set_font(dc, F[4]), 1);
  cht_mf_test_check(run, 7743, cht_mf_set_text_align(dc, 15), 1);
  cht_mf_test_check(run, 7752, cht_mf_set_bk_mode(dc, 1), 1);
  const char* italic = "Hello World! - italic";
  cht_mf_return_1();
  cht_mf_font_text_extent(20, 20, a, 0, 1, 0, "Font11", italic, 21, &w2, &h2);
  cht_mf_return_1();
  cht_mf_test_check(run, 7763, cht_mf_text_extent(dc, F[4], italic, 21, &w, &h), 1);
  extents_line(run, 7763, w, h, w2, h2);
  cht_mf_pen* pen = nullptr;
  uint8_t del = 0;
  cht_mf_create_pen(0, 1, 0x00FF00, &pen, &del);
  cht_mf_set_pen(dc, pen);
  // Alignment 15 uses half the extents, with the same choice of sign as above.
  const int32_t y2 = a == 0 ? 240 : a > 0 ? 240 - h / 2 : 240 + h / 2;
  cht_mf_test_check(run, 7792, cht_mf_text_out_counted(dc, 25 + w / 2, y2, italic, 21), 1);
  // This line and the one after the underlined text are given the same end, (150, 300), so they
  // can differ only in where they start.
  cht_mf_line_to(dc, 150, 300);
  cht_mf_test_check(run, 7801, cht_mf_set_font(dc, F[5]), 1);
  cht_mf_test_check(run, 7812, cht_mf_set_text_align(dc, 24), 1);
  cht_mf_test_check(run, 7816, cht_mf_text_out_counted(dc, 25, 280, "Hello World! - underlined", 25), 1);
  cht_mf_line_to(dc, 150, 300);
  // The pen is deleted only after the second cht_mf_line_to, the last line drawn with it.
  cht_mf_delete_obj(pen);
  // A negative length, a null text and a length of 512 are tried in turn with a font set, each
  // call having just the one bad argument.
  cht_mf_test_check(run, 7826, cht_mf_text_out_counted(dc, 258, 320, HELLO, -12), err_of(32, -9));
  cht_mf_test_check(run, 7840, cht_mf_text_out_counted(dc, 25, 360, nullptr, 25), err_of(32, -9));
  cht_mf_test_check(run, 7854, cht_mf_text_out_counted(dc, 25, 400, HELLO, TOO_LONG), err_of(32, -9));
  const uint32_t deletes[6] = {7871, 7875, 7879, 7883, 7887, 7891};
  // All six slots must be given back here, for the next place and for the check that 30 fonts fit
  // at once. The context is not told: dc->font still points to F[5], which the slot check later
  // uses.
  for (int i = 0; i < 6; ++i) cht_mf_test_check(run, deletes[i], cht_mf_delete_obj(F[i]), 1);
}

// Rotation turns the extents into those of the box around the slanted text: 86 by 10 at an eighth
// of a turn is about (86 + 10) * 0.707 = 68 each way, near the 67 by 67 expected for -450. The
// first two rows differ only in style, 89 against 86 wide.
const measure_row MEASURES[] = {
    {5090, 10, 10, 0, 1, 1, 1, "Font11", 19, 1, 89, 10, true},
    {5105, 10, 10, 0, 0, 0, 0, "Font11", 19, 1, 86, 10, true},
    {5120, 10, 10, 1350, 0, 0, 0, "Font11", 19, 1, 69, 66, true},
    {5135, 10, 10, -450, 0, 0, 0, "Font11", 19, 1, 67, 67, true},
};

struct text_place {
  int16_t x, y;
  int32_t escapement;
};
// Each row gives the page origin and the angle of one run of text_test. Between them the angles
// reach all three branches of its placing: zero, positive and negative.
const text_place PLACES[] = {{0, 0, 0}, {300, 150, 450}, {0, 250, -450}, {600, 350, 1800}};

}  // namespace

extern "C" void cht_mf_test_fonts(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, 10, canvas, font, dc, TEST_START)) return;
  cht_mf_test_line_colours(&run, 11, 11);
  cht_mf_hooks kept, hooks;
  cht_mf_get_hooks(&kept);
  // Starting from a copy of the present hooks leaves all but the two font ones as they were. They
  // must be set before the first measurement, as faces are looked up through them.
  hooks = kept;
  hooks.font_dir = font_dir;
  hooks.font_face = font_face;
  cht_mf_set_hooks(&hooks);
  cht_mf_test_printf(&run.log, "Function on line %i returned: %s, expected: %s\r\n", 4997, hooks.font_dir(), FONT_DIR);
  cht_mf_test_check(&run, 5006, cht_mf_return_1(), 1);
  cht_mf_test_check(&run, 5014, cht_mf_clear_error(), 1);
  measure(&run, {5025, 10, 0, 0, 1, 1, 1, "Arial", 19, 1, 89, 10, true});
  cht_mf_test_check(&run, 5031, cht_mf_get_error(), 1);
  cht_mf_test_check(&run, 5039, cht_mf_clear_error(), 1);
  // The refusal of this row leaves the error that check 5079 looks for. The row after it succeeds,
  // yet the error must still be err_of(28, -9) = -(7168 + 9) = -7177, so a later success may not
  // wipe it.
  measure(&run, {5046, 10, 10, 0, 1, 1, 1, "Font11", TOO_LONG, err_of(28, -9), 0, 0, false});
  measure(&run, {5060, 0, 0, 0, 1, 1, 1, "Font11", 19, 1, 0, 0, true});
  cht_mf_test_check(&run, 5079, cht_mf_get_error(), err_of(28, -9));
  for (const measure_row& r : MEASURES) measure(&run, r);
  cht_mf_test_check(&run, 5153, cht_mf_return_1(), 1);
  for (const text_place& p : PLACES) {
    cht_mf_test_origin(&run, p.x, p.y);
    text_test(&run, p.escapement);
  }
  // Null entries let the clean-up loop pass over fonts that were never made.
  ttf_font* F[FONTS_MAX] = {};
  // The index is also the height and width, so sizes 0 to 29 are asked for and size 0 must succeed
  // too.
  for (int32_t i = 0; i < FONTS_MAX; ++i) cht_mf_test_check(&run, 5188, create(i, i, 0, 0, 0, 0, "Font11", &F[i]), 1);
  // The context's last font is a deleted one whose slot a new font holds: marked free, it is
  // refused as a font of the text layer.
  ttf_font* last = dc->font;
  const uint8_t marker = last ? last->state : 0;
  if (last) last->state = 255;
  cht_mf_test_check(&run, 5199, cht_mf_text_out_counted(dc, 25, 440, HELLO, 12), err_of(32, -14));
  // The state goes back at once, because the slot belongs to one of the fonts in F that the loop
  // below still has to delete.
  if (last) last->state = marker;
  ttf_font* extra = nullptr;
  // The 31st font finds no slot: -(7 * 256 + 14) = -1806. Should it be made after all, it is
  // deleted so that it does not hold a slot after the test.
  cht_mf_test_check(&run, 5215, create(30, 30, 0, 0, 0, 0, "Font11", &extra), err_of(7, -14));
  if (cht_mf_test_handle_valid(extra)) cht_mf_delete_obj(extra);
  // A measurement needs a slot for its temporary font, so this check has to run while the 30 fonts
  // are still held.
  measure(&run, {5231, 10, 0, 0, 1, 1, 1, "Arial", 19, err_of(28, -14), 0, 0, false});
  for (ttf_font* f : F)
    if (cht_mf_test_handle_valid(f)) cht_mf_delete_obj(f);
  uint8_t del = 0;
  // By now the slots are free again, so a full table cannot be what refuses this call.
  cht_mf_test_check(&run, 5256, cht_mf_create_font(10, 10, 0, 0, 0, 0, nullptr, nullptr, &del), err_of(7, -9));
  cht_mf_test_check(&run, 5268, cht_mf_set_bk_mode(nullptr, 2), err_of(24, -9));
  cht_mf_test_check(&run, 5280, cht_mf_set_text_align(nullptr, 0), err_of(25, -9));
  cht_mf_test_check(&run, 5291, cht_mf_set_font(nullptr, nullptr), err_of(15, -9));
  cht_mf_test_check(&run, 5302, cht_mf_set_text_colour(nullptr, 0), err_of(26, -9));
  // The hooks are shared with the rest of the layer, so the kept set goes back before the test
  // ends.
  cht_mf_set_hooks(&kept);
  cht_mf_test_end(&run, TEST_STOP);
}
