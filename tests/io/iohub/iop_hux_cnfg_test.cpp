// The audio panels' configuration products on the kernel test double, with I/O process C's
// packet store taking the panel's answers between steps: the lighting record, the whole chain
// with hardware register 1, answers that are too short or hold one half only, a silent panel,
// the configuration word and the status texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_hux_cnfg.h"
#include "iop_hux_cnfg_ini_file_intf.h"

namespace {

using kf::bytes;

enum : uint16_t { TAG_LGT_1 = 6099, TAG_LGT_2 = 6110, TAG_A_1 = 6105, TAG_B_1 = 6249, TAG_PXO_1 = 6118 };

struct panel_msg {
  uint16_t pkt;
  uint8_t id, sub;
  bytes payload;
};

class HuxCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    start_c();
    start_b();
    iop_hux_init();
    kf::reg_set(TAG_LGT_1, bytes(12, 0));
    kf::reg_set(TAG_LGT_2, bytes(12, 0));
    kf::reg_set(TAG_A_1, bytes(36, 0));
    kf::reg_set(TAG_B_1, bytes(32, 0));
    kf::clear_sends();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  // I/O process C's side: packet messages for the panels' answers go into its store; the
  // messages to the panels are collected.
  void deliver() {
    const auto& s = kf::sends();
    for (; seen < s.size(); ++seen) {
      const kf::sent& m = s[seen];
      if (m.to != IOP_TSK_C || m.op() != 0x8000) continue;
      const uint16_t id = utl_get_le16(&m.data[10]), len = utl_get_le16(&m.data[8]);
      if (id == 550 || id == 555) iop_hsdb_put_msg(iohub_c_ctx(), m.data.data());
      if ((id == 551 || id == 556) && len >= 4)
        msgs.push_back({id, m.data[16], m.data[17], bytes(m.data.begin() + 20, m.data.begin() + 16 + len)});
    }
  }
  // An answer as the panel sends it, of the given length.
  static void answer(uint16_t pkt, uint8_t sub, const uint8_t* half, size_t len = 38) {
    bytes a(len, 0);
    a[0] = 12;
    a[1] = sub;
    a[2] = 34;
    if (len > 4) a[4] = 32;
    for (size_t i = 0; i < 32 && 5 + i < len; ++i) a[5 + i] = half[i];
    if (len > 37) a[37] = 1;
    iop_hsdb_put_msg(iohub_c_ctx(), pkt_msg(pkt, a, 0, 1).data());
  }
  uint8_t step(uint8_t prod) {
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    uint8_t v = 0;
    switch (r->state) {
      case CNFG_ST_APPLY: v = iop_hux_apply(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len); break;
      case CNFG_ST_SEND: v = iop_hux_send(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len); break;
      case CNFG_ST_RQST: v = iop_hux_rqst(prod, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_WAIT: v = iop_hux_wait(prod, r->side, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_VERIFY: v = iop_hux_verify(prod, r->cnfg_type, r->item_sel); break;
      case CNFG_ST_STORE: v = iop_hux_store(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len); break;
      default: break;
    }
    deliver();
    return v;
  }
  std::vector<uint8_t> run(uint8_t prod, uint32_t dt, std::vector<uint32_t>* waits = nullptr) {
    std::vector<uint8_t> states;
    uint32_t from = 0;
    for (int n = 0; n < 40000 && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
      const uint8_t before = state();
      if (states.empty() || states.back() != before) states.push_back(before);
      step(prod);
      if (before != CNFG_ST_WAIT && state() == CNFG_ST_WAIT) from = kf::ms();
      if (before == CNFG_ST_WAIT && state() != CNFG_ST_WAIT && waits) waits->push_back(kf::ms() - from);
      kf::set_ms(kf::ms() + dt);
    }
    states.push_back(state());
    return states;
  }
  static std::string file(const std::string& text) {
    FILE* f = fopen(kf::host_path("/hux.ini").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return "/hux.ini";
  }
  // A block that passes the panel's checks: switches and small levels.
  static bytes block() {
    bytes b(64, 0);
    for (size_t i = 0; i < 64; ++i) b[i] = static_cast<uint8_t>((i * 7) % 2);
    return b;
  }
  size_t seen = 0;
  std::vector<panel_msg> msgs;
};

TEST_F(HuxCnfg, AFileWithOnlyLightingKeysWritesTheLightingRecordAndSendsNothing) {
  const struct {
    uint8_t prod;
    uint16_t tag;
    const char* prefix;
  } UNITS[] = {{8, TAG_LGT_1, "HUX_PIL."}, {9, TAG_LGT_2, "HUX_COPIL."}};
  for (const auto& u : UNITS) {
    const std::string f = file(std::string("[") + u.prefix + "BACKLIGHT]\r\nlighting_gain=-300\r\n[" + u.prefix +
                               "MARKER_BEACON]\r\nlighting_offset=12\r\n");
    const uint8_t sel[3] = {};
    cnfg_mngr_start_rqst(1, u.prod, 0, 11, sel, nullptr, 0);
    EXPECT_EQ(1, iop_hux_load(u.prod, f.c_str()));
    EXPECT_EQ(CNFG_ST_DONE, state());
    bytes want(12, 0);
    utl_put_le16(&want[2], static_cast<uint16_t>(-300));
    want[10] = 12;
    EXPECT_EQ(want, kf::reg_get(u.tag));
  }
  deliver();
  EXPECT_TRUE(msgs.empty());
  EXPECT_EQ(bytes(36, 0), kf::reg_get(TAG_A_1));
  // A bad value fails the load with nothing written.
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 8, 0, 11, sel, nullptr, 0);
  EXPECT_EQ(0, iop_hux_load(8, file("[HUX_PIL.BACKLIGHT]\r\nlighting_gain=1\r\n[HUX_PIL.HAIL_TONE]\r\nhail_vol=x\r\n").c_str()));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_NE(1, kf::reg_get(TAG_LGT_1)[2]);
}

TEST_F(HuxCnfg, WithRegister1TheLoadStoresTheBlockAndEndsWithoutTheWord) {
  kf::reg_hw_set(1, 1);
  bytes pxo(2428, 0);
  pxo[728] = 8;   // the integrated unit lists an audio panel on a port
  kf::reg_set(TAG_PXO_1, pxo);
  const std::string f = file("[HUX_PIL.HEADSET_VOLUME]\r\nmusic1_vol=-5\r\n[HUX_PIL.ANNUNCIATORS]\r\ndsbl_cabin=1\r\n"
                             "[HUX_PIL.CONFIG_INPUTS]\r\nis_orlenta_650=1\r\n");
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(1, 8, 0, 11, sel, nullptr, 0);
  ASSERT_EQ(1, iop_hux_load(8, f.c_str()));
  ASSERT_EQ(CNFG_ST_APPLY, state());
  bytes blk(64, 0);
  blk[0] = static_cast<uint8_t>(-5);
  blk[53] = 1;
  blk[54] = 1;
  EXPECT_EQ(blk, bytes(cnfg_mngr_rgn_get()->data, cnfg_mngr_rgn_get()->data + 64));
  // The stand-in's answer reaches I/O process C's store after the request that put it, so each
  // half is taken at the request after; the chain ends right after storing the block.
  std::vector<uint32_t> waits;
  const std::vector<uint8_t> states = run(8, 10, &waits);
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_VERIFY, CNFG_ST_STORE, CNFG_ST_DONE}),
            std::vector<uint8_t>(states.end() - 3, states.end()));
  EXPECT_EQ(4u, waits.size());
  for (uint32_t w : waits) EXPECT_EQ(510u, w);
  bytes a(36, 0), b(32, 0);
  memcpy(&a[4], blk.data(), 32);
  memcpy(b.data(), &blk[32], 32);
  EXPECT_EQ(a, kf::reg_get(TAG_A_1)) << "the word, then the first half";
  EXPECT_EQ(b, kf::reg_get(TAG_B_1));
  // Both halves went out with their length and flag; no word was asked for.
  ASSERT_GE(msgs.size(), 2u);
  EXPECT_EQ(23, msgs[0].sub);
  EXPECT_EQ(9, msgs[1].sub);
  bytes p(34, 0);
  p[0] = 32;
  memcpy(&p[1], blk.data(), 32);
  p[33] = 1;
  EXPECT_EQ(p, msgs[0].payload);
  for (const panel_msg& m : msgs) EXPECT_NE(58, m.id);
}

