// The route file "Predict.dat" of the satellite-integrity prediction tool: the legs of the
// active flight plan (route 0) with their waypoints' identifiers, kinds and positions,
// written by the host-request task before it starts the tool "satplan".
#pragma once
#include <cstdint>
#include <string>

struct sim_route_wpt_list {
  uint8_t count;
  uint32_t ids[100];
};

// The flight-plan and waypoint services the writer reads.
struct sim_route_src {
  void (*get_rte_wpt_list)(uint32_t route, sim_route_wpt_list* out);
  void (*get_rte_leg)(uint32_t route, uint32_t leg, uint8_t* rec48);
  void (*get_ident)(uint32_t wpt, char* text32);
  void (*get_posn)(uint32_t wpt, double* lat_lon_rad);
  int32_t (*get_cls)(uint32_t wpt);
};

// The services of this host: its own build of the route and waypoint clients while the kernel
// runs (on a kernel task: the host-request task), else a source without an active plan.
const sim_route_src& sim_route_host_src();
// Where the tool "satplan" is: beside this program, else in the working directory, else on the
// PATH (a regular file of that name); empty when none. The search's three places are given.
std::string sim_route_find_tool(const std::string& program_dir, const std::string& work_dir,
                                const std::string& path_list);
// The same search from this program's directory, its working directory and its PATH.
std::string sim_route_tool_path();
// Starts the tool found so in the host's working directory, without arguments; false when there
// is no such program.
bool sim_route_start_tool();

// Writes the file and starts the tool; the text of the box to show ("FDE Prediction Error"),
// or null when all went well.
const char* sim_route_write(const sim_route_src& src, bool (*start_tool)());
