// The alert and trigger loader of products 23 and 24 and the check of the tables, on the kernel
// test double: the command section, the numbered sections read, the status text while loading,
// and what a refused table stores.
#include "iop_alert_cnfg_ini_file_intf.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fake_fixture.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_alrt_cnfg_chk.h"

namespace {

using kf::bytes;

// Path as the loader sees it; put() and the python writer go through kf::host_path to reach the
// same file on the host.
const char* const PATH = "/mnt/card0/cnfg/alerts.ini";
// Filled by the log hook of the status text test. The text has to be copied at the moment of the
// report, because it is empty again by the time load() returns.
std::string g_text_at_report;

// Each test writes a file with put(), runs load(), then looks at the returned state, the stored
// tags and the writes counted since that load.
class alert_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    r = cnfg_mngr_rgn_get();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use r without
    // checking it.
    ASSERT_NE(nullptr, r);
  }
  // The file is truncated, so a test that calls this in a loop never sees the previous row's
  // sections, and binary mode keeps the \r\n line ends as given. The temporary stream closes at
  // the end of its statement, so the text is on disk before load() runs.
  static void put(const std::string& text) {
    const std::string h = kf::host_path(PATH);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  }
  // Starts a request for the product before running the loader, then returns the state the loader
  // left in the shared region.
  uint8_t load(uint8_t prod) {
    cnfg_mngr_start_rqst(1, prod, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(PATH),
                         static_cast<uint32_t>(strlen(PATH)));
    // Taken after the request is started, so that only the loader's own register writes are
    // counted.
    before = kf::reg_writes().size();
    iop_alert_cnfg_load(prod, PATH);
    return r->state;
  }
  // Counts writes since the last load() with tags from first to last, both included. A tag written
  // twice counts twice, so an expected 2000 over 2000 tags is a count of writes and not of
  // distinct tags.
  size_t writes_in(uint32_t first, uint32_t last) const {
    size_t n = 0;
    for (size_t i = before; i < kf::reg_writes().size(); ++i)
      n += kf::reg_writes()[i].tag >= first && kf::reg_writes()[i].tag <= last;
    return n;
  }
  cnfg_mngr_rgn* r = nullptr;
  size_t before = 0;
};

