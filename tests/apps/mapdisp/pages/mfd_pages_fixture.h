// The multi-function display's task on the kernel test double, started with test page 0 on top:
// messages and keys queued and delivered, the task's queue read front first.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_main.h"
#include "krnl_fake.h"
#include "mfd_pages_app.h"
#include "nav_intf_rqst.h"

class MfdTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    before_start();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    mfd::clear();
    kf::set_caller(mfd::TASK);
    kf::set_proc_status(1, 5);
    const uint32_t mfd1 = 4;
    kf::var_set(35, &mfd1, sizeof mfd1);
    kf::start_task(mfd::TASK, cdp_main_task, 2, "MFD task");
    ASSERT_TRUE(kf::post(mfd::TASK, 0x10));
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_EQ(ctx()->top->handler, mfd::H(0));
    mfd::clear();
  }
  // What a fixture puts on the kernel double before the task starts.
  virtual void before_start() {}
  void TearDown() override {
    kf::reset();
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    mfd::clear();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void run() { ASSERT_TRUE(kf::post(mfd::TASK, 0x2)); }
  static void queue(const void* m, size_t len, bool front = false) {
    const auto* b = static_cast<const uint8_t*>(m);
    kf::push_msg(mfd::TASK, kf::bytes(b, b + len), front);
  }
  // A key (or a knob step with steps) delivered to the top page.
  // The top page counts as shown (as after its first update), else keys are withheld.
  static void key(uint16_t code, int8_t steps = 1) {
    if (ctx()->top) ctx()->top->shown = 1;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x803F;
    m.data[CDP_FLD_KEY_STEPS - 8] = static_cast<uint8_t>(steps);
    memcpy(m.data + (CDP_FLD_KEY_CODE - 8), &code, 2);
    queue(&m, sizeof m);
    run();
  }
  static std::vector<uint16_t> queued_ops() {
    std::vector<uint16_t> ops;
    for (size_t i = 0; i < kf::queued(mfd::TASK); ++i) {
      kf::bytes m = kf::queue_at(mfd::TASK, i);
      ops.push_back(static_cast<uint16_t>(m[0] | m[1] << 8));
    }
    return ops;
  }
  // What test page i was handed with op, in order.
  static std::vector<mfd::seen> seen(int page, uint16_t op) {
    std::vector<mfd::seen> r;
    for (const mfd::seen& s : mfd::g_seen)
      if (s.page == page && s.op == op) r.push_back(s);
    return r;
  }
  // The handlers of the page stack, bottom first.
  static std::vector<cdp_page_hndlr> stack() {
    std::vector<cdp_page_hndlr> r;
    for (cdp_page_inst* p = ctx()->bottom; p; p = p->above) r.push_back(p->handler);
    return r;
  }
  static uint16_t u16_at(const cdp_msg& m, size_t at) {
    uint16_t v;
    memcpy(&v, reinterpret_cast<const uint8_t*>(&m) + at, 2);
    return v;
  }
  static uint32_t u32_at(const cdp_msg& m, size_t at) {
    uint32_t v;
    memcpy(&v, reinterpret_cast<const uint8_t*>(&m) + at, 4);
    return v;
  }
};
