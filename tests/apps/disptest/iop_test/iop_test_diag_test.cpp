// The diagnostics interface screen on the kernel test double: a diagnostic text longer than the
// line is cut at the line's end, and SKEY2 sends the test runner its two commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "iohub_diag_intf.h"
#include "iop_test_fixture.h"
#include "utl_bytes.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, DiagnosticsScreenCutsALongTextAtTheLinesEnd) {
  uint8_t* d = kf::iop_build_region("/shr_mem/iohub_diag_intf.shr", IOHUB_DIAG_INTF_SIZE);
  ASSERT_NE(d, nullptr);
  memset(d, 0, IOHUB_DIAG_INTF_SIZE);
  const std::string text(600, 'x');
  memcpy(d + IOHUB_DIAG_RING_OFST, text.data(), text.size());
  utl_put_le32(d + IOHUB_DIAG_WR_OFST, static_cast<uint32_t>(text.size()));
  iohub_diag_intf_reset_map();
  open_page();
  show(24);
  ASSERT_EQ(drawn().size(), 2u);
  const std::string head = "IOP_get_diag_data( buf ), buf = ";
  EXPECT_EQ(drawn()[1].text, head + text.substr(0, 299 - head.size())) << "a 300-character line";
  iohub_diag_intf_reset_map();
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, DiagnosticsSkey2SendsTheRunnerItsTwoCommands) {
  open_page();
  show(24);
  kf::clear_sends();
  key(IOP_KEY_SKEY1 + 1);
  std::vector<uint8_t> cmds;
  for (const kf::sent& s : kf::sends())
    if (s.to == TST_MAIN_TASK && !s.data.empty()) cmds.push_back(s.data[0]);
  EXPECT_EQ(cmds, (std::vector<uint8_t>{19, 20}));
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
