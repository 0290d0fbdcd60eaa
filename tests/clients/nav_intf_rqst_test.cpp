// Requests to the navigation task and the database manager (task 20's stand-in), the
// navigation data's freshness, the route store and the crossfill record.
#include "nav_intf_rqst.h"

#include "clients_fixture.h"
#include "svc_stand_ins.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

class NavRqst : public ClientsTest {
 protected:
  stand_in::db_mngr db;
  void SetUp() override {
    ClientsTest::SetUp();
    forget();
    db.install();
  }
  void TearDown() override {
    forget();
    ClientsTest::TearDown();
  }
  static void forget() {
    nav_intf_reset_mapping();
    udb_intf_reset_mapping();
    prx_intf_reset_mapping();
    prx_taws_intf_reset_mapping();
  }
};

TEST_F(NavRqst, FreshnessByUpdateTimeAndFastFlag) {
  EXPECT_FALSE(nav_intf_is_fresh());   // no region
  uint8_t* nav = kf::iop_build_region(NAV_INTF_PATH, NAV_INTF_SIZE);
  utl_put_le32(nav + NAV_INTF_UPD_MS_OFST, 10000);
  struct {
    uint8_t fast;
    uint32_t now;
    bool fresh;
  } cases[] = {{0, 12000, true}, {0, 12001, false}, {1, 11100, true}, {1, 11101, false}, {0, 9000, true}};
  for (const auto& c : cases) {
    nav[NAV_INTF_FAST_OFST] = c.fast;
    kf::set_ms(c.now);
    EXPECT_EQ(nav_intf_is_fresh(), c.fresh) << int(c.fast) << " " << c.now;
  }
  EXPECT_FALSE(prx_intf_is_attached());
  kf::iop_build_region(PRX_INTF_PATH, PRX_INTF_SIZE);
  EXPECT_TRUE(prx_intf_is_attached());
}

TEST_F(NavRqst, RouteRequestTimeOutsAndAnswers) {
  struct {
    uint32_t code, now;
    int32_t timeout;
  } cases[] = {{0x8019, 20000, 1200}, {0x8005, 20000, 400}, {0x8019, 14999, 10000}, {0x8001, 100, 10000}};
  for (const auto& c : cases) {
    kf::set_ms(c.now);
    kf::clear_sends();
    uint8_t reply[8];
    EXPECT_EQ(udb_intf_rte_send_rqst(c.code, 3, 7, "ROUTE", reply, sizeof reply), 0u);
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& s = kf::sends()[0];
    EXPECT_EQ(s.to, UDB_TSK);
    EXPECT_EQ(s.timeout, c.timeout) << std::hex << c.code << std::dec << " at " << c.now;
    EXPECT_EQ(s.mode, TSK_MODE_RQST);
  }
  const kf::bytes& rq = db.rqsts.back();
  ASSERT_EQ(rq.size(), UDB_RQST_SIZE);
  EXPECT_EQ(rq[4], 3);
  EXPECT_EQ(rq[5], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rq.data() + 8)), "ROUTE");

  kf::set_ms(20000);
  uint8_t reply[8];
  EXPECT_EQ(udb_intf_rte_send_rqst(0x8005, 102, 0, nullptr, reply, sizeof reply), 4u);   // route number out of range
  EXPECT_EQ(udb_intf_rte_send_rqst(0x8004, 1, 100, nullptr, reply, sizeof reply), 4u);   // leg number
  db.short_reply = 2;
  EXPECT_EQ(udb_intf_rte_send_rqst(0x8005, 1, 0, nullptr, reply, sizeof reply), 4u);     // a short reply
  db.short_reply = -1;
  db.forced_status = 6;
  EXPECT_EQ(udb_intf_rte_send_rqst(0x8005, 1, 0, nullptr, reply, sizeof reply), 6u);
  // A failed send: the reply status or 4, reported.
  kf::inject_send(TSK_INVALID);
  EXPECT_EQ(udb_intf_rte_send_rqst(0x8005, 1, 0, nullptr, reply, sizeof reply), 4u);
  EXPECT_EQ(logged().size(), 1u);
  // The database manager's own shapes: user waypoints and the scheduler entries.
  db.forced_status = -1;
  uint8_t m[72] = {0x0C, 0x80};
  utl_put_le32(m + 4, 9);
  tsk_reply_type rp{reply, 8, 0};
  tsk_rqst_type r{m, 72, &rp, 400, TSK_MODE_RQST};
  EXPECT_EQ(tsk_usr_send_msg_ex(UDB_TSK, &r), TSK_OK);
  EXPECT_EQ(rp.result, 7);
}

