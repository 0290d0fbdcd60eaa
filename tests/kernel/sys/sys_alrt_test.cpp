// The alert database: raising, clearing, acknowledging, viewing and querying alerts from tasks,
// the aural flags, the queue, the reload from tag 9002 and the limits of the list and the data
// slots. Calls run inside the registry fixture's writer tasks (classes 2, 4 and 8).
#include <string>
#include <vector>

#include "krnl_reports.h"
#include "reg_store_fixture.h"
#include "sys_krnl.h"
#include "sys_usr_alrt.h"
#include "tsk_smphr.h"

using regtest::W2;
using regtest::W4;
using regtest::W8;

namespace {

// The header starts zeroed and the copies stop one byte short, so each text is terminated and the
// bytes after it are zero. Tests that compare headers with memcmp depend on this. The value 255 in
// both aural ids is what the built-in headers hold as well.
SYS_alrt_hdr_type make_hdr(uint16_t id, const char* main_txt, uint8_t lvl = SYS_ALRT_LVL_CAUTION,
                           uint8_t notify = SYS_ALRT_MODE_CREW, uint8_t ack = SYS_ALRT_ACK_SKEY,
                           uint8_t clr = SYS_ALRT_PERSISTS) {
  SYS_alrt_hdr_type h{};
  h.id = id;
  strncpy(h.main_txt, main_txt, sizeof h.main_txt - 1);
  strncpy(h.desc_txt, "test alert", sizeof h.desc_txt - 1);
  h.lvl = lvl;
  h.notify = notify;
  h.ack_flags = ack;
  h.clear_flags = clr;
  h.set_aud_id = 255;
  h.clr_aud_id = 255;
  return h;
}

// Owns copies of the texts, so that a report can be compared with == and outlives the registry's
// record of it.
struct Rpt {
  std::string file;
  uint32_t line;
  std::string msg;
};

}  // namespace

class AlrtTest : public RegTest {
 protected:
  // Leaves sys_alrt_init to the test, because some tests must first write or damage the alert
  // stores it reads. The report mark is taken last, so reports made during start-up do not count.
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    since_ = hwm_err_rpt_count();
  }
  // A failed ASSERT here ends only init; the calling test goes on.
  void init() { ASSERT_TRUE(in(W2, [] { sys_alrt_init(); })); }
  // Runs a job in a writer task and answers its result.
  template <typename F>
  auto call(uint32_t task, F f) {
    // Starts from a zero value, so a job that could not run yields 0 or false next to the failed
    // expectation. Both r and f are captured by reference, so in must return only after the job
    // has ended.
    decltype(f()) r{};
    EXPECT_TRUE(in(task, [&] { r = f(); }));
    return r;
  }
  void run(uint32_t task, std::function<void()> f) { EXPECT_TRUE(in(task, std::move(f))); }
  void set(const SYS_alrt_hdr_type& h, uint32_t task = W2) {
    run(task, [&] { SYS_pvg_alrt_set(&h); });
  }
  // Gives the reports made since the previous call and moves the mark, so each report is seen
  // once. A test that expects none at its end also covers everything since its last call.
  std::vector<Rpt> reports() {
    std::vector<Rpt> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(since_)) v.push_back({r.file_name, r.line_nmbr, r.msg});
    since_ = hwm_err_rpt_count();
    return v;
  }
  // Runs in the test's own thread, unlike the other queries, which go through a writer task.
  static uint16_t cnt() { return sys_alrt_actv_cnt(); }
  // Tag 9002 as stored, read by a task.
  SYS_alrt_database_type stored() {
    SYS_alrt_database_type db;
    EXPECT_EQ(call(W2, [&] { return REG_read(SYS_ALRT_DB_TAG, &db, sizeof db); }), 0);
    return db;
  }
  uint32_t since_ = 0;
};

// A registry with some airframe and maintenance alerts defined before start-up.
class AlrtStoreTest : public AlrtTest {
 protected:
  // The records have to be in the registry before init. The tag follows from the id: 1005 is tag
  // 12005, that is 12000 + 5, and maintenance alert 3 is tag 14003.
  void SetUp() override {
    AlrtTest::SetUp();
    put(12005, make_hdr(1005, "OIL PRESS", SYS_ALRT_LVL_WARNING));
    put(12040, make_hdr(1040, "SIMULATOR"));
    // The same text as airframe alert 1040, so that a search by text shows which store is looked
    // at first.
    put(14003, make_hdr(3, "SIMULATOR"));
    // A record that exists but carries the invalid id; it must count as undefined although it has
    // a text.
    put(14010, make_hdr(SYS_ALRT_INV_ALRT, "UNDEFINED"));
    init();
  }
  void put(uint32_t tag, const SYS_alrt_hdr_type& h) {
    uint8_t rec[124] = {};
    memcpy(rec, &h, sizeof h);
    // The header lies at the front of the 124-byte record; the last 40 bytes, from 84 on, get a
    // nonzero filler.
    memset(rec + 84, 0x5A, 40);
    ASSERT_EQ(call(W2, [&] { return REG_write(tag, rec, sizeof rec); }), 0);
  }
};

