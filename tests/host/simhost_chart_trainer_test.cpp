// The running trainer with charts: the demo unit with the chart feature on and the demo data card
// with its vector and raster chart databases, powered up on the offscreen host as multi-function
// display 1; this program is built once for each source (feature 61 = 1 vector, 2 raster).
// The chart service runs as process 25 (not the idle stand-in), the start raises no database
// alert, and a test actor in place of the power-up page's process (one of the chart task's
// clients) asks the chart task, as the chart client asks it, for the database's status and cycle,
// an airport's charts and NOTAMs, opens one and has it rendered; the chart region holds the
// answers and the chart bitmap region the drawn chart, which as a picture in the display's
// colours matches its reviewed reference. The chart shown, its extent and the conversions
// between the aircraft's position and the view's pixels are asked through the chart client, as a
// chart page asks them; the vector chart is geo-referenced, and its answers are checked against
// the generator's chart. The vector diagram holds every kind of styled drawing: dashed, dotted
// and symbol lines, slash, building and tick hatches, texts in both faces (one turned), the
// tower's one-bit picture and a parking area with a round hole.
#include <gtest/gtest.h>
#include <link.h>

#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "chart_fixture.h"
#include "chartdb.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "host_files.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "sys_alrt_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"
#include "sys_krnl.h"
#include "sys_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// This program's header of the power-up page's process stands in for the page's library: one
// name of one size in each, which only a difference of size makes a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t CHT_PROC = 25, CHT_BKGD_TASK = 18, ACTOR_PROC = 9, ACTOR_TASK = 13, RUNNING = 5, DB_ALERT = 2043;
constexpr int START_MS = 60000;
// The region table's rows of the chart databases: the vector database's files, then the raster
// database's index.
constexpr uint32_t CHART_ROW_FIRST = 6, CHART_ROW_LAST = 18;
constexpr int VIEW_W = 800, VIEW_H = 400;
// The chart task's regions and the fields read here.
const char CHT_INTF_PATH[] = "/shr_mem/cht_intf.shr", CHT_BM_PATH[] = "/shr_mem/cht_bm_intf.shr";
constexpr size_t CHT_RGN_BYTES = 0xA7B0, NOTAMS = 9116, HANDLE = 42204, REND_RESULT = 42920;
constexpr int BM_ROW = 3072, BM_ROWS = 2304;

// What each chart source's demo database answers for the airport KMCI, and the reviewed pictures
// of its airport diagram.
struct source_case {
  const char* unit;
  int16_t cycle;
  int32_t notams;         // the NOTAMs' count: the raster source has none
  const char* chart;      // the diagram's name in the list and in the open request
  const char* title;
  uint8_t area;           // the list entry's area flag
  const char* notam_txt;
  const char* ref[3];     // the first render, night colours, zoom 2
  uint32_t check_s;       // how long the background check of the archives may take after the status
};
#ifdef CHART_SOURCE_RASTER
const source_case SRC = {DEMO_UNIT_CHARTS_DIR, 2613, 0, "KMCI.ZIP/KMCIAPT.BMP", "AIRPORT DIAGRAM", 0, "",
                         {"chart_raster_kmci_apt", "chart_raster_kmci_apt_night", "chart_raster_kmci_apt_zoom2"}, 65};
#define CHART_TRAINER RasterChartTrainer
#else
const source_case SRC = {DEMO_UNIT_CHARTS_DIR, 2624, 1, "KMCIAPT", "AIRPORT, (10-9)", 1,
                         "TWY B CLOSED BTN TWY A AND TWY C.\n",
                         {"chart_kmci_apt", "chart_kmci_apt_night", "chart_kmci_apt_zoom2"}, 0};
#define CHART_TRAINER ChartTrainer
#endif

// ---- the test actor: the power-up page's process of this trainer ----

