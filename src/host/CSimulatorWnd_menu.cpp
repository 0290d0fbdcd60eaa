// The main window's menus and commands: the menu bar and the popup menu of each mode, the
// accelerators, the check and enable states that follow the settings and the kernel, the
// airframe menu built from the folders of the nonvolatile base directory, and the about box.
#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include "CAboutDlg.h"
#include "CJystkCfgDlg.h"
#include "CDebugGraphicsWnd.h"
#include "CSimulateFailsDlg.h"
#include "CSimulationSettingsDlg.h"
#include "CSimulatorWnd.h"
#include "plat_path.h"
#include "sim_route.h"

namespace {

// The text is a Qt menu label: an ampersand marks the mnemonic, and what follows a tab is only
// displayed, so the key itself is bound by the QShortcut in build_menus.
struct menu_item {
  int cmd;   // 0: separator
  const char* text;
};

const menu_item OPTIONS_SIM[] = {
    {32772, "Screen &Capture\tCtrl+S"}, {0, nullptr}, {32792, "&Reversionary 1"}, {32794, "Reversionary 2"},
    {32784, "&PFD Mode"}, {32788, "&MFD Mode"}, {32786, "PFD2 Mode"}, {0, nullptr},
    {32802, "Simulate &Failures..."}, {32796, "P&ause"}, {0, nullptr}, {32774, "&Joystick Axis Configuration..."},
    {32799, "&Integriplan Program"}, {0, nullptr}, {32775, "Simulation Se&ttings..."}, {32776, "&Settings..."},
    {0, nullptr}, {32777, "&Graphics Output"}, {0, nullptr}, {32878, "&Default Size"}, {32803, "Enable Sound"}};
// The trainer's list lacks several commands of the other one, such as 32794, 32786 and 32775, so
// code that looks an action up by number must expect to find none.
const menu_item OPTIONS_TRAINER[] = {
    {32772, "Screen &Capture\tCtrl+S"}, {0, nullptr}, {32792, "&Reversionary Mode"}, {32784, "&PFD Mode"},
    {32788, "&MFD Mode"}, {0, nullptr}, {32802, "Simulate &Failures..."}, {32796, "P&ause"}, {0, nullptr},
    {32774, "&Joystick Axis Configuration..."}, {32799, "&Integriplan Program"}, {32803, "Enable Sound"}};
const menu_item POPUP_SIM[] = {{32792, "&Reversionary 1 Mode"}, {32794, "Reversionary 2 Mode"}, {32784, "&PFD Mode"},
                               {32788, "&MFD Mode"}, {32786, "PFD2 Mode"}, {0, nullptr},
                               {32775, "Simulation Se&ttings..."}, {0, nullptr}, {32802, "Simulate &Failures..."},
                               {32796, "P&ause"}};
const menu_item POPUP_TRAINER[] = {{32792, "&Reversionary Mode"}, {32784, "&PFD Mode"}, {32788, "&MFD Mode"},
                                   {0, nullptr}, {32802, "Simulate &Failures..."}, {32796, "P&ause"}};

// Commands that carry a check mark.
constexpr int CHECKED[] = {32784, 32788, 32786, 32792, 32794, 32796, 32803, 32777};

// The status prompts of the string table, shown in the message pane while a menu item is
// highlighted; the other commands' strings are a single blank.
struct cmd_prompt {
  int cmd;
  const char* text;
};
constexpr cmd_prompt PROMPTS[] = {{32782, "Activate PFD Mode"}, {32788, "Activate MFD Mode"},
                                  {32790, "Activate Reversionary Mode"}};

QString prompt_of(int cmd) {
  for (const auto& p : PROMPTS)
    if (p.cmd == cmd) return QString::fromLatin1(p.text);
  return QStringLiteral(" ");
}

bool is_checked_cmd(int cmd) {
  for (int c : CHECKED)
    if (c == cmd) return true;
  return false;
}

// N is deduced from the table, so a table can grow without a count to maintain. The caller passes
// a separate map for each menu, because the same command stands in both the Options menu and the
// popup and one shared map would keep only the last action.
template <size_t N>
void fill_menu(QMenu* m, const menu_item (&items)[N], std::map<int, QAction*>& acts, CSimulatorWnd* w) {
  for (const auto& it : items) {
    if (!it.cmd) {
      m->addSeparator();
      continue;
    }
    QAction* a = m->addAction(QString::fromLatin1(it.text));
    // A click flips a checkable action's own mark before triggered is emitted. The refresh at the
    // end of command() then sets the mark from the stored state, so the settings decide and not
    // the click.
    a->setCheckable(is_checked_cmd(it.cmd));
    a->setStatusTip(prompt_of(it.cmd));
    int cmd = it.cmd;
    // The window is the context object of the connection, so the lambda is dropped when the window
    // is destroyed.
    QObject::connect(a, &QAction::triggered, w, [w, cmd] { w->command(cmd); });
    acts[cmd] = a;
  }
}

}  // namespace

