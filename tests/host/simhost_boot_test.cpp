// Repeated starts of the trainer on the demo unit, set up as run.sh sets it up (multi-function
// display 1 with its data card, every other setting at its default), on the offscreen host: each
// start powers the unit up with the power key and reaches the first page (the multi-function
// display's application runs and ENT ends the power-up page); between starts the unit is
// switched off, by closing the window as File > Exit does (the next start is a new window on the
// same nonvolatile memory) or by pressing the power key again. Holding the power key from off
// (W on the keyboard, or File > Power-up) switches the unit on once, never off again. Each start
// in one window draws the first page as the first start did.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "hwm_krnl.h"
#include "reg_krnl.h"
#include "host_trainer.h"
#include "sim_rqst.h"
#include "sim_host.h"
#include "tsk_krnl.h"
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
using host_test::ConsoleText;
using host_test::dir;
using host_test::poll_until;
using host_test::power_up;
using host_test::pump_until;
using host_test::take_capture;

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

constexpr uint32_t MFD_APP_PROC = 4, MNGR_PROC = 1, PWRP_PROC = 9, RUNNING = 5;
constexpr uint32_t ENT_BIT = 53;
constexpr int START_MS = 60000;
// Of wall-clock time: each of a power-down's two steps (the scheduler stopped, the host waiting
// for the next press), which a loaded machine can make last many seconds.
constexpr int POWER_DOWN_MS = 30000;
// The multi-function display's page title (in the status box) and its softkey bar in the capture.
constexpr host_test::scrn_rect NAV_TITLE = host_test::PAGE_TITLE, BAR_AREA = {0, host_test::SCR_H - 26, host_test::SCR_W, 26};
// How long the kernel waits before a held power key that reads released counts as let go.
constexpr uint32_t PWR_RELEASE_MS = 100;

