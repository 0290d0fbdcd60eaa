// One 25 ms tick of I/O process B on the kernel test double, with every row of its transmit list
// due and a new value put for each, and a full received frame waiting, against a floor that moves
// the same bytes the same way: it walks the received frame's packet headers and copies each
// packet to its row's place in a store of the same layout, copies each put value to its row's
// place, and packs the rows that the tick transmits (recorded from a first tick), header and
// data, into the same frames; and the tick's share of its 25 ms period against the task's CPU share, 889 of 10000.
// The benchmark fails when the store's packets or the bytes put on the bus differ from the
// floor's (./bench/iohub_bench).
#include <cstdio>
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
  kf::bytes rx_frame, put_data, store_copy, out;
  uint32_t tx_bytes = 0;
  uint32_t out_len = 0;                  // the floor's transmit bytes
  std::vector<std::vector<hsdb_pkt_hdr>> frames;   // the packets of each frame the tick puts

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
    store_copy.assign(IOHUB_B_PKT_SIZE, 0);
    out.assign(HSDB_TX_BUF_SIZE * (tx_ids.size() + 1), 0);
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
    kf::hsdb_clear_puts();
    iohub_b_tick();
  }

  const pkt_info& row_of(uint16_t id) const { return c->tbl[iop_hsdb_lut(c, id)]; }

  // The same bytes moved plainly, in the tick's order: the put values, then the received
  // packets into a store of the same layout, the transmitted rows out of it into frames.
  void floor() {
    uint8_t* store = store_copy.data();
    // A row with a transmit preparation handler carries what the process computed (sensor
    // selection, speed warnings): the floor moves those bytes as they stand.
    for (uint16_t id : tx_ids) {
      const pkt_info& r = row_of(id);
      memcpy(store + r.ofst, r.tx_hndlr ? c->data + r.ofst : put_data.data(), r.size);
    }
    for (size_t at = 0; at + sizeof(hsdb_pkt_hdr) <= rx_frame.size();) {
      hsdb_pkt_hdr h;
      memcpy(&h, rx_frame.data() + at, sizeof h);
      at += sizeof h;
      memcpy(store + row_of(h.pkt_id).ofst, rx_frame.data() + at, h.size);
      at += h.size;
    }
    uint32_t at = 0;
    for (const std::vector<hsdb_pkt_hdr>& f : frames)
      for (const hsdb_pkt_hdr& h : f) {
        memcpy(out.data() + at, &h, sizeof h);
        memcpy(out.data() + at + sizeof h, store + row_of(h.pkt_id).ofst, h.size);
        at += static_cast<uint32_t>(sizeof h) + h.size;
      }
    out_len = at;
    benchmark::DoNotOptimize(out.data());
  }

  // The packets of each frame that the last tick put on the bus; false when there was none.
  bool record_frames() {
    frames.clear();
    for (const kf::hsdb_frame& f : kf::hsdb_puts()) {
      std::vector<hsdb_pkt_hdr> pkts;
      for (size_t at = 0; at + sizeof(hsdb_pkt_hdr) <= f.data.size();) {
        hsdb_pkt_hdr h;
        memcpy(&h, f.data.data() + at, sizeof h);
        pkts.push_back(h);
        at += sizeof h + h.size;
      }
      frames.push_back(pkts);
    }
    return !frames.empty();
  }

  // The tick's store holds the floor's bytes for every packet received and every value put, and
  // the tick put the floor's bytes on the bus; the first difference, or null.
  const char* differs() const {
    for (uint16_t id : rx_ids) {
      const pkt_info& r = row_of(id);
      if (memcmp(c->data + r.ofst, store_copy.data() + r.ofst, r.size) != 0) return "a received packet";
    }
    for (uint16_t id : tx_ids) {
      const pkt_info& r = row_of(id);
      if (!r.var_size && memcmp(c->data + r.ofst, store_copy.data() + r.ofst, r.size) != 0) return "a put value";
    }
    kf::bytes sent;
    for (const kf::hsdb_frame& f : kf::hsdb_puts()) sent.insert(sent.end(), f.data.begin(), f.data.end());
    if (kf::hsdb_puts().size() != frames.size() || sent.size() != out_len ||
        memcmp(sent.data(), out.data(), out_len) != 0)
      return "the frames put on the bus";
    return nullptr;
  }
};

int g_failed = 0;

void BM_iohub_b_tick(benchmark::State& st) {
  session s;
  if (!s.c || s.tx_ids.empty() || s.rx_ids.empty()) {
    st.SkipWithError("no store or nothing to move");
    g_failed = 1;
    return;
  }
  s.tick();
  if (!s.record_frames()) {
    fprintf(stderr, "FAILED: the tick put no frame on the bus\n");
    st.SkipWithError("the tick put no frame on the bus");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.tick(); }, [&] { s.floor(); }, 21, 40);
    if (const char* what = s.differs()) {
      fprintf(stderr, "FAILED: the tick and the floor differ in %s\n", what);
      st.SkipWithError("the tick's result differs from the floor's");
      g_failed = 1;
      return;
    }
    bench_floor::report(st, p, "B tick, every transmit row due, a full frame in / floor", 60);
    bench_floor::paired share{p.work_ns, double(PERIOD_NS)};
    bench_floor::targets().push_back({"B tick's share of its 25 ms period (CPU share 889/10000)", share.ratio(),
                                      CPU_SHARE});
  }
  st.counters["tx_rows"] = double(s.tx_ids.size());
  st.counters["rx_pkts"] = double(s.rx_ids.size());
}
BENCHMARK(BM_iohub_b_tick)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: the put values and received packets copied to their rows' places, the sent rows packed into the same frames\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