TEST_F(alert_fx, ClearCommandZeroesAndStoresBothTablesOfProduct23) {
  // One alert and one trigger are filled with non-zero bytes first; otherwise reading zeros back
  // would not show that the clear reached them. Tag 13999 is also the last trigger, the end of the
  // range.
  kf::reg_set(12005, bytes(124, 0x11));
  kf::reg_set(13999, bytes(36, 0x22));
  put("[ALERT.COMMAND]\r\nclr_cnfg=1\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load(23));
  // 1000 alerts at 12000 to 12999 plus 1000 triggers at 13000 to 13999.
  EXPECT_EQ(2000u, writes_in(12000, 13999));
  EXPECT_EQ(bytes(124, 0), kf::reg_get(12005));
  EXPECT_EQ(bytes(36, 0), kf::reg_get(13999));
  EXPECT_EQ(0u, writes_in(14000, 15999));
}

TEST_F(alert_fx, TriggerCountLimitsTheSectionsRead) {
  // Index 2 starts as zero, so a non-zero source there could only come from the TRIG2 section,
  // which lies beyond trig_cnt=2 and would store 2.
  kf::reg_set(13002, bytes(36, 0));
  put("[ALERT.COMMAND]\r\ntrig_cnt=2\r\nalrt_cnt=0\r\n[ALERT.TRIG0]\r\nsource=3\r\nid=7\r\n"
      "[ALERT.TRIG1]\r\nsource=4\r\nthresh_f=1.5\r\n[ALERT.TRIG2]\r\nsource=2\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load(23));
  EXPECT_EQ(3, kf::reg_get(13000)[0]);
  EXPECT_EQ(7, kf::reg_get(13000)[2]);
  EXPECT_EQ(4, kf::reg_get(13001)[0]);
  float f;
  // The float threshold sits at byte 12 of the trigger record; memcpy avoids an unaligned access
  // through a cast pointer.
  memcpy(&f, kf::reg_get(13001).data() + 12, 4);
  EXPECT_EQ(1.5f, f);
  EXPECT_EQ(0, kf::reg_get(13002)[0]) << "index 2 is not read";
}

TEST_F(alert_fx, StatusTextNamesTheAlertBeingLoaded) {
  // The variable is global, so text from an earlier run in the same process would otherwise block
  // the hook's first-report test.
  g_text_at_report.clear();
  // Keeps the text of the first report only, so later records of the same load cannot replace it.
  kf::on_log([](const HWM_err_rprt_type&) {
    if (g_text_at_report.empty()) g_text_at_report = cnfg_mngr_rgn_get()->status_text;
  });
  // With no alrt_cnt key the alert sections are still read. Alert 24 parses, and alert 25 fails on
  // a level that is no number, so the text must have moved on from 24 to 25.
  put("[ALERT.COMMAND]\r\ntrig_cnt=0\r\n[ALERT.ALRT24]\r\nlevel=1\r\n[ALERT.ALRT25]\r\nlevel=x\r\n");
  EXPECT_EQ(CNFG_ST_FAILED, load(23));
  // Removes the hook so that it does not stay active for later log records.
  kf::on_log(nullptr);
  EXPECT_EQ("LOADING ALERT 25", g_text_at_report);
  EXPECT_EQ(0u, writes_in(12000, 13999)) << "nothing stored";
  EXPECT_STREQ("", r->status_text) << "FAILED clears it";
}

TEST_F(alert_fx, Product24ReadsTheLogSectionsAndSharesTheLogAndOutputTags) {
  // The ALERT.TRIG0 section is a decoy: had product 24 read it, the source at tag 15000 would be 2
  // instead of 1.
  put("[LOG.COMMAND]\r\ntrig_cnt=1\r\nalrt_cnt=1\r\n[LOG.TRIG0]\r\nsource=1\r\n[LOG.ALRT0]\r\nid=9\r\n"
      "node0.trig=0\r\nnode0.parent=-1\r\nnode0.op=1\r\n[ALERT.TRIG0]\r\nsource=2\r\n"
      "[MAINT_LOG]\r\nsection1=500\r\n[ALRT_DSCRT_OUT]\r\nout2_alrt_id=2038\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load(24));
  EXPECT_EQ(1, kf::reg_get(15000)[0]);
  EXPECT_EQ(9, kf::reg_get(14000)[0]);
  EXPECT_EQ(0u, writes_in(12000, 13999));
  // Entries are 16 bits wide and indexed by the number in the key: section1 is at byte 2, and out2
  // below at byte 4.
  EXPECT_EQ(500, utl_get_le16(kf::reg_get(6261).data() + 2));
  EXPECT_EQ(2038, utl_get_le16(kf::reg_get(6310).data() + 4));
}

TEST_F(alert_fx, RefusedTablesAndCountsStoreNothing) {
  // An empty report means that only the state and the absence of writes are checked. The third row
  // pairs a count above the limit with clr_cnfg=1: the refusal wins and the tables are not
  // cleared.
  const struct {
    std::string text, report;
  } rows[] = {
      {"[ALERT.COMMAND]\r\ntrig_cnt=1\r\nalrt_cnt=0\r\n[ALERT.TRIG0]\r\nsource=11\r\n", "Invalid source for trigger 0"},
      {"[ALERT.COMMAND]\r\nalrt_cnt=1001\r\n", "alrt_cnt or trig_cnt above 1000"},
      {"[ALERT.COMMAND]\r\ntrig_cnt=1001\r\nclr_cnfg=1\r\n", "alrt_cnt or trig_cnt above 1000"},
      {"[OTHER]\r\nx=1\r\n", ""},
  };
  for (const auto& k : rows) {
    SCOPED_TRACE(k.text);
    // Only records logged after this point count, so a message from an earlier row with the same
    // text cannot satisfy this one.
    const size_t logs = kf::logs().size();
    put(k.text);
    EXPECT_EQ(CNFG_ST_FAILED, load(23));
    EXPECT_EQ(0u, writes_in(0, 65535));
    bool reported = k.report.empty();
    for (size_t i = logs; i < kf::logs().size(); ++i) reported |= rec_msg(kf::logs()[i]) == k.report;
    EXPECT_TRUE(reported);
  }
}

// One alert's ten nodes {trig, parent, op}; the rest unused.
bytes alert_with(std::initializer_list<std::array<int, 3>> nodes) {
  // The nodes fill the end of the record: four bytes each from byte 84, so node 9 takes bytes 120
  // to 123 of 124. More than ten nodes would write past the end.
  bytes a(124, 0);
  // The comma makes both assignments the loop body. An unused node has trigger 0xFFFF, parent 0xFF
  // and operation 0, the same bytes that -1, -1, 0 give below.
  for (uint32_t k = 0; k < 10; ++k) utl_put_le16(&a[84 + 4 * k], 0xFFFF), a[86 + 4 * k] = 0xFF;
  uint32_t k = 0;
  for (const auto& n : nodes) {
    utl_put_le16(&a[84 + 4 * k], static_cast<uint32_t>(n[0]) & 0xFFFF);
    a[86 + 4 * k] = static_cast<uint8_t>(n[1]);
    a[87 + 4 * k] = static_cast<uint8_t>(n[2]);
    ++k;
  }
  return a;
}

TEST(alrt_cnfg_chk, FirstFaultOfTheTablesIsNamed) {
  // Trigger 1000 is one past the last index, 999, and is refused for operation 1 but accepted for
  // 14, whose value is an alert reference. A trigger on a gate counts as an input: operation 8
  // with trigger 0 and one child has two inputs and is refused.
  const struct {
    bytes alert;
    const char* msg;
  } rows[] = {
      {alert_with({{0, -1, 1}}), ""},
      {alert_with({{-1, -1, 1}}), "Leaf node without trigger: alert 3 node 0"},
      {alert_with({{-1, -1, 4}, {0, 0, 1}}), ""},
      {alert_with({{-1, -1, 4}}), "No children for node: alert 3 node 0"},
      {alert_with({{0, 1, 1}, {-1, -1, 0}}), "Node out of order: alert 3 node 0"},
      {alert_with({{0, 12, 1}}), "Invalid parent 12: alert 3 node 0"},
      {alert_with({{0, -1, 17}}), "Invalid operation 17 for alert 3 node 0"},
      {alert_with({{1000, -1, 1}}), "Invalid trigger for alert 3 node 0"},
      {alert_with({{1000, -1, 14}}), ""},
      {alert_with({{0, -1, 8}, {1, 0, 1}}), "Incorrect input for node: alert 3 node 0"},
      {alert_with({{0, -1, 12}, {1, 0, 1}}), "Incorrect input for inhibit: alert 3 node 0"},
  };
  // All-zero tables pass the check, so each row's message can come only from the bytes that row
  // changes.
  std::vector<uint8_t> trigs(ALRT_CNFG_RECS * ALRT_CNFG_TRIG_SIZE, 0);
  std::vector<uint8_t> alrts(ALRT_CNFG_RECS * ALRT_CNFG_ALRT_SIZE, 0);
  for (const auto& k : rows) {
    memcpy(&alrts[3 * ALRT_CNFG_ALRT_SIZE], k.alert.data(), ALRT_CNFG_ALRT_SIZE);
    char msg[ALRT_CNFG_MSG_SIZE];
    EXPECT_EQ(k.msg[0] == 0, iop_alrt_cnfg_chk(trigs.data(), alrts.data(), msg)) << k.msg;
    // An accepted table must leave an empty string, so the check has to write msg on success too;
    // the buffer is not initialised here.
    EXPECT_STREQ(k.msg, msg);
  }
  // The last row left a refused alert at index 3. It must go, or the accepting call at the end of
  // this test would fail.
  memset(&alrts[3 * ALRT_CNFG_ALRT_SIZE], 0, ALRT_CNFG_ALRT_SIZE);
  // Byte 0 of a trigger is its source, byte 1 its data type, and bytes 16 and 24 hold its two
  // operations.
  const struct {
    uint32_t at;
    uint8_t v;
    const char* msg;
  } trig_rows[] = {{0, 11, "Invalid source for trigger 7"}, {1, 4, "Invalid data type for trigger 7"},
                   {16, 9, "Invalid operation for trigger 7"}, {24, 9, "Invalid operation for trigger 7"}};
  for (const auto& k : trig_rows) {
    std::vector<uint8_t> t = trigs;
    t[7 * ALRT_CNFG_TRIG_SIZE + k.at] = k.v;
    char msg[ALRT_CNFG_MSG_SIZE];
    EXPECT_FALSE(iop_alrt_cnfg_chk(t.data(), alrts.data(), msg));
    EXPECT_STREQ(k.msg, msg);
  }
  std::vector<uint8_t> t = trigs;
  t[7 * ALRT_CNFG_TRIG_SIZE] = 3;   // packets of store B
  utl_put_le16(&t[7 * ALRT_CNFG_TRIG_SIZE + 2], 233);
  char msg[ALRT_CNFG_MSG_SIZE];
  EXPECT_FALSE(iop_alrt_cnfg_chk(t.data(), alrts.data(), msg));
  EXPECT_STREQ("Invalid id for trigger 7", msg);
  // Only the id changes between the two calls, which pins the highest accepted id of source 3 at
  // 232.
  utl_put_le16(&t[7 * ALRT_CNFG_TRIG_SIZE + 2], 232);
  EXPECT_TRUE(iop_alrt_cnfg_chk(t.data(), alrts.data(), msg));
}

// The limits that depend on the trigger's source, the order of the nodes, the inputs of the
// gates, and which of two faults is named first; neither table is changed by the check.
TEST(alrt_cnfg_chk, SourceLimitsNodeOrderAndInputsAreChecked) {
  std::vector<uint8_t> trigs(ALRT_CNFG_RECS * ALRT_CNFG_TRIG_SIZE, 0);
  std::vector<uint8_t> alrts(ALRT_CNFG_RECS * ALRT_CNFG_ALRT_SIZE, 0);
  // Pairs such as 308 and 307 for source 2 pin the last accepted id from both sides. Triggers 0
  // and 999 show that both ends of the table are visited. Sources 6, 7, 9 and 10 accept 5000, an
  // id that source 8 refuses.
  const struct {
    uint32_t trig;
    uint8_t source;
    uint16_t id;
    const char* msg;
  } id_rows[] = {
      {7, 6, 5000, ""},   {7, 7, 5000, ""},   {7, 9, 5000, ""},   {7, 10, 5000, ""},
      {7, 8, 5000, "Invalid id for trigger 7"},                   {7, 8, 54, ""},
      {999, 2, 308, "Invalid id for trigger 999"},                {999, 2, 307, ""},
      {999, 1, 457, "Invalid id for trigger 999"},                {999, 1, 456, ""},
      {0, 4, 1151, "Invalid id for trigger 0"},                   {0, 5, 354, "Invalid id for trigger 0"},
  };
  for (const auto& k : id_rows) {
    // A fresh copy for each row keeps one row's fault out of the next.
    std::vector<uint8_t> t = trigs;
    t[k.trig * ALRT_CNFG_TRIG_SIZE] = k.source;
    utl_put_le16(&t[k.trig * ALRT_CNFG_TRIG_SIZE + 2], k.id);
    char msg[ALRT_CNFG_MSG_SIZE];
    EXPECT_EQ(k.msg[0] == 0, iop_alrt_cnfg_chk(t.data(), alrts.data(), msg)) << int(k.source) << " " << k.id;
    EXPECT_STREQ(k.msg, msg) << int(k.source) << " " << k.id;
  }

  // In the last row node 1 is an alert reference, operation 14, yet node 2 names it as parent; a
  // reference is a leaf and may not have children.
  const struct {
    bytes alert;
    const char* msg;
  } node_rows[] = {
      // Node 3 under node 5, which the pass has already left: out of order; under node 2, a gate
      // not yet reached, it is accepted.
      {alert_with({{-1, -1, 4}, {-1, -1, 0}, {-1, -1, 0}, {0, 5, 1}, {-1, -1, 0}, {0, 0, 1}}),
       "Node out of order: alert 3 node 3"},
      {alert_with({{-1, -1, 4}, {-1, -1, 0}, {-1, 0, 4}, {0, 2, 1}, {-1, -1, 0}, {0, 0, 1}}), ""},
      // Inhibit takes any number of children; NOT exactly one.
      {alert_with({{-1, -1, 12}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}}), ""},
      {alert_with({{-1, -1, 16}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}}), ""},
      {alert_with({{-1, -1, 8}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}}), "Incorrect input for node: alert 3 node 0"},
      {alert_with({{-1, -1, 8}, {0, 0, 1}}), ""},
      {alert_with({{4, -1, 8}}), ""},
      {alert_with({{-1, -1, 12}}), "Incorrect input for inhibit: alert 3 node 0"},
      // An unused node's trigger is checked, its parent is not.
      {alert_with({{0, -1, 1}, {1000, -1, 0}}), "Invalid trigger for alert 3 node 1"},
      {alert_with({{0, -1, 1}, {5, 42, 0}}), ""},
      // Alert references take any value, none too.
      {alert_with({{-1, -1, 14}}), ""},
      {alert_with({{-1, -1, 15}}), ""},
      {alert_with({{3000, -1, 15}}), ""},
      {alert_with({{-1, -1, 4}, {-1, 0, 14}, {0, 1, 1}}), "Leaf node with children: alert 3 node 1"},
  };
  for (const auto& k : node_rows) {
    std::vector<uint8_t> a = alrts;
    memcpy(&a[3 * ALRT_CNFG_ALRT_SIZE], k.alert.data(), ALRT_CNFG_ALRT_SIZE);
    char msg[ALRT_CNFG_MSG_SIZE];
    EXPECT_EQ(k.msg[0] == 0, iop_alrt_cnfg_chk(trigs.data(), a.data(), msg)) << k.msg;
    EXPECT_STREQ(k.msg, msg);
  }

  // A fault of the last trigger is named before one of the first alert, and the check leaves
  // both tables as they were.
  std::vector<uint8_t> t = trigs, a = alrts;
  // The fault is put in the last trigger and the first alert, so a check that took triggers and
  // alerts index by index would name the alert first.
  t[999 * ALRT_CNFG_TRIG_SIZE] = 11;
  a[70] = 5;
  const std::vector<uint8_t> t0 = t, a0 = a;
  char msg[ALRT_CNFG_MSG_SIZE];
  EXPECT_FALSE(iop_alrt_cnfg_chk(t.data(), a.data(), msg));
  EXPECT_STREQ("Invalid source for trigger 999", msg);
  EXPECT_EQ(t0, t);
  EXPECT_EQ(a0, a);
  // With the trigger mended, the alert's fault, present all along, becomes the one named. Byte 70
  // is the level.
  t[999 * ALRT_CNFG_TRIG_SIZE] = 0;
  EXPECT_FALSE(iop_alrt_cnfg_chk(t.data(), a.data(), msg));
  EXPECT_STREQ("Invalid level 5 for alert 0", msg);
  // Level 4 no longer draws the level message, so byte 80, the audio message, is now the one
  // named.
  a[70] = 4;
  a[80] = 50;
  EXPECT_FALSE(iop_alrt_cnfg_chk(t.data(), a.data(), msg));
  EXPECT_STREQ("Invalid audio message for alert 0", msg);
}

}  // namespace

