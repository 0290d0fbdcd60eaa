// The screen of one navigation unit test: each line goes to the page's line printer and into the
// record of the last screen, and each check of a rule counts its verdict there.
#include "nav_test_scr.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "disptest.h"
#include "nav_test.h"

namespace {

constexpr double REL_TOL = 1.0 / 1048576.0;   // 2^-20

struct screen {
  GFX_ctx* c;
  const uint8_t* font;
  int32_t row;
};

screen g_scr;
nav_test_scr_rec g_rec;

void put(int32_t row, const char* text) {
  if (g_scr.c && g_scr.font) nav_test_text_line(g_scr.c, g_scr.font, text, row);
  if (g_rec.lines >= NAV_TEST_LINES) return;
  g_rec.row[g_rec.lines] = row;
  snprintf(g_rec.text[g_rec.lines], NAV_TEST_LINE_SIZE, "%s", text);
  ++g_rec.lines;
}

bool count(bool ok) {
  ++(ok ? g_rec.pass : g_rec.fail);
  return ok;
}

}  // namespace

extern "C" {

void nav_scr_begin_text(GFX_ctx* c, const uint8_t* font, int32_t test, const char* title) {
  g_scr = {c, font, 1};
  memset(&g_rec, 0, sizeof g_rec);
  g_rec.test = test;
  put(0, title);
}

void nav_scr_begin(GFX_ctx* c, const uint8_t* font, int32_t test, const char* fn) {
  char t[NAV_TEST_LINE_SIZE];
  snprintf(t, sizeof t, "NAV Test - %s", fn);
  nav_scr_begin_text(c, font, test, t);
}

void nav_scr_row(int32_t row) { g_scr.row = row; }

void nav_scr_line(const char* fmt, ...) {
  char t[NAV_TEST_LINE_SIZE];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(t, sizeof t, fmt, ap);
  va_end(ap);
  put(g_scr.row++, t);
}

void nav_scr_redraw(GFX_ctx* c, const uint8_t* font) {
  if (!c || !font) return;
  for (uint32_t i = 0; i < g_rec.lines; ++i) nav_test_text_line(c, font, g_rec.text[i], g_rec.row[i]);
}

bool nav_chk(bool ok) { return count(ok); }
bool nav_chk_e(int64_t expected, int64_t actual) { return count(expected == actual); }

bool nav_chk_r(double expected, double actual) {
  const double d = expected == 0.0 ? 1.0 : std::fabs(expected);
  return count(std::fabs(actual - expected) / d < REL_TOL);
}

bool nav_chk_a(double expected, double actual, double t) { return count(std::fabs(expected - actual) <= t); }

bool nav_chk_t(double expected, double actual) { return count(std::trunc(expected) == std::trunc(actual)); }

const char* nav_vd(bool ok) { return ok ? "PASS" : "FAIL"; }

const nav_test_scr_rec* nav_test_last_scr(void) { return &g_rec; }

}  // extern "C"
