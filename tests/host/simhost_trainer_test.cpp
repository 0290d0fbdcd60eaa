// The running trainer: the host program with its task libraries, on the demo unit that the build
// generates, powered up with the power key on the offscreen host. The display manager starts,
// the power-up page shows the demo splash picture (the build's ImageMagick TGA from its
// 7z archive) on the whole screen; ENT ends the power-up page, and the softkey bar then shows
// at the bottom of the screen and the multi-function display its first page, with nothing of the
// splash picture left around them. The kernel's screen capture shows it all, and the unit's
// system archive passes the integrity task's check.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <string>
#include <tuple>
#include <vector>

#include "CSimulatorWnd.h"
#include "gdi_pvg.h"
#include "host_files.h"
#include "host_trainer.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "fil_pvg.h"
#include "tsk_krnl.h"
#include "sys_ftr_pvg.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Every task library the host links exports its own tsk_app_hdr_ptr: one name of one size in
// each library, which only a difference of size would make a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }
// The unit's files that the tests look into are read by this program's own I/O process D.
HOST_UNIT_READER_AS_IOHUB_D()

namespace fs = std::filesystem;

namespace {

using host_test::area_is_ref;
using host_test::bezel_key;
using host_test::capture;
using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::SCR_H;
using host_test::SCR_W;
using host_test::set_setting;
using host_test::settled_area;
using host_test::take_capture;
using host_test::write_host;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr int SPL_X = 50, SPL_Y = 50, SPL_W = 512, SPL_H = 640;
constexpr int BAR_H = 26, CELL_W = 85, CELLS = 12;
constexpr uint32_t MNGR_PROC = 1, MFD_PROC = 2, SKEY_PROC = 3, PWRP_PROC = 9, MAP_PROC = 13, TAWS_PROC = 23, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53, MENU_BIT = 37, FPL_BIT = 59, DRCT_BIT = 51;
constexpr int START_MS = 60000;
// Terrain awareness holds its status for this long after its start.
constexpr uint32_t TAWS_HOLD_MS = 7000;

// Where the running applications' windows show once the power-up is over, on the demo unit (a
// multi-function display of the first size, the engine strip with its tab): the multi-function
// display's page area (the engine strip's tab lies in it), the engine strip, the softkey bar,
// and along the top the navigation bar, the status box and the communication bar.
constexpr scrn_rect MFD_AREA = {151, 56, 873, 686}, STRIP = {0, 56, 151, 686};
// The INFO view's airport, runway and frequency boxes (right of its map window), and the APR
// view's airport, channel, approach, transition and frequency boxes with its leg list.
constexpr scrn_rect APT_INFO_AREA = {744, 56, 278, 686}, APT_APPR_AREA = {744, 56, 278, 652};
// The airport page's CHRT, INFO, WX and NOTAM softkeys (the fourth, fifth, ninth and tenth of
// the bar) and how long a bezel key is held.
constexpr uint32_t SKEY_4_BIT = 24, SKEY_5_BIT = 1, SKEY_8_BIT = 25, SKEY_9_BIT = 2, SKEY_10_BIT = 10;
constexpr int BEZEL_HOLD_MS = 300;
// The NEAREST AIRPORTS page's list panel (right of its map window), from its sixteenth row, with
// the first box's title tab.
constexpr scrn_rect NRST_APT_AREA = {748, 72, 270, 624};
constexpr scrn_rect BAR_AREA = {0, SCR_H - BAR_H, SCR_W, BAR_H};
// How long a knob's key is held for one step (less than the twelve key reads after which a held
// knob repeats), and the update period of the title pages.
constexpr int KNOB_HOLD_MS = 100;
constexpr uint32_t TITLE_UPDATE_MS = 1000;
// The navigation map's page title (in the status box) and the PAGE MENU popup over the map with
// three items.
constexpr scrn_rect NAV_TITLE = host_test::PAGE_TITLE, NAV_MENU = {364, 227, 296, 88};
// The airport INFO view's PAGE MENU popup with five items, and its four rows below the first,
// whose selection flashes.
constexpr scrn_rect APT_MENU = {364, 227, 296, 136}, APT_MENU_LOWER_ROWS = {364, 259, 296, 96};
constexpr scrn_rect NAV_BAR_AREA = {0, 0, 264, 56}, STS_AREA = {264, 0, 496, 56}, COM_BAR_AREA = {760, 0, 264, 56};
constexpr uint32_t CLEAR_RGB = 0x000000;

// The demo database's airports nearest a position as GeodSolve measures them on WGS-84: waypoint
// id and metres, nearest first. Positions come from the independent decoder of the database.
std::vector<std::pair<double, uint32_t>> demo_airports_by_distance(double lat, double lon) {
  std::vector<std::pair<double, uint32_t>> v;
  std::string dump;
  if (host_cmd("/usr/bin/python3 " + sh_quote(ADB_DECODER) + " " + sh_quote(DEMO_ADB), &dump) != 0) return v;
  // Airport records: "ident=... id=N" then "lat=S (DEG) lon=S (DEG)".
  std::vector<std::pair<uint32_t, std::string>> apts;
  std::istringstream in(dump);
  std::string line, geod_in;
  bool airports = false;
  uint32_t id = 0;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) airports = line.find(" airports ") != std::string::npos;
    const size_t at = line.find(" id=");
    if (airports && line.find("ident=") != std::string::npos && at != std::string::npos) {
      id = static_cast<uint32_t>(std::stoul(line.substr(at + 4)));
      continue;
    }
    const size_t la = line.find("lat="), lo = line.find(" lon=");
    if (!airports || id == 0 || la == std::string::npos || lo == std::string::npos) continue;
    const std::string lat_deg = line.substr(line.find('(', la) + 1, line.find(')', la) - line.find('(', la) - 1);
    const std::string lon_deg = line.substr(line.find('(', lo) + 1, line.find(')', lo) - line.find('(', lo) - 1);
    apts.push_back({id, lat_deg + " " + lon_deg});
    geod_in += std::to_string(lat) + " " + std::to_string(lon) + " " + lat_deg + " " + lon_deg + "\n";
    id = 0;
  }
  const fs::path f = fs::temp_directory_path() / ("geod_in_" + std::to_string(getpid()));
  std::ofstream(f) << geod_in;
  std::string out;
  const int r = host_cmd("GeodSolve -i -p 3 < " + sh_quote(f.string()), &out);
  fs::remove(f);
  if (r != 0) return v;
  std::istringstream g(out);
  for (const auto& a : apts) {
    double azi1, azi2, s12;
    if (!(g >> azi1 >> azi2 >> s12)) return {};
    v.push_back({s12, a.first});
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The splash picture upright, as red, green, blue rows from the top.
std::vector<uint8_t> splash_rgb(const std::string& tga) {
  std::string out;
  fs::path rgb = fs::path(dir()) / "splash.rgb";
  if (host_cmd("convert " + sh_quote(tga) + " -auto-orient -alpha off -depth 8 rgb:" + sh_quote(rgb.string()), &out) != 0)
    return {};
  std::string s = host_read(rgb);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// True when the splash area of the capture is the picture within a few steps a channel.
bool splash_shown(const capture& c, const std::vector<uint8_t>& pic) {
  for (int y = 0; y < SPL_H; y += 5)
    for (int x = 0; x < SPL_W; x += 5) {
      const uint8_t* p = c.at(SPL_X + x, SPL_Y + y);
      const uint8_t* w = pic.data() + (static_cast<size_t>(y) * SPL_W + x) * 3;
      if (std::abs(p[2] - w[0]) > 6 || std::abs(p[1] - w[1]) > 6 || std::abs(p[0] - w[2]) > 6) return false;
    }
  return true;
}

// True when every row of the bottom 26 shows the twelve separators: one colour, unlike the
// inside of their cells.
bool bar_at_bottom(const capture& c) {
  const int top = SCR_H - BAR_H;
  const uint32_t sep = c.rgb(86, top);
  for (int y = top; y < SCR_H; ++y)
    for (int n = 0; n < CELLS; ++n)
      if (c.rgb(86 + CELL_W * n, y) != sep || c.rgb(40 + CELL_W * n, top + 13) == sep) return false;
  return true;
}

// The fault reports of the kernel's recent log whose text holds what (read with the kernel stopped).
int reports_with(const char* what) {
  int n = 0;
  const uint32_t cnt = hwm_err_rpt_count();
  for (uint32_t back = 0; back < cnt; ++back) {
    HWM_err_rprt_type r;
    if (!hwm_err_rpt_recent(back, &r)) break;
    if (strstr(r.msg, what)) ++n;
  }
  return n;
}

bool in_app_window(int x, int y) {
  return MFD_AREA.holds(x, y) || STRIP.holds(x, y) || BAR_AREA.holds(x, y) || NAV_BAR_AREA.holds(x, y) ||
         STS_AREA.holds(x, y) || COM_BAR_AREA.holds(x, y);
}

// The pixels of the capture outside the running applications' windows that are not the clear
// colour; the first of them in *first.
int stray_pixels(const capture& c, std::string* first) {
  int n = 0;
  for (int y = 0; y < SCR_H; ++y)
    for (int x = 0; x < SCR_W; ++x) {
      if (in_app_window(x, y) || c.rgb(x, y) == CLEAR_RGB) continue;
      if (n++ == 0) *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(c.rgb(x, y));
    }
  return n;
}

// The pixels of the area that are not the clear colour.
int drawn_pixels(const capture& c, const scrn_rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += c.rgb(x, y) != CLEAR_RGB;
  return n;
}

// True once the multi-function display has drawn its page: the status box names it and its area
// is not all the clear colour.
bool mfd_page_drawn(const capture& c) {
  if (!host_test::page_titled(c)) return false;
  for (uint32_t px : c.area(MFD_AREA))
    if (px != CLEAR_RGB) return true;
  return false;
}

// The trainer's working directory as run.sh makes it: the nonvolatile memory a copy of the demo
// unit (or of another unit the build made), the unit multi-function display 1 (the host's "MFD
// Mode") in the normal mode, and the demo data card beside it, which carries the terrain
// databases.
void set_up_as_run_sh(const char* unit = DEMO_UNIT_DIR) {
  ASSERT_EQ(host_test::copy_unit(unit), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
}

}  // namespace

// On the demo unit as it comes from the factory (configured for no airframe, without charts),
// whose pages the reference pictures show.
TEST(RunningTrainer, PowerKeyBringsUpTheSplashPictureAndTheSoftkeyBarAndEntEndsThePowerUpPage) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_FACTORY_UNIT_DIR)) << DEMO_FACTORY_UNIT_DIR;
  std::vector<uint8_t> pic = splash_rgb(DEMO_SPLASH_TGA);
  ASSERT_EQ(pic.size(), size_t{SPL_W} * SPL_H * 3);
  ASSERT_NO_FATAL_FAILURE(set_up_as_run_sh(DEMO_FACTORY_UNIT_DIR));

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));

  // The capture once the manager's store is in use: the power-up page draws the splash halves
  // from it. The bar runs too, but while the power-up page is up it owns the whole screen.
  capture c;
  bool shown = poll_until([&] {
    return TSK_pvg_proc_status(MNGR_PROC) == RUNNING && TSK_pvg_proc_status(PWRP_PROC) == RUNNING &&
           TSK_pvg_proc_status(SKEY_PROC) == RUNNING && take_capture(&c) && splash_shown(c, pic);
  }, START_MS);
  if (!shown && !c.bytes.empty()) {
    // The last capture, for a person to look at, beside the test program.
    write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);
  }
  ASSERT_TRUE(shown) << "process states " << TSK_pvg_proc_status(MNGR_PROC) << " " << TSK_pvg_proc_status(PWRP_PROC)
                     << " " << TSK_pvg_proc_status(SKEY_PROC);

  // ImageMagick's own comparison of the splash area with the picture: no pixel beyond 3 %.
  const fs::path cap = fs::path(dir()) / "screen.bmp";
  ASSERT_TRUE(write_host(cap, c.bytes));
  const std::string area = (fs::path(dir()) / "area.png").string(), ref = (fs::path(dir()) / "ref.png").string();
  std::string out;
  ASSERT_EQ(host_cmd("convert " + sh_quote(cap.string()) + " -crop 512x640+50+50 +repage -alpha off " + sh_quote(area), &out), 0)
      << out;
  ASSERT_EQ(host_cmd("convert " + sh_quote(DEMO_SPLASH_TGA) + " -auto-orient -alpha off " + sh_quote(ref), &out), 0) << out;
  EXPECT_EQ(host_cmd("compare -fuzz 3% -metric AE " + sh_quote(area) + " " + sh_quote(ref) + " null:", &out), 0) << out;
  EXPECT_EQ(out, "0");
  // The power-up page's black covers the bar's rows.
  for (int n = 0; n < CELLS; ++n) EXPECT_EQ(c.rgb(86 + CELL_W * n, SCR_H - 1), 0u) << n;

  // The integrity task's test of the system archive, made once a start at its first check of the
  // databases, has run (its report is read once the kernel has stopped).
  EXPECT_TRUE(poll_until([] { return hwm_rgn_arch_test_done(); }, 30000));

  // ENT ends the power-up page; the manager goes on. The key is held until the page has ended,
  // so that a kernel kept from its key scans by a busy machine still sees the press.
  ASSERT_NE(bezel_key(ENT_BIT), nullptr);
  const bool ended =
      host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                host_test::PWRP_END_BOUND_MS);
  EXPECT_TRUE(ended) << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
  EXPECT_EQ(TSK_pvg_proc_status(MNGR_PROC), RUNNING);

  // With the power-up over the bar is at the bottom: separators at 86 + 85n in its rows only.
  bool bar = poll_until([&] { return take_capture(&c) && bar_at_bottom(c); }, 10000);
  if (!bar && !c.bytes.empty()) write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);
  EXPECT_TRUE(bar) << "bar process state " << TSK_pvg_proc_status(SKEY_PROC);
  if (bar) {
    for (int n = 0; n < CELLS; ++n) EXPECT_NE(c.rgb(86 + CELL_W * n, SCR_H - BAR_H - 1), c.rgb(86, SCR_H - BAR_H)) << n;
  }

  // The multi-function display's first page: around it and the bar every pixel is the clear
  // colour, none left of the splash picture.
  bool page = poll_until([&] { return TSK_pvg_proc_status(MFD_PROC) == RUNNING && take_capture(&c) && mfd_page_drawn(c); },
                         START_MS);
  EXPECT_TRUE(page) << "display process state " << TSK_pvg_proc_status(MFD_PROC);
  if (page) {
    std::string first;
    const int stray = stray_pixels(c, &first);
    EXPECT_EQ(stray, 0) << "first at " << first;
    if (stray) write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);
  }

  // Along the top the navigation bar, the status box and the communication bar show their
  // frames and fields.
  const bool top = poll_until([&] {
    return take_capture(&c) && drawn_pixels(c, NAV_BAR_AREA) > 500 && drawn_pixels(c, STS_AREA) > 500 &&
           drawn_pixels(c, COM_BAR_AREA) > 500;
  }, START_MS);
  EXPECT_TRUE(top) << "bar processes " << TSK_pvg_proc_status(6) << " " << TSK_pvg_proc_status(7) << " "
                   << TSK_pvg_proc_status(5);
  if (top) {
    // The two frequency bars against their reference picture (ImageMagick's comparison, no
    // pixel beyond 3 %): the stored frequencies, the frames and the radios' names.
    const fs::path mfd = fs::path(dir()) / "mfd.bmp";
    ASSERT_TRUE(write_host(mfd, c.bytes));
    write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_mfd_capture.bmp", c.bytes);
    const std::string bars = (fs::path(dir()) / "bars.png").string();
    std::string out;
    ASSERT_EQ(host_cmd("convert " + sh_quote(mfd.string()) + " \\( -clone 0 -crop 264x56+0+0 +repage \\)" +
                          " \\( -clone 0 -crop 264x56+760+0 +repage \\) -delete 0 +append " + sh_quote(bars), &out),
              0) << out;
    EXPECT_EQ(host_cmd("compare -fuzz 3% -metric AE " + sh_quote(bars) + " " +
                          sh_quote(std::string(TRAINER_REF_DIR) + "/trainer_bars.png") + " null:", &out),
              0) << out;
    // Between them the status box of a multi-function display without settings: ground speed,
    // desired track, track and time en route, each invalid (underscores) without a position fix,
    // and below them the page shown, "MAP - NAVIGATION MAP".
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "trainer_status_box", STS_AREA, &cmp); }, 10000))
        << cmp;
  }

  // The first page is the NAVIGATION MAP: its page title, and its softkeys in the bar ("DCLTR"
  // at the tenth, SHW CHRT not available on this unit without charts). MENU opens its page menu
  // with the map setup, declutter and measurement items, and neither the lightning item (no
  // lightning sensor) nor "Show Chart". Each area as the reviewed reference pictures show it.
  // The map under the menu's place, drawn around the stored position without a position fix.
  std::vector<uint32_t> no_nav_menu;
  {
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); }, 10000))
        << cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_skeys", BAR_AREA, &cmp); }, 10000))
        << cmp;
    const sim_key_def* menu = bezel_key(MENU_BIT);
    ASSERT_NE(menu, nullptr);
    QPoint m((menu->rc.left + menu->rc.right) / 2, (menu->rc.top + menu->rc.bottom) / 2);
    // A press that a busy kernel's key scan missed is made again (at most three presses); one
    // that opened the menu is not repeated, which would close it.
    no_nav_menu = settled_area(&c, NAV_MENU);
    auto menu_shown = [&] { return take_capture(&c) && c.area(NAV_MENU) != no_nav_menu; };
    for (int i = 0; i < 3 && !menu_shown(); ++i) {
      QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, m);
      QTest::qWait(300);
      QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, m);
      poll_until(menu_shown, 5000);
    }
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_menu", NAV_MENU, &cmp); }, 10000))
        << cmp;
    if (!cmp.empty() && cmp != "0") write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);
  }

  // The map task runs as process 13 with its three tasks and its 1 MB map region.
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(MAP_PROC) == RUNNING; }, START_MS))
      << "map process state " << TSK_pvg_proc_status(MAP_PROC);
  const tsk_proc_rec_type& map = tsk_proc[MAP_PROC];
  ASSERT_EQ(tsk_proc_task_count(map), 3u);
  EXPECT_EQ(std::vector<int32_t>(map.ids, map.ids + 3), (std::vector<int32_t>{34, 33, 38}));
  // A region's size as the test's thread reads it; the region may not be made yet: it is read
  // again, within a bound.
  int64_t got = 0;
  auto region_has_size = [&got](const char* path, int64_t size) {
    return host_test::unit_file_size(path, &got) && got == size;
  };
  EXPECT_TRUE(poll_until([&] { return region_has_size("/shr_mem/mpm_intf.shr", 12 + 0x100000); }, 5000)) << got;
  // The demo unit has no data-link weather receiver: nothing makes the receiver's region, so the
  // maps carry no weather (their pictures above and below), and the weather client reports
  // nothing of its absence (below).
  EXPECT_FALSE(host_test::unit_file_size("/shr_mem/wyk12_xm_wx_intf.shr", &got));

  // The proximity task (38) publishes what is near: its first tick fills list 5 with the demo
  // database's airports nearest the stored position, 39 N 95 W, in the order GeodSolve's
  // distances give, but for airports whose distances differ by less than the unit the list's
  // 16-bit positions compare (about 611 m).
  {
    constexpr uint32_t PRX_SIZE = 0x57C, LIST5 = 12 + 200 + 5 * 128;
    std::vector<uint8_t> prx(12 + PRX_SIZE);
    auto read_prx = [&prx] {
      return host_test::read_unit_file("/shr_mem/prx_intf.shr", prx.data(), static_cast<uint32_t>(prx.size()));
    };
    EXPECT_TRUE(poll_until([&] { return read_prx() && (prx[LIST5] | prx[LIST5 + 1] << 8) > 0; }, START_MS));
    const int32_t n = static_cast<int16_t>(prx[LIST5] | prx[LIST5 + 1] << 8);
    EXPECT_EQ(n, 31);
    const auto by_dist = demo_airports_by_distance(39.0, -95.0);
    ASSERT_GT(by_dist.size(), 31u);
    constexpr double UNIT_M = 6371000.0 * 2 * M_PI / 65536;
    std::map<uint32_t, double> dist;
    for (const auto& [d, id] : by_dist) dist[id] = d;
    double prev = 0;
    for (int32_t i = 0; i < n && i < 31; ++i) {
      const uint8_t* e = prx.data() + LIST5 + 4 + 4 * i;
      const uint32_t id = e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24;
      ASSERT_TRUE(dist.count(id)) << "entry " << i << " id " << id;
      EXPECT_GE(dist[id], prev - UNIT_M) << "entry " << i;
      // Among the 31 nearest, up to ties at the last place.
      EXPECT_LE(dist[id], by_dist[30].first + UNIT_M) << "entry " << i;
      prev = std::max(prev, dist[id]);
    }
  }

  // The monitor (29) and the log task (26) run and own their regions.
  for (const auto& [proc, path, size] : {std::tuple<uint32_t, const char*, int64_t>{29, "/shr_mem/mon_main_intf.shr", 144228},
                                         std::tuple<uint32_t, const char*, int64_t>{26, "/shr_mem/mon_log_intf.shr", 144024}}) {
    EXPECT_TRUE(poll_until([p = proc] { return TSK_pvg_proc_status(p) == RUNNING; }, START_MS))
        << "process " << proc << " state " << TSK_pvg_proc_status(proc);
    EXPECT_TRUE(poll_until([&, p = path, n = size] { return region_has_size(p, 12 + n); }, 5000)) << path << " " << got;
  }

  // The current pilot profile is the default one on the system flash, so the profile's settings
  // are stored (the map task's terrain status among them).
  {
    int64_t size = 0;
    EXPECT_TRUE(host_test::unit_file_size("/symlinks/crnt_usr", &size, 260)) << "no current pilot profile";
    EXPECT_TRUE(poll_until([&size] {
      return host_test::unit_file_size("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg", &size);
    }, START_MS)) << "the profile's settings were not stored";
  }

  // The demo card's terrain, obstacle and airport-terrain databases (regions 10, 21 and 23) are
  // valid once checked.
  for (const uint32_t rgn : {10u, 21u, 23u}) {
    EXPECT_TRUE(poll_until([rgn] { return HWM_pvg_rgn_status(rgn, nullptr, nullptr) == 0; }, START_MS))
        << "region " << rgn << " status " << HWM_pvg_rgn_status(rgn, nullptr, nullptr);
  }
  // The map task keeps the terrain database's status in the pilot profile (tag 3139, a 16-bit
  // value): 0 once region 10 is valid. Its record is read from the profile's store file, record
  // 139 of the store's tags from 3000: the data offset 1330 behind 139 record headers of 16
  // bytes, each header a check word and a size word.
  {
    constexpr uint32_t REC = 1330 + 16 * 139, LEN = REC + 16 + 2;
    std::vector<uint8_t> prof(LEN);
    auto tdb_status_is_0 = [&prof] {
      if (!host_test::read_unit_file("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg", prof.data(), LEN, false))
        return false;
      const uint32_t size_word = prof[REC + 4] | prof[REC + 5] << 8 | prof[REC + 6] << 16 | uint32_t{prof[REC + 7]} << 24;
      return size_word == 2 && prof[REC + 16] == 0 && prof[REC + 17] == 0;
    };
    EXPECT_TRUE(poll_until(tdb_status_is_0, START_MS))
        << "tag 3139's record: size word " << (prof[REC + 4] | prof[REC + 5] << 8) << ", value "
        << (prof[REC + 16] | prof[REC + 17] << 8);
  }

  // Terrain awareness (23) runs and shows its power-up test (status 7) in the en-route phase
  // with the unit's feature level; once the seven seconds of its start, in which its status
  // holds, are over, it stays in its power-up test (7): its databases are there, but the
  // trainer has no position fix yet.
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(TAWS_PROC) == RUNNING; }, START_MS))
      << "terrain-awareness process state " << TSK_pvg_proc_status(TAWS_PROC);
  {
    uint8_t taws[12 + 308] = {};
    auto read_taws = [&taws] { return host_test::read_unit_file("/shr_mem/prx_taws_intf.shr", taws, sizeof taws); };
    // The region may not be made yet: it is read again, within a bound.
    ASSERT_TRUE(poll_until(read_taws, 5000));
    uint8_t lvl = 0xFF;
    EXPECT_EQ(SYS_pvg_ftr_get(45, &lvl), 0);
    const uint8_t first = taws[12 + 304];
    EXPECT_TRUE(first == 7 || first == 8) << int{first};
    EXPECT_EQ(taws[12 + 302], 1);
    EXPECT_EQ(taws[12 + 301], lvl);
    // The hold ends seven seconds after the task's start, and a cycle comes each second: two
    // seconds beyond the hold after the first look, by the kernel's clock, the region is read
    // again (only now and then: the test's thread is not one of the tasks).
    const uint32_t from = tsk_ms_counter;
    EXPECT_TRUE(poll_until([&] { return tsk_ms_counter - from >= TAWS_HOLD_MS + 2000; }, START_MS));
    ASSERT_TRUE(poll_until(read_taws, 5000));
    EXPECT_EQ(taws[12 + 304], 7);
  }

  // The FMS outer knob (the down and up arrow keys) steps the multi-function display from its
  // first page to the next group's page and back: the page's title changes and returns.
  if (page) {
    auto page_title = [](const capture& k) { return k.area(NAV_TITLE); };
    // A key is held for the hold time by the kernel's clock as well as by the window's.
    auto turn = [&w](Qt::Key key) { host_test::turn(w, key, KNOB_HOLD_MS); };
    // CLR (the Escape key) closes the page menu that is still open; a knob steps no page while a
    // popup is on top. A press that a busy kernel's key scan missed is made again (at most three
    // presses). Then the map page takes keys again at its next update.
    {
      // The map shows again where the menu was.
      auto menu_closed = [&] { return take_capture(&c) && c.area(NAV_MENU) == no_nav_menu; };
      for (int i = 0; i < 3 && !menu_closed(); ++i) {
        turn(Qt::Key_Escape);
        poll_until(menu_closed, 5000);
      }
      EXPECT_TRUE(menu_closed()) << "CLR did not close the page menu";
    }
    // A step waits until the page has had its first update (a page takes keys from then on; a
    // title page updates every second), turns the knob and waits for the page it leads to: a
    // given page title, or any other than the one before. A turn that a busy kernel missed, or
    // that came before the page took keys, is made again (at most three turns).
    auto step = [&](Qt::Key key, const std::vector<uint32_t>* want) {
      const uint32_t at = tsk_ms_counter;
      poll_until([&] { return tsk_ms_counter - at >= TITLE_UPDATE_MS + 500; }, 10000);
      if (!take_capture(&c)) return false;
      const std::vector<uint32_t> before = page_title(c);
      auto arrived = [&] { return take_capture(&c) && (want ? page_title(c) == *want : page_title(c) != before); };
      for (int i = 0; i < 3; ++i) {
        turn(key);
        if (poll_until(arrived, 8000)) return true;
      }
      write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);
      return false;
    };
    ASSERT_TRUE(take_capture(&c));
    std::vector<std::vector<uint32_t>> titles{page_title(c)};
    EXPECT_TRUE(step(Qt::Key_Down, nullptr)) << "the outer knob did not change the page";
    // The next group is the airport information group, AIRPORT INFORMATION: its INFO view of the
    // airport it follows, the demo airport nearest the stored position, with its runways and
    // frequencies, and the status line naming the view ("WPT - AIRPORT INFORMATION").
    {
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info", APT_INFO_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info_status", STS_AREA, &cmp); }, 10000))
          << cmp;
      // Without charts and without a data-link receiver CHRT, WX and NOTAM are inert: a press of
      // each leaves the view as it is (the page title and the panel) after a title page's update.
      ASSERT_TRUE(take_capture(&c));
      const std::vector<uint32_t> info_title = page_title(c);
      for (const uint32_t bit : {SKEY_4_BIT, SKEY_9_BIT, SKEY_10_BIT}) {
        host_test::press(w, bit, BEZEL_HOLD_MS);
        EXPECT_TRUE(host_test::kernel_time_passes(TITLE_UPDATE_MS + 500, 10000));
        ASSERT_TRUE(take_capture(&c));
        EXPECT_EQ(page_title(c), info_title) << "softkey bit " << bit;
        EXPECT_TRUE(area_is_ref(c, "apt_info", APT_INFO_AREA, &cmp)) << "softkey bit " << bit << ": " << cmp;
      }
      // MENU opens the view's page menu: the departure and destination airports and the three
      // procedure views. Without a data-link receiver "Show Weather Page" is left out, and
      // without charts neither "View NOTAMs" nor "Chart Mode On" is offered. A press that a
      // busy kernel's key scan missed is made again; CLR closes the menu.
      auto area_of = [&](const scrn_rect& r) { return c.area(r); };
      const std::vector<uint32_t> no_menu = settled_area(&c, APT_MENU);
      auto menu_shown = [&] { return take_capture(&c) && area_of(APT_MENU) != no_menu; };
      for (int i = 0; i < 3 && !menu_shown(); ++i) {
        host_test::press(w, MENU_BIT, BEZEL_HOLD_MS);
        poll_until(menu_shown, 5000);
      }
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info_menu", APT_MENU, &cmp); }, 10000))
          << cmp;
      // CLR closes it: the menu's rows are gone from their place (the map under them is drawn
      // again in the map task's own time, its dashed lines not always in the phase they had
      // before). The rows below the selected one are watched, which stay as they are while the
      // menu is open: the selection flashes.
      const std::vector<uint32_t> menu_px = area_of(APT_MENU_LOWER_ROWS);
      auto menu_gone = [&] { return take_capture(&c) && area_of(APT_MENU_LOWER_ROWS) != menu_px; };
      for (int i = 0; i < 3 && !menu_gone(); ++i) {
        host_test::turn(w, Qt::Key_Escape, KNOB_HOLD_MS);
        poll_until(menu_gone, 5000);
      }
      EXPECT_TRUE(menu_gone()) << "CLR did not close the page menu";
    }
    // A softkey switches the view and the status line's title follows: APR shows APPROACH
    // INFORMATION of the same airport, with its first approach, VECTORS, the approach's navaid and
    // the approach's legs; INFO brings the INFO view back. The keys are held by the kernel's clock
    // too; a press that a busy kernel's key scan missed (the page title unchanged) is made again,
    // at most three times.
    auto switch_view = [&](uint32_t bit) {
      ASSERT_TRUE(take_capture(&c));
      const std::vector<uint32_t> before = page_title(c);
      auto switched = [&] { return take_capture(&c) && page_title(c) != before; };
      for (int i = 0; i < 3 && !switched(); ++i) {
        host_test::press(w, bit, BEZEL_HOLD_MS);
        poll_until(switched, 5000);
      }
      EXPECT_TRUE(switched()) << "softkey bit " << bit << " did not switch the view";
    };
    {
      std::string cmp;
      switch_view(SKEY_8_BIT);
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_appr", APT_APPR_AREA, &cmp); }, 10000))
          << cmp;
      switch_view(SKEY_5_BIT);
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info", APT_INFO_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info_status", STS_AREA, &cmp); }, 10000))
          << cmp;
    }
    // The knob finds the group's page in the INFO view from now on.
    titles.push_back(page_title(c));
    // Two groups on, the nearest group's first page: NEAREST AIRPORTS without a position fix lists
    // no airport ("NONE WITHIN 200" with the NM glyph, blank name and city) and its APT softkey is
    // greyed. Then back, group by group, to the first page.
    EXPECT_TRUE(step(Qt::Key_Down, nullptr)) << "the outer knob did not change the page";
    titles.push_back(page_title(c));
    EXPECT_TRUE(step(Qt::Key_Down, nullptr)) << "the outer knob did not change the page";
    {
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_apt", NRST_APT_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_apt_skeys", BAR_AREA, &cmp); }, 10000))
          << cmp;
      // The status line names the page shown, "NRST - NEAREST AIRPORTS", though the page sets no
      // title of its own.
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_apt_status", STS_AREA, &cmp); }, 10000))
          << cmp;
      // The FMS inner knob (the left and right arrow keys) steps the group's pages: five on,
      // NEAREST FREQUENCIES without a position fix has no centre and no station (empty ARTCC and
      // FSS windows, "BRG" and "DIS" whole before their values; eight empty weather rows) and
      // the status line names it; one more, its last page, NEAREST AIRSPACES, has no alert
      // without a position fix (three empty rows, blank to their row numbers, no airspace, no
      // facility: its FREQ softkey greyed).
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(step(Qt::Key_Right, nullptr)) << "the inner knob did not change the page";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_freq", NRST_APT_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_freq_status", STS_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(step(Qt::Key_Right, nullptr)) << "the inner knob did not change the page";
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_sua", NRST_APT_AREA, &cmp); }, 10000))
          << cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nrst_sua_skeys", BAR_AREA, &cmp); }, 10000))
          << cmp;
    }
    EXPECT_TRUE(step(Qt::Key_Up, &titles[2])) << "the outer knob did not go back a group";
    EXPECT_TRUE(step(Qt::Key_Up, &titles[1])) << "the outer knob did not go back a group";
    // Back in the airport information group, its INFO view follows the nearest airport, the
    // database's airport nearest the stored position, with its runways and frequencies.
    {
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "apt_info", APT_INFO_AREA, &cmp); }, 10000))
          << cmp;
    }
    // The group's last page, four inner-knob steps on: USER WPT INFORMATION with no user
    // waypoint ("0 / 1000" used, the label whole), from which the knobs lead on again.
    {
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(step(Qt::Key_Right, nullptr)) << "the inner knob did not change the page";
      std::string cmp;
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "wpt_usr", NRST_APT_AREA, &cmp); }, 10000))
          << cmp;
    }
    EXPECT_TRUE(step(Qt::Key_Up, &titles[0])) << "the outer knob did not bring the first page back";
  }

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("MPM: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("MON: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("LOG: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("TAWS: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("MDB: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("M3D: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("iop_wyk12_intf"), std::string::npos) << err;
  // The unit's system archive is on its flash and whole.
  EXPECT_EQ(reports_with("sys archive CRC test failed"), 0);
}

// The demo unit has the pilot-profile feature on: the power-up page shows the active profile in
// its PILOT PROFILE box with the hint below it; FMS PRESS (the key under the FMS knob) opens the
// list of profiles under the box, CLR closes it again, and ENT then ends the page as before. The
// box and the list as the reviewed pictures show them (once the list has gone, the page under it
// as before), the page's right column around the database lines too (the box titles across their
// boxes' edges, the disclaimer's three lines in one size inside the DATABASE box, the second
// prompt line above the screen's edge), and the run writes no fault line.
TEST(PowerUpTrainer, TheFmsKeyOpensThePilotProfileListAndClrClosesIt) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  constexpr uint32_t FMS_PRESS_BIT = 32, CLR_BIT = 36;
  // The box with the list below it, the list's own window, and the page under it below the box.
  constexpr scrn_rect PROFILE_AREA = {664, 620, 360, 104}, LIST_WND = {674, 678, 200, 40};
  constexpr scrn_rect BELOW_BOX = {664, 682, 360, 42};
  // The page's right column above and below the database lines (whose dates and colours follow
  // today's date): the logo and the fixed line; the disclaimer, the profile box and the prompts.
  constexpr scrn_rect COLUMN_TOP = {664, 0, 360, 190}, COLUMN_FOOT = {664, 495, 360, 273};
  ASSERT_NO_FATAL_FAILURE(set_up_as_run_sh());

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
    ASSERT_TRUE(power_up(w));
    ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS));
    capture c;
    std::string cmp;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pwrp_profile", PROFILE_AREA, &cmp); }, 30000))
        << cmp;
    EXPECT_TRUE(poll_until([&] {
      return take_capture(&c) && area_is_ref(c, "pwrp_column_top", COLUMN_TOP, &cmp) &&
             area_is_ref(c, "pwrp_column_foot", COLUMN_FOOT, &cmp);
    }, 10000)) << cmp;
    // A press that a busy kernel's key scan missed is made again; one that opened the list is not
    // (a second FMS PRESS closes it).
    auto list_shown = [&] { return take_capture(&c) && drawn_pixels(c, LIST_WND) > 4000; };
    ASSERT_TRUE(host_test::press_until(w, FMS_PRESS_BIT, list_shown, 3, 5000)) << "the profile list did not open";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pwrp_profile_list", PROFILE_AREA, &cmp); }, 10000))
        << cmp;
    ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [&] { return !list_shown(); }, 3, 5000)) << "CLR left the list open";
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pwrp_profile_hint", BELOW_BOX, &cmp); }, 10000))
        << cmp;
    EXPECT_TRUE(host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                          host_test::PWRP_END_BOUND_MS))
        << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

