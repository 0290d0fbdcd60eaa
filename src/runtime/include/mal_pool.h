// MAL memory pools: up to 8 pools over caller-supplied memory, each with optional lock and
// unlock callbacks; first-fit allocation from a free list with boundary tags, split and merged,
// and usage statistics per pool. Blocks are multiples of 8 bytes: over a base on an 8-byte
// boundary every block handed out is aligned for pointers and doubles.
#pragma once
#include <cstdint>

enum : uint32_t {
  MAL_MAGIC = 9320,
  MAL_POOL_CNT = 8,
  MAL_ALIGN = 8,             // block sizes and block addresses (from the base) are multiples of it
  MAL_HDR_SIZE = 8,          // {size of the block before, this block's size | free bit}
  MAL_MIN_BLOCK = 16,        // header + the two free-list links
  MAL_END_SIZE = 8,          // the end block that stops merging
  MAL_LARGE_BLOCK = 51200,   // blocks from here on are served from the back of the free list
  MAL_MAX_REQUEST = 0xFFFFFF8,
  MAL_LIST_HEAD = 0xFFFFFFFFu,  // a free-list link naming the pool's descriptor
};

extern "C" {
// A lock callback answers 0 to refuse the operation; both get the pool index.
typedef int32_t (*mal_lock_fn)(int32_t pool);
typedef void (*mal_unlock_fn)(int32_t pool);
}

// Pool set-up record.
struct mal_pool_cnfg {
  mal_lock_fn lock;
  mal_unlock_fn unlock;
  void* base;
  uint32_t size;
};

// Pool descriptor. The free-list links and the end block are byte offsets of block headers from
// the pool's base (MAL_LIST_HEAD: the descriptor itself, the list's head).
struct mal_pool_desc {
  uint32_t next, prev;
  uint32_t end_block;
  mal_lock_fn lock;
  mal_unlock_fn unlock;
  uint8_t* base;
  uint32_t mem_size;
  uint32_t requests;
  uint32_t blocks;
  uint32_t peak_blocks;
  uint32_t pool_size;
  uint32_t bytes;
  uint32_t peak_bytes;
};

// The pool table of a task library.
struct mal_pool_tbl {
  uint16_t magic;
  uint16_t count;
  mal_pool_desc pool[MAL_POOL_CNT];
};

// Statistics record; usage figures are in units of 0.01 percent of the pool size.
struct mal_pool_stats {
  uint32_t requests;
  uint32_t blocks;
  uint32_t peak_blocks;
  uint32_t pool_size;
  uint32_t bytes;
  uint32_t peak_bytes;
  int32_t user_bytes;      // bytes - 8 x blocks - 8
  uint32_t overhead_bytes; // 8 x blocks + 8
  uint32_t usage;
  uint32_t peak_usage;
  uint32_t overhead;
};
static_assert(sizeof(mal_pool_stats) == 44);

extern "C" {
// Clears the table, empties the free lists and sets the magic; the table.
mal_pool_tbl* mal_init(void);
// The new pool's index; -1 before mal_init, for a null record, a ninth pool, memory too small to
// hold a block and the end block, or a refusing lock callback (the index stays taken, empty).
int32_t mal_add_pool(const mal_pool_cnfg* cnfg);
// At least bytes bytes, or null (not initialised, 0 or 0xFFFFFF8 bytes or more, bad pool, lock
// refused, nothing fits).
void* mal_alloc(uint32_t bytes, int32_t pool);
// Returns a block; an address that is not the start of a block in use is ignored.
void mal_free(void* addr, int32_t pool);
// Null address: mal_alloc; 0 bytes: mal_free and null; else the block resized (it may move, its
// contents kept up to the smaller size), or null with the block unchanged.
void* mal_realloc(void* addr, uint32_t bytes, int32_t pool);
// 0 and the statistics; -1 with the record filled with 0xCC and user bytes -1 for a bad pool or
// before mal_init.
int32_t mal_get_pool_stats(int32_t pool, mal_pool_stats* st);
// The statistics' user bytes (-1 for a bad pool).
int32_t mal_get_user_bytes(int32_t pool);
}
