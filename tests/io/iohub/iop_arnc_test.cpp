// The ARINC 429 inputs of I/O process B on the kernel test double with a stand-in of the
// kernel's receive driver: the parity hold-off, foreign labels and driver counts, the decoding
// rules of both label tables, freshness and the packets they publish.
#include <cmath>
#include <deque>

#include "iohub_fixture.h"
#include "iohub_b_inputs.h"
#include "iohub_b_modules.h"
#include "iohub_cnfg_file_intf.h"
#include "iop_arnc.h"
#include "iop_pyb_intf.h"

namespace {

// The driver: the open records and the words each read hands out (one batch per read).
struct drv_state {
  std::vector<HWM_arnc_open_type> opens;
  std::vector<uint32_t> closes;
  std::deque<std::vector<uint32_t>> batches;
  int32_t forced = 0;   // a count the driver answers instead (0: none)
};
drv_state g_drv;

}  // namespace

extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec) {
  g_drv.opens.push_back(*rec);
  return static_cast<int32_t>(rec->chnl);
}
extern "C" int32_t HWM_pvg_arnc_close(uint32_t chnl) {
  g_drv.closes.push_back(chnl);
  return 0;
}
extern "C" int32_t HWM_pvg_arnc_read(uint32_t* buf, uint32_t count, uint32_t) {
  if (g_drv.forced) return g_drv.forced;
  if (g_drv.batches.empty()) return 0;
  std::vector<uint32_t> b = g_drv.batches.front();
  g_drv.batches.pop_front();
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(b.size()));
  if (n) memcpy(buf, b.data(), n * 4);
  return static_cast<int32_t>(n);
}

namespace {
// The format codes of this display's two ARINC 429 input entries, as its unit record gives them.
uint8_t g_entry_fmt[2] = {0, 0};
}  // namespace

extern "C" bool iohub_cdu_arnc_entry_get(uint32_t, uint32_t entry, uint8_t* out) {
  const uint8_t e[4] = {0, entry < 2 ? g_entry_fmt[entry] : uint8_t{0}, 0, 0};
  memcpy(out, e, sizeof e);
  return true;
}

namespace {

// A word: label, field at ARINC bits lsb..msb, SSM and SDI, with odd parity (or even when asked).
uint32_t word(uint32_t octal, uint32_t field, uint8_t lsb, uint8_t msb, uint32_t ssm = 3, uint32_t sdi = 0,
              bool bad_parity = false) {
  const uint32_t width = msb - lsb + 1u;
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  uint32_t w = iop_arnc_lbl_byte(octal) | (sdi << 8) | ((field & mask) << (lsb - 1)) | (ssm << 29);
  const bool odd = __builtin_popcount(w) & 1;
  if (odd == bad_parity) w |= 0x80000000u;
  return w;
}

const uint8_t ADC_PIL[2] = {0x01, 3};
const uint8_t AHRS_PIL[2] = {0x00, 1};

class ArncFx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    g_drv = drv_state{};
    c = start_b();
    enable(c, {62, 70, 66, 64, 74, 78, 80, 72, 119, 117, 28, 24, 30, 96, 98, 100, 104, 106, 108, 84, 86, 82, 102, 94});
    iop_a429_init();
  }
  // One tick's words through the pilot-side computer's channel.
  void adc_tick(std::vector<uint32_t> words) {
    g_drv.batches.push_back(std::move(words));
    iop_arnc_adc_decode(3);
  }
  void ahrs_tick(std::vector<uint32_t> words) {
    g_drv.batches.push_back(std::move(words));
    iop_arnc_ahrs_decode(1);
  }
  float f32(uint16_t id) {
    float v;
    memcpy(&v, data(c, id), 4);
    return v;
  }
  uint32_t u32(uint16_t id, uint32_t at = 0) { return utl_get_le32(data(c, id) + at); }
  uint8_t valid(uint16_t id) { return sts(c, id).valid; }
  hsdb_ctx* c = nullptr;
};

