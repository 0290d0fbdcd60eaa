// The aural message configuration product on the kernel test double: the text file, the priority
// and clip rules, the chain of 128 messages to one or both PXOs with its waits and retries, the
// stored configuration and its identification value (checked against python3's zlib), and the
// displays' play and volume-test requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_aud_msg_cnfg.h"

namespace {

using kf::bytes;

// The priorities of the generic messages that the rules order; every other message has 30.
const std::pair<int, int> PRIO[] = {{15, 1}, {24, 2}, {17, 2}, {14, 3}, {13, 3}, {10, 4}, {18, 4}, {9, 5}, {12, 5},
                                    {19, 6}, {8, 7},  {16, 8}, {11, 9}, {20, 9}, {21, 10}, {22, 10}, {23, 10}};

// A configuration that passes the check: generic message g plays message g for both voices.
struct cnfg {
  // Holds one 80-byte record per message. The bytes used here are 0 (first clip), 12 (second
  // clip), 24 (priority) and 40 (time-out), so the priority of message 17 is at 17 * 80 + 24 =
  // 1384.
  bytes msgs = bytes(AUD_CNFG_BYTES, 0);
  // Two bytes per generic message, male voice first: generic message 15 has bytes 30 and 31.
  bytes lkup = bytes(AUD_LKUP_SIZE, 0);
  cnfg() {
    for (int m = 0; m < 128; ++m) {
      msgs[m * 80 + 24] = 30;
      msgs[m * 80 + 40] = static_cast<uint8_t>(m);   // msg_timeout: each record differs
      lkup[2 * m] = lkup[2 * m + 1] = static_cast<uint8_t>(m);
    }
    // Has to follow the loop above, which would otherwise put the ordered messages back to
    // priority 30 and break the rules between them.
    for (auto [g, p] : PRIO) msgs[g * 80 + 24] = static_cast<uint8_t>(p);
    // The last four messages carry clip 15 as their first clip. The check refuses a configuration
    // without the fixed clip, as the row for message 125 further down shows.
    for (int m = 124; m < 128; ++m) msgs[m * 80] = 15;
  }
  // The text file that gives the configuration (every byte it sets; zeros are not written).
  std::string text() const {
    std::string t = "[AUDIO_MSG_LKUP_TBL]\n";
    // The lookup keys count from 1 but the message sections from 0: generic message 15 is written
    // as msg_lkup_16, while message 15 has the section MSG_15.
    for (int g = 0; g < 128; ++g)
      t += "msg_lkup_" + std::to_string(g + 1) + ".male=" + std::to_string(lkup[2 * g]) + "\nmsg_lkup_" +
           std::to_string(g + 1) + ".female=" + std::to_string(lkup[2 * g + 1]) + "\n";
    for (int m = 0; m < 128; ++m) {
      t += "[AUDIO_MSG_CNFG.MSG_" + std::to_string(m) + "]\nclip_1.id=" + std::to_string(msgs[m * 80]) +
           "\nmsg_priority=" + std::to_string(msgs[m * 80 + 24]) + "\nmsg_timeout=" + std::to_string(msgs[m * 80 + 40]) +
           "\n";
    }
    return t;
  }
};

// Writes to the host's copy of the path but returns the path as the product sees it. Every call
// overwrites the same file, so a load has to take its step before the next call.
std::string file(const std::string& text) {
  FILE* f = fopen(kf::host_path("/aud.ini").c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return "/aud.ini";
}

uint8_t state() { return cnfg_mngr_rgn_get()->state; }

// Gives "(none)" when the product has no text for the state. The selection passed is all zeros,
// yet the tests expect texts for message 1 and message 200, so the message number has to come from
// what the product keeps.
std::string text_of(uint8_t st) {
  char t[CNFG_MNGR_TEXT_SIZE];
  const uint8_t sel[3] = {};
  return iop_aud_msg_status(22, 0, 11, sel, st, t) ? std::string(t) : std::string("(none)");
}

// Does the configuration manager's part: calls the handler of the region's current state and
// returns its result. The arguments are read from the region anew at each step because the
// handlers change the state, type, side and selection there. In the load state the region's data
// is the path string. An ended chain gives 0.
uint8_t step() {
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  switch (r->state) {
    case CNFG_ST_LOAD: return iop_aud_msg_load(22, reinterpret_cast<const char*>(r->data));
    case CNFG_ST_APPLY: return iop_aud_msg_send(22, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
    case CNFG_ST_RQST: return iop_aud_msg_rqst(22, r->cnfg_type, r->item_sel);
    case CNFG_ST_WAIT: return iop_aud_msg_wait(22, r->side, r->cnfg_type, r->item_sel);
    case CNFG_ST_VERIFY: return iop_aud_msg_verify(22, r->cnfg_type, r->item_sel);
    case CNFG_ST_STORE: return iop_aud_msg_store(22, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
    default: return 0;
  }
}

// A packet the layer put on the bus: {id, first data byte}.
struct bus_pkt {
  uint16_t id;
  // For a SET packet this is the message index, for a DONE packet it is 1, which is enough to
  // check the order of a chain.
  uint8_t first;
  bool operator==(const bus_pkt&) const = default;
};
std::vector<bus_pkt> bus_pkts() {
  std::vector<bus_pkt> v;
  for (const kf::hsdb_frame& f : kf::hsdb_puts())
    for (const frame_pkt& p : unpack(f.data)) v.push_back({p.id, p.first});
  return v;
}

class AudMsg : public iohub_fx {
 protected:
  // The base set-up has to come first, and the sends and bus packets are cleared last so that
  // start-up traffic does not count in the tests' packet lists.
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    hsdb_ctx* c = start_b();
    enable(c, {110, 111, 134, 136, 137, 138, 140, 141});
    iop_aud_msg_init();
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  static void pxos(uint32_t bits) { kf::var_set(25, &bits, 4); }
  static void start_load(const std::string& path) {
    const uint8_t sel[3] = {};
    // Request kind 1 starts in the load state. The length includes the ending zero, so "/aud.ini"
    // is sent as 9 bytes and the product can read it as a C string.
    cnfg_mngr_start_rqst(1, 22, 0, 11, sel, reinterpret_cast<const uint8_t*>(path.c_str()),
                         static_cast<uint32_t>(path.size() + 1));
  }
  // Steps the chain (bounded) one millisecond at a time until it ends.
  static void run(int max_steps) {
    for (int n = 0; n < max_steps && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
      step();
      kf::set_ms(kf::ms() + 1);
    }
  }
  // The SET and DONE packets in the order they went out.
  static std::vector<bus_pkt> sets_and_dones() {
    std::vector<bus_pkt> v;
    for (const bus_pkt& p : bus_pkts())
      if (p.id == AUD_PXO1_SET || p.id == AUD_PXO2_SET || p.id == AUD_PXO1_DONE || p.id == AUD_PXO2_DONE) v.push_back(p);
    return v;
  }
  static std::vector<bus_pkt> chain_of(uint16_t set, uint16_t done) {
    std::vector<bus_pkt> v;
    for (int m = 0; m < 128; ++m) v.push_back({set, static_cast<uint8_t>(m)});
    v.push_back({done, 1});
    return v;
  }
};

TEST_F(AudMsg, BothPxosGetTheMessagesOneAfterTheOtherAndTheConfigurationIsStored) {
  // With this hardware setting the chain is expected to end without any answer from the units. It
  // does not wait either: 256 messages at 26 ms would take 6656 steps of 1 ms, far above the 2000
  // allowed below.
  kf::reg_hw_set(1, 1);
  pxos(AUD_PXO1_BIT | AUD_PXO2_BIT);
  const cnfg c;
  start_load(file(c.text()));
  ASSERT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_APPLY, state());
  EXPECT_EQ(c.lkup, kf::reg_get(AUD_TAG_LKUP)) << "the lookup table is written at once";
  EXPECT_EQ(c.msgs, bytes(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + AUD_CNFG_BYTES));
  // The second step sends nothing yet. It splits the whole configuration into single messages,
  // which is why the type changes and the text names message 0.
  ASSERT_EQ(1, step());
  EXPECT_EQ(AUD_CT_MSG, cnfg_mngr_rgn_get()->cnfg_type);
  EXPECT_EQ("CONFIGURING PXO 1, AUDIO MESSAGE 0", text_of(CNFG_ST_APPLY));
  run(2000);
  EXPECT_EQ(CNFG_ST_DONE, state());
  // PXO 1 gets all its 128 messages and its DONE packet before PXO 2 gets its first; a mixed order
  // would fail the comparison.
  std::vector<bus_pkt> want = chain_of(AUD_PXO1_SET, AUD_PXO1_DONE);
  const std::vector<bus_pkt> second = chain_of(AUD_PXO2_SET, AUD_PXO2_DONE);
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(want, sets_and_dones());
  // The message records are stored at the end of the chain, unlike the lookup table, which the
  // load step has already written.
  EXPECT_EQ(c.msgs, kf::reg_get(AUD_TAG_CNFG));
  EXPECT_EQ("", text_of(CNFG_ST_DONE));
  EXPECT_EQ("LOADING", text_of(CNFG_ST_LOAD));
  EXPECT_EQ("(none)", text_of(11));
}

TEST_F(AudMsg, OnlyAPresentSecondPxoIsConfigured) {
  kf::reg_hw_set(1, 1);
  pxos(AUD_PXO2_BIT);
  const cnfg c;
  start_load(file(c.text()));
  step();
  step();
  EXPECT_EQ("CONFIGURING PXO 2, AUDIO MESSAGE 0", text_of(CNFG_ST_APPLY));
  // 1000 steps are enough for one chain of 128 messages without waits, but not for 128 waits of 26
  // ms, which need 3328.
  run(1000);
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(chain_of(AUD_PXO2_SET, AUD_PXO2_DONE), sets_and_dones());
}

TEST_F(AudMsg, EachMessageIsAskedForAfterA26MsWaitAndTheUnitsAnswerIsCompared) {
  pxos(AUD_PXO1_BIT);
  const cnfg c;
  const uint8_t sel[3] = {};
  // Request kind 3 hands over the record bytes themselves, so the chain starts at the apply state
  // with no text file and no load step.
  cnfg_mngr_start_rqst(3, 22, 0, 11, sel, c.msgs.data(), AUD_CNFG_BYTES);
  ASSERT_EQ(1, step());   // split
  ASSERT_EQ(1, step());   // message 0 sent
  ASSERT_EQ(CNFG_ST_WAIT, state());
  // 25 ms after the send the state still has to be the wait; the next millisecond ends it.
  kf::set_ms(kf::ms() + 25);
  step();
  EXPECT_EQ(CNFG_ST_WAIT, state());
  kf::set_ms(kf::ms() + 1);
  step();
  ASSERT_EQ(CNFG_ST_RQST, state());
  // The unit reports message 0 with another index byte: only the record counts.
  bytes act(84, 0);
  act[0] = 99;
  memcpy(&act[4], &c.msgs[0], 80);
  iop_aud_msg_act_put(0, act.data());
  EXPECT_EQ(1, step());
  ASSERT_EQ(CNFG_ST_VERIFY, state());
  EXPECT_EQ(1, step());
  EXPECT_EQ(CNFG_ST_APPLY, state());
  EXPECT_EQ(1, cnfg_mngr_rgn_get()->item_sel[0]);
  EXPECT_EQ("CONFIGURING PXO 1, AUDIO MESSAGE 1", text_of(CNFG_ST_APPLY));
  // Message 1 read back different is sent again.
  ASSERT_EQ(1, step());
  act[44] ^= 1;
  memcpy(&act[4], &c.msgs[80], 80);
  // Has to come after the copy, which overwrites this byte. Byte 44 of the answer is byte 40 of
  // the record, the time-out, so message 1 reads back 0 instead of 1.
  act[44] ^= 1;
  iop_aud_msg_act_put(0, act.data());
  // Skips the wait and the request, as the answer is already in place. A failed comparison returns
  // 0 and goes back to the apply state without moving on to message 2.
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(0, step());
  EXPECT_EQ(CNFG_ST_APPLY, state());
}

TEST_F(AudMsg, AnUnansweredMessageFailsAfterItsRequests) {
  pxos(AUD_PXO1_BIT);
  const cnfg c;
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(3, 22, 0, 11, sel, c.msgs.data(), AUD_CNFG_BYTES);
  run(2000);
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ("FAILED: UNABLE TO REQUEST PXO 1, AUDIO MESSAGE 0", text_of(CNFG_ST_FAILED));
  size_t asked = 0;
  for (const bus_pkt& p : bus_pkts()) asked += p.id == AUD_PXO1_ACT;
  EXPECT_EQ(21u, asked) << "the first request and 20 more";
  // The store step comes after the last message, so a chain that stops at message 0 leaves the
  // stored configuration as it was.
  EXPECT_TRUE(kf::reg_writes().empty());
}

TEST_F(AudMsg, TheCheckHoldsThePriorityRulesAndTheFixedClips) {
  // A null text means that the check passes. An empty text means that it fails with a report whose
  // wording is not compared. The line number selects the report to look for.
  struct row {
    const char* what;
    void (*edit)(cnfg&);
    const char* text;
    uint32_t line;
  };
  // Each edit has to break one rule alone. Lookup byte 31 is the female voice of generic message
  // 15, which then plays message 100 with priority 7 against 1. In the row for 24 against 15,
  // message 17 is lowered too, or the rule that 17 equals 24 would fail first.
  const row rows[] = {
      {"a passing configuration", [](cnfg&) {}, nullptr, 0},
      {"generic message 15 with two priorities", [](cnfg& c) { c.lkup[31] = 100; c.msgs[100 * 80 + 24] = 7; },
       "aud_msg_lookup[ 15 ] priority miscompare - 1 vs 7", 1485},
      {"17 not equal to 24", [](cnfg& c) { c.msgs[17 * 80 + 24] = 3; },
       "aud_gen_msg_id 17 relative priority error - 3 vs 2, should be =", 1523},
      {"24 not above 15", [](cnfg& c) { c.msgs[24 * 80 + 24] = c.msgs[17 * 80 + 24] = 1; },
       "aud_gen_msg_id 24 relative priority error - 1 vs 1, should be <", 1542},
      {"message 125 without its clip", [](cnfg& c) { c.msgs[125 * 80] = 7; c.msgs[125 * 80 + 12] = 8; },
       "const config entry 125 clip should be 15 not 7 or 8", 1579},
      {"message 126 with the second clip", [](cnfg& c) { c.msgs[126 * 80] = 0; c.msgs[126 * 80 + 12] = 113; },
       nullptr, 0},
      {"a lookup past the messages", [](cnfg& c) { c.lkup[2 * 9] = 200; }, "", 1590},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.what);
    // Reports add up over the rows, so the count before the check is needed to see that this row
    // added exactly one.
    const size_t before = t.text ? reports("iop_aud_msg_cnfg", t.line).size() : 0;
    cnfg c;
    t.edit(c);
    EXPECT_EQ(t.text == nullptr, iop_aud_msg_cnfg_chk(c.msgs.data(), c.lkup.data()));
    if (!t.text) continue;
    const auto r = reports("iop_aud_msg_cnfg", t.line);
    ASSERT_EQ(before + 1, r.size());
    if (*t.text) {
      EXPECT_EQ(t.text, r.back());
    }
  }
}

TEST_F(AudMsg, AFileThatDoesNotLoadOrCheckWritesNothing) {
  cnfg bad;
  bad.msgs[17 * 80 + 24] = 3;
  std::string unconverted = cnfg().text();
  // The newline belongs to the pattern: it makes the search hit message 5 and not 50 to 59. The
  // pattern is 14 characters long, as is its replacement.
  unconverted.replace(unconverted.find("msg_timeout=5\n"), 14, "msg_timeout=x\n");
  struct row {
    const char* what;
    std::string text;
    bool ok;
  };
  // In the passing file the second section for message 17 gives priority 9. If it were used, 17
  // would differ from 24 and the check would fail, so passing shows that the first section counts.
  const row rows[] = {
      {"no lookup section", "[AUDIO_MSG_CNFG.MSG_0]\nmsg_priority=1\n", false},
      {"no message section", "[AUDIO_MSG_LKUP_TBL]\nmsg_lkup_1.male=0\n", false},
      {"a failed check", bad.text(), false},
      {"a value that does not convert", unconverted, false},
      // Unknown sections are not read and the first of two sections wins.
      {"a passing file", cnfg().text() + "[AUDIO_MSG_CNFG.MSG_200]\nmsg_priority=1\n[AUDIO_MSG_CNFG.MSG_17]\nmsg_priority=9\n",
       true},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.what);
    // A passing file adds one write, the lookup table; a failing one must add none, even if the
    // fault is found late in the file.
    const size_t writes = kf::reg_writes().size();
    start_load(file(t.text));
    EXPECT_EQ(t.ok ? 1 : 0, step());
    EXPECT_EQ(t.ok ? CNFG_ST_APPLY : CNFG_ST_FAILED, state());
    EXPECT_EQ(writes + (t.ok ? 1 : 0), kf::reg_writes().size());
  }
}

TEST_F(AudMsg, RequestsForAMessageBeyond127EndFailed) {
  const cnfg c;
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(3, 22, 0, 11, sel, c.msgs.data(), AUD_CNFG_BYTES);
  step();
  // 128 is the first index outside the 128 messages.
  const uint8_t big[3] = {128, 0, 0};
  EXPECT_EQ(0, iop_aud_msg_rqst(22, 20, big));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ(1u, reports("iop_aud_msg_cnfg", 1610).size());
  // The request above has already left the state at failed, so it is set back; otherwise the next
  // expectation would hold without the verify step doing anything.
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(0, iop_aud_msg_verify(22, 20, big));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  const uint8_t far[3] = {200, 0, 0};
  EXPECT_EQ(0, iop_aud_msg_send(22, 0, 20, far, c.msgs.data(), 80));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ("FAILED: UNABLE TO SEND TO PXO 1, AUDIO MESSAGE 200", text_of(CNFG_ST_FAILED));
  EXPECT_EQ(1u, reports("iop_aud_msg_cnfg", 1153).size());
  // A PXO index above 1 is refused without a fatal report.
  uint8_t out[84];
  EXPECT_FALSE(iop_aud_msg_act_get(2, out));
  EXPECT_EQ(1u, reports("iop_aud_msg_cnfg", 982).size());
  EXPECT_TRUE(kf::kills().empty());
  // A store for side 1 is refused.
  EXPECT_EQ(0, iop_aud_msg_store(22, 1, 20, sel, nullptr, 0));
  EXPECT_EQ("UNABLE TO STORE CONFIGURATION", text_of(CNFG_ST_FAILED));
}

TEST_F(AudMsg, PlayRequestsGoOutAndLoudVolumeTestsDoNot) {
  // 64 is refused in either of the two volume bytes and 63 is accepted, so of the three volume
  // tests just the last one reaches the bus.
  iop_aud_msg_rqst_put(msg(0x801D, {7, 1}).data());
  iop_aud_msg_vol_test_put(msg(0x801E, {3, 64, 10}).data());
  iop_aud_msg_vol_test_put(msg(0x801E, {3, 10, 64}).data());
  iop_aud_msg_vol_test_put(msg(0x801E, {4, 63, 0}).data());
  EXPECT_EQ((std::vector<bus_pkt>{{AUD_MSG_RQST_PKT, 7}, {AUD_MSG_VOL_TEST_PKT, 4}}), bus_pkts());
  EXPECT_EQ(bytes({7, 1}), bytes(data(iohub_b_ctx(), AUD_MSG_RQST_PKT), data(iohub_b_ctx(), AUD_MSG_RQST_PKT) + 2));
  EXPECT_EQ(bytes({4, 63, 0}),
            bytes(data(iohub_b_ctx(), AUD_MSG_VOL_TEST_PKT), data(iohub_b_ctx(), AUD_MSG_VOL_TEST_PKT) + 3));
}

// The identification value of the stored configuration against python3's zlib (which inverts
// its result at the end).
TEST_F(AudMsg, TheIdentificationValueIsTheCrcOfTheStoredConfiguration) {
  // The pattern changes from byte to byte, so swapped or skipped bytes would alter the value. It
  // is put straight into the registry because the calculation reads the stored configuration, not
  // the region.
  bytes rec(AUD_CNFG_BYTES);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i * 7 + 3);
  kf::reg_set(AUD_TAG_CNFG, rec);
  const std::string path = kf::host_path("/aud_rec.bin");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fwrite(rec.data(), 1, rec.size(), f);
  fclose(f);
  // The exclusive or undoes zlib's final inversion, so the expected value is the CRC before that
  // step.
  const std::string cmd =
      "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()) ^ 0xFFFFFFFF)\" " + path;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  unsigned long want = 0;
  // The shell starts even where python3 is missing; a missing interpreter shows here, as no number
  // can be read.
  ASSERT_EQ(1, fscanf(p, "%lu", &want));
  pclose(p);
  EXPECT_EQ(static_cast<uint32_t>(want), iop_aud_msg_cnfg_crc());
}

}  // namespace
