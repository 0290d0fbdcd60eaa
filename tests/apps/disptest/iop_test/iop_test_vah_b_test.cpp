// The calibration send screen with I/O process B's own message handler on the kernel test double:
// of SKEY1's five calibration messages (a unit past the last, an unknown item, an item without
// data, two good items) B reports exactly the one without data, and the screen's expected report
// names B's module and line as B logs them.
#include <cstring>
#include <string>

#include "iohub_b.h"
#include "iop_test_fixture.h"
#include "iop_vah_frmt.h"
#include "tst_main.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, CalibrationMessagesMakeBLogTheReportTheScreenExpects) {
  open_page();
  kf::start_task(IOHUB_B_TASK, [] {}, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
  // B's calibration region, which the display task's messages need to find published.
  ASSERT_NE(kf::iop_build_region(IOP_VAH_INTF_PATH, IOP_VAH_INTF_SIZE), nullptr);
  show(12);
  key(IOP_KEY_SKEY1);
  // The five messages as B gets them: {unit, item, flag}.
  ASSERT_EQ(kf::queued(IOHUB_B_TASK), 5u) << "every message reaches B";
  const uint8_t want[5][3] = {{2, 0, 1}, {0, 23, 1}, {0, 5, 1}, {0, 6, 1}, {0, 0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    const kf::bytes q = kf::queue_at(IOHUB_B_TASK, i);
    ASSERT_GE(q.size(), 56u);
    EXPECT_EQ(q[0] | q[1] << 8, 0x8008);
    EXPECT_EQ((std::vector<uint8_t>{q[4], q[5], q[52]}), (std::vector<uint8_t>{want[i][0], want[i][1], want[i][2]}));
  }
  const size_t logged = kf::logs().size();
  kf::set_caller(IOHUB_B_TASK);
  iohub_b_msg_hndlr();
  kf::set_caller(TST_DSPL_TASK);
  EXPECT_EQ(kf::queued(IOHUB_B_TASK), 0u);
  ASSERT_EQ(kf::logs().size(), logged + 1) << "one report: the item without data";
  const HWM_err_rprt_type& r = kf::logs().back();
  redraw();
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[2].text, std::string("UTL_continue: task = IOHUB_b_main, file = ") + r.file_name +
                                 ", line = " + std::to_string(r.line_nmbr) + ".");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
