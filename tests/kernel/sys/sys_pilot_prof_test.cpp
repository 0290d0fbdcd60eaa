// Pilot profiles: switching the current-profile link, carrying a profile over to the other
// display, the restore at registry start with the factory copy, the unit check against the
// features, and the paths that are refused.
#include <cstring>
#include <set>

#include "reg_krnl.h"
#include "sys_ftr_fixture.h"
#include "sys_pilot_prof_pvg.h"

using regtest::W2;

namespace {
// Lies directly below the profile directory, as activation requires. The directory does not exist
// at the start, so a test that activates this profile has to create it first.
constexpr char kPilotA[] = "/mnt/sys_nand0/usr/PILOT A";
// These tags belong to store 3, whose file lies in the current profile. Their values therefore
// change when another profile is activated.
constexpr uint32_t kFuel = 3003, kFflow = 3002, kTemp = 3007, kPosn = 3010, kNavAlarm = 3022;
}  // namespace

class ProfTest : public FtrTest {
 protected:
  // The base class has to run first, because loading the features already needs the started
  // registry.
  void SetUp() override {
    FtrTest::SetUp();
    load_dflt_ftrs();   // every unit allowed
  }
  int32_t actvte(const char* path, uint8_t transfer = 0) {
    return call([&] { return SYS_pvg_actvte_pilot_prof(path, transfer); });
  }
  // The name is a fixed field of 128 bytes, so the length is bounded here in case no terminator is
  // stored.
  std::string actv_name() {
    char name[128] = {};
    EXPECT_EQ(call([&] { return REG_read(2021, name, sizeof name); }), 0);
    return std::string(name, strnlen(name, sizeof name));
  }
  // Takes the write count from the record's header, which REG_read does not hand out. The store's
  // descriptors are indexed from its first tag, so tag 3003 uses entry 3. The buffer must hold the
  // largest tag asked for.
  uint16_t write_cnt(uint32_t tag) {
    return call([&] {
      static uint8_t buf[1024];
      reg_tag_rec_hdr hdr{};
      reg_read(tag, buf, reg_intf_store_tbl[3].desc[tag - 3000].size, &hdr);
      return hdr.write_cnt;
    });
  }
};

TEST_F(ProfTest, ActivationSwitchesTheCurrentLinkAndNamesTheProfile) {
  mkdir(kPilotA);
  // Marks the default profile with 24. The new profile must show something else, and the 24 must
  // be back after the return, untouched by the 19 written in between.
  set_byte_tag(kFuel, 24);
  ASSERT_EQ(actvte(kPilotA), 0);
  EXPECT_EQ(actv_name(), kPilotA);
  // raw() answers a text starting with '<' when the file cannot be read, such as "<-24" for the
  // link checked at the end. Any other first character means that the file exists.
  EXPECT_NE(raw("/mnt/sys_nand0/usr/PILOT A/reg_prof.reg")[0], '<') << "store 3 now lives in the new profile";
  EXPECT_NE(byte_tag(kFuel), 24);
  EXPECT_EQ(byte_tag(3135), 0);
  set_byte_tag(kFuel, 19);

  ASSERT_EQ(actvte(SYS_PROF_DFLT_PATH), 0);
  EXPECT_EQ(actv_name(), SYS_PROF_DFLT_PATH);
  EXPECT_EQ(byte_tag(kFuel), 24);
  EXPECT_EQ(raw("/symlinks/crnt_usr_temp_link").substr(0, 4), "<-24") << "the temporary link is gone";
}

TEST_F(ProfTest, ActivatingTheActiveProfileKeepsItsValuesAndName) {
  set_byte_tag(kTemp, 10);
  // The default profile is already current, so both calls point the link at the target it has.
  ASSERT_EQ(actvte(SYS_PROF_DFLT_PATH), 0);
  ASSERT_EQ(actvte(SYS_PROF_DFLT_PATH), 0);
  EXPECT_EQ(actv_name(), SYS_PROF_DFLT_PATH);
  EXPECT_EQ(byte_tag(kTemp), 10);
}