// What the actor's requests answered; written by its task, read by the test once done is set.
struct actor_result {
  uint8_t db_sts = 0xFF;
  int16_t cycle = 0;
  int32_t end = 0;
  int32_t count = -2;
  int32_t notes = -2;
  bool opened = false, rendered = false;
  int32_t handle = 0;
  uint8_t rend = 0;
  bool dated = false;
  bool db_alert = true;   // the raster database's error alert (2043) after the background check
  // Through the chart client, of the drawn chart: the handle shown, geo-referenced (0x8005), a
  // plan view (0x8007); the pixel of a position (0x800F) and the position of that pixel
  // (0x8010), each with its main-area flag.
  int32_t shown = 0;
  uint8_t georef = 0xFF, plan = 0xFF;
  uint8_t pt_flag = 0xFF, posn_flag = 0xFF;
  int16_t pt[2] = {};
  double posn[2] = {};
};
actor_result g_res;
std::atomic<bool> g_go{false}, g_done{false};
// Only the status request that arms the raster source's check of its archives, then the check.
std::atomic<bool> g_check_only{false};

// A request to the chart task (task 17) as the chart client sends it, answered with exactly
// want bytes; a message without an answer.
bool ask(const uint8_t* msg, uint32_t size, void* reply, uint32_t want) {
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {msg, size, &rp, 1000, TSK_MODE_RQST};
  SYS_enter_krnl();
  const uint32_t r = TSK_pvg_send_msg_ex(17, &rq);
  SYS_exit_krnl();
  return r == 0 && rp.result == 0 && rp.size == want;
}
bool tell(const uint8_t* msg, uint32_t size) {
  tsk_rqst_type rq = {msg, size, nullptr, 1, TSK_MODE_APPEND};
  SYS_enter_krnl();
  const uint32_t r = TSK_pvg_send_msg_ex(17, &rq);
  SYS_exit_krnl();
  return r == 0;
}
int32_t i32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The database's status and cycle, the airport's other charts and NOTAMs, then the open of the
// airport diagram (its handle is waited for by the test, in the chart region).
// The kernel's clock once the last status request was answered.
uint32_t g_asked_ms = 0;
void ask_status() {
  uint8_t m[52] = {};
  m[0] = 0x0E, m[1] = 0x80;
  uint8_t sts = 0xFF;
  if (ask(m, 5, &sts, 1)) g_res.db_sts = sts;
  g_asked_ms = TSK_pvg_get_timer();
}

void actor_job() {
  actor_result& r = g_res;
  uint8_t m[52] = {};
  ask_status();
  // The chart date is the system's date, which a unit has once its time is known.
  uint32_t secs = 0;
  r.dated = SYS_get_date_time(&secs) != 0;
  std::memset(m, 0, sizeof m);
  m[0] = 0x13, m[1] = 0x80;
  uint8_t pair[10] = {};
  if (ask(m, 5, pair, sizeof pair)) {
    std::memcpy(&r.cycle, pair, 2);
    r.end = i32(pair + 6);
  }
  std::memset(m, 0, sizeof m);
  m[0] = 0x02, m[1] = 0x80;
  std::memcpy(m + 4, "KMCI", 4);
  m[11] = 3;
  uint8_t reply[4] = {};
  if (ask(m, 12, reply, 4)) r.count = i32(reply);
  std::memset(m, 0, sizeof m);
  m[0] = 0x04, m[1] = 0x80;
  std::memcpy(m + 4, "KMCI", 4);
  if (ask(m, 11, reply, 4)) r.notes = i32(reply);
  std::memset(m, 0, sizeof m);
  m[0] = 0x06, m[1] = 0x80;
  std::memcpy(m + 4, SRC.chart, std::strlen(SRC.chart));
  m[30] = 0xFF;   // no revision date
  m[34] = ' ';
  r.opened = tell(m, 36);
}

void suspend(uint32_t ms) {
  SYS_enter_krnl();
  TSK_pvg_suspend(ms);
  SYS_exit_krnl();
}

// A region's data as the actor reads it (its 12-byte header left out).
bool read_region(const char* path, std::vector<uint8_t>* out, size_t size) {
  std::vector<uint8_t> all(size + 12);
  const bool whole = host_test::read_unit_file(path, all.data(), uint32_t(all.size()), false);
  if (whole) out->assign(all.begin() + 12, all.end());
  return whole;
}

// The renders after the first one: colour mode 0 (the night colours) at zoom 1, and mode 1 at
// zoom 2.
struct render_case {
  double zoom;
  uint8_t mode;
  const char* ref;
};
const render_case LATER[] = {{1.0, 0, SRC.ref[1]}, {2.0, 1, SRC.ref[2]}};
constexpr size_t LATER_CNT = sizeof LATER / sizeof LATER[0];
constexpr size_t ZOOM = 42208, MODE = 9115;

