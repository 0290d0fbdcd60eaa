// COM radio calibration, status bits and commands, the discrete names, the audio panels' levels
// and status, and the aural-message options and slot requests, on the kernel test double.
#include <cstring>
#include <string>

#include "clients_fixture.h"
#include "iohub_com_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "iop_aud_msg_intf.h"
#include "iop_hux_intf.h"
#include "res_bank.h"
#include "sim_host.h"
#include "sys_usr.h"
#include "utl_bytes.h"

// This block stands in for the simulator host's side of the interface. It is shared by every test
// in the program, so a test that reads it has to clear it first.
static sim_intf_blk g_host_blk;
extern "C" {
// The C linkage and the exact name let the client code link against this pointer. A program can
// have only one such definition.
sim_intf_blk* SIM_intf = &g_host_blk;
}

namespace {

using kf::IOP_STORE_C;

// Builds the packet store of I/O process C and decodes what the clients send to it. The
// audio-panel tests derive from it because their packets, 550 to 558, live in the same store. For
// the radios, the second unit's packet id is the first one's plus 8.
class ComRadio : public ClientsTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base has to be called by hand.
    ClientsTest::SetUp();
    kf::set_ms(1000);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {{534, 13}, {542, 13}, {535, 13}, {543, 13}, {537, 1}, {545, 1},
                                                {538, 8}, {546, 8}, {540, 1}, {548, 1}, {550, 8, 1}, {555, 8, 1},
                                                {552, 4}, {557, 4}, {553, 6}, {558, 6}}),
              nullptr);
    // The packets the setters send start out as zeros. The reported ones, such as 534 and 538, are
    // left empty so that a test can begin with nothing reported.
    for (uint16_t id : {535, 543}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(13, 0));
    for (uint16_t id : {537, 545, 540, 548}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(1, 0));
  }
  // Packets sent to I/O process C as {id, data at the sent length}, and the transmit requests.
  static std::vector<std::pair<uint16_t, kf::bytes>> pkts() {
    std::vector<std::pair<uint16_t, kf::bytes>> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_C || s.op() != IOP_MSG_PKT) continue;
      // Length, id and data stand at offsets 8, 10 and 16, the numbers in little-endian order: id
      // 535 is 0x17, 0x02. The copy stops at the sent length, so unused message space does not
      // enter the comparison.
      const uint16_t len = static_cast<uint16_t>(s.data[8] | s.data[9] << 8);
      v.push_back({static_cast<uint16_t>(s.data[10] | s.data[11] << 8),
                   kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
  // A transmit request carries just the packet id, at offset 4. It is a separate message from the
  // packet, so the tests can tell data that was only stored from data that was also asked to go
  // out.
  static std::vector<uint16_t> rqsts() {
    std::vector<uint16_t> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_C && s.op() == IOP_MSG_TX_RQST) v.push_back(static_cast<uint16_t>(s.data[4] | s.data[5] << 8));
    return v;
  }
  static kf::bytes cal(uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b9, uint8_t b10) {
    kf::bytes r(13);
    // Every byte gets a different value of 100 or more, so a byte lost or moved on the way shows
    // up. These values also prove that the 0..63 check does not touch the carried bytes.
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(100 + i);   // carried bytes
    r[4] = b4, r[5] = b5, r[6] = b6, r[9] = b9, r[10] = b10;
    return r;
  }
};