TEST_F(ProfTest, PathsOutsideTheProfileDirectoryAreRefusedAndTheLinkStays) {
  // This directory is created so that its refusal comes from where it lies and not from its
  // absence.
  mkdir("/mnt/sys_nand0/other");
  // The list covers a directory elsewhere, a way out through "..", an empty name, a nested
  // directory, an empty path and a trailing slash after a valid profile.
  const char* bad[] = {
      "/mnt/sys_nand0/other",           "/mnt/sys_nand0/usr/../other", "/mnt/sys_nand0/usr/",
      "/mnt/sys_nand0/usr/..",          "/mnt/sys_nand0/usr/A/B",      "",
      "/mnt/sys_nand0/usr/DEFAULT PROFILE/",
  };
  set_byte_tag(kFuel, 26);
  for (const char* p : bad) {
    SCOPED_TRACE(p);
    EXPECT_EQ(actvte(p), ERR_INVAL);
  }
  EXPECT_EQ(byte_tag(kFuel), 26);
  EXPECT_EQ(actv_name(), SYS_PROF_DFLT_PATH);
  // A malformed path is answered with an error code alone. A well-formed path to a missing
  // directory ends in a fatal report instead.
  EXPECT_TRUE(reports().empty());
}

// A fatal report ends the calling process, so each of these is the test's last call.
TEST_F(ProfTest, APathOf128CharactersIsAFatalReport) {
  // Pads the path to exactly 128 characters, which would fill the 128-byte name field and leave no
  // room for a terminator.
  std::string p = std::string(SYS_PROF_DIR) + std::string(128 - strlen(SYS_PROF_DIR), 'P');
  ASSERT_EQ(p.size(), 128u);
  EXPECT_FALSE(in(W2, [&] { SYS_pvg_actvte_pilot_prof(p.c_str(), 0); }));
  auto r = reports();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().file, "sys_pilot_prof");
  EXPECT_EQ(r.back().line, 201u);
}

TEST_F(ProfTest, AMissingProfileDirectoryIsAFatalReport) {
  int32_t r0 = 99;
  // r0 keeps its 99 when the call does not return; after an unexpected return the failure message
  // shows the real answer.
  EXPECT_FALSE(in(W2, [&] { r0 = SYS_pvg_actvte_pilot_prof("/mnt/sys_nand0/usr/NOBODY", 0); })) << r0;
  auto r = reports();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().file, "sys_pilot_prof");
  EXPECT_EQ(r.back().line, 215u);
}

TEST_F(ProfTest, TransferMakesTheNewProfileNewerAndSendsItInBlocks) {
  mkdir(kPilotA);
  // The current profile's values were written a few times.
  for (uint8_t v : {13, 16, 19}) set_byte_tag(kFuel, v);
  uint16_t old_cnt = write_cnt(kFuel);
  // Makes sure the old count is well above that of a barely written tag, so the comparison after
  // the transfer cannot hold by chance.
  ASSERT_GE(old_cnt, 3);
  // Empties the queue of messages from the writes above, so what is drained later stems from the
  // activation.
  drain();
  ASSERT_EQ(actvte(kPilotA, 1), 0);
  EXPECT_EQ(byte_tag(3135), 0);
  // The count continues from the old profile's record: if the unit had been written 3 times there,
  // the new profile's record must show 4.
  EXPECT_EQ(write_cnt(kFuel), old_cnt + 1) << "the new profile's fuel unit is newer than the old one";
  std::set<uint32_t> sent;
  for (const auto& g : drain())
    if (g.tag >= 3000 && g.tag <= 3193) sent.insert(g.tag);
  EXPECT_TRUE(sent.count(kFuel)) << "the fuel units go to the other display";
  EXPECT_TRUE(sent.count(3135));
}

TEST_F(ProfTest, StartCreatesTheFactoryCopyOfTheDefaultProfileOnce) {
  std::string copy = raw(SYS_PROF_FCTRY_PATH "/reg_prof.reg");
  ASSERT_NE(copy[0], '<') << copy;
  EXPECT_EQ(copy.size(), raw(SYS_PROF_DFLT_PATH "/reg_prof.reg").size());
  // Later starts leave the copy alone.
  set_byte_tag(kFuel, 26);
  // The default profile now differs from the factory copy, so a restore that copied it again would
  // change the file compared below.
  run([] { sys_prof_restore(); });
  EXPECT_EQ(raw(SYS_PROF_FCTRY_PATH "/reg_prof.reg"), copy);
}

