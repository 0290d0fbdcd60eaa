// The host program driven headless: window geometry and title, bezel clicks and keys into the
// key and knob words and the status panes, the highlights in the presented picture, the host
// requests, boot and power-down through the power key, the boot console in the window's
// picture, and the recovery of a lost device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "gdi_krnl.h"
#include "host_test_env.h"
#include "hwm_krnl.h"
#include "sim_rqst.h"
#include "tsk_pvg.h"
#include "test_tmp_dir.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

std::string g_dir;

class Env : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/simhost_test_XXXXXX";
    g_dir = mkdtemp(tmpl);
    ASSERT_EQ(chdir(g_dir.c_str()), 0);
    // A screen that holds the whole 1266 x 902 bezel with its frame.
    std::string screens = g_dir + "/screens.json";
    FILE* f = fopen(screens.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("{\"screens\": [{\"name\": \"big\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}", f);
    fclose(f);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_dir + "/cfg").c_str(), 1);
    static int argc = 1;
    static char arg0[] = "simhost";
    static char* argv[] = {arg0, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { std::filesystem::remove_all(g_dir); }
  QApplication* app_ = nullptr;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Env);

// Runs the window's events until pred holds, at most 6000 looks 10 ms apart: a minute, which a
// sanitized host starting on a loaded machine needs for what takes it a moment alone.
template <class P>
bool pump_until(P pred) {
  for (int i = 0; i < 6000; ++i) {
    if (pred()) return true;
    QTest::qWait(10);
  }
  return pred();
}

