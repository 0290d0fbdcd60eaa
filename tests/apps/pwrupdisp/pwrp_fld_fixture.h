// A field test of the power-up application on the kernel test double: the application's
// field-type table built and a cleared display context.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cdp_fld.h"
#include "krnl_fake.h"

class PwrpFldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    cdp_fld_type_build(cdp_app_fld_type_rows, cdp_app_fld_type_row_cnt);
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override { kf::reset(); }
  cdp_ctx ctx;
};