TEST_F(HuxCnfg, OneHalfOrAShortAnswerNeverVerifies) {
  const bytes blk = block();
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(4, 8, 0, 11, sel, blk.data(), 64);
  cnfg_mngr_set_state(CNFG_ST_SEND);
  ASSERT_EQ(1, step(8));
  // Only the first half answers.
  answer(550, 26, blk.data());
  cnfg_mngr_set_state(CNFG_ST_RQST);
  step(8);
  EXPECT_EQ(CNFG_ST_WAIT, state()) << "the first half is held, the second is asked for";
  cnfg_mngr_set_state(CNFG_ST_RQST);
  step(8);
  EXPECT_EQ(CNFG_ST_WAIT, state());
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  step(8);
  EXPECT_EQ(CNFG_ST_APPLY, state());
  // A second half in a packet of 37 bytes (its flag byte missing) is not taken; of 38 it is.
  answer(550, 12, blk.data() + 32, 37);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  step(8);
  EXPECT_EQ(CNFG_ST_WAIT, state());
  answer(550, 12, blk.data() + 32, 38);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  step(8);
  EXPECT_EQ(CNFG_ST_VERIFY, state());
  step(8);
  EXPECT_EQ(CNFG_ST_STORE, state());
  step(8);
  EXPECT_EQ(CNFG_ST_RQST, state()) << "without register 1 the configuration word follows";
  EXPECT_EQ(16, cnfg_mngr_rgn_get()->cnfg_type);
  EXPECT_EQ(6, cnfg_mngr_rgn_get()->action);
  // The word: answer 58/40, eight bytes, stored in front of the block.
  iop_hsdb_put_msg(iohub_c_ctx(), pkt_msg(550, {58, 40, 4, 0, 0x78, 0x56, 0x34, 0x12}, 0, 1).data());
  step(8);
  EXPECT_EQ(CNFG_ST_STORE, state());
  step(8);
  EXPECT_EQ(CNFG_ST_DONE, state());
  const bytes a = kf::reg_get(TAG_A_1);
  EXPECT_EQ(0x12345678u, utl_get_le32(&a[0]));
  EXPECT_EQ(bytes(blk.begin(), blk.begin() + 32), bytes(a.begin() + 4, a.end()));
}

