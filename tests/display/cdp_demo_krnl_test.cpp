// The demo task library on the kernel: the kernel's weak reference to its process header is
// bound at load, the process manager creates the process by its image name, the display task
// opens its base page, and keys open, cover and close its popup in the composition window,
// which is compared with reference pictures (written as PNG next to the test program when they
// differ).
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi_krnl.h"
#include "host_files.h"
#include "hwm_krnl.h"
#include "gdi_wdw.h"
#include "fil_krnl.h"
#include "krnl_fixture.h"
#include "krnl_operator.h"
#include "sys_krnl.h"
#include "plat_gfx.h"
#include "plat_wnd.h"
#include "tsk_proc_hdrs.h"

// The kernel and every task library each export a tsk_app_hdr_ptr of their own (the kernel's
// loader and the libraries' stubs read each their own): under AddressSanitizer only globals of
// one name and different sizes count as a violation.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t MNGR_TASK = 30;
constexpr uint32_t DEMO_TASK = 16;
constexpr uint32_t KEY_POPUP_BIT = 0x100, KEY_CLOSE_BIT = 0x200, CREATE_BIT = 0x400, KEY_MAP_BIT = 0x800,
                   KEY_ENGINE_BIT = 0x1000, KEY_GAUGES_BIT = 0x2000, MAP_TASK_BIT = 0x4000,
                   KEY_FLD_GAUGES_BIT = 0x8000, KEY_FLD_3D_BIT = 0x10000, KEY_TOGGLE_BIT = 0x20000,
                   KEY_REDRAW_BIT = 0x40000, FOCUS_ON_BIT = 0x80000, FOCUS_OFF_BIT = 0x100000,
                   KEY_FLIGHT_BIT = 0x200000, PHASE_FLOOD_BIT = 0x400000;
// The phase messages of a flood: more than the display's allowances for its own messages (32) and
// the manager's (8) together.
constexpr uint32_t FLOOD_PHASES = 48;
constexpr int32_t FLOOD_WAIT_MS = 5000;
std::atomic<int32_t> g_create_result{1};
std::atomic<uint32_t> g_flood_sent{0};
std::atomic<bool> g_flood_done{false};
std::atomic<int32_t> g_map_result{1};

// The display manager's stand-in: reports running, gives the demo process its window set, has
// the process manager create the demo's process by its image name and sends the demo the keys
// the test asks for.
void mngr_main() {
  TSK_pvg_set_proc_status(5);
  gdi_pvg_mngr_init();
  gdi_pvg_mngr_push_alloc(16);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & CREATE_BIT) {
      uint32_t pair[2] = {};
      g_create_result = TSK_pvg_create_process("sys_cdp_test.exe", 0, pair);
    }
    if (bits & MAP_TASK_BIT) {
      // The registry as the integrity task starts it, then the map process and the navigation
      // process, whose position region has no solution.
      uint32_t pair[2] = {};
      int32_t r = start_registry_as_integrity_task();
      uint8_t airframe = 0;   // a configured airframe, as the unit's configuration leaves it
      if (r == 0) r = REG_write(6011, &airframe, 1);
      if (r == 0) r = TSK_pvg_create_process("sys_mpm.exe", 0, pair);
      if (r == 0) r = TSK_pvg_create_process("sys_nav.exe", 0, pair);
      g_map_result = r;
    }

    // The display's focus, whose phase the flashing fields follow.
    for (const uint32_t f : {FOCUS_ON_BIT, FOCUS_OFF_BIT}) {
      if (!(bits & f)) continue;
      uint8_t msg[204] = {};
      msg[0] = f == FOCUS_ON_BIT ? 0x14 : 0x15;
      msg[1] = 0x80;
      msg[8] = f == FOCUS_ON_BIT ? 1 : 0;
      TSK_pvg_send_msg(DEMO_TASK, msg, 1000, 1);
    }
    // Phase messages as the display manager sends them, to the front of the queue, one after
    // the other as soon as the display has room for the next.
    if (bits & PHASE_FLOOD_BIT) {
      for (uint32_t i = 0; i < FLOOD_PHASES; ++i) {
        uint8_t msg[204] = {};
        msg[0] = i % 2 ? 0x15 : 0x14;
        msg[1] = 0x80;
        if (TSK_pvg_send_msg(DEMO_TASK, msg, FLOOD_WAIT_MS, 0) == 0) ++g_flood_sent;
      }
      g_flood_done = true;
    }
    const uint32_t keys[][2] = {{KEY_POPUP_BIT, 1},      {KEY_CLOSE_BIT, 2},  {KEY_MAP_BIT, 3},
                                {KEY_ENGINE_BIT, 4},     {KEY_GAUGES_BIT, 5}, {KEY_FLD_GAUGES_BIT, 6},
                                {KEY_FLD_3D_BIT, 7},     {KEY_TOGGLE_BIT, 8}, {KEY_FLIGHT_BIT, 9},
                                {KEY_REDRAW_BIT, 10}};
    for (const auto& k : keys) {
      if (!(bits & k[0])) continue;
      uint8_t key[204] = {};
      key[0] = 0x3F;
      key[1] = 0x80;
      key[10] = static_cast<uint8_t>(k[1]);
      TSK_pvg_send_msg(DEMO_TASK, key, 1000, 1);
    }
  }
}

