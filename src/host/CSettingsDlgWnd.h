// The "Settings" dialog over the settings store: every stored value with its control, the
// values taken over while the dialog is open (a path edit left, a port chosen, the aviation
// database file changed, a browse), the two host ports that never name the same port, and
// OK that stores the whole set.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>

#include "CSettingsDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// What a browse button asks of the file-open dialog.
struct settings_browse_req {
  int button;
  QString title;
  QString initial;   // initial file name, at most 260 characters
  QString filter;    // in the file dialog's "Name (*.x);;..." form
  QString def_ext;
};

class CSettingsDlgWnd : public QDialog {
 public:
  CSettingsDlgWnd(CSettingsDlg& store, QWidget* parent);

  // Re-reads the store, clears the database-change flag and shows the values.
  void OnInitDialog();
  void OnOK();
  // Controls into the store's fields; false (with the standard message) when a destination
  // is longer than 200 characters, and then nothing is taken over.
  bool take_over();
  void show_values();
  void add_adapter_entries();

  // The request of a browse button for the current value, and the value it stores for a
  // chosen file (a folder for the three folder settings, else the file).
  static settings_browse_req browse_request(int button, const QString& current);
  static QString browse_value(int button, const QString& chosen);
  void browse(int button);

  // The file-open dialog; replaced by the tests. An empty answer is a cancel.
  std::function<QString(const settings_browse_req&)> choose_file;

  QWidget* control(int id) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void port_chosen(int id);
  void jdb_changed();

  CSettingsDlg& store_;
  std::map<int, QLineEdit*> edits_;
  std::map<int, QCheckBox*> checks_;
  std::map<int, QComboBox*> combos_;
  std::map<int, QWidget*> all_;
};
