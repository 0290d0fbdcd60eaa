// The test-code application's interface start-up list on the kernel test double: its entries in
// their order, and what a run leaves: the navigation interface open and
// the slashed zero as feature item 86 says, whatever it was before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdp_diag_intf.h"
#include "disptest.h"
#include "disptest_intf_startup.h"
#include "gfx.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "nav_test.h"
#include "res_bank.h"
#include "tsk_usr.h"

namespace {

constexpr uint8_t SLASHED = 134;

// Whether the raster text draws the digit 0 with the slashed glyph.
bool zero_slashed() {
  const uint8_t* font = FNT_get_fnt_hdr(2);
  const char* z = "0";
  const char* s = "\x86";
  const uint8_t *dz = nullptr, *ds = nullptr;
  int32_t adv = 0;
  GFX_font_glyph(font, &z, &dz, &adv, 1);
  GFX_font_glyph(font, &s, &ds, &adv, 1);
  return dz == ds;
}

TEST(DisptestIntfStartup, TheEntriesComeInTheirOrderEachOnce) {
  const std::vector<std::string> want = {
      "empty start hook",
      "synoptics hook",
      "runtime support",
      "empty hook",
      "iop_ap_intf_init",
      "iohub_b_pkt_reset_mapping",
      "other client mappings",
      "iop_zok_cnfg_init",
      "serial test port",
      "iop_upld_mngr_reset_mapping",
      "iop_xpdr_intf_init",
      "iop_wyk12_reset_mapping",
      "nav_test_open_rgn",
      "mdb_intf_reset",
      "mpm_intf_rst_ptr",
      "further client mappings",
      "process status 5",
      "adb_init_hdr_cache",
      "intf_libs_init",
      "cdp_slashed_zero_off",
      "cdp_start_app_fwd",
      "test-page start-ups",
      "synoptics start-up",
      "iop_arfrm_cnfg_load_cache",
      "slashed zero from feature 86",
  };

  uint32_t n = 0;
  const disptest_startup_entry* e = disptest_intf_startup_list(&n);
  std::vector<std::string> got;
  for (uint32_t i = 0; i < n; ++i) {
    got.push_back(e[i].name);
    EXPECT_NE(e[i].run, nullptr) << e[i].name;
  }
  EXPECT_EQ(got, want);
}

TEST(DisptestIntfStartup, ARunLeavesTheInterfaceOpenAndTheZeroOfFeature86) {
  for (uint8_t ftr : {0, 1}) {
    kf::reset();
    kf::set_caller(TST_DSPL_TASK);
    kf::set_msg_size(TST_MAIN_TASK, 1);
    kf::ftr_set(86, ftr);
    gdi_set_zero_glyph(ftr ? 0 : 1, SLASHED);
    nav_intf_set_open(0);
    disptest_intf_startup();
    EXPECT_EQ(zero_slashed(), ftr == 1) << int(ftr);
    EXPECT_EQ(nav_intf_is_open(), 1) << int(ftr);
    EXPECT_TRUE(kf::kills().empty()) << int(ftr);
  }
  GFX_set_slashed_zero(0, 0);
  kf::reset();
}

}  // namespace