QPoint centre(const sim_rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

void click(CSimulatorWnd& w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(w.view(), b, Qt::NoModifier, p);
}
void release(CSimulatorWnd& w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(w.view(), b, Qt::NoModifier, p);
}

void clear_settings() { QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost").clear(); }

TEST(SimulatorWnd, TitleAndClientAreaByModeAndArguments) {
  clear_settings();
  struct {
    QStringList args;
    bool trainer;
    const char* title;
    int mode;
  } cases[] = {
      {{"simhost"}, false, "Orlenta Simulator ", 0},
      {{"simhost", "-pfd"}, false, "Orlenta Simulator PFD", 1},
      {{"simhost", "-mfd"}, true, "Orlenta Trainer MFD", 2},
      {{"simhost", "-pfd "}, false, "Orlenta Simulator ", 0},
  };
  for (const auto& c : cases) {
    if (c.trainer) QFile("trainermode").open(QIODevice::WriteOnly);
    CSimulatorWnd w(c.args, false);
    EXPECT_EQ(w.windowTitle().toStdString(), c.title);
    EXPECT_EQ(w.wnd_mode(), c.mode);
    EXPECT_EQ(w.sb(), c.trainer ? 0 : 16);
    if (c.mode == 0) {
      EXPECT_EQ(w.view()->width(), 1266);
      EXPECT_EQ(w.view()->height(), 902);
      EXPECT_EQ(w.statusBar()->isVisible() || !w.isVisible(), true);
    }
    // The back buffer starts cleared.
    EXPECT_EQ(w.back_pixel(600, 400), 0x00000001u);
    QFile::remove("trainermode");
  }
  clear_settings();
}

TEST(SimulatorWnd, ClicksAndKeysMakeTheWordsAndThePanes) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Softkey F1 (key bit 0) by mouse, then knob row 22 by left and right button.
  click(w, centre(sim_key_tbl[18].rc));
  EXPECT_EQ(w.pane(2)->text().toStdString(), "key: 0x000000000000000000000001");
  release(w, centre(sim_key_tbl[18].rc));
  EXPECT_EQ(w.pane(2)->text().toStdString(), "key: 0x000000000000000000000000");
  click(w, centre(sim_knob_tbl[22].rc));
  EXPECT_EQ(w.input().knobs(), uint64_t{3} << 6);
  release(w, centre(sim_knob_tbl[22].rc));
  click(w, centre(sim_knob_tbl[22].rc), Qt::RightButton);
  EXPECT_EQ(w.input().knobs(), uint64_t{4} << 6);
  EXPECT_EQ(w.pane(3)->text().toStdString(), "knob: 0x0000000000000100");
  release(w, centre(sim_knob_tbl[22].rc), Qt::RightButton);
  // Exact right and bottom edges hit; row 35 wins over row 36 for the default model.
  click(w, QPoint(sim_key_tbl[35].rc.right, sim_key_tbl[35].rc.bottom));
  EXPECT_EQ(w.input().keys()[1], 1u << (44 - 32));
  release(w, QPoint(0, 0));
  // F11 and 'N' press the same bezel key (bit 18); each keyboard key holds its own row.
  QTest::keyPress(&w, Qt::Key_F11);
  QTest::keyPress(&w, Qt::Key_N);
  EXPECT_EQ(w.input().keys()[0], 1u << 18);
  QTest::keyRelease(&w, Qt::Key_N);
  QTest::keyRelease(&w, Qt::Key_F11);
  EXPECT_EQ(w.input().keys()[0], 0u);
  // With Ctrl held no bezel key is pressed.
  QTest::keyPress(&w, Qt::Key_Control);
  QTest::keyPress(&w, Qt::Key_F1);
  EXPECT_EQ(w.input().keys()[0], 0u);
  QTest::keyRelease(&w, Qt::Key_F1);
  QTest::keyRelease(&w, Qt::Key_Control);
  // The words the kernel reads through request 2.
  QTest::keyPress(&w, Qt::Key_F2);
  uint32_t keys[3];
  sim_wnd_get_rqst_item(SIM_WND_KEYS, 0, keys);
  EXPECT_EQ(keys[0], 1u << 8);
  QTest::keyRelease(&w, Qt::Key_F2);
  w.close();
}

TEST(SimulatorWnd, HighlightsShowOverTheBezelInTheSavedPicture) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QImage before = w.grab_client();
  QPoint f1 = centre(sim_key_tbl[18].rc);
  QPoint knob = centre(sim_knob_tbl[0].rc);
  // The bezel is drawn: keys are caps, not the body colour, and the screen is the clear colour.
  EXPECT_NE(before.pixel(f1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(before.pixel(f1) & 0xFFFFFF, before.pixel(QPoint(600, 870)) & 0xFFFFFF);
  EXPECT_EQ(before.pixel(QPoint(600, 400)) & 0xFFFFFF, 0x000001u);
  click(w, f1);
  QImage pressed = w.grab_client();
  EXPECT_EQ(pressed.pixel(f1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pressed.pixel(QPoint(600, 400)) & 0xFFFFFF, 0x000001u);
  EXPECT_NE(pressed.pixel(knob) & 0xFFFFFF, 0xFFFFFFu);
  release(w, f1);
  QImage after = w.grab_client();
  EXPECT_EQ(after.pixel(f1), before.pixel(f1));
  ASSERT_TRUE(pressed.save(QString::fromStdString(g_dir + "/pressed.png")));
  EXPECT_GT(QFile(QString::fromStdString(g_dir + "/pressed.png")).size(), 1000);
  w.close();
}

TEST(SimulatorWnd, ResizeKeepsTheAspectAndScalesTheHitAreas) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  int extra = w.height() - w.view()->height();
  w.resize(w.width(), 451 + extra);
  ASSERT_TRUE(pump_until([&] { return w.view()->height() == 451; }));
  pump_until([&] { return std::abs(w.view()->width() - 633) <= 1; });
  EXPECT_NEAR(w.view()->width(), 633, 1);
  const sim_rect& r = w.input().live_key(18);
  EXPECT_EQ(r.left, static_cast<int>(146 * (w.view()->width() / 1266.0f)));
  click(w, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(w.input().keys()[0], 1u);
  release(w, QPoint(0, 0));
  w.close();
}

TEST(SimulatorWnd, CloseAndExitBothStoreThePlacement) {
  for (bool by_exit : {true, false}) {
    clear_settings();
    {
      CSimulatorWnd w({"simhost"}, false);
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
      if (by_exit)
        w.exit_command();
      else
        w.close();
    }
    CSettingsDlg stored;
    stored.SelectProfile(false, 0);
    EXPECT_EQ(stored.num("WindowWidth"), 1266) << by_exit;
    EXPECT_EQ(stored.num("WindowHeight"), 918) << by_exit;
  }
  clear_settings();
}

TEST(SimRqst, RequestsAnswerFromTheSettings) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  ASSERT_EQ(TSK_sch_running, 0);
  EXPECT_EQ(SIM_proc_rqst(0), 204u);
  EXPECT_EQ(SIM_proc_rqst(35), 0u);
  EXPECT_EQ(SIM_proc_rqst(99), 204u);
  uint32_t a8 = SIM_proc_rqst(8);
  std::string first = reinterpret_cast<const char*>(static_cast<uintptr_t>(a8));
  EXPECT_EQ(first, "./datacard1.img");
  uint32_t a9 = SIM_proc_rqst(9);
  EXPECT_EQ(a8, a9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(a9))),
            "./datacard2.img");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(SIM_proc_rqst(11)))), "./nonvol/unknown/");   // the airframe folder the empty base directory got
  struct {
    const char* type;
    uint32_t code;
  } models[] = {{"KVR90", 29}, {"KVR75_15", 47}, {"KVR75", 0}, {"kvr90", 0}, {"KVR71", 1}};
  for (const auto& m : models) {
    w.settings().set_text("CDUType", m.type);
    EXPECT_EQ(SIM_proc_rqst(16), m.code) << m.type;
  }
  EXPECT_EQ(SIM_proc_rqst(17), 1u);   // "DatacardIn" defaults to inserted
  EXPECT_EQ(SIM_file_size(6), -10);
  EXPECT_EQ(SIM_file_size(7), -10);
  EXPECT_EQ(SIM_hwm_gp_inp8(0xF0314001), 0);
  SIM_hwm_gp_outp8(0xF0314000, 0x5A);
  EXPECT_EQ(SIM_hwm_gp_inp8(0xF0314000), 0x5A);
  EXPECT_EQ(SIM_hwm_gp_inp8(0xF0314004), 0);
}

