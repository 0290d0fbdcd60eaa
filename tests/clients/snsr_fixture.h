// The sensor, engine and airframe clients' tests: small builders of registry values, store
// packets and regions on the kernel test double.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "clients_fixture.h"
#include "iop_zok_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"

class SnsrTest : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    forget();
    kf::set_ms(10000);
    set_lru(1);
  }
  static void forget() {
    iop_zok_reset_mapping();
    pvt_io_prj_reset_mapping();
    pvt_intf_init();
  }
  void TearDown() override {
    forget();
    ClientsTest::TearDown();
  }
  template <typename T>
  static kf::bytes raw(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return kf::bytes(p, p + sizeof v);
  }
  static kf::bytes floats(std::initializer_list<float> v) {
    kf::bytes b;
    for (float f : v) {
      kf::bytes one = raw(f);
      b.insert(b.end(), one.begin(), one.end());
    }
    return b;
  }
  template <typename T>
  static void reg(uint32_t tag, const T& v) { kf::reg_set(tag, raw(v)); }
  static void set_lru(uint32_t lru) { kf::var_set(35, &lru, 4); }
  static void set_mode(uint8_t mode) { kf::var_set(28, &mode, 1); }
  // Packets of 4 bytes (or the given size) of a store.
  static std::vector<kf::iop_pkt> pkts(std::initializer_list<uint16_t> ids, uint16_t size = 4) {
    std::vector<kf::iop_pkt> v;
    for (uint16_t id : ids) v.push_back({id, size});
    return v;
  }
  static void put_f(kf::iop_store s, uint16_t id, float v, uint8_t state = 1) { kf::iop_store_pkt(s, id, raw(v), state); }
  // The messages of the reports logged so far.
  static std::vector<std::string> msgs() {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : kf::logs()) v.push_back(rec_msg(r));
    return v;
  }
};
