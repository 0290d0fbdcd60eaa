// The TTF TEST page: the TrueType text layer on the page canvas. Screen 0 draws text in the
// chosen card font and size at several styles and angles and draws once more while the layer's
// pool is empty; screen 1 runs the layer's call paths and logs each result on the data card;
// screen 2 draws with a font that cannot be used; screen 3 blits one-bit bitmaps. The page's init
// call starts the TrueType layer for the whole application.
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cht_mf_test.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_usr_stubs.h"
#include "gfx_rmdr.h"
#include "mal_pool.h"
#include "res_bank.h"
#include "ttf_text.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// The heading of a test screen in font 14 of the resource library, as the chart test screens
// draw theirs.
constexpr uint32_t TITLE_FONT = 14;
constexpr uint16_t FILL_SOLID = 3;
void show_title(GFX_ctx* c, const char* heading) {
  // Without a canvas bitmap there is nothing to draw on, so the heading is skipped.
  if (!c || !c->bm) return;
  c->fill_mode = FILL_SOLID;
  cht_mf_test_show_title(c, FNT_get_fnt_hdr(TITLE_FONT), heading);
}

const char SRC[] = "TTF_test";
const char LOG_PATH[] = "/mnt/card0/TTF_covg.txt";
const char FOX_LINE[] = "The quick brown fox jumps over the lazy dog. 1234567890";
const char FOX_SHORT[] = "The quick fox.";

// Indexed by the page's font number, which the key handler keeps below TST_TTF_FONT_CNT. Entry 0
// also serves the init test, the coverage calls and the result text of the bad-font screen, so
// those depend on that file being on the card.
const char* const FONT_FILES[TST_TTF_FONT_CNT] = {
    "/mnt/card0/fonts/Font11.jtf", "/mnt/card0/fonts/Font12.jtf", "/mnt/card0/fonts/Font13.jtf",
    "/mnt/card0/fonts/Font15.jtf", "/mnt/card0/fonts/Font16.jtf", "/mnt/card0/fonts/Font17.jtf",
    "/mnt/card0/fonts/Font32.jtf", "/mnt/card0/fonts/Font34.jtf", "/mnt/card0/fonts/Font35.jtf",
    "/mnt/card0/fonts/Font43.jtf", "/mnt/card0/fonts/Font52.jtf", "/mnt/card0/fonts/Font65.jtf",
    "/mnt/card0/fonts/Font79.jtf", "/mnt/card0/fonts/Font80.jtf", "/mnt/card0/fonts/Font81.jtf",
    "/mnt/card0/fonts/Font82.jtf", "/mnt/card0/fonts/Font84.jtf"};
// The size knob moves through these in order and stops at 6 and at 72.
const int32_t SIZES[TST_TTF_SIZE_CNT] = {6, 8, 10, 12, 14, 16, 20, 24, 72};

enum : uint32_t {
  TICK_MS = 50,
  KEY_SOFT_1 = 15,
  KEY_SOFT_2 = 16,
  KEY_SIZE_KNOB = 60,
  SCREEN_TEXT = 0,
  SCREEN_COVG = 1,
  SCREEN_BAD_FONT = 2,
  SCREEN_BLIT = 3,
  LOG_FLAGS = 14,  // read, write, create
  LOG_MODE = 0x777,
  LOG_OPEN_LINE = 500,
  // Upper bound for g_blocks; draw_with_empty_pool stops taking blocks there even if the pool has
  // more.
  POOL_BLOCKS_MAX = 98304,
  TEST_SIZE = 10,
  TEXT_FG = 0xFFFF,  // colour word -1
};

int16_t turn_units(int32_t degrees) { return cdp_pg_test_ttf_angle(degrees); }

