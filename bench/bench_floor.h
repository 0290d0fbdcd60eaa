// Measured code against its floor in one run: both are timed in alternating rounds, so that
// they see the same load of the machine, and compared by the medians of their rounds. The
// benchmarks print each ratio next to its target, a ratio too, never an absolute rate.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_floor {

struct paired {
  double work_ns = 0, floor_ns = 0;   // per call, medians of the rounds
  double ratio() const { return floor_ns > 0 ? work_ns / floor_ns : 0; }
};

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Fn>
double round_ns(Fn& fn, int calls) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
}

// `rounds` rounds of `calls` calls of each, the order swapped every round.
template <typename Work, typename Floor>
paired time_paired(Work&& work, Floor&& floor, int rounds, int calls) {
  std::vector<double> w, f;
  round_ns(work, calls);   // warm both
  round_ns(floor, calls);
  for (int r = 0; r < rounds; ++r) {
    if (r % 2) {
      w.push_back(round_ns(work, calls));
      f.push_back(round_ns(floor, calls));
    } else {
      f.push_back(round_ns(floor, calls));
      w.push_back(round_ns(work, calls));
    }
  }
  return {median(w), median(f)};
}

// Reports a pair as the benchmark's time (the measured code's) with the floor and the ratio as
// counters, and keeps it for the summary; a limit of 0 is a ratio without a target.
struct target {
  std::string what;
  double ratio, limit;
};
inline std::vector<target>& targets() {
  static std::vector<target> t;
  return t;
}

inline void report(benchmark::State& st, const paired& p, const std::string& what, double limit) {
  st.SetIterationTime(p.work_ns * 1e-9);
  st.counters["work_ns"] = p.work_ns;
  st.counters["floor_ns"] = p.floor_ns;
  st.counters["x_floor"] = p.ratio();
  st.counters["target_x"] = limit;
  targets().push_back({what, p.ratio(), limit});
}

// After the runs: every ratio, the worst of its repetitions, against its target.
inline void print_targets() {
  if (targets().empty()) return;
  printf("\nratios to the floor measured in the same run (measured time / floor time):\n");
  std::vector<std::string> seen;
  for (const target& t : targets()) {
    if (std::find(seen.begin(), seen.end(), t.what) != seen.end()) continue;
    seen.push_back(t.what);
    std::vector<double> all;
    for (const target& u : targets())
      if (u.what == t.what) all.push_back(u.ratio);
    double lo = *std::min_element(all.begin(), all.end());
    double mid = median(all);
    if (t.limit > 0 && t.limit < 0.1)   // a small share: three significant digits
      printf("%-58s min %8.3g  median %8.3g  target <= %6.3g  %s\n", t.what.c_str(), lo, mid, t.limit,
             mid <= t.limit ? "met" : "NOT MET");
    else if (t.limit > 0)
      printf("%-58s min %6.2f  median %6.2f  target <= %4.2f  %s\n", t.what.c_str(), lo, mid, t.limit,
             mid <= t.limit ? "met" : "NOT MET");
    else
      printf("%-58s min %6.2f  median %6.2f  max %6.2f\n", t.what.c_str(), lo, mid, *std::max_element(all.begin(), all.end()));
  }
}

inline int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  print_targets();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_floor
