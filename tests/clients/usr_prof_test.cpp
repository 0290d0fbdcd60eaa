// Pilot profiles on the double's file root: the name table, typed-name kinds, the selection
// lists, copy, rename, delete and activation; and the user settings of the profile pages.
#include "usr_prof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_fixture.h"

namespace fs = std::filesystem;

namespace {

// Lays out a default profile, a profile directory and a link directory under the double's file
// root, then runs the profile calls and checks the directories, the registry tag and the link they
// leave. The active profile is held twice, as a path in the tag and as the target of the link, and
// set_active writes both so that a test starts with the two in agreement. Each profile holds one
// settings file whose text tells where it came from, which lets a copy be traced to its source.
class Profiles : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    fs::create_directories(kf::host_path("/symlinks"));
    fs::create_directories(kf::host_path(USR_PROF_DFLT_PATH));
    std::ofstream(kf::host_path(USR_PROF_DFLT_PATH "/settings.bin")) << "default";
    fs::create_directories(kf::host_path(USR_PROF_DIR));
  }
  static void make(const std::string& name) {
    std::string d = kf::host_path((std::string(USR_PROF_DIR "/") + name).c_str());
    fs::create_directories(d);
    std::ofstream(d + "/settings.bin") << name;
  }
  static bool exists(const std::string& name) {
    return fs::exists(kf::host_path((std::string(USR_PROF_DIR "/") + name).c_str()));
  }
  static void set_active(const std::string& path) {
    kf::bytes v(128, 0);
    // The tag is a fixed 128 bytes padded with zeros, so the path must stay below 128 characters
    // to keep its terminator.
    memcpy(v.data(), path.data(), path.size());
    kf::reg_set(USR_PROF_TAG_CRNT, v);
    // Creating a link fails where one already exists, so the old one goes first.
    fs::remove(kf::host_path(USR_PROF_CRNT_LINK));
    fs::create_directory_symlink(kf::host_path(path.c_str()), kf::host_path(USR_PROF_CRNT_LINK));
  }
  static std::string active() {
    char p[128];
    return usr_prof_get_crnt(p) ? p : "<none>";
  }
  static std::string kind_of(const char* typed, uint8_t* kind) {
    char n[32];
    // The name check tidies the text in place, so it needs a writable copy; typed text may have at
    // most 31 characters here.
    strcpy(n, typed);
    *kind = usr_prof_chk_name(n);
    return n;
  }
};

TEST_F(Profiles, TheChangeNoticeGoesToItsTasksByModeAndAnotherModeTellsNobody) {
  struct sent_to {
    bool msg;
    uint32_t to, bits;
    size_t size;
    bool operator==(const sent_to&) const = default;
  };
  // Reduces each send to what the test compares. Events keep their bits and get size 0, messages
  // keep their size and get bits 0, and the order of sending counts in the comparison.
  auto sent = [] {
    std::vector<sent_to> r;
    for (const kf::sent& s : kf::sends())
      r.push_back({s.kind != kf::sent::EVNT, s.to, s.kind == kf::sent::EVNT ? s.bits : 0u,
                   s.kind == kf::sent::EVNT ? size_t{0} : s.data.size()});
    return r;
  };
  kf::clear_sends();
  EXPECT_EQ(usr_prof_notify(0), 0);
  EXPECT_EQ(sent(), (std::vector<sent_to>{{true, 38, 0, 12}, {true, 35, 0, 12}, {false, 9, 0x4000, 0}, {false, 33, 0x2000, 0}}));
  kf::clear_sends();
  EXPECT_EQ(usr_prof_notify(1), 0);
  EXPECT_EQ(sent(), (std::vector<sent_to>{{false, 9, 0x800, 0}}));
  for (uint8_t mode : {2, 255}) {
    kf::clear_sends();
    EXPECT_EQ(usr_prof_notify(mode), USR_PROF_NOTIFY_BAD_MODE) << int{mode};
    EXPECT_TRUE(kf::sends().empty()) << int{mode};
  }
}