// Returns false with an empty list when the base directory cannot be created, is not a directory
// or cannot be read. On true the list holds at least one name.
bool sim_list_airframes(const QString& base, QStringList* names) {
  names->clear();
  QString b = QString::fromStdString(plat_host_path(base.toLatin1().constData()));
  QFileInfo fi(b);
  if (!fi.exists() && !QDir().mkpath(b)) return false;
  if (!QFileInfo(b).isDir()) return false;
  QDir dir(b);
  if (!dir.isReadable()) return false;
  // In the order the search gives them, each placed before the first name it is not greater
  // than (compared in lower case).
  const QStringList found = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
  for (const QString& n : found) {
    // Found in the order b, A, a the list becomes b, then A b, then a A b: an equal name stops the
    // search, so names that differ only in case end up in reverse of the order found.
    int at = 0;
    while (at < names->size() && n.toLower() > names->at(at).toLower()) ++at;
    names->insert(at, n);
  }
  // This keeps the list from being empty on success, which build_airframe_menu needs when it falls
  // back to names[0].
  if (names->isEmpty()) {
    names->append("unknown");
    dir.mkdir("unknown");
  }
  return true;
}

// Must run before trim_menus and build_airframe_menu, which work on the menus made here. The
// airframe menu is left empty until its folders are read.
void CSimulatorWnd::build_menus() {
  QMenu* file = menuBar()->addMenu("&File");
  QAction* pwr = file->addAction("&Power-up");
  connect(pwr, &QAction::triggered, this, [this] { command(32770); });
  QAction* ex = file->addAction("E&xit");
  connect(ex, &QAction::triggered, this, [this] { command(32771); });
  acts_[32770] = pwr;
  acts_[32771] = ex;
  options_ = menuBar()->addMenu("&Options");
  if (trainer_)
    fill_menu(options_, OPTIONS_TRAINER, acts_, this);
  else
    fill_menu(options_, OPTIONS_SIM, acts_, this);
  airframe_ = menuBar()->addMenu("&Airframe");
  QMenu* help = menuBar()->addMenu("&Help");
  if (trainer_) {
    QAction* h = help->addAction("&Orlenta Trainer Help...");
    connect(h, &QAction::triggered, this, [this] { command(32781); });
    acts_[32781] = h;
  }
  QAction* about = help->addAction("&About...");
  connect(about, &QAction::triggered, this, [this] { command(32780); });
  acts_[32780] = about;
  // Settings also change outside the menus, so the states are brought up to date each time a menu
  // of the bar opens. The popup is not in this list; open_popup refreshes for it.
  for (QMenu* m : {file, options_, airframe_, help}) connect(m, &QMenu::aboutToShow, this, [this] { refresh_menus(); });

  popup_ = new QMenu("&Popup", this);
  if (trainer_)
    fill_menu(popup_, POPUP_TRAINER, popup_acts_, this);
  else
    fill_menu(popup_, POPUP_SIM, popup_acts_, this);

  // Accelerators: Ctrl+S and Ctrl+T, whether or not the menu shows the command.
  auto* cap = new QShortcut(QKeySequence("Ctrl+S"), this);
  connect(cap, &QShortcut::activated, this, [this] { command(32772); });
  auto* sim = new QShortcut(QKeySequence("Ctrl+T"), this);
  connect(sim, &QShortcut::activated, this, [this] { command(32775); });
}

// Start-up changes: the route-file command needs the prediction tool beside the trainer;
// the trainer's display windows have no display-position items in their popup.
void CSimulatorWnd::trim_menus() {
  // The count test keeps the subscript from inserting a null action when the entry is already
  // gone.
  if (sim_route_tool_path().empty() && acts_.count(32799)) {
    options_->removeAction(acts_[32799]);
    // removeAction only detaches the action, so it is deleted here. The map entry goes too:
    // refresh_menus would otherwise follow a dangling pointer.
    delete acts_[32799];
    acts_.erase(32799);
  }
  // Only the popup loses the two mode commands; the Options menu keeps them.
  if (trainer_ && (wnd_mode_ == 1 || wnd_mode_ == 2)) {
    for (int cmd : {32784, 32788}) {
      popup_->removeAction(popup_acts_[cmd]);
      delete popup_acts_[cmd];
      popup_acts_.erase(cmd);
    }
  }
}

