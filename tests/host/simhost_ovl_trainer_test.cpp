// The map's overlays on the running trainer: the demo unit as run.sh sets it up boots on the
// offscreen host with the demo data card, and this program's own I/O process D (which the
// trainer does not carry) stands in for the units the unit lacks. As the lightning sensor's and
// the traffic system's sides it owns their regions, laid out by the overlays' producers of test
// support: strikes 2, 30, 90 and 150 seconds old, traffic with an advisory off the traffic page's
// scale, a proximate and an other target with their altitude tags. As a GPS would, it gives the
// position task's region a three-dimensional fix in slow motion at 39 N 95 W, 320 m over the demo
// terrain database, and it turns the map's lightning, traffic and terrain settings on, as the map
// setup would; and it lists a traffic system and a lightning sensor among the connected units of
// the unit's configuration. The FMS inner knob steps from NAVIGATION MAP to TRAFFIC MAP, the
// lightning page and the terrain page and back; each page area equals its reviewed reference, and the unit stays
// quiet: no fault line, no record for the error log.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "iohub_dru_intf.h"
#include "support/ovl_layout.h"
#include "task_fixture.h"
#include "task_fixture_ovl.h"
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
using map_trainer::DRAW_WAIT_MS;
using map_trainer::expect_area;
using map_trainer::PAGE;
using map_trainer::PAGE_WAIT_MS;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr double PI = 3.14159265358979323846;
constexpr double LAT = 39.0 * PI / 180.0, LON = -95.0 * PI / 180.0;
constexpr float ALT_M = 320.0f, GS_MPS = 5.0f;
constexpr double NM_M = 1852.0;
// NAVIGATION MAP's home-field runway with its two end labels (in the page area's coordinates), and
// the colours of their dashed outlines: the dashes black and white, the ground yellow in the gaps.
const map_trainer::dash_box RUNWAY = {{355, 212, 40, 215}, {0x000000, 0xFFFFFF, 0xFFFF00}};

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  RUNNING = 5,
  PRIVILEGED = 2,
  // The stand-ins are renewed four times a second for ten minutes of the kernel's clock; the
  // test is over long before.
  RENEW_MS = 250,
  RENEWALS = 2400,
  TAG_TRIES = 40,
  // The multi-function display's stored map setup, which its map views take when they open:
  // bytes 2, 4 and 5 switch the terrain, traffic and lightning overlays.
  TAG_MFD_MAP_SETUP = 3157,
  MAP_SETUP_SIZE = 8,
  SETUP_TERR = 2,
  SETUP_TRFC = 4,
  SETUP_LIGHTNING = 5,
  // The traffic source's mode byte of the data-link traffic region: the traffic system.
  TRFC_MODE_AT = 2,
  // The unit types of a traffic system and of a lightning sensor.
  UNIT_TRFC = 7,
  UNIT_STRM = 4,
};
// The stand-in runs just above the map's drawing task (36) and below its request task (34) and
// the display's application: it renews the regions while the map task draws, however long a
// loaded machine makes a drawing, so the strikes' ages on the page are those of a fresh ring,
// and it never holds up the display's requests to the map.
constexpr uint8_t FIXTURE_PRIO = 35;

// The inner knob's steps from NAVIGATION MAP: TRAFFIC MAP, WEATHER RADAR, the lightning page,
// WEATHER DATA LINK, the terrain page.
constexpr int STEP_TRFC = 1, STEP_STRM = 3, STEP_TERR = 5;
// The ring's empty slots are stamped older than every strike: the unit is up for less than the
// oldest strike's age, so the older strikes' times lie before the kernel clock's zero, as they
// do after its 32-bit wrap, and the page ages them across it.
constexpr uint32_t STRM_EMPTY_AGE_MS = 190000;

uint32_t brg32(double deg) { return static_cast<uint32_t>(std::llround(deg / 360.0 * 4294967296.0) & 0xFFFFFFFFll); }
uint16_t brg16(double deg) { return static_cast<uint16_t>(std::lround(deg / 360.0 * 65536.0) & 0xFFFF); }
int32_t scir(double rad) { return static_cast<int32_t>(std::llround(rad / PI * 2147483648.0)); }

// Strikes around the aircraft, one record each, of the four age classes (up to 6, 60, 120 and 180
// seconds), each record a second apart from the next: near ones and far ones on the lightning
// page's 25-nm ring.
struct strike {
  uint32_t age_ms;
  double brg_deg, nm;
};
const strike STRIKES[] = {
    {126000, 300, 3.5}, {125000, 320, 18}, {91000, 200, 2.5}, {90000, 220, 14},
    {31000, 120, 4.0},  {30000, 100, 20},  {3000, 30, 3.0},   {2000, 50, 12},
};

// The sensor's ring with the records' times this long before now, oldest first.
std::vector<uint8_t> strm_image(uint32_t now) {
  std::vector<ovlp::strm_rec> recs;
  for (const strike& s : STRIKES) {
    const uint32_t m = static_cast<uint32_t>(std::lround(s.nm * NM_M));
    recs.push_back({LAT, LON, now - s.age_ms, {{brg32(s.brg_deg), m, m}}});
  }
  std::vector<uint8_t> img(IOP_STRM_INTF_SIZE);
  ovlp::strm_layout(img.data(), ovlp::strm_cnfg('O', 'A'), recs, now - STRM_EMPTY_AGE_MS);
  return img;
}

