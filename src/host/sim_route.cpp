#include "sim_route.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "sim_route_clnt.h"
#include "tsk_pvg.h"

namespace {

constexpr double DEG_PER_RAD = 57.295779513082195;
constexpr const char* FILE_NAME = "Predict.dat";

// Leg types that name no waypoint of their own.
bool left_out(uint8_t type) {
  static const uint8_t TYPES[] = {1, 2, 4, 5, 18, 19, 20, 21, 22};
  for (uint8_t t : TYPES)
    if (t == type) return true;
  return false;
}

const char* kind_of(int32_t cls) {
  static const char* const KINDS[] = {"APT", "INT", "NDB", "VOR", "USR", "RWY"};
  return cls >= 0 && cls <= 5 ? KINDS[cls] : "NUL";
}

void no_route(uint32_t, sim_route_wpt_list* out) { memset(out, 0, sizeof *out); }

constexpr const char* TOOL_NAME = "satplan";

bool is_regular_file(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The tool runs in a session of its own (a stop or an interrupt typed at the trainer's terminal
// is not the tool's), with every signal at its default and none blocked: the task thread that
// starts it blocks the kernel's own signals, which a spawned program would inherit.
bool set_up_tool_attributes(posix_spawnattr_t* attr) {
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  return posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
         posix_spawnattr_setsigmask(attr, &none) == 0 && posix_spawnattr_setsigdefault(attr, &all) == 0;
}

// Spawned, not forked: this process runs many threads, and a forked child that does any work
// before its exec (allocating the argument list, as a detached start does) can find a lock held
// by a thread that was not copied, and wait for it forever, so that the tool never starts.
bool spawn_tool(const std::string& tool, pid_t* pid) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  char* argv[] = {const_cast<char*>(tool.c_str()), nullptr};
  const bool started = set_up_tool_attributes(&attr) && posix_spawn(pid, tool.c_str(), nullptr, &attr, argv, environ) == 0;
  posix_spawnattr_destroy(&attr);
  return started;
}

// The tool's end is taken by a thread of its own, so that no finished tool is left behind as a
// zombie while the trainer runs on.
void reap_when_it_ends(pid_t pid) {
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

const sim_route_src& sim_route_host_src() {
  // Without a running kernel there is no user database, so no active plan.
  static const sim_route_src none{no_route, nullptr, nullptr, nullptr, nullptr};
  return TSK_sch_running ? *sim_route_clnt_src() : none;
}

std::string sim_route_find_tool(const std::string& program_dir, const std::string& work_dir,
                                const std::string& path_list) {
  std::vector<std::string> dirs{program_dir, work_dir};
  for (size_t at = 0; at <= path_list.size();) {
    size_t colon = path_list.find(':', at);
    if (colon == std::string::npos) colon = path_list.size();
    // An empty PATH entry names the working directory, which is searched already.
    if (colon > at) dirs.push_back(path_list.substr(at, colon - at));
    at = colon + 1;
  }
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    std::string file = dir + "/" + TOOL_NAME;
    if (is_regular_file(file)) return file;
  }
  return {};
}

std::string sim_route_tool_path() {
  const char* path = getenv("PATH");
  return sim_route_find_tool(QCoreApplication::applicationDirPath().toStdString(), QDir::currentPath().toStdString(),
                             path ? path : "");
}

bool sim_route_start_tool() {
  std::string tool = sim_route_tool_path();
  if (tool.empty()) return false;
  pid_t pid = 0;
  if (!spawn_tool(tool, &pid)) return false;
  reap_when_it_ends(pid);
  return true;
}

const char* sim_route_write(const sim_route_src& src, bool (*start_tool)()) {
  sim_route_wpt_list list{};
  src.get_rte_wpt_list(0, &list);
  if (list.count < 2) return "Must activate a flight plan!";
  uint32_t n = list.count <= 100 ? list.count : 100;
  uint8_t legs[100][48] = {};
  int kept = 0;
  for (uint32_t i = 0; i < n; ++i) {
    src.get_rte_leg(0, i, legs[i]);
    if (!left_out(legs[i][0])) ++kept;
  }
  // Written as the tool reads it: lines end in CR LF.
  if (FILE* f = fopen(FILE_NAME, "wb")) {
    fprintf(f, "%i      Number_of_Waypoints\r\n", kept);
    fputs("WaypointID WaypointType Latitude Longitude\r\n", f);
    for (uint32_t i = 0; i < n; ++i) {
      if (left_out(legs[i][0])) continue;
      char ident[32] = {};
      src.get_ident(list.ids[i], ident);
      ident[sizeof ident - 1] = 0;
      double pos[2] = {0, 0};
      src.get_posn(list.ids[i], pos);
      fprintf(f, "%5s          %s%14.3f%10.3f\r\n", ident, kind_of(src.get_cls(list.ids[i])), pos[0] * DEG_PER_RAD,
              pos[1] * DEG_PER_RAD);
    }
    fclose(f);
  }
  if (!start_tool()) return "satplan.exe not found!";
  return nullptr;
}
