// The boot console surface: the framebuffer of 1024 x 768 pixels, its 84 x 32 character grid
// with the cursor and colours, the "MORE" page break that waits for the pilot, and the copy of
// the framebuffer onto the screen rectangle of the host's back buffer.
#include "hwm_krnl.h"

#include <atomic>
#include <cstring>

#include "gdi_krnl.h"
#include "plat_gfx.h"
#include "plat_thread.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_console";

extern "C" const uint16_t hwm_console_font_rows[95][24];

namespace {
enum : int32_t {
  FIRST_GLYPH = 32,
  LAST_GLYPH = 126,
  LAST_COL = HWM_CNSL_COLS - 1,
  LAST_ROW = HWM_CNSL_ROWS - 1,
  PAGE_ROWS = 30,               // rows of text; rows 30 and 31 hold the "MORE" prompt
  MORE_COL = 79,                // "MORE" above the rightmost softkey
  MORE_ALLOWANCE_MS = 5000,
  MORE_RELEASE_WAITS = 9,
  MORE_RELEASE_MS = 150,
  MORE_POLL_MS = 30,
};
constexpr uint32_t KEY_MORE = 0x4000000u;   // key word 0: bezel key bit 26, the rightmost softkey
constexpr uint32_t KEY_ENTER = 0x200000u;   // key word 1: key bit 53, the enter key
}  // namespace

static uint32_t g_fb[HWM_CNSL_W * HWM_CNSL_H];
static uint32_t g_active;
static uint32_t g_fg = HWM_CNSL_WHITE;
static uint32_t g_bg = HWM_CNSL_BLACK;
static int32_t g_col;
static int32_t g_row;

// ---- font ----

struct cnsl_font {
  uint8_t glyph[1 + LAST_GLYPH - FIRST_GLYPH + 1][HWM_CNSL_GLYPH_BYTES];   // [0] is the blank glyph
};

// The glyphs as one byte per pixel, expanded once from the font's row words.
static const cnsl_font& font() {
  static const cnsl_font f = [] {
    cnsl_font t{};
    for (int32_t c = 0; c <= LAST_GLYPH - FIRST_GLYPH; ++c)
      for (int32_t y = 0; y < HWM_CNSL_CELL_H; ++y)
        for (int32_t x = 0; x < HWM_CNSL_CELL_W; ++x)
          t.glyph[c + 1][y * HWM_CNSL_CELL_W + x] = hwm_console_font_rows[c][y] & (0x800u >> x) ? 1 : 0;
    return t;
  }();
  return f;
}

extern "C" const uint8_t* hwm_console_glyph(uint32_t code) {
  if (code < FIRST_GLYPH || code > LAST_GLYPH) return font().glyph[0];
  return font().glyph[code - FIRST_GLYPH + 1];
}

// ---- framebuffer ----

static void fb_fill(uint32_t color, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes / 4; ++i) g_fb[i] = color;
}

static bool in_grid(int32_t col, int32_t row) { return col >= 0 && col < HWM_CNSL_COLS && row >= 0 && row < HWM_CNSL_ROWS; }

// Draws the glyph of a code into a cell (the caller checked the cell).
static void draw_cell(int32_t col, int32_t row, uint8_t code) {
  const uint8_t* g = hwm_console_glyph(code);
  uint32_t* p = g_fb + static_cast<size_t>(row) * HWM_CNSL_CELL_H * HWM_CNSL_W + static_cast<size_t>(col) * HWM_CNSL_CELL_W;
  for (int32_t y = 0; y < HWM_CNSL_CELL_H; ++y, p += HWM_CNSL_W)
    for (int32_t x = 0; x < HWM_CNSL_CELL_W; ++x) p[x] = g[y * HWM_CNSL_CELL_W + x] == 1 ? g_fg : g_bg;
}

// Writes a text with its terminating zero (a blank cell) from a cell on, without moving the
// cursor.
static void draw_text_z(int32_t col, int32_t row, const char* text) {
  for (size_t i = 0;; ++i) {
    if (in_grid(col, row)) draw_cell(col, row, static_cast<uint8_t>(text[i]));
    ++col;
    if (!text[i]) break;
  }
}

// ---- waits and keys ----

static std::atomic<uint32_t> g_poll_seen;

// A pause that must not suspend: it watches the kernel's clock, which the tick keeps counting.
static void poll_clock(uint32_t ms) {
  const uint32_t start = tsk_ms_counter.load();
  for (;;) {
    const uint32_t now = tsk_ms_counter.load();
    g_poll_seen.store(now + 1);
    if (now - start >= ms) break;
    plat_yield();
  }
  g_poll_seen.store(0);
}

extern "C" void hwm_console_pause(uint32_t ms) {
  if (TSK_sch_running) {
    TSK_pvg_suspend(ms);
  } else if (tsk_sch_started) {
    poll_clock(ms);
  } else {
    SIM_sleep(ms);   // before the scheduler runs nothing else needs the processor
  }
}

extern "C" uint32_t hwm_console_poll_seen(void) { return g_poll_seen.load(); }

