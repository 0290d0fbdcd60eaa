// A display context for calling framework entries straight from a test: a pool, a message
// buffer and the context itself in low memory, bound as the task's pool.
#pragma once
#include <sys/mman.h>

#include <cstring>

#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"

struct test_ctx {
  static constexpr uint32_t POOL = 64 * 1024;
  uint8_t* mem = nullptr;
  size_t size = 0;
  cdp_ctx* ctx = nullptr;
  cdp_pool* pool = nullptr;
  test_ctx() {
    size = 4096 + POOL;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    mem = static_cast<uint8_t*>(p);
    ctx = reinterpret_cast<cdp_ctx*>(mem);
    memset(ctx, 0, sizeof *ctx);
    ctx->msg = reinterpret_cast<cdp_msg*>(mem + 1024);
    pool = reinterpret_cast<cdp_pool*>(mem + 2048);
    ctx->pool = pool;
    ctx->task_id = app::TASK;
    ctx->tick_ms = 40;
    ctx->cmp_wnd = ctx->stg_wnd = -1;
    GFX_init_ctx(&ctx->cnvs, app::screen(), 0);
    cdp_mem_bind(pool, POOL);
  }
  ~test_ctx() { munmap(mem, size); }
};
