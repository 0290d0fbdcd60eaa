// The generated check of the weather data link's channel list (255 channel records of four
// channel numbers, each 0 to 32) against a plain loop that makes the same 1020 comparisons on the
// same bytes, in the same run; both must find the list valid, and both must refuse it when its
// last number is 33. Run by hand (./bench/vrfy_bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_floor.h"
#include "iop_vrfy.h"

namespace {

constexpr int kRounds = 15;
constexpr uint32_t CHANNELS = 255, STRIDE = 39, FIRST = 2 + 1, NUMBERS = 4;
constexpr uint8_t NUMBER_MAX = 32;

// The same comparisons, unsigned bytes against the largest channel number.
bool plain_check(const uint8_t* v) {
  bool ok = true;
  for (uint32_t i = 0; i < CHANNELS; i++)
    for (uint32_t j = 0; j < NUMBERS; j++) ok = ok && v[FIRST + i * STRIDE + j] <= NUMBER_MAX;
  return ok;
}

void BM_chnl_info_resp_chk(benchmark::State& st) {
  // Every channel number valid (and one past the end the check must not read), so that both visit all.
  std::vector<uint8_t> v(iop_xmwx_chnl_info_resp_type_size + 1, 0xFF);
  for (uint32_t i = 0; i < CHANNELS; i++)
    for (uint32_t j = 0; j < NUMBERS; j++) v[FIRST + i * STRIDE + j] = uint8_t((i + j) % (NUMBER_MAX + 1));
  const uint8_t* b = v.data();
  int32_t got = 0;
  bool plain = false;
  auto work = [&] {
    got = iop_xmwx_chnl_info_resp_type_chk(b);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  };
  auto floor = [&] {
    plain = plain_check(b);
    benchmark::DoNotOptimize(plain);
    benchmark::ClobberMemory();
  };
  std::vector<uint8_t> bad = v;
  bad[FIRST + (CHANNELS - 1) * STRIDE + NUMBERS - 1] = NUMBER_MAX + 1;
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 2000);
    if (!bench_floor::check(st, got == 0 && plain, "a valid channel list is refused")) return;
    if (!bench_floor::check(st, iop_xmwx_chnl_info_resp_type_chk(bad.data()) == -2 && !plain_check(bad.data()),
                            "the last channel number 33 is not refused"))
      return;
    bench_floor::report(st, p, "check of 255 channel records / plain loop of the same comparisons", 0);
  }
}
BENCHMARK(BM_chnl_info_resp_chk)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

}  // namespace

int main(int argc, char** argv) {
  printf("floor: a plain loop comparing the same 1020 channel numbers with 32\n");
  return bench_floor::main(argc, argv);
}
