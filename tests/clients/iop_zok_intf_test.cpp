// The engine/airframe inputs, their calibrations and the units' status, the units' configuration
// handler, the discrete inputs and outputs, the on-ground decision and the engine-running test.
#include "iop_zok_intf.h"

#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_utl.h"
#include "snsr_fixture.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;

class ZokIntf : public SnsrTest {
 protected:
  void SetUp() override {
    SnsrTest::SetUp();
    std::vector<kf::iop_pkt> c = pkts({65, 80, 85, 90, 105, 110, 115, 120, 121, 122, 123, 124, 125, 126, 127, 128,
                                       129, 130, 131, 162, 163, 281, 465, 774, 775, 455});
    for (uint16_t id : {394, 395, 675, 676}) c.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, c), nullptr);
  }
  static void gear(std::initializer_list<int> v) {
    const uint16_t ids[] = {394, 395, 676, 675};   // discretes 117, 118, 282, 281
    size_t i = 0;
    for (int x : v) {
      if (x >= 0) kf::iop_store_pkt(IOP_STORE_C, ids[i], kf::bytes{static_cast<uint8_t>(x)});
      ++i;
    }
  }
};

TEST_F(ZokIntf, RawInputsReadTheirPacketWithinTheValidRange) {
  const struct {
    uint32_t input;
    uint16_t id;
  } rows[] = {{4, 65}, {20, 80}, {25, 85}, {45, 105}, {58, 120}, {69, 131}, {78, 162}, {103, 281}, {152, 465},
              {117, 455}, {201, 774}, {202, 775}};
  for (const auto& r : rows) {
    put_f(IOP_STORE_C, r.id, static_cast<float>(r.input) + 0.5f);
    float v = 0;
    ASSERT_TRUE(iop_zok_get_anlg_in(r.input, &v)) << r.input;
    EXPECT_EQ(v, static_cast<float>(r.input) + 0.5f);
  }
  put_f(IOP_STORE_C, 80, 2e25f);
  EXPECT_EQ(iop_zok_get_anlg_in_or_inv(20), 9.9e24f);
  put_f(IOP_STORE_C, 80, 1.0f, 2);
  EXPECT_EQ(iop_zok_get_anlg_in_or_inv(20), 9.9e24f);
  EXPECT_TRUE(logged().empty());
}

TEST_F(ZokIntf, InputsWithoutPacketAreReportedExceptInput0) {
  float v = 3;
  EXPECT_FALSE(iop_zok_get_anlg_in(0, &v));
  EXPECT_TRUE(logged().empty()) << "input 0 is quietly without packet";
  EXPECT_FALSE(iop_zok_get_anlg_in(6, &v));
  EXPECT_FALSE(iop_zok_get_anlg_in(6, &v));
  EXPECT_EQ(msgs(), (std::vector<std::string>{"NO PKT FOR TYPE 6\n", "NO PKT FOR TYPE 6\n"})) << "once per call";
  EXPECT_FALSE(iop_zok_get_anlg_in(308, &v));
  EXPECT_EQ(logged().size(), 3u);
  EXPECT_EQ(v, 3);
}

