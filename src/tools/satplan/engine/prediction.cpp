// Prediction run along the route.
#include "prediction.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t SAMPLE_S = 300;
constexpr float EN_ROUTE_HEIGHT_M = 7315.0f;
constexpr int32_t ARRIVAL_WINDOW_S = 900;
constexpr int ARRIVAL_SAMPLES = 7;
constexpr int32_t SPEED_STEP_KT = 20;
constexpr float KT_TO_MS = 0.5144444f;
constexpr float MS_TO_KT = 1.9438444f;
constexpr float DEG_PER_RAD_F = 57.29578f;
constexpr double DEG_PER_RAD = 57.295779513082195;

avail_flags own_test(void*, const orbit_store& st, const point_inputs& in) { return availability_at_point(st, in); }

// Subtracting day numbers first lets an outage cross midnight: 23:55 to 00:05 is one day minus
// 85800 s, which is 600 s. With `zero_as_five`, equal times of day count as 5 s, so an outage that
// opens and closes at the same instant still has a length.
int32_t duration_s(const cal_date_type& d0, const cal_time_type& t0, const cal_date_type& d1, const cal_time_type& t1,
                   bool zero_as_five) {
  int32_t days = day_number_1990(d1.month, d1.day, d1.year) - day_number_1990(d0.month, d0.day, d0.year);
  int32_t tod = int32_t(time_to_seconds(t1)) - int32_t(time_to_seconds(t0));
  if (zero_as_five && tod == 0) tod = 5;
  return days * 86400 + tod;
}

// One outage in progress. `clear` true means none is open and `rec` holds nothing of use; open_at
// and close_at are the two places that switch it.
struct open_outage {
  bool clear = true;
  outage_rec_type rec{};
};

void open_at(open_outage* o, const cal_date_type& d, const cal_time_type& t, const double pos[2], int32_t leg) {
  o->rec = {};
  o->rec.start_date = d;
  o->rec.start_time = t;
  o->rec.start_pos[0] = pos[0];
  o->rec.start_pos[1] = pos[1];
  o->rec.leg = leg;
  o->clear = false;
}

// Completes the open record and offers it to `kept` at once, so the slot can be reused for the
// next outage of the same pass. `speed` has to be non-zero, because 0 marks a kept record as
// empty.
void close_at(open_outage* o, const cal_date_type& d, const cal_time_type& t, const double pos[2], float speed,
              outage_rec_type* kept) {
  o->rec.end_date = d;
  o->rec.end_time = t;
  o->rec.end_pos[0] = pos[0];
  o->rec.end_pos[1] = pos[1];
  o->rec.speed = speed;
  o->clear = true;
  keep_longer_outage(kept, o->rec);
}

// Converts to degrees, knots and minutes. The limit is compared with the rounded length: 6 minutes
// becomes 10, so it fails a limit of 5. An empty record has equal start and end and gives 0
// minutes.
void to_result(const outage_rec_type& r, float max_outage, result_group* g) {
  g->start_lat = float(r.start_pos[0] * DEG_PER_RAD);
  g->start_lon = float(r.start_pos[1] * DEG_PER_RAD);
  g->start_time = {r.start_date, r.start_time, 1};
  g->ground_speed = r.speed * MS_TO_KT;
  g->leg = r.leg;
  int32_t minutes = outage_minutes(r);
  g->max_outage = float(minutes);
  g->available = float(minutes) <= max_outage ? 1 : 0;
}

void set_pair(cal_date_type* d, cal_time_type* t, const cal_date_type& dv, const cal_time_type& tv) {
  *d = dv;
  *t = tv;
}

}  // namespace

void empty_outage(outage_rec_type* r) {
  *r = {};
  r->start_date = r->end_date = {1, 1, 1900};
}

// Seconds are dropped before the rounding, so 5 min 59 s stays 5, while 7 minutes has remainder 2
// and gains 3 to become 10. The inner + 5 and second % 5 keep the remainder non-negative for a
// negative difference.
int32_t outage_minutes(const outage_rec_type& r) {
  int32_t days = day_number_1990(r.end_date.month, r.end_date.day, r.end_date.year) -
                 day_number_1990(r.start_date.month, r.start_date.day, r.start_date.year);
  int32_t tod = int32_t(time_to_seconds(r.end_time)) - int32_t(time_to_seconds(r.start_time));
  int32_t minutes = 1440 * days + tod / 60;
  if (minutes % 5 != 0) minutes += 5 - ((minutes % 5) + 5) % 5;
  return minutes;
}

