// One periodic update (0x8064) of the Cessna 172S engine strip in its lean view (readings,
// filters, rounding, lean assist, the exceedance watch and the draw into the strip's bitmap with
// its upload) in the engine indication task on the kernel test double, its drawing calls going to
// the kernel's drawing services and the host's software device, against replaying the drawing
// calls that update made into the same device: the page's own share over the calls it submits
// (./bench/cdp_eis_bench). The strip is drawn in software into an 8-bit bitmap, so the calls it
// submits are few (the upload): the ratio is mostly the page's own work. The two pictures must be
// equal; the device shows the strip's indexes in the colours the test double's palette handed out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "engdisp_p.h"
#include "gdi_krnl_draw.h"
#include "gdi_usr.h"
#include "hwm_pvg.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"

namespace {

constexpr uint8_t C172S = 0x0E;
constexpr uint16_t NO_PKT = 1151;
constexpr uint32_t IN_BATT_M = 3, IN_CHT0 = 8, IN_EGT0 = 14, IN_OP = 28, IN_OT = 29, IN_RPM = 30, IN_VAC = 32,
                   IN_BATT_S = 86;
constexpr uint16_t OP_VIEW = 0x8033, OP_ASSIST = 0x8032;
// The strip's 151 x 686 window, its 8-bit bitmap uploaded in rows of 256 pixels: the device's
// window takes the whole upload, in colour-index pixels as the strip's own window.
constexpr int32_t STRIP_H = 686, UPLOAD_W = 256;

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

// The engine's analog inputs packets in the I/O store, each of its own.
void build_input_store() {
  std::vector<kf::iop_pkt> pkts;
  uint8_t store = 0;
  uint16_t id = 0;
  for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
    if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT &&
        std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
      pkts.push_back({id, 4});
  kf::iop_build_store(kf::IOP_STORE_C, pkts);
}

void input(uint32_t in, float v) {
  uint8_t store = 0;
  uint16_t id = 0;
  if (iop_eau_data_get(in, &store, &id)) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v), 1);
}

// A leaned cruise: every gauge of the strip live, in its normal band.
void cruise_readings() {
  input(IN_RPM, 2350);
  input(IN_OP, 400000);
  input(IN_OT, 85);
  input(IN_VAC, 5);
  input(IN_BATT_M, 5);
  input(IN_BATT_S, 0.5f);
  for (uint32_t n = 0; n < 4; ++n) {
    input(IN_CHT0 + n, 150 + 5.0f * n);
    input(IN_EGT0 + n, 650 + 10.0f * n);
  }
}

// The colours the test double's palette handed out, by index (black where it handed out none).
std::vector<uint32_t> test_double_palette() {
  std::vector<uint32_t> rgb(255, 0);
  for (uint32_t i = 0; i < rgb.size(); ++i) {
    uint8_t r = 0, g = 0, b = 0;
    HWM_pvg_get_rgb(i, &r, &g, &b);
    rgb[i] = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }
  return rgb;
}

void BM_c172s_lean_update(benchmark::State& st) {
  kf::reset();
  if (!krnl_draw::open(UPLOAD_W, STRIP_H, GDI_COLOR_INDEX)) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  kf::set_caller(EIS_TASK);
  kf::set_proc_status(1, 5);
  kf::set_ms(10000);
  build_input_store();
  kf::reg_set(6011, {C172S});
  kf::reg_set(6038, limits({0, 792897, 0, 68948, 137895, 620528, 689476, 792897}));
  kf::reg_set(6019, limits({-40, 40, -40, -40, -1.5f, 40, 40, 40}));
  kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2500, 2700, 3000}));
  kf::reg_set(6022, limits({300, 900, 300, 300, 300, 850, 875, 900}));
  kf::reg_set(6020, limits({40, 260, 40, 40, 90, 240, 250, 260}));
  kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis D");
  kf::post(EIS_TASK, 0x10);
  cruise_readings();
  send(OP_VIEW, 1);
  send(OP_ASSIST);
  send(CDP_OP_UPDATE);
  // The page took its colours from the test double's palette while it started.
  krnl_draw::load_palette(test_double_palette());
  kf::clear_gdi_calls();
  krnl_draw::recording ops;
  const bool ok = krnl_draw::settle(st, [] { send(CDP_OP_UPDATE); }, 50) &&
                  krnl_draw::record_checked(st, [] { send(CDP_OP_UPDATE); }, &ops);
  kf::clear_gdi_calls();
  for (auto _ : st) {
    if (!ok) break;
    auto p = bench_floor::time_paired(
        [&] {
          send(CDP_OP_UPDATE);
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 100);
    bench_floor::report(st, p, "172S strip 0x8064 in the lean view / replaying its " + std::to_string(ops.calls.size()) +
                                   " drawing calls", 8);
  }
  if (ok) krnl_draw::draws_same(st, [] { send(CDP_OP_UPDATE); }, ops);
  kf::clear_gdi_calls();
  krnl_draw::close();
  kf::reset();
}
BENCHMARK(BM_c172s_lean_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
