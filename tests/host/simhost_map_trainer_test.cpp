// The map page group on the running trainer: the demo unit as run.sh sets it up (multi-function
// display 1 with the demo data card), powered up on the offscreen host. After ENT on the power-up
// page the multi-function display shows the group's first page, NAVIGATION MAP; the FMS inner
// knob steps it through the group's other pages (TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK, TERRAIN PROXIMITY) and back. Without a position fix, a traffic system, a
// radar, a lightning sensor or a data-link receiver, the pages show their empty forms. Each page
// is captured from the kernel's screen capture and compared with its reviewed reference picture
// (ImageMagick, no pixel differing): its title band, its page area and its softkeys. The unit
// stays quiet meanwhile: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "gdi_pvg.h"
#include "host_files.h"
#include "host_power_key.h"
#include "host_test_env.h"
#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::power_up;
using host_test::pump_until;
using host_test::set_setting;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int SCR_W = 1024, SCR_H = 768, BMP_HDR = 54, BMP_SIZE = BMP_HDR + SCR_W * SCR_H * 3;
constexpr uint32_t MFD_PROC = 2, PWRP_PROC = 9, RUNNING = 5, ENT_BIT = 53;
constexpr int START_MS = 60000, POLL_MS = 20;
// How long a knob's key is held for one step (by the window's clock and the kernel's), how long a
// page is given to show after a turn and to draw all of its picture (the map task draws the view
// of a page anew, which on a loaded machine under a sanitizer takes many seconds), how many turns
// are made for one step at most, and the update period of the slowest of the group's pages.
constexpr int KNOB_HOLD_MS = 100, PAGE_WAIT_MS = 30000, DRAW_WAIT_MS = 60000, TURNS = 3;
constexpr uint32_t PAGE_UPDATE_MS = 1000;

struct scrn_rect {
  int x, y, w, h;
};
// The multi-function display's title band, its page area below it (without the engine strip's
// tab at its lower left, which belongs to an application this trainer does not have) and the
// softkey bar.
constexpr scrn_rect TITLE = {151, 56, 873, 24}, PAGE = {209, 80, 815, 662}, BAR = {0, SCR_H - 26, SCR_W, 26};

// The kernel's screen capture: a bottom-up 24-bit bitmap of the 1024 x 768 screen.
struct capture {
  std::vector<uint8_t> bytes;
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = bytes.data() + BMP_HDR + static_cast<size_t>(SCR_H - 1 - y) * SCR_W * 3 + static_cast<size_t>(x) * 3;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  std::vector<uint32_t> area(const scrn_rect& r) const {
    std::vector<uint32_t> v;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) v.push_back(rgb(x, y));
    return v;
  }
};