static bool any_key(const uint32_t k[3]) { return (k[0] | k[1] | k[2]) != 0; }

// The page is full: shows the "MORE" prompt and waits for the pilot's key or the allowance.
static void more_wait() {
  uint32_t keys[3] = {0, 0, 0};
  int32_t left = MORE_ALLOWANCE_MS;
  HWM_pvg_read_keys(keys);
  for (int32_t i = 0; i < MORE_RELEASE_WAITS && any_key(keys); ++i) {
    hwm_console_pause(MORE_RELEASE_MS);
    left -= MORE_RELEASE_MS;
    HWM_pvg_read_keys(keys);
  }
  for (;;) {
    HWM_pvg_read_keys(keys);
    if ((keys[0] & KEY_MORE) || (keys[1] & KEY_ENTER)) break;
    if (left <= 0) break;
    hwm_console_pause(MORE_POLL_MS);
    left -= MORE_POLL_MS;
  }
}

static void new_line() {
  if (g_row + 1 < PAGE_ROWS) {
    ++g_row;
    return;
  }
  draw_text_z(0, PAGE_ROWS, "-- MORE -- ");
  draw_text_z(MORE_COL, PAGE_ROWS + 1, "MORE");
  hwm_console_push();
  more_wait();
  fb_fill(g_bg, HWM_CNSL_FB_BYTES);
  g_col = 0;
  g_row = 0;
}

static void put_char(uint8_t c) {
  if (c == '\n') {
    g_col = 0;
    new_line();
    return;
  }
  if (c == '\r') return;
  if (in_grid(g_col, g_row)) {
    draw_cell(g_col, g_row, c);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "console cursor outside the screen");
  }
  if (++g_col > LAST_COL) {
    g_col = 0;
    new_line();
  }
}

// ---- operations ----

extern "C" void hwm_console_set_active(uint32_t on) { g_active = on ? 1 : 0; }
extern "C" uint32_t hwm_console_active(void) { return g_active; }
extern "C" const uint32_t* hwm_console_fb(void) { return g_fb; }

extern "C" void hwm_console_put_pixels(int32_t x, int32_t y, const uint32_t* px, int32_t n) {
  if (!px || y < 0 || y >= HWM_CNSL_H || n <= 0) return;
  int32_t first = x < 0 ? -x : 0;
  int32_t last = x + n > HWM_CNSL_W ? HWM_CNSL_W - x : n;   // one past the last pixel stored
  if (first >= last) return;
  memcpy(g_fb + static_cast<size_t>(y) * HWM_CNSL_W + (x + first), px + first,
         static_cast<size_t>(last - first) * sizeof *px);
}

extern "C" void hwm_console_set_colors(uint32_t fg, uint32_t bg) {
  g_fg = fg;
  g_bg = bg;
}

extern "C" int32_t hwm_console_clear(void) {
  if (!g_active) return 0;
  fb_fill(g_bg, HWM_CNSL_FB_BYTES);
  g_col = 0;
  g_row = 0;
  return 0;
}

extern "C" int32_t hwm_console_move(int32_t x, int32_t y, int32_t factor) {
  g_col = x + factor * g_col;
  g_row = y + factor * g_row;
  int32_t row = g_row;
  if (g_col > LAST_COL) g_col = LAST_COL;
  if (g_row > LAST_ROW) g_row = LAST_ROW;
  return row;
}

extern "C" void hwm_console_get_pos(int32_t* col, int32_t* row) {
  if (col) *col = g_col;
  if (row) *row = g_row;
}

extern "C" void hwm_console_write(const char* text) {
  if (!g_active || !text) return;
  for (const char* p = text; *p; ++p) put_char(static_cast<uint8_t>(*p));
  hwm_console_push();
}

extern "C" void hwm_console_push(void) {
  if (!g_active) return;
  gdi_dev_lock();
  if (gfx_device* d = gdi_dev.dev) {
    gfx_surface* rt = nullptr;
    gfx_surface* bb = nullptr;
    if (gdi_dev_check(d->create_render_target(HWM_CNSL_W, HWM_CNSL_H, GFX_FMT_X8R8G8B8, true, &rt), GDI_SITE_CNSL_RT)) {
      const gfx_rect scr{gdi_dev.scr.left, gdi_dev.scr.top, gdi_dev.scr.right, gdi_dev.scr.bottom};
      const gfx_rect all{0, 0, HWM_CNSL_W, HWM_CNSL_H};
      gfx_load_surface_from_memory(rt, nullptr, g_fb, GFX_FMT_X8B8G8R8, HWM_CNSL_W * 4, nullptr, &all, GFX_FILTER_NONE);
      if (d->get_back_buffer(&bb) == GFX_OK) {
        d->stretch_rect(rt, nullptr, bb, &scr, GFX_TEXF_LINEAR);
        bb->release();
      }
      rt->release();
    }
  }
  gdi_dev_unlock();
  gdi_dev_send_paint();
  gdi_rs_cache_invalidate();
}
