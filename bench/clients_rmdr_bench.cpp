// The region file reader against its floor, on the kernel test double: the position of the last
// entry of a 20-block file (a verifying scan of every block header, entry header and checksum)
// against a plain scan that makes the same file calls: each block header read, each entry header
// read and its data skipped, each header's checksum taken by the file layer; and the navigation
// external data of a 100-leg flight plan against the same input read plainly: one read of the
// stored route, the database region reads that the builder makes (recorded, one per record) and
// a copy of the digest's bytes. The benchmark fails when the reader's position differs from the
// floor's, or the builder reads other records or gives another digest than at first. Run by hand
// (./bench/clients_rmdr_bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "adb_hdr.h"
#include "adb_read_rec.h"
#include "adb_wpt_img.h"
#include "bench_floor.h"
#include "fil_pvg.h"
#include "krnl_fake.h"
#include "nav_ext_intf.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "upld_rgn.h"
#include "utl_crc.h"

namespace {

constexpr int kRounds = 15;
const char* const RGN_PATH = "/mnt/card0/FILE.RGN";
constexpr uint32_t BLOCKS = 20, ENTRIES = 4, ENTRY_DATA = 2048;
int g_failed = 0;

// Fails the benchmark with a message when a check of its results does not hold.
bool check(benchmark::State& st, bool ok, const char* what) {
  if (ok) return true;
  fprintf(stderr, "FAILED: %s\n", what);
  st.SkipWithError(what);
  g_failed = 1;
  return false;
}

uint32_t le32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The floor's scan: the position of entry e of block b, every block header's checksum checked
// through the file layer as the reader does; {0, 0} when a header or its checksum is wrong.
upld_rgn_pos plain_entry_pos(uint32_t b, uint32_t e) {
  upld_rgn_pos p = {0, 0};
  const int32_t h = FIL_vfs_open(RGN_PATH, 4, 0x777);
  if (h <= 0) return p;
  uint8_t hdr[UPLD_RGN_HDR_SIZE], ent[UPLD_RGN_ENTRY_SIZE];
  for (uint32_t blk = 0;; ++blk) {
    const int64_t pos = FIL_vfs_seek(h, 0, 1);
    if (FIL_vfs_read(h, hdr, sizeof hdr) != static_cast<int32_t>(sizeof hdr)) break;
    uint64_t at = static_cast<uint64_t>(pos) + sizeof hdr;
    for (uint32_t i = 0; i < hdr[UPLD_RGN_OFS_CNT]; ++i) {
      if (FIL_vfs_read(h, ent, sizeof ent) != static_cast<int32_t>(sizeof ent)) break;
      const uint32_t size = le32(ent + UPLD_RGN_ENTRY_OFS_SIZE);
      if (blk == b && i == e) p = {size, static_cast<uint32_t>(at + sizeof ent)};
      FIL_vfs_seek(h, size, 1);
      at += sizeof ent + size;
    }
    uint32_t crc = 0;
    const uint32_t start = static_cast<uint32_t>(pos);
    if (FIL_vfs_crc32(h, start + UPLD_RGN_OFS_MAGIC_A, start + UPLD_RGN_HDR_SIZE, &crc) != 0 ||
        crc != le32(hdr + UPLD_RGN_OFS_CRC)) {
      p = {0, 0};
      break;
    }
  }
  FIL_vfs_close(h);
  return p;
}

// 20 blocks of four entries of 2 KiB, every header checksum right.
struct rgn_scene {
  uint32_t size = 0;
  rgn_scene() {
    kf::reset();
    kf::set_caller(9);
    std::vector<uint8_t> f;
    for (uint32_t b = 0; b < BLOCKS; ++b) {
      std::vector<uint8_t> h(UPLD_RGN_HDR_SIZE, static_cast<uint8_t>(b));
      h[4] = 1830 & 0xFF;
      h[5] = 1830 >> 8;
      h[6] = 104;
      h[7] = 0;
      h[128] = ENTRIES;
      uint32_t crc = utl_crc32_calc(h.data() + 4, 140, 0xFFFFFFFFu);
      memcpy(h.data(), &crc, 4);
      f.insert(f.end(), h.begin(), h.end());
      for (uint32_t e = 0; e < ENTRIES; ++e) {
        std::vector<uint8_t> eh(UPLD_RGN_ENTRY_SIZE, 0x22);
        memcpy(eh.data() + 60, &ENTRY_DATA, 4);
        f.insert(f.end(), eh.begin(), eh.end());
        f.insert(f.end(), ENTRY_DATA, static_cast<uint8_t>(e));
      }
    }
    const std::string hp = kf::host_path(RGN_PATH);
    std::filesystem::create_directories(std::filesystem::path(hp).parent_path());
    std::ofstream(hp, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(f.data()), f.size());
    size = static_cast<uint32_t>(f.size());
  }
  ~rgn_scene() { kf::reset(); }
};

void BM_entry_pos_20_blocks(benchmark::State& st) {
  rgn_scene sc;
  std::vector<uint8_t> buf(sc.size);
  upld_rgn_pos p = {0, 0}, q = {0, 0};
  auto work = [&] { benchmark::DoNotOptimize(upld_rgn_entry_pos(RGN_PATH, BLOCKS - 1, ENTRIES - 1, &p)); };
  auto scan = [&] {
    q = plain_entry_pos(BLOCKS - 1, ENTRIES - 1);
    benchmark::DoNotOptimize(q);
  };
  if (!check(st, upld_rgn_entry_pos(RGN_PATH, BLOCKS - 1, ENTRIES - 1, &p) != 0 && p.size == ENTRY_DATA,
             "the reader found no last entry"))
    return;
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, scan, kRounds, 20);
    if (!check(st, p.offset == q.offset && p.size == q.size && q.offset != 0,
               "the reader's entry position differs from the floor's"))
      return;
    bench_floor::report(st, r, "upld_rgn_entry_pos, 20 blocks / plain scan, same calls", 1.5);
  }
}

