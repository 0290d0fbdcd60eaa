// The host's settings: one object per main window holds every stored value of the selected
// profile section, loads it from and stores it to the settings file (QSettings, INI format,
// organisation "TAVRIK International", application "simhost"). The dialog that edits the
// values is built on this store. The values are read by the kernel's threads as well as the
// window's: every access holds the store's lock.
#pragma once
#include <QSettings>
#include <QString>
#include <atomic>
#include <mutex>
#include <vector>

class QWidget;

class CSettingsDlg {
 public:
  struct item {
    const char* name;
    bool text;
    const char* dflt_text;
    int dflt_int;
  };
  static const std::vector<item>& items();

  CSettingsDlg();
  // Chooses the section for (trainer flag, profile 0 default, 1 primary, 2 multi-function),
  // loads it and, in trainer mode, applies and stores the trainer values.
  void SelectProfile(bool trainer, int profile);
  void LoadSettings();
  void SaveSettings();
  // The "Settings" dialog, run modally; OK stores the whole set.
  int DoModal(QWidget* parent);
  const QString& ProfileSection() const { return section_; }
  // The settings file's format: names and sections spelled as they stand.
  static QSettings::Format file_format();

  QString text(const char* name) const;
  int num(const char* name) const;
  void set_text(const char* name, const QString& v);
  void set_num(const char* name, int v);

  // Values kept only while the program runs.
  std::atomic<int> pause{0};
  bool JDBChanged = false;

 private:
  int index(const char* name) const;
  QString section_;
  mutable std::mutex mtx_;
  std::vector<QString> texts_;
  std::vector<int> nums_;
};