// An empty record gives way to the first candidate. After that the candidate must be strictly
// longer, so of two equal outages with differing start and end times the earlier found stays. Only
// the candidate gets the 5 s minimum, so one zero-length outage replaces another.
void keep_longer_outage(outage_rec_type* kept, const outage_rec_type& candidate) {
  if (kept->speed == 0.0f ||
      duration_s(candidate.start_date, candidate.start_time, candidate.end_date, candidate.end_time, true) >
          duration_s(kept->start_date, kept->start_time, kept->end_date, kept->end_time, false))
    *kept = candidate;
}

int sweep_speeds(int32_t gs, int32_t v, int32_t out[MAX_SWEEP_PASSES], int32_t* progress_passes) {
  int32_t s, passes;
  if (gs > v) {
    s = gs - v;
    // Counts both sides of the planned speed plus the speed itself; a variation that is no
    // multiple of 20 adds an end speed on each side. With 100 and 50 this is 2 * 2 + 3 = 7,
    // matching 50, 60, 80, 100, 120, 140, 150.
    passes = 2 * (v / SPEED_STEP_KT) + (v % SPEED_STEP_KT ? 3 : 1);
  } else {
    s = SPEED_STEP_KT;
    passes = gs / SPEED_STEP_KT + (gs % SPEED_STEP_KT ? 1 : 0) + v / SPEED_STEP_KT + (v % SPEED_STEP_KT ? 1 : 0);
  }
  *progress_passes = passes;
  int32_t top = gs + v;
  int n = 0;
  // The array size bounds the sweep as well, so `n` can end below the pass count reported for the
  // progress.
  while (s <= top && n < MAX_SWEEP_PASSES) {
    out[n++] = s;
    if (s >= top) break;
    // The first step is the remainder that brings `s` onto the 20 kt grid through `gs`; from 50
    // towards 100 it is 10. Later steps are full ones, so the sweep lands exactly on `gs`, which
    // run_prediction relies on to recognise the planned pass.
    int32_t r = (gs - s) % SPEED_STEP_KT;
    s += r == 0 ? SPEED_STEP_KT : r;
    if (s > top) s = top;
  }
  return n;
}

