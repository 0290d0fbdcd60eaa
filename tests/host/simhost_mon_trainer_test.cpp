// The running trainer with a configured alert: the demo unit boots on the offscreen host, and this
// program's own I/O process D (which the trainer does not carry) stores the airframe's alert
// tables as the alert configuration loader stores them: one airframe alert (1000, row 0) whose
// one trigger is always true (computed source 0 at or above 0), logged while it is set (flag
// 0x80) into the first section of the maintenance log (mask 0x01), and the log's section table.
// The tables take effect at the next start, so the unit is switched off and on again. Then the
// monitor raises the alert in the kernel's alert table and, once the log task's 40 s after the
// boot have passed, the log's first block (tag 16000) holds the alert's records (kind byte 129).
// Neither the monitor nor the log task is idle, and the boots report no fault.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "host_files.h"
#include "host_test_proc.h"
#include "host_trainer.h"
#include "sim_rqst.h"
#include "sys_alrt_pvg.h"
#include "task_fixture.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace fs = std::filesystem;

namespace {

using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::set_setting;
using host_test::unit_up;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t MON_PROC = 29, LOG_PROC = 26, RUNNING = 5;
// Bounds of wall-clock time on each wait, far beyond what the kernel's clock asks for.
constexpr int WAIT_BOUND_MS = 120000;
// Of the kernel's clock: the log task keeps nothing of the boot's first 40 s; the fixture looks
// for the records until well after, counted from its own start on the second boot.
constexpr uint32_t LOG_BOOT_MS = 40000, LOOK_MS_MAX = LOG_BOOT_MS + 30000;
// The power key: released this long before a press, held this long at most.
constexpr uint32_t PWR_RELEASED_MS = 1000, PWR_HOLD_MS = 3000;

enum : uint32_t {
  IOHUB_D_PROC = 12,
  IOHUB_D_TASK = 28,
  ALRT_TAG = 12000,
  TRGR_TAG = 13000,
  SECTION_TAG = 6261,
  LOG_BLK_TAG = 16000,
  ALRT_SIZE = 124,
  TRGR_SIZE = 36,
  SECTION_SIZE = 16,
  LOG_BLK_SIZE = 1024,
  ALERT_ID = 1000,
  NODES = 10,
  LOOK_MS = 250,
  WRITE_TRIES = 40,
  WRITE_TRY_MS = 250,
  ALL_KEPT = 7,
};

// Airframe alert 1000 (an advisory for the maintenance log only: not shown to the crew) whose
// root node is trigger row 0; flag 0x80 logs it while it is set, into section 0.
std::vector<uint8_t> always_true_alert() {
  std::vector<uint8_t> d(ALRT_SIZE, 0);
  d[0] = ALERT_ID & 0xFF;
  d[1] = ALERT_ID >> 8;
  memcpy(d.data() + 2, "ALWAYS", 6);
  d[70] = 2;
  d[71] = 0x80;
  d[76] = 0x01;
  for (uint32_t k = 0; k < NODES; ++k) {
    d[84 + 4 * k] = k == 0 ? 0 : 0xFF;
    d[84 + 4 * k + 1] = k == 0 ? 0 : 0xFF;
    d[84 + 4 * k + 2] = 255;
    d[84 + 4 * k + 3] = k == 0 ? 1 : 0;
  }
  return d;
}

// Computed source 0 (the on-ground flag, 0 or 1) as a 32-bit value, set at or above 0.
std::vector<uint8_t> ge_zero_trigger() {
  std::vector<uint8_t> t(TRGR_SIZE, 0);
  t[0] = 8;    // computed value
  t[1] = 1;    // 32 bits
  t[16] = 3;   // set: at or above the threshold 0
  return t;
}

// Section 0 of the log holds all 1000 blocks: the next start, 1000, ends the list.
std::vector<uint8_t> one_section() {
  std::vector<uint8_t> s(SECTION_SIZE, 0);
  for (uint32_t i = 1; i < SECTION_SIZE / 2; ++i) {
    s[2 * i] = 1000 & 0xFF;
    s[2 * i + 1] = 1000 >> 8;
  }
  return s;
}

// What this program's process finds, for the test's thread. The process runs once per boot.
std::atomic<uint32_t> g_boots{0};
std::atomic<int32_t> g_written{0};      // first boot: 1 stored, -1 not (g_write_result says why)
std::atomic<int32_t> g_write_result{0};
std::atomic<int32_t> g_kept{-1};        // second boot: the tables still stored (tables_kept)
std::atomic<bool> g_alert_set{false};
std::atomic<bool> g_logged{false};
std::atomic<bool> g_looked{false};      // second boot: the fixture has stopped looking

bool tag_is(uint32_t tag, const std::vector<uint8_t>& want) {
  std::vector<uint8_t> got(want.size(), 0);
  return fixture_tag_read(tag, got.data(), static_cast<uint32_t>(got.size())) == 0 && got == want;
}

// The kernel's alert table holds the alert as active.
bool alert_in_table() {
  SYS_alrt_hdr_type hdr{};
  hdr.id = ALERT_ID;
  SYS_enter_krnl();
  const bool set = SYS_pvg_alrt_id_is_set(&hdr, nullptr);
  SYS_exit_krnl();
  return set;
}

// A record of the alert in the log's first block: its header {id, count, kind | 0x80, time}
// (one value: the trigger's), at the first block's data start or after it.
bool alert_logged() {
  static uint8_t blk[LOG_BLK_SIZE];
  if (fixture_tag_read(LOG_BLK_TAG, blk, sizeof blk) != 0 || blk[0] == 0) return false;
  for (uint32_t o = 8; o + 8 <= LOG_BLK_SIZE; o += 4)
    if (blk[o] == (ALERT_ID & 0xFF) && blk[o + 1] == (ALERT_ID >> 8) && (blk[o + 2] & 0x0F) == 1 && blk[o + 3] == 129)
      return true;
  return false;
}

void store_tables() {
  const std::vector<uint8_t> t = ge_zero_trigger(), a = always_true_alert(), s = one_section();
  int32_t r = -1;
  for (uint32_t i = 0; i < WRITE_TRIES && r != 0; ++i) {
    r = fixture_tag_write(TRGR_TAG, t.data(), TRGR_SIZE);
    if (r == 0) r = fixture_tag_write(ALRT_TAG, a.data(), ALRT_SIZE);
    if (r == 0) r = fixture_tag_write_bkup(SECTION_TAG, s.data(), SECTION_SIZE);
    if (r != 0) TSK_pvg_suspend(WRITE_TRY_MS);
  }
  g_write_result.store(r);
  g_written.store(r == 0 ? 1 : -1);
}

// Which of the three tables the store holds as they were stored: bits 1, 2 and 4.
int32_t tables_kept() {
  return (tag_is(TRGR_TAG, ge_zero_trigger()) ? 1 : 0) | (tag_is(ALRT_TAG, always_true_alert()) ? 2 : 0) |
         (tag_is(SECTION_TAG, one_section()) ? 4 : 0);
}

// On the second boot: the tables kept (a few tries while the store opens), then the kernel's
// alert table and the log's first block looked at four times a second until both show the alert
// or the kernel's clock is well past the log task's boot time.
void look() {
  const uint32_t from = tsk_ms_counter;
  int32_t kept = 0;
  for (uint32_t i = 0; i < WRITE_TRIES && kept != ALL_KEPT; ++i) {
    kept = tables_kept();
    if (kept != ALL_KEPT) TSK_pvg_suspend(WRITE_TRY_MS);
  }
  g_kept.store(kept);
  while (kept == ALL_KEPT && !(g_alert_set.load() && g_logged.load()) && tsk_ms_counter - from < LOOK_MS_MAX) {
    if (!g_alert_set.load() && alert_in_table()) g_alert_set.store(true);
    if (!g_logged.load() && alert_logged()) g_logged.store(true);
    TSK_pvg_suspend(LOOK_MS);
  }
  g_looked.store(true);
}

// This program's I/O process D: reports itself running (the start goes on only once every process
// runs), then stores the tables on the first boot and looks for their effect on the second, then
// reads the unit's files for the test's thread.
void fixture_main() {
  TSK_pvg_set_proc_status(RUNNING);
  if (g_boots.fetch_add(1) == 0) store_tables();
  else look();
  for (;;) host_test::unit_reader_suspend(LOOK_MS);
}

const int32_t FIXTURE_IDS[] = {IOHUB_D_TASK};
// The airframe's tables take writes from the privileged class only.
const tsk_desc_type FIXTURE_DESCS[] = {host_test::test_proc_desc(fixture_main, "ALERT FIXTURE", 16384, 2)};

// The monitor's region: the alert's result byte and the time of its last evaluation.
std::string mon_rgn_view() {
  static uint8_t rgn[12 + 144228];
  if (!host_test::read_unit_file("/shr_mem/mon_main_intf.shr", rgn, sizeof rgn, false)) return "no monitor region, or a short one";
  uint32_t last = 0;
  memcpy(&last, rgn + 12 + 136024 + 4 * ALERT_ID, 4);
  return "result " + std::to_string(rgn[12 + 21 + 10 * ALERT_ID]) + ", last evaluation " + std::to_string(last);
}

// The power key pressed while the unit runs switches it off; true once the host waits for the
// next press. The kernel takes a press only after it has read the last one released for a while:
// a press that a busy kernel did not take is let go and made again while the unit still runs,
// three times at most.
bool power_down(CSimulatorWnd& w) {
  const QPoint pwr = host_test::key_centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  bool off = false;
  for (int tries = 0; tries < 3 && !off && TSK_sch_running == 1; ++tries) {
    if (!host_test::kernel_time_passes(PWR_RELEASED_MS, WAIT_BOUND_MS)) return false;
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    const uint32_t from = tsk_ms_counter;
    off = poll_until([&] { return TSK_sch_running == 0 || tsk_ms_counter - from >= PWR_HOLD_MS; }, WAIT_BOUND_MS) &&
          TSK_sch_running == 0;
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  }
  return off && pump_until(sim_awaiting_power_key, 10000);
}

}  // namespace

