// One 25 ms tick of I/O process C on the kernel test double with every periodic row that this
// display publishes due (their build callbacks run: the status record, the selections and the
// airframe flags), against a floor that moves the same bytes plainly: each due row's bytes
// copied into a store of the same layout and out of it into one buffer (./bench/iohub_c_bench).
// The benchmark fails when the tick puts nothing on the bus.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "iohub_c.h"
#include "iohub_c_dspl_pkts.h"
#include "krnl_fake.h"

namespace {

enum : uint32_t { OWN = 4 };

struct session {
  hsdb_ctx* c = nullptr;
  std::vector<uint16_t> due;      // periodic rows with a build callback that this display sends
  kf::bytes store_copy, out;
  uint32_t bytes = 0;

  session() {
    kf::reset();
    kf::hsdb_set_online(0xFF);
    uint8_t mode = 1;
    uint32_t own = OWN;
    kf::var_set(28, &mode, 1);
    kf::var_set(35, &own, 4);
    kf::set_caller(IOHUB_C_TASK);
    kf::set_ms(100000);
    iohub_c_pkt_init();
    c = iohub_c_ctx();
    if (!c || !iohub_c_store()) return;
    memset(c->enabled, 1, c->row_cnt);
    iop_hsdb_tbl_chk(c);
    iohub_c_dspl_pkts_init();
    for (uint32_t i = 0; i < c->tx_cnt; ++i) {
      const pkt_info& r = c->tbl[iop_hsdb_lut(c, c->tx_list[i])];
      if (!r.tx_hndlr) continue;
      due.push_back(c->tx_list[i]);
      bytes += r.size;
    }
    store_copy.assign(IOHUB_C_PKT_SIZE, 0);
    out.assign(bytes + 1, 0);
  }

  void tick() {
    const uint32_t now = kf::ms() + 25;
    kf::set_ms(now);
    for (uint16_t id : due) {
      const uint16_t row = iop_hsdb_lut(c, id);
      c->sts[row].prdc_time = now - c->tbl[row].period;   // due
    }
    kf::hsdb_clear_puts();
    iohub_c_tick();
  }

  void floor() {
    uint32_t at = 0;
    for (uint16_t id : due) {
      const pkt_info& r = c->tbl[iop_hsdb_lut(c, id)];
      memcpy(store_copy.data() + r.ofst, c->data + r.ofst, r.size);
      memcpy(out.data() + at, store_copy.data() + r.ofst, r.size);
      at += r.size;
    }
    benchmark::DoNotOptimize(out.data());
  }
};

int g_failed = 0;

void BM_iohub_c_tick(benchmark::State& st) {
  session s;
  if (!s.c || s.due.empty()) {
    st.SkipWithError("no store or no published row");
    g_failed = 1;
    return;
  }
  s.tick();
  if (kf::hsdb_puts().empty()) {
    fprintf(stderr, "FAILED: the tick put no frame on the bus\n");
    st.SkipWithError("the tick put no frame on the bus");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.tick(); }, [&] { s.floor(); }, 21, 40);
    bench_floor::report(st, p, "C tick, every published row due / memcpy of its bytes in and out", 0);
  }
  st.counters["rows"] = double(s.due.size());
  st.counters["bytes"] = double(s.bytes);
}
BENCHMARK(BM_iohub_c_tick)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: each published row's bytes copied into a store of the same layout and out into one buffer\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
