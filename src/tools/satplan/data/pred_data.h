// The prediction data: the one record that the tool's windows and its calculation thread share.
// It holds the flight settings, the route read from Predict.dat, the almanac, GEO almanac and
// antenna tables, the per-satellite selection and the results of the last calculation.
#pragma once
#include <atomic>
#include <cstdint>

#include "../engine/time_geo.h"

constexpr int MAX_WAYPOINTS = 150;
constexpr int MAX_PRN = 32;
constexpr int MAX_ANTENNAS = 20;
constexpr int MAX_GEO = 19;

// A calendar instant to the second; 1 January 1900 00:00:00 stands for no value yet.
struct sp_date_time {
  cal_date_type date;
  cal_time_type time;
  int32_t valid;
};

struct result_group {
  int32_t available;
  float start_lat;    // degrees, north positive
  float start_lon;    // degrees, east positive
  float max_outage;   // minutes
  float ground_speed; // knots
  sp_date_time start_time;
  int32_t leg;        // the outage lies between route rows leg and leg + 1
};

struct route_row {
  char ident[8];
  char type[8];
  float lat;  // degrees
  float lon;
};

struct sat_row {
  int32_t selected;
  int32_t present;
};

struct alm_rec_type {
  int32_t week;
  float toa, af0, af1, e, sqrt_a, m0, omega, omega0, omega_dot, incl;
  uint8_t health;  // 255: no almanac for this PRN; 60: removed by the user
};

struct antenna_rec_type {
  char name[20];
  char text[20];
  float mask[3];  // degrees: GEO; en route, terminal and approach; oceanic
};

struct geo_rec_type {
  int32_t id;  // 0: free row
  float x, y, z;
};

struct CPredictionData {
  int32_t almanac_week;  // -12 when there is no almanac file
  sp_date_time est_arrival;
  sp_date_time arr_outage_start;
  sp_date_time arr_outage_end;
  // Percentage of the running calculation: 99 at most until the results are written, then 100;
  // 101 once the progress dialog has seen the end.
  std::atomic<int32_t> progress;
  sp_date_time departure;
  result_group fde;
  int32_t route_length;  // metres
  int32_t ground_speed;  // knots
  float max_outage;      // minutes
  result_group gps;
  result_group raim;
  route_row route[MAX_WAYPOINTS];
  float route_type;  // horizontal alert limit of the route type, NM: 4.0 oceanic, 1.0 en route
  int32_t sel_avail;
  sat_row sats[MAX_PRN + 1];
  int32_t waypoint_count;
  int32_t raim_at_arrival;

  alm_rec_type almanac[MAX_PRN + 1];
  antenna_rec_type antennas[MAX_ANTENNAS];
  float max_hal;  // NM
  antenna_rec_type selected_antenna;
  geo_rec_type geo[MAX_GEO];
  char config_name[100];
  char part_number[16];
  int32_t geo_at_arrival;
  int32_t speed_variation;  // knots
  int32_t phase;            // 1 en route and terminal, 3 oceanic
  int32_t first_geo;
};

// The tool's own record, with static lifetime.
CPredictionData& pred_data();

// Every date-time member set to 1 January 1900, the flight defaults and the results reset.
void pred_data_init(CPredictionData* pd);
void reset_results(CPredictionData* pd);
sp_date_time no_date_time();
bool is_no_date_time(const sp_date_time& dt);

// GPS week (modulo 1024) of a calendar date, as the almanac week is compared with it; the week
// of a Saturday is already that of the following Sunday.
int32_t gps_week_of_date(int year, int month, int day);
// The week of the computer's current local date, computed once.
int32_t gps_week_now();

// "417-R3826" followed by at most three characters from the last "-" of the configuration file.
void part_number_of(const char* config_file, char out[16]);

// What reading the route hands its list and its messages to.
struct route_list_sink {
  void* ctx;
  void (*add_row)(void* ctx, int row, const char* ident, const char* type, const char* lat_text,
                  const char* lon_text);
  void (*message)(void* ctx, const char* text);
};

// Reads Predict.dat into the route table, the waypoint count, the route length and the list.
// 1 when read; 0 when the file cannot be opened, after the message that asks for an active route
// (the caller then ends the program with exit code 1).
int read_route_file(CPredictionData* pd, const char* path, const route_list_sink& sink);

// "<identifier of row leg> -> <identifier of row leg + 1>".
void leg_text(const CPredictionData& pd, int32_t leg, char* out, int size);

// The horizontal alert limit value decides the phase of flight.
int32_t phase_of_route_type(float route_type);