// Flies the route once at `fl.speed` and merges the outages found into the three records, which
// the caller carries from pass to pass. With fewer than two waypoints it returns with every output
// untouched.
void predict_route(const orbit_store& st, const route_flight& fl, const point_test& pt, outage_rec_type* fde,
                   outage_rec_type* raim, outage_rec_type* gps, arrival_rec_type* arrival, int32_t* geo_flag) {
  float mask = fl.phase == 0 ? fl.masks[0] : (fl.phase == 1 || fl.phase == 2) ? fl.masks[1] : fl.masks[2];
  if (fl.count < 2) return;
  // The order GPS, RAIM, FDE must match the `flags` arrays below, since one index selects the
  // flag, the open outage and the kept record.
  outage_rec_type* kept[3] = {gps, raim, fde};
  open_outage open[3];
  double cur[2] = {fl.route[0][0], fl.route[0][1]};
  double end_pos[2] = {cur[0], cur[1]};
  cal_date_type date = fl.dep_date;
  cal_time_type time = fl.dep_time;
  point_inputs in{};
  in.height = fl.height;
  in.phase = fl.phase;
  in.mask_deg = mask;
  in.sel_avail = fl.sel_avail;
  in.max_hal_nm = fl.max_hal;

  // Flag 0 opens an outage and flag 1 closes it at this sample, the first good one. The open
  // records live outside the leg loop, so an outage can run across waypoints and keeps the leg
  // where it began.
  auto test_sample = [&](const double pos[2], const cal_date_type& d, const cal_time_type& t, int32_t leg) {
    in.pos[0] = pos[0];
    in.pos[1] = pos[1];
    date_time_to_gps(d, t, &in.week, &in.tow);
    avail_flags f = pt.test(pt.ctx, st, in);
    int32_t flags[3] = {f.gps, f.raim, f.fde};
    for (int k = 0; k < 3; ++k) {
      if (flags[k] == 0 && open[k].clear)
        open_at(&open[k], d, t, pos, leg);
      else if (flags[k] == 1 && !open[k].clear)
        close_at(&open[k], d, t, pos, fl.speed, kept[k]);
    }
  };

  for (int32_t i = 0; i + 1 < fl.count; ++i) {
    float length, course;
    leg_length_and_course(cur, fl.route[i + 1], &length, &course);
    // Time at the end of the leg, carried into the next one. It starts as the leg's own start
    // time, so it stays defined if the loop runs out before reaching the end.
    cal_date_type done_date = date;
    cal_time_type done_time = time;
    // Bounded by the leg: each step is 300 s of flight, at least the whole leg at 1 cm/s.
    for (int32_t k = 0; k <= 1 + int32_t(length / 3.0f); ++k) {
      double pos[2] = {cur[0], cur[1]};
      cal_date_type d = date;
      cal_time_type t = time;
      bool done = false;
      // The leg's start is the first sample. A leg of zero length is done here, taking no time and
      // adding no sample.
      if (k == 0) {
        done = length == 0.0f;
      } else {
        // Distance is counted from the leg's start, so sampling restarts at each waypoint. At 100
        // m/s a leg of 75000 m is sampled at 0, 30000 and 60000 m; the next step, 90000 m, is cut
        // to 75000 m and ends the leg after 750 s.
        float dist = float(k) * fl.speed * float(SAMPLE_S);
        if (!(dist < length)) {
          dist = length;
          done = true;
        }
        point_along_course(cur, dist, course, pos);
        date_time_add_seconds(&d, &t, int32_t(dist / fl.speed));
      }
      // The end point is not tested here, because it is the first sample of the next leg or the
      // arrival test after the loop. Testing it here too would repeat the sample.
      if (done) {
        done_date = d;
        done_time = t;
        end_pos[0] = pos[0];
        end_pos[1] = pos[1];
        break;
      }
      test_sample(pos, d, t, i);
    }
    // The next leg starts from the waypoint itself and not from the computed end, so position
    // rounding does not build up along the route.
    cur[0] = fl.route[i + 1][0];
    cur[1] = fl.route[i + 1][1];
    date = done_date;
    time = done_time;
  }

  // The arrival: the computed end of the last leg at the arrival time.
  const double* last = fl.route[fl.count - 1];
  in.pos[0] = end_pos[0];
  in.pos[1] = end_pos[1];
  date_time_to_gps(date, time, &in.week, &in.tow);
  avail_flags f = pt.test(pt.ctx, st, in);
  int32_t flags[3] = {f.gps, f.raim, f.fde};
  for (int k = 0; k < 3; ++k) {
    // Closes whatever is still open, so no outage outlives the pass. An outage that first shows at
    // the arrival opens and closes at the same time, the zero-length case that keep_longer_outage
    // counts as 5 s.
    if (flags[k] == 0) {
      if (open[k].clear) open_at(&open[k], date, time, last, fl.count - 2);
      close_at(&open[k], date, time, last, fl.speed, kept[k]);
    } else if (!open[k].clear) {
      close_at(&open[k], date, time, last, fl.speed, kept[k]);
    }
  }

  // The arrival checks run only when the caller passes an arrival record, which run_prediction
  // does for the planned speed.
  if (!arrival) return;
  if (geo_flag) *geo_flag = any_geo_visible(st, end_pos, 0.0, fl.masks[0]);
  set_pair(&arrival->arr_date, &arrival->arr_time, date, time);
  bool clear = true;
  cal_date_type td = date;
  cal_time_type tt = time;
  // Seven samples 300 s apart starting 900 s early cover 15 minutes either side of the arrival,
  // with the fourth on the arrival time itself.
  date_time_add_seconds(&td, &tt, -ARRIVAL_WINDOW_S);
  // The copy keeps the arrival position and the selection inputs; height, phase, mask and time are
  // set anew for the window.
  point_inputs at = in;
  at.height = 0.0f;
  at.phase = 0;
  at.mask_deg = fl.masks[1];
  for (int j = 0; j < ARRIVAL_SAMPLES; ++j) {
    date_time_to_gps(td, tt, &at.week, &at.tow);
    avail_flags af = pt.test(pt.ctx, st, at);
    if (af.raim == 0) {
      if (clear) {
        set_pair(&arrival->start_date, &arrival->start_time, td, tt);
        clear = false;
      }
      // An outage still open at the last sample ends there. One that starts at that sample gets
      // equal start and end.
      if (j == ARRIVAL_SAMPLES - 1) set_pair(&arrival->end_date, &arrival->end_time, td, tt);
    } else if (!clear) {
      set_pair(&arrival->end_date, &arrival->end_time, td, tt);
      clear = true;
    }
    date_time_add_seconds(&td, &tt, SAMPLE_S);
  }
}

