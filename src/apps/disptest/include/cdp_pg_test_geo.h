// The GEO TEST page of the test-code application: one pass over the grid conversions on ENT.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "geo_grid.h"

// The page's state: waiting, run requested, results shown.
enum : int32_t { TST_GEO_WAIT = 0, TST_GEO_RUN = 1, TST_GEO_SHOWN = 2 };

// What one pass computed: the zones and bands of the two points outside the grids, the letter
// look-ups, the position of the degenerate-earth grid record, the semi-major axis set back, the
// equator-edge record and the two records far outside every range.
struct tst_geo_pass {
  uint8_t zone[2];
  char band[2];
  int32_t utm_col_idx, ups_col_idx;
  char ups_col_lo, ups_col_hi;
  double degenerate[2];
  float smax_after;
  geo_grid edge;
  geo_grid outside[2];
};

extern "C" {
void cdp_pg_test_geo_hndlr(cdp_ctx* ctx);
// Runs the pass: the records and values into out, the result line into line.
void geo_test_pass(tst_geo_pass* out, char* line, uint32_t size);
// The GEO TEST page's state while it is open, null otherwise.
const int32_t* cdp_pg_test_geo_state(void);
}
