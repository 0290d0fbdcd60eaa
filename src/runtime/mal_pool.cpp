// MAL memory pools: first-fit allocation over caller-supplied memory. Every block begins with
// an 8-byte boundary tag {size of the physically preceding block, this block's size | free bit};
// a free block holds its free-list links {next, previous} in the 8 bytes after it. The last 8
// bytes of a pool are an end block that is always in use, so merging stops there. Block sizes
// are multiples of 8, so every block a caller gets lies on an 8-byte boundary from the pool's
// base and may hold pointers and doubles.
#include "mal_pool.h"

#include <cstring>

#include "utl_bytes.h"

namespace {

constexpr uint32_t FREE_BIT = 1, SIZE_MASK = ~(MAL_ALIGN - 1);
constexpr uint32_t OFS_PREV_SIZE = 0, OFS_SIZE = 4, OFS_NEXT = 8, OFS_PREV = 12;
constexpr uint8_t STATS_FILL = 0xCC;

mal_pool_tbl g_tbl;

// ---- boundary tags ----

uint32_t word(const mal_pool_desc& p, uint32_t at) { return utl_get_le32(p.base + at); }
void set_word(mal_pool_desc& p, uint32_t at, uint32_t v) { utl_put_le32(p.base + at, v); }
uint32_t size_of(const mal_pool_desc& p, uint32_t blk) { return word(p, blk + OFS_SIZE) & SIZE_MASK; }
bool is_free(const mal_pool_desc& p, uint32_t blk) { return word(p, blk + OFS_SIZE) & FREE_BIT; }
uint32_t prev_size(const mal_pool_desc& p, uint32_t blk) { return word(p, blk + OFS_PREV_SIZE); }
void set_size(mal_pool_desc& p, uint32_t blk, uint32_t size, bool free) {
  set_word(p, blk + OFS_SIZE, size | (free ? FREE_BIT : 0));
}

// ---- the free list (circular; MAL_LIST_HEAD is the descriptor) ----

uint32_t next_of(const mal_pool_desc& p, uint32_t blk) { return blk == MAL_LIST_HEAD ? p.next : word(p, blk + OFS_NEXT); }
uint32_t prev_of(const mal_pool_desc& p, uint32_t blk) { return blk == MAL_LIST_HEAD ? p.prev : word(p, blk + OFS_PREV); }
void set_next(mal_pool_desc& p, uint32_t blk, uint32_t v) {
  if (blk == MAL_LIST_HEAD) p.next = v;
  else set_word(p, blk + OFS_NEXT, v);
}
void set_prev(mal_pool_desc& p, uint32_t blk, uint32_t v) {
  if (blk == MAL_LIST_HEAD) p.prev = v;
  else set_word(p, blk + OFS_PREV, v);
}

void list_unlink(mal_pool_desc& p, uint32_t blk) {
  const uint32_t n = next_of(p, blk), pr = prev_of(p, blk);
  set_next(p, pr, n);
  set_prev(p, n, pr);
  set_size(p, blk, size_of(p, blk), false);
}

// Large blocks and blocks in the upper half of the pool go to the back, the others to the front.
void list_insert(mal_pool_desc& p, uint32_t blk) {
  const uint32_t size = size_of(p, blk);
  const bool back = size - MAL_HDR_SIZE >= MAL_LARGE_BLOCK || blk > p.mem_size / 2;
  const uint32_t before = back ? MAL_LIST_HEAD : p.next;     // the block that follows it
  const uint32_t after = back ? p.prev : MAL_LIST_HEAD;      // the block it follows
  set_next(p, blk, before);
  set_prev(p, blk, after);
  set_next(p, after, blk);
  set_prev(p, before, blk);
  set_size(p, blk, size, true);
}

// ---- checks ----

mal_pool_desc* pool_at(int32_t pool) {
  if (g_tbl.magic != MAL_MAGIC || pool < 0 || pool >= g_tbl.count) return nullptr;
  mal_pool_desc* p = &g_tbl.pool[pool];
  return p->base ? p : nullptr;
}

// Calls the pool's lock callback; false when it refuses.
bool lock(const mal_pool_desc& p, int32_t pool) { return !p.lock || p.lock(pool) != 0; }
void unlock(const mal_pool_desc& p, int32_t pool) {
  if (p.unlock) p.unlock(pool);
}

// The header offset of addr when it is the start of a block in use whose tags agree with both
// neighbours; MAL_LIST_HEAD otherwise. Touches only the block and its neighbours' tags.
uint32_t block_in_use(const mal_pool_desc& p, const void* addr) {
  const uint8_t* a = static_cast<const uint8_t*>(addr);
  if (a < p.base + MAL_HDR_SIZE || a >= p.base + p.end_block) return MAL_LIST_HEAD;
  const uint32_t blk = static_cast<uint32_t>(a - p.base) - MAL_HDR_SIZE;
  if (blk & (MAL_ALIGN - 1)) return MAL_LIST_HEAD;
  const uint32_t size = size_of(p, blk);
  if (is_free(p, blk) || size < MAL_MIN_BLOCK || size > p.end_block - blk) return MAL_LIST_HEAD;
  if (prev_size(p, blk + size) != size) return MAL_LIST_HEAD;
  const uint32_t before = prev_size(p, blk);
  if (blk == 0 ? before != 0 : (before > blk || before < MAL_MIN_BLOCK || size_of(p, blk - before) != before))
    return MAL_LIST_HEAD;
  return blk;
}

uint32_t round_to_align(uint32_t bytes) { return (bytes + MAL_ALIGN - 1) & ~(MAL_ALIGN - 1); }

uint32_t block_size_for(uint32_t bytes) {
  return bytes < MAL_HDR_SIZE ? MAL_MIN_BLOCK : round_to_align(bytes) + MAL_HDR_SIZE;
}

void count_use(mal_pool_desc& p, int32_t blocks, int64_t bytes) {
  p.blocks += blocks;
  p.bytes = static_cast<uint32_t>(p.bytes + bytes);
  if (p.blocks > p.peak_blocks) p.peak_blocks = p.blocks;
  if (p.bytes > p.peak_bytes) p.peak_bytes = p.bytes;
}

// Splits the block to size when the rest would be a block of at least min_rest bytes; the rest
// becomes a free block (merged with a free successor). The block's size after the split.
uint32_t split_off(mal_pool_desc& p, uint32_t blk, uint32_t size, uint32_t min_rest) {
  const uint32_t have = size_of(p, blk);
  if (have < size + min_rest) return have;
  uint32_t rest = blk + size, rest_size = have - size;
  set_size(p, blk, size, false);
  set_word(p, rest + OFS_PREV_SIZE, size);
  const uint32_t after = rest + rest_size;
  if (after != p.end_block && is_free(p, after)) {
    list_unlink(p, after);
    rest_size += size_of(p, after);
  }
  set_size(p, rest, rest_size, false);
  set_word(p, rest + rest_size + OFS_PREV_SIZE, rest_size);
  list_insert(p, rest);
  return size;
}

// ---- the work of each call, under the caller's lock ----

// The header of a block of at least size bytes, taken from the free list; MAL_LIST_HEAD when none fits.
uint32_t take_block(mal_pool_desc& p, uint32_t size) {
  const bool from_back = size >= MAL_LARGE_BLOCK;
  for (uint32_t b = from_back ? p.prev : p.next; b != MAL_LIST_HEAD; b = from_back ? prev_of(p, b) : next_of(p, b)) {
    if (size_of(p, b) < size) continue;
    list_unlink(p, b);
    return b;
  }
  return MAL_LIST_HEAD;
}

uint32_t alloc_block(mal_pool_desc& p, uint32_t size) {
  const uint32_t b = take_block(p, size);
  if (b == MAL_LIST_HEAD) return b;
  const uint32_t got = split_off(p, b, size, MAL_MIN_BLOCK);
  count_use(p, 1, got);
  return b;
}

void free_block(mal_pool_desc& p, uint32_t blk) {
  uint32_t size = size_of(p, blk);
  count_use(p, -1, -static_cast<int64_t>(size));
  const uint32_t after = blk + size;
  if (after != p.end_block && is_free(p, after)) {
    list_unlink(p, after);
    size += size_of(p, after);
  }
  const uint32_t before = prev_size(p, blk);
  if (blk != 0 && is_free(p, blk - before)) {
    blk -= before;
    list_unlink(p, blk);
    size += before;
  }
  set_size(p, blk, size, false);
  set_word(p, blk + size + OFS_PREV_SIZE, size);
  list_insert(p, blk);
}

void* user_addr(const mal_pool_desc& p, uint32_t blk) { return p.base + blk + MAL_HDR_SIZE; }

void* realloc_block(mal_pool_desc& p, uint32_t blk, uint32_t want) {
  const uint32_t have = size_of(p, blk);
  if (want <= have) {
    if (have > want + MAL_MIN_BLOCK) {
      split_off(p, blk, want, 1);
      count_use(p, 0, static_cast<int64_t>(want) - have);
    }
    return user_addr(p, blk);
  }
  const uint32_t need = want - have;
  const uint32_t after = blk + have;
  const uint32_t after_free = after != p.end_block && is_free(p, after) ? size_of(p, after) : 0;
  const uint32_t before_free = blk != 0 && is_free(p, blk - prev_size(p, blk)) ? prev_size(p, blk) : 0;
  bool use_after = false, use_before = false;
  if (after_free >= need) use_after = true;
  else if (before_free >= need) use_before = true;
  else if (after_free + before_free >= need) use_after = use_before = true;
  if (!use_after && !use_before) {
    // Nowhere to grow: a new block, neither a new request nor a new block in the counts.
    const uint32_t nb = take_block(p, want);
    if (nb == MAL_LIST_HEAD) return nullptr;
    const uint32_t got = split_off(p, nb, want, MAL_MIN_BLOCK);
    count_use(p, 1, got);
    memcpy(user_addr(p, nb), user_addr(p, blk), have - MAL_HDR_SIZE);
    free_block(p, blk);
    return user_addr(p, nb);
  }
  uint32_t start = blk, size = have;
  if (use_after) {
    list_unlink(p, after);
    size += after_free;
  }
  if (use_before) {
    start = blk - before_free;
    list_unlink(p, start);
    size += before_free;
    memmove(user_addr(p, start), user_addr(p, blk), have - MAL_HDR_SIZE);
  }
  set_size(p, start, size, false);
  set_word(p, start + size + OFS_PREV_SIZE, size);
  if (size > want + MAL_MIN_BLOCK) size = split_off(p, start, want, 1);
  count_use(p, 0, static_cast<int64_t>(size) - have);
  return user_addr(p, start);
}

}  // namespace

