#include <gtest/gtest.h>

#include <cstring>

#include "utl_err.h"
#include "utl_rpt.h"

namespace {

TEST(UtlErr, Texts) {
  EXPECT_STREQ(utl_err_text(ERR_INVAL), "ERR_INVAL: invalid value");
  EXPECT_STREQ(utl_err_text(ERR_LOCK_FAILED), "ERR_LOCK_FAILED: failed to lock (unable to reserve smphr)");
  EXPECT_STREQ(utl_err_text(ERR_IOHUB_CMND_PWRDN), "ERR_IOHUB_CMND_PWRDN:");
  EXPECT_STREQ(utl_err_text(ERR_BAD_FUNC_PARM), "ERR_BAD_FUNC_PARM: Bad function parameter");
  EXPECT_EQ(utl_err_text(ERR_LAST), nullptr);
  EXPECT_EQ(utl_err_text(1), nullptr);
  EXPECT_EQ(utl_err_text(ERR_OK), nullptr);
  for (int32_t e = -1; e > ERR_LAST; e--) {
    const char* t = utl_err_text(e);
    ASSERT_NE(t, nullptr) << e;
    EXPECT_EQ(strncmp(t, "ERR_", 4), 0) << t;
    EXPECT_NE(strchr(t, ':'), nullptr) << t;
  }
}

}  // namespace
