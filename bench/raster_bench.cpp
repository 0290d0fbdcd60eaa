// The raster graphics library on a 1024 x 686 page (./bench/raster_bench): 60 text fields in a
// resource font with background boxes against memset of the same bytes, and 20 colour-mapped
// symbol copies against a plain loop mapping the same colour indexes through the same table. Each
// pair is timed in alternating rounds and printed as a ratio (measured time / floor time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "gfx.h"
#include "res_bank.h"

namespace {

constexpr int W = 1024, H = 686, STRIDE = 1024;

struct Page {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(STRIDE) * H, 0);
  GFX_bm bm{nullptr, H, W, 8, 0, STRIDE};
  GFX_ctx ctx{};
  Page() {
    bm.pixels = px.data();
    GFX_init_ctx(&ctx, &bm, 0);
  }
};

// A colour map for every depth: value v is index v, the all-ones value of 2-bit and 4-bit symbols
// is not drawn.
std::vector<uint16_t> symbol_map(int bpp) {
  std::vector<uint16_t> m(256);
  for (int i = 0; i < 256; ++i) m[size_t(i)] = uint16_t(i);
  if (bpp < 8) m[size_t((1 << bpp) - 1)] = GFX_NONE;
  return m;
}

void BM_text_fields_vs_memset(benchmark::State& st) {
  Page p;
  p.ctx.fg_color = 15;
  p.ctx.bg_color = 3;
  const uint8_t* font = FNT_get_fnt_hdr(10);
  const int cell = font[22];
  char texts[60][16];
  for (int i = 0; i < 60; ++i) std::snprintf(texts[i], sizeof texts[i], "ALT %05d FT", 1000 + i * 137);
  // The bytes the fields cover: each field's width over the cell.
  size_t bytes = 0;
  for (int i = 0; i < 60; ++i) bytes += size_t(GFX_text_width(font, texts[i], 0) + 2) * size_t(cell);
  std::vector<uint8_t> floor_dst(bytes);
  auto work = [&] {
    for (int i = 0; i < 60; ++i) {
      p.ctx.cur_x = int16_t(10 + (i % 4) * 250);
      p.ctx.cur_y = int16_t(20 + (i / 4) * 40);
      GFX_text(&p.ctx, font, texts[i], 0, 2 | 4 | (1 << 4) | (1 << 7));
    }
    benchmark::DoNotOptimize(p.px.data());
  };
  auto floor = [&] {
    std::memset(floor_dst.data(), 3, floor_dst.size());
    benchmark::DoNotOptimize(floor_dst.data());
  };
  for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(work, floor, 15, 20), "60 text fields / memset", 150);
}
BENCHMARK(BM_text_fields_vs_memset)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime();

// The floor maps the same colour indexes, already one to a byte, through the same table with the
// same transparency onto a second page at the same places, in a plain loop; both pages must end
// up the same.
void BM_symbol_copies_vs_mapped_loop(benchmark::State& st) {
  Page p, q;
  const uint32_t ids[20] = {4, 7, 53, 58, 63, 66, 79, 166, 170, 183, 211, 213, 214, 215, 222, 224, 229, 240, 241, 242};
  std::vector<std::vector<uint16_t>> maps;
  std::vector<std::vector<uint8_t>> indexes;
  for (uint32_t id : ids) {
    const GFX_bm* b = BMP_get_bm_def(id);
    maps.push_back(symbol_map(b->bpp));
    std::vector<uint8_t> v;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        const uint32_t bit = uint32_t(x) * b->bpp;
        v.push_back(uint8_t((b->pixels[size_t(y) * b->stride + bit / 8] >> (bit % 8)) & ((1u << b->bpp) - 1)));
      }
    indexes.push_back(std::move(v));
  }
  auto at_x = [](int i) { return 20 + (i % 5) * 200; };
  auto at_y = [](int i) { return 20 + (i / 5) * 160; };
  auto work = [&] {
    for (int i = 0; i < 20; ++i) {
      const GFX_bm* b = BMP_get_bm_def(ids[i]);
      p.ctx.cmap = maps[size_t(i)].data();
      GFX_blt_bm(&p.ctx, b, 0, 0, int16_t(at_x(i)), int16_t(at_y(i)), b->width, b->height);
    }
    benchmark::DoNotOptimize(p.px.data());
  };
  auto floor = [&] {
    for (int i = 0; i < 20; ++i) {
      const GFX_bm* b = BMP_get_bm_def(ids[i]);
      const uint16_t* map = maps[size_t(i)].data();
      const uint8_t* idx = indexes[size_t(i)].data();
      for (int r = 0; r < b->height; ++r) {
        uint8_t* d = q.px.data() + size_t(at_y(i) + r) * STRIDE + at_x(i);
        for (int k = 0; k < b->width; ++k, ++idx) {
          const uint16_t col = map[*idx];
          if (!(col & 0x8000)) d[k] = uint8_t(col);
        }
      }
    }
    benchmark::DoNotOptimize(q.px.data());
  };
  work();
  floor();
  if (p.px != q.px) {
    st.SkipWithError("the symbol copies differ from the floor's mapped loop");
    std::fprintf(stderr, "raster_bench: the symbol copies differ from the floor's mapped loop\n");
    std::exit(1);
  }
  for (auto _ : st)
    bench_floor::report(st, bench_floor::time_paired(work, floor, 15, 50), "20 symbol copies / mapped loop", 4.0);
}
BENCHMARK(BM_symbol_copies_vs_mapped_loop)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
