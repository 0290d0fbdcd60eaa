// One periodic update (0x8064) of an engine strip in its lean view in the engine indication task
// on the kernel test double, its drawing calls going to the kernel's drawing services and the
// host's software device, against replaying the drawing calls that update made into the same
// device: the page's own share over the calls it submits (./bench/cdp_eis_bench). The Cessna 172S
// strip's update takes its readings, filters, rounding, lean assist, the exceedance watch and the
// draw; the Raytheon A36 strip's its 30 items, the fuel-flow target, lean assist, the band
// behaviours, the watch and the draw. The strip is drawn in software into an 8-bit bitmap, so the
// calls it submits are few (the upload): the ratio is mostly the page's own work. The two pictures
// must be equal; the device shows the strip's indexes in the colours the test double's palette
// handed out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_update_replay.h"
#include "cdp_gauge_lin.h"
#include "engdisp_p.h"
#include "gdi_krnl_draw.h"
#include "gdi_usr.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"

namespace {

constexpr uint8_t C172S = 0x0E, A36 = 0x12;
constexpr uint16_t NO_PKT = 1151;
constexpr uint32_t IN_ALT1 = 1, IN_ALT2 = 2, IN_BUS1 = 4, IN_BUS2 = 5, IN_MAN = 24, IN_TIT = 31;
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
// One periodic update of the page.
void update() { send(CDP_OP_UPDATE); }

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

// A gauge record of the airframe cache: four bands over the range, the last one alerting.
kf::bytes gauge_rec(float min, float max) {
  cdp_gauge_scale sc{};
  sc.count = 4;
  sc.min = min, sc.max = max;
  for (uint32_t i = 0; i < 4; ++i) {
    sc.val[i] = min + (max - min) * 0.25f * static_cast<float>(i + 1);
    sc.extra[i] = i < 2 ? 0xFF00FF00u : i == 2 ? 0xFFFFFF00u : 0xFFFF0000u;
    sc.zone[i] = static_cast<uint8_t>(i == 3 ? 7 : i + 1);
  }
  kf::bytes b(120, 0);
  memcpy(b.data(), &sc, sizeof sc);
  return b;
}

// The A36's gauge records and the pressure altitude of 6,000 ft; with the readings below at full
// power the fuel-flow target mark is set every cycle.
void a36_setup() {
  const struct {
    uint32_t n;
    float min, max;
  } recs[] = {{0, 33863.9f, 118524}, {1, 0, 3000}, {2, 0, 0.0315451f}, {3, 50, 250},     {4, 0, 120},
              {5, 0, 723949.75f},   {6, 0, 110},  {7, 0, 33},          {8, 0, 140.06f},  {9, 300, 900},
              {10, -500, 0},        {11, 0, 60},  {12, 400, 1000}};
  for (const auto& r : recs) {
    kf::reg_set(6170 + r.n, gauge_rec(r.min, r.max));
    kf::reg_set(6211 + r.n, limits({r.min, r.max}));
  }
  kf::iop_build_store(kf::IOP_STORE_B, {{70, 4}, {71, 4}, {72, 4}, {73, 4}});
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(1828), 1);
  kf::iop_store_pkt(kf::IOP_STORE_B, 72, kf::f32_bytes(0), 1);
}

void a36_readings() {
  input(IN_MAN, 80000);
  input(IN_RPM, 2600);
  input(IN_OP, 400000);
  input(IN_OT, 85);
  input(IN_ALT1, 40);
  input(IN_ALT2, 8);
  input(IN_BUS1, 28);
  input(IN_BUS2, 28);
  input(IN_TIT, 700);
  for (uint32_t n = 0; n < 6; ++n) {
    input(IN_CHT0 + n, 150 + 5.0f * n);
    input(IN_EGT0 + n, 650 + 10.0f * n);
  }
}

// The strip of the airframe started with its records and readings, in the lean view with lean
// assist on: one update timed against replaying its drawing calls.
void lean_update(benchmark::State& st, uint8_t afrm, void (*setup)(), void (*readings)(), const char* what) {
  kf::reset();
  if (!krnl_draw::open(UPLOAD_W, STRIP_H, GDI_COLOR_INDEX)) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  kf::set_caller(EIS_TASK);
  kf::set_proc_status(1, 5);
  kf::set_ms(10000);
  build_input_store();
  kf::reg_set(6011, {afrm});
  setup();
  kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis D");
  kf::post(EIS_TASK, 0x10);
  readings();
  send(OP_VIEW, 1);
  send(OP_ASSIST);
  send(CDP_OP_UPDATE);
  // The page took its colours from the test double's palette while it started.
  bench_update::time_against_replay(st, update, nullptr, what);
}

void c172s_setup() {
  kf::reg_set(6038, limits({0, 792897, 0, 68948, 137895, 620528, 689476, 792897}));
  kf::reg_set(6019, limits({-40, 40, -40, -40, -1.5f, 40, 40, 40}));
  kf::reg_set(6042, limits({0, 3000, 0, 0, 500, 2500, 2700, 3000}));
  kf::reg_set(6022, limits({300, 900, 300, 300, 300, 850, 875, 900}));
  kf::reg_set(6020, limits({40, 260, 40, 40, 90, 240, 250, 260}));
}

void BM_c172s_lean_update(benchmark::State& st) {
  lean_update(st, C172S, c172s_setup, cruise_readings, "172S strip 0x8064 in the lean view");
}

void BM_a36_lean_update(benchmark::State& st) {
  lean_update(st, A36, a36_setup, a36_readings, "A36 strip 0x8064 in the lean view");
}
BENCHMARK(BM_c172s_lean_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_a36_lean_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
