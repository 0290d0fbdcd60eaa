// One periodic update (0x8064) of the Cessna 172S engine strip in its lean view (readings,
// filters, rounding, lean assist, the exceedance watch and the draw into the strip's bitmap with
// its upload) in the engine indication task on the kernel test double, against replaying the
// drawing calls that update made into the same device: the page's own share over the calls it
// submits (./bench/cdp_eis_bench). The strip is drawn in software, so the calls it submits are
// few: the ratio is mostly the page's own work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "engdisp_p.h"
#include "gdi_replay_floor.h"
#include "gdi_usr.h"
#include "krnl_fake.h"

namespace {

using gdi_replay::op;
using gdi_replay::record;
using gdi_replay::replay;

constexpr uint8_t C172S = 0x0E;
constexpr uint16_t OP_VIEW = 0x8033, OP_ASSIST = 0x8032;

kf::bytes limits(std::initializer_list<float> ends) {
  kf::bytes b;
  for (float f : ends) {
    const kf::bytes v = kf::f32_bytes(f);
    b.insert(b.end(), v.begin(), v.end());
  }
  return b;
}

void send(uint16_t op, uint8_t byte8 = 0) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.data[0] = byte8;
  kf::push_msg(EIS_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  kf::post(EIS_TASK, 0x2);
}

void BM_c172s_lean_update(benchmark::State& st) {
  kf::reset();
  kf::set_caller(EIS_TASK);
  kf::set_proc_status(1, 5);
  kf::reg_set(6011, {C172S});
  kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2500, 2700, 3000}));
  kf::reg_set(6022, limits({300, 900, 300, 300, 300, 850, 875, 900}));
  kf::reg_set(6020, limits({40, 260, 40, 40, 90, 240, 250, 260}));
  kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis D");
  kf::post(EIS_TASK, 0x10);
  send(OP_VIEW, 1);
  send(OP_ASSIST);
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  const std::vector<op> ops = record();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          send(CDP_OP_UPDATE);
          kf::clear_gdi_calls();
        },
        [&] {
          replay(ops);
          kf::clear_gdi_calls();
        },
        21, 100);
    bench_floor::report(st, p, "172S strip 0x8064 in the lean view / replaying its " + std::to_string(ops.size()) +
                                   " drawing calls", 0);
  }
  kf::reset();
}
BENCHMARK(BM_c172s_lean_update)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