// A click of a bezel key, held long enough for the display manager's key task to see it.
void click(CSimulatorWnd& w, QPoint at) {
  at = QPoint(at.x() * w.view()->width() / 1266, at.y() * w.view()->height() / 902);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(150);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

std::string states() {
  return "process states: manager " + std::to_string(TSK_pvg_proc_status(MNGR_PROC)) + ", application " +
         std::to_string(TSK_pvg_proc_status(MFD_APP_PROC)) + ", power-up page " +
         std::to_string(TSK_pvg_proc_status(PWRP_PROC));
}

// The W key held on the keyboard for about ms: pressed, then after the keyboard's repeat delay
// repeated until it is let go. Some sources of keyboard input (an X server without detectable
// auto-repeat, a remote viewer) give each repeat as a release and a press of its own, a few
// tens of milliseconds apart, which the toolkit does not mark as repeats.
// Returns the longest of those releases as the kernel's clock measured it: every key read that
// found the key released lies within it. A busy machine can hold this thread up past the kernel's
// let-go time, and then the kernel has rightly seen the key let go and pressed again. A release
// whose reads this thread could not follow counts as longer than any let-go time.
bool power_key_read_held();

// Waits (bounded) until the kernel's last key read found the power key as held says.
bool power_key_read_as(bool held) {
  constexpr int SEEN_MS = 10000;
  for (int k = 0; k < SEEN_MS; ++k) {
    if (power_key_read_held() == held) return true;
    QTest::qWait(1);
  }
  return false;
}

uint32_t hold_w(CSimulatorWnd& w, int ms) {
  constexpr int DELAY_MS = 500, RATE_MS = 100, GAP_MS = 50;
  uint32_t longest = 0;
  QTest::keyPress(&w, Qt::Key_W);
  QTest::qWait(DELAY_MS);
  for (int t = DELAY_MS; t + RATE_MS <= ms; t += RATE_MS) {
    const uint32_t before = tsk_ms_counter.load();
    QTest::keyRelease(&w, Qt::Key_W);
    QTest::qWait(GAP_MS);
    // The window hands the kernel the press only once the kernel has read the release; between
    // the power-up key capture and the scheduler's first key read the kernel reads no keys, and
    // the release lasts on. The key block still shows the last read before the release until the
    // kernel reads again, so the press counts as seen only after a read found the release.
    bool followed = power_key_read_as(false);
    QTest::keyPress(&w, Qt::Key_W);
    followed = power_key_read_as(true) && followed;
    // The scheduler starts the kernel's clock again from 0: a release that spans that start
    // lasted, on the kernel's clock, at most the time since.
    const uint32_t now = tsk_ms_counter.load();
    const uint32_t release = !followed ? UINT32_MAX : now >= before ? now - before : now;
    longest = std::max(longest, release);
    QTest::qWait(RATE_MS - GAP_MS);
  }
  QTest::keyRelease(&w, Qt::Key_W);
  return longest;
}

// The power key as the kernel last read it from the host's key block.
bool power_key_read_held() {
  if (!SIM_intf || !SIM_intf->key_blk) return false;
  return (static_cast<const sim_key_blk*>(sim_intf_ptr(SIM_intf->key_blk))->keys[0] & 0x80) != 0;
}

class DemoUnitBoot : public ::testing::Test {
 protected:
  // The trainer's working directory as run.sh makes it: the demo unit's nonvolatile memory, the
  // demo data card beside it and the settings of multi-function display 1.
  static void SetUpTestSuite() {
    ASSERT_EQ(host_test::copy_unit(DEMO_UNIT_DIR), "");
    std::error_code ec;
    fs::copy_file(DEMO_DATACARD, fs::path(dir()) / "datacard1.img", fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    host_test::clear_settings();
    host_test::set_mfd1();
  }

  // A test that stops half-way leaves no kernel running into the next.
  void TearDown() override {
    if (w_) close_window();
  }

  void open_window() {
    w_ = std::make_unique<CSimulatorWnd>(QStringList{"simhost"}, true);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0 && sim_awaiting_power_key(); }, 10000));
  }

  // The power key, pressed with the mouse or by File > Power-up, boots the unit; ENT ends the
  // power-up page and the display's application runs.
  void boot_to_first_page(bool by_menu) {
    if (by_menu) {
      // The command holds the key for a second or so: the unit runs, and the key is let go (the
      // kernel reads the release at its next key read, which a start on a loaded machine under a
      // sanitizer can put off for seconds).
      w_->command(32770);
      ASSERT_TRUE(pump_until([] { return TSK_sch_running == 1; }, 10000));
      ASSERT_TRUE(pump_until([] { return !power_key_read_held(); }, 30000));
    } else {
      ASSERT_TRUE(power_up(*w_));
    }
    bool up = poll_until([] {
      return TSK_pvg_proc_status(MNGR_PROC) == RUNNING && TSK_pvg_proc_status(PWRP_PROC) == RUNNING;
    }, START_MS);
    ASSERT_TRUE(up) << states();
    // The power-up page takes ENT once its own start is through: pressed until the page ends.
    bool ended = false;
    for (int tries = 0; tries < 30 && !ended; ++tries) {
      click(*w_, host_test::bezel_key_centre(ENT_BIT));
      ended = poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) != RUNNING; }, 1000);
    }
    ASSERT_TRUE(ended) << states();
    // The manager then starts the display's application, which shows the first page.
    ASSERT_TRUE(poll_until([] { return TSK_pvg_proc_status(MFD_APP_PROC) == RUNNING; }, START_MS)) << states();
    EXPECT_EQ(TSK_pvg_proc_status(MNGR_PROC), RUNNING);
    EXPECT_EQ(TSK_sch_running, 1);
  }

  // File > Exit: the window goes and the kernel stops with it.
  void close_window() {
    w_->close();
    w_.reset();
    EXPECT_EQ(TSK_sch_running, 0);
  }

  // The power key pressed again switches the unit off; the host then waits for the next press.
  void power_down_by_key() {
    QPoint pwr = host_test::key_centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
    QTest::mousePress(w_->view(), Qt::LeftButton, Qt::NoModifier, pwr);
    bool off = pump_until([] { return TSK_sch_running == 0; }, POWER_DOWN_MS);
    QTest::mouseRelease(w_->view(), Qt::LeftButton, Qt::NoModifier, pwr);
    ASSERT_TRUE(off);
    ASSERT_TRUE(pump_until([] { return sim_awaiting_power_key(); }, POWER_DOWN_MS));
  }

  // Switched off by the power key (the host then waits for the next press in the same window)
  // or by File > Exit (the next start is a new window).
  void switch_off(bool by_key) {
    if (by_key) {
      ASSERT_NO_FATAL_FAILURE(power_down_by_key());
    } else {
      close_window();
      ASSERT_NO_FATAL_FAILURE(open_window());
    }
  }

  // Starts in a row, each switched off before the next; the power key pressed with the mouse and
  // by File > Power-up, the unit switched off by the power key and by File > Exit, in turn.
  void boots_in_a_row(int count) {
    ConsoleText console(dir() + "/console.txt");
    ASSERT_NO_FATAL_FAILURE(open_window());
    for (int n = 0; n < count; ++n) {
      SCOPED_TRACE("start " + std::to_string(n + 1));
      ASSERT_NO_FATAL_FAILURE(boot_to_first_page(n % 2 == 1)) << last_lines(console);
      ASSERT_NO_FATAL_FAILURE(switch_off(n % 4 < 2));
    }
    close_window();
  }

  static std::string last_lines(const ConsoleText& console) {
    const std::string t = console.text();
    return "console:\n" + t.substr(t.size() > 3000 ? t.size() - 3000 : 0);
  }

  std::unique_ptr<CSimulatorWnd> w_;
};

}  // namespace

