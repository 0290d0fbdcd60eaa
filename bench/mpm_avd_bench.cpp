// The aviation-data layer against its floor, on the kernel test double: the layer of the demo
// database's view at 39 N 95 W (range indexes 12 and 18: airspaces, symbols, airways, labels)
// against the same grid-cell walk reading the same records without drawing them; and the
// splitting of long great-circle lines against GeographicLib's geodesic line on WGS-84 giving
// the same points. Run by hand (./bench/mpm_avd_bench).
#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "adb_grid.h"
#include "adb_hdr.h"
#include "adb_map.h"
#include "adb_wpt.h"
#include "bench_floor.h"
#include "krnl_fake.h"
#include "mpm.h"
#include "mpm_avd.h"
#include "mpm_draw.h"
#include "mpm_gc_line.h"
#include "mpm_layers.h"
#include "mpm_utl.h"
#include "pvt_intf.h"
#include "wpt_ident.h"

namespace {

// Latitude and longitude are fractions of a half circle, 2^31 to 180 degrees: 39 * 2^31 / 180 =
// 465288123 = 0x1BBBBBBB. West is negative, hence the cast of 0xBC71C71D.
constexpr int32_t LAT_39N = 0x1BBBBBBB, LON_95W = static_cast<int32_t>(0xBC71C71D);
// In units of 2^14 of those fractions, 131072 to 180 degrees, so a cell is close to 2 degrees on a
// side.
constexpr int32_t CELL = 1457;

// The buffer is zero-filled, so bytes past arg reach the channel as 0; arg may hold at most
// MPM_CTRL_IO_MAX bytes. The same buffer carries the answer, and its first byte is returned.
uint8_t chnl(uint16_t ch, uint8_t id, std::vector<uint8_t> arg = {}) {
  uint8_t io[MPM_CTRL_IO_MAX] = {};
  memcpy(io, arg.data(), arg.size());
  mpm_view_control(ch, id, io);
  return io[0];
}

// The demo view drawn once by the drawing task at the range index: the view, or null.
mpm_view* demo_view(uint8_t range) {
  // The reset comes first because everything after it builds on the test double's state. The view
  // is set up as the control task; the caller changes to the main task just before drawing.
  kf::reset();
  kf::set_caller(MPM_TSK_CTRL);
  kf::set_msg_size(MPM_TSK_CTRL, MPM_MSG_SIZE);
  kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
  mpm_ctrl_reset();
  mpm_init();
  pvt_intf_init();
  kf::pvt_build_region();
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  kf::rgn_set(6, kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  adb_hdr_read_dir();
  adb_hdr_read_size_tbl();
  adb_init_hdr_cache();
  uint8_t id = 255;
  if (!mpm_rgn || mpm_view_open(1, 0, 9, &id) != MPM_DONE) return nullptr;
  std::vector<uint8_t> geom(10, 0);
  // Width and height go in low byte first: 480 is E0 01 and 400 is 90 01.
  geom[6] = 480 & 0xFF, geom[7] = 480 >> 8, geom[8] = 400 & 0xFF, geom[9] = 400 >> 8;
  chnl(3, id, geom);
  mpm_view_config(0, 0, id);
  chnl(4, id);
  mpm_view* v = mpm_view_get(id);
  // Position and range have to be in the view before mpm_draw_views below, since that one drawing
  // is what the drawn flag reports on.
  v->ptr_active = 1;
  v->ptr_lat = LAT_39N;
  v->ptr_lon = LON_95W;
  v->prj.range_idx = range;
  v->cls_mask[1] |= 3u << 6;
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  return v->drawn ? v : nullptr;
}

// The records the layer reads, walked over the same cells: waypoint positions and identifiers,
// airspace records and outlines, airway records and entries; nothing drawn.
uint64_t walk_records(const mpm_view* v) {
  // The sum depends on the records read, which gives the caller a result to keep and so stops the
  // reads being dropped as unused.
  uint64_t sum = 0;
  // Fills the shared mpm_avd_bbox_g, so it must run before the box is read on the next line.
  mpm_avd_bbox(const_cast<mpm_view*>(v));
  const mpm_avd_box& b = mpm_avd_bbox_g;
  const int32_t s = b.south >> 14, n = b.north >> 14, w = b.west >> 14, e = b.east >> 14;
  // Division truncates toward zero, so one is taken off for a negative remainder to start at the
  // cell edge at or below the box. At 39 N, 28398 gives 19 * 1457 = 27683; for the longitude
  // below, 95 W is -69177, which gives -48 * 1457 = -69936, not -47 * 1457, which lies east of it.
  for (int32_t row = (s / CELL - (s % CELL < 0)) * CELL; row <= n; row += CELL) {
    for (uint8_t cls = 0; cls < 4; ++cls) {
      int32_t lon = (w / CELL - (w % CELL < 0)) * CELL;
      while (lon <= e) {
        int32_t span = 0;
        uint32_t cnt = 0, first = 0;
        adb_wpt_get_grid_rgn(cls, row, lon, e, &span, &cnt, &first);
        // The walk advances by the returned span, so a span of zero or less would never reach e;
        // it ends this class's row instead.
        if (span <= 0) break;
        for (uint32_t i = 0; i < cnt && first != ADB_GRID_NO_IDX; ++i) {
          const uint32_t id = adb_wpt_cls_id(cls, first + i);
          int32_t p[2];
          char ident[8];
          adb_wpt_get_posn_int(id, p);
          adb_wpt_get_ident(id, ident);
          // The casts make the addition unsigned, so southern latitudes wrap in a defined way.
          sum += static_cast<uint32_t>(p[0]) + static_cast<uint8_t>(ident[0]);
        }
        lon += span;
      }
    }
    int32_t span;
    uint32_t cnt, first;
    adb_sua_grid_find(row, w, e, &span, &cnt, &first);
    for (uint32_t i = 0; i < cnt; ++i) {
      adb_sua_rec r;
      adb_sua_get_rec(adb_sua_get_id(first + i), &r);
      int32_t lat, ln;
      uint32_t at;
      uint8_t kind;
      adb_sua_get_first(adb_sua_get_id(first + i), &lat, &ln, &at, &kind);
      int32_t la[15], lo[15];
      uint32_t k = 0;
      uint8_t more = 0;
      // The limit of 15 is the size of la and lo and must change with them.
      if (kind == ADB_SUA_POINTS) adb_sua_read_pts(&at, 15, la, lo, &k, &more);
      sum += static_cast<uint32_t>(r.lat1) + k;
    }
  }
  // Leaves its result in the shared mpm_avd_awys_g, whose segment count is added on the next line.
  mpm_avd_collect_awys(const_cast<mpm_view*>(v));
  return sum + mpm_avd_awys_g.seg_cnt;
}

void BM_avd_layer(benchmark::State& st, uint8_t range, const char* what) {
  mpm_view* v = demo_view(range);
  if (!v) {
    st.SkipWithError("the demo view was not drawn");
    return;
  }
  GFX_ctx* ctx = &mpm_slots[v->slot].ctx;
  // Volatile, so the floor's walk has a visible effect and cannot be optimized away.
  volatile uint64_t sink = 0;
  auto work = [&] {
    mpm_avd_draw_awys(v, ctx);
    mpm_lbl_draw(v, ctx);
    mpm_avd_draw_layer(v, ctx);
    mpm_lbl_draw(v, ctx);
    benchmark::ClobberMemory();
  };
  auto floor = [&] { sink = sink + walk_records(v); };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 20);
    bench_floor::report(st, r, what, 7);
  }
  kf::reset();
}