// The traffic block: an advisory 1.5 nm north-east 500 ft below and climbing, a proximate target
// 1.8 nm south-east 1000 ft above, an other target 1 nm west 200 ft above, and an advisory 7 nm
// south, off the scale of both pages.
std::vector<uint8_t> tcas_image() {
  ovlp::tcas_blk b;
  b.ref_lat = scir(LAT), b.ref_lon = scir(LON);
  ovlp::tcas_trgt ta, prox, other, far;
  ta.cls = 1, ta.brg = brg16(45), ta.range = 192, ta.rel_alt = -20, ta.trend = 2, ta.ident = "N51TA";
  prox.cls = 3, prox.brg = brg16(135), prox.range = 230, prox.rel_alt = 40, prox.trend = 1;
  other.cls = 0, other.brg = brg16(270), other.range = 128, other.rel_alt = 8;
  far.cls = 1, far.brg = brg16(180), far.range = 7 * 128, far.rel_alt = -4;
  b.trgts = {ta, prox, other, far};
  std::vector<uint8_t> img(IOP_TCAS_INTF_SIZE);
  ovlp::tcas_layout(img.data(), b);
  return img;
}

std::vector<uint8_t> g_tcas;
std::vector<uint8_t> g_strm;   // the lightning region's image last published
std::atomic<bool> g_tags_set{false};   // the map setup stored
std::atomic<int32_t> g_strm_pub{0}, g_tcas_pub{0}, g_trfc_pub{0};
std::atomic<bool> g_fixed{false};
std::atomic<bool> g_units{false};     // the units listed in the configuration
std::atomic<uint32_t> g_krnl_ms{0};   // the kernel's clock at the last renewal

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), stores the map setup and the units, and renews the regions and the fix, then waits for
// ever as the idle process would.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  // The overlays switched on in the map setup, the rest of it as stored.
  uint8_t setup[MAP_SETUP_SIZE] = {};
  if (fixture_tag_read(TAG_MFD_MAP_SETUP, setup, sizeof setup) != 0) memset(setup, 0, sizeof setup);
  setup[SETUP_TERR] = setup[SETUP_TRFC] = setup[SETUP_LIGHTNING] = 1;
  int32_t r = -1;
  for (uint32_t i = 0; i < TAG_TRIES && r != 0; ++i) {
    r = fixture_tag_write(TAG_MFD_MAP_SETUP, setup, sizeof setup);
    if (r != 0) TSK_pvg_suspend(RENEW_MS);
  }
  g_tags_set.store(r == 0);
  // A traffic system (unit type 7) and a lightning sensor (type 4) among the connected units.
  g_units.store(fixture_pxo_add_unit(UNIT_TRFC) == 1 && fixture_pxo_add_unit(UNIT_STRM) == 1);
  uint8_t trfc[IOP_TRFC_INTF_SIZE] = {};
  trfc[TRFC_MODE_AT] = 0;
  for (uint32_t i = 0; i < RENEWALS; ++i) {
    if (fixture_posn_fix_3d(LAT, LON, ALT_M, 0.0f, GS_MPS)) g_fixed.store(true);
    g_trfc_pub.store(fixture_ovl_publish(FIXTURE_RGN_TRFC, trfc, sizeof trfc));
    g_tcas_pub.store(fixture_ovl_publish(FIXTURE_RGN_TCAS, g_tcas.data(), static_cast<uint32_t>(g_tcas.size())));
    g_krnl_ms.store(TSK_pvg_get_timer());
    // Kept in a global: the task is stopped inside its pause when the unit powers down, and a
    // local image would then be left unfreed.
    g_strm = strm_image(g_krnl_ms.load());
    g_strm_pub.store(fixture_ovl_publish(FIXTURE_RGN_STRM, g_strm.data(), static_cast<uint32_t>(g_strm.size())));
    TSK_pvg_suspend(RENEW_MS);
  }
  map_trainer::wait_for_ever();
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
const tsk_desc_type FIXTURE_DESCS[] = {
    host_test::test_proc_desc(fixture_main, "OVL FIXTURE", 16384, PRIVILEGED, FIXTURE_PRIO)};

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "OVL FIXTURE"};
}

TEST(OvlTrainer, TheMapPagesShowTrafficLightningAndTerrainFromTheirProducers) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  g_tcas = tcas_image();
  map_trainer::run_on_demo_unit([](CSimulatorWnd& w) {
    ASSERT_TRUE(poll_until([] { return g_tags_set.load(); }, PAGE_WAIT_MS)) << "the map setup not stored";
    ASSERT_TRUE(poll_until([] { return g_units.load(); }, PAGE_WAIT_MS)) << "the units not configured";
    ASSERT_TRUE(poll_until([] { return g_fixed.load() && g_strm_pub.load() == 1 && g_tcas_pub.load() == 1 &&
                                       g_trfc_pub.load() == 1; }, PAGE_WAIT_MS))
        << "fix " << g_fixed.load() << ", lightning " << g_strm_pub.load() << ", traffic " << g_tcas_pub.load()
        << ", source " << g_trfc_pub.load();
    capture c;
    const struct {
      int step;
      const char* name;
    } pages[] = {{STEP_TRFC, "ovl_map_trfc_page"}, {STEP_STRM, "ovl_map_strm_page"}, {STEP_TERR, "ovl_map_terr_page"}};
    int at = 0;
    for (const auto& p : pages) {
      for (; at < p.step; ++at)
        ASSERT_TRUE(map_trainer::step(w, Qt::Key_Right, &c)) << "the inner knob did not change the page, step " << at;
      expect_area(p.name, PAGE, &c);
    }
    // Back to NAVIGATION MAP, which opens its view again with the settings stored. Its map is
    // drawn after the other pages' maps, so the home field's runway and its labels may show their
    // dashed outlines in another phase.
    for (; at > 0; --at)
      ASSERT_TRUE(map_trainer::step(w, Qt::Key_Left, &c)) << "the inner knob did not change the page, step " << at;
    map_trainer::expect_area_but_dash_phase("ovl_nav_map_page", PAGE, {RUNWAY}, &c);
  });
}
