// The prediction route file: no file without a plan of two waypoints, the left-out leg types,
// the file's lines as the tool reads them, the tool that cannot be found, and the tool's start.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_route.h"
#include "sim_rqst.h"
#include "test_tmp_dir.h"

using namespace host_test;

namespace {

// A flight plan of legs with their types; waypoint i is "W<i>" of class i - 1 at (i, -2i) rad/10.
std::vector<uint8_t> g_types;
int g_started = 0;
bool g_tool_found = true;

void list(uint32_t, sim_route_wpt_list* out) {
  memset(out, 0, sizeof *out);
  out->count = static_cast<uint8_t>(g_types.size());
  for (size_t i = 0; i < g_types.size(); ++i) out->ids[i] = static_cast<uint32_t>(1000 + i);
}
void leg(uint32_t, uint32_t n, uint8_t* rec) {
  memset(rec, 0, 48);
  rec[0] = g_types[n];
}
void ident(uint32_t id, char* text) { snprintf(text, 32, "W%u", id - 1000); }
void posn(uint32_t id, double* p) {
  double i = id - 1000;
  p[0] = i / 10;
  p[1] = 0.0 - 2 * i / 10;
}
int32_t cls(uint32_t id) { return static_cast<int32_t>(id - 1000) - 1; }
bool start() {
  ++g_started;
  return g_tool_found;
}
const sim_route_src SRC{list, leg, ident, posn, cls};

std::string predict() {
  QFile f("Predict.dat");
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

TEST(RouteFile, APlanOfOneWaypointWritesNothing) {
  QFile::remove("Predict.dat");
  g_started = 0;
  g_types = {11};
  EXPECT_STREQ(sim_route_write(SRC, start), "Must activate a flight plan!");
  EXPECT_EQ(predict(), "(none)");
  EXPECT_EQ(g_started, 0);
  // The host's own services have no active plan.
  EXPECT_STREQ(sim_route_write(sim_route_host_src(), start), "Must activate a flight plan!");
}

TEST(RouteFile, TheLinesOfTheLegsThatNameAWaypoint) {
  g_started = 0;
  g_tool_found = true;
  // Legs 1 and 4 are of left-out types; the classes run from -1 (none) to 8.
  g_types = {11, 1, 11, 11, 18, 11, 11, 11, 11, 11};
  EXPECT_EQ(sim_route_write(SRC, start), nullptr);
  EXPECT_EQ(g_started, 1);
  std::string want = "8      Number_of_Waypoints\r\nWaypointID WaypointType Latitude Longitude\r\n";
  const char* kinds[] = {"NUL", "APT", "INT", "NDB", "VOR", "USR", "RWY", "NUL", "NUL", "NUL"};
  for (int i : {0, 2, 3, 5, 6, 7, 8, 9}) {
    char line[96];
    snprintf(line, sizeof line, "%5s          %s%14.3f%10.3f\r\n", ("W" + std::to_string(i)).c_str(), kinds[i],
             i / 10.0 * 57.295779513082195, -2 * i / 10.0 * 57.295779513082195);
    want += line;
  }
  EXPECT_EQ(predict(), want);
  EXPECT_NE(want.find("   W5          USR        28.648   -57.296\r\n"), std::string::npos);
}

TEST(RouteFile, OnlyLeftOutLegsGiveACountOfZeroAndTheToolStill) {
  g_started = 0;
  g_types = {1, 2, 4, 5, 18, 19, 20, 21, 22};
  g_tool_found = false;
  EXPECT_STREQ(sim_route_write(SRC, start), "satplan.exe not found!");
  EXPECT_EQ(g_started, 1);
  EXPECT_EQ(predict(), "0      Number_of_Waypoints\r\nWaypointID WaypointType Latitude Longitude\r\n");
  g_tool_found = true;
  QFile::remove("Predict.dat");
}

// The tool is looked for beside the trainer, then in the working directory, then on the PATH.
TEST(RouteFile, TheToolIsFoundBesideTheProgramFirstThenInTheWorkingDirectoryThenOnThePath) {
  test_tmp_dir tmp;
  for (const char* d : {"prog", "work", "path1", "path2", "empty"}) QDir().mkpath(QString::fromStdString(tmp.file(d)));
  auto put = [&](const char* dir) {
    QFile f(QString::fromStdString(tmp.file(dir) + "/satplan"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  // A directory of that name is not the program.
  QDir().mkpath(QString::fromStdString(tmp.file("path1") + "/satplan"));
  const std::string paths = tmp.file("empty") + "::" + tmp.file("path1") + ":" + tmp.file("path2");
  EXPECT_EQ(sim_route_find_tool(tmp.file("prog"), tmp.file("work"), paths), "");
  put("path2");
  EXPECT_EQ(sim_route_find_tool(tmp.file("prog"), tmp.file("work"), paths), tmp.file("path2") + "/satplan");
  put("work");
  EXPECT_EQ(sim_route_find_tool(tmp.file("prog"), tmp.file("work"), paths), tmp.file("work") + "/satplan");
  put("prog");
  EXPECT_EQ(sim_route_find_tool(tmp.file("prog"), tmp.file("work"), paths), tmp.file("prog") + "/satplan");
}

// With no tool anywhere the real start fails, so the box names the missing program.
TEST(RouteFile, WithNoToolAnywhereTheBoxSaysItIsNotFound) {
  test_tmp_dir tmp;
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", tmp.path().c_str(), 1);
  QFile::remove("satplan");
  g_types = {11, 11};
  EXPECT_STREQ(sim_route_write(SRC, sim_route_start_tool), "satplan.exe not found!");
  setenv("PATH", old_path.c_str(), 1);
  QFile::remove("Predict.dat");
}

// The tool starts in a session of its own, with no signal blocked or ignored that its starter
// blocked or ignored, and once it has ended it leaves no zombie behind.
TEST(RouteFile, TheStartedToolRunsInItsOwnSessionWithDefaultSignalsAndIsReapedWhenItEnds) {
  const char* const TOOL = "satplan";
  const char* const SEEN = "tool_started.txt";
  QFile::remove(SEEN);
  {
    std::ofstream t(TOOL);
    t << "#!/bin/sh\n{ cat /proc/$$/stat; grep -E '^Sig(Blk|Ign):' /proc/$$/status; } > " << SEEN
      << ".part && mv " << SEEN << ".part " << SEEN << "\n";
  }
  ASSERT_EQ(chmod(TOOL, 0755), 0);

  // The starter as a task thread is: a signal blocked, and one ignored besides.
  sigset_t usr2, old_mask;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &usr2, &old_mask);
  struct sigaction ignore{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGQUIT, &ignore, &old_quit);
  const bool started = sim_route_start_tool();
  sigaction(SIGQUIT, &old_quit, nullptr);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ASSERT_TRUE(started);

  ASSERT_TRUE(pump_until([&] { return QFile::exists(SEEN); }, 10000)) << "the tool did not run";
  std::ifstream in(SEEN);
  std::string stat_line, blocked, ignored;
  std::getline(in, stat_line);
  std::getline(in, blocked);
  std::getline(in, ignored);
  std::istringstream fields(stat_line.substr(stat_line.rfind(')') + 2));
  std::string state;
  pid_t parent = 0, group = 0, session = 0;
  fields >> state >> parent >> group >> session;
  const pid_t pid = pid_t(atoi(stat_line.c_str()));
  EXPECT_GT(pid, 1) << stat_line;
  EXPECT_NE(session, getsid(0)) << stat_line;
  // Signals 1 to 31 (the C library's own real-time signals beyond them stay its business).
  const auto standard_signals = [](const std::string& line) {
    return std::stoull(line.substr(line.find('\t') + 1), nullptr, 16) & 0x7fffffffull;
  };
  EXPECT_EQ(standard_signals(blocked), 0u) << blocked;
  EXPECT_EQ(standard_signals(ignored), 0u) << ignored;
  // Ended, and taken: a zombie would still answer.
  EXPECT_TRUE(pump_until([&] { return kill(pid, 0) != 0; }, 10000)) << "pid " << pid << " was not reaped";
  QFile::remove(SEEN);
  QFile::remove(TOOL);
  QFile::remove("Predict.dat");
}

TEST(RouteFile, TheCommandShowsTheRequestTasksAnswerInABox) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.command(32799);   // the item itself shows only beside a prediction tool
  sim_rqst_serve_handed_work();
  QMessageBox* box = nullptr;
  EXPECT_TRUE(pump_until([&] { return (box = w.findChild<QMessageBox*>()) != nullptr; }));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle().toStdString(), "FDE Prediction Error");
  EXPECT_EQ(box->text().toStdString(), "Must activate a flight plan!");
  box->close();
}

}  // namespace
