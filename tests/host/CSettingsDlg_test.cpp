// The settings store and the "Settings" dialog, driven headless: defaults of an empty store,
// trainer values stored at the first start, names kept as spelled, the dialog's take-overs
// (path edits, the two host ports, the aviation database file, browse), the destination
// limit, OK and Cancel, and the queries of kernel threads served without the window thread.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "CSettingsDlgWnd.h"
#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_pcap.h"
#include "sim_rqst.h"

using namespace host_test;

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Env(1920, 1200));

template <class T>
T* ctl(CSettingsDlgWnd& d, int id) {
  return qobject_cast<T*>(d.control(id));
}

// A fresh store of the default profile, and the dialog over it opened as the window opens it.
class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    store_.emplace();
    store_->SelectProfile(false, 0);
  }
  CSettingsDlg& store() { return *store_; }
  CSettingsDlgWnd& open(bool show = true) {
    dlg_.emplace(*store_, nullptr);
    dlg_->OnInitDialog();
    if (show) dlg_->show();
    return *dlg_;
  }

 private:
  std::optional<CSettingsDlg> store_;
  std::optional<CSettingsDlgWnd> dlg_;
};

// The entries of a destination list: the fixed ones and those of the capture adapters.
struct dest_entries {
  int fixed = 0;
  std::vector<std::string> adapters;
};
dest_entries entries_of(QComboBox* c) {
  dest_entries e;
  for (int i = 0; i < c->count(); ++i) {
    std::string t = c->itemText(i).toStdString();
    if (t.rfind("pkap:", 0) == 0)
      e.adapters.push_back(t);
    else
      ++e.fixed;
  }
  return e;
}

TEST(SettingsStore, AnEmptyStoreGivesTheDefaults) {
  clear_settings();
  CSettingsDlg s;
  s.SelectProfile(false, 0);
  struct {
    const char* name;
    const char* text;
  } texts[] = {{"BmpPath", "./"},
               {"NonvolBasePath", "./nonvol/"},
               {"Nonvol Path", "./"},
               {"SimulationDataPath", "./"},
               {"CapturePathName", "./"},
               {"ApDiagPathName", "./apt_dia.bin"},
               {"BasemapPathName", "./basemap.bin"},
               {"DatacardPathName", "./datacard1.img"},
               {"DatacardPathName2", "./datacard2.img"},
               {"JDBPathName", "./americas.bin"},
               {"ODBPathName", "./obstacle.odb"},
               {"ADBPathName", "./terrain.adb"},
               {"TDBPathName", "./terrain.tdb"},
               {"port1", "NONE"},
               {"ehtrport4", "NONE"},
               {"CDUType", "KVR75"}};
  for (const auto& t : texts) EXPECT_EQ(s.text(t.name).toStdString(), t.text) << t.name;
  struct {
    const char* name;
    int v;
  } nums[] = {{"DatacardIn", 1}, {"DatacardIn2", 1}, {"ConfigModule", 1}, {"Enable Sound", 1},
              {"DemoMode", 0},   {"Sys_ID_3", 0},    {"ADBCycle", 0},     {"WindowWidth", 0}};
  for (const auto& n : nums) EXPECT_EQ(s.num(n.name), n.v) << n.name;
  // Reading writes nothing.
  EXPECT_FALSE(QFile::exists(settings_file()));
}

TEST(SettingsStore, TrainerValuesAreStoredAtTheFirstStartUnderTheirOwnNames) {
  clear_settings();
  {
    CSettingsDlg s;
    s.SelectProfile(true, 2);
  }
  QString file = settings_text();
  EXPECT_TRUE(file.contains("[Trainer Settings\\MFD]")) << file.toStdString();
  EXPECT_TRUE(file.contains("\nNonvol Path=./\n"));
  EXPECT_TRUE(file.contains("\nEnable Sound=1\n"));
  EXPECT_TRUE(file.contains("\nNonvolBasePath=./MFDnonvol/\n"));
  CSettingsDlg again;
  again.SelectProfile(false, 2);   // another section: still the defaults
  EXPECT_EQ(again.text("NonvolBasePath").toStdString(), "./nonvol/");
  CSettingsDlg t;
  t.LoadSettings();
  t.SelectProfile(true, 2);
  struct {
    const char* name;
    const char* text;
  } want[] = {{"DatacardPathName", "./datacard1.img"}, {"DatacardPathName2", "./charts.img"}, {"port1", "ETHR1"},
              {"port2", "NONE"}, {"ethrport1", "localhost"}, {"CDUType", "KVR71"}, {"JDBPathName", "./worldwide.bin"}};
  for (const auto& w : want) EXPECT_EQ(t.text(w.name).toStdString(), w.text) << w.name;
  EXPECT_EQ(t.num("Sys_ID_3"), 1);
  EXPECT_EQ(t.num("SwapPorts1"), 1);
  EXPECT_EQ(t.num("ConfigModule"), 0);
  EXPECT_EQ(t.num("DemoMode"), 1);
  clear_settings();
}

