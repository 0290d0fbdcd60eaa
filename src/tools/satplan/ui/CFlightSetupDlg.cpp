// The flight setup and satellite selection dialogs.
#include "CFlightSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <cmath>

#include "data/pred_data.h"
#include "data/tool_files.h"
#include "sp_ui_env.h"

namespace {

// This factor and MS_TO_KNOT_SETUP are reciprocals (1 / 0.514 is about 1.9455), so a change to one
// needs the same change in the other.
constexpr float KNOT_TO_MS_SETUP = 0.514f;
constexpr float PER_MINUTE = 0.016666668f;
constexpr float MS_TO_KNOT_SETUP = 1.9455253f;

// Spaces around the number are accepted; empty text or a fraction such as "5.5" fails. On failure
// *out keeps its old value.
bool whole_number(const QLineEdit* e, int32_t* out) {
  bool ok = false;
  int v = e->text().trimmed().toInt(&ok);
  if (ok) *out = v;
  return ok;
}

}  // namespace

void duration_from_speed(int32_t length_m, double knots, int32_t* hours, int32_t* minutes) {
  // Metres over metres per second give seconds, which are turned into minutes and cut, not
  // rounded. For 185200 m at 100 knots that is 185200 / 51.4 = 3603 s, or 60.05 minutes, so 1 hour
  // and 0 minutes.
  int32_t total = int32_t(double(length_m) / (knots * double(KNOT_TO_MS_SETUP)) * double(PER_MINUTE));
  *hours = total / 60;
  *minutes = total % 60;
}

int32_t speed_from_duration(int32_t length_m, int32_t hours, int32_t minutes) {
  // A result of 0 stands for no usable speed; on_calculate() refuses to predict with it.
  if (hours <= 0 && minutes <= 0) return 0;
  int32_t seconds = (hours * 60 + minutes) * 60;
  // One hour with -60 minutes passes the test above but adds up to 0 seconds, which would divide
  // by zero below.
  if (seconds <= 0) return 0;
  // The first division is between integers, so the speed is cut to whole metres per second before
  // the conversion. For 1000000 m in 2 hours, 1000000 / 7200 gives 138, and 138 * 1.9455 gives 268
  // knots.
  return int32_t(double(length_m / seconds) * double(MS_TO_KNOT_SETUP));
}

