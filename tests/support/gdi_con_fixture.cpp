/*
 * Runs console commands inside a kernel task and reads their effect back from pixels. The host
 * stores a function and sends an event, the task runs it and counts it done, and the host steps
 * ticks until that count catches up with the posted one. Text is recovered by comparing
 * framebuffer cells with the glyph bitmaps.
 */
#include "gdi_con_fixture.h"

#include "gdi_krnl.h"

namespace {
constexpr uint32_t CMD = 0x200;
// One slot, not a queue: a second post before the task has loaded the first replaces it.
std::atomic<void (*)()> g_op{nullptr};
std::atomic<int> g_posted{0};
std::atomic<int> g_done{0};
tsk_hdr_type g_hdr;

void runner_main() {
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    uint32_t r = TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
    if (r != TSK_OK || !(bits & CMD)) continue;
    if (auto op = g_op.load()) op();
    g_done++;
  }
}
}  // namespace

void CnslTest::SetUp() {
  KernelTest::SetUp();
  disp_ = sim_fake_display_open();
  ASSERT_NE(disp_, nullptr);
  // Static because the header built from these arrays keeps pointers to them after SetUp returns.
  static int32_t ids[1] = {static_cast<int32_t>(TASK)};
  static tsk_desc_type descs[1];
  descs[0] = test_desc(runner_main, 40, "console");
  g_hdr = test_hdr(1, 1, ids, descs);   // the display manager's process index
  load(1, &g_hdr);
  boot();
  start(TASK);
  ASSERT_TRUE(idle());
  g_posted = 0;
  g_done = 0;
  sim_fake_keys_set(0, 0, 0);
}

void CnslTest::TearDown() {
  hwm_console_set_mode(0);
  // The kernel stops first, so no task is still drawing when the device and then the display go
  // away.
  KernelTest::TearDown();
  if (gdi_dev.ready.load()) gdi_dev_shutdown();
  gdi_dev.dev = nullptr;
  sim_fake_display_close();
}

void CnslTest::post(void (*op)()) {
  g_op = op;
  g_posted++;
  send(TASK, CMD);
}

bool CnslTest::done() const { return g_done.load() >= g_posted.load(); }

uint32_t CnslTest::run_until_done(uint32_t max) {
  EXPECT_TRUE(idle());
  for (uint32_t t = 0; t <= max; ++t) {
    if (done()) return t;
    step(1);
  }
  return max + 1;
}

// Each cell takes the first character from 32 to 126 whose every pixel agrees. Only HWM_CNSL_WHITE
// counts as set; a pixel of any other colour counts as background. Trailing spaces are dropped.
std::string CnslTest::row_text(int32_t row) {
  const uint32_t* fb = hwm_console_fb();
  std::string s;
  for (int32_t col = 0; col < HWM_CNSL_COLS; ++col) {
    const uint32_t* cell = fb + static_cast<size_t>(row) * HWM_CNSL_CELL_H * HWM_CNSL_W + col * HWM_CNSL_CELL_W;
    char found = '?';
    for (uint32_t c = 32; c <= 126 && found == '?'; ++c) {
      const uint8_t* g = hwm_console_glyph(c);
      bool same = true;
      for (int32_t y = 0; y < HWM_CNSL_CELL_H && same; ++y)
        for (int32_t x = 0; x < HWM_CNSL_CELL_W && same; ++x)
          same = (cell[y * HWM_CNSL_W + x] == HWM_CNSL_WHITE) == (g[y * HWM_CNSL_CELL_W + x] == 1);
      if (same) found = static_cast<char>(c);
    }
    s += found;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool CnslTest::cell_blank(int32_t col, int32_t row, uint32_t bg) {
  const uint32_t* fb = hwm_console_fb();
  for (int32_t y = 0; y < HWM_CNSL_CELL_H; ++y)
    for (int32_t x = 0; x < HWM_CNSL_CELL_W; ++x)
      if (fb[(static_cast<size_t>(row) * HWM_CNSL_CELL_H + y) * HWM_CNSL_W + col * HWM_CNSL_CELL_W + x] != bg) return false;
  return true;
}
