// One 25 ms tick of I/O process B on the kernel test double, with every row of its transmit list
// due and a new value put for each, and a full received frame waiting, against memcpy of the
// same bytes into and out of the store (the floor); and the tick's share of its 25 ms period
// against the task's CPU share, 889 of 10000 (./bench/iohub_bench).
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "iohub_b.h"
#include "krnl_fake.h"

namespace {

enum : uint32_t { OWN = 4, SRC_PXO = 0x100, PERIOD_NS = 25000000 };
constexpr double CPU_SHARE = 889.0 / 10000.0;

struct session {
  hsdb_ctx* c = nullptr;
  std::vector<uint16_t> tx_ids, rx_ids;
  kf::bytes rx_frame, rx_data, put_data, store_copy, out;
  uint32_t tx_bytes = 0;

  session() {
    kf::reset();
    kf::hsdb_set_online(0xFF);
    uint8_t mode = 1;
    uint32_t own = OWN;
    kf::var_set(28, &mode, 1);
    kf::var_set(35, &own, 4);
    kf::set_caller(IOHUB_B_TASK);
    kf::set_ms(100000);
    iohub_b_pkt_init();
    c = iohub_b_ctx();
    if (!c || !iohub_b_store()) return;
    memset(c->enabled, 1, c->row_cnt);
    iop_hsdb_tbl_chk(c);
    // The periodic rows this display transmits, and those a PXO sends it, up to one frame.
    for (uint32_t i = 0; i < c->tx_cnt; ++i) {
      tx_ids.push_back(c->tx_list[i]);
      tx_bytes += c->tbl[iop_hsdb_lut(c, c->tx_list[i])].size;
    }
    for (uint32_t id = 0; id < c->id_cnt; ++id) {
      uint16_t row = iop_hsdb_lut(c, id);
      if (row == HSDB_NO_ROW) continue;
      const pkt_info& r = c->tbl[row];
      if (!(r.src_mask & SRC_PXO) || !(r.dst_mask & OWN) || !(r.modes & 1) || r.var_size) continue;
      if (rx_frame.size() + 8 + r.size > HSDB_TX_BUF_SIZE) break;
      uint8_t h[8] = {uint8_t(id), uint8_t(id >> 8), uint8_t(r.size), uint8_t(r.size >> 8), 1, 30, 0, 0};
      for (uint8_t b : h) rx_frame.push_back(b);
      for (uint32_t k = 0; k < r.size; ++k) rx_frame.push_back(uint8_t(k));
      rx_ids.push_back(uint16_t(id));
    }
    put_data.assign(20492, 0x5A);
    rx_data.assign(rx_frame.size(), 0);
    store_copy.assign(IOHUB_B_PKT_SIZE, 0);
    out.assign(HSDB_TX_BUF_SIZE + tx_bytes, 0);
  }

  void tick() {
    uint32_t now = kf::ms() + 25;
    kf::set_ms(now);
    for (uint16_t id : tx_ids) {
      uint16_t row = iop_hsdb_lut(c, id);
      c->sts[row].prdc_time = now - c->tbl[row].period;   // due
      if (c->tbl[row].var_size)
        iop_hsdb_put_var(c, id, c->tbl[row].size, 1, put_data.data(), now);
      else
        iop_hsdb_put(c, id, 1, put_data.data(), now);
    }
    kf::hsdb_rx_push(0, SRC_PXO, rx_frame);
    iohub_b_tick();
    kf::hsdb_clear_puts();
  }

  // The same bytes moved plainly: the received frame and the put values into the store, the
  // transmitted values out of it.
  void floor() {
    memcpy(rx_data.data(), rx_frame.data(), rx_frame.size());
    memcpy(store_copy.data(), rx_data.data(), rx_frame.size());
    uint32_t at = 0;
    for (uint16_t id : tx_ids) {
      uint32_t n = c->tbl[iop_hsdb_lut(c, id)].size;
      memcpy(store_copy.data() + (at % 60000), put_data.data(), n);
      memcpy(out.data() + at, store_copy.data() + (at % 60000), n);
      at += n;
    }
    benchmark::DoNotOptimize(out.data());
  }
};

void BM_iohub_b_tick(benchmark::State& st) {
  session s;
  if (!s.c || s.tx_ids.empty() || s.rx_ids.empty()) {
    st.SkipWithError("no store or nothing to move");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.tick(); }, [&] { s.floor(); }, 21, 40);
    bench_floor::report(st, p, "B tick, every transmit row due, a full frame in / memcpy", 0);
    bench_floor::paired share{p.work_ns, double(PERIOD_NS)};
    bench_floor::targets().push_back({"B tick's share of its 25 ms period (CPU share 889/10000)", share.ratio(),
                                      CPU_SHARE});
  }
  st.counters["tx_rows"] = double(s.tx_ids.size());
  st.counters["rx_pkts"] = double(s.rx_ids.size());
}
BENCHMARK(BM_iohub_b_tick)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
