// The main window: menus, toolbar and status bar around the main form, and its caption.
#pragma once
#include <QMainWindow>
#include <map>

class CIntegri_planView;
class QAction;

class CFDE_MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CFDE_MainFrame();
  CIntegri_planView* view() const { return view_; }
  // The menu item or toolbar button of a command.
  QAction* action(int id) const;
  // Caption and the Results command's state from the prediction data.
  void refresh();
  void command(int id);

 private:
  CIntegri_planView* view_;
  std::map<int, QAction*> actions_;
  QAction* results_button_ = nullptr;
};