TEST_F(ComRadio, CalibrationValues) {
  uint8_t v[4] = {9, 9, 9, 9};
  EXPECT_FALSE(IOP_get_com_cal_data(0, v));   // nothing reported
  kf::iop_store_pkt(IOP_STORE_C, 534, cal(1, 2, 3, 4, 63));
  ASSERT_TRUE(IOP_get_com_cal_data(0, v));
  // The four values come from bytes 4, 6, 9 and 10. Byte 5 is not handed out, although it is
  // range-checked with the others below.
  EXPECT_EQ(kf::bytes(v, v + 4), (kf::bytes{1, 3, 4, 63}));

  // Values are sent as given, into the reported record with its other bytes carried.
  const uint8_t nv[4] = {70, 0, 63, 200};
  kf::clear_sends();
  ASSERT_TRUE(IOP_set_com_cal_data(0, nv));
  // The setter starts from reported packet 534, replaces the four value bytes and sends the result
  // as 535. Byte 5 keeps its reported 2. The new values 70 and 200 go out unchecked, since only
  // the reported record is tested against the range.
  kf::bytes want = cal(70, 2, 0, 63, 200);
  EXPECT_EQ(pkts(), (std::vector<std::pair<uint16_t, kf::bytes>>{{535, want}}));
  EXPECT_EQ(rqsts(), std::vector<uint16_t>{535});

  // A reported record with a value out of 0..63 is not usable: nothing read, nothing sent.
  for (int at : {4, 5, 6, 9, 10}) {
    kf::bytes r = cal(1, 2, 3, 4, 5);
    // 64 is the first value out of range. One byte at a time is spoiled, so each of the five
    // checks has to work by itself.
    r[at] = 64;
    kf::iop_store_pkt(IOP_STORE_C, 542, r);
    uint8_t keep[4] = {9, 9, 9, 9};
    kf::clear_sends();
    EXPECT_FALSE(IOP_get_com_cal_data(1, keep)) << at;
    EXPECT_EQ(keep[0], 9);
    EXPECT_FALSE(IOP_set_com_cal_data(1, nv)) << at;
    EXPECT_TRUE(kf::sends().empty());
  }
  EXPECT_FALSE(IOP_get_com_cal_data(2, v));
  EXPECT_FALSE(IOP_set_com_cal_data(2, nv));
  // Only the radio index 2 is logged, once per call. An unusable record is refused without a log
  // entry.
  EXPECT_EQ(logged(), (std::vector<std::string>{"iohub_com_intf 265", "iohub_com_intf 620"}));
}

TEST_F(ComRadio, StatusBitsAndCommands) {
  struct {
    uint32_t word;
    bool rx, tx, sq;
  } cases[] = {{0, false, false, false}, {1u << 3, true, false, false}, {1u << 4, false, true, false},
               {1u << 9, false, false, true}, {0xFFFFFFFF, true, true, true}};
  for (const auto& c : cases) {
    kf::bytes b(8, 0);
    utl_put_le32(b.data(), c.word);
    // The second word is the frequency and must lie in the band, or the status bits are ignored.
    // The case with all bits set passes here, while the record of all 0xFF bytes below answers
    // false for the same bits.
    utl_put_le32(b.data() + 4, 121500);
    kf::iop_store_pkt(IOP_STORE_C, 546, b);
    EXPECT_EQ(IOP_get_com_rx_status(1), c.rx) << std::hex << c.word;
    EXPECT_EQ(IOP_get_com_tx_status(1), c.tx) << std::hex << c.word;
    EXPECT_EQ(IOP_get_com_sqlch_status(1), c.sq) << std::hex << c.word;
  }
  kf::bytes bad(8, 0xFF);   // frequency out of the band: no status at all
  kf::iop_store_pkt(IOP_STORE_C, 538, bad);
  EXPECT_FALSE(IOP_get_com_rx_status(0));

  kf::clear_sends();
  EXPECT_TRUE(IOP_toggle_com_sqlch(0));
  EXPECT_TRUE(IOP_send_com_cmnd_33(1));
  IOP_set_com_tune_status(1, 7);
  // Each command is a one-byte packet, to 537 for radio 0 and 545 for radio 1. The tune status
  // goes to 548 with the caller's value.
  EXPECT_EQ(pkts(), (std::vector<std::pair<uint16_t, kf::bytes>>{{537, {39}}, {545, {33}}, {548, {7}}}));
  EXPECT_EQ(rqsts(), (std::vector<uint16_t>{537, 545}));   // the tune status is not asked for

  kf::clear_sends();
  EXPECT_FALSE(IOP_toggle_com_sqlch(2));
  IOP_set_com_tune_status(2, 1);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged(), (std::vector<std::string>{"iohub_com_intf 1355", "iohub_com_intf 844"}));
}

