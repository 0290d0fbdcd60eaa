// The main form of the prediction tool.
#include "CIntegri_planView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

#include "CAlmanacWarningDlg.h"
#include "CConfigSelectDlg.h"
#include "CFlightSetupDlg.h"
#include "CProgressDlg.h"
#include "CResultsDlg.h"
#include "report.h"
#include "sp_ui_env.h"

namespace {

// These values index START_TEXTS, so its rows must stay in this order.
enum { FILE_ALMANAC, FILE_GEO, FILE_CONFIG };

// The messages of check_file() for one kind of file: warning comes before the download, success
// after the file could be read, and failure_question when it still could not.
struct file_texts {
  const char* warning;
  const char* success;
  const char* failure_question;
};

const file_texts START_TEXTS[3] = {
    {"                Your almanac file is corrupt or needs to be updated. \nPress OK to Download the most current file "
     "(this may take a minute or two).",
     "A current almanac was successfully downloaded\nfrom the Internet",
     "A current almanac file could not be downloaded from the Internet. \n     Would you like to attempt to continue "
     "with your old version."},
    {"             Your GEO almanac file is corrupt or needs to be updated. \nPress OK to Download the most current "
     "file (this may take a minute or two).",
     "A current GEO almanac was successfully downloaded\nfrom the Internet",
     "A current GEO almanac file could not be downloaded from the Internet. \n          Would you like to attempt to "
     "continue with your old version."},
    {"              Your configuration file is corrupt or needs to be updated. \nPress OK to Download the most current "
     "file (this may take a minute or two).",
     "A current configuration was successfully downloaded\nfrom the Internet",
     "A current configuration file could not be downloaded from the Internet. \n         Would you like to attempt to "
     "continue with your old version."},
};

sp_date_time now_local() {
  QDateTime now = QDateTime::currentDateTime();
  QDate d = now.date();
  QTime t = now.time();
  return {{uint8_t(d.month()), uint8_t(d.day()), d.year()}, {t.hour(), uint8_t(t.minute()), uint8_t(t.second())}, 1};
}

// Called by read_route_file() for a waypoint, with the route list passed as ctx. Making the item
// with the list as its parent appends it and gives the list ownership. The strings must follow the
// order of the header labels.
void add_route_row(void* ctx, int, const char* ident, const char* type, const char* lat, const char* lon) {
  auto* list = static_cast<QTreeWidget*>(ctx);
  auto* item = new QTreeWidgetItem(list, QStringList{ident, type, lat, lon});
  item->setTextAlignment(1, Qt::AlignHCenter);
  item->setTextAlignment(2, Qt::AlignRight);
  item->setTextAlignment(3, Qt::AlignRight);
}

// Passed to read_route_file() along with add_route_row, so that route errors appear as message
// boxes. The context is not needed for that.
void route_message(void*, const char* text) { sp_message(text, nullptr, SP_ICON_ERROR); }

}  // namespace