TEST(SimRqst, DataFilesAndTheArenaAreBounded) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  FILE* f = fopen("db.bin", "wb");
  fputs("0123456789", f);
  fclose(f);
  w.settings().set_text("JDBPathName", ".\\db.bin");
  char buf[8] = {};
  EXPECT_EQ(SIM_file_size(0), 10);
  EXPECT_EQ(SIM_file_read(0, buf, 4, 3), 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(SIM_file_read(0, buf, 4, 20), -16);
  EXPECT_EQ(SIM_file_read(1, buf, 4, 0), -10);   // no such basemap file
  // The arena hands out at most its 1024 bytes.
  sim_kernel_stop();
  void* a = SIM_malloc(0);
  ASSERT_NE(a, nullptr);
  int n = 0;
  while (SIM_malloc(100) && n < 100) ++n;
  EXPECT_LE(n, 10);
  EXPECT_EQ(SIM_malloc(2000), nullptr);
}

// Cells of the boot console in the window's picture that do not show the text in white on
// black as the console font draws it (row 0, from column 0).
int console_text_mismatches(const QImage& pic, const char* text) {
  int bad = 0;
  for (int i = 0; text[i]; ++i) {
    const uint8_t* g = hwm_console_glyph(static_cast<uint8_t>(text[i]));
    bool cell_ok = true;
    for (int y = 0; y < HWM_CNSL_CELL_H; ++y)
      for (int x = 0; x < HWM_CNSL_CELL_W; ++x) {
        uint32_t want = g[y * HWM_CNSL_CELL_W + x] == 1 ? 0xFFFFFFu : 0x000000u;
        QPoint p(GDI_SCR_X + i * HWM_CNSL_CELL_W + x, GDI_SCR_Y + y);
        if ((pic.pixel(p) & 0xFFFFFF) != want) cell_ok = false;
      }
    bad += !cell_ok;
  }
  return bad;
}

TEST(SimBoot, PowerKeyBootsAndAPowerCycleWaitsForTheNextPress) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(200);
  EXPECT_EQ(TSK_sch_running, 0);   // waits for the power key
  QPoint pwr = centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  click(w, pwr);
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 1; }));
  release(w, pwr);
  // The window's picture shows the boot console, in the console font, on the unit's screen.
  ASSERT_EQ(w.view()->size(), QSize(SIM_BEZEL_W, SIM_BEZEL_H));
  QImage pic;
  bool shown = pump_until([&] {
    pic = w.grab_client();
    return console_text_mismatches(pic, "Initializing System") == 0;
  });
  if (!shown) {
    test_tmp_dir tmp(test_tmp_dir::KEEP);
    std::string out = tmp.file("boot_console.png");
    pic.save(QString::fromStdString(out));
    ADD_FAILURE() << "the boot console does not show \"Initializing System\"; picture in " << out;
  }
  EXPECT_EQ(pic.pixel(QPoint(GDI_SCR_X + 600, GDI_SCR_Y + 400)) & 0xFFFFFF, 0u);   // the console's black
  EXPECT_NE(pic.pixel(QPoint(600, 870)) & 0xFFFFFF, 0u);                          // the bezel stays
  EXPECT_EQ(gdi_host_wnd(), w.handle());
  EXPECT_EQ(gdi_dev.dev, &w.device());
  struct {
    const char* name;
    off_t size;
  } files[] = {{"NOR_FLASH0", 0x80000}, {"NOR_FLASH1", 0x10000}, {"NOR_FLASH2", 0x50000}, {"eeprom0", 0x10000}};
  for (const auto& f : files) {
    struct stat st{};
    // In the folder of the airframe, the first (and only) one: "unknown".
    ASSERT_EQ(stat((std::string("nonvol/unknown/") + f.name).c_str(), &st), 0) << f.name;
    EXPECT_EQ(st.st_size, f.size) << f.name;
  }
  EXPECT_TRUE(hwm_simdev_is_open(0));
  EXPECT_FALSE(hwm_simdev_is_open(4));   // no card image
  // Key reads as the display manager makes them: the held key is released, then pressed again.
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int i = 0; i < 400 && TSK_sch_running; ++i) {
      HWM_pvg_read_keys(nullptr);
      SIM_sleep(10);
    }
    done = true;
  });
  pump_until([] { return hwm_pwr_key_state() == 2; });
  click(w, pwr);
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }));
  release(w, pwr);
  pump_until([&] { return done.load(); });
  reader.join();
  EXPECT_EQ(w.back_pixel(600, 400), 0x00000001u);
  // The host waits for the power key again and boots once more.
  QTest::qWait(100);
  EXPECT_EQ(TSK_sch_running, 0);
  click(w, pwr);
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 1; }));
  release(w, pwr);
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  EXPECT_EQ(gdi_dev.dev, nullptr);   // the kernel let go of the device at the close
}

