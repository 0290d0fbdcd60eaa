// The alert configuration set tables on the kernel test double: a set read tag by tag, and the
// save of one alert or trigger, which writes its one tag only when the whole set passes the
// check and otherwise keeps the stored record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfgdisp_alrt_cnfg.h"
#include "krnl_fake.h"

namespace {

kf::bytes bytes_of(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return kf::bytes(b, b + n);
}

// An alert raised by one trigger: node 0 a leaf of trigger trig.
alrt_cnfg_rec leaf_alert(uint16_t id, int16_t trig, const char* name) {
  alrt_cnfg_rec a;
  memset(&a, 0, sizeof a);
  a.id = id;
  snprintf(a.main_txt, sizeof a.main_txt, "%s", name);
  a.level = 1;
  a.node[0] = {trig, -1, 1};
  return a;
}

alrt_trgr_rec discrete_trigger(uint16_t id) {
  alrt_trgr_rec t;
  memset(&t, 0, sizeof t);
  t.source = 1;
  t.id = id;
  t.thresh_op = 4;
  t.thresh[0] = 1;
  return t;
}

class CfgAlrtSet : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    const alrt_cnfg_rec cas = leaf_alert(7, 3, "OIL PRES"), log = leaf_alert(8, 4, "LOG ONE");
    const alrt_trgr_rec t = discrete_trigger(12);
    kf::reg_set(ALRT_CAS_ALRT_TAG + 5, bytes_of(&cas, sizeof cas));
    kf::reg_set(ALRT_CAS_TRGR_TAG + 3, bytes_of(&t, sizeof t));
    kf::reg_set(ALRT_LOG_ALRT_TAG + 6, bytes_of(&log, sizeof log));
    cdp_alrt_set_load(ALRT_CAS_ALRT_TAG, ALRT_CAS_TRGR_TAG);
  }
  size_t writes() const { return kf::reg_writes().size(); }
};

TEST_F(CfgAlrtSet, EachSetIsReadIntoTheTablesAndItsUnstoredEntriesAreUnused) {
  EXPECT_STREQ("OIL PRES", cdp_alrt_tbl[5].main_txt);
  EXPECT_EQ(3, cdp_alrt_tbl[5].node[0].trig);
  EXPECT_EQ(12, cdp_alrt_trgr_tbl[3].id);
  EXPECT_EQ(kf::bytes(ALRT_CNFG_ALRT_SIZE, 0), bytes_of(&cdp_alrt_tbl[6], ALRT_CNFG_ALRT_SIZE));
  char msg[ALRT_CNFG_MSG_SIZE];
  EXPECT_TRUE(alrt_cnfg_verify(cdp_alrt_trgr_tbl, cdp_alrt_tbl, msg)) << msg;

  cdp_alrt_set_load(ALRT_LOG_ALRT_TAG, ALRT_LOG_TRGR_TAG);
  EXPECT_STREQ("LOG ONE", cdp_alrt_tbl[6].main_txt);
  EXPECT_EQ(kf::bytes(ALRT_CNFG_ALRT_SIZE, 0), bytes_of(&cdp_alrt_tbl[5], ALRT_CNFG_ALRT_SIZE));
  EXPECT_EQ(kf::bytes(ALRT_CNFG_TRIG_SIZE, 0), bytes_of(&cdp_alrt_trgr_tbl[3], ALRT_CNFG_TRIG_SIZE));
}

// A valid save writes the one tag of its set; a refused one writes nothing, names the fault and
// leaves the entry as its tag holds it.
TEST_F(CfgAlrtSet, ASaveWritesOneTagOnlyWhenTheWholeSetIsValid) {
  char msg[ALRT_CNFG_MSG_SIZE];
  alrt_cnfg_rec a = leaf_alert(9, 3, "FUEL LOW");
  ASSERT_TRUE(cdp_alrt_set_save_alrt(4, &a, msg)) << msg;
  ASSERT_EQ(1u, writes());
  EXPECT_EQ(ALRT_CAS_ALRT_TAG + 4, kf::reg_writes()[0].tag);
  EXPECT_EQ(bytes_of(&a, sizeof a), kf::reg_writes()[0].data);
  EXPECT_EQ(bytes_of(&a, sizeof a), bytes_of(&cdp_alrt_tbl[4], sizeof a));

  const kf::bytes stored = kf::reg_get(ALRT_CAS_ALRT_TAG + 5);
  alrt_cnfg_rec bad = leaf_alert(7, 3, "OIL PRES");
  bad.set_aud = 50;
  EXPECT_FALSE(cdp_alrt_set_save_alrt(5, &bad, msg));
  EXPECT_STREQ("Invalid audio message for alert 5", msg);
  bad = leaf_alert(7, 3, "OIL PRES");
  bad.node[1] = {2, 0, 1};
  bad.node[2] = {1, 1, 1};   // under a leaf
  EXPECT_FALSE(cdp_alrt_set_save_alrt(5, &bad, msg));
  EXPECT_STREQ("Leaf node with children: alert 5 node 1", msg);
  EXPECT_EQ(1u, writes());
  EXPECT_EQ(stored, bytes_of(&cdp_alrt_tbl[5], ALRT_CNFG_ALRT_SIZE));

  alrt_trgr_rec t = discrete_trigger(456);
  ASSERT_TRUE(cdp_alrt_set_save_trgr(9, &t, msg)) << msg;
  ASSERT_EQ(2u, writes());
  EXPECT_EQ(ALRT_CAS_TRGR_TAG + 9, kf::reg_writes()[1].tag);
  EXPECT_EQ(bytes_of(&t, sizeof t), kf::reg_writes()[1].data);

  // The LOG set saves into its own tags.
  cdp_alrt_set_load(ALRT_LOG_ALRT_TAG, ALRT_LOG_TRGR_TAG);
  ASSERT_TRUE(cdp_alrt_set_save_alrt(999, &a, msg)) << msg;
  EXPECT_EQ(ALRT_LOG_ALRT_TAG + 999, kf::reg_writes().back().tag);
  EXPECT_FALSE(cdp_alrt_set_save_alrt(1000, &a, msg));
  EXPECT_FALSE(cdp_alrt_set_save_trgr(1000, &t, msg));
  EXPECT_EQ(3u, writes());
}

