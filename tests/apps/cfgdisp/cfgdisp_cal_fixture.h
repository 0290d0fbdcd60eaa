// The calibration pages on the kernel test double: the unit page fixture with the engine/airframe
// unit's inputs in store C (one 4-byte packet per input) beside the packets of the in-air lockout,
// and the registry writes read back since a mark.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"

class CfgCalPage : public CfgUnitPage {
 protected:
  enum : uint32_t { TAG_AIRFRAME = 6011 };
  static constexpr uint16_t NO_INPUT_PKT = 1151;
  static constexpr uint16_t AIR_PKTS[4] = {394, 395, 675, 676};

  void SetUp() override {
    CfgUnitPage::SetUp();
    std::vector<kf::iop_pkt> pkts[2];   // stores C and D
    uint8_t store = 0;
    uint16_t id = 0;
    auto add = [&pkts](uint8_t s, uint16_t pkt, uint16_t size) {
      std::vector<kf::iop_pkt>& in = pkts[s == kf::IOP_STORE_C ? 0 : 1];
      if (std::none_of(in.begin(), in.end(), [pkt](const kf::iop_pkt& k) { return k.id == pkt; }))
        in.push_back({pkt, size});
    };
    for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
      if (iop_eau_data_get(in, &store, &id) && (store == kf::IOP_STORE_C || store == kf::IOP_STORE_D) &&
          id != NO_INPUT_PKT)
        add(store, id, 4);
    for (uint16_t a : AIR_PKTS) add(kf::IOP_STORE_C, a, 1);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts[0]), nullptr);
    if (!pkts[1].empty()) {
      ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, pkts[1]), nullptr);
    }
  }
  static void airframe(uint8_t id) {
    kf::reg_set(TAG_AIRFRAME, kf::bytes{id});
    iop_arfrm_cnfg_load_cache();
  }
  // An input's packet with a value (state 1) or marked not valid (state 0).
  static void input_pkt(uint32_t in, float v, uint8_t state) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
    ASSERT_TRUE(store == kf::IOP_STORE_C || store == kf::IOP_STORE_D) << in;
    kf::iop_store_pkt(kf::iop_store(store), id, kf::f32_bytes(v), state);
  }
  static void set_input(uint32_t in, float v) { input_pkt(in, v, 1); }
  static void drop_input(uint32_t in) { input_pkt(in, 0.0f, 0); }
  static void in_air() {
    for (uint16_t a : AIR_PKTS) kf::iop_store_pkt(kf::IOP_STORE_C, a, kf::bytes{0});
    cdp_cnfg_set_lockout_enbl(1);
    ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  }
  template <typename T>
  static void put(uint32_t tag, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    kf::reg_set(tag, kf::bytes(p, p + sizeof v));
  }
  template <typename T>
  static T get(uint32_t tag) {
    T v{};
    const kf::bytes b = kf::reg_get(tag);
    EXPECT_EQ(b.size(), sizeof v) << tag;
    if (b.size() == sizeof v) memcpy(&v, b.data(), sizeof v);
    return v;
  }
  void mark() { marked = kf::reg_writes().size(); }
  std::vector<uint32_t> written() const {
    std::vector<uint32_t> out;
    for (size_t i = marked; i < kf::reg_writes().size(); ++i) out.push_back(kf::reg_writes()[i].tag);
    return out;
  }
  size_t marked = 0;
};