// Of class 2, so that it may write the airframe items as the configuration does.
tsk_desc_type mngr_desc() {
  tsk_desc_type d = test_desc(mngr_main, 5, "Display manager");
  d.cls = 2;
  return d;
}
const tsk_desc_type MNGR_DESC[] = {mngr_desc()};
const int32_t MNGR_IDS[] = {MNGR_TASK};

class DemoOnKernel : public KernelTest {
 protected:
  static intptr_t wnd_proc(void*, uint32_t, uintptr_t, intptr_t) { return 0; }
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(gfx_device::create(1266, 902, &dev_), GFX_OK);
    gdi_dev.dev = dev_;
    // The device as the kernel takes it from the host: its projection turns y over, so that a
    // page's pixel ortho (top = height, bottom = 0) puts row 0 at the top of the window.
    gfx_matrix flip;
    gfx_matrix_identity(&flip);
    flip.m[5] = -1.0f;
    dev_->set_transform(GFX_TS_PROJECTION, &flip);
    // A new device without the host's hand-over: the render states it was last sent are not its.
    gdi_rs_cache_invalidate();
    wnd_ = plat_wnd_register(wnd_proc, this);
    gdi_dev.host_wnd = wnd_;
    mngr_hdr_ = test_hdr(1, 1, MNGR_IDS, MNGR_DESC, "MNGR");
  }
  void TearDown() override {
    KernelTest::TearDown();
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.host_wnd = 0;
    plat_wnd_unregister(wnd_);
    dev_->release();
  }
  // The composition window of the demo (its second window) as a picture.
  static QImage composition() {
    gdi_pvg_wdw* w = gdi_wdw_of(DEMO_TASK, 1);
    if (!w || !w->disp_surf) return QImage();
    QImage img(w->width, w->height, QImage::Format_RGB32);
    for (int32_t y = 0; y < w->height; ++y)
      memcpy(img.scanLine(y), w->disp_surf->data() + static_cast<ptrdiff_t>(y) * w->disp_surf->pitch(),
             static_cast<size_t>(w->width) * 4);
    return img;
  }
  // The demo's window of the size (a page's own window) as a picture.
  static QImage window_of_size(int32_t w, int32_t h) {
    for (int32_t i = 0; i < 8; ++i) {
      gdi_pvg_wdw* win = gdi_wdw_of(DEMO_TASK, i);
      if (!win || !win->disp_surf || win->width != w || win->height != h) continue;
      QImage img(w, h, QImage::Format_RGB32);
      for (int32_t y = 0; y < h; ++y)
        memcpy(img.scanLine(y), win->disp_surf->data() + static_cast<ptrdiff_t>(y) * win->disp_surf->pitch(),
               static_cast<size_t>(w) * 4);
      return img;
    }
    return QImage();
  }
  // The run's own directory under the temporary directory for the pictures it writes.
  static const std::string& got_dir() {
    static const std::string dir = [] {
      std::string tmpl = (std::filesystem::temp_directory_path() / "demo_krnl_XXXXXX").string();
      return mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
    }();
    return dir;
  }
  // ImageMagick's count of differing pixels between the picture and its reference; the picture is
  // written to the run's own directory, where it stays on a mismatch.
  static std::string ae_against_ref(const QImage& img, const char* name) {
    const std::string got = got_dir() + "/" + name + "_got.png";
    if (!img.save(QString::fromStdString(got))) return "not saved";
    const std::string ref = std::string(DEMO_REF_DIR "/") + name + ".png";
    std::string out;
    if (host_cmd("compare -metric AE " + sh_quote(ref) + " " + sh_quote(got) + " null:", &out) == 0)
      std::filesystem::remove(got);
    return out;
  }
  // Compares the picture with its reference; a mismatch writes the picture to the run's own directory.
  static bool matches(const QImage& got, const char* name) {
    QImage ref(QString(DEMO_REF_DIR "/") + name + ".png");
    bool same = !ref.isNull() && ref.convertToFormat(QImage::Format_RGB32) == got;
    if (!same) got.save(QString::fromStdString(got_dir() + "/" + name + "_got.png"));
    return same;
  }
  // Boots the kernel with the display manager's stand-in, which creates the demo process; the
  // demo's base page is up once this returns without a failure.
  void boot_with_demo() {
    g_create_result = 1;
    load(1, &mngr_hdr_);
    boot();
    start(MNGR_TASK);
    step(2);
    send(MNGR_TASK, CREATE_BIT);
    for (int i = 0; i < 500 && g_create_result.load() == 1; ++i) step(1);
    ASSERT_EQ(g_create_result.load(), 0);
    step(300);
    ASSERT_EQ(TSK_pvg_proc_status(16), 5u);
  }
  gfx_device* dev_ = nullptr;
  uint32_t wnd_ = 0;
  tsk_hdr_type mngr_hdr_{};
};

