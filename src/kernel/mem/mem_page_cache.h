// The page cache as the frame allocator sees it: a source of frames to give back when RAM runs
// short.
#pragma once
#include <cstdint>

extern "C" {
// Frees up to `pages` clean cached pages; the number freed.
uint32_t mem_page_cache_shrink(uint32_t pages);
}
