// The screen of one navigation unit test: its title on row 0, its lines from a row on, and the
// comparison rules with their verdicts.
#pragma once
#include <cstdint>

#include "gfx.h"

extern "C" {
// Starts a screen: "NAV Test - " and the function name on row 0; the next line goes on row 1.
void nav_scr_begin(GFX_ctx* c, const uint8_t* font, int32_t test, const char* fn);
// The title as it stands (a test with its own title text).
void nav_scr_begin_text(GFX_ctx* c, const uint8_t* font, int32_t test, const char* title);
void nav_scr_row(int32_t row);
// Prints the formatted line on the next row.
void nav_scr_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Draws the lines of the last screen again (a test that runs once while on show).
void nav_scr_redraw(GFX_ctx* c, const uint8_t* font);

// The rules; each counts its verdict. E equal, R relative within 2^-20 (absolute for an expected
// 0), A within t, T the same integer part.
bool nav_chk_e(int64_t expected, int64_t actual);
bool nav_chk_r(double expected, double actual);
bool nav_chk_a(double expected, double actual, double t);
bool nav_chk_t(double expected, double actual);
// A verdict counted by the caller's own rule.
bool nav_chk(bool ok);
const char* nav_vd(bool ok);
}
