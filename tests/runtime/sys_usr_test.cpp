// The unit, format and system-variable accessors.
#include "sys_usr.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "iop_arfrm_cnfg.h"

using SysUsr = FakeKernelTest;

// The first call finds no usable tag and must both return the default and write it to the
// registry. The 7 stored afterwards comes back unchanged, which shows that these accessors do not
// replace a stored value by the default.
TEST_F(SysUsr, UnreadableUnitTagsGiveAndStoreTheirDefaults) {
  struct {
    uint32_t tag;
    uint8_t (*get)();
    uint8_t dflt;
  } cases[] = {{3000, SYS_get_alt_units, 12},  {3001, SYS_get_dist_units, 30}, {3005, SYS_get_pres_units, 18},
               {3006, SYS_get_speed_units, 23}, {3008, SYS_get_time_frmt, 1},  {3009, SYS_get_vspd_units, 11},
               {3011, SYS_get_time_dspl, 0},   {6077, SYS_get_fuel_type, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.get(), c.dflt);
    EXPECT_EQ(kf::reg_get(c.tag), kf::bytes{c.dflt});
    // A stored value is read as it is.
    kf::reg_set(c.tag, {7});
    EXPECT_EQ(c.get(), 7);
    // A busy registry also gives the default.
    kf::reg_inject_read(c.tag, -7, 1);
    EXPECT_EQ(c.get(), c.dflt);
  }
  EXPECT_EQ(SYS_get_man_pres_units(), 18);
}

// The item is the feature that stands in for a bad tag. Its 9 must be returned and also written
// over the tag; the good value is then returned although the feature still holds 9, so the feature
// counts only when the tag is out of range. For tag 3010 the limit lies between 3, which is kept,
// and 4, which is replaced.
TEST_F(SysUsr, FeatureBackedUnitsReplaceAnOutOfRangeTag) {
  struct {
    uint32_t tag, item;
    uint8_t (*get)();
    uint8_t bad, good;
  } cases[] = {{3002, 3, SYS_get_fflow_units, 47, 46},
               {3003, 4, SYS_get_fuel_units, 200, 46},
               {3007, 6, SYS_get_temp_units, 47, 0},
               {3010, 5, SYS_get_posn_frmt, 4, 3},
               {3163, 55, SYS_get_wt_units, 47, 46}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.tag);
    kf::ftr_set(c.item, 9);
    kf::reg_set(c.tag, {c.bad});
    EXPECT_EQ(c.get(), 9);
    EXPECT_EQ(kf::reg_get(c.tag), kf::bytes{9});
    kf::reg_set(c.tag, {c.good});
    EXPECT_EQ(c.get(), c.good);
  }
}

// A value over the limit ends in a kill record, with nothing written and nobody notified. The
// double only records the kill and lets the call return, so the test can look at what was left
// undone. The line_nmbr of each record is compared exactly and is part of what the setters must
// keep.
TEST_F(SysUsr, SettersCheckTheirLimitThenWriteAndNotify) {
  SYS_set_time_frmt(2);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "sys_usr");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 3305u);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_FALSE(kf::reg_has(3008));

  SYS_set_time_frmt(1);
  EXPECT_EQ(kf::reg_get(3008), kf::bytes{1});
  // One accepted write sends two events, to 9 first and then to 33, each with its own bits.
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[0].to, 9u);
  EXPECT_EQ(kf::sends()[0].bits, 0x80000u);
  EXPECT_EQ(kf::sends()[1].to, 33u);
  EXPECT_EQ(kf::sends()[1].bits, 0x1000u);

  struct {
    void (*set)(uint8_t);
    uint8_t over;
    uint32_t line;
  } limits[] = {{SYS_set_alt_units, 47, 2462}, {SYS_set_wt_units, 47, 3404}, {SYS_set_time_dspl, 2, 3278},
                {SYS_set_fuel_type, 4, 2750}, {SYS_set_pres_units, 47, 3064}};
  for (auto& l : limits) {
    SCOPED_TRACE(l.line);
    // Kills add up from round to round, so each round counts from the number before its own call.
    size_t k = kf::kills().size();
    l.set(l.over);
    ASSERT_EQ(kf::kills().size(), k + 1);
    EXPECT_EQ(kf::kills().back().rec.line_nmbr, l.line);
  }
}