TEST_F(DemoOnKernel, KeysOpenCoverAndClosePagesInTheCompositionWindow) {
  ASSERT_NE(&tsk_cdp_test_hdr, nullptr) << "the kernel's reference to the demo's header is not bound";
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  QImage base = composition();
  ASSERT_FALSE(base.isNull());
  EXPECT_TRUE(matches(base, "demo_base"));

  send(MNGR_TASK, KEY_POPUP_BIT);
  step(300);
  QImage popup = composition();
  EXPECT_TRUE(matches(popup, "demo_popup"));
  EXPECT_NE(popup, base);

  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);

  // The toggle: the key that opened the popup closes it again.
  send(MNGR_TASK, KEY_POPUP_BIT);
  step(300);
  EXPECT_EQ(composition(), popup);
  send(MNGR_TASK, KEY_POPUP_BIT);
  step(300);
  EXPECT_EQ(composition(), base);

  // The engine page in its own kernel window: without engine data both gauges are crossed out.
  send(MNGR_TASK, KEY_ENGINE_BIT);
  step(300);
  QImage engine = composition();
  EXPECT_TRUE(matches(engine, "demo_engine"));
  EXPECT_NE(engine, base);
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);
}

// The map page opens over the base page on key 3 and draws itself into the composition window
// (no map task runs: the page keeps its own background), and closes back to the base page.
TEST_F(DemoOnKernel, MapPageOpensWithItsSoftkeysAndCloses) {
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  const QImage base = composition();
  ASSERT_FALSE(base.isNull());
  send(MNGR_TASK, KEY_MAP_BIT);
  step(1500);
  EXPECT_EQ(TSK_pvg_proc_status(16), 5u) << "the map page stopped the demo";
  const QImage map = composition();
  EXPECT_NE(map, base);
  // The page fills its area with one colour around its label.
  EXPECT_EQ(map.pixel(60, 44), map.pixel(1, 30));
  EXPECT_NE(map.pixel(60, 44), base.pixel(60, 44));
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);
}

// The map page's map view field on the kernel, where no map task runs: its window is filled in one
// colour (display palette colour 1), apart from the page's own background around it.
TEST_F(DemoOnKernel, MapPageShowsItsMapWindowWithoutAMapTask) {
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  send(MNGR_TASK, KEY_MAP_BIT);
  step(1500);
  const QImage map = composition();
  ASSERT_FALSE(map.isNull());
  const QRgb fill = map.pixel(10, 16);
  for (int y = 14; y < 14 + 24; ++y)
    for (int x = 8; x < 8 + 40; ++x) ASSERT_EQ(map.pixel(x, y), fill) << x << "," << y;
  EXPECT_NE(fill, map.pixel(60, 44)) << "the window differs from the page's background";
  EXPECT_EQ(map.pixel(60, 44), map.pixel(1, 30));
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
}

