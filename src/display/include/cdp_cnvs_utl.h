// Page surfaces as the display task's core asks about them.
#pragma once

#include "cdp_main.h"

extern "C" {
// True when the page is the parked page or a page above it covers its whole rectangle.
bool cdp_cnvs_utl_page_hidden(const cdp_page_inst* page);
}