TEST_F(ArncFx, SetUpOpensThePortWithTheFilterOfItsLabels) {
  iop_arnc_adc_setup(1, ADC_PIL, 0);
  ASSERT_EQ(1u, g_drv.opens.size());
  const HWM_arnc_open_type& o = g_drv.opens[0];
  EXPECT_EQ(1u, o.chnl);
  EXPECT_EQ(1, o.speed) << "the entry's line byte";
  EXPECT_EQ(1, o.rx_enable);
  int bits = 0;
  for (uint8_t b : o.cfg) bits += __builtin_popcount(b);
  EXPECT_EQ(11, bits);
  const uint8_t l203 = iop_arnc_lbl_byte(0203);
  EXPECT_TRUE(o.cfg[l203 / 8] & (1u << (l203 % 8)));
  EXPECT_EQ(0xC1, l203) << "octal 203 in transmitted order";

  iop_arnc_ahrs_setup(0, AHRS_PIL, 0);
  ASSERT_EQ(1u, g_drv.closes.size()) << "the attitude set-up closes the port first";
  EXPECT_EQ(2u, g_drv.opens.size());
}

TEST_F(ArncFx, UnreceivedLabelsAreNoComputedDataAndAFormatOtherThanTheTablesIsFatal) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  adc_tick({});
  EXPECT_EQ(0, valid(70)) << "a slot that never received is stale";
  const uint8_t bad[2] = {0, 1};
  iop_arnc_adc_setup(0, bad, 0);
  ASSERT_EQ(1u, kf::kills().size());
  EXPECT_EQ(213u, kf::kills()[0].rec.line_nmbr);
}

TEST_F(ArncFx, EvenParityHidesThePortForOneThousandMilliseconds) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  const uint32_t good = word(0203, 1000, 12, 29);
  adc_tick({good});
  ASSERT_EQ(1, valid(70));
  EXPECT_FLOAT_EQ(1000 * 0.3048037f, f32(70));

  const uint32_t t0 = kf::ms();
  adc_tick({word(0203, 2000, 12, 29, 3, 0, true), word(0203, 2001, 12, 29)});
  EXPECT_FLOAT_EQ(1000 * 0.3048037f, f32(70)) << "a bad word and every word after it are dropped";
  kf::set_ms(t0 + 1000);
  adc_tick({word(0203, 3000, 12, 29)});
  EXPECT_FLOAT_EQ(1000 * 0.3048037f, f32(70)) << "still within 1000 ms";
  kf::set_ms(t0 + 1001);
  adc_tick({word(0203, 4000, 12, 29)});
  EXPECT_FLOAT_EQ(4000 * 0.3048037f, f32(70)) << "the 1001st ms accepts again";
  EXPECT_EQ(1, valid(70));
}

TEST_F(ArncFx, AirDataLabelsDecodeWithSignStatusAndFreshness) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  // Label 203, SSM 3, the whole field (sign included) ones: -1 lsb.
  adc_tick({word(0203, 0x3FFFF, 12, 29), word(0206, 10000 | 0, 14, 29)});
  EXPECT_EQ(1, valid(70));
  EXPECT_FLOAT_EQ(-0.3048037f, f32(70));
  EXPECT_FLOAT_EQ(10000 * 0.01607676f, f32(64));

  // Label 206's time-out is 400 ms: valid 399 ms after it arrived, status 0 at 400 ms.
  const uint32_t t0 = kf::ms();
  kf::set_ms(t0 + 399);
  adc_tick({});
  EXPECT_EQ(1, valid(64));
  kf::set_ms(t0 + 400);
  adc_tick({});
  EXPECT_EQ(0, valid(64));

  // SSM statuses of a binary label: 0 failure, 1 no computed data, 2 functional test.
  struct row {
    uint32_t ssm;
    uint8_t sts;
  } rows[] = {{0, 0}, {1, 2}, {2, 4}, {3, 1}};
  for (const row& r : rows) {
    adc_tick({word(0205, 8000, 13, 29, r.ssm)});
    EXPECT_EQ(r.sts, valid(66)) << r.ssm;
  }
}

TEST_F(ArncFx, ErrorCorrectionFlagsComeFromWordBitTen) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  adc_tick({word(0203, 5, 12, 29) | 0, word(0206, 100, 14, 29)});
  // Word bit 10 lies below label 203's field (it starts at ARINC bit 12): both flags 0 here.
  EXPECT_EQ(0, data(c, 24)[0]);
  EXPECT_EQ(1, valid(24));
  uint32_t w = word(0203, 5, 12, 29) ^ (1u << 10) ^ 0x80000000u;   // bit 10 set, parity kept odd
  adc_tick({w});
  EXPECT_EQ(1, data(c, 24)[0]);
}

