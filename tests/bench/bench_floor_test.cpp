// The benchmarks' common harness: the exit status of a run (a failed work, floor or comparison,
// a run that measured nothing, a run with no benchmark: 1; a skip for a missing tool: 0), and the
// pairing of the work's and the floor's rounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_floor.h"

namespace {

void cheap() { benchmark::DoNotOptimize(std::string(64, 'x')); }

void register_cases() {
  static bool done = false;
  if (done) return;
  done = true;
  benchmark::RegisterBenchmark("passes", [](benchmark::State& st) {
    for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(cheap, cheap, 3, 4), "cheap / cheap", 10);
  })->Iterations(1)->UseManualTime();
  benchmark::RegisterBenchmark("fails", [](benchmark::State& st) {
    bench_floor::fail(st, "the work failed");
    for (auto _ : st) {
    }
  })->Iterations(1);
  benchmark::RegisterBenchmark("check_fails", [](benchmark::State& st) {
    for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(cheap, cheap, 3, 4), "cheap / cheap", 10);
    bench_floor::check(st, false, "the outputs differ");
  })->Iterations(1)->UseManualTime();
  benchmark::RegisterBenchmark("library_error", [](benchmark::State& st) {
    st.SkipWithError("the floor failed");
    for (auto _ : st) {
    }
  })->Iterations(1);
  benchmark::RegisterBenchmark("skips", [](benchmark::State& st) {
    bench_floor::skip(st, "7z is not installed");
    for (auto _ : st) {
    }
  })->Iterations(1);
  benchmark::RegisterBenchmark("measures_nothing", [](benchmark::State& st) {
    for (auto _ : st) bench_floor::report(st, bench_floor::paired{0, 5}, "nothing / something", 10);
  })->Iterations(1)->UseManualTime();
}

// The exit status of bench_floor::main with the benchmarks that the filter names (a benchmark's
// name is followed by its options: "passes/iterations:1").
int run(const std::string& filter) {
  register_cases();
  bench_floor::failures() = 0;
  std::string prog = "bench_floor_test", flag = "--benchmark_filter=" + filter;
  std::vector<char*> argv = {prog.data(), flag.data(), nullptr};
  int argc = 2;
  return bench_floor::main(argc, argv.data());
}

TEST(BenchFloor, ExitStatusOfARun) {
  const struct {
    const char* filter;
    int status;
  } cases[] = {
      {"^passes/", 0},
      {"^skips/", 0},
      {"^(passes|skips)/", 0},
      {"^fails/", 1},
      {"^check_fails/", 1},
      {"^library_error/", 1},
      {"^measures_nothing/", 1},
      {"^(passes|fails|skips)/", 1},
      {"^no_such_benchmark/", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.filter), c.status) << c.filter;
}

TEST(BenchFloor, PairedRoundsTimeBothSides) {
  int work = 0, floor = 0;
  const bench_floor::paired p = bench_floor::time_paired([&] { ++work, cheap(); }, [&] { ++floor, cheap(); }, 5, 3);
  // One warm-up round and five timed rounds of three calls each, in both.
  EXPECT_EQ(work, 18);
  EXPECT_EQ(floor, 18);
  EXPECT_GT(p.work_ns, 0);
  EXPECT_GT(p.floor_ns, 0);
  EXPECT_DOUBLE_EQ(p.ratio(), p.work_ns / p.floor_ns);
}

}  // namespace
