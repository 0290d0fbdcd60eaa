// The configuration application's display task on the kernel test double: its start with the
// one page window and SYSTEM STATUS, the faults of a start without its event or without the
// display manager, and the re-initialise that closes every page and drops the queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfgdisp.h"
#include "krnl_fake.h"

namespace {

cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }
std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }

class CfgTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
  }
  void TearDown() override { kf::reset(); }
  static void run() { kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config"); }
  static bool start() {
    run();
    return kf::post(CFG_TASK, 0x10);
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void queue_op(uint16_t op, const cdp_page_inst* page = nullptr) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page);
    kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m));
  }
  static int stack_size() {
    int n = 0;
    for (const cdp_page_inst* p = ctx()->bottom; p && n < 100; p = p->above) ++n;
    return n;
  }
};

TEST_F(CfgTask, StartCreatesThePageWindowOnlyAndOpensSystemStatus) {
  ASSERT_TRUE(start());
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(kf::proc_status(CFG_PROC), 5u);
  EXPECT_EQ(ctx()->cmp_wnd, -1);
  ASSERT_NE(ctx()->stg_wnd, -1);
  const kf::window& w = kf::wnd(ctx()->stg_wnd);
  EXPECT_EQ(w.ident, 41);
  EXPECT_EQ(w.w, 1024);
  EXPECT_EQ(w.h, 768);
  EXPECT_EQ(ctx()->task_id, 3u);
  EXPECT_EQ(ctx()->tick_ms, 66);
  EXPECT_EQ(ctx()->page_w, 1024);
  EXPECT_EQ(ctx()->page_h, 768);
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS));
  EXPECT_EQ(stack_size(), 1);
  // This build's front send queues ahead of what is waiting.
  queue_op(CDP_OP_DRAW, ctx()->top);
  const cdp_evnt_msg upd = {CDP_OP_UPDATE, 0, cdp_main_page_ref(ctx()->top)};
  EXPECT_EQ(cdp_main_send_msg_first_cfg(ctx(), &upd, sizeof upd), 1u);
  ASSERT_EQ(kf::queued(CFG_TASK), 2u);
  EXPECT_EQ(kf::queue_at(CFG_TASK, 0)[0] | kf::queue_at(CFG_TASK, 0)[1] << 8, CDP_OP_UPDATE);
  // A tick draws the page into the one window.
  ASSERT_TRUE(kf::post(CFG_TASK, 0x1));
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgTask, FirstWakeUpWithoutTheStartEventIsFatal) {
  run();
  EXPECT_FALSE(kf::post(CFG_TASK, 0x2));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(file_of(kf::kills()[0].rec), "cdp_main");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 859u);
  EXPECT_EQ(kf::kills()[0].flags, 1u);
}

TEST_F(CfgTask, DisplayManagerNotRunningWithinTwelveSecondsIsFatal) {
  kf::set_proc_status(1, 3);
  run();
  EXPECT_FALSE(kf::post(CFG_TASK, 0x10));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(file_of(kf::kills()[0].rec), "cdp_main");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 868u);
  EXPECT_GE(kf::ms(), 12000u);
}

TEST_F(CfgTask, ReinitialiseWithAListOpenClosesEveryPageAndDropsTheQueue) {
  ASSERT_TRUE(start());
  cdp_main_goto_page(ctx(), 0, row(CFG_ROW_LIST_A), 0);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  ASSERT_EQ(stack_size(), 2);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
  cdp_page_list_enable_grp(1, 0);
  cdp_page_list_enable(row(1), 0);
  queue_op(CDP_OP_DRAW, ctx()->top);
  queue_op(0x8030);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x20000));
  EXPECT_EQ(kf::queued(CFG_TASK), 0u);
  EXPECT_EQ(stack_size(), 1);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS));
  // The page list is built again: groups and pages by the enable rules.
  EXPECT_EQ(cdp_page_list_is_grp_enabled(1), 1);
  EXPECT_EQ(cdp_page_list_is_page_enabled(row(1)), 1);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