TEST(SettingsStore, ValuesSurviveARestart) {
  clear_settings();
  {
    CSettingsDlg s;
    s.SelectProfile(false, 1);
    s.set_text("Nonvol Path", "Cessna=172");
    s.set_text("CapturePathName", "C:\\caps\\");
    s.set_num("Enable Sound", 0);
    s.SaveSettings();
  }
  CSettingsDlg s;
  s.SelectProfile(false, 1);
  EXPECT_EQ(s.text("Nonvol Path").toStdString(), "Cessna=172");
  EXPECT_EQ(s.text("CapturePathName").toStdString(), "C:/caps/");
  EXPECT_EQ(s.num("Enable Sound"), 0);
  clear_settings();
}

// Settings stored by the Windows trainer: their paths read in this system's form, and the two
// card paths it gave by default (a raw drive and a folder of another machine) as this
// system's card files.
TEST(SettingsStore, StoredWindowsPathsReadInThisSystemsForm) {
  clear_settings();
  {
    QSettings f(CSettingsDlg::file_format(), QSettings::UserScope, "TAVRIK International", "simhost");
    f.beginGroup("Simulator Settings/Default");
    const char* const STORED[][2] = {{"NonvolBasePath", ".\\nonvol\\"},
                                     {"BasemapPathName", ".\\maps\\basemap.bin"},
                                     {"DatacardPathName", "\\\\.\\K:"},
                                     {"DatacardPathName2", "D:\\KVR70\\db\\Charts\\Jepp_Rirarariv\\rirarariv_card.img"},
                                     {"CapturePathName", ".\\"},
                                     {"port1", "COM1"}};
    for (const auto& v : STORED) f.setValue(v[0], v[1]);
  }
  CSettingsDlg s;
  s.SelectProfile(false, 0);
  const char* const WANT[][2] = {{"NonvolBasePath", "./nonvol/"},
                                 {"BasemapPathName", "./maps/basemap.bin"},
                                 {"DatacardPathName", "./datacard1.img"},
                                 {"DatacardPathName2", "./datacard2.img"},
                                 {"CapturePathName", "./"},
                                 {"port1", "COM1"}};
  for (const auto& w : WANT) EXPECT_EQ(s.text(w[0]).toStdString(), w[1]) << w[0];
  // The kernel's nonvolatile folder is joined in the same form.
  CSimulatorWnd wnd({"simhost"}, false);
  char buf[64];
  sim_text_item(10, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "./nonvol/" + wnd.airframes()[0].toStdString() + "/");
  clear_settings();
}

TEST(SettingsStore, KernelThreadsAreAnsweredWhileTheWindowThreadIsBusy) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.settings().set_text("JDBPathName", ".\\db.bin");
  std::atomic<int> done{0};
  std::string text;
  int32_t card = -1;
  // The window thread does not run its events meanwhile: the answers come from the store.
  std::thread t([&] {
    char buf[64];
    sim_text_item(4, buf, sizeof buf);
    text = buf;
    card = sim_num_item(1);
    done = 1;
  });
  for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(done.load(), 1);
  t.join();
  EXPECT_EQ(text, ".\\db.bin");
  EXPECT_EQ(card, 1);
}

