// COM SETUP on the kernel test double: the frequency steps of both spacings, the calibration
// values shown at open straight from the COM's packet, the tune-and-ask handshake, a calibration
// write enabling STORE only on the store frequencies, and the in-air lockout.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_int.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cdp_freq_intf.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_fixture.h"
#include "iohub_pkt_intf.h"

namespace {

// Pushes keys and messages at the page and judges it by the packets it sends to I/O process C and
// by its own data block. report() and cal() play the COM's side of the exchange, and sent() reads
// back the page's side. SetUp fills the store and the spacing setting first, because the page
// takes its starting values from them while it opens. After a change in what the COM reports, a
// test calls update() before it looks at the result. Sent packets pile up over a whole test, so
// counts and indexes into sent() include the earlier steps.
enum : uint32_t { ROW_COM = 24, TAG_SPACING = 3024 };
enum : uint16_t { PKT_CAL = 534, PKT_CAL_TX = 535, PKT_CMND = 537, PKT_DATA = 538, PKT_TUNE = 539, PKT_TUNE_STS = 540 };

TEST(PxoComSteps, MegahertzAndChannelsWrap) {
  // A MHz step keeps the kHz part and wraps over the 19 values 118 to 136: 136975 plus one gives
  // 118975, 118005 minus one gives 136005, and 19 steps from 127500 come back to 127500.
  const struct {
    uint32_t khz;
    int32_t steps;
    uint32_t want;
  } mhz[] = {{118000, 1, 119000}, {136975, 1, 118975}, {118005, -1, 136005}, {127500, 19, 127500}};
  for (const auto& c : mhz) EXPECT_EQ(cfg_pxo_com_step_mhz(c.khz, c.steps), c.want) << c.khz << " " << c.steps;
  // A kHz step keeps the MHz part. At spacing 1 (25 kHz) an off-grid 118010 goes up to 118025, and
  // 118975 wraps to 118000. At spacing 0 the step from 118015 skips 118020 and lands on 118025.
  // Started from 118020 itself, a step gives 118005, the same as from 118000.
  const struct {
    uint32_t khz;
    int32_t steps;
    uint32_t spacing, want;
  } khz[] = {{118000, 1, 1, 118025}, {118975, 1, 1, 118000}, {118000, -1, 1, 118975}, {118010, 1, 1, 118025},
             {118000, 1, 0, 118005}, {118015, 1, 0, 118025}, {118025, -1, 0, 118015}, {118000, -1, 0, 118990},
             {127005, 1, 0, 127010}, {118020, 1, 0, 118005}};
  for (const auto& c : khz)
    EXPECT_EQ(cfg_pxo_com_step_khz(c.khz, c.steps, c.spacing), c.want) << c.khz << " " << c.steps << " " << c.spacing;
  // The accepted values are three pairs 5 kHz apart, so either spacing's form of a store frequency
  // counts: 127000 and 127005 pass, 127010 does not.
  for (uint32_t f : {118000u, 118005u, 127000u, 127005u, 136975u, 136980u}) EXPECT_TRUE(cfg_pxo_com_store_freq(f)) << f;
  for (uint32_t f : {127010u, 118025u, 0u, 0xFFFFu}) EXPECT_FALSE(cfg_pxo_com_store_freq(f)) << f;
}

class CfgPxoCom : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{PKT_CAL, 13}, {PKT_CAL_TX, 13}, {PKT_CMND, 1}, {PKT_DATA, 8},
                                                    {PKT_TUNE, 4}, {PKT_TUNE_STS, 1}, {542, 13}, {546, 8}, {548, 1}}),
              nullptr);
    // The packets that go out at their stored size, as I/O process C has them.
    for (const auto& p : {std::pair<uint16_t, size_t>{PKT_CAL_TX, 13}, {PKT_CMND, 1}, {PKT_TUNE, 4}, {PKT_TUNE_STS, 1}, {548, 1}})
      kf::iop_store_pkt(kf::IOP_STORE_C, p.first, kf::bytes(p.second, 0));
    // Must precede open(), since the page reads the spacing then; 1 in this byte means 25 kHz.
    kf::reg_set(TAG_SPACING, kf::bytes{0});   // 8.33 kHz
    report(127005);
    cal(10, 20, 30, 40);
  }
  // The frequency in kHz stands at byte 4 of the 8-byte packet, in the host's byte order. The page
  // takes a frequency of 0 as no status.
  static void report(uint32_t khz) {
    kf::bytes b(8, 0);
    memcpy(&b[4], &khz, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, PKT_DATA, b);
  }
  // Bytes 4, 6, 9 and 10 become cal[0] to cal[3] of the page, so the four arguments come back in
  // that order.
  static void cal(uint8_t sq250, uint8_t sq833, uint8_t side, uint8_t mic) {
    kf::bytes b(13, 0);
    b[4] = sq250;
    b[6] = sq833;
    b[9] = side;
    b[10] = mic;
    kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CAL, b);
  }
  cfg_pxo_com_data* d() const { return data<cfg_pxo_com_data>(); }
  // The packets this page sent to I/O process C, in order, with their first 13 data bytes (a
  // packet of the store's own size carries no length).
  static std::vector<std::pair<uint16_t, kf::bytes>> sent(uint16_t id) {
    std::vector<std::pair<uint16_t, kf::bytes>> out;
    for (const kf::sent& s : kf::sends()) {
      if (s.op() != IOP_MSG_PKT) continue;
      iop_pkt_msg m;
      memset(&m, 0, sizeof m);
      // A sent message may be shorter than iop_pkt_msg. The copy is bounded by its size and the
      // struct cleared first, so data bytes that were not sent read as 0.
      memcpy(&m, s.data.data(), std::min(sizeof m, s.data.size()));
      if (m.id == id) out.push_back({m.id, kf::bytes(m.data, m.data + 13)});
    }
    return out;
  }
  static void air() {
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {}), nullptr);
  }
};