// What the actor read of the regions once the chart was open and drawn: the chart region after
// the first render, each render's bitmap, and the drawn area (0x800D's answer) of the later ones.
std::vector<uint8_t> g_rgn, g_bm, g_later_bm[LATER_CNT];
int32_t g_later_area[LATER_CNT][4];
// The display's colours of each render's bitmap, read with it: the chart task takes the colours
// of a colour mode anew when the mode changes, so an index may show another colour later.
uint8_t g_pal[LATER_CNT + 1][256][3];

void read_palette(uint8_t (*pal)[3]) {
  SYS_enter_krnl();
  for (uint32_t i = 0; i < 256; ++i) HWM_pvg_get_rgb(i, &pal[i][0], &pal[i][1], &pal[i][2]);
  SYS_exit_krnl();
}

bool render(int32_t handle, double zoom, uint8_t mode) {
  uint8_t m[28] = {};
  m[0] = 0x0A, m[1] = 0x80;
  std::memcpy(m + 4, &handle, 4);
  m[8] = 1;
  std::memcpy(m + 12, &zoom, 8);
  const int16_t view[2] = {VIEW_W, VIEW_H};
  std::memcpy(m + 20, view, 4);
  m[24] = mode;
  return tell(m, sizeof m);
}

// The airport's reference point, in radians, as a chart page places the aircraft.
constexpr double DEG2RAD = 0.017453292519943334, KMCI_LAT = 39.2976, KMCI_LON = -94.713898;

// What a chart page asks of the drawn chart at zoom 1 through the chart client: the chart shown,
// whether it is geo-referenced and has a plan view, the pixel of the airport's reference point,
// and the position of that pixel.
void actor_geo(int32_t handle) {
  actor_result& r = g_res;
  r.shown = chart_fixture_shown();
  r.georef = chart_fixture_georef(handle);
  r.plan = chart_fixture_plan(handle);
  r.pt_flag = chart_fixture_posn_to_pt(handle, 1.0, VIEW_W, VIEW_H, KMCI_LAT * DEG2RAD, KMCI_LON * DEG2RAD, r.pt);
  r.posn_flag = chart_fixture_pt_to_posn(handle, 1.0, VIEW_W, VIEW_H, r.pt[0], r.pt[1], r.posn);
}

// Waits (at most 10 s of the kernel's clock) for the open chart's handle in the chart region,
// renders it (section 1, zoom 1, the view, colour mode 1), waits for the render's result and
// reads the chart bitmap; then the later renders, each waited for by the chart region showing
// its zoom and mode and then by the drawn area's question (through the chart client), which the
// chart task answers only once the drawing is over.
void actor_render() {
  actor_result& r = g_res;
  for (int i = 0; i < 200 && r.handle <= 0; ++i) {
    if (read_region(CHT_INTF_PATH, &g_rgn, CHT_RGN_BYTES)) r.handle = i32(g_rgn.data() + HANDLE);
    if (r.handle <= 0) suspend(50);
  }
  if (r.handle <= 0) return;
  r.rendered = render(r.handle, 1.0, 1);
  for (int i = 0; i < 200 && r.rendered && r.rend == 0; ++i) {
    if (read_region(CHT_INTF_PATH, &g_rgn, CHT_RGN_BYTES)) r.rend = g_rgn[REND_RESULT];
    if (r.rend == 0) suspend(50);
  }
  read_region(CHT_BM_PATH, &g_bm, size_t(BM_ROW) * BM_ROWS);
  read_palette(g_pal[0]);
  actor_geo(r.handle);
  for (size_t k = 0; k < LATER_CNT; ++k) {
    const render_case& c = LATER[k];
    if (!render(r.handle, c.zoom, c.mode)) return;
    std::vector<uint8_t> now;
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
      double z = 0;
      if (read_region(CHT_INTF_PATH, &now, CHT_RGN_BYTES)) {
        std::memcpy(&z, now.data() + ZOOM, 8);
        started = z == c.zoom && now[MODE] == c.mode;
      }
      if (!started) suspend(50);
    }
    if (!started) return;
    int32_t* area = g_later_area[k];
    for (int i = 0; i < 20; ++i) {
      chart_fixture_extent(r.handle, c.zoom, VIEW_W, VIEW_H, area);
      if (area[2] != 0) break;
      suspend(100);
    }
    read_region(CHT_BM_PATH, &g_later_bm[k], size_t(BM_ROW) * BM_ROWS);
    read_palette(g_pal[k + 1]);
  }
}

