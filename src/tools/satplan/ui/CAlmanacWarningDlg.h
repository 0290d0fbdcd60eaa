// The warning of an almanac of another week than the current one, with the choice to update it
// or, when it is less than 12 weeks away, to go on without.
#pragma once
#include <QDialog>

#include <cstdint>

class QRadioButton;

// Whether the almanac of week w is recent enough at the current week c: at most 12 weeks from
// it, counted across the 1024-week rollover; no almanac (a week outside 0..1023) never is. The
// warning offers to go on without an update exactly when Calculate then runs the prediction.
bool almanac_recent(int32_t w, int32_t c);

class CAlmanacWarningDlg : public QDialog {
  Q_OBJECT
 public:
  CAlmanacWarningDlg(int32_t almanac_week, int32_t current_week, QWidget* parent = nullptr);
  bool update_chosen() const { return update_chosen_; }
  QRadioButton* update_button() const { return update_; }
  QRadioButton* proceed_button() const { return proceed_; }
  void accept() override;

 private:
  QRadioButton* update_;
  QRadioButton* proceed_;
  bool update_chosen_ = false;
};