// The gauge page on key 5: the dial and the linear gauge drawn by their field handlers on the
// kernel. ImageMagick compares the composition window with its reference picture, and reads the
// needle's pixel on its ray, where python3 puts it.
TEST_F(DemoOnKernel, GaugePageDrawsItsDialAndLinearGauge) {
  if (!have_tool("compare") || !have_tool("convert") || !have_tool("python3")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  const QImage base = composition();
  send(MNGR_TASK, KEY_GAUGES_BIT);
  step(300);
  const QImage gauges = composition();
  ASSERT_FALSE(gauges.isNull());
  EXPECT_NE(gauges, base);
  const std::string got = (std::filesystem::temp_directory_path() / "demo_gauges_got.png").string();
  ASSERT_TRUE(gauges.save(QString::fromStdString(got)));
  const std::string ref = DEMO_REF_DIR "/demo_gauges.png";
  std::string out;
  EXPECT_EQ(host_cmd("compare -metric AE " + sh_quote(ref) + " " + sh_quote(got) + " null:", &out), 0) << out;
  EXPECT_EQ(out, "0") << "differs from " << ref << ": see " << got;
  // The needle at 40 of 0..100 points at 150 + 225 x 0.4 degrees from the dial's centre (22, 22):
  // half way out along it the pixel is the needle's zone colour (zone 1: white).
  const char* py = "import math; a = math.radians(150 + 225 * (40 - 0) / (100 - 0)); r = 0.5 * (20 - 0.25 * 5);"
                   "print(round(22 + r * math.cos(a)), round(22 + r * math.sin(a)))";
  ASSERT_EQ(host_cmd(std::string("python3 -c ") + sh_quote(py), &out), 0) << out;
  int x = -1, y = -1;
  ASSERT_EQ(sscanf(out.c_str(), "%d %d", &x, &y), 2) << out;
  ASSERT_EQ(host_cmd("convert " + sh_quote(got) + " -format '%[pixel:p{" + std::to_string(x) + "," +
                        std::to_string(y) + "}]' info:",
                    &out),
            0)
      << out;
  EXPECT_TRUE(out == "white" || out == "srgb(255,255,255)") << "needle pixel at " << x << "," << y << ": " << out;
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);
}

// The engine-gauge field page on key 6: every gauge type and a COM and a NAV radio field drawn
// through the field frame on the page's own bitmap, in its window. ImageMagick compares it with
// the reviewed pictures with the flash phase on (focus gained) and off: the flashing warning
// readouts and titles change, the rest stays.
TEST_F(DemoOnKernel, GaugeFieldPageMatchesItsPicturesInBothFlashPhases) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  const QImage base = composition();
  send(MNGR_TASK, KEY_FLD_GAUGES_BIT);
  step(300);
  EXPECT_EQ(TSK_pvg_proc_status(16), 5u) << "the page stopped the demo";
  const QImage off = window_of_size(512, 256);
  ASSERT_FALSE(off.isNull());
  EXPECT_EQ(ae_against_ref(off, "demo_fld_gauges_off"), "0");
  send(MNGR_TASK, FOCUS_ON_BIT);
  step(50);
  send(MNGR_TASK, KEY_REDRAW_BIT);
  step(300);
  const QImage on = window_of_size(512, 256);
  EXPECT_EQ(ae_against_ref(on, "demo_fld_gauges_on"), "0");
  EXPECT_NE(on, off);
  send(MNGR_TASK, FOCUS_OFF_BIT);
  step(50);
  send(MNGR_TASK, KEY_REDRAW_BIT);
  step(300);
  EXPECT_EQ(window_of_size(512, 256), off);
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);
}

// The display manager puts its phase messages in front of the display's queue. A display that
// takes them no faster than they come (a busy unit: most displays run at a lower priority than
// the manager) finds the next one in front of everything it queued itself. The blink phase that
// follows each phase message is read next, so the display's own messages do not pile up behind
// them to its allowance, where the kernel refuses its next send (a fault line, a blink lost).
TEST_F(DemoOnKernel, BlinkPhasesFollowPhaseMessagesThatKeepComingWithoutPilingUp) {
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  const uint32_t reports = hwm_err_rpt_count();
  g_flood_sent = 0;
  g_flood_done = false;
  send(MNGR_TASK, PHASE_FLOOD_BIT);
  for (int i = 0; i < 100 && !g_flood_done.load(); ++i) step(1);
  EXPECT_TRUE(g_flood_done.load()) << "the display stopped taking phase messages";
  step(50);
  EXPECT_EQ(g_flood_sent.load(), FLOOD_PHASES);
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  for (uint32_t i = 0; i < hwm_err_rpt_count() - reports && i < 8; ++i) {
    HWM_err_rprt_type r{};
    if (hwm_err_rpt_recent(i, &r)) ADD_FAILURE() << r.file_name << ":" << r.line_nmbr << " " << r.msg;
  }
  EXPECT_EQ(TSK_pvg_proc_status(16), 5u);
}