TEST_F(AlrtTest, BuiltInHeadersAreTheKernelsOwnAlerts) {
  init();
  struct Row {
    uint32_t id;
    const char* main_txt;
    const char* desc_txt;
    uint8_t clr;
  } rows[] = {
      {2000, "AHRS1 TAS", "AHRS1 not receiving airspeed.", SYS_ALRT_PERSISTS},
      {2039, " CONFIG", " config error. Config service req'd.", SYS_ALRT_PERSISTS},
      {2042, "DATA LOST", "Pilot stored data was lost.  Recheck settings.", SYS_ALRT_CLR_VIEW},
      {2108, "SCHEDULER 1", "", SYS_ALRT_CLR_VIEW},
      {2127, "MAG VAR WARN", "Large magnetic variance. Verify all course angles.", SYS_ALRT_PERSISTS},
      {2157, "VNV", "Unavailable: Parallel course selected.", SYS_ALRT_PERSISTS},
  };
  for (const Row& r : rows) {
    SYS_alrt_hdr_type h;
    // Filled with 0xEE so that a field the call does not write shows up in the comparisons below.
    memset(&h, 0xEE, sizeof h);
    ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, r.id); })) << r.id;
    EXPECT_EQ(h.id, r.id);
    EXPECT_STREQ(h.main_txt, r.main_txt);
    EXPECT_STREQ(h.desc_txt, r.desc_txt);
    EXPECT_EQ(h.clear_flags, r.clr) << r.id;
    EXPECT_EQ(h.lvl, SYS_ALRT_LVL_MESSAGE);
    EXPECT_EQ(h.notify, SYS_ALRT_MODE_CREW);
    EXPECT_EQ(h.ack_flags, SYS_ALRT_ACK_SKEY);
    EXPECT_EQ(h.period, 0u);
    EXPECT_EQ(h.set_aud_id, 255);
    EXPECT_EQ(h.clr_aud_id, 255);
    EXPECT_EQ(h.deact_time, 0);
    // The bytes after a text's terminator are zero, so equal headers compare equal.
    EXPECT_EQ(h.main_txt[16], 0);
    EXPECT_EQ(h.desc_txt[50], 0);
  }
  int view = 0;
  EXPECT_TRUE(in(W2, [&] {
    for (uint32_t id = 2000; id <= 2157; ++id) {
      SYS_alrt_hdr_type h;
      if (SYS_pvg_alrt_get_hdr(&h, id) && (h.clear_flags & SYS_ALRT_CLR_VIEW)) ++view;
    }
  }));
  EXPECT_EQ(view, 25) << "alerts cleared when viewed";
  SYS_alrt_hdr_type h;
  // 2158 is the first id behind the kernel's own range. An unknown id answers false and makes no
  // report.
  for (uint32_t id : {2158u, 9999u, 65535u}) EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, id); })) << id;
  EXPECT_TRUE(reports().empty());
}

// The client library's record of every system alert is the kernel's header byte for byte, so
// that an alert raised with it is the kernel's own (no data slot, its level and no aural
// message); outside the system alerts there is none.
TEST_F(AlrtTest, TheClientRecordsOfTheSystemAlertsAreTheKernelsHeaders) {
  init();
  for (uint16_t id = 2000; id <= 2157; ++id) {
    const uint8_t* rec = sys_alrt_rec(id);
    ASSERT_NE(rec, nullptr) << id;
    SYS_alrt_hdr_type h;
    ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, id); })) << id;
    EXPECT_EQ(memcmp(rec, &h, SYS_ALRT_REC_SIZE), 0) << id;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(sys_alrt_rec(2157) + SYS_ALRT_NAME_OFST), "VNV");
  EXPECT_STREQ(reinterpret_cast<const char*>(sys_alrt_rec(SYS_ALRT_SIM_TAWS) + SYS_ALRT_MSG_OFST),
               "TAWS EMC mode is active. Do not use in flight.");
  // 1999 and 2158 are the direct neighbours of the system alerts, so both ends of the range are
  // pinned.
  for (uint16_t id : {0, 1999, 2158, 65535}) EXPECT_EQ(sys_alrt_rec(id), nullptr) << id;
}

