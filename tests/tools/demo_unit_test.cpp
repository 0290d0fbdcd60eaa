// The demo unit's generator: the unit it makes boots in the normal mode with every
// configuration item in place (no item listed for the service, nothing updated from the
// configuration module, no key awaited) up to the process manager; and its install into a
// demo directory keeps the stored data of a trainer that has run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fs = std::filesystem;

namespace {

std::string g_dir;

class Env : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/demo_unit_test_XXXXXX";
    g_dir = mkdtemp(tmpl);
    ASSERT_EQ(chdir(g_dir.c_str()), 0);
    // A screen that holds the whole 1266 x 902 bezel with its frame.
    std::string screens = g_dir + "/screens.json";
    FILE* f = fopen(screens.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("{\"screens\": [{\"name\": \"big\", \"x\": 0, \"y\": 0, \"width\": 1920, \"height\": 1200}]}", f);
    fclose(f);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_dir + "/cfg").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static int argc = 1;
    static char arg0[] = "simhost";
    static char* argv[] = {arg0, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    if (chdir("/") == 0) fs::remove_all(g_dir);
  }
  QApplication* app_ = nullptr;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Env);

// Runs a program to its end; its exit status, or -1.
int run(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

template <class P>
bool pump_until(P pred, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (pred()) return true;
    QTest::qWait(10);
  }
  return pred();
}

// The console's text output, taken from the program's error output while a test runs.
class ConsoleText {
 public:
  ConsoleText() : path_(g_dir + "/console.txt") {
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

 private:
  std::string path_;
  int saved_ = -1;
};

void set_setting(const char* name, int value) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue(QString("Simulator Settings/Default/") + name, value);
}

bool power_up(CSimulatorWnd& w) {
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int tries = 0; tries < 40; ++tries) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    bool booted = pump_until([] { return TSK_sch_running == 1; }, 1000);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    if (booted) return true;
  }
  return false;
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(DemoUnit, BootsInTheNormalModeWithItsConfigurationToTheProcessManager) {
  // The generated unit is the trainer's nonvolatile directory, here in the test's directory.
  ASSERT_EQ(run({MK_DEMO_UNIT, g_dir + "/nonvol"}), 0);
  for (const char* f : {"sys_nand0", "eeprom0"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(g_dir) / "nonvol" / "unknown" / f)) << f;
  EXPECT_FALSE(fs::exists(g_dir + "/nonvol.work"));
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  ConsoleText console;
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(pump_until([] { return TSK_sch_running == 0; }, 5000));
  ASSERT_TRUE(power_up(w));
  // The unit halts at the first process (there are no display applications); without the
  // demo unit's configuration the check alone would take over a minute. The kernel's state is
  // read once it has stopped.
  bool halted = pump_until([] { return TSK_sch_running == 0; }, 60000);
  std::string text = console.text();
  ASSERT_TRUE(halted) << text;
  EXPECT_GE(sys_integrity_step(), 18u) << text;   // the process manager was started
  EXPECT_EQ(SYS_get_mode(), SYS_NORMAL);
  EXPECT_NE(text.find("Initializing System"), std::string::npos) << text;
  for (const char* absent : {"Unknown configuration for", "Updating internal with config module data",
                             "Updating system ID.", "Press Any Key To Continue.", "Unknown airframe configuration"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

TEST(DemoUnit, InstallGoesIntoAnEmptyDemoDirectoryOnlyAndKeepsStoredData) {
  fs::path made = fs::path(g_dir) / "made";
  fs::create_directories(made / "unknown");
  std::ofstream(made / "unknown" / "eeprom0") << "factory";
  auto install = [&](const fs::path& nonvol) {
    return run({CMAKE_EXE, "-DUNIT=" + made.string(), "-DNONVOL=" + nonvol.string(), "-P", INSTALL_DEMO_UNIT});
  };
  // A demo directory that has no nonvolatile memory yet gets the demo unit's.
  fs::path fresh = fs::path(g_dir) / "fresh" / "nonvol";
  ASSERT_EQ(install(fresh), 0);
  EXPECT_EQ(read_file(fresh / "unknown" / "eeprom0"), "factory");
  // A pilot's stored data stays as it is, files of other airframes included.
  fs::path used = fs::path(g_dir) / "used" / "nonvol";
  fs::create_directories(used / "unknown");
  std::ofstream(used / "unknown" / "eeprom0") << "pilot";
  fs::create_directories(used / "other");
  ASSERT_EQ(install(used), 0);
  EXPECT_EQ(read_file(used / "unknown" / "eeprom0"), "pilot");
  EXPECT_FALSE(fs::exists(used / "unknown" / "sys_nand0"));
  EXPECT_TRUE(fs::is_empty(used / "other"));
}

}  // namespace
