// The prediction tool's calculation: the worker on a 150-waypoint route of 12 hours at
// 450 +/- 100 knots (eleven passes), against a plain loop that solves the same sample points,
// recorded from one run, with the same satellites. The ratio is the cost of flying the route,
// sweeping the speeds and keeping the outages over the availability tests themselves.
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_floor.h"
#include "engine/prediction.h"

namespace {

void fill_route_and_almanac(CPredictionData* pd) {
  pred_data_init(pd);
  pd->ground_speed = 450;
  pd->speed_variation = 100;
  pd->phase = 3;
  pd->max_hal = 2.0f;
  pd->max_outage = 5.0f;
  pd->selected_antenna = {"Top", "", {5, 5, 10}};
  pd->departure = {{1, 4, 2027}, {6, 0, 0}, 1};
  // 12 hours at 450 knots: about 10000 km in 149 legs, across the Atlantic and on east.
  const double start[2] = {40.6 * 0.017453292, -73.8 * 0.017453292};
  const float leg_m = 12.0f * 3600.0f * 450.0f * 0.5144444f / 149.0f;
  pd->waypoint_count = MAX_WAYPOINTS;
  for (int i = 0; i < MAX_WAYPOINTS; ++i) {
    double p[2];
    point_along_course(start, leg_m * float(i), 0.9f + 0.002f * float(i % 7), p);
    snprintf(pd->route[i].ident, sizeof pd->route[i].ident, "W%03d", i);
    pd->route[i].lat = float(p[0] * 57.295779513082195);
    pd->route[i].lon = float(p[1] * 57.295779513082195);
  }
  for (int p = 1; p <= MAX_PRN; ++p) {
    alm_rec_type& r = pd->almanac[p];
    r = {};
    r.week = 2034 % 1024 + 0;
    r.toa = 405504.0f;
    r.e = 0.005f + 0.0002f * float(p);
    r.sqrt_a = 5153.6f;
    r.incl = 0.96f;
    // Six planes of the constellation, satellites spread in each.
    r.omega0 = -3.0f + float((p - 1) % 6) * 1.0471976f;
    r.m0 = -3.1f + float((p - 1) / 6) * 1.1f + float(p % 3) * 0.3f;
    r.omega = 0.4f;
    r.omega_dot = -8e-9f;
    r.health = 0;
  }
  pd->almanac[1].week = pd->almanac[2].week;
}

struct recorder {
  std::vector<point_inputs> points;
};

avail_flags record(void* ctx, const orbit_store& st, const point_inputs& in) {
  static_cast<recorder*>(ctx)->points.push_back(in);
  return availability_at_point(st, in);
}

void BM_prediction_worker(benchmark::State& st) {
  CPredictionData& pd = pred_data();
  fill_route_and_almanac(&pd);
  recorder rec;
  point_test pt{&rec, record};
  run_prediction(&pd, &pt);
  const size_t points = rec.points.size();
  static orbit_store store;
  load_almanac_for_run(&store, pd);
  int32_t checks[3] = {0, 0, 0};
  auto work = [&] {
    prediction_worker(nullptr);
    benchmark::DoNotOptimize(pd.fde.max_outage);
  };
  auto floor = [&] {
    for (const point_inputs& in : rec.points) {
      avail_flags f = availability_at_point(store, in);
      checks[0] += f.gps;
      checks[1] += f.raim;
      checks[2] += f.fde;
    }
    benchmark::DoNotOptimize(checks);
  };
  bench_floor::paired p{};
  for (auto _ : st) p = bench_floor::time_paired(work, floor, 7, 1);
  if (!bench_floor::check(st, pd.progress.load() == 100 && points > 11 * 150, "the run sampled too few points"))
    return;
  st.counters["points"] = double(points);
  bench_floor::report(st, p, "prediction worker / its sample points solved in a loop", 1.25);
}

}  // namespace

BENCHMARK(BM_prediction_worker)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
