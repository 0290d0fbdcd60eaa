// The GFX TEST page of the test-code application: the ring of raster graphics module tests on
// the page's canvas, one current, stepped with ENT, CLR going to the line-limits test.
#pragma once
#include "cdp_main.h"

extern "C" {
void cdp_pg_test_gfx_hndlr(cdp_ctx* ctx);
// The region tests' pool index, as the init call made it.
int32_t cdp_pg_test_gfx_pool(void);
}
