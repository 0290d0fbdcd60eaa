/*
 * Pins the answers of the bounded string helpers at the edges of their buffers. Buffers are
 * prefilled with '#', so a write where none is allowed shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utl.h"

namespace {

TEST(UtlStr, StrncpyCopiesBoundedAndTerminates) {
  // size is the whole destination with its terminator. A full copy answers the bytes stored,
  // terminator included: "abc" gives 4.
  struct Row {
    const char* src;
    int32_t size;
    int32_t answer;
    const char* stored;
  };
  const Row rows[] = {
      {"abc", 3, -1, "ab"},
      {"abc", 4, 4, "abc"},
      {"abc", 10, 4, "abc"},
      {"", 1, 1, ""},
      {"abc", 1, -1, ""},
  };
  for (const Row& r : rows) {
    char dst[12];
    memset(dst, '#', sizeof dst);
    EXPECT_EQ(UTL_strncpy(dst, r.src, r.size), r.answer) << r.src << " " << r.size;
    EXPECT_STREQ(dst, r.stored);
    // Checks from size on, not from the terminator, so filling inside the size would be allowed.
    for (int32_t i = r.size; i < static_cast<int32_t>(sizeof dst); i++) ASSERT_EQ(dst[i], '#');
  }
  char dst[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(UTL_strncpy(dst, "abc", 0), -1);
  EXPECT_EQ(UTL_strncpy(dst, "abc", -5), -1);
  EXPECT_EQ(dst[0], '#');
}

TEST(UtlStr, StrncatAppendsWithTheRemainingSize) {
  char buf[8];
  memset(buf, '#', sizeof buf);
  strcpy(buf, "ab");
  // Counts only what was appended: 'c', 'd' and the terminator.
  EXPECT_EQ(utl_strncat(buf, "cd", 8), 3);
  EXPECT_STREQ(buf, "abcd");
  // "abcd" leaves 4 of 8 bytes, room for "efg" and the terminator.
  EXPECT_EQ(utl_strncat(buf, "efghij", 8), -1);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(utl_strncat(buf, "x", 8), -1);   // full: only the terminator is left
  EXPECT_STREQ(buf, "abcdefg");
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(utl_strncat(unterminated, "x", 4), -1);
  EXPECT_EQ(memcmp(unterminated, "abcd", 4), 0);
}

TEST(UtlStr, SnprintfAnswersMinusOneOnTruncationAndTerminates) {
  char buf[8];
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(utl_snprintf(buf, 8, "%d-%s", 42, "ab"), 5);
  EXPECT_STREQ(buf, "42-ab");
  // Unlike the copy, this answer leaves out the terminator.
  EXPECT_EQ(utl_snprintf(buf, 8, "%s", "1234567"), 7);
  EXPECT_EQ(utl_snprintf(buf, 8, "%s", "12345678"), -1);
  EXPECT_STREQ(buf, "1234567");
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(utl_snprintf(buf, 0, "%s", "x"), -1);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(utl_snprintf(buf, 1, "%s", "x"), -1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(utl_snprintf(buf, 1, "%s", ""), 0);
}

TEST(UtlStr, FindNul) {
  const char t[6] = {'a', 'b', 0, 'c', 0, 'd'};
  EXPECT_EQ(utl_find_nul(t, 6), 2);
  // The NUL at index 2 lies just outside a length of 2.
  EXPECT_EQ(utl_find_nul(t, 2), -2);
  // The index counts from the pointer passed, not from t.
  EXPECT_EQ(utl_find_nul(t + 3, 3), 1);
  EXPECT_EQ(utl_find_nul(t + 5, 1), -2);
  EXPECT_EQ(utl_find_nul(t, 0), -2);
}

}  // namespace
