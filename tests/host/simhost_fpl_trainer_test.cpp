// The running trainer with a flight plan: the demo unit boots on the offscreen host with route 0
// of two legs (the demo database's XDM1 and XDM2) in its registry tag, written by this program's
// own I/O process D (which the trainer does not carry) before the database manager's start loads
// it, and which answers the request to reload it. After ENT on the power-up page, the FPL key
// opens the ACTIVE FLIGHT PLAN page of the multi-function display: its title in the status box, then the
// whole page with the map window of the route and the two legs beside it (reviewed reference
// pictures). The route, waypoint and scheduled-message requests of the pages, sent through their
// clients by that process, are each answered on the kernel. The database manager runs: the console has no idle line of its process. The
// Integriplan Program command then writes the route file "Predict.dat" of route 0's two airports
// beside a stand-in prediction tool. Route 0 kept in the catalog, cleared and copied back is flown
// from its first leg within 2 s.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "CSimulatorWnd.h"
#include "data/pred_data.h"
#include "data/tool_files.h"
#include "host_files.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "ref_picture.h"
#include "task_fixture.h"
#include "task_fixture_ovl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"
#include "sp_yuma.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::capture;
using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::scrn_rect;
using host_test::set_setting;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t PWRP_PROC = 9, DBM_PROC = 20, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53, FPL_BIT = 59;
constexpr int START_MS = 60000, KEY_HOLD_MS = 150, KEY_TRIES = 3, PAGE_WAIT_MS = 15000;
// The multi-function display's page title (in the status box), which names the page on top, and
// its whole page area.
constexpr scrn_rect FPL_TITLE = host_test::PAGE_TITLE, FPL_PAGE = {151, 56, 873, 686};
// The status box at the top: the data bar's fields and the page title.
constexpr scrn_rect STATUS_BOX = {264, 0, 496, 56};

// This program's I/O process D: reports itself running, writes route 0 as soon as the aviation database answers (a few
// tries, 100 ms apart), has the database manager reload it once the manager's process runs
// (within a minute; a request its start leaves unanswered is made again, ten times at most),
// then waits for ever as the idle process would.
enum : uint32_t { IOHUB_D_PROC = 12, IOHUB_D_TASK = 28, ROUTE_TRIES = 50, MNGR_WAIT_TRIES = 600, ROUTE_TRY_MS = 100,
                  RELOAD_TRIES = 10, RELOAD_MS = 3000, RQST_SIZE = 72, DBM_TASK = 20 };
std::atomic<int32_t> g_route_written{0};
std::atomic<uint32_t> g_reload_answer{0xFFFFFFFFu};
// Route 0's leg count as the clients read it, once the manager has reloaded it.
std::atomic<uint32_t> g_route_legs{0xFFFFFFFFu};

// Request 0x8019 to the database manager (task 20): reload route 0 from its tag. The kernel's
// result times 1000 plus the manager's answer: 0 when reloaded.
uint32_t reload_route0() {
  uint8_t m[RQST_SIZE] = {};
  m[0] = 0x19;
  m[1] = 0x80;
  m[5] = 255;
  tsk_reply_type rp{nullptr, 0, 0};
  tsk_rqst_type rq{m, RQST_SIZE, &rp, RELOAD_MS, TSK_MODE_RQST};
  return TSK_pvg_send_msg_ex(DBM_TASK, &rq) * 1000 + static_cast<uint32_t>(rp.result);
}

