// The main window of the prediction tool.
#include "CFDE_MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "CConfigSelectDlg.h"
#include "CIntegri_planView.h"
#include "sp_ui_env.h"

namespace {

// One menu entry: id is the number passed to command(), a null text makes a separator, and a
// prompt, where given, is shown in the status bar.
struct menu_item {
  int id;
  const char* text;
  const char* prompt;
};

const menu_item FILE_MENU[] = {{57607, "&Print...\tCtrl+P", nullptr}, {57609, "Print Preview", nullptr},
                               {0, nullptr, nullptr}, {57665, "E&xit", nullptr}};
const menu_item VIEW_MENU[] = {{59393, "&Status Bar", nullptr},
                               {59392, "&Toolbar", nullptr},
                               {32775, "&Results", "View Results from most recent prediction calculation"}};
const menu_item HELP_MENU[] = {{57664, "&About satplan...", nullptr},
                               {32772, "&Update Almanac", nullptr},
                               {32774, "&Update GEO Almanac", nullptr},
                               {32776, "&Update Configuration File", nullptr},
                               {32777, "&Change Integriplan Configuration File", nullptr}};

// Draws a white sheet with text lines at y = 3, 6, 9 and 12. The 16 by 15 size equals the
// toolbar's icon size, so the picture is not scaled.
QIcon page_icon() {
  QPixmap pm(16, 15);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setBrush(Qt::white);
  p.drawRect(3, 0, 10, 14);
  for (int y = 3; y < 13; y += 3) p.drawLine(5, y, 11, y);
  return QIcon(pm);
}

}  // namespace

CFDE_MainFrame::CFDE_MainFrame() {
  setObjectName("main_frame");
  view_ = new CIntegri_planView;
  setCentralWidget(view_);
  // Each action is also filed in actions_ under its id, which the shortcut, the check marks and
  // refresh() below rely on. The count n includes separators.
  auto add_menu = [this](const char* title, const menu_item* items, int n) {
    QMenu* m = menuBar()->addMenu(title);
    for (int i = 0; i < n; ++i) {
      if (!items[i].text) {
        m->addSeparator();
        continue;
      }
      QAction* a = m->addAction(items[i].text);
      // The handler captures a copy of the id, since the loop variable is gone by the time the
      // action is triggered.
      int id = items[i].id;
      if (items[i].prompt) a->setStatusTip(items[i].prompt);
      connect(a, &QAction::triggered, this, [this, id] { command(id); });
      actions_[id] = a;
    }
  };
  add_menu("&File", FILE_MENU, 4);
  add_menu("&View", VIEW_MENU, 3);
  add_menu("&Help", HELP_MENU, 5);
  // The text after the tab in the menu entry is display only; this call makes the key work.
  actions_[57607]->setShortcut(QKeySequence("Ctrl+P"));
  // Both are checked before toggled is connected to the bars, so the marks match the bars' initial
  // visible state without sending a signal.
  for (int id : {59393, 59392}) {
    actions_[id]->setCheckable(true);
    actions_[id]->setChecked(true);
  }

  QToolBar* tools = addToolBar("Toolbar");
  tools->setIconSize(QSize(16, 15));
  QAction* about = tools->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion), "About");
  connect(about, &QAction::triggered, this, [this] { command(57664); });
  // The toolbar button is an action separate from the menu's Results entry, so refresh() has to
  // enable or disable both.
  results_button_ = tools->addAction(page_icon(), "Results");
  connect(results_button_, &QAction::triggered, this, [this] { command(32775); });
  connect(actions_[59392], &QAction::toggled, tools, &QToolBar::setVisible);
  connect(actions_[59393], &QAction::toggled, statusBar(), &QStatusBar::setVisible);
  for (const char* ind : {"CAP", "NUM", "SCRL"}) statusBar()->addPermanentWidget(new QLabel(ind));

  connect(view_, &CIntegri_planView::frame_changed, this, &CFDE_MainFrame::refresh);
  // The close waits for the event loop, so that the command that emitted the signal, and the
  // refresh() after it, finish first.
  connect(view_, &CIntegri_planView::close_requested, this, [this] { QTimer::singleShot(0, this, &QWidget::close); });
  refresh();
}

QAction* CFDE_MainFrame::action(int id) const {
  // The negative id stands for the toolbar button, because 32775 itself is the menu entry's key in
  // actions_.
  if (id == -32775) return results_button_;
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CFDE_MainFrame::refresh() {
  setWindowTitle(sp_caption("Integriplan Program"));
  // Results can be viewed once the prediction data holds an estimated arrival; on_results() makes
  // the same test.
  bool results = !is_no_date_time(pred_data().est_arrival);
  actions_[32775]->setEnabled(results);
  results_button_->setEnabled(results);
}

void CFDE_MainFrame::command(int id) {
  switch (id) {
    case 57607:
    case 57608: view_->on_print(); break;
    case 57609: view_->on_print_preview(); break;
    case 57606: {
      QPrinter printer(QPrinter::HighResolution);
      QPageSetupDialog dlg(&printer, this);
      sp_exec(&dlg);
      break;
    }
    case 57665: close(); break;
    case 32775: view_->on_results(); break;
    case 32772: view_->on_update_almanac(); break;
    case 32774: view_->on_update_geo_almanac(); break;
    case 32776: view_->on_update_config(); break;
    case 32777: view_->on_change_config(); break;
    case 57664: {
      CAboutDlg dlg(this);
      sp_exec(&dlg);
      break;
    }
    // The toolbar and status bar entries end here too; their work is done by the toggled
    // connections.
    default: break;
  }
  // A command may have changed the configuration or the results, so caption and Results state are
  // brought up to date after each one.
  refresh();
}
