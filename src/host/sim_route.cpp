#include "sim_route.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
  return QProcess::startDetached(QString::fromStdString(tool), {}, QDir::currentPath());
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