// An alert is told apart by its whole header, not by its id alone. One that equals the default
// header needs only a list entry; any other header has to be kept in a data slot.
TEST_F(AlrtTest, RaisingTheSameHeaderTwiceKeepsOneAlertAndAChangedTextTakesASlot) {
  init();
  SYS_alrt_hdr_type sim;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&sim, SYS_ALRT_SIM_ACTV); }));
  set(sim);
  set(sim);
  ASSERT_EQ(cnt(), 1);
  SYS_alrt_database_type db = stored();
  EXPECT_EQ(db.idx[0].id, SYS_ALRT_SIM_ACTV);
  // As a slot number SYS_ALRT_DATA_MAX stands for no slot.
  EXPECT_EQ(db.idx[0].data, SYS_ALRT_DATA_MAX) << "the default header uses no slot";
  EXPECT_EQ(db.idx[0].state, SYS_ALRT_USED_FLG);
  EXPECT_EQ(db.alrt_data[0].hdr.main_txt[0], 0);

  SYS_alrt_hdr_type unit = sim;
  // Same id, other text: this makes a second alert, and as it is not the default header, it gets
  // slot 0.
  strcpy(unit.main_txt, "PFD1 SIM");
  set(unit);
  ASSERT_EQ(cnt(), 2);
  db = stored();
  EXPECT_EQ(db.idx[1].id, SYS_ALRT_SIM_ACTV);
  EXPECT_EQ(db.idx[1].data, 0);
  EXPECT_EQ(memcmp(&db.alrt_data[0].hdr, &unit, sizeof unit), 0);
  EXPECT_EQ(memcmp(&db, sys_alrt_db(), sizeof db), 0) << "tag 9002 holds the image";
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set(&unit); }));
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_text("PFD1 SIM"); }));
  // Texts must match as a whole; a leading part is not enough.
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set_text("PFD1"); }));

  // Clearing by id takes the older one first; its slot-less entry leaves, the later moves down.
  run(W2, [] { SYS_pvg_alrt_clr(SYS_ALRT_SIM_ACTV); });
  ASSERT_EQ(cnt(), 1);
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set(&sim); }));
  // One call clears one alert of the id, so the second entry needs a second call.
  run(W2, [] { SYS_pvg_alrt_clr(SYS_ALRT_SIM_ACTV); });
  EXPECT_EQ(cnt(), 0);
  db = stored();
  SYS_alrt_database_type zero{};
  // Compares the whole database with zeros, so a text or state left behind in a freed slot or
  // entry would fail here.
  EXPECT_EQ(memcmp(&db, &zero, sizeof db), 0) << "slot and entries are zeroed";
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, DataAlertsMatchTheirIdAndDataBytes) {
  init();
  SYS_alrt_hdr_type h = make_hdr(2044, "MFD1 SERVICE");
  // The two differ in their first byte, so that a comparison of a single byte can already tell
  // them apart.
  const uint8_t a[4] = {4, 0, 0, 0}, b[4] = {2, 0, 0, 0};
  run(W2, [&] {
    SYS_pvg_alrt_set_data(&h, a, 4);
    // A second raise with equal data adds nothing: three calls leave two alerts.
    SYS_pvg_alrt_set_data(&h, a, 4);
    SYS_pvg_alrt_set_data(&h, b, 4);
  });
  ASSERT_EQ(cnt(), 2);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, a, 4); }));
  // The length given decides how much is compared; with 1 only the leading byte 2 counts.
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, b, 1); }));
  const uint8_t c[4] = {8, 0, 0, 0};
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, c, 4); }));
  const uint8_t five[5] = {4, 0, 0, 0, 0};
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, five, 5); })) << "more than 4 bytes";

  // ERR_PERM is the answer when no alert has this id and data, as it is after the alert has been
  // cleared.
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2044, c, 4); }), ERR_PERM);
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2044, b, 4); }), 0);
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2044, b, 4); }), ERR_PERM);
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, b, 4); }));
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, a, 4); }));

  // An alert raised without data has no slot, so no data matches it.
  SYS_alrt_hdr_type dflt;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&dflt, 2045); }));
  set(dflt);
  const uint8_t z[4] = {};
  // Four zero bytes do not match an alert without a slot; the missing slot must not be read as
  // data 0.
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2045, z, 4); }), ERR_PERM);
  EXPECT_EQ(cnt(), 2);

  // A slot in use keeps its alert even when the alert's main text is empty.
  SYS_alrt_hdr_type blank = make_hdr(2108, "");
  // If an empty text marked a slot as free, the second raise would take the slot of blank and the
  // first check below would fail.
  run(W2, [&] {
    SYS_pvg_alrt_set_data(&blank, c, 4);
    SYS_pvg_alrt_set_data(&h, z, 4);
  });
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&blank, c, 4); }));
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, z, 4); }));
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, UnitAlertsOfThisDisplayGoThroughTheDatabase) {
  init();
  uint32_t bit = 4;   // MFD1
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &bit), 0);
  SYS_alrt_hdr_type h;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, SYS_ALRT_CDU_BAD_CONFIG); }));
  // The display's name is put in front of the header's text, so the alert is raised as MFD1
  // CONFIG. The _lru calls below get the plain header and have to find the same alert.
  run(W2, [&] { sys_alrt_set_with_lru_name(&h); });
  ASSERT_EQ(cnt(), 1);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_text("MFD1 CONFIG"); }));
  EXPECT_TRUE(call(W2, [&] { return sys_usr_alrt_is_set_lru(&h); }));
  EXPECT_EQ(call(W2, [&] { return sys_usr_alrt_clr_lru(&h); }), 0);
  EXPECT_EQ(cnt(), 0);
  EXPECT_EQ(call(W2, [&] { return sys_usr_alrt_clr_lru(&h); }), ERR_PERM);
}

TEST_F(AlrtTest, TheListAndTheDataSlotsHaveTheirLimits) {
  init();
  // 50 alerts with data fill the slots; the 51st is refused.
  SYS_alrt_hdr_type h = make_hdr(2044, "X SERVICE");
  run(W2, [&] {
    // Runs from 0 to 50, which is 51 raises with 51 different values; the last one, 50, finds no
    // slot.
    for (uint32_t i = 0; i <= 50; ++i) SYS_pvg_alrt_set_data(&h, &i, 4);
  });
  EXPECT_EQ(cnt(), 50);
  std::vector<Rpt> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].file, "sys_alrt");
  // The reported line number tells the full slots (1609) from the full list (1584, below).
  EXPECT_EQ(r[0].line, 1609u);
  EXPECT_EQ(r[0].msg, "Alert Custom Data Full");
  // A freed slot is taken again.
  uint32_t seven = 7, fifty = 50;
  // Clearing data 7 frees its slot, and the value 50 refused before now fits.
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2044, &seven, 4); }), 0);
  run(W2, [&] { SYS_pvg_alrt_set_data(&h, &fifty, 4); });
  EXPECT_EQ(cnt(), 50);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&h, &fifty, 4); }));
  EXPECT_TRUE(reports().empty());

  // The other display's list of 2000 alerts arrives; the next raise is refused.
  SYS_alrt_database_type db{};
  // Fills the list to its end with ids that repeat after 158 entries: i = 158 gives 2000 again. No
  // entry uses a slot, so the refusal below is due to the list alone.
  for (uint32_t i = 0; i < SYS_ALRT_ACTV_MAX; ++i)
    db.idx[i] = {static_cast<uint16_t>(2000 + i % 158), SYS_ALRT_DATA_MAX, SYS_ALRT_USED_FLG};
  uint16_t wc = 7;
  // A write of the tag through this call replaces the list in use, which is how the test gets 2000
  // alerts without raising them.
  ASSERT_EQ(call(W2, [&] { return REG_write_no_xfil(SYS_ALRT_DB_TAG, &db, sizeof db, &wc); }), 0);
  ASSERT_EQ(cnt(), 2000);
  SYS_alrt_hdr_type x = make_hdr(2040, "NEW ONE");
  set(x);
  EXPECT_EQ(cnt(), 2000);
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set(&x); }));
  r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].line, 1584u);
  EXPECT_EQ(r[0].msg, "Alert DB Full");
}

