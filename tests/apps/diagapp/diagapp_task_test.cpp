// The diagnostics task's display task on the kernel test double: its start (process status, the
// script task's start event), an open request through the task's queue, the notice after each
// redraw while a frame is served, and the close.
#include <gtest/gtest.h>

#include <cstring>

#include "cdp_main.h"
#include "diagapp.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { MFD = 9 };

class DiagTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(DIAG_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(50000);
    cdp_diag_intf_detach();
  }
  void TearDown() override {
    cdp_diag_intf_detach();
    kf::reset();
  }
  static void start() {
    kf::start_task(DIAG_TASK, cdp_diag_main, DIAG_PROC, "CDP_diag");
    kf::post(DIAG_TASK, CDP_EVNT_START);
  }
  static void send(const uint8_t* m, size_t n) {
    kf::bytes b(CDP_MSG_SIZE, 0);
    memcpy(b.data(), m, n);
    kf::push_msg(DIAG_TASK, b);
    kf::post(DIAG_TASK, CDP_EVNT_MSG);
  }
  static void open(uint32_t requester, int16_t w, int16_t h) {
    uint8_t m[DIAG_RQST_SIZE] = {};
    utl_put_le16(m, DIAG_OP_OPEN_RQST);
    utl_put_le32(m + DIAG_RQST_TASK_OFST, requester);
    utl_put_le16(m + DIAG_RQST_W_OFST, static_cast<uint16_t>(w));
    utl_put_le16(m + DIAG_RQST_H_OFST, static_cast<uint16_t>(h));
    send(m, sizeof m);
  }
  static size_t notices() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.op() == DIAG_OP_NOTICE && s.to == MFD;
    return n;
  }
  static void tick() {
    kf::set_ms(kf::ms() + DIAG_TICK_MS);
    kf::post(DIAG_TASK, CDP_EVNT_TICK);
  }
};

TEST_F(DiagTask, StartsRunningAndStartsTheScriptTask) {
  start();
  EXPECT_EQ(kf::proc_status(DIAG_PROC), 5u);
  EXPECT_EQ(cdp_main_ctx()->top->handler, cdp_pg_diag_hndlr);
  EXPECT_EQ(cdp_main_ctx()->tick_ms, DIAG_TICK_MS);
  bool started = false;
  for (const kf::sent& s : kf::sends())
    started |= s.kind == kf::sent::EVNT && s.to == DIAG_SCR_TASK && (s.bits & CDP_EVNT_START) != 0;
  EXPECT_TRUE(started);
  EXPECT_EQ(diag_rgn(), nullptr) << "no region before the first open";
}

TEST_F(DiagTask, AnOpenThroughTheQueueServesTheFrameUntilTheClose) {
  start();
  open(MFD, 1024, 746);
  const uint8_t* r = diag_rgn();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[CDP_DIAG_READY_OFST], 1);
  EXPECT_EQ(utl_get_le16(r + CDP_DIAG_WND_W_OFST), 1024);
  EXPECT_EQ(utl_get_le16(r + CDP_DIAG_WND_H_OFST), 746);
  EXPECT_GE(notices(), 1u);
  const size_t before = notices();
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_GT(notices(), before) << "redraws notify the requester";
  EXPECT_EQ(kf::smphr_holder(CDP_DIAG_SMPHR), -1);
  uint8_t c[8] = {};
  utl_put_le16(c, DIAG_OP_CLOSE_RQST);
  send(c, sizeof c);
  EXPECT_EQ(r[CDP_DIAG_READY_OFST], 0);
  const size_t closed = notices();
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(notices(), closed) << "no notice after the close";
}

}  // namespace
