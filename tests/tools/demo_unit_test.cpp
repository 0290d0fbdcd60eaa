// The demo unit's generator: the unit it makes boots in the normal mode with every
// configuration item in place (no item listed for the service, nothing updated from the
// configuration module, no key awaited) and its aviation database loaded and found whole, up to
// the process manager; and its install into a demo directory keeps the stored data of a trainer
// that has run.
#include <gtest/gtest.h>

#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "host_power_key.h"
#include "host_test_env.h"
#include "sys_krnl.h"
#include "tsk_pvg.h"

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fs = std::filesystem;

namespace {

using host_test::ConsoleText;
using host_test::dir;
using host_test::power_up;
using host_test::pump_until;
using host_test::set_setting;

// The trainer's aural alerts play into SDL's dummy driver.
const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

// Runs a program to its end, its error output into `log` when one is named; its exit status, 128
// plus the signal that ended it, or -1 when it could not be run or waited for. A wait that a
// signal to the test interrupts goes on.
int run(const std::vector<std::string>& args, const std::string& log = "") {
  pid_t pid = fork();
  if (pid == 0) {
    if (!log.empty() && !freopen(log.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  pid_t got;
  do got = waitpid(pid, &status, 0);
  while (got < 0 && errno == EINTR);
  if (got != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(DemoUnit, BootsInTheNormalModeWithItsConfigurationToTheProcessManager) {
  // The generated unit is the trainer's nonvolatile directory, here in the test's directory.
  const std::string log = dir() + "/mk_demo_unit.log";
  // Status 75: the configuring start was halted before it had configured the unit (the
  // generator carries no other process); it is run again, as the build does.
  int made = 75;
#ifdef DEMO_LDR_CARD
  // The loader card as the build makes it, new: its loader's first run writes to it.
  const std::string card = dir() + "/ldr_card.img";
  setenv("PATH", ("/usr/sbin:/sbin:" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")).c_str(), 1);
  ASSERT_EQ(run({"/bin/bash", MK_DATACARD, card, DEMO_LDR_CONTENT}), 0);
  const std::string card_before = read_file(card);
  ASSERT_FALSE(card_before.empty());
#endif
  for (int attempt = 0; attempt < 3 && made == 75; ++attempt) {
#ifdef DEMO_LDR_CARD
    // With the loader card the unit's first start copies the demo aviation database into its
    // system flash and checks it; the next start then neither verifies it again nor raises the
    // database alert.
    made = run({MK_DEMO_UNIT, dir() + "/nonvol", card}, log);
#else
    made = run({MK_DEMO_UNIT, dir() + "/nonvol"}, log);
#endif
  }
  ASSERT_EQ(made, 0) << read_file(log);
#ifdef DEMO_LDR_CARD
  // The card loader writes to the card it reads: the unit boots with a copy of it, and the image,
  // an input of every unit that the build makes from it (some side by side), is left as it was.
  EXPECT_TRUE(read_file(card) == card_before);
#endif
  // The new unit's flash sets its defective blocks aside without a fault; none wears out.
  EXPECT_EQ(read_file(log).find("flash block retired as bad"), std::string::npos) << read_file(log);
  // The archive that the generating start writes is not tested there before it exists.
  EXPECT_EQ(read_file(log).find("sys archive CRC test failed"), std::string::npos) << read_file(log);
  for (const char* f : {"sys_nand0", "eeprom0"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir()) / "nonvol" / "unknown" / f)) << f;
  EXPECT_FALSE(fs::exists(dir() + "/nonvol.work"));
  set_setting("DatacardIn", 0);
  set_setting("DatacardIn2", 0);
  ConsoleText console(dir() + "/console.txt");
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
#ifdef DEMO_LDR_CARD
  // The unit often halts before the first start's check of the database is stored; then this
  // start announces the check of the aviation database and waits for a key. No other key is
  // awaited.
  const std::string verify = "Database aviation will be verified before use.\nPress Any Key To Continue.";
  size_t at = text.find(verify);
  if (at != std::string::npos) text.erase(at, verify.size());
#endif
  for (const char* absent : {"Unknown configuration for", "Updating internal with config module data",
                             "Updating system ID.", "Press Any Key To Continue.", "Unknown airframe configuration",
                             "will be verified before use", "database error", "Do you want to update"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
}

TEST(DemoUnit, InstallAddsAMissingAirframeFolderOnlyAndKeepsStoredData) {
  fs::path made = fs::path(dir()) / "made";
  fs::create_directories(made / "unknown");
  std::ofstream(made / "unknown" / "eeprom0") << "factory";
  auto install = [&](const fs::path& nonvol, const std::string& name) {
    return run({CMAKE_EXE, "-DUNIT=" + made.string(), "-DNONVOL=" + nonvol.string(), "-DNAME=" + name, "-P",
                INSTALL_DEMO_UNIT});
  };
  // A demo directory that has no nonvolatile memory yet gets the made unit as the folder named.
  fs::path fresh = fs::path(dir()) / "fresh" / "nonvol";
  ASSERT_EQ(install(fresh, "Airframe 03 piston"), 0);
  EXPECT_EQ(read_file(fresh / "Airframe 03 piston" / "eeprom0"), "factory");
  EXPECT_FALSE(fs::exists(fresh / "unknown"));
  // A pilot's stored data stays as it is, files of other airframes included; a folder not there
  // yet is added beside them.
  fs::path used = fs::path(dir()) / "used" / "nonvol";
  fs::create_directories(used / "unknown");
  std::ofstream(used / "unknown" / "eeprom0") << "pilot";
  fs::create_directories(used / "other");
  ASSERT_EQ(install(used, "unknown"), 0);
  ASSERT_EQ(install(used, "other"), 0);
  EXPECT_EQ(read_file(used / "unknown" / "eeprom0"), "pilot");
  EXPECT_FALSE(fs::exists(used / "unknown" / "sys_nand0"));
  EXPECT_TRUE(fs::is_empty(used / "other"));
  ASSERT_EQ(install(used, "Airframe 23 piston"), 0);
  EXPECT_EQ(read_file(used / "Airframe 23 piston" / "eeprom0"), "factory");
  EXPECT_EQ(read_file(used / "unknown" / "eeprom0"), "pilot");
}

// A registry items file whose line is not a tag and an even number of hexadecimal digits stops
// the generator before it boots anything, naming the line; no unit is made.
TEST(DemoUnit, AnItemsFileWithABadLineStopsTheGeneratorBeforeTheBoot) {
  const char* const bad[] = {"6170 0g", "6170 abc", "6170", "x6170 00", "0 00", "70000 00", "6170 00 11"};
  for (const char* line : bad) {
    const fs::path items = fs::path(dir()) / "items.txt";
    std::ofstream(items) << "# a comment line\n6211 0000803f00002041\n" << line << "\n";
    const fs::path out = fs::path(dir()) / "unit";
    const std::string log = (fs::path(dir()) / "items_log.txt").string();
    EXPECT_EQ(run({MK_DEMO_UNIT, out.string(), "--items", items.string()}, log), 2) << line;
    EXPECT_NE(read_file(log).find("items.txt:3: an item is <tag> <bytes in hexadecimal>"), std::string::npos)
        << line << ": " << read_file(log);
    EXPECT_FALSE(fs::exists(out)) << line;
  }
}

}  // namespace