TEST_F(ZokIntf, CalibratedInputs) {
  // Left tank sensor 2 (input 61): gain 2, offset 1, limits 0..50.
  kf::reg_set(6114, floats({0, 0, 2, 1, 0, 0, 0, 0, 0, 0}));
  kf::reg_set(6090, floats({0, 0, 50, 0, 0, 0, 0, 0, 0, 0}));
  kf::reg_set(6162, floats({0.5f, -10, -5, 5, 99, 99}));   // rudder trim
  reg(6355, 9.0f);
  const struct {
    uint32_t input;
    uint16_t id;
    float raw, want;
    uint8_t fahrenheit;
  } cases[] = {
      {61, 123, 10, 21, 0}, {61, 123, 30, 50, 0}, {61, 123, -3, 0, 0},    // clamped to the limits
      {103, 281, 24, 2, 0}, {103, 281, 40, 5, 0},                           // the record's range
      {78, 162, 20, 29, 0}, {78, 162, 20, 25, 10},                          // offset in F: 5/9 of it
      {152, 465, -7, -7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " " << c.raw);
    kf::ftr_set(26, c.fahrenheit);
    put_f(IOP_STORE_C, c.id, c.raw);
    float v = 0;
    ASSERT_TRUE(iop_zok_get_cal_anlg_in(c.input, &v));
    EXPECT_FLOAT_EQ(v, c.want);
  }
  float v = 0;
  put_f(IOP_STORE_C, 163, 20);
  EXPECT_FALSE(iop_zok_get_cal_anlg_in(79, &v)) << "a fuel temperature without its offset";
  EXPECT_FALSE(iop_zok_get_cal_anlg_in(20, &v)) << "not an input of the calibration table";
  EXPECT_TRUE(logged().empty());
  // An unreadable calibration is reported and computes with zeros.
  put_f(IOP_STORE_C, 127, 10);
  ASSERT_TRUE(iop_zok_get_cal_anlg_in(65, &v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(logged().size(), 2u);
}

TEST_F(ZokIntf, UnitStatusIsUsableForLessThan4000Ms) {
  uint32_t s = 0;
  EXPECT_FALSE(iop_zok_get_unit_status(0, &s));
  uint8_t* r = kf::iop_build_region(IOP_ZOK_INTF_PATH, IOP_ZOK_INTF_SIZE);
  const uint32_t sts = 0xA5A5, at = 6000;
  memcpy(r + IOP_ZOK_UNIT_STS_OFST + 4, &sts, 4);
  memcpy(r + IOP_ZOK_UPDT_MS_OFST + 4, &at, 4);
  kf::set_ms(9999);
  ASSERT_TRUE(iop_zok_get_unit_status(1, &s));
  EXPECT_EQ(s, sts);
  kf::set_ms(10000);
  s = 0;
  EXPECT_FALSE(iop_zok_get_unit_status(1, &s));
  EXPECT_EQ(s, 0u);
  EXPECT_FALSE(iop_zok_get_unit_status(3, &s));
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(ZokIntf, ConfiguredTableAndRegistryTags) {
  iop_zok_cnfg_set_cnfgd(20);
  iop_zok_cnfg_set_cnfgd(0);
  iop_zok_cnfg_set_cnfgd(308);
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(20), 1);
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(0), 0);
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(308), 0);
  iop_zok_cnfg_init();
  EXPECT_EQ(iop_zok_cnfg_is_cnfgd(20), 0) << "rebuilt from no configuration";
  EXPECT_EQ(iop_zok_cnfg_reg_tag(0), 6006u);
  EXPECT_EQ(iop_zok_cnfg_reg_tag(2), 6008u);
  EXPECT_TRUE(fatal().empty());
  iop_zok_cnfg_reg_tag(3);
  EXPECT_EQ(fatal().size(), 1u);
}

TEST_F(ZokIntf, FuelSensorsOfPortFormat3CountOnlyWithTheirOptionBits) {
  kf::bytes pxo(2428, 0);
  pxo[24 + 4 * 1 + 1] = 3;                  // port 1 carries format 3
  const uint32_t flags = 0x400 | 0x01 | 0x80;
  memcpy(&pxo[800 + 4], &flags, 4);        // option words of the first slot row
  pxo[800 + 16] = 2;                       // the second row's formats are no options:
  pxo[800 + 16 + 1] = 3;                   // not 0x02 (packet 127), 0x300 (126, 131)
  kf::reg_set(6118, pxo);
  iop_zok_cnfg_set_cnfgd(20);
  iop_zok_cnfg_init();
  const struct {
    uint32_t input;
    uint8_t want;
  } cases[] = {{58, 1}, {59, 0}, {60, 1}, {61, 0}, {68, 1}, {69, 0}, {20, 0},   // 0x80: packet 130, input 68
               {65, 0}, {64, 0}};
  for (const auto& c : cases) EXPECT_EQ(iop_zok_cnfg_is_cnfgd(c.input), c.want) << c.input;
  EXPECT_TRUE(fatal().empty());
}