// Variable 13 turns the backups on. The copy of tag 6077 goes to tag 8077, and both must hold the
// same byte.
TEST_F(SysUsr, FuelTypeIsBackedUpWhenBackupsAreOn) {
  uint8_t on = 1;
  kf::var_set(13, &on, 1);
  SYS_set_fuel_type(2);
  EXPECT_EQ(kf::reg_get(6077), kf::bytes{2});
  EXPECT_EQ(kf::reg_get(8077), kf::bytes{2});
}

// Index 69 is the last one accepted and 70 the first refused. A null pointer with a good index has
// an error code and a kill record of its own, so the two checks can be told apart.
TEST_F(SysUsr, VariableServiceRefusesBadIndexesAndPointers) {
  uint8_t v = 0;
  EXPECT_EQ(sys_usr_var_ctrl(70, &v), ERR_INVAL);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 3464u);
  EXPECT_EQ(sys_usr_var_ctrl(12, nullptr), ERR_FAULT);
  ASSERT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(kf::kills()[1].rec.line_nmbr, 3465u);
  char serial[12] = "12345678901";
  EXPECT_EQ(sys_usr_var_ctrl(69, serial), ERR_OK);
}

// The result joins variable 2 with the host's answer to query 41. A stored 1 reads as 2 once that
// answer is 1, while a stored 3 is passed on as it is under the same answer.
TEST_F(SysUsr, DatabaseStateReadsTwoWhileTheHostReportsItSet) {
  uint8_t one = 1;
  kf::var_set(2, &one, 1);
  EXPECT_EQ(SYS_get_adb_sts(), 1);
  kf::sim_answer(41, 1);
  EXPECT_EQ(SYS_get_adb_sts(), 2);
  uint8_t three = 3;
  kf::var_set(2, &three, 1);
  EXPECT_EQ(SYS_get_adb_sts(), 3);
}

// Bits 26 and 28 are the neighbours of the excluded 27, so a mask that takes in 27 or loses a
// neighbour fails here.
TEST_F(SysUsr, KeyVariableIsSetByTheScrollKeysButNotBit27) {
  EXPECT_EQ(sys_usr_get_var29_keys(), 0);
  kf::keys_set(0, 1u << 27, 0);
  EXPECT_EQ(sys_usr_get_var29_keys(), 0);
  for (uint32_t bit : {23u, 26u, 28u, 31u}) {
    kf::keys_set(0, 1u << bit, 0);
    EXPECT_EQ(sys_usr_get_var29_keys(), 1) << bit;
  }
}

// The record's first bytes are 1, 2, 3 and 4, which make 0x04030201 in little-endian order. The
// word is both returned and stored through the pointer; the preset 0xFFFFFFFF shows that the store
// took place.
TEST_F(SysUsr, ProductRecordIsReadWholeAndItsFirstWordKept) {
  uint8_t rec[116];
  for (int i = 0; i < 116; ++i) rec[i] = static_cast<uint8_t>(i + 1);
  kf::var_set(16, rec, sizeof rec);
  uint32_t out = 0xFFFFFFFF;
  EXPECT_EQ(sys_usr_get_var16(&out), 0x04030201u);
  EXPECT_EQ(out, 0x04030201u);
}

