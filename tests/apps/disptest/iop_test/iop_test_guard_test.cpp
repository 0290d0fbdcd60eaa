// The interface-guard screen on the kernel test double: its softkey lines and the result lines
// only of the tests that ran, in softkey order from y 200.
#include <gtest/gtest.h>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, GuardScreenShowsTheResultsOfTheTestsThatRanInSoftkeyOrder) {
  open_page();
  // The application's start may report what the double lacks (no aviation database).
  const size_t start_logs = kf::logs().size();
  show(3);
  ASSERT_EQ(drawn().size(), 5u) << "the title and four softkey lines";
  EXPECT_EQ(drawn()[0].text, "Assert Test");
  EXPECT_EQ(drawn()[4].text, "SKEY 4 - Test IOP_is_prod_present( IOP_NMBR_PROD_DATA_INDEXES )");
  EXPECT_EQ(drawn()[4].y, 180);
  key(IOP_KEY_SKEY1 + 2);
  ASSERT_EQ(drawn().size(), 6u);
  EXPECT_EQ(drawn()[5].text,
            "IOP_is_dscrt_inpt_type_cnfgd( IOP_DSCRT_IN_DATA_TYPE_PFD1_FAN ) Expected result: 0, actual result: 0.");
  EXPECT_EQ(drawn()[5].x, 140);
  EXPECT_EQ(drawn()[5].y, 200);
  key(IOP_KEY_SKEY1);
  key(IOP_KEY_SKEY1 + 3);
  key(IOP_KEY_SKEY1 + 1);
  key(IOP_KEY_SKEY1 + 4);
  ASSERT_EQ(drawn().size(), 9u) << "SKEY5 runs nothing";
  const char* const want[] = {
      "IOP_get_pxo_fcs_act_config( IOP_NUM_PXO_DATA, NULL ) Expected result: 0, actual result: 0.",
      "IOP_is_dscrt_inpt_type_cnfgd( IOP_NMBR_DSCRT_IN_DATA_TYPES ) Expected result: 0, actual result: 0.",
      "IOP_is_dscrt_inpt_type_cnfgd( IOP_DSCRT_IN_DATA_TYPE_PFD1_FAN ) Expected result: 0, actual result: 0.",
      "IOP_is_prod_present( IOP_NMBR_PROD_DATA_INDEXES ) Expected result: 0, actual result: 0.",
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn()[5 + i].text, want[i]);
    EXPECT_EQ(drawn()[5 + i].y, 200 + 20 * i);
  }
  EXPECT_EQ(kf::logs().size(), start_logs) << "a type past the table gives 0 without a report";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
