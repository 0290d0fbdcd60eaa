// One full announce cycle of registry sharing with 3,356 shared entries on the kernel test
// double: MFD 1's I/O process B announces its 35 slices (the table refreshed from the registry
// as the cycle goes), takes PFD 1's 35 slices (every entry newer there, so every item is asked
// for), answers PFD 1's requests for its own items and takes PFD 1's item records (CRC, size and
// version checked, written without cross-filling), all through its store and the bus stand-in.
// PFD 1's side is the frames its process B puts on the bus in such a cycle, made once. The
// floor does the same protocol work on the same frames in a plain loop over flat arrays: each
// slice of the table announced, PFD 1's entries compared with its own and the newer ones asked
// for, PFD 1's requests answered with records of the stored values, PFD 1's records checked
// (CRC, size, version) and stored (./bench/iohub_xfil_bench). The benchmark fails when the cycle
// asks for or takes fewer items than the table holds, or when the packets it puts on the bus or
// the values it stores differ from the floor's.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bench_floor.h"
#include "iohub_b.h"
#include "iohub_xfil.h"
#include "krnl_fake.h"
#include "utl_bytes.h"
#include "utl_crc.h"

namespace {

using kf::bytes;

enum : uint32_t {
  ENTRIES = 3356,
  SLICES = 35,
  ITEM = 4,
  BIT_PFD1 = 1,
  BIT_MFD1 = 4,
  PERIOD_MS = 250,
};

void pkt_into(bytes& f, uint16_t id, const uint8_t* d, size_t n) {
  const uint8_t h[8] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(n),
                        static_cast<uint8_t>(n >> 8), 1, 0, 0xEE, 0xEE};
  f.insert(f.end(), h, h + 8);
  f.insert(f.end(), d, d + n);
}

struct session {
  hsdb_ctx* c = nullptr;
  std::vector<reg_xfil_tag_info> tbl;
  // PFD 1's frames of each slice: its table slice, its requests, its item records.
  std::vector<bytes> peer_tbl, peer_rqst, peer_items;
  uint32_t asked = 0, taken = 0;
  // The packets the cycle put on the bus (identifier and payload), kept when `capture` is set.
  bool capture = false;
  std::vector<std::pair<uint16_t, bytes>> work_pkts;
  // The floor's side: its table, stored values and versions, and the packets it makes.
  std::vector<reg_xfil_tag_info> plain_tbl;
  std::vector<uint32_t> plain_val;
  std::vector<uint16_t> plain_ver;
  std::vector<std::pair<uint16_t, bytes>> plain_pkts;
  uint32_t plain_asked = 0, plain_taken = 0;
  uint8_t announce[ENTRIES * sizeof(reg_xfil_tag_info)] = {};
  std::vector<uint32_t> slot_of = std::vector<uint32_t>(65536, ENTRIES);   // table index by tag

