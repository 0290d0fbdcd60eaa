// One 25 ms tick of I/O process C on the kernel test double with every periodic row that this
// display publishes due (their build callbacks run: the status record, the selections, the
// navigation records, the tuning records and the airframe flags), against a floor that rebuilds
// the same 45 rows plainly: each record read from the same sources and formatted the same way,
// laid straight into frames of the bus's layout, one per destination as the tick sends them
// (./bench/iohub_c_bench). The benchmark fails when the tick puts nothing on the bus or the
// floor's frames differ from the tick's.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "iohub_c.h"
#include "iohub_c_bench_rows.h"
#include "iohub_c_dspl_pkts.h"
#include "iohub_dru.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { OWN = 4 };

// The frames of one tick: each destination's mask and bytes, in the order they went out.
struct frame {
  uint32_t mask = 0;
  kf::bytes data;
  uint32_t len = 0;
};

struct session {
  hsdb_ctx* c = nullptr;
  std::vector<uint16_t> due;      // periodic rows with a build callback that this display sends
  std::vector<uint8_t> prio;      // each due row's own priority
  std::vector<uint32_t> group;    // the frame each due row goes into
  std::vector<frame> plain;       // the floor's frames
  iohub_c_plain::built rec;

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
    iohub_c_plain::reset();
    for (uint32_t i = 0; i < c->tx_cnt; ++i) {
      const uint16_t row = iop_hsdb_lut(c, c->tx_list[i]);
      const pkt_info& r = c->tbl[row];
      if (!r.tx_hndlr) continue;
      due.push_back(c->tx_list[i]);
      prio.push_back(iop_hsdb_own_prio(c, row));
      // A frame per destination (this unit left out, the host's bits added), in first-use order.
      const uint32_t mask = (r.dst_mask | HSDB_HOST_BITS) & ~c->own;
      uint32_t g = 0;
      while (g < plain.size() && plain[g].mask != mask) ++g;
      if (g == plain.size()) plain.push_back({mask, kf::bytes(HSDB_TX_BUF_SIZE, 0), 0});
      group.push_back(g);
    }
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

  // The same rows rebuilt plainly at the tick's time, each behind its packet header.
  void floor() {
    for (frame& f : plain) f.len = 0;
    for (size_t i = 0; i < due.size(); ++i) {
      iohub_c_plain::build(due[i], &rec);
      if (!rec.put) continue;
      frame& f = plain[group[i]];
      uint8_t* p = f.data.data() + f.len;
      utl_put_le16(p, due[i]);
      utl_put_le16(p + 2, rec.size);
      p[4] = rec.valid;
      p[5] = prio[i];
      p[6] = p[7] = 0;
      memcpy(p + 8, rec.rec, rec.size);
      f.len += 8 + rec.size;
    }
    benchmark::DoNotOptimize(plain.data());
  }

  // The floor's frames (the empty ones left out) against the ones the last tick put on the bus;
  // the first difference, or "" when they agree.
  std::string differs() const {
    const std::vector<kf::hsdb_frame>& sent = kf::hsdb_puts();
    size_t k = 0;
    for (const frame& f : plain) {
      if (f.len == 0) continue;
      if (k == sent.size()) return "the tick sent fewer frames";
      const kf::hsdb_frame& t = sent[k++];
      if (t.mask != f.mask) return "frame " + std::to_string(k) + " goes to another destination";
      for (uint32_t at = 0; at < f.len || at < t.data.size();) {
        const uint16_t id = at + 8 <= t.data.size() ? utl_get_le16(&t.data[at]) : 0;
        const uint32_t n = at + 8 <= t.data.size() ? 8u + utl_get_le16(&t.data[at + 2]) : 0;
        if (n == 0 || at + n > f.len || at + n > t.data.size() || memcmp(&t.data[at], &f.data[at], n) != 0)
          return "frame " + std::to_string(k) + ": packet " + std::to_string(id) + " at byte " + std::to_string(at) + " differs";
        at += n;
      }
    }
    return k == sent.size() ? "" : "the tick sent more frames";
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
  // Both compared after a tick and a rebuild at the same time, before and after the timing.
  auto same = [&] {
    s.tick();
    s.floor();
    const std::string d = s.differs();
    if (d.empty()) return true;
    fprintf(stderr, "FAILED: the plain rebuild's frames differ from the tick's: %s\n", d.c_str());
    st.SkipWithError(("the plain rebuild differs from the tick: " + d).c_str());
    g_failed = 1;
    return false;
  };
  if (!same()) return;
  uint32_t bytes = 0;
  for (const kf::hsdb_frame& f : kf::hsdb_puts()) bytes += static_cast<uint32_t>(f.data.size());
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.tick(); }, [&] { s.floor(); }, 21, 40);
    bench_floor::report(st, p, "C tick, every published row due / a plain rebuild of its rows", 2);
  }
  if (!same()) return;
  st.counters["rows"] = double(s.due.size());
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_iohub_c_tick)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

