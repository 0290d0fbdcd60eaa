// The prediction run along the route: the route flown from the departure at a sweep of ground
// speeds, tested every five minutes of flight, the longest GPS, RAIM and FDE outages over all
// speeds, and at the planned speed the RAIM and GEO tests at the arrival waypoint.
#pragma once
#include <cstdint>

#include "integrity.h"

struct outage_rec_type {
  cal_date_type start_date;
  double start_pos[2];
  cal_time_type start_time;
  cal_date_type end_date;
  double end_pos[2];
  cal_time_type end_time;
  float speed;  // m/s of the pass that found it; 0 = empty record
  int32_t leg;
};

struct arrival_rec_type {
  cal_date_type arr_date;
  cal_time_type arr_time;
  cal_date_type end_date;  // RAIM outage at the arrival
  cal_time_type end_time;
  cal_date_type start_date;
  cal_time_type start_time;
};

// How each sample point is tested; the calculation's own test unless a caller records or
// replaces it.
struct point_test {
  void* ctx;
  avail_flags (*test)(void* ctx, const orbit_store& st, const point_inputs& in);
};

struct route_flight {
  const double (*route)[2];  // radians
  int32_t count;
  cal_date_type dep_date;
  cal_time_type dep_time;
  float height;
  float speed;  // m/s
  int32_t phase;
  float masks[3];
  int32_t sel_avail;
  float max_hal;
};

constexpr int MAX_SWEEP_PASSES = 64;

// The ground speeds of the sweep in knots, in the order flown, and the pass count that the
// progress is counted against. Returns the number of speeds.
int sweep_speeds(int32_t gs, int32_t variation, int32_t out[MAX_SWEEP_PASSES], int32_t* progress_passes);

void predict_route(const orbit_store& st, const route_flight& fl, const point_test& pt, outage_rec_type* fde,
                   outage_rec_type* raim, outage_rec_type* gps, arrival_rec_type* arrival, int32_t* geo_flag);
void keep_longer_outage(outage_rec_type* kept, const outage_rec_type& candidate);
void empty_outage(outage_rec_type* r);
// Whole minutes of an outage, raised to the next multiple of 5.
int32_t outage_minutes(const outage_rec_type& r);

// The whole calculation on the prediction data, with the given sample test (nullptr: the
// calculation's own). The progress stays below 100 until the results are written.
void run_prediction(CPredictionData* pd, const point_test* pt);
// Thread entry on the tool's own prediction data; returns 0.
int prediction_worker(void* unused);
