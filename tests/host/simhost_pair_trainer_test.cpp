// Two running trainers on the data bus over UDP on loopback: multi-function display 1, and
// primary flight display 1 with its first Ethernet port swapped, both with the same port offset.
// Each display has both among its installed units (registry item 6005, shared between the
// displays, written by each watcher at start: each unit is made with the multi-function display
// alone installed). tshark on lo sees each display's status packet of I/O
// process C's store once a second (247 from the multi-function display, 246 from the flight
// display); the flight display killed, its bit in the multi-function display's offline mask is
// set once the watch has missed it for just over 1 s, with "XTALK ERROR", and once it is back
// both are cleared once the watch has heard it for just over 4 s. The baro knob turned on either
// display's bezel sets the pilot's baro setting (registry item 2015, shared between the displays)
// there, and within a second on the other. All of it judged by the displays' kernel clocks, with
// bounds of wall-clock time on every wait.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "host_test_ports.h"
#include "host_trainer_pair.h"
#include "hsdb_capture.h"
#include "reg_pvg.h"
#include "task_fixture.h"
#include "utl_err.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

using host_test::pair_event;
using host_test::pair_role;
using host_test::trainer_pair;

constexpr int MFD = 0, PFD = 1;
constexpr uint32_t MFD1_BIT = 0x4, PFD1_BIT = 0x1, XTALK_ALERT = 2038, XTALK = 0x1;
constexpr uint32_t TAG_LRUS = 6005, PAIR_LRUS = MFD1_BIT | PFD1_BIT;
// The unit watch runs every 500 ms and adds the whole time since its last pass to a unit's count,
// so a change of the bus between two passes is counted from the pass before it: a bit is set
// more than 1,000 ms after the last pass that heard the unit (between 500 and 1,500 ms after the
// bus lost it) and cleared more than 4,000 ms after the last pass that did not (between 3,500
// and 4,500 ms after the bus heard it again).
constexpr uint32_t WATCH_MS = 500, OFFLINE_MS = 1000, BACK_MS = 4000, SLACK_MS = 150, LOOK_MS = 10;
// How late a watch pass may come. A sanitizer slows the unit's tasks so far that on a loaded
// machine the watch can miss a pass now and then (seen under ThreadSanitizer: a bit cleared one
// pass late): there one pass more.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr uint32_t LATE_MS = SLACK_MS + WATCH_MS;
#else
constexpr uint32_t LATE_MS = SLACK_MS;
#endif
// How late the test's own watcher may see a change of the bus: its look, every 10 ms, once came
// 40 ms late under AddressSanitizer on a loaded machine, so that the unit's count seemed to end
// early by as much.
constexpr uint32_t SEEN_LATE_MS = SLACK_MS;
// Wall-clock bounds: a boot, the bus finding the other unit and the watch settling, a loss.
constexpr int BOOT_BOUND_MS = 180000, SETTLE_BOUND_MS = 120000, LOSS_BOUND_MS = 60000;
constexpr uint32_t CAPTURE_MS = 8000;

// The installed units that I/O process B holds (and its unit watch watches).
uint32_t lrus_held() {
  uint32_t v = 0;
  SYS_enter_krnl();
  SYS_pvg_var_ctrl(SYS_VAR_LRUS_PRESENT, &v);
  SYS_exit_krnl();
  return v;
}

// The write number of the installed units' system variable; I/O process B's process.
constexpr uint32_t SET_LRUS_PRESENT = 58, IOHUB_B_PROC = 8;

