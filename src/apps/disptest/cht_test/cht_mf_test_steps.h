// One run of a logged chart drawing-layer test: its log, the page's canvas and device context,
// the canvas fields put back at the end, and the regions it holds, given back when a setup step
// fails so that a failed run leaves the layer as it found it.
#pragma once
#include <cstdint>

#include "cht_mf_test.h"

enum : uint32_t { CHT_MF_TEST_HELD = 8 };

struct cht_mf_test_steps {
  cht_mf_test_log log;
  GFX_ctx* canvas;
  cht_mf_dc* dc;
  cht_mf_test_saved saved;
  GFX_rgn held[CHT_MF_TEST_HELD];
};

// Draws the entry's title, copies the canvas into the device context, opens the log and writes the
// start line; false (after the fatal report) when the log cannot be opened.
bool cht_mf_test_begin(cht_mf_test_steps* run, uint32_t index, GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc,
                       const char* start_line);
// Writes the end line, closes the log, gives back what is still held and puts the canvas back.
void cht_mf_test_end(cht_mf_test_steps* run, const char* end_line);
// A setup step: true for 1; otherwise the fatal report of its number, and the run is ended.
bool cht_mf_test_setup(cht_mf_test_steps* run, uint32_t check, int32_t result);
// A check step: the result line.
void cht_mf_test_check(cht_mf_test_steps* run, uint32_t check, int32_t result, int32_t expected);
// Keeps a region the run created, or lets go of one it deleted.
void cht_mf_test_hold(cht_mf_test_steps* run, GFX_rgn rgn);
void cht_mf_test_release(cht_mf_test_steps* run, GFX_rgn rgn);
// Copies the canvas into the device context after a change of its fields.
void cht_mf_test_sync(cht_mf_test_steps* run);
void cht_mf_test_line_colours(cht_mf_test_steps* run, uint16_t first, uint16_t second);
void cht_mf_test_fill_colours(cht_mf_test_steps* run, uint16_t first, uint16_t second);
void cht_mf_test_origin(cht_mf_test_steps* run, int16_t x, int16_t y);