// Whether the chart's background task has come back to its event wait from a wake-up after the
// kernel's clock read from_ms: the check that a status request armed before then has run.
bool bkgd_ran_since(uint32_t from_ms) {
  const uint32_t s = tsk_lock();
  const tsk_tcb_type* t = tsk_thrd[CHT_BKGD_TASK].tcb;
  const bool ran = t && static_cast<int32_t>(t->evnt_ret_ms - from_ms) > 0 && (t->state & TSK_ST_EVNT);
  tsk_unlock(s);
  return ran;
}

bool db_alert_set() {
  SYS_alrt_hdr_type hdr{};
  hdr.id = DB_ALERT;
  SYS_enter_krnl();
  const bool set = SYS_pvg_alrt_id_is_set(&hdr, nullptr);
  SYS_exit_krnl();
  return set;
}

void actor_main() {
  TSK_pvg_set_proc_status(RUNNING);
  for (;;) {
    if (g_go.exchange(false)) {
      if (g_check_only) {
        ask_status();
      } else {
        actor_job();
        if (g_res.opened) actor_render();
      }
      // The first status request armed the raster source's check of its archives, which the
      // next background tick (every 60 s) runs: waited for until the background task is back
      // from it, at most check_s seconds.
      for (uint32_t n = 0; n < SRC.check_s * 10 && !bkgd_ran_since(g_asked_ms); ++n) suspend(100);
      g_res.db_alert = db_alert_set();
      g_done = true;
    }
    suspend(50);
  }
}

const int32_t ACTOR_IDS[] = {ACTOR_TASK};
const tsk_desc_type ACTOR_DESCS[] = {host_test::test_proc_desc(actor_main, "CHT ACTOR", 65536, 4)};

}  // namespace

extern "C" __attribute__((visibility("default"))) const tsk_hdr_type tsk_cdp_pwrp_hdr;
extern "C" const tsk_hdr_type tsk_cdp_pwrp_hdr = {TSK_HDR_MAGIC, ACTOR_PROC, 1, ACTOR_TASK, ACTOR_IDS, ACTOR_DESCS,
                                                 "8.20au", "CHART TEST", "CDP_pwrp"};

namespace {

// The area of the chart bitmap as a binary PPM in the display's colours of its render.
bool write_ppm(const std::vector<uint8_t>& bm, int w, int h, const uint8_t (*pal)[3], const fs::path& p) {
  std::ofstream f(p, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* e = pal[bm[size_t(y) * BM_ROW + size_t(x)]];
      f.put(char(e[0])).put(char(e[1])).put(char(e[2]));
    }
  return bool(f);
}

// The area of a chart bitmap as a PNG beside the test program, compared by ImageMagick with its
// reviewed reference: true when no pixel differs.
bool matches_ref(const std::vector<uint8_t>& bm, int w, int h, const uint8_t (*pal)[3], const char* name,
                 std::string* out) {
  const fs::path ppm = fs::path(dir()) / (std::string(name) + ".ppm");
  if (!write_ppm(bm, w, h, pal, ppm)) return false;
  // Made in the test's own directory, so that runs side by side do not read each other's; kept
  // beside the test program when it differs.
  const std::string got = (fs::path(dir()) / (std::string(name) + "_got.png")).string();
  if (host_cmd("convert " + sh_quote(ppm.string()) + " " + sh_quote(got), out) != 0) return false;
  if (host_test::png_is_ref(got, TRAINER_REF_DIR, name, out)) return true;
  std::error_code ec;
  fs::copy_file(got, fs::path(TRAINER_PICTURE_DIR) / (std::string(name) + "_got.png"),
                fs::copy_options::overwrite_existing, ec);
  return false;
}

// Whether text lies in the writable memory (data, static buffers) of the loaded library whose
// path holds lib; false also when no such library is loaded (*loaded tells).
// Compared byte by byte in this function: the scan crosses the sanitizer's red zones between a
// library's globals, which a library call such as memcmp would report.
__attribute__((no_sanitize("address"))) bool in_range(const char* at, size_t size, const char* text) {
  const size_t n = std::strlen(text);
  for (size_t i = 0; n && i + n <= size; ++i) {
    size_t k = 0;
    while (k < n && at[i + k] == text[k]) ++k;
    if (k == n) return true;
  }
  return false;
}
[[maybe_unused]] bool in_library_data(const char* lib, const char* text, bool* loaded) {
  struct ctx {
    const char* lib;
    const char* text;
    bool found, loaded;
  } c{lib, text, false, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* p) -> int {
        auto* c = static_cast<ctx*>(p);
        if (!info->dlpi_name || !std::strstr(info->dlpi_name, c->lib)) return 0;
        c->loaded = true;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_W)) continue;
          const auto* at = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          c->found = c->found || in_range(at, ph.p_memsz, c->text);
        }
        return 0;
      },
      &c);
  *loaded = c.loaded;
  return c.found;
}