extern "C" mal_pool_tbl* mal_init(void) {
  memset(&g_tbl, 0, sizeof g_tbl);
  for (mal_pool_desc& p : g_tbl.pool) p.next = p.prev = MAL_LIST_HEAD;
  g_tbl.magic = MAL_MAGIC;
  return &g_tbl;
}

extern "C" int32_t mal_add_pool(const mal_pool_cnfg* cnfg) {
  if (g_tbl.magic != MAL_MAGIC || !cnfg || g_tbl.count >= MAL_POOL_CNT) return -1;
  if (!cnfg->base || cnfg->size < MAL_MIN_BLOCK + MAL_END_SIZE || cnfg->size > MAL_MAX_REQUEST) return -1;
  const int32_t idx = g_tbl.count++;
  mal_pool_desc& p = g_tbl.pool[idx];
  if (cnfg->lock && !cnfg->lock(idx)) return -1;
  p.lock = cnfg->lock;
  p.unlock = cnfg->unlock;
  p.base = static_cast<uint8_t*>(cnfg->base);
  p.mem_size = p.pool_size = cnfg->size;
  p.bytes = p.peak_bytes = MAL_END_SIZE;
  p.next = p.prev = MAL_LIST_HEAD;
  const uint32_t free_size = (cnfg->size - MAL_END_SIZE) & ~(MAL_ALIGN - 1);
  p.end_block = free_size;
  set_word(p, 0 + OFS_PREV_SIZE, 0);
  set_size(p, 0, free_size, false);
  set_word(p, p.end_block + OFS_PREV_SIZE, free_size);
  set_size(p, p.end_block, MAL_END_SIZE, false);
  list_insert(p, 0);
  unlock(p, idx);
  return idx;
}