extern "C" {
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, IOHUB_D_PROC, 1, IOHUB_D_TASK, FIXTURE_IDS, FIXTURE_DESCS,
                                      "8.20au", "TEST", "ALERT FIXTURE"};
}

TEST(MonTrainer, AStoredAlwaysTrueAlertIsRaisedAndLoggedAfterTheNextBoot) {
  ASSERT_TRUE(fs::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
  // The unit is multi-function display 1, alone: it runs the engine.
  host_test::set_mfd1();
  set_setting("TestMode", 0);
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);

  host_test::ConsoleText err(dir() + "/stderr.txt");
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));

  // First boot: the tables are stored; the unit is switched off once they are.
  ASSERT_TRUE(power_up(w));
  ASSERT_TRUE(poll_until([] { return g_written.load() != 0; }, WAIT_BOUND_MS));
  ASSERT_EQ(g_written.load(), 1) << "the alert tables were not stored: " << g_write_result.load();
  // The power key switches off only a unit that is up.
  ASSERT_TRUE(poll_until(unit_up, WAIT_BOUND_MS));
  ASSERT_TRUE(power_down(w));

  // Second boot: the kernel and the monitor take the stored tables.
  ASSERT_TRUE(power_up(w));
  EXPECT_TRUE(poll_until([] { return TSK_pvg_proc_status(MON_PROC) == RUNNING && TSK_pvg_proc_status(LOG_PROC) == RUNNING; },
                         WAIT_BOUND_MS))
      << "process states " << TSK_pvg_proc_status(MON_PROC) << " " << TSK_pvg_proc_status(LOG_PROC);
  ASSERT_TRUE(poll_until([] { return g_looked.load(); }, 2 * WAIT_BOUND_MS)) << "at " << tsk_ms_counter << " ms";
  ASSERT_EQ(g_kept.load(), ALL_KEPT) << "the tables kept over the restart (trigger 1, alert 2, sections 4)";
  EXPECT_TRUE(g_alert_set.load()) << "alert 1000 is not in the kernel's table; monitor region: " << mon_rgn_view();
  EXPECT_TRUE(g_logged.load()) << "no record of the alert in tag 16000 by " << tsk_ms_counter << " ms";

  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string text = err.text();
  EXPECT_EQ(text.find("MON: not part of this trainer, idle"), std::string::npos) << text;
  EXPECT_EQ(text.find("LOG: not part of this trainer, idle"), std::string::npos) << text;
  EXPECT_EQ(host_test::fault_lines(text), "");
}
