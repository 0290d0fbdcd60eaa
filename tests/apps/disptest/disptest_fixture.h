// The fixture of the test-code application's tests on the kernel test double.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cdp_skey.h"
#include "disptest.h"
#include "krnl_fake.h"

namespace disptest_test {

enum : uint32_t { VAR_THIS_LRU = 35 };

// The test-code application's display task on the kernel test double, on multi-function
// display 1: its start, messages, keys and knob turns, softkey commands and the pages it shows.
class TestCodeApp : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(TST_DSPL_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    const uint32_t mfd1 = 4;
    kf::var_set(VAR_THIS_LRU, &mfd1, sizeof mfd1);
    // The test runner takes one-byte commands, as its header gives its queue.
    kf::set_msg_size(TST_MAIN_TASK, 1);
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void start() {
    kf::start_task(TST_DSPL_TASK, cdp_test_task_main, TST_PROC, "CDP_test_code");
    kf::post(TST_DSPL_TASK, CDP_EVNT_START);
    update();
  }
  static void send(const cdp_msg& m) {
    kf::push_msg(TST_DSPL_TASK, kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m));
    kf::post(TST_DSPL_TASK, CDP_EVNT_MSG);
  }
  static void turn(uint16_t code, int8_t steps) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = static_cast<uint8_t>(steps);
    m.data[2] = static_cast<uint8_t>(code);
    m.data[3] = static_cast<uint8_t>(code >> 8);
    send(m);
  }
  // The top page's periodic update, after which it is shown and takes keys.
  static void update() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    send(m);
  }
  static void inner(int8_t steps) {
    turn(TST_KEY_FMS_INNER, steps);
    update();
  }
  // A softkey command of the top page (the row of its softkey table).
  static void skey(uint8_t cmd) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = TST_OP_SKEY_CMD;
    m.data[0] = cmd;
    send(m);
    update();
  }
  static void open(uint32_t row) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_OPEN;
    const uint32_t ref = cdp_main_hndlr_ref(tst_page_tbl[row].handler);
    memcpy(m.data, &ref, sizeof ref);
    send(m);
  }
  static int32_t top_row() { return ctx()->top ? cdp_test_page_list_find_row(ctx()->top->handler) : -1; }
  // The last softkey bar sent to the softkey application.
  static bool last_bar(cdp_skey_bar_msg* out) {
    for (auto it = kf::sends().rbegin(); it != kf::sends().rend(); ++it)
      if (it->to == CDP_SKEY_APP_TASK && it->data.size() >= sizeof *out) {
        memcpy(out, it->data.data(), sizeof *out);
        if (out->op == CDP_OP_SKEY_BAR_MSG) return true;
      }
    return false;
  }
};

}  // namespace disptest_test
