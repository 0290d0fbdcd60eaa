// The remote keypad's and mode controller's configuration products on the kernel test double:
// the channel of each product, the whole chain from the text file to the stored record and CRC,
// requests to the unit on this display's port or relayed through the display that carries it,
// the read-back retries, the status texts and the relayed key records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_232_rmt_cnfg_prod.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "iop_unit_cnfg_utl.h"

namespace {
// Each write to a port is kept as one element, so a frame has to be written in a single call for
// frames() to decode it. The entries stay until SetUp or a test clears them.
std::vector<std::vector<uint8_t>> g_put[IOP_232_PORTS];
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  // The bytes are copied, so the sender may reuse its buffer after the call. Writes to a port
  // number out of range are dropped but still return 0.
  const uint8_t* d = static_cast<const uint8_t*>(data);
  if (port < IOP_232_PORTS) g_put[port].emplace_back(d, d + length);
  return 0;
}
// Nothing arrives over the serial line in these tests; the unit's answers are handed in through
// iop_232_rmt_act_put and iop_232_rmt_crc_put.
extern "C" int32_t HWM_pvg_get_uart(uint32_t, void*, int32_t) { return 0; }
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}

namespace {

using kf::bytes;

enum : uint16_t { TAG_MFD1 = 6096, TAG_PFD1 = 6095, TAG_PFD2 = 6097 };

// The frames written to a port as {id, data}.
std::vector<std::pair<uint16_t, bytes>> frames(uint32_t port) {
  std::vector<std::pair<uint16_t, bytes>> v;
  for (const auto& w : g_put[port]) {
    bytes u;
    // The loop leaves out the first byte and the last two, which frame the message.
    for (size_t i = 1; i + 2 < w.size(); ++i) {
      u.push_back(w[i]);
      // From the third byte after the start on, a 0x10 is sent twice and its copy is skipped here:
      // 10 10 05 on the line becomes 10 05. The two id bytes before that are taken as they are.
      if (i >= 3 && w[i] == 0x10) ++i;
    }
    if (u.size() < 4) continue;
    // The id is read with its high byte first but the length with its low byte first: 2C 00 means
    // 44 data bytes.
    const size_t len = u[2] | u[3] << 8;
    // A frame cut short is left out of the result, so the tests notice it as a missing frame.
    if (u.size() < 4 + len) continue;
    v.push_back({static_cast<uint16_t>(u[0] << 8 | u[1]), bytes(u.begin() + 4, u.begin() + 4 + static_cast<long>(len))});
  }
  return v;
}

class RmtCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    for (auto& p : g_put) p.clear();
    iop_232_rmt_key_init();
    kf::set_msg_size(7, 10);   // the key task's queue takes 10 bytes of the 20 the sender fills
    hsdb_ctx* c = start_b();
    enable(c, {32, 33, 34, 35, 37, 38, 39, 41});
    // With no link on any display's ports, no display carries the unit until a test calls links()
    // itself.
    for (uint16_t t : {TAG_MFD1, TAG_PFD1, TAG_PFD2}) links(t, 0, 0);
    iop_232_rmt_reset(RMT_LNK_FYB);
    // The logs are cleared last, so messages caused by the set-up do not count in a test.
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  static void links(uint16_t tag, uint8_t port0, uint8_t port1) {
    bytes r(24, 0);
    // In the 24-byte record byte 12 holds the link of port 0 and byte 16 that of port 1.
    r[12] = port0;
    r[16] = port1;
    kf::reg_set(tag, r);
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  static std::string file(const std::string& text) {
    FILE* f = fopen(kf::host_path("/rmt.ini").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    // The file is written under the host's path, but the caller gets the path as the loader has to
    // be given it.
    return "/rmt.ini";
  }
  // The relay messages put on the bus as {destination mask, 50 bytes}.
  static std::vector<std::pair<uint32_t, bytes>> relays() {
    std::vector<std::pair<uint32_t, bytes>> v;
    // A relay frame has 8 header bytes and a 50-byte message, hence at least 58.
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (f.data.size() >= 58 && utl_get_le16(&f.data[0]) == RMT_INST_TX) v.push_back({f.mask, bytes(f.data.begin() + 8, f.data.begin() + 58)});
    return v;
  }
  // Runs the operation of the manager's current state as the manager would.
  static uint8_t step(uint8_t prod) {
    // The data come from the manager's region, so a step sees what the load or an earlier step
    // left there.
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    const uint8_t sel[3] = {};
    switch (r->state) {
      case CNFG_ST_APPLY: return iop_232_rmt_send(prod, r->side, r->cnfg_type, sel, r->data, r->data_len);
      case CNFG_ST_RQST: return iop_232_rmt_rqst(prod, r->cnfg_type, sel);
      case CNFG_ST_WAIT: return iop_232_rmt_wait(prod, r->side, r->cnfg_type, sel);
      case CNFG_ST_VERIFY: return iop_232_rmt_verify(prod, r->cnfg_type, sel);
      case CNFG_ST_STORE: return iop_232_rmt_store(prod, r->side, r->cnfg_type, sel, r->data, r->data_len);
      default: return 0;
    }
  }
};

TEST_F(RmtCnfg, TheChainFromTheFileStoresTheRecordAndItsCrc) {
  links(TAG_MFD1, RMT_LNK_FYB, 0);
  const std::string f = file("[FYB.ANNUN]\nresp_time=3\nannun_min=300\nx_4=100\n[FYB.BKLGT]\nsource=2\novrd_y_4=90\n");
  ASSERT_EQ(1, iop_232_rmt_load(20, f.c_str()));
  ASSERT_EQ(CNFG_ST_APPLY, state());
  // Both sections of the file fill one 44-byte record, and settings that the file does not name
  // stay 0.
  bytes want(44, 0);
  want[1] = 3;
  want[5] = 2;
  want[14] = 100;
  want[39] = 90;
  // annun_min takes two bytes, low one first: 300 is 0x012C, so byte 40 is 0x2C and byte 41 is
  // 0x01.
  want[40] = 300 & 0xFF;
  want[41] = 300 >> 8;
  EXPECT_EQ(11, cnfg_mngr_rgn_get()->cnfg_type);
  EXPECT_EQ(want, bytes(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + 44));

  std::vector<uint8_t> states;
  std::vector<uint16_t> sent_ids;
  // The limit of 40 rounds turns a chain that hangs in one state into a failed comparison instead
  // of an endless loop.
  for (int n = 0; n < 40 && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
    const uint8_t st = state();
    // Repeated rounds in one state are noted once, so the expected list does not depend on how
    // many rounds a wait takes.
    if (states.empty() || states.back() != st) states.push_back(st);
    // Emptying the port before the step leaves just this step's frames to answer.
    g_put[0].clear();
    step(20);
    for (auto& fr : frames(0)) {
      sent_ids.push_back(fr.first);
      // The unit answers what it was asked: its record and its CRC.
      if (fr.first == RMT_ID_CNFG_SET) {
        EXPECT_EQ(want, fr.second);
      }
      if (fr.first == RMT_ID_CNFG_RQST) {
        EXPECT_TRUE(fr.second.empty()) << "a local request carries no data";
        iop_232_rmt_act_put(0, want.data());
      }
      if (fr.first == RMT_ID_CRC_RQST) iop_232_rmt_crc_put(0, 0xA1B2C3D4);
    }
    // The clock moves 60 ms per round, as waits measured in time would otherwise not end.
    kf::set_ms(kf::ms() + 60);
  }
  states.push_back(state());
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_RQST, CNFG_ST_WAIT, CNFG_ST_VERIFY, CNFG_ST_STORE,
                                  CNFG_ST_RQST, CNFG_ST_WAIT, CNFG_ST_STORE, CNFG_ST_DONE}),
            states);
  // Each id appears once, so the chain got through without a retry.
  EXPECT_EQ((std::vector<uint16_t>{RMT_ID_CNFG_SET, RMT_ID_CNFG_RQST, RMT_ID_CRC_RQST}), sent_ids);
  bytes item = want;
  // The stored item is the 44-byte record followed by the reported CRC, low byte first, 48 bytes
  // together.
  for (uint8_t b : {0xD4, 0xC3, 0xB2, 0xA1}) item.push_back(b);
  EXPECT_EQ(item, kf::reg_get(6201));
  EXPECT_EQ(0, sts(iohub_b_ctx(), 35).valid) << "the CRC packet is invalidated once stored";
}

