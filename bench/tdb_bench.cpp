// The terrain databases' grid decoder against CharLS: the same 60 x 60 quadrants of smooth
// terrain, coded by the terrain encoder and decoded through the database reader on the kernel
// test double, next to CharLS decoding them coded as standard JPEG-LS (./bench/tdb_bench). The
// ratio is the decoder's time per quadrant over CharLS's (the inverse of their samples per second).
#include <charls/charls.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "tdb_enc.h"
#include "tdb_state.h"
#include "tdb_taws.h"
#include "utl_bytes.h"

namespace {

constexpr uint32_t DIM = 60, QUADS = 16, RGN_APT = 23, STREAMS_AT = 256;
// The header's elevation, which the reader takes off every decoded grid value.
constexpr int32_t HDR_ELEV = 1000;

struct quads {
  std::vector<tdb_apt_rec> recs;
  std::vector<std::vector<uint8_t>> jls;
};

std::vector<int32_t> terrain(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ph(0, 6.28);
  std::uniform_int_distribution<int32_t> noise(-2, 2);
  const double a = ph(rng), b = ph(rng);
  std::vector<int32_t> v(DIM * DIM);
  for (uint32_t r = 0; r < DIM; ++r) {
    for (uint32_t c = 0; c < DIM; ++c) {
      const double e = 1400 + 300 * std::sin(r / 9.0 + a) * std::cos(c / 7.0 + b) + 4.0 * r + noise(rng);
      v[r * DIM + c] = e < 1200 ? 1200 : static_cast<int32_t>(e);   // lakes give runs
    }
  }
  return v;
}

const quads& setup() {
  static quads q;
  if (!q.recs.empty()) return q;
  kf::reset();
  kf::set_caller(9);
  kf::bytes img(STREAMS_AT, 0);
  utl_put_le16(img.data() + TDB_HDR_OFST, HDR_ELEV);
  for (uint32_t i = 0; i < QUADS; ++i) {
    const auto raw = terrain(i);
    const auto s = tdbgen::encode_grid(raw, DIM, DIM, 0);
    tdb_apt_rec a{};
    a.rows = a.cols = DIM;
    a.len = static_cast<uint16_t>(s.size());
    a.data_ofst = static_cast<uint32_t>(img.size());
    img.insert(img.end(), 4, 0);
    img.insert(img.end(), s.begin(), s.end());
    q.recs.push_back(a);
    std::vector<uint16_t> px(raw.begin(), raw.end());
    q.jls.push_back(charls::jpegls_encoder::encode(
        std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(px.data()),
                             reinterpret_cast<const uint8_t*>(px.data()) + px.size() * 2),
        charls::frame_info{DIM, DIM, 14, 1}));
  }
  kf::rgn_set(RGN_APT, img);
  tdb_read_hdrs();
  return q;
}

void BM_QuadrantDecode(benchmark::State& st) {
  const quads& q = setup();
  std::vector<int16_t> out(DIM * DIM);
  std::vector<uint16_t> jout(DIM * DIM);
  uint32_t i = 0, j = 0;
  auto ours = [&] {
    benchmark::DoNotOptimize(
        tdb_decode_blk(TDB_QUAD_APT, out.data(), DIM * DIM, nullptr, 0, nullptr, nullptr, &q.recs[i++ % QUADS], nullptr));
  };
  auto theirs = [&] {
    charls::jpegls_decoder::decode(q.jls[j++ % QUADS], jout);
    benchmark::DoNotOptimize(jout.data());
  };
  for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(ours, theirs, 9, 200), "60 x 60 quadrant decode / CharLS", 0.8);
  // Every quadrant decodes to CharLS's elevations less the header's.
  for (uint32_t k = 0; k < QUADS; ++k) {
    const uint32_t r = tdb_decode_blk(TDB_QUAD_APT, out.data(), DIM * DIM, nullptr, 0, nullptr, nullptr, &q.recs[k], nullptr);
    charls::jpegls_decoder::decode(q.jls[k], jout);
    if (!bench_floor::check(st, r == 0 && std::equal(out.begin(), out.end(), jout.begin(),
                                                        [](int16_t a, uint16_t b) { return a + HDR_ELEV == b; }),
                            "quadrant " + std::to_string(k) + " decodes to other elevations than CharLS's"))
      return;
  }
}
BENCHMARK(BM_QuadrantDecode)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
