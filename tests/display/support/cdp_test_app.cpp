// The test application's constants, memory, pages and hooks.
#include "cdp_test_app.h"

#include <array>
#include <cstring>
#include <utility>

#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "krnl_fake.h"
#include "tsk_usr.h"

namespace app {

// Supplies the application side that the display task runs against: constants, page tables and
// hooks. The page handlers are instances of one template that log the message in g_seen and then
// call the test's g_on_page. The hooks log their names in g_hooks, apart from the empty timer
// init, and some go on to act on the settings held in these globals. State lasts from one test to
// the next until clear() resets it, so that call belongs before a test installs its own callbacks.
std::vector<seen> g_seen;
std::vector<std::string> g_hooks;
std::function<void(int, cdp_ctx*)> g_on_page;
std::function<void(cdp_ctx*)> g_on_pre;
std::function<void(cdp_ctx*)> g_on_enbl_init;
bool g_filter = false;
cdp_page_hndlr g_first_page = nullptr;
bool g_page_list = false;

static void record(int page, cdp_ctx* ctx) {
  // Copies the message and the page's shown value before the callback runs, so whatever the
  // callback changes does not alter the entry. With no current page, shown is logged as 0.
  seen s{page, ctx->msg->op, ctx->cur, *ctx->msg, ctx->cur ? ctx->cur->shown : uint8_t{0},
         kf::gdi_count("update_display_wdw")};
  g_seen.push_back(s);
  if (g_on_page) g_on_page(page, ctx);
}

// Each number yields a separate function, which lets a handler know its page although it receives
// only the context.
template <int I>
static void page(cdp_ctx* ctx) {
  record(I, ctx);
}

template <int... I>
static constexpr auto table(std::integer_sequence<int, I...>) {
  return std::array<cdp_page_hndlr, sizeof...(I)>{&page<I>...};
}

static const auto TEST_PAGES = table(std::make_integer_sequence<int, PAGES>{});
// Rows of the page list use the numbers from 100 up: a message to row 3 is logged as page 103.
static const auto ROW_PAGES = [] {
  auto t = table(std::make_integer_sequence<int, 100 + CDP_PAGE_CNT>{});
  std::array<cdp_page_hndlr, CDP_PAGE_CNT> rows{};
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) rows[i] = t[100 + i];
  return rows;
}();

// The index is not checked; it must be from 0 to PAGES - 1.
cdp_page_hndlr H(int i) { return TEST_PAGES[i]; }
cdp_page_hndlr P(int row) { return ROW_PAGES[row]; }

GFX_bm* screen() { return cdp_main_screen(); }

void clear() {
  g_seen.clear();
  g_hooks.clear();
  g_on_page = nullptr;
  g_on_pre = nullptr;
  g_on_enbl_init = nullptr;
  g_filter = false;
  g_first_page = nullptr;
  g_page_list = false;
}

size_t hook_count(const std::string& name) {
  size_t n = 0;
  // Adds 1 for each exact match of the whole name.
  for (const std::string& h : g_hooks) n += h == name;
  return n;
}

}  // namespace app

using namespace app;

// Test pages come first, then the rows, so P(0) is at index PAGES. It reads both tables above
// through H and P and has to stay below them.
static const std::array<cdp_page_hndlr, PAGES + CDP_PAGE_CNT> REFS = [] {
  std::array<cdp_page_hndlr, PAGES + CDP_PAGE_CNT> r{};
  for (int i = 0; i < PAGES; ++i) r[i] = H(i);
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) r[PAGES + i] = P(static_cast<int>(i));
  return r;
}();

static const int32_t TASK_IDS[] = {static_cast<int32_t>(TASK)};
static const tsk_hdr_type HDR = {TSK_HDR_MAGIC, 2, 1, TASK, TASK_IDS, nullptr, "1.0", "test", "cdp_test"};

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &HDR;
const cdp_app_cnst cdp_app_cnst_rec = {TASK, PAGE_H, PAGE_W, 40, 1, POOL, cdp_main_dflt_mem_addr(TASK)};
const cdp_page_hndlr* const cdp_app_page_refs = REFS.data();
const uint32_t cdp_app_page_ref_cnt = PAGES + CDP_PAGE_CNT;
const cdp_page_hndlr* const cdp_app_page_hndlrs = ROW_PAGES.data();

void cdp_app_init_list(void) {
  g_hooks.push_back("init_list");
  cdp_main_mark_time();
  cdp_main_start_app();
  // The process is reported as running only after the application has been started.
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}

void cdp_app_reset(cdp_ctx* ctx) {
  g_hooks.push_back("reset");
  if (g_page_list) cdp_page_list_init(ctx);
}

void cdp_app_start(cdp_ctx* ctx) {
  g_hooks.push_back("start");
  // Without a first page the task starts with no page opened from here.
  if (g_first_page) cdp_main_goto_page(ctx, 0, g_first_page, 0);
}

bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) {
  g_hooks.push_back("filter");
  return g_filter;
}

void cdp_app_pre_msg(cdp_ctx* ctx) {
  g_hooks.push_back("pre");
  if (g_on_pre) g_on_pre(ctx);
}

void cdp_app_post_msg(cdp_ctx*) { g_hooks.push_back("post"); }
void cdp_app_dflt_msg(cdp_ctx*) { g_hooks.push_back("dflt"); }
void cdp_app_focus(cdp_ctx*, cdp_page_inst*) { g_hooks.push_back("focus"); }
// Any phase other than 0 is logged as draw1.
void cdp_app_draw(cdp_ctx*, uint32_t phase) { g_hooks.push_back(phase ? "draw1" : "draw0"); }
void cdp_usr_tmr_updt_fwd(cdp_ctx*) { g_hooks.push_back("second"); }
void cdp_app_start_init(void) { g_hooks.push_back("start_init"); }
void cdp_usr_tmr_init_fwd(void) {}

void cdp_app_page_enbl_init(cdp_ctx* ctx) {
  g_hooks.push_back("enbl_init");
  // The settings are initialised before the test's callback, which can then change them.
  cdp_page_sttng_init();
  if (g_on_enbl_init) g_on_enbl_init(ctx);
}
}
