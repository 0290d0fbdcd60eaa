// The graphics, text and chart libraries (./bench/gfx_lib_bench), each against its floor timed in
// alternating rounds and printed as a ratio (measured time / floor time): 100 TrueType strings
// through the text layer with a warm cache against FreeType's own cache subsystem (its cache
// manager, character map cache and small-bitmap cache) giving the monochrome bitmaps of the same
// characters, copied into the canvas with a plain loop; and a 300-vertex polygon made a region and
// filled against the raster library's scan-line fill of the same polygon; and the union of two
// regions of 200 random rectangles each against pixman's pixman_region32_union of the same
// rectangles, both results first compared as box sets.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "bench_floor.h"
#include "gfx.h"
#include "gfx_rgn.h"
#include "krnl_fake.h"
#include "mal_pool.h"
#include "ttf_text.h"

namespace {

// A measured path or its floor that did not do its work ends the run with a failure.
[[noreturn]] void work_failed(const char* why) {
  std::fprintf(stderr, "gfx_lib_bench: FAILED: %s\n", why);
  std::exit(1);
}

constexpr int W = 1024, H = 686, STRIDE = 1024, SIZE = 12, PPI = 124;
constexpr double TEXT_TARGET = 1.5;
const char* const FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// FreeType's cache manager opens its one face from the font file.
FT_Error open_cached_face(FTC_FaceID, FT_Library lib, FT_Pointer, FT_Face* face) {
  return FT_New_Face(lib, FONT, 0, face);
}

struct Page {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(STRIDE) * H, 0);
  GFX_bm bm{nullptr, H, W, 8, 0, STRIDE};
  GFX_ctx ctx{};
  Page() {
    bm.pixels = px.data();
    GFX_init_ctx(&ctx, &bm, 0);
    ctx.fg_color = 15;
  }
};

// The kernel test double with the font, the pool table and the text layer, once per program.
int32_t g_poly_pool = -1;
void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  kf::reset();
  kf::set_caller(9);
  std::filesystem::create_directories(kf::host_path("/fonts"));
  std::filesystem::copy_file(FONT, kf::host_path("/fonts/f.ttf"), std::filesystem::copy_options::overwrite_existing);
  mal_init();
  ttf_init();
  alignas(16) static uint8_t mem[8 << 20];
  mal_pool_cnfg c{nullptr, nullptr, mem, sizeof mem};
  g_poly_pool = mal_add_pool(&c);
}

void BM_ttf_strings_vs_freetype(benchmark::State& st) {
  set_up_once();
  ttf_font* f = nullptr;
  if (ttf_open_font("/fonts/f.ttf", SIZE, &f) != 0) {
    work_failed("no font slot");
  }
  char texts[100][24];
  for (int i = 0; i < 100; ++i) std::snprintf(texts[i], sizeof texts[i], "FL%03d 12.%d NM", i * 7 % 450, i % 10);
  Page p, q;
  auto work = [&] {
    for (int i = 0; i < 100; ++i) {
      p.ctx.cur_x = int16_t(10 + (i % 5) * 200);
      p.ctx.cur_y = int16_t(20 + (i / 5) * 32);
      ttf_draw(f, texts[i], &p.ctx, 0xC2, 0);
    }
    benchmark::DoNotOptimize(p.px.data());
  };
  FT_Library lib;
  FTC_Manager mgr;
  FTC_CMapCache cmaps;
  FTC_SBitCache sbits;
  if (FT_Init_FreeType(&lib) || FTC_Manager_New(lib, 1, 1, 0, open_cached_face, nullptr, &mgr) ||
      FTC_CMapCache_New(mgr, &cmaps) || FTC_SBitCache_New(mgr, &sbits)) {
    std::fprintf(stderr, "gfx_lib_bench: FreeType's cache does not start\n");
    std::exit(1);
  }
  const FTC_FaceID fid = const_cast<char*>(FONT);
  FTC_ScalerRec scaler{fid, FT_UInt(SIZE * 64), FT_UInt(SIZE * 64), 0, PPI, PPI};
  auto floor = [&] {
    for (int i = 0; i < 100; ++i) {
      int64_t pen = int64_t(10 + (i % 5) * 200) << 16;
      const int y = 20 + (i / 5) * 32;
      for (const char* c = texts[i]; *c; ++c) {
        const FT_UInt gi = FTC_CMapCache_Lookup(cmaps, fid, -1, FT_UInt32(uint8_t(*c)));
        FTC_SBit b = nullptr;
        if (FTC_SBitCache_LookupScaler(sbits, &scaler, FT_LOAD_RENDER | 0x20800, gi, &b, nullptr) || !b) continue;
        const int gx = int(pen >> 16) + b->left, gy = y - b->top;
        for (int r = 0; r < b->height; ++r)
          for (int k = 0; k < b->width; ++k)
            if ((b->buffer[r * b->pitch + k / 8] >> (7 - k % 8)) & 1) q.px[size_t(gy + r) * STRIDE + gx + k] = 15;
        pen += int64_t(b->xadvance) << 16;
      }
    }
    benchmark::DoNotOptimize(q.px.data());
  };
  work();
  floor();
  if (p.px != q.px) {
    std::fprintf(stderr, "gfx_lib_bench: the text layer's strings differ from FreeType's own glyphs\n");
    std::exit(1);
  }
  for (auto _ : st)
    bench_floor::report(st, bench_floor::time_paired(work, floor, 11, 5), "100 TrueType strings / FreeType's cache",
                        TEXT_TARGET);
  FTC_Manager_Done(mgr);
  FT_Done_FreeType(lib);
  ttf_close_font(f);
}
BENCHMARK(BM_ttf_strings_vs_freetype)->Iterations(1)->Repetitions(3)->UseManualTime();

