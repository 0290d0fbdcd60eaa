// The database manager against its floors, on the kernel test double: a waypoint inserted into a
// 99-leg route (request 0x800D through the route client: the checks, the edit, the store and the
// 7324-byte registry write) against a bare synchronous request round trip plus a copy and a
// registry write of the same 7324 bytes, as medians and 99th percentiles of their rounds; and the
// start-up re-resolution of 100 full routes against the same aviation-database look-ups alone
// (each leg's waypoint found by its reference and its check byte). Both edits start from the
// same 99-leg route. The benchmark fails when an insert is not answered 0 or the re-resolution
// changes a leg. Run by hand (./bench/dbm_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt_chk.h"
#include "adb_wpt_img.h"
#include "bench_floor.h"
#include "dbm_rqst.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_rgn.h"
#include "udb_rte.h"
#include "udb_rte_rsv.h"
#include "utl_bytes.h"

namespace {

constexpr int kRounds = 41, kCalls = 20;
int g_failed = 0;
std::vector<uint32_t> g_wpts;
std::vector<uint8_t> g_route99;

bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

double pct(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// The double, a small database of intersections, the user database and task 20's answers.
void setup() {
  kf::reset();
  kf::set_caller(20);
  adbw::wpt_img m;
  m.rgns = {"K3CENTRAL"};
  for (int k = 0; k < 50; ++k) {
    adbw::wpt f;
    char s[8];
    snprintf(s, sizeof s, "W%03d", k);
    f.tbl = 1, f.ident = s, f.lat = (1 << 22) * (k + 1), f.lon = -(1 << 22) * (k + 1);
    m.w.push_back(f);
  }
  kf::rgn_set(ADB_RGN, m.build());
  adb_hdr_read_dir();
  adb_hdr_check();
  adb_hdr_read_size_tbl();
  adb_hdr_reset_marks();
  g_wpts.clear();
  for (int k = 0; k < 50; ++k) g_wpts.push_back(m.id(static_cast<size_t>(k)));
  udb_init();
  udb_intf_reset_mapping();
  kf::set_replier(20, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    dbm_reply r;
    dbm_rqst_dispatch(rq.data(), static_cast<uint32_t>(rq.size()), &r);
    rp->size = 0;
    rp->result = r.result;
    return 0;
  });
  kf::set_replier(21, [](const kf::bytes&, tsk_reply_type* rp) -> uint32_t {
    rp->size = 0;
    rp->result = 0;
    return 0;
  });
  // Route 1 of 99 legs, kept to start every insert from.
  udb_rte_work w;
  udb_rte_make_empty(&w, 1);
  for (uint32_t j = 0; j < 99; ++j) {
    uint8_t leg[48];
    udb_rte_plain_leg(g_wpts[j % g_wpts.size()], leg);
    udb_rte_slot_ins(&w, 1, j, leg, 0, UDB_PT_NONE);
  }
  udb_rte_store(&w, 1, true);
  g_route99.assign(w.b, w.b + sizeof w.b);
  kf::set_caller(9);
}

uint8_t* slot1() { return udb_rgn() + UDB_RGN_RTES + UDB_RTE_BYTES; }

void BM_InsertInto99Legs(benchmark::State& st) {
  setup();
  uint32_t bad = 0;
  auto work = [&] {
    memcpy(slot1(), g_route99.data(), UDB_RTE_BYTES);
    bad += udb_intf_rte_rqst_800d(1, 50, g_wpts[7], 0) != 0;
    kf::clear_sends();
  };
  static uint8_t copy[UDB_RTE_BYTES];
  auto floor = [&] {
    memcpy(slot1(), g_route99.data(), UDB_RTE_BYTES);
    uint8_t m[72] = {};
    utl_put_le16(m, 0x8005);
    tsk_reply_type rp{nullptr, 0, -1};
    tsk_rqst_type rq{m, sizeof m, &rp, 400, TSK_MODE_RQST};
    tsk_usr_send_msg_ex(21, &rq);
    memcpy(copy, slot1(), UDB_RTE_BYTES);
    REG_write_or_assert(udb_rte_tag(1), copy, UDB_RTE_BYTES);
    kf::clear_sends();
  };
  for (auto _ : st) {
    std::vector<double> w, f;
    for (int r = 0; r < kRounds; ++r) {
      if (r % 2) {
        w.push_back(bench_floor::round_ns(work, kCalls));
        f.push_back(bench_floor::round_ns(floor, kCalls));
      } else {
        f.push_back(bench_floor::round_ns(floor, kCalls));
        w.push_back(bench_floor::round_ns(work, kCalls));
      }
    }
    if (!check(st, bad == 0, "an insert into the 99-leg route was not answered 0")) return;
    bench_floor::report(st, {bench_floor::median(w), bench_floor::median(f)}, "0x800D insert into 99 legs, median", 2.2);
    bench_floor::report(st, {pct(w, 0.99), pct(f, 0.99)}, "0x800D insert into 99 legs, 99th percentile", 2.8);
  }
}
BENCHMARK(BM_InsertInto99Legs)->UseManualTime()->Iterations(1);

void BM_ReresolveHundredRoutes(benchmark::State& st) {
  setup();
  kf::set_caller(20);
  for (uint32_t r = 0; r < 100; ++r) {
    udb_rte_work w;
    udb_rte_make_empty(&w, r);
    for (uint32_t j = 0; j < 100; ++j) {
      uint8_t leg[48];
      udb_rte_plain_leg(g_wpts[(r + j) % g_wpts.size()], leg);
      udb_rte_slot_ins(&w, r, j, leg, 0, UDB_PT_NONE);
    }
    udb_rte_store(&w, r, false);
  }
  std::vector<uint8_t> before(udb_rgn() + UDB_RGN_RTES, udb_rgn() + UDB_RGN_RTES + 100 * UDB_RTE_BYTES);
  uint32_t sink = 0;
  auto work = [&] { udb_rte_reresolve_all(); };
  auto floor = [&] {
    for (uint32_t r = 0; r < 100; ++r) {
      const uint8_t* s = udb_rgn() + UDB_RGN_RTES + r * UDB_RTE_BYTES;
      for (uint32_t j = 0; j < 100; ++j) {
        const uint8_t* sl = s + UDB_RTE_HDR + j * UDB_RTE_SLOT;
        uint32_t id = 0;
        wpt_ref_key_find(sl + UDB_SLOT_REF, &id);
        sink += adb_wpt_check_byte(id);
      }
    }
  };
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(work, floor, 5, 1);
    bool same = true;
    for (uint32_t r = 0; r < 100 && same; ++r)
      for (uint32_t j = 0; j < 100; ++j) {
        const uint32_t at = r * UDB_RTE_BYTES + UDB_RTE_HDR + j * UDB_RTE_SLOT + UDB_SLOT_LEG + UDB_LEG_WPT;
        if (utl_get_le32(udb_rgn() + UDB_RGN_RTES + at) != utl_get_le32(before.data() + at)) same = false;
      }
    if (!check(st, same, "the re-resolution changed a leg of an unchanged database")) return;
    bench_floor::report(st, p, "re-resolution of 100 full routes", 1.5);
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReresolveHundredRoutes)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  bench_floor::main(argc, argv);
  return g_failed;
}