#ifndef CHART_SOURCE_RASTER
// The vector airport diagram's extent at scale 1 as the generator draws it: the field's outline
// (0, 0)-(1000, 500) in the box the renderer gives its 2-unit pen, two units out on every side.
constexpr int32_t CHART_EXTENT[4] = {-2, -2, 1002, 502};

// What 0x800D answers for the chart at a zoom: the extent with the chart task's margins (10 units
// left of a left side above 0, 20 right, 5 above a top side above 0, none above 0, 10 below),
// each side times the scale at which the extent fills the view, truncated; and that scale.
void expected_extent(double zoom, int32_t* out, double* scale) {
  int32_t l = CHART_EXTENT[0], t = CHART_EXTENT[1], r = CHART_EXTENT[2] + 20, b = CHART_EXTENT[3] + 10;
  if (l > 0) l -= 10;
  t = std::max(t > 0 ? t - 5 : t, 0);
  *scale = std::min(VIEW_W * zoom / (r - l + 4), VIEW_H * zoom / (b - t + 4));
  const int32_t sides[4] = {l, t, r, b};
  for (int i = 0; i < 4; ++i) out[i] = int32_t(sides[i] * *scale);
}

// A position (degrees) in the view's pixels at a scale, through the main area's corners: the
// field's outline spans them, columns even in longitude; over the field's 0.025 degrees the
// projection's rows are even in latitude to a few hundredths of a chart unit.
void view_point(double lat, double lon, double scale, double* x, double* y) {
  const double w = chartgen::demo_airport_west(), e = chartgen::demo_airport_east();
  const double n = chartgen::demo_airport_north(), s = chartgen::demo_airport_south();
  *x = 1000 * (lon - w) / (e - w) * scale;
  *y = 500 * (n - lat) / (n - s) * scale;
}
#endif

}  // namespace

// The demo unit of the chart source and a copy of the demo data card in the test's unit folder;
// the card's path.
std::string copy_unit_and_card() {
  EXPECT_TRUE(fs::is_directory(SRC.unit)) << SRC.unit;
  EXPECT_EQ(host_test::copy_unit(SRC.unit), "");
  const std::string card = (fs::path(dir()) / "datacard1.img").string();
  std::error_code ec;
  fs::copy_file(DEMO_DATACARD, card, fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << ec.message();
  host_test::clear_settings();
  host_test::set_mfd1();
  return card;
}

// The unit powered up in the window until the chart service runs, with the actor, on chart
// databases the integrity task has verified.
void boot_to_the_chart_service(CSimulatorWnd& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  // The chart service starts with the display manager on a unit with the feature.
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(CHT_PROC) == RUNNING; }, START_MS))
      << "chart process state " << TSK_pvg_proc_status(CHT_PROC);
  const tsk_proc_rec_type& cht = tsk_proc[CHT_PROC];
  ASSERT_EQ(tsk_proc_task_count(cht), 3u);
  EXPECT_EQ(std::vector<int32_t>(cht.ids, cht.ids + 3), (std::vector<int32_t>{17, 19, 18}));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(ACTOR_PROC) == RUNNING; }, START_MS))
      << "actor process state " << TSK_pvg_proc_status(ACTOR_PROC);
  // The chart files are verified by the integrity task before the database is used.
  EXPECT_TRUE(poll_until([] {
    for (uint32_t row = CHART_ROW_FIRST; row <= CHART_ROW_LAST; ++row)
      if (hwm_rgn_chk_state(row) != HWM_CHK_DONE && hwm_rgn_chk_state(row) != HWM_CHK_UNCHANGED) return false;
    return true;
  }, START_MS));
  for (uint32_t row = CHART_ROW_FIRST; row <= CHART_ROW_LAST; ++row) EXPECT_EQ(hwm_rgn_row_sts(row), 0) << "row " << row;

}

