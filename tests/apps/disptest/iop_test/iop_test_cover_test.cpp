// The main interface screen's packet-store coverage on the kernel test double: each set stores one
// result a read, 66 of them (18 for each of the stores of I/O processes B, C and D, whose six reads
// of a packet run for two packets and id -1, and 12 for D's debug store, which has no part or whole
// reads), and shows them in columns; only the sends that fit go out; SKEY1 runs its second set
// with the stores marked stale and its third with the runner holding their semaphores; SKEY9 stops
// only the I/O processes that run, and creates only those again.
#include <gtest/gtest.h>

#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "tst_main.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

class IopTestCover : public IopTestPage {
 protected:
  static std::vector<uint8_t> set_results(uint32_t set) {
    const uint8_t* r = state()->main_area + IOP_TEST_COVER_AREA + IOP_TEST_COVER_SET_SIZE * set;
    return std::vector<uint8_t>(r, r + IOP_TEST_COVER_CNT);
  }
  // The packet messages and transmit requests that went to task `to`: {code, id, length, run_rcv}.
  struct pkt_sent {
    uint16_t code, id, len;
    uint8_t run_rcv;
    bool operator==(const pkt_sent& o) const {
      return code == o.code && id == o.id && len == o.len && run_rcv == o.run_rcv;
    }
    friend std::ostream& operator<<(std::ostream& os, const pkt_sent& p) {
      return os << "{" << std::hex << p.code << std::dec << ", " << p.id << ", " << p.len << ", " << int(p.run_rcv) << "}";
    }
  };
  static std::vector<pkt_sent> pkts_to(uint32_t to) {
    std::vector<pkt_sent> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != to) continue;
      if (s.op() == IOP_MSG_PKT && s.data.size() >= 16) {
        iop_pkt_msg m;
        memcpy(&m, s.data.data(), 16);
        v.push_back({m.code, m.id, m.len, m.run_rcv});
      } else if (s.op() == IOP_MSG_TX_RQST && s.data.size() >= sizeof(iop_tx_rqst)) {
        iop_tx_rqst r;
        memcpy(&r, s.data.data(), sizeof r);
        EXPECT_EQ(r.dst_mask, uint32_t{IOP_TX_ALL_UNITS});
        v.push_back({r.code, r.id, 0, 0});
      }
    }
    return v;
  }
};

