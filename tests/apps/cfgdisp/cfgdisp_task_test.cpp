// The configuration application's display task on the kernel test double: its start with the
// one page window and SYSTEM STATUS, the faults of a start without its event or without the
// display manager, and the re-initialise that closes every page and drops the queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_shell.h"
#include "gdi_clr.h"
#include "krnl_fake.h"

// Two rows' handlers are wrapped at link time (the page table's references to them go through
// these): the notices each gets at the task's starts are counted, then the page's own handler
// runs.
namespace {
struct init_calls {
  int count = 0, without_page = 0;
  void note(const cdp_ctx* ctx) {
    if (ctx->msg->op != CDP_OP_INIT_CALL) return;
    ++count;
    if (!ctx->cur) ++without_page;
  }
};
init_calls g_oem_init, g_ethernet_init;
}  // namespace

extern "C" void __real_cdp_pg_oem_diag_hndlr(cdp_ctx* ctx);
extern "C" void __real_cdp_pg_test_ethernet_hndlr(cdp_ctx* ctx);
extern "C" void __wrap_cdp_pg_oem_diag_hndlr(cdp_ctx* ctx) {
  g_oem_init.note(ctx);
  __real_cdp_pg_oem_diag_hndlr(ctx);
}
extern "C" void __wrap_cdp_pg_test_ethernet_hndlr(cdp_ctx* ctx) {
  g_ethernet_init.note(ctx);
  __real_cdp_pg_test_ethernet_hndlr(ctx);
}

namespace {

cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }
std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }

class CfgTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;   // this display unit is MFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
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
  // The start report went to the display manager's input task.
  bool reported = false;
  for (const kf::sent& m : kf::sends())
    if (m.to == 7 && m.data.size() > 2 && m.data[0] == 3 && m.data[2] == 5) reported = true;
  EXPECT_TRUE(reported);
  // A focus change reaches an open FILE MANAGER page as 0x8016.
  cdp_main_goto_page(ctx(), 0, row(5), 0);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  ASSERT_EQ(ctx()->top->handler, row(5));
  queue_op(CDP_OP_FOCUS_GAINED);
  kf::clear_sends();
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  bool told = false;
  for (const kf::sent& m : kf::sends())
    if (m.to == CFG_TASK && m.data.size() >= 8 && (m.data[0] | m.data[1] << 8) == 0x8016) told = true;
  EXPECT_TRUE(told);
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

// Every handler of the page table is told once at each start and at each re-initialise, with a
// page to work on; no other message is taken for it.
TEST_F(CfgTask, EveryHandlerIsToldOnceAtEachStartAndEachReinitialise) {
  g_oem_init = {};
  g_ethernet_init = {};
  ASSERT_TRUE(start());
  EXPECT_EQ(g_oem_init.count, 1);
  EXPECT_EQ(g_ethernet_init.count, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(kf::post(CFG_TASK, 0x1));   // ticks tell nothing
  EXPECT_EQ(g_oem_init.count, 1);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x20000));
  EXPECT_EQ(g_oem_init.count, 2);
  EXPECT_EQ(g_ethernet_init.count, 2);
  // A new start of the task.
  kf::reset();
  SetUp();
  ASSERT_TRUE(start());
  EXPECT_EQ(g_oem_init.count, 3);
  EXPECT_EQ(g_ethernet_init.count, 3);
  EXPECT_EQ(g_oem_init.without_page + g_ethernet_init.without_page, 0);
  EXPECT_TRUE(kf::kills().empty());
}

