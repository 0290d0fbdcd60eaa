// The task pool: a bump pool in simulated memory. Allocation advances the next-free address;
// closing a page rolls it back to the page's own address, a task start to the data start.
#include "cdp_mem.h"

#include "utl_rpt.h"

// Hands out blocks from one bound pool and takes them back only in bulk, by lowering the shared
// next-free address. Blocks carry no headers, so freeing one also frees everything allocated after
// it. Until a pool is bound, allocation reports a fatal error and returns null.
static const char SRC[] = "..\\cdp_mem";

enum : uint32_t {
  LINE_BAD_FREE = 239,
  LINE_BAD_ALLOC = 336,
  BM_ROW_ALIGN = 256,
};

static cdp_pool* g_pool = nullptr;
static uint32_t g_capacity = 0;

// Pool addresses are held in 32 bits and turned back into pointers, so the pool must lie below 4
// GiB.
static uint32_t addr_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
static uint8_t* ptr_of(uint32_t a) { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(a)); }

extern "C" void cdp_mem_bind(cdp_pool* pool, uint32_t capacity) {
  g_pool = pool;
  g_capacity = capacity;
  cdp_mem_reset();
}

extern "C" uint8_t* cdp_mem_data_start(void) { return g_pool ? g_pool->data : nullptr; }
extern "C" uint8_t* cdp_mem_next_free(void) { return g_pool ? ptr_of(g_pool->next_free) : nullptr; }

extern "C" void* cdp_mem_alloc(cdp_ctx*, uint32_t n) {
  if (!g_pool || n == 0) {
    UTL_rpt_err(SRC, LINE_BAD_ALLOC, UTL_RPT_FATAL, nullptr);
    return nullptr;
  }
  // The sum is done in 64 bits so that a huge request cannot wrap past the capacity check. Sizes
  // round up to four: 5 takes 8 bytes.
  uint64_t start = g_pool->next_free;
  uint64_t end = start + ((static_cast<uint64_t>(n) + 3) & ~uint64_t{3});
  if (end > addr_of(g_pool->data) + uint64_t{g_capacity}) {
    UTL_rpt_err(SRC, LINE_BAD_ALLOC, UTL_RPT_FATAL, nullptr);
    return nullptr;
  }
  g_pool->next_free = static_cast<uint32_t>(end);
  return ptr_of(static_cast<uint32_t>(start));
}

extern "C" void* cdp_mem_alloc_for_ptrs(cdp_ctx* ctx, uint32_t n) {
  if (g_pool && reinterpret_cast<uintptr_t>(ptr_of(g_pool->next_free)) % alignof(void*) != 0) cdp_mem_alloc(ctx, 4);
  return cdp_mem_alloc(ctx, n);
}

extern "C" void cdp_mem_free_to(void* p) {
  // An address equal to next_free is refused too, so freeing the same block twice in a row is
  // reported.
  if (!g_pool || !p || addr_of(p) < addr_of(g_pool->data) || addr_of(p) >= g_pool->next_free) {
    UTL_rpt_err(SRC, LINE_BAD_FREE, UTL_RPT_FATAL, nullptr);
    return;
  }
  g_pool->next_free = addr_of(p);
}

extern "C" void cdp_mem_reset(void) {
  if (g_pool) g_pool->next_free = addr_of(g_pool->data);
}

extern "C" uint32_t cdp_mem_bm_size(int32_t w, int32_t h) {
  uint32_t height = static_cast<uint32_t>(h) & 0xFFFFFF;
  int32_t width = static_cast<int16_t>(w);
  // Rows are padded to a multiple of 256: w 300 and h 10 give a stride of 512 and a size of 5120.
  uint32_t stride = static_cast<uint32_t>(width + BM_ROW_ALIGN - 1) & ~(BM_ROW_ALIGN - 1);
  return height * stride;
}

extern "C" void* cdp_mem_alloc_bm(cdp_ctx* ctx, int32_t w, int32_t h) {
  return cdp_mem_alloc(ctx, cdp_mem_bm_size(w, h));
}