// Twenty starts in all, in two runs of ten on the same unit (each run stays well inside the
// test time limit in the sanitizer build).
TEST_F(DemoUnitBoot, TenStartsWithPowerDownsBetweenEachReachTheFirstPage) { boots_in_a_row(10); }
TEST_F(DemoUnitBoot, TenMoreStartsOnTheSameUnitEachReachTheFirstPageToo) { boots_in_a_row(10); }

// Holding the power key from off boots the unit once: the hold is the press that switches it on,
// never a second press that switches it off again.
// A unit powered down and up again in one window draws its first page as the first start did:
// the navigation map's page title in the status box and its softkey bar, each against the
// reviewed pictures of the first start.
TEST_F(DemoUnitBoot, EveryStartInOneWindowShowsTheSameFirstPage) {
  ASSERT_NO_FATAL_FAILURE(open_window());
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE("start " + std::to_string(n + 1));
    ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
    host_test::capture c;
    std::string cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); }, 10000))
        << cmp;
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_skeys", BAR_AREA, &cmp); }, 10000))
        << cmp;
    ASSERT_NO_FATAL_FAILURE(power_down_by_key());
  }
  close_window();
}

TEST_F(DemoUnitBoot, HoldingThePowerKeyFromOffBootsTheUnitOnceEachTime) {
  ConsoleText console(dir() + "/console_hold.txt");
  ASSERT_NO_FATAL_FAILURE(open_window());
  int stalled = 0;
  for (int n = 0; n < 10; ++n) {
    const bool by_menu = n % 2 == 1;
    SCOPED_TRACE(std::string(by_menu ? "File > Power-up" : "W held") + ", hold " + std::to_string(n + 1));
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0 && sim_awaiting_power_key(); }, POWER_DOWN_MS));
    const size_t from = console.text().size();
    uint32_t longest_release = 0;
    if (by_menu) {
      w_->command(32770);
      QTest::qWait(1200);
    } else {
      longest_release = hold_w(*w_, 1200);
    }
    // The unit is on, stays on past the hold, and has never said it shuts down.
    const bool on = pump_until([] { return TSK_sch_running == 1; }, 5000);
    QTest::qWait(1500);
    const std::string since = console.text().substr(from);
    const bool cycled = since.find("Shutting Down System") != std::string::npos;
    if (cycled && longest_release >= PWR_RELEASE_MS) {
      // This thread was held up so long between a repeat's release and press that the kernel
      // saw the key let go: that was no hold. The unit is switched off and the hold made again
      // (a few times at most).
      ASSERT_LT(++stalled, 8) << "the machine kept the test from holding the key";
      QTest::qWait(2000);
      if (TSK_sch_running == 1) {
        ASSERT_NO_FATAL_FAILURE(power_down_by_key());
      }
      --n;
      continue;
    }
    ASSERT_TRUE(on);
    EXPECT_EQ(TSK_sch_running, 1);
    EXPECT_NE(since.find("Initializing System"), std::string::npos);
    EXPECT_FALSE(cycled) << since;
    ASSERT_NO_FATAL_FAILURE(switch_off(n % 4 < 2));
  }
  close_window();
}

