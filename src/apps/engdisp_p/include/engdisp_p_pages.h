// The engine pages of the piston engine strip's own airframes.
#pragma once
#include "cdp_main.h"

extern "C" {
// The Cessna 172R and 172S strip.
void cdp_pg_eis_c172_hndlr(cdp_ctx* ctx);
}