// The demo aviation database has not expired on the day the trainer is built: the database the
// unit loaded from its loader card (its system flash's "/mnt/sys_nand0/avtn_db.bin", whose header
// the power-up page's "Aviation  Expires" line reads) names the 28-day cycle of the build's day,
// its effective date on or before today and its expiry date on or after it (before, the committed
// database's 29-JAN-2026). The page draws every dated line in the attention style while the
// unit's date is not known (this trainer has no date source), so the page's colours cannot say it.
TEST(PowerUpTrainer, TheDemoAviationDatabasesCycleIsTheBuildDays) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_NO_FATAL_FAILURE(set_up_as_run_sh());

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  uint8_t head[146] = {};
  bool read = false;
  [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
    ASSERT_TRUE(power_up(w));
    ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS));
    read = host_test::read_unit_file("/mnt/sys_nand0/avtn_db.bin", head, sizeof head, false);
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
  ASSERT_TRUE(read) << "the unit's aviation database did not read";
  // The cycle record at 129: the cycle number, then the effective and the expiry date (a byte
  // month, a byte day, a 16-bit year each), as days since the epoch.
  auto day_at = [&](int at) {
    std::tm t{};
    t.tm_year = (head[at + 2] | head[at + 3] << 8) - 1900;
    t.tm_mon = head[at] - 1;
    t.tm_mday = head[at + 1];
    t.tm_hour = 12;
    return static_cast<long>(timegm(&t) / 86400);
  };
  const long effective = day_at(131), expiry = day_at(135);
  // The build's day: SOURCE_DATE_EPOCH's in a reproducible build, else today (UTC).
  const char* epoch = getenv("SOURCE_DATE_EPOCH");
  const long today = static_cast<long>((epoch ? std::strtoll(epoch, nullptr, 10) : std::time(nullptr)) / 86400);
  EXPECT_EQ(expiry - effective, 28);
  EXPECT_LE(effective, today);
  EXPECT_LE(today, expiry) << "the demo aviation database has expired";
  const int cycle = head[129] | head[130] << 8;
  EXPECT_EQ(cycle / 100, (head[133] | head[134] << 8) % 100) << cycle;
}