// The demo data card's basemap is flash region 7 and the demo unit's airport diagrams in its
// system flash region 25, once the integrity task's region check has verified them (their
// trailing CRC registers): status 0 and the sizes of the images.
TEST_F(DemoUnitBoot, TheBasemapAndTheAirportDiagramsAreRegionsSevenAndTwentyFive) {
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  for (const auto& [rgn, image] : {std::pair<uint32_t, const char*>{7, DEMO_BASEMAP}, {25, DEMO_RAMPGLIDE}}) {
    SCOPED_TRACE("region " + std::to_string(rgn));
    const int32_t row = hwm_rgn_row_of(rgn);
    ASSERT_GE(row, 0);
    uint32_t size = 0;
    const bool checked = poll_until([&] {
      return hwm_rgn_chk_state(static_cast<uint32_t>(row)) == HWM_CHK_DONE && hwm_krnl_rgn_status(rgn, &size) == 0;
    }, START_MS);
    EXPECT_TRUE(checked) << "status " << hwm_krnl_rgn_status(rgn, &size);
    EXPECT_EQ(size, fs::file_size(image));
  }
  close_window();
}

namespace {

// A record of the map database list in its registry store (the records of tags 2000 to 2116, each
// a 16-byte header {CRC, size, tag, write count} and its data): the header and the data, empty
// when the store holds none of that tag and size.
std::vector<uint8_t> list_record(uint32_t tag, uint32_t size) {
  const char* path = "/mnt/sys_nand0/reg_lvl_d.reg";
  int64_t file = 0;
  if (!host_test::unit_file_size(path, &file) || file <= 0 || file > (1 << 20)) return {};
  std::vector<uint8_t> b(static_cast<size_t>(file));
  if (!host_test::read_unit_file(path, b.data(), static_cast<uint32_t>(b.size()))) return {};
  auto le32 = [&b](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24; };
  for (size_t at = 0; at + 16 + size <= b.size(); ++at)
    if (le32(at + 4) == size && le32(at + 8) == tag) return {b.begin() + at, b.begin() + at + 16 + size};
  return {};
}

}  // namespace

// The map task's list of the demo basemap (region 7) is stored after a start: the product record
// (tag 2003) holds the basemap's one tile, the last record of its volume (byte 0 bit 7), and the
// check record (tag 2004) the same tile count and the tile's map number with bit 31 set. The next
// start finds the container unchanged and reuses both: their bytes, headers included, stay as
// they were.
TEST_F(DemoUnitBoot, TheMapDatabaseListsRecordsAreStoredAndTheNextStartKeepsThem) {
  constexpr uint32_t PROD_TAG = 2003, CHK_TAG = 2004, PROD_SIZE = 368, CHK_SIZE = 32, HDR = 16;
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  std::vector<uint8_t> prod, chk;
  const bool stored = poll_until([&] {
    prod = list_record(PROD_TAG, PROD_SIZE);
    chk = list_record(CHK_TAG, CHK_SIZE);
    return !prod.empty() && !chk.empty();
  }, START_MS);
  ASSERT_TRUE(stored) << "no list records in the store";
  EXPECT_EQ(prod[HDR + 0] & 0x80, 0x80) << "the volume's last record";
  EXPECT_EQ(prod[HDR + 2], 1) << "one tile";
  EXPECT_EQ(chk[HDR + 0] | chk[HDR + 1] << 8, 1);
  const uint32_t map_no = chk[HDR + 12] | chk[HDR + 13] << 8 | chk[HDR + 14] << 16 |
                          static_cast<uint32_t>(chk[HDR + 15]) << 24;
  EXPECT_EQ(map_no, 0x80000100u) << "the demo basemap's tile 00000100";
  ASSERT_NO_FATAL_FAILURE(power_down_by_key());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  // The map task has built its list once its first page is up; the records are read again.
  host_test::capture c;
  std::string cmp;
  EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_ref(c, "nav_map_title", NAV_TITLE, &cmp); }, 10000))
      << cmp;
  EXPECT_EQ(list_record(PROD_TAG, PROD_SIZE), prod);
  EXPECT_EQ(list_record(CHK_TAG, CHK_SIZE), chk);
  close_window();
}

