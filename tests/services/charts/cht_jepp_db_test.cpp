// The vector chart database on the kernel test double: the demo database that tools/chartgen
// writes, in its regions and on card 0, answers every request (lists, procedures, chart files,
// NOTAMs, cycle, identity, status) and opens its charts into the renderer; revisions at the chart
// date, the list order, cut memos, the day counts, the archive's revision choice and its check
// values, and malformed files that fail the open. Outside tools read the written files back.
#include <gtest/gtest.h>

#include "ttf_text.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "chartdb.h"
#include "chartgen.h"
#include "cht_jepp_db.h"
#include "cht_mf.h"
#include "cht_vec.h"
#include "krnl_fake.h"

namespace {

const char FONTS[] = "/usr/share/fonts/truetype/dejavu";

struct RgnFile {
  uint32_t rgn;
  const char* name;
};
const RgnFile FILES[] = {{26, "airports.dbf"}, {27, "charts.bin"},   {28, "charts.dbf"},   {29, "charts.ini"},
                         {30, "chrtlink.dbf"}, {31, "ctypes.dbf"},   {32, "jeppesen.tfl"}, {33, "jeppesen.tls"},
                         {34, "lssdef.tcl"},   {35, "notams.dbf"},   {36, "notams.dbt"},   {37, "crcfiles.txt"}};

std::vector<uint8_t> text_bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string entry_text(const std::vector<uint8_t>& tbl, int i, uint32_t at) {
  return reinterpret_cast<const char*>(tbl.data() + i * CHT_LIST_ENT_SIZE + at);
}

// The charts table of the demo's layout with the given rows.
chartgen::DbfTable charts_table(const std::vector<std::vector<std::string>>& rows) {
  chartgen::DbfTable t;
  t.fields = {{"F5_6", 'C', 4},      {"CHART_TYPE", 'C', 2}, {"FILENAM_BA", 'C', 25}, {"PROC_ID", 'C', 60},
              {"INDEX_NO", 'C', 18}, {"ACTION", 'C', 1},     {"DATE_EFF", 'C', 8}};
  t.rows = rows;
  return t;
}

// A one-page chart whose extent is w wide.
std::vector<uint8_t> chart_of_width(int16_t w) {
  chartgen::Page p("P", 4);
  p.header(1, 1.0f, {0x000000, 0xFFFFFF}, 2);
  p.rect({0, 0}, {w, 50});
  return chartgen::chart_file({p});
}

class VecDb : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    cht_st_reset();
    kf::set_caller(CHT_MAIN_TSK);
    kf::ftr_set(CHT_SRC_FTR, CHT_SRC_VECTOR);
    ASSERT_EQ(0, cht_init());
    ttf_init();   // as the task's start does: the demo charts carry texts
    cht_jepp_select();
    card_ = kf::host_path("/mnt/card0");
    ASSERT_TRUE(chartgen::write_demo_db(card_, FONTS));
    for (const RgnFile& f : FILES) ASSERT_TRUE(kf::rgn_file(f.rgn, card_ + "/charts/" + f.name)) << f.name;
    cht_st().date = date_type{12, 29, 2026};
  }
  void TearDown() override { cht_jepp_close(); }
  bool open() {
    if (!cht_jepp_files_ok(cht_st().date)) return false;
    cht_st().db_open = cht_jepp_db_open();
    return cht_st().db_open == 1;
  }
  int32_t list(const char* apt, uint8_t kind) {
    tbl_.assign(CHT_LIST_ENTS * CHT_LIST_ENT_SIZE, 0xEE);
    return cht_jepp_chrt_list(apt, kind, tbl_.data());
  }
  std::string card_;
  std::vector<uint8_t> tbl_;
};