TEST_F(AlrtTest, AcknowledgementsFollowTheAlertsWays) {
  init();
  // One alert for each way of acknowledging, so each call below can move one of them at most.
  // Their order matters: the five-second alert is entry 1 of the list, where its counter is read.
  SYS_alrt_hdr_type skey = make_hdr(2017, "SKEY", SYS_ALRT_LVL_CAUTION, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_SKEY);
  SYS_alrt_hdr_type five = make_hdr(2018, "FIVE", SYS_ALRT_LVL_WARNING, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_5_SEC);
  SYS_alrt_hdr_type aut = make_hdr(2019, "AUTO", SYS_ALRT_LVL_WARNING, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_AUTO);
  SYS_alrt_hdr_type pwrp = make_hdr(2020, "PWRP", SYS_ALRT_LVL_WARNING, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_PWRP);
  for (auto* h : {&skey, &five, &aut, &pwrp}) set(*h);
  ASSERT_EQ(cnt(), 4);
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_is_acked(2017); }));
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_acked(2019); })) << "acknowledged when set";
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_acked(2020); })) << "acknowledged while booting";

  // One id: only in one of its ways, and only once.
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_RMT, 2017, SYS_ALRT_LVL_CNT); }));
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 2017, SYS_ALRT_LVL_CNT); }));
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 2017, SYS_ALRT_LVL_CNT); }));
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_acked(2017); }));

  // Every alert: the five-second way counts 25 times, then acknowledges on the 26th.
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_5_SEC, 65535, SYS_ALRT_LVL_CAUTION); }))
      << "no caution alert acknowledges this way";
  // A call that only counts answers true as well, so the result alone does not say that the alert
  // is acknowledged; the state read afterwards does.
  for (int i = 0; i < 25; ++i)
    ASSERT_TRUE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_5_SEC, 65535, SYS_ALRT_LVL_CNT); })) << i;
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_is_acked(2018); }));
  // The counter is kept in bits of the entry's state and is stored with the database in tag 9002.
  EXPECT_EQ(stored().idx[1].state & SYS_ALRT_ACK_TMR_MSK, 25) << "the counter is written back";
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_5_SEC, 65535, SYS_ALRT_LVL_WARNING); }));
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_acked(2018); }));
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_ack(SYS_ALRT_ACK_ALL, 65535, SYS_ALRT_LVL_CNT); }))
      << "nothing left to acknowledge";
}

TEST_F(AlrtTest, SoundFlagsAreSetOnRaiseAndClearedWithTheLastAlertOfASound) {
  init();
  const uint8_t SND = SYS_ALRT_MODE_CREW | SYS_ALRT_MODE_AUDIO_SET;
  SYS_alrt_hdr_type a = make_hdr(2023, "TEMP A", SYS_ALRT_LVL_CAUTION, SND);
  SYS_alrt_hdr_type b = make_hdr(2024, "TEMP B", SYS_ALRT_LVL_CAUTION, SND);
  SYS_alrt_hdr_type c = make_hdr(2030, "GONE", SYS_ALRT_LVL_CAUTION, SYS_ALRT_MODE_CREW | SYS_ALRT_MODE_AUDIO_CLR);
  // Alerts 2023 and 2024 share sound 7, which must go on until neither needs it any more.
  a.set_aud_id = b.set_aud_id = 7;
  c.clr_aud_id = 9;
  // Fetches the 50 sound flags, with 1 for sounds to start and 0 for sounds to stop. Fetching
  // resets them, so a second call shows only what has changed since. The 0xEE filler reveals a
  // flag that is not written.
  auto flags = [&](uint32_t which) {
    std::vector<uint8_t> v(50, 0xEE);
    run(W4, [&] { SYS_pvg_alrt_audio_get(which, v.data()); });
    return v;
  };
  // The expected flags with one sound set. A number from 50 up, such as 99, sets none and gives
  // the empty list.
  auto only = [](uint32_t n) {
    std::vector<uint8_t> v(50, 0);
    if (n < 50) v[n] = 1;
    return v;
  };
  set(a);
  set(b);
  set(c);
  // Sound 9 is missing here since alert 2030 sounds when it is cleared, not when it is raised.
  EXPECT_EQ(flags(1), only(7));
  EXPECT_EQ(flags(1), only(99)) << "handed out once";
  EXPECT_EQ(flags(0), only(99));

  run(W2, [] { SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 2023, 5); });
  EXPECT_EQ(flags(0), only(99)) << "alert 2024 still sounds 7";
  // Alert 2023 is still active but acknowledged, so it no longer holds the sound; clearing 2024 is
  // what stops it.
  run(W2, [] { SYS_pvg_alrt_clr(2024); });
  EXPECT_EQ(flags(0), only(7)) << "the last unacknowledged alert of sound 7 left";
  EXPECT_EQ(flags(0), only(99));
  run(W2, [] { SYS_pvg_alrt_clr(2030); });
  // A clearing sound has to be started, so it is found among the flags to start.
  EXPECT_EQ(flags(1), only(9)) << "its clearing sound";

  // Acknowledging the last alert of a sound stops it, unless the sound goes on after that.
  SYS_alrt_hdr_type d = make_hdr(2031, "ON", SYS_ALRT_LVL_CAUTION, SND,
                                 SYS_ALRT_ACK_SKEY | SYS_ALRT_ACK_CONTINUE_SET_AUDIO);
  d.set_aud_id = 3;
  SYS_alrt_hdr_type e = make_hdr(2032, "OFF", SYS_ALRT_LVL_CAUTION, SND);
  e.set_aud_id = 4;
  set(d);
  set(e);
  EXPECT_EQ(flags(1)[3], 1);
  // Acknowledges both new alerts at once: 2032 gives up sound 4, while 2031 keeps sound 3 until it
  // is cleared.
  run(W2, [] { SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 65535, 5); });
  std::vector<uint8_t> clr = flags(0);
  EXPECT_EQ(clr[3], 0) << "continues after acknowledgement";
  EXPECT_EQ(clr[4], 1);
  run(W2, [] { SYS_pvg_alrt_clr(2031); });
  EXPECT_EQ(flags(0), only(3));
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, AnUnacknowledgedAlertThatMustBeAcknowledgedFirstStays) {
  init();
  SYS_alrt_hdr_type h = make_hdr(2038, "XTALK", SYS_ALRT_LVL_WARNING, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_SKEY,
                                 SYS_ALRT_NO_CLR_UNACK);
  uint32_t one = 1;
  // Raises the same id without and with data, which makes two entries. The clear by id must then
  // remove neither.
  run(W2, [&] {
    SYS_pvg_alrt_set(&h);
    SYS_pvg_alrt_set_data(&h, &one, 4);
    SYS_pvg_alrt_clr(2038);
  });
  EXPECT_EQ(cnt(), 2);
  // A refused clear gives the same code as an alert that does not exist, so the caller cannot tell
  // the two apart.
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2038, &one, 4); }), ERR_PERM);
  run(W2, [] { SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 65535, 5); });
  EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_clr_data(2038, &one, 4); }), 0);
  run(W2, [] { SYS_pvg_alrt_clr(2038); });
  EXPECT_EQ(cnt(), 0);
}

