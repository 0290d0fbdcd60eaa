// The demo application's map page (the page table's "NAVIGATION MAP").
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : int16_t { DEMO_MAP_H = 48, DEMO_MAP_W = 64 };
enum : uint16_t { DEMO_MAP_KEY_CLOSE = 2, DEMO_MAP_KEY_RANGE = 4 };

extern "C" {
void demo_map_page(cdp_ctx* ctx);
// The start-up calls the page has taken.
uint32_t demo_map_init_calls(void);
}