// Variable 9 is the time in seconds and variable 10 its validity; tag 3012 holds a signed offset
// in seconds, added when tag 3008 is 1. Here 1000 s after midnight less 3600 s falls at 23:16:40
// on the day before, so the hour changes and the minute stays 16.
TEST_F(SysUsr, LocalTimeAddsTheOffsetWhenTheFormatAsksForIt) {
  uint32_t dt = 5 * 86400 + 1000;   // 1990-01-06 00:16:40
  uint8_t valid = 1;
  kf::var_set(9, &dt, 4);
  kf::var_set(10, &valid, 1);
  int32_t ofst = -3600;
  kf::reg_set(3012, kf::bytes(reinterpret_cast<uint8_t*>(&ofst), reinterpret_cast<uint8_t*>(&ofst) + 4));
  kf::reg_set(3008, {1});
  utl_tod_type t{};
  EXPECT_EQ(SYS_get_time(&t), 1);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 16);
  kf::reg_set(3008, {0});
  EXPECT_EQ(SYS_get_time(&t), 1);
  EXPECT_EQ(t.hour, 0);
  valid = 0;
  kf::var_set(10, &valid, 1);
  // No real time has an hour of 77, so finding it afterwards shows that an invalid clock leaves
  // the caller's record alone.
  utl_tod_type untouched = {77, 77, 77};
  EXPECT_EQ(SYS_get_time(&untouched), 0);
  EXPECT_EQ(untouched.hour, 77);
}

// Argument 0 stands for this display, whose number 2 comes from variable 35. Reading with 0 and
// reading with 2 therefore reach the same pair of tags, 6113 and 9011.
TEST_F(SysUsr, PerDisplayRecordsRetryOnceWhenBusyAndStopAtAFailure) {
  uint32_t this_lru = 2;
  kf::var_set(35, &this_lru, 4);
  EXPECT_EQ(sys_usr_lru_rec48_tag(0), 6113u);
  EXPECT_EQ(sys_usr_lru_rec8_tag(1), 9009u);
  EXPECT_EQ(sys_usr_lru_rec8_tag(64), 9010u);   // unknown: the first row

  kf::reg_set(6113, kf::bytes(48, 0x11));
  kf::reg_set(9011, kf::bytes(8, 0x22));
  uint8_t r48[48] = {}, r8[8] = {};
  // One busy answer is followed by a second try 100 ms later, hence the clock reading below.
  kf::reg_inject_read(6113, ERR_BUSY, 1);
  EXPECT_EQ(sys_usr_read_lru_recs(r48, r8, 0), ERR_OK);
  EXPECT_EQ(r48[47], 0x11);
  EXPECT_EQ(r8[7], 0x22);
  EXPECT_EQ(kf::ms(), 100u);

  memset(r8, 0, sizeof r8);
  // A null buffer for the 48-byte record is accepted, and the 8-byte record is still read.
  EXPECT_EQ(sys_usr_read_lru_recs(nullptr, r8, 2), ERR_OK);
  EXPECT_EQ(r8[0], 0x22);

  memset(r8, 0, sizeof r8);
  // Two busy answers use up the single retry. The error is returned before the 8-byte record is
  // read, so r8 keeps its zeros.
  kf::reg_inject_read(6113, ERR_BUSY, 2);
  EXPECT_EQ(sys_usr_read_lru_recs(r48, r8, 2), ERR_BUSY);
  EXPECT_EQ(r8[0], 0);
}

TEST_F(SysUsr, PixelDensityFollowsTheDisplaySize) {
  static const int32_t PPI[3] = {124, 107, 86};
  for (uint8_t size : {0, 1, 2}) {
    kf::var_set(12, &size, 1);
    cdp_ppi p = cdp_get_dspl_ppi();
    EXPECT_EQ(p.x, PPI[size]);
    EXPECT_EQ(p.y, p.x);
  }
}