// The route requests that the flight-plan page and the procedure pages opened from it send, on
// scratch route 3 (route 0 stays as the page shows it) and on the procedure pages' preview
// route 100: each answered by the manager on the kernel (where a request arrives as one that
// waits for its reply), with the leg count that the route it changed has after it. The airport
// names the waypoint or procedure airport.
struct rte_step {
  uint16_t code;
  uint8_t route, a, b;
  const char* apt;
  uint8_t k1, k2;   // the procedure's segment kinds
  uint32_t answer;
  uint8_t changed;  // the route whose legs are counted
  uint32_t legs;
};
constexpr uint8_t SCRATCH = 3, PREVIEW = 100;
const rte_step RTE_STEPS[] = {
    {0x8001, 0, SCRATCH, 0, nullptr, 0, 0, 0, SCRATCH, 2},      // the catalog's copy of the active plan
    {0x800D, SCRATCH, 2, 0, "XDM3", 0, 0, 0, SCRATCH, 3},       // a waypoint appended from the identifier popup
    {0x8004, SCRATCH, 2, 0, nullptr, 0, 0, 0, SCRATCH, 2},      // and deleted
    {0x8010, SCRATCH, 0, 0, "XDM1", 1, 2, 0, SCRATCH, 5},       // DEMO2D with runway 18L
    {0x8008, SCRATCH, 0, 0, nullptr, 0, 0, 0, SCRATCH, 2},
    {0x8011, SCRATCH, 0, 0, "XDM1", 1, 0, 0, SCRATCH, 7},       // DEMO1A from DMW
    {0x8009, SCRATCH, 0, 0, nullptr, 0, 0, 0, SCRATCH, 2},
    {0x800E, SCRATCH, 0, 0, "XDM1", 0, 0, 0, SCRATCH, 9},       // IL18L from DMV
    {0x8006, SCRATCH, 0, 0, nullptr, 0, 0, 0, SCRATCH, 2},
    {0x8005, SCRATCH, 0, 0, nullptr, 0, 0, 0, SCRATCH, 0},
    {0x8012, SCRATCH, 0, 0, "XDM3", 0, 0, 0, SCRATCH, 1},       // the user's own legs
    {0x8012, SCRATCH, 1, 0, "XDM1", 0, 0, 0, SCRATCH, 2},
    {0x800A, SCRATCH, 1, 0, nullptr, 0, 0, 0, SCRATCH, 1},
    {0x8014, SCRATCH, 0, 0, nullptr, 0, 0, 0, SCRATCH, 1},      // the catalog's name
    {0x801A, SCRATCH, 0, 0, "XDM2", 0, 0, 0, SCRATCH, 1},       // a leg replaced
    {0x8005, PREVIEW, 0, 0, nullptr, 0, 0, 0, PREVIEW, 0},      // a procedure page's preview
    {0x800E, PREVIEW, 0, 0, "XDM1", 0, 0, 0, PREVIEW, 7},
    {0x8005, PREVIEW, 0, 0, nullptr, 0, 0, 0, PREVIEW, 0},
    {0x8005, 102, 0, 0, nullptr, 0, 0, 4, SCRATCH, 1},          // no such route: refused at once
};
constexpr size_t RTE_STEP_CNT = sizeof RTE_STEPS / sizeof RTE_STEPS[0];
std::atomic<uint32_t> g_step_answer[RTE_STEP_CNT];
std::atomic<uint32_t> g_step_legs[RTE_STEP_CNT];
std::atomic<bool> g_steps_done{false};
// The waypoint and scheduled-message requests (fixture_wpt_schd_rqsts) and what they gave.
constexpr size_t WPT_SCHD_STEPS = 12;
const uint32_t WPT_SCHD_WANT[WPT_SCHD_STEPS] = {0, 1, 8, 1, 0, 0, 1, 0, 1, 1, 1, 1};
uint32_t g_wpt_schd[WPT_SCHD_STEPS];

void run_rte_steps() {
  for (size_t i = 0; i < RTE_STEP_CNT; ++i) {
    const rte_step& s = RTE_STEPS[i];
    const uint32_t id = s.apt ? fixture_apt_id(s.apt) : 0x3FFFFu;
    g_step_answer[i].store(fixture_rte_rqst(s.code, s.route, s.a, s.b, id, s.k1, s.k2));
    g_step_legs[i].store(fixture_rte_leg_cnt(s.changed));
  }
  fixture_wpt_schd_rqsts(g_wpt_schd);
  g_steps_done.store(true);
}