CFlightSetupDlg::CFlightSetupDlg(QWidget* parent) : QDialog(parent) {
  CPredictionData& pd = pred_data();
  speed_value_ = pd.ground_speed;
  outage_value_ = int32_t(pd.max_outage);
  route_type_value_ = pd.route_type;
  sa_ = pd.sel_avail;
  variation_value_ = pd.speed_variation;
  duration_from_speed(pd.route_length, speed_value_, &dur_h_, &dur_m_);
  // The last_ values are what the speed and duration fields were last worked out from. The
  // handlers for leaving a field compare with them, so tabbing through unchanged fields
  // recalculates nothing.
  last_speed_ = speed_value_;
  last_hours_ = dur_h_;
  last_minutes_ = dur_m_;

  setObjectName("flight_setup");
  setWindowTitle(sp_caption("Flight Setup"));
  auto* grid = new QGridLayout(this);
  auto* title = new QLabel("Flight Setup");
  title->setAlignment(Qt::AlignCenter);
  grid->addWidget(title, 0, 0, 1, 5);
  auto edit = [](const char* name, int value) {
    auto* e = new QLineEdit(QString::number(value));
    e->setObjectName(name);
    return e;
  };
  route_type_ = new QComboBox;
  route_type_->addItems({"EnRoute/Terminal", "Oceanic"});
  grid->addWidget(new QLabel("Route Type:"), 1, 0);
  grid->addWidget(route_type_, 1, 1, 1, 2);
  outage_ = edit("max_outage", outage_value_);
  grid->addWidget(new QLabel("Maximum Allowed Outage:"), 2, 0);
  grid->addWidget(outage_, 2, 1);
  grid->addWidget(new QLabel("min."), 2, 2);
  speed_ = edit("ground_speed", speed_value_);
  grid->addWidget(new QLabel("Ground Speed:"), 3, 0);
  grid->addWidget(speed_, 3, 1);
  grid->addWidget(new QLabel("knots"), 3, 2);
  variation_ = edit("variation", variation_value_);
  grid->addWidget(new QLabel("Ground Speed Variation:"), 4, 0);
  grid->addWidget(variation_, 4, 1);
  grid->addWidget(new QLabel("knots"), 4, 2);
  hours_ = edit("hours", dur_h_);
  minutes_ = edit("minutes", dur_m_);
  grid->addWidget(new QLabel("Flight Duration:"), 5, 0);
  grid->addWidget(hours_, 5, 1);
  grid->addWidget(new QLabel("hr."), 5, 2);
  grid->addWidget(minutes_, 5, 3);
  grid->addWidget(new QLabel("min."), 5, 4);
  auto* depart = new QGroupBox("Departure");
  auto* dl = new QGridLayout(depart);
  date_ = new QDateEdit;
  date_->setDisplayFormat("M/d/yyyy");
  time_ = new QTimeEdit;
  time_->setDisplayFormat("H:mm:ss");
  const sp_date_time& dep = pd.departure;
  date_->setDate(QDate(dep.date.year, dep.date.month, dep.date.day));
  time_->setTime(QTime(dep.time.hour, dep.time.minute, dep.time.second));
  dl->addWidget(new QLabel("Date(UTC):"), 0, 0);
  dl->addWidget(date_, 0, 1);
  dl->addWidget(new QLabel("Time(UTC):"), 1, 0);
  dl->addWidget(time_, 1, 1);
  grid->addWidget(depart, 6, 0, 1, 5);
  sel_avail_ = new QCheckBox("Selective Availability");
  sel_avail_->setChecked(sa_ != 0);
  grid->addWidget(sel_avail_, 7, 0, 1, 2);
  deselect_ = new QPushButton("De-select Satellites");
  grid->addWidget(deselect_, 7, 2, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(buttons, 8, 0, 1, 5);

  // Route types from 4 up count as oceanic, and the allowed outage can be edited for those alone.
  bool oceanic = route_type_value_ >= 4.0f;
  route_type_->setCurrentIndex(oceanic ? 1 : 0);
  outage_->setEnabled(oceanic);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // activated does not fire for setCurrentIndex, so opening the dialog keeps the stored outage and
  // variation instead of the defaults of the route type.
  connect(route_type_, &QComboBox::activated, this, &CFlightSetupDlg::route_type_changed);
  connect(sel_avail_, &QCheckBox::clicked, this, [](bool on) { pred_data().sel_avail = on ? 1 : 0; });
  connect(speed_, &QLineEdit::editingFinished, this, &CFlightSetupDlg::speed_left);
  connect(hours_, &QLineEdit::editingFinished, this, &CFlightSetupDlg::hours_left);
  connect(minutes_, &QLineEdit::editingFinished, this, &CFlightSetupDlg::minutes_left);
  connect(deselect_, &QPushButton::clicked, this, &CFlightSetupDlg::deselect_satellites);
  // Date and time go straight into the prediction data on each change rather than through apply(),
  // so they remain after Cancel. The connections come after the pickers are loaded, so loading
  // writes nothing back.
  connect(date_, &QDateEdit::dateChanged, this, [](QDate d) {
    pred_data().departure.date = {uint8_t(d.month()), uint8_t(d.day()), d.year()};
  });
  connect(time_, &QTimeEdit::timeChanged, this, [](QTime t) {
    pred_data().departure.time = {t.hour(), uint8_t(t.minute()), uint8_t(t.second())};
  });
}

// Choosing a route type puts back its defaults, even when the same type is picked again: 5 minutes
// of outage, and a variation of 100 knots for oceanic or 10 otherwise.
void CFlightSetupDlg::route_type_changed() {
  outage_->setText("5");
  bool oceanic = route_type_->currentText() == "Oceanic";
  outage_->setEnabled(oceanic);
  variation_->setText(oceanic ? "100" : "10");
}

void CFlightSetupDlg::speed_left() {
  bool ok = false;
  double v = speed_->text().trimmed().toDouble(&ok);
  // Written as !(v > 0) so that a NaN is refused along with zero and negative speeds. The duration
  // then stays as it was.
  if (!ok || !(v > 0) || v == last_speed_) return;
  int32_t h, m;
  duration_from_speed(pred_data().route_length, v, &h, &m);
  // setText does not emit editingFinished, so setting these fields does not start the hour and
  // minute handlers and no loop arises.
  hours_->setText(QString::number(h));
  minutes_->setText(QString::number(m));
  last_hours_ = h;
  last_minutes_ = m;
  last_speed_ = int32_t(v);
}

// A new hour count gives a new speed from hours and minutes together, so both fields must hold
// integers. The duration is not worked out again from the cut speed, and the user's entry stays as
// typed.
void CFlightSetupDlg::hours_left() {
  int32_t h = 0, m = 0;
  if (!whole_number(hours_, &h) || !whole_number(minutes_, &m) || h == last_hours_) return;
  int32_t v = speed_from_duration(pred_data().route_length, h, m);
  speed_->setText(QString::number(v));
  last_speed_ = v;
  last_hours_ = h;
  last_minutes_ = m;
}

void CFlightSetupDlg::minutes_left() {
  int32_t h = 0, m = 0;
  if (!whole_number(hours_, &h) || !whole_number(minutes_, &m) || m == last_minutes_) return;
  // Surplus minutes are carried into the hours: 1 hour and 135 minutes become 3 hours and 15
  // minutes. Both fields are rewritten before the speed is derived from them.
  if (m >= 60) {
    h += m / 60;
    m %= 60;
    hours_->setText(QString::number(h));
    minutes_->setText(QString::number(m));
  }
  int32_t v = speed_from_duration(pred_data().route_length, h, m);
  speed_->setText(QString::number(v));
  last_speed_ = v;
  last_hours_ = h;
  last_minutes_ = m;
}

// Stops at the first bad field, puts the focus there and sets *problem. Fields before it are
// already copied into the members, but the prediction data does not change until apply().
bool CFlightSetupDlg::transfer_in(QString* problem) {
  QLineEdit* edits[5] = {speed_, variation_, outage_, hours_, minutes_};
  int32_t* values[5] = {&speed_value_, &variation_value_, &outage_value_, &dur_h_, &dur_m_};
  // The two arrays above are matched by position, so a new field has to go into both at the same
  // place.
  for (int i = 0; i < 5; ++i)
    if (!whole_number(edits[i], values[i])) {
      *problem = "Please enter an integer.";
      edits[i]->setFocus();
      return false;
    }
  if (dur_m_ < 0 || dur_m_ > 1440) {
    *problem = "Please enter an integer between 0 and 1440.";
    minutes_->setFocus();
    return false;
  }
  sa_ = sel_avail_->isChecked() ? 1 : 0;
  // The choice is recognised by its label, so this text must stay equal to the item added in the
  // constructor; any other text counts as oceanic. Of the route types, 1 and 4 are the two this
  // dialog writes.
  route_type_value_ = route_type_->currentText() == "EnRoute/Terminal" ? 1.0f : 4.0f;
  return true;
}

// accept() and reject() both end in done(), so this one place covers OK. Returning without calling
// the base keeps the dialog open for a correction, and Cancel skips the check.
void CFlightSetupDlg::done(int r) {
  if (r == QDialog::Accepted) {
    QString problem;
    if (!transfer_in(&problem)) {
      sp_message(problem.toUtf8().constData(), nullptr, SP_ICON_WARNING);
      return;
    }
  }
  QDialog::done(r);
}

void CFlightSetupDlg::apply() {
  CPredictionData& pd = pred_data();
  pd.ground_speed = speed_value_;
  pd.speed_variation = variation_value_;
  // The outage has a floor of 5 minutes: an entry of 3 is stored as 5.0, an entry of 8 as 8.0.
  pd.max_outage = outage_value_ < 5 ? 5.0f : float(outage_value_);
  pd.route_type = route_type_value_;
  pd.sel_avail = sa_;
}

void CFlightSetupDlg::deselect_satellites() {
  CSatSelectDlg dlg(this);
  // An accepted selection goes into the prediction data at once and does not wait for OK in the
  // flight setup.
  if (sp_exec(&dlg) == QDialog::Accepted) dlg.apply();
}

CSatSelectDlg::CSatSelectDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("sat_select");
  setWindowTitle(sp_caption("Selected Satellites"));
  const CPredictionData& pd = pred_data();
  auto* grid = new QGridLayout(this);
  // PRNs count from 1 and boxes_ from 0, and boxes_ has 32 places, so MAX_PRN must not exceed 32.
  for (int prn = 1; prn <= MAX_PRN; ++prn) {
    auto* b = new QCheckBox(QString("Satellite %1").arg(prn));
    b->setObjectName(QString("sat%1").arg(prn));
    b->setChecked(pd.sats[prn].selected != 0);
    b->setEnabled(pd.sats[prn].present != 0);
    // Fills columns of ten from top to bottom: PRN 23 lands in row 2, column 2, and PRN 32 in row
    // 1, column 3. That leaves row 10 free for the buttons.
    grid->addWidget(b, (prn - 1) % 10, (prn - 1) / 10);
    boxes_[prn - 1] = b;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(buttons, 10, 0, 1, 4);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CSatSelectDlg::apply() {
  CPredictionData& pd = pred_data();
  for (int prn = 1; prn <= MAX_PRN; ++prn) {
    int32_t state = boxes_[prn - 1]->isChecked() ? 1 : 0;
    // Unchanged satellites must be skipped, because the health below is toggled: health 0 becomes
    // 60 and any other value becomes 0. Without this test, each OK would flip the health of every
    // satellite.
    if (state == pd.sats[prn].selected) continue;
    pd.sats[prn].selected = state;
    pd.almanac[prn].health = pd.almanac[prn].health == 0 ? 60 : 0;
  }
}