TEST_F(SysUsr, FurtherVariableAccessorsUseTheirIndexAndWidth) {
  // Writers: the write number and the bytes it was given.
  sys_usr_set_var42(-111.5f);
  float f;
  // The number in the setter's name is not the variable's index: the value is found in variable 4.
  memcpy(&f, kf::var_get(4).data(), 4);
  EXPECT_EQ(f, -111.5f) << "42 writes the altitude correction";
  struct {
    void (*set)(uint8_t);
    uint32_t idx;
  } bytes8[] = {{SYS_set_inset_on, 55}, {SYS_set_mngr_strt_frst, 60}, {SYS_set_mode, 61},
                {SYS_set_pwrp_status, 63}, {SYS_set_state, 66}};
  for (auto& c : bytes8) {
    SCOPED_TRACE(c.idx);
    c.set(0xA5);
    EXPECT_EQ(kf::var_get(c.idx).at(0), 0xA5);
  }
  struct {
    void (*set)(uint32_t);
    uint32_t idx;
  } words[] = {{sys_usr_set_var43, 43}, {sys_usr_set_var44, 44}, {SYS_set_diag_mode, 47},
               {SYS_set_lrus_present, 58}, {SYS_set_this_lru, 67}};
  for (auto& c : words) {
    SCOPED_TRACE(c.idx);
    c.set(0x01);
    EXPECT_EQ(kf::var_get(c.idx).at(0), 0x01);
  }
  // Readers.
  struct {
    uint8_t (*get)();
    // Reading and writing go by different numbers: the inset flag is read at 22 and written at 55,
    // the power-up status at 30 and 63. The readers are therefore fed through the double and not
    // through the setters.
    uint32_t idx;
  } gets[] = {{SYS_get_afd_on, 3},  {SYS_get_engn_on, 15},        {SYS_get_init_done, 21}, {SYS_get_inset_on, 22},
              {SYS_get_mngr_strt_frst, 27}, {SYS_get_pwrp_status, 30}, {SYS_get_skey_blt, 32}};
  for (auto& c : gets) {
    SCOPED_TRACE(c.idx);
    // The value follows from the index (3 gives 103, 32 gives 132), so an accessor that reads
    // another row's variable cannot pass.
    uint8_t v = static_cast<uint8_t>(c.idx + 100);
    kf::var_set(c.idx, &v, 1);
    EXPECT_EQ(c.get(), v);
  }
  uint32_t w = 0x12345678;
  kf::var_set(31, &w, 4);
  EXPECT_EQ(sys_usr_get_var31(), w);
  uint16_t id = 0x4321;
  kf::var_set(0, &id, 2);
  kf::var_set(1, "PAGE TITLE", 11);
  uint16_t got = 0;
  char title[40];
  // The buffer starts full of x, so the string compare passes only if the title's closing zero is
  // copied along with its ten characters.
  memset(title, 'x', sizeof title);
  sys_usr_get_titles(&got, title);
  EXPECT_EQ(got, 0x4321);
  EXPECT_STREQ(title, "PAGE TITLE");
}

// The title variable is written whole: a title shorter than it (a text constant) is read only as
// far as it goes, and a longer one is cut.
TEST_F(SysUsr, TheTitleVariableIsWrittenZeroPaddedOrCut) {
  // The heap block holds just the five letters and their zero, so a memory checker can catch a
  // read beyond the title's end.
  const std::unique_ptr<char[]> exact(new char[6]);
  memcpy(exact.get(), "SHORT", 6);
  sys_usr_set_title_vars(0x1234, exact.get());
  std::vector<uint8_t> v = kf::var_get(39);   // the double keeps wider slots
  ASSERT_GE(v.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.data()), 40), std::string("SHORT") + std::string(35, '\0'));
  uint16_t id = 0;
  memcpy(&id, kf::var_get(38).data(), 2);
  EXPECT_EQ(id, 0x1234);
  const std::string long_title(60, 'L');
  sys_usr_set_title_vars(1, long_title.c_str());
  v = kf::var_get(39);
  // The last of the 40 bytes stays zero, which leaves room for 39 letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.data()), 40), std::string(39, 'L') + '\0');
  // A null title writes 40 zeros, so nothing of the long title before it may remain.
  sys_usr_set_title_vars(2, nullptr);
  v = kf::var_get(39);
  EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + 40), std::vector<uint8_t>(40, 0));
}

