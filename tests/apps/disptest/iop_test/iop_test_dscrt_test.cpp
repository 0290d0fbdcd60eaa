// The discrete test screen on the kernel test double: SKEY1 toggles the value the outputs are
// driven with, shown in the "Value to Output" row at the next refresh; without discrete data every
// state shows 2.
#include <gtest/gtest.h>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::drawn_text;
using iop_test_t::IopTestPage;

// The state column of the row whose name line is at (x, y).
std::string state_at(int16_t x, int16_t y) {
  for (const drawn_text& t : drawn())
    if (t.x == x && t.y == y) return t.text;
  return "(none)";
}

TEST_F(IopTestPage, DiscreteScreenTogglesTheOutputValueAndShowsUnreadStatesAs2) {
  dscrt_out_val = 0;
  open_page();
  show(13);
  ASSERT_EQ(drawn().size(), 1u + 3 * (31 + 21 + 7 + 1));
  EXPECT_EQ(drawn()[1].text, "IOP_DSCRT_IN_DATA_TYPE_AC_DOOR_EXT :");
  for (int16_t y = 60; y <= 660; y = static_cast<int16_t>(y + 20)) EXPECT_EQ(state_at(495, y), "2") << "input at y " << y;
  for (int16_t y = 480; y <= 600; y = static_cast<int16_t>(y + 20)) EXPECT_EQ(state_at(1007, y), "2") << "output at y " << y;
  EXPECT_EQ(state_at(1007, 620), "0");
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(state_at(1007, 620), "1");
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(state_at(1007, 620), "1") << "SKEY2 does nothing";
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(state_at(1007, 620), "0");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
