// I/O process B's computed air-data packets on the kernel test double: the sensor selection
// packets of each side, the underspeed warning's hysteresis, the overspeed warning's discrete,
// Mach and airspeed limits and its missing configuration, and handlers called for foreign ids.
#include <cmath>
#include <map>

#include "iohub_b_fltr.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"

extern "C" {
void iohub_b_sensor_sel_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_aud_msg_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_spd_warn_tx(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_ahrs_sel_tx(uint16_t pkt_id, hsdb_ctx* ctx);
}

namespace {
// The sensor items the overspeed test reads: {item, source} -> value; a missing entry is invalid.
std::map<std::pair<uint32_t, uint32_t>, float> g_in;
}  // namespace

extern "C" uint8_t iohub_b_sns_get(uint32_t item, uint32_t src, void* out) {
  auto it = g_in.find({item, src});
  if (it == g_in.end()) return 0;
  memcpy(out, &it->second, 4);
  return 1;
}

namespace {

class AirFx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    g_in.clear();
    c = start_b();
    enable(c, {18, 19, 20, 21, 125, 126});
    fltr = kf::iop_build_region(IOHUB_B_FLTR_PATH, IOHUB_B_FLTR_RGN_SIZE);
    ASSERT_NE(nullptr, fltr);
    fltr[40] = 4;
    cnfg.assign(IOP_ARFRM_CNFG_SIZE, 0);
    iop_arfrm_cnfg = cnfg.data();
    set_f32(6580, 0.6f);     // Mmo
    set_f32(6588, 0.01f);    // Mach margin
    set_f32(6592, 2.0f);     // airspeed margin, m/s
    // Speed-limit record 3 carries the overspeed flag: 100 m/s, Mach-limited above 120 m/s.
    const uint32_t rec = 1688 + 68 * 3;
    set_f32(rec + 12, 100.0f);
    set_f32(rec + 20, 120.0f);
    const uint32_t flag = 0x200;
    memcpy(&cnfg[rec + 28], &flag, 4);
  }
  void TearDown() override {
    iop_arfrm_cnfg = nullptr;
    iohub_fx::TearDown();
  }
  void set_f32(uint32_t at, float v) { memcpy(&cnfg[at], &v, 4); }
  // The filtered airspeed (output 29, source 0) that iop_air_get_ias reads; NAN: invalid.
  void set_ias(float v) {
    memcpy(fltr, &v, 4);
    fltr[50] = std::isnan(v) ? 0 : 1;
    if (!std::isnan(v)) g_in[{29, 0}] = v;
    else g_in.erase({29, 0});
  }
  // A one-byte packet as {validity, value}.
  std::pair<uint8_t, uint8_t> byte_pkt(uint16_t id) { return {sts(c, id).valid, data(c, id)[0]}; }
  hsdb_ctx* c = nullptr;
  uint8_t* fltr = nullptr;
  std::vector<uint8_t> cnfg;
};

TEST_F(AirFx, SelectionPacketsCarryThisSidesSelectedSource) {
  struct row {
    uint32_t unit;   // 1 PFD1 (side 0), 2 PFD2 (side 1)
    uint8_t side;
  } rows[] = {{1, 0}, {2, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.unit);
    set_unit(r.unit);
    // The side's attitude record selects source 1, its air-data record source 0 (and the other
    // side's records the opposite), so a packet that took the wrong side or kind shows it.
    kf::reg_set(iop_sensor_select_get_reg_id(1, r.side), kf::bytes(36, 1));
    kf::reg_set(iop_sensor_select_get_reg_id(0, r.side), kf::bytes(36, 0));
    kf::reg_set(iop_sensor_select_get_reg_id(1, 1 - r.side), kf::bytes(36, 0));
    kf::reg_set(iop_sensor_select_get_reg_id(0, 1 - r.side), kf::bytes(36, 1));
    for (uint16_t id : {18, 19, 20, 21}) iohub_b_sensor_sel_tx_hndlr(id, c);
    EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(18));
    EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(19));
    EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(20));
    EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(21));
  }
}