bool take_capture(capture* c) {
  if (gdi_pvg_capture_screen() != BMP_SIZE) return false;
  c->bytes.assign(BMP_SIZE, 0);
  return gdi_pvg_read_screen_capture(c->bytes.data(), BMP_SIZE, 0) == 0;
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

bool write_host(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return f.good();
}

// The capture's area as a PNG, compared by ImageMagick with the reviewed reference: true when no
// pixel differs; *out the comparison's output. The PNG is made in the test's own directory; a
// differing one is kept beside the test program (name_got.png) for a person to look at.
bool area_is_ref(const capture& c, const std::string& name, const scrn_rect& r, std::string* out) {
  const fs::path cap = fs::path(dir()) / "map_screen.bmp";
  if (!write_host(cap, c.bytes)) return false;
  const std::string got = (fs::path(dir()) / (name + "_got.png")).string();
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
                           std::to_string(r.y);
  if (run_cmd("convert " + sh_quote(cap.string()) + " -crop " + crop + " +repage -alpha off " + sh_quote(got), out) != 0)
    return false;
  const std::string ref = std::string(TRAINER_REF_DIR) + "/" + name + ".png";
  if (run_cmd("compare -metric AE " + sh_quote(got) + " " + sh_quote(ref) + " null:", out) == 0 && *out == "0") return true;
  std::error_code ec;
  fs::copy_file(got, fs::path(TRAINER_PICTURE_DIR) / (name + "_got.png"), fs::copy_options::overwrite_existing, ec);
  return false;
}

// Waits until the screen shows the page's three reviewed pictures, each at most DRAW_WAIT_MS:
// a page draws its map window, its softkeys and its title at its own updates.
void expect_page(const std::string& page, capture* c) {
  const struct {
    const char* part;
    scrn_rect r;
  } parts[] = {{"title", TITLE}, {"page", PAGE}, {"skeys", BAR}};
  for (const auto& p : parts) {
    const std::string name = page + "_" + p.part;
    std::string cmp;
    const bool same = poll_until([&] { return take_capture(c) && area_is_ref(*c, name, p.r, &cmp); }, DRAW_WAIT_MS);
    EXPECT_TRUE(same) << name << ": " << cmp;
    if (!same) write_host(fs::path(TRAINER_PICTURE_DIR) / (name + "_screen.bmp"), c->bytes);
  }
}

const sim_key_def* bezel_key(uint32_t bit) {
  for (const sim_key_def& k : sim_key_tbl)
    if (k.bit == bit) return &k;
  return nullptr;
}

// A knob key held for the hold time by the kernel's clock as well as by the window's: a busy
// kernel's key scan that saw the press re-reads it after its debounce, and a release that came
// first would undo the press.
void turn(CSimulatorWnd& w, Qt::Key key) {
  QTest::keyPress(&w, key);
  const uint32_t down_at = tsk_ms_counter;
  QTest::qWait(KNOB_HOLD_MS);
  poll_until([&] { return tsk_ms_counter - down_at >= static_cast<uint32_t>(KNOB_HOLD_MS); }, 5000);
  QTest::keyRelease(&w, key);
}

// One step of the inner knob: once the page on top has had an update (a page takes keys from its
// first update on), the knob turns and the title band changes. A turn that a busy kernel's key
// scan missed, the title band unchanged, is made again (at most TURNS turns).
bool step(CSimulatorWnd& w, Qt::Key key, capture* c) {
  const uint32_t at = tsk_ms_counter;
  poll_until([&] { return tsk_ms_counter - at >= PAGE_UPDATE_MS + 500; }, PAGE_WAIT_MS);
  if (!take_capture(c)) return false;
  const std::vector<uint32_t> before = c->area(TITLE);
  auto moved = [&] { return take_capture(c) && c->area(TITLE) != before; };
  for (int i = 0; i < TURNS; ++i) {
    turn(w, key);
    if (poll_until(moved, PAGE_WAIT_MS)) return true;
  }
  return false;
}

// The trainer's nonvolatile memory, settings and data card as run.sh sets them up: multi-function
// display 1 (the host's "MFD Mode") on a copy of the demo unit, the demo data card inserted.
void set_up_demo_unit() {
  std::error_code ec;
  fs::remove_all(fs::path(dir()) / "nonvol", ec);
  fs::copy(DEMO_UNIT_DIR, fs::path(dir()) / "nonvol", fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  host_test::clear_settings();
  set_setting("Sys_ID_1", 0);
  set_setting("Sys_ID_2", 0);
  set_setting("Sys_ID_3", 1);
  set_setting("TestMode", 0);
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
}

// Powered up, ENT ends the power-up page (held until it has ended, so that a kernel kept from its
// key scans by a busy machine still sees the press) and the multi-function display draws its
// first page.
void boot_to_first_page(CSimulatorWnd& w) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS))
      << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC);
  const sim_key_def* ent = bezel_key(ENT_BIT);
  ASSERT_NE(ent, nullptr);
  const QPoint at((ent->rc.left + ent->rc.right) / 2, (ent->rc.top + ent->rc.bottom) / 2);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  const bool ended = pump_until([] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, START_MS);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(ended) << "power-up page process state " << TSK_pvg_proc_status(PWRP_PROC);
  capture c;
  ASSERT_TRUE(poll_until([&] {
    return TSK_pvg_proc_status(MFD_PROC) == RUNNING && take_capture(&c) && c.rgb(TITLE.x + TITLE.w / 2, TITLE.y) != 0;
  }, START_MS)) << "display process state " << TSK_pvg_proc_status(MFD_PROC);
}

// The lines of the error output that begin with "fault ", as the error-report sink writes them
// (one for each record it hands the error log), but for the map client's report of a request that
// found the map task busy and was sent again: on a loaded machine the map task, drawing the view
// of a page just opened, can be busy when the next page asks; *resent counts those.
std::string fault_lines(const std::string& text, uint32_t* resent) {
  std::string out;
  size_t at = 0;
  *resent = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.compare(0, 6, "fault ") == 0) {
      if (line.find(" mpm_intf:637 ") != std::string::npos)
        ++*resent;
      else
        out += line + "\n";
    }
    at = end + 1;
  }
  return out;
}

// The group's pages in the order of the inner knob, as the demo unit shows them.
const char* const MAP_PAGES[] = {"nav_map", "map_trfc", "map_wx_rdr", "map_strm", "map_dl_wx", "map_terr"};
constexpr int MAP_PAGE_CNT = sizeof MAP_PAGES / sizeof MAP_PAGES[0];

}  // namespace

TEST(MapTrainer, TheInnerKnobStepsThroughTheMapPagesAndBack) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  set_up_demo_unit();
  if (HasFatalFailure()) return;

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  const uint32_t reports = hwm_err_rpt_count();
  // Everything between the start and the close, so that a failed assertion closes the window
  // (and with it stops the kernel) all the same.
  [&] {
    boot_to_first_page(w);
    if (HasFatalFailure()) return;
    capture c;
    std::vector<std::vector<uint32_t>> titles;
    for (int i = 0; i < MAP_PAGE_CNT; ++i) {
      SCOPED_TRACE(MAP_PAGES[i]);
      if (i > 0) {
        ASSERT_TRUE(step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page";
      }
      expect_page(MAP_PAGES[i], &c);
      titles.push_back(c.area(TITLE));
    }
    // Back, page by page, each page's title band again, to the first page.
    for (int i = MAP_PAGE_CNT - 2; i >= 0; --i) {
      SCOPED_TRACE(MAP_PAGES[i]);
      ASSERT_TRUE(step(w, Qt::Key_Left, &c)) << "the inner knob did not change the page";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(TITLE) == titles[i]; }, PAGE_WAIT_MS));
    }
  }();
  const uint32_t reports_after = hwm_err_rpt_count();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  // The pages and their steps leave the unit quiet: no fault line, no record for the error log.
  const std::string err = testing::internal::GetCapturedStderr();
  uint32_t resent = 0;
  EXPECT_EQ(fault_lines(err, &resent), "");
  EXPECT_EQ(reports_after - reports, resent) << "records handed to the error log";
  if (HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
}