// Each display's watcher stores the installed units as the SYSTEM CONFIGURATION page does: the
// item with its backup, and I/O process B's copy (system variable 58). B is told of the item
// only when it comes from another display: written here, the registry hands it to B to send to
// the others, and B copies it only at its start and when its own configuration manager stores
// it. So the watcher writes once B has started (its start would copy the item read before the
// write over the copy set here), trying again while the registry opens. Both displays do: each
// unit is made with its multi-function display alone installed.
void set_lrus_held(uint32_t lrus) {
  SYS_enter_krnl();
  SYS_pvg_var_ctrl(SET_LRUS_PRESENT, &lrus);
  SYS_exit_krnl();
}
bool iohub_b_started() { return TSK_pvg_proc_status(IOHUB_B_PROC) == host_test::PROC_RUNNING; }
void write_installed_units() {
  const uint32_t lrus = PAIR_LRUS;
  for (int i = 0; i < 240; ++i) {
    if (iohub_b_started() && fixture_tag_write_bkup(TAG_LRUS, &lrus, sizeof lrus) == 0) {
      set_lrus_held(lrus);
      if (lrus_held() == lrus) return;
    }
    TSK_pvg_suspend(250);
  }
}

// The pilot's baro setting (Pa, a float), as its bits; 0 while it does not read (never set, the
// displays take the standard pressure).
constexpr uint32_t TAG_BARO = 2015;
constexpr float STD_PA = 101325.0f;
uint32_t baro_bits() {
  uint32_t v = 0;
  return REG_read(TAG_BARO, &v, sizeof v) == ERR_OK ? v : 0;
}

const pair_role MFD1 = {"MFD 1", {0, 0, 1}, false, {XTALK_ALERT, 0, 0, 0}, write_installed_units, baro_bits};
const pair_role PFD1 = {"PFD 1", {0, 0, 0}, true, {0, 0, 0, 0}, write_installed_units, baro_bits};

bool heard(const pair_event& e) { return (e.online & PFD1_BIT) != 0; }
bool marked(const pair_event& e) { return (e.offline & PFD1_BIT) != 0; }

// The flight display counts as back in the multi-function display: heard, not offline, no
// cross-talk alert.
bool settled(trainer_pair& p) {
  const uint32_t n = p.view(MFD).events.load();
  if (n == 0) return false;
  const pair_event& e = p.view(MFD).log[n - 1];
  return heard(e) && !marked(e) && !(e.alerts & XTALK);
}

// From log index from: the last time the bus began to hear the flight display before its offline
// bit was cleared, and the time of the clearing; false when the log shows no such clearing.
bool back_times(trainer_pair& p, uint32_t from, uint32_t* heard_at, uint32_t* cleared_at, uint32_t* alert_clr_at) {
  int32_t clr = p.find_event(MFD, from, [](const pair_event& e) { return heard(e) && !marked(e); });
  if (clr < 0) return false;
  int32_t on = clr;
  while (on > static_cast<int32_t>(from) && heard(p.view(MFD).log[on - 1])) --on;
  *heard_at = p.view(MFD).log[on].ms;
  *cleared_at = p.view(MFD).log[clr].ms;
  const int32_t a = p.find_event(MFD, static_cast<uint32_t>(clr), [](const pair_event& e) { return !(e.alerts & XTALK); });
  *alert_clr_at = a < 0 ? 0xFFFFFFFFu : p.view(MFD).log[a].ms;
  return true;
}

std::string sh(const std::string& s) { return "'" + s + "'"; }

uint32_t port_offset() { return host_test::port_offset_in(host_test::PAIR_TRAINER_BASE); }

float as_float(uint32_t bits) {
  float f = 0;
  memcpy(&f, &bits, sizeof f);
  return f;
}

// The baro knob is knob 1 of the key input (code 55), at bits 3 to 5 of the knob word; the row of
// its zone that turns it one step up (code 3). -1 when the table has none.
int baro_up_row() {
  for (int i = 0; i < SIM_KNOB_CNT; ++i)
    if (sim_knob_tbl[i].pos == 3 && sim_knob_tbl[i].code == 3) return i;
  return -1;
}

// The last value a slot's watcher followed; 0 before it has one.
uint32_t last_value(trainer_pair& p, int slot) {
  const uint32_t n = p.view(slot).events.load();
  return n ? p.view(slot).log[n - 1].value : 0;
}