constexpr uint32_t AFD_PROC = 17, INST_PROC = 14;
// The auxiliary window over the primary display's lower right corner.
constexpr scrn_rect AFD_AREA = {708, 490, 306, 222};
// The window without its level column: the display's level follows its photocell.
constexpr scrn_rect AFD_ROWS = {708, 490, 218, 222};

// A fresh copy of the demo unit as primary flight display 1 (the host's "PFD Mode") with the
// demo data card beside it, as run.sh sets it up (the card carries the terrain databases); demo
// mode is the host's DemoMode setting.
void set_up_pfd1(int demo_mode) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  std::error_code ec;
  set_setting("Sys_ID_1", 0);
  set_setting("Sys_ID_2", 0);
  set_setting("Sys_ID_3", 0);
  set_setting("TestMode", 0);
  set_setting("DemoMode", demo_mode);
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
}

// The unit powered up and its power-up page ended with ENT (held until it has ended), until the
// auxiliary display application runs as process 17 and the inset map as process 14.
void run_pfd1(CSimulatorWnd& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING || TSK_pvg_proc_status(AFD_PROC) == RUNNING; },
                         START_MS))
      << "process states " << TSK_pvg_proc_status(MNGR_PROC) << " " << TSK_pvg_proc_status(PWRP_PROC) << " "
      << TSK_pvg_proc_status(AFD_PROC);
  if (TSK_pvg_proc_status(PWRP_PROC) == RUNNING) {
    ASSERT_NE(bezel_key(ENT_BIT), nullptr);
    const bool ended =
        host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                  host_test::PWRP_END_BOUND_MS);
    ASSERT_TRUE(ended) << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
  }
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(AFD_PROC) == RUNNING && TSK_pvg_proc_status(INST_PROC) == RUNNING; },
                         START_MS))
      << "process states " << TSK_pvg_proc_status(AFD_PROC) << " " << TSK_pvg_proc_status(INST_PROC);
}