TEST_F(CfgPxoCom, AtOpenTheValuesComeFromTheComWithoutCommand33) {
  open(ROW_COM);
  EXPECT_EQ(d()->freq, 127005u);
  EXPECT_STREQ(d()->mhz_txt, "127");
  EXPECT_STREQ(d()->khz_txt, "005");
  EXPECT_EQ(d()->spacing, CFG_PXO_COM_SPC_833);
  const int32_t want[4] = {10, 20, 30, 40};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d()->cal[i], want[i]) << i;
  // Flag 3 marks the calibration fields as usable; the next test sees 2 while the values are
  // awaited.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(page->fld_flags[CFG_PXO_COM_FLD_CAL + i], 3) << i;
  EXPECT_TRUE(sent(PKT_CMND).empty());
  ASSERT_FALSE(sent(PKT_TUNE_STS).empty()) << "the tune status TRUE at every refresh";
  EXPECT_EQ(sent(PKT_TUNE_STS).back().second[0], 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1) << "nothing changed: no STORE";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoCom, ATuningWaitsForTheComThenAsksForItsValues) {
  open(ROW_COM);
  page->fld_sel = CFG_PXO_COM_FLD_KHZ;
  key(CDP_KEY_FMS_VAL, 1);
  const auto tunes = sent(PKT_TUNE);
  ASSERT_EQ(tunes.size(), 1u);
  uint32_t khz = 0;
  memcpy(&khz, tunes[0].second.data(), 4);
  EXPECT_EQ(khz, 127010u);
  EXPECT_EQ(d()->last_tuned, 127010u);
  update();   // the COM still reports 127.005: its values are not asked for yet
  EXPECT_EQ(d()->freq, 127005u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(page->fld_flags[CFG_PXO_COM_FLD_CAL + i], 2) << i;
  EXPECT_TRUE(sent(PKT_CMND).empty());
  // The reported frequency now equals last_tuned, which releases the request for the values,
  // command 33.
  report(127010);
  update();
  ASSERT_EQ(sent(PKT_CMND).size(), 1u);
  EXPECT_EQ(sent(PKT_CMND)[0].second[0], 33);
  cal(1, 2, 3, 4);
  update();
  EXPECT_EQ(d()->cal[2], 3);
  EXPECT_EQ(sent(PKT_CMND).size(), 1u) << "asked once";
  // The MHz part wraps within 118..136.
  page->fld_sel = CFG_PXO_COM_FLD_MHZ;
  // 127 plus 10 is 137, one past 136, so it wraps to 118 and the 010 stays.
  key(CDP_KEY_FMS_VAL, 10);
  memcpy(&khz, sent(PKT_TUNE).back().second.data(), 4);
  EXPECT_EQ(khz, 118010u);
}

TEST_F(CfgPxoCom, ACalibrationChangeEnablesStoreOnlyOnAStoreFrequency) {
  open(ROW_COM);
  page->fld_sel = CFG_PXO_COM_FLD_CAL + 2;   // "SIDETONE"
  key(CDP_KEY_FMS_VAL, 1);
  key(CDP_KEY_ENT);
  // The write carries the whole calibration record: byte 9 is the 30 from cal() plus one step,
  // while byte 4 keeps its 10.
  const auto w = sent(PKT_CAL_TX);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].second[4], 10);
  EXPECT_EQ(w[0].second[9], 31) << "the new SIDETONE";
  EXPECT_TRUE(d()->changed);
  update();
  update();
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 0) << "127.005 is a store frequency";
  softkey(0);
  ASSERT_EQ(sent(PKT_CMND).size(), 2u) << "command 33 of the handshake, then 34";
  EXPECT_EQ(sent(PKT_CMND)[1].second[0], 34);
  EXPECT_FALSE(d()->changed);

  // At 127.010 the same change leaves STORE not selectable.
  report(127010);
  // With the field and the remembered tuning cleared, the page meets 127010 without an earlier
  // tuning to compare it with.
  page->fld_sel = CDP_FLD_NONE;
  d()->last_tuned = CFG_PXO_COM_NONE;
  update();
  update();
  page->fld_sel = CFG_PXO_COM_FLD_CAL + 2;
  key(CDP_KEY_FMS_VAL, 1);
  key(CDP_KEY_ENT);
  // The change is pending here too, so the greyed STORE below can come from the frequency alone.
  ASSERT_TRUE(d()->changed);
  update();
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1);
  const size_t cmds = sent(PKT_CMND).size();
  softkey(0);
  EXPECT_EQ(sent(PKT_CMND).size(), cmds);
}