// Text colours only; filled areas take theirs from fill_colours, so a screen that needs both sets
// both.
void colours(GFX_ctx* c, uint16_t fg, uint16_t bg) {
  c->fg_color = fg;
  c->bg_color = bg;
}
void fill_colours(GFX_ctx* c, uint16_t fg, uint16_t bg) {
  c->fill_fg = fg;
  c->fill_bg = bg;
}
// The text starts at the context's current position, which is set here for each call. The layer's
// result is passed back; the coverage screen checks it, the text screen does not.
uint32_t draw_at(ttf_font* f, GFX_ctx* c, int16_t x, int16_t y, const char* t, uint32_t flags, int16_t angle) {
  c->cur_x = x;
  c->cur_y = y;
  return ttf_draw(f, t, c, flags, angle);
}
// Eight copies of the short text, turned by 45 degrees each from the start angle.
void draw_star(ttf_font* f, GFX_ctx* c, int16_t x, int16_t y, uint32_t flags, int32_t start_deg) {
  // A start of 10 degrees gives 10, 55, 100 and so on up to 325, all from the same point.
  for (int32_t i = 0; i < 8; ++i) draw_at(f, c, x, y, FOX_SHORT, flags, turn_units(start_deg + 45 * i));
}

// The pool blocks taken while the layer's pool is emptied.
void* g_blocks[POOL_BLOCKS_MAX];
// Written by the page's init call alone; the text screen turns it into a passed or failed line.
uint8_t g_init_ok;

// Draws once with the layer's pool empty, then gives every block back.
void draw_with_empty_pool(ttf_font* f, GFX_ctx* c) {
  // A negative pool number skips the loop below, and the text is then drawn with nothing taken.
  // Otherwise one-byte requests are made until one fails or the table is full.
  const int32_t pool = ttf_pool();
  uint32_t n = 0;
  while (pool >= 0 && n < POOL_BLOCKS_MAX && (g_blocks[n] = mal_alloc(1, pool)) != nullptr) ++n;
  // The result is dropped: the point is to take the layer through a draw while it can get no
  // memory. Every block taken must go back afterwards, or later text would find the pool still
  // drained.
  draw_at(f, c, 50, 200, FOX_LINE, 450, 0);
  while (n > 0) mal_free(g_blocks[--n], pool);
}

void screen_text(GFX_ctx* c, const tst_ttf_page_data* d) {
  show_title(c, "Testing TTF_text module");
  ttf_font* f = nullptr;
  // If the chosen font does not open, the screen shows the heading alone.
  if (ttf_open_font(FONT_FILES[d->font], SIZES[d->size], &f) != TTF_OK) return;
  colours(c, TEXT_FG, 13);
  draw_at(f, c, 50, 100, FOX_LINE, 450, 0);
  // This star starts at the angle set with the knob; the other two start at 0 and stand still for
  // comparison.
  draw_star(f, c, 200, 500, 450, d->angle);
  colours(c, TEXT_FG, 4);
  // Flags 450 recur with single bits added: 454 adds 4, 458 adds 8, 466 adds 16, and 478 adds all
  // three. Each line has its own background colour.
  draw_at(f, c, 50, 120, "The quick brown fox jumps over the lazy dog. JOPOJ 1234567890", 454, 0);
  draw_star(f, c, 700, 500, 454, 0);
  colours(c, TEXT_FG, 11);
  draw_at(f, c, 50, 140, FOX_LINE, 458, 0);
  colours(c, TEXT_FG, 2);
  draw_at(f, c, 50, 160, FOX_LINE, 466, 0);
  colours(c, TEXT_FG, 14);
  draw_at(f, c, 50, 180, FOX_LINE, 478, 0);
  colours(c, TEXT_FG, 16);
  draw_star(f, c, 450, 750, 478, 0);
  colours(c, TEXT_FG, 10);
  c->cur_x = 50;
  c->cur_y = 65;
  // A reference line at y 65. The next three texts use that same y and differ in flag bits 64 and
  // 128 (258 has neither, 322 has 64, 450 has both), so their vertical alignment can be read
  // against it.
  GFX_line_to(c, 250, 65, 0);
  draw_at(f, c, 50, 65, "Top alignment test.hlWb", 258, 0);
  draw_at(f, c, 50, 65, "Bottom alignment test.", 322, 0);
  draw_at(f, c, 50, 65, "My baseline is here.", 450, 0);
  colours(c, TEXT_FG, 16);
  draw_at(f, c, 50, 600,
          g_init_ok ? "Init test passed." : "Init test failed; test must be run prior to use of TTF.", 450, 0);
  // Runs while the font is still open, since it draws with it; the font is closed only when the
  // pool has its blocks back.
  draw_with_empty_pool(f, c);
  ttf_close_font(f);
}