// The unit as primary flight display 1: after the power-up the auxiliary display application runs
// as process 17 and the inset map as process 14, and MENU opens the PFD SETUP MENU window over
// the primary display's lower right corner with its rows of the two displays; FPL then opens the
// multi-function display's ACTIVE FLIGHT PLAN page in the window, and DRCT TO its DIRECT TO
// popup, each as the reviewed reference pictures show them.
TEST(PfdTrainer, MenuOpensThePfdSetupMenuWindow) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(set_up_pfd1(0));
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  ASSERT_NO_FATAL_FAILURE(run_pfd1(w));

  // MENU opens the window; a press that a busy kernel's key scan missed is made again (at most
  // three presses), one that opened it is not repeated, which would close it.
  const sim_key_def* menu = bezel_key(MENU_BIT);
  ASSERT_NE(menu, nullptr);
  QPoint m((menu->rc.left + menu->rc.right) / 2, (menu->rc.top + menu->rc.bottom) / 2);
  capture c;
  auto shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && drawn_pixels(c, AFD_AREA) > 2000; };
  for (int i = 0; i < 3 && !shown(); ++i) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, m);
    QTest::qWait(300);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, m);
    poll_until(shown, 5000);
  }
  ASSERT_TRUE(shown()) << "the window did not show";
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_setup_menu", AFD_ROWS, &cmp); }, 10000))
      << cmp;
  if (!cmp.empty() && cmp != "0") write_host(fs::path(TRAINER_PICTURE_DIR) / "trainer_last_capture.bmp", c.bytes);

  // FPL over it opens the multi-function display's ACTIVE FLIGHT PLAN page in its place, its legs
  // in the window. A press that changed nothing is made again (at most three); one that opened
  // the window is not, which would close it again.
  // The window is told from the setup menu without the level column, which follows the photocell.
  const std::vector<uint32_t> setup = c.area(AFD_ROWS);
  const sim_key_def* fpl = bezel_key(FPL_BIT);
  ASSERT_NE(fpl, nullptr);
  QPoint d((fpl->rc.left + fpl->rc.right) / 2, (fpl->rc.top + fpl->rc.bottom) / 2);
  auto fpl_shown = [&] {
    return SYS_get_afd_on() != 0 && take_capture(&c) && c.area(AFD_ROWS) != setup && drawn_pixels(c, AFD_AREA) > 500;
  };
  for (int i = 0; i < 3 && !fpl_shown(); ++i) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, d);
    QTest::qWait(300);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, d);
    poll_until(fpl_shown, 5000);
  }
  ASSERT_TRUE(fpl_shown()) << "ACTIVE FLIGHT PLAN did not show";
  cmp.clear();
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_active_fpl", AFD_AREA, &cmp); }, 10000))
      << cmp;

  // DRCT TO over that opens the multi-function display's DIRECT TO popup in its place: with no
  // flight plan it offers no waypoint and shows its title.
  const std::vector<uint32_t> fpl_area = c.area(AFD_AREA);
  const sim_key_def* drct = bezel_key(DRCT_BIT);
  ASSERT_NE(drct, nullptr);
  QPoint t((drct->rc.left + drct->rc.right) / 2, (drct->rc.top + drct->rc.bottom) / 2);
  auto dto_shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && c.area(AFD_AREA) != fpl_area; };
  for (int i = 0; i < 3 && !dto_shown(); ++i) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, t);
    QTest::qWait(300);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, t);
    poll_until(dto_shown, 5000);
  }
  ASSERT_TRUE(dto_shown()) << "DIRECT TO did not show";
  cmp.clear();
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_direct_to", AFD_AREA, &cmp); }, 10000))
      << cmp;

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("AFD: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("INST: not part of this trainer, idle"), std::string::npos);
  EXPECT_EQ(err.find("auxdisp"), std::string::npos) << err;
}

