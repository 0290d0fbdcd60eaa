// I/O process B's configuration manager on the kernel test double: its region as the client
// library reads it, the first state of each request, the cancellation of a request being served,
// the retries of a missing operation, the return to IDLE, and item statuses through the task's
// message filter.
#include "iohub_cnfg_mngr.h"

#include "cnfg_prod_tbl_fake.h"
#include "fake_fixture.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_fixture.h"

// The client reads the state the manager left last where the manager keeps it.
static_assert(offsetof(cnfg_mngr_rgn, prev_rqst) == IOHUB_CNFG_MNGR_STATE2_OFS);

namespace {

using kf::bytes;

class cnfg_mngr_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    cnfg_fake::clear();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    r = cnfg_mngr_rgn_get();
    ASSERT_NE(nullptr, r);
  }
  static void rqst(uint8_t action, uint8_t prod, uint8_t side = 0, uint8_t type = 0) {
    cnfg_mngr_start_rqst(action, prod, side, type, nullptr, nullptr, 0);
  }
  static size_t fatal_logs(uint32_t line) {
    size_t n = 0;
    for (const HWM_err_rprt_type& l : kf::logs()) n += l.line_nmbr == line;
    return n;
  }
  cnfg_mngr_rgn* r = nullptr;
};

TEST_F(cnfg_mngr_fx, RegionStartsIdleWithoutAProductAndEveryItemGood) {
  kf::set_caller(9);   // a display task reads it through the client library
  ASSERT_TRUE(iohub_cnfg_mngr_is_attached());
  uint8_t state = 0xFF;
  ASSERT_TRUE(iohub_cnfg_mngr_get_state(&state));
  EXPECT_EQ(CNFG_ST_IDLE, state);
  EXPECT_EQ(30u, iohub_cnfg_mngr_get_byte2());
  for (uint32_t i = 0; i < 30; ++i) {
    uint8_t v = 0;
    ASSERT_TRUE(iohub_cnfg_mngr_get_item_sts(i, &v)) << i;
    EXPECT_EQ(1, v) << i;
  }
  EXPECT_EQ(CNFG_ST_IDLE, r->prev_rqst[0]);
  // The product byte 30 has no row: the step does nothing.
  cnfg_mngr_step();
  EXPECT_TRUE(cnfg_fake::calls().empty());
}

TEST_F(cnfg_mngr_fx, EachActionStartsInItsStateAndOnlyWholeSynchronisationsSetCnfgAll) {
  const struct {
    uint8_t action, side, type, state;
    bool all;
  } rows[] = {
      {0, 0, 11, CNFG_ST_CANCELLED, false}, {1, 0, 11, CNFG_ST_LOAD, false}, {2, 0, 11, CNFG_ST_RQST, false},
      {3, 0, 11, CNFG_ST_APPLY, false},     {4, 0, 11, CNFG_ST_SEND, false}, {5, 0, 11, CNFG_ST_SEND, true},
      {5, 1, 11, CNFG_ST_RQST, true},       {5, 1, 3, CNFG_ST_RQST, false},  {5, 0, 12, CNFG_ST_SEND, false},
      {6, 1, 11, CNFG_ST_RQST, true},       {6, 1, 0, CNFG_ST_RQST, false},
  };
  for (const auto& k : rows) {
    SCOPED_TRACE(testing::Message() << "action " << int(k.action) << " side " << int(k.side) << " type " << int(k.type));
    rqst(k.action, 5, k.side, k.type);
    EXPECT_EQ(k.state, r->state);
    EXPECT_EQ(k.all, cnfg_mngr_get_all());
    EXPECT_EQ(k.action, r->action);
    EXPECT_EQ(k.side, r->side);
    EXPECT_EQ(k.type, r->cnfg_type);
  }
  // An action outside the table is reported and starts nothing: the request served is still
  // cancelled.
  rqst(7, 5);
  EXPECT_EQ(CNFG_ST_CANCELLED, r->state);
  EXPECT_EQ(1u, fatal_logs(956));
}