TEST_F(ProfTest, StartRestoresTheNamedProfileOrFallsBackToTheDefault) {
  mkdir(kPilotA);
  char name[128] = {};
  struct Case {
    const char* stored;
    bool dir;
    const char* expect;
  } cases[] = {
      {kPilotA, true, kPilotA},
      {"/mnt/sys_nand0/usr/GONE", false, SYS_PROF_DFLT_PATH},
      {"/mnt/sys_nand0/usr/../../reg_krnl.reg", false, SYS_PROF_DFLT_PATH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Returns to the default profile first, so that a case does not start from the profile the one
    // before it restored.
    ASSERT_EQ(actvte(SYS_PROF_DFLT_PATH), 0);
    // The 16 marks the default profile; reading it after the restore tells which profile store 3
    // is in.
    set_byte_tag(kFuel, 16);
    memset(name, 0, sizeof name);
    strncpy(name, c.stored, sizeof name - 1);
    // Changes the stored name without moving the link, so the restore has to act on the name and
    // not on the link it finds.
    ASSERT_EQ(call([&] { return REG_write(2021, name, sizeof name); }), 0);
    run([] { sys_prof_restore(); });
    EXPECT_EQ(actv_name(), c.expect);
    // Both sides are truth values: with an existing directory the mark must be gone, and after a
    // fallback it must still be there.
    EXPECT_EQ(byte_tag(kFuel) == 16, !c.dir) << "store 3 follows the restored profile";
  }
  EXPECT_TRUE(reports().empty());
}

// The companion tag follows the fuel unit and is one higher in the results, as in 19 with 20 or 24
// with 25. With 9 and 10 off, 13 moves on to 19. With all five off the unit stays 13, and a
// companion of 5 is still corrected to 14, so it is derived from the fuel unit and not from its
// own old value.
TEST_F(ProfTest, UnitsTheFeaturesDisallowMoveToTheNextAllowedOne) {
  struct Case {
    const char* what;
    std::vector<uint32_t> off;   // features turned off
    uint32_t tag, companion;
    uint8_t before, before_comp, after, after_comp;
  } cases[] = {
      {"gallons and imperial gallons off: kilograms", {9, 10}, kFuel, kFflow, 13, 14, 19, 20},
      {"litres off", {12}, kFuel, kFflow, 26, 27, 24, 25},
      {"every fuel unit off: back to gallons", {9, 10, 11, 12, 13}, kFuel, kFflow, 13, 5, 13, 14},
      {"allowed unit stays", {10, 11}, kFuel, kFflow, 13, 14, 13, 14},
      {"celsius off", {7}, kTemp, 0, 4, 0, 10, 0},
      {"both temperatures off", {7, 8}, kTemp, 0, 4, 0, 4, 0},
      {"degrees-minutes off", {14}, kPosn, 0, 0, 0, 1, 0},
      {"utm off wraps to the first format", {17}, kPosn, 0, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_dflt_ftrs();
    for (uint32_t item : c.off) set_ftr(item, 0);
    set_byte_tag(c.tag, c.before);
    // A companion of 0 means that the case has none, so tag 0 is not touched.
    if (c.companion) set_byte_tag(c.companion, c.before_comp);
    run([] { sys_prof_chk_units(); });
    EXPECT_EQ(byte_tag(c.tag), c.after);
    if (c.companion) {
      EXPECT_EQ(byte_tag(c.companion), c.after_comp);
    }
  }
}

TEST_F(ProfTest, ArrivalAlarmIsSwitchedOffWithoutTheFeature) {
  // Distinct bytes let the last check tell a cleared first byte from a wiped record.
  uint8_t alarm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(call([&] { return REG_write(kNavAlarm, alarm, sizeof alarm); }), 0);
  run([] { sys_prof_chk_units(); });
  uint8_t got[8] = {};
  ASSERT_EQ(call([&] { return REG_read(kNavAlarm, got, sizeof got); }), 0);
  EXPECT_EQ(got[0], 1) << "allowed while the feature is on";

  set_ftr(25, 0);
  run([] { sys_prof_chk_units(); });
  ASSERT_EQ(call([&] { return REG_read(kNavAlarm, got, sizeof got); }), 0);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[7], 8) << "the rest of the alarm data stays";
}

TEST_F(ProfTest, ActivationChecksTheNewProfilesUnits) {
  mkdir(kPilotA);
  ASSERT_EQ(actvte(kPilotA), 0);
  set_byte_tag(kTemp, 4);
  ASSERT_EQ(actvte(SYS_PROF_DFLT_PATH), 0);
  // Turned off while the default profile is current, so the stored 4 of the other profile can only
  // be corrected by its activation, which must move it to 10.
  set_ftr(7, 0);
  ASSERT_EQ(actvte(kPilotA), 0);
  EXPECT_EQ(byte_tag(kTemp), 10);
}

TEST_F(ProfTest, UtcOffsetDefaultsToZeroAndReadsTheProfilesValue) {
  EXPECT_EQ(call([] { return SYS_get_utc_time_ofst(); }), 0);
  // A negative value shows that the offset keeps its sign on the way through the registry.
  int32_t v = -18000;
  ASSERT_EQ(call([&] { return REG_write(3012, &v, sizeof v); }), 0);
  EXPECT_EQ(call([] { return SYS_get_utc_time_ofst(); }), -18000);
}