TEST_F(RmtCnfg, AFocusKeypadMakesProduct20UseChannel2) {
  links(TAG_MFD1, RMT_LNK_FYB_FOCUS, 0);
  kf::reg_set(6201, bytes(48, 7));
  const uint8_t sel[3] = {};
  // Null data with length 0 makes the send fall back on the stored item. Its last 4 bytes hold the
  // CRC and are not sent, which leaves 44.
  ASSERT_EQ(1, iop_232_rmt_send(20, 0, 11, sel, nullptr, 0));
  auto fr = frames(0);
  ASSERT_EQ(1u, fr.size());
  EXPECT_EQ(bytes(44, 7), fr[0].second) << "the stored record is sent when no data comes";
  EXPECT_EQ(0u, iop_232_rmt_port());
  // The keypad's reports arrive on the same packets, 34 and 35.
  iop_232_rmt_act_put(2, bytes(44, 7).data());
  // The state is set by hand to get straight to the comparison of the sent record with the
  // reported one.
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(1, iop_232_rmt_verify(20, 11, sel));
  EXPECT_EQ(CNFG_ST_STORE, state());
}

TEST_F(RmtCnfg, ARequestToAnotherDisplaysUnitIsRelayedWith44ZeroBytes) {
  links(TAG_PFD1, 0, RMT_LNK_TRV);
  kf::hsdb_set_online(1);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{81, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_D, 81, {0, 2, 0, 0});
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 21, 0, 11, sel, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  ASSERT_EQ(1, iop_232_rmt_rqst(21, 11, sel));
  EXPECT_EQ(1u, iop_232_rmt_dest());
  // The link stands on PFD 1's second port, so destination and port are both 1.
  EXPECT_EQ(1u, iop_232_rmt_port());
  auto r = relays();
  ASSERT_EQ(1u, r.size());
  EXPECT_EQ(1u, r[0].first);
  bytes want(50, 0);
  want[0] = 12;
  want[1] = 2;
  // Byte 48 names the kind of link. The receiving display looks for it among its own ports, which
  // is how the message finds port 1 on PFD 1 and no port on the MFD.
  want[48] = RMT_LNK_TRV;
  EXPECT_EQ(want, r[0].second);

  // On PFD 1 the relay message goes out on its port 1 with the 44 bytes.
  set_unit(1);
  // The message is first stored as packet data because the handler gets just the packet id and
  // reads the contents from there.
  iohub_b_hsdb_send_pkt(RMT_INST_TX, want.data(), 1, 50, 1);
  iop_232_rmt_inst_rx(RMT_INST_TX);
  auto fr = frames(1);
  ASSERT_EQ(1u, fr.size());
  EXPECT_EQ(RMT_ID_CNFG_RQST, fr[0].first);
  EXPECT_EQ(bytes(44, 0), fr[0].second);
  // A display without the unit does not talk to a port for it.
  set_unit(4);
  // PFD 1's frame is removed first, as it would otherwise be taken for one that this display sent.
  g_put[1].clear();
  iop_232_rmt_inst_rx(RMT_INST_TX);
  EXPECT_TRUE(frames(0).empty());
  EXPECT_TRUE(frames(1).empty());
}

