// The navigation client and the geodesy: NAV_get_state and NAV_get_dst per call against a bare
// copy of the region bytes they read, and NAV_geodesic and nav_direct against GeographicLib's
// geodesics (Inverse and Direct) on the same 10 000 pairs. Runs on the kernel test double with a
// navigation region made by its test producer; run by hand (./bench/nav_bench).
#include <GeographicLib/Geodesic.hpp>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "nav_geo.h"
#include "nav_intf.h"

namespace {

// Entry i of a pair set is the two doubles at 2 * i in p and in q, and element i of dist and crs,
// so p and q hold 2 * PAIRS values.
constexpr int PAIRS = 10000;
constexpr double DEG = M_PI / 180;

// The fields NAV_get_state reads of a route, in the order it reads them.
const uint32_t STATE_BYTES[] = {671, 673, 341, 665, 676, 110, 800, 14902, 97, 821, 825, 817, 806, 14900, 101,
                                772, 106, 3,   827, 1345, 803, 14910, 236, 4};

// The test double's state is global, so only one rig may be alive at a time. d points into the
// region it built and must not be used after the rig is destroyed.
struct rig {
  uint8_t* d = nullptr;
  rig() {
    kf::reset();
    kf::set_caller(9);
    kf::set_ms(100000);
    nav_intf_reset_mapping();
    d = kf::nav_build_region();
    kf::put_u8(d, NAV_OFS_RTE_STATE, 1);
    kf::put_u8(d, NAV_OFS_LEG_CNT, 5);
    kf::put_u8(d, NAV_OFS_ACTV_LEG, 1);
    kf::put_u32(d, NAV_OFS_FROM_WPT, 1233);
    kf::put_u32(d, NAV_OFS_TO_WPT, 1234);
    memcpy(d + NAV_OFS_IDENT, "KIXD-RWY-27", 12);
    kf::put_f32(d, NAV_OFS_XTK, 30.0f);
    kf::put_f32(d, NAV_OFS_XTK_RATE, 0.5f);
    // The stamp lies 300 ms in the past, so a distance has to be carried forward: 30.0 + 0.5 * 300
    // * 0.001 = 30.15 while the clock stands at 100000.
    kf::put_u32(d, NAV_OFS_ATK_TS, kf::ms() - 300);
  }
  ~rig() {
    nav_intf_reset_mapping();
    kf::reset();
  }
};

// The bare copy: the same bytes into the same record, with no freshness, semaphore or rules.
void copy_state(const uint8_t* d, NAV_state_type* s) {
  uint8_t* o = reinterpret_cast<uint8_t*>(s);
  // The 24 bytes are folded into the first 14 of the record, entries 14 to 23 landing on bytes 0
  // to 9 again. The XOR makes each load count towards the result; the values mean nothing and are
  // not compared with those of NAV_get_state.
  for (uint32_t i = 0; i < sizeof STATE_BYTES / sizeof STATE_BYTES[0]; ++i) o[i % 14] ^= d[STATE_BYTES[i]];
  memcpy(&s->from_wpt, d + NAV_OFS_FROM_WPT, 4);
  memcpy(&s->to_wpt, d + NAV_OFS_TO_WPT, 4);
  memcpy(s->ident, d + NAV_OFS_IDENT, 12);
}

void BM_get_state(benchmark::State& st) {
  rig r;
  NAV_state_type s{}, f{};
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { NAV_get_state(&s); benchmark::DoNotOptimize(s); },
                                      [&] { copy_state(r.d, &f); benchmark::DoNotOptimize(f); }, 21, 20000);
    bench_floor::report(st, p, "NAV_get_state / bare copy of its bytes", 2.8);
  }
}

void BM_get_dst(benchmark::State& st) {
  rig r;
  float v = 0, f = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          NAV_get_dst(2, &v);
          benchmark::DoNotOptimize(v);
        },
        [&] {
          float base, rate;
          uint32_t ts;
          memcpy(&base, r.d + NAV_OFS_XTK, 4);
          memcpy(&rate, r.d + NAV_OFS_XTK_RATE, 4);
          memcpy(&ts, r.d + NAV_OFS_ATK_TS, 4);
          // The unsigned subtraction stays right when the millisecond counter wraps, and the cast
          // turns a stamp slightly ahead of the clock into a small negative age.
          f = base + rate * float(int32_t(kf::ms() - ts)) * 0.001f;
          benchmark::DoNotOptimize(f);
        },
        21, 20000);
    bench_floor::report(st, p, "NAV_get_dst / bare copy of its bytes", 45);
  }
}

