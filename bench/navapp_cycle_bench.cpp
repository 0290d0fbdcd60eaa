// One cycle of the navigation task mid-leg on a 20-leg flight plan (the digest read, the path's
// values, the sequencing check, the turn block, the scale, the wind and the advisory), against
// its floor in the same run: the two geodesic inverses a leg's values need and a copy of the
// bytes the cycle writes. On the kernel test double, the position planted as the position task
// writes it; run by hand (./bench/navapp_cycle_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "iop_gps_state.h"
#include "krnl_fake.h"
#include "nav_ext_intf.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr double DEG = M_PI / 180;
constexpr uint32_t LEGS = 20;
// The region's bytes a cycle writes: the values along the path, the leg's, the scale's, the turn
// block, the wind and the advisory.
constexpr uint32_t WRITTEN = 48 + 64 + 380 + 492 + 128 + 16;

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

struct rig {
  uint8_t* nav = nullptr;
  float wpts[LEGS][2];
  rig() {
    kf::reset();
    kf::set_ms(100000);
    kf::set_caller(NAVAPP_PVT_TASK);
    pvt_main_init();
    kf::set_caller(NAVAPP_NAV_TASK);
    nav_intf_reset_mapping();
    nav_ext_intf_reset_mapping();
    nav_main_init();
    nav = nav_main_rgn();
    // A flight plan of 20 legs eastward in 20 km steps with 10-degree turns.
    uint8_t* x = kf::iop_build_region(NAV_EXT_INTF_PATH, NAV_EXT_INTF_SIZE);
    memset(x, 0, NAV_EXT_INTF_SIZE);
    float p[2] = {float(39 * DEG), float(-95 * DEG)};
    for (uint32_t i = 0; i < LEGS; ++i) {
      uint8_t* l = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i;
      memcpy(l + NAV_EXT_L_START, p, 8);
      if (i > 0) nav_ell_direct(p, p, 20000.0f, float((i % 2 ? 80 : 100) * DEG));
      memcpy(l + NAV_EXT_L_END, p, 8);
      memcpy(wpts[i], p, 8);
      l[NAV_EXT_L_TYPE] = 17;
      utl_put_le32(l + NAV_EXT_L_WPT, 0x200 + i);
    }
    x[NAV_EXT_LEG_CNT] = LEGS;
    x[NAV_EXT_APPR_IDX] = 255;
    x[NAV_EXT_DONE] = 1;
    // Mid-leg 1: 10 km before its end, on its track.
    float at[2];
    nav_ell_direct(at, wpts[1], 10000.0f, float(260 * DEG));
    IOP_gps_state_data_type s{};
    s.fix = PVT_THREE_D;
    s.posn[0] = at[0];
    s.posn[1] = at[1];
    s.alt = 320;
    s.gs = 80;
    s.trk = float(80 * DEG);
    s.hor_err = 5;
    s.hpl_fd = 15;
    std::vector<uint8_t> m(NAVAPP_PVT_MSG_SIZE, 0);
    utl_put_le16(m.data(), 0x8001);
    utl_put_le16(m.data() + 4, 0x8001);
    memcpy(m.data() + 8, &s, sizeof s);
    kf::set_caller(NAVAPP_PVT_TASK);
    pvt_main_rqst(m.data(), 8 + sizeof s);
    kf::set_caller(NAVAPP_NAV_TASK);
    nav_main_posn_updt();
  }
  ~rig() {
    nav_ext_intf_reset_mapping();
    nav_intf_reset_mapping();
    kf::reset();
  }
};

void BM_cycle(benchmark::State& st) {
  rig r;
  if (!r.nav || r.nav[NAV_OFS_RTE_STATE] != 1 || r.nav[NAV_OFS_ACTV_LEG] != 1) {
    st.SkipWithError("the flight plan is not flown");
    return;
  }
  std::vector<uint8_t> out(WRITTEN);
  double sum = 0;
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          nav_main_posn_updt();
          benchmark::DoNotOptimize(r.nav[NAV_OFS_ATK]);
        },
        [&] {
          const float here[2] = {r.wpts[1][0] - 1e-4f, r.wpts[1][1] - 1e-3f};
          float d1, a1, b1, d2, a2, b2;
          nav_ell_inverse(r.wpts[1], r.wpts[0], &d1, &a1, &b1);
          nav_ell_inverse(r.wpts[1], here, &d2, &a2, &b2);
          put_f32(out.data(), d1 + d2);
          memcpy(out.data() + 4, r.nav + NAV_OFS_BRG, WRITTEN - 4);
          sum += out[5];
          benchmark::DoNotOptimize(out.data());
        },
        21, bench_floor::few(2000, 20));
    benchmark::DoNotOptimize(sum);
    if (r.nav[NAV_OFS_ACTV_LEG] != 1) st.SkipWithError("the leg changed while measured");
    bench_floor::report(st, p, "navigation cycle / two geodesic inverses and a copy of its bytes", 12.0);
  }
}

}  // namespace

BENCHMARK(BM_cycle)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
