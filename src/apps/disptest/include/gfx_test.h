// The raster graphics module tests of the GFX TEST page: a ring of 23 tests drawn on the page's
// 8-bit canvas, the region tests with their memory pool and fault reports.
#pragma once
#include <cstdint>

#include "gfx.h"

enum : int32_t {
  GFX_TEST_CNT = 23,
  GFX_TEST_LINE_LIMITS = 16,        // where CLR goes
  GFX_TEST_POOL_SIZE = 1048576,
  GFX_TEST_POOL_SMPHR = 7,
  GFX_TEST_POOL_WAIT_MS = 1000,
};

typedef void (*gfx_test_fn)(GFX_ctx* c, const uint8_t* font, int32_t pool);

extern "C" {
extern const gfx_test_fn gfx_test_ring[GFX_TEST_CNT];
extern const char* const gfx_test_titles[GFX_TEST_CNT];
// Adds the region tests' pool over a 1 MiB buffer of its own; the pool's index (-1 when refused).
int32_t gfx_test_pool_init(void);
// The requirement test's checks that failed at its last run.
int32_t gfx_test_rgn_req_failed(void);

// The line tests' point tables ({x, y} pairs) by their point count: 1, 14, 19, 20 or 28; null
// for another count.
const int16_t* gfx_test_line_pts(int32_t count);

// The common start of a test: the screen cleared to colour 0 and the centred title.
void gfx_test_title(GFX_ctx* c, const uint8_t* font, const char* title);

void gfx_test_rgn_polygon(GFX_ctx* c, const uint8_t* font, int32_t pool);
void gfx_test_rgn_ellipse(GFX_ctx* c, const uint8_t* font, int32_t pool);
void gfx_test_rgn_segment(GFX_ctx* c, const uint8_t* font, int32_t pool);
void gfx_test_rgn_ops(GFX_ctx* c, const uint8_t* font, int32_t pool);
void gfx_test_rgn_req(GFX_ctx* c, const uint8_t* font, int32_t pool);
}
