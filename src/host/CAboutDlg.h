// The about box: the program's name and version and a short notice.
#pragma once
#include <QDialog>

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(bool trainer, QWidget* parent);
};
