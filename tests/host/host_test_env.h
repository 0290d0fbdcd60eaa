// What the host's dialog and window tests share: a fresh working directory and settings
// folder per program, Qt offscreen on a screen of a given size, event pumping with a bound,
// and pictures of the dialogs written beside the test program.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CSettingsDlg.h"

namespace host_test {

inline std::string& dir() {
  static std::string d;
  return d;
}

class Env : public ::testing::Environment {
 public:
  Env(int w, int h) : w_(w), h_(h) {}
  void SetUp() override {
    char tmpl[] = "/tmp/simhost_dlg_test_XXXXXX";
    dir() = mkdtemp(tmpl);
    ASSERT_EQ(chdir(dir().c_str()), 0);
    std::string screens = dir() + "/screens.json";
    FILE* f = fopen(screens.c_str(), "w");
    ASSERT_TRUE(f);
    fprintf(f, "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d}]}", w_, h_);
    fclose(f);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir() + "/cfg").c_str(), 1);
    static int argc = 1;
    static char arg0[] = "simhost";
    static char* argv[] = {arg0, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { std::filesystem::remove_all(dir()); }

 private:
  int w_, h_;
  QApplication* app_ = nullptr;
};

// Runs events until pred holds (at most about five seconds).
template <class P>
bool pump_until(P pred) {
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    QTest::qWait(10);
  }
  return pred();
}

inline QString settings_file() {
  return QString::fromStdString(dir()) + "/cfg/TAVRIK International/simhost.ini";
}
inline void clear_settings() { QFile::remove(settings_file()); }
inline QString settings_text() {
  QFile f(settings_file());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A picture of a widget for a person to look at, kept beside the test program.
inline void save_picture(QWidget* w, const char* name) {
  QDir().mkpath(HOST_PICTURE_DIR);
  w->grab().save(QString(HOST_PICTURE_DIR) + "/" + name + ".png");
}

}  // namespace host_test
