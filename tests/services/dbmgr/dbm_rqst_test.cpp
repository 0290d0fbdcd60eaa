// The database manager's request protocol on the kernel test double: the requests that the
// clients build sent through the kernel's request call to task 20 and answered by the manager's
// dispatch, each code's checks, codes outside the protocol and messages too short, and the
// scheduled messages and waypoints as the clients read them back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dbm_rqst.h"
#include "dbmgr.h"
#include "krnl_fake.h"
#include "mdb_intf.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_intf_wpt.h"
#include "udb_rgn.h"
#include "udb_schd.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

class DbmRqst : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(20);
    ASSERT_TRUE(udb_init());
    udb_schd_power_on();
    udb_intf_reset_mapping();
    // Task 20's queue, for the requests sent without a reply (its body is never run here).
    kf::start_task(20, [] {}, 20, "DBM_main", 72);
    kf::set_caller(9);   // the clients' task
    // Task 20 answers each request as its queue loop does: the dispatch and the reply.
    kf::set_replier(20, [this](const bytes& rq, tsk_reply_type* rp) -> uint32_t {
      lens.push_back(rq.size());
      dbm_reply r;
      dbm_rqst_dispatch(rq.data(), static_cast<uint32_t>(rq.size()), &r);
      const uint32_t n = rp->buf ? std::min(rp->size, r.size) : 0;
      if (n) memcpy(rp->buf, r.data, n);
      rp->size = r.size;
      rp->result = r.result;
      return 0;
    });
  }
  void TearDown() override { kf::reset(); }   // ends task 20's waiting thread
  // A raw request: the result, the reply bytes into out.
  int32_t ask(const bytes& m, bytes* out = nullptr, uint32_t room = 40) {
    bytes buf(room, 0xAA);
    tsk_reply_type rp{buf.data(), room, -1};
    tsk_rqst_type rq{m.data(), static_cast<uint32_t>(m.size()), &rp, 400, TSK_MODE_RQST};
    EXPECT_EQ(tsk_usr_send_msg_ex(20, &rq), 0u);
    if (out) out->assign(buf.begin(), buf.begin() + std::min(rp.size, room));
    return rp.result;
  }
  static bytes msg(uint16_t code, uint8_t b4 = 0, uint8_t b5 = 255) {
    bytes m(72, 0);
    utl_put_le16(m.data(), code);
    m[4] = b4;
    m[5] = b5;
    return m;
  }
  // A create request: the 64-byte record at 4 (latitude at 8, longitude at 16, identifier at 24).
  static bytes create(const char* ident, double lat = 0.6, double lon = -1.6) {
    bytes m = msg(0x8002);
    memcpy(m.data() + 8, &lat, 8);
    memcpy(m.data() + 16, &lon, 8);
    memcpy(m.data() + 24, ident, strnlen(ident, 7));
    utl_put_le32(m.data() + 60, 0x3FFFF);
    utl_put_le32(m.data() + 64, 0x3FFFF);
    return m;
  }
  // The requests sent without a reply, served by the manager's queue loop.
  static void serve_queue() {
    kf::set_caller(20);
    dbm_drain_queue();
    kf::set_caller(9);
  }
  uint16_t wpt_cnt() const { return utl_get_le16(udb_rgn() + UDB_RGN_WPT_CNT); }
  std::vector<size_t> lens;
};

TEST_F(DbmRqst, CreateChecksItsRecordAndAnswersTheId) {
  bytes out;
  const struct {
    bytes m;
    int32_t result;
    uint32_t id;
  } rows[] = {
      {create("NANLAT", NAN), 10, 0x3FFFF},
      {create("BIGLON", 0.1, 3.2), 10, 0x3FFFF},
      {create("INFLAT", INFINITY), 10, 0x3FFFF},
      {create(""), 10, 0x3FFFF},
      {create("______"), 10, 0x3FFFF},
      {create("      "), 10, 0x3FFFF},
      {create("SEVENCH"), 11, 0x3FFFF},
      {create("KVR"), 0, 0},
      {create("KVR", 0.2, 0.2), 8, 0},
      {create("ABC"), 0, 1},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ask(r.m, &out), r.result) << r.m.data() + 24;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(utl_get_le32(out.data()), r.id) << r.m.data() + 24;
  }
  EXPECT_EQ(wpt_cnt(), 2u);
  // The latitude came through the unaligned field whole.
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(udb_rgn() + UDB_RGN_WPTS + 8)), static_cast<int32_t>(0.6 * 683565275.5764301));
}

TEST_F(DbmRqst, ThousandAndFirstWaypointIsRefused) {
  char s[8];
  for (uint32_t k = 0; k < 1000; ++k) {
    snprintf(s, sizeof s, "U%04u", k);
    ASSERT_EQ(ask(create(s)), 0) << k;
  }
  bytes out;
  EXPECT_EQ(ask(create("LAST"), &out), 9);
  EXPECT_EQ(utl_get_le32(out.data()), 0x3FFFFu);
}

