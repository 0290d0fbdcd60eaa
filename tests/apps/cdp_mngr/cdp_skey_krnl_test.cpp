// The softkey bar's task library on the kernel: the display manager creates process 3 by its
// image name, the kernel's weak reference binds the bar's own header, the bar runs and draws its
// empty cells into its window: separators at x = 86 + 85n over the whole height; no palette
// request of the bar's start fails. The bar's task class may write every registry item its knob
// actions write.
#include "cdp_mngr_krnl_fixture.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")

constexpr uint32_t SKEY_PROC = 3;
constexpr int32_t BAR_W = 1024, BAR_H = 26, CELL_W = 85;

uint32_t pixel(const gfx_surface* s, int32_t x, int32_t y) {
  const uint8_t* p = s->data() + static_cast<ptrdiff_t>(y) * s->pitch() + x * 4;
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
}

// True once every separator column differs from the inside of its cell.
bool separators_drawn(const gfx_surface* s) {
  for (int32_t n = 0; n < 12; ++n)
    if (pixel(s, 86 + CELL_W * n, 13) == pixel(s, 40 + CELL_W * n, 13)) return false;
  return true;
}

}  // namespace

TEST_F(MngrOnKernel, TheSoftkeyBarIsCreatedByItsImageNameAndDrawsItsCells) {
  ASSERT_NE(&tsk_cdp_skey_hdr, nullptr) << "the kernel's reference to the bar's header is not bound";
  EXPECT_EQ(tsk_cdp_skey_hdr.proc_idx, SKEY_PROC);
  EXPECT_STREQ(tsk_cdp_skey_hdr.name, "KVR SKEY APP");
  const uint32_t reports_before = hwm_err_rpt_count();
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  gdi_pvg_wdw* w = nullptr;
  for (int i = 0; i < 100; ++i) {
    w = gdi_wdw_of(SKEY_PROC, 0);
    if (TSK_pvg_proc_status(SKEY_PROC) == 5 && w && w->draw_surf && separators_drawn(w->draw_surf)) break;
    step(100);
  }
  ASSERT_EQ(TSK_pvg_proc_status(SKEY_PROC), 5u);
  // The manager's task filled the colour maps from its palette quota before the bar attached.
  EXPECT_EQ(krnl_reports_from(reports_before, "hwm_dspl_prj"), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->width, BAR_W);
  EXPECT_EQ(w->height, BAR_H);
  EXPECT_EQ(w->format, GDI_FMT_INDEX8);
  ASSERT_NE(w->draw_surf, nullptr);
  const gfx_surface* s = w->draw_surf;
  // Every separator is one column of one colour from the top to the bottom; the cells between
  // them are empty (no labels: the owner page does not exist).
  const uint32_t sep = pixel(s, 86, 0);
  const uint32_t bg = pixel(s, 40, 13);
  EXPECT_NE(sep, bg);
  for (int32_t n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    for (int32_t y = 0; y < BAR_H; ++y) EXPECT_EQ(pixel(s, 86 + CELL_W * n, y), sep) << "y " << y;
    for (int32_t x = 10; x < 80; x += 7) EXPECT_EQ(pixel(s, CELL_W * n + x, 13), bg) << "x " << CELL_W * n + x;
  }
}

// The heading, course, altitude and baro knobs' items, the baro sync flag and the key and knob
// buffers, each written by a task of the bar's class as its knob actions write them.
TEST_F(MngrOnKernel, TheSoftkeyBarsClassMayWriteEveryItemItsKnobsWrite) {
  const uint32_t cls = tsk_cdp_skey_hdr.descs[0].cls;
  const uint32_t writer = cls == 2 ? regtest::W2 : cls == 4 ? regtest::W4 : regtest::W8;
  constexpr uint32_t TAGS[] = {2015, 2101, 2016, 2017, 2064, 2065, 9125, 9127, 9128, 3191, 9000, 9001};
  for (uint32_t tag : TAGS) {
    SCOPED_TRACE(tag);
    int32_t size = 0, r = 99;
    ASSERT_TRUE(in(writer, [&] {
      size = REG_get_tag_info(tag, nullptr);
      uint8_t data[32] = {};
      if (size <= 0 || size > static_cast<int32_t>(sizeof data)) return;
      // A value every item takes: the standard pressure for the baro settings, zeros elsewhere.
      if (tag == 2015 || tag == 2101) {
        const float pa = 101325.0f;
        memcpy(data, &pa, sizeof pa);
      }
      r = REG_write(tag, data, static_cast<uint32_t>(size));
    }));
    ASSERT_GT(size, 0);
    EXPECT_EQ(r, ERR_OK) << "class " << cls;
  }
}