namespace {

// The records of one store as the running unit keeps them on its flash or its memory device: each tag whose record
// holds its own identifier and size and that has a range check is given to that check in mode 0
// on a copy. Counts the records looked at, and adds a failure for each that its check refuses or
// changes.
// Of the stored tags, only two have checks whose answers changed when the registry took the type
// catalogue's validators: the feature set (the same limits, only its float at 36 repairs to
// another default) and the simulated position, whose former limits were the exact pi and 2 pi.
// A stored feature set that passes as it stands, and a stored position inside the former limits,
// read alike under the former checks, so a start stores the same bytes under both.
constexpr uint32_t FTR_TAG = 6004, FTR_BKUP_TAG = 8004, POSN_TAG = 2051;
bool ftr_seen = false, ftr_bkup_seen = false;

void stored_tags_pass_their_checks(uint32_t store, int* checked) {
  const reg_intf_store_row& row = reg_intf_store_tbl[store];
  int64_t size = 0;
  if (!host_test::unit_file_size(row.path, &size) || size <= 0) return;   // not made on this unit
  std::vector<uint8_t> file(static_cast<size_t>(size));
  ASSERT_TRUE(host_test::read_unit_file(row.path, file.data(), static_cast<uint32_t>(size))) << row.path;
  const bool array = row.flags & REG_STORE_ARRAY;
  for (uint32_t tag = row.first_tag; tag <= row.last_tag; ++tag) {
    const uint32_t i = tag - row.first_tag;
    if (!array && i >= reg_tag_desc_cnt[store]) break;
    const reg_tag_desc& d = row.desc[array ? 0 : i];
    if (!d.range_chk) continue;
    const uint64_t at = array ? d.data_ofs + uint64_t{i} * (d.size + 16u) : d.data_ofs + 16ull * i;
    if (at + 16 + d.size > file.size()) continue;
    reg_tag_rec_hdr hdr;
    memcpy(&hdr, file.data() + at, sizeof hdr);
    if (hdr.tag != tag || hdr.size_word >= 0x1000000u || (hdr.size_word & 0xFFFFFu) != d.size) continue;   // not set
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(at + 16);
    std::vector<uint8_t> data(from, from + d.size);
    const std::vector<uint8_t> stored = data;
    const int32_t r = d.range_chk(data.data(), 0);
    ++*checked;
    if (tag == FTR_TAG) ftr_seen = true;
    if (tag == FTR_BKUP_TAG) ftr_bkup_seen = true;
    if (tag == POSN_TAG) {
      double lat, lon;
      memcpy(&lat, data.data(), 8);
      memcpy(&lon, data.data() + 8, 8);
      EXPECT_TRUE(std::fabs(lat) <= M_PI && std::fabs(lon) <= 2 * M_PI) << "a position the former check repaired";
    }
    EXPECT_EQ(r, 0) << d.name << " (tag " << tag << ") as stored";
    EXPECT_TRUE(data == stored) << d.name << " (tag " << tag << "): the check changed the stored bytes";
  }
}

}  // namespace

// The stores that a start leaves on the flash hold nothing that the tags' range checks refuse or
// would repair: every stored tag with a check passes it as it stands, so the next load and every
// read deliver the stored bytes unchanged, and the former checks would have stored the same.
TEST_F(DemoUnitBoot, EveryStoredTagPassesItsRangeCheckAsItStands) {
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  int checked = 0;
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    if (reg_intf_store_tbl[s].flags & REG_STORE_IN_RAM) continue;
    ASSERT_NO_FATAL_FAILURE(stored_tags_pass_their_checks(s, &checked)) << "store " << s;
  }
  // The demo unit stores 142 such records in the level D, profile, system configuration, level C
  // and backup (the unit's memory device) stores.
  EXPECT_GE(checked, 120) << "stored records with a range check";
  EXPECT_TRUE(ftr_seen && ftr_bkup_seen) << "the feature set's record and its backup";
  close_window();
}

// A window that goes without being closed (its owner destroyed first, as a failed test does)
// stops the kernel with it: no task thread is left drawing or reading files in a host that is
// going away. The same window can then be made again and the unit boots in it.
TEST_F(DemoUnitBoot, AWindowDestroyedWhileTheUnitRunsStopsTheKernel) {
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  w_.reset();
  EXPECT_EQ(TSK_sch_running, 0);
  ASSERT_NO_FATAL_FAILURE(open_window());
  ASSERT_NO_FATAL_FAILURE(boot_to_first_page(false));
  close_window();
}