void BM_avd_layer_r12(benchmark::State& st) {
  BM_avd_layer(st, 12, "aviation layer 39N 95W range 12 / record walk");
}
void BM_avd_layer_r18(benchmark::State& st) {
  BM_avd_layer(st, 18, "aviation layer 39N 95W range 18 / record walk");
}
// One iteration is enough because time_paired does the repeated timing itself; manual time keeps
// the library from using its own clock around the loop.
BENCHMARK(BM_avd_layer_r12)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_avd_layer_r18)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_gc_split(benchmark::State& st) {
  // Position units per degree: 90 degrees becomes 2^30.
  constexpr double D = 2147483648.0 / 180;
  struct leg {
    double lat1, lon1, lat2, lon2;
  };
  std::vector<leg> legs;
  // Leg 0 runs from 60 S 170 W to 50 N 100 W, leg 63 from 47.1 N 145 E to 31.9 S 158.3 E. Every
  // longitude stays inside 180 degrees, so the scaled values fit int32_t.
  for (int i = 0; i < 64; ++i)
    legs.push_back({-60.0 + 1.7 * i, -170.0 + 5.0 * i, 50.0 - 1.3 * i, -100.0 + 4.1 * i});
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  std::vector<mpm_posn> out(MPM_GC_PTS_MAX);
  // Filled by the check below and read again by the floor, so both sides produce the same number
  // of points per leg.
  std::vector<uint32_t> counts(legs.size());
  std::vector<double> ref(2 * MPM_GC_PTS_MAX);
  volatile double sink = 0;
  // Same points first: each split leg against the geodesic line at the same fractions.
  for (size_t i = 0; i < legs.size(); ++i) {
    const leg& l = legs[i];
    const mpm_posn a{static_cast<int32_t>(std::lround(l.lat1 * D)), static_cast<int32_t>(std::lround(l.lon1 * D))};
    const mpm_posn b{static_cast<int32_t>(std::lround(l.lat2 * D)), static_cast<int32_t>(std::lround(l.lon2 * D))};
    counts[i] = mpm_gc_split(&a, &b, out.data(), MPM_GC_PTS_MAX);
    // Built from the rounded end points, not from the leg's degrees, so that rounding does not
    // count as disagreement.
    const GeographicLib::GeodesicLine gl = g.InverseLine(a.lat / D, a.lon / D, b.lat / D, b.lon / D);
    for (uint32_t j = 0; j < counts[i]; ++j) {
      double lat, lon, s12;
      // Multiplying the distance first keeps the fraction in floating point. Both ends are
      // included: with 5 points, j = 0 to 4 gives 0, 1/4, 1/2, 3/4 and 1 of the length. The
      // divisor needs a count of at least 2.
      gl.Position(gl.Distance() * j / (counts[i] - 1), lat, lon);
      g.Inverse(lat, lon, out[j].lat / D, out[j].lon / D, s12);
      // The inverse solution is in metres, so a point may lie up to 20 m from its reference.
      if (s12 > 20.0) {
        st.SkipWithError("the split points and the geodesic line disagree");
        return;
      }
    }
  }
  auto work = [&] {
    for (const leg& l : legs) {
      const mpm_posn a{static_cast<int32_t>(std::lround(l.lat1 * D)), static_cast<int32_t>(std::lround(l.lon1 * D))};
      const mpm_posn b{static_cast<int32_t>(std::lround(l.lat2 * D)), static_cast<int32_t>(std::lround(l.lon2 * D))};
      sink = sink + mpm_gc_split(&a, &b, out.data(), MPM_GC_PTS_MAX);
    }
  };
  auto floor = [&] {
    for (size_t i = 0; i < legs.size(); ++i) {
      const leg& l = legs[i];
      // Setting up the line is part of the floor's time, as the split also starts from two bare
      // end points.
      const GeographicLib::GeodesicLine gl = g.InverseLine(l.lat1, l.lon1, l.lat2, l.lon2);
      for (uint32_t j = 0; j < counts[i]; ++j) gl.Position(gl.Distance() * j / (counts[i] - 1), ref[2 * j], ref[2 * j + 1]);
      sink = sink + ref[0];
    }
  };
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, floor, 7, 20);
    bench_floor::report(st, r, "mpm_gc_split of 64 long legs / GeographicLib line", 3.8);
  }
}
BENCHMARK(BM_gc_split)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
