// The alert configuration set on the kernel test double, each against its floor in the same
// run: the loader's check of a full set (1000 triggers and 1000 alerts, every node used as a
// tree) against one pass that sums the same 160 KB, and the editor's set load (2000 registry tags
// read tag by tag into the set tables) against 2000 plain registry reads of the same tags into
// one buffer. Run by hand (./bench/alrt_cnfg_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "cfgdisp_alrt_cnfg.h"
#include "hwm_arnc_pvg.h"
#include "krnl_fake.h"
#include "reg_pvg.h"

// The kernel test double has no ARINC 429 channels; the benchmark opens none.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return HWM_ARNC_ERR_CHNL; }

namespace {

constexpr int kRounds = 15;

// A valid set: trigger i reads discrete input i % 457 against 1; alert i is an OR of nine leaves.
void make_set(std::vector<alrt_trgr_rec>& t, std::vector<alrt_cnfg_rec>& a) {
  t.assign(ALRT_CNFG_RECS, alrt_trgr_rec{});
  a.assign(ALRT_CNFG_RECS, alrt_cnfg_rec{});
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) {
    t[i].source = 1;
    t[i].id = uint16_t(i % 457);
    t[i].thresh_op = 4;
    t[i].thresh[0] = 1;
    t[i].exting_op = 5;
    alrt_cnfg_rec& r = a[i];
    r.id = uint16_t(i);
    snprintf(r.main_txt, sizeof r.main_txt, "ALERT %u", unsigned(i));
    r.level = uint8_t(i % ALRT_LEVEL_CNT);
    r.node[0] = {-1, -1, 4};
    for (int n = 1; n < int(ALRT_CNFG_NODES); ++n) r.node[n] = {int16_t((i + n) % ALRT_CNFG_RECS), 0, 1};
  }
}

void BM_check_full_set(benchmark::State& st) {
  std::vector<alrt_trgr_rec> t;
  std::vector<alrt_cnfg_rec> a;
  make_set(t, a);
  const auto* tb = reinterpret_cast<const uint8_t*>(t.data());
  const auto* ab = reinterpret_cast<const uint8_t*>(a.data());
  const size_t tn = t.size() * sizeof t[0], an = a.size() * sizeof a[0];
  bool ok = true;
  char msg[ALRT_CNFG_MSG_SIZE] = "";
  auto check = [&] {
    ok = iop_alrt_cnfg_chk(tb, ab, msg) && ok;
    benchmark::ClobberMemory();
  };
  uint64_t sum = 0;
  auto floor = [&] {
    uint64_t s = 0;
    for (size_t i = 0; i < tn; ++i) s += tb[i];
    for (size_t i = 0; i < an; ++i) s += ab[i];
    sum = s;
    benchmark::DoNotOptimize(sum);
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(check, floor, kRounds, 20);
    if (!bench_floor::check(st, ok, std::string("the set is refused: ") + msg)) return;
    if (!bench_floor::check(st, sum != 0, "the floor summed nothing")) return;
    bench_floor::report(st, p, "check of 1000 + 1000 records / one pass summing the 160 KB", 0.8);
  }
}

void BM_load_set(benchmark::State& st) {
  kf::reset();
  std::vector<alrt_trgr_rec> t;
  std::vector<alrt_cnfg_rec> a;
  make_set(t, a);
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) {
    const auto* tr = reinterpret_cast<const uint8_t*>(&t[i]);
    const auto* ar = reinterpret_cast<const uint8_t*>(&a[i]);
    kf::reg_set(ALRT_CAS_TRGR_TAG + i, kf::bytes(tr, tr + sizeof t[i]));
    kf::reg_set(ALRT_CAS_ALRT_TAG + i, kf::bytes(ar, ar + sizeof a[i]));
  }
  auto load = [&] {
    cdp_alrt_set_load(ALRT_CAS_ALRT_TAG, ALRT_CAS_TRGR_TAG);
    benchmark::ClobberMemory();
  };
  std::vector<uint8_t> buf(t.size() * sizeof t[0] + a.size() * sizeof a[0]);
  auto floor = [&] {
    uint8_t* at = buf.data();
    for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i, at += sizeof(alrt_trgr_rec))
      REG_read(ALRT_CAS_TRGR_TAG + i, at, sizeof(alrt_trgr_rec));
    for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i, at += sizeof(alrt_cnfg_rec))
      REG_read(ALRT_CAS_ALRT_TAG + i, at, sizeof(alrt_cnfg_rec));
    benchmark::ClobberMemory();
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(load, floor, kRounds, 5);
    const bool same = memcmp(cdp_alrt_trgr_tbl, buf.data(), sizeof cdp_alrt_trgr_tbl) == 0 &&
                      memcmp(cdp_alrt_tbl, buf.data() + sizeof cdp_alrt_trgr_tbl, sizeof cdp_alrt_tbl) == 0;
    if (!bench_floor::check(st, same, "the loaded tables differ from the tags")) return;
    bench_floor::report(st, p, "set load of 2000 tags / 2000 registry reads of them", 1.5);
  }
}

BENCHMARK(BM_check_full_set)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load_set)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floors: one pass summing the set's bytes; 2000 registry reads into one buffer\n");
  return bench_floor::main(argc, argv);
}
