// The air data computer configuration screen on the kernel test double: the two requests to the
// configuration manager, the readers' results beside their expectations in the screen's order,
// and the softkeys without a client setting no flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;
using iop_test_t::mngr_rqst;
using iop_test_t::mngr_rqsts;

TEST_F(IopTestPage, PybScreenSendsTheTwoRequestsAndShowsEachReadersResult) {
  open_page();
  show(19);
  ASSERT_EQ(drawn().size(), 11u) << "the title and ten softkey lines";
  EXPECT_EQ(drawn()[10].text, "SKEY 10 - Test iop_get_pyb_cnfg() # 3");
  EXPECT_EQ(drawn()[10].y, 300);
  kf::clear_sends();
  for (int k = 9; k >= 0; --k) key(static_cast<uint16_t>(IOP_KEY_SKEY1 + k));
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(mngr_rqsts(), (std::vector<mngr_rqst>{{2, 16, 0, 0, 0, 0}, {3, 15, 0, 0, 0, 0}}));
  std::vector<std::string> t;
  for (size_t i = 11; i < drawn().size(); ++i) t.push_back(drawn()[i].text);
  const std::vector<std::string> want = {
      "iop_pyb_cnfg_send_proc() Coverage Test Complete.",
      "iop_pyb_cnfg_rqst_proc() Coverage Test Complete.",
      "IOP_cnvt_cnfg_prod_to_pyb_sel() Expected result: 0, actual result: 0",
      "IOP_cnvt_pyb_sel_to_cnfg_prod() Expected result: 30, actual result: 30",
      "iop_pyb_get_cnfg() Expected result: 0, actual result: 0",
      "iop_get_pyb_cnfg() # 1 Expected result: 0, actual result: 0",
      "iop_get_pyb_cnfg() # 2 Expected result: 0, actual result: 0",
      "iop_get_pyb_cnfg() # 3 Expected result: 0, actual result: 0",
  };
  EXPECT_EQ(t, want) << "the string request and read have no client and show nothing";
  EXPECT_EQ(drawn()[11].y, 340);
  EXPECT_EQ(drawn().back().y, 480);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