namespace {

// CAS sets written by python3's configparser as the alert configuration file: the loader stores a
// good one, whose stored tags then pass the check again, and refuses each broken one with the
// check's first message, storing nothing.
TEST_F(alert_fx, ConfigparserFilesGetTheChecksVerdict) {
  // Without a python3 that has configparser the test is skipped, not failed.
  if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is needed";
  const struct {
    const char* name;
    const char* report;   // empty: stored
  } rows[] = {
      {"good", ""},
      {"trigger_id", "Invalid id for trigger 1"},
      {"audio", "Invalid audio message for alert 0"},
      {"node_order", "Node out of order: alert 1 node 1"},
      {"node_op", "Invalid operation 17 for alert 1 node 2"},
      {"leaf_trigger", "Invalid trigger for alert 0 node 0"},
  };
  for (const auto& k : rows) {
    SCOPED_TRACE(k.name);
    const std::string cmd = std::string("python3 " IOHUB_TEST_DIR "/alrt_set_write.py ") + kf::host_path(PATH) + " " + k.name;
    std::filesystem::create_directories(std::filesystem::path(kf::host_path(PATH)).parent_path());
    // Going on after a failed script could load the file left by the previous row and judge the
    // wrong set.
    ASSERT_EQ(0, std::system(cmd.c_str()));
    const size_t logs = kf::logs().size();
    const uint8_t state = load(23);
    if (!*k.report) {
      ASSERT_EQ(CNFG_ST_DONE, state);
      // The full tables are stored, unused records included, however few sections the file has.
      EXPECT_EQ(2000u, writes_in(12000, 13999));
      // The stored set as the editor reads it, tag by tag, and the check's verdict on it.
      std::vector<uint8_t> trigs(ALRT_CNFG_RECS * ALRT_CNFG_TRIG_SIZE), alrts(ALRT_CNFG_RECS * ALRT_CNFG_ALRT_SIZE);
      for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) {
        const bytes t = kf::reg_get(13000 + i), a = kf::reg_get(12000 + i);
        // The sizes are asserted before the copies, since a longer stored tag would overrun the
        // table's end at the last index.
        ASSERT_EQ(size_t{ALRT_CNFG_TRIG_SIZE}, t.size());
        ASSERT_EQ(size_t{ALRT_CNFG_ALRT_SIZE}, a.size());
        memcpy(&trigs[ALRT_CNFG_TRIG_SIZE * i], t.data(), t.size());
        memcpy(&alrts[ALRT_CNFG_ALRT_SIZE * i], a.data(), a.size());
      }
      char msg[ALRT_CNFG_MSG_SIZE] = "";
      EXPECT_TRUE(iop_alrt_cnfg_chk(trigs.data(), alrts.data(), msg)) << msg;
      // An alert's text starts at byte 2 and is compared as a C string, so its terminator must be
      // stored as well.
      EXPECT_EQ(std::string("DOOR OPEN"), reinterpret_cast<const char*>(&alrts[2]));
      EXPECT_EQ(std::string("FUEL FLOW HI"), reinterpret_cast<const char*>(&alrts[ALRT_CNFG_ALRT_SIZE + 2]));
      EXPECT_EQ(3, alrts[80]) << "set_aud";
      EXPECT_EQ(20, trigs[ALRT_CNFG_TRIG_SIZE + 2]) << "trigger 1's analog data type";
      float thresh;
      memcpy(&thresh, &trigs[ALRT_CNFG_TRIG_SIZE + 12], 4);
      EXPECT_FLOAT_EQ(30.5f, thresh);
      // Byte 87 is the operation of node 0: 84 for the first node, plus 3.
      EXPECT_EQ(4, alrts[ALRT_CNFG_ALRT_SIZE + 87]) << "alert 1's root an OR";
      // The checks after this point are for refused sets only.
      continue;
    }
    EXPECT_EQ(CNFG_ST_FAILED, state);
    EXPECT_EQ(0u, writes_in(0, 65535));
    bool reported = false;
    for (size_t i = logs; i < kf::logs().size(); ++i) reported |= rec_msg(kf::logs()[i]) == k.report;
    EXPECT_TRUE(reported);
  }
}

}  // namespace