// The seed is fixed, so both geodesic benchmarks and every repetition work on the same pairs. Each
// pair takes six draws in a fixed order; adding or moving one changes all the data after it.
struct pairs {
  std::vector<double> p, q;       // radians, f64 pairs
  std::vector<float> dist, crs;   // for the direct problem
  pairs() {
    uint32_t s = 12345;
    auto next = [&] {
      s = s * 1664525u + 1013904223u;
      // The top 24 bits over 2^24 give a value from 0 up to but not including 1.
      return (s >> 8) / 16777216.0;
    };
    for (int i = 0; i < PAIRS; ++i) {
      double lat1 = (next() * 160 - 80) * DEG, lon1 = (next() * 360 - 180) * DEG;
      double lat2 = (next() * 160 - 80) * DEG, lon2 = (next() * 360 - 180) * DEG;
      // Keep clear of the nearly antipodal, where both take their slow paths.
      if (std::fabs(std::remainder(lon2 - lon1, 2 * M_PI)) > 170 * DEG) lon2 = lon1 + 90 * DEG;
      // Rounding to float here gives both libraries exactly the same input, though p and q store
      // doubles. A replaced lon2 is not wrapped: lon1 = 150 degrees gives 240.
      p.push_back(float(lat1));
      p.push_back(float(lon1));
      q.push_back(float(lat2));
      q.push_back(float(lon2));
      // The exponent runs from 3 to 7, spreading the distances evenly by magnitude from 1 km to 10
      // 000 km; a draw of 0.5 gives 100 km.
      dist.push_back(float(std::pow(10.0, 3 + next() * 4)));
      crs.push_back(float((next() * 2 - 1) * M_PI));
    }
  }
};

void BM_geodesic(benchmark::State& st) {
  pairs w;
  // WGS84() returns a shared object built on first use, so fetching it here keeps its construction
  // out of the timing.
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  double sum_a = 0, sum_b = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          for (int i = 0; i < PAIRS; ++i) {
            float d, c;
            NAV_geodesic(&w.p[2 * i], &w.q[2 * i], 1, &d, &c);
            sum_a += d;
          }
        },
        [&] {
          for (int i = 0; i < PAIRS; ++i) {
            double s12, azi1, azi2;
            // GeographicLib takes degrees, latitude first, so the conversion from radians is part
            // of this side's time.
            g.Inverse(w.p[2 * i] / DEG, w.p[2 * i + 1] / DEG, w.q[2 * i] / DEG, w.q[2 * i + 1] / DEG, s12, azi1, azi2);
            sum_b += s12;
          }
        },
        11, 1);
    // Using the sums keeps the compiler from dropping the calls; they are not compared.
    benchmark::DoNotOptimize(sum_a + sum_b);
    bench_floor::report(st, p, "NAV_geodesic / GeographicLib Geodesic::Inverse", 1.0);
  }
}

void BM_direct(benchmark::State& st) {
  pairs w;
  // nav_direct reads floats. The values were already rounded to float, so this copy loses nothing.
  std::vector<float> pf(w.p.begin(), w.p.end());
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  double sum_a = 0, sum_b = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          for (int i = 0; i < PAIRS; ++i) {
            float out[2];
            nav_direct(&pf[2 * i], w.dist[i], w.crs[i], out);
            sum_a += out[0];
          }
        },
        [&] {
          for (int i = 0; i < PAIRS; ++i) {
            double lat2, lon2;
            g.Direct(w.p[2 * i] / DEG, w.p[2 * i + 1] / DEG, w.crs[i] / DEG, w.dist[i], lat2, lon2);
            sum_b += lat2;
          }
        },
        11, 1);
    benchmark::DoNotOptimize(sum_a + sum_b);
    bench_floor::report(st, p, "nav_direct / GeographicLib Geodesic::Direct", 1.0);
  }
}

}  // namespace

// One iteration is enough because time_paired does the repeating inside the loop body. With manual
// time, the figure shown is the one handed over through st, not the loop's own duration.
BENCHMARK(BM_get_state)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_get_dst)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(BM_geodesic)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_direct)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
