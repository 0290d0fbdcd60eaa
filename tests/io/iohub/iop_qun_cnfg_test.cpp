// The data concentrators' configuration products on the kernel test double: item edits over the
// stored record, the whole chain from a file written by python3's configparser to the stored
// record (its CRC-32 checked against zlib), the read-back retries, reading a unit's record for
// storing, the status texts, the operating commands, the unit's return to the bus and its alerts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_qun_cnfg.h"

namespace {

using kf::bytes;

// The registers that hold the stored records of products 25 and 26. LINE_EDIT is the line number
// under which iop_qun_cnfg reports a refused edit, so tests count those reports by it.
enum : uint16_t { TAG_1 = 6280, TAG_2 = 6281, LINE_EDIT = 1514 };

// Product 25 sends its record on packet 228 and stores it in TAG_1, product 26 uses 229 and TAG_2.
// The chain is driven by hand: edit() runs one send, step() one operation of the current state,
// run() the whole chain.
class QunCnfg : public iohub_fx {
 protected:
  // The registers are filled before iop_qun_init, which checks the stored records. The sends and
  // puts are cleared last, so a test counts only the frames it causes itself.
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    hsdb_ctx* c = start_b();
    enable(c, {3, 5, 218, 220, 222, 223, 224, 225, 226, 227, 228, 229});
    stored = bytes(QUN_REC_SIZE, 0);
    kf::reg_set(TAG_1, stored);
    kf::reg_set(TAG_2, stored);
    iop_qun_init();
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  // Four bytes for each input, counted from 1: input 12 starts at byte 44, and input 40 ends just
  // before byte 160.
  static uint8_t* arinc(bytes& r, uint32_t n) { return &r[4 * (n - 1)]; }      // input 1..40
  // Eight bytes for each port from byte 880, counted from 0: index 2, which is port 3, starts at
  // 896. Index 15 ends at 1008, the byte that holds the fuel type.
  static uint8_t* port(bytes& r, uint32_t idx) { return &r[880 + 8 * idx]; }  // port index 0..15
  // Starts an edit request as the configuration application would and runs its send.
  static uint8_t edit(uint8_t prod, uint8_t cnfg_type, uint8_t sel0, const bytes& data) {
    const uint8_t sel[3] = {sel0, 0, 0};
    // The request goes through the manager's region, and the send below takes its selector and
    // data from there, as step() does. The result is 1 for an accepted edit and 0 for a refused
    // one.
    cnfg_mngr_start_rqst(1, prod, 0, cnfg_type, sel, data.data(), static_cast<uint32_t>(data.size()));
    cnfg_mngr_set_state(CNFG_ST_APPLY);
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    return iop_qun_send(prod, 0, cnfg_type, r->item_sel, r->data, r->data_len);
  }
  // Runs the operation of the manager's current state as the manager would.
  static uint8_t step(uint8_t prod) {
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    // A state without an operation, such as DONE or FAILED, gives 0 and changes nothing.
    switch (r->state) {
      case CNFG_ST_APPLY: return iop_qun_send(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      case CNFG_ST_RQST: return iop_qun_rqst(prod, r->cnfg_type, r->item_sel);
      case CNFG_ST_WAIT: return iop_qun_wait(prod, r->side, r->cnfg_type, r->item_sel);
      case CNFG_ST_VERIFY: return iop_qun_verify(prod, r->cnfg_type, r->item_sel);
      case CNFG_ST_STORE: return iop_qun_store(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      default: return 0;
    }
  }
  // Steps the chain every 100 ms until it ends (bounded); the states it went through.
  static std::vector<uint8_t> run(uint8_t prod) {
    std::vector<uint8_t> states;
    // At most 2000 steps of 100 ms, 200 s on the test clock, so a chain that hangs ends the loop
    // instead of blocking the test.
    for (int n = 0; n < 2000 && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
      // A state that lasts several steps is listed once. A retry lists APPLY, WAIT and VERIFY
      // again, because only neighbours are compared.
      if (states.empty() || states.back() != state()) states.push_back(state());
      step(prod);
      kf::set_ms(kf::ms() + 100);
    }
    // The end state is added here because the loop stops before listing it. If the bound ran out,
    // this is the state the chain hung in, so a test's check of the last state fails.
    states.push_back(state());
    return states;
  }
  // The records sent on CFG_QUN_n_SET, with their destination masks.
  static std::vector<std::pair<uint32_t, bytes>> sets(uint16_t id = 228) {
    std::vector<std::pair<uint32_t, bytes>> v;
    // A frame starts with an 8-byte header whose first two bytes are the packet id, low byte
    // first; the record follows. The size check comes first so that a short frame is not read past
    // its end.
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (f.data.size() >= 8 && utl_get_le16(&f.data[0]) == id) v.push_back({f.mask, bytes(f.data.begin() + 8, f.data.end())});
    return v;
  }
  // The packet ids asked for by GET_HSDB requests, with the asked unit's mask.
  static std::vector<std::pair<uint32_t, uint16_t>> asks() {
    std::vector<std::pair<uint32_t, uint16_t>> v;
    // Packet 3 carries the wanted packet id in the first two bytes of its payload, at offset 8 of
    // the frame. The mask tells which unit is asked, 0x1000 for the first.
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (f.data.size() >= 16 && utl_get_le16(&f.data[0]) == 3) v.push_back({f.mask, utl_get_le16(&f.data[8])});
    return v;
  }
  static bool alert_up(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  bytes stored;
};

TEST_F(QunCnfg, AnArincFormatInUseMovesToTheEditedInput) {
  arinc(stored, 12)[0] = 1;
  arinc(stored, 12)[1] = 7;
  // Input 3 holds a different format, so the edit must leave it as it is.
  arinc(stored, 3)[1] = 6;
  kf::reg_set(TAG_1, stored);
  // The selector is 16 plus the input number, so 21 is input 5 and the valid range for 40 inputs
  // is 17 to 56. The two data bytes go to the first two bytes of the input's entry.
  ASSERT_EQ(1, edit(25, 2, 16 + 5, {1, 7}));
  EXPECT_EQ(CNFG_ST_WAIT, state());
  auto s = sets();
  ASSERT_EQ(1u, s.size());
  EXPECT_EQ(0xC033FBu, s[0].first) << "every unit and the host addresses, not this display";
  bytes want = stored;
  // Input 12 loses both bytes, since it held the very pair {1, 7} that input 5 now takes.
  arinc(want, 12)[0] = arinc(want, 12)[1] = 0;
  arinc(want, 5)[0] = 1;
  arinc(want, 5)[1] = 7;
  EXPECT_EQ(want, s[0].second);
  EXPECT_EQ(stored, kf::reg_get(TAG_1)) << "nothing is stored before the unit reports it";
}

TEST_F(QunCnfg, OutOfRangeEditsAreReportedAndFailWithNothingSent) {
  // The pin function is the 16-bit value at offset 2 of a 16-byte item. 456 is the highest one
  // accepted.
  bytes pin457(16, 0), pin456(16, 0);
  utl_put_le16(&pin457[2], 457);
  utl_put_le16(&pin456[2], 456);
  // Each row breaks one limit: a selector just outside its range, a value one too high, data too
  // short or empty, or an unknown type. For type 2, selectors 16 and 57 lie on either side of
  // inputs 1 to 40, and format 21 is one above the last.
  const struct {
    uint8_t prod, cnfg_type, sel;
    bytes data;
  } BAD[] = {
      {25, 2, 16, {0, 1}},  {25, 2, 57, {0, 1}},  {25, 2, 20, {0, 21}}, {25, 2, 20, {0}},
      {25, 3, 45, pin456},  {25, 3, 0, pin457},   {25, 3, 0, bytes(15, 0)},
      {25, 13, 16, {0, 1}}, {25, 13, 0, {2, 1}},  {25, 13, 0, {0, 7}},
      {25, 23, 0, {4}},     {26, 23, 0, {}},      {25, 11, 0, bytes(1023, 0)}, {25, 99, 0, {0}},
  };
  for (const auto& b : BAD) {
    SCOPED_TRACE(testing::Message() << "type " << int(b.cnfg_type) << " sel " << int(b.sel));
    // The reports add up over the rows, so the count is taken anew before each edit and must grow
    // by exactly one.
    const size_t reps = reports("iop_qun_cnfg", LINE_EDIT).size();
    EXPECT_EQ(0, edit(b.prod, b.cnfg_type, b.sel, b.data));
    EXPECT_EQ(CNFG_ST_FAILED, state());
    EXPECT_EQ(reps + 1, reports("iop_qun_cnfg", LINE_EDIT).size()) << "logged: a report that goes on";
  }
  // The frames were not cleared between rows, so these two checks cover the whole table, for both
  // units.
  EXPECT_TRUE(sets().empty());
  EXPECT_TRUE(sets(229).empty());
  // The limits themselves are accepted.
  EXPECT_EQ(1, edit(25, 3, 44, pin456));
  // Selector 56 is input 40, the last one, with format 20, the highest.
  EXPECT_EQ(1, edit(25, 2, 56, {0, 20}));
  EXPECT_EQ(1, edit(26, 23, 0, {3}));
  // A product that is not a data concentrator is reported, not fatal.
  EXPECT_EQ(0, edit(27, 11, 0, {}));
  EXPECT_EQ(CNFG_ST_FAILED, state());
}

TEST_F(QunCnfg, AnRs485FormatInUseIsClearedAndTheLineSettingsFollowTheFormat) {
  port(stored, 8)[0] = 2;       // port 9 has input format 2
  port(stored, 2)[1] = 5;       // port 3 has output format 5
  port(stored, 2)[4] = 0x34;    // and an address field
  kf::reg_set(TAG_1, stored);
  // For this type the selector is the port index itself, 2 for port 3. The first data byte picks
  // the side, 0 for input and 1 for output, and the second is the format.
  ASSERT_EQ(1, edit(25, 13, 2, {0, 2}));
  bytes want = stored;
  // Input format 2 moves to port 3, so port 9, which had it, is set back to 0.
  port(want, 8)[0] = 0;
  // This points into want, so the changes made through it, here and after the second edit, build
  // up the expected record.
  uint8_t* p3 = port(want, 2);
  p3[0] = 2;
  p3[2] = 8;
  p3[3] = 1;
  ASSERT_EQ(1u, sets().size());
  EXPECT_EQ(want, sets()[0].second) << "port 3 keeps its output format and address field";
  // Setting the output format: the baud rate and parity of format 6, the input side untouched.
  kf::reg_set(TAG_1, want);
  // Without this, the first record found below would still be the one from the input edit.
  kf::hsdb_clear_puts();
  ASSERT_EQ(1, edit(25, 13, 2, {1, 6}));
  p3[1] = 6;
  p3[2] = 11;
  p3[3] = 4;
  EXPECT_EQ(want, sets().at(0).second);
}

TEST_F(QunCnfg, AFileWrittenByConfigparserLoadsVerifiesAtOnceWithRegister1AndIsStored) {
  // With this register at 1 the chain passes VERIFY although no unit reports its record. The
  // silent-unit test does not set it and runs out of retries.
  kf::reg_hw_set(1, 1);
  const std::string ini = kf::host_path("/qun2.ini"), rec_path = kf::host_path("/qun2.rec");
  // The script writes both the ini file and the record expected from it, and prints the record's
  // CRC-32 in hexadecimal. The expected bytes thus do not come from the code under test.
  const std::string cmd = std::string("python3 ") + IOHUB_TEST_DIR + "/qun_ini_write.py 2 " + ini + " " + rec_path;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  char crc_text[16] = {};
  ASSERT_NE(nullptr, fgets(crc_text, sizeof crc_text, p));
  // pclose waits for the script to end, so the record file is complete before it is read, and a
  // failed script stops the test here.
  ASSERT_EQ(0, pclose(p));
  bytes want(QUN_REC_SIZE);
  FILE* f = fopen(rec_path.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(want.size(), fread(want.data(), 1, want.size(), f));
  fclose(f);

  const uint8_t sel[3] = {};
  // The request starts without data; the load below fills the region with the record and moves the
  // state to APPLY.
  cnfg_mngr_start_rqst(1, 26, 0, 11, sel, nullptr, 0);
  ASSERT_EQ(1, iop_qun_load(26, "/qun2.ini"));
  ASSERT_EQ(CNFG_ST_APPLY, state());
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  EXPECT_EQ(3, r->action);
  EXPECT_EQ(11, r->cnfg_type);
  ASSERT_EQ(QUN_REC_SIZE, r->data_len);
  EXPECT_EQ(want, bytes(r->data, r->data + QUN_REC_SIZE)) << "every key at its place";

  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_VERIFY, CNFG_ST_STORE, CNFG_ST_DONE}), run(26));
  EXPECT_EQ(0u, cnfg_mngr_get_retries()) << "verified at the first VERIFY";
  EXPECT_EQ(want, kf::reg_get(TAG_2));
  EXPECT_EQ(bytes(QUN_REC_SIZE, 0), kf::reg_get(TAG_1));
  ASSERT_EQ(1u, sets(229).size());
  EXPECT_EQ(want, sets(229)[0].second);
  EXPECT_EQ(want, bytes(data(iohub_b_ctx(), 229), data(iohub_b_ctx(), 229) + QUN_REC_SIZE));
  // The argument is the unit's index from 0, so 1 means product 26.
  EXPECT_EQ(strtoul(crc_text, nullptr, 16), iop_qun_cnfg_crc(1)) << "zlib's CRC-32 of the stored record";
}

TEST_F(QunCnfg, AFileWithoutKeysOrWithABadValueChangesNothing) {
  kf::reg_hw_set(1, 1);
  // The first file has no section for this unit. The second has a good key before a bad value,
  // which shows that a file is refused as a whole and not applied up to the error.
  const struct {
    const char* text;
  } FILES[] = {{"[OTHER]\nformat=1\n"}, {"[QUN_1.A429_1]\nformat=1\n[QUN_1.DIS_IN_2A]\npin_func=x\n"},
               {"[QUN_1.RS485_1]\nbaud_rate=300\n"}};
  for (const auto& t : FILES) {
    FILE* f = fopen(kf::host_path("/q.ini").c_str(), "wb");
    fputs(t.text, f);
    fclose(f);
    const uint8_t sel[3] = {};
    cnfg_mngr_start_rqst(1, 25, 0, 11, sel, nullptr, 0);
    EXPECT_EQ(0, iop_qun_load(25, "/q.ini")) << t.text;
    EXPECT_EQ(CNFG_ST_FAILED, state());
  }
  EXPECT_TRUE(sets().empty());
  EXPECT_EQ(stored, kf::reg_get(TAG_1));
}

TEST_F(QunCnfg, ASilentUnitFailsAtTheEleventhMismatchWithNothingStored) {
  const uint8_t sel[3] = {};
  bytes rec(QUN_REC_SIZE, 0x5A);
  cnfg_mngr_start_rqst(3, 25, 0, 11, sel, rec.data(), QUN_REC_SIZE);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  const std::vector<uint8_t> states = run(25);
  EXPECT_EQ(CNFG_ST_FAILED, states.back());
  EXPECT_EQ(11u, cnfg_mngr_get_retries());
  // Mismatches 1 to 10 each go back to APPLY and send again, which makes 1 + 10 = 11 sends. The
  // eleventh mismatch fails without another send.
  EXPECT_EQ(11u, sets().size()) << "the first send and ten more";
  EXPECT_EQ(stored, kf::reg_get(TAG_1));
  // A report of another record is a mismatch as well; the very record verifies.
  cnfg_mngr_start_rqst(3, 25, 0, 11, sel, rec.data(), QUN_REC_SIZE);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  step(25);
  bytes other = rec;
  // One flipped bit is enough for a mismatch, so the comparison covers the record's content and
  // not just the arrival of a report.
  other[1000] ^= 1;
  // This plays the unit's report of its record, packet 226. The state is then set to VERIFY by
  // hand, which skips the wait.
  iohub_b_hsdb_send_pkt(226, other.data(), 0, QUN_REC_SIZE, 1);
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  step(25);
  // A single mismatch leads back to APPLY and not to FAILED, so the new request does not carry on
  // the eleven retries of the one before.
  EXPECT_EQ(CNFG_ST_APPLY, state());
  step(25);
  iohub_b_hsdb_send_pkt(226, rec.data(), 0, QUN_REC_SIZE, 1);
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  step(25);
  EXPECT_EQ(CNFG_ST_STORE, state());
  step(25);
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(rec, kf::reg_get(TAG_1));
}

TEST_F(QunCnfg, ReadingTheUnitForStoringStoresOnlyAValidReport) {
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(5, 25, 1, 11, sel, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  ASSERT_EQ(1, step(25));
  EXPECT_EQ(CNFG_ST_STORE, state()) << "right after the request";
  auto a = asks();
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(0x1000u, a[0].first);
  EXPECT_EQ(226, a[0].second);
  // This step runs STORE. With no valid packet 226 there is nothing to store, so it returns 0 and
  // the register keeps its record.
  EXPECT_EQ(0, step(25));
  EXPECT_EQ(CNFG_ST_FAILED, state()) << "CFG_QUN_1_ACT is not valid";
  EXPECT_EQ(stored, kf::reg_get(TAG_1));

  bytes rep(QUN_REC_SIZE, 0x21);
  iohub_b_hsdb_send_pkt(226, rep.data(), 0, QUN_REC_SIZE, 1);
  cnfg_mngr_start_rqst(5, 25, 1, 11, sel, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  // Reading a unit goes straight from RQST to STORE, with no WAIT or VERIFY. The report put on the
  // bus before the request is the one that gets stored.
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_RQST, CNFG_ST_STORE, CNFG_ST_DONE}), run(25));
  EXPECT_EQ(rep, kf::reg_get(TAG_1));
  // The record read is also placed in packet 228, so the record to send and the stored one agree.
  EXPECT_EQ(rep, bytes(data(iohub_b_ctx(), 228), data(iohub_b_ctx(), 228) + QUN_REC_SIZE));
}

TEST_F(QunCnfg, StatusTexts) {
  const struct {
    uint8_t prod, state;
    bool has;
    const char* text;
  } ROWS[] = {
      {25, 1, true, "CONFIGURING QUN #1"},       {26, 4, true, "CONFIGURING QUN #2"},
      {25, 6, true, "CONFIGURING QUN #1"},       {25, 2, true, "REQUESTING QUN #1 CONFIG"},
      {26, 3, true, "VERIFYING QUN #2 CONFIG"},  {25, 7, true, "QUN #1 CONFIGURED"},
      {26, 8, true, "QUN #2 CONFIG FAILED"},     {25, 9, true, "QUN #1 CONFIG CANCELLED"},
      {26, 10, true, "STORING QUN #2 CONFIG"},   {25, 0, true, ""},
      {25, 5, false, ""},                         {25, 11, false, ""},
  };
  for (const auto& r : ROWS) {
    char text[CNFG_MNGR_TEXT_SIZE];
    // The buffer is filled with x so that a missing terminator shows. State 0 must write an empty
    // string, whereas states 5 and 11 return false and their text is not looked at.
    memset(text, 'x', sizeof text);
    const uint8_t sel[3] = {};
    EXPECT_EQ(r.has, iop_qun_status(r.prod, 0, 11, sel, r.state, text)) << int(r.state);
    if (r.has) {
      EXPECT_STREQ(r.text, text);
    }
  }
}

TEST_F(QunCnfg, OperatingCommandsAndTheUnitsReturnToTheBus) {
  // The mode is a bit value and the command a running number: 1, 2, 8 and 16 give 2, 3, 4 and 5.
  // Mode 4 has no command and is only reported.
  const struct {
    uint32_t mode, cmd;
  } MODES[] = {{1, 2}, {2, 3}, {8, 4}, {16, 5}};
  for (const auto& m : MODES) {
    iop_qun_set_mode(1, m.mode);
    EXPECT_EQ(m.cmd, utl_get_le32(data(iohub_b_ctx(), 5)));
    EXPECT_EQ(m.mode, iop_qun_get_wanted_mode(1));
  }
  EXPECT_TRUE(kf::hsdb_puts().empty()) << "only PFD 1 transmits the command at once";
  const size_t reps = report_cnt();
  iop_qun_set_mode(0, 4);
  EXPECT_EQ(reps + 1, report_cnt());
  EXPECT_EQ(5u, utl_get_le32(data(iohub_b_ctx(), 5))) << "an unknown mode sends nothing";
  // Units are numbered 0 and 1, so 2 is reported too.
  iop_qun_set_mode(2, 1);
  EXPECT_EQ(reps + 2, report_cnt());

  // On PFD 1, a unit that comes back in another mode is told its mode (configuration mode four
  // times at most) and asked for its identification and record.
  set_unit(1);
  iop_qun_set_wanted_mode(0, 2);
  for (int n = 0; n < 6; ++n) {
    kf::hsdb_clear_puts();
    iop_qun_unit_back(0x1000);
    size_t cmds = 0;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (utl_get_le16(&f.data[0]) == 5) ++cmds;
    // Returns 0 to 3 bring one command each, returns 4 and 5 none, while the two requests checked
    // below go out at each of the six.
    EXPECT_EQ(n < 4 ? 1u : 0u, cmds) << n;
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint16_t>>{{0x1000, 224}, {0x1000, 226}}), asks());
  }
  // In the mode wanted, nothing is commanded.
  iop_qun_set_wanted_mode(0, 1);
  // The first byte of packet 220 is the mode the unit reports. It now equals the wanted mode 1, so
  // only the two requests remain.
  iohub_b_hsdb_send_pkt(220, bytes{1, 0, 0, 0, 0, 0, 0, 0}.data(), 0, 8, 1);
  kf::hsdb_clear_puts();
  iop_qun_unit_back(0x1000);
  EXPECT_EQ(2u, kf::hsdb_puts().size());
}