TEST_F(cnfg_mngr_fx, ARequestWhileAnotherIsServedCancelsTheOldProductFirst) {
  cnfg_fake::set_status_text(true);
  rqst(1, 5);
  ASSERT_EQ(CNFG_ST_LOAD, r->state);
  cnfg_fake::clear();
  cnfg_fake::set_status_text(true);
  std::string text_at_cancel;
  rqst(2, 7);
  const auto& c = cnfg_fake::calls();
  ASSERT_EQ(2u, c.size());
  EXPECT_EQ("status", c[0].op);
  EXPECT_EQ(5, c[0].prod);
  EXPECT_EQ(CNFG_ST_CANCELLED, c[0].state);
  EXPECT_EQ(7, c[1].prod);
  EXPECT_EQ(CNFG_ST_RQST, c[1].state);
  EXPECT_EQ(CNFG_ST_RQST, r->state);
  EXPECT_EQ(CNFG_ST_CANCELLED, r->prev_rqst[0]) << "prev_state";
  EXPECT_STREQ("7 STATE 2", r->status_text);
  // A status operation that writes nothing leaves the text cleared.
  cnfg_fake::set_status_text(false);
  cnfg_mngr_set_state(CNFG_ST_VERIFY);
  EXPECT_STREQ("", r->status_text);
}

TEST_F(cnfg_mngr_fx, RequestDataIsCopiedWithANulAndTooLongDataIsRefused) {
  const uint8_t sel[3] = {4, 5, 6};
  const uint8_t data[5] = {'a', 'b', 'c', 'd', 'e'};
  cnfg_mngr_start_rqst(1, 3, 0, 11, sel, data, 3);
  EXPECT_EQ(3u, r->data_len);
  EXPECT_EQ(0, memcmp(r->data, "abc", 4)) << "NUL behind the data";
  EXPECT_EQ(0, memcmp(r->item_sel, sel, 3));
  cnfg_mngr_start_rqst(1, 3, 0, 11, sel, data, CNFG_MNGR_DATA_SIZE);
  EXPECT_EQ(0u, r->data_len);
  EXPECT_EQ(1u, fatal_logs(891));
  // A message's length beyond its 1,300 data bytes copies none of them.
  bytes m = msg(0x8013, {1, 3, 0, 11});
  m[11] = 'x';
  utl_put_le32(&m[1312], 5000);
  cnfg_mngr_rqst_msg(m.data());
  EXPECT_EQ(0u, r->data_len);
  utl_put_le32(&m[1312], 1);
  cnfg_mngr_rqst_msg(m.data());
  EXPECT_EQ(1u, r->data_len);
  EXPECT_EQ('x', r->data[0]);
  EXPECT_EQ(CNFG_ST_LOAD, r->state);
}

TEST_F(cnfg_mngr_fx, AMissingOperationFailsAfter51TicksWithTheRetryReport) {
  rqst(2, 0);   // AIRFRAME has no request operation
  for (int t = 0; t < 50; ++t) cnfg_mngr_step();
  EXPECT_EQ(CNFG_ST_RQST, r->state);
  EXPECT_TRUE(kf::logs().empty());
  cnfg_mngr_step();
  EXPECT_EQ(CNFG_ST_FAILED, r->state);
  ASSERT_EQ(1u, kf::logs().size());
  EXPECT_EQ(783u, kf::logs()[0].line_nmbr);
  EXPECT_EQ("iohub_cnfg_mngr", rec_file(kf::logs()[0]));
  EXPECT_EQ("EXCEEDED RETRIES CNFG_PROD 0 STATE 2\n", rec_msg(kf::logs()[0]));
}

