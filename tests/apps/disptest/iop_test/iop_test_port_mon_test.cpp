// The port monitor screen: with a port configuration whose every byte is set, each look-up one
// step outside its range still shows 0, at the lines' own places.
#include <gtest/gtest.h>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, PortMonitorShowsZeroForEveryOutOfRangeLookUp) {
  kf::reg_set(6286, kf::bytes(170, 0x5A));
  open_page();
  show(1);
  ASSERT_EQ(drawn().size(), 10u);
  EXPECT_EQ(drawn()[0].text, "IOP Port Monitor Interface Test");
  EXPECT_EQ(drawn()[0].x, 120);
  EXPECT_EQ(drawn()[0].y, 100);
  const struct {
    int16_t y;
    const char* text;
  } lines[] = {
      {140, "QUN1, A429, -1: 0"},
      {160, "QUN1, A429, +1: 0"},
      {180, "QUN1, RS485, +1: 0"},
      {200, "QUN2, DSCRT: 0"},
      {220, "QUN2, DSCRT: 0"},
      {260, "IOP_get_port_status:  QUN1, A429, IOP_FIRST_QUN_RS485_PORT: 0 0"},
      {280, "IOP_get_port_status:  QUN1, A429, IOP_QUN_PORT_ARNC_TX_LAST: 0 0"},
      {320, "IOP_get_port_status:  QUN1, RS485, IOP_FIRST_QUN_ARNC_PORT: 0 0"},
      {360, "IOP_get_qun_fuel_type:  IOP_NUM_QUN_DATA: 0"},
  };
  for (size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_EQ(drawn()[i + 1].text, lines[i].text);
    EXPECT_EQ(drawn()[i + 1].x, 0);
    EXPECT_EQ(drawn()[i + 1].y, lines[i].y);
  }
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
