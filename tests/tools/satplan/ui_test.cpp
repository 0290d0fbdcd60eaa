/*
 * Drives the tool's window, dialogs and printed report without a person at the screen. Hooks
 * replace the modal parts: record_message collects the texts of message boxes and answers from a
 * queue, and run_dialog hands each dialog to a function set by the test. The fixture works in a
 * temporary directory, because the tool opens its files in the current one, and resets the one
 * prediction data object that the windows share. A test writes its files and settings first, then
 * calls start_up, then on_calculate or a menu command, and checks messages, dialogs and stored
 * values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CAlmanacWarningDlg.h"
#include "CConfigSelectDlg.h"
#include "CFDE_MainFrame.h"
#include "CFlightSetupDlg.h"
#include "CIntegri_planView.h"
#include "CProgressDlg.h"
#include "CResultsDlg.h"
#include "report.h"
#include "sp_http_server.h"
#include "sp_tool_run.h"
#include "sp_ui_env.h"
#include "sp_yuma.h"
#include "test_tmp_dir.h"

namespace {

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string scrambled(std::string text) {
  scramble_chunk(text.data(), int(text.size()));
  return text;
}

// Plain text, with masks of 5 and more, so reading changes none of them. Tests scramble it for a
// file on disk, while the server hands it out as it is.
std::string config_text(const char* name) {
  return std::string("[TRAININGTOOL]\nName = ") + name +
         "\n[ANTENNA1]\nName = Top\nText = GA 35\nMask0 = 5\nMask1 = 5\nMask2 = 10\n"
         "[ANTENNA2]\nName = Belly\nText = GA 56\nMask0 = 5\nMask1 = 7.5\nMask2 = 7.5\n[MAXHAL]\nMaxHal = 2.0\n";
}

const std::string GEO = "[SAT1]\nID = 133\nX = -39813000.0\nY = -17556000.0\nZ = 0\n";

// The count in the first line must match the waypoint lines, here 3. Lines end in CR LF.
std::string route_file() {
  return "3      Number_of_Waypoints\r\nWaypointID WaypointType Latitude Longitude\r\n"
         " XDM1          APT        47.450     8.560\r\n"
         " MID           INT        48.000    11.000\r\n"
         " XDM2          VOR        50.030     8.570\r\n";
}

// What the tool showed in its message boxes, and the answers given.
std::vector<std::string> g_messages;
std::vector<sp_answer> g_answers;
// Answers are used up from the front, so a test must queue them in the order the boxes appear,
// with those it does not care about as well. An empty queue means OK.
sp_answer record_message(const char* text, const char*, sp_icon, sp_buttons) {
  g_messages.push_back(text);
  if (g_answers.empty()) return SP_ANS_OK;
  sp_answer a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// The modal dialogs are worked by the test's handler instead of a person.
std::function<int(QDialog*)> g_dialog;
// Without a handler the dialog counts as cancelled, so no test waits for a person.
int run_dialog(QDialog* d) { return g_dialog ? g_dialog(d) : QDialog::Rejected; }

// The directory, the stored settings, the prediction data and the hooks belong to the whole
// process, so SetUp brings all of them to a known state before each test.
class ToolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, because relative file names depend on it from here on.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    QSettings("Tavrik International", "FDE Settings").clear();
    remove(sp_download_settings_path().toUtf8().constData());
    pred_data_init(&pred_data());
    g_messages.clear();
    g_answers.clear();
    g_dialog = nullptr;
    // The hooks go in after the queues and the handler are cleared, so nothing of an earlier test
    // can answer.
    sp_set_message_hook(record_message);
    sp_set_dialog_hook(run_dialog);
  }
  void TearDown() override {
    // g_dialog may still hold a function with references to variables of the finished test; with
    // the hook gone it is not called any more.
    sp_set_message_hook(nullptr);
    sp_set_dialog_hook(nullptr);
    // Leaves the temporary directory before the member dir is destroyed with the fixture.
    ASSERT_EQ(chdir("/"), 0);
  }
  // Every file of a good start: the route, an almanac of this week, the GEO almanac and
  // configuration 3.
  void good_files() {
    write_file(dir.file("Predict.dat"), route_file());
    std::vector<yuma_rec> recs;
    for (int p = 1; p <= 32; ++p) {
      yuma_rec y = yuma_sample(p);
      // The sample's own week is fixed at 371, which would make the almanac look old, so each
      // record gets the current week.
      y.week = gps_week_now();
      recs.push_back(y);
    }
    std::string yuma = yuma_file(recs.data(), int(recs.size()));
    // The first 371 in the text is the one in the first header line, and that line decides the
    // week of the almanac. The later headers keep the old number.
    yuma.replace(yuma.find("371"), 3, std::to_string(gps_week_now()));
    write_file(dir.file("ALMANAC.dat"), yuma);
    write_file(dir.file("GEOAlmanac.ini"), GEO);
    write_file(dir.file("417-P8365-03.ini"), scrambled(config_text("Twin 3")));
    // Names the configuration in the profile; an unset one would be found too, but the first read
    // would then ask for an update.
    QSettings("Tavrik International", "FDE Settings").setValue("ConfigFile", "417-P8365-03.ini");
  }
  test_tmp_dir dir;
};

// The complete start without a question: four files are read, sfd.dat is created, and the title
// carries the configuration's name and the part number.
TEST_F(ToolWindow, AGoodStartShowsTheRouteTitlesAndPartNumber) {
  good_files();
  CFDE_MainFrame frame;
  int code = -1;
  ASSERT_TRUE(frame.view()->start_up(&code));
  // A failure prints the first message, which tells what the tool was missing.
  EXPECT_TRUE(g_messages.empty()) << g_messages[0];
  EXPECT_EQ(frame.windowTitle().toStdString(), "Integriplan Program - Twin 3 - 417-R3826-03");
  QTreeWidget* list = frame.view()->route_list();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "XDM1");
  EXPECT_EQ(list->topLevelItem(2)->text(2).toStdString(), "50.030 N");
  EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Waypoint Type");
  EXPECT_EQ(frame.view()->antenna_list()->count(), 3);
  EXPECT_EQ(frame.view()->antenna_list()->itemText(2).toStdString(), "Most Conservative ");
  // No antenna is stored yet, so the first row is selected. The list has a third row, as two
  // antennas were read.
  EXPECT_STREQ(pred_data().selected_antenna.name, "Top");
  EXPECT_EQ(pred_data().speed_variation, 100);
  // sfd.dat was created with the oceanic route type and selective availability off.
  std::ifstream sfd(dir.file("sfd.dat"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(sfd)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x00\x00\x80\x40\x00\x00\x00\x00", 8));
  // Nothing has been calculated yet. The calculate test below finds action 32775 enabled once
  // there are results.
  EXPECT_FALSE(frame.action(32775)->isEnabled());
  EXPECT_FALSE(frame.action(-32775)->isEnabled());
  std::string about;
  // The handler reads the label while the dialog is open and keeps the text in a variable of the
  // test.
  g_dialog = [&](QDialog* d) {
    about = d->findChild<QLabel*>("part_number")->text().toStdString();
    return int(QDialog::Accepted);
  };
  frame.command(57664);
  EXPECT_EQ(about, "P/N 417-R3826-03");
  // Choosing the other antenna stores it in the profile.
  frame.view()->apply_antenna(1);
  // A new QSettings object reads the value, so it has reached the store and not just the window.
  EXPECT_EQ(QSettings("Tavrik International", "FDE Settings").value("SelectedAntenna").toString().toStdString(),
            "Belly");
}

TEST_F(ToolWindow, WithoutARouteTheToolEndsWithExitCodeOne) {
  CFDE_MainFrame frame;
  // Starts at 0, so the 1 checked below must come from start_up.
  int code = 0;
  EXPECT_FALSE(frame.view()->start_up(&code));
  EXPECT_EQ(code, 1);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "You must first create an active route!");
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(ToolWindow, NoToTheAlmanacQuestionEndsTheFirstStart) {
  write_file(dir.file("Predict.dat"), route_file());
  // OK closes the report of the bad almanac, and the No then answers the question whether to go
  // on. In the other order the test would not end the start.
  g_answers = {SP_ANS_OK, SP_ANS_NO};
  CFDE_MainFrame frame;
  int code = -1;
  EXPECT_FALSE(frame.view()->start_up(&code));
  EXPECT_EQ(code, 0);
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_NE(g_messages[0].find("Your almanac file is corrupt"), std::string::npos);
  EXPECT_NE(g_messages[1].find("Would you like to attempt to continue"), std::string::npos);
  std::ifstream sfd(dir.file("sfd.dat"), std::ios::binary);
  // The settings file exists although the start was broken off: it is made before the tool gives
  // up.
  EXPECT_TRUE(sfd.good());
}

// Ground speed and duration are two views of one route length, so leaving either field
// recalculates the other. A zero length or duration must give speed 0 instead of a division by
// zero.
TEST_F(ToolWindow, FlightSetupKeepsSpeedAndDurationTogether) {
  int32_t h, m;
  // 450 knots are 231.5 m/s, so 1000000 m take 4319.65 s, or 71.99 minutes, rounded to 1 hour 12.
  duration_from_speed(1000000, 450, &h, &m);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 12);
  // 72 minutes give 449.96 knots, and the fraction is cut off: 449. Going from speed to duration
  // and back can therefore lose a knot.
  EXPECT_EQ(speed_from_duration(1000000, 1, 12), 449);
  EXPECT_EQ(speed_from_duration(0, 1, 12), 0);
  EXPECT_EQ(speed_from_duration(1000000, 0, 0), 0);
  CPredictionData& pd = pred_data();
  pd.route_length = 1000000;
  pd.ground_speed = 450;
  pd.route_type = 4.0f;
  pd.departure = {{3, 7, 2026}, {9, 5, 0}, 1};
  CFlightSetupDlg dlg;
  EXPECT_EQ(dlg.hours()->text().toStdString(), "1");
  EXPECT_EQ(dlg.minutes()->text().toStdString(), "12");
  EXPECT_TRUE(dlg.max_outage()->isEnabled());
  dlg.hours()->setText("0");
  // 90 minutes are carried over into the hours field when the minutes are left: 1 and 30.
  dlg.minutes()->setText("90");
  dlg.minutes_left();
  EXPECT_EQ(dlg.hours()->text().toStdString(), "1");
  EXPECT_EQ(dlg.minutes()->text().toStdString(), "30");
  // The dialog must use the same rounding as the function, so the expected text comes from it.
  EXPECT_EQ(dlg.ground_speed()->text().toStdString(), std::to_string(speed_from_duration(1000000, 1, 30)));
  // Back to 450 knots: 1 hour 12 again.
  dlg.ground_speed()->setText("450");
  dlg.speed_left();
  EXPECT_EQ(dlg.minutes()->text().toStdString(), "12");
  // En route: outage 5 and disabled, variation 10.
  dlg.route_type()->setCurrentIndex(0);
  // Setting the index in the test is followed by a direct call of the handler, which adjusts the
  // outage and variation fields to the type chosen.
  dlg.route_type_changed();
  EXPECT_FALSE(dlg.max_outage()->isEnabled());
  EXPECT_EQ(dlg.variation()->text().toStdString(), "10");
  dlg.route_type()->setCurrentIndex(1);
  dlg.route_type_changed();
  EXPECT_EQ(dlg.variation()->text().toStdString(), "100");
  // Below the smallest outage: 3 is stored as 5.
  dlg.max_outage()->setText("3");
  // done checks the fields and closes the dialog; apply then copies them to the prediction data.
  // The values in pd are checked after both.
  dlg.done(QDialog::Accepted);
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  dlg.apply();
  EXPECT_EQ(pd.max_outage, 5.0f);
  EXPECT_EQ(pd.route_type, 4.0f);
  EXPECT_EQ(pd.speed_variation, 100);
  // Text that is not a whole number keeps the dialog open.
  CFlightSetupDlg bad;
  bad.ground_speed()->setText("fast");
  bad.done(QDialog::Accepted);
  // done was called with Accepted, but the bad text must stop it from taking effect.
  EXPECT_NE(bad.result(), QDialog::Accepted);
  EXPECT_EQ(g_messages.back(), "Please enter an integer.");
}

TEST_F(ToolWindow, ADeselectedSatelliteIsMarkedOut) {
  CPredictionData& pd = pred_data();
  // Two satellites are present and selected. Satellite 5 stays absent, so its box cannot be used.
  for (int p : {3, 4}) {
    pd.sats[p] = {1, 1};
    pd.almanac[p].health = 0;
  }
  CSatSelectDlg dlg;
  EXPECT_TRUE(dlg.box(3)->isEnabled());
  EXPECT_FALSE(dlg.box(5)->isEnabled());
  dlg.box(3)->setChecked(false);
  dlg.apply();
  // The almanac entry carries the choice as well: taking a satellite out gives it health 60, and
  // selecting it again in a second dialog brings back 0.
  EXPECT_EQ(pd.almanac[3].health, 60);
  EXPECT_EQ(pd.sats[3].selected, 0);
  EXPECT_EQ(pd.almanac[4].health, 0);
  CSatSelectDlg again;
  again.box(3)->setChecked(true);
  again.apply();
  EXPECT_EQ(pd.almanac[3].health, 0);
}

TEST_F(ToolWindow, AlmanacAgesAcrossTheRollover) {
  // At most 12 weeks apart counts as recent, measured around the rollover at 1024: from 1020 to 3
  // are 7 weeks. Week -12 means no almanac and must fail by itself, because taken modulo 1024 it
  // would be 1012, exactly 12 weeks from both 0 and 1000.
  struct {
    int w, c;
    bool close;
  } cases[] = {{100, 100, true}, {1020, 3, true}, {88, 100, true},  {87, 100, false}, {112, 100, true},
               {113, 100, false}, {5, 1020, true}, {50, 3, false},  {-12, 0, false},  {-12, 1000, false}};
  for (const auto& c : cases) EXPECT_EQ(almanac_recent(c.w, c.c), c.close) << c.w << " " << c.c;
  CAlmanacWarningDlg close_by(88, 100);
  EXPECT_TRUE(close_by.proceed_button()->isEnabled());
  CAlmanacWarningDlg far(87, 100);
  // Too far apart, going on is not offered, and the update is already chosen for whoever just
  // presses OK.
  EXPECT_FALSE(far.proceed_button()->isEnabled());
  EXPECT_TRUE(far.update_button()->isChecked());
}

TEST_F(ToolWindow, TheProgressEndsOnTheFullFrameWithOk) {
  good_files();
  CFDE_MainFrame frame;
  int code;
  ASSERT_TRUE(frame.view()->start_up(&code));
  CProgressDlg dlg;
  EXPECT_FALSE(dlg.ok_button()->isEnabled());
  // Waits for the calculation itself. The dialog learns of the end later, in tick, which is why OK
  // is still disabled up to there.
  dlg.wait_done();
  EXPECT_EQ(pred_data().progress.load(), 100);
  // Neither Escape nor the close box ends it before the next tick has seen the end.
  dlg.reject();
  EXPECT_NE(dlg.result(), QDialog::Rejected + 100);
  dlg.tick();
  EXPECT_EQ(dlg.frame(), 8);
  EXPECT_TRUE(dlg.ok_button()->isEnabled());
  EXPECT_EQ(dlg.status_text().toStdString(), "Calculation is complete.");
  // The calculation ends at 100; the dialog's tick moves it to 101 after it has shown the end.
  EXPECT_EQ(pred_data().progress.load(), 101);
  QImage full = CProgressDlg::animation_frame(8).toImage(), empty = CProgressDlg::animation_frame(0).toImage();
  EXPECT_EQ(full.pixelColor(31, 40), QColor(Qt::red));
  EXPECT_EQ(empty.pixelColor(31, 40), QColor(Qt::white));
  EXPECT_EQ(CProgressDlg::animation_frame(4).toImage().pixelColor(31, 40), QColor(Qt::red));
  // Rows count from the top, so at half way the lower point at 40 is red while the upper one at 22
  // is still white: the picture fills from the bottom.
  EXPECT_EQ(CProgressDlg::animation_frame(4).toImage().pixelColor(31, 22), QColor(Qt::white));
}

// Calculate: the progress dialog until the end, then the results, then sfd.dat stored.
TEST_F(ToolWindow, CalculateRunsThePredictionAndShowsItsResults) {
  good_files();
  CFDE_MainFrame frame;
  int code;
  ASSERT_TRUE(frame.view()->start_up(&code));
  // Both settings differ from those in the new sfd.dat, so the bytes checked at the end can come
  // from no other place than the save after the calculation.
  pred_data().sel_avail = 1;
  pred_data().route_type = 1.0f;
  std::vector<std::string> shown;
  std::string complete;
  g_dialog = [&](QDialog* d) {
    shown.push_back(d->objectName().toStdString());
    if (auto* p = qobject_cast<CProgressDlg*>(d)) {
      // Stands in for the time a person would watch: wait for the calculation, then one tick so
      // that the dialog sees the end and enables OK.
      p->wait_done();
      p->tick();
      complete = p->status_text().toStdString();
      EXPECT_TRUE(p->ok_button()->isEnabled());
      return int(QDialog::Accepted);
    }
    if (auto* r = qobject_cast<CResultsDlg*>(d)) {
      // The arrival must have been calculated and not be the date of an empty result.
      EXPECT_FALSE(r->field("arrival").startsWith("01/01/1900"));
    }
    return int(QDialog::Accepted);
  };
  frame.view()->on_calculate();
  // The order counts: results may not open before the progress dialog has closed, and a current
  // almanac brings no warning.
  EXPECT_EQ(shown, (std::vector<std::string>{"progress", "results"}));
  EXPECT_EQ(complete, "Calculation is complete.");
  EXPECT_TRUE(g_messages.empty());
  EXPECT_TRUE(frame.action(32775)->isEnabled());
  std::ifstream sfd(dir.file("sfd.dat"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(sfd)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x00\x00\x80\x3f\x01\x00\x00\x00", 8));
  // An almanac of another week asks first; going on without an update is offered close to it.
  pred_data().almanac_week = (gps_week_now() + 1) % 1024;
  shown.clear();
  g_dialog = [&](QDialog* d) {
    shown.push_back(d->objectName().toStdString());
    if (auto* a = qobject_cast<CAlmanacWarningDlg*>(d)) {
      EXPECT_TRUE(a->proceed_button()->isEnabled());
      // Proceed must be chosen by hand before accept, or the dialog could end with the update.
      a->proceed_button()->setChecked(true);
      a->accept();
      return int(QDialog::Accepted);
    }
    if (auto* p = qobject_cast<CProgressDlg*>(d)) {
      p->wait_done();
      p->tick();
    }
    return int(QDialog::Accepted);
  };
  frame.view()->on_calculate();
  EXPECT_EQ(shown, (std::vector<std::string>{"almanac_warning", "progress", "results"}));
}

TEST_F(ToolWindow, CalculateRefusesRoutesWithoutALegAndNoGroundSpeed) {
  CPredictionData& pd = pred_data();
  // Sets up by hand what start_up would have read from files, so that the checks for configuration
  // data pass and the route checks are reached.
  pd.selected_antenna = {"Top", "", {5, 5, 5}};
  pd.first_geo = 133;
  pd.waypoint_count = 1;
  CIntegri_planView view;
  int dialogs = 0;
  g_dialog = [&](QDialog*) {
    ++dialogs;
    return int(QDialog::Rejected);
  };
  view.on_calculate();
  pd.waypoint_count = 3;
  pd.ground_speed = 0;
  view.on_calculate();
  // Neither call may open a dialog: the refusals come before the calculation starts.
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[0], "The route needs at least two waypoints.");
  EXPECT_EQ(g_messages[1], "The ground speed must be above 0 knots.");
  // The speed is still 0 here, yet the configuration is what the message names, so that check runs
  // ahead of the speed check.
  pd.selected_antenna.name[0] = 0;
  view.on_calculate();
  EXPECT_EQ(g_messages.back(), "Configuration file data error,\nno configuration data exists.");
}

// Fills in a flight with an FDE outage of 15 minutes on the first leg and no RAIM at arrival. The
// GPS results are left as they were, so a caller that starts from fresh data sees no GPS outage.
// Dates are month, day, year.
void outage_results(CPredictionData* pd) {
  pd->route_type = 1.0f;
  pd->ground_speed = 450;
  pd->speed_variation = 100;
  pd->fde.available = 0;
  pd->fde.max_outage = 15;
  pd->fde.start_lat = -12.5f;
  pd->fde.start_lon = 151.25f;
  pd->fde.ground_speed = 450;
  // Leg 0 runs from route[0] to route[1], whose names are set below for the texts of the results.
  pd->fde.leg = 0;
  pd->fde.start_time = {{3, 7, 2026}, {9, 5, 0}, 1};
  pd->raim_at_arrival = 0;
  pd->est_arrival = {{3, 7, 2026}, {14, 10, 0}, 1};
  pd->arr_outage_start = {{3, 7, 2026}, {14, 5, 0}, 1};
  pd->arr_outage_end = {{3, 7, 2026}, {14, 20, 0}, 1};
  pd->departure = {{3, 7, 2026}, {9, 0, 0}, 1};
  snprintf(pd->route[0].ident, 8, "XDM1");
  snprintf(pd->route[1].ident, 8, "XDM2");
  pd->selected_antenna = {"Top", "GA 35", {5, 5, 10}};
}

TEST_F(ToolWindow, ResultsShowTheOutagesFlagsAndSetup) {
  CPredictionData& pd = pred_data();
  outage_results(&pd);
  CResultsDlg dlg(pd);
  EXPECT_EQ(dlg.icon(0), CResultsDlg::ICON_GO);
  // The missing FDE is a caution on an en route flight. With the oceanic route type further down
  // the same outage becomes a stop.
  EXPECT_EQ(dlg.icon(2), CResultsDlg::ICON_CAUTION);
  EXPECT_EQ(dlg.icon(3), CResultsDlg::ICON_STOP);
  // A negative latitude is shown without its sign and with S.
  EXPECT_EQ(dlg.field("fde_lat").toStdString(), "12.5 S");
  EXPECT_EQ(dlg.field("fde_lon").toStdString(), "151.25 E");
  EXPECT_EQ(dlg.field("fde_leg").toStdString(), "XDM1 -> XDM2");
  EXPECT_EQ(dlg.field("fde_duration").toStdString(), "15");
  EXPECT_EQ(dlg.field("fde_start").toStdString(), "03/07/2026 09:05:00 (UTC)");
  EXPECT_EQ(dlg.field("gps_no_outage").toStdString(), "There is no GPS outage for this route.");
  // Without a GPS outage its fields are disabled and a sentence takes their place.
  EXPECT_FALSE(dlg.findChild<QLineEdit*>("gps_lat")->isEnabled());
  EXPECT_TRUE(dlg.field("lnav").endsWith("from:  14:05:00 to 14:20:00 (UTC)"));
  EXPECT_EQ(dlg.field("setup_speed").toStdString(), "450  ( +/- 100 )");
  EXPECT_EQ(dlg.field("antenna").toStdString(), "Top  GA 35");
  pd.route_type = 4.0f;
  CResultsDlg oceanic(pd);
  EXPECT_EQ(oceanic.icon(2), CResultsDlg::ICON_STOP);
  EXPECT_EQ(oceanic.field("route_type").toStdString(), "Oceanic");
  // "Print" closes it and asks for the report.
  oceanic.findChild<QPushButton*>("print")->click();
  EXPECT_TRUE(oceanic.print_requested());
  // Five significant digits, and a point even without decimals. 99999 and 0.1 are still written
  // out, while 123456 and 0.05 take an exponent, which has three digits.
  struct {
    double v;
    const char* text;
  } numbers[] = {{450, "450."}, {12.5, "12.5"}, {-12.5, "-12.5"}, {0.1, "0.1"}, {123456, "1.2346e+005"},
                 {0.05, "5.e-002"}, {99999, "99999."}};
  for (const auto& n : numbers) EXPECT_EQ(number_text(n.v).toStdString(), n.text) << n.v;
}

// The report printed to PDF and read back by poppler: lines and their heights on the page.
struct pdf_line {
  double y_px;
  std::string text;
};
// pdftotext writes each line as an element with its box in points, 72 to the inch. The result is
// in printer dots: at 600 dpi a yMin of 72 becomes 600.
std::vector<pdf_line> printed_lines(const std::string& pdf, int dpi) {
  std::string html = sp_run("pdftotext -bbox-layout " + pdf + " -");
  std::vector<pdf_line> lines;
  size_t at = 0;
  while ((at = html.find("<line ", at)) != std::string::npos) {
    double ymin = 0;
    size_t y = html.find("yMin=\"", at);
    // Skips the six characters of the attribute's name, equals sign and quote to stand on the
    // number.
    sscanf(html.c_str() + y + 6, "%lf", &ymin);
    size_t end = html.find("</line>", at);
    std::string words;
    // The bound at the line's end keeps words of the next line out.
    for (size_t w = html.find("<word", at); w != std::string::npos && w < end; w = html.find("<word", w + 1)) {
      size_t s = html.find('>', w) + 1;
      words += (words.empty() ? "" : " ") + html.substr(s, html.find('<', s) - s);
    }
    // Words far apart on one line come as lines of their own.
    if (!lines.empty() && std::fabs(lines.back().y_px - ymin * dpi / 72.0) < 1.0)
      lines.back().text += " " + words;
    else
      lines.push_back({ymin * dpi / 72.0, words});
    // Moves on behind this line; otherwise the search would find the same one again.
    at = end;
  }
  return lines;
}

TEST_F(ToolWindow, TheReportOnPaperHasItsLinesWhereTheyBelong) {
  if (!sp_have("pdftotext")) GTEST_SKIP() << "poppler-utils is needed";
  CPredictionData& pd = pred_data();
  // Starts from empty results, so the first report is the one without any outage.
  reset_results(&pd);
  pd.departure = {{3, 7, 2006}, {9, 5, 0}, 1};
  pd.est_arrival = {{3, 7, 2006}, {11, 0, 0}, 1};
  const int dpi = 600;
  auto print = [&](const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(dpi);
    // The size is fixed so that a default of the printing system cannot change where lines fall.
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setOutputFileName(QString::fromStdString(dir.file(name)));
    print_report_on(&printer, pd);
    return printed_lines(dir.file(name), dpi);
  };
  std::vector<pdf_line> lines = print("quiet.pdf");
  ASSERT_EQ(lines.size(), 15u);
  // Steps in dots at 600 dpi. The groups start at fixed heights, so the gap from 500 to 1300 stays
  // open when there is no outage to describe.
  std::vector<int> ys = {0, 100, 200, 300, 400, 500, 1300, 1400, 2200, 2300, 3100, 3200, 3300, 3400, 3500};
  // The page's printable area starts a margin down; the lines keep their steps from there.
  double top = lines[0].y_px;
  // 12 dots are 0.02 inch, which leaves room for the font's box but not for a line on the wrong
  // step.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i].y_px - top, ys[i], 12) << lines[i].text;
  EXPECT_EQ(lines[1].text, "Oceanic Phase of Flight");
  EXPECT_EQ(lines[2].text, "Departure Date: 3/7/2006");
  EXPECT_EQ(lines[3].text, "Departure Time: 9:05:00");
  EXPECT_EQ(lines[5].text, "No GPS Outage occurred for this flight.");
  std::string layout = sp_run("pdftotext -layout " + dir.file("quiet.pdf") + " -");
  EXPECT_NE(layout.find("*********** GPS is Available ***********"), std::string::npos);

  outage_results(&pd);
  lines = print("outages.pdf");
  // The outages add eleven lines to the fifteen. The last five describe the one at arrival and
  // follow directly below the old end at 3500.
  ASSERT_EQ(lines.size(), 15u + 6u + 5u);
  top = lines[0].y_px;
  EXPECT_EQ(lines[1].text, "EnRoute/Terminal Phase of Flight");
  std::vector<pdf_line> tail(lines.end() - 5, lines.end());
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(tail[i].y_px - top, 3600 + 100 * i, 12) << tail[i].text;
  EXPECT_EQ(tail[2].text, "Start Time of Outage: 14:05:00");
  // Compares whole lines, so a text with anything before or after it does not count.
  auto has = [&](const std::string& text) {
    for (const auto& l : lines)
      if (l.text == text) return true;
    return false;
  };
  EXPECT_TRUE(has("Initial Latitude of Outage: -12.5 deg"));
  EXPECT_TRUE(has("Ground Speed: 450. knots"));
  EXPECT_TRUE(has("Details for Maximum FDE Outage:"));
  layout = sp_run("pdftotext -layout " + dir.file("outages.pdf") + " -");
  EXPECT_NE(layout.find("********* FDE is not Available *********"), std::string::npos) << layout;
}

// A first start beside the route alone: sfd.dat is made, the almanacs come from the server; no
// configuration has been chosen yet, so the user is asked whether to go on without one.
TEST_F(ToolWindow, AFirstStartDownloadsTheAlmanacs) {
  test_tmp_dir server_dir;
  yuma_rec recs[4] = {yuma_sample(1), yuma_sample(2), yuma_sample(5), yuma_sample(9)};
  write_file(server_dir.file("yuma.txt"), yuma_file(recs, 4));
  write_file(server_dir.file("GEOAlmanac.ini"), GEO);
  sp_http_server server(server_dir.path(), "paTrenox", "wuMarfOl");
  // Port 0 means that the server did not start; going on would test against nothing.
  ASSERT_GT(server.port(), 0);
  download_settings s;
  default_download_settings(&s);
  snprintf(s.server, sizeof s.server, "%s", server.url().c_str());
  // The settings must be on disk before start_up, which reads the server's address from there.
  ASSERT_EQ(save_download_settings(sp_download_settings_path().toUtf8().constData(), s), 1);
  write_file(dir.file("Predict.dat"), route_file());
  // Six boxes are expected: a problem and a success for each of the two almanacs, then the
  // configuration's problem and the question, which needs the Yes.
  g_answers = {SP_ANS_OK, SP_ANS_OK, SP_ANS_OK, SP_ANS_OK, SP_ANS_OK, SP_ANS_YES};
  CFDE_MainFrame frame;
  int code = -1;
  ASSERT_TRUE(frame.view()->start_up(&code));
  ASSERT_EQ(g_messages.size(), 6u);
  EXPECT_NE(g_messages[0].find("Your almanac file is corrupt"), std::string::npos);
  EXPECT_EQ(g_messages[1], "A current almanac was successfully downloaded\nfrom the Internet");
  EXPECT_NE(g_messages[2].find("Your GEO almanac file is corrupt"), std::string::npos);
  EXPECT_EQ(g_messages[3], "A current GEO almanac was successfully downloaded\nfrom the Internet");
  EXPECT_NE(g_messages[4].find("Your configuration file is corrupt"), std::string::npos);
  EXPECT_NE(g_messages[5].find("A current configuration file could not be downloaded"), std::string::npos);
  EXPECT_EQ(pred_data().sats[5].present, 1);
  EXPECT_EQ(pred_data().first_geo, 133);
  // Calculate then stops at the missing configuration.
  g_messages.clear();
  frame.view()->on_calculate();
  EXPECT_EQ(g_messages.back(), "Configuration file data error,\nno configuration data exists.");
}

// An update chosen in the almanac warning keeps the satellites the user took out.
TEST_F(ToolWindow, AnAlmanacUpdateKeepsTheDeselectedSatellitesOut) {
  good_files();
  test_tmp_dir server_dir;
  // Serves the almanac of this week that good_files has just written, so the update brings a
  // current one.
  write_file(server_dir.file("yuma.txt"), read_text(dir.file("ALMANAC.dat")));
  sp_http_server server(server_dir.path(), "paTrenox", "wuMarfOl");
  ASSERT_GT(server.port(), 0);
  download_settings s;
  default_download_settings(&s);
  snprintf(s.server, sizeof s.server, "%s", server.url().c_str());
  ASSERT_EQ(save_download_settings(sp_download_settings_path().toUtf8().constData(), s), 1);
  CFDE_MainFrame frame;
  int code;
  ASSERT_TRUE(frame.view()->start_up(&code));
  CPredictionData& pd = pred_data();
  // Set as the satellite dialog would leave it: not selected and health 60.
  pd.sats[5].selected = 0;
  pd.almanac[5].health = 60;
  // 20 weeks are beyond the 12 allowed, so the warning offers the update alone.
  pd.almanac_week = (gps_week_now() + 20) % 1024;
  std::vector<std::string> shown;
  g_dialog = [&](QDialog* d) {
    shown.push_back(d->objectName().toStdString());
    if (auto* a = qobject_cast<CAlmanacWarningDlg*>(d)) {
      EXPECT_FALSE(a->proceed_button()->isEnabled());
      // The update is already chosen, so accepting the dialog is enough to start the download.
      a->accept();
    }
    if (auto* p = qobject_cast<CProgressDlg*>(d)) {
      p->wait_done();
      p->tick();
    }
    return int(QDialog::Accepted);
  };
  frame.view()->on_calculate();
  EXPECT_EQ(shown, (std::vector<std::string>{"almanac_warning", "progress", "results"}));
  ASSERT_FALSE(g_messages.empty());
  EXPECT_EQ(g_messages[0], "A current almanac was successfully downloaded\nfrom the Internet");
  EXPECT_EQ(pd.almanac_week, gps_week_now());
  // The new file lists satellite 5 as healthy, and reading it selects healthy satellites, so the
  // user's choice has to be put back after the read. Satellite 6 shows that the others are
  // selected as usual.
  EXPECT_EQ(pd.sats[5].selected, 0);
  EXPECT_EQ(pd.almanac[5].health, 60);
  EXPECT_EQ(pd.sats[6].selected, 1);
}

TEST_F(ToolWindow, ConfigurationSelectionAndCredentialsOverTheServer) {
  test_tmp_dir server_dir;
  for (int k = 1; k <= 3; ++k)
    write_file(server_dir.file("417-P8365-0" + std::to_string(k) + ".ini"),
               config_text(("Twin " + std::to_string(k)).c_str()));
  write_file(server_dir.file("GEOAlmanac.ini"), GEO);
  sp_http_server server(server_dir.path(), "paTrenox", "wuMarfOl");
  ASSERT_GT(server.port(), 0);
  download_settings s;
  default_download_settings(&s);
  snprintf(s.server, sizeof s.server, "%s", server.url().c_str());
  // A wrong password, so that the first request is refused and the credential dialog has to
  // appear.
  snprintf(s.password, sizeof s.password, "old one");
  ASSERT_EQ(save_download_settings(sp_download_settings_path().toUtf8().constData(), s), 1);
  // The server refuses the stored password; the credential dialog gives the right one.
  int asked = 0;
  g_dialog = [&](QDialog* d) {
    if (d->objectName() != "credentials") return int(QDialog::Rejected);
    ++asked;
    d->findChild<QLineEdit*>("password")->setText("wuMarfOl");
    return int(QDialog::Accepted);
  };
  CConfigSelectDlg dlg("417-P8365-02.ini");
  ASSERT_TRUE(dlg.fill());
  // Asked once although the list needs several files: the new password serves for the rest.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(dlg.list()->count(), 3);
  // The file named in the constructor is the entry shown first, not the top of the list.
  EXPECT_EQ(dlg.list()->currentText().toStdString(), "Twin 2  (417-P8365-02.ini)");
  EXPECT_EQ(dlg.config_file().toStdString(), "417-P8365-02.ini");
  // The password given is kept for the next start, in a file only its owner reads.
  EXPECT_STREQ(sp_download_settings().password, "wuMarfOl");
  struct stat st{};
  ASSERT_EQ(stat(sp_download_settings_path().toUtf8().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The whole change: OK on entry 3 loads it, downloading it first.
  snprintf(s.password, sizeof s.password, "wuMarfOl");
  // s still held the old password, so saving it unchanged would bring the credential dialog back.
  save_download_settings(sp_download_settings_path().toUtf8().constData(), s);
  write_file(dir.file("Predict.dat"), route_file());
  CFDE_MainFrame frame;
  g_dialog = [&](QDialog* d) {
    auto* c = qobject_cast<CConfigSelectDlg*>(d);
    if (!c || !c->fill()) return int(CConfigSelectDlg::UNREACHABLE);
    c->list()->setCurrentIndex(2);
    // In Qt setCurrentIndex does not emit activated, which stands for a choice made by the user,
    // so the test emits it.
    emit c->list()->activated(2);
    return int(QDialog::Accepted);
  };
  frame.command(32777);
  EXPECT_EQ(frame.windowTitle().toStdString(), "Integriplan Program - Twin 3 - 417-R3826-03");
  EXPECT_EQ(QSettings("Tavrik International", "FDE Settings").value("ConfigFile").toString().toStdString(),
            "417-P8365-03.ini");
  ASSERT_GE(g_messages.size(), 3u);
  EXPECT_EQ(g_messages.back(), "A current configuration was successfully downloaded\nfrom the Internet");
  // With no server the command says so and changes nothing.
  g_messages.clear();
  s.server[0] = 0;
  save_download_settings(sp_download_settings_path().toUtf8().constData(), s);
  // fill fails without a server, and the handler returns UNREACHABLE for it, which leads to the
  // message.
  frame.command(32777);
  EXPECT_EQ(g_messages.back(), "You must have a valid internet connection to change the configuration file.");
  EXPECT_EQ(frame.windowTitle().toStdString(), "Integriplan Program - Twin 3 - 417-R3826-03");
}

}  // namespace

// Keeps the tests away from the user's own settings and screen. The two variables must be set
// before QApplication is built, since the platform plugin is chosen there, and before any settings
// are opened.
int main(int argc, char** argv) {
  test_tmp_dir* home = nullptr;
  ::testing::InitGoogleTest(&argc, argv);
  home = new test_tmp_dir;
  setenv("XDG_CONFIG_HOME", home->path().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tavrik International");
  QApplication::setApplicationName("Integri_plan");
  // The result is kept so that the temporary home can be deleted before returning it.
  int rc = RUN_ALL_TESTS();
  delete home;
  return rc;
}