// PROC opens the PROCEDURES window, its actions listed with SELECT APPROACH highlighted (the demo
// flight plan holds no approach, so the approach actions are greyed); ENT opens SELECT APPROACH
// in its place and CLR closes that, back to the bare flight display.
TEST(PfdTrainer, ProcOpensTheProceduresMenuWhoseEntOpensSelectApproachAndClrCloses) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  constexpr uint32_t PROC_BIT = 45, CLR_BIT = 36;
  ASSERT_NO_FATAL_FAILURE(set_up_pfd1(0));
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  ASSERT_NO_FATAL_FAILURE(run_pfd1(w));
  capture c;
  auto shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && drawn_pixels(c, AFD_AREA) > 2000; };
  ASSERT_TRUE(host_test::press_until(w, PROC_BIT, shown, 3, 5000)) << "PROCEDURES did not show";
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_procedures", AFD_AREA, &cmp); }, 10000))
      << cmp;
  const std::vector<uint32_t> procs = c.area(AFD_AREA);
  auto appr_shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && c.area(AFD_AREA) != procs; };
  ASSERT_TRUE(host_test::press_until(w, ENT_BIT, appr_shown, 3, 5000)) << "ENT opened nothing";
  ASSERT_TRUE(host_test::press_until(w, CLR_BIT, [] { return SYS_get_afd_on() == 0; }, 3, 5000))
      << "CLR left a window open";

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("auxdisp"), std::string::npos) << err;
  EXPECT_EQ(err.find("CDP_afd"), std::string::npos) << err;
}