TEST_F(ArncFx, ForeignLabelsAreDroppedWithOneReportAndBadDriverCountsReadNothing) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  adc_tick({word(0377, 1, 11, 29), word(0377, 2, 11, 29), word(0203, 7, 12, 29)});
  EXPECT_TRUE(kf::kills().empty()) << "never fatal";
  EXPECT_EQ(1u, reports("iop_arnc", 1032).size()) << "one report per label";
  EXPECT_FLOAT_EQ(7 * 0.3048037f, f32(70)) << "the known label after them is kept";

  for (int32_t n : {76, -993}) {
    g_drv.forced = n;
    iop_arnc_adc_decode(3);
    EXPECT_FLOAT_EQ(7 * 0.3048037f, f32(70)) << n;
  }
}

TEST_F(ArncFx, AttitudeAnglesRatesAndTheTwoWordDiscretePacket) {
  iop_arnc_ahrs_setup(0, AHRS_PIL, 0);
  // Pitch (324, bits 15..29): the field left-aligned, its sign bit in bit 31.
  // Rate (336, bits 16..29): left-aligned, divided by 45, moved up 5 bits.
  ahrs_tick({word(0324, 0x4000, 15, 29), word(0336, 0x0100, 16, 29), word(0270, 0x1234, 11, 29, 0)});
  EXPECT_EQ(0x80000000u, u32(98));
  EXPECT_EQ(1, valid(98));
  const int32_t rate = static_cast<int32_t>(0x0100u << 18);
  EXPECT_EQ(static_cast<uint32_t>(rate / 45) << 5, u32(84));
  EXPECT_EQ(0, valid(94)) << "270 valid and 271 missing: 1 AND 0";
  const uint32_t w270 = word(0270, 0x1234, 11, 29, 0), w271 = word(0271, 0x55, 11, 29, 0);
  ahrs_tick({w270, w271});
  EXPECT_EQ(1, valid(94));
  EXPECT_EQ(w270, u32(94, 0));
  ASSERT_EQ(8u, sts(c, 94).size);
  EXPECT_EQ(w271, u32(94, 4)) << "label 271's word follows";
  // The two words feed the unit's discrete alerts: neither word says a GPS is received.
  bool no_gps = false;
  for (const kf::alert& a : kf::alerts()) no_gps |= a.id() == 2008;
  EXPECT_TRUE(no_gps);
}

// The per-tick input step: each channel's format code picks its formatting, which runs while the
// unit behind it has status 1 (always in configuration mode) and never in test mode.
TEST_F(ArncFx, TickRunsTheConfiguredChannelsWhileTheirUnitsMayTalk) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  g_entry_fmt[0] = 3;
  g_entry_fmt[1] = 0;
  EXPECT_EQ(15u, iohub_b_inputs_arnc_item(3));
  EXPECT_EQ(28u, iohub_b_inputs_arnc_item(2));
  EXPECT_EQ(30u, iohub_b_inputs_arnc_item(5));
  struct c {
    uint8_t mode, sts;
    bool runs;
  } cases[] = {{1, 1, true}, {1, 2, false}, {1, 0, false}, {2, 0, true}, {8, 1, false}};
  uint32_t n = 100;
  for (const c& k : cases) {
    SCOPED_TRACE(testing::Message() << int{k.mode} << " " << int{k.sts});
    set_mode(k.mode);
    iohub_fake::item_sts_set(15, k.sts);
    iohub_b_inputs_cnfg();
    g_drv.batches.push_back({word(0206, ++n, 14, 29)});
    iohub_b_inputs_step();
    if (k.runs) {
      EXPECT_FLOAT_EQ(n * 0.01607676f, f32(64));
    } else {
      EXPECT_EQ(1u, g_drv.batches.size()) << "the channel is not read";
    }
    g_drv.batches.clear();
  }
  g_entry_fmt[0] = 0;
}

