// The menus and commands of the main window: the airframe list from the nonvolatile base
// directory, the check and enable states before and after the kernel's first display lock,
// the setting toggles, the popup menu, the trainer's menus, the about box, the default size
// and the screen capture (checked with ImageMagick).
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "CAboutDlg.h"
#include "CSimulateFailsDlg.h"
#include "CSimulatorWnd.h"
#include "test_tmp_dir.h"
#include "host_test_env.h"
#include "sim_rqst.h"

using namespace host_test;

namespace {

// Key rectangles are in the coordinates of the full 1266 x 902 picture, so the result is a valid
// mouse position only while the view is shown at that size; a scaled view needs the point scaled
// too.
QPoint centre(const sim_rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Paths are relative to the working directory. The whole tree is deleted first, and an empty list
// makes nothing, so afterwards there is no nonvol directory at all.
void fresh_nonvol(std::initializer_list<const char*> folders) {
  QDir("nonvol").removeRecursively();
  for (const char* f : folders) QDir().mkpath(QString("nonvol/") + f);
}

TEST(Airframes, FoldersOfTheBaseDirectoryInCaseBlindOrder) {
  fresh_nonvol({});
  QStringList names;
  // With no base directory the call still succeeds: it makes a folder named "unknown" and lists
  // it, so the list is not left empty.
  ASSERT_TRUE(sim_list_airframes(".\\nonvol\\", &names));
  EXPECT_EQ(names, QStringList{"unknown"});
  EXPECT_TRUE(QFileInfo("nonvol/unknown").isDir());
  // A missing base is made.
  QDir("made").removeRecursively();
  ASSERT_TRUE(sim_list_airframes(".\\made\\base\\", &names));
  EXPECT_TRUE(QFileInfo("made/base/unknown").isDir());
  // A base that is a file is no installation.
  QFile("plain").open(QIODevice::WriteOnly);
  EXPECT_FALSE(sim_list_airframes(".\\plain", &names));
  // Alpha and alpha are two folders, which needs a case-sensitive file system. Their order between
  // themselves is left open, hence the toLower() below. C172 after beta shows the case-blind sort,
  // since plain byte order would put the capital C first.
  fresh_nonvol({"beta", "Alpha", "alpha", "C172"});
  QFile("nonvol/notes.txt").open(QIODevice::WriteOnly);   // files are no airframes
  ASSERT_TRUE(sim_list_airframes(".\\nonvol\\", &names));
  ASSERT_EQ(names.size(), 4);
  EXPECT_EQ(names[0].toLower(), "alpha");
  EXPECT_EQ(names[1].toLower(), "alpha");
  EXPECT_EQ(names[2], "beta");
  EXPECT_EQ(names[3], "C172");
}

TEST(Airframes, TheMenuChecksTheStoredAirframeOrTheFirstAndSelectsAnother) {
  clear_settings();
  // The names are given in reverse order, so the indexes used below must come from the sorted
  // list.
  fresh_nonvol({"b-sport", "a-trainer"});
  {
    // The stored name must be in place before the window is built, because the constructor makes
    // the choice. It matches no folder, which forces the fall back to the first airframe.
    CSettingsDlg s;
    s.SelectProfile(false, 0);
    s.set_text("Nonvol Path", "gone");
    s.SaveSettings();
  }
  CSimulatorWnd w({"simhost"}, false);
  ASSERT_EQ(w.airframes(), (QStringList{"a-trainer", "b-sport"}));
  QList<QAction*> items = w.airframe_menu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());
  // A new settings object for each call reads what was really stored, not a copy held by the
  // window.
  auto stored = [] {
    CSettingsDlg r;
    r.SelectProfile(false, 0);
    return r.text("Nonvol Path").toStdString();
  };
  // The fallback is written back too, so the missing name "gone" does not survive the start.
  EXPECT_EQ(stored(), "a-trainer");
  // Commands count up with the list index: with two airframes 4001 is index 1, b-sport, and 4002
  // below would be index 2, one past the end, which must leave the setting alone.
  w.command(4001);
  EXPECT_EQ(stored(), "b-sport");
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked());
  char buf[64];
  sim_text_item(10, buf, sizeof buf);
  // The kernel's text item follows the selection at once, as base directory plus airframe, with
  // forward slashes and a closing slash.
  EXPECT_STREQ(buf, "./nonvol/b-sport/");
  w.command(4002);   // no such airframe
  EXPECT_EQ(stored(), "b-sport");
  fresh_nonvol({});
}