TEST(CHART_TRAINER, ChartServiceAnswersFromTheDemoCardAndDrawsTheAirportDiagram) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  copy_unit_and_card();
  ASSERT_FALSE(HasFailure());
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  ASSERT_NO_FATAL_FAILURE(boot_to_the_chart_service(w));
  g_done = false;
  g_go = true;
  ASSERT_TRUE(poll_until([] { return g_done.load(); }, START_MS + int(SRC.check_s) * 1000));
  const actor_result& r = g_res;
  // Current (1), the database's end lying in 2099; on a trainer whose time is not known yet,
  // usable without a chart date (4).
  EXPECT_EQ(r.db_sts, r.dated ? 1 : 4);
  EXPECT_EQ(r.cycle, SRC.cycle);   // vector: 3 December 2026, the 24th cycle since the year's first
  EXPECT_EQ(uint32_t(r.end) >> 16, 2099u);
  EXPECT_EQ(r.notes, SRC.notams);
  ASSERT_EQ(r.count, 1);
  // The open: after the 200 ms hold the render task opens the chart and publishes its handle;
  // the render's result follows.
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.handle, 1);
  EXPECT_TRUE(r.rendered);
  EXPECT_EQ(r.rend, 1);
  EXPECT_FALSE(r.db_alert);
  // The answers in the chart region: the airport diagram's list entry, the NOTAM.
  ASSERT_EQ(g_rgn.size(), CHT_RGN_BYTES);
  const uint8_t* in = g_rgn.data();
  EXPECT_STREQ(reinterpret_cast<const char*>(in + 6), SRC.chart);
  EXPECT_STREQ(reinterpret_cast<const char*>(in + 32), SRC.title);
  EXPECT_EQ(in[141], SRC.area);   // vector: a chart of the area "NAW"
  EXPECT_STREQ(reinterpret_cast<const char*>(in + NOTAMS), SRC.notam_txt);
  // The rendered area: the chart at the scale that fits the view, top left in the bitmap.
  const std::vector<uint8_t>& bm = g_bm;
  ASSERT_EQ(bm.size(), size_t(BM_ROW) * BM_ROWS);
  std::string cmp;
  EXPECT_TRUE(matches_ref(bm, VIEW_W, VIEW_H, g_pal[0], SRC.ref[0], &cmp)) << cmp;
  EXPECT_EQ(r.shown, 1);
#ifndef CHART_SOURCE_RASTER
  // The vector chart is geo-referenced, with no plan view. The airport's reference point lies in
  // the main area, in its pixel within one (0x800F); that pixel's position is the point again
  // within one pixel (0x8010).
  EXPECT_EQ(r.georef, 1);
  EXPECT_EQ(r.plan, 0);
  int32_t area[4];
  double scale = 0;
  expected_extent(1.0, area, &scale);
  double px = 0, py = 0;
  view_point(KMCI_LAT, KMCI_LON, scale, &px, &py);
  EXPECT_EQ(r.pt_flag, 1);
  EXPECT_NEAR(r.pt[0], px, 1.0);
  EXPECT_NEAR(r.pt[1], py, 1.0);
  EXPECT_EQ(r.posn_flag, 1);
  view_point(r.posn[0] / DEG2RAD, r.posn[1] / DEG2RAD, scale, &px, &py);
  EXPECT_NEAR(px, r.pt[0], 1.0) << r.posn[1] / DEG2RAD;
  EXPECT_NEAR(py, r.pt[1], 1.0) << r.posn[0] / DEG2RAD;
