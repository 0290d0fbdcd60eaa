// The task-side error report: the 640-byte record and what happens with it.
#include "utl_rpt_err.h"

#include "fake_fixture.h"

using UtlRptErr = FakeKernelTest;

// Gives n characters running from a to z and round again, so a text cut at the wrong place shows
// in the comparison.
static std::string text_of(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST_F(UtlRptErr, LoggedRecordCarriesItsFieldsAtTheirOffsets) {
  kf::set_task_name(9, "MFD task");
  kf::set_ms(123456);
  uint32_t dt = 0x1A2B3C4D;
  kf::var_set(9, &dt, 4);
  UTL_rpt_err("..\\..\\cdp_main", 1423, 0, "queue full");
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_TRUE(kf::kills().empty());
  // The record is read as raw bytes, so that a moved field fails here even if the struct and its
  // users still agree. memcpy reads each number whatever its alignment.
  const uint8_t* r = reinterpret_cast<const uint8_t*>(&kf::logs()[0]);
  auto i32 = [&](size_t at) {
    int32_t v;
    memcpy(&v, r + at, 4);
    return v;
  };
  EXPECT_EQ(i32(0), -44);
  EXPECT_EQ(static_cast<uint32_t>(i32(4)), dt);
  EXPECT_EQ(i32(16), 9);
  EXPECT_EQ(i32(460), 1423);
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 464), "cdp_main");
  // The name field takes 21 bytes from 464, so the message starts at 485.
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 485), "queue full");
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 585), "8.20au");
  EXPECT_EQ(r[593], 0);
  EXPECT_EQ(r[594] | r[595] << 8, 0x7FFF);
  EXPECT_EQ(static_cast<uint32_t>(i32(596)), 123456u);
  // Samples from the fields nobody filled, up to the last byte at 639, must be zero.
  for (size_t at : {8u, 20u, 300u, 459u, 600u, 639u}) EXPECT_EQ(r[at], 0) << at;
}

TEST_F(UtlRptErr, FatalReportsKillTheOwnProcessForARestart) {
  for (uint32_t flags : {1u, 2u, 3u, 9u}) {
    SCOPED_TRACE(flags);
    // Without the reset, the kills of earlier passes would add up and the count of one would fail.
    // The caller is set again after it.
    kf::reset();
    kf::set_caller(9);
    UTL_rpt_err("cdp_mem", 336, flags, nullptr);
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_TRUE(kf::logs().empty());
    const kf::kill_rec& k = kf::kills()[0];
    EXPECT_EQ(k.idx, 30u);
    EXPECT_EQ(k.flags, 1u);
    EXPECT_EQ(k.code, -5);
    // The same code goes to the kill call and into the record it carries.
    EXPECT_EQ(k.rec.err, -5);
    EXPECT_EQ(k.rec.line_nmbr, 336u);
  }
}

TEST_F(UtlRptErr, FileNameIsCutAfterTheLastBackslashToTwentyCharacters) {
  struct {
    const char* path;
    const char* stored;
  } cases[] = {
      {"..\\cdp_main", "cdp_main"},
      {"cdp_page_list", "cdp_page_list"},
      {"a\\b\\c\\mem_usr_share", "mem_usr_share"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"dir/with/slashes", "dir/with/slashes"},
  };
  // Only a backslash separates directories, so a path with forward slashes is stored whole.
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    kf::reset();
    kf::set_caller(9);
    UTL_rpt_err(c.path, 1, 0, "x");
    ASSERT_EQ(kf::logs().size(), 1u);
    EXPECT_EQ(rec_file(kf::logs()[0]), c.stored);
    // Offset 484 is 464 + 20, the terminator behind a name of full length.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&kf::logs()[0])[484], 0);
  }
}

TEST_F(UtlRptErr, DebugTagTakesWhatRoomTheMessageFieldLeaves) {
  struct {
    size_t len;
    const char* tail;
  } cases[] = {{10, " DBGA"}, {94, " DBGA"}, {95, " DBG"}, {98, " "}, {99, ""}, {120, ""}};
  // The message field holds 99 characters and a terminator. A text of 94 leaves just enough for
  // the five of " DBGA", 95 loses the last letter, and from 99 on no tag fits.
  for (auto& c : cases) {
    SCOPED_TRACE(c.len);
    kf::reset();
    kf::set_caller(9);
    std::string t = text_of(c.len);
    UTL_rpt_err("m", 1, UTL_RPT_DEBUG, t.c_str());
    ASSERT_EQ(kf::logs().size(), 1u);
    std::string expect = t.substr(0, 99) + c.tail;
    EXPECT_EQ(rec_msg(kf::logs()[0]), expect);
  }
}

TEST_F(UtlRptErr, ReportWithoutTextNamesTheReportingTask) {
  // With a null text, the name set here for task 9 is expected in the message field.
  kf::set_task_name(9, "Map display");
  UTL_rpt_err("cdp_main", 868, 0, nullptr);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(rec_msg(kf::logs()[0]), "Map display");
}