extern "C" void* mal_alloc(uint32_t bytes, int32_t pool) {
  mal_pool_desc* p = pool_at(pool);
  if (!p || bytes == 0 || bytes >= MAL_MAX_REQUEST) return nullptr;
  if (!lock(*p, pool)) return nullptr;
  ++p->requests;
  const uint32_t b = alloc_block(*p, block_size_for(bytes));
  if (b == MAL_LIST_HEAD) --p->requests;
  unlock(*p, pool);
  return b == MAL_LIST_HEAD ? nullptr : user_addr(*p, b);
}

extern "C" void mal_free(void* addr, int32_t pool) {
  mal_pool_desc* p = pool_at(pool);
  if (!p || !addr) return;
  if (!lock(*p, pool)) return;
  const uint32_t b = block_in_use(*p, addr);
  if (b != MAL_LIST_HEAD) free_block(*p, b);
  unlock(*p, pool);
}

extern "C" void* mal_realloc(void* addr, uint32_t bytes, int32_t pool) {
  if (!addr) return mal_alloc(bytes, pool);
  if (bytes == 0) {
    mal_free(addr, pool);
    return nullptr;
  }
  mal_pool_desc* p = pool_at(pool);
  if (!p || bytes >= MAL_MAX_REQUEST) return nullptr;
  if (!lock(*p, pool)) return nullptr;
  const uint32_t b = block_in_use(*p, addr);
  void* r = b == MAL_LIST_HEAD ? nullptr : realloc_block(*p, b, block_size_for(bytes));
  unlock(*p, pool);
  return r;
}

extern "C" int32_t mal_get_pool_stats(int32_t pool, mal_pool_stats* st) {
  if (!st) return -1;
  const mal_pool_desc* p = pool_at(pool);
  if (!p) {
    memset(st, STATS_FILL, sizeof *st);
    st->user_bytes = -1;
    return -1;
  }
  st->requests = p->requests;
  st->blocks = p->blocks;
  st->peak_blocks = p->peak_blocks;
  st->pool_size = p->pool_size;
  st->bytes = p->bytes;
  st->peak_bytes = p->peak_bytes;
  st->overhead_bytes = MAL_HDR_SIZE * p->blocks + MAL_END_SIZE;
  st->user_bytes = static_cast<int32_t>(p->bytes - st->overhead_bytes);
  const uint64_t size = p->pool_size;
  st->usage = static_cast<uint32_t>(uint64_t{p->bytes} * 10000 / size);
  st->peak_usage = static_cast<uint32_t>(uint64_t{p->peak_bytes} * 10000 / size);
  st->overhead = static_cast<uint32_t>(uint64_t{st->overhead_bytes} * 10000 / size);
  return 0;
}

extern "C" int32_t mal_get_user_bytes(int32_t pool) {
  mal_pool_stats st;
  mal_get_pool_stats(pool, &st);
  return st.user_bytes;
}
