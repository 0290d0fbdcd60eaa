// The stormscope screen on the kernel test double: the antenna mounting from the sensor's
// configuration word, and at every refresh the two fault-code commands the client takes (the
// refused code sends nothing), confirmation false then true.
#include <gtest/gtest.h>

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "iop_test_fixture.h"
#include "utl_bytes.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

enum : uint32_t { IOP_D_TSK = 28 };

// The data bytes of the lightning sensor's fault commands (command 5) sent to I/O process D.
std::vector<uint8_t> fault_cmds() {
  std::vector<uint8_t> v;
  for (const kf::sent& s : kf::sends())
    if (s.op() == IOP_MSG_PKT && (s.data[10] | s.data[11] << 8) == IOP_STRM_PKT_CMD && s.data[16] == 5)
      v.push_back(s.data[20]);
  return v;
}

TEST_F(IopTestPage, StormscopeScreenShowsTheMountAndSetsTheFaultCodeEveryRefresh) {
  kf::reg_hw_set(1, 0);
  iop_strm_intf_init();
  kf::iop_build_store(kf::IOP_STORE_D, {{IOP_STRM_PKT_CMD, 8}});
  kf::iop_store_pkt(kf::IOP_STORE_D, IOP_STRM_PKT_CMD, kf::bytes(8, 0));
  uint8_t* r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  memset(r, 0, IOP_STRM_INTF_SIZE);
  utl_put_le32(r + 36, 1u << 17);
  open_page();
  kf::clear_sends();
  show(16);
  ASSERT_EQ(drawn().size(), 7u);
  EXPECT_EQ(drawn()[3].text, "Antenna mount Top");
  EXPECT_EQ(drawn()[3].y, 160);
  // Top mount: the confirmation false sends 0, true sends 1.
  EXPECT_EQ(fault_cmds(), (std::vector<uint8_t>{0, 1}));
  kf::clear_sends();
  redraw();
  EXPECT_EQ(fault_cmds(), (std::vector<uint8_t>{0, 1})) << "set again at the next refresh";
  utl_put_le32(r + 36, 0);
  redraw();
  EXPECT_EQ(drawn()[3].text, "Antenna mount Bottom");
  iop_strm_intf_init();
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestPage, StormscopeSkey1ReadsGiveUpWhileTheRunnerHoldsTheSemaphore) {
  kf::reg_hw_set(1, 0);
  iop_strm_intf_init();
  kf::iop_build_store(kf::IOP_STORE_D, {{IOP_STRM_PKT_CMD, 8}});
  kf::iop_store_pkt(kf::IOP_STORE_D, IOP_STRM_PKT_CMD, kf::bytes(8, 0));
  uint8_t* r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  memset(r, 0, IOP_STRM_INTF_SIZE);
  open_page();
  show(16);
  kf::smphr_hold(25, 43);   // as the runner does on command 21
  kf::clear_sends();
  const size_t rsvs = kf::smphr_reserves().size();
  const uint32_t from = kf::ms();
  turn(IOP_KEY_SKEY1, 1);
  std::vector<uint8_t> cmds;
  for (const kf::sent& s : kf::sends())
    if (s.to == 43) cmds.push_back(s.data.at(0));
  EXPECT_EQ(cmds, (std::vector<uint8_t>{21, 22}));
  EXPECT_GE(kf::ms() - from, 1000u);
  EXPECT_TRUE(fault_cmds().empty()) << "the fault code is not set without the semaphore";
  const std::vector<kf::smphr_rsv>& all = kf::smphr_reserves();
  ASSERT_GE(all.size(), rsvs + 2);
  for (size_t i = rsvs; i < all.size(); ++i) {
    if (all[i].n == 25) {
      EXPECT_EQ(all[i].timeout, 200);
    }
  }
  kf::smphr_hold(25, -1);
  kf::clear_sends();
  turn(IOP_KEY_SKEY1 + 1, 1);   // receivers past the last: reported, nothing read or sent
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(kf::kills().empty());
  iop_strm_intf_init();
}

}  // namespace