TEST_F(AlrtTest, ViewingMarksAnAlertOrClearsItAndDataLostIsClearedWhenViewed) {
  init();
  SYS_alrt_hdr_type dl;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&dl, SYS_ALRT_DATA_LOST); }));
  set(dl);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set(&dl); }));
  EXPECT_EQ(stored().idx[0].data, SYS_ALRT_DATA_MAX) << "raised with its default header";

  SYS_alrt_hdr_type sim;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&sim, SYS_ALRT_SIM_ACTV); }));
  set(sim);
  SYS_alrt_qry_type q;
  memset(&q, 0xEE, sizeof q);
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_id_is_set(&sim, &q); }));
  EXPECT_EQ(memcmp(&q.hdr, &sim, sizeof sim), 0);
  EXPECT_EQ(q.acked, 0);
  EXPECT_EQ(q.viewed, 0);

  // The same call has two effects: an alert with SYS_ALRT_CLR_VIEW leaves the list, and one that
  // persists is only marked.
  run(W2, [] {
    SYS_pvg_alrt_viewed(SYS_ALRT_DATA_LOST);
    SYS_pvg_alrt_viewed(SYS_ALRT_SIM_ACTV);
  });
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set(&dl); }));
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_id_is_set(&sim, &q); }));
  EXPECT_EQ(q.viewed, 1);
  // The result pointer may be null when only the yes or no is wanted.
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_id_is_set(&sim, nullptr); }));
  EXPECT_EQ(cnt(), 1);
  // The remaining alert has moved down to entry 0 after the other was removed.
  EXPECT_EQ(stored().idx[0].state, SYS_ALRT_USED_FLG | SYS_ALRT_VIEW_FLG);
  run(W2, [] { SYS_pvg_alrt_viewed(2999); });   // not active: nothing
  EXPECT_EQ(cnt(), 1);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, CountsAndTheNewestFirstListFilterByLevelAcknowledgementAndNotify) {
  init();
  SYS_alrt_hdr_type w = make_hdr(2000, "W", SYS_ALRT_LVL_WARNING);
  SYS_alrt_hdr_type c1 = make_hdr(2001, "C1", SYS_ALRT_LVL_CAUTION);
  SYS_alrt_hdr_type c2 = make_hdr(2002, "C2", SYS_ALRT_LVL_CAUTION);
  SYS_alrt_hdr_type m = make_hdr(2003, "MWMC", SYS_ALRT_LVL_CAUTION, SYS_ALRT_MODE_MWMC);
  for (auto* h : {&w, &c1, &c2, &m}) set(*h);
  run(W2, [] { SYS_pvg_alrt_ack(SYS_ALRT_ACK_SKEY, 2001, 5); });
  // A level of SYS_ALRT_LVL_CNT and an acked of -1 switch those filters off. The mask has no such
  // value: an alert counts if its notify bits meet the mask, so 0 finds none. Example: of the
  // three cautions C1 is acknowledged, which gives 2 for acked 0 and 1 for acked 1.
  struct Case {
    uint8_t lvl;
    int32_t acked;
    uint8_t mask;
    uint16_t n;
  } cases[] = {
      {SYS_ALRT_LVL_CNT, -1, 0xFF, 4}, {SYS_ALRT_LVL_CNT, -1, SYS_ALRT_MODE_CREW, 3},
      {SYS_ALRT_LVL_CAUTION, -1, 0xFF, 3}, {SYS_ALRT_LVL_CAUTION, 0, 0xFF, 2},
      {SYS_ALRT_LVL_CAUTION, 1, 0xFF, 1}, {SYS_ALRT_LVL_ADVISORY, -1, 0xFF, 0},
      {SYS_ALRT_LVL_CNT, 0, 0, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(call(W4, [&] { return SYS_pvg_alrt_cnt(k.lvl, k.acked, k.mask); }), k.n)
        << int(k.lvl) << " " << k.acked << " " << int(k.mask);

  // Unacknowledged cautions shown to the crew, newest first: C2 only (MWMC is not for the crew).
  std::vector<std::string> seen;
  EXPECT_TRUE(in(W4, [&] {
    SYS_alrt_qry_type q;
    // The number n counts the alerts that pass the filters, not the entries of the list, and the
    // first false ends the walk. The level is left open here, so the older warning W follows C2.
    for (uint32_t n = 0; n < 5 && SYS_pvg_alrt_get(n, SYS_ALRT_LVL_CNT, 0, &q); ++n) seen.push_back(q.hdr.main_txt);
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"C2", "W"}));
  SYS_alrt_qry_type q;
  ASSERT_TRUE(call(W4, [&] { return SYS_pvg_alrt_get(0, SYS_ALRT_LVL_CAUTION, 1, &q); }));
  EXPECT_STREQ(q.hdr.main_txt, "C1");
  EXPECT_EQ(q.acked, 1);
  // Only C1 is an acknowledged caution, so number 1 is already past the end.
  EXPECT_FALSE(call(W4, [&] { return SYS_pvg_alrt_get(1, SYS_ALRT_LVL_CAUTION, 1, &q); }));
}

// The refusals are silent: a class 8 caller gets neither an error nor a report, and only the count
// shows that nothing happened.
TEST_F(AlrtTest, AirframeAlertsInTheNormalModeAreReservedToTheHigherClasses) {
  init();
  SYS_alrt_hdr_type af = make_hdr(1500, "AIRFRAME");
  SYS_alrt_hdr_type own = make_hdr(2040, "OWN");
  set(af, W8);
  run(W8, [] { SYS_pvg_alrt_queue(1500, 0, 1); });
  set(own, W8);
  EXPECT_EQ(cnt(), 1) << "class 8 raises only the kernel's alert";
  set(af, W4);
  EXPECT_EQ(cnt(), 2);
  // The call has no result, so the query that follows is the way to see that the alert stayed.
  run(W8, [] { SYS_pvg_alrt_clr(1500); });
  EXPECT_TRUE(call(W8, [&] { return SYS_pvg_alrt_is_set(&af); })) << "class 8 cannot clear it either";

  // In configuration mode the same task may both clear and raise the alert.
  SYS_set_mode(SYS_CONFIG);
  run(W8, [] { SYS_pvg_alrt_clr(1500); });
  EXPECT_FALSE(call(W8, [&] { return SYS_pvg_alrt_is_set(&af); }));
  set(af, W8);
  EXPECT_TRUE(call(W8, [&] { return SYS_pvg_alrt_is_set(&af); }));
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, TheQueueAppliesItsChangesInOrderAndFlushesWhenFull) {
  init();
  SYS_alrt_hdr_type sim;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&sim, SYS_ALRT_SIM_ACTV); }));
  set(sim);
  // The last argument is 1 to raise and 0 to clear; the one before it is the state the alert is
  // raised with.
  run(W2, [] {
    SYS_pvg_alrt_queue(SYS_ALRT_SIM_TAWS, SYS_ALRT_ACK_FLG, 1);
    SYS_pvg_alrt_queue(SYS_ALRT_SIM_ACTV, 0, 0);
  });
  EXPECT_EQ(cnt(), 1) << "nothing applied before the flush";
  // Answers as if the queue were applied already: the alert waiting to be raised counts as set,
  // and the active one waiting to be cleared does not.
  EXPECT_TRUE(call(W4, [] { return SYS_pvg_alrt_is_set_queued(SYS_ALRT_SIM_TAWS); }));
  EXPECT_FALSE(call(W4, [] { return SYS_pvg_alrt_is_set_queued(SYS_ALRT_SIM_ACTV); }));
  EXPECT_FALSE(call(W4, [] { return SYS_pvg_alrt_is_set_queued(SYS_ALRT_XTALK_ERROR); }));
  run(W4, [] { SYS_pvg_alrt_queue_flush(); });
  ASSERT_EQ(cnt(), 1);
  SYS_alrt_database_type db = stored();
  // The raise comes first and the clear second, so the new alert starts behind the old one and
  // moves down to entry 0.
  EXPECT_EQ(db.idx[0].id, SYS_ALRT_SIM_TAWS);
  EXPECT_EQ(db.idx[0].state, SYS_ALRT_USED_FLG | SYS_ALRT_ACK_FLG) << "raised with the queued state";

  // A queued clear of an alert that must be acknowledged first does not take effect.
  SYS_alrt_hdr_type held = make_hdr(1005, "HELD", SYS_ALRT_LVL_WARNING, SYS_ALRT_MODE_CREW, SYS_ALRT_ACK_SKEY,
                                    SYS_ALRT_NO_CLR_UNACK);
  set(held);
  run(W2, [] { SYS_pvg_alrt_queue(1005, 0, 0); });
  // The query foresees that the queued clear will be refused, as the alert is not acknowledged,
  // and still answers true.
  EXPECT_TRUE(call(W4, [] { return SYS_pvg_alrt_is_set_queued(1005); }));
  run(W2, [] { SYS_pvg_alrt_queue_flush(); });
  EXPECT_EQ(cnt(), 2);

  // The 101st change flushes the 100 before it.
  run(W2, [] {
    for (uint16_t i = 0; i < 100; ++i) SYS_pvg_alrt_queue(static_cast<uint16_t>(2000 + i), 0, 1);
  });
  EXPECT_EQ(cnt(), 2);
  run(W2, [] { SYS_pvg_alrt_queue(2100, 0, 1); });
  // Alert 1005 and the hundred ids 2000 to 2099 make 101. The change to 2100 is still waiting in
  // the queue and is added by the next flush.
  EXPECT_EQ(cnt(), 101) << "2041 was active already";
  run(W2, [] { SYS_pvg_alrt_queue_flush(); });
  EXPECT_EQ(cnt(), 102);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtStoreTest, DefaultHeadersComeFromTheAlertStores) {
  SYS_alrt_hdr_type h;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, 1005); }));
  EXPECT_STREQ(h.main_txt, "OIL PRESS");
  EXPECT_EQ(h.lvl, SYS_ALRT_LVL_WARNING);
  // A record that was never written still answers true, so a caller has to look at the text to see
  // whether the alert is defined.
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, 1006); }));
  EXPECT_EQ(h.main_txt[0], 0) << "a tag that was never written stays zero";

  // By text: maintenance alerts first, then airframe alerts, then the kernel's own.
  struct Case {
    const char* txt;
    bool found;
    uint16_t id;
  } cases[] = {
      {"SIMULATOR", true, 3}, {"OIL PRESS", true, 1005}, {"DATA LOST", true, 2042},
      {"UNDEFINED", false, 0}, {"", false, 0}, {"OIL", false, 0},
  };
  for (const Case& k : cases) {
    SYS_alrt_hdr_type o{};
    EXPECT_EQ(call(W2, [&] { return SYS_pvg_alrt_get_hdr_text(&o, k.txt); }), k.found) << k.txt;
    if (k.found) {
      EXPECT_EQ(o.id, k.id) << k.txt;
    }
  }

  // The stored header is the default: raised as it is, it takes no slot.
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&h, 1005); }));
  set(h);
  EXPECT_EQ(stored().idx[0].data, SYS_ALRT_DATA_MAX);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtStoreTest, AQueuedRaiseTakesOnlyADefinedDefaultHeader) {
  // The queue carries just an id and a state, so the header must come from the stores when the
  // flush raises the alert.
  run(W2, [] {
    SYS_pvg_alrt_queue(1006, 0, 1);
    SYS_pvg_alrt_queue(7, 0, 1);
    SYS_pvg_alrt_queue(10, 0, 1);
    SYS_pvg_alrt_queue(1005, 0, 1);
    SYS_pvg_alrt_queue_flush();
  });
  ASSERT_EQ(cnt(), 1) << "the never-written records of 1006 and 7 and the undefined 10 raise nothing";
  EXPECT_EQ(stored().idx[0].id, 1005);
  // A zeroed header equals a blank record, so a blank one raised by mistake would be found here.
  SYS_alrt_hdr_type blank{};
  EXPECT_FALSE(call(W4, [&] { return SYS_pvg_alrt_id_is_set(&blank, nullptr); })) << "no alert 0 without a text";
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlrtTest, ADamagedStoreRecordAtStartUpRaisesDataLostInsideTheDatabase) {
  SYS_alrt_hdr_type h = make_hdr(1007, "ICE");
  uint8_t rec[124] = {};
  memcpy(rec, &h, sizeof h);
  ASSERT_EQ(call(W2, [&] { return REG_write(12007, rec, sizeof rec); }), 0);
  start_registry();   // sound files this time: no "DATA LOST" pending
  // One byte of the stored record is changed after the registry has started but before init, so
  // the damage is met while the alert module is still reading its stores. Raising DATA LOST must
  // work even then.
  poke("/mnt/sys_nand0/reg_arfrm_alerts.reg", rec_pos(12007) + 16 + 5, "#");
  init();
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_set_text("DATA LOST"); }));
  EXPECT_EQ(stored().idx[0].id, SYS_ALRT_DATA_LOST) << "tag 9002 written with it";
  SYS_alrt_hdr_type o;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&o, 1007); }));
  EXPECT_EQ(o.main_txt[0], 0) << "the damaged record is not used";
  // The damage itself may be reported by other modules; what must not appear is a report from
  // sys_alrt.
  for (const Rpt& r : reports()) EXPECT_NE(r.file, "sys_alrt") << r.line;
}

