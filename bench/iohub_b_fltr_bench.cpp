// One tick of I/O process B's air-data inputs on the kernel test double: 75 ARINC 429 words of
// the pilot-side air data computer decoded into the store, then the five filtered outputs run for
// both sources (items read from the store, one step each, stored in their region under semaphore
// 14), against a floor that does the same arithmetic plainly on the same data: each word's label,
// parity and field unpacked and scaled, and the same biquad step for the ten filters
// (./bench/iohub_b_fltr_bench). The benchmark fails when the tick leaves the airspeed or its
// filtered output invalid.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "iohub_b.h"
#include "iohub_b_fltr.h"
#include "iohub_b_modules.h"
#include "iop_arnc.h"
#include "krnl_fake.h"

namespace {

enum : uint32_t { OWN = 4, WORDS = 75, FLTRS = 5, SRCS = 2 };

std::vector<uint32_t> g_words;   // what the driver hands out at each read

uint32_t word(uint32_t octal, uint32_t field, uint32_t lsb) {
  uint32_t w = iop_arnc_lbl_byte(octal) | (field << (lsb - 1)) | (3u << 29);
  if (!(__builtin_popcount(w) & 1)) w |= 0x80000000u;
  return w;
}

}  // namespace

extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec) { return static_cast<int32_t>(rec->chnl); }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_read(uint32_t* buf, uint32_t count, uint32_t) {
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(g_words.size()));
  memcpy(buf, g_words.data(), n * 4);
  return static_cast<int32_t>(n);
}
// The serial ports and the backlight that the modules linked here may call: not timed.
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" int32_t HWM_pvg_put_uart(uint32_t, const void*, int32_t) { return 0; }
extern "C" int32_t HWM_pvg_get_uart(uint32_t, void*, int32_t) { return 0; }
extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void*, const void*, uint32_t) { return 0; }

namespace {

struct session {
  hsdb_ctx* c = nullptr;
  // The floor's state: the unpacked values and ten biquads.
  double x1[FLTRS][SRCS] = {}, x2[FLTRS][SRCS] = {}, y1[FLTRS][SRCS] = {}, y2[FLTRS][SRCS] = {};
  float vals[WORDS] = {};
  double out = 0;

  session() {
    kf::reset();
    uint8_t mode = 1;
    uint32_t own = OWN;
    kf::var_set(28, &mode, 1);
    kf::var_set(35, &own, 4);
    kf::set_caller(IOHUB_B_TASK);
    kf::set_ms(100000);
    iohub_b_pkt_init();
    c = iohub_b_ctx();
    if (!c) return;
    memset(c->enabled, 1, c->row_cnt);
    iop_hsdb_tbl_chk(c);
    iohub_b_fltr_init();
    iop_a429_init();
    const uint8_t entry[2] = {1, 3};
    iop_arnc_adc_setup(0, entry, 0);
    // Airspeed, altitude, Mach, temperatures and vertical speed, repeated to 75 words.
    const uint32_t lbls[][3] = {{0206, 6000, 14}, {0203, 4000, 12}, {0205, 8000, 13}, {0213, 100, 19},
                                {0211, 200, 18},  {0212, 300, 18},  {0210, 7000, 13}};
    for (uint32_t i = 0; i < WORDS; ++i) {
      const uint32_t* l = lbls[i % 7];
      g_words.push_back(word(l[0], l[1] + i, l[2]));
    }
  }

  void tick() {
    kf::set_ms(kf::ms() + 25);
    iop_arnc_adc_decode(3);
    for (uint32_t n = IOHUB_B_FLTR_FIRST; n < uint32_t{IOHUB_B_FLTR_FIRST} + FLTRS; ++n) iohub_b_fltr_calc(n);
  }

  void floor() {
    for (uint32_t i = 0; i < WORDS; ++i) {
      const uint32_t w = g_words[i];
      const bool odd = __builtin_popcount(w) & 1;
      const uint32_t lbl = w & 0xFF, field = (w >> 13) & 0xFFFF;
      vals[i] = odd && lbl ? static_cast<float>(field) * 0.01607676f : 0.0f;
    }
    const double b0 = 0.1, b1 = 0.2, b2 = 0.1, a1 = -0.6, a2 = 0.2;
    for (uint32_t k = 0; k < FLTRS; ++k)
      for (uint32_t s = 0; s < SRCS; ++s) {
        const double x = vals[k + s];
        const double y = b0 * x + b1 * x1[k][s] + b2 * x2[k][s] - a1 * y1[k][s] - a2 * y2[k][s];
        x2[k][s] = x1[k][s];
        x1[k][s] = x;
        y2[k][s] = y1[k][s];
        y1[k][s] = y;
        out += y;
      }
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(vals);
  }
};

int g_failed = 0;

void BM_iohub_b_air_tick(benchmark::State& st) {
  session s;
  if (!s.c) {
    st.SkipWithError("no store");
    g_failed = 1;
    return;
  }
  for (int i = 0; i < 200; ++i) s.tick();   // past the filters' start windows
  float ias = 0.0f;
  if (iohub_b_hsdb_get_pkt(64, &ias) != 1 || !iohub_b_fltr_get(29, 0, &ias) || !std::isfinite(ias)) {
    fprintf(stderr, "FAILED: the tick left the airspeed or its filtered output invalid\n");
    st.SkipWithError("airspeed not decoded or not filtered");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.tick(); }, [&] { s.floor(); }, 21, 40);
    bench_floor::report(st, p, "B tick: 75 ARINC words and five filters x 2 sources / plain unpack and biquads", 42);
  }
  st.counters["words"] = WORDS;
}
BENCHMARK(BM_iohub_b_air_tick)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: the 75 words' labels, parity and fields unpacked and scaled, and ten biquad steps\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