// The GPS stand-in, once the test asks for it: a fix at XDM1 (39 N 95 W) on the track of the leg
// to XDM2 (045.947 degrees true) at 120 kt, at rest between renewals, renewed every second
// (bounded: 40 minutes).
constexpr double XDM1_LAT = 39.0 * M_PI / 180.0, XDM1_LON = -95.0 * M_PI / 180.0;
constexpr float GPS_TRK = static_cast<float>(45.947182 * M_PI / 180.0), GPS_GS_MPS = 61.733333f, GPS_ALT_M = 320.0f;
constexpr uint32_t GPS_RENEWALS = 2400, GPS_RENEW_MS = 1000;
std::atomic<bool> g_gps{false};
std::atomic<bool> g_gps_fixed{false};

// The stored route's activation, once the test asks for it: route 0 kept in the catalog as route
// 1 and cleared, until the navigation task flies no route (10 s of the kernel's clock at most);
// then route 1 copied to route 0 through the user database's client, and the kernel's
// milliseconds from that request until the navigation region reads route 0's first leg active
// (looked at every 50 ms, 10 s at most). The route state, active leg, leg count and active
// waypoint last read.
constexpr uint8_t STORED = 1;
constexpr uint32_t NAV_LOOK_MS = 50, NAV_LOOKS = 200;
enum : uint32_t { COPY_STORE, COPY_CLEAR, COPY_BACK, COPY_STEPS };
std::atomic<bool> g_copy{false};
std::atomic<bool> g_copy_done{false};
std::atomic<bool> g_copy_cleared{false};
std::atomic<uint32_t> g_copy_answer[COPY_STEPS];
std::atomic<uint32_t> g_copy_ms{UINT32_MAX};
std::atomic<uint32_t> g_nav_seen[4];
std::atomic<uint32_t> g_xdm2{0};

// The navigation region's route looked at until it satisfies done (bounded); true when it did.
template <class F>
bool nav_route_becomes(F done) {
  for (uint32_t i = 0; i < NAV_LOOKS; ++i) {
    uint8_t state = 0xFF, leg = 0xFF, legs = 0xFF;
    uint32_t to = 0;
    fixture_nav_route(&state, &leg, &legs, &to);
    g_nav_seen[0].store(state);
    g_nav_seen[1].store(leg);
    g_nav_seen[2].store(legs);
    g_nav_seen[3].store(to);
    if (done(state, leg, legs)) return true;
    TSK_pvg_suspend(NAV_LOOK_MS);
  }
  return false;
}

void copy_stored_route() {
  g_xdm2.store(fixture_apt_id("XDM2"));
  g_copy_answer[COPY_STORE].store(fixture_rte_rqst(0x8001, 0, STORED, 0, 0x3FFFFu, 0, 0));
  g_copy_answer[COPY_CLEAR].store(fixture_rte_rqst(0x8005, 0, 0, 0, 0x3FFFFu, 0, 0));
  g_copy_cleared.store(nav_route_becomes([](uint8_t state, uint8_t, uint8_t) { return state == 0; }));
  const uint32_t t0 = TSK_pvg_get_timer();
  g_copy_answer[COPY_BACK].store(fixture_rte_rqst(0x8001, STORED, 0, 0, 0x3FFFFu, 0, 0));
  if (nav_route_becomes([](uint8_t state, uint8_t leg, uint8_t legs) { return state == 1 && leg == 1 && legs == 2; }))
    g_copy_ms.store(TSK_pvg_get_timer() - t0);
  g_copy_done.store(true);
}

// The stand-ins' loop: the GPS renewed every second while asked for, the stored route's copy
// made once when asked for.
void serve_stand_ins() {
  for (uint32_t i = 0; i < GPS_RENEWALS; ++i) {
    if (g_gps.load() && fixture_posn_fix_3d(XDM1_LAT, XDM1_LON, GPS_ALT_M, GPS_TRK, GPS_GS_MPS)) g_gps_fixed.store(true);
    if (g_copy.load() && !g_copy_done.load()) copy_stored_route();
    TSK_pvg_suspend(GPS_RENEW_MS);
  }
}