TEST_F(HuxCnfg, ASilentPanelCostsOneRetryPerWaitAndFailsAfter25) {
  const bytes blk = block();
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(4, 9, 0, 11, sel, blk.data(), 64);
  cnfg_mngr_set_state(CNFG_ST_SEND);
  std::vector<uint32_t> waits;
  EXPECT_EQ(CNFG_ST_FAILED, run(9, 1, &waits).back());
  EXPECT_EQ(26u, waits.size()) << "the send's wait and 25 retries";
  for (uint32_t w : waits) EXPECT_EQ(501u, w);
  size_t asks = 0;
  for (const panel_msg& m : msgs) asks += m.pkt == 556 && (m.sub == 25 || m.sub == 11);
  EXPECT_EQ(26u, asks);
  EXPECT_EQ(bytes(36, 0), kf::reg_get(TAG_A_1));
}

TEST_F(HuxCnfg, StatusTextsAndOtherProducts) {
  const struct {
    uint8_t prod, state;
    const char* text;
  } TEXTS[] = {{8, 1, "CONFIGURING HUX #1"}, {9, 2, "REQUESTING HUX #2 CONFIG"}, {8, 3, "VERIFYING HUX #1 CONFIG"},
               {9, 6, "CONFIGURING HUX #2"}, {8, 7, "HUX #1 CONFIGURED"},        {9, 8, "HUX #2 CONFIG FAILED"},
               {8, 9, "HUX #1 CONFIG CANCELLED"}, {9, 10, "STORING HUX #2 CONFIG"}, {8, 0, ""}};
  for (const auto& t : TEXTS) {
    char text[CNFG_MNGR_TEXT_SIZE];
    ASSERT_TRUE(iop_hux_status(t.prod, 0, 11, nullptr, t.state, text));
    EXPECT_STREQ(t.text, text);
  }
  char text[CNFG_MNGR_TEXT_SIZE];
  EXPECT_FALSE(iop_hux_status(8, 0, 11, nullptr, 5, text));
  const size_t reps = reports("iop_hux_cnfg", 590).size();
  const uint8_t sel[3] = {};
  cnfg_mngr_start_rqst(4, 10, 0, 11, sel, nullptr, 0);
  EXPECT_EQ(0, iop_hux_apply(10, 0, 11, sel, nullptr, 0));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ(reps + 1, reports("iop_hux_cnfg", 590).size());
  EXPECT_EQ(0, iop_hux_apply(8, 0, 11, sel, block().data(), 63)) << "a block of another size";
  uint32_t n = 0;
  EXPECT_NE(nullptr, iop_hux_cnfg_ini_keys(1, false, &n));
  EXPECT_EQ(55u, n);
  EXPECT_STREQ("HUX_COPIL.CONFIG_INPUTS", iop_hux_cnfg_ini_keys(1, false, &n)[54].section);
  EXPECT_EQ(54, iop_hux_cnfg_ini_keys(1, false, &n)[54].offset);
}

}  // namespace