// The power-down's request as the kernel makes it, from a thread of its own: its console message
// draws through the window, whose events run meanwhile.
bool request_power_down() {
  auto done = std::async(std::launch::async, [] { SIM_proc_rqst(1); });
  return pump_until([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}

// A power-down leaves its boot again to the thread the kernel starts for it. That thread can come
// late, after the window has closed and the next one waits for its own power key: it must not
// boot a second kernel beside that window's (two kernels registered their devices twice and
// crashed), nor set the host block up again under it.
TEST(SimBoot, APowerDownsBootAgainIsNeverTakenByALaterWindowsRun) {
  clear_settings();
  using std::chrono::seconds;
  {
    CSimulatorWnd first({"simhost"}, true);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(pump_until([] { return sim_awaiting_power_key(); }));
    ASSERT_TRUE(request_power_down());
    first.close();
  }
  CSimulatorWnd next({"simhost"}, true);
  next.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
  ASSERT_TRUE(pump_until([] { return sim_awaiting_power_key(); }));
  uint32_t* intf_before = reinterpret_cast<uint32_t*>(SIM_intf);
  auto late = std::async(std::launch::async, [] { SIM_boot(); });
  EXPECT_EQ(late.wait_for(seconds(10)), std::future_status::ready) << "the earlier run's boot again waits for a power key";
  EXPECT_EQ(reinterpret_cast<uint32_t*>(SIM_intf), intf_before);
  EXPECT_TRUE(sim_awaiting_power_key());   // the window's own boot still waits
  next.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

TEST(SimulatorWnd, ALostDeviceIsResetAtTheNextPaintAndTheBezelComesBack) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QImage before = w.grab_client().copy();
  {
    std::lock_guard<std::mutex> l(w.display_mutex());
    w.device().inject_lost(false);   // lost, and not yet resettable
  }
  w.view()->repaint();
  EXPECT_EQ(w.device().test_cooperative_level(), GFX_E_DEVICELOST);   // tried again at the next paint
  w.device().allow_reset();
  w.view()->repaint();
  EXPECT_EQ(w.device().test_cooperative_level(), GFX_OK);
  EXPECT_EQ(w.back_pixel(600, 400), 0x00000001u);   // the kernel display is not active: cleared
  QImage after = w.grab_client();
  EXPECT_EQ(after, before);
  w.close();
}

}  // namespace

// ---- the system start, as the console shows it ----

namespace {

using host_test::ConsoleText;
using host_test::set_setting;

}  // namespace

TEST(SimStart, PowerKeyRunsTheStartSequenceToTheProcessManagerAndAgainAfterTheHalt) {
  clear_settings();
  set_setting("TestMode", 1);   // an unconfigured unit takes the factory configuration
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  ConsoleText console(g_dir + "/console.txt");
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QPoint pwr = centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  // The start: the console's first line, the tasks started, the process manager's first
  // process, whose task library this system does not have: the loader halts the unit.
  const std::vector<std::string> boot = {"Initializing System", "Process 1 software error.\nReload software",
                                         "Shutting Down System"};
  size_t end = 0;
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }));
    // After a halt the host waits for the power key once the power-down has ended (it clears
    // the screen last); a press that comes sooner is let go and made again.
    ASSERT_TRUE(pump_until([&] { return w.back_pixel(600, 400) == 0x00000001u; }));
    QTest::qWait(200);
    bool booted = false;
    for (int tries = 0; tries < 40 && !booted; ++tries) {
      click(w, pwr);
      for (int i = 0; i < 100 && !booted; ++i) {
        QTest::qWait(10);
        booted = TSK_sch_running == 1;
      }
      release(w, pwr);
    }
    ASSERT_TRUE(booted);
    bool halted = false;
    for (int i = 0; i < 6 && !halted; ++i)
      halted = pump_until([&] { return console.in_order(boot, end) != std::string::npos && TSK_sch_running == 0; });
    ASSERT_TRUE(halted) << "running " << TSK_sch_running << "\n" << console.text().substr(end);
    end = console.in_order(boot, end);
  }
  w.close();
}
