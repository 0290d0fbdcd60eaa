// The FIL TEST page of the test-code application and the test modules it runs: the kernel's
// file-system self-tests, the file, label and screen-file tests, and the TGA loader test.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { TST_FIL_RESULT_LEN = 40, TST_FIL_SKEY_ROWS = 49, TST_FIL_ITEM_CNT = 9 };

// The page's data: the clear flag (set on draw: the next update first blanks the page), the
// selected entry of the list field (0 to 8), the result line (40 characters and a terminator)
// and the text that the result line shows.
struct tst_fil_page_data {
  uint16_t clear;
  uint16_t sel;
  char result[TST_FIL_RESULT_LEN + 1];
  const char* text;
};

// Source lines of the fatal reports that end a test.
enum : uint32_t {
  TST_FIL_LINE_COVERAGE = 844,
  TST_FIL_LINE_SKEY_8 = 956,
  TST_FIL_LINE_SKEY_10 = 965,
  TST_FIL_LINE_LBL_HNDL = 494,
  TST_FIL_LINE_LBL_CLOSE = 517,
};

// The softkey tests that fil_test_run runs itself; every other number goes to FIL_test_ws.
enum : uint32_t { TST_FIL_SCRN_STRESS = 10, TST_FIL_SCRN_EXHAUST = 11, TST_FIL_ZIP_SUITE = 12 };

extern "C" {
void cdp_pg_test_fil_hndlr(cdp_ctx* ctx);
// The FIL TEST page's data while it is open, null otherwise.
tst_fil_page_data* cdp_pg_test_fil_data(void);
// Runs softkey test n (0..255).
void fil_test_run(uint32_t n);
// Runs entry test index of the list field into the result line (40 characters).
void fil_test_entry(uint16_t index, char* result);
// The screen-file copy stress: after 5000 ms, one numbered screen file after the other until a
// key is pressed or no more can be opened; the first gets the screen, every later one a chunked
// copy of "/dev/Display.bmp". The number of files written.
uint32_t fil_test_scrn_stress(void);
// The screen-file exhaustion: numbered screen files opened and closed until an open fails. The
// number of files opened.
uint32_t fil_test_scrn_exhaust(void);
// The TGA loader test: the system textures, three texture fonts, then eight damaged and good TGA
// files written into "/mnt/sys_nand0/resources/", loaded and deleted.
void tga_test(void);
// The application's windows were made anew: the next loader test makes its textures again.
void tga_test_new_windows(void);
}
