// Pool blocks for the graphics, text and chart libraries: sizes are rounded up to 8 bytes, so
// that in a pool whose users all round so (the pool's headers are 8 bytes) every block is 8-byte
// aligned for the records with pointers and doubles that these libraries and FreeType keep there.
#pragma once
#include <cstdint>

#include "mal_pool.h"

inline uint32_t gfx_pool_bytes(uint32_t n) { return n > 0xFFFFFFF0u ? n : (n + 7u) & ~7u; }
inline void* gfx_pool_alloc(uint32_t n, int32_t pool) { return mal_alloc(gfx_pool_bytes(n), pool); }
inline void* gfx_pool_realloc(void* p, uint32_t n, int32_t pool) { return mal_realloc(p, gfx_pool_bytes(n), pool); }