// ---- the coverage screen ----

struct covg_log {
  // Handle of the open log, valid from the open in screen_covg to the close at its end; the
  // helpers neither open nor close it.
  int32_t h;
};

// Writes the text without its terminator, so each line must bring its own line end.
void log_line(covg_log* log, const char* line) { fil_usr_write(log->h, line, static_cast<uint32_t>(strlen(line))); }
// A call that should succeed: its error, if any, is logged under the function's name.
void expect_ok(covg_log* log, uint32_t rc, const char* fn) {
  // Success adds nothing to the log, so the lines in it come from errors, whether expected or not.
  if (rc == TTF_OK) return;
  char line[TST_LINE_SIZE];
  snprintf(line, sizeof line, "TTF_text_test_covg: unexpected error %d returned by %s().\r\n", static_cast<int>(rc), fn);
  log_line(log, line);
}
// A call that should fail with the given error.
void expect_err(covg_log* log, uint32_t rc, uint32_t want, const char* fn) {
  // The wanted error gets a fixed line without the function's name; any other result goes to
  // expect_ok and is treated as for a call that should succeed.
  if (rc == want)
    log_line(log, "TTF_text_test_covg: expected errors occurred.\r\n");
  else
    expect_ok(log, rc, fn);
}

// Names as they appear in the log. They differ from the functions called here: ttf_open_font is
// logged as TTF_get_handle, for example.
const char GET[] = "TTF_get_handle";
const char OUT[] = "TTF_outtext";
const char EXT[] = "TTF_text_extent";
const char FREE[] = "TTF_free_handle";

void covg_outtext(covg_log* log, GFX_ctx* c) {
  ttf_font* f = nullptr;
  expect_ok(log, ttf_open_font(FONT_FILES[0], TEST_SIZE, &f), GET);
  expect_ok(log, draw_at(f, c, 200, 100, "Opaque background text.", 482, 0), OUT);
  int16_t wh[2];
  // Measures with no place for the result. What it returns is not checked, unlike the same call
  // with wh just after.
  ttf_measure(f, "", nullptr, 226, 0);
  expect_ok(log, ttf_measure(f, "", wh, 226, 0), EXT);
  static const uint32_t EXTENT_FLAGS[] = {226, 193, 192, 198, 202};
  // The same text is measured under five flag values; the sizes are dropped and only the return
  // codes count.
  for (uint32_t flags : EXTENT_FLAGS) expect_ok(log, ttf_measure(f, "Hello world!", wh, flags, 0), EXT);
  static const struct {
    int16_t x, y;
    uint32_t flags;
    int16_t angle;
  } LINES[] = {{200, 150, 481, 0}, {200, 200, 480, 0}, {200, 250, 294, 0}, {200, 300, 362, 0}, {200, 300, 498, 10}};
  char t[24];
  // The bound has to match the rows of LINES. The texts are numbered from 1, and the last two
  // share a position but not an angle.
  for (uint32_t i = 0; i < 5; ++i) {
    snprintf(t, sizeof t, "Outtext test %u.", i + 1);
    // The angle is in the layer's own units, not degrees, so the 10 in the last row is a very
    // slight turn; 45 degrees would be 8191.
    expect_ok(log, draw_at(f, c, LINES[i].x, LINES[i].y, t, LINES[i].flags, LINES[i].angle), OUT);
  }
  expect_ok(log, ttf_close_font(f), FREE);
}

