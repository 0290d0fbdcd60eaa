// The map database's feature walk over the demo basemap: every area, line and point of every
// level of its tile with their points decoded, through the container reader's block cache on the
// kernel test double, next to pread(2) of the same subfile bytes (the tile's TRE, RGN and LBL
// sectors, followed through their directory entries' clusters) from the image file in 512-byte
// pieces (./bench/mdb_bench). The ratio is the walk's time over the reads' time.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mdb_tile_rec.h"

namespace {

constexpr uint32_t SCTR = 512;
constexpr uint16_t MAX_PNTS = 4096;

uint32_t le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The image offsets of the sectors of the files of one name, from the directory's part entries.
std::vector<uint64_t> file_sectors(const std::vector<uint8_t>& img, const std::string& name) {
  const uint32_t dir = img[0x40] ? img[0x40] : 256, ce = img[0x62];
  std::vector<uint64_t> out;
  for (uint64_t at = uint64_t{dir} * SCTR; at + SCTR <= img.size() && img[at] == 1; at += SCTR) {
    const std::string n(reinterpret_cast<const char*>(&img[at + 1]), 8);
    if (n.compare(0, name.size(), name) != 0 || std::string(reinterpret_cast<const char*>(&img[at + 9]), 3) == "   ")
      continue;
    const uint32_t size = le(&img[at + 0x0C], 4), part = img[at + 0x11];
    const uint64_t part_sctrs = 240ull << ce;
    const uint64_t file_sctrs = (size + SCTR - 1) / SCTR;
    for (uint64_t s = part * part_sctrs; s < file_sctrs && s < (part + 1) * part_sctrs; ++s) {
      const uint64_t k = (s - part * part_sctrs) >> ce;
      const uint32_t cl = le(&img[at + 0x20 + 2 * k], 2);
      out.push_back(((uint64_t{cl} << ce) + (s & ((1u << ce) - 1))) * SCTR);
    }
  }
  return out;
}

struct walk_counts {
  uint64_t features = 0, points = 0;
};

walk_counts walk_tile(mdb_tile_ctx* c, std::vector<uint8_t>& buf) {
  walk_counts n;
  for (uint8_t lvl = c->lvl_lowest; lvl < c->lvl_highest; ++lvl) {
    if (c->lvl_cnt[lvl] == 0 || mdb_level_for_res(c, c->lvl_res[lvl]) != c->lvl_res[lvl]) continue;
    auto* a = reinterpret_cast<mdb_area_rec*>(buf.data());
    for (int32_t r = mdb_area_first(c, a, MAX_PNTS); r == 0 || r == 2; r = mdb_area_next(c, a, MAX_PNTS)) {
      ++n.features;
      n.points += a->cnt;
    }
    auto* l = reinterpret_cast<mdb_line_rec*>(buf.data());
    for (int32_t r = mdb_line_first(c, l, MAX_PNTS); r == 0 || r == 2; r = mdb_line_next(c, l, MAX_PNTS)) {
      ++n.features;
      n.points += l->cnt;
    }
    mdb_pnt_rec p{};
    for (int32_t r = mdb_point_first(c, &p); r == 0; r = mdb_point_next(c, &p)) {
      ++n.features;
      ++n.points;
    }
  }
  return n;
}

void BM_BasemapWalk(benchmark::State& st) {
  std::ifstream in(DEMO_BASEMAP, std::ios::binary);
  const std::vector<uint8_t> img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (img.empty()) {
    st.SkipWithError("no demo basemap");
    return;
  }
  kf::reset();
  kf::set_caller(9);
  kf::rgn_set(7, img);
  mdb_img_init();
  mdb_img_updt_rgn_status();
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  const uint16_t tile = mdb_tile_next(MDB_NO_TILE, 1);
  static mdb_tile_ctx ctx;
  memset(&ctx, 0, sizeof ctx);
  if (tile == MDB_NO_TILE || mdb_tile_select(&ctx, tile) != 0) {
    st.SkipWithError("the demo basemap's tile does not open");
    return;
  }
  std::vector<uint8_t> buf(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * MAX_PNTS);
  const std::vector<uint64_t> sctrs = file_sectors(img, ctx.name + 2);
  const int fd = open(DEMO_BASEMAP, O_RDONLY);
  std::vector<uint8_t> piece(SCTR);
  uint64_t sum = 0;
  walk_counts last;
  auto ours = [&] { last = walk_tile(&ctx, buf); };
  auto floor = [&] {
    for (uint64_t at : sctrs)
      if (pread(fd, piece.data(), SCTR, static_cast<off_t>(at)) == SCTR) sum += piece[at % SCTR];
  };
  for (auto _ : st)
    bench_floor::report(st, bench_floor::time_paired(ours, floor, 9, 20), "basemap walk with points / pread of its sectors", 18);
  st.counters["features"] = static_cast<double>(last.features);
  st.counters["points"] = static_cast<double>(last.points);
  st.counters["sectors"] = static_cast<double>(sctrs.size());
  benchmark::DoNotOptimize(sum);
  close(fd);
  mdb_tile_close(&ctx);
}
BENCHMARK(BM_BasemapWalk)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