// Builds the form with an empty route and antenna list; start_up() fills them and sets the
// departure.
CIntegri_planView::CIntegri_planView(QWidget* parent) : QWidget(parent), prof_(sp_settings_profile()) {
  setObjectName("main_form");
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(8);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Route (by waypoints):"));
  route_list_ = new QTreeWidget;
  route_list_->setObjectName("route_list");
  route_list_->setRootIsDecorated(false);
  route_list_->setHeaderLabels({"Waypoint ID", "Waypoint Type", "Latitude", "Longitude"});
  const int widths[4] = {90, 105, 85, 85};
  const Qt::Alignment align[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
  for (int c = 0; c < 4; ++c) {
    route_list_->setColumnWidth(c, widths[c]);
    route_list_->headerItem()->setTextAlignment(c, align[c]);
  }
  route_list_->setMinimumSize(380, 200);
  layout->addWidget(route_list_);

  auto* antenna_box = new QGroupBox("Selected Antenna");
  auto* al = new QHBoxLayout(antenna_box);
  al->addWidget(new QLabel("Antenna:"));
  antenna_ = new QComboBox;
  antenna_->setObjectName("antenna");
  al->addWidget(antenna_, 1);
  layout->addWidget(antenna_box);

  auto* depart = new QGroupBox("Depart");
  auto* dl = new QHBoxLayout(depart);
  dl->addWidget(new QLabel("Date(UTC):"));
  date_ = new QDateEdit;
  date_->setObjectName("date");
  date_->setDisplayFormat("M/d/yyyy");
  dl->addWidget(date_);
  dl->addWidget(new QLabel("Time(UTC):"));
  time_ = new QTimeEdit;
  time_->setObjectName("time");
  time_->setDisplayFormat("H:mm:ss");
  dl->addWidget(time_);
  layout->addWidget(depart);

  auto* buttons = new QHBoxLayout;
  setup_ = new QPushButton("Setup");
  calculate_ = new QPushButton("Calculate");
  buttons->addWidget(setup_);
  buttons->addWidget(calculate_);
  layout->addLayout(buttons);

  connect(setup_, &QPushButton::clicked, this, &CIntegri_planView::on_setup);
  connect(calculate_, &QPushButton::clicked, this, &CIntegri_planView::on_calculate);
  connect(antenna_, &QComboBox::activated, this, &CIntegri_planView::apply_antenna);
  // Each picker writes its own half of the departure. The flight setup dialog edits the same
  // departure, which is why on_setup() calls show_departure() afterwards.
  connect(date_, &QDateEdit::dateChanged, this, [](QDate d) {
    pred_data().departure.date = {uint8_t(d.month()), uint8_t(d.day()), d.year()};
  });
  connect(time_, &QTimeEdit::timeChanged, this, [](QTime t) {
    pred_data().departure.time = {t.hour(), uint8_t(t.minute()), uint8_t(t.second())};
  });
}

void CIntegri_planView::show_departure() {
  const sp_date_time& d = pred_data().departure;
  QDate date(d.date.year, d.date.month, d.date.day);
  QTime time(d.time.hour, d.time.minute, d.time.second);
  // The pickers' handlers keep the other half of the departure, so each is set from a copy.
  date_->setDate(date);
  time_->setTime(time);
}

// Tries to read the file, and if that fails warns, downloads and reads again. True means the
// program may go on, which includes the case where the file is still unreadable and the user chose
// to continue with the old version.
bool CIntegri_planView::check_file(int which) {
  CPredictionData& pd = pred_data();
  const sp_files& fs = sp_tool_files();
  download_settings ds = sp_download_settings();
  // Used before and after the download, so both attempts read the same way. Reading the
  // configuration also fills prof_.
  auto read = [&] {
    switch (which) {
      case FILE_ALMANAC: return read_almanac_file(&pd, fs);
      case FILE_GEO: return read_geo_almanac_file(&pd, fs);
      default: return read_config_file(&pd, fs, &prof_);
    }
  };
  if (read()) return true;
  const file_texts& t = START_TEXTS[which];
  sp_message(t.warning, "Warning", SP_ICON_WARNING);
  // The downloads' results are not looked at, because the second read decides whether the file is
  // usable.
  switch (which) {
    case FILE_ALMANAC: download_almanac(ds, fs, sp_credential_prompt()); break;
    case FILE_GEO: download_geo_almanac(ds, fs, sp_credential_prompt()); break;
    default: download_config_file(ds, fs, prof_.config_file, sp_credential_prompt()); break;
  }
  if (read()) {
    sp_message(t.success, "Success!", SP_ICON_INFO);
    return true;
  }
  return sp_message(t.failure_question, "Failure!", SP_ICON_ERROR, SP_YES_NO) == SP_ANS_YES;
}

// Loads settings, route and data files in turn and then derives the values that depend on them. On
// false the caller should not go on: *exit_code is 1 when the route could not be read, and 0 when
// the user declined to continue without a good data file.
bool CIntegri_planView::start_up(int* exit_code) {
  CPredictionData& pd = pred_data();
  const sp_files& fs = sp_tool_files();
  *exit_code = 0;
  // Without a readable settings file, the route type becomes oceanic and selective availability
  // off, and this is written out so that the next start finds a file.
  if (!read_settings_file(&pd, fs)) {
    pd.route_type = 4.0f;
    pd.sel_avail = 0;
    write_settings_file(pd, fs);
  }
  reset_results(&pd);
  pd.departure = now_local();
  pd.progress.store(0);
  // Set after the settings are read, so each start begins with an outage of 5 minutes.
  pd.max_outage = 5.0f;
  show_departure();

  char path[600];
  files_path(fs, "Predict.dat", path, sizeof path);
  // The list widget and the two callbacks let the reader fill the route list and report errors
  // while it parses.
  if (!read_route_file(&pd, path, {route_list_, add_route_row, route_message})) {
    *exit_code = 1;
    return false;
  }
  for (int which : {FILE_ALMANAC, FILE_GEO, FILE_CONFIG})
    if (!check_file(which)) return false;
  // The phase is derived from the route type before the most conservative row is added, and the
  // antenna list follows. reload_configuration_tables() keeps the same order.
  pd.phase = phase_of_route_type(pd.route_type);
  add_most_conservative_row(&pd);
  fill_antenna_list();
  // The same defaults as in the flight setup: route type 4 gives 100 knots, route type 1 gives 10.
  pd.speed_variation = pd.route_type > 2.0f ? 100 : 10;
  part_number_of(prof_.config_file, pd.part_number);
  emit frame_changed();
  return true;
}

void CIntegri_planView::fill_antenna_list() {
  CPredictionData& pd = pred_data();
  char items[MAX_ANTENNAS][48];
  int selected = 0;
  // Besides the texts, this reports which item matches the antenna stored in the profile.
  int n = antenna_list_items(pd, prof_.selected_antenna, items, &selected);
  antenna_->clear();
  for (int i = 0; i < n; ++i) antenna_->addItem(QString::fromUtf8(items[i]));
  // setCurrentIndex does not emit activated, so the antenna has to be applied by hand on the next
  // line. Otherwise the list would show an antenna that the prediction data does not use.
  antenna_->setCurrentIndex(selected);
  apply_antenna(selected);
}

// The list index is used directly as the index into antennas, so the items must keep the order of
// that table. An index of -1 or a slot with an empty name changes nothing, and the antenna chosen
// before stays.
void CIntegri_planView::apply_antenna(int index) {
  CPredictionData& pd = pred_data();
  if (index < 0 || index >= MAX_ANTENNAS) return;
  if (!pd.antennas[index].name[0]) return;
  select_antenna(&pd, index, &prof_);
}

// Run after a configuration file has been read, as the phase, the most conservative row and the
// antenna choice have to be set up again for the new tables.
void CIntegri_planView::reload_configuration_tables() {
  CPredictionData& pd = pred_data();
  pd.phase = phase_of_route_type(pd.route_type);
  add_most_conservative_row(&pd);
  fill_antenna_list();
}

void CIntegri_planView::on_setup() {
  CFlightSetupDlg dlg(this);
  if (sp_exec(&dlg) != QDialog::Accepted) {
    // Date and time changes made in the dialog are already in the prediction data even after
    // Cancel, so the form shows them here too.
    show_departure();
    return;
  }
  dlg.apply();
  show_departure();
  CPredictionData& pd = pred_data();
  // The dialog may have changed the route type, and the phase and the most conservative row depend
  // on it.
  pd.phase = phase_of_route_type(pd.route_type);
  add_most_conservative_row(&pd);
}

void CIntegri_planView::on_calculate() {
  CPredictionData& pd = pred_data();
  const sp_files& fs = sp_tool_files();
  char path[600];
  files_path(fs, "sfd.dat", path, sizeof path);
  // Opening for append tests write access without touching the contents, and creates the file when
  // there is none. It is closed again at once.
  if (FILE* f = fopen(path, "ab")) {
    fclose(f);
  } else {
    sp_message("Access to sfd.dat was denied.", nullptr, SP_ICON_ERROR);
    return;
  }
  // An empty antenna name means that no antenna was ever selected, as apply_antenna() ignores
  // empty slots.
  if (!pd.selected_antenna.name[0]) {
    sp_message("Configuration file data error,\nno configuration data exists.", nullptr, SP_ICON_ERROR);
    return;
  }
  if (pd.first_geo == 0) {
    sp_message("GEO almanac file data error,\nno GEO almanac data exists.", nullptr, SP_ICON_ERROR);
    return;
  }
  // A route without a leg, or no ground speed, would give results without a prediction.
  if (pd.waypoint_count < 2) {
    sp_message("The route needs at least two waypoints.", nullptr, SP_ICON_ERROR);
    return;
  }
  if (pd.ground_speed <= 0) {
    sp_message("The ground speed must be above 0 knots.", nullptr, SP_ICON_ERROR);
    return;
  }
  // The week is taken once, so the warning and the later checks compare with the same one.
  const int32_t now = gps_week_now();
  // One week of difference is enough for the warning. The dialog itself decides whether going on
  // without an update is offered.
  if (pd.almanac_week != now) {
    CAlmanacWarningDlg warn(pd.almanac_week, now);
    sp_exec(&warn);
    if (warn.update_chosen()) {
      // Saves the user's selection before the almanac is read again. Index 0 is unused, as PRNs
      // count from 1.
      int32_t kept[MAX_PRN + 1];
      for (int p = 1; p <= MAX_PRN; ++p) kept[p] = pd.sats[p].selected;
      download_almanac(sp_download_settings(), fs, sp_credential_prompt());
      if (read_almanac_file(&pd, fs))
        sp_message("A current almanac was successfully downloaded\nfrom the Internet", "Success!", SP_ICON_INFO);
      // Puts back the deselected satellites, with the same health of 60 that the selection dialog
      // gives them. This also runs when the download or the read failed. Satellites that were
      // selected keep what the almanac read gave them.
      for (int p = 1; p <= MAX_PRN; ++p)
        if (!kept[p]) {
          pd.sats[p].selected = 0;
          pd.almanac[p].health = 60;
        }
    }
  }
  // Reads almanac_week anew at each call, so a freshly read almanac counts.
  auto in_range = [&] { return almanac_recent(pd.almanac_week, now); };
  // What counts is the almanac's age and not the answer to the warning. After a failed update, an
  // almanac 5 weeks old still leads to a prediction, while one 20 weeks old leads to the question
  // below.
  if (in_range()) {
    run_prediction_dialogs();
    return;
  }
  if (sp_message("Almanac is still out of date.", nullptr, SP_ICON_ERROR, SP_RETRY_CANCEL) != SP_ANS_RETRY) return;
  // Retry reads the file from disk again without another download, so it helps when the file has
  // been replaced in the meantime.
  int ok = read_almanac_file(&pd, fs);
  if (!in_range()) return;
  if (ok)
    run_prediction_dialogs();
  else
    sp_message("Almanac is still out of date!", nullptr, SP_ICON_ERROR);
}

void CIntegri_planView::run_prediction_dialogs() {
  CPredictionData& pd = pred_data();
  {
    // The inner block destroys the progress dialog before the results dialog opens.
    CProgressDlg progress;
    sp_exec(&progress);
    // The calculation has ended before its results are read.
    progress.wait_done();
  }
  // The main window answers this with refresh(), which enables the Results commands if there is
  // now an estimated arrival.
  emit frame_changed();
  CResultsDlg results(pd);
  sp_exec(&results);
  // The settings are saved after a calculation, so the flight setup values used for it are there
  // at the next start.
  write_settings_file(pd, sp_tool_files());
  // Printing waits until the results dialog has closed; the dialog merely records the request.
  if (results.print_requested()) print_report(false);
}

void CIntegri_planView::on_results() {
  // Guards against a call when there are no results, in addition to the disabled menu entry and
  // button.
  if (is_no_date_time(pred_data().est_arrival)) return;
  CResultsDlg results(pred_data());
  sp_exec(&results);
  if (results.print_requested()) print_report(false);
}

void CIntegri_planView::print_report(bool preview) {
  QPrinter printer(QPrinter::HighResolution);
  // Presets the page range to the single page 1.
  printer.setFromTo(1, 1);
  if (preview) {
    QPrintPreviewDialog dlg(&printer);
    // The preview may ask for painting more than once, for instance after a change of page layout.
    // Each time the report is drawn again on the printer that the signal hands over.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [](QPrinter* p) { print_report_on(p, pred_data()); });
    sp_exec(&dlg);
    return;
  }
  QPrintDialog dlg(&printer);
  if (sp_exec(&dlg) == QDialog::Accepted) print_report_on(&printer, pred_data());
}

void CIntegri_planView::on_print() { print_report(false); }
void CIntegri_planView::on_print_preview() { print_report(true); }

void CIntegri_planView::on_update_almanac() {
  CPredictionData& pd = pred_data();
  // The && reads the file only after a successful download, and a failure of either step leads to
  // the same message.
  if (download_almanac(sp_download_settings(), sp_tool_files(), sp_credential_prompt()) &&
      read_almanac_file(&pd, sp_tool_files()))
    sp_message("A current almanac was successfully downloaded\nfrom the Internet", "Success!", SP_ICON_INFO);
  else
    sp_message("A current almanac file could not be downloaded from the Internet. \n        Press OK to attempt to "
               "continue with your old version.",
               "Failure!", SP_ICON_ERROR);
}

void CIntegri_planView::on_update_geo_almanac() {
  CPredictionData& pd = pred_data();
  // As with the almanac, success needs both the download and the read that follows it.
  if (download_geo_almanac(sp_download_settings(), sp_tool_files(), sp_credential_prompt()) &&
      read_geo_almanac_file(&pd, sp_tool_files()))
    sp_message("A current GEO almanac was successfully downloaded\nfrom the Internet", "Success!", SP_ICON_INFO);
  else
    sp_message("A current GEO almanac file could not be downloaded from the Internet. \n             Press OK to "
               "attempt to continue with your old version.",
               "Failure!", SP_ICON_ERROR);
}

void CIntegri_planView::on_update_config() {
  CPredictionData& pd = pred_data();
  if (download_config_file(sp_download_settings(), sp_tool_files(), prof_.config_file, sp_credential_prompt()) &&
      read_config_file(&pd, sp_tool_files(), &prof_)) {
    // The antennas may differ in the new file, so the list is rebuilt before success is reported.
    reload_configuration_tables();
    sp_message("A current configuration file was successfully downloaded\nfrom the Internet", "Success!",
               SP_ICON_INFO);
  } else {
    sp_message("A current configuration file could not be downloaded from the Internet. \n            Press OK to "
               "attempt to continue with your old version.",
               "Failure!", SP_ICON_ERROR);
  }
}

void CIntegri_planView::on_change_config() {
  CPredictionData& pd = pred_data();
  // Building the dialog does not contact the server; its exec() does. That is why the notice about
  // connecting can still come between the two.
  CConfigSelectDlg dlg(prof_.config_file);
  sp_message("The program must connect to the Internet to find available configuration files (this may take a "
             "minute or two).",
             "Warning", SP_ICON_WARNING);
  int result = sp_exec(&dlg);
  // Tested before the general check for Accepted, because an unreachable server needs a message
  // while Cancel ends quietly.
  if (result == CConfigSelectDlg::UNREACHABLE) {
    sp_message("You must have a valid internet connection to change the configuration file.", "Internet Failure!",
               SP_ICON_ERROR);
    return;
  }
  if (result != QDialog::Accepted) return;
  // snprintf cuts a name that is too long for the buffer and still terminates it.
  snprintf(prof_.config_file, sizeof prof_.config_file, "%s", dlg.config_file().toUtf8().constData());
  // The new name is in prof_ and saved before check_file() runs, since the download there asks for
  // prof_.config_file.
  save_profile_settings(&prof_);
  part_number_of(prof_.config_file, pd.part_number);
  // Reads the chosen configuration and downloads it if that fails. If it still cannot be read and
  // the user does not want to continue, the main window is asked to close.
  if (!check_file(FILE_CONFIG)) {
    emit close_requested();
    return;
  }
  // The tables are rebuilt before the signal, so the main window refreshes its caption from
  // finished data.
  reload_configuration_tables();
  emit frame_changed();
}