TEST_F(ZokIntf, ChannelsAssignedByTheIntegratedUnitsMarkTheirInputs) {
  // Word tables of the integrated units' stored configurations: table u, word = channel; the
  // RS-485 port rows (8 bytes from 760, input and output format) name the units on the ports.
  auto assign = [](kf::bytes& pxo, uint32_t unit, uint32_t chnl, uint16_t input) {
    memcpy(&pxo[1232 + 2 * (146 * unit + chnl)], &input, 2);
  };
  auto port = [](kf::bytes& pxo, uint32_t p, uint8_t in, uint8_t out) {
    pxo[760 + 8 * p] = in;
    pxo[760 + 8 * p + 1] = out;
  };
  kf::bytes pxo0(2428, 0), pxo1(2428, 0);
  port(pxo0, 0, 1, 1);        // unit 0
  port(pxo0, 4, 0, 3);        // unit 2: the output format differs from the input format
  assign(pxo0, 0, 1, 30);     // first channel of unit 0
  assign(pxo0, 2, 78, 201);   // last analog channel of unit 2
  assign(pxo0, 0, 79, 55);    // a discrete channel: not an analog input
  assign(pxo0, 0, 0, 25);     // channel 0: no channel
  assign(pxo0, 1, 5, 24);     // unit 1 is on no port of this integrated unit
  port(pxo1, 2, 2, 2);        // unit 1 on the second integrated unit
  port(pxo1, 3, 4, 0);        // format 4 is not an engine/airframe unit
  assign(pxo1, 1, 40, 103);
  assign(pxo1, 1, 41, 308);   // not an input
  assign(pxo1, 0, 2, 29);     // unit 0 is not on this integrated unit's ports
  kf::reg_set(6118, pxo0);
  kf::reg_set(6119, pxo1);
  iop_zok_cnfg_init();
  const struct {
    uint32_t input;
    uint8_t want;
  } cases[] = {{30, 1}, {201, 1}, {103, 1}, {55, 0}, {25, 0}, {24, 0}, {29, 0}, {0, 0}, {20, 0}};
  for (const auto& c : cases) EXPECT_EQ(iop_zok_cnfg_is_cnfgd(c.input), c.want) << c.input;
  EXPECT_TRUE(fatal().empty());
  EXPECT_TRUE(logged().empty());
}

