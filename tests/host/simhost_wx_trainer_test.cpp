// The WEATHER DATA LINK page on the running trainer with a data-link receiver: the demo unit as
// run.sh sets it up boots on the offscreen host, and this program's own I/O process D (which the
// trainer does not carry) stands in for the units the unit lacks. As the receiver's side it owns
// the weather region, laid out by the weather-region producer (a precipitation mosaic, AIRMETs and
// a SIGMET, METAR flags at airports of the demo database, winds aloft, a temporary flight
// restriction and the receiver status text) and published before the map task looks for it, and
// counts the receiver among the units present; as a GPS would, it gives the position task's
// region a fix at 39 N 95 W; and it sets the map's TFR range to every range, as the map setup
// would. The unit has no date (no integrated unit sends its date-time packets), so the legend
// gives every product's age as unknown. The FMS inner knob steps from NAVIGATION MAP
// to WEATHER DATA LINK; its page area, its legend panel and its softkeys equal their reviewed
// references, and the unit stays quiet: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "support/wx_producer.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::BAR;
using map_trainer::DRAW_WAIT_MS;
using map_trainer::expect_area;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TITLE;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The stand-ins are renewed four times a second for ten minutes of the kernel's clock: the
  // display manager sets the units present at its start, and the test is over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
  // The map's range setting of the restrictions' feature class: every range.
  TAG_TFR_RANGE = 3155,
  TFR_RANGE_ALL = 28,
  TAG_TRIES = 40,
};

// The legend panel at the right of the page area: one column of rows here.
constexpr scrn_rect LEGEND = {PAGE.x + PAGE.w - 100, PAGE.y, 100, 400};
// The page's dashed weather outlines (in the page area's coordinates), each with its colour on
// the map's black: the dotted orange box, the dashed yellow triangle and the dashed cyan line.
const std::vector<map_trainer::dash_box> WX_DASHED = {{{468, 189, 101, 106}, {0x000000, 0xFFB449}},
                                                      {{485, 408, 113, 102}, {0x000000, 0xFFFF00}},
                                                      {{180, 457, 163, 85}, {0x000000, 0x00C0C0}}};
// The inner knob's steps from NAVIGATION MAP: TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK.
constexpr int STEPS_TO_DL_WX = 4;

// The products of the receiver's catalogue that the page shows.
enum : uint32_t {
  P_NEXRAD = 0,
  P_CVRG = 1,
  P_SIGMET = 6,
  P_AIRMET = 7,
  P_METAR = 9,
  P_WINDS = 14,
  P_TFR = 17,
  P_WINDS_CN = 23,
};

int32_t deg(double d) { return static_cast<int32_t>(std::llround(d * 2147483648.0 / 180.0)); }

// A mosaic of 40 x 30 cells of 15 km north-west of the aircraft in bands of rain and mix codes,
// issued on the 15th at 11:50 UTC (the unit has no date to age it by).
void put_le32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

wxp::grid mosaic() {
  wxp::grid g;
  g.lat = deg(40.6), g.lon = deg(-97.8), g.ref_lat = deg(40.6);
  g.cols = 40, g.rows = 30, g.cell_m = 15000;
  g.day = 15, g.hour = 11, g.minute = 50;
  g.type_flag = 1;   // rain in the rain colours south of 52 N
  for (uint32_t r = 0; r < g.rows; ++r) {
    wxp::row row;
    const uint16_t gap = static_cast<uint16_t>(4 + (r * 3) % 9);
    row.push_back({gap, 0});
    row.push_back({9, static_cast<uint8_t>(1 + r % 7)});
    row.push_back({7, static_cast<uint8_t>(9 + (r + 3) % 7)});
    row.push_back({static_cast<uint16_t>(g.cols - gap - 16), 0});
    g.row_runs.push_back(row);
  }
  return g;
}

// Canadian-form wind stations (the altitude selection 2 reads their first column): speed in
// knots, direction in tens of degrees, position.
wxp::product wind_stations() {
  const struct {
    uint8_t kt, dir;
    double lat, lon;
  } st[] = {{35, 27, 40.8, -93.2}, {15, 30, 37.6, -97.4}, {60, 25, 36.4, -93.0}, {5, 18, 41.6, -99.6}};
  wxp::product p;
  p.data = {15, 11, 0, static_cast<uint8_t>(sizeof st / sizeof st[0])};
  for (const auto& s : st) {
    wxp::bytes rec(41, 0xFF);
    rec[0] = s.kt, rec[11] = s.dir;
    put_le32(rec.data() + 33, deg(s.lat));
    put_le32(rec.data() + 37, deg(s.lon));
    p.data.insert(p.data.end(), rec.begin(), rec.end());
  }
  p.blk[0] = 4;
  p.blk[1] = static_cast<uint32_t>(41 * (sizeof st / sizeof st[0]));
  return p;
}

