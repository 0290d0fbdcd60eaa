// One periodic draw of the IOP TEST page's first engine/airframe unit screen (the title and 72
// rows of an input name and its value, read anew through the unit client) against its floor: the
// texts of one such draw, each at its place in the same font, drawn again directly with GFX_text on
// the same canvas after the same clear. The screen's calls are recorded by wrapping GFX_text at
// link time. Runs on the kernel test double without unit data; run by hand
// (./bench/iop_test_bench), printed as a ratio (measured time / floor time).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "gfx.h"
#include "iop_test.h"
#include "krnl_fake.h"
#include "res_bank.h"

namespace {

constexpr int W = 1024, H = 768;
constexpr uint32_t JUSTIFY_LEFT = 2;
constexpr size_t ROWS = 72;

struct text_call {
  std::string text;
  const uint8_t* font;
  int16_t x, y;
};
bool g_recording = false;
std::vector<text_call> g_calls;
int g_failed = 0;

}  // namespace

extern "C" int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);

// The screens pass no optional words after the flags.
extern "C" int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags,
                                   ...) {
  if (g_recording && ctx && text) g_calls.push_back({text, font, ctx->cur_x, ctx->cur_y});
  return __real_GFX_text(ctx, font, text, width, flags);
}

namespace {

struct scene {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H, 0);
  GFX_bm bm{nullptr, H, W, 8, 0, W};
  GFX_ctx c{};
  const uint8_t* font = FNT_get_fnt_hdr(IOP_TEST_FONT);

  scene() {
    kf::reset();
    bm.pixels = px.data();
    GFX_init_ctx(&c, &bm, 0);
    g_calls.clear();
    g_recording = true;
    iop_test_scrn_zok_1(&c, font);
    g_recording = false;
  }
  ~scene() { kf::reset(); }
  void draw() { iop_test_scrn_zok_1(&c, font); }
  void floor() {
    iop_test_begin(&c);
    for (const text_call& t : g_calls) {
      c.cur_x = t.x;
      c.cur_y = t.y;
      GFX_text(&c, t.font, t.text.c_str(), 0, JUSTIFY_LEFT);
    }
  }
};

void BM_zok_screen_of_72_rows(benchmark::State& st) {
  scene s;
  if (g_calls.size() != 1 + 2 * ROWS) {
    fprintf(stderr, "FAILED: the screen drew %zu texts, not the title and 72 rows\n", g_calls.size());
    st.SkipWithError("the screen is not 72 rows");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.draw(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "ZOK screen of 72 rows through the page / its texts by GFX_text", 2);
  }
  st.counters["text_calls"] = static_cast<double>(g_calls.size());
}
BENCHMARK(BM_zok_screen_of_72_rows)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_floor::main(argc, argv);
  if (g_failed) {
    fprintf(stderr, "FAILED: the IOP TEST benchmark did not run\n");
    return 1;
  }
  return rc;
}
