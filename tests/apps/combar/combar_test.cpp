// The communication radio frequency bar on the kernel test double: its page and frame, the
// emergency frequency (message and key 43) with its hold time, the microphone selection and its
// tags, new standby values, and the key router and pre-filter.
#include <gtest/gtest.h>

#include <cstring>

#include "bar_test_env.h"
#include "cdp_com_bar.h"
#include "cdp_freq_intf.h"
#include "iohub_pkt_intf.h"
#include "utl_bytes.h"

namespace {

using namespace bar_test;

const bar_task BAR = {COM_BAR_TASK, cdp_com_bar_main, COM_BAR_PROC};

class ComBar : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(COM_BAR_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(1000);
    set_var32(VAR_LRU, LRU_PFD1);
    set_var32(VAR_LRUS, LRU_MFD1 | LRU_PFD1 | LRU_PFD2);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{538, 8}, {546, 8}, {539, 4}, {547, 4}, {540, 1}, {548, 1},
                                                    {552, 4}, {557, 4}}),
              nullptr);
    for (uint16_t id : {539, 547}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes(4, 0));
    radio(0, 127850);
    radio(1, 124300);
  }
  void TearDown() override { kf::reset(); }
  static void radio(uint32_t r, uint32_t khz) {
    kf::bytes b(8, 0);
    utl_put_le32(b.data() + 4, khz);
    kf::iop_store_pkt(kf::IOP_STORE_C, r ? 546 : 538, b);
  }
  static void mic_mode(uint8_t mode) { kf::iop_store_pkt(kf::IOP_STORE_C, 552, {mode, 0, 0, 0}); }
  static cdp_com_bar_data* d() { return cdp_com_bar_data_of(); }
};

TEST_F(ComBar, OpensItsPageWithTheFrameAndBothRadios) {
  BAR.start();
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(kf::proc_status(COM_BAR_PROC), 5u);
  EXPECT_EQ(BAR.ctx()->top->handler, cdp_com_bar_page);
  EXPECT_EQ(BAR.ctx()->tick_ms, 250);
  EXPECT_EQ(kf::wnd(BAR.ctx()->stg_wnd).ident, 41);
  EXPECT_EQ(+d()->frame.w, 268);
  EXPECT_EQ(+d()->frame.x, -1);
  EXPECT_EQ(+d()->frame.y, -2);
  EXPECT_EQ(d()->freq[0].active, 127850u);
  EXPECT_EQ(d()->freq[1].active, 124300u);
  EXPECT_EQ(d()->freq[0].standby, 118000u);
  EXPECT_EQ(+d()->freqs.f[0].x, -1);
  EXPECT_EQ(+d()->freqs.f[1].y, 26);
  EXPECT_EQ(uint32_t{d()->freqs.f[0].d.kind}, 0x2A4u);
}

// The emergency frequency on the selected radio: its active frequency becomes the standby; a
// second request leaves both as they are. The stored active shows for 1000 ms.
TEST_F(ComBar, EmergencyFrequencyOnTheSelectedRadioAndAgainUnchanged) {
  BAR.start();
  BAR.send(CDP_BAR_OP_EMRG);
  EXPECT_EQ(d()->freq[0].active, 121500u);
  EXPECT_EQ(d()->freq[0].standby, 127850u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_COM1, 1), 121500u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_COM1, 0), 127850u);
  EXPECT_NE(d()->hold_ms[0], 0u);
  BAR.send(CDP_BAR_OP_EMRG);
  EXPECT_EQ(d()->freq[0].active, 121500u);
  EXPECT_EQ(d()->freq[0].standby, 127850u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_COM1, 0), 127850u);
  EXPECT_EQ(d()->freq[1].active, 124300u) << "COM2 untouched";
  // The radio still reports its old frequency: the stored one shows during the hold time.
  kf::set_ms(1999);
  BAR.update();
  EXPECT_EQ(d()->freq[0].active, 121500u);
  kf::set_ms(2000);
  BAR.update();
  EXPECT_EQ(d()->hold_ms[0], 0u);
  EXPECT_EQ(d()->freq[0].active, 127850u) << "the radio's own report again";
}

TEST_F(ComBar, KeyFortyThreeTunesTheEmergencyFrequency) {
  BAR.start();
  kf::reg_set(COM_BAR_TAG_SEL1, {1});
  BAR.update();
  ASSERT_EQ(d()->sel, 1);
  BAR.key(43);
  EXPECT_EQ(d()->freq[1].active, 121500u);
  EXPECT_EQ(d()->freq[1].standby, 124300u);
  EXPECT_EQ(d()->freq[0].active, 127850u);
}

