// The MTH TEST page: the math library's value limits and validity checks, run by number on the
// number-entry page, and scans of floating-point bit patterns that compare the library's finite
// check with the exponent bits of the raw pattern. The scans give up the processor every 2^20
// patterns so that the display task stays within its run limit.
#include <cstdio>
#include <cstring>

#include "disptest.h"
#include "disptest_pages.h"
#include "mth.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  TEST_REPLACE = 0,
  TEST_LIMIT_S = 1,
  TEST_LIMIT_D = 2,
  TEST_FINITE_S = 3,
  TEST_FINITE_D = 4,
  TEST_SCAN_S = 22,
  TEST_SCAN_D = 23,
  YIELD_MASK = (1u << 20) - 1,
};
const uint64_t SCAN_CNT = uint64_t{1} << 32;
const float INF_S = __builtin_inff();
const double INF_D = __builtin_inf();

bool raw_finite_s(uint32_t bits) { return (bits & 0x7F800000u) != 0x7F800000u; }
bool raw_finite_d(uint64_t bits) { return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull; }

// The double pattern of step i: the step in the high word (every sign, exponent and leading
// fraction bits) and a scrambled low word.
uint64_t sample_d(uint64_t i) { return i << 32 | static_cast<uint32_t>(i * 2654435761u); }

void run_limits(tst_tsk_page_data* d, uint32_t n) {
  if (n == TEST_LIMIT_S) {
    float a = 1.001f, b = -1.001f;
    MTH_limit_val_s(&a, 1.0f, 0.0f);
    MTH_limit_val_s(&b, 1.0f, -1.0f);
    snprintf(d->line1, sizeof d->line1, "MTH_limit_val_s: ex 1.00 ac %.02f", static_cast<double>(a));
    snprintf(d->line2, sizeof d->line2, "MTH_limit_val_s: ex -1.00 ac %.02f", static_cast<double>(b));
  } else {
    double a = 1.001, b = -1.001;
    MTH_limit_val_d(&a, 1.0, 0.0);
    MTH_limit_val_d(&b, 1.0, -1.0);
    snprintf(d->line1, sizeof d->line1, "MTH_limit_val_d: ex 1.00 ac %.02f", a);
    snprintf(d->line2, sizeof d->line2, "MTH_limit_val_d: ex -1.00 ac %.02f", b);
  }
}

}  // namespace

extern "C" {

bool cdp_pg_test_mth_scan_s(uint32_t first, uint64_t count, uint32_t* bad) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t bits = static_cast<uint32_t>(first + i);
    float f;
    memcpy(&f, &bits, sizeof f);
    if (MTH_is_finite_s(f) != raw_finite_s(bits)) {
      if (bad) *bad = bits;
      return true;
    }
    if ((i & YIELD_MASK) == YIELD_MASK) tsk_usr_suspend(0);
  }
  return false;
}

bool cdp_pg_test_mth_scan_d(uint64_t first, uint64_t count, uint64_t* bad) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t bits = sample_d(first + i);
    double v;
    memcpy(&v, &bits, sizeof v);
    if (MTH_is_finite_d(v) != raw_finite_d(bits)) {
      if (bad) *bad = bits;
      return true;
    }
    if ((i & YIELD_MASK) == YIELD_MASK) tsk_usr_suspend(0);
  }
  return false;
}

void cdp_pg_test_mth_run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  switch (n) {
    case TEST_REPLACE: {
      float v = 0.0f;
      MTH_replace_invalid_val_s(&v, 3.0f, 2.0f, 1.0f);
      snprintf(d->line1, sizeof d->line1, "MTH_replace_invalid_val_s: ex 1.00 ac %.02f", static_cast<double>(v));
      break;
    }
    case TEST_LIMIT_S:
    case TEST_LIMIT_D: run_limits(d, n); break;
    case TEST_FINITE_S:
      snprintf(d->line1, sizeof d->line1, "MTH_is_finite_s: ex 1 ac %u", unsigned{MTH_is_finite_s(1.001f)});
      snprintf(d->line2, sizeof d->line2, "MTH_is_finite_s: ex 0 ac %u", unsigned{MTH_is_finite_s(INF_S)});
      break;
    case TEST_FINITE_D:
      snprintf(d->line1, sizeof d->line1, "MTH_is_finite_d: ex 1 ac %u", unsigned{MTH_is_finite_d(1.001)});
      snprintf(d->line2, sizeof d->line2, "MTH_is_finite_d: ex 0 ac %u", unsigned{MTH_is_finite_d(INF_D)});
      break;
    case TEST_SCAN_S: {
      uint32_t bad = 0;
      if (cdp_pg_test_mth_scan_s(0, SCAN_CNT, &bad)) snprintf(d->line1, sizeof d->line1, "float was invalid 0x%lx", static_cast<unsigned long>(bad));
      break;
    }
    case TEST_SCAN_D: {
      uint64_t bad = 0;
      if (cdp_pg_test_mth_scan_d(0, SCAN_CNT, &bad))
        snprintf(d->line1, sizeof d->line1, "float was invalid 0x%llx", static_cast<unsigned long long>(bad));
      break;
    }
    default: break;
  }
}

void cdp_pg_test_mth_hndlr(cdp_ctx* ctx) { tst_num_page_hndlr(ctx, "MTH TEST PAGE", cdp_pg_test_mth_run); }

}  // extern "C"