void BM_polygon_region_vs_fill(benchmark::State& st) {
  set_up_once();
  const int32_t pool = g_poly_pool;
  std::vector<int16_t> pts;
  for (int i = 0; i < 300; ++i) {
    const double a = i * 2 * M_PI / 300, r = 300 + 60 * std::sin(7 * a) + 25 * std::cos(23 * a);
    pts.push_back(int16_t(512 + r * std::cos(a)));
    pts.push_back(int16_t(343 + 0.9 * r * std::sin(a)));
  }
  Page p, q;
  p.ctx.fill_fg = q.ctx.fill_fg = 9;
  std::vector<uint8_t> work_buf(64 << 10);
  auto work = [&] {
    GFX_rgn r = GFX_rgn_polygon(pts.data(), 300, 1, pool);
    GFX_rgn_fill(&p.ctx, r);
    GFX_rgn_destroy(r, pool);
    benchmark::DoNotOptimize(p.px.data());
  };
  auto floor = [&] {
    GFX_fill_polygon(&q.ctx, 300, pts.data(), int32_t(work_buf.size()), work_buf.data());
    benchmark::DoNotOptimize(q.px.data());
  };
  for (auto _ : st)
    bench_floor::report(st, bench_floor::time_paired(work, floor, 15, 10), "300-vertex polygon region fill / GFX_fill_polygon", 1.5);
}
BENCHMARK(BM_polygon_region_vs_fill)->Iterations(1)->Repetitions(5)->UseManualTime();

void BM_region_union_vs_pixman(benchmark::State& st) {
  set_up_once();
  const int32_t pool = g_poly_pool;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, 900), size(4, 120);
  GFX_rgn a = GFX_rgn_create(pool), b = GFX_rgn_create(pool);
  pixman_region32_t pa, pb;
  pixman_region32_init(&pa);
  pixman_region32_init(&pb);
  for (int i = 0; i < 400; ++i) {
    const int16_t r[4] = {int16_t(pos(rng)), int16_t(pos(rng) * 2 / 3), int16_t(size(rng)), int16_t(size(rng))};
    GFX_rgn g = i % 2 ? b : a;
    if (GFX_rgn_union_rect(r, g, g, pool) != 0) work_failed("a rectangle was not added");
    pixman_region32_union_rect(i % 2 ? &pb : &pa, i % 2 ? &pb : &pa, r[0], r[1], unsigned(r[2]), unsigned(r[3]));
  }
  GFX_rgn out = GFX_rgn_create(pool);
  pixman_region32_t pout;
  pixman_region32_init(&pout);
  auto work = [&] {
    if (GFX_rgn_union(a, b, out, pool) != 0) work_failed("the union failed");
    benchmark::DoNotOptimize(out->boxes);
  };
  auto floor = [&] {
    pixman_region32_union(&pout, &pa, &pb);
    benchmark::DoNotOptimize(pout.data);
  };
  work();
  floor();
  int n = 0;
  const pixman_box32_t* pb32 = pixman_region32_rectangles(&pout, &n);
  bool same = n == out->count;
  for (int i = 0; same && i < n; ++i)
    same = pb32[i].x1 == out->boxes[i].x1 && pb32[i].y1 == out->boxes[i].y1 && pb32[i].x2 == out->boxes[i].x2 &&
           pb32[i].y2 == out->boxes[i].y2;
  if (!same) work_failed("the region union differs from pixman's");
  for (auto _ : st)
    bench_floor::report(st, bench_floor::time_paired(work, floor, 15, 20), "union of two 200-rectangle regions / pixman", 2.5);
  pixman_region32_fini(&pa);
  pixman_region32_fini(&pb);
  pixman_region32_fini(&pout);
  for (GFX_rgn g : {a, b, out}) GFX_rgn_destroy(g, pool);
}
BENCHMARK(BM_region_union_vs_pixman)->Iterations(1)->Repetitions(5)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
