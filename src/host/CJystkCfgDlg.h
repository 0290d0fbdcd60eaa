// The "Joystick Axis Configuration" dialog: the scrolling rows of the controllers' axes, the
// note that the aircraft simulation reads the mapping at its start, "Refresh" (controllers
// found again), "Default Config", OK (writes "JystkCfg.ini") and Cancel.
#pragma once
#include <QDialog>

class CJystkScroll;
class QScrollArea;

class CJystkCfgDlg : public QDialog {
 public:
  explicit CJystkCfgDlg(QWidget* parent);
  CJystkScroll* scroll() const { return child_; }
  void OnOK();
  void Refresh();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void make_child();
  void update_scroll_steps();
  QScrollArea* area_ = nullptr;
  CJystkScroll* child_ = nullptr;
};
