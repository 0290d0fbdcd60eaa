// The auxiliary windows against their floors, on the kernel test double: opening ALERTS with 250
// acknowledged alerts (both passes, the row texts and their wraps) against the 500 calls of the
// alert getter alone, and one REFERENCES update with 30 bugs against reading the same 30 bugs'
// reference records alone. Run by hand (./bench/auxdisp_bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "auxdisp.h"
#include "bench_floor.h"
#include "krnl_fake.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"

namespace {

constexpr int kRounds = 7;

void raise_alerts(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    SYS_alrt_hdr_type h{};
    h.id = static_cast<uint16_t>(1000 + i);
    snprintf(h.main_txt, sizeof h.main_txt, "ALERT %u", i);
    snprintf(h.desc_txt, sizeof h.desc_txt, "A message of some length that needs a wrap %u", i);
    h.lvl = 3;
    h.notify = SYS_ALRT_MODE_CREW;
    SYS_pvg_alrt_set(&h);
  }
  SYS_pvg_alrt_ack(1, 0xFFFF, 3);
}

void BM_alerts_open(benchmark::State& st) {
  kf::reset();
  raise_alerts(AFD_ALRT_ROWS);
  auto d = std::make_unique<afd_alrt_data>();
  uint8_t rec[AFD_ALRT_REC];
  auto work = [&] { afd_alrt_fill(d.get()); };
  auto floor = [&] {
    for (uint32_t pass = 0; pass < 2; ++pass)
      for (uint32_t i = 0; i < AFD_ALRT_ROWS; ++i) benchmark::DoNotOptimize(sys_usr_alrt_get(i, 3, 1, rec));
  };
  work();
  if (d->cnt != AFD_ALRT_ROWS) {
    st.SkipWithError("not 250 rows");
    return;
  }
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, p, "ALERTS open, 250 alerts / 500 getter calls", 7);
  }
}
BENCHMARK(BM_alerts_open)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(3));

void BM_refs_update(benchmark::State& st) {
  kf::reset();
  auto d = std::make_unique<afd_refs_data>();
  memset(d.get(), 0, sizeof *d);
  for (uint32_t i = 0; i < AFD_REF_BUGS; ++i) {
    afd_ref_row& r = d->rows[i];
    r.bug = static_cast<uint8_t>(i);
    r.dflt = 30.0f + i;
    r.min = 10, r.max = 100;
    r.prev = static_cast<int16_t>(i - 1);
    r.next = static_cast<int16_t>(i + 1 < AFD_REF_BUGS ? i + 1 : -1);
    afd_ref_set_value(i, 31.0f + i);
  }
  d->cnt = AFD_REF_BUGS;
  auto work = [&] { afd_refs_update(d.get()); };
  auto floor = [&] {
    float v = 0;
    for (uint32_t i = 0; i < AFD_REF_BUGS; ++i) benchmark::DoNotOptimize(REG_read(9016 + i, &v, sizeof v));
  };
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 200);
    bench_floor::report(st, p, "REFERENCES update, 30 bugs / their 30 records", 6.5);
  }
}
BENCHMARK(BM_refs_update)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(3));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