void covg_handles(covg_log* log, GFX_ctx* c) {
  // No place for the handle is given, and the layer is expected to answer with the handle error.
  expect_err(log, ttf_open_font(FONT_FILES[0], TEST_SIZE, nullptr), TTF_EHANDLE, GET);
  ttf_font* f = nullptr;
  expect_ok(log, ttf_open_font(FONT_FILES[0], TEST_SIZE, &f), GET);
  expect_err(log, draw_at(nullptr, c, 0, 0, "Bad handle test.", 450, 0), TTF_EHANDLE, OUT);
  int16_t wh[2];
  expect_err(log, ttf_measure(nullptr, "Bad handle test.", wh, 194, 0), TTF_EHANDLE, EXT);
  expect_ok(log, ttf_close_font(f), FREE);
  expect_err(log, ttf_close_font(nullptr), TTF_EHANDLE, FREE);

  f = nullptr;
  expect_ok(log, ttf_open_font(FONT_FILES[0], 100, &f), GET);
  expect_ok(log, draw_at(f, c, 900, 700, "ULINE", 242, 1), OUT);
  // Closed before the slots are filled below; a font still open here would take one, and the last
  // open of that loop would fail.
  expect_ok(log, ttf_close_font(f), FREE);

  // Takes every slot of the layer, with a different size from 0 upward for each, so that the next
  // open has none left.
  ttf_font* all[TTF_SLOT_CNT] = {};
  for (uint32_t i = 0; i < TTF_SLOT_CNT; ++i)
    expect_ok(log, ttf_open_font(FONT_FILES[0], static_cast<int32_t>(i), &all[i]), GET);
  ttf_font* extra = nullptr;
  expect_err(log, ttf_open_font(FONT_FILES[0], 50, &extra), TTF_ENOSLOT, GET);
  // The failed open is expected to leave extra null, so closing it must give the handle error.
  expect_err(log, ttf_close_font(extra), TTF_EHANDLE, FREE);
  // Frees all the slots again; covg_angles runs next and needs one.
  for (ttf_font* h : all) expect_ok(log, ttf_close_font(h), FREE);
}

void covg_angles(covg_log* log, GFX_ctx* c) {
  ttf_font* f = nullptr;
  expect_ok(log, ttf_open_font(FONT_FILES[0], TEST_SIZE, &f), GET);
  // The words are sample text: the calls that use them go through expect_ok, so an error from any
  // of them is logged as unexpected.
  const char err_text[] = "This causes an error.";
  expect_ok(log, draw_at(f, c, 10, 760, err_text, 242, 10), OUT);
  int16_t wh[2];
  expect_ok(log, ttf_measure(f, err_text, wh, 242, 0), EXT);
  expect_ok(log, draw_at(f, c, 400, 400, err_text, 480, 0), OUT);
  expect_ok(log, ttf_close_font(f), FREE);

  colours(c, TEXT_FG, 12);
  // The angled texts get new text and fill colours each time, so the two that share a position can
  // be told apart.
  fill_colours(c, 13, 13);
  f = nullptr;
  expect_ok(log, ttf_open_font(FONT_FILES[0], TEST_SIZE, &f), GET);
  expect_ok(log, draw_at(f, c, 800, 300, "Text at a 45 degree angle.", 480, turn_units(45)), OUT);
  colours(c, TEXT_FG, 0);
  fill_colours(c, 10, 10);
  // The minus sign promotes the value to int, so it is cast back: 8191 becomes -8191, the mirror
  // image of the turn above.
  expect_ok(log, draw_at(f, c, 800, 300, "Text at a -45 degree angle.", 480, static_cast<int16_t>(-turn_units(45))), OUT);
  expect_ok(log, ttf_close_font(f), FREE);
}

// The sort helper's path: the three letters of "cba" as 4-byte text entries, compared as texts.
enum : uint32_t { SORT_ENTRY = 4, SORT_ENTRIES = 3 };
// The bound of four keeps the comparison inside one entry even if the text fills it with no
// terminator.
int32_t cmp_text(const void* a, const void* b) {
  return strncmp(static_cast<const char*>(a), static_cast<const char*>(b), SORT_ENTRY);
}
void covg_sort() {
  char entries[SORT_ENTRIES][SORT_ENTRY] = {"c", "b", "a"};
  // The sorted entries are local and not looked at; the call is there to run the helper with its
  // comparison function.
  utl_shell_sort(entries, SORT_ENTRIES, SORT_ENTRY, cmp_text);
}

