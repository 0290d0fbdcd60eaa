// The choice of another configuration among those the almanac server offers.
#pragma once
#include <QDialog>

#include "net/download.h"

class QComboBox;

class CConfigSelectDlg : public QDialog {
  Q_OBJECT
 public:
  // The dialog's result when the server could not be reached.
  enum { UNREACHABLE = 3 };
  explicit CConfigSelectDlg(const char* in_use, QWidget* parent = nullptr);
  // Asks the server for its configuration files; false (and the result UNREACHABLE) when it
  // cannot be reached. Runs when the dialog opens.
  bool fill();
  QString config_file() const { return file_; }
  QComboBox* list() const { return list_; }
  int exec() override;

 private:
  QComboBox* list_;
  QString file_;
  config_entry entries_[9];
  int count_ = 0;
};

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