// The serial channels: a remote unit's link (types 2 to 6 in this display's unit record) is
// started at configuration and stepped each tick unless its unit is turned off (status 0); a
// changed type configures the channels again.
TEST_F(ArncFx, SerialChannelsStartAndStepTheirRemoteUnitsLinks) {
  auto unit_rec = [](uint8_t type0, uint8_t type1) {
    kf::bytes r(IOHUB_KVR_CNFG_SIZE, 0);
    r[12] = type0;
    r[16] = type1;
    kf::reg_set(iohub_cnfg_file_get_unit_tag(0, IOHUB_CNFG_KIND_CNFG), r);   // this display is MFD 1
  };
  auto n = [](const char* name, uint32_t port, uint32_t lnk) { return iohub_fake::count(name, lnk << 8 | port); };
  EXPECT_EQ(20u, iohub_b_inputs_ser_item(2));
  EXPECT_EQ(21u, iohub_b_inputs_ser_item(5));
  EXPECT_EQ(30u, iohub_b_inputs_ser_item(6));
  unit_rec(2, 7);
  iohub_b_inputs_clr_cnfgd();
  iohub_b_inputs_cnfg();
  EXPECT_EQ(1u, n("rmt_port_start", 0, 2));
  EXPECT_EQ(1u, iohub_fake::count("rmt_port_stop", 1)) << "type 7 is no remote unit";
  iohub_b_inputs_cnfg();
  EXPECT_EQ(1u, n("rmt_port_start", 0, 2)) << "configured once";

  struct c {
    uint8_t sts;
    bool steps;
  } cases[] = {{1, true}, {2, true}, {0, false}};
  for (const c& k : cases) {
    iohub_fake::item_sts_set(20, k.sts);
    const size_t before = n("rmt_tick", 0, 2);
    iohub_b_inputs_step();
    EXPECT_EQ(k.steps ? before + 1 : before, n("rmt_tick", 0, 2)) << int{k.sts};
  }
  EXPECT_EQ(0u, iohub_fake::count("rmt_tick", -1) - iohub_fake::count("rmt_tick", 2 << 8)) << "channel 1 is never stepped";

  unit_rec(2, 6);   // channel 1 now carries a unit of type 6 (no item: status 1)
  iohub_b_inputs_step();
  EXPECT_EQ(1u, n("rmt_port_start", 1, 6));
  EXPECT_EQ(2u, n("rmt_port_start", 0, 2)) << "both channels configured again";
  EXPECT_EQ(1u, n("rmt_tick", 1, 6));
  unit_rec(0, 0);
  iohub_b_inputs_step();
  EXPECT_EQ(1u, iohub_fake::count("rmt_port_stop", 0));
  EXPECT_EQ(1u, n("rmt_tick", 1, 6)) << "no remote unit left";
}

}  // namespace


namespace {

// The error-correction flags of labels 203 and 206 raise or clear their alerts where the
// airframe enables them.
TEST_F(ArncFx, ErrorCorrectionFlagsDriveTheirAlertsWhenEnabled) {
  iop_arnc_adc_setup(0, ADC_PIL, 0);
  auto alert = [](uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  };
  // Data bit 11 (word bit 10) is the first bit below the 18-bit altitude field.
  adc_tick({word(0203, 100 << 1, 11, 29), word(0206, 100 << 1, 13, 29)});
  EXPECT_FALSE(alert(2142)) << "not enabled";
  EXPECT_FALSE(alert(2144));
  kf::reg_set(6195, {1});
  kf::reg_set(6197, {1});
  adc_tick({word(0203, 100 << 1, 11, 29), word(0206, 100 << 1, 13, 29)});
  EXPECT_TRUE(alert(2142)) << "flag 0 raises";
  EXPECT_TRUE(alert(2144));
  adc_tick({word(0203, (100 << 1) | 1, 11, 29), word(0206, 100 << 1, 13, 29)});
  EXPECT_FALSE(alert(2142)) << "flag 1 clears";
  EXPECT_TRUE(alert(2144));
  EXPECT_EQ(1, data(c, 24)[0]);
  EXPECT_EQ(0, iop_pyb_intf_alrt_enbld(2146));
  EXPECT_EQ(1, iop_pyb_intf_alrt_enbld(2142));
}

}  // namespace