TEST_F(VecDb, DemoDatabaseAnswersEveryRequest) {
  ASSERT_TRUE(open());
  EXPECT_STREQ(cht_jepp_font_dir(), "/mnt/card0/fonts");
  EXPECT_EQ(cht_jepp_font_count(), 2u);
  EXPECT_STREQ(cht_jepp_font_name(0), "jsans.jtf");
  EXPECT_EQ(cht_jepp_db_sts(), 1);   // current: the end lies in 2099

  // The airport diagram is of the kind "other" (its category is none of the three named ones).
  EXPECT_STREQ(cht_ctype_list(3), " AP ");
  EXPECT_STREQ(cht_ctype_list(0), " IL RN ");
  ASSERT_EQ(list("KMCI", 3), 1);
  EXPECT_EQ(tbl_[0], ' ');
  EXPECT_EQ(entry_text(tbl_, 0, 6), "KMCIAPT");
  EXPECT_EQ(entry_text(tbl_, 0, 32), "AIRPORT, (10-9)");
  EXPECT_EQ(tbl_[141], 1);
  const uint8_t no_date[4] = {255, 255, 255, 0};
  EXPECT_EQ(std::memcmp(tbl_.data() + 2, no_date, 4), 0);
  ASSERT_EQ(list("KMCI", 0), 1);
  EXPECT_EQ(entry_text(tbl_, 0, 32), "ILS OR LOC RWY 1L, (11-1)");
  EXPECT_EQ(list("KMCI", 1), 0);
  EXPECT_EQ(list("KABQ", 3), 1);
  // The trainer's home field has its airport diagram.
  ASSERT_EQ(list("XDM1", 3), 1);
  EXPECT_EQ(entry_text(tbl_, 0, 6), "XDM1APT");
  EXPECT_EQ(tbl_[141], 1);
  // Three letters are searched with a blank: "KMC " is no airport; the empty identifier fails.
  EXPECT_EQ(list("KMC", 3), 0);
  EXPECT_EQ(list("____", 3), -1);

  uint8_t procs[CHT_PROC_ENTS * CHT_PROC_ENT_SIZE] = {};
  EXPECT_EQ(cht_jepp_procs("KMCI", 0, procs, "KMCIIL1L"), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(procs), "I01L");
  EXPECT_EQ(cht_jepp_procs("KMCI", 1, procs, "KMCIIL1L"), 0);
  EXPECT_EQ(cht_jepp_procs("KMCI", 3, procs, "KMCIIL1L"), 0);
  EXPECT_EQ(cht_jepp_proc_exists("KMCI", 0, "KMCIIL1L"), 1);
  EXPECT_EQ(cht_jepp_proc_exists("KMCI", 0, "KMCIAPT"), 0);
  EXPECT_EQ(cht_jepp_proc_exists("KABQ", 0, "KMCIIL1L"), 0);
  char file[26] = "x";
  cht_jepp_chrt_file("KMCI", 0, "I01L", file);
  EXPECT_STREQ(file, "KMCIIL1L");
  cht_jepp_chrt_file("KMCI", 0, "I19R", file);
  EXPECT_STREQ(file, "");

  std::vector<uint8_t> area(CHT_NOTAM_ENTS * CHT_NOTAM_ENT_SIZE, 0xEE);
  ASSERT_EQ(cht_jepp_notams("KMCI", area.data()), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(area.data()), "TWY B CLOSED BTN TWY A AND TWY C.\n");
  EXPECT_EQ(area[1024], 0);
  int32_t eff = 0;
  std::memcpy(&eff, area.data() + 1026, 4);
  EXPECT_EQ(eff, -1);   // EFF_FIXED "F"
  EXPECT_EQ(cht_jepp_notams("KABQ", area.data()), 0);

  int16_t cycle = 0;
  int32_t end = 0;
  cht_jepp_cycle(&cycle, &end);
  EXPECT_EQ(cycle, 2624);
  EXPECT_EQ(end, 12 | 31 << 8 | 2099 << 16);
  uint8_t info[CHT_DB_INFO_LEN] = {};
  EXPECT_EQ(cht_jepp_db_info(info), 0);
  EXPECT_EQ(info[0], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(info + 1), "Jeppesen RirarAriv");
  EXPECT_STREQ(reinterpret_cast<const char*>(info + 63), "Copyright 2099.");
  int32_t grace = 0;
  std::memcpy(&grace, info + CHT_DBI_GRACE, 4);
  EXPECT_EQ(grace, 3 | 11 << 8 | 2100 << 16);   // 70 days after 31 December 2099

  // A chart opens by its name in any case; one not in the archive fails with its code recorded.
  const uint8_t undated[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const int32_t id = cht_jepp_open_chrt("KMCIAPT", undated, ' ');
  ASSERT_GT(id, 0);
  int32_t x1, y1, x2, y2;
  ASSERT_EQ(cht_vec_get_extent(id, &x1, &y1, &x2, &y2), 1);
  EXPECT_LE(x2 - x1, 1010);
  EXPECT_GE(x2 - x1, 1000);
  EXPECT_GT(cht_jepp_open_chrt("kmciil1l", undated, ' '), 0);
  const int32_t home = cht_jepp_open_chrt("XDM1APT", undated, ' ');
  ASSERT_GT(home, 0);
  ASSERT_EQ(cht_vec_get_extent(home, &x1, &y1, &x2, &y2), 1);
  EXPECT_GE(x2 - x1, 800);
  EXPECT_LE(x2 - x1, 810);
  EXPECT_EQ(cht_jepp_open_chrt("KMCIXXX", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -31);
}

// The task's own files open by their full path on a card; names from chart data never do.
// Once the database is open the drawing layer's fatal exit is the chart failure: the display
// task (9, or 16 in system mode 8) is told and the chart process ends with reason 1.
TEST_F(VecDb, ALayersFatalErrorTellsTheDisplayTaskAndEndsTheProcess) {
  ASSERT_TRUE(open());
  for (uint8_t mode : {0, 8}) {
    kf::clear_sends();
    kf::var_set(28, &mode, 1);   // the system mode
    const size_t kills = kf::kills().size();
    cht_mf_fatal(-(9 * 256 + 22), 0);
    std::vector<std::pair<uint32_t, uint32_t>> evnts;   // task, bits
    for (const auto& e : kf::sends())
      if (e.kind == kf::sent::EVNT) evnts.emplace_back(e.to, e.bits);
    const std::pair<uint32_t, uint32_t> want(mode == 8 ? 16u : 9u, CHT_FAIL_EVNT);
    EXPECT_EQ(evnts, (std::vector<std::pair<uint32_t, uint32_t>>{want})) << int(mode);
    ASSERT_EQ(kf::kills().size(), kills + 1) << int(mode);
    EXPECT_EQ(kf::kills().back().idx, 25u);
    EXPECT_EQ(kf::kills().back().flags, 1u);
  }
}

// The process started again (the kernel's restart after a kill, or a new boot of the unit in the
// same program) finds the renderer its earlier run left open: its start shuts it down, so the new
// run's open builds the field map and the chart-type lists again and every request is answered
// without a report.
TEST_F(VecDb, AStartAgainAfterAnOpenDatabaseOpensItWholeOnceMore) {
  ASSERT_TRUE(open());
  ASSERT_EQ(0, cht_init());
  EXPECT_FALSE(cht_vec_is_open());
  const size_t logs = kf::logs().size();
  ASSERT_TRUE(open());
  EXPECT_STREQ(cht_ctype_list(3), " AP ");
  EXPECT_EQ(list("XDM1", 3), 1);
  std::vector<uint8_t> area(CHT_NOTAM_ENTS * CHT_NOTAM_ENT_SIZE, 0xEE);
  EXPECT_EQ(cht_jepp_notams("KMCI", area.data()), 1);
  EXPECT_EQ(cht_jepp_notams("KABQ", area.data()), 0);
  EXPECT_EQ(kf::logs().size(), logs) << "reports made";
}

TEST_F(VecDb, OwnFilesOpenByTheirPathOnACard) {
  cht_mf_file* f = nullptr;
  ASSERT_EQ(cht_mf_file_open_own("/mnt/card0/charts/jeppesen.tfl", &f), 1);
  cht_mf_file_close(f);
  EXPECT_NE(cht_mf_file_open("/mnt/card0/charts/jeppesen.tfl", &f), 1);
  EXPECT_NE(cht_mf_file_open_own("/mnt/card0/charts/../fonts/jsans.jtf", &f), 1);
  EXPECT_NE(cht_mf_file_open_own("/etc/passwd", &f), 1);
  EXPECT_NE(cht_mf_file_open_own("/mnt/card2/x", &f), 1);
  // A relative name from chart data lies in the database's chart folder.
  ASSERT_EQ(cht_mf_file_open("charts.ini", &f), 1);
  cht_mf_file_close(f);
}

TEST_F(VecDb, RevisionsAtTheChartDateAndTheListOrder) {
  ASSERT_TRUE(open());
  kf::rgn_set(28, chartgen::dbf_file(charts_table({
                      {"KABQ", "AP", "KABQAPT", "AIRPORT", "10-9", " ", ""},
                      {"KMCI", "RN", "KMCIRN19", "RNAV (GPS) RWY 19R", "12-2", "R", "20091015"},
                      {"KMCI", "RN", "KMCIRN01", "RNAV (GPS) RWY 1L", "12-1", "D", "20091015"},
                      {"KMCI", "AP", "KMCIAAA", "AAA NOTES", "10-1", " ", ""},
                      {"KMCI", "AP", "KMCIAPD", "AIRPORT DIAGRAM", "10-9A", " ", ""},
                      {"KMCI", "AP", "KMCIAPT", "AIRPORT", "10-9", " ", ""},
                  })));
  cht_st().date = date_type{10, 1, 2009};
  ASSERT_EQ(list("KMCI", 0), 3);
  EXPECT_EQ(tbl_[0 * CHT_LIST_ENT_SIZE], 'O');
  EXPECT_EQ(entry_text(tbl_, 0, 32), "RNAV (GPS) RWY 19R, (12-2)");
  EXPECT_EQ(tbl_[1 * CHT_LIST_ENT_SIZE], 'N');
  EXPECT_EQ(entry_text(tbl_, 1, 32), "RNAV (GPS) RWY 19R, (12-2), (Revision eff. on: 15-OCT-2009)");
  const uint8_t rev[4] = {10, 15, 2009 & 0xFF, 2009 >> 8};
  EXPECT_EQ(std::memcmp(tbl_.data() + CHT_LIST_ENT_SIZE + 2, rev, 4), 0);
  EXPECT_EQ(tbl_[2 * CHT_LIST_ENT_SIZE], 'D');
  EXPECT_EQ(entry_text(tbl_, 2, 32), "RNAV (GPS) RWY 1L, (12-1)");
  // On the 20th the revision is in force and the deleted chart gone.
  cht_st().date = date_type{10, 20, 2009};
  ASSERT_EQ(list("KMCI", 0), 1);
  EXPECT_EQ(tbl_[0], 'N');
  EXPECT_EQ(entry_text(tbl_, 0, 32), "RNAV (GPS) RWY 19R, (12-2)");
  // "AIRPORT," first, then "AIRPORT ...", then the rest, whatever their byte order.
  ASSERT_EQ(list("KMCI", 3), 3);
  EXPECT_EQ(entry_text(tbl_, 0, 32), "AIRPORT, (10-9)");
  EXPECT_EQ(entry_text(tbl_, 1, 32), "AIRPORT DIAGRAM, (10-9A)");
  EXPECT_EQ(entry_text(tbl_, 2, 32), "AAA NOTES, (10-1)");
}

TEST_F(VecDb, AFullListKeepsItsLastRevisionOutAndALongMemoIsCut) {
  ASSERT_TRUE(open());
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 63; ++i) rows.push_back({"KMCI", "IL", "KMCI" + std::to_string(i), "ILS " + std::to_string(i), "11", " ", ""});
  rows.push_back({"KMCI", "IL", "KMCIREV", "ILS REV", "11", "R", "20991015"});
  rows.push_back({"KMCI", "IL", "KMCILAST", "ILS LAST", "11", " ", ""});
  chartgen::DbfTable t = charts_table(rows);
  kf::rgn_set(28, chartgen::dbf_file(t));
  // The airports' first chart records: KMCI's block starts at record 1 now.
  chartgen::DbfTable apt;
  apt.fields = {{"F5_6", 'C', 4}, {"CHRT_IDX", 'N', 6}, {"J5_3", 'C', 3}, {"CLNK_IDX", 'N', 6}, {"F5_197", 'C', 3}};
  apt.rows = {{"KABQ", "0", "K2", "0", "NAW"}, {"KMCI", "1", "K3", "1", "NAW"}};
  kf::rgn_set(26, chartgen::dbf_file(apt));
  ASSERT_EQ(list("KMCI", 0), 64);
  int olds = 0;
  for (int i = 0; i < 64; ++i) olds += tbl_[i * CHT_LIST_ENT_SIZE] == 'O';
  EXPECT_EQ(olds, 1);   // the chart in force; its revision found no room

  // A memo whose stated length is 3000 keeps 1016 characters and says it was cut.
  std::vector<uint32_t> blocks;
  std::vector<uint8_t> dbt = chartgen::dbt_file({std::string(2992, 'N')}, &blocks);
  ASSERT_EQ(blocks[0], 1u);
  kf::rgn_set(36, dbt);
  std::vector<uint8_t> area(CHT_NOTAM_ENTS * CHT_NOTAM_ENT_SIZE, 0xEE);
  ASSERT_EQ(cht_jepp_notams("KMCI", area.data()), 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(area.data())), 1016u);
  EXPECT_EQ(area[1024], 1);
  // A memo shorter than its own header, or reaching past the file, is no text.
  dbt[512 + 4] = 4, dbt[512 + 5] = dbt[512 + 6] = dbt[512 + 7] = 0;
  kf::rgn_set(36, dbt);
  EXPECT_EQ(cht_jepp_notams("KMCI", area.data()), 0);
  dbt[512 + 4] = 1000 & 0xFF, dbt[512 + 5] = 1000 >> 8;
  dbt.resize(512 + 600);
  kf::rgn_set(36, dbt);
  EXPECT_EQ(cht_jepp_notams("KMCI", area.data()), 0);
}