TEST_F(NavRqst, NavigationRequestCodesAndLengths) {
  uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct {
    uint32_t code;
    uint32_t len;
  } cases[] = {{0x8001, 0}, {0x8002, 1}, {0x8004, 8}, {0x8005, 1}, {0x8007, 4}, {0x8008, 1}, {0x800A, 0}};
  for (const auto& c : cases) {
    kf::clear_sends();
    nav_intf_send_rqst(c.code, payload);
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& s = kf::sends()[0];
    EXPECT_EQ(s.to, NAV_TSK);
    EXPECT_EQ(s.op(), c.code);
    EXPECT_EQ(s.timeout, NAV_RQST_TIMEOUT_MS);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(s.data[4 + i], i < c.len ? payload[i] : 0) << std::hex << c.code;
  }
  kf::clear_sends();
  for (uint32_t code : {0x8003u, 0x8000u, 0x800Bu}) nav_intf_send_rqst(code, payload);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(logged().size(), 3u);
}

TEST_F(NavRqst, RouteStoreSlotsAndCopy) {
  uint8_t out[UDB_RTE_SIZE];
  udb_intf_rte_mem_copy(5, out);
  EXPECT_EQ(out[0], 255);
  uint8_t* udb = kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE);
  uint8_t* r5 = udb + UDB_RTE_OFST + 5 * UDB_RTE_SIZE;
  r5[0] = 5;
  r5[1] = 12;
  r5[UDB_RTE_SIZE - 1] = 0x77;
  ASSERT_NE(udb_intf_rte_mem_get_rte(5), nullptr);
  EXPECT_EQ(udb_intf_rte_mem_get_rte(5)[1], 12);
  EXPECT_EQ(udb_intf_rte_mem_get_rte(6), nullptr);     // slot byte is not its number
  EXPECT_EQ(udb_intf_rte_mem_get_rte(102), nullptr);
  udb_intf_rte_mem_copy(5, out);
  EXPECT_EQ(out[1], 12);
  EXPECT_EQ(out[UDB_RTE_SIZE - 1], 0x77);
  EXPECT_EQ(kf::smphr_holder(UDB_RTE_SMPHR), -1);
  // Semaphore 47 held elsewhere: the absent form, nothing released that was not had.
  kf::smphr_hold(UDB_RTE_SMPHR, 12);
  udb_intf_rte_mem_copy(5, out);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(kf::smphr_holder(UDB_RTE_SMPHR), 12);
  kf::smphr_hold(UDB_RTE_SMPHR, -1);
}

TEST_F(NavRqst, CrossfillRecord) {
  uint8_t* udb = kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE);
  udb[UDB_RTE_OFST] = 0;
  udb[UDB_RTE_OFST + 1] = 4;
  uint32_t lru = 2;
  kf::var_set(35, &lru, 4);
  kf::set_ms(777);
  kf::reg_set(NAV_XFILL_FLAG_TAG, {3, 0, 0, 0});
  uint8_t blk[NAV_XFILL_BLK_SIZE] = {};
  blk[0] = 0x42;
  blk[5] = 0;
  nav_intf_store_xfill(blk);
  kf::bytes x = kf::reg_get(NAV_XFILL_TAG);
  ASSERT_EQ(x.size(), NAV_XFILL_SIZE);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(utl_get_le32(x.data() + 8), 2u);
  EXPECT_EQ(utl_get_le32(x.data() + 12), 777u);
  EXPECT_EQ(x[NAV_XFILL_BLK_OFST], 0x42);
  EXPECT_EQ(x[NAV_XFILL_RTE_OFST + 1], 4);
  EXPECT_EQ(kf::reg_get(NAV_XFILL_FLAG_TAG), (kf::bytes{2, 0, 0, 0}));
  EXPECT_EQ(kf::sends().back().op(), NAV_RQST_XFILL);
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), -1);
  // Without semaphore 40 no record is written, and 40 is not released.
  kf::reg_del(NAV_XFILL_TAG);
  kf::smphr_hold(NAV_SMPHR, 12);
  nav_intf_store_xfill(blk);
  EXPECT_FALSE(kf::reg_has(NAV_XFILL_TAG));
  EXPECT_EQ(kf::smphr_holder(NAV_SMPHR), 12);
  kf::smphr_hold(NAV_SMPHR, -1);
}

TEST_F(NavRqst, DatabaseChangeNotice) {
  cdp_notify_db_change(0);
  ASSERT_EQ(kf::sends().size(), 4u);
  EXPECT_EQ(kf::sends()[0].to, PRX_TSK);
  EXPECT_EQ(kf::sends()[1].to, NAV_TSK);
  EXPECT_EQ(kf::sends()[1].timeout, 0);
  EXPECT_EQ(kf::sends()[2].kind, kf::sent::EVNT);
  EXPECT_EQ(kf::sends()[2].to, 9u);
  EXPECT_EQ(kf::sends()[2].bits, 0x4000u);
  EXPECT_EQ(kf::sends()[3].to, 33u);
  EXPECT_EQ(kf::sends()[3].bits, 0x2000u);
  kf::clear_sends();
  cdp_notify_db_change(1);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].bits, 0x8000u);
}

}  // namespace
