// The client libraries' tests on the kernel test double: a fresh double and fresh mappings of
// every store and region, the test calling as task 9 of process 2.
#pragma once
#include "fake_fixture.h"
#include "iohub_cnfg_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"

class ClientsTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    forget_mappings();
  }
  void TearDown() override {
    forget_mappings();
    FakeKernelTest::TearDown();
  }
  static void forget_mappings() {
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    iohub_d_pkt_reset_mapping();
    iohub_cnfg_intf_reset_mapping();
    *iohub_cnfg_mngr_intf_desc.slot = nullptr;
  }
  // The fault reports made so far as "stem line", logged and fatal.
  static std::vector<std::string> logged() {
    std::vector<std::string> v;
    for (const HWM_err_rprt_type& r : kf::logs()) v.push_back(rec_file(r) + " " + std::to_string(r.line_nmbr));
    return v;
  }
  static std::vector<std::string> fatal() {
    std::vector<std::string> v;
    for (const kf::kill_rec& k : kf::kills()) v.push_back(rec_file(k.rec) + " " + std::to_string(k.rec.line_nmbr));
    return v;
  }
  static void set_u8_var(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, 1); }
};