// A lookup returns a text code for the resource library, or 0xFFFF when the identifier is unknown.
// Callers must check for that value before asking for the text.
TEST(DiscreteNames, TextsOfInputsAndOutputs) {
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_in_get_code(456)), "CVR FAIL");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_in_get_code(0)), "OFF");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_in_get_code(99)), "NON-ESSENTIAL BUS UNPOWERED");
  EXPECT_EQ(iohub_dscrt_in_get_code(457), 0xFFFF);
  EXPECT_EQ(iohub_dscrt_in_get_code(500), 0xFFFF);
  // The full 32-bit identifier has to be compared. Cut to 16 bits, 0x10000 would become 0 and
  // answer with the text OFF.
  EXPECT_EQ(iohub_dscrt_in_get_code(0x10000), 0xFFFF);
  // Outputs 46, 61 and 54 stand out of order in their table.
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_out_get_code(46)), "IAS > 130 KTS");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_out_get_code(48)), "MW ON");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_out_get_code(61)), "RESERVE 1");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_out_get_code(54)), "FUEL SELECT OFF");
  EXPECT_STREQ(TXT_get_string(iohub_dscrt_out_get_code(106)), "RESERVE 5");
  EXPECT_EQ(iohub_dscrt_out_get_code(107), 0xFFFF);
  // Every identifier has a text of its own in the resource library; names shared by an input
  // and an output are one text.
  for (uint32_t i = 0; i < 457; ++i) {
    const uint16_t t = iohub_dscrt_in_get_code(i);
    ASSERT_NE(t, 0xFFFF) << i;
    EXPECT_NE(TXT_get_string(t)[0], '[') << i;
  }
  for (uint32_t i = 0; i < 107; ++i) {
    const uint16_t t = iohub_dscrt_out_get_code(i);
    ASSERT_NE(t, 0xFFFF) << i;
    EXPECT_NE(TXT_get_string(t)[0], '[') << i;
  }
  EXPECT_EQ(iohub_dscrt_in_get_code(55), iohub_dscrt_out_get_code(39));   // "LOW MAIN FUEL L"
}

class AudioPanel : public ComRadio {
 protected:
  // A record is six 16-bit values, low byte first: three a values, then three b values. A value of
  // -7 is stored as 0xF9, 0xFF.
  static void levels(uint32_t unit, std::initializer_list<int16_t> v) {
    kf::bytes b;
    for (int16_t x : v) b.push_back(static_cast<uint8_t>(x)), b.push_back(static_cast<uint8_t>(x >> 8));
    kf::reg_set(unit ? IOP_HUX_CNFG_TAG1 : IOP_HUX_CNFG_TAG0, b);
  }
};

