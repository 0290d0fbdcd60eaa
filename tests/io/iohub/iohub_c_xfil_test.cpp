// Process C's part in registry sharing on the kernel test double: a task's request to share a
// changed item reaches process B, and the sharing rows of store C carry what the bus brings
// without requests, items or alerts of their own (process B serves the exchange).
#include "iohub_c_modules.h"
#include "iohub_fixture.h"
#include "iohub_pkt_intf.h"
#include "tsk_types.h"

namespace {

using kf::bytes;

class CXfil : public iohub_fx {
 protected:
  static void deliver(const bytes& m, uint32_t from) {
    kf::push_msg_from(IOHUB_C_TASK, from, m);
    ASSERT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_MSG));
  }
};

TEST_F(CXfil, AChangedItemGoesToProcessBToBeShared) {
  run_c();
  kf::clear_sends();
  deliver(msg(0x0002, {0x3F, 0x0C, 0, 0, 4, 0, 0, 0}), 3);   // item 3135, 4 bytes
  size_t to_b = 0;
  for (const kf::sent& s : kf::sends()) {
    if (s.to != IOP_TSK_B || s.op() != 0x0002) continue;
    ++to_b;
    EXPECT_EQ(3135u, s.u32(4));
    EXPECT_EQ(4u, s.u32(8));
  }
  EXPECT_EQ(1u, to_b);
}

TEST_F(CXfil, StoreCsSharingRowsOnlyCarryWhatArrives) {
  hsdb_ctx* c = run_c();
  enable(c, {263, 264, 265, 266, 267, 268, 269});
  kf::hsdb_set_online(0x7);
  kf::clear_sends();
  kf::hsdb_clear_puts();
  // PFD 1's table slice (one entry: tag 2015 with a value) and a request for it, both notified.
  bytes ent(12, 0);
  ent[0] = 1;
  utl_put_le16(&ent[2], 2015);
  utl_put_le16(&ent[8], 7);
  utl_put_le16(&ent[10], 4);
  deliver(pkt_msg(267, ent, 1, 1), 26);
  bytes rq(8, 0);
  utl_put_le32(&rq[0], 2015);
  utl_put_le32(&rq[4], 1);
  deliver(pkt_msg(266, rq, 1), 26);
  EXPECT_EQ(7, utl_get_le16(data(c, 267) + 8)) << "the store keeps the slice";
  // A second of ticks: PFD 1's and PFD 2's tables stop, store C's own table row stays silent.
  for (int i = 0; i < 60; ++i) {
    kf::set_ms(kf::ms() + 25);
    ASSERT_TRUE(kf::post(IOHUB_C_TASK, TSK_EVNT_PERIODIC));
  }
  EXPECT_EQ(1, sts(c, 267).stale) << "PFD 1's table timed out";
  EXPECT_EQ(0u, iohub_fake::count("c_xfil_tmo")) << "the real handlers, not the test's stand-ins";
  for (const kf::hsdb_frame& f : kf::hsdb_puts())
    for (size_t at = 0; at + 8 <= f.data.size(); at += 8 + utl_get_le16(&f.data[at + 2])) {
      const uint16_t id = utl_get_le16(&f.data[at]);
      EXPECT_TRUE(id < 263 || id > 269) << "store C sent sharing packet " << id;
    }
  for (const kf::alert& a : kf::alerts()) EXPECT_NE(2038, a.id()) << "the cross-talk alert is process B's";
  for (const kf::sent& s : kf::sends()) EXPECT_NE(0x0002, s.op());
}

}  // namespace