// A damaged large tag goes through the registry's shared large-tag buffer; the database, itself a
// large tag, is stored with "DATA LOST" at once.
TEST_F(AlrtTest, ADamagedLargeTagRaisesDataLostAndStoresTheDatabaseAtOnce) {
  uint8_t rec[1024];
  memset(rec, 0x3C, sizeof rec);
  ASSERT_EQ(call(W2, [&] { return REG_write(16005, rec, sizeof rec); }), 0);
  start_registry();   // sound files this time: no "DATA LOST" pending
  init();
  // Here init has already run, so the damage is met later, by an ordinary read from a task.
  poke("/mnt/sys_nand0/reg_maint_log.reg", rec_pos(16005) + 16 + 700, "#");
  // The read fails with ERR_INTEGRITY and raises the alert on the way, without another call by the
  // reader.
  EXPECT_EQ(call(W2, [&] { return REG_read(16005, rec, sizeof rec); }), ERR_INTEGRITY);
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_set_text("DATA LOST"); }));
  EXPECT_EQ(stored().idx[0].id, SYS_ALRT_DATA_LOST) << "tag 9002 written with it";
}

TEST_F(AlrtTest, TheOtherDisplaysDatabaseReplacesTheList) {
  init();
  SYS_alrt_hdr_type mine = make_hdr(2040, "MINE");
  set(mine);
  SYS_alrt_database_type db{};
  SYS_alrt_hdr_type unit = make_hdr(2044, "PFD2 SERVICE");
  memcpy(&db.alrt_data[3].hdr, &unit, sizeof unit);
  // Slot 3 holds header and data of entry 0, while slots 0 to 2 stay free; the raise further down
  // shows that the gap is used.
  db.alrt_data[3].alrt_data.u32 = 2;
  db.idx[0] = {2044, 3, SYS_ALRT_USED_FLG | SYS_ALRT_ACK_FLG};
  db.idx[1] = {3000, SYS_ALRT_DATA_MAX, SYS_ALRT_USED_FLG};   // no such default header: dropped
  db.idx[2] = {2045, 77, SYS_ALRT_USED_FLG};                  // no such slot: dropped
  db.idx[3] = {SYS_ALRT_DATA_LOST, SYS_ALRT_DATA_MAX, SYS_ALRT_USED_FLG | SYS_ALRT_VIEW_FLG};
  db.idx[5] = {2046, SYS_ALRT_DATA_MAX, SYS_ALRT_USED_FLG};   // after the first unused entry
  uint16_t wc = 3;
  ASSERT_EQ(call(W2, [&] { return REG_write_no_xfil(SYS_ALRT_DB_TAG, &db, sizeof db, &wc); }), 0);
  // Entries 0 and 3 remain. Entry 4 is unused and ends the list, so entry 5 is not looked at, and
  // MINE goes because the list is replaced, not merged.
  ASSERT_EQ(cnt(), 2);
  EXPECT_FALSE(call(W2, [&] { return SYS_pvg_alrt_is_set(&mine); }));
  const uint32_t two = 2;
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&unit, &two, 4); }));
  EXPECT_TRUE(call(W2, [] { return SYS_pvg_alrt_is_acked(2044); }));
  EXPECT_FALSE(call(W2, [] { return SYS_pvg_alrt_is_set_text(" KEYSTK"); }));
  SYS_alrt_qry_type q;
  // Alert 2044 came in acknowledged, so the filter leaves DATA LOST as the one match. Its viewed
  // flag came over with the entry.
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get(0, SYS_ALRT_LVL_CNT, 0, &q); }));
  EXPECT_STREQ(q.hdr.main_txt, "DATA LOST");
  EXPECT_EQ(q.viewed, 1);
  // The slot stays taken: the next alert with data goes to another one.
  SYS_alrt_hdr_type other = make_hdr(2045, "MFD1 COOLING");
  run(W2, [&] { SYS_pvg_alrt_set_data(&other, &two, 4); });
  // The two loaded alerts were packed into entries 0 and 1, so the new one is entry 2, with the
  // first free slot.
  EXPECT_EQ(sys_alrt_db()->idx[2].data, 0);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set_data(&unit, &two, 4); }));
  // A write that goes out to the other display is not reloaded.
  ASSERT_EQ(call(W2, [&] { return REG_write(SYS_ALRT_DB_TAG, &db, sizeof db); }), 0);
  // Were it reloaded, the count would fall back to 2.
  EXPECT_EQ(cnt(), 3);
}