void screen_covg(GFX_ctx* c) {
  show_title(c, "Testing TTF_text Code Coverage");
  covg_sort();
  covg_log log{fil_usr_open(LOG_PATH, LOG_FLAGS, LOG_MODE)};
  // A negative handle means that the log did not open. The drawing tests are then skipped, as each
  // of them writes to it.
  if (log.h < 0) {
    UTL_rpt_err(SRC, LOG_OPEN_LINE, UTL_RPT_FATAL, "cannot open the coverage log");
    return;
  }
  colours(c, TEXT_FG, 16);
  fill_colours(c, 11, 11);
  // Each of the three closes the fonts it opened before it returns. The slot test in covg_handles
  // relies on that, because it expects all slots to be free.
  covg_outtext(&log, c);
  covg_handles(&log, c);
  covg_angles(&log, c);
  fil_usr_close(log.h);
}

void screen_bad_font(GFX_ctx* c) {
  show_title(c, "Testing TTF_text Invalid Font Test");
  char result[TST_LINE_SIZE];
  ttf_font* f = nullptr;
  const uint32_t rc = ttf_open_font("my_font", TEST_SIZE, &f);
  // The failure may come from the open or only from the draw. If the open succeeds, the draw's
  // code is judged; otherwise the open's own code is. TTF_ELOAD from either one counts as
  // expected.
  const uint32_t drawn = rc == TTF_OK ? draw_at(f, c, 50, 200, "This should fail", 450, 0) : rc;
  if (drawn == TTF_ELOAD)
    snprintf(result, sizeof result, "TTF text invalid font test: expected error returned.");
  else
    snprintf(result, sizeof result, "TTF text invalid font test: unexpected error %d returned by TTF_get_handle().",
             static_cast<int>(drawn));
  // Only a font that did open is closed.
  if (rc == TTF_OK) ttf_close_font(f);
  f = nullptr;
  // The verdict needs a usable font to be shown; without one the screen has just its heading.
  if (ttf_open_font(FONT_FILES[0], TEST_SIZE, &f) != TTF_OK) return;
  colours(c, TEXT_FG, 16);
  draw_at(f, c, 50, 100, result, 450, 0);
  ttf_close_font(f);
}

// One-bit test bitmaps: 15 x 6 (two bytes a row) and 30 x 8 (four bytes a row).
const uint8_t BLIT_SMALL[6 * 2] = {0xFF, 0xFE, 0x80, 0x02, 0xAA, 0xAA, 0x55, 0x54, 0x80, 0x02, 0xFF, 0xFE};
const uint8_t BLIT_WIDE[8 * 4] = {0xFF, 0xFF, 0xFF, 0xFC, 0x80, 0x00, 0x00, 0x04, 0xF0, 0xF0, 0xF0, 0xF0,
                                  0x0F, 0x0F, 0x0F, 0x0C, 0xCC, 0xCC, 0xCC, 0xCC, 0x33, 0x33, 0x33, 0x30,
                                  0x80, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFC};
// One byte for each pixel of a page-sized bitmap, held statically because it is far too large for
// a stack.
uint8_t g_offscreen[TST_PAGE_W * TST_PAGE_H];

void screen_blit(GFX_ctx* c) {
  colours(c, 0, 16);
  show_title(c, "Bitblt_be Coverage Cases");
  fill_colours(c, 13, 12);
  // The cast only fits the constant table to the bitmap's pointer type. The table stays read-only,
  // so this bitmap and the next may serve as sources of a copy, not as targets.
  GFX_bm small{const_cast<uint8_t*>(BLIT_SMALL), 6, 15, 1, 0, 2};
  GFX_bm wide{const_cast<uint8_t*>(BLIT_WIDE), 8, 30, 1, 0, 4};
  GFX_bm off{g_offscreen, TST_PAGE_H, TST_PAGE_W, 8, 0, TST_PAGE_W};
  GFX_ctx oc;
  // Binds the context to the off-screen bitmap; the colours are set after it, so the set-up cannot
  // replace them.
  GFX_init_ctx(&oc, &off, 0);
  oc.fg_color = 13;
  oc.bg_color = 12;
  GFX_blt_mono(&oc, &small, 0, 0, 50, 200, 15, 6);
  // The target starts at x -7, so the first 7 of the 30 columns lie left of the canvas and 23
  // remain, at x 0 to 22. This takes the copy through its clipping at the left edge.
  GFX_blt_mono(c, &wide, 0, 0, -7, 300, 30, 8);
}