void route_proc_main() {
  static const char* const IDENTS[] = {"XDM1", "XDM2"};
  // Running at once: the start goes on (and starts the manager's loop) only once every process
  // of the unit runs.
  TSK_pvg_set_proc_status(RUNNING);
  int32_t r = 0;
  for (uint32_t i = 0; i < ROUTE_TRIES && r != 1; ++i) {
    r = route0_fixture_write(IDENTS, 2);
    if (r != 1) TSK_pvg_suspend(ROUTE_TRY_MS);
  }
  // The manager answers once its process runs (its start has loaded the routes by then).
  for (uint32_t i = 0; i < MNGR_WAIT_TRIES && TSK_pvg_proc_status(DBM_PROC) != RUNNING; ++i) TSK_pvg_suspend(ROUTE_TRY_MS);
  bool loaded = false;
  for (uint32_t i = 0; i < RELOAD_TRIES && r == 1 && !loaded && TSK_pvg_proc_status(DBM_PROC) == RUNNING; ++i) {
    const uint32_t a = reload_route0();
    g_reload_answer.store(a);
    loaded = a == 0;
  }
  if (loaded) g_route_legs.store(route0_fixture_leg_cnt());
  g_route_written.store(r == 1 && loaded ? 1 : -1);
  if (loaded) run_rte_steps();
  serve_stand_ins();
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

const int32_t ROUTE_PROC_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type ROUTE_PROC_DESCS[] = {host_test::test_proc_desc(route_proc_main, "ROUTE FIXTURE", 16384, 4)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, ROUTE_PROC_IDS, ROUTE_PROC_DESCS,
                                      "8.20au", "TEST", "ROUTE FIXTURE"};
}

namespace {
// The copied unit as multi-function display 1, out of test mode, with the demo data card in the
// first slot as run.sh gives it and none in the second; what the card's copy reported.
std::error_code mfd1_with_the_demo_card() {
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  std::error_code card_ec;
  fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, card_ec);
  set_setting("DatacardIn", 1);
  set_setting("DatacardIn2", 0);
  return card_ec;
}

// The shown window's unit powered up, its power-up page ended with ENT, and route 0 written by
// the fixture and reloaded.
void power_up_and_store_the_route(CSimulatorWnd& w) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS));
  ASSERT_TRUE(host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                        host_test::PWRP_END_BOUND_MS));
  ASSERT_TRUE(poll_until([] { return g_route_written.load() != 0; }, START_MS));
  ASSERT_EQ(g_route_written.load(), 1) << "route 0 was not written or not reloaded: " << g_reload_answer.load();
}

// The same, and the pages' route requests answered.
void power_up_with_the_stored_route(CSimulatorWnd& w) {
  ASSERT_NO_FATAL_FAILURE(power_up_and_store_the_route(w));
  ASSERT_TRUE(poll_until([] { return g_steps_done.load(); }, START_MS));
}
}  // namespace