// A failure's message where the bus is in question: the multi-function display's log and the
// end of both units' consoles, where a port that could not be opened is reported.
std::string log_and_consoles(trainer_pair& p) {
  return p.log_text(MFD) + "multi-function display's console:\n" + p.console_tail(MFD) +
         "\nflight display's console:\n" + p.console_tail(PFD);
}

// Both displays hear each other on the bus.
bool both_on_the_bus(trainer_pair& p) {
  const uint32_t m = p.view(MFD).events.load(), f = p.view(PFD).events.load();
  if (!m || !f) return false;
  return (p.view(MFD).log[m - 1].online & PFD1_BIT) && (p.view(PFD).log[f - 1].online & MFD1_BIT);
}

TEST(PairTrainer, StatusPacketsOnTheBusAndTheFlightDisplaysLossAndReturnInTheUnitWatch) {
  ASSERT_TRUE(std::filesystem::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  const uint32_t offset = port_offset();
  const uint16_t port_a = static_cast<uint16_t>(offset + 5001), port_b = static_cast<uint16_t>(offset + 6001);
  capture cap;
  std::string why;
  if (!cap.start_filter("udp port " + std::to_string(port_a) + " or udp port " + std::to_string(port_b), &why))
    GTEST_SKIP() << why;

  trainer_pair pair(offset);
  ASSERT_TRUE(pair.ok());
  ASSERT_TRUE(pair.start(MFD, MFD1, DEMO_UNIT_DIR));
  ASSERT_TRUE(pair.start(PFD, PFD1, DEMO_UNIT_DIR));
  auto watching = [&](int s) { return pair.view(s).state == host_test::PAIR_WATCHING; };
  ASSERT_TRUE(pair.wait_for([&] { return watching(MFD) && watching(PFD); }, BOOT_BOUND_MS))
      << "states " << pair.view(MFD).state << " " << pair.view(PFD).state;

  // Both up and heard: the flight display's bit clears in the multi-function display.
  ASSERT_TRUE(pair.wait_for([&] { return settled(pair); }, SETTLE_BOUND_MS)) << log_and_consoles(pair);
  uint32_t on = 0, clr = 0, alert_clr = 0;
  ASSERT_TRUE(back_times(pair, 0, &on, &clr, &alert_clr)) << pair.log_text(MFD);
  // The watcher starts with the unit's own start: on a slow machine the bus may hear the flight
  // display before the watcher's first look, and then the log does not hold when hearing began.
  if (!heard(pair.view(MFD).log[0])) {
    EXPECT_GT(clr - on, BACK_MS - WATCH_MS - SEEN_LATE_MS) << pair.log_text(MFD);
  }
  EXPECT_LE(clr - on, BACK_MS + WATCH_MS + LATE_MS) << pair.log_text(MFD);

  // The status packets, each once a second of the sending unit.
  ASSERT_TRUE(pair.kernel_time_passes(MFD, CAPTURE_MS, LOSS_BOUND_MS));
  cap.stop();
  for (const auto& [own, pkt] : {std::pair<uint32_t, uint32_t>{MFD1_BIT, 247}, {PFD1_BIT, 246}}) {
    std::string out;
    const int rc = run("python3 " + sh(std::string(IOHUB_TEST_DIR) + "/hsdb_capture_period.py") + " " +
                           std::to_string(own) + " 1 " + std::to_string(pkt) + " " + sh(cap.out) + " 5 0.8 1.25",
                       &out);
    EXPECT_EQ(rc, 0) << out;
  }

  // The flight display loses its power: offline just over 1 s after the bus lost it, with the alert.
  const uint32_t before_loss = pair.view(MFD).events.load();
  pair.stop(PFD);
  ASSERT_TRUE(pair.wait_for([&] {
    return pair.find_event(MFD, before_loss, [](const pair_event& e) { return marked(e); }) >= 0;
  }, LOSS_BOUND_MS)) << pair.log_text(MFD);
  const int32_t lost = pair.find_event(MFD, before_loss, [](const pair_event& e) { return !heard(e); });
  const int32_t set = pair.find_event(MFD, before_loss, [](const pair_event& e) { return marked(e); });
  ASSERT_GE(lost, 0) << pair.log_text(MFD);
  ASSERT_GE(set, lost) << pair.log_text(MFD);
  const uint32_t silent = pair.view(MFD).log[set].ms - pair.view(MFD).log[lost].ms;
  EXPECT_GT(silent, OFFLINE_MS - WATCH_MS - SEEN_LATE_MS) << pair.log_text(MFD);
  EXPECT_LE(silent, OFFLINE_MS + WATCH_MS + LATE_MS) << pair.log_text(MFD);
  // The watch raises the alert in the pass that marks the display (registry sharing raises and
  // clears the same alert by the display's tables, which may come earlier).
  const int32_t alert =
      pair.find_event(MFD, static_cast<uint32_t>(set), [](const pair_event& e) { return (e.alerts & XTALK) != 0; });
  ASSERT_GE(alert, 0) << pair.log_text(MFD);
  EXPECT_LE(pair.view(MFD).log[alert].ms - pair.view(MFD).log[set].ms, SLACK_MS) << pair.log_text(MFD);

  // Back again: both cleared just over 4 s after the bus heard it.
  const uint32_t before_return = pair.view(MFD).events.load();
  ASSERT_TRUE(pair.start(PFD, PFD1, DEMO_UNIT_DIR));
  ASSERT_TRUE(pair.wait_for([&] { return watching(PFD); }, BOOT_BOUND_MS)) << "state " << pair.view(PFD).state;
  ASSERT_TRUE(pair.wait_for([&] { return settled(pair); }, SETTLE_BOUND_MS)) << log_and_consoles(pair);
  ASSERT_TRUE(back_times(pair, before_return, &on, &clr, &alert_clr)) << pair.log_text(MFD);
  EXPECT_GT(clr - on, BACK_MS - WATCH_MS - SEEN_LATE_MS) << pair.log_text(MFD);
  EXPECT_LE(clr - on, BACK_MS + WATCH_MS + LATE_MS) << pair.log_text(MFD);
  EXPECT_LE(alert_clr - clr, SLACK_MS) << pair.log_text(MFD);
}

// Each display's baro knob turned one step up on its bezel: the baro setting rises there, and the
// other display takes the same value within a second of its own kernel clock (the item is pushed
// to the other displays as it changes, not left to the tables' announce cycle of 8.75 s). A
// turn that a busy kernel's key scan missed is made again, at most three turns.
TEST(PairTrainer, TheBaroKnobOnEitherBezelSetsTheSharedBaroSettingOnTheOtherDisplayWithinASecond) {
  ASSERT_TRUE(std::filesystem::is_directory(DEMO_UNIT_DIR)) << DEMO_UNIT_DIR;
  constexpr uint32_t SHARE_MS = 1000, TURN_WAIT_MS = 3000, ARRIVE_WAIT_MS = 5000;
  constexpr int TURNS = 3, CMD_BOUND_MS = 30000, PWRP_BOUND_MS = 180000, TURN_BOUND_MS = 30000;
  const int up = baro_up_row();
  ASSERT_GE(up, 0);
  trainer_pair pair(port_offset());
  ASSERT_TRUE(pair.ok());
  ASSERT_TRUE(pair.start(MFD, MFD1, DEMO_UNIT_DIR));
  ASSERT_TRUE(pair.start(PFD, PFD1, DEMO_UNIT_DIR));
  auto watching = [&](int s) { return pair.view(s).state == host_test::PAIR_WATCHING; };
  ASSERT_TRUE(pair.wait_for([&] { return watching(MFD) && watching(PFD); }, BOOT_BOUND_MS))
      << "states " << pair.view(MFD).state << " " << pair.view(PFD).state;
  // The knobs go to the displays' own applications once the power-up pages have ended.
  for (int s : {MFD, PFD})
    ASSERT_TRUE(pair.command(s, host_test::PAIR_CMD_END_PWRP, 0, PWRP_BOUND_MS)) << pair.console_tail(s);
  ASSERT_TRUE(pair.wait_for([&] { return both_on_the_bus(pair); }, SETTLE_BOUND_MS))
      << log_and_consoles(pair) << "--\n" << pair.log_text(PFD);

  for (const auto& [from, to] : {std::pair<int, int>{MFD, PFD}, {PFD, MFD}}) {
    SCOPED_TRACE(from == MFD ? "turned on MFD 1" : "turned on PFD 1");
    const uint32_t was = last_value(pair, from), to_from = pair.view(to).events.load();
    auto turned = [&](uint32_t since) {
      return pair.find_event(from, since, [&](const pair_event& e) { return e.value && e.value != was; });
    };
    int32_t chg = -1;
    for (int i = 0; i < TURNS && chg < 0; ++i) {
      const uint32_t since = pair.view(from).events.load(), t0 = pair.view(from).ms;
      ASSERT_TRUE(pair.command(from, host_test::PAIR_CMD_KNOB, static_cast<uint32_t>(up), CMD_BOUND_MS));
      pair.wait_for([&] { return turned(since) >= 0 || pair.view(from).ms - t0 >= TURN_WAIT_MS; }, TURN_BOUND_MS);
      chg = turned(since);
    }
    ASSERT_GE(chg, 0) << "the baro setting did not change\n" << pair.log_text(from) << pair.console_tail(from);
    const pair_event changed = pair.view(from).log[chg];
    EXPECT_GT(as_float(changed.value), was ? as_float(was) : STD_PA);

    // The other display: the same value, within a second of its clock after the change.
    auto arrived = [&] {
      return pair.find_event(to, to_from, [&](const pair_event& e) { return e.value == changed.value; });
    };
    const uint32_t t0 = pair.view(to).ms;
    pair.wait_for([&] { return arrived() >= 0 || pair.view(to).ms - t0 >= ARRIVE_WAIT_MS; }, LOSS_BOUND_MS);
    const int32_t got = arrived();
    ASSERT_GE(got, 0) << "the other display kept its baro setting\n"
                      << pair.log_text(from) << "--\n" << pair.log_text(to);
    // The change's time on the other display's clock is the time its watcher last published
    // before the change was seen: the delay measured is never shorter than the true one by more
    // than a look, and falls below zero when the other display took the value before this
    // display's own watcher looked (its looks lag on a loaded machine).
    const int64_t delay = int64_t{pair.view(to).log[got].ms} - int64_t{changed.peer_ms};
    EXPECT_LE(delay, int64_t{SHARE_MS + LOOK_MS}) << pair.log_text(from) << "--\n" << pair.log_text(to);
    // A turn made again for a missed scan can land late and change the setting once more: the
    // other display follows that too.
    EXPECT_TRUE(pair.wait_for([&] { return last_value(pair, to) == last_value(pair, from); }, LOSS_BOUND_MS))
        << pair.log_text(from) << "--\n" << pair.log_text(to);
  }
}

}  // namespace

// This program's I/O process D in each trainer: the pair's watcher.
extern "C" {
const int32_t PAIR_IDS[] = {host_test::PAIR_IOHUB_D_TASK};
const tsk_desc_type PAIR_DESCS[] = {host_test::test_proc_desc(host_test::pair_watch_main, "PAIR WATCH", 16384, 2)};
extern const tsk_hdr_type tsk_iohub_d_hdr;
const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, host_test::PAIR_IOHUB_D_PROC, 1, host_test::PAIR_IOHUB_D_TASK,
                                      PAIR_IDS, PAIR_DESCS, "8.20au", "TEST", "PAIR WATCH"};
}
