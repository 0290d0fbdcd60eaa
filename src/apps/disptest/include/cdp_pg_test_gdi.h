// The GDI TEST page of the test-code application: the ring of drawing-interface tests, one
// current, stepped with ENT and redrawn at every periodic update.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { TST_GDI_LINE_INDEX = 478 };

extern "C" {
void cdp_pg_test_gdi_hndlr(cdp_ctx* ctx);
}
