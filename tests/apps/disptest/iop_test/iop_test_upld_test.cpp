// The code upload and calibration send screens on the kernel test double: SKEY1 of the upload
// screen asks for an upload to every item but the five left out, SKEY10 sends nothing without a
// file; the calibration screen shows the expected report once its softkey ran.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "iop_rgn_file.h"
#include "iop_test_fixture.h"
#include "iop_upld_mngr_intf.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

enum : uint32_t { IOP_B_TSK = 26 };

size_t upload_rqsts() {
  size_t n = 0;
  for (const kf::sent& s : kf::sends()) n += s.to == IOP_B_TSK && s.op() == IOP_UPLD_MSG_RQST;
  return n;
}

// The manager's region file as a region file of one group with one empty region.
void write_rgn_file() {
  const std::string p = kf::host_path(IOP_UPLD_MNGR_PATH);
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  std::vector<char> b(IOP_RGN_GRP_HDR + IOP_RGN_HDR, 0);
  b[IOP_RGN_GRP_CNT] = 1;
  std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

TEST_F(IopTestPage, UploadScreenAsksEveryItemButFiveAndNothingWithoutAFile) {
  write_rgn_file();
  open_page();
  show(25);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[1].text, "IOP_get_upload_stats = 0, IOP_get_upload_state = 0") << "no manager region";
  kf::clear_sends();
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(upload_rqsts(), 82u - 5u) << "items 2, 8, 12, 13 and 14 left out";
  kf::clear_sends();
  for (uint16_t k = IOP_KEY_SKEY1 + 1; k <= IOP_KEY_SKEY12; ++k) key(k);
  EXPECT_EQ(upload_rqsts(), 0u) << "SKEY10 has no file; the others do nothing";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, CalibrationScreenShowsTheExpectedReportAfterItsSoftkey) {
  open_page();
  show(12);
  ASSERT_EQ(drawn().size(), 2u);
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(drawn().size(), 2u) << "SKEY2 does nothing";
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[2].text, "UTL_continue: task = IOHUB_b_main, file = iop_vah_frmt, line = 604.");
  EXPECT_EQ(drawn()[2].y, 160);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