TEST_F(cnfg_mngr_fx, OperationsThatFailOrModuleRetriesAboveFiftyEndInFailed) {
  rqst(4, 9);
  cnfg_fake::set_result(0);
  for (int t = 0; t < 51; ++t) cnfg_mngr_step();
  EXPECT_EQ(CNFG_ST_FAILED, r->state);
  size_t sends = 0;
  for (const auto& c : cnfg_fake::calls()) sends += c.op == "send";
  EXPECT_EQ(51u, sends) << "one send per tick";
  // The module's own count: above 50 the next failed step ends the request.
  rqst(4, 9);
  for (int i = 0; i < 51; ++i) cnfg_mngr_bump_retries();
  cnfg_mngr_step();
  EXPECT_EQ(CNFG_ST_FAILED, r->state);
  // Handled steps are not counted.
  rqst(4, 9);
  cnfg_fake::set_result(1);
  for (int t = 0; t < 200; ++t) cnfg_mngr_step();
  EXPECT_EQ(CNFG_ST_SEND, r->state);
}

TEST_F(cnfg_mngr_fx, FinishedRequestsReturnToIdleAt250Ms) {
  for (uint8_t end : {CNFG_ST_DONE, CNFG_ST_FAILED, CNFG_ST_CANCELLED}) {
    SCOPED_TRACE(int(end));
    rqst(2, 12);
    kf::set_ms(200000);
    cnfg_mngr_set_state(end);
    kf::set_ms(200249);
    cnfg_mngr_step();
    EXPECT_EQ(end, r->state);
    kf::set_ms(200250);
    cnfg_mngr_step();
    EXPECT_EQ(CNFG_ST_IDLE, r->state);
    EXPECT_EQ(end, r->prev_rqst[0]);
  }
}

TEST_F(cnfg_mngr_fx, RewriteKeepsThePreviousRequestAndRefusesTooLongData) {
  const uint8_t sel[3] = {1, 2, 3};
  const uint8_t data[4] = {9, 8, 7, 6};
  cnfg_mngr_start_rqst(1, 3, 0, 11, sel, data, 4);
  cnfg_mngr_rewrite_rqst(3, 3, 1, 11, nullptr, data + 1, 2);
  EXPECT_EQ(CNFG_ST_LOAD, r->state) << "the state stays";
  EXPECT_EQ(3, r->action);
  EXPECT_EQ(1, r->side);
  EXPECT_EQ(0, memcmp(r->item_sel, sel, 3)) << "kept without a selector";
  EXPECT_EQ(2u, r->data_len);
  EXPECT_EQ(8, r->data[0]);
  EXPECT_EQ(1, r->prev_rqst[1]) << "the previous action";
  EXPECT_EQ(4u, utl_get_le32(r->prev_rqst + 124008)) << "the previous length";
  cnfg_mngr_rewrite_rqst(3, 3, 1, 11, nullptr, data, CNFG_MNGR_DATA_SIZE + 1);
  EXPECT_EQ(0u, r->data_len);
  EXPECT_EQ(1u, fatal_logs(1014));
}

TEST_F(cnfg_mngr_fx, ItemStatusesGoThroughTheFilterAndTellTheIoTasks) {
  kf::reset();
  kf::hsdb_set_online(0);
  set_mode(1);
  set_unit(4);
  run_b();
  r = cnfg_mngr_rgn_get();
  ASSERT_NE(nullptr, r);
  kf::clear_sends();
  kf::push_msg_from(IOHUB_B_TASK, 27, msg(0x8016, {10, 0}));
  kf::push_msg_from(IOHUB_B_TASK, 27, msg(0x8016, {6, 0}));
  ASSERT_TRUE(kf::post(IOHUB_B_TASK, TSK_EVNT_MSG));
  EXPECT_EQ(0, r->item_sts[10]);
  EXPECT_EQ(1, r->item_sts[6]) << "item 6 is not taken from I/O process C";
  std::vector<uint32_t> to;
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x800B) to.push_back(s.to);
  EXPECT_EQ((std::vector<uint32_t>{26, 27, 28, 29}), to);
  uint8_t v = 9;
  EXPECT_TRUE(cnfg_mngr_get_item_sts(10, &v));
  EXPECT_EQ(0, v);
  EXPECT_FALSE(cnfg_mngr_get_item_sts(30, &v));
}

}  // namespace