TEST_F(VecDb, DayCountsCycleAndStatus) {
  EXPECT_DOUBLE_EQ(cht_jd(cht_jdate{2010, 1, 1}), 2455197.5);
  EXPECT_DOUBLE_EQ(cht_jd(cht_jdate{2009, 10, 15}), 2455119.5);
  cht_jdate d;
  cht_jd_to_date(2455197.5, &d);
  EXPECT_EQ(d.year, 2010);
  EXPECT_EQ(d.month, 1);
  EXPECT_DOUBLE_EQ(d.day, 1.0);
  // Begin and 1 January in one cycle: the year before, n = 26.
  const double end = 2455225.5;   // 29 January 2010
  kf::rgn_set(29, text_bytes(chartgen::charts_ini(2455197.5, end)));
  std::vector<uint8_t> bin(40, 0);
  std::memcpy(bin.data() + 16, "2455197.5", 9);
  kf::rgn_set(27, bin);
  int16_t cycle = 0;
  int32_t e = 0;
  cht_jepp_cycle(&cycle, &e);
  EXPECT_EQ(cycle, 926);
  const struct {
    double days;
    uint8_t sts;
  } cases[] = {{-1, 1}, {0, 3}, {5, 3}, {7, 2}, {30, 2}, {69, 2}, {70, 7}, {100, 7}};
  for (const auto& k : cases) {
    cht_jd_to_date(end + k.days, &d);
    cht_st().date = date_type{uint8_t(d.month), uint8_t(d.day), uint16_t(d.year)};
    EXPECT_EQ(cht_jepp_date_sts(), k.sts) << k.days << " days past the end";
  }
  cht_st().date = date_type{};
  EXPECT_EQ(cht_jepp_date_sts(), 4);
  // An archive of another database (its begin text differs) is missing (9).
  std::memcpy(bin.data() + 16, "2455211.5", 9);
  kf::rgn_set(27, bin);
  cht_st().date = date_type{1, 2, 2010};
  EXPECT_EQ(cht_jepp_date_sts(), 9);
}