TEST_F(RmtCnfg, WithoutAnyDisplayCarryingTheUnitRequestsFailUnlessHardwareRegister1Is1) {
  const uint8_t sel[3] = {};
  bytes rec(48, 0);
  rec[3] = 9;
  // The CRC sits behind the 44 record bytes; the last check of this test expects it back.
  utl_put_le32(&rec[44], 0x01020304);
  kf::reg_set(6201, rec);
  // No display has a link for the unit, so there is neither a port to write to nor a display to
  // relay to.
  EXPECT_EQ(0, iop_232_rmt_rqst(20, 11, sel));
  EXPECT_EQ(0, iop_232_rmt_send(20, 0, 11, sel, nullptr, 0));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  kf::reg_hw_set(1, 1);
  EXPECT_EQ(1, iop_232_rmt_send(20, 0, 11, sel, nullptr, 0));
  EXPECT_EQ(CNFG_ST_WAIT, state());
  // This asks for type 16 and not 11. No unit answers, yet the reported CRC is there right after
  // the call.
  EXPECT_EQ(1, iop_232_rmt_rqst(20, 16, sel));
  uint8_t crc[4] = {};
  ASSERT_TRUE(iop_232_rmt_get_rprtd_crc(0, crc));
  EXPECT_EQ(0x01020304u, utl_get_le32(crc)) << "the module reports the stored CRC itself";
}

TEST_F(RmtCnfg, AReadBackThatDiffersIsRetriedTenTimesThenFails) {
  links(TAG_MFD1, RMT_LNK_FYB, 0);
  const uint8_t sel[3] = {};
  bytes sent(44, 5);
  ASSERT_EQ(1, iop_232_rmt_send(20, 0, 11, sel, sent.data(), 44));
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_EQ(0, iop_232_rmt_verify(20, 11, sel));
  EXPECT_EQ(CNFG_ST_RQST, state()) << "nothing reported yet";
  bytes other = sent;
  // The difference sits in the last of the 44 bytes, so a comparison that stops early would miss
  // it.
  other[43] = 6;
  iop_232_rmt_act_put(0, other.data());
  EXPECT_EQ(0, iop_232_rmt_verify(20, 11, sel));
  // A report that differs leads back to sending the record, whereas a missing report only leads to
  // asking again.
  EXPECT_EQ(CNFG_ST_APPLY, state());
  // The two calls above count as tries as well, so these eight make ten.
  for (int i = 0; i < 8; ++i) iop_232_rmt_verify(20, 11, sel);
  EXPECT_EQ(CNFG_ST_FAILED, state()) << "ten tries";
}