TEST_F(QunCnfg, TheUnitWatchCallsTheUnitBackAfterFourSeconds) {
  // Read low byte first this is 0x1005: bits 0x1, 0x4 and 0x1000, the same mask that is set online
  // below.
  kf::reg_set(6005, {0x05, 0x10, 0, 0});   // PFD 1, MFD 1, QUN 1
  set_unit(1);
  iohub_cnfg_init();
  kf::hsdb_clear_puts();
  // Nine rounds of 500 ms make 4.5 s, just past the four seconds after which the unit counts as
  // back.
  for (uint32_t t = 0; t < 9; ++t) {
    kf::set_ms(kf::ms() + 500);
    kf::hsdb_set_online(0x1005);
    iohub_cnfg_chk_units();
  }
  bool crc = false;
  // A request for packet 224 to the first unit is what iop_qun_unit_back sends, so it shows that
  // the watch made the call.
  for (const auto& a : asks()) crc |= a.second == 224 && a.first == 0x1000;
  EXPECT_TRUE(crc);
}

TEST_F(QunCnfg, ConfigurationTemperatureAndServiceAlerts) {
  // A stored fuel type that is not the airframe's raises the unit's CONFIG alert at start, when
  // the unit is installed.
  kf::reg_set(6077, {2});
  bytes rec(QUN_REC_SIZE, 0);
  // The stored fuel type is 1 while register 6077 holds 2.
  rec[1008] = 1;
  kf::reg_set(TAG_2, rec);
  iop_qun_init();
  EXPECT_FALSE(alert_up(2073)) << "not installed";
  // Bit 0x2000 marks only the second unit as installed. The first unit's zeroed record does not
  // match fuel type 2 either, but its alert 2072 stays down because it is not installed.
  const uint32_t present = 0x2000;
  kf::var_set(25, &present, 4);
  iop_qun_init();
  EXPECT_TRUE(alert_up(2073));
  EXPECT_FALSE(alert_up(2072));

  const struct {
    uint32_t at;
    uint16_t alert;
  } BYTES[] = {{66, 2077}, {67, 2075}, {63, 2079}};
  // Each status sets one byte and clears the one before, so the inner loop checks both that its
  // alert comes up and that the previous one goes down.
  for (const auto& b : BYTES) {
    bytes sts(72, 0);
    sts[b.at] = 1;
    iohub_b_hsdb_send_pkt(223, sts.data(), 0, 72, 1);
    iop_qun_sts_rx(223);
    for (const auto& o : BYTES) EXPECT_EQ(o.alert == b.alert, alert_up(o.alert)) << b.at << " " << o.alert;
  }
  // Another packet is reported, not fatal.
  const size_t reps = reports("iop_qun_cnfg", 1253).size();
  iop_qun_sts_rx(220);
  EXPECT_EQ(reps + 1, reports("iop_qun_cnfg", 1253).size());
}

}  // namespace
