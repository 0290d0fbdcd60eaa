// The FIL TEST page on the kernel test double: the entry tests' result lines (with and without a
// map container volume on region 7), the softkey rows' tests and fatal ends, the levels that
// cannot be reached, and the two screen-file tests bounded by a key and by the numbered names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cdp_fld_sel.h"
#include "cdp_pg_test_fil.h"
#include "disptest_fixture.h"
#include "disptest_krnl_stubs.h"
#include "map_cntr.h"

namespace {

using disptest_test::TestCodeApp;

// Each case opens the page through the fixture, drives it by list choices or softkeys, and then
// looks at three traces: the page's result line, the self-test numbers in g_fil_test_runs, and the
// kills and host files kept by the kernel test double.
class FilTestPage : public TestCodeApp {
 protected:
  // The base goes first, then the two globals, which outlive a case and would carry one case's
  // runs into the next. Folders are made parent first, and mkdir's answer is ignored, so one that
  // already exists does no harm.
  void SetUp() override {
    TestCodeApp::SetUp();
    g_fil_test_runs.clear();
    g_key_pressed_after = 0xFFFFFFFFu;
    // The data card and the system flash.
    for (const char* d : {"/mnt", "/mnt/card0", "/mnt/sys_nand0"}) mkdir(kf::host_path(d).c_str(), 0755);
  }
  void TearDown() override {
    g_key_pressed_after = 0xFFFFFFFFu;
    TestCodeApp::TearDown();
  }
  void open_page() {
    start();
    // The knob moves by a difference of rows, so this relies on start() leaving the picture
    // viewer's row on top.
    inner(static_cast<int8_t>(TST_ROW_FIL - TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_FIL));
    ASSERT_NE(data(), nullptr);
  }
  static tst_fil_page_data* data() { return cdp_pg_test_fil_data(); }
  // Stands in for the selection field: it sends the choice message with the item in two bytes, low
  // byte first (6 goes in as 6, 0), then runs one update before the caller looks at the result.
  static void choose(uint16_t item) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_FLD_EV_SEL_CHOICE;
    m.data[CDP_FLD_SEL_CHOICE_AT - 8] = static_cast<uint8_t>(item);
    m.data[CDP_FLD_SEL_CHOICE_AT - 7] = static_cast<uint8_t>(item >> 8);
    send(m);
    update();
  }
  // The result line without its trailing blanks.
  static std::string result() {
    // With no page data the answer is a text that no case expects, so a closed page shows as a
    // failed comparison instead of a null access.
    if (!data()) return "<closed>";
    std::string s = data()->result;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // A file that is missing reads as an empty string, the same as an empty file; the stress case
  // uses this to check that no fourth picture was written.
  static std::string host_file(const char* path) {
    std::ifstream f(kf::host_path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The label is 600 bytes of blanks with the text at its start. The label test is expected to
  // show "DEMO LABEL", without the two leading dots.
  static void mount_label_volume() {
    std::vector<uint8_t> lbl(600, ' ');
    const std::string text = "..DEMO LABEL";
    std::copy(text.begin(), text.end(), lbl.begin());
    kf::rgn_set(7, mapgen::write_cntr({}, {{"DEMOVOL", "LBL", lbl, 0}, {"BASEMAP", "TRE", std::vector<uint8_t>(5000, 1), 0}}));
  }
};

// The order of the entries matters: 6 writes HelloWorld.txt before 7 shows "Hello World", and 9,
// past the list, comes last so that the selection can be checked after it. No volume is set on
// region 7 here, hence the two ERROR lines and the zero block counts.
TEST_F(FilTestPage, EntryTestsWriteTheirResultLines) {
  open_page();
  EXPECT_EQ(std::string(data()->result), std::string(40, ' '));
  const struct {
    uint16_t item;
    const char* want;
  } cases[] = {
      {6, "Wrote 11 bytes: Hello World"}, {7, "Hello World"}, {8, "TestTestTest"}, {0, ""},
      {2, "ERROR"},                       {3, "ERROR"},       {4, "Blocks 0, Blocks used 0"},
      {5, ""},                            {9, ""},
  };
  for (const auto& c : cases) {
    choose(c.item);
    EXPECT_EQ(result(), c.want) << "entry " << c.item;
    // The line is 40 characters wide, so index 40 must still hold the terminator after every
    // entry, whatever the length of its text.
    EXPECT_EQ(data()->result[40], 0);
  }
  EXPECT_EQ(data()->sel, 0u) << "an index past the list goes back to NO TEST";
  EXPECT_EQ(host_file("/mnt/card0/HelloWorld.txt"), "Hello World");
  EXPECT_EQ(kf::open_files(), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(FilTestPage, LabelTestsReadTheVolumeOfRegionSeven) {
  mount_label_volume();
  open_page();
  const struct {
    uint16_t item;
    const char* want;
  } cases[] = {{2, "Name: DEMOVOL, text: DEMO LABEL"}, {3, "Position: 0, Bytes left 512"}};
  for (const auto& c : cases) {
    choose(c.item);
    EXPECT_EQ(result(), c.want) << "entry " << c.item;
  }
  choose(4);
  unsigned blocks = 0, used = 0;
  // The block counts depend on how the container was laid out, so only their relation is checked:
  // both above 0, and used no greater than the total.
  ASSERT_EQ(sscanf(data()->result, "Blocks %u, Blocks used %u", &blocks, &used), 2) << data()->result;
  EXPECT_GT(blocks, 0u);
  EXPECT_GT(used, 0u);
  EXPECT_LE(used, blocks);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(FilTestPage, CoverageEntryRunsTheSelfTestAndEndsInTheFaultPath) {
  open_page();
  choose(1);
  EXPECT_EQ(g_fil_test_runs, std::vector<uint32_t>{42});
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_fil");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 844u);
  EXPECT_EQ(kf::kills()[0].flags, 1u);
}

TEST_F(FilTestPage, SoftkeyRowsRunTheirSelfTests) {
  open_page();
  // FAT, "1" to "7", "9"; the level keys, both BACK keys and "14" to "20" run nothing.
  for (uint8_t row : {4, 5, 6, 7, 8, 9, 10, 11, 13, 0, 1, 2, 3, 15, 19, 20, 21, 22, 23, 24, 25, 26}) skey(row);
  // The runs are kept in key order: row 4 gives 40, rows 5 to 11 give the row minus 5, and row 13
  // gives 8. Rows 12 and 14 are left out above because they end in a kill, which would break the
  // next check.
  EXPECT_EQ(g_fil_test_runs, (std::vector<uint32_t>{40, 0, 1, 2, 3, 4, 5, 6, 8}));
  EXPECT_TRUE(kf::kills().empty());
  const struct {
    uint8_t row;
    uint32_t test, line;
  } fatal[] = {{12, 7, 956}, {14, 9, 965}};
  for (const auto& c : fatal) {
    SCOPED_TRACE(c.row);
    // Each fatal row needs a fresh start, or the second would find the first one's kill and run
    // still listed. The framework also calls SetUp before the loop and TearDown after it, so both
    // must bear being repeated.
    SetUp();
    open_page();
    skey(c.row);
    EXPECT_EQ(g_fil_test_runs, std::vector<uint32_t>{c.test});
    ASSERT_EQ(kf::kills().size(), 1u);
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_fil");
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, c.line);
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    TearDown();
  }
}

TEST_F(FilTestPage, KeyEightWritesTheCrcFileOfTwoBlocks) {
  open_page();
  skey(12);
  // Two blocks of 4096 bytes make 8192. The same key ends in the fault path, so the file has to be
  // complete by then.
  EXPECT_EQ(host_file("/mnt/sys_nand0/CRCTEST.txt").size(), 8192u);
}

// Rows 2 and 3 are the levels that must answer state 2; the other rows listed must answer 0.
TEST_F(FilTestPage, UpperLevelsCannotBeSelected) {
  open_page();
  const struct {
    uint8_t row, state;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 0}, {5, 0}, {14, 0}, {16, 0}, {17, 0}};
  for (const auto& c : cases) EXPECT_EQ(cdp_skey_get_state(ctx(), c.row), c.state) << "row " << int(c.row);
}

TEST_F(FilTestPage, ScreenStressWaitsThenCopiesUntilAKey) {
  open_page();
  std::string screen(5000, '\0');
  // Neighbouring bytes differ by 13 (1, 14, 27 and so on), so a copy that slips by a byte does not
  // match.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<char>(i * 13 + 1);
  mkdir(kf::host_path("/dev").c_str(), 0755);
  // The stream is a temporary, closed at the end of this statement, so the whole picture is on
  // disk before the stress reads it. The folder is made first because a stream does not create
  // one.
  std::ofstream(kf::host_path("/dev/Display.bmp"), std::ios::binary) << screen;
  g_key_pressed_after = 3;
  const uint32_t before = kf::ms();
  EXPECT_EQ(fil_test_scrn_stress(), 3u);
  EXPECT_GE(kf::ms() - before, 5000u) << "the stress first waits 5000 ms of the kernel's clock";
  EXPECT_EQ(host_file("/mnt/card0/print/screen0000.bmp"), screen) << "the first file holds the screen";
  for (const char* later : {"/mnt/card0/print/screen0001.bmp", "/mnt/card0/print/screen0002.bmp"}) {
    const std::string got = host_file(later);
    // The length of a later copy is left open; what was written must match the screen from its
    // first byte.
    EXPECT_EQ(got, screen.substr(0, got.size())) << later << ": a chunked copy of the screen up to a short read";
  }
  EXPECT_EQ(host_file("/mnt/card0/print/screen0003.bmp"), "");
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(FilTestPage, ScreenExhaustionStopsAtTheFirstFailedOpen) {
  open_page();
  const std::string dir = kf::host_path("/mnt/card0/print");
  mkdir(dir.c_str(), 0755);
  // Names 0000 to 9996 are taken beforehand, which leaves 9997, 9998 and 9999 for the softkey's
  // run. Once that has used them, the direct call below finds no free name and returns 0.
  for (int i = 0; i < 9997; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/screen%04d.bmp", i);
    std::ofstream(dir + name);
  }
  skey(17);  // "12"
  char last[32];
  snprintf(last, sizeof last, "/screen%04d.bmp", 9999);
  struct stat sb;
  EXPECT_EQ(stat((dir + last).c_str(), &sb), 0) << "the last free names were opened";
  EXPECT_EQ(fil_test_scrn_exhaust(), 0u) << "every name taken: the first open fails";
  EXPECT_EQ(kf::open_files(), 0u);
  EXPECT_TRUE(g_fil_test_runs.empty());
}

}  // namespace

// Softkey "13" runs the zip-archive suite on the data card's test folders: with no input
// archive, stage 1 fails at its first archive step, reported as fatal with the step's line,
// which ends the application.
TEST_F(FilTestPage, KeyThirteenRunsTheZipSuiteWhichStopsWithoutItsArchive) {
  open_page();
  skey(18);
  EXPECT_TRUE(g_fil_test_runs.empty()) << "not a file-system self-test";
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "FIL_zip_test");
  EXPECT_NE(kf::kills()[0].rec.line_nmbr, 203u) << "the step's line, not the stage's";
  EXPECT_EQ(kf::kills()[0].flags, 1u);
  // The first archive step: A was asked for.
  bool asked = false;
  // The flag gathers over all the recorded paths, so the archive may be asked for at any place
  // among them.
  for (const std::string& p : kf::zip_open_paths()) asked |= p == "/mnt/card0/zip_test/input/zip_test.zip";
  EXPECT_TRUE(asked);
}