// The weather radar's 257 radials of one turn taken into the radar region (index, checks, copy
// under semaphore 17) and recorded on the card, against memcpy of the same bytes into a buffer
// and write(2) of the same records to a file.
struct radar_session {
  hsdb_ctx* c = nullptr;
  std::vector<kf::bytes> pkts;
  kf::bytes buf;
  int floor_fd = -1;
  std::string floor_path;

  radar_session() {
    kf::reset();
    uint8_t mode = 1;
    uint32_t own = OWN;
    kf::var_set(28, &mode, 1);
    kf::var_set(35, &own, 4);
    kf::set_caller(IOHUB_C_TASK);
    kf::set_ms(100000);
    iohub_c_pkt_init();
    c = iohub_c_ctx();
    if (!c) return;
    memset(c->enabled, 1, c->row_cnt);
    iop_hsdb_tbl_chk(c);
    for (const char* d : {"/mnt", "/mnt/card0", "/mnt/card0/dru_data"}) mkdir(kf::host_path(d).c_str(), 0755);
    close(open(kf::host_path("/mnt/card0/dru_data/dru_data.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644));
    floor_path = kf::host_path("/floor.bin");
    floor_fd = open(floor_path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_APPEND, 0644);
    iop_dru_reset();
    for (uint32_t i = 0; i < DRU_RECS; ++i) {
      kf::bytes p(DRU_RADIAL_MAX, 0);
      p[11] = 4;   // no configuration word to compare
      utl_put_le16(&p[14], static_cast<uint16_t>(static_cast<int32_t>(i) * 64 - 8192));
      for (size_t k = 20; k < p.size(); ++k) p[k] = static_cast<uint8_t>(k + i);
      pkts.push_back(p);
    }
    buf.assign(DRU_RECS * (4 + DRU_RADIAL_MAX), 0);
  }
  ~radar_session() {
    iop_dru_rec_close();
    if (floor_fd >= 0) close(floor_fd);
  }

  void turn() {
    for (const kf::bytes& p : pkts) {
      iop_hsdb_put_var(c, DRU_PKT_WTHR, static_cast<uint32_t>(p.size()), 1, p.data(), kf::ms());
      iohub_dru_rx_hndlr(DRU_PKT_WTHR, c);
    }
  }

  void floor() {
    uint8_t len[4];
    utl_put_le32(len, DRU_RADIAL_MAX);
    size_t at = 0;
    for (const kf::bytes& p : pkts) {
      memcpy(buf.data() + at, p.data(), p.size());
      at += p.size();
      if (write(floor_fd, len, 4) != 4 || write(floor_fd, p.data(), p.size()) != static_cast<ssize_t>(p.size())) return;
    }
    benchmark::DoNotOptimize(buf.data());
  }
};

void BM_dru_radials(benchmark::State& st) {
  radar_session s;
  if (!s.c || !iop_dru_rgn() || s.floor_fd < 0) {
    st.SkipWithError("no store, region or floor file");
    g_failed = 1;
    return;
  }
  s.turn();
  if (iop_dru_rgn()[56] != 1 || iop_dru_rgn()[56 + 256 * DRU_REC_SIZE] != 1) {
    fprintf(stderr, "FAILED: the radials did not reach the region\n");
    st.SkipWithError("the radials did not reach the region");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.turn(); }, [&] { s.floor(); }, 11, 4);
    bench_floor::report(st, p, "257 radials into the radar region and the card / memcpy and write(2)", 1.7);
  }
}
BENCHMARK(BM_dru_radials)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: each published row read from its sources and formatted plainly into frames of the bus's layout\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