TEST_F(CfgPxoCom, InTheAirNothingIsTunedWrittenOrStored) {
  open(ROW_COM);
  // A pending change gives STORE something to send, so its silence below is due to the lockout.
  d()->changed = 1;
  // Builds the store again with the four one-byte packets that, stored as 0, put the lockout in
  // force once it is enabled. The COM's frequency and calibration are then supplied anew, so a
  // refusal cannot be put down to a silent COM.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{PKT_CAL, 13}, {PKT_CAL_TX, 13}, {PKT_CMND, 1}, {PKT_DATA, 8},
                                                  {PKT_TUNE, 4}, {PKT_TUNE_STS, 1}, {394, 1}, {395, 1}, {675, 1}, {676, 1}}),
            nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  for (const auto& p : {std::pair<uint16_t, size_t>{PKT_CAL_TX, 13}, {PKT_CMND, 1}, {PKT_TUNE, 4}, {PKT_TUNE_STS, 1}})
    kf::iop_store_pkt(kf::IOP_STORE_C, p.first, kf::bytes(p.second, 0));
  report(127005);
  cal(10, 20, 30, 40);
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  page->fld_sel = CFG_PXO_COM_FLD_KHZ;
  key(CDP_KEY_FMS_VAL, 1);
  softkey(0);
  EXPECT_TRUE(sent(PKT_TUNE).empty());
  EXPECT_EQ(sent(PKT_CMND).size(), 0u);
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1);
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgPxoCom, SpacingChoiceIsStoredAndALostFrequencyRestartsTheHandshake) {
  kf::reg_set(TAG_SPACING, kf::bytes{1});
  open(ROW_COM);
  EXPECT_EQ(d()->spacing, CFG_PXO_COM_SPC_25);
  page->fld_sel = CFG_PXO_COM_FLD_SPCNG;
  // The message a closing list sends, built by hand: data[0] is 1 and data[2] carries the chosen
  // item.
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  m.data[0] = 1;
  m.data[2] = 0;   // "8.33 kHz"
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(cdp_freq_get_com_spcng(), 0);
  EXPECT_EQ(d()->spacing, CFG_PXO_COM_SPC_833);
  // No status from the COM: the frequency and the last tuning are forgotten, the values invalid.
  d()->last_tuned = 127005;
  // Eight zero bytes are a packet with frequency 0, which must clear the tuning set just above as
  // well as the shown values.
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_DATA, kf::bytes(8, 0));
  update();
  EXPECT_EQ(d()->freq, uint32_t(CFG_PXO_COM_NONE));
  EXPECT_EQ(d()->last_tuned, uint32_t(CFG_PXO_COM_NONE));
  EXPECT_STREQ(d()->mhz_txt, "___");
  EXPECT_EQ(d()->cal[1], CDP_INT_INVALID);
  EXPECT_EQ(page->fld_flags[CFG_PXO_COM_FLD_KHZ], 2);
  report(127005);
  update();
  update();
  EXPECT_EQ(d()->cal[1], 20) << "the handshake ran again";
}

}  // namespace