TEST_F(AlrtTest, BadArgumentsAreReportedAndChangeNothing) {
  init();
  SYS_alrt_hdr_type h = make_hdr(2040, "SIM");
  uint8_t five[5] = {};
  run(W2, [&] {
    SYS_pvg_alrt_set(nullptr);
    SYS_pvg_alrt_set_data(nullptr, five, 4);
    SYS_pvg_alrt_set_data(&h, five, 5);
    SYS_pvg_alrt_set_data(&h, nullptr, 4);
  });
  EXPECT_EQ(cnt(), 0);
  std::vector<uint32_t> lines;
  for (const Rpt& r : reports()) {
    EXPECT_EQ(r.file, "sys_alrt");
    lines.push_back(r.line);
  }
  EXPECT_EQ(lines, (std::vector<uint32_t>{1428, 1488, 1497, 1497}));
  // Each of these eight calls must make one report. Clearing with five bytes is reported, whereas
  // asking with SYS_pvg_alrt_is_set_data for five bytes just answers false.
  run(W2, [&] {
    EXPECT_EQ(SYS_pvg_alrt_clr_data(2040, five, 5), ERR_PERM);
    EXPECT_FALSE(SYS_pvg_alrt_get(0, 5, -1, nullptr));
    EXPECT_FALSE(SYS_pvg_alrt_get_hdr(nullptr, 2040));
    EXPECT_FALSE(SYS_pvg_alrt_get_hdr_text(nullptr, "SIM"));
    EXPECT_FALSE(SYS_pvg_alrt_is_set(nullptr));
    EXPECT_FALSE(SYS_pvg_alrt_is_set_text(nullptr));
    EXPECT_FALSE(SYS_pvg_alrt_id_is_set(nullptr, nullptr));
    SYS_pvg_alrt_audio_get(1, nullptr);
  });
  EXPECT_EQ(reports().size(), 8u);
}