TEST_F(SettingsDialog, OpensWithTheStoredValuesAndCancelKeepsNothingStored) {
  CSettingsDlg& s = store();
  {
    CSettingsDlgWnd d(s, nullptr);
    d.OnInitDialog();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    save_picture(&d, "settings_dialog");
    EXPECT_EQ(ctl<QLineEdit>(d, 1014)->text().toStdString(), "./americas.bin");
    EXPECT_EQ(ctl<QComboBox>(d, 1046)->currentText().toStdString(), "KVR75");
    EXPECT_EQ(ctl<QComboBox>(d, 1046)->count(), 19);
    EXPECT_EQ(entries_of(ctl<QComboBox>(d, 1029)).fixed, 9);
    EXPECT_EQ(entries_of(ctl<QComboBox>(d, 1067)).fixed, 6);
    EXPECT_TRUE(ctl<QCheckBox>(d, 1018)->isChecked());
    // Leaving an edited path takes it over; Cancel then stores nothing.
    QLineEdit* basemap = ctl<QLineEdit>(d, 1011);
    basemap->setFocus();
    basemap->setText(".\\other.bin");
    ctl<QLineEdit>(d, 1016)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.text("BasemapPathName").toStdString(), ".\\other.bin");
    ctl<QPushButton>(d, 2)->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(s.text("BasemapPathName").toStdString(), ".\\other.bin");   // the kernel still sees it
  EXPECT_FALSE(QFile::exists(settings_file()));
  CSettingsDlgWnd d(s, nullptr);
  d.OnInitDialog();   // re-read: the edit is gone
  EXPECT_EQ(ctl<QLineEdit>(d, 1011)->text().toStdString(), "./basemap.bin");
  EXPECT_EQ(s.text("BasemapPathName").toStdString(), "./basemap.bin");
}

// Every capture adapter the library finds (at most ten) follows the fixed entries of all four
// destinations as "pkap:<address>:<adapter>:<description>"; without the library there are none.
TEST_F(SettingsDialog, TheDestinationsListTheCaptureAdapters) {
  CSettingsDlgWnd& d = open(false);
  sim_adapter_rec recs[10];
  int32_t n = sim_pcap_adapters(recs, 10);
  RecordProperty("adapters", n);
  const int fixed[4] = {9, 7, 6, 6};
  const int ids[4] = {1029, 1030, 1031, 1067};
  std::vector<std::string> first;
  for (int i = 0; i < 4; ++i) {
    QComboBox* c = ctl<QComboBox>(d, ids[i]);
    ASSERT_NE(c, nullptr) << ids[i];
    dest_entries e = entries_of(c);
    EXPECT_EQ(e.fixed, fixed[i]) << ids[i];
    ASSERT_EQ(static_cast<int32_t>(e.adapters.size()), n) << ids[i];
    if (i == 0) first = e.adapters;
    EXPECT_EQ(e.adapters, first) << ids[i];
  }
  for (int32_t a = 0; a < n; ++a) {
    EXPECT_EQ(first[a], std::string("pkap:") + recs[a].ip4 + ":" + recs[a].name + ":" + recs[a].desc);
    EXPECT_EQ(first[a].rfind(std::string("pkap:") + recs[a].ip4 + ":\\Device\\NPF_", 0), 0u) << first[a];
  }
}

TEST_F(SettingsDialog, OkStoresEveryControlUnderItsOwnName) {
  CSettingsDlgWnd& d = open();
  // The ETHR4 boxes are their own, apart from ETHR3's.
  ctl<QCheckBox>(d, 1066)->setChecked(true);
  ctl<QCheckBox>(d, 1068)->setChecked(true);
  ctl<QCheckBox>(d, 1037)->setChecked(true);
  ctl<QComboBox>(d, 1046)->setCurrentText("KVR90");
  ctl<QComboBox>(d, 1031)->setCurrentText("my.host:4000");
  ctl<QPushButton>(d, 1)->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  CSettingsDlg r;
  r.SelectProfile(false, 0);
  EXPECT_EQ(r.num("EnblEthrPort4Logging"), 1);
  EXPECT_EQ(r.num("SwapPorts4"), 1);
  EXPECT_EQ(r.num("EnblEthrPort3Logging"), 0);
  EXPECT_EQ(r.num("SwapPorts3"), 0);
  EXPECT_EQ(r.num("DemoMode"), 1);
  EXPECT_EQ(r.text("CDUType").toStdString(), "KVR90");
  EXPECT_EQ(r.text("ehtrport3").toStdString(), "my.host:4000");
  clear_settings();
}