TEST(FplTrainer, TheStoredFlightPlanShowsBothLegsOnTheActiveFlightPlanPage) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  // The map of the page shows the route over the card's basemap.
  const std::error_code card_ec = mfd1_with_the_demo_card();
  ASSERT_FALSE(card_ec) << card_ec.message();

  // A stand-in prediction tool in the working directory, so that the window offers its command.
  const fs::path tool = fs::current_path() / "satplan";
  {
    std::ofstream t(tool);
    t << "#!/bin/sh\nexit 0\n";
  }
  fs::permissions(tool, fs::perms::owner_all);
  fs::remove(fs::current_path() / "Predict.dat");

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == RUNNING; }, START_MS))
      << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);

  // ENT ends the power-up page, held until it has ended.
  const bool ended =
      host_test::hold_key_until(w, ENT_BIT, [] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; },
                                host_test::PWRP_END_BOUND_MS);
  ASSERT_TRUE(ended) << "process 9 state " << TSK_pvg_proc_status(PWRP_PROC);
  // The database manager runs (a slowed machine may still be in its start).
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(DBM_PROC) == RUNNING; }, START_MS))
      << "process 20 state " << TSK_pvg_proc_status(DBM_PROC);
  ASSERT_TRUE(poll_until([] { return g_route_written.load() != 0; }, START_MS));
  ASSERT_EQ(g_route_written.load(), 1) << "route 0 was not written or not reloaded: " << g_reload_answer.load();
  // The database manager has loaded route 0 from its tag: its clients read two legs.
  EXPECT_EQ(g_route_legs.load(), 2u);

  // The route requests of the pages, each answered on the kernel.
  ASSERT_TRUE(poll_until([] { return g_steps_done.load(); }, START_MS));
  for (size_t i = 0; i < RTE_STEP_CNT; ++i) {
    const rte_step& s = RTE_STEPS[i];
    EXPECT_EQ(g_step_answer[i].load(), s.answer) << std::hex << "request 0x" << s.code << " route " << std::dec << int(s.route);
    EXPECT_EQ(g_step_legs[i].load(), s.legs) << std::hex << "after request 0x" << s.code;
  }
  for (size_t i = 0; i < WPT_SCHD_STEPS; ++i) EXPECT_EQ(g_wpt_schd[i], WPT_SCHD_WANT[i]) << "waypoint or schedule step " << i;

  // FPL opens the page. The key is held by the kernel's clock as well as by the window's, and a
  // press that a busy kernel's key scan missed is made again (three presses at most) until the
  // status box names the page.
  capture c;
  auto title_shown = [&] {
    return take_capture(&c) &&
           picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_active_title", FPL_TITLE.w, FPL_TITLE.h,
                                c.rgba(FPL_TITLE));
  };
  bool shown = false;
  for (int tries = 0; tries < KEY_TRIES && !shown; ++tries) {
    host_test::press(w, FPL_BIT, KEY_HOLD_MS);
    shown = poll_until(title_shown, 4000);
  }
  EXPECT_TRUE(shown) << "FPL did not open the page";
  // The whole page: the map window of the route on the left (the trainer has no position fix),
  // XDM1 to XDM2 drawn as the active leg once the navigation task has activated the plan, the
  // legs beside it, the second with its desired track and distance. The first update and the
  // map's first picture come a moment after the page opens.
  poll_until([&] {
    return take_capture(&c) &&
           picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_active_page", FPL_PAGE.w, FPL_PAGE.h,
                                c.rgba(FPL_PAGE));
  }, PAGE_WAIT_MS);
  // The whole screen, for a person to look at, beside the test program.
  if (!c.bytes.empty()) host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "fpl_last_capture.bmp", c.bytes);
  ASSERT_FALSE(c.bytes.empty());
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_active_title", FPL_TITLE.w, FPL_TITLE.h,
                           c.rgba(FPL_TITLE));
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_active_page", FPL_PAGE.w, FPL_PAGE.h,
                           c.rgba(FPL_PAGE));

  // The route file of the active flight plan, as the prediction tool reads it.
  w.command(32799);
  std::string route_file;
  EXPECT_TRUE(poll_until([&] {
    std::ifstream f(fs::current_path() / "Predict.dat", std::ios::binary);
    route_file.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return route_file.find("XDM2") != std::string::npos;
  }, PAGE_WAIT_MS)) << route_file;
  EXPECT_EQ(route_file.rfind("2      Number_of_Waypoints\r\nWaypointID WaypointType Latitude Longitude\r\n", 0), 0u)
      << route_file;
  EXPECT_NE(route_file.find(" XDM1          APT"), std::string::npos) << route_file;
  EXPECT_NE(route_file.find(" XDM2          APT"), std::string::npos) << route_file;
  EXPECT_EQ(w.findChild<QMessageBox*>(), nullptr);

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("DBM: not part of this trainer, idle"), std::string::npos) << err;
  EXPECT_EQ(err.find("route request not answered"), std::string::npos) << err;
}