// In demo mode (the host's DemoMode setting) MENU opens PFD SETUP MENU and MENU on it the DEMO
// SETUP PAGE with its first section, as the reviewed picture shows it; the outer knob's cursor
// and the inner knob then choose the SIMULATE FAILURE section with its failure units; MENU
// closes the window.
TEST(PfdTrainer, InDemoModeMenuOnTheSetupMenuOpensTheDemoSetupPage) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_NO_FATAL_FAILURE(set_up_pfd1(1));
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  ASSERT_NO_FATAL_FAILURE(run_pfd1(w));
  EXPECT_EQ(SYS_get_mode(), 4);
  capture c;
  auto shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && drawn_pixels(c, AFD_AREA) > 2000; };
  ASSERT_TRUE(host_test::press_until(w, MENU_BIT, shown, 3, 5000)) << "the setup menu did not show";
  const std::vector<uint32_t> setup = c.area(AFD_ROWS);
  auto demo_shown = [&] { return SYS_get_afd_on() != 0 && take_capture(&c) && c.area(AFD_ROWS) != setup; };
  ASSERT_TRUE(host_test::press_until(w, MENU_BIT, demo_shown, 3, 5000)) << "DEMO SETUP PAGE did not show";
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_demo_setup", AFD_AREA, &cmp); }, 10000))
      << cmp;
  // Two inner-knob steps (the Right key) on GROUP: SIMULATE FAILURE, the stored failure group's
  // first unit. A turn that a busy kernel missed is made again (at most three turns a step); one
  // that changed the section is not.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(take_capture(&c));
    const std::vector<uint32_t> before = c.area(AFD_AREA);
    auto moved = [&] { return take_capture(&c) && c.area(AFD_AREA) != before; };
    for (int t = 0; t < 3 && !moved(); ++t) {
      host_test::turn(w, Qt::Key_Right, KNOB_HOLD_MS);
      poll_until(moved, 5000);
    }
    ASSERT_TRUE(moved()) << "the inner knob did not change the section";
  }
  cmp.clear();
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "pfd_demo_setup_fail", AFD_AREA, &cmp); }, 10000))
      << cmp;
  ASSERT_TRUE(host_test::press_until(w, MENU_BIT, [] { return SYS_get_afd_on() == 0; }, 3, 5000))
      << "MENU left the window open";

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // Neither the window's application nor the inset map reports a fault (the inset's settings wait
  // for its map view).
  EXPECT_EQ(err.find("CDP_afd"), std::string::npos) << err;
  EXPECT_EQ(err.find("CDP_inst"), std::string::npos) << err;
}
