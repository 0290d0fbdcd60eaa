// The configuration page of 60 fields (a list of ten groups of an identifier, heading, height and
// timer over four rows of a position, date, angle, selection and COM frequency; the unit glyphs
// left out) drawn through the field frame (cdp_fld_draw_list) against its floor: the texts of one
// such draw, each with its place, box, justification, margins and colours as the fields handed
// them to the raster text routine, drawn again directly with GFX_text. The calls are recorded by
// wrapping GFX_text at link time. Before the timing both draws are compared on every pixel the
// floor draws: a differing pixel fails the benchmark. Runs on the kernel test double; run by hand
// (./bench/cdp_fld_cfg_bench).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_cfg_page.h"
#include "cdp_mem.h"
#include "krnl_fake.h"

namespace {

constexpr cfg_page::layout LAYOUT{10, 10, 4, false};
constexpr uint8_t UTM = 3;      // position format: one text per line
constexpr uint8_t UNSET = 255;  // a page colour no field draws
constexpr uint32_t BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31;
int g_failed = 0;

// One GFX_text call as a field made it.
struct text_call {
  std::string text;
  const uint8_t* font;
  int32_t width;
  uint32_t flags, margins, zero_word;
  int16_t x, y;
  uint16_t fg, bg;
};
bool g_recording = false;
std::vector<text_call> g_calls;

}  // namespace

extern "C" int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);

// The raster text routine as the fields reach it: recorded while a draw is being recorded, then
// passed on with the same words.
extern "C" int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags,
                                   ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  if (flags & BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  if (g_recording && ctx && text)
    g_calls.push_back({text, font, width, flags, margins, zero_word, ctx->cur_x, ctx->cur_y, ctx->fg_color, ctx->bg_color});
  if ((flags & BIT_MARGINS) && (flags & BIT_ZERO)) return __real_GFX_text(ctx, font, text, width, flags, margins, zero_word);
  if (flags & BIT_MARGINS) return __real_GFX_text(ctx, font, text, width, flags, margins);
  if (flags & BIT_ZERO) return __real_GFX_text(ctx, font, text, width, flags, zero_word);
  return __real_GFX_text(ctx, font, text, width, flags);
}

namespace {

struct scene : bench_fld_scene {
  cfg_page::page cfg{LAYOUT};
  size_t fields_drawn = 0;  // the fields that draw a value

  scene() {
    if (!ok()) return;
    kf::reg_set(3008, {0});
    kf::reg_set(3010, {UTM});
    std::vector<void*> st(cfg.states(), cfg.states() + cfg.field_count());
    use(cfg.descs(), st);
    send(CDP_FLD_EV_OPEN);
    fields_drawn = cfg.leaves().size();
    draw_fields();  // the list settles its window
    g_calls.clear();
    g_recording = true;
    draw_fields();
    g_recording = false;
  }
  void floor() {
    GFX_ctx* c = &ctx->cnvs;
    for (const text_call& t : g_calls) {
      c->cur_x = t.x;
      c->cur_y = t.y;
      c->fg_color = t.fg;
      c->bg_color = t.bg;
      GFX_text(c, t.font, t.text.c_str(), t.width, t.flags, t.margins, t.zero_word);
    }
    benchmark::ClobberMemory();
  }
  void fill_page(uint8_t v) { memset(page->bitmap, v, cdp_mem_bm_size(W, H)); }

  // The first pixel the floor draws where the fields' picture differs; empty when they agree.
  std::string differs() {
    fill_page(UNSET);
    draw_fields();
    const std::vector<uint8_t> a = pixels();
    fill_page(UNSET);
    floor();
    const std::vector<uint8_t> b = pixels();
    size_t drawn = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i] == UNSET) continue;
      ++drawn;
      if (a[i] == b[i]) continue;
      char m[128];
      snprintf(m, sizeof m, "pixel (%zu, %zu): %u drawn by the fields, %u by the floor", i % W, i / W, a[i], b[i]);
      return m;
    }
    return drawn ? "" : "no pixel drawn by the floor";
  }
};

void BM_configuration_page_of_sixty_fields(benchmark::State& st) {
  scene s;
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  if (s.fields_drawn != 60) {
    fprintf(stderr, "FAILED: the page has %zu value fields, not 60\n", s.fields_drawn);
    st.SkipWithError("the page is not 60 fields");
    g_failed = 1;
    return;
  }
  const std::string diff = s.differs();
  if (!diff.empty()) {
    fprintf(stderr, "FAILED: the field frame's picture differs from the floor's at %s\n", diff.c_str());
    st.SkipWithError("the fields' picture differs from the floor's");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.draw_fields(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "configuration page of 60 fields through the field frame / its texts by GFX_text", 2.2);
  }
  st.counters["text_calls"] = static_cast<double>(g_calls.size());
}
BENCHMARK(BM_configuration_page_of_sixty_fields)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_floor::main(argc, argv);
  if (g_failed) {
    fprintf(stderr, "FAILED: the configuration page's benchmark did not run\n");
    return 1;
  }
  return rc;
}
