// The BRV TEST page: the verification tests of the template library by number on the shell's
// number-entry page (digits, DONE runs the typed number, CLEAR), over the verification pool that
// the page makes on its first opening: a MAL pool over a static area locked through kernel
// semaphore 12.
#include <cstdio>
#include <cstring>

#include "brv_pool.h"
#include "brv_verify.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "mal_pool.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { POOL_BYTES = 20676, POOL_SMPHR = 12, COVERAGE = 6 };
enum : int32_t { POOL_SMPHR_MS = 1000 };

alignas(8) uint8_t g_area[POOL_BYTES];

int32_t lock_pool(int32_t) { return tsk_usr_reserve_smphr(POOL_SMPHR, POOL_SMPHR_MS) == 0 ? 1 : 0; }
void unlock_pool(int32_t) { tsk_usr_release_smphr(POOL_SMPHR); }

// The result line of test n (the texts without the console's line end).
void run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  static const char* const TEXT[] = {nullptr,
                                     "BRV Find (Test %i).         %s ",
                                     "BRV List (Test %i).         %s ",
                                     "BRV Stack (Test %i).        %s ",
                                     "BRV Vector (Test %i).       %s ",
                                     "BRV Requirements (Test %i). %s "};
  if (n == COVERAGE) {
    snprintf(d->line1, sizeof d->line1, "BRV Printing Coverage Info.        ");
    return;
  }
  if (n > COVERAGE) return;
  if (brv_pool_num() < 0 && !brv_pool_init()) {
    snprintf(d->line1, sizeof d->line1, "BRV pool not available");
    return;
  }
  const int32_t r = brv_verify(static_cast<int32_t>(n));
  if (n == 0)
    snprintf(d->line1, sizeof d->line1, "BRV Class/Object (Test %i) complete.", 0);
  else
    snprintf(d->line1, sizeof d->line1, TEXT[n], static_cast<int>(n), r == 0 ? "PASSED" : "FAILED");
}

}  // namespace

extern "C" {

// The pool table is formed afresh when the process starts; a table that holds no pool yet is
// made here.
bool brv_pool_init(void) {
  const mal_pool_cnfg c{lock_pool, unlock_pool, g_area, POOL_BYTES};
  int32_t pool = mal_add_pool(&c);
  mal_pool_stats st;
  if (pool < 0 && mal_get_pool_stats(0, &st) != 0) {
    mal_init();
    pool = mal_add_pool(&c);
  }
  if (pool < 0) return false;
  brv_pool_bind(pool, g_area, POOL_BYTES);
  return true;
}

void cdp_pg_test_brv_hndlr(cdp_ctx* ctx) {
  if (ctx->msg->op == CDP_OP_INIT_CALL) {
    brv_pool_bind(-1, nullptr, 0);
    return;
  }
  tst_num_page_hndlr(ctx, "BRV TEST PAGE", run);
}

// The page under its shell name.
void brv_test_pg_hndlr(cdp_ctx* ctx) __attribute__((alias("cdp_pg_test_brv_hndlr")));

}  // extern "C"