TEST(Menus, TheFirstDisplayLockGreysTheAirframesAndThePowerUpAndEnablesTheFailures) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  QAction* airframe = w.airframe_menu()->menuAction();
  EXPECT_TRUE(airframe->isEnabled());
  EXPECT_TRUE(w.menu_action(32770)->isEnabled());
  EXPECT_FALSE(w.menu_action(32802)->isEnabled());
  EXPECT_FALSE(w.popup_action(32802)->isEnabled());
  // Before a run the failures command hands nothing to the request task.
  w.command(32802);
  sim_rqst_serve_handed_work();
  // Runs any show request that might be queued, so that the hidden dialog below is a real result
  // and not just a late one.
  QApplication::processEvents();
  EXPECT_FALSE(w.fails_dlg()->isVisible());
  w.send(SIM_WM_LOCK, 0, 0);
  w.send(SIM_WM_UNLOCK, 0, 0);
  EXPECT_FALSE(airframe->isEnabled());
  // A running unit is not powered up again.
  EXPECT_FALSE(w.menu_action(32770)->isEnabled());
  EXPECT_TRUE(w.menu_action(32802)->isEnabled());
  EXPECT_TRUE(w.popup_action(32802)->isEnabled());
  // A power cycle makes the airframes selectable and the power-up possible again.
  w.send(SIM_WM_POWER2, 0, 0);
  EXPECT_TRUE(airframe->isEnabled());
  EXPECT_TRUE(w.menu_action(32770)->isEnabled());
  EXPECT_FALSE(w.menu_action(32802)->isEnabled());
}

TEST(Menus, TogglesChangeAndStoreTheSettingsAndTheirChecks) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  auto stored = [](const char* name) {
    CSettingsDlg r;
    r.SelectProfile(false, 0);
    return r.num(name);
  };
  EXPECT_TRUE(w.menu_action(32784)->isChecked());
  EXPECT_TRUE(w.menu_action(32803)->isChecked());
  struct {
    int cmd;
    int id1, id2, id3;
    // Each row is a command, the three stored IDs it must leave and the one mode item then
    // checked. 32788 sets only the third ID, 32786 only the first, and 32784 clears them all. The
    // repeated last row shows that choosing the active mode again does not toggle it off.
    int checked;
  } ids[] = {{32788, 0, 0, 1, 32788}, {32786, 1, 0, 0, 32786}, {32784, 0, 0, 0, 32784}, {32784, 0, 0, 0, 32784}};
  for (const auto& c : ids) {
    w.command(c.cmd);
    EXPECT_EQ(stored("Sys_ID_1"), c.id1) << c.cmd;
    EXPECT_EQ(stored("Sys_ID_2"), c.id2) << c.cmd;
    EXPECT_EQ(stored("Sys_ID_3"), c.id3) << c.cmd;
    for (int m : {32784, 32788, 32786}) {
      EXPECT_EQ(w.menu_action(m)->isChecked(), m == c.checked) << c.cmd << " " << m;
      EXPECT_EQ(w.popup_action(m)->isChecked(), m == c.checked) << c.cmd << " " << m;
    }
  }
  struct {
    int cmd;
    const char* name;
  } toggles[] = {{32792, "ReversionaryMode1"}, {32794, "ReversionaryMode2"}, {32803, "Enable Sound"}};
  for (const auto& t : toggles) {
    // The settings are 0 or 1, so 1 - before is the opposite value whatever the default is. The
    // second command brings the old value back, which leaves each setting as it was found.
    int before = stored(t.name);
    w.command(t.cmd);
    EXPECT_EQ(stored(t.name), 1 - before) << t.name;
    EXPECT_EQ(w.menu_action(t.cmd)->isChecked(), stored(t.name) == 1) << t.name;
    w.command(t.cmd);
    EXPECT_EQ(stored(t.name), before) << t.name;
  }
  // Pause is not stored; the kernel reads it as item 24.
  w.command(32796);
  EXPECT_EQ(sim_num_item(24), 1);
  EXPECT_TRUE(w.menu_action(32796)->isChecked());
  w.command(32796);
  EXPECT_EQ(sim_num_item(24), 0);
}