TEST_F(SettingsDialog, TheTwoHostPortsNeverNameTheSamePort) {
  CSettingsDlg& s = store();
  CSettingsDlgWnd& d = open();
  QComboBox* p1 = ctl<QComboBox>(d, 1001);
  QComboBox* p2 = ctl<QComboBox>(d, 1002);
  auto choose = [](QComboBox* c, const char* text) {
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
  };
  struct {
    QComboBox* box;
    const char* choice;
    const char* port1;
    const char* port2;
  } steps[] = {
      {p2, "COM2", "NONE", "COM2"},  {p1, "COM2", "NONE", "COM2"},   // refused, no message
      {p1, "ETHR1", "ETHR1", "COM2"}, {p2, "ETHR1", "ETHR1", "COM2"}, {p2, "NONE", "ETHR1", "NONE"},
      {p1, "NONE", "NONE", "NONE"},   // both NONE is allowed
  };
  for (const auto& st : steps) {
    choose(st.box, st.choice);
    EXPECT_EQ(s.text("port1").toStdString(), st.port1) << st.choice;
    EXPECT_EQ(s.text("port2").toStdString(), st.port2) << st.choice;
    EXPECT_EQ(p1->currentText().toStdString(), st.port1);
    EXPECT_EQ(p2->currentText().toStdString(), st.port2);
  }
  EXPECT_EQ(d.findChild<QMessageBox*>(), nullptr);
}

TEST_F(SettingsDialog, ADestinationOf201CharactersIsRefusedAndNothingTakenOver) {
  CSettingsDlg& s = store();
  CSettingsDlgWnd& d = open();
  ctl<QCheckBox>(d, 1037)->setChecked(true);
  ctl<QComboBox>(d, 1030)->setCurrentText(QString(201, 'a'));
  ctl<QPushButton>(d, 1)->click();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.isVisible());
  auto* box = d.findChild<QMessageBox*>("too_long");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("200"));
  save_picture(box, "settings_destination_too_long");
  box->accept();
  EXPECT_EQ(s.num("DemoMode"), 0);
  EXPECT_EQ(s.text("ethrport2").toStdString(), "NONE");
  EXPECT_FALSE(QFile::exists(settings_file()));
  // 200 characters are taken.
  ctl<QComboBox>(d, 1030)->setCurrentText(QString(200, 'a'));
  ctl<QPushButton>(d, 1)->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(s.text("ethrport2").size(), 200);
  EXPECT_EQ(s.num("DemoMode"), 1);
  clear_settings();
}

TEST_F(SettingsDialog, TheDatabaseFileDecidesTheForcedCycle) {
  CSettingsDlg& s = store();
  CSettingsDlgWnd& d = open();
  QLineEdit* jdb = ctl<QLineEdit>(d, 1014);
  QCheckBox* cycle = ctl<QCheckBox>(d, 1065);
  jdb->setFocus();
  jdb->selectAll();
  QTest::keyClick(jdb, Qt::Key_Delete);
  EXPECT_FALSE(cycle->isChecked());
  EXPECT_EQ(s.num("ADBCycle"), 0);
  EXPECT_FALSE(s.JDBChanged);
  QTest::keyClicks(jdb, "x.bin");
  EXPECT_TRUE(cycle->isChecked());
  EXPECT_EQ(s.num("ADBCycle"), 1);
  EXPECT_TRUE(s.JDBChanged);
  EXPECT_EQ(s.text("JDBPathName").toStdString(), "x.bin");
}

// The dialog shows this system's defaults, and no label names a Windows drive.
TEST_F(SettingsDialog, ShowsThisSystemsPathsAndLabels) {
  CSettingsDlgWnd& d = open();
  EXPECT_EQ(ctl<QLineEdit>(d, 1012)->text().toStdString(), "./datacard1.img");
  EXPECT_EQ(ctl<QLineEdit>(d, 1017)->text().toStdString(), "./datacard2.img");
  EXPECT_EQ(ctl<QLineEdit>(d, 1007)->text().toStdString(), "./nonvol/");
  bool top_card = false;
  for (QLabel* l : d.findChildren<QLabel*>()) {
    EXPECT_FALSE(l->text().contains('\\')) << l->text().toStdString();
    EXPECT_FALSE(l->text().contains(':')) << l->text().toStdString();
    top_card |= l->text() == "Datacard File ( top )";
  }
  EXPECT_TRUE(top_card);
}

