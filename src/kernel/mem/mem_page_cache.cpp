// The page cache. Until file pages are cached nothing can be given back: the allocator's
// reclaim rounds find nothing here and go on with their sleeps. The cache fills this in with
// the walk over its inactive list.
#include "mem_page_cache.h"

extern "C" uint32_t mem_page_cache_shrink(uint32_t pages) {
  (void)pages;
  return 0;
}
