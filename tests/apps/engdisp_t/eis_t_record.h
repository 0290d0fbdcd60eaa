// The drawing calls of one update of a turbine engine page on the kernel test double, written
// to the file that ORL_EIS_T_CALLS names (for the pages' picture test, engdisp_t_png_tests).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "../mapdisp/gdi_call_record.h"
#include "krnl_fake.h"

// The update's calls, at least min_calls of them, written where the picture test asks.
inline void eis_t_record(void (*update)(), size_t min_calls) {
  kf::clear_gdi_calls();
  update();
  ASSERT_GT(kf::gdi_calls().size(), min_calls);
  if (const char* out = std::getenv("ORL_EIS_T_CALLS")) {
    ASSERT_TRUE(write_gdi_calls(out));
  }
}