// Runs one pass per sweep speed over shared outage records, so each result is the longest over all
// speeds, and then writes the results into `pd`.
void run_prediction(CPredictionData* pd, const point_test* pt_in) {
  point_test own{nullptr, own_test};
  const point_test& pt = pt_in ? *pt_in : own;
  outage_rec_type fde, raim, gps;
  empty_outage(&fde);
  empty_outage(&raim);
  empty_outage(&gps);
  arrival_rec_type arrival;
  // This date with time 0:00 stands for "no outage found" and is tested again after the sweep; the
  // two places must agree.
  arrival.arr_date = arrival.end_date = arrival.start_date = {1, 1, 1900};
  arrival.arr_time = arrival.end_time = arrival.start_time = {0, 0, 0};
  int32_t geo_flag = 0;
  pd->progress.store(0);

  // This array and the orbit store below are static and shared by every call, so two runs must not
  // overlap.
  static double route[MAX_WAYPOINTS][2];
  int32_t count = pd->waypoint_count < MAX_WAYPOINTS ? pd->waypoint_count : MAX_WAYPOINTS;
  for (int32_t i = 0; i < count; ++i) {
    route[i][0] = pd->route[i].lat / DEG_PER_RAD_F;
    route[i][1] = pd->route[i].lon / DEG_PER_RAD_F;
  }
  int32_t speeds[MAX_SWEEP_PASSES], passes = 1;
  int n = sweep_speeds(pd->ground_speed, pd->speed_variation, speeds, &passes);
  static orbit_store st;
  load_almanac_for_run(&st, *pd);

  route_flight fl{};
  fl.route = route;
  fl.count = count;
  fl.dep_date = pd->departure.date;
  fl.dep_time = pd->departure.time;
  fl.height = EN_ROUTE_HEIGHT_M;
  fl.phase = pd->phase;
  memcpy(fl.masks, pd->selected_antenna.mask, sizeof fl.masks);
  fl.sel_avail = pd->sel_avail;
  fl.max_hal = pd->max_hal;
  for (int i = 0; i < n; ++i) {
    int32_t pct = int32_t(double(i) / double(passes) * 100.0);
    // Held at 99 while passes run, whatever the division gives. With 7 passes the fourth starts at
    // 42.
    pd->progress.store(pct < 99 ? pct : 99);
    fl.speed = float(speeds[i]) * KT_TO_MS;
    bool planned = speeds[i] == pd->ground_speed;
    predict_route(st, fl, pt, &fde, &raim, &gps, planned ? &arrival : nullptr, planned ? &geo_flag : nullptr);
  }

  to_result(fde, pd->max_outage, &pd->fde);
  to_result(raim, pd->max_outage, &pd->raim);
  to_result(gps, pd->max_outage, &pd->gps);
  pd->est_arrival = {arrival.arr_date, arrival.arr_time, 1};
  // The start still has its initial value, so the window had no RAIM outage. The outage times in
  // `pd` are then left as they were, and `raim_at_arrival` tells whether to read them.
  if (arrival.start_date.year == 1900 && arrival.start_date.month == 1 && arrival.start_date.day == 1 &&
      time_to_seconds(arrival.start_time) == 0) {
    pd->raim_at_arrival = 1;
  } else {
    pd->arr_outage_start = {arrival.start_date, arrival.start_time, 1};
    pd->arr_outage_end = {arrival.end_date, arrival.end_time, 1};
    pd->raim_at_arrival = 0;
  }
  pd->geo_at_arrival = geo_flag;
  pd->progress.store(100);
}

int prediction_worker(void*) {
  run_prediction(&pred_data(), nullptr);
  return 0;
}
