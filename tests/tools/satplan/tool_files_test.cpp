/*
 * Writes small almanac, configuration and settings files into a temporary directory and checks
 * what the readers make of them. The fixture points sp_files at that directory and replaces the
 * stored profile by two strings in memory, so a test can set a profile value before a call and see
 * what was stored after it. Readers return 1 for a file that may be used and 0 for one that needs
 * an update, while the data taken from it lands in pd. Within a test pd carries over from one read
 * to the next.
 */
#include "data/tool_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sp_yuma.h"
#include "test_tmp_dir.h"

namespace {

// Binary mode keeps the bytes as given. The assertion ends this helper alone, not the test that
// called it.
void write_file(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// Works on its own copy, so the caller's plain text stays usable for comparison.
std::string scrambled(std::string text) {
  scramble_chunk(text.data(), int(text.size()));
  return text;
}

// Sets a file's last write this many seconds back from now.
void age_file(const std::string& path, long seconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // utimensat takes the access time first and the modification time second; both move back
  // together.
  timespec times[2] = {now, now};
  times[0].tv_sec -= seconds;
  times[1].tv_sec -= seconds;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A profile whose stored values are two strings of the test. make allocates the pair of pointers
// behind ctx and release deletes it, so release must run once per make, and the strings must
// outlive the profile.
struct memory_profile {
  static sp_profile make(std::string* config, std::string* antenna) {
    sp_profile p{};
    p.ctx = new std::pair<std::string*, std::string*>(config, antenna);
    p.load = [](sp_profile* q) {
      auto* c = static_cast<std::pair<std::string*, std::string*>*>(q->ctx);
      // An empty string stands for a value that was never stored: the field keeps what it held
      // before the load.
      if (!c->first->empty()) snprintf(q->config_file, sizeof q->config_file, "%s", c->first->c_str());
      if (!c->second->empty()) snprintf(q->selected_antenna, sizeof q->selected_antenna, "%s", c->second->c_str());
    };
    p.save = [](const sp_profile* q) {
      auto* c = static_cast<std::pair<std::string*, std::string*>*>(q->ctx);
      *c->first = q->config_file;
      *c->second = q->selected_antenna;
    };
    return p;
  }
  static void release(sp_profile* p) { delete static_cast<std::pair<std::string*, std::string*>*>(p->ctx); }
};

// SetUp needs pd initialised and fs.dir filled before any reader runs. config and antenna are
// members because prof keeps pointers to them until TearDown.
class ToolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    pred_data_init(&pd);
    snprintf(fs.dir, sizeof fs.dir, "%s", tmp.path().c_str());
    prof = memory_profile::make(&config, &antenna);
  }
  void TearDown() override { memory_profile::release(&prof); }
  CPredictionData pd;
  test_tmp_dir tmp;
  sp_files fs{};
  std::string config, antenna;
  sp_profile prof;
};

// Three satellites, one of them unhealthy. A satellite missing from the file, such as 2, keeps
// health 255 and is not present.
TEST_F(ToolFiles, AlmanacRowsWeekHealthAndSelection) {
  yuma_rec recs[3] = {yuma_sample(1), yuma_sample(7), yuma_sample(12)};
  recs[1].health = "063";
  // Slightly above pi as a double, but the same number as pi once both are floats, so it must be
  // accepted. The next test has 3.1416 refused.
  recs[2].omega = 3.1415927;
  write_file(tmp.file("ALMANAC.dat"), yuma_file(recs, 3));
  ASSERT_EQ(read_almanac_file(&pd, fs), 1);
  EXPECT_EQ(pd.almanac_week, 371);
  EXPECT_EQ(pd.almanac[1].health, 0);
  EXPECT_EQ(pd.sats[1].selected, 1);
  // 063 is octal: present, not healthy, not selected.
  EXPECT_EQ(pd.almanac[7].health, 51);
  EXPECT_EQ(pd.sats[7].present, 1);
  EXPECT_EQ(pd.sats[7].selected, 0);
  EXPECT_FLOAT_EQ(pd.almanac[12].omega, 3.1415927f);
  EXPECT_FLOAT_EQ(pd.almanac[12].sqrt_a, 5153.6f);
  EXPECT_FLOAT_EQ(pd.almanac[12].toa, 405504.0f);
  EXPECT_EQ(pd.almanac[12].week, 371);
  EXPECT_EQ(pd.sats[2].present, 0);
  EXPECT_EQ(pd.almanac[2].health, 255);
}

TEST_F(ToolFiles, AlmanacErrorsStopReadingAndKeepEarlierRows) {
  struct {
    const char* what;
    void (*spoil)(yuma_rec*);
    int result;
  } cases[] = {
      {"SQRT(A) below 4000", [](yuma_rec* r) { r->sqrt_a = 3999.9; }, 0},
      {"SQRT(A) above 6000", [](yuma_rec* r) { r->sqrt_a = 6000.5; }, 0},
      {"perigee beyond pi", [](yuma_rec* r) { r->omega = 3.1416; }, 0},
      {"week beyond 1024", [](yuma_rec* r) { r->week = 1025; }, 0},
      {"PRN 33", [](yuma_rec* r) { r->prn = 33; }, 0},
  };
  for (const auto& c : cases) {
    // The spoiled record is the middle one: PRN 3 before it must be kept and PRN 14 after it must
    // not be reached. The cases share one pd, so an absent PRN 14 also means that no earlier case
    // got that far.
    yuma_rec recs[3] = {yuma_sample(3), yuma_sample(9), yuma_sample(14)};
    c.spoil(&recs[1]);
    write_file(tmp.file("ALMANAC.dat"), yuma_file(recs, 3));
    EXPECT_EQ(read_almanac_file(&pd, fs), c.result) << c.what;
    EXPECT_EQ(pd.sats[3].present, 1) << c.what;
    EXPECT_FLOAT_EQ(pd.almanac[3].sqrt_a, 5153.6f) << c.what;
    EXPECT_EQ(pd.sats[14].present, 0) << c.what;
  }
  // The satellite's fields read before SQRT(A) stay.
  yuma_rec recs[2] = {yuma_sample(3), yuma_sample(9)};
  // The time of applicability stands above SQRT(A) in the record, so it is already stored when the
  // bad value is met.
  recs[1].sqrt_a = 3999.9;
  write_file(tmp.file("ALMANAC.dat"), yuma_file(recs, 2));
  EXPECT_EQ(read_almanac_file(&pd, fs), 0);
  EXPECT_EQ(pd.sats[9].present, 1);
  EXPECT_FLOAT_EQ(pd.almanac[9].toa, 405504.0f);
}

TEST_F(ToolFiles, AlmanacWeekLineRepeatedIdsAndMissingFiles) {
  yuma_rec recs[3] = {yuma_sample(4), yuma_sample(4), yuma_sample(20)};
  // A second value for the same PRN, to tell which of the two records was kept.
  recs[1].sqrt_a = 5000.0;
  std::string text = yuma_file(recs, 3);
  // A first line without any digit.
  text.replace(0, text.find('\n'), "******** almanac ********");
  write_file(tmp.file("ALMANAC.dat"), text);
  EXPECT_EQ(read_almanac_file(&pd, fs), 1);
  // The week of the almanac comes from the first line, not from the records, which still say 371.
  // Without digits it is 0 and the read succeeds all the same.
  EXPECT_EQ(pd.almanac_week, 0);
  // The repeated record overwrote the first and reading stopped there.
  EXPECT_FLOAT_EQ(pd.almanac[4].sqrt_a, 5000.0f);
  EXPECT_EQ(pd.sats[20].present, 0);
  // CR LF lines read the same.
  std::string crlf;
  // Rebuilds the text of the last record with CR LF in place of each LF.
  for (char ch : yuma_file(recs + 2, 1)) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  write_file(tmp.file("ALMANAC.dat"), crlf);
  EXPECT_EQ(read_almanac_file(&pd, fs), 1);
  EXPECT_EQ(pd.almanac_week, 371);
  EXPECT_FLOAT_EQ(pd.almanac[20].sqrt_a, 5153.6f);
  remove(tmp.file("ALMANAC.dat").c_str());
  EXPECT_EQ(read_almanac_file(&pd, fs), 0);
  // A file that cannot be opened leaves week -12, a value no real week can have.
  EXPECT_EQ(pd.almanac_week, -12);
  write_file(tmp.file("ALMANAC.dat"), "nothing here\n");
  EXPECT_EQ(read_almanac_file(&pd, fs), 0);
}

// Top has a Mask1 of 2.5, below the lowest mask of 5, and the largest Mask2; Belly has the larger
// Mask1. Which antenna is the more conservative therefore depends on the phase.
const char* CONFIG =
    "[TRAININGTOOL]\n"
    "Name = Twin 2\n"
    "\n"
    "[ANTENNA1]\n"
    "Name = Top\n"
    "Text = GA 35\n"
    "Mask0 = 5.0\n"
    "Mask1 = 2.5\n"
    "Mask2 = 10.0\n"
    "[ANTENNA2]\n"
    "Name = Belly\n"
    "Text = GA 56\n"
    "Mask0 = 5\n"
    "Mask1 = 7.5\n"
    "Mask2 = 7.5\n"
    "[MAXHAL]\n"
    "MaxHal = 2.0\n";

TEST_F(ToolFiles, ConfigurationIsReadUnscrambledWithMasksRaisedToFive) {
  config = "417-P8365-02.ini";
  write_file(tmp.file(config), scrambled(CONFIG));
  ASSERT_EQ(read_config_file(&pd, fs, &prof), 1);
  EXPECT_STREQ(pd.config_name, "Twin 2");
  EXPECT_STREQ(pd.antennas[0].name, "Top");
  EXPECT_STREQ(pd.antennas[0].text, "GA 35");
  EXPECT_FLOAT_EQ(pd.antennas[0].mask[1], 5.0f);
  EXPECT_FLOAT_EQ(pd.antennas[0].mask[2], 10.0f);
  EXPECT_FLOAT_EQ(pd.antennas[1].mask[1], 7.5f);
  EXPECT_FLOAT_EQ(pd.max_hal, 2.0f);
  EXPECT_EQ(pd.antennas[2].name[0], 0);
  // "Most Conservative": the largest mask of the phase, the oceanic one at phase 3.
  pd.phase = 3;
  // Phase 3 compares mask[2], 10 for Top against 7.5 for Belly. The new row takes all masks of the
  // winner, so mask[1] is Top's 5 and not the larger 7.5.
  add_most_conservative_row(&pd);
  EXPECT_STREQ(pd.antennas[2].name, "Most Conservative");
  EXPECT_FLOAT_EQ(pd.antennas[2].mask[2], 10.0f);
  EXPECT_FLOAT_EQ(pd.antennas[2].mask[1], 5.0f);
  pd.phase = 1;
  // Phase 1 compares mask[1], where Belly wins with 7.5 against 5. The row made before is
  // replaced, not joined by another, so antennas[3] stays empty.
  add_most_conservative_row(&pd);
  EXPECT_FLOAT_EQ(pd.antennas[2].mask[1], 7.5f);
  EXPECT_FLOAT_EQ(pd.antennas[2].mask[2], 7.5f);
  EXPECT_EQ(pd.antennas[3].name[0], 0);
  char items[MAX_ANTENNAS][48];
  int sel = -1;
  // An item is name, space, text. The added row has no text, which leaves the space at its end.
  // sel becomes the index of the name asked for, 1 for Belly.
  EXPECT_EQ(antenna_list_items(pd, "Belly", items, &sel), 3);
  EXPECT_STREQ(items[0], "Top GA 35");
  EXPECT_STREQ(items[2], "Most Conservative ");
  EXPECT_EQ(sel, 1);
  // Sets the antenna in pd and saves its name through the profile, which puts it into the string
  // antenna.
  select_antenna(&pd, sel, &prof);
  EXPECT_STREQ(pd.selected_antenna.name, "Belly");
  EXPECT_EQ(antenna, "Belly");
}

TEST_F(ToolFiles, ConfigurationErrorsAndAges) {
  config = "417-P8365-03.ini";
  const std::string path = tmp.file(config);
  // Sections must be known and numbered in sequence, masks must be numbers, and the file's age
  // must stay under a limit between six and eight days. The first 7.5 in the text is Belly's
  // Mask1.
  struct {
    const char* what;
    std::string text;
    long age_s;
    int result;
  } cases[] = {
      {"out of sequence", std::string(CONFIG).replace(std::string(CONFIG).find("[ANTENNA2]"), 10, "[ANTENNA3]"), 0, 0},
      {"unknown section", std::string(CONFIG) + "[OTHER]\n", 0, 0},
      {"mask not a number", std::string(CONFIG).replace(std::string(CONFIG).find("7.5"), 3, "abc"), 0, 0},
      {"eight days old", CONFIG, 8 * 86400, 0},
      {"six days old", CONFIG, 6 * 86400, 1},
      {"no line end at the end", std::string(CONFIG, strlen(CONFIG) - 1), 0, 1},
  };
  for (const auto& c : cases) {
    write_file(path, scrambled(c.text));
    // The age is set after the write, since writing sets the modification time to now.
    if (c.age_s) age_file(path, c.age_s);
    EXPECT_EQ(read_config_file(&pd, fs, &prof), c.result) << c.what;
  }
  // A single antenna gives no "Most Conservative" row.
  std::string one(CONFIG);
  // Cuts from the second antenna up to the next section, so the numbering stays in sequence.
  one.erase(one.find("[ANTENNA2]"), one.find("[MAXHAL]") - one.find("[ANTENNA2]"));
  write_file(path, scrambled(one));
  ASSERT_EQ(read_config_file(&pd, fs, &prof), 1);
  add_most_conservative_row(&pd);
  // Row 1 must be empty although the case before had read two antennas: a read does not leave old
  // rows behind.
  EXPECT_EQ(pd.antennas[1].name[0], 0);
}

TEST_F(ToolFiles, AnUnsetConfigurationIsFoundStoredAndStillNeedsAnUpdate) {
  write_file(tmp.file("417-P8365-05.ini"), scrambled(CONFIG));
  write_file(tmp.file("417-P8365-04.txt"), scrambled(CONFIG));
  // The first call finds the .ini file, stores its name and still returns 0; with the name in the
  // profile the second call returns 1. The .txt file is passed over.
  EXPECT_EQ(read_config_file(&pd, fs, &prof), 0);
  EXPECT_EQ(config, "417-P8365-05.ini");
  EXPECT_EQ(read_config_file(&pd, fs, &prof), 1);
  // A profile value that is not one of the tool's names is never opened.
  config = "../417-P8365-05.ini";
  // A name with a directory part is treated like no name: the search runs again and replaces it.
  EXPECT_EQ(read_config_file(&pd, fs, &prof), 0);
  EXPECT_EQ(config, "417-P8365-05.ini");
  EXPECT_TRUE(is_config_file_name("417-P8365-09.ini"));
  // The digits run from 01 to 09, so 00 and 10 fail, as do a single digit and a leading path.
  for (const char* bad : {"417-P8365-00.ini", "417-P8365-10.ini", "417-P8365-1.ini", "x/417-P8365-01.ini"})
    EXPECT_FALSE(is_config_file_name(bad)) << bad;
}

TEST_F(ToolFiles, GeoAlmanacSectionsAndAge) {
  const std::string geo =
      "[SAT1]\nID = 133\nX = -39813000.0\nY = -17556000.0\nZ = 0\n\n[SAT2]\nID = 135\nX = -21800000\nY = -35970000\nZ = 0\n";
  write_file(tmp.file("GEOAlmanac.ini"), geo);
  ASSERT_EQ(read_geo_almanac_file(&pd, fs), 1);
  EXPECT_EQ(pd.geo[0].id, 133);
  EXPECT_FLOAT_EQ(pd.geo[1].y, -35970000.0f);
  EXPECT_EQ(pd.first_geo, 133);
  // Eight days make the file too old, as with the configuration.
  age_file(tmp.file("GEOAlmanac.ini"), 8 * 86400);
  EXPECT_EQ(read_geo_almanac_file(&pd, fs), 0);
  // What a web server may send in place of the file: text without a section must not pass as an
  // almanac.
  write_file(tmp.file("GEOAlmanac.ini"), "<html>404 Not Found</html>\n");
  EXPECT_EQ(read_geo_almanac_file(&pd, fs), 0);
  write_file(tmp.file("GEOAlmanac.ini"), std::string(geo).replace(geo.find("[SAT2]"), 6, "[SAT3]"));
  EXPECT_EQ(read_geo_almanac_file(&pd, fs), 0);
}

TEST_F(ToolFiles, SettingsFileBytesAndScrambling) {
  // Two little-endian fields of four bytes: the route type as a float, 4.0 here, then selective
  // availability as an integer.
  const unsigned char oceanic[8] = {0x00, 0x00, 0x80, 0x40, 0, 0, 0, 0};
  write_file(tmp.file("sfd.dat"), std::string(reinterpret_cast<const char*>(oceanic), 8));
  // Both fields start with values other than those in the file, so the checks below prove that
  // they were read.
  pd.route_type = 0;
  pd.sel_avail = 7;
  ASSERT_EQ(read_settings_file(&pd, fs), 1);
  EXPECT_EQ(pd.route_type, 4.0f);
  EXPECT_EQ(pd.sel_avail, 0);
  pd.route_type = 1.0f;
  pd.sel_avail = 1;
  ASSERT_EQ(write_settings_file(pd, fs), 1);
  FILE* f = fopen(tmp.file("sfd.dat").c_str(), "rb");
  // Twice the expected size, so that a file longer than 8 bytes would show in n.
  unsigned char b[16];
  size_t n = fread(b, 1, sizeof b, f);
  fclose(f);
  ASSERT_EQ(n, 8u);
  const unsigned char en_route_sa[8] = {0x00, 0x00, 0x80, 0x3f, 1, 0, 0, 0};
  EXPECT_EQ(memcmp(b, en_route_sa, 8), 0);

  std::string text = "[ANTENNA1]\r\n\tName = Top ~!\n";
  std::string s = scrambled(text);
  EXPECT_NE(s, text);
  // Blanks, tabs and line ends must come through unchanged, so a scrambled file can still be split
  // into lines before each is unscrambled.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
      EXPECT_EQ(s[i], text[i]);
    }
  unscramble_line(s.data());
  EXPECT_EQ(s, text);
}

}  // namespace
