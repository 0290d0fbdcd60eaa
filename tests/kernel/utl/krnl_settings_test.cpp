// Kernel settings come from the settings file at run time.
#include <gtest/gtest.h>

#include <cstring>

#include "krnl_settings.h"

namespace {

TEST(KrnlSettings, ValuesFromTheFileAndNothingForUnknownKeys) {
  EXPECT_EQ(strlen(krnl_setting("sys_files_password")), 49u);
  EXPECT_STREQ(krnl_setting("host_libraries"), "");
  EXPECT_STREQ(krnl_setting("no_such_setting"), "");
  EXPECT_STREQ(krnl_setting(nullptr), "");
}

}  // namespace
