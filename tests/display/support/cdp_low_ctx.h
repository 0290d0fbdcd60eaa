// A display context in low memory with its own pool, bound as the task's pool: the context,
// its message buffer, then the pool. The test sets whatever else its pages need.
#pragma once
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "cdp_main.h"
#include "cdp_mem.h"

struct low_mem_ctx {
  static constexpr uint32_t POOL = 1024 * 1024;
  uint8_t* mem = nullptr;
  size_t size = 4096 + POOL;
  cdp_ctx* ctx = nullptr;
  low_mem_ctx(uint32_t task_id, uint16_t tick_ms) {
    mem = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
    ctx = reinterpret_cast<cdp_ctx*>(mem);
    memset(ctx, 0, sizeof *ctx);
    ctx->msg = reinterpret_cast<cdp_msg*>(mem + 1024);
    ctx->pool = reinterpret_cast<cdp_pool*>(mem + 2048);
    ctx->task_id = task_id;
    ctx->tick_ms = tick_ms;
    ctx->cmp_wnd = ctx->stg_wnd = -1;
    cdp_mem_bind(ctx->pool, POOL);
  }
  ~low_mem_ctx() { munmap(mem, size); }
  low_mem_ctx(const low_mem_ctx&) = delete;
  low_mem_ctx& operator=(const low_mem_ctx&) = delete;
};