void run_screen(cdp_ctx* ctx, const tst_ttf_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  // Set ahead of the choice of screen, so it holds whichever one is drawn.
  c->dirty = 1;
  switch (static_cast<uint32_t>(d->screen)) {
    case SCREEN_TEXT: screen_text(c, d); break;
    case SCREEN_COVG: screen_covg(c); break;
    case SCREEN_BAD_FONT: screen_bad_font(c); break;
    case SCREEN_BLIT: screen_blit(c); break;
    default: break;
  }
}

void key(cdp_ctx* ctx, tst_ttf_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // The top bit of the kind byte tells the direction of a knob: a negative value counts as up.
  const bool up = static_cast<int8_t>(ctx->msg->data[CDP_MSG_KEY_KIND - 8]) < 0;
  switch (k) {
    case KEY_SOFT_1: d->screen = SCREEN_BAD_FONT; break;
    case KEY_SOFT_2: d->screen = SCREEN_BLIT; break;
    // ENT steps 0, 1, 2, 3 and back to 0; the two softkeys jump straight to screens 2 and 3.
    case TST_KEY_ENT: d->screen = d->screen >= int32_t(SCREEN_BLIT) ? int32_t(SCREEN_TEXT) : d->screen + 1; break;
    case TST_KEY_FMS_PRESS: d->font = static_cast<uint8_t>((d->font + 1) % TST_TTF_FONT_CNT); break;
    // Whole degrees, with no wrap at 360, as the conversion to the layer's units folds full turns
    // away.
    case TST_KEY_FMS_OUTER: d->angle += up ? 1 : -1; break;
    case KEY_SIZE_KNOB:
      // The index stops at both ends instead of wrapping, unlike the font number, which goes from
      // the last back to 0.
      if (up && d->size < TST_TTF_SIZE_CNT - 1) ++d->size;
      if (!up && d->size > 0) --d->size;
      break;
    // A key without a case returns here and is not marked as handled.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_ttf_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { run_screen(ctx, static_cast<tst_ttf_page_data*>(d)); }

}  // namespace

extern "C" {

void cdp_pg_test_ttf_init(void) {
  // Cleared first, so the flag is 1 only if the open below succeeds in this very call.
  g_init_ok = 0;
  // The font pool joins the process's pool table, formed at the start before the init calls.
  ttf_init();
  ttf_font* f = nullptr;
  if (ttf_open_font(FONT_FILES[0], TEST_SIZE, &f) == TTF_OK && f) g_init_ok = 1;
  // Gives the slot back; the coverage screen later needs all of them free.
  if (f) ttf_close_font(f);
}

int16_t cdp_pg_test_ttf_angle(int32_t degrees) {
  // A full turn is 65536 units, about 182.04 a degree, cut toward zero: 45 degrees gives 8191.
  // Angles past the int16_t range wrap to the same direction: 225 gives 40959, which becomes
  // -24577.
  return static_cast<int16_t>(static_cast<int32_t>(degrees * 182.04444));
}

uint8_t cdp_pg_test_ttf_init_ok(void) { return g_init_ok; }

// An index past the table gives null instead of a path.
const char* cdp_pg_test_ttf_font_file(uint32_t font) { return font < TST_TTF_FONT_CNT ? FONT_FILES[font] : nullptr; }

void cdp_pg_test_ttf_hndlr(cdp_ctx* ctx) {
  // The init function is part of the definition, and the data size must match the type to which
  // key_page and draw_page cast.
  static const tst_tick_page_def DEF = {sizeof(tst_ttf_page_data), CDP_OP_UPDATE, nullptr, cdp_pg_test_ttf_init, nullptr,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
