// The results of the last prediction: GPS, RAIM and FDE along the route with their maximum
// outages, RAIM and the LNAV/VNAV and LPV minima at the arrival, and the setup; "Print" closes
// it and asks for the printed report.
#pragma once
#include <QDialog>
#include <QPixmap>

#include "data/pred_data.h"

class QLineEdit;
class QTextEdit;

class CResultsDlg : public QDialog {
  Q_OBJECT
 public:
  enum icon_id { ICON_GO = 133, ICON_STOP = 134, ICON_CAUTION = 135 };
  explicit CResultsDlg(const CPredictionData& pd, QWidget* parent = nullptr);

  bool print_requested() const { return print_requested_; }
  // The icons in order GPS, RAIM, FDE, RAIM at arrival, LNAV/VNAV and LPV.
  int icon(int i) const { return icons_[i]; }
  QString field(const char* name) const;
  static QPixmap icon_picture(int id);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool print_requested_ = false;
  int icons_[5];
  QPixmap pictures_[5];
};