TEST_F(ZokIntf, ProductHandlerReadsEntriesOfTheStoredConfiguration) {
  kf::bytes rec(3684, 0);
  for (int i = 0; i < 12; ++i) rec[1192 + 176 + 12 + i] = static_cast<uint8_t>(i + 1);   // board 1, kind 1, entry 1
  kf::reg_set(6007, rec);
  const uint8_t in[3] = {1, 1, 1};
  uint8_t out[44] = {};
  ASSERT_TRUE(iohub_cnfg_mngr_call_prod_hndlr(13, 1, 3, in, out, 12));
  EXPECT_EQ(kf::bytes(out, out + 12), kf::bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(iohub_cnfg_mngr_call_prod_hndlr(13, 0, 3, in, out, 12)) << "the reported source";
  EXPECT_FALSE(iohub_cnfg_mngr_call_prod_hndlr(13, 1, 6, in, out, 44)) << "another code";
  EXPECT_TRUE(iohub_cnfg_mngr_call_prod_hndlr(12, 1, 5, in, out, 44));
  EXPECT_FALSE(iohub_cnfg_mngr_call_prod_hndlr(12, 1, 5, in, out, 43)) << "room too small";
}

TEST_F(ZokIntf, DiscretesAreReadFromTheirPacketWhenValid) {
  uint8_t v = 9;
  EXPECT_FALSE(iohub_dscrt_data_get_in(117, &v));
  EXPECT_TRUE(iohub_dscrt_data_is_avail(117));
  EXPECT_FALSE(iohub_dscrt_data_is_avail(188)) << "no packet on either side";
  gear({1, 0, 2, -1});
  ASSERT_TRUE(iohub_dscrt_data_get_in(117, &v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(iohub_dscrt_data_read(118, &v, 1));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(iohub_dscrt_data_get_in(282, &v)) << "a byte other than 0 or 1 fails its check";
  uint8_t* en = kf::iop_build_store(IOP_STORE_C, pkts({395}, 1));
  en[IOHUB_C_PKT_LAYOUT.enabled + iohub_c_pkt_get_slot(394)] = 0;
  EXPECT_FALSE(iohub_dscrt_data_is_avail(117)) << "not enabled in this installation";
  // Outputs without a packet are reported and not sent.
  kf::clear_sends();
  iohub_dscrt_data_set_out(0, 1);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(ZokIntf, DiscreteOutputsReachTheirPacketInTheirStore) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({125}, 1)), nullptr);
  std::vector<kf::iop_pkt> c = pkts({424, 338}, 1);
  c.push_back({1053, 4});   // an alert output four bytes wide
  ASSERT_NE(kf::iop_build_store(IOP_STORE_C, c), nullptr);
  const struct {
    uint32_t lru, out;
    uint32_t task;   // I/O process B 26, C 27
    uint16_t id, size;
  } cases[] = {
      {1, 47, 27, 424, 1},   // MC ON, the same packet on both sides
      {2, 47, 27, 424, 1},
      {2, 1, 27, 338, 1},    // pitch trim enable: side 1 through the second integrated unit
      {1, 37, 26, 125, 1},   // overspeed warning, I/O process B's packet
      {1, 83, 27, 1053, 4},  // the byte first, then zeros: nothing is read past it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lru << " " << c.out);
    set_lru(c.lru);
    kf::iop_store_pkt(c.task == 26 ? IOP_STORE_B : IOP_STORE_C, c.id, kf::bytes(c.size, 7));   // the slot's size
    kf::clear_sends();
    iohub_dscrt_data_set_out(c.out, 1);
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.to, c.task);
    ASSERT_EQ(m.data.size(), 1316u);
    EXPECT_EQ(m.op(), 0x8000);
    EXPECT_EQ(m.data[5], 1) << "state";
    EXPECT_EQ(m.data[6], 0) << "fixed size";
    EXPECT_EQ(m.data[8] | m.data[9] << 8, c.size) << "the slot's size";
    EXPECT_EQ(m.data[10] | m.data[11] << 8, c.id);
    kf::bytes want(c.size, 0);
    want[0] = 1;
    EXPECT_EQ(kf::bytes(m.data.begin() + 16, m.data.begin() + 16 + c.size), want);
  }
  EXPECT_TRUE(logged().empty());
}

// An output's state is read back from the packet that carries it on this display's side.
TEST_F(ZokIntf, DiscreteOutputStatesAreReadFromTheirPacketOnThisSide) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({125}, 1)), nullptr);
  ASSERT_NE(kf::iop_build_store(IOP_STORE_C, pkts({424, 338, 1053}, 1)), nullptr);
  uint8_t v = 9;
  set_lru(1);
  EXPECT_FALSE(iohub_dscrt_out_get_state(47, &v)) << "no packet received yet";
  EXPECT_EQ(v, 9);
  const struct {
    uint32_t lru, out;
    kf::iop_store store;
    uint16_t id;
    uint8_t byte;
    bool ok;
  } cases[] = {
      {1, 47, IOP_STORE_C, 424, 1, true},    // MC ON
      {1, 37, IOP_STORE_B, 125, 0, true},    // overspeed warning, I/O process B's packet
      {2, 1, IOP_STORE_C, 338, 1, true},     // side 1 through the second integrated unit
      {1, 83, IOP_STORE_C, 1053, 2, false},  // a byte other than 0 or 1 is no state
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lru << " " << c.out);
    set_lru(c.lru);
    kf::iop_store_pkt(c.store, c.id, kf::bytes{c.byte});
    v = 9;
    EXPECT_EQ(iohub_dscrt_out_get_state(c.out, &v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.byte);
    }
  }
  EXPECT_FALSE(iohub_dscrt_out_get_state(47, nullptr));
  EXPECT_FALSE(iohub_dscrt_out_get_state(107, &v));
  EXPECT_EQ(logged().size(), 1u) << "an output out of range";
}

