// The engine/airframe units' configuration products on the kernel test double, with I/O process
// C's engine/airframe region and its four commands played by the test between steps: the file
// loader's input numbers and digital inputs used as discretes, the walk over a model's boards,
// the whole chain with hardware register 1 and its waits, the messages to the unit, a silent or
// wrong unit, and the status texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_zok_cnfg.h"
#include "iop_zok_cnfg_ini_file_intf.h"
#include "iop_zok_intf.h"
#include "iop_zok_unit_rec.h"

namespace {

using kf::bytes;

enum : uint16_t { TAG_1 = 6006 };

// A message to the unit: {sub-id, payload}.
struct unit_msg {
  uint8_t sub;
  bytes payload;
};

class ZokCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    start_c();   // I/O process C's store: the unit's message packets
    start_b();
    rgn = kf::iop_build_region(IOP_ZOK_INTF_PATH, IOP_ZOK_INTF_SIZE);
    for (uint32_t u = 0; u < 3; ++u) memset(rgn + 48 * u, 0xFF, 48);
    stored = bytes(ZOK_REC_SIZE, 0);
    kf::reg_set(TAG_1, stored);
    kf::clear_sends();
  }
  void TearDown() override {
    iop_zok_reset_mapping2();
    iohub_fx::TearDown();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  // I/O process C's side: the commands since the last call change the region; the unit's
  // messages are collected.
  void deliver() {
    const auto& s = kf::sends();
    for (; seen < s.size(); ++seen) {
      const kf::sent& m = s[seen];
      if (m.to != IOP_TSK_C || m.data.size() < 5) continue;   // the commands carry one byte
      const uint16_t op = m.op();
      const uint8_t u = m.data[4];
      if (op == 0x8014) memset(rgn + 48 * u, 0xFF, 48);
      if (op == 0x8015) {
        memset(rgn + IOP_ZOK_ID_OFST + 8 * u, 0, 8);
        rgn[IOP_ZOK_ID_PRSNT_OFST + u] = 0;
      }
      if (op == 0x801A) memcpy(rgn + 48 * u, &m.data[8], 48);
      if (op == 0x801B) rgn[IOP_ZOK_ID_PRSNT_OFST + u] = 1;
      if (op == 0x8000 && utl_get_le16(&m.data[10]) == 198 + 2 * u) {
        const uint16_t len = utl_get_le16(&m.data[8]);
        const uint8_t* d = &m.data[16];
        if (len >= 4 && d[0] == 12) msgs.push_back({d[1], bytes(d + 4, d + len)});
      }
    }
  }
  uint8_t step(uint8_t prod) {
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    uint8_t v = 0;
    switch (r->state) {
      case CNFG_ST_APPLY: v = iop_zok_send(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len); break;
      case CNFG_ST_RQST: v = iop_zok_rqst(prod, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_WAIT: v = iop_zok_wait(prod, r->side, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_VERIFY: v = iop_zok_verify(prod, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_STORE: v = iop_zok_store(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len); break;
      default: break;
    }
    deliver();
    return v;
  }
  // Steps every dt ms until the chain ends (bounded); the states in order and WAIT's lengths.
  std::vector<uint8_t> run(uint8_t prod, uint32_t dt, std::vector<uint32_t>* waits = nullptr, int max = 20000) {
    std::vector<uint8_t> states;
    uint32_t wait_from = 0;
    for (int n = 0; n < max && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
      const uint8_t before = state();
      if (states.empty() || states.back() != before) states.push_back(before);
      step(prod);
      if (before != CNFG_ST_WAIT && state() == CNFG_ST_WAIT) wait_from = kf::ms();
      if (before == CNFG_ST_WAIT && state() != CNFG_ST_WAIT && waits) waits->push_back(kf::ms() - wait_from);
      kf::set_ms(kf::ms() + dt);
    }
    states.push_back(state());
    return states;
  }
  static std::string file(const std::string& text) {
    FILE* f = fopen(kf::host_path("/zok.ini").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return "/zok.ini";
  }
  static float f32(const uint8_t* p) {
    float v;
    memcpy(&v, p, 4);
    return v;
  }
  uint8_t* rgn = nullptr;
  size_t seen = 0;
  std::vector<unit_msg> msgs;
  bytes stored;
};

TEST_F(ZokCnfg, TheFileSetsInputNumbersAndTheDiscreteOfADigitalInput) {
  EXPECT_EQ(1237u, iop_zok_cnfg_ini_key_cnt());
  stored[0 * 44 + 1] = 1;    // MAIN_ANLG_1: input 1 stored
  stored[2 * 44 + 1] = 3;    // MAIN_ANLG_3: input 3 stored
  kf::reg_set(TAG_1, stored);
  const std::string f = file(
      "[ZOK_1.MAIN_ANLG_3]\r\ninpt_type=0\r\nsnsr_type=4\r\nparam_2=1.5\r\n"
      "[ZOK_1.MAIN_ANLG_2]\r\ninpt_type=7\r\n"
      "[ZOK_1.MAIN_DGTL_IN_2]\r\nsnsr_type=6\r\ninpt_type=9\r\ndscrt_type=1\r\nactive_high=1\r\n"
      "dbnc_time_actv=0.25\r\ndbnc_time_inactv=0.75\r\n"
      "[ZOK_1.ANNUNC_CNFG_CRC]\r\ncrc=4660\r\n");
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 12, 0, 11, sel, nullptr, 0);
  ASSERT_EQ(1, iop_zok_load(12, f.c_str()));
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  ASSERT_EQ(ZOK_REC_SIZE, r->data_len);
  EXPECT_TRUE(cnfg_mngr_get_all());
  const uint8_t* rec = r->data;
  EXPECT_EQ(0, rec[2 * 44 + 1]) << "inpt_type 0: no input";
  EXPECT_EQ(4, rec[2 * 44 + 2]);
  EXPECT_EQ(1.5f, f32(rec + 2 * 44 + 16));
  EXPECT_EQ(2, rec[1 * 44 + 1]) << "a nonzero value: the channel's input number";
  EXPECT_EQ(1, rec[0 * 44 + 1]) << "no key: the stored byte";
  const uint8_t* d = rec + 1048 + 36;   // MAIN_DGTL_IN_2
  EXPECT_EQ(6, d[2]);
  EXPECT_EQ(0, d[1]) << "a digital input in discrete mode has no input of its own";
  EXPECT_EQ(83, d[5]);
  EXPECT_EQ(1, d[6]);
  EXPECT_EQ(0.25f, f32(d + 8));
  EXPECT_EQ(0.75f, f32(d + 12));
  EXPECT_EQ(4660, utl_get_le16(rec + 3678));
  // A value that does not convert fails the load.
  cnfg_mngr_start_rqst(1, 12, 0, 11, sel, nullptr, 0);
  EXPECT_EQ(0, iop_zok_load(12, file("[ZOK_1.IO_B_ANLG_4]\r\nparam_1=abc\r\n").c_str()));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ(stored, kf::reg_get(TAG_1));
}

TEST_F(ZokCnfg, AModelsBoardsDecideTheChannelsWalked) {
  const struct {
    const char* model;
    uint32_t chnls;
    zok_item last;
  } MODELS[] = {{"ZOK 30", 34, {0, 7, 6}}, {"ZOK 31", 100, {1, 7, 27}}, {"ZOK 32", 145, {2, 7, 13}},
                {"UNKNOWN", 145, {2, 7, 13}}, {"XYZ 99", 145, {2, 7, 13}}};
  for (const auto& m : MODELS) {
    uint8_t boards[3];
    iop_zok_cnfg_model_boards(m.model, boards);
    zok_item it{};
    ASSERT_TRUE(iop_zok_cnfg_first_in(boards, &it));
    EXPECT_EQ(1, it.group) << "board 0 begins with its analog inputs";
    uint32_t n = 1;
    zok_item last = it;
    while (n < 500 && iop_zok_cnfg_next_in(boards, &it)) {
      last = it;
      ++n;
    }
    EXPECT_EQ(m.chnls, n) << m.model;
    EXPECT_EQ(m.last.board, last.board) << m.model;
    EXPECT_EQ(m.last.group, last.group) << m.model;
    EXPECT_EQ(m.last.index, last.index) << m.model;
  }
  uint8_t boards[3];
  iop_zok_cnfg_unit_boards(0, boards);
  EXPECT_EQ(2, boards[2]) << "a unit that reports no model counts as ZOK 32";
}

TEST_F(ZokCnfg, WithRegister1TheWholeChainVerifiesEveryChannelAndStoresTheRecord) {
  kf::reg_hw_set(1, 1);
  const std::string f = file(
      "[ZOK_1.MAIN_ANLG_1]\r\nsnsr_type=3\r\nupdt_rate=2\r\ngain_lvl=5\r\nbipolar=1\r\nparam_1=2.5\r\n"
      "[ZOK_1.MAIN_DGTL_IN_2]\r\nsnsr_type=6\r\nupdt_rate=3\r\nparam_1=9\r\ndscrt_type=1\r\nactive_high=1\r\n"
      "dbnc_time_actv=0.25\r\ndbnc_time_inactv=0.75\r\n"
      "[ZOK_1.MAIN_DGTL_IN_1]\r\nsnsr_type=2\r\nupdt_rate=1\r\nparam_3=4\r\n");
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 12, 0, 11, reinterpret_cast<const uint8_t*>(f.c_str()), nullptr, 0);
  ASSERT_EQ(1, iop_zok_load(12, f.c_str()));
  bytes loaded(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + ZOK_REC_SIZE);
  std::vector<uint32_t> waits;
  const std::vector<uint8_t> states = run(12, 5, &waits);
  EXPECT_EQ(CNFG_ST_DONE, states.back()) << "at " << int(cnfg_mngr_rgn_get()->item_sel[0]) << "/"
                                         << int(cnfg_mngr_rgn_get()->item_sel[1]) << "/"
                                         << int(cnfg_mngr_rgn_get()->item_sel[2]) << " type "
                                         << int(cnfg_mngr_rgn_get()->cnfg_type) << " retries " << cnfg_mngr_get_retries()
                                         << " states " << states.size();
  (void)sel;
  // Every channel of the three boards written once, then the identifier asked for.
  std::vector<uint8_t> writes;
  for (const unit_msg& m : msgs)
    if (m.sub == 2 || m.sub == 4 || m.sub == 6 || m.sub == 8) writes.push_back(m.payload[0]);
  EXPECT_EQ(145u, writes.size());
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(13, msgs.back().sub);
  // A wait after every write, and one after each first check that comes before the stand-in's
  // answer has gone through I/O process C; each just over 10 ms.
  EXPECT_EQ(2 * 145u + 1, waits.size());
  for (uint32_t w : waits) EXPECT_TRUE(w > 10 && w <= 15) << w;

  // The analog channel's message: channel 1, its bit word and floats.
  const unit_msg* anlg = nullptr;
  const unit_msg* dgtl2 = nullptr;
  const unit_msg* dscrt = nullptr;
  for (const unit_msg& m : msgs) {
    if (m.sub == 2 && m.payload[0] == 1 && !anlg) anlg = &m;
    if (m.sub == 8 && m.payload[0] == 2 && !dgtl2) dgtl2 = &m;
    if (m.sub == 6 && m.payload[0] == 7 && !dscrt) dscrt = &m;
  }
  ASSERT_TRUE(anlg && dgtl2 && dscrt);
  ASSERT_EQ(36u, anlg->payload.size());
  EXPECT_EQ(0x3000 | 0x200 | 0x50 | 0x1, utl_get_le16(&anlg->payload[2]));
  EXPECT_EQ(2.5f, f32(&anlg->payload[4]));
  // The digital input in discrete mode goes out as the empty digital record...
  ASSERT_EQ(35u, dgtl2->payload.size());
  EXPECT_EQ(0x52, dgtl2->payload[2]);
  for (uint32_t at = 3; at < 35; at += 4) EXPECT_EQ(0.0f, f32(&dgtl2->payload[at]));
  // ...and its discrete channel (board 0's discrete index 4, channel 7) carries its settings.
  ASSERT_EQ(12u, dscrt->payload.size());
  EXPECT_EQ(83, dscrt->payload[1]);
  EXPECT_EQ(1, dscrt->payload[2]);
  EXPECT_EQ(0.25f, f32(&dscrt->payload[4]));
  EXPECT_EQ(0.75f, f32(&dscrt->payload[8]));

  // The stored record is the loaded one with every channel's number in its byte 0.
  bytes want = loaded;
  uint8_t boards[3] = {0, 1, 2};
  zok_item it{};
  iop_zok_cnfg_first_in(boards, &it);
  do {
    uint8_t ch[1];
    iop_zok_cnfg_item_no(it.board, it.group, it.index, ch);
    // A discrete that stands for a digital input is stored only while that input is in
    // discrete mode (then in the input's bytes 4..15).
    static const uint8_t DGTL_FIRST[3] = {3, 20, 6};
    static const uint16_t DGTL_OFST[3] = {1048, 1960, 3388};
    if (it.group == 7 && it.index >= DGTL_FIRST[it.board]) {
      uint8_t* d = &want[DGTL_OFST[it.board] + 36 * (it.index - DGTL_FIRST[it.board])];
      if (d[2] == 6) d[4] = ch[0];
      continue;
    }
    iop_zok_cnfg_item_rec(want.data(), it)[0] = ch[0];
  } while (iop_zok_cnfg_next_in(boards, &it));
  bytes got = kf::reg_get(TAG_1);
  for (size_t i = 0; i < ZOK_OFS_ID && i < got.size(); ++i)
    if (want[i] != got[i]) {
      ADD_FAILURE() << "first difference at " << i;
      break;
    }
  EXPECT_EQ(bytes(want.begin(), want.begin() + ZOK_OFS_ID), bytes(got.begin(), got.begin() + ZOK_OFS_ID));
  EXPECT_EQ(6, got[1048 + 36 + 2]) << "the digital input stays in discrete mode in the store";
}

TEST_F(ZokCnfg, ASilentUnitFailsAChannelWriteAfterTenRetriesEachAfter1001Ms) {
  bytes rec(44, 0);
  rec[2] = 3;
  const uint8_t sel[3] = {0, 1, 4};   // board 0, analog in, index 4: channel 5
  cnfg_mngr_start_rqst(4, 12, 0, 5, sel, rec.data(), 44);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  std::vector<uint32_t> waits;
  EXPECT_EQ(CNFG_ST_FAILED, run(12, 1, &waits, 40000).back());
  EXPECT_EQ(11u, cnfg_mngr_get_retries());
  ASSERT_EQ(11u, waits.size()) << "the write's wait and ten retries";
  for (uint32_t w : waits) EXPECT_EQ(1001u, w);
  size_t asks = 0;
  for (const unit_msg& m : msgs) asks += m.sub == 9 && m.payload == bytes{5};
  EXPECT_EQ(11u, asks);
  EXPECT_EQ(stored, kf::reg_get(TAG_1));
}

TEST_F(ZokCnfg, AnEchoOfAnotherChannelOrKindOrWithANanIsNoAnswer) {
  bytes rec(36, 0);
  rec[2] = 2;
  const uint8_t sel[3] = {0, 6, 0};   // board 0, digital input 1: channel 1
  cnfg_mngr_start_rqst(4, 12, 0, 10, sel, rec.data(), 36);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  step(12);
  ASSERT_EQ(CNFG_ST_WAIT, state());
  auto echo = [this](uint8_t ch, uint8_t kind, float v) {
    memset(rgn, 0, 48);
    rgn[0] = ch;
    rgn[2] = 2;
    kf::put_f32(rgn, 8, v);
    rgn[44] = kind;
  };
  cnfg_mngr_set_state(CNFG_ST_RQST);
  echo(2, 2, 0.0f);   // another channel
  step(12);
  EXPECT_EQ(CNFG_ST_WAIT, state());
  cnfg_mngr_set_state(CNFG_ST_RQST);
  echo(1, 0, 0.0f);   // another kind
  step(12);
  EXPECT_EQ(CNFG_ST_WAIT, state());
  const size_t reps = reports("iop_zok_cnfg", 797).size();
  cnfg_mngr_set_state(CNFG_ST_RQST);
  echo(1, 2, NAN);
  step(12);
  EXPECT_EQ(CNFG_ST_WAIT, state());
  EXPECT_EQ(reps + 1, reports("iop_zok_cnfg", 797).size()) << "reported, not fatal";
  EXPECT_EQ(3u, cnfg_mngr_get_retries());
  // The very channel and kind: checked, verified and stored.
  cnfg_mngr_set_state(CNFG_ST_RQST);
  memset(rgn, 0, 48);
  rgn[0] = 1;
  rgn[2] = 2;
  rgn[44] = 2;
  step(12);
  EXPECT_EQ(CNFG_ST_VERIFY, state());
  step(12);
  EXPECT_EQ(CNFG_ST_STORE, state());
  step(12);
  EXPECT_EQ(CNFG_ST_DONE, state());
  const bytes got = kf::reg_get(TAG_1);
  ASSERT_EQ(ZOK_REC_SIZE, got.size());
  EXPECT_EQ(1, got[1048]);
  EXPECT_EQ(2, got[1048 + 2]);
  EXPECT_EQ(bytes(ZOK_REC_SIZE - 1048 - 36, 0), bytes(got.begin() + 1048 + 36, got.end())) << "only that channel";
}

TEST_F(ZokCnfg, StatusTextsAndRefusedSelections) {
  const struct {
    uint8_t prod, state;
    uint8_t sel[3];
    const char* text;
  } TEXTS[] = {
      {12, 1, {0, 1, 2}, "ZOK1: CONFIGURING ANALOG IN CHNL 3 ON BOARD ZOK MAIN"},
      {13, 2, {1, 5, 0}, "ZOK2: REQUESTING ANNUNCIATE CHNL 1A ON BOARD ZOK I/O A CONFIG"},
      {14, 3, {2, 7, 13}, "ZOK3: VERIFYING DISCRETE IN CHNL 14B ON BOARD ZOK I/O B CONFIG"},
      {12, 4, {1, 0, 3}, "ZOK1: CONFIGURING CURRENT MONITOR CHNL 4A ON BOARD ZOK I/O A "},
      {12, 7, {0, 0, 0}, "ZOK1: CONFIGURED"},
      {13, 8, {0, 0, 0}, "ZOK2: CONFIG FAILED"},
      {14, 9, {0, 0, 0}, "ZOK3: CONFIG CANCELLED"},
      {12, 10, {0, 0, 0}, "ZOK1: STORING CONFIG"},
      {12, 0, {0, 0, 0}, ""},
  };
  for (const auto& t : TEXTS) {
    char text[CNFG_MNGR_TEXT_SIZE];
    ASSERT_TRUE(iop_zok_status(t.prod, 0, 5, t.sel, t.state, text));
    EXPECT_STREQ(t.text, text);
  }
  char text[CNFG_MNGR_TEXT_SIZE];
  EXPECT_FALSE(iop_zok_status(12, 0, 5, nullptr, 5, text));
  // A channel beyond its group, a group without channels on the board, a group of another
  // cnfg_type, another product: FAILED, nothing sent, nothing fatal.
  const struct {
    uint8_t prod, ct;
    uint8_t sel[3];
  } BAD[] = {{12, 5, {0, 1, 10}}, {12, 5, {0, 0, 0}}, {12, 3, {0, 1, 0}}, {12, 5, {3, 1, 0}}, {15, 5, {0, 1, 0}},
             {12, 99, {0, 1, 0}}};
  bytes rec(44, 0);
  for (const auto& b : BAD) {
    cnfg_mngr_start_rqst(4, b.prod, 0, b.ct, b.sel, rec.data(), 44);
    cnfg_mngr_set_state(CNFG_ST_APPLY);
    EXPECT_EQ(0, iop_zok_send(b.prod, 0, b.ct, b.sel, rec.data(), 44));
    EXPECT_EQ(CNFG_ST_FAILED, state());
  }
  deliver();
  EXPECT_TRUE(msgs.empty());
  EXPECT_EQ(65u, iop_zok_cnfg_get_reg_item(3));
  EXPECT_EQ(6008u, iop_zok_cnfg_get_reg_item(2));
  const uint8_t whole[3] = {};
  cnfg_mngr_start_rqst(1, 12, 0, 11, whole, rec.data(), 44);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  EXPECT_EQ(0, iop_zok_send(12, 0, 11, whole, rec.data(), 44)) << "a whole record of another length";
}

}  // namespace