#endif
  // In the night colours the area is drawn on 0 and outlined (white paper black, the blue of water
  // dark blue); at zoom 2 it is twice the size.
  for (size_t k = 0; k < LATER_CNT; ++k) {
    ASSERT_EQ(g_later_bm[k].size(), size_t(BM_ROW) * BM_ROWS) << LATER[k].ref;
    const int w = int(VIEW_W * LATER[k].zoom), h = int(VIEW_H * LATER[k].zoom);
    // The chart's extent with its margins at the render's scale (0x800D).
#ifndef CHART_SOURCE_RASTER
    int32_t area[4];
    double scale = 0;
    expected_extent(LATER[k].zoom, area, &scale);
    EXPECT_EQ(std::vector<int32_t>(g_later_area[k], g_later_area[k] + 4), std::vector<int32_t>(area, area + 4))
        << LATER[k].ref;
#else
    // It fits the area and fills it in one direction at least.
    const int32_t* a = g_later_area[k];
    EXPECT_LE(a[0], 0);
    EXPECT_LE(a[2], w) << LATER[k].ref;
    EXPECT_LE(a[3], h) << LATER[k].ref;
    EXPECT_TRUE(a[2] > w * 9 / 10 || a[3] > h * 9 / 10) << LATER[k].ref << ": " << a[2] << " x " << a[3];
#endif
    EXPECT_TRUE(matches_ref(g_later_bm[k], w, h, g_pal[k + 1], LATER[k].ref, &cmp)) << cmp;
  }

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
#ifdef CHART_SOURCE_RASTER
  // With the chart open, the chart service keeps no copy of the archives' password.
  bool loaded = false;
  EXPECT_FALSE(in_library_data("libchartsvc", fil_zip_chart_password(), &loaded));
  EXPECT_TRUE(loaded);
#endif
  const std::string err = testing::internal::GetCapturedStderr();
  if (HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("CHARTS: not part of this trainer, idle"), std::string::npos) << err;
  // No database alert, no chart fault.
  EXPECT_EQ(err.find("DB ERR"), std::string::npos) << err;
  EXPECT_EQ(err.find("cht_"), std::string::npos) << err;
}

#ifdef CHART_SOURCE_RASTER
// A picture archive damaged on the card (one byte of its member's data changed): the check of
// the archives that the first status request arms runs at the next tick of the background task,
// fails and raises the database-error alert " DB ERR".
TEST(CHART_TRAINER, ADamagedArchiveRaisesTheDatabaseAlertAfterTheBackgroundCheck) {
  if (!have_tool("mcopy")) GTEST_SKIP() << "mtools is needed";
  const std::string card = copy_unit_and_card();
  ASSERT_FALSE(HasFailure());
  const std::string zip = (fs::path(dir()) / "KMCI.ZIP").string(), in_card = "::/pv_tpc/charts/KMCI.ZIP";
  std::string out;
  ASSERT_EQ(host_cmd("mcopy -n -i " + sh_quote(card) + " " + in_card + " " + sh_quote(zip), &out), 0) << out;
  {
    std::fstream f(zip, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(0, std::ios::end);
    const std::streamoff middle = f.tellg() / 2;
    char b = 0;
    f.seekg(middle);
    f.get(b);
    f.seekp(middle);
    f.put(char(b ^ 0x5A));
    ASSERT_TRUE(bool(f));
  }
  ASSERT_EQ(host_cmd("mcopy -o -i " + sh_quote(card) + " " + sh_quote(zip) + " " + in_card, &out), 0) << out;

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  ASSERT_NO_FATAL_FAILURE(boot_to_the_chart_service(w));
  g_res = actor_result{};
  g_check_only = true;
  g_done = false;
  g_go = true;
  ASSERT_TRUE(poll_until([] { return g_done.load(); }, START_MS + int(SRC.check_s) * 1000));
  g_check_only = false;
  EXPECT_NE(g_res.db_sts, 0xFF) << "the status request was answered";
  EXPECT_TRUE(g_res.db_alert);
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (HasFailure()) std::fprintf(stdout, "error output of the run:\n%s\n", err.c_str());
  EXPECT_EQ(err.find("cht_"), std::string::npos) << err;
}
#endif