  session() {
    kf::reset();
    uint8_t mode = 1;
    uint32_t own = BIT_MFD1, present = BIT_PFD1 | BIT_MFD1;
    kf::var_set(28, &mode, 1);
    kf::var_set(35, &own, 4);
    kf::var_set(25, &present, 4);
    kf::hsdb_set_online(BIT_PFD1);
    kf::set_caller(IOHUB_B_TASK);
    kf::set_ms(100000);
    iohub_b_pkt_init();
    c = iohub_b_ctx();
    if (!c) return;
    for (uint16_t id = 127; id <= 133; ++id) c->enabled[iop_hsdb_lut(c, id)] = 1;
    iop_hsdb_tbl_chk(c);
    for (uint32_t i = 0; i < ENTRIES; ++i) {
      const uint16_t tag = static_cast<uint16_t>(20000 + i);
      tbl.push_back(reg_xfil_tag_info{1, tag, 3, 0, ITEM});
      uint8_t v[ITEM];
      utl_put_le32(v, i);
      kf::reg_set(tag, bytes(v, v + ITEM));
    }
    kf::reg_xfil_set(tbl);
    xfil_init();
    const uint32_t len = (ENTRIES + SLICES - 1) / SLICES;
    for (uint32_t k = 0; k < SLICES; ++k) {
      bytes t, q, it;
      std::vector<uint8_t> slice;
      for (uint32_t i = k * len; i < ENTRIES && i < (k + 1) * len; ++i) {
        reg_xfil_tag_info e = tbl[i];
        e.write_cnt = 1;   // the version: newer on PFD 1
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&e);
        slice.insert(slice.end(), p, p + sizeof e);
        uint8_t r[12] = {};
        utl_put_le32(r, e.tag);
        utl_put_le32(r + 4, BIT_PFD1);
        utl_put_le16(r + 8, ITEM);
        pkt_into(q, XFIL_PKT_RQST, r, sizeof r);
        uint8_t rec[12 + ITEM] = {};
        utl_put_le16(rec + 4, ITEM);
        utl_put_le16(rec + 6, 1);
        utl_put_le32(rec + 8, e.tag);
        utl_put_le32(rec + 12, i ^ 0x5A5A5A5Au);
        utl_put_le32(rec, utl_crc32_calc(rec + 4, 8 + ITEM, 0xFFFFFFFF));
        pkt_into(it, XFIL_PKT_DATA_PFD1, rec, sizeof rec);
      }
      pkt_into(t, XFIL_PKT_TBL_PFD1, slice.data(), slice.size());
      peer_tbl.push_back(t);
      peer_rqst.push_back(q);
      peer_items.push_back(it);
    }
    plain_tbl = tbl;
    for (uint32_t i = 0; i < ENTRIES; ++i) slot_of[tbl[i].tag] = i;
    for (uint32_t i = 0; i < ENTRIES; ++i) plain_val.push_back(i);
    plain_ver.assign(ENTRIES, 0);
  }

  static void deliver(const bytes& f) {
    kf::hsdb_rx_push(0, BIT_PFD1, f);
    for (int i = 0; i < 8; ++i) iop_hsdb_rx(iohub_b_ctx());
  }

  void cycle() {
    asked = taken = 0;
    const uint32_t writes = kf::reg_no_xfil_writes();
    for (uint32_t k = 0; k < SLICES; ++k) {
      kf::set_ms(kf::ms() + PERIOD_MS);
      kf::hsdb_clear_puts();
      xfil_tbl_tx(XFIL_PKT_TBL_MFD1, c);
      deliver(peer_tbl[k]);
      for (const kf::hsdb_frame& f : kf::hsdb_puts())
        for (size_t at = 0; at + 8 <= f.data.size(); at += 8 + utl_get_le16(&f.data[at + 2]))
          asked += utl_get_le16(&f.data[at]) == XFIL_PKT_RQST;
      deliver(peer_rqst[k]);
      deliver(peer_items[k]);
      if (capture)
        for (const kf::hsdb_frame& f : kf::hsdb_puts())
          for_each_pkt(f.data, [&](uint16_t id, const uint8_t* d, size_t n) { work_pkts.push_back({id, bytes(d, d + n)}); });
    }
    taken = kf::reg_no_xfil_writes() - writes;
    kf::hsdb_clear_puts();
  }

  // Calls fn(identifier, payload, size) for each packet of a frame.
  template <typename F>
  static void for_each_pkt(const bytes& f, F fn) {
    for (size_t at = 0; at + 8 <= f.size();) {
      const size_t n = utl_get_le16(&f[at + 2]);
      if (at + 8 + n > f.size()) return;
      fn(utl_get_le16(&f[at]), &f[at + 8], n);
      at += 8 + n;
    }
  }

  void plain_put(uint16_t id, const uint8_t* d, size_t n) {
    if (capture) plain_pkts.push_back({id, bytes(d, d + n)});
    benchmark::DoNotOptimize(d);
  }

  void floor() {
    plain_asked = plain_taken = 0;
    const uint32_t len = (ENTRIES + SLICES - 1) / SLICES;
    for (uint32_t k = 0; k < SLICES; ++k) {
      const uint32_t lo = k * len, hi = std::min<uint32_t>(ENTRIES, (k + 1) * len);
      // The announced slice goes into the store's row of the table packet, as the cycle's does.
      memcpy(announce, &plain_tbl[lo], (hi - lo) * sizeof(reg_xfil_tag_info));
      benchmark::DoNotOptimize(announce);
      for_each_pkt(peer_tbl[k], [&](uint16_t, const uint8_t* d, size_t n) {
        for (size_t at = 0; at + sizeof(reg_xfil_tag_info) <= n; at += sizeof(reg_xfil_tag_info)) {
          reg_xfil_tag_info e;
          memcpy(&e, d + at, sizeof e);
          const uint32_t i = slot_of[e.tag];
          if (i >= ENTRIES || static_cast<uint16_t>(plain_ver[i] - e.write_cnt) <= 0x7FFF) continue;
          uint8_t r[12] = {};
          utl_put_le32(r, e.tag);
          utl_put_le32(r + 4, BIT_MFD1);
          utl_put_le16(r + 8, e.size);
          plain_put(XFIL_PKT_RQST, r, sizeof r);
          ++plain_asked;
        }
      });
      for_each_pkt(peer_rqst[k], [&](uint16_t, const uint8_t* d, size_t) {
        const uint32_t tag = utl_get_le32(d), i = tag <= 0xFFFF ? slot_of[tag] : ENTRIES;
        if (i >= ENTRIES || utl_get_le16(d + 8) != ITEM) return;
        uint8_t rec[12 + ITEM] = {};
        utl_put_le16(rec + 4, ITEM);
        utl_put_le16(rec + 6, plain_ver[i]);
        utl_put_le32(rec + 8, tag);
        utl_put_le32(rec + 12, plain_val[i]);
        utl_put_le32(rec, utl_crc32_calc(rec + 4, 8 + ITEM, 0xFFFFFFFF));
        plain_put(XFIL_PKT_DATA_MFD1, rec, sizeof rec);
      });
      for_each_pkt(peer_items[k], [&](uint16_t, const uint8_t* d, size_t n) {
        if (n != 12 + ITEM || utl_get_le16(d + 4) != ITEM) return;
        if (utl_crc32_calc(d + 4, 8 + ITEM, 0xFFFFFFFF) != utl_get_le32(d)) return;
        const uint32_t tag = utl_get_le32(d + 8), i = tag <= 0xFFFF ? slot_of[tag] : ENTRIES;
        const uint16_t ver = utl_get_le16(d + 6);
        if (i >= ENTRIES || static_cast<uint16_t>(ver - plain_ver[i]) > 0x7FFF) return;
        plain_val[i] = utl_get_le32(d + 12);
        ++plain_taken;
      });
    }
  }

  // The values the cycle stored, as the floor's store holds them; empty when a tag lacks one.
  std::vector<uint32_t> stored_values() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < ENTRIES; ++i) {
      const bytes b = kf::reg_get(tbl[i].tag);
      if (b.size() < ITEM) return {};
      out.push_back(utl_get_le32(b.data()));
    }
    return out;
  }
};