TEST_F(SettingsDialog, BrowseAsksForTheRightFileAndStoresFolderOrFile) {
  struct {
    int button;
    const char* current;
    const char* initial;
    const char* title;
    const char* chosen;
    const char* stored;
  } cases[] = {
      {1008, ".\\nonvol\\", ".\\nonvol\\*.*", "Please select a file in your nonvol directory.", "C:\\sim\\nonvol\\a.dat",
       "C:\\sim\\nonvol\\"},
      {1005, ".\\", ".\\*.*", "Please select a file in your bitmap directory.", "/home/p/bmp/x.bmp", "/home/p/bmp/"},
      {1010, ".\\terrain.tdb", ".\\*.tdb", "Please select a file in your TDB directory.", "/d/t.tdb", "/d/t.tdb"},
      {1025, "C:\\db\\o.odb", "C:\\db\\*.odb", "Please select a file in your ODB directory.", "/d/o.odb", "/d/o.odb"},
      {1009, ".\\", ".\\*.*", "Please select a file in your basemap directory.", "/b.bin", "/b.bin"},
      {1020, "cap", "*.*", "Please select a file in your directory.", "/c/cap.bmp", "/c/cap.bmp"},
  };
  for (const auto& c : cases) {
    settings_browse_req r = CSettingsDlgWnd::browse_request(c.button, c.current);
    EXPECT_EQ(r.initial.toStdString(), c.initial) << c.button;
    EXPECT_EQ(r.title.toStdString(), c.title) << c.button;
    EXPECT_EQ(CSettingsDlgWnd::browse_value(c.button, c.chosen).toStdString(), c.stored) << c.button;
  }
  EXPECT_TRUE(CSettingsDlgWnd::browse_request(1027, "").filter.startsWith("ADB Files (*.adb)"));
  EXPECT_EQ(CSettingsDlgWnd::browse_request(1008, QString(300, 'x')).initial.size(), 260);

  // Through the dialog: a cancelled browse changes nothing; a chosen JDB file also forces the
  // cycle.
  CSettingsDlg& s = store();
  CSettingsDlgWnd& d = open(false);
  QString answer;
  d.choose_file = [&](const settings_browse_req&) { return answer; };
  ctl<QPushButton>(d, 1008)->click();
  EXPECT_EQ(s.text("NonvolBasePath").toStdString(), "./nonvol/");
  answer = "/srv/nonvol/a.dat";
  ctl<QPushButton>(d, 1008)->click();
  EXPECT_EQ(s.text("NonvolBasePath").toStdString(), "/srv/nonvol/");
  EXPECT_EQ(ctl<QLineEdit>(d, 1007)->text().toStdString(), "/srv/nonvol/");
  answer = "/srv/db/world.bin";
  ctl<QPushButton>(d, 1015)->click();
  EXPECT_EQ(s.text("JDBPathName").toStdString(), "/srv/db/world.bin");
  EXPECT_EQ(s.num("ADBCycle"), 1);
  EXPECT_TRUE(ctl<QCheckBox>(d, 1065)->isChecked());
}

}  // namespace

#if defined(DEMO_SETTINGS) && defined(DEMO_DIR)
// The demo folder's first settings (what run.sh stores there when it has none): every file that
// the dialog lists is one that the demo folder holds, and a data card is inserted only when its
// image is there; the unit is multi-function display 1.
TEST(SettingsStore, TheDemoFoldersFirstSettingsNameOnlyItsOwnFiles) {
  clear_settings();
  QDir().mkpath(QFileInfo(settings_file()).path());
  ASSERT_TRUE(QFile::copy(DEMO_SETTINGS, settings_file()));
  CSettingsDlg s;
  s.SelectProfile(false, 0);
  EXPECT_EQ(s.num("Sys_ID_3"), 1);
  CSettingsDlgWnd d(s, nullptr);
  d.OnInitDialog();
  const QDir demo(DEMO_DIR);
  const struct {
    int edit;
    int inserted;   // its "Inserted" checkbox, 0 for none
  } files[] = {{1011, 0}, {1014, 0}, {1016, 0}, {1026, 0}, {1024, 0}, {1028, 0}, {1012, 1018}, {1017, 1023}};
  int named = 0;
  for (const auto& f : files) {
    const QString path = ctl<QLineEdit>(d, f.edit)->text();
    SCOPED_TRACE(path.toStdString());
    const bool there = !path.isEmpty() && QFileInfo(demo.filePath(path)).isFile();
    EXPECT_TRUE(path.isEmpty() || there) << "edit " << f.edit << " names a file the demo folder lacks";
    if (f.inserted) {
      EXPECT_EQ(ctl<QCheckBox>(d, f.inserted)->isChecked(), there) << "checkbox " << f.inserted;
    }
    named += there;
  }
  // The basemap and the top data card, which the demo folder holds.
  EXPECT_EQ(named, 2);
}
#endif