TEST_F(AirFx, UnderspeedTurnsOnBelowTheLowerLimitAndOffAboveTheUpper) {
  struct row {
    float ias;
    uint8_t warn;
  } rows[] = {
      {70.0f, 0}, {68.0f, 0}, {66.87931f, 0}, {66.8793f, 1}, {68.0f, 1},
      {69.45159f, 1}, {69.4516f, 0}, {68.0f, 0}, {20.0f, 1},
  };
  for (const row& r : rows) {
    set_ias(r.ias);
    iohub_b_aud_msg_tx_hndlr(126, c);
    EXPECT_EQ(std::make_pair(uint8_t{1}, r.warn), byte_pkt(126)) << r.ias;
  }
  set_ias(NAN);
  iohub_b_aud_msg_tx_hndlr(126, c);
  EXPECT_EQ(std::make_pair(uint8_t{0}, uint8_t{0}), byte_pkt(126)) << "no airspeed";
  set_ias(68.0f);
  iohub_b_aud_msg_tx_hndlr(126, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(126)) << "an invalid warning is no warning to keep";
}

TEST_F(AirFx, OverspeedFromAirspeedOrMachAndForcedByDiscrete140) {
  set_ias(90.0f);
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(125)) << "below 100 + 2 m/s";
  set_ias(103.0f);
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(125)) << "at the airspeed limit";

  // At sea level Mmo's airspeed (about 204 m/s) is above the record's 120 m/s: the airspeed
  // limit holds.
  set_ias(150.0f);
  g_in[{1, 0}] = 0.5f;
  g_in[{7, 0}] = 0.0f;
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(125)) << "airspeed-limited at sea level";
  // At 10 000 m it is about 108 m/s, below 120 m/s: the Mach limit 0.61 holds instead.
  g_in[{7, 0}] = 10000.0f;
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(125)) << "Mach-limited, below Mmo";
  g_in[{1, 0}] = 0.62f;
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(125));

  // Discrete input 140 forces the warning whatever the airspeed.
  g_in.clear();
  set_ias(50.0f);
  uint8_t store = 0;
  uint16_t id = 0;
  ASSERT_TRUE(iohub_dscrt_data_get_in_src(140, 0, &store, &id));
  ASSERT_EQ(IOHUB_DSCRT_STORE_C, store) << "the test puts the discrete into C's store";
  ASSERT_NE(nullptr, kf::iop_build_store(kf::IOP_STORE_C, {{id, 1}}));
  kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{0}), byte_pkt(125)) << "discrete off";
  kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{1});
  iohub_b_spd_warn_tx(125, c);
  EXPECT_EQ(std::make_pair(uint8_t{1}, uint8_t{1}), byte_pkt(125));
}

TEST_F(AirFx, MissingOrNonFiniteConfigurationMakesTheOverspeedPacketInvalid) {
  set_ias(200.0f);
  struct row {
    const char* what;
    float mmo;
    bool flag;
  } rows[] = {{"invalid Mmo", 9.9e24f, true}, {"NaN Mmo", NAN, true}, {"no flagged record", 0.6f, false}};
  size_t n = 0;
  for (const row& r : rows) {
    set_f32(6580, r.mmo);
    if (!r.flag) memset(&cnfg[1688 + 68 * 3 + 28], 0, 4);
    iohub_b_spd_warn_tx(125, c);
    EXPECT_EQ(std::make_pair(uint8_t{0}, uint8_t{0}), byte_pkt(125)) << r.what;
    EXPECT_EQ(++n, reports("iop_air_data", 317).size()) << r.what;
  }
}

TEST_F(AirFx, HandlersCalledForForeignIdsAreFatal) {
  // A fatal report ends the process with the report's record.
  auto fatal_at = [](const char* src, uint32_t line) {
    size_t n = 0;
    for (const kf::kill_rec& k : kf::kills())
      n += k.has_rec && strcmp(k.rec.file_name, src) == 0 && k.rec.line_nmbr == line;
    return n;
  };
  iohub_b_ahrs_sel_tx(20, c);
  EXPECT_EQ(1u, fatal_at("iop_ahrs_data", 208));
  iohub_b_sensor_sel_tx_hndlr(22, c);
  iohub_b_spd_warn_tx(124, c);
  EXPECT_EQ(2u, fatal_at("iop_air_data", 233));
}

}  // namespace
