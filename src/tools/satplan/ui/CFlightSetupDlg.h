// The flight setup: route type, maximum allowed outage, ground speed and its variation or the
// flight duration over the route, the departure, selective availability, and the satellite
// selection behind "De-select Satellites".
#pragma once
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// Whole minutes of flight over `length_m` at `knots`, and the ground speed that flies it in the
// given hours and minutes.
void duration_from_speed(int32_t length_m, double knots, int32_t* hours, int32_t* minutes);
int32_t speed_from_duration(int32_t length_m, int32_t hours, int32_t minutes);

class CFlightSetupDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CFlightSetupDlg(QWidget* parent = nullptr);
  // The prediction data takes the dialog's values (after OK).
  void apply();

  void done(int r) override;

  QComboBox* route_type() const { return route_type_; }
  QLineEdit* max_outage() const { return outage_; }
  QLineEdit* ground_speed() const { return speed_; }
  QLineEdit* variation() const { return variation_; }
  QLineEdit* hours() const { return hours_; }
  QLineEdit* minutes() const { return minutes_; }
  QCheckBox* sel_avail() const { return sel_avail_; }
  QPushButton* deselect_button() const { return deselect_; }

  void speed_left();
  void hours_left();
  void minutes_left();
  void route_type_changed();
  void deselect_satellites();

 private:
  bool transfer_in(QString* problem);

  QComboBox* route_type_;
  QLineEdit *outage_, *speed_, *variation_, *hours_, *minutes_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QCheckBox* sel_avail_;
  QPushButton* deselect_;
  int32_t speed_value_ = 0, outage_value_ = 0, variation_value_ = 0, sa_ = 0, dur_h_ = 0, dur_m_ = 0;
  float route_type_value_ = 4.0f;
  int32_t last_speed_ = 0, last_hours_ = 0, last_minutes_ = 0;
};

class CSatSelectDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CSatSelectDlg(QWidget* parent = nullptr);
  // Each changed box changes its satellite's selection and toggles its almanac health.
  void apply();
  class QCheckBox* box(int prn) const { return boxes_[prn - 1]; }

 private:
  class QCheckBox* boxes_[32];
};