TEST_F(IopTestCover, EachSetShowsItsSixtySixResultsInColumns) {
  open_page();
  show(5);
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(drawn().size(), 2u + 3 * IOP_TEST_COVER_CNT);
  EXPECT_EQ(drawn()[1].text, "SKEY1 - Cover IOP_?_pkt_intf");
  // 33 lines a column (y 90 to 730); each set starts 200 to the right of the column before.
  const int16_t col_x[] = {60, 210, 410, 560, 760, 910};
  for (uint32_t s = 0; s < 3; ++s)
    for (uint32_t i = 0; i < IOP_TEST_COVER_CNT; ++i) {
      const iop_test_t::drawn_text& t = drawn()[2 + s * IOP_TEST_COVER_CNT + i];
      SCOPED_TRACE(t.text);
      EXPECT_EQ(t.text, "S:" + std::to_string(s) + " I:" + std::to_string(i) + " = 0") << "no store is there";
      EXPECT_EQ(t.x, col_x[2 * s + i / 33]);
      EXPECT_EQ(t.y, 90 + 20 * static_cast<int16_t>(i % 33));
    }
  EXPECT_EQ(state()->main_area[IOP_TEST_COVER_AREA + IOP_TEST_COVER_CNT], 0xCC) << "nothing past the set's results";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestCover, ReadsOfAFreshStoreSucceedForItsPacketsOnlyAndOnlyFittingSendsGoOut) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{98, 8}, {114, 400, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 98, kf::bytes(8, 1));
  kf::iop_store_pkt(kf::IOP_STORE_B, 114, kf::bytes(20, 2));
  open_page();
  show(5);
  SYS_set_mode(8);   // test mode, where the simulated-data puts go out
  kf::clear_sends();
  key(IOP_KEY_SKEY1);
  const std::vector<uint8_t> fresh = set_results(0);
  // Store B first: part, whole, variable-size before and after the send, information, name.
  const std::vector<uint8_t> b(fresh.begin(), fresh.begin() + 18);
  EXPECT_EQ(b, (std::vector<uint8_t>{1, 1, 0, 0, 1, 1,    // fixed-size packet 98: no variable-size read
                                     1, 0, 1, 1, 1, 1,    // variable-size packet 114: no whole read
                                     0, 0, 0, 0, 0, 0}))  // id -1
      << ::testing::PrintToString(b);
  for (uint32_t i = 18; i < IOP_TEST_COVER_CNT; ++i) EXPECT_EQ(fresh[i], 0) << "no other store: " << i;
  // With the stores' regions marked stale every read fails, and nothing is sent.
  EXPECT_EQ(set_results(1), std::vector<uint8_t>(IOP_TEST_COVER_CNT, 0));
  EXPECT_EQ(set_results(2), fresh);
  // The sends of the first and the third set: the 327-byte sends of both packets, the 4-byte
  // send, the put in test mode (the one in mode 1 is refused), the request; nothing for id -1 or
  // for 20000 bytes.
  const std::vector<pkt_sent> one_set = {{IOP_MSG_PKT, 98, 327, 0},   {IOP_MSG_PKT, 114, 327, 0},
                                         {IOP_MSG_PKT, 98, 4, 0},     {IOP_MSG_PKT, 98, 4, 1},
                                         {IOP_MSG_TX_RQST, 98, 0, 0}};
  std::vector<pkt_sent> sets;
  for (int s = 0; s < 2; ++s) sets.insert(sets.end(), one_set.begin(), one_set.end());
  EXPECT_EQ(pkts_to(IOP_TSK_B), sets);
  EXPECT_EQ(SYS_get_mode(), 8) << "the system mode is put back";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestCover, Skey1MarksTheStoresStaleForItsSecondSetAndHasTheRunnerHoldTheirSemaphores) {
  open_page();
  show(5);
  kf::clear_sends();
  const uint32_t from = kf::ms();
  key(IOP_KEY_SKEY1);
  std::vector<uint8_t> cmds;
  for (const kf::sent& s : kf::sends())
    if (s.to == TST_MAIN_TASK && s.data.size() == 1) cmds.push_back(s.data[0]);
  EXPECT_EQ(cmds, (std::vector<uint8_t>{11, 13, 15, 17, 12, 14, 16, 18}));
  EXPECT_EQ(kf::ms() - from, 100u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestCover, Skey9StopsAndCreatesAgainOnlyTheProcessesThatRun) {
  kf::set_proc_status(8, TSK_PROC_RUNNING);
  kf::set_proc_status(11, TSK_PROC_RUNNING);
  open_page();
  show(5);
  kf::clear_creates();
  const uint32_t from = kf::ms();
  key(IOP_KEY_SKEY1 + 8);
  std::vector<uint32_t> stopped;
  for (const kf::kill_rec& k : kf::kills()) stopped.push_back(k.idx);
  EXPECT_EQ(stopped, (std::vector<uint32_t>{8, 11})) << "I/O process D does not run";
  EXPECT_EQ(kf::creates(), (std::vector<std::string>{"sys_iohub_b.exe", "sys_iohub_c.exe"}));
  EXPECT_EQ(kf::ms() - from, 25000u);
  ASSERT_EQ(drawn().size(), 2u + IOP_TEST_COVER_CNT);
  EXPECT_EQ(drawn()[1].text, "SKEY9 - Packet interface single case");
  EXPECT_EQ(drawn().back().text, "S:0 I:65 = 0");
  EXPECT_EQ(drawn().back().x, 210);
}

}  // namespace
