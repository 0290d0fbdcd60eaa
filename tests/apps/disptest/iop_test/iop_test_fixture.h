// The fixture of the IOP TEST page's tests: the test-code application on the kernel test double,
// opened on the IOP TEST row, and a recorder of every line the screens draw with the raster text
// routine (its string, point and font), caught through the linker's wrap.
#pragma once
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../disptest_fixture.h"
#include "disptest.h"
#include "iohub_cnfg_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test.h"
#include "res_bank.h"

namespace iop_test_t {

struct drawn_text {
  std::string text;
  int16_t x, y;
  const uint8_t* font;
};
// The lines drawn since the last clear.
std::vector<drawn_text>& drawn();
// Every drawn line that starts with the prefix.
std::vector<drawn_text> drawn_starting(const std::string& prefix);

// A configuration-manager request as it goes to I/O process B.
struct mngr_rqst {
  uint8_t action, product, side, unit;
  uint16_t ver;
  uint32_t len;
  bool operator==(const mngr_rqst& o) const {
    return action == o.action && product == o.product && side == o.side && unit == o.unit && ver == o.ver &&
           len == o.len;
  }
};
inline std::ostream& operator<<(std::ostream& os, const mngr_rqst& r) {
  return os << "{" << int(r.action) << ", " << int(r.product) << ", " << int(r.side) << ", " << int(r.unit) << ", "
            << r.ver << ", " << r.len << "}";
}

// The configuration-manager requests sent to I/O process B since the last clear.
inline std::vector<mngr_rqst> mngr_rqsts() {
  std::vector<mngr_rqst> v;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_B && s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst)) {
      iohub_cnfg_mngr_rqst m;
      memcpy(&m, s.data.data(), sizeof m);
      v.push_back({m.action, m.product, m.side, m.unit, m.ver_word, m.len});
    }
  return v;
}

class IopTestPage : public disptest_test::TestCodeApp {
 protected:
  // Every test maps the stores and regions it makes afresh.
  void SetUp() override {
    disptest_test::TestCodeApp::SetUp();
    forget_mappings();
  }
  void TearDown() override {
    forget_mappings();
    disptest_test::TestCodeApp::TearDown();
  }
  static void forget_mappings() {
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    iohub_d_pkt_reset_mapping();
    iohub_cnfg_intf_reset_mapping();
    *iohub_cnfg_mngr_intf_desc.slot = nullptr;
  }
  void open_page() {
    start();
    inner(static_cast<int8_t>(TST_ROW_IOP - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(TST_ROW_IOP));
  }
  static iop_test_pg_state* state() { return static_cast<iop_test_pg_state*>(ctx()->top->data); }
  // One key (ENT, joystick or softkey) with its step, then the periodic update, with the
  // recorder cleared first.
  static void key(uint16_t code, int8_t step = 1) {
    drawn().clear();
    turn(code, step);
    update();
  }
  static void redraw() {
    drawn().clear();
    update();
  }
  // Steps ENT to the screen.
  static void show(int32_t idx) {
    state()->scrn_idx = idx - 1;
    key(IOP_KEY_ENT);
  }
  static const uint8_t* font6() { return FNT_get_fnt_hdr(IOP_TEST_FONT); }
  static const uint8_t* font10() { return FNT_get_fnt_hdr(IOP_TEST_RUN_FONT); }
};

}  // namespace iop_test_t
