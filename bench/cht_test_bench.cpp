// One logged chart drawing-layer test per page update (the clipping test and the region
// combination test of the CHT OS WRAPPER TEST page) against the same layer calls made with the
// log's calls stubbed out, through the linker's wrap: no line formatted and nothing written.
// The two are timed in the same run and printed as a ratio.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench_floor.h"
#include "cht_mf_test.h"
#include "fil_pvg.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "gfx_test_font.h"
#include "krnl_fake.h"

namespace {

bool g_quiet = false;  // the floor: the log's calls do nothing
// Counted by the result, handle and printf wrappers in both modes, so a logged and a quiet run of
// the same test can be compared line for line.
int g_lines = 0;
int g_failed = 0;

}  // namespace

extern "C" {
// With the linker's wrap option, calls to a wrapped name land in its __wrap_ function, and the
// __real_ name reaches the original. C linkage keeps these names unmangled, which the linker needs
// to match them.
bool __real_cht_mf_test_open_log(cht_mf_test_log* log, const char* name, uint32_t open_check);
void __real_cht_mf_test_close_log(cht_mf_test_log* log, const char* end_line);
void __real_cht_mf_test_result(cht_mf_test_log* log, uint32_t check, int32_t got, int32_t expected);
void __real_cht_mf_test_handle(cht_mf_test_log* log, uint32_t check, const void* handle, bool expected);

bool __wrap_cht_mf_test_open_log(cht_mf_test_log* log, const char* name, uint32_t open_check) {
  if (!g_quiet) return __real_cht_mf_test_open_log(log, name, open_check);
  // No file is opened in quiet mode. The handle is only a non-zero mark, which no wrapper passes
  // on while g_quiet holds and which the close wrapper clears.
  log->h = 1;
  return true;
}
void __wrap_cht_mf_test_close_log(cht_mf_test_log* log, const char* end_line) {
  if (!g_quiet) __real_cht_mf_test_close_log(log, end_line);
  log->h = 0;
}
void __wrap_cht_mf_test_result(cht_mf_test_log* log, uint32_t check, int32_t got, int32_t expected) {
  ++g_lines;
  if (!g_quiet) __real_cht_mf_test_result(log, check, got, expected);
}
void __wrap_cht_mf_test_handle(cht_mf_test_log* log, uint32_t check, const void* handle, bool expected) {
  ++g_lines;
  if (!g_quiet) __real_cht_mf_test_handle(log, check, handle, expected);
}
// A variadic call cannot be handed on to another variadic function, so this wrapper formats and
// writes the line itself instead of calling a __real_ counterpart.
void __wrap_cht_mf_test_printf(cht_mf_test_log* log, const char* fmt, ...) {
  ++g_lines;
  if (g_quiet) return;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole line would have had, not what fitted: for a
  // 300-character line n is 300, but only 255 characters are in the buffer, so 255 are written. An
  // error or an empty line writes nothing.
  if (n > 0) FIL_vfs_write(log->h, line, uint32_t(n < int(sizeof line) ? n : int(sizeof line) - 1));
}
}

namespace {

using test_fn = void (*)(GFX_ctx*, const uint8_t*, cht_mf_dc*);

struct page {
  std::vector<uint8_t> font = make_test_font();
  TestCanvas canvas{1024, 768};
  cht_mf_hooks hooks{};
  cht_mf_dc dc{};

  page() {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
    hooks.pool = TestPools::get().big;
    cht_mf_set_hooks(&hooks);
    cht_mf_init();
    cht_mf_test_copy_canvas(&dc, &canvas.ctx);
  }
  ~page() { kf::reset(); }
  // Runs the test once and returns its line count. The quiet flag is cleared again afterwards, so
  // it never outlasts one update.
  int update(test_fn test, bool quiet) {
    g_quiet = quiet;
    g_lines = 0;
    test(&canvas.ctx, font.data(), &dc);
    g_quiet = false;
    return g_lines;
  }
};

void run_pair(benchmark::State& st, test_fn test, const char* what, double limit) {
  page p;
  const int logged = p.update(test, false), quiet = p.update(test, true);
  // Checked before any timing: a test that gave up early logs few lines, and unequal counts mean
  // the two modes took different paths, which would make their ratio meaningless.
  if (logged < 10 || logged != quiet) {
    fprintf(stderr, "FAILED: %s logged %d lines, %d without its log\n", what, logged, quiet);
    st.SkipWithError("the test did not run whole");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto t = bench_floor::time_paired([&] { p.update(test, false); }, [&] { p.update(test, true); }, 15, 20);
    bench_floor::report(st, t, std::string(what) + " logged / its layer calls alone", limit);
  }
  st.counters["lines"] = logged;
}

void BM_clip_rgn_logged(benchmark::State& st) { run_pair(st, cht_mf_test_clip_rgn, "clipping regions test", 2.5); }
void BM_combine_rgn_logged(benchmark::State& st) {
  run_pair(st, cht_mf_test_combine_rgn, "region combination test", 8);
}
BENCHMARK(BM_clip_rgn_logged)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_combine_rgn_logged)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_floor::main(argc, argv);
  // A skipped benchmark need not change the runner's own return code, so the flag forces a failing
  // exit.
  if (g_failed) {
    fprintf(stderr, "FAILED: the chart drawing-layer test benchmark did not run\n");
    return 1;
  }
  return rc;
}