TEST_F(DbmRqst, DeleteAndModifyCheckTheirIds) {
  ASSERT_EQ(ask(create("KVR")), 0);
  bytes del = msg(0x8003);
  utl_put_le32(del.data() + 4, 1000);
  EXPECT_EQ(ask(del), 10);
  utl_put_le32(del.data() + 4, 500);
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(ask(del), 0);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(wpt_cnt(), 1u);
  // Modify of an id not in use: 10, nothing written; of id 0x3FFFF: 10.
  bytes mod = msg(0x8016);
  bytes rec = create("NEW");
  memcpy(mod.data() + 8, rec.data() + 4, 64);
  utl_put_le32(mod.data() + 4, 7);
  EXPECT_EQ(ask(mod), 10);
  utl_put_le32(mod.data() + 4, 0x3FFFF);
  EXPECT_EQ(ask(mod), 10);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  // Modify that renames: the list keeps its order.
  ASSERT_EQ(ask(create("AAA")), 0);
  utl_put_le32(mod.data() + 4, 0);   // KVR becomes NEW
  EXPECT_EQ(ask(mod), 0);
  char id0[8], id1[8];
  udb_intf_wpt_get_ident(udb_intf_wpt_get_by_idx(0), id0);
  udb_intf_wpt_get_ident(udb_intf_wpt_get_by_idx(1), id1);
  EXPECT_STREQ(id0, "AAA");
  EXPECT_STREQ(id1, "NEW");
}

TEST_F(DbmRqst, ScheduleIndexAndTypeAreChecked) {
  bytes out;
  bytes rd = msg(0x800C, 9);
  EXPECT_EQ(ask(rd, &out), 7);
  EXPECT_EQ(out, bytes(40, 0));
  bytes wr = msg(0x8015, 4);
  wr[8 + 36] = 3;
  const size_t writes = kf::reg_writes().size();
  EXPECT_EQ(ask(wr), 7);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(ask(msg(0x800B, 9)), 7);
  // Through the clients: write, count, read back, delete.
  uint8_t rec[40] = {};
  utl_put_le32(rec, 100);
  utl_put_le32(rec + 4, 50);
  memcpy(rec + 8, "REFUEL", 7);
  utl_put_le32(rec + 32, 50);
  rec[36] = 2;
  udb_intf_schd_set(0, rec);   // sent without a reply: it waits in the queue
  serve_queue();
  EXPECT_EQ(udb_intf_schd_get_cnt(), 1u);
  uint8_t got[40];
  ASSERT_TRUE(udb_intf_schd_get(0, got));
  EXPECT_STREQ(reinterpret_cast<const char*>(got + 8), "REFUEL");
  EXPECT_EQ(got[36], 2);
  EXPECT_EQ(utl_get_le32(kf::reg_get(UDB_SCHD_TAG).data() + 4), 50u);
  udb_intf_schd_clr(0);
  serve_queue();
  EXPECT_EQ(udb_intf_schd_get_cnt(), 0u);
  for (size_t n : lens) EXPECT_EQ(n, 72u);
}

TEST_F(DbmRqst, RouteNumberAndLegIndexAreCheckedForEveryRouteRequest) {
  const uint16_t route_codes[] = {0x8001, 0x8004, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009, 0x800A, 0x800D,
                                  0x800E, 0x800F, 0x8010, 0x8011, 0x8012, 0x8013, 0x8014, 0x8019, 0x801A};
  const uint16_t leg_codes[] = {0x8004, 0x8007, 0x800A, 0x800D, 0x800F, 0x8012, 0x8013, 0x801A};
  for (uint16_t c : route_codes) EXPECT_EQ(ask(msg(c, 102, 0)), 4) << std::hex << c;
  for (uint16_t c : leg_codes) EXPECT_EQ(ask(msg(c, 1, 100)), 4) << std::hex << c;
  bytes copy = msg(0x8001, 1);
  copy[8] = 102;
  EXPECT_EQ(ask(copy), 4);
  for (uint32_t r = 0; r < UDB_RTE_SLOTS; ++r) EXPECT_EQ(udb_rgn()[UDB_RGN_RTES + r * UDB_RTE_BYTES], 255) << r;
}

TEST_F(DbmRqst, CodesOutsideTheProtocolAndShortMessagesAreAnsweredAtOnce) {
  EXPECT_EQ(ask(msg(0x8000)), 10);
  EXPECT_EQ(ask(msg(0x801B)), 10);
  EXPECT_EQ(kf::logs().size(), 2u);
  bytes shortm(40, 0);
  utl_put_le16(shortm.data(), 0x8005);
  shortm[4] = 3;
  EXPECT_EQ(ask(shortm), 10);
  EXPECT_EQ(udb_rgn()[UDB_RGN_RTES + 3 * UDB_RTE_BYTES], 255);   // nothing cleared
}

TEST_F(DbmRqst, RouteRequestsOfTheClientsRoundTrip) {
  EXPECT_EQ(udb_intf_rte_rqst_800d(1, 0, 0x1234, 0), 0u);
  EXPECT_EQ(udb_intf_rte_rqst_800d(1, 1, 0x1235, 0), 0u);
  EXPECT_EQ(udb_intf_rte_rqst_800d(1, 5, 0x1236, 0), 3u);   // beyond the end
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(1), 2);
  EXPECT_EQ(udb_intf_rte_set_name(1, "KAPT KBBB"), 0u);
  char name[21];
  udb_intf_get_rte_name(1, name);
  EXPECT_STREQ(name, "KAPT KBBB");
  EXPECT_EQ(udb_intf_rte_rqst_8001(1, 0, 0), 0u);   // into the active flight plan
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 2);
  EXPECT_EQ(udb_intf_rte_rqst_8004(0, 0), 0u);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(0), 1);
  EXPECT_EQ(udb_intf_rte_rqst_8005(1), 0u);
  EXPECT_EQ(udb_intf_get_rte_leg_cnt(1), 0);
  EXPECT_EQ(udb_intf_rte_rqst_800f(2, 0, 5, 5), 3u);   // entry and exit the same
  for (size_t n : lens) EXPECT_EQ(n, 72u);
}

}  // namespace