// The 3D field page on key 7: the alert list, the clock and the true airspeed in the page's
// kernel window, compared with the reviewed pictures for valid inputs and, after key 8, invalid
// ones (clock and airspeed crossed out).
TEST_F(DemoOnKernel, ThreeDFieldPageMatchesItsPicturesForValidAndInvalidInputs) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  send(MNGR_TASK, KEY_FLD_3D_BIT);
  step(300);
  EXPECT_EQ(TSK_pvg_proc_status(16), 5u) << "the page stopped the demo";
  const QImage valid = window_of_size(400, 200);
  ASSERT_FALSE(valid.isNull());
  EXPECT_EQ(ae_against_ref(valid, "demo_fld_3d_valid"), "0");
  send(MNGR_TASK, KEY_TOGGLE_BIT);
  step(300);
  const QImage invalid = window_of_size(400, 200);
  EXPECT_EQ(ae_against_ref(invalid, "demo_fld_3d_invalid"), "0");
  EXPECT_NE(invalid, valid);
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
}

// The flight page on key 9: attitude indicator, airspeed and altitude tapes, vertical speed, HSI,
// tilted compass, deviation bar, annunciation box, heading readout, rounded number and
// transponder in the page's kernel window, compared with the reviewed pictures for valid inputs,
// invalid ones (failure crosses) and an aligning attitude (key 8 steps through them).
TEST_F(DemoOnKernel, FlightFieldPageMatchesItsPicturesForValidInvalidAndAligningInputs) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  const QImage base = composition();
  send(MNGR_TASK, KEY_FLIGHT_BIT);
  step(300);
  EXPECT_EQ(TSK_pvg_proc_status(16), 5u) << "the page stopped the demo";
  const QImage valid = window_of_size(800, 600);
  ASSERT_FALSE(valid.isNull());
  EXPECT_EQ(ae_against_ref(valid, "demo_flight_valid"), "0");
  send(MNGR_TASK, KEY_TOGGLE_BIT);
  step(300);
  const QImage invalid = window_of_size(800, 600);
  EXPECT_EQ(ae_against_ref(invalid, "demo_flight_invalid"), "0");
  send(MNGR_TASK, KEY_TOGGLE_BIT);
  step(300);
  const QImage aligning = window_of_size(800, 600);
  EXPECT_EQ(ae_against_ref(aligning, "demo_flight_aligning"), "0");
  EXPECT_NE(invalid, valid);
  EXPECT_NE(aligning, valid);
  EXPECT_NE(aligning, invalid);
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
  EXPECT_EQ(composition(), base);
}

// The map page with the map task and the navigation process on the kernel: the map view field
// opens, sizes, configures and enables a view, and with no position solution the map task's
// composed picture is the black map with "NO GPS POSITION", compared by ImageMagick with its
// reference picture.
TEST_F(DemoOnKernel, MapPageShowsTheMapTasksPictureWithoutAPosition) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_EQ(fil_vfs_init(), 0);
  sys_var_init();
  reg_state = REG_STATE_NONE;
  FIL_vfs_mkdir("/shr_mem", 0777);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
  ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
  ASSERT_NO_FATAL_FAILURE(boot_with_demo());
  g_map_result = 1;
  send(MNGR_TASK, MAP_TASK_BIT);
  for (int i = 0; i < 500 && g_map_result.load() == 1; ++i) step(1);
  ASSERT_EQ(g_map_result.load(), 0);
  // The map task's start-up waits 40 s for an aviation database that this kernel has not.
  step(41000);
  ASSERT_EQ(TSK_pvg_proc_status(13), 5u);
  const uint32_t reports = hwm_err_rpt_count();
  send(MNGR_TASK, KEY_MAP_BIT);
  step(3000);
  // The page's requests are all answered: no report from the display or the map task.
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  for (uint32_t i = 0; i < hwm_err_rpt_count() - reports && i < 8; ++i) {
    HWM_err_rprt_type r{};
    if (hwm_err_rpt_recent(i, &r)) ADD_FAILURE() << r.file_name << ":" << r.line_nmbr << " " << r.msg;
  }
  const QImage map = composition();
  ASSERT_FALSE(map.isNull());
  const std::string got = (std::filesystem::temp_directory_path() / "demo_map_got.png").string();
  ASSERT_TRUE(map.save(QString::fromStdString(got)));
  const std::string ref = DEMO_REF_DIR "/demo_map.png";
  std::string out;
  EXPECT_EQ(host_cmd("compare -metric AE " + sh_quote(ref) + " " + sh_quote(got) + " null:", &out), 0) << out;
  EXPECT_EQ(out, "0") << "differs from " << ref << ": see " << got;
  EXPECT_EQ(TSK_pvg_proc_status(13), 5u);
  EXPECT_EQ(tsk_proc[13].restarts, 0u);
  send(MNGR_TASK, KEY_CLOSE_BIT);
  step(300);
}

}  // namespace