// Microphone modes: 1 and 6 COM1, 2 COM2, 4 by the control unit, others keep the selection;
// the selection goes to this side's tag.
TEST_F(ComBar, MicrophoneModeSelectsTheRadioAndWritesThisSidesTag) {
  const struct {
    uint32_t lru;
    uint8_t mode;
    uint8_t sel;
    uint32_t tag;
  } rows[] = {
      {LRU_PFD1, 2, 1, COM_BAR_TAG_SEL1}, {LRU_PFD2, 2, 1, COM_BAR_TAG_SEL2}, {LRU_PFD1, 6, 0, COM_BAR_TAG_SEL1},
      {LRU_PFD1, 4, 0, COM_BAR_TAG_SEL1}, {LRU_MFD1, 4, 1, COM_BAR_TAG_SEL1},
  };
  for (const auto& r : rows) {
    kf::reset();
    SetUp();
    set_var32(VAR_LRU, r.lru);
    BAR.start();
    mic_mode(r.mode);
    BAR.send(CDP_BAR_OP_MIC);
    EXPECT_EQ(d()->sel, r.sel) << r.lru << " mode " << int(r.mode);
    EXPECT_EQ(reg_u8(r.tag), r.sel) << r.lru << " mode " << int(r.mode);
  }
  // Another mode, or none available, keeps the selection.
  kf::reset();
  SetUp();
  BAR.start();
  mic_mode(2);
  BAR.send(CDP_BAR_OP_MIC);
  mic_mode(3);
  BAR.send(CDP_BAR_OP_MIC);
  EXPECT_EQ(d()->sel, 1);
}

TEST_F(ComBar, StandbyEqualToTheActiveOrNoValueOrOutOfRangeIsIgnored) {
  BAR.start();
  kf::reg_set(COM_BAR_TAG_SEL1, {1});
  BAR.update();
  const size_t logs = kf::logs().size();
  for (uint32_t v : {124300u, 0xFFFFu}) {
    BAR.send_u32(CDP_BAR_OP_COM_FREQ, v);
    EXPECT_EQ(d()->freq[1].standby, 118000u) << v;
    EXPECT_FALSE(kf::reg_has(3037)) << v;
  }
  EXPECT_EQ(kf::logs().size(), logs);
  BAR.send_u32(CDP_BAR_OP_COM_FREQ, 150000);
  EXPECT_FALSE(kf::reg_has(3037));
  EXPECT_EQ(kf::logs().size(), logs + 1);
  BAR.send_u32(CDP_BAR_OP_COM_FREQ, 119100);
  EXPECT_EQ(d()->freq[1].standby, 119100u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_COM2, 0), 119100u);
  EXPECT_EQ(cdp_freq_get_radio_freq(CDP_RADIO_COM1, 0), 118000u);
}

// A standby value addressed to another page is posted to the bar page.
TEST_F(ComBar, StandbyValueForAnotherPageReachesTheBar) {
  BAR.start();
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_BAR_OP_COM_FREQ;
  m.page = 0;
  const uint32_t v = 120000;
  memcpy(m.data, &v, sizeof v);
  kf::push_msg(COM_BAR_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  kf::post(COM_BAR_TASK, 0x2);
  EXPECT_EQ(d()->freq[0].standby, 120000u);
}

TEST_F(ComBar, SwapKeyChangesTheRadioAndLongPressCodesAreEnded) {
  BAR.start();
  BAR.key(37);
  EXPECT_EQ(d()->sel, 1);
  EXPECT_EQ(reg_u8(COM_BAR_TAG_SEL1), 1);
  BAR.key(0x4000 + 37);
  EXPECT_EQ(d()->sel, 1);
  BAR.key(37, 2);   // the second remote controller's keys are not enabled
  EXPECT_EQ(d()->sel, 1);
}

TEST_F(ComBar, UpdateSendsBothTuneStatusPacketsAgain) {
  kf::iop_store_pkt(kf::IOP_STORE_C, 540, {7});
  kf::iop_store_pkt(kf::IOP_STORE_C, 548, {9});
  BAR.start();
  kf::clear_sends();
  BAR.update();
  std::vector<std::pair<uint16_t, uint8_t>> sent;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_C && s.op() == IOP_MSG_PKT && s.data.size() > 16)
      sent.push_back({static_cast<uint16_t>(s.data[10] | s.data[11] << 8), s.data[16]});
  EXPECT_EQ(sent, (std::vector<std::pair<uint16_t, uint8_t>>{{540, 7}, {548, 9}}));
}

}  // namespace