TEST_F(AlrtTest, ACallThatCannotHaveTheDatabaseReportsAndChangesNothing) {
  init();
  SYS_alrt_hdr_type sim;
  ASSERT_TRUE(call(W2, [&] { return SYS_pvg_alrt_get_hdr(&sim, SYS_ALRT_SIM_ACTV); }));
  set(sim);
  // The semaphore stays with the class 4 task after its job has ended, so every database call of
  // the other task below fails to get it.
  ASSERT_EQ(call(W4, [] { return tsk_smphr_reserve_krnl(TSK_SYS_ALRT_SMPHR, -1); }), TSK_OK);
  const uint8_t z[4] = {};
  int32_t r = 0;
  // Starts as true, and r as 0, so that the values checked below can only come from the calls.
  bool set_after = true;
  run(W2, [&] {
    SYS_pvg_alrt_clr(SYS_ALRT_SIM_ACTV);
    r = SYS_pvg_alrt_clr_data(SYS_ALRT_SIM_ACTV, z, 0);
    set_after = SYS_pvg_alrt_is_set(&sim);
  });
  EXPECT_EQ(r, ERR_LOCK_FAILED);
  EXPECT_FALSE(set_after) << "a query that cannot have the database answers false";
  std::vector<Rpt> rp = reports();
  ASSERT_EQ(rp.size(), 3u);
  for (const Rpt& x : rp) EXPECT_EQ(x.file, "sys_alrt");
  // The clear has no result, so its report is the one sign of the failure; the different lines
  // show that each call reports from its own place.
  EXPECT_NE(rp[0].line, rp[1].line);
  // Released from the task that reserved it; without this the last query could not get the
  // database either.
  ASSERT_EQ(call(W4, [] { return tsk_smphr_release_krnl(TSK_SYS_ALRT_SMPHR); }), TSK_OK);
  EXPECT_TRUE(call(W2, [&] { return SYS_pvg_alrt_is_set(&sim); })) << "nothing was cleared";
}
