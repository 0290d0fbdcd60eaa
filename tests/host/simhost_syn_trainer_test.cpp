// The running trainer on a unit configured as airframe 31: the demo unit made with that aircraft
// type and the engine softkey style of its family, powered up on the offscreen host as
// multi-function display 1. The unit starts quietly with the turbine engine display (an idle
// stand-in in this trainer), and the multi-function display's first page shows the family's
// SYSTEM softkey where a piston airframe has ENGINE, as the reviewed reference picture of the
// softkey bar shows it.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "gdi_pvg.h"
#include "host_files.h"
#include "host_power_key.h"
#include "host_test_env.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// The airframe configuration cache of the system services (byte 0: the aircraft type).
extern "C" const uint8_t* iop_arfrm_cnfg;

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::power_up;
using host_test::pump_until;
using host_test::set_setting;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int SCR_W = 1024, SCR_H = 768, BMP_HDR = 54;
constexpr uint32_t MFD_PROC = 2, EIS_PROC = 4, PWRP_PROC = 9, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53;
constexpr int START_MS = 60000, POLL_MS = 20, HOLD_MS = 300;

struct scrn_rect {
  int x, y, w, h;
};
constexpr scrn_rect MFD_AREA = {151, 56, 873, 686}, BAR_AREA = {0, SCR_H - 26, SCR_W, 26};
// The multi-function display's first page is the navigation map: its title band.
constexpr scrn_rect NAV_TITLE = {151, 56, 873, 24};

bool write_host(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return bool(f);
}

int run_cmd(const std::string& cmd, std::string* out) {
  out->clear();
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  const int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The kernel's screen capture: a bottom-up 24-bit bitmap of the 1024 x 768 screen.
struct capture {
  std::vector<uint8_t> bytes;
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = bytes.data() + BMP_HDR + static_cast<size_t>(SCR_H - 1 - y) * SCR_W * 3 + static_cast<size_t>(x) * 3;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
};

bool take_capture(capture* c) {
  const int32_t size = gdi_pvg_capture_screen();
  if (size != BMP_HDR + SCR_W * SCR_H * 3) return false;
  c->bytes.assign(static_cast<size_t>(size), 0);
  return gdi_pvg_read_screen_capture(c->bytes.data(), size, 0) == 0;
}

// Runs the window's events until pred holds: at most ms / POLL_MS tries and ms of time.
template <class P>
bool poll_until(P pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (int i = 0; i < ms / POLL_MS && std::chrono::steady_clock::now() < end; ++i) {
    if (pred()) return true;
    QTest::qWait(POLL_MS);
  }
  return pred();
}

const sim_key_def* bezel_key(uint32_t bit) {
  for (const sim_key_def& k : sim_key_tbl)
    if (k.bit == bit) return &k;
  return nullptr;
}

// Presses a bezel key and holds it for the hold time by the kernel's clock as well as by the
// window's: a busy kernel's key scan that saw the press re-reads it after its debounce.
void press(CSimulatorWnd& w, uint32_t bit) {
  const sim_key_def* k = bezel_key(bit);
  if (!k) return;
  const QPoint at((k->rc.left + k->rc.right) / 2, (k->rc.top + k->rc.bottom) / 2);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  const uint32_t down_at = tsk_ms_counter;
  QTest::qWait(HOLD_MS);
  poll_until([&] { return tsk_ms_counter - down_at >= static_cast<uint32_t>(HOLD_MS); }, 5000);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

// The capture's area of a reviewed reference picture, written as a PNG beside the test program,
// compared with the reference by ImageMagick: true when no pixel differs; *out the comparison.
bool area_is_ref(const capture& c, const char* name, const scrn_rect& r, std::string* out) {
  const fs::path cap = fs::path(dir()) / "ref_screen.bmp";
  if (!write_host(cap, c.bytes)) return false;
  const std::string got = (fs::path(TRAINER_PICTURE_DIR) / (std::string(name) + "_got.png")).string();
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
                           std::to_string(r.y);
  if (run_cmd("convert " + sh_quote(cap.string()) + " -crop " + crop + " +repage -alpha off " + sh_quote(got), out) != 0)
    return false;
  const std::string ref = std::string(TRAINER_REF_DIR) + "/" + name + ".png";
  if (run_cmd("compare -metric AE " + sh_quote(got) + " " + sh_quote(ref) + " null:", out) == 0 && *out == "0") return true;
  // The whole screen of a differing capture, for a person to look at.
  write_host(fs::path(TRAINER_PICTURE_DIR) / (std::string(name) + "_screen.bmp"), c.bytes);
  return false;
}

}  // namespace

TEST(SynopticTrainer, AnAirframe31UnitStartsQuietlyWithTheTurbineEngineDisplayAndItsSystemSoftkey) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_AFRM31_DIR)) << DEMO_UNIT_AFRM31_DIR;
  std::error_code ec;
  fs::remove_all(fs::path(dir()) / "nonvol", ec);
  fs::copy(DEMO_UNIT_AFRM31_DIR, fs::path(dir()) / "nonvol", fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  // The unit is multi-function display 1.
  host_test::clear_settings();
  set_setting("Sys_ID_1", 0);
  set_setting("Sys_ID_2", 0);
  set_setting("Sys_ID_3", 1);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w) || !pump_until([] { return TSK_sch_running == 0; }, 5000) || !power_up(w)) {
    w.close();
    testing::internal::GetCapturedStderr();
    FAIL() << "the unit did not power up";
  }
  // ENT ends the power-up page; a press that a busy kernel's key scan missed is made again (at
  // most three presses).
  const bool pwrp = poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS);
  EXPECT_TRUE(pwrp) << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC);
  for (int i = 0; i < 3 && pwrp && TSK_pvg_proc_status(PWRP_PROC) == RUNNING; ++i) {
    press(w, ENT_BIT);
    poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, 10000);
  }
  capture c;
  const bool page = poll_until([&] {
    return TSK_pvg_proc_status(MFD_PROC) == RUNNING && take_capture(&c) &&
           c.rgb(MFD_AREA.x + MFD_AREA.w / 2, MFD_AREA.y) != 0;
  }, START_MS);
  EXPECT_TRUE(page) << "display process state " << TSK_pvg_proc_status(MFD_PROC);
  // The airframe configuration the unit runs with: aircraft type 31.
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(iop_arfrm_cnfg[0], 31);
  if (page) {
    // The first page is the NAVIGATION MAP, its title band as on the demo unit.
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); },
                           10000))
        << cmp;
    // The bar: SYSTEM first (the family's systems menu), then MAP, DCLTR, SHW CHRT, CHKLIST.
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "syn31_nav_map_skeys", BAR_AREA, &cmp); },
                           10000))
        << cmp;
  }
  // The engine display's process: the turbine one, which this trainer runs as an idle stand-in.
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(EIS_PROC) == RUNNING; }, START_MS))
      << "engine display process state " << TSK_pvg_proc_status(EIS_PROC);

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  // The turbine engine display was loaded (its idle stand-in says so), and no process image was
  // unknown to the kernel.
  EXPECT_NE(err.find("EIS C: not part of this trainer, idle"), std::string::npos) << err;
  EXPECT_EQ(err.find("unknown process image"), std::string::npos) << err;
  EXPECT_EQ(err.find("cdp_mngr:"), std::string::npos) << err;
}