TEST(Menus, RightClickBesideTheKeysOpensThePopupAndOnAKeyPressesIt) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mousePress(w.view(), Qt::RightButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  EXPECT_FALSE(w.popup_menu()->isVisible());
  // The 24 hex digits are 96 key bits; row 18 of the key table shows as the lowest one. The right
  // button presses the key just as the left one would, and no popup opens.
  EXPECT_EQ(w.pane(2)->text().toStdString(), "key: 0x000000000000000000000001");
  // The key has to be let go before the next press, or it would still be held while the popup is
  // tested.
  QTest::mouseRelease(w.view(), Qt::RightButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  QTest::mousePress(w.view(), Qt::RightButton, Qt::NoModifier, QPoint(600, 400));
  EXPECT_TRUE(pump_until([&] { return w.popup_menu()->isVisible(); }));
  save_picture(w.popup_menu(), "popup_menu");
  w.popup_menu()->hide();
}

// Separators become "---", so comparing two lists checks grouping and order as well as the item
// texts.
QStringList texts(QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions()) out << (a->isSeparator() ? "---" : a->text());
  return out;
}

TEST(Menus, EachModeHasItsMenus) {
  clear_settings();
  {
    CSimulatorWnd w({"simhost"}, false);
    QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[1]->text().toStdString(), "&Options");
    // No prediction tool beside the trainer: no route-file item.
    EXPECT_EQ(w.menu_action(32799), nullptr);
    EXPECT_TRUE(texts(bar[1]->menu()).contains("Simulation Se&ttings..."));
    EXPECT_EQ(texts(w.popup_menu()).size(), 10);
  }
  // Empty marker files are enough, as only their presence counts. They must exist before the
  // window is built, since the menus are made in its constructor.
  QFile("trainermode").open(QIODevice::WriteOnly);
  QFile sat("satplan");
  sat.open(QIODevice::WriteOnly);
  sat.close();
  {
    CSimulatorWnd w({"simhost", "-pfd"}, false);
    QList<QAction*> bar = w.menuBar()->actions();
    EXPECT_EQ(texts(bar[1]->menu()),
              (QStringList{"Screen &Capture\tCtrl+S", "---", "&Reversionary Mode", "&PFD Mode", "&MFD Mode", "---",
                           "Simulate &Failures...", "P&ause", "---", "&Joystick Axis Configuration...",
                           "&Integriplan Program", "Enable Sound"}));
    EXPECT_EQ(texts(bar[3]->menu()), (QStringList{"&Orlenta Trainer Help...", "&About..."}));
    EXPECT_EQ(texts(w.popup_menu()), (QStringList{"&Reversionary Mode", "---", "Simulate &Failures...", "P&ause"}));
    EXPECT_NE(w.menu_action(32799), nullptr);
  }
  // The markers would turn windows of later tests into trainers, so they go once this window is
  // destroyed.
  QFile::remove("trainermode");
  QFile::remove("satplan");
}