TEST_F(ZokIntf, OnGroundDecision) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({74, 75})), nullptr);
  const float kt = 0.51444444f;
  const struct {
    const char* what;
    std::vector<int> gear;   // -1: not stored
    float tas_kt;            // < 0: none
    uint8_t mode;
    uint8_t want_out, want_decided;
  } cases[] = {
      {"one active, two inactive of four", {1, 0, 0, -1}, -1, 0, 0, 0},
      {"the same with an airspeed", {1, 0, 0, -1}, 100, 0, 0, 1},
      {"three of four inactive", {0, 0, 0, 1}, 10, 0, 0, 1},
      {"three of four active", {1, 1, 1, 0}, 100, 0, 1, 1},
      {"two to two: by the airspeed", {1, 1, 0, 0}, 40, 0, 1, 1},
      {"two to two, fast", {1, 1, 0, 0}, 60, 0, 0, 1},
      {"no discretes, no fix, 40 kt", {-1, -1, -1, -1}, 40, 0, 1, 1},
      {"no discretes, no fix, 49.99 kt", {-1, -1, -1, -1}, 49.99f, 0, 1, 1},
      {"no discretes, no fix, 50.01 kt", {-1, -1, -1, -1}, 50.01f, 0, 0, 1},
      {"no discretes, no fix, no airspeed", {-1, -1, -1, -1}, -1, 0, 0, 0},
      {"the same in configuration mode", {-1, -1, -1, -1}, -1, 2, 1, 0},
      {"the same in test mode", {-1, -1, -1, -1}, -1, 8, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, pkts({394, 395, 675, 676}, 1)), nullptr);
    gear({c.gear[0], c.gear[1], c.gear[2], c.gear[3]});
    kf::iop_store_pkt(IOP_STORE_B, 74, c.tas_kt < 0 ? kf::bytes(4, 0) : raw(c.tas_kt * kt), c.tas_kt < 0 ? 0 : 1);
    set_mode(c.mode);
    uint8_t out = 7;
    EXPECT_EQ(iop_get_on_grnd(&out), c.want_decided);
    EXPECT_EQ(out, c.want_out);
  }
}

TEST_F(ZokIntf, OnGroundWithAFixFollowsTheGroundSpeed) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, pkts({74, 75})), nullptr);
  ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {}), nullptr);   // no discretes
  uint8_t* p = kf::iop_build_region(PVT_INTF_PATH, PVT_INTF_SIZE);
  const uint16_t fix = 3;
  memcpy(p + 1456, &fix, 2);
  p[1444] = p[1451] = 1;
  const struct {
    float gs, tas;   // m/s; tas < 0: none
    uint8_t want;
  } cases[] = {{15.0f, -1, 1}, {16.0f, -1, 0}, {10.0f, 30.0f, 0}, {10.0f, 20.0f, 1}};
  for (const auto& c : cases) {
    memcpy(p + 1480, &c.gs, 4);
    kf::iop_store_pkt(IOP_STORE_B, 74, raw(c.tas), c.tas < 0 ? 0 : 1);
    uint8_t out = 7;
    EXPECT_EQ(iop_get_on_grnd(&out), 1) << c.gs;
    EXPECT_EQ(out, c.want) << c.gs << " " << c.tas;
  }
}

TEST_F(ZokIntf, EngineRunsAboveItsThresholdWhenInTheAir) {
  gear({0, 0, 0, 0});
  kf::reg_set(6012, kf::bytes{1});   // turbine
  iop_arfrm_cnfg_load_cache();
  put_f(IOP_STORE_C, 110, 0.06f);
  EXPECT_TRUE(iop_utl_is_eng_running()) << "engine 2's N1";
  put_f(IOP_STORE_C, 110, 0.05f);
  EXPECT_TRUE(iop_utl_is_eng_stopped());
  kf::reg_set(6012, kf::bytes{0});   // piston: the tachometers
  iop_arfrm_cnfg_load_cache();
  put_f(IOP_STORE_C, 90, 101.0f);
  EXPECT_TRUE(iop_utl_is_eng_running());
  gear({1, 1, 1, 1});
  EXPECT_FALSE(iop_utl_is_eng_running()) << "never on the ground";
  gear({0, 0, 0, 0});
  kf::reg_set(6012, kf::bytes{2});
  iop_arfrm_cnfg_load_cache();
  EXPECT_FALSE(iop_utl_is_eng_running());
  EXPECT_EQ(logged().size(), 1u) << "another engine type is reported";
}

}  // namespace
