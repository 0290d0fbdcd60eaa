// Kernel settings come from the settings file at run time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "krnl_settings.h"

namespace {

TEST(KrnlSettings, ValuesFromTheFileAndNothingForUnknownKeys) {
  EXPECT_EQ(strlen(krnl_setting("sys_files_password")), 49u);
  EXPECT_STREQ(krnl_setting("host_libraries"), "");
  EXPECT_STREQ(krnl_setting("no_such_setting"), "");
  EXPECT_STREQ(krnl_setting(nullptr), "");
}

TEST(KrnlSettings, TestValuesStandInForTheFileUntilCleared) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "2"), 0);
  EXPECT_STREQ(krnl_setting("self_test_volumes"), "2");
  EXPECT_STREQ(krnl_setting("host_libraries"), "") << "other keys still come from the file";
  for (const char* k : {"k1", "k2", "k3"}) EXPECT_EQ(krnl_settings_test_set(k, "v"), 0) << k;
  EXPECT_EQ(krnl_settings_test_set("k4", "v"), -1) << "four keys at most";
  EXPECT_EQ(krnl_settings_test_set("", "1"), -1);
  EXPECT_EQ(krnl_settings_test_set(std::string(48, 'k').c_str(), "1"), -1);
  krnl_settings_test_clear();
  EXPECT_STREQ(krnl_setting("self_test_volumes"), "0");
  EXPECT_STREQ(krnl_setting("k1"), "");
}

}  // namespace