// A tool found only on the PATH gives the route-file item too.
TEST(Menus, AToolOnlyOnThePathGivesTheRouteFileItem) {
  clear_settings();
  test_tmp_dir tmp;
  QFile tool(QString::fromStdString(tmp.file("satplan")));
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  tool.close();
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  // The new directory goes last, so programs already found on the path keep their precedence.
  setenv("PATH", (old_path + ":" + tmp.path()).c_str(), 1);
  {
    CSimulatorWnd w({"simhost"}, false);
    EXPECT_NE(w.menu_action(32799), nullptr);
    EXPECT_TRUE(texts(w.menuBar()->actions()[1]->menu()).contains("&Integriplan Program"));
  }
  setenv("PATH", old_path.c_str(), 1);
}

// A highlighted menu item shows its status prompt in the message pane (a blank for most); the
// position, key and knob panes stay in view.
TEST(Menus, AHighlightedItemShowsItsStatusPromptAndThePanesStay) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QAction* mfd = w.menu_action(32788);
  ASSERT_NE(mfd, nullptr);
  // Sends the status tip event that hovering over the item would cause, so no menu has to be
  // opened.
  mfd->showStatusText(&w);
  EXPECT_EQ(w.statusBar()->currentMessage().toStdString(), "Activate MFD Mode");
  auto* key = w.findChild<QLabel*>("pane2");
  ASSERT_NE(key, nullptr);
  // A temporary message hides the ordinary widgets of a QStatusBar but not the permanent ones, so
  // this fails if the pane is added with addWidget.
  EXPECT_TRUE(key->isVisible());
  QAction* pause = w.menu_action(32796);
  ASSERT_NE(pause, nullptr);
  pause->showStatusText(&w);
  EXPECT_EQ(w.statusBar()->currentMessage().toStdString(), " ");
  EXPECT_TRUE(key->isVisible());
}

TEST(Menus, AboutBoxAndDefaultSize) {
  for (bool trainer : {false, true}) {
    CAboutDlg about(trainer, nullptr);
    EXPECT_EQ(about.windowTitle().toStdString(), trainer ? "Orlenta Trainer" : "Orlenta Simulator");
    EXPECT_EQ(about.findChild<QLabel*>("c1059")->text().toStdString(),
              trainer ? "Orlenta (tm) Trainer, version 8.20au" : "Orlenta (tm) Simulator, version 8.20au");
    if (!trainer) {
      about.show();
      save_picture(&about, "about_box");
    }
  }
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.resize(700, 520);
  // The view must really have shrunk first; otherwise the size check after the command could pass
  // without the command doing anything.
  EXPECT_TRUE(pump_until([&] { return w.view()->width() < 800; }));
  w.command(32878);
  // This is the picture's full size, so the test needs a screen that can hold it; on a smaller one
  // the default size is scaled down.
  EXPECT_TRUE(pump_until([&] { return w.view()->size() == QSize(1266, 902); }));
}

TEST(ScreenCapture, TakesTheFirstFreeNameAndWritesTheWholePicture) {
  clear_settings();
  // Taking 000 and 002 leaves a gap: the first capture must fill 001 and the next must step over
  // 002 to 003.
  for (const char* n : {"screenshot000.bmp", "screenshot002.bmp"}) QFile(n).open(QIODevice::WriteOnly);
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QFileInfo::exists("screenshot001.bmp"));
  // Still empty, so the capture did not overwrite an existing file.
  EXPECT_EQ(QFileInfo("screenshot002.bmp").size(), 0);
  FILE* p = popen("identify -format '%m %w %h' screenshot001.bmp 2>&1", "r");
  ASSERT_TRUE(p);
  // Zeroed so that a tool that prints nothing gives an empty string and a clear mismatch. The
  // format has no newline, so the text can be compared whole.
  char out[128] = {};
  fgets(out, sizeof out, p);
  pclose(p);
  EXPECT_STREQ(out, "BMP3 1266 902") << out;
  EXPECT_EQ(w.screen_capture().toStdString(), "screenshot003.bmp");
  // Left behind, these files would shift the first free number in the next run.
  for (const char* n : {"screenshot000.bmp", "screenshot001.bmp", "screenshot002.bmp", "screenshot003.bmp"})
    QFile::remove(n);
}

}  // namespace