BENCHMARK(BM_entry_pos_20_blocks)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

// Route 0 of 100 track-to-fix legs through 20 intersections and 2 airports of a small database,
// in the route store, with the navigation external data region.
struct plan_scene {
  plan_scene() {
    kf::reset();
    kf::set_caller(9);
    adbw::wpt_img img;
    img.rgns = {"K3CENTRAL"};
    for (uint32_t i = 0; i < 22; ++i) {
      adbw::wpt x;
      x.tbl = i < 2 ? 0 : 1;
      x.ident = (i < 2 ? "KAP" : "FIX") + std::string(1, static_cast<char>('A' + i));
      x.lat = static_cast<int32_t>((38.0 + 0.1 * i) / 180.0 * 2147483648.0) & ~127;
      x.lon = static_cast<int32_t>((-95.0 + 0.07 * (i % 5)) / 180.0 * 2147483648.0) & ~127;
      x.name = x.city = "DEMO";
      img.w.push_back(x);
    }
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    uint8_t* u = kf::iop_build_region(UDB_INTF_PATH, UDB_INTF_SIZE);
    for (uint32_t n = 0; n < UDB_RTE_CNT; ++n) u[UDB_RTE_OFST + UDB_RTE_SIZE * n] = 255;
    uint8_t* r = u + UDB_RTE_OFST;
    memset(r, 0, UDB_RTE_SIZE);
    r[RTE_REC_LEG_CNT] = RTE_LEG_CNT_MAX;
    r[RTE_REC_DPRT_KIND1] = r[RTE_REC_DPRT_KIND1 + 1] = RTE_KIND_NONE;
    r[RTE_REC_ARVL_KIND1] = r[RTE_REC_ARVL_KIND1 + 1] = RTE_KIND_NONE;
    r[RTE_REC_APPR_LOADED] = r[RTE_REC_APPR_IDX] = RTE_NONE;
    for (uint32_t at : {uint32_t{RTE_REC_DPRT_APT}, uint32_t{RTE_REC_ARVL_APT}, uint32_t{RTE_REC_APPR_APT}})
      kf::put_u32(r, at, 0x3FFFF);
    for (uint32_t j = 0; j < RTE_LEG_CNT_MAX; ++j) {
      uint8_t* s = r + RTE_REC_SLOTS + RTE_SLOT_SIZE * j;
      kf::put_u16(s, RTE_SLOT_ALT, 0x3FFF);
      kf::put_u32(s, RTE_SLOT_WPT, 0x3FFFF);
      uint8_t* l = s + RTE_SLOT_LEG;
      l[RTE_LEG_OFS_TYPE] = RTE_LEG_TF;
      l[RTE_LEG_OFS_ALT_KIND] = RTE_LEG_ALT_NONE;
      uint32_t k = j == 0 ? 0 : j == RTE_LEG_CNT_MAX - 1 ? 1 : 2 + j % 20;
      kf::put_u32(l, RTE_LEG_OFS_WPT, img.id_of(img.w[k].ident, img.w[k].tbl));
    }
    kf::iop_build_region(NAV_EXT_INTF_PATH, NAV_EXT_INTF_SIZE);
  }
  ~plan_scene() { kf::reset(); }
};

void BM_nav_ext_build_100_legs(benchmark::State& st) {
  plan_scene sc;
  std::vector<uint8_t> buf(UDB_RTE_SIZE);
  uint8_t* d = nav_ext_intf_data();
  nav_ext_build();
  if (!d || d[NAV_EXT_LEG_CNT] != RTE_LEG_CNT_MAX) {
    st.SkipWithError("the builder made no 100-leg digest");
    return;
  }
  auto work = [&] { nav_ext_build(); };
  const std::vector<adb_read_rec::rd> reads = adb_read_rec::reads_of(work);
  const std::vector<uint8_t> digest(d, d + NAV_EXT_INTF_SIZE);
  std::vector<uint8_t> rec(4096), out(NAV_EXT_INTF_SIZE);
  auto read_input = [&] {
    udb_intf_rte_mem_copy(0, buf.data());
    uint16_t err = 0;
    for (const adb_read_rec::rd& r : reads) err |= __real_HWM_pvg_read_rgn(ADB_RGN, r.ofst, r.len, rec.data());
    memcpy(out.data(), d, NAV_EXT_INTF_SIZE);
    benchmark::DoNotOptimize(err);
    benchmark::ClobberMemory();
  };
  if (!check(st, !reads.empty(), "the builder read no database record")) return;
  for (auto _ : st) {
    bench_floor::paired r = bench_floor::time_paired(work, read_input, kRounds, 3);
    const std::vector<adb_read_rec::rd> again = adb_read_rec::reads_of(work);
    bool same_reads = again.size() == reads.size();
    for (size_t i = 0; same_reads && i < reads.size(); ++i)
      same_reads = again[i].ofst == reads[i].ofst && again[i].len == reads[i].len;
    if (!check(st, same_reads && memcmp(d, digest.data(), NAV_EXT_INTF_SIZE) == 0,
               "the builder read other records or gave another digest"))
      return;
    bench_floor::report(st, r, "nav_ext_build, 100 legs / its " + std::to_string(reads.size()) + " reads + route + copy", 14);
  }
}

BENCHMARK(BM_nav_ext_build_100_legs)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floors: a plain scan with the reader's file calls; the builder's route read, region reads and digest copy\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