TEST_F(RmtCnfg, LoadsWithoutKeysOrWithABadValueFail) {
  // The first text has no section for product 20's family, and the second has a value that is no
  // number.
  for (const char* text : {"[TRV.ANNUN]\nsource=1\n", "[FYB.ANNUN]\nsource=many\n"}) {
    const std::string f = file(text);
    EXPECT_EQ(0, iop_232_rmt_load(20, f.c_str())) << text;
    EXPECT_EQ(CNFG_ST_FAILED, state());
  }
  EXPECT_EQ(0, iop_232_rmt_load(3, file("[FYB.ANNUN]\nsource=1\n").c_str())) << "no channel";
}

TEST_F(RmtCnfg, ARelayedKeyRecordReachesTheKeyPath) {
  bytes m(50, 0);
  m[0] = 120;
  m[1] = 1;
  utl_put_le16(&m[2], 4);
  // The value 29 in bytes 4 and 5 is what has to turn up again at bytes 2 and 3 of the message to
  // task 7.
  utl_put_le16(&m[4], 29);
  m[7] = 1;
  m[48] = RMT_LNK_FYB;
  iohub_b_hsdb_send_pkt(RMT_PKT_INST_RX, m.data(), 1, 50, 1);
  iop_232_rmt_inst_rx(RMT_PKT_INST_RX);
  size_t keys = 0;
  // The destination and the key value both have to match, so other messages sent on the way do not
  // count.
  for (const kf::sent& s : kf::sends()) keys += s.to == 7 && utl_get_le16(&s.data[2]) == 29;
  EXPECT_EQ(1u, keys);
  EXPECT_TRUE(relays().empty()) << "a relayed key is not relayed again";
}

TEST_F(RmtCnfg, StatusTextsNameTheProductsFamily) {
  const uint8_t sel[3] = {};
  struct {
    uint8_t prod, state;
    bool ok;
    const char* text;
  } cases[] = {
      {20, 1, true, "CONFIGURING FYB"},      {20, 2, true, "REQUESTING FYB CONFIG"},
      {20, 3, true, "VERIFYING FYB CONFIG"}, {20, 6, true, "CONFIGURING FYB"},
      {20, 7, true, "FYB CONFIGURED"},       {20, 8, true, "FYB CONFIG FAILED"},
      {20, 9, true, "FYB CONFIG CANCELLED"}, {20, 10, true, "STORING FYB CONFIG"},
      {21, 7, true, "TRV CONFIGURED"},       {21, 4, true, "CONFIGURING TRV"},
      {20, 0, true, ""},                     {20, 5, false, ""},
      {20, 11, false, ""},                   {3, 7, true, ""},
  };
  for (const auto& c : cases) {
    char text[CNFG_MNGR_TEXT_SIZE];
    // The buffer is filled with x up to a final 0, so a match shows that the function wrote the
    // text and its end itself. An expected empty text fails if the buffer was left untouched.
    memset(text, 'x', sizeof text);
    text[sizeof text - 1] = 0;
    const bool ok = iop_232_rmt_status(c.prod, 0, 0, sel, c.state, text);
    // The braces turn the uint8_t values into int, which prints them as numbers and not as
    // characters.
    EXPECT_EQ(c.ok, ok) << int{c.prod} << " " << int{c.state};
    // When the function returns false the text is not checked, so the empty strings in those cases
    // are placeholders.
    if (ok) {
      EXPECT_STREQ(c.text, text);
    }
  }
  // With a focus keypad configured product 20 uses channel 2: the same texts.
  links(TAG_PFD1, 0, RMT_LNK_FYB_FOCUS);
  char text[CNFG_MNGR_TEXT_SIZE];
  ASSERT_TRUE(iop_232_rmt_status(20, 0, 0, sel, 7, text));
  EXPECT_STREQ("FYB CONFIGURED", text);
}

TEST_F(RmtCnfg, ResetClearsTheReportedCrcOfTheLinksChannel) {
  uint8_t b[4] = {1, 2, 3, 4};
  // Packet 39 gets a value first, so the checks after the reset see a change and not the state it
  // started in.
  iohub_b_hsdb_send_pkt(39, b, 0, 4, 1);
  iop_232_rmt_reset(RMT_LNK_TRV);
  EXPECT_EQ(0, sts(iohub_b_ctx(), 39).valid);
  // The bytes have to be zero as well as marked invalid, so a reader that skips the valid flag
  // does not find the old CRC.
  EXPECT_EQ(0, memcmp(data(iohub_b_ctx(), 39), "\0\0\0\0", 4));
}


}  // namespace
