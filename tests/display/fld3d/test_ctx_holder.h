// A display context for the 3D field tests that need one (the dispatch-state byte).
#pragma once
#include "cdp_test_ctx.h"

struct test_ctx_holder {
  test_ctx t;
  cdp_ctx* ctx = t.ctx;
};
