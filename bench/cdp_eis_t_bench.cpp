// One periodic update (0x8064) of the TBM 850 engine page in its full layout with stored packets
// (the engine model, 24 value slots, the cabin rate filter, the torque-target phase, the delayed
// band colours and the draw into the page's bitmap with its upload) in the engine indication task
// on the kernel test double, its drawing calls going to the kernel's drawing services and the
// host's software device, against replaying the drawing calls that update made into the same
// device plus the same packet reads: the page's own share over the calls it submits and the
// reads it cannot do without (./bench/cdp_eis_t_bench). Likewise one periodic update of the
// Embraer jet page in its wide layout with the engine units' words stored. The two pictures must
// be equal; the device shows the page's indexes in the colours the test double's palette handed
// out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_update_replay.h"
#include "engdisp_t.h"
#include "gdi_krnl_draw.h"
#include "gdi_usr.h"
#include "iop_eau_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"

namespace {

constexpr uint16_t NO_PKT = 1151;
// The analog inputs the page reads at every update: the engine model's (torque, ITT, Np, Ng, oil,
// fuel pressure of both engines' places), currents, bus voltages, trims, flaps, cabin pressure
// and oxygen.
constexpr uint32_t IN_LIST[] = {169, 170, 171, 23, 28, 29, 22, 172, 173, 174, 48, 53, 54, 47, 3, 86, 1, 2,
                                100, 101, 112, 103, 104, 105, 117, 167};
// Display size 2: the 279 x 742 window, its 8-bit bitmap uploaded in rows of 512 pixels.
constexpr int32_t PAGE_H = 742, UPLOAD_W = 512;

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

kf::bytes rec(float min, float max, std::initializer_list<float> ends, std::initializer_list<float> extra = {}) {
  struct {
    uint8_t count, rsvd[3];
    float min, max, val[10];
    uint32_t clr[10];
    uint8_t code[10];
  } s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.clr[i] = 0xFF00FF00u, s.code[i] = 1, ++i;
  for (float e : extra) s.val[i++] = e;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

// The page's gauge records: every scale with bands.
void records() {
  const float psi = 6894.7593f;
  kf::reg_set(6170 + 0, rec(0, 121, {100, 121}));
  kf::reg_set(6170 + 1, rec(0, 1000, {400, 840, 1000}));
  kf::reg_set(6170 + 2, rec(0, 1200, {700, 840, 870, 1000, 1200}, {1090}));
  kf::reg_set(6170 + 3, rec(0, 2200, {1000, 1950, 2000, 2200}));
  kf::reg_set(6170 + 4, rec(0, 110, {52, 100, 104}));
  kf::reg_set(6170 + 5, rec(0, 0.105f, {0.105f}));
  kf::reg_set(6170 + 6, rec(-40, 120, {0, 104, 110, 120}));
  kf::reg_set(6170 + 7, rec(0, 200 * psi, {60 * psi, 105 * psi, 135 * psi, 200 * psi}));
  kf::reg_set(6170 + 8, rec(-200, 200, {200}, {0, 300, 0, 100}));
  kf::reg_set(6170 + 9, rec(20, 32, {24, 30, 32}));
  kf::reg_set(6170 + 10, rec(0, 571.6f, {113.6f, 571.6f}));
  for (uint32_t n : {11u, 12u, 13u, 14u, 15u}) kf::reg_set(6170 + n, rec(-10, 10, {10}));
  kf::reg_set(6170 + 16, rec(0, 34, {10, 34}));
  kf::reg_set(6170 + 17, rec(-304.8f, 4572, {3048, 4572}));
  kf::reg_set(6170 + 18, rec(-10.16f, 10.16f, {10.16f}));
  kf::reg_set(6170 + 19, rec(0, 7 * psi, {6.2f * psi, 7 * psi}));
}

// A cruise: the engine running, every gauge of the page live in its normal band.
void cruise_readings() {
  input(169, 2000);
  input(170, 98);
  input(171, 2200);
  input(23, 720);
  input(28, 110 * 6894.76f);
  input(29, 80);
  input(22, 30 * 6894.76f);
  input(3, 5);
  input(1, 60);
  input(2, 0);
  input(100, 28.2f);
  input(101, 28.0f);
  input(117, 80000);
}

void reads() {
  float v = 0;
  for (uint32_t in : IN_LIST) benchmark::DoNotOptimize(iop_zok_get_anlg_in_or_inv(in));
  benchmark::DoNotOptimize(iop_eis_get_left_fuel_qty(&v));
  benchmark::DoNotOptimize(iop_eis_get_right_fuel_qty(&v));
  benchmark::DoNotOptimize(iop_eis_get_eng1_fflow(&v));
}

// The page of the airframe started with its packet store, records and readings, its engine model
// run through five seconds of updates: one update timed against replaying its drawing calls and
// its packet reads.
void page_update(benchmark::State& st, uint8_t afrm, void (*store)(), void (*setup)(), void (*readings)(),
                 void (*page_reads)(), const char* what) {
  kf::reset();
  if (!krnl_draw::open(UPLOAD_W, PAGE_H, GDI_COLOR_INDEX)) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  kf::set_caller(EIS_TASK);
  kf::set_proc_status(1, 5);
  kf::set_ms(10000);
  store();
  kf::reg_set(6011, {afrm});
  uint8_t size = 2;
  kf::var_set(12, &size, sizeof size);
  setup();
  kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis C");
  kf::post(EIS_TASK, 0x10);
  readings();
  // The engine model sees the engine start and settle.
  for (int i = 0; i < 40; ++i) {
    kf::set_ms(kf::ms() + 125);
    send(CDP_OP_UPDATE);
  }
  bench_update::time_against_replay(st, update, page_reads, what);
}

void BM_tbm850_update(benchmark::State& st) {
  page_update(st, EIS_T_SOCATA_TBM850, build_input_store, records, cruise_readings, reads,
              "TBM 850 page 0x8064 in its full layout");
}
// ---- the Embraer jet page ----

// The analog inputs and the engine units' words the Embraer page reads at every update.
constexpr uint32_t EVLJ_IN_LIST[] = {25, 50, 28, 53, 29, 54, 20, 45, 23, 48, 26, 51, 4, 5, 118, 119, 136, 137,
                                     152, 153, 60, 65, 293, 194, 195, 196, 105, 87, 88, 197, 117, 142, 143};
constexpr uint16_t EVLJ_WORDS[] = {853, 858, 875, 876, 896, 901, 918, 919, 373, 374, 859, 902, 595, 596, 598,
                                   599, 973, 979, 985, 991, 743, 857, 900, 856, 899, 849, 850, 969, 975, 981,
                                   987, 937, 938, 737, 738, 739};

void build_evlj_store() {
  std::vector<kf::iop_pkt> pkts;
  uint8_t store = 0;
  uint16_t id = 0;
  for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
    if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT &&
        std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
      pkts.push_back({id, 4});
  for (uint16_t w : EVLJ_WORDS)
    if (std::none_of(pkts.begin(), pkts.end(), [w](const kf::iop_pkt& k) { return k.id == w; }))
      pkts.push_back({w, static_cast<uint16_t>(w >= 737 && w <= 739 ? 1 : 4)});
  for (uint16_t w : {942, 943}) pkts.push_back({w, 4});
  kf::iop_build_store(kf::IOP_STORE_C, pkts);
  kf::iop_build_store(kf::IOP_STORE_B, {{90, 52}, {91, 52}, {117, 4}, {118, 4}});
}

void word(uint16_t id, uint32_t v) {
  kf::bytes b(4);
  memcpy(b.data(), &v, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, id, b, 1);
}

void evlj_records() {
  const float psi = 6894.7593f;
  kf::reg_set(6170 + 0, rec(0, 1.1f, {0.9f, 1.0f, 1.1f}));
  kf::reg_set(6170 + 1, rec(0, 200 * psi, {25 * psi, 180 * psi, 200 * psi}));
  kf::reg_set(6170 + 2, rec(-40, 160, {0, 140, 160}));
  kf::reg_set(6170 + 3, rec(0, 1500, {150, 1500}));
  kf::reg_set(6170 + 5, rec(0, 700, {70, 700}));
  kf::reg_set(6170 + 7, rec(0, 0.06f, {0.06f}));
  kf::reg_set(6170 + 9, rec(0, 1000, {750, 800, 1000}));
  kf::reg_set(6170 + 10, rec(0, 32, {22, 30, 32}));
  kf::reg_set(6170 + 14, rec(-2 * psi, 10 * psi, {9 * psi, 10 * psi}));
  kf::reg_set(6170 + 15, rec(-10, 10, {10}));
  kf::reg_set(6170 + 16, rec(-10, 10, {-2, 4, 10}));
  kf::reg_set(6170 + 17, rec(0, 40, {40}));
}

// A climb: both engines running in the take-off rating, the flaps up.
void evlj_readings() {
  const float psi = 6894.76f;
  for (uint32_t e = 0; e < 2; ++e) {
    input(25 + 25 * e, 0.9f);
    input(28 + 25 * e, 70 * psi);
    input(29 + 25 * e, 90);
    input(20 + 25 * e, 0.04f);
    input(23 + 25 * e, 700);
    input(26 + 25 * e, 0.95f);
    input(4 + e, 28);
    input(118 + e, 1.05f);
    input(136 + e, 800);
    input(87 + e, 0.92f);
  }
  input(152, 500), input(153, 500), input(60, 400), input(65, 400), input(117, 80000), input(105, 0);
  word(373, 8u << 10), word(374, 8u << 10), word(859, 1u << 20), word(858, 1u << 26), word(901, 1u << 26);
  for (uint16_t w : {853, 875, 876, 896, 918, 919, 743, 857, 900, 856, 899, 849, 850}) word(w, 0);
  kf::iop_store_pkt(kf::IOP_STORE_C, 737, {0}, 1);
  kf::iop_store_pkt(kf::IOP_STORE_C, 738, {1}, 1);
  kf::iop_store_pkt(kf::IOP_STORE_C, 739, {0}, 1);
}

void evlj_reads() {
  uint32_t w = 0;
  for (uint32_t in : EVLJ_IN_LIST) benchmark::DoNotOptimize(iop_zok_get_anlg_in_or_inv(in));
  for (uint16_t id : EVLJ_WORDS) benchmark::DoNotOptimize(iohub_c_pkt_get_part(id, 0, 4, &w));
}

void BM_evlj_update(benchmark::State& st) {
  page_update(st, EIS_T_EMBRAER_VLJ, build_evlj_store, evlj_records, evlj_readings, evlj_reads,
              "Embraer jet page 0x8064 in its wide layout");
}

BENCHMARK(BM_tbm850_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_evlj_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