// The same unit and route 0 with a GPS fix at XDM1 on the leg's track at 120 kt: the navigation
// task flies the active leg XDM1 to XDM2, and the status box above the map reads the ground speed
// "120KT", the desired track "045°" and the track "045°" (045.947 degrees true less the
// variation of 1.40 degrees east at XDM1) and the time to go "00:12" (48008.70 m at 61.73 m/s,
// 778 s): the reviewed picture of the box.
TEST(FplTrainer, TheStatusBoxShowsTheActiveLegFromAFixAtItsStart) {
  if (!have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  const std::error_code card_ec = mfd1_with_the_demo_card();
  ASSERT_FALSE(card_ec) << card_ec.message();
  g_route_written.store(0);
  g_steps_done.store(false);
  g_gps.store(false);
  g_gps_fixed.store(false);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_NO_FATAL_FAILURE(power_up_with_the_stored_route(w));

  g_gps.store(true);
  ASSERT_TRUE(poll_until([] { return g_gps_fixed.load(); }, PAGE_WAIT_MS)) << "no position fix";
  capture c;
  const bool shown = poll_until([&] {
    return take_capture(&c) && picture_is_reference(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_status_box",
                                                    STATUS_BOX.w, STATUS_BOX.h, c.rgba(STATUS_BOX));
  }, PAGE_WAIT_MS);
  EXPECT_TRUE(shown) << "the status box did not show the active leg";
  if (!c.bytes.empty()) host_test::write_host(fs::path(TRAINER_PICTURE_DIR) / "fpl_status_capture.bmp", c.bytes);
  ASSERT_FALSE(c.bytes.empty());
  expect_reference_picture(CFG_TRAINER_REF_DIR, TRAINER_PICTURE_DIR, "fpl_status_box", STATUS_BOX.w, STATUS_BOX.h,
                           c.rgba(STATUS_BOX));

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("route request not answered"), std::string::npos) << err;
}

// The same unit: route 0 kept in the catalog and cleared, so that the navigation task flies no
// route, then the stored route copied back to route 0 through the user database's client: within
// 2 s of the kernel's clock the navigation region reads its first leg, XDM1 to XDM2, active.
TEST(FplTrainer, AStoredRouteCopiedToRoute0HasItsFirstLegActiveWithinTwoSeconds) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  const std::error_code card_ec = mfd1_with_the_demo_card();
  ASSERT_FALSE(card_ec) << card_ec.message();
  g_route_written.store(0);
  g_steps_done.store(false);
  g_gps.store(false);
  g_copy.store(false);
  g_copy_done.store(false);

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_NO_FATAL_FAILURE(power_up_with_the_stored_route(w));

  g_copy.store(true);
  // Bounded by the process's own looks (20 s of the kernel's clock at most, a second to start).
  ASSERT_TRUE(poll_until([] { return g_copy_done.load(); }, START_MS)) << "the copy was not made";
  const char* const steps[COPY_STEPS] = {"route 0 kept as route 1", "route 0 cleared", "route 1 copied to route 0"};
  for (uint32_t i = 0; i < COPY_STEPS; ++i) EXPECT_EQ(g_copy_answer[i].load(), 0u) << steps[i];
  EXPECT_TRUE(g_copy_cleared.load()) << "the cleared route 0 was still flown";
  const uint32_t ms = g_copy_ms.load();
  EXPECT_LE(ms, 2000u) << "route state " << g_nav_seen[0].load() << ", active leg " << g_nav_seen[1].load() << " of "
                       << g_nav_seen[2].load() << (ms == UINT32_MAX ? " after 10 s" : "");
  EXPECT_EQ(g_nav_seen[3].load(), g_xdm2.load()) << "the active waypoint is not XDM2";

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("route request not answered"), std::string::npos) << err;
}

namespace {

// A virtual X server of the test's own, ended by its process id.
struct virtual_display {
  pid_t pid = -1;
  int number = -1;
  virtual_display() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    if (in && fscanf(in, "%d", &number) != 1) number = -1;
    if (in) fclose(in);
  }
  ~virtual_display() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  std::string name() const { return ":" + std::to_string(number); }
};