TEST_F(VecDb, ArchiveEntriesByRevisionSizeAndCheckValue) {
  ASSERT_TRUE(open());
  auto pic = chartgen::mono_bmp(40, 20, [](int x, int y) { return x == y; });
  std::vector<chartgen::ArchiveEntry> entries = {
      {"abc.tcl", chart_of_width(100), 0, 0}, {"abc.tcl", chart_of_width(200), 0, 1},
      {"abc.tcl", chart_of_width(300), 0, 2}, {"def.tcl", chart_of_width(400), 1, 0},
      {"def.tcl", chart_of_width(500), 0, 0}, {"pic.mpb", pic, 0, 0},
      {"bad.mpb", pic, 0, 0},
  };
  std::vector<uint8_t> bin = chartgen::chart_archive(entries, "2461377.5");
  kf::rgn_set(27, bin);
  const uint32_t pic_crc = chartgen::crc32q(pic.data(), pic.size());
  kf::rgn_set(37, text_bytes(chartgen::crc_list({{"pic.mpb", pic_crc}, {"bad.mpb", pic_crc ^ 1}})));
  ASSERT_TRUE(cht_crc_load());
  auto width = [](int32_t id) {
    int32_t x1, y1, x2, y2;
    return id > 0 && cht_vec_get_extent(id, &x1, &y1, &x2, &y2) == 1 ? x2 - x1 : -1;
  };
  const uint8_t dated[4] = {10, 15, 2009 & 0xFF, 2009 >> 8};
  const uint8_t undated[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const int32_t w100 = width(cht_jepp_open_chrt("ABC", dated, 'O'));
  EXPECT_GE(w100, 100);
  EXPECT_LT(w100, 110);
  EXPECT_EQ(width(cht_jepp_open_chrt("ABC", dated, 'N')), w100 + 100);
  EXPECT_EQ(width(cht_jepp_open_chrt("ABC", dated, 'A')), w100 + 100);
  EXPECT_EQ(width(cht_jepp_open_chrt("ABC", dated, 'D')), w100 + 200);
  EXPECT_EQ(width(cht_jepp_open_chrt("ABC", undated, ' ')), w100);
  EXPECT_EQ(cht_jepp_open_chrt("ABC", dated, 'X'), -1);
  // An entry marked unused is passed over.
  EXPECT_EQ(width(cht_jepp_open_chrt("def", undated, ' ')), w100 + 400);
  // Pictures open only with their check value.
  EXPECT_GT(cht_jepp_open_chrt("pic", undated, ' '), 0);
  EXPECT_EQ(cht_jepp_open_chrt("bad", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -34);
  // An entry of more than 1 MB inflated is refused; so is one whose data lies past the archive.
  const uint32_t dir = bin[12] | bin[13] << 8 | bin[14] << 16 | uint32_t(bin[15]) << 24;
  std::vector<uint8_t> big = bin;
  const uint32_t too_big = 0x100001;
  std::memcpy(big.data() + dir + 34, &too_big, 4);   // the first entry, "abc.tcl" of flags 0
  kf::rgn_set(27, big);
  EXPECT_EQ(cht_jepp_open_chrt("ABC", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -32);
  std::vector<uint8_t> past = bin;
  const uint32_t far = uint32_t(bin.size());
  std::memcpy(past.data() + dir + 26, &far, 4);
  kf::rgn_set(27, past);
  EXPECT_EQ(cht_jepp_open_chrt("ABC", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -30);
  // A directory said to lie past the archive.
  std::vector<uint8_t> nodir = bin;
  const uint32_t count = 100000;
  std::memcpy(nodir.data() + 8, &count, 4);
  kf::rgn_set(27, nodir);
  EXPECT_EQ(cht_jepp_open_chrt("ABC", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -30);
  // Test charts load from the card directly only on a unit in its test mode, never with "..".
  EXPECT_EQ(cht_jepp_open_chrt("/test/abc.tcl", undated, ' '), -1);
  EXPECT_EQ(cht_jepp_open_err(), -36);
}

TEST_F(VecDb, CheckValuesMatchOnlyWholeKeysAtALineStart) {
  kf::rgn_set(37, text_bytes("xa.mpb,0x11111111\rKEY,0x1A2B\rlong,0x123456789\rlow,0x00ab\reff_new\\n.mpb,0x5\r"));
  ASSERT_TRUE(cht_crc_load());
  EXPECT_TRUE(cht_crc_lookup(0x00001A2B, "KEY"));
  EXPECT_FALSE(cht_crc_lookup(0x00001A2C, "KEY"));
  EXPECT_FALSE(cht_crc_lookup(0x11111111, "a.mpb"));
  EXPECT_TRUE(cht_crc_lookup(0x11111111, "xa.mpb"));
  EXPECT_TRUE(cht_crc_lookup(0, "long"));   // nine digits read as "00000000"
  EXPECT_TRUE(cht_crc_lookup(0xAB, "low"));
  EXPECT_TRUE(cht_crc_lookup(5, "eff_new\\n.mpb"));
  EXPECT_FALSE(cht_crc_lookup(5, "n.mpb"));
}

TEST_F(VecDb, MalformedTablesFailTheOpenAndAMissingFontTheFilesCheck) {
  std::vector<uint8_t> apt = chartgen::dbf_file(
      chartgen::DbfTable{{{"F5_6", 'C', 4}}, {{"KMCI"}}, {}, false});
  std::vector<uint8_t> zero_len = apt;
  zero_len[10] = zero_len[11] = 0;
  kf::rgn_set(26, zero_len);
  EXPECT_FALSE(open());
  std::vector<uint8_t> past = apt;
  past[8] = 0xFF, past[9] = 0x7F;
  kf::rgn_set(26, past);
  cht_jepp_close();
  EXPECT_FALSE(open());
  EXPECT_EQ(list("KMCI", 3), -1);
  // A font of the list that the folder lacks.
  ASSERT_TRUE(kf::rgn_file(26, card_ + "/charts/airports.dbf"));
  std::filesystem::remove(card_ + "/fonts/jsansb.jtf");
  EXPECT_FALSE(cht_jepp_files_ok(cht_st().date));
}

// The written files as outside tools read them: python3-dbfread reads every table and the memo
// (it counts the memo's length as the text's: compared without the trailing NULs), and
// python3-crcmod's CRC-32Q is the archive's own and each listed file's check value.
TEST(ChartDbFiles, OutsideToolsReadThemBack) {
  const std::string dir = std::filesystem::temp_directory_path() / ("chartdb_" + std::to_string(getpid()));
  ASSERT_TRUE(chartgen::write_demo_db(dir, FONTS));
  const std::string py = dir + "/check.py";
  std::ofstream(py) << R"(import sys, crcmod
from dbfread import DBF
d = sys.argv[1] + '/charts/'
crc = crcmod.mkCrcFun(0x1814141AB, initCrc=0, rev=False, xorOut=0)
assert crc(b'123456789') == 0x3010BF7F
rows = {n: list(DBF(d + n, encoding='latin-1', char_decode_errors='strict')) for n in
        ['airports.dbf', 'charts.dbf', 'chrtlink.dbf', 'ctypes.dbf', 'notams.dbf']}
assert [r['F5_6'] for r in rows['airports.dbf']] == ['KABQ', 'KMCI', 'XDM1'], rows['airports.dbf']
assert rows['charts.dbf'][3]['FILENAM_BA'] == 'XDM1APT'
assert rows['charts.dbf'][2]['PROC_ID'] == 'ILS OR LOC RWY 1L'
assert rows['chrtlink.dbf'][0]['FILNAM_CUR'] == 'KMCIIL1L'
assert rows['notams.dbf'][0]['TEXT'].rstrip('\x00') == 'TWY B CLOSED BTN TWY A AND TWY C.\n', rows['notams.dbf']
b = open(d + 'charts.bin', 'rb').read()
assert int.from_bytes(b[0:4], 'little') == crc(b[4:])
for line in open(d + 'crcfiles.txt', 'rb').read().split(b'\r'):
    if not line:
        continue
    key, value = line.split(b',0x')
    assert crc(open(d + key.decode(), 'rb').read()) == int(value, 16), key
print('ok')
)";
  FILE* p = popen(("/usr/bin/python3 " + py + " " + dir + " 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ(out, "ok\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
