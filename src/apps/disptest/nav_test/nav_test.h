// The navigation client unit tests of the NAV TEST page: the interface start-up that opens the
// navigation region for them, the test of each number (0 the title page, 1 to 64 one client
// function each) and what the last screen showed.
#pragma once
#include <cstdint>

#include "gfx.h"

enum : int32_t { NAV_TEST_CNT = 64 };
enum : uint32_t { NAV_TEST_LINES = 40, NAV_TEST_LINE_SIZE = 100 };

// The lines of the last screen (row and text) and its checks.
struct nav_test_scr_rec {
  int32_t test;
  uint32_t lines;
  int32_t row[NAV_TEST_LINES];
  char text[NAV_TEST_LINES][NAV_TEST_LINE_SIZE];
  uint32_t pass;
  uint32_t fail;
};

extern "C" {
// Forgets the region of the tests and counts the navigation interface open; the region is had
// when the first test plants into it.
void nav_test_open_rgn(void);
// Test 0: the title page with the count of tests.
void nav_test_intro(GFX_ctx* c, const uint8_t* font, int32_t count);
// Draws test n (0 to 64) on the cleared canvas; a test whose calls change stored settings or wait
// runs once while it stays on show and is redrawn from its lines after that.
void nav_test_run(GFX_ctx* c, const uint8_t* font, int32_t n);
// The page leaves test n: settings that the test changed are put back as it found them.
void nav_test_leave(int32_t n);
// The last screen drawn.
const nav_test_scr_rec* nav_test_last_scr(void);
}