std::string run_out(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The prediction tool's files for a good start: an almanac of this week, a GEO almanac and
// configuration 1 (stored with the tool's substitution), named in the tool's profile.
void write_tool_fixture() {
  std::vector<yuma_rec> recs;
  for (int p = 1; p <= 32; ++p) {
    yuma_rec y = yuma_sample(p);
    y.week = gps_week_now();
    recs.push_back(y);
  }
  std::string yuma = yuma_file(recs.data(), int(recs.size()));
  yuma.replace(yuma.find("371"), 3, std::to_string(gps_week_now()));
  std::ofstream("ALMANAC.dat") << yuma;
  std::ofstream("GEOAlmanac.ini") << "[SAT1]\nID = 133\nX = -39813000.0\nY = -17556000.0\nZ = 0\n";
  std::string cfg = "[TRAININGTOOL]\nName = Demo Twin\n[ANTENNA1]\nName = Top\nText = GA 35\nMask0 = 5\n"
                    "Mask1 = 5\nMask2 = 10\n[MAXHAL]\nMaxHal = 2.0\n";
  scramble_chunk(cfg.data(), int(cfg.size()));
  std::ofstream("417-P8365-01.ini", std::ios::binary) << cfg;
  const fs::path profile = fs::path(getenv("XDG_CONFIG_HOME")) / "Tavrik International";
  fs::create_directories(profile);
  std::ofstream(profile / "FDE Settings.conf") << "[General]\nConfigFile=417-P8365-01.ini\n";
}

}  // namespace

// The same unit and route 0 with the built prediction tool in the working directory: the
// Integriplan Program command starts it there, on an X server of its own (the trainer keeps
// its offscreen screen), in its own window with the route's two airports in its rows.
TEST(FplTrainer, TheIntegriplanItemStartsTheBuiltToolInItsOwnWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "convert", "tesseract"})
    if (!have_tool(tool)) GTEST_SKIP() << tool << " is needed";
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  const fs::path tool = fs::current_path() / "satplan";
  fs::remove(tool);
  fs::create_symlink(SATPLAN_TOOL, tool);
  fs::remove(fs::current_path() / "Predict.dat");
  write_tool_fixture();

  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_NO_FATAL_FAILURE(power_up_and_store_the_route(w));

  // The tool's own screen: only the child sees it.
  virtual_display x;
  ASSERT_GE(x.number, 0) << "Xvfb did not start";
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // The tool is started by the host's request task, a moment after the command: the tool's
  // environment stays as set until its window has come.
  w.command(32799);
  const std::string on_x = "DISPLAY=" + x.name() + " ";
  std::string window;
  EXPECT_TRUE(poll_until([&] {
    window = run_out(on_x + "xdotool search --name '^Integriplan Program - ' 2>/dev/null | head -1");
    return !window.empty();
  }, PAGE_WAIT_MS * 2));
  unsetenv("QT_QPA_PLATFORM");
  if (window.empty()) {
    const QMessageBox* box = w.findChild<QMessageBox*>();
    FAIL() << "no tool window; " << (box ? "the box says \"" + box->text().toStdString() + "\"" : "no box")
           << "; error output:\n" << testing::internal::GetCapturedStderr();
  }
  window.erase(window.find_last_not_of("\n") + 1);
  EXPECT_EQ(w.findChild<QMessageBox*>(), nullptr);
  EXPECT_NE(run_out(on_x + "xprop -id " + window + " WM_NAME").find("\"Integriplan Program - Demo Twin - 417-R3826-01\""),
            std::string::npos);
  // The route rows read back from the window's picture.
  bool both = false;
  std::string text;
  for (int scale : {250, 200, 300}) {
    if (both) break;
    run_out(on_x + "import -window " + window + " tool_window.png");
    text = run_out("convert tool_window.png -colorspace Gray -scale " + std::to_string(scale) +
                   "% tool_ocr.png && tesseract tool_ocr.png - --psm 6 2>/dev/null");
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    both = text.find("XDM1") != std::string::npos && text.find("XDM2") != std::string::npos;
  }
  EXPECT_TRUE(both) << text;
  // The tool is ended by its window's process.
  const std::string pid_text = run_out(on_x + "xdotool getwindowpid " + window);
  const pid_t pid = pid_t(atoi(pid_text.c_str()));
  ASSERT_GT(pid, 1) << pid_text;
  kill(pid, SIGTERM);
  EXPECT_TRUE(poll_until([&] { return kill(pid, 0) != 0; }, PAGE_WAIT_MS));
  unsetenv("DISPLAY");

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  testing::internal::GetCapturedStderr();
}