// A refused trigger goes back to its stored record, so the set stays valid and the next save
// of another record is not refused for it.
TEST_F(CfgAlrtSet, ARefusedTriggerDoesNotBlockLaterSaves) {
  char msg[ALRT_CNFG_MSG_SIZE];
  alrt_trgr_rec t = discrete_trigger(12);
  t.source = 8;
  t.id = 5000;
  EXPECT_FALSE(cdp_alrt_set_save_trgr(3, &t, msg));
  EXPECT_STREQ("Invalid id for trigger 3", msg);
  EXPECT_EQ(0u, writes());
  EXPECT_EQ(kf::reg_get(ALRT_CAS_TRGR_TAG + 3), bytes_of(&cdp_alrt_trgr_tbl[3], ALRT_CNFG_TRIG_SIZE));
  t.source = 6;   // an alert reference: no limit on the identifier
  ASSERT_TRUE(cdp_alrt_set_save_trgr(3, &t, msg)) << msg;
  const alrt_cnfg_rec a = leaf_alert(11, 3, "GEAR");
  EXPECT_TRUE(cdp_alrt_set_save_alrt(0, &a, msg)) << msg;
  EXPECT_EQ(2u, writes());
}

// A record another writer stored broken refuses every save with its fault, as the loader would;
// a tag that is not written is no save.
TEST_F(CfgAlrtSet, TheSetIsCheckedWholeAndAFailedWriteIsNoSave) {
  alrt_trgr_rec broken = discrete_trigger(12);
  broken.type = 4;
  kf::reg_set(ALRT_CAS_TRGR_TAG + 998, bytes_of(&broken, sizeof broken));
  cdp_alrt_set_load(ALRT_CAS_ALRT_TAG, ALRT_CAS_TRGR_TAG);
  char msg[ALRT_CNFG_MSG_SIZE];
  const alrt_cnfg_rec a = leaf_alert(11, 3, "GEAR");
  EXPECT_FALSE(cdp_alrt_set_save_alrt(0, &a, msg));
  EXPECT_STREQ("Invalid data type for trigger 998", msg);
  EXPECT_EQ(0u, writes());

  cdp_alrt_set_load(ALRT_LOG_ALRT_TAG, ALRT_LOG_TRGR_TAG);
  kf::reg_inject_write(ALRT_LOG_ALRT_TAG + 6, -1, 1);
  alrt_cnfg_rec changed = leaf_alert(8, 4, "LOG TWO");
  EXPECT_FALSE(cdp_alrt_set_save_alrt(6, &changed, msg));
  EXPECT_NE(std::string(), msg);
  EXPECT_STREQ("LOG ONE", cdp_alrt_tbl[6].main_txt);
}

// References name alerts of the loaded set twice over and the system alerts; a stored brief
// text without its terminator is cut to its field.
TEST_F(CfgAlrtSet, AlertReferencesAreNamedByTheSetOrTheSystemAlert) {
  memset(cdp_alrt_tbl[999].main_txt, 'W', ALRT_MAIN_TXT_SIZE);
  const struct {
    uint32_t ref;
    const char* name;
  } rows[] = {{5, "OIL PRES"}, {1005, "OIL PRES"}, {6, ""}, {999, "WWWWWWWWWWWWWWWW"}, {1999, "WWWWWWWWWWWWWWWW"},
              {2000, "AHRS1 TAS"}, {2157, "VNV"}, {2158, ""}, {65535, ""}};
  for (const auto& r : rows) {
    char name[ALRT_MAIN_TXT_SIZE];
    memset(name, 'x', sizeof name);
    cdp_alrt_ref_name(r.ref, name);
    EXPECT_STREQ(r.name, name) << r.ref;
  }
}

}  // namespace