int g_failed = 0;

void BM_xfil_cycle(benchmark::State& st) {
  session s;
  if (!s.c) {
    st.SkipWithError("no store");
    g_failed = 1;
    return;
  }
  s.capture = true;
  s.cycle();
  s.floor();
  s.capture = false;
  if (s.asked < ENTRIES || s.taken < ENTRIES) {
    fprintf(stderr, "FAILED: the cycle asked for %u and took %u of %u items\n", s.asked, s.taken, ENTRIES);
    st.SkipWithError("the cycle did not ask for and take every item");
    g_failed = 1;
    return;
  }
  if (s.plain_asked != s.asked || s.plain_taken != s.taken || s.work_pkts != s.plain_pkts ||
      s.stored_values() != s.plain_val) {
    fprintf(stderr, "FAILED: cycle and floor differ: asked %u/%u, took %u/%u, %zu/%zu packets%s\n", s.asked,
            s.plain_asked, s.taken, s.plain_taken, s.work_pkts.size(), s.plain_pkts.size(),
            s.stored_values() == s.plain_val ? "" : ", stored values differ");
    st.SkipWithError("the cycle's packets or stored values differ from the floor's");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.cycle(); }, [&] { s.floor(); }, 7, 2);
    bench_floor::report(st, p, "one sharing cycle of 3,356 entries / the same protocol work in a plain loop", 100);
  }
  st.counters["entries"] = ENTRIES;
  st.counters["asked"] = s.asked;
  st.counters["taken"] = s.taken;
}
BENCHMARK(BM_xfil_cycle)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floor: the same announce, request, answer and take of the 3,356 entries in a plain loop over flat arrays\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