// The box above the softkey bar: SYSTEM and KVR make it 330 x 55 at (694, 687).
TEST_F(CfgTask, NavigationBoxComesWithAPageAndGoesAfterItsTime) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(cdp_cnfg_nav_box_shown());
  const kf::window& w = kf::wnd(ctx()->stg_wnd);
  auto px = [&w](int x, int y) { return w.px[static_cast<size_t>(y) * 1024 + x]; };
  const uint16_t black = gdi_clr_index_map[1], fill0 = gdi_clr_index_map[0], current = gdi_clr_index_map[6];
  const uint8_t back = px(100, 700);
  EXPECT_EQ(back, black);
  EXPECT_EQ(px(693, 687 + 30), back);                  // left of the box
  EXPECT_EQ(px(694, 686), back);                       // above it
  EXPECT_EQ(px(694 + 8, 687 + 11), fill0);             // between the two inner frames
  EXPECT_EQ(px(694 + 330 - 9, 687 + 55 - 12), fill0);
  EXPECT_EQ(px(694 + 15, 687 + 15), black);            // the innermost frame's fill
  // 13 markers from 122, 15 px apart: the first (the current page) filled with entry 6.
  EXPECT_EQ(px(694 + 122 + 3, 687 + 25), current);
  for (int i = 1; i < 13; ++i) EXPECT_EQ(px(694 + 122 + 15 * i + 3, 687 + 25), black) << i;
  EXPECT_NE(px(694 + 122 + 15 * 12 + 3, 687 + 25), px(694 + 122 + 15 * 12 + 7, 687 + 25)) << "a marker's edge";
  // The group names start 20 pixels in, the current one ("SYSTEM") on entry 6: nothing of it
  // before its start.
  auto current_cols = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 687 + 13; y < 687 + 42; ++y) n += px(694 + x, y) == current;
    return n;
  };
  EXPECT_EQ(current_cols(10, 20), 0);
  EXPECT_GT(current_cols(20, 30), 0);
  // 5001 ms after its mark the box goes and the page under it is drawn again.
  kf::set_ms(kf::ms() + 5001);
  queue_op(CDP_OP_DRAW, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_FALSE(cdp_cnfg_nav_box_shown());
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_EQ(px(694 + 8, 687 + 11), back);
  EXPECT_EQ(px(694 + 122 + 3, 687 + 25), back);
  // The page takes keys once it has had its first update.
  queue_op(CDP_OP_UPDATE, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  // The inner knob turned back at the group's first page cannot move: the box shows again.
  cdp_msg k;
  memset(&k, 0, sizeof k);
  k.op = CDP_OP_KEY;
  k.data[0] = static_cast<uint8_t>(-1);
  k.data[2] = 56;
  kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<const uint8_t*>(&k), reinterpret_cast<const uint8_t*>(&k) + sizeof k));
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_TRUE(cdp_cnfg_nav_box_shown());
  EXPECT_EQ(px(694 + 8, 687 + 11), fill0);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS));
  // Any other key moves the mark 10000 ms back: the next redraw takes the box away.
  k.data[0] = 1;
  k.data[2] = 20;
  kf::push_msg(CFG_TASK, kf::bytes(reinterpret_cast<const uint8_t*>(&k), reinterpret_cast<const uint8_t*>(&k) + sizeof k));
  queue_op(CDP_OP_DRAW, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_FALSE(cdp_cnfg_nav_box_shown());
  EXPECT_TRUE(kf::kills().empty());
}

// In the air in configuration mode the banner is drawn over every update of a full-width page;
// a change of the lockout state redraws the page in full.
TEST_F(CfgTask, InAirBannerOnEveryUpdateAndAFullRedrawWhenTheStateChanges) {
  const uint8_t mode = 2;
  kf::var_set(28, &mode, sizeof mode);
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  auto gear = [](uint8_t v) {
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{v});
  };
  gear(0);   // in the air
  ASSERT_TRUE(start());
  const kf::window& w = kf::wnd(ctx()->stg_wnd);
  auto band_lit = [&w]() {
    const uint8_t black = static_cast<uint8_t>(gdi_clr_index_map[1]);
    uint32_t n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 1024; ++x) n += w.px[static_cast<size_t>(y) * 1024 + x] != black;
    return n;
  };
  // The page's own title stands in the band too: the banner adds to it on every update.
  queue_op(CDP_OP_UPDATE, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  const uint32_t in_air = band_lit();
  EXPECT_GT(in_air, 0u);
  queue_op(CDP_OP_UPDATE, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_EQ(band_lit(), in_air);
  EXPECT_EQ(ctx()->top->full_fill, 0);
  gear(1);   // landed: the next update redraws the page in full, without the banner
  queue_op(CDP_OP_UPDATE, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  const uint32_t landed = band_lit();
  EXPECT_LT(landed, in_air);
  EXPECT_GT(landed, 0u);
  EXPECT_EQ(ctx()->top->full_fill, 0) << "the full redraw is done";
  queue_op(CDP_OP_UPDATE, ctx()->top);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  EXPECT_EQ(band_lit(), landed);
  // In test mode the lockout never holds.
  const uint8_t test_mode = 8;
  kf::var_set(28, &test_mode, sizeof test_mode);
  gear(0);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout());
}

}  // namespace

namespace {

TEST_F(CfgTask, BottomPageKeptAsideUntilTheNextRestart) {
  ASSERT_TRUE(start());
  cdp_page_inst* first = ctx()->bottom;
  cdp_main_goto_page(ctx(), 0, row(1), 0);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x2));
  ASSERT_EQ(stack_size(), 2);
  cdp_fld_hold_btm_page(ctx());
  EXPECT_EQ(cdp_main_parked_page(), first);
  EXPECT_EQ(stack_size(), 1);
  EXPECT_EQ(ctx()->bottom->handler, row(1));
  cdp_fld_hold_btm_page(ctx());
  EXPECT_EQ(cdp_main_parked_page(), first) << "one page is kept at most";
  EXPECT_EQ(stack_size(), 1);
  ASSERT_TRUE(kf::post(CFG_TASK, 0x20000));
  EXPECT_EQ(cdp_main_parked_page(), nullptr);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