// A level is the a value scaled by its dimmer output in percent, plus the b value, held within 0
// to 10000. Output 0 at 100 gives 50 + 100 = 150 for the first level; output 3 at 50 gives 200 *
// 50 / 100 + 10 = 110 for the second. A sum of -50 + 10 ends at 0.
TEST_F(AudioPanel, LevelsFromTheDimmerOutputs) {
  SYS_set_this_lru(1);   // PFD1
  kf::anlg_outp_set(0, 100);
  kf::anlg_outp_set(3, 50);
  struct {
    int16_t a1, a2, b1, b2;
    int16_t out0, out1;
  } cases[] = {
      {50, 0, 100, 0, 150, 0},      {0, 200, 0, 10, 0, 110},   {12000, 0, 0, 0, 10000, 0},
      {0, 0, 9999, 0, 9999, 0},     {0, 0, 10000, 0, 10000, 0}, {0, 0, 0, 1, 0, 1},
      {-50, 0, 10, 0, 0, 0},
  };
  for (const auto& c : cases) {
    levels(0, {c.a1, c.a2, 0, c.b1, c.b2, 0});
    // The -1 fill proves that all three levels are written, including the third, which is 0 here.
    int16_t out[3] = {-1, -1, -1};
    ASSERT_TRUE(iop_hux_calc_lvls(0, out));
    EXPECT_EQ(out[0], c.out0) << c.a1 << " " << c.b1;
    EXPECT_EQ(out[1], c.out1) << c.a2 << " " << c.b2;
    EXPECT_EQ(out[2], 0);
  }
  // Unit 0 serves PFD1 and MFD1 only; unit 1 PFD2 and MFD1.
  int16_t out[3];
  SYS_set_this_lru(2);
  EXPECT_FALSE(iop_hux_calc_lvls(0, out));
  levels(1, {50, 0, 0, 100, 0, 0});
  ASSERT_TRUE(iop_hux_calc_lvls(1, out));
  EXPECT_EQ(out[0], 150);

  // The level packet when it is there, the computed levels otherwise.
  int16_t v = 0;
  // Level numbers start at 1, and the unit is the second argument. No packet 558 is stored yet, so
  // the answer is computed from the record.
  ASSERT_TRUE(iop_hux_get_lvl(1, 1, &v));
  EXPECT_EQ(v, 150);
  kf::iop_store_pkt(IOP_STORE_C, 558, {1, 0, 2, 0, 3, 0});
  ASSERT_TRUE(iop_hux_get_lvl(2, 1, &v));
  EXPECT_EQ(v, 2);
  // Number 7 also answers with the third level of the packet.
  ASSERT_TRUE(iop_hux_get_lvl(7, 1, &v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(iop_hux_get_lvl(1, 0, &v));   // no packet, and PFD2 does not compute unit 0
}

// The setters read the whole record, change one value and write all of it back. Indexes run from 1
// to 3. A getter answers 0 for any other index tried here, and a setter leaves the values as they
// were; neither is fatal.
TEST_F(AudioPanel, LevelSettersAndTheirFaults) {
  levels(1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(iop_hux_get_lvl_a(3, 1), 3);
  EXPECT_EQ(iop_hux_get_lvl_b(1, 1), 4);
  EXPECT_EQ(iop_hux_get_lvl_b(4, 1), 0);
  iop_hux_set_lvl_b(2, 1, -7);
  iop_hux_set_lvl_a(0, 1, 99);   // no such index: written back unchanged
  EXPECT_EQ(kf::reg_get(IOP_HUX_CNFG_TAG1), (kf::bytes{1, 0, 2, 0, 3, 0, 4, 0, 0xF9, 0xFF, 6, 0}));
  EXPECT_TRUE(fatal().empty());
  // A record that cannot be read and a write that fails are both fatal, each reported from its own
  // place.
  iop_hux_set_lvl_a(1, 0, 5);   // unit 0 has no record
  kf::reg_inject_write(IOP_HUX_CNFG_TAG1, -5);
  iop_hux_set_lvl_b(1, 1, 5);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iop_hux_intf 454", "iop_hux_intf 417"}));
}

// The answer counts only if it is 8 bytes long and begins with 58 and 40; the value is the
// little-endian word at offset 4. A wrong second byte or a short packet gives a plain false, while
// unit 2 is a fatal error.
TEST_F(AudioPanel, ConfigurationAnswerAndStatus) {
  uint32_t v = 0;
  EXPECT_FALSE(iop_hux_get_cnfg_val(0, &v));
  kf::iop_store_pkt(IOP_STORE_C, 550, {58, 40, 0, 0, 0x78, 0x56, 0x34, 0x12});
  ASSERT_TRUE(iop_hux_get_cnfg_val(0, &v));
  EXPECT_EQ(v, 0x12345678u);
  kf::iop_store_pkt(IOP_STORE_C, 555, {58, 41, 0, 0, 1, 0, 0, 0});
  EXPECT_FALSE(iop_hux_get_cnfg_val(1, &v));
  kf::iop_store_pkt(IOP_STORE_C, 555, {58, 40, 0, 0, 1, 0});   // 6 bytes
  EXPECT_FALSE(iop_hux_get_cnfg_val(1, &v));
  EXPECT_FALSE(iop_hux_get_cnfg_val(2, &v));
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_hux_cnfg_intf 301"});
  EXPECT_EQ(iop_hux_pkt(1), 556u);

  uint8_t m = 9;
  EXPECT_FALSE(IOP_get_aud_pnl_mic_mode(&m));
  kf::iop_store_pkt(IOP_STORE_C, 552, {3, 5, 0, 0});
  ASSERT_TRUE(IOP_get_aud_pnl_mic_mode(&m));
  EXPECT_EQ(m, 3);
  ASSERT_TRUE(iop_hux_get_sts_byte1(&m));
  EXPECT_EQ(m, 5);
}

class AuralOptions : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    // Without this, a message number left by an earlier test could satisfy the check on aud_msg.
    memset(&g_host_blk, 0, sizeof g_host_blk);
  }
};

// Option n is bit n of a 16-bit word stored low byte first: option 4 is 0x10 in the first byte and
// option 13 is 0x20 in the second. The bit picks one of two messages, for option 4 message 9 when
// set and 12 when clear. An option past the end gets message 50.
TEST_F(AuralOptions, OptionBitsChooseTheMessages) {
  EXPECT_EQ(iop_aud_msg_opt_msg(4), 12u);   // tag missing: every bit clear
  iop_aud_msg_opt_set(4, 1);
  iop_aud_msg_opt_set(13, 1);
  EXPECT_EQ(kf::reg_get(6193), (kf::bytes{0x10, 0x20}));
  EXPECT_EQ(iop_aud_msg_opt_msg(4), 9u);
  EXPECT_EQ(iop_aud_msg_opt_get(4), 1);
  EXPECT_EQ(iop_aud_msg_opt_msg(1), 11u);
  iop_aud_msg_opt_set(4, 0);
  iop_aud_msg_opt_set(14, 1);   // no such option: the word written back as it was
  EXPECT_EQ(kf::reg_get(6193), (kf::bytes{0x00, 0x20}));
  EXPECT_EQ(iop_aud_msg_opt_msg(14), 50u);
  EXPECT_EQ(iop_aud_msg_opt_get(15), 0);
}

TEST_F(AuralOptions, SlotRequestsToTheHostAndIoProcessB) {
  kf::bytes entries(IOP_AUD_ENTRIES * IOP_AUD_ENTRY_SIZE);
  // Every entry is filled with its own index, so the entry a request used can be read from the
  // number it sends.
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i / IOP_AUD_ENTRY_SIZE);
  // A slot is two bytes, each an entry number. Slot 9 holds 4 at offset 18 and 12 at offset 19:
  // playing the slot uses the 12, while the set call with 0 uses the 4. The fill value 200 names
  // no entry, so slot 10 is empty.
  kf::bytes slots(256, 200);
  slots[2 * 9 + 1] = 12;
  slots[2 * 9] = 4;
  kf::reg_set(6208, entries);
  kf::reg_set(6209, slots);
  iop_aud_msg_play_slot(9);   // voice 1 when tag 3138 is missing
  EXPECT_EQ(g_host_blk.aud_msg[0], 12);
  EXPECT_EQ(kf::sim_rqsts(), std::vector<uint32_t>{40});   // play; 39 would stop it
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 26u);
  // The operation 0x801D goes out low byte first, followed by two 0xFF bytes, the message and the
  // voice. Playing thus reaches both the host block and the I/O process, while the set call below
  // is checked only as a message, 0x801E.
  EXPECT_EQ(kf::sends()[0].data, (kf::bytes{0x1D, 0x80, 0xFF, 0xFF, 12, 1}));

  kf::clear_sends();
  iop_aud_msg_set(9, 0, 7, 8);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].data, (kf::bytes{0x1E, 0x80, 0xFF, 0xFF, 4, 7, 8}));

  kf::clear_sends();
  iop_aud_msg_play_slot(10);   // slot 200: none
  iop_aud_msg_set(10, 1, 0, 0);
  // An empty slot sends nothing, but each call on it is logged.
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_aud_msg_intf 712", "iop_aud_msg_intf 785"}));
}

}  // namespace