// State 3 is the highest accepted; 4 is refused before anything is written. The reset goes by the
// mode in variable 28: mode 4 gives state 2, the other modes tried give 1. Setting 3 before each
// reset makes sure that the state seen afterwards comes from the reset.
TEST_F(SysUsr, GpsStateIsCheckedAndItsResetFollowsTheMode) {
  SYS_set_gps_state(4);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 2873u);
  EXPECT_EQ(kf::var_get(20).at(0), 0) << "nothing written";
  const struct {
    uint8_t mode, state;
  } cases[] = {{4, 2}, {1, 1}, {2, 1}, {8, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(int{c.mode});
    kf::var_set(28, &c.mode, 1);
    SYS_set_gps_state(3);
    sys_usr_rst_gps_state();
    EXPECT_EQ(SYS_get_gps_state(), c.state);
  }
}

TEST_F(SysUsr, PressureUnitIsStoredAndTold) {
  SYS_set_pres_units(20);
  EXPECT_EQ(kf::reg_get(3005), kf::bytes{20});
  EXPECT_EQ(SYS_get_pres_units(), 20);
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[0].to, 9u);
}

// Each record gets its index as speed, so a result tells which record it came from. Records 3 and
// 7 share a name to test which one is found, 9 has only an abbreviation, and 29, the last, has
// only a name.
class SpeedBugs : public FakeKernelTest {
 protected:
  // Bug record i (items 6320..6349): name and abbreviation, the default speed to tell them apart.
  static void bug(uint32_t i, const char* name, const char* abbr, float speed) {
    SYS_bug_type b{};
    strncpy(b.name, name, sizeof b.name);
    strncpy(b.abbr, abbr, sizeof b.abbr);
    b.dflt_speed = speed;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
    kf::reg_set(6320 + i, kf::bytes(p, p + sizeof b));
  }
  void SetUp() override {
    FakeKernelTest::SetUp();
    for (uint32_t i = 0; i < SYS_BUG_CNT; ++i) bug(i, "", "", static_cast<float>(i));
    bug(3, "Vr", "R", 55.0f);
    bug(7, "Vr", "R2", 77.0f);
    bug(9, "", "X", 99.0f);
    bug(29, "Vref", "", 129.0f);
    // The cache is loaded last, since it must take in the records written above.
    iop_arfrm_cnfg_load_cache();
  }
};

// Speed 55 with abbreviation R shows that the search stops at record 3 and does not go on to 7. A
// miss clears the caller's record, which is filled with 0x55 beforehand to make that visible.
TEST_F(SpeedBugs, FindTakesTheFirstExactName) {
  SYS_bug_type b;
  ASSERT_TRUE(sys_find_bug("Vr", &b));
  EXPECT_EQ(b.dflt_speed, 55.0f);
  EXPECT_STREQ(b.abbr, "R");
  ASSERT_TRUE(sys_find_bug("Vref", &b));
  EXPECT_EQ(b.dflt_speed, 129.0f);
  memset(&b, 0x55, sizeof b);
  EXPECT_FALSE(sys_find_bug("vr", &b)) << "case-sensitive";
  EXPECT_EQ(b.dflt_speed, 0.0f) << "cleared";
  EXPECT_FALSE(sys_find_bug("V", &b)) << "no prefix match";
  EXPECT_FALSE(sys_find_bug("Vrefxxxxxxxxx", &b));
}

// Either a name or an abbreviation makes a record used, so 9 and 29 count and 4 does not. Index
// 263 must give speed 0, not the 77 of record 7.
TEST_F(SpeedBugs, GetCopiesTheRecordAndTellsWhetherItIsUsed) {
  const struct {
    uint32_t i;
    bool used;
    float speed;
  } cases[] = {{3, true, 55}, {9, true, 99}, {4, false, 4}, {29, true, 129}, {256 + 7, false, 0}, {256, false, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.i);
    SYS_bug_type b{};
    EXPECT_EQ(sys_get_bug(c.i, &b), c.used);
    EXPECT_EQ(b.dflt_speed, c.speed) << "copied even when unused";
  }
  // Past the table (an index past 255 too, whose low byte would name a record): nothing of the
  // cache beyond it is handed out.
  SYS_bug_type b;
  memset(&b, 0x55, sizeof b);
  EXPECT_FALSE(sys_get_bug(30, &b));
  EXPECT_EQ(b.dflt_speed, 0.0f);
}