TEST_F(Profiles, ScanSortsTheNamesAndSkipsWhatCannotBeOne) {
  // The last name has 17 characters, which is too long for a profile, so four of the five
  // directories are listed.
  for (const char* n : {"ZULU", "alpha", "Bravo", "N123AB", "a name of 17 char"}) make(n);
  EXPECT_EQ(usr_prof_scan(), 4u);
  // The table holds 25 profiles: 25 - 4 = 21.
  EXPECT_EQ(usr_prof_free_cnt(), 21u);
  char names[8][USR_PROF_NAME_SIZE];
  uint32_t cnt = 0, act = 99;
  EXPECT_EQ(usr_prof_get_list(3, 8, names, &cnt, &act), 4u);
  // The order is by character code, so capitals come before small letters and "alpha" is last.
  EXPECT_STREQ(names[0], "Bravo");
  EXPECT_STREQ(names[1], "N123AB");
  EXPECT_STREQ(names[2], "ZULU");
  EXPECT_STREQ(names[3], "alpha");
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(Profiles, TypedNameKinds) {
  make("JOHN");
  usr_prof_scan();
  const struct {
    const char *typed, *tidy;
    uint8_t kind;
  } cases[] = {
      {"_A__", " A", USR_NAME_EMPTY},   {"", "", USR_NAME_EMPTY},         {"  ", "", USR_NAME_EMPTY},
      {"NONE", "NONE", USR_NAME_NONE},  {"DEFAULT_PROFILE", "DEFAULT PROFILE", USR_NAME_DFLT},
      {"TAVRIK DEFAULTS__", "TAVRIK DEFAULTS", USR_NAME_MAKER},
      {"CURRENT SETTINGS", "CURRENT SETTINGS", USR_NAME_CRNT},
      {"JOHN_", "JOHN", USR_NAME_PROFILE},  {"MARY_ANN", "MARY ANN", USR_NAME_NEW},
      {"A/B", "A/B", USR_NAME_EMPTY},   {"..", "..", USR_NAME_EMPTY},     {"A\\B", "A\\B", USR_NAME_EMPTY},
  };
  for (const auto& c : cases) {
    uint8_t k = 99;
    // kind_of must run before k is compared, as it fills k. Underscores become spaces and trailing
    // ones are cut, but a leading one stays: "_A__" gives " A", which then counts as empty.
    EXPECT_EQ(kind_of(c.typed, &k), c.tidy) << c.typed;
    EXPECT_EQ(k, c.kind) << c.typed;
  }
}

TEST_F(Profiles, SelectionLists) {
  make("AMY");
  make("BOB");
  make("CAL");
  set_active(USR_PROF_DIR "/BOB");
  usr_prof_scan();
  char names[8][USR_PROF_NAME_SIZE];
  uint32_t cnt = 0, act = 99;
  // List 1 puts three fixed entries before the three profiles, 6 in all. The active index is 2,
  // the current settings entry, and not BOB's own row at 4.
  ASSERT_EQ(usr_prof_get_list(1, 8, names, &cnt, &act), 6u);
  EXPECT_STREQ(names[0], "TAVRIK DEFAULTS");
  EXPECT_STREQ(names[1], "DEFAULT PROFILE");
  EXPECT_STREQ(names[2], "CURRENT SETTINGS");
  EXPECT_STREQ(names[3], "AMY");
  EXPECT_EQ(act, 2u);
  // List 0 has one fixed entry before the profiles, so BOB, after AMY, is at 2.
  ASSERT_EQ(usr_prof_get_list(0, 8, names, &cnt, &act), 4u);
  EXPECT_STREQ(names[0], "DEFAULT PROFILE");
  EXPECT_EQ(act, 2u);   // BOB
  // List 2 has no fixed entries and leaves out the active profile.
  ASSERT_EQ(usr_prof_get_list(2, 8, names, &cnt, &act), 2u);
  EXPECT_STREQ(names[0], "AMY");
  EXPECT_STREQ(names[1], "CAL");
  EXPECT_EQ(usr_prof_get_list(1, 4, names, &cnt, &act), 4u);   // room for four
  EXPECT_EQ(cnt, 4u);
}

TEST_F(Profiles, CopyNeedsAFreeSlotANewNameAndASource) {
  make("AMY");
  set_active(USR_PROF_DIR "/AMY");
  EXPECT_TRUE(usr_prof_copy("BOB", "AMY"));
  EXPECT_TRUE(exists("BOB/settings.bin"));
  EXPECT_TRUE(usr_prof_copy("CAL", "DEFAULT PROFILE"));
  std::ifstream f(kf::host_path(USR_PROF_DIR "/CAL/settings.bin"));
  std::string got;
  f >> got;
  // This text is written only by SetUp into the default profile, so it proves which source was
  // copied.
  EXPECT_EQ(got, "default");
  EXPECT_TRUE(usr_prof_copy("DAN", "CURRENT SETTINGS"));
  EXPECT_TRUE(exists("DAN/settings.bin"));
  EXPECT_FALSE(usr_prof_copy("AMY", "BOB"));     // not a new name
  EXPECT_FALSE(usr_prof_copy("EVE", "NONE"));    // no source
  EXPECT_FALSE(usr_prof_copy("../EVE", "BOB"));
  EXPECT_FALSE(exists("EVE"));
  // AMY, BOB, CAL and DAN with these 21 fill the table of 25. EVE is a new name and AMY a real
  // source, so the full table alone makes the next copy fail.
  for (int i = 0; i < 21; ++i) make("P" + std::to_string(i));
  EXPECT_EQ(usr_prof_scan(), 25u);
  EXPECT_FALSE(usr_prof_copy("EVE", "AMY"));
  EXPECT_FALSE(exists("EVE"));
}

TEST_F(Profiles, RenamingTheActiveProfileMovesTagAndLink) {
  make("AMY");
  make("BOB");
  set_active(USR_PROF_DIR "/AMY");
  // Renaming a profile that is not active must leave the tag alone.
  EXPECT_TRUE(usr_prof_rename("BOB", "ROB"));
  EXPECT_TRUE(exists("ROB"));
  EXPECT_EQ(active(), USR_PROF_DIR "/AMY");
  EXPECT_TRUE(usr_prof_rename("AMY", "ANN"));
  EXPECT_FALSE(exists("AMY"));
  EXPECT_EQ(active(), USR_PROF_DIR "/ANN");
  EXPECT_EQ(fs::read_symlink(kf::host_path(USR_PROF_CRNT_LINK)), kf::host_path(USR_PROF_DIR "/ANN"));
  // symlink_status does not follow the link, so a temporary link left behind would be found even
  // if its target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(kf::host_path(USR_PROF_TEMP_LINK))));
  EXPECT_FALSE(usr_prof_rename("ANN", "ROB"));    // taken
  EXPECT_FALSE(usr_prof_rename("NOBODY", "X"));
}

TEST_F(Profiles, DeleteLeavesTheActiveProfile) {
  make("AMY");
  make("BOB");
  set_active(USR_PROF_DIR "/AMY");
  EXPECT_FALSE(usr_prof_delete("AMY"));
  EXPECT_TRUE(exists("AMY/settings.bin"));
  EXPECT_TRUE(usr_prof_delete("BOB"));
  EXPECT_FALSE(exists("BOB"));
  // The default profile is not in the profile directory and cannot be deleted by its listed name.
  EXPECT_FALSE(usr_prof_delete("DEFAULT PROFILE"));
}

TEST_F(Profiles, ActivationAsksTheKernel) {
  make("AMY");
  EXPECT_EQ(usr_prof_actvte("AMY"), 0);
  EXPECT_EQ(usr_prof_actvte("DEFAULT PROFILE"), 0);
  // A name that stands for no stored profile returns its name kind instead of a kernel status, and
  // no request is made.
  EXPECT_EQ(usr_prof_actvte("NONE"), USR_NAME_NONE);
  EXPECT_EQ(usr_prof_actvte("NOBODY"), USR_NAME_NEW);
  kf::prof_actvte_answer(ERR_BUSY);
  EXPECT_EQ(usr_prof_actvte("AMY"), ERR_BUSY);
  // Three requests: the refused one counts because the kernel was asked and its busy answer passed
  // on, while NONE and NOBODY never got that far.
  EXPECT_EQ(kf::prof_actvtes(),
            (std::vector<std::string>{USR_PROF_DIR "/AMY", USR_PROF_DFLT_PATH, USR_PROF_DIR "/AMY"}));
}

class UserSettings : public FakeKernelTest {};

TEST_F(UserSettings, BytesAndTheAirspaceAltitude) {
  EXPECT_EQ(usr_set_get_2022(), 0);
  usr_set_put_2022(3);
  EXPECT_EQ(usr_set_get_2022(), 3);
  EXPECT_EQ(usr_set_get_2023(), 0);
  usr_set_put_2023(1);
  EXPECT_EQ(usr_set_get_2023(), 1);
  EXPECT_EQ(kf::reg_get(USR_TAG_2023), kf::bytes{1});
  usr_arspc_alt a;
  usr_set_get_3026(&a);
  EXPECT_EQ(a.mode, 1);
  EXPECT_EQ(a.alt_m, 0.0f);
  EXPECT_TRUE(kf::reg_has(USR_TAG_ARSPC_ALT));   // the default is written back
  // The mode is cut to 3, as 9 shows, but an altitude out of range becomes 0 and not the nearest
  // limit: 7620.093 is kept, 7620.2 gives 0. Negative, NaN and infinite values also give 0.
  const struct {
    uint8_t mode;
    float alt;
    uint8_t want_mode;
    float want_alt;
  } cases[] = {{2, 3000.0f, 2, 3000.0f}, {9, 7620.093f, 3, 7620.093f}, {0, 7620.2f, 0, 0.0f},
               {1, -1.0f, 1, 0.0f},      {1, NAN, 1, 0.0f},            {1, INFINITY, 1, 0.0f}};
  for (const auto& c : cases) {
    kf::bytes v(8, 0);
    v[0] = c.mode;
    memcpy(v.data() + 4, &c.alt, 4);
    kf::reg_set(USR_TAG_ARSPC_ALT, v);
    usr_set_get_3026(&a);
    EXPECT_EQ(a.mode, c.want_mode) << c.alt;
    EXPECT_EQ(a.alt_m, c.want_alt) << c.alt;
  }
}

}  // namespace