// Index i ties three things together: airframes_[i], the action at position i of the menu and
// command 4000 + i. select_airframe relies on this, so nothing else may be added to the menu and
// the order may not change. A failed listing returns before the old menu is touched.
bool CSimulatorWnd::build_airframe_menu() {
  QStringList names;
  if (!sim_list_airframes(settings_.text("NonvolBasePath"), &names)) return false;
  airframes_ = names;
  airframe_->clear();
  airframe_group_ = new QActionGroup(this);
  for (int i = 0; i < names.size(); ++i) {
    QAction* a = airframe_->addAction(names[i]);
    a->setCheckable(true);
    airframe_group_->addAction(a);
    int cmd = 4000 + i;
    // Commands 4000 to 4100 cover indexes 0 to 100, the range command() accepts; a folder after
    // those is listed without a command.
    if (cmd <= 4100) connect(a, &QAction::triggered, this, [this, cmd] { command(cmd); });
  }
  // The match is exact, case included. A stored name whose folder is gone gives -1, and the first
  // airframe is then chosen and stored in its place.
  int chosen = static_cast<int>(names.indexOf(settings_.text("Nonvol Path")));
  if (chosen < 0) {
    chosen = 0;
    settings_.set_text("Nonvol Path", names[0]);
  }
  airframe_->actions()[chosen]->setChecked(true);
  settings_.SaveSettings();
  return true;
}

// Null means that this mode's menu has no such command or that trim_menus took it out; callers
// test for it.
QAction* CSimulatorWnd::menu_action(int cmd) const {
  auto it = acts_.find(cmd);
  return it == acts_.end() ? nullptr : it->second;
}
QAction* CSimulatorWnd::popup_action(int cmd) const {
  auto it = popup_acts_.find(cmd);
  return it == popup_acts_.end() ? nullptr : it->second;
}

// The three IDs are compared as a set: 0,0,0 marks 32784, 0,0,1 marks 32788 and 1,0,0 marks 32786.
// Another combination, such as 0,1,0, leaves all three unmarked.
void CSimulatorWnd::refresh_menus() {
  int id1 = settings_.num("Sys_ID_1"), id2 = settings_.num("Sys_ID_2"), id3 = settings_.num("Sys_ID_3");
  const struct {
    int cmd;
    bool on;
  } wanted[] = {{32784, id1 == 0 && id2 == 0 && id3 == 0},
                {32788, id1 == 0 && id2 == 0 && id3 == 1},
                {32786, id1 == 1 && id2 == 0 && id3 == 0},
                {32792, settings_.num("ReversionaryMode1") == 1},
                {32794, settings_.num("ReversionaryMode2") == 1},
                {32796, settings_.pause == 1},
                {32803, settings_.num("Enable Sound") == 1}};
  for (const auto& w : wanted) {
    // setChecked emits toggled and not triggered, so setting the marks here does not run command()
    // again.
    if (QAction* a = menu_action(w.cmd)) a->setChecked(w.on);
    if (QAction* a = popup_action(w.cmd)) a->setChecked(w.on);
  }
  if (QAction* a = menu_action(32777)) a->setChecked(dbg_ && dbg_->isVisible());
  // Airframes are chosen before the kernel draws; failures and the route file need a run.
  bool run = disp_active_;
  // The power key of the menu only switches the unit on.
  if (QAction* a = menu_action(32770)) a->setEnabled(!run);
  airframe_->menuAction()->setEnabled(!run);
  if (QAction* a = menu_action(32799)) a->setEnabled(run);
  if (QAction* a = menu_action(32802)) a->setEnabled(run);
  if (QAction* a = popup_action(32802)) a->setEnabled(run);
}

// QMenu::popup returns at once instead of waiting for a choice, so the states have to be right
// before the call.
void CSimulatorWnd::open_popup(QPoint global) {
  refresh_menus();
  popup_->popup(global);
}

// The three IDs are written together and saved once, so no file is saved with half of a mode
// change.
void CSimulatorWnd::set_sys_id(int id1, int id2, int id3) {
  settings_.set_num("Sys_ID_1", id1);
  settings_.set_num("Sys_ID_2", id2);
  settings_.set_num("Sys_ID_3", id3);
  settings_.SaveSettings();
}

