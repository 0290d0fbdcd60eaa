// The configuration test screen on the kernel test double: SKEY11's conversions all hold, so
// the run ends with step code 11, its last call giving 82 for index 2; the step is 0 at opening.
#include <gtest/gtest.h>

#include "iop_pxo_cnfg_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, ConfigurationScreenGeneralInterfaceRunEndsWithStep11) {
  cnfg_test_step = 42;
  open_page();
  EXPECT_EQ(cnfg_test_step, 0) << "cleared when the page opens";
  show(6);
  ASSERT_EQ(drawn().size(), 14u);
  EXPECT_EQ(drawn().back().text, "SKEY0 Test returned.");
  EXPECT_EQ(drawn().back().y, 400);
  key(IOP_KEY_SKEY1 + 10);
  EXPECT_EQ(cnfg_test_step, 11);
  EXPECT_EQ(iop_pxo_data_code(2), 82u);
  ASSERT_EQ(drawn().size(), 14u) << "no error line";
  EXPECT_EQ(drawn().back().text, "SKEY11 Test returned.");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