// The receiver's region as the producer lays it out.
std::vector<uint8_t> weather_image() {
  wxp::region r;
  r.status_text = "ACQUIRING SIGNAL";
  r.wind_alt = 2;
  r.add(P_CVRG, {}, wxp::status{1, 1, 28, 1, 0});   // valid, not shown
  r.add(P_NEXRAD, wxp::precip(mosaic()));
  r.add(P_AIRMET, wxp::areas({{1, {{deg(41.4), deg(-92.6)}, {deg(41.4), deg(-90.4)}, {deg(39.6), deg(-90.4)},
                                      {deg(39.6), deg(-92.6)}}},
                                 {2, {{deg(36.2), deg(-99.8)}, {deg(34.8), deg(-96.0)}}}},
                                15, 11, 45));
  r.add(P_SIGMET, wxp::areas({{0, {{deg(37.2), deg(-91.4)}, {deg(36.0), deg(-89.6)}, {deg(35.4), deg(-92.2)}}}},
                                15, 11, 30));
  r.add(P_METAR, wxp::metars({{"KMCI", 1}, {"KSTL", 2}, {"KOMA", 3}, {"KICT", 4}, {"KDSM", 1}, {"KTUL", 2}},
                                15, 11, 40));
  wxp::product us;   // the United States winds without a layer: the Canadian ones share its state
  us.data = {15, 11, 0};
  r.add(P_WINDS, us);
  r.add(P_WINDS_CN, wind_stations());
  wxp::tfr_rec t{"STL TFR", "ST LOUIS STADIUM", "000", "3000A", "3/15/26 6:00:00 PM", "3/15/26 11:30:00 PM",
                 deg(39.3), deg(-91.1), deg(37.9), deg(-89.3),
                 {{0, 0, deg(38.6), deg(-90.2), 400, 0}}};
  r.add(P_TFR, wxp::tfrs({t}, 15, 11, 45));
  std::vector<uint8_t> img(wxp::REGION_SIZE);
  if (!wxp::produce_into(r, img.data())) img.clear();
  return img;
}

std::vector<uint8_t> g_image;
std::atomic<int32_t> g_published{0};   // fixture_wx_publish's result once tried
std::atomic<bool> g_fixed{false};      // the position fix stands
std::atomic<uint32_t> g_lrus{0};       // the units present as last renewed
std::atomic<bool> g_range_set{false};  // the restrictions' range setting stored

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), publishes the weather region and renews the other stand-ins, then waits for ever as the
// idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  g_published.store(fixture_wx_publish(g_image.data(), static_cast<uint32_t>(g_image.size())));
  // The restrictions at every range, as the map setup's TFR range "all" leaves it (the view
  // reads it when the page opens it).
  const uint8_t all_ranges = TFR_RANGE_ALL;
  int32_t r = -1;
  for (uint32_t i = 0; i < TAG_TRIES && r != 0; ++i) {
    r = fixture_tag_write(TAG_TFR_RANGE, &all_ranges, 1);
    if (r != 0) TSK_pvg_suspend(RENEW_MS);
  }
  g_range_set.store(r == 0);
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    g_lrus.store(fixture_datalink_present());
    if (fixture_posn_fix(39.0 * M_PI / 180.0, -95.0 * M_PI / 180.0)) g_fixed.store(true);
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
// The units-present variable takes writes from the privileged classes only.
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "WX FIXTURE", 16384, PRIVILEGED)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "WX FIXTURE"};
}

TEST(WxTrainer, TheWeatherDataLinkPageShowsTheReceiversProductsLegendAndStatus) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  g_image = weather_image();
  ASSERT_EQ(g_image.size(), wxp::REGION_SIZE) << "the producer refused the products";
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    // The fixture reports itself running before it publishes, so the first page can come first.
    ASSERT_TRUE(poll_until([] { return g_published.load() != 0; }, PAGE_WAIT_MS)) << "the fixture never published";
    ASSERT_EQ(g_published.load(), 1) << "the weather region was not published";
    ASSERT_TRUE(poll_until([] { return g_range_set.load(); }, PAGE_WAIT_MS)) << "the TFR range setting not stored";
    ASSERT_TRUE(poll_until([] { return g_fixed.load() && (g_lrus.load() & 0x800) != 0; }, PAGE_WAIT_MS))
        << "units present " << g_lrus.load() << ", fix " << g_fixed.load();
    capture c;
    for (int i = 0; i < STEPS_TO_DL_WX; ++i)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page, step " << i;
    // The page is the one the map trainer test knows without a receiver.
    expect_area("map_dl_wx_title", TITLE, &c);
    // The page's map is drawn again as the products come in, and how many drawings came before
    // this one decides where the dashes of the weather areas' outlines stand.
    map_trainer::expect_area_but_dash_phase("wx_dl_wx_page", PAGE, WX_DASHED, &c);
    expect_area("wx_dl_wx_legend", LEGEND, &c);
    expect_area("wx_dl_wx_skeys", BAR, &c);
  });
}
