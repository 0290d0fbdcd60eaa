// The task pool: one bump pool per task library for everything that lives as long as a page
// or a task start; released only by rolling back to an earlier address.
#pragma once
#include <cstdint>

struct cdp_ctx;

// Pool record: the next-free address (32-bit, in simulated memory) followed by the data area.
struct cdp_pool {
  uint32_t next_free;
  uint32_t rsvd;
  uint8_t data[8];
};

extern "C" {
// Makes pool (with capacity data bytes) the task's pool and empties it.
void cdp_mem_bind(cdp_pool* pool, uint32_t capacity);
// The next-free address, advanced by n rounded up to 4; n = 0 or exhaustion is a fatal report.
void* cdp_mem_alloc(cdp_ctx* ctx, uint32_t n);
// As cdp_mem_alloc, started at a host-pointer boundary (4 bytes skipped when needed): for records
// that hold host pointers (page instances, field arrays).
void* cdp_mem_alloc_for_ptrs(cdp_ctx* ctx, uint32_t n);
// Rolls the pool back to p; null, below the data or at or above next-free is a fatal report.
void cdp_mem_free_to(void* p);
void cdp_mem_reset(void);
// Bytes of a w x h 8-bit page bitmap (rows padded to 256 bytes).
uint32_t cdp_mem_bm_size(int32_t w, int32_t h);
void* cdp_mem_alloc_bm(cdp_ctx* ctx, int32_t w, int32_t h);
// The pool's data start and next-free address.
uint8_t* cdp_mem_data_start(void);
uint8_t* cdp_mem_next_free(void);
}
