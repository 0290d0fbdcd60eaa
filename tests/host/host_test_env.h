// What the host's dialog and window tests share: a fresh working directory and settings
// folder per program, Qt offscreen on a screen of a given size, event pumping with a bound,
// the console text a start writes, stored settings, and pictures of the dialogs written beside
// the test program.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CSettingsDlg.h"
#include "host_own_processor.h"

namespace host_test {

inline std::string& dir() {
  static std::string d;
  return d;
}

class Env : public ::testing::Environment {
 public:
  Env(int w, int h) : w_(w), h_(h) {}
  void SetUp() override {
    take_own_processor();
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
  void TearDown() override {
    if (chdir("/") == 0) std::filesystem::remove_all(dir());
  }

 private:
  int w_, h_;
  QApplication* app_ = nullptr;
};

// Runs events until pred holds (at most about ms milliseconds).
template <class P>
bool pump_until(P pred, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (pred()) return true;
    QTest::qWait(10);
  }
  return pred();
}
// The same, at most about thirty seconds: a kernel under a sanitizer on a loaded machine can take
// many seconds for what takes a fraction of one otherwise.
template <class P>
bool pump_until(P pred) {
  return pump_until(pred, 30000);
}

// The console's text output, taken from the program's error output into the file at path while
// a test runs.
class ConsoleText {
 public:
  explicit ConsoleText(std::string path) : path_(std::move(path)) {
    fflush(stderr);
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    dup2(fd, 2);
    close(fd);
  }
  ~ConsoleText() {
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  std::string text() const {
    fflush(stderr);
    std::ifstream f(path_);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Every needle found, in this order, after `from`; the position after the last, or npos.
  size_t in_order(const std::vector<std::string>& needles, size_t from = 0) const {
    std::string t = text();
    for (const std::string& n : needles) {
      size_t at = t.find(n, from);
      if (at == std::string::npos) return std::string::npos;
      from = at + n.size();
    }
    return from;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// Stores one numeric setting of the simulator's default profile.
inline void set_setting(const char* name, int value) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue(QString("Simulator Settings/Default/") + name, value);
}

// The unit as multi-function display 1, the host's "MFD Mode": its three system identifiers.
inline void set_mfd1() {
  set_setting("Sys_ID_1", 0);
  set_setting("Sys_ID_2", 0);
  set_setting("Sys_ID_3", 1);
}

inline QString settings_file() {
  return QString::fromStdString(dir()) + "/cfg/TAVRIK International/simhost.ini";
}
inline void clear_settings() { QFile::remove(settings_file()); }
inline QString settings_text() {
  QFile f(settings_file());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

#ifdef HOST_PICTURE_DIR
// A picture of a widget for a person to look at, kept beside the test program.
inline void save_picture(QWidget* w, const char* name) {
  QDir().mkpath(HOST_PICTURE_DIR);
  w->grab().save(QString(HOST_PICTURE_DIR) + "/" + name + ".png");
}
#endif

}  // namespace host_test