// Every menu item, popup item, accelerator and airframe entry ends up here with its number. All
// cases but exit go on to refresh_menus, so a case only has to change the state and not the marks.
void CSimulatorWnd::command(int cmd) {
  switch (cmd) {
    case 32770: power_up_command(); break;
    case 32771: exit_command(); return;
    case 32772: screen_capture(); break;
    case 32774: {
      CJystkCfgDlg dlg(this);
      dlg.exec();
      break;
    }
    case 32775:
      sim_dlg_->show();
      sim_dlg_->raise();
      break;
    case 32776: {
      // Screenshots, wave files and the help file are found relative to the current directory, so
      // it is put back whatever the dialog does to it.
      QString cwd = QDir::currentPath();
      settings_.DoModal(this);
      QDir::setCurrent(cwd);
      break;
    }
    case 32777:
      if (dbg_->isVisible()) {
        dbg_->hide();
      } else {
        dbg_->show();
        dbg_->raise();
        dbg_->setFocus();
      }
      break;
    case 32780: {
      // open() returns while the box is still showing, so the box lives on the heap and deletes
      // itself on closing; a local object would vanish at the end of the case.
      auto* about = new CAboutDlg(trainer_, this);
      about->setAttribute(Qt::WA_DeleteOnClose);
      about->open();
      break;
    }
    case 32781:
      QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath("Orlenta_TRAINER_HELP.CHM")));
      break;
    case 32784: set_sys_id(0, 0, 0); break;
    case 32788: set_sys_id(0, 0, 1); break;
    case 32786: set_sys_id(1, 0, 0); break;
    case 32792:
      // Zero becomes 1 and everything else becomes 0, which suits refresh_menus, where only
      // exactly 1 shows a mark.
      settings_.set_num("ReversionaryMode1", settings_.num("ReversionaryMode1") ? 0 : 1);
      settings_.SaveSettings();
      break;
    case 32794:
      settings_.set_num("ReversionaryMode2", settings_.num("ReversionaryMode2") ? 0 : 1);
      settings_.SaveSettings();
      break;
    case 32796:
      settings_.pause = settings_.pause ? 0 : 1;
      settings_.SaveSettings();
      break;
    case 32799: sim_rqst_want_route_file(); break;
    case 32802:
      // Tested here as well as in the menu state, since the display may have stopped after the
      // menu was opened.
      if (disp_active_) sim_rqst_read_failures(fail_rec_);
      break;
    case 32803:
      settings_.set_num("Enable Sound", settings_.num("Enable Sound") ? 0 : 1);
      settings_.SaveSettings();
      break;
    case 32878: default_size(); break;
    default:
      // With three airframes 4002 selects index 2, while 4003 is ignored.
      if (cmd >= 4000 && cmd <= 4100 && cmd - 4000 < airframes_.size()) select_airframe(cmd - 4000);
      break;
  }
  refresh_menus();
}

// The index must be valid for both airframes_ and the menu; command() checks it. The name is
// stored before the bezel is rebuilt, so whatever the rebuild reads from the settings is already
// the new airframe.
void CSimulatorWnd::select_airframe(int j) {
  settings_.set_text("Nonvol Path", airframes_[j]);
  settings_.SaveSettings();
  for (QAction* a : airframe_->actions()) a->setChecked(false);
  airframe_->actions()[j]->setChecked(true);
  release_bezel();
  build_bezel();
}

// The bezel's own size, or the largest of its proportions that the screen shows whole.
void CSimulatorWnd::default_size() {
  // A maximised window is brought back to normal first, so that the size set next applies to the
  // normal window.
  showNormal();
  resize_client(fit_to_screen(QSize(SIM_BEZEL_W, SIM_BEZEL_H)));
  // Moved as far as it takes to show it whole.
  if (const QScreen* scr = screen()) {
    QRect avail = scr->availableGeometry(), f = frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a frame 1300
    // wide at 700 moves to 1920 - 1300 = 620. The left bound is applied last, so a frame wider
    // than the screen starts at the screen's left edge.
    int x = std::max(avail.left(), std::min(f.left(), avail.right() + 1 - f.width()));
    int y = std::max(avail.top(), std::min(f.top(), avail.bottom() + 1 - f.height()));
    if (x != f.left() || y != f.top()) move(x, y);
  }
}
