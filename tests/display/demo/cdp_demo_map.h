// The demo application's map page (the page table's "NAVIGATION MAP").
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : int16_t { DEMO_MAP_H = 48, DEMO_MAP_W = 64 };
// The map view field's window in the page.
enum : int16_t { DEMO_MAP_FLD_X = 8, DEMO_MAP_FLD_Y = 14, DEMO_MAP_FLD_W = 40, DEMO_MAP_FLD_H = 24 };
enum : uint16_t { DEMO_MAP_KEY_CLOSE = 2, DEMO_MAP_KEY_RANGE = 4 };

extern "C" {
void demo_map_page(cdp_ctx* ctx);
// The start-up calls the page has taken.
uint32_t demo_map_init_calls(void);
}
