// Measured code against its floor in one run: both are timed in alternating rounds, so that
// they see the same load of the machine, and compared by the medians of their rounds. The
// benchmarks print each ratio next to its target, a ratio too, never an absolute rate.
//
// A benchmark whose work or floor fails, or whose outputs differ, says so with fail() (or the
// library's SkipWithError) and the program exits 1; one that lacks a tool or a facility of the
// machine says so with skip() and, when nothing else failed, exits 0. With ORL_BENCH_SMOKE set
// in the environment (the test command's bench_smoke tests) every benchmark runs one repetition
// of a few short rounds: its work and its checks run, its times mean little.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_floor {

inline bool smoke() {
  static const bool on = [] {
    const char* v = getenv("ORL_BENCH_SMOKE");
    return v && *v && *v != '0';
  }();
  return on;
}

// A repetition count, one in a smoke run.
inline int reps(int n) { return smoke() ? 1 : n; }
// A count of rounds or of calls, cut to a few in a smoke run.
inline int few(int n, int smoke_n) { return smoke() ? std::min(n, smoke_n) : n; }

// Skipped benchmarks are reported by the library as errors with this prefix, which the exit
// status does not count.
constexpr const char* SKIPPED = "skipped: ";

inline int& failures() {
  static int n = 0;
  return n;
}

inline void fail(benchmark::State& st, const std::string& why) { st.SkipWithError(why.c_str()); }
inline void skip(benchmark::State& st, const std::string& why) { st.SkipWithError((SKIPPED + why).c_str()); }

// Whether a program the benchmark runs is on the PATH (or in /usr/sbin, /sbin).
inline bool have_tool(const std::string& name) {
  return system(("PATH=/usr/sbin:/sbin:$PATH command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Fails the benchmark unless `ok`; returns `ok`.
inline bool check(benchmark::State& st, bool ok, const std::string& why) {
  if (!ok) fail(st, why);
  return ok;
}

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
  calls = std::max(1, calls);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
}

// `rounds` rounds of `calls` calls of each, the order swapped every round.
template <typename Work, typename Floor>
paired time_paired(Work&& work, Floor&& floor, int rounds, int calls) {
  rounds = few(rounds, 3);
  calls = few(calls, 2);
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
  if (!(p.work_ns > 0 && p.floor_ns > 0 && std::isfinite(p.work_ns) && std::isfinite(p.floor_ns)))
    fail(st, what + ": no time measured");
  st.SetIterationTime(std::max(p.work_ns, 1.0) * 1e-9);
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
      printf("%-58s min %6.2f  median %6.2f  max %6.2f  no target\n", t.what.c_str(), lo, mid,
             *std::max_element(all.begin(), all.end()));
  }
}

// The console's report, counting the runs that ended in an error that is not a skip.
class failure_count : public benchmark::ConsoleReporter {
 public:
  failure_count() : benchmark::ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred && r.error_message.rfind(SKIPPED, 0) != 0) ++failures();
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
};

// The exit status after the runs: 1 when a benchmark failed or none ran.
inline int exit_status(size_t ran) {
  if (ran == 0) {
    fprintf(stderr, "no benchmark ran\n");
    return 1;
  }
  if (failures()) {
    fprintf(stderr, "%d benchmark run(s) failed\n", failures());
    return 1;
  }
  return 0;
}

inline int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  failure_count rep;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rep);
  print_targets();
  benchmark::Shutdown();
  return exit_status(ran);
}

}  // namespace bench_floor
